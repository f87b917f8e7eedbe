// The state of the mouse and the keyboard at this moment, and their settings.
#pragma once

#include <Plexa/KeyCodes.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// One bit for each virtual key code.
typedef UInt32 KeyMap[4];

/// Where the mouse is, in global coordinates.
PLEXA_EXPORT void GetGlobalMouse(Point* outLocation);

/// Where the mouse is, in the coordinates of the current port.
PLEXA_EXPORT void GetMouse(Point* outLocation);

/// Whether the primary button is down.
PLEXA_EXPORT Boolean Button(void);

/// One bit for each mouse button that is down, the primary one lowest.
PLEXA_EXPORT UInt32 GetCurrentButtonState(void);

/// The modifier word of the keys that are down.
PLEXA_EXPORT UInt32 GetCurrentKeyModifiers(void);

/// The state of every key.
PLEXA_EXPORT void GetKeys(KeyMap outKeys);

/// The hardware type of the keyboard.
PLEXA_EXPORT UInt8 GetKeyboardType(void);

/// The longest time between the clicks of a double click, in ticks.
PLEXA_EXPORT UInt32 GetDblTime(void);

/// The time between blinks of the caret, in ticks.
PLEXA_EXPORT UInt32 GetCaretTime(void);

/// How many ticks a key is held before it repeats.
PLEXA_EXPORT SInt16 LMGetKeyThresh(void);
PLEXA_EXPORT void LMSetKeyThresh(SInt16 inTicks);

/// How many ticks pass between repeats.
PLEXA_EXPORT SInt16 LMGetKeyRepThresh(void);
PLEXA_EXPORT void LMSetKeyRepThresh(SInt16 inTicks);

/// Keep typing from other processes. The calls nest; disabling once too often fails with paramErr.
PLEXA_EXPORT OSStatus EnableSecureEventInput(void);
PLEXA_EXPORT OSStatus DisableSecureEventInput(void);

/// Whether any process has secure input on.
PLEXA_EXPORT Boolean IsSecureEventInputEnabled(void);

PX_END_C
