// The system-wide keys that move the keyboard focus, and the user's choice of full keyboard access.

#include "Events/Application/ApplicationInternal.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Displays.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/DwSHotKeys.h>
#include <Platform/DwSTypes.h>
#include <Platform/KyArray.h>
#include <Platform/KyBase.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyPreferences.h>
#include <Platform/Processes.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/HotKeys.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/Types.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <optional>

namespace {

struct FocusKey {
    DwSSymbolicHotKey hotKey;
    UInt32 eventKind = 0; ///< The application event that it stands for, if any.
    UInt8 keyCode = 0;
    UInt32 modifiers = 0;
    bool enabled = false;
    EventHotKeyRef registration = nullptr;
};

enum KeyFocusKey : UInt32 {
    kMenuFocusKey = 0,
    kDocumentFocusKey = 2,
    kFloatingFocusKey = 3,
    kLastScriptKey = 8
};

FocusKey sFocusKeys[] = {
    { kDwSHotKeyFocusMenuBar, kEventAppFocusMenuBar },
    { kDwSHotKeyToggleControlAccess },
    { kDwSHotKeyFocusNextDocument, kEventAppFocusNextDocumentWindow },
    { kDwSHotKeyFocusNextFloating, kEventAppFocusNextFloatingWindow },
    { kDwSHotKeyFocusToolbar, kEventAppFocusToolbar },
    { kDwSHotKeyRotateWindows },
    { kDwSHotKeyFocusDrawer, kEventAppFocusDrawer },
    { kDwSHotKeyToggleLauncherBarHiding },
    { kDwSHotKeyPreviousInputSource },
    { kDwSHotKeyNextInputSource },
    { kPxHotKeyKana, 0, kVirtualKeyKana, 0, true },
    { kPxHotKeyEisu, 0, kVirtualKeyEisu, 0, true },
};
bool sKbdAccessPrefsValid = false;

constexpr SInt32 kFullKeyboardAccess = 0x2;
// The mode outlives its validity: a preference that is gone or is not a number keeps the mode that was in force.
SInt32 sKbdAccessMode = 0;
bool sKbdModePrefsValid = false;

FocusKey* FindFocusKey(DwSSymbolicHotKey inHotKey)
{
    FocusKey* const key = std::ranges::find(sFocusKeys, inHotKey, &FocusKey::hotKey);
    return key != std::end(sFocusKeys) ? key : nullptr;
}

bool IsValidPxHotKey(DwSSymbolicHotKey inHotKey)
{
    return FindFocusKey(inHotKey) != nullptr || inHotKey == kDwSHotKeyFocusLauncherBar
        || inHotKey == kDwSHotKeyToggleKeyboardAccess;
}

void AccessKeysChanged(DwSNotificationType inType, void* inData, UInt32, void*)
{
    const auto& notice = *static_cast<const DwSSymbolicHotKeyNotice*>(inData);
    if (!IsValidPxHotKey(notice.hotKey))
        return;
    sKbdAccessPrefsValid = false;

    const UInt32 kind = kEventSymbolicHotKeyChanged + (inType - kDwSEventNotificationSymbolicHotKeyChanged);
    if (IsTargetInterestedInEventType(GetApplicationEventTarget(), kEventClassKeyboard, kind)) {
        NewEvent(kEventClassKeyboard, kind)
            .With(kEventParamSymbolicHotKey, notice.hotKey)
            .With(kEventParamKeyCode, notice.keyCode)
            .With(kEventParamKeyModifiers, DwSFlagsToEventModifiers(notice.modifiers))
            .Send(GetApplicationEventTarget(), kEventTargetSendToAllHandlers);
    }
    if (notice.hotKey == kDwSHotKeyPreviousInputSource || notice.hotKey == kDwSHotKeyNextInputSource)
        TSMUpdateHotKeySettings();
}

/// What the window server holds for a symbolic hot key, its key code whole; none when it answers nothing.
struct ServerHotKey {
    UInt16 keyCode;
    UInt32 modifiers;
    bool enabled;
};

std::optional<ServerHotKey> ReadServerHotKey(DwSSymbolicHotKey inHotKey)
{
    UInt16 keyCode = 0;
    DwSEventFlags flags = 0;
    if (inHotKey >= kPxHotKeyKana || DwSGetSymbolicHotKeyValue(inHotKey, nullptr, &keyCode, &flags) != kDwSErrorSuccess)
        return std::nullopt;
    return ServerHotKey { keyCode, DwSFlagsToEventModifiers(flags), DwSIsSymbolicHotKeyEnabled(inHotKey) != 0 };
}

/// The cache keeps the low byte of the key code, which is all that a key event's code is compared with.
bool LoadHotKeyInfo(FocusKey& ioKey)
{
    const auto server = ReadServerHotKey(ioKey.hotKey);
    if (!server)
        return false;
    ioKey.keyCode = static_cast<UInt8>(server->keyCode);
    ioKey.modifiers = server->modifiers;
    ioKey.enabled = server->enabled;
    return true;
}

void SyncWithKeyPrefs()
{
    if (std::exchange(sKbdAccessPrefsValid, true))
        return;
    if (static bool sListenerRegistered = false; !std::exchange(sListenerRegistered, true)) {
        for (const DwSNotificationType type : { kDwSEventNotificationSymbolicHotKeyChanged,
                 kDwSEventNotificationSymbolicHotKeyDisabled, kDwSEventNotificationSymbolicHotKeyEnabled })
            PX_VERIFY(DwSRegisterNotifyProc(AccessKeysChanged, type, nullptr));
    }
    std::ranges::for_each(sFocusKeys, LoadHotKeyInfo);
    TSMUpdateHotKeySettings();
}

bool IsInForce(const FocusKey& inKey)
{
    DwSGlobalHotKeyOperatingMode mode = kDwSGlobalHotKeysEnabled;
    PX_VERIFY(DwSGetGlobalHotKeyOperatingMode(GetDwSConnectionID(), &mode));
    return inKey.enabled && mode == kDwSGlobalHotKeysEnabled
        && (&inKey >= &sFocusKeys[kLastScriptKey] || !DwDisplayIsCaptured(DwMainDisplayID()));
}

OSStatus CreateAndSendAppFocusEvent(UInt32 inKind, EventRef inEvent)
{
    constexpr EventTime kNoEventTime = 0;
    return NewEvent(
        kEventClassApplication, inKind, kEventAttributeNone, inEvent != nullptr ? GetEventTime(inEvent) : kNoEventTime)
        .With(kEventParamKeyModifiers, inEvent != nullptr ? ModifiersOf(inEvent) : GetCurrentKeyModifiers())
        .Send(GetApplicationEventTarget());
}

bool IsMenuKeyWith(EventRef ioEvent, UInt32 inModifiers)
{
    const UInt32 actual = ModifiersOf(ioEvent);
    SetParam(ioEvent, kEventParamKeyModifiers, inModifiers);
    const bool isMenuKey = IsMenuKeyEvent(nullptr, ioEvent,
        kMenuEventIncludeDisabledItems | kMenuEventQueryOnly | kMenuEventSimpleCheck, nullptr, nullptr);
    SetParam(ioEvent, kEventParamKeyModifiers, actual);
    return isMenuKey;
}

/// A menu item with this key, for either direction, comes first.
OSStatus HandleRotateWindows(EventRef inEvent)
{
    const UInt32 modifiers = ModifiersOf(inEvent);
    if (IsMenuKeyWith(inEvent, modifiers) || IsMenuKeyWith(inEvent, modifiers | shiftKey))
        return eventNotHandledErr;
    WindowRef window = ActiveNonFloatingWindow();
    if (window == nullptr)
        window = FrontNonFloatingWindow();
    const PxCommand command { 0,
        modifiers & shiftKey ? kPxCommandRotateWindowsBackward : kPxCommandRotateWindowsForward, {} };
    return SendPxCommandToTarget(
        &command, modifiers, window != nullptr ? GetWindowEventTarget(window) : GetApplicationEventTarget());
}

bool MayUseKey(KeyFocusKey inKey)
{
    return inKey == kMenuFocusKey ? IsCurrentProcessMenuBarOwner() : PlexkitIsCurrentProcessFrontProcess();
}

KyStringRef KeyboardModeKey()
{
    return KYSTR("OrvelKeyboardUIMode");
}

bool IsStoredKeyboardMode(KyNumberRef inMode)
{
    return KyEqual(Adopted(KyPreferencesCopyAppValue(KeyboardModeKey(), kKyPreferencesAnyApplication)), inMode);
}

SInt32 SyncWithModePrefs()
{
    if (sKbdModePrefsValid)
        return sKbdAccessMode;
    if (static bool sListenerRegistered = false; !std::exchange(sListenerRegistered, true)) {
        const auto accessModeChanged = [](ToolboxMessage, void*, void*) { sKbdModePrefsValid = false; };
        PX_VERIFY(RegisterToolboxListener(accessModeChanged, kToolboxMessageKeyboardUIModeChanged, nullptr));
    } else {
        KyPreferencesAppSynchronize(kKyPreferencesAnyApplication);
    }
    const auto value = Adopted(KyPreferencesCopyAppValue(KeyboardModeKey(), kKyPreferencesAnyApplication));
    sKbdAccessMode = NumberValue<SInt32>(value).value_or(sKbdAccessMode);
    sKbdModePrefsValid = true;
    return sKbdAccessMode;
}

}

