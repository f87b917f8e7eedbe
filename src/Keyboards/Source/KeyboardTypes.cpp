// The current and previous hardware keyboard types, their Gestalt value and their physical layout families.

#include <Plexa/InputState.h>
#include <Plexa/KeyboardTypes.h>

#include <Platform/Compatibility.h>

#include "Support/CallGuard.h"
#include <array>
#include <utility>

namespace {

constexpr UInt8 kNotKnown = 255;
constexpr SInt16 kFirstFoldedType = 31, kLastFoldedType = 191, kFoldBase = 204;

UInt8 sKbdType = kNotKnown;
UInt8 sKbdLast = kNotKnown;

struct KBLayoutType {
    UInt32 keyboardType;
    PhysicalKeyboardLayoutType layoutType;
};

constexpr PhysicalKeyboardLayoutType A = kKeyboardANSI, I = kKeyboardISO, J = kKeyboardJIS;

/// Searched in this order.
constexpr KBLayoutType gKBLayoutTypes[] = {
    { 204, A },
    { 205, I },
    { 206, J },
    { 198, A },
    { 199, I },
    { 200, J },
    { 202, A },
    { 203, I },
    { 207, J },
    { 192, A },
    { 193, I },
    { 194, J },
    { 195, A },
    { 196, I },
    { 197, J },
    { 201, J },
    { 1, A },
    { 2, A },
    { 3, A },
    { 4, I },
    { 5, I },
    { 6, A },
    { 7, I },
    { 8, A },
    { 9, I },
    { 12, A },
    { 13, I },
    { 16, A },
    { 17, I },
    { 18, J },
    { 20, I },
    { 21, J },
    { 22, J },
    { 23, J },
    { 24, A },
    { 25, I },
    { 26, J },
    { 27, A },
    { 28, A },
    { 29, I },
    { 30, J },
};

/// The Gestalt value of types 1 to 19; other types are published as they are.
constexpr std::array<SInt32, 19> kGestaltKeyboardValues = { 5, 4, 1, 8, 9, 6, 7, 10, 11, 17, 3, 12, 13, 14, 18, 15, 16,
    19, 2 };

void FillFromHardware()
{
    sKbdType = sKbdLast = GetKeyboardType();
}

void _GestaltKeyboardTypeSelector()
{
    const UInt8 type = LMGetKbdType();
    const SInt32 value = type >= 1 && type <= kGestaltKeyboardValues.size() ? kGestaltKeyboardValues[type - 1] : type;
    SetGestaltValue(gestaltKeyboardType, value);
}

// Types 192 and 193 are not folded, so that their own records answer.
PhysicalKeyboardLayoutType GetLayoutType(SInt16 inKeyboardType)
{
    SInt32 type = inKeyboardType;
    if (type >= kFirstFoldedType && type <= kLastFoldedType)
        type = (type - 1) % 3 + kFoldBase;
    for (const KBLayoutType& record : gKBLayoutTypes) {
        if (record.keyboardType == static_cast<UInt32>(type))
            return record.layoutType;
    }
    return kKeyboardUnknown;
}

}

UInt8 LMGetKbdType()
try {
    if (sKbdType == kNotKnown)
        FillFromHardware();
    return sKbdType;
}
PX_CATCH(UInt8 {})

UInt8 LMGetKbdLast()
try {
    if (sKbdLast == kNotKnown)
        FillFromHardware();
    return sKbdLast;
}
PX_CATCH(UInt8 {})

void LMSetKbdType(UInt8 inKbdTypeValue)
try {
    sKbdLast = sKbdType;
    if (sKbdType == inKbdTypeValue)
        return;
    sKbdType = inKbdTypeValue;
    _GestaltKeyboardTypeSelector();
}
PX_CATCH()

void LMSetKbdLast(UInt8 inKbdLastValue)
{
    sKbdLast = inKbdLastValue;
}

PhysicalKeyboardLayoutType KBGetLayoutType(SInt16 inKeyboardType)
try {
    constexpr SInt16 kHighestType = 255;
    if (inKeyboardType < 1 || inKeyboardType > kHighestType)
        return kKeyboardUnknown;
    return GetLayoutType(inKeyboardType);
}
PX_CATCH(PhysicalKeyboardLayoutType {})
