// Making the standard controls from classic proc ids.
#pragma once

#include <Plexa/ControlTypes.h>

#include <optional>
#include <span>

/// The arguments of NewControl. What the three numbers and the bits of the proc id mean depends on the kind.
struct ClassicControlRequest {
    bool Has(SInt16 inVariantBits) const { return (procID & inVariantBits) != 0; }

    WindowRef window;
    const Rect* bounds;
    KyStringRef title;
    SInt16 value, minimum, maximum, procID;
    PxRefCon refCon;
};

/// A new control, or null, and which of the request's fields its kind has not used up for something else.
struct StandardControl {
    ControlRef control = nullptr;
    bool needsValues = false;
    bool needsTitle = false;
};

/// Nothing when the proc id names no standard kind. The numbers that are still needed may have been changed.
std::optional<StandardControl> CreateStandardControl(ClassicControlRequest& ioRequest);

/// The bytes of a resource; none when it is missing.
std::span<const UInt8> BytesOfControlResource(ResType inType, SInt16 inID);
