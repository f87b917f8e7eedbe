// The hardware keyboard types that keys come from, and the physical layout family of each.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// A four-character code: 'ANSI', 'ISO ' or 'JIS ', or four question marks when not known.
typedef UInt32 PhysicalKeyboardLayoutType;
enum PX_TYPED(PhysicalKeyboardLayoutType) {
    kKeyboardANSI = 'ANSI',
    kKeyboardISO = 'ISO ',
    kKeyboardJIS = 'JIS ',
    kKeyboardUnknown = 0x3F3F3F3F ///< Four question marks.
};

/// The type of the keyboard that the last key came from; the hardware's before any key.
PLEXA_EXPORT UInt8 LMGetKbdType(void);
/// Records the keyboard of a key: the type before it becomes the last one, even when it is the same, and a new type
/// is published under the Gestalt selector 'kbd '.
PLEXA_EXPORT void LMSetKbdType(UInt8 inKbdTypeValue);
/// The type before the last change.
PLEXA_EXPORT UInt8 LMGetKbdLast(void);
PLEXA_EXPORT void LMSetKbdLast(UInt8 inKbdLastValue);

/// The physical layout of a keyboard type; kKeyboardUnknown outside 1 to 255 and for types that have none.
PLEXA_EXPORT PhysicalKeyboardLayoutType KBGetLayoutType(SInt16 inKeyboardType);

PX_END_C
