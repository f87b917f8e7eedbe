// The window server's regions: immutable unions of rectangles.
// A region covers whole pixels: a rectangle with fractional edges takes in every pixel that it touches.
// Each call with an `outRegion` gives the caller a region to release, or null when it fails.
#pragma once

#include <Platform/DwSTypes.h>

PX_BEGIN_C

typedef struct DwSRegionEnumeratorState* DwSRegionEnumeratorObj;

PLEXA_EXPORT DwSError DwSNewEmptyRegion(DwSRegionObj* outRegion);
/// A rectangle that is empty, null or not a number gives the empty region.
PLEXA_EXPORT DwSError DwSNewRegionWithRect(const DwRect* inRect, DwSRegionObj* outRegion);
/// The union of `inCount` rectangles.
PLEXA_EXPORT DwSError DwSNewRegionWithRectList(const DwRect* inRects, SInt32 inCount, DwSRegionObj* outRegion);
/// Takes constant time: the copy shares the original's storage.
PLEXA_EXPORT DwSError DwSCopyRegion(DwSRegionObj inRegion, DwSRegionObj* outRegion);
/// Null is ignored.
PLEXA_EXPORT DwSError DwSReleaseRegion(DwSRegionObj inRegion);
/// The same as DwSReleaseRegion.
PLEXA_EXPORT void DwSReleaseObj(DwSRegionObj inRegion);

/// The distances are rounded to whole pixels.
PLEXA_EXPORT DwSError DwSOffsetRegion(DwSRegionObj inRegion, float inDX, float inDY, DwSRegionObj* outRegion);
PLEXA_EXPORT DwSError DwSUnionRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion);
PLEXA_EXPORT DwSError DwSIntersectRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion);
/// What lies in the first region and not in the second.
PLEXA_EXPORT DwSError DwSDiffRegion(DwSRegionObj inFirst, DwSRegionObj inSecond, DwSRegionObj* outRegion);

/// The zero rectangle for an empty region.
PLEXA_EXPORT DwSError DwSGetRegionBounds(DwSRegionObj inRegion, DwRect* outBounds);
PLEXA_EXPORT Boolean DwSRegionIsEmpty(DwSRegionObj inRegion);
/// Whether the region is exactly one rectangle.
PLEXA_EXPORT Boolean DwSRegionIsRectangular(DwSRegionObj inRegion);
PLEXA_EXPORT Boolean DwSRegionsEqual(DwSRegionObj inFirst, DwSRegionObj inSecond);
PLEXA_EXPORT Boolean DwSPointInRegion(DwSRegionObj inRegion, const DwPoint* inPoint);
/// Whether the whole rectangle lies in the region.
PLEXA_EXPORT Boolean DwSRectInRegion(DwSRegionObj inRegion, const DwRect* inRect);
PLEXA_EXPORT Boolean DwSRegionIntersectsRect(DwSRegionObj inRegion, const DwRect* inRect);

/// Starts a walk over the region's rectangles, top to bottom and left to right. The caller releases the enumerator.
PLEXA_EXPORT DwSRegionEnumeratorObj DwSRegionEnumerator(DwSRegionObj inRegion);
/// The next rectangle, valid until the next call; null after the last.
PLEXA_EXPORT const DwRect* DwSNextRect(DwSRegionEnumeratorObj inEnumerator);
PLEXA_EXPORT void DwSReleaseRegionEnumerator(DwSRegionEnumeratorObj inEnumerator);

/// Makes the region's rectangles the context's path, in its current coordinates.
PLEXA_EXPORT void DwContextReplacePathWithShapePath(DwContextRef inContext, DwSRegionObj inRegion);

PX_END_C