Boolean _IsSymbolicHotKeyEvent(EventRef inEvent, DwSSymbolicHotKey* outHotKey, Boolean* outEnabled)
try {
    StoreIfWanted(outHotKey, ~DwSSymbolicHotKey { 0 });
    StoreIfWanted(outEnabled, false);
    const auto keyCode = IsKeyPress(inEvent) ? GetParam<UInt32>(inEvent, kEventParamKeyCode) : std::nullopt;
    if (!keyCode || !HasParam(inEvent, kEventParamKeyModifiers))
        return false;

    SyncWithKeyPrefs();
    const UInt32 modifiers = ModifiersOf(inEvent) & kSignificantModifiers & ~shiftKey;
    for (const FocusKey& key : sFocusKeys) {
        // A key that the window server has never described reads as key code 0 without modifiers, which is a plain
        // letter key: it stands for nothing.
        const bool isAssigned = key.enabled || key.keyCode != 0 || key.modifiers != 0;
        if (isAssigned && key.keyCode == *keyCode && (key.modifiers & kSignificantModifiers) == modifiers) {
            StoreIfWanted(outHotKey, key.hotKey);
            StoreIfWanted(outEnabled, IsInForce(key));
            return true;
        }
    }
    return false;
}
PX_CATCH(false)

OSStatus _GetSymbolicHotKeyValue(
    DwSSymbolicHotKey inHotKey, UInt32* outKeyCode, UInt32* outModifiers, Boolean* outEnabled)
