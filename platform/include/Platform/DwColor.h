// Colour spaces, colours and patterns. All are Kybase objects; the typed Retain and Release calls accept null.
#pragma once

#include <Platform/DwTypes.h>

PX_BEGIN_C

/// The device and display spaces hold the same values but are not equal. The caller releases each result.
PLEXA_EXPORT DwColorSpaceRef DwColorSpaceCreateDeviceGray(void);
PLEXA_EXPORT DwColorSpaceRef DwColorSpaceCreateDeviceRGB(void);
PLEXA_EXPORT DwColorSpaceRef DwColorSpaceCreateDisplayGray(void);
PLEXA_EXPORT DwColorSpaceRef DwColorSpaceCreateDisplayRGB(void);
/// The space of pattern colours. Coloured patterns take no base; stencil patterns are painted in a colour of the base.
PLEXA_EXPORT DwColorSpaceRef DwColorSpaceCreatePattern(DwColorSpaceRef inBaseSpace);
PLEXA_EXPORT DwColorSpaceRef DwColorSpaceRetain(DwColorSpaceRef inSpace);
PLEXA_EXPORT void DwColorSpaceRelease(DwColorSpaceRef inSpace);
/// The number of components, not counting alpha.
PLEXA_EXPORT size_t DwColorSpaceGetNumberOfComponents(DwColorSpaceRef inSpace);

/// Makes a colour from the space's components followed by alpha. Null for a null argument; the caller releases it.
PLEXA_EXPORT DwColorRef DwColorCreate(DwColorSpaceRef inSpace, const float* inComponents);
PLEXA_EXPORT DwColorRef DwColorCreateWithPattern(
    DwColorSpaceRef inSpace, DwPatternRef inPattern, const float* inComponents);
PLEXA_EXPORT DwColorRef DwColorRetain(DwColorRef inColor);
/// The number of components, alpha included.
PLEXA_EXPORT float DwColorGetAlpha(DwColorRef inColor);
/// The components in the colour's space followed by alpha, lent for as long as the colour lives; null for none.
PLEXA_EXPORT const float* DwColorGetComponents(DwColorRef inColor);

typedef SInt32 DwPatternTiling;
enum PX_TYPED(DwPatternTiling) {
    kDwPatternTilingNoDistortion = 0,
    kDwPatternTilingConstantSpacingMinimalDistortion = 1,
    kDwPatternTilingConstantSpacing = 2,
};

typedef struct DwPatternCallbacks {
    UInt32 version;
    void (*drawPattern)(void* inInfo, DwContextRef inContext);
    void (*releaseInfo)(void* inInfo);
} DwPatternCallbacks;

/// Makes a pattern whose cell is drawn once, on first use. inMatrix maps the cell to a context's base space.
PLEXA_EXPORT DwPatternRef DwPatternCreate(void* inInfo, DwRect inBounds, DwAffineTransform inMatrix, float inXStep,
    float inYStep, DwPatternTiling inTiling, bool inIsColored, const DwPatternCallbacks* inCallbacks);
/// Makes a pattern that repeats an image at its pixel size.
PLEXA_EXPORT DwPatternRef DwPatternCreateWithImage(DwImageRef inImage, DwPatternTiling inTiling);

PX_END_C
