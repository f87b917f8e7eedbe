// Styles: a shadow or a focus ring that a context derives from whatever is drawn.
#pragma once

#include <Platform/DwTypes.h>

PX_BEGIN_C

typedef SInt32 DwFocusRingOrdering;
enum PX_TYPED(DwFocusRingOrdering) {
    kDwFocusRingOrderingNone = 0, ///< The ring alone; the shape is not painted.
    kDwFocusRingOrderingBelow = 1,
    kDwFocusRingOrderingAbove = 2,
};

typedef SInt32 DwFocusRingTint;
enum PX_TYPED(DwFocusRingTint) {
    kDwFocusRingTintBlue = 0,
    kDwFocusRingTintGraphite = 1
};

typedef struct DwFocusRingStyle {
    UInt32 version;
    DwFocusRingTint tint; ///< Gives the colour when none is passed.
    DwFocusRingOrdering ordering;
    float alpha;
    float radius;    ///< The ring is solid for this far from the shape, and fades over one more unit.
    float threshold; ///< The opacity from which a pixel belongs to the shape.
    DwRect bounds;   ///< A hint, in device space; the clip decides what is painted.
    SInt32 accumulate;
} DwFocusRingStyle;

/// Makes a style that rings each drawing call, or each transparency layer as a whole. The caller releases it.
PLEXA_EXPORT DwStyleRef DwStyleCreateFocusRingWithColor(const DwFocusRingStyle* inStyle, DwColorRef inColor);
/// Makes a style that casts a shadow. Offset and blur are in base space, where y grows upward.
PLEXA_EXPORT DwStyleRef DwStyleCreateShadow(DwSize inOffset, float inBlur, DwColorRef inColor);

PX_END_C
