// Registered and symbolic hot keys.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "WindowServer/Server.h"

#include <Platform/VirtualKeys.h>

using namespace WindowServer;

namespace {

// Keeps two sets of hot keys in the server's state: those that connections register, and a table
// of symbolic ones that starts from this list and is indexed by hot key number.
// Input::ReportHotKeys matches key presses against the registered set. Changes to the operating
// mode or to the symbolic table are stored first and then announced with Notify, while registering
// and removing are not announced. The entry points turn exceptions into the result named in their
// PX_CATCH.
constexpr DwSSymbolicHotKeyNotice kStandardHotKeys[] = {
    { kDwSHotKeyToggleKeyboardAccess, kDwSNoHotKeyCharacter, kVirtualKeyF1, kDwSFlagControl },
    { kDwSHotKeyFocusMenuBar, kDwSNoHotKeyCharacter, kVirtualKeyF2, kDwSFlagControl },
    { kDwSHotKeyFocusLauncherBar, kDwSNoHotKeyCharacter, kVirtualKeyF3, kDwSFlagControl },
    { kDwSHotKeyFocusNextDocument, kDwSNoHotKeyCharacter, kVirtualKeyF4, kDwSFlagControl },
    { kDwSHotKeyFocusToolbar, kDwSNoHotKeyCharacter, kVirtualKeyF5, kDwSFlagControl },
    { kDwSHotKeyFocusNextFloating, kDwSNoHotKeyCharacter, kVirtualKeyF6, kDwSFlagControl },
    { kDwSHotKeyToggleControlAccess, kDwSNoHotKeyCharacter, kVirtualKeyF7, kDwSFlagControl },
    { kDwSHotKeyRotateWindows, '`', kVirtualKeyGrave, kDwSFlagCommand },
    { kDwSHotKeyFocusDrawer, '`', kVirtualKeyGrave, kDwSFlagCommand | kDwSFlagOption },
    { kDwSHotKeyToggleLauncherBarHiding, 'd', kVirtualKeyD, kDwSFlagCommand | kDwSFlagOption },
    { kDwSHotKeyPreviousInputSource, ' ', kVirtualKeySpace, kDwSFlagCommand },
    { kDwSHotKeyNextInputSource, ' ', kVirtualKeySpace, kDwSFlagCommand | kDwSFlagOption },
};

// Hands out a copy, so callers go on reading it without holding the server. A number past the
// table gives a key with no value that is disabled.
SymbolicHotKey ReadSymbolic(DwSSymbolicHotKey inHotKey)
{
    return inHotKey <= kDwSLastSymbolicHotKey ? LockedServer()->hotKeys.symbolic[inHotKey] : SymbolicHotKey {};
}

DwSNotificationType NotificationForModeChange(DwSGlobalHotKeyOperatingMode inOld, DwSGlobalHotKeyOperatingMode inNew)
{
    if (inNew == kDwSGlobalHotKeysDisabledExceptAccess)
        return kDwSEventNotificationHotKeysGloballyDisabledExceptAccess;
    // Any mode other than the two named ones counts as disabled.
    if (inNew != kDwSGlobalHotKeysEnabled)
        return kDwSEventNotificationHotKeysGloballyDisabled;
    // The old mode matters only on the way back to enabled, so that the notice answers the one
    // that was sent when the keys were disabled.
    return inOld == kDwSGlobalHotKeysDisabledExceptAccess ? kDwSEventNotificationHotKeysGloballyEnabledExceptAccess
                                                          : kDwSEventNotificationHotKeysGloballyEnabled;
}

}

HotKeys::HotKeys()
{
    // Numbers missing from the list keep no value and stay disabled until they are set.
    for (const DwSSymbolicHotKeyNotice& key : kStandardHotKeys)
        symbolic[key.hotKey] = { key, true };
}

DwSError DwSSetHotKeyWithExclusion(DwSConnectionID inConnection, void* inIdentifier, UInt16, UInt16 inKeyCode,
    DwSEventFlags inModifiers, Boolean inExclusive)
