// The start of the text services manager with the event system, and the default context: the default document,
// which takes typing when the application has no active document of its own.

#include "InputServices/InputServices.h"
#include "InputSources/InputSourceListeners.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/InputSourceSwitching.h"
#include "TextServicesMgr/Sources/Messages.h"
#include "TextServicesMgr/Sources/RawKeys.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Processes.h>
#include <Plexa/Private/EventLoopPrivate.h>

#include <new>

void* gSWMContext = nullptr;
PxRefCon* gSWMRefConRequest = nullptr;

namespace {

/// The process notifications that text services are told of.
constexpr UInt32 kTSMProcessNotificationsMask = 0x4D000;

bool sKeyboardTranslationObserversInstalled = false;

void InstallTSMKeyEventObservers()
{
    if (sKeyboardTranslationObserversInstalled)
        return;
    PX_VERIFY_AS(
        _InstallEventLoopObserver(KeyEventPostedObserver, kEventLoopObserveEventPosted, nullptr), "status == noErr");
    PX_VERIFY_AS(_InstallEventLoopObserver(KeyEventDeQueuedObserver, kEventLoopObserveEventDequeued, nullptr),
        "status == noErr");
    sKeyboardTranslationObserversInstalled = true;
}

/// The error of a default context that is being taken apart, noErr otherwise.
OSErr sCleanUpError = noErr;

OSErr CleanUpDefaultContext(OSErr inError)
{
    PX_REPORT("err == noErr", "InitializeDefaultContext_SWMGlobalsBail", inError);
    const ScopedValue cleaningUp(sCleanUpError, inError);
    if (gDefaultDocID != nullptr) {
        DeleteTSMDocument(gDefaultDocID);
        gDefaultDocID = nullptr;
    }
    if (gSWMContext != nullptr) {
        swmDoClose(gSWMContext);
        gSWMContext = nullptr;
    }
    return inError;
}

}

void InitTSMFirstEventTime()
{
    InstallTSMKeyEventObservers();
    _InitInputServices();
    PX_VERIFY_AS(TPSSetNotifications(kTSMProcessNotificationsMask), "status == noErr");
    RegisterAppEnabledKeyScriptsInfoChangedCallback(EnabledScriptsInfoChangedCallback);
    PX_VERIFY(InitializeTSMMessageReceiving(), "InitTSMFirstEventTime_NoPort");
    InstallInputSourceMgrHandlers();
    RegisterGlobalHotKeyModeNotifications();
    InstallCmdSpaceKeyDownHandler();
}

Boolean TSMUseInputSourceManager()
{
    return true;
}

OSErr InitializeDefaultContext()
try {
    // Deleting the document of a context that failed would otherwise make another one, which fails the same way.
    if (sCleanUpError != noErr)
        return sCleanUpError;
    if (gSWMContext == nullptr) {
        if (const OSErr err = swmDoOpen(&gSWMContext); err != noErr)
            return CleanUpDefaultContext(err);
    }
    if (gDefaultDocID == nullptr) {
        const OSType types[] = { ShouldDisallowUnicodeKeyboards() ? kTextServiceDocumentInterfaceType
                                                                  : kTSMDocumentUnicodePropertyTag,
            kTSMDocumentUseInputWindowPropertyTag };
        const OSErr err = utNewTSMDocument(std::size(types), types, &gDefaultDocID, 0, true);
        if (err != noErr && err != tsmInputMethodNotFoundErr)
            return CleanUpDefaultContext(err);
        if (gDefaultDocID != nullptr)
            RecordOf(gDefaultDocID).iDocSWMContext = gSWMContext;
    }
    return noErr;
} catch (const std::bad_alloc&) {
    // What was made of the context goes, so that the next caller starts again from nothing.
    return CleanUpDefaultContext(memFullErr);
}

OSErr EnsureActiveDocument(const char* inDefaultDocLabel, const char* inNoActiveDocLabel)
{
    if (gActiveDocID != nullptr)
        return noErr;
    if (gDefaultDocID == nullptr) {
        if (const OSErr err = InitializeDefaultContext(); err != noErr) {
            PX_REPORT("err == noErr", inDefaultDocLabel, err);
            return err;
        }
    }
    OSErr err = ActivateTSMDocument(gDefaultDocID);
    if (err == noErr && gActiveDocID == nullptr)
        err = tsmDocNotActiveErr;
    if (err != noErr)
        PX_REPORT("gActiveDocID != nullptr", inNoActiveDocLabel, err);
    return err;
}
