// Regions: the handles through which callers hold areas.
#include "Sketcha/Raster.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"

#include <Platform/SketchaRegions.h>

using namespace Sketcha;

// Implements the region calls as operations on Area. Sources are read through AreaOf, which takes
// a null handle for an empty region, and most results go back through Store, which clips them to
// kWholePlane and notes a status that SkError reports for the current thread. Callers own the
// handles, from NewRgn to DisposeRgn. An empty area has no position of its own, so the record also
// keeps the offset that OffsetRgn gave it while empty, and GetRegionBounds adds that back. Further
// calls build regions from bitmaps and stencils or hand a region out box by box.
struct OpaqueRgnHandle {
    Area area;
    Point placeWhenEmpty {};
};

namespace {

thread_local SkErr sLastStatus = noErr;

// A bitmap is preferred to a pixel map, and that to an RGBA image; with none of them the whole
// rectangle is covered. Parts of the rectangle that reach beyond the mask are left out.
Area CoveredBy(const SkStencil& inStencil)
{
    const PixelBox box = ToBox(inStencil.rectangle);
    // The shift leads from mask to destination coordinates. With the rectangle's left at 100 and
    // an offset of 8 it is 92, so the search starts at column 8 of the mask and what is found
    // there moves back to 100.
    const int shiftX = box.left - inStencil.bitmapOffset.h;
    const int shiftY = box.top - inStencil.bitmapOffset.v;
    const PixelBox inMask = box.Offset(-shiftX, -shiftY);

    if (const BitMap* bits = inStencil.bitmap != nullptr ? inStencil.bitmap : AsBitMap(inStencil.pixmap)) {
        Raster mask = Raster::Of(bits);
        // The stencil's offset counts from the mask's top left corner, so the bounds are moved to
        // start at 0. Pixel addresses are relative to the bounds and stay the same.
        mask.bounds = mask.bounds.Offset(-mask.bounds.left, -mask.bounds.top);
        return mask.MarkedArea(inMask).Offset(shiftX, shiftY);
    }
    if (const RGBA32Image* image = inStencil.rgba; image != nullptr && image->baseAddr != nullptr) {
        const PixelBox bounds { 0, 0, static_cast<int>(image->width), static_cast<int>(image->height) };
        const auto isCovered = [image](size_t inX, size_t inY) {
            // Tests the last byte of each pixel, which for column 2 is byte 3 * 4 - 1 = 11.
            // Anything but zero counts as covered.
            return image->baseAddr[inY * image->rowBytes + (inX + 1) * sizeof(Pixel) - 1] != 0;
        };
        return Area::Where(inMask.Intersection(bounds), isCovered).Offset(shiftX, shiftY);
    }
    return box;
}

}

// The reference is to the region's own area, so it holds only until the region is changed or
// disposed of.
const Area& Sketcha::AreaOf(RgnHandle inRegion)
{
    static Immortal<Area> sEmpty;
    return inRegion != nullptr ? inRegion->area : *sEmpty;
}

RgnHandle Sketcha::Store(RgnHandle outRegion, const Area& inArea)
{
    NoteStatus(outRegion != nullptr ? noErr : paramErr);
    // The new record is complete before it is assigned, so inArea may come from outRegion itself.
    // The empty second field forgets any earlier offset, which would otherwise shift the bounds of
    // the new area.
    if (outRegion != nullptr)
        *outRegion = { inArea & kWholePlane, {} };
    return outRegion;
}

OSErr Sketcha::NoteStatus(OSStatus inStatus)
{
    return sLastStatus = static_cast<SkErr>(inStatus);
}

// Reading does not clear the status. Queries such as EmptyRgn and PtInRgn leave it alone too, so
// it may stem from an earlier call.
SkErr SkError()
{
    return sLastStatus;
}

RgnHandle NewRgn()
try {
    NoteStatus(noErr);
    return new OpaqueRgnHandle;
}
PX_CATCH(nullptr)

void DisposeRgn(RgnHandle inRegion)
{
    // Deleting null does nothing, so a null region may be disposed of.
    delete inRegion;
}

void CopyRgn(RgnHandle inSource, RgnHandle outRegion)
try {
    // Copies the whole record rather than going through Store, so an empty region keeps its offset
    // in the copy.
    if (NoteStatus(outRegion != nullptr ? noErr : paramErr) == noErr)
        *outRegion = inSource != nullptr ? *inSource : OpaqueRgnHandle {};
}
SK_REGION_CATCH()

void SetEmptyRgn(RgnHandle outRegion)
try {
    Store(outRegion, {});
}
SK_REGION_CATCH()

void SetRectRgn(RgnHandle outRegion, SInt16 inLeft, SInt16 inTop, SInt16 inRight, SInt16 inBottom)
try {
    Store(outRegion, PixelBox { inLeft, inTop, inRight, inBottom });
}
SK_REGION_CATCH()

void RectRgn(RgnHandle outRegion, const Rect* inRect)
try {
    Store(outRegion, ToBox(inRect));
}
SK_REGION_CATCH()

// The region moves in place, which asks for no memory: a move cannot fail, as its callers, which answer nothing,
// take it for granted.
void OffsetRgn(RgnHandle ioRegion, SInt16 inDH, SInt16 inDV)
{
    if (NoteStatus(ioRegion != nullptr ? noErr : paramErr) != noErr)
        return;
    // Moves of an empty region add up in placeWhenEmpty. Point lists the vertical part first,
    // hence the order of the two distances.
    if (EmptyRgn(ioRegion)) {
        AddPt({ inDV, inDH }, &ioRegion->placeWhenEmpty);
        return;
    }
    ioRegion->area.Move(inDH, inDV);
    ioRegion->area.Clip(kWholePlane);
}