try {
    PX_REQUIRE(IsValidPxHotKey(inHotKey), "exception_GetSymbolicHotKeyValue_InvalidHotKey", paramErr);
    SyncWithKeyPrefs();
    FocusKey key { inHotKey };
    if (const FocusKey* cached = FindFocusKey(inHotKey))
        key = *cached;
    else
        LoadHotKeyInfo(key);
    StoreIfWanted(outKeyCode, key.keyCode);
    StoreIfWanted(outModifiers, key.modifiers);
    StoreIfWanted(outEnabled, key.enabled);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CopySymbolicHotKeys(KyArrayRef* outHotKeys)
try {
    PX_REQUIRE(outHotKeys != NULL, nullptr, paramErr);
    auto array = MakeMutableArray();
    PX_REQUIRE(array != nullptr, "CantMakeHotKeyArray", memFullErr);
    // A list or an entry that memory cuts short throws, so that no part of the list is handed out.
    for (DwSSymbolicHotKey hotKey = 0; hotKey <= kDwSLastSymbolicHotKey; ++hotKey) {
        const auto key = ReadServerHotKey(hotKey);
        if (!key)
            continue;
        const auto entry = MakeMutableDictionary();
        StoreOrThrow(entry, kPxSymbolicHotKeyCode, MakeNumber<SInt32>(key->keyCode));
        StoreOrThrow(entry, kPxSymbolicHotKeyModifiers, MakeNumber(static_cast<SInt32>(key->modifiers)));
        StoreOrThrow(entry, kPxSymbolicHotKeyEnabled, BooleanObject(key->enabled));
        AppendOrThrow(array, entry);
    }
    *outHotKeys = array.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus HandlePossibleKeyFocusKey(EventRef inEvent)
{
    DwSSymbolicHotKey hotKey = 0;
    Boolean enabled = false;
    if (!_IsSymbolicHotKeyEvent(inEvent, &hotKey, &enabled) || !enabled)
        return eventNotHandledErr;
    if (hotKey == kDwSHotKeyToggleControlAccess)
        return SwitchControlAccessMode();
    if (hotKey == kDwSHotKeyRotateWindows)
        return HandleRotateWindows(inEvent);
    const UInt32 kind = FindFocusKey(hotKey)->eventKind;
    return kind != 0 ? CreateAndSendAppFocusEvent(kind, inEvent) : eventNotHandledErr;
}

void InstallKeyFocusHotKeys(bool inIncludeMenuKey)
{
    SyncWithKeyPrefs();
    for (const KeyFocusKey index : { kMenuFocusKey, kDocumentFocusKey, kFloatingFocusKey }) {
        FocusKey& key = sFocusKeys[index];
        if ((inIncludeMenuKey || index != kMenuFocusKey) && key.enabled && key.registration == nullptr
            && MayUseKey(index))
            RegisterEventHotKey(key.keyCode, key.modifiers, { kEventClassApplication, index },
                GetApplicationEventTarget(), 0, &key.registration);
    }
}

void RemoveKeyFocusHotKeys()
{
    for (FocusKey& key : sFocusKeys) {
        if (key.registration != nullptr)
            UnregisterEventHotKey(std::exchange(key.registration, nullptr));
    }
}

bool HandleKeyFocusHotKey(EventHotKeyRef inHotKey)
{
    const FocusKey* const key = std::ranges::find(sFocusKeys, inHotKey, &FocusKey::registration);
    if (inHotKey == nullptr || key == std::end(sFocusKeys))
        return false;
    const auto index = static_cast<KeyFocusKey>(key - sFocusKeys);
    if (!MayUseKey(index) || CreateAndSendAppFocusEvent(key->eventKind, nullptr) != noErr)
        return false;
    if (index != kMenuFocusKey)
        TPSStealKeyFocus(&kThisProcess, kTPSStealFocusWithoutActivating);
    RemoveKeyFocusHotKeys();
    return true;
}

Boolean _IsFullTabbingEnabled()
try {
    return (SyncWithModePrefs() & kFullKeyboardAccess) != 0;
}
PX_CATCH(false)

OSStatus _SetFullTabbingEnabled(Boolean inEnabled)
try {
    const SInt32 previous = SyncWithModePrefs();
    const SInt32 mode = (previous & ~kFullKeyboardAccess) | (inEnabled ? kFullKeyboardAccess : 0);
    // Without its number the choice would be stored as none, which removes the one in force.
    const auto number = MakeNumber(mode);
    const auto previousNumber = MakeNumber(previous);
    PX_REQUIRE(number != nullptr && previousNumber != nullptr, "CantMakeKeyboardModeNumber", memFullErr);
    KyPreferencesSetAppValue(KeyboardModeKey(), number, kKyPreferencesAnyApplication);
    const bool stored = IsStoredKeyboardMode(number);
    // The store or the reading back ran short: the mode in force is put back.
    if (!stored)
        KyPreferencesSetAppValue(KeyboardModeKey(), previousNumber, kKyPreferencesAnyApplication);
    PX_REQUIRE(stored, "CantStoreKeyboardMode", memFullErr);
    KyPreferencesAppSynchronize(kKyPreferencesAnyApplication);
    // This process knows the mode in force even when it cannot be told of it as the others are.
    sKbdAccessMode = mode;
    BroadcastToolboxMessage(kToolboxMessageKeyboardUIModeChanged, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SwitchControlAccessMode()
{
    if (_SetFullTabbingEnabled(!_IsFullTabbingEnabled()) == noErr && GetUserFocusWindow() != nullptr)
        AdvanceFocusToNextControl(GetUserFocusWindow(), 0);
    return noErr;
}
