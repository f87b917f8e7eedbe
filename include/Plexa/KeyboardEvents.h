// The kinds and parameters of keyboard events, and their typed accessors.
#pragma once

#include <Plexa/ClassicEvents.h>
#include <Plexa/Events.h>
#include <Plexa/KeyCodes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassKeyboard = 'keyb',
};

enum PX_TYPED(UInt32) {
    kEventRawKeyDown = 1,
    kEventRawKeyRepeat = 2,
    kEventRawKeyUp = 3,
    kEventRawKeyModifiersChanged = 4,
    kEventHotKeyPressed = 5,
    kEventHotKeyReleased = 6,
    kEventSymbolicHotKeyChanged = 20,
    kEventSymbolicHotKeyDisabled = 21,
    kEventSymbolicHotKeyEnabled = 22,
};

enum PX_TYPED(EventParamName) {
    kEventParamKeyCode = 'kcod',
    kEventParamKeyKivCharCodes = 'kchr', ///< The key's text in the 8-bit encoding.
    kEventParamKeyUnicodes = 'kuni',
    kEventParamDeadKeyState = 'kded',
    kEventParamKeyboardType = 'kbdt',
    kEventParamRawKeyFromText = 'rkft',
    kEventParamRawKeyFromUser = 'rkfc',
    kEventParamExaminedAsMenuKey = 'imke',
    kEventParamIsMenuKeyEvent = 'ismk',
    kEventParamSymbolicHotKey = 'shki',
    kEventParamPreserveDeadKeyState = 'kpds',
    kEventParamKeyIsBeingDispatched = 'kibd',
};

/// Reads the event's one 8-bit character; eventParameterNotFoundErr when it has none or several.
PLEXA_EXPORT OSStatus GetKeyboardEventKeyChar(EventRef inEvent, UInt32* outChar);

/// Sets the 8-bit character to the low byte of inChar and the Unicode text to its low 16 bits.
PLEXA_EXPORT OSStatus SetKeyboardEventKeyChar(EventRef inEvent, UInt32 inChar);

/// Read and write the virtual key code.
PLEXA_EXPORT OSStatus GetKeyboardEventKeyCode(EventRef inEvent, UInt32* outCode);
PLEXA_EXPORT OSStatus SetKeyboardEventKeyCode(EventRef inEvent, UInt32 inCode);

/// Read and write the modifier word.
PLEXA_EXPORT OSStatus GetKeyboardEventKeyModifiers(EventRef inEvent, UInt32* outMods);
PLEXA_EXPORT OSStatus SetKeyboardEventKeyModifiers(EventRef inEvent, UInt32 inMods);

/// Fills all of a classic record but its time and place. Text that is not one byte becomes the letter a.
/// False when the event has no classic form.
PLEXA_EXPORT Boolean ConvertRawKeyToEventRecord(EventRef inEvent, EventRecord* ioRecord);

PX_END_C