void InsetRgn(RgnHandle ioRegion, SInt16 inDH, SInt16 inDV)
try {
    Store(ioRegion, AreaOf(ioRegion).Inset(inDH, inDV));
}
SK_REGION_CATCH()

void MapRgn(RgnHandle ioRegion, const Rect* inFrom, const Rect* inTo)
try {
    Store(ioRegion, AreaOf(ioRegion).Mapped(ToBox(inFrom), ToBox(inTo)));
}
SK_REGION_CATCH()

void SectRgn(RgnHandle inFirst, RgnHandle inSecond, RgnHandle outRegion)
try {
    Store(outRegion, AreaOf(inFirst) & AreaOf(inSecond));
}
SK_REGION_CATCH()

void UnionRgn(RgnHandle inFirst, RgnHandle inSecond, RgnHandle outRegion)
try {
    Store(outRegion, AreaOf(inFirst) | AreaOf(inSecond));
}
SK_REGION_CATCH()

void DiffRgn(RgnHandle inFirst, RgnHandle inSecond, RgnHandle outRegion)
try {
    Store(outRegion, AreaOf(inFirst) - AreaOf(inSecond));
}
SK_REGION_CATCH()

void XorRgn(RgnHandle inFirst, RgnHandle inSecond, RgnHandle outRegion)
try {
    Store(outRegion, AreaOf(inFirst) ^ AreaOf(inSecond));
}
SK_REGION_CATCH()

Boolean EmptyRgn(RgnHandle inRegion)
try {
    return AreaOf(inRegion).IsEmpty();
}
PX_CATCH(false)

Boolean EqualRgn(RgnHandle inFirst, RgnHandle inSecond)
try {
    // Only the areas are compared, so two empty regions are equal even when they were moved to
    // different places.
    return AreaOf(inFirst) == AreaOf(inSecond);
}
PX_CATCH(false)

Boolean PtInRgn(Point inPoint, RgnHandle inRegion)
try {
    return AreaOf(inRegion).Contains(inPoint.h, inPoint.v);
}
PX_CATCH(false)

Boolean RectInRgn(const Rect* inRect, RgnHandle inRegion)
try {
    return !(AreaOf(inRegion) & ToBox(inRect)).IsEmpty();
}
PX_CATCH(false)

Boolean IsRegionRectangular(RgnHandle inRegion)
try {
    return AreaOf(inRegion).IsRectangle();
}
PX_CATCH(false)

Rect* GetRegionBounds(RgnHandle inRegion, Rect* outBounds)
try {
    // The offset is zero for any region that is not empty, because Store resets it, so adding it
    // here changes the bounds of empty regions only.
    const Point place = inRegion != nullptr ? inRegion->placeWhenEmpty : Point {};
    StoreIfWanted(outBounds, ToRect(AreaOf(inRegion).Bounds().Offset(place.h, place.v)));
    return outBounds;
}
PX_CATCH(nullptr)

OSErr BitMapToRegion(RgnHandle outRegion, const BitMap* inBitMap)
try {
    if (outRegion == nullptr || inBitMap == nullptr)
        return paramErr;
    const Raster bits = Raster::Of(inBitMap);
    // A map of depth 1 whose description is unsound passes this test with empty bounds, giving an
    // empty region and noErr. The screen's own map has depth 32 and is refused.
    if (bits.depth != 1)
        return kSkInvalidDepthErr;
    Store(outRegion, bits.MarkedArea(bits.bounds));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SkStencilListToRegion(UInt32 inCount, const SkStencil* inStencils, RgnHandle outRegion)
try {
    // A null list is accepted with a count of 0, and the result is then an empty region.
    if (outRegion == nullptr || (inStencils == nullptr && inCount != 0))
        return paramErr;
    // The boxes of all stencils are gathered first and made into one area at the end, so outRegion
    // keeps its old contents if memory runs out on the way.
    std::vector<PixelBox> boxes;
    for (const SkStencil& stencil : std::span(inStencils, inCount))
        std::ranges::copy(CoveredBy(stencil).Boxes(), std::back_inserter(boxes));
    Store(outRegion, Area(boxes));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SkRegionToRects(
    RgnHandle inRegion, SkRegionParseDirection inDirection, RegionToRectsUPP inProc, void* inRefCon)
try {
    if (inRegion == nullptr || inProc == nullptr)
        return paramErr;
    // A factor of -1 reverses an axis of the sort: tops 0 and 10 get the keys 0 and -10, so the
    // lower box comes first. Rows are ordered before columns. The sort works on a copy, and the
    // region stays as it is.
    const int down = inDirection & kSkParseRegionFromBottom ? -1 : 1;
    const int across = inDirection & kSkParseRegionFromRight ? -1 : 1;
    std::vector<PixelBox> boxes = inRegion->area.Boxes();
    std::ranges::sort(
        boxes, {}, [&](const PixelBox& inBox) { return std::pair(inBox.top * down, inBox.left * across); });

    const Rect bounds = ToRect(inRegion->area.Bounds());
    OSStatus status = inProc(kSkRegionToRectsMsgInit, inRegion, &bounds, inRefCon);
    for (size_t i = 0; i < boxes.size() && status == noErr; ++i) {
        const Rect rect = ToRect(boxes[i]);
        status = inProc(kSkRegionToRectsMsgParse, inRegion, &rect, inRefCon);
    }
    // The terminate message is sent even after the init or a parse call failed, so the callback
    // can release what it set up. The first error is the one returned.
    const OSStatus endStatus = inProc(kSkRegionToRectsMsgTerminate, inRegion, &bounds, inRefCon);
    return status != noErr ? status : endStatus;
}
PX_CATCH(memFullErr)
