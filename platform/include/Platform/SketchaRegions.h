// Regions: mutable sets of pixels. A result may be one of the operands; a null region reads as empty.
#pragma once

#include <Platform/SketchaTypes.h>

PX_BEGIN_C

/// An empty region, which the caller disposes of.
PLEXA_EXPORT RgnHandle NewRgn(void);
PLEXA_EXPORT void DisposeRgn(RgnHandle inRegion);
PLEXA_EXPORT void CopyRgn(RgnHandle inSource, RgnHandle outRegion);
PLEXA_EXPORT void SetEmptyRgn(RgnHandle outRegion);
PLEXA_EXPORT void SetRectRgn(RgnHandle outRegion, SInt16 inLeft, SInt16 inTop, SInt16 inRight, SInt16 inBottom);
PLEXA_EXPORT void RectRgn(RgnHandle outRegion, const Rect* inRect);
/// An empty region moves too, as its bounds show. What leaves the coordinate plane is cut off.
PLEXA_EXPORT void OffsetRgn(RgnHandle ioRegion, SInt16 inDH, SInt16 inDV);
/// Moves every edge inward, or outward for a negative distance.
PLEXA_EXPORT void InsetRgn(RgnHandle ioRegion, SInt16 inDH, SInt16 inDV);
PLEXA_EXPORT void MapRgn(RgnHandle ioRegion, const Rect* inFrom, const Rect* inTo);

PLEXA_EXPORT void SectRgn(RgnHandle inFirst, RgnHandle inSecond, RgnHandle outRegion);
PLEXA_EXPORT void UnionRgn(RgnHandle inFirst, RgnHandle inSecond, RgnHandle outRegion);
PLEXA_EXPORT void DiffRgn(RgnHandle inFirst, RgnHandle inSecond, RgnHandle outRegion);
PLEXA_EXPORT void XorRgn(RgnHandle inFirst, RgnHandle inSecond, RgnHandle outRegion);

PLEXA_EXPORT Boolean EmptyRgn(RgnHandle inRegion);
PLEXA_EXPORT Boolean EqualRgn(RgnHandle inFirst, RgnHandle inSecond);
PLEXA_EXPORT Boolean PtInRgn(Point inPoint, RgnHandle inRegion);
/// Whether any pixel of the rectangle is in the region.
PLEXA_EXPORT Boolean RectInRgn(const Rect* inRect, RgnHandle inRegion);
/// True for one rectangle, and for the empty region.
PLEXA_EXPORT Boolean IsRegionRectangular(RgnHandle inRegion);
/// Returns `outBounds`.
PLEXA_EXPORT Rect* GetRegionBounds(RgnHandle inRegion, Rect* outBounds);

/// Hides the current port's pen and collects the areas of framed shapes and closed runs of lines, by exclusive-or.
PLEXA_EXPORT void OpenRgn(void);
PLEXA_EXPORT void CloseRgn(RgnHandle outRegion);
/// Whether the port collects a region between OpenRgn and CloseRgn.
PLEXA_EXPORT Boolean IsPortRegionBeingDefined(CGrafPtr inPort);

/// The set bits of a bit map, or of a pixel map of depth 1 (kSkInvalidDepthErr otherwise).
PLEXA_EXPORT OSErr BitMapToRegion(RgnHandle outRegion, const BitMap* inBitMap);

/// A rectangle, masked by the first of `bitmap`, `pixmap` and `rgba` that is there.
typedef struct SkStencil {
    Rect rectangle;
    Point bitmapOffset; ///< where in the mask the rectangle starts
    BitMap* bitmap;
    PixMap* pixmap;    ///< covers where it is not white
    RGBA32Image* rgba; ///< covers where it is not clear
} SkStencil;

/// The union of the stencils.
PLEXA_EXPORT OSStatus SkStencilListToRegion(UInt32 inCount, const SkStencil* inStencils, RgnHandle outRegion);

enum PX_TYPED(UInt16) {
    kSkRegionToRectsMsgInit = 1,
    kSkRegionToRectsMsgParse = 2,
    kSkRegionToRectsMsgTerminate = 3
};

typedef SInt32 SkRegionParseDirection;
enum PX_TYPED(SkRegionParseDirection) {
    kSkParseRegionFromTop = 1,
    kSkParseRegionFromBottom = 2,
    kSkParseRegionFromLeft = 4,
    kSkParseRegionFromRight = 8,
    kSkParseRegionFromTopLeft = 5,
    kSkParseRegionFromBottomRight = 10,
};

typedef OSStatus (*RegionToRectsProcPtr)(UInt16 inMessage, RgnHandle inRegion, const Rect* inRect, void* inRefCon);
typedef RegionToRectsProcPtr RegionToRectsUPP;

/// Sends the bounds, each rectangle, then the bounds again. A failure from the procedure ends the walk and is returned.
PLEXA_EXPORT OSStatus SkRegionToRects(
    RgnHandle inRegion, SkRegionParseDirection inDirection, RegionToRectsUPP inProc, void* inRefCon);

PX_END_C
