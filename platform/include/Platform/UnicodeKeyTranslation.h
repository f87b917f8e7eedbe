// Unicode key translation: the 'uchr' keyboard-layout data and the call that turns a key into characters.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

/// Every field of the data is in the host's byte order.
typedef UInt16 UCKeyCharSeq;

typedef struct UCKeyboardTypeHeader {
    UInt32 keyboardTypeFirst;
    UInt32 keyboardTypeLast;
    UInt32 keyModifiersToTableNumOffset;
    UInt32 keyToCharTableIndexOffset;
    UInt32 keyStateRecordsIndexOffset; ///< 0: none, and so for the two below.
    UInt32 keyStateTerminatorsOffset;
    UInt32 keySequenceDataIndexOffset;
} UCKeyboardTypeHeader;

typedef struct UCKeyboardLayout {
    UInt16 keyLayoutHeaderFormat;
    UInt16 keyLayoutDataVersion;
    UInt32 keyLayoutFeatureInfoOffset; ///< 0: none.
    UInt32 keyboardTypeCount;
    UCKeyboardTypeHeader keyboardTypeList[1];
} UCKeyboardLayout;

/// The fixed part of the data, before the list of keyboard-type headers.
#define kUCKeyboardLayoutHeaderSize 12

/// The format codes of the sections.
enum PX_TYPED(UInt16) {
    kUCKeyLayoutHeaderFormat = 0x1002,
    kUCKeyLayoutDataVersion = 0x0100,
    kUCKeyLayoutFeatureInfoFormat = 0x2001,
    kUCKeyModifiersToTableNumFormat = 0x3001,
    kUCKeyToCharTableIndexFormat = 0x4001,
    kUCKeyStateRecordsIndexFormat = 0x5001,
    kUCKeyStateTerminatorsFormat = 0x6001,
    kUCKeySequenceDataIndexFormat = 0x7001
};

/// The forms of a state record's entries.
enum PX_TYPED(UInt16) {
    kUCKeyStateEntryNoneFormat = 0,
    kUCKeyStateEntryTerminalFormat = 1,
    kUCKeyStateEntryRangeFormat = 2
};

/// What an output value means: no output, the action of a state record (in a key table only), a sequence of the
/// sequence data, or else the UTF-16 code unit itself.
enum PX_TYPED(UCKeyCharSeq) {
    kUCKeyOutputNone = 0xFFFF,
    kUCKeyOutputStateIndexMask = 0x4000,
    kUCKeyOutputSequenceIndexMask = 0x8000,
    kUCKeyOutputTestForIndexMask = 0xC000,
    kUCKeyOutputGetIndexMask = 0x3FFF
};

enum PX_TYPED(UInt16) {
    kUCKeyActionDown = 0,
    kUCKeyActionUp = 1,
    kUCKeyActionAutoKey = 2,
    kUCKeyActionDisplay = 3 ///< What a key shows on a keyboard's picture: no state is entered or left.
};

enum PX_TYPED(OptionBits) {
    kUCKeyTranslateNoDeadKeysBit = 0,
    kUCKeyTranslateNoDeadKeysMask = 1 << kUCKeyTranslateNoDeadKeysBit
};

enum PX_TYPED(OSStatus) {
    kUCOutputBufferTooSmall = -25340,
    kUCInvalidKeyLayoutErr = -25341
};

/// Checks that the data, `inSize` bytes long, is key-translation data whose every section, count and offset lies
/// within it. noErr, or kUCInvalidKeyLayoutErr. The calls below read only data that passes this check, and only
/// within the `inLayoutSize` bytes that they are given.
PLEXA_EXPORT OSStatus UCKeyboardLayoutCheck(const void* inData, size_t inSize);

/// The end of the last section of data `inLayoutSize` bytes long; 0 when it is not whole key-translation data.
PLEXA_EXPORT size_t UCKeyboardLayoutGetSize(const UCKeyboardLayout* inLayout, size_t inLayoutSize);

/// The longest output of one key stroke: the length that the data declares, else the longest that it can give.
PLEXA_EXPORT OSStatus UCKeyboardLayoutStringMax(
    const UCKeyboardLayout* inLayout, size_t inLayoutSize, UniCharCount* outMaxLength);

/// Translates a key. `inModifierKeyState` is the modifier combination: the event modifiers shifted right by 8.
/// `ioDeadKeyState` carries the state between keys, 0 at rest: a dead key gives no characters and a state, and
/// the next key gives the composed characters and 0. A key up gives nothing. With kUCKeyTranslateNoDeadKeysMask a
/// dead key gives its characters at once and the state is neither read nor changed. Output that does not fit in
/// `inMaxStringLength` gives kUCOutputBufferTooSmall, a length of 0 and the state unchanged.
PLEXA_EXPORT OSStatus UCKeyTranslate(const UCKeyboardLayout* inLayout, size_t inLayoutSize, UInt16 inVirtualKeyCode,
    UInt16 inKeyAction, UInt32 inModifierKeyState, UInt32 inKeyboardType, OptionBits inKeyTranslateOptions,
    UInt32* ioDeadKeyState, UniCharCount inMaxStringLength, UniCharCount* outActualStringLength,
    UniChar outUnicodeString[]);

PX_END_C
