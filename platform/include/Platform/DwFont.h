// Drawing fonts: one face, at no particular size.
#pragma once

#include <Platform/DwTypes.h>

PX_BEGIN_C

/// In font units; the descent is negative.
typedef struct DwFontHMetrics {
    SInt32 ascent;
    SInt32 descent;
    SInt32 lineGap;
    SInt32 maxAdvanceWidth;
} DwFontHMetrics;

/// The face with that PostScript name, or null. The caller releases it.
PLEXA_EXPORT DwFontRef DwFontCreateWithName(const char* inName);
PLEXA_EXPORT DwFontRef DwFontRetain(DwFontRef inFont);
PLEXA_EXPORT SInt32 DwFontGetUnitsPerEm(DwFontRef inFont);
/// Lends the horizontal metrics; null for a null font.
PLEXA_EXPORT const DwFontHMetrics* DwFontGetHMetrics(DwFontRef inFont);

PX_END_C
