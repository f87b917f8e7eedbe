// Hot keys that a connection registers, and the user's system-wide shortcuts, the symbolic hot keys.
#pragma once

#include <Platform/DwSEventRecord.h>

PX_BEGIN_C

/// A hot key's character when only its key code counts.
enum PX_TYPED(UInt16) {
    kDwSNoHotKeyCharacter = 0xFFFF
};

/// Reports a key with exactly these modifiers as system-defined records that carry `inIdentifier`, in place of key
/// records. kDwSErrorNoneAvailable when the connection has that key already, or another holds it and either wants it
/// alone.
PLEXA_EXPORT DwSError DwSSetHotKeyWithExclusion(DwSConnectionID inConnection, void* inIdentifier, UInt16 inCharacter,
    UInt16 inKeyCode, DwSEventFlags inModifiers, Boolean inExclusive);
PLEXA_EXPORT DwSError DwSRemoveHotKey(DwSConnectionID inConnection, void* inIdentifier);

/// Whether the symbolic hot keys are in force. Registered hot keys work in every mode.
typedef UInt32 DwSGlobalHotKeyOperatingMode;
enum PX_TYPED(DwSGlobalHotKeyOperatingMode) {
    kDwSGlobalHotKeysEnabled = 0,
    kDwSGlobalHotKeysDisabled = 1,
    kDwSGlobalHotKeysDisabledExceptAccess = 2,
};

PLEXA_EXPORT DwSError DwSGetGlobalHotKeyOperatingMode(
    DwSConnectionID inConnection, DwSGlobalHotKeyOperatingMode* outMode);
PLEXA_EXPORT DwSError DwSSetGlobalHotKeyOperatingMode(
    DwSConnectionID inConnection, DwSGlobalHotKeyOperatingMode inMode);

typedef UInt32 DwSSymbolicHotKey;
enum PX_TYPED(DwSSymbolicHotKey) {
    kDwSHotKeyFocusMenuBar = 7,
    kDwSHotKeyFocusLauncherBar = 8,
    kDwSHotKeyFocusNextDocument = 9,
    kDwSHotKeyFocusToolbar = 10,
    kDwSHotKeyFocusNextFloating = 11,
    kDwSHotKeyToggleKeyboardAccess = 12,
    kDwSHotKeyToggleControlAccess = 13,
    kDwSHotKeyRotateWindows = 27,
    kDwSHotKeyFocusDrawer = 51,
    kDwSHotKeyToggleLauncherBarHiding = 52,
    kDwSHotKeyPreviousInputSource = 60,
    kDwSHotKeyNextInputSource = 61,
    kDwSLastSymbolicHotKey = 70,
};

/// The data of the notifications that a symbolic hot key was changed, disabled or enabled.
typedef struct DwSSymbolicHotKeyNotice {
    DwSSymbolicHotKey hotKey;
    UInt32 character;
    UInt32 keyCode;
    DwSEventFlags modifiers;
} DwSSymbolicHotKeyNotice;

/// kDwSErrorNoneAvailable for a hot key that has no key assigned. Each output may be null.
PLEXA_EXPORT DwSError DwSGetSymbolicHotKeyValue(
    DwSSymbolicHotKey inHotKey, UInt16* outCharacter, UInt16* outKeyCode, DwSEventFlags* outModifiers);
PLEXA_EXPORT DwSError DwSSetSymbolicHotKeyValue(
    DwSSymbolicHotKey inHotKey, UInt16 inCharacter, UInt16 inKeyCode, DwSEventFlags inModifiers);
PLEXA_EXPORT Boolean DwSIsSymbolicHotKeyEnabled(DwSSymbolicHotKey inHotKey);
PLEXA_EXPORT DwSError DwSSetSymbolicHotKeyEnabled(DwSSymbolicHotKey inHotKey, Boolean inEnabled);

PX_END_C
