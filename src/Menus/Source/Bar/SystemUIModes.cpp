// The system UI mode and its options, and the system's keys that those switch off.

#include "Events/EventOwners.h"
#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/SystemUIMode.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/DwSHotKeys.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>

#include <bitset>
#include <cstdlib>

namespace {

constexpr SystemUIOptions kConfiningOptions =
    kUIOptionDisableProcessSwitch | kUIOptionDisableForceQuit | kUIOptionDisableSessionTerminate;
constexpr SystemUIOptions kNormalModeOptions = kUIOptionDisableSystemMenu | kUIOptionDisableHide;
constexpr SystemUIOptions kDisablingOptions =
    kNormalModeOptions | kConfiningOptions | kUIOptionDisableWindowOverview | kUIOptionDisableWidgetLayer;
constexpr SystemUIOptions kValidOptions = kDisablingOptions | kUIOptionAutoShowMenuBar;

constexpr SystemUIOptions kOptionsOfMode[] = { kNormalModeOptions, kDisablingOptions, kDisablingOptions, kValidOptions,
    kDisablingOptions };

/// The options that override each class of the process services' key registrations.
constexpr struct {
    UInt32 keyClass;
    SystemUIOptions options;
} kKeyRegistrations[] = {
    { 1, kUIOptionDisableProcessSwitch },
    { 2, kUIOptionDisableProcessSwitch },
    { 0, kUIOptionDisableForceQuit },
    { 6, kUIOptionDisableForceQuit },
    { 3, kUIOptionDisableSessionTerminate },
    { 7, kUIOptionDisableForceQuit | kUIOptionDisableSessionTerminate },
};

/// Symbolic hot keys that are switched off together while this process is in front.
class HotKeyGroup {
public:
    struct Range {
        DwSSymbolicHotKey first, last;
    };

    constexpr HotKeyGroup(SystemUIOptions inOptions, std::span<const Range> inRanges)
        : fOptions(inOptions)
        , fRanges(inRanges)
    {
    }

    void Apply(SystemUIOptions inOptions)
    {
        static constexpr EventTypeSpec kEvents[] = { { kEventClassApplication, kEventAppFrontSwitched } };
        const bool restricted = (inOptions & fOptions) != 0;
        if (restricted == (fHandler != nullptr))
            return;
        // Switched off without the handler, the keys would stay off once the restriction ends.
        if (!restricted)
            RemoveEventHandler(std::exchange(fHandler, nullptr));
        else if (PX_VERIFY(
                     InstallToolboxHandler(GetApplicationEventTarget(), FrontChangedHandler, kEvents, this, &fHandler))
            != noErr)
            return;
        SetEnabled(!restricted);
    }

    /// Only a change acts: saving the states of a group that is off would lose the user's.
    void SetEnabled(bool inEnabled)
    {
        if (std::exchange(fEnabled, inEnabled) == inEnabled)
            return;
        for (const Range& range : fRanges) {
            for (DwSSymbolicHotKey key = range.first; key <= range.last; ++key) {
                if (!inEnabled)
                    fSaved[key] = DwSIsSymbolicHotKeyEnabled(key);
                DwSSetSymbolicHotKeyEnabled(key, inEnabled && fSaved[key]);
            }
        }
    }

private:
    static OSStatus FrontChangedHandler(EventHandlerCallRef, EventRef, void* inGroup)
    {
        static_cast<HotKeyGroup*>(inGroup)->SetEnabled(!IsCurrentProcessMenuBarOwner());
        // The other groups must hear of it too.
        return eventNotHandledErr;
    }

