// Hot keys, which reach the application even in the background, and the user's system-wide shortcuts.
#pragma once

#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    eventHotKeyExistsErr = -9878,
};

typedef struct OpaqueEventHotKeyRef* EventHotKeyRef;

typedef struct EventHotKeyID {
    OSType signature;
    UInt32 id;
} EventHotKeyID;

/// Has presses and releases of a key sent to a target, with the id as their direct object. The options must be 0.
/// Fails with eventHotKeyExistsErr for a key that is taken, and with eventInternalErr for any other refusal.
PLEXA_EXPORT OSStatus RegisterEventHotKey(UInt32 inKeyCode, UInt32 inModifiers, EventHotKeyID inID,
    EventTargetRef inTarget, OptionBits inOptions, EventHotKeyRef* outRef);
/// Fails with paramErr for a hot key that is not registered.
PLEXA_EXPORT OSStatus UnregisterEventHotKey(EventHotKeyRef inHotKey);

#define kPxSymbolicHotKeyCode KYSTR("kPxSymbolicHotKeyCode")
#define kPxSymbolicHotKeyModifiers KYSTR("kPxSymbolicHotKeyModifiers")
#define kPxSymbolicHotKeyEnabled KYSTR("kPxSymbolicHotKeyEnabled")

/// One dictionary with the three keys above for each system-wide shortcut. The caller releases the array.
PLEXA_EXPORT OSStatus CopySymbolicHotKeys(KyArrayRef* outHotKeys);

enum PX_TYPED(OptionBits) {
    kPxHotKeyModeAllEnabled = 0,
    kPxHotKeyModeAllDisabled = 1,
    kPxHotKeyModeAllDisabledExceptAccess = 2,
};

/// Puts a mode of the system-wide shortcuts in force until its token is popped. Tokens may be popped in any order.
PLEXA_EXPORT void* PushSymbolicHotKeyMode(OptionBits inMode);
PLEXA_EXPORT void PopSymbolicHotKeyMode(void* inToken);
PLEXA_EXPORT OptionBits GetSymbolicHotKeyMode(void);

PX_END_C
