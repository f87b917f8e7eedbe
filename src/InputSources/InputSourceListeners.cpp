// Keeping this process's caches of input sources honest: what other processes announce drops them, and what this
// process found newly installed is enabled on the next pass of the event loop.

#include "InputSources/InputSourceListeners.h"

#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/KyArray.h>
#include <Platform/KyRunLoop.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/TextServices.h>

#include <unistd.h>

namespace {

// One listener receives three toolbox messages and uses the process id they carry to separate this
// process's announcements from those of others. An installation announced by this process takes
// the deferred path: the list of new components is handed to a timer, whose handler enables them
// or announces changed input modes. Announcements by other processes invalidate the matching
// cached state at once. The timer reference is shared by installer and handler and is non-null
// just while a timer is pending.
constexpr UInt32 kRebuildAll = 0;
constexpr UInt32 kRebuildKeyboardLayouts = 1;
constexpr UInt32 kRebuildInputMethods = 2;
constexpr UInt32 kRebuildInputModes = 3;

EventLoopTimerRef sNewComponentsTimer = nullptr;

// The sender's process id travels in the pointer value itself, so the pointer is never
// dereferenced: 0x1F4 matches process 500.
bool IsFromThisProcess(void* inMessageData)
{
    return static_cast<SInt32>(reinterpret_cast<intptr_t>(inMessageData)) == static_cast<SInt32>(getpid());
}

void NewComponentsInstalled_TimerHandler(EventLoopTimerRef inTimer, void* inUserData)
{
    // The timer is removed and its reference cleared before any other work, so that a new timer
    // can be installed even from calls made below.
    RemoveEventLoopTimer(inTimer);
    sNewComponentsTimer = nullptr;
    // Takes over the reference that the installer leaked into the timer, releasing it on every way
    // out.
    const auto components = Adopted(static_cast<KyArrayRef>(inUserData));
    if (components == nullptr) {
        TSMSendInputModesConfigChangedNotificaton();
        return;
    }
    for (const KyTypeRef value : ValuesOfArray(components)) {
        const auto bundleID = KyCast<KyStringRef>(value);
        // An entry that is not a string ends the whole pass, leaving later entries untouched; an
        // identifier without an input method is merely skipped.
        PX_REQUIRE_AS(bundleID != nullptr, "bundleID != NULL", nullptr);
        const auto inputMethod = Adopted(CreateInputMethodRefFromBundleID(bundleID));
        if (inputMethod != nullptr)
            TSMEnableInputSource(inputMethod);
    }
}

}

void InstallNewComponentsInstalled_Timer(KyArrayRef inNewComponentsInstalled)
{
    PX_REQUIRE_AS(
        sNewComponentsTimer == nullptr, "sNewComponentsTimer == NULL", "InstallNewComponentsInstalled_Timer_Pending");
    // The timer needs its own reference, because the listener lets go of the list right after this
    // call.
    const KyArrayRef held = Retained(inNewComponentsInstalled).Leak();
    const OSStatus status = InstallEventLoopTimerInMode(GetCurrentEventLoop(), kKyRunLoopCommonModes, 0.0, 0.0,
        NewComponentsInstalled_TimerHandler, const_cast<void*>(static_cast<const void*>(held)), &sNewComponentsTimer);
    // Without a timer the handler never runs to adopt the reference, so it is given back here.
    if (status != noErr && held != nullptr)
        KyRelease(held);
    PX_CHECK(status == noErr);
}

void InputSourceToolboxListener(ToolboxMessage inMessage, void* inMessageData, void*)
{
    const bool own = IsFromThisProcess(inMessageData);
    switch (inMessage) {
    case kToolboxMessageInstalledInputSourcesChanged:
        if (own) {
            InstallNewComponentsInstalled_Timer(GetNewComponentArray());
            ReleaseNewComponentArray();
        } else {
            islcInputSourceCacheInvalidate();
        }
        break;
    case kToolboxMessageEnabledInputSourcesChanged:
        // A change made here through isPrefsSetInputSourceEnabled has already dropped the cached
        // set after writing it.
        if (!own)
            InvalidateAllEnabledInputSourceState();
        break;
    case kToolboxMessageSelectedInputSourcesChanged:
        if (!own)
            InvalidateAllSelectedInputSourceState();
        break;
    default: break;
    }
}

// Input methods are not files that a folder holds here, so there are no components folders to watch.
void InstallInputSourceMgrHandlers()
{
    for (const ToolboxMessage message : { kToolboxMessageInstalledInputSourcesChanged,
             kToolboxMessageEnabledInputSourcesChanged, kToolboxMessageSelectedInputSourcesChanged })
        RegisterSystemToolboxListener(InputSourceToolboxListener, message, nullptr);
}

void DebugDumpInputSource(TSMInputSourceRef inInputSource)
{
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    PX_REQUIRE_AS(element != nullptr, "element != NULL", nullptr);
    DebugDumpInputSourceDict(element);
}

// This and the three functions below differ just in the scope number they pass on.
void RebuildInputSourceCacheAll()
{
    islcRebuildInputSourceCache(kRebuildAll);
}

void RebuildKeyboardLayoutCache()
{
    islcRebuildInputSourceCache(kRebuildKeyboardLayouts);
}

void RebuildInputMethodCache()
{
    islcRebuildInputSourceCache(kRebuildInputMethods);
}

void RebuildInputModeCache()
{
    islcRebuildInputSourceCache(kRebuildInputModes);
}