    const SystemUIOptions fOptions;
    const std::span<const Range> fRanges;
    EventHandlerRef fHandler = nullptr;
    bool fEnabled = true;
    std::bitset<kDwSLastSymbolicHotKey + 1> fSaved;
};

constexpr HotKeyGroup::Range kWindowOverviewKeys[] = { { 32, 49 } };
constexpr HotKeyGroup::Range kWidgetLayerKeys[] = { { 62, 63 }, { 66, 69 } };
constexpr HotKeyGroup::Range kOtherKeys[] = { { 55, 56 }, { 70, 70 } };

constinit HotKeyGroup sHotKeyGroups[] = {
    { kConfiningOptions | kUIOptionDisableWindowOverview, kWindowOverviewKeys },
    { kConfiningOptions | kUIOptionDisableWidgetLayer, kWidgetLayerKeys },
    { kConfiningOptions, kOtherKeys },
};

std::optional<SystemUIMode> sUIMode;
std::optional<SystemUIMode> sActiveUIMode;
/// Whether the process services tell of every change of the front process's mode, which keeps a mode read from it
/// current: they do only while the application has a handler for the change.
bool sIsToldOfActiveUIMode = false;
SystemUIOptions sUIOptions = 0;

void EnableHotKeysAtExit()
{
    for (HotKeyGroup& group : sHotKeyGroups)
        group.SetEnabled(true);
}

void ApplyOptions(SystemUIOptions inOptions)
{
    for (const auto& [keyClass, options] : kKeyRegistrations)
        (inOptions & options ? TPSOverrideKeyRegistration : TPSUnoverrideKeyRegistration)(&kThisProcess, keyClass);
    for (HotKeyGroup& group : sHotKeyGroups)
        group.Apply(inOptions);
    [[maybe_unused]] static const int sRegistered = std::atexit(EnableHotKeysAtExit);
    sUIOptions = inOptions;
}

SystemUIMode ModeOfProcess(const ProcessSerialNumber& inProcess)
{
    TPSProcessInfoRec info {};
    PX_VERIFY(TPSGetProcessInfo(&inProcess, &info, nullptr, 0));
    return _SystemUIModeFromProcessAttributes(info.attributes);
}

}

SystemUIMode _SystemUIModeFromProcessAttributes(UInt32 inAttributes)
try {
    const SystemUIMode mode = (inAttributes & kTPSAttributeUIModeMask) >> kTPSAttributeUIModeShift;
    return mode <= kUIModeAllSuppressed ? mode : kUIModeNormal;
}
PX_CATCH(SystemUIMode {})

OSStatus SetSystemUIMode(SystemUIMode inMode, SystemUIOptions inOptions)
try {
    PX_REQUIRE(inMode <= kUIModeAllSuppressed, "exception_SetSystemUIMode_InvalidMode", paramErr);
    PX_REQUIRE((inOptions & ~kValidOptions) == 0, "exception_SetSystemUIMode_InvalidOptions", paramErr);
    const SystemUIOptions options = inOptions & kOptionsOfMode[inMode];

    // The bar takes its first state from the mode, and that must be the one it is leaving.
    IsMenuBarVisible();
    if (inMode != GetSystemUIMode(nullptr, nullptr)) {
        PX_VERIFY(
            TPSSetProcessAttributes(&kThisProcess, inMode << kTPSAttributeUIModeShift, kTPSAttributeUIModeMask, 0));
        sUIMode = inMode;
        // This process may be the front one, whose change the process services tell of only when the loop runs: the
        // front process's mode is read again at the next use.
        sActiveUIMode.reset();
    }
    (IsMenuBarHiddenInMode(inMode) ? HideBar : ShowBar)(false, true);
    if (options != sUIOptions)
        ApplyOptions(options);
    if (inMode == kUIModeAllSuppressed || (options & kUIOptionAutoShowMenuBar))
        EnableBarAutoShow();
    else
        DisableBarAutoShow();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _SetSystemUIMode(SystemUIMode inMode, SystemUIOptions inOptions)
try {
    return SetSystemUIMode(inMode, inOptions);
}
PX_CATCH(memFullErr)

SystemUIMode GetSystemUIMode(SystemUIMode* outMode, SystemUIOptions* outOptions)
try {
    if (!sUIMode)
        sUIMode = ModeOfProcess(kThisProcess);
    StoreIfWanted(outMode, *sUIMode);
    StoreIfWanted(outOptions, sUIOptions);
    return *sUIMode;
}
PX_CATCH(SystemUIMode {})

SystemUIMode _GetSystemUIMode(SystemUIMode* outMode, SystemUIOptions* outOptions)
try {
    return GetSystemUIMode(outMode, outOptions);
}
PX_CATCH(SystemUIMode {})

OSStatus _GetActiveSystemUIMode(SystemUIMode* outMode)
try {
    std::optional<SystemUIMode> mode = sActiveUIMode;
    if (!mode) {
        ProcessSerialNumber front {};
        PX_TRY(_GetFrontUIProcess(&front), "exception_GetActiveSystemUIMode_NoFrontUIProcess");
        mode = ModeOfProcess(front);
        // Unheard, the next change would leave a kept mode stale: it is read again at each use.
        if (sIsToldOfActiveUIMode)
            sActiveUIMode = mode;
    }
    StoreIfWanted(outMode, *mode);
    return noErr;
}
PX_CATCH(memFullErr)

void _SetActiveSystemUIMode(UInt32 inMode)
{
    sActiveUIMode = inMode;
}

void _SetActiveSystemUIModeIsTold(bool inIsTold)
{
    sIsToldOfActiveUIMode = inIsTold;
    // What was recorded until now may be out of date whichever way it changes.
    sActiveUIMode.reset();
}
