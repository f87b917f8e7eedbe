// The bits of the modifier word, and the character codes of the keys that type no letter.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef UInt16 EventModifiers; ///< The low half of the modifier word.

enum PX_TYPED(UInt32) {
    activeFlag = 1 << 0, ///< In an activate event: the window becomes active.
    btnState = 1 << 7,   ///< The mouse button is up.
    cmdKey = 1 << 8,
    shiftKey = 1 << 9,
    alphaLock = 1 << 10,
    optionKey = 1 << 11,
    controlKey = 1 << 12,
    rightShiftKey = 1 << 13,
    rightOptionKey = 1 << 14,
    rightControlKey = 1 << 15,
    kEventKeyModifierNumLockMask = 1 << 16,
    kEventKeyModifierFnMask = 1 << 17,
};

enum PX_TYPED(UInt8) {
    kNullCharCode = 0x00,
    kHomeCharCode = 0x01,
    kEnterCharCode = 0x03,
    kEndCharCode = 0x04,
    kHelpCharCode = 0x05,
    kBellCharCode = 0x07,
    kBackspaceCharCode = 0x08,
    kTabCharCode = 0x09,
    kLineFeedCharCode = 0x0A,
    kPageUpCharCode = 0x0B,
    kPageDownCharCode = 0x0C,
    kReturnCharCode = 0x0D,
    kFunctionKeyCharCode = 0x10,
    kCommandCharCode = 0x11,
    kCheckCharCode = 0x12,
    kDiamondCharCode = 0x13,
    kLogoCharCode = 0x14,
    kEscapeCharCode = 0x1B,
    kClearCharCode = 0x1B,
    kLeftArrowCharCode = 0x1C,
    kRightArrowCharCode = 0x1D,
    kUpArrowCharCode = 0x1E,
    kDownArrowCharCode = 0x1F,
    kSpaceCharCode = 0x20,
    kDeleteCharCode = 0x7F,
    kBulletCharCode = 0xA5,
    kNonBreakingSpaceCharCode = 0xCA,
};

PX_END_C