try {
    // Other flags are masked off, because ReportHotKeys compares with the same mask and a stray
    // flag would keep the key from ever matching.
    const HotKey key { inConnection, inIdentifier, inKeyCode, inModifiers & kHotKeyModifiers, inExclusive != 0 };
    // One connection cannot register the same key and modifiers twice. Two connections can share
    // them as long as neither asks for exclusion; an exclusive key is refused if anyone holds the
    // combination already.
    const auto clashes = [&](const HotKey& inOther) {
        return inOther.keyCode == key.keyCode && inOther.modifiers == key.modifiers
            && (inOther.connection == key.connection || inOther.isExclusive || key.isExclusive);
    };
    return WithServer(inConnection, [&](Server& ioServer) -> DwSError {
        if (inKeyCode >= kVirtualKeyCount)
            return kDwSErrorIllegalArgument;
        if (std::ranges::any_of(ioServer.hotKeys.registered, clashes))
            return kDwSErrorNoneAvailable;
        ioServer.hotKeys.registered.push_back(key);
        return kDwSErrorSuccess;
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSRemoveHotKey(DwSConnectionID inConnection, void* inIdentifier)
try {
    // An identifier may stand for several keys, since registering does not compare identifiers;
    // all of the connection's keys with it go at once.
    const auto matches = [&](const HotKey& inKey) {
        return inKey.connection == inConnection && inKey.identifier == inIdentifier;
    };
    return WithServer(inConnection,
        [&](Server& ioServer) { return SuccessIf(std::erase_if(ioServer.hotKeys.registered, matches) > 0); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetGlobalHotKeyOperatingMode(DwSConnectionID inConnection, DwSGlobalHotKeyOperatingMode* outMode)
try {
    return WithServer(inConnection, [&](Server& inServer) { return Answer(outMode, inServer.hotKeys.mode); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetGlobalHotKeyOperatingMode(DwSConnectionID inConnection, DwSGlobalHotKeyOperatingMode inMode)
try {
    // Starts out equal to the new mode, so that nothing is announced if the exchange below does
    // not run.
    DwSGlobalHotKeyOperatingMode old = inMode;
    const DwSError status =
        WithServer(inConnection, [&](Server& ioServer) { old = std::exchange(ioServer.hotKeys.mode, inMode); });
    if (old != inMode)
        Notify(NotificationForModeChange(old, inMode));
    return status;
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetSymbolicHotKeyValue(
    DwSSymbolicHotKey inHotKey, UInt16* outCharacter, UInt16* outKeyCode, DwSEventFlags* outModifiers)
try {
    // When the key has no value, the outputs are left untouched.
    const auto value = ReadSymbolic(inHotKey).value;
    if (!value)
        return kDwSErrorNoneAvailable;
    StoreIfWanted(outCharacter, UInt16(value->character));
    StoreIfWanted(outKeyCode, UInt16(value->keyCode));
    StoreIfWanted(outModifiers, value->modifiers);
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetSymbolicHotKeyValue(
    DwSSymbolicHotKey inHotKey, UInt16 inCharacter, UInt16 inKeyCode, DwSEventFlags inModifiers)
try {
    if (inHotKey > kDwSLastSymbolicHotKey)
        return kDwSErrorRangeCheck;
    DwSSymbolicHotKeyNotice notice { inHotKey, inCharacter, inKeyCode, inModifiers };
    // Replaces only the value, so a disabled key stays disabled. The server is held just for this
    // statement and no longer when the change is announced.
    LockedServer()->hotKeys.symbolic[inHotKey].value = notice;
    Notify(kDwSEventNotificationSymbolicHotKeyChanged, &notice, sizeof notice);
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)

Boolean DwSIsSymbolicHotKeyEnabled(DwSSymbolicHotKey inHotKey)
try {
    return ReadSymbolic(inHotKey).isEnabled;
}
PX_CATCH(false)

DwSError DwSSetSymbolicHotKeyEnabled(DwSSymbolicHotKey inHotKey, Boolean inEnabled)
try {
    if (inHotKey > kDwSLastSymbolicHotKey)
        return kDwSErrorRangeCheck;
    // A Boolean can hold any byte; as a bool, 2 and 1 compare equal to the stored state.
    const bool enabled = inEnabled;
    // Setting the state that already holds succeeds without a notice.
    if (std::exchange(LockedServer()->hotKeys.symbolic[inHotKey].isEnabled, enabled) == enabled)
        return kDwSErrorSuccess;
    // A key that has no value is still announced, with just its number filled in.
    DwSSymbolicHotKeyNotice notice = ReadSymbolic(inHotKey).value.value_or(DwSSymbolicHotKeyNotice { inHotKey });
    Notify(enabled ? kDwSEventNotificationSymbolicHotKeyEnabled : kDwSEventNotificationSymbolicHotKeyDisabled, &notice,
        sizeof notice);
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)
