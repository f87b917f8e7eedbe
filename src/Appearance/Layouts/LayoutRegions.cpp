// The shapes of a layout's regions, and which of them lie under a point.

#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/Layouts/BevelEngine.h"
#include "Appearance/Layouts/LayoutResolution.h"

#include <cstdio>
#include <deque>

namespace {

/// Gathers rectangles, each with or without a mask, to be united in one step.
class StencilList {
public:
    StencilList() = default;
    // A copy would dispose of the same frame masks a second time, and its stencils would point
    // into the masks of the original.
    StencilList(const StencilList&) = delete;
    ~StencilList()
    {
        // Frame masks come from the bevel engine as blocks of their own and go back to it, while
        // the other masks are members of the deque's elements.
        for (BitMap*& mask : fFrameMasks)
            BevelEngine::DisposeFrameMask(&mask);
    }

    void AddRect(const DwRect& inRect) { fStencils.push_back({ .rectangle = DwRectToRect(inRect) }); }
    OSStatus AddFrame(const DwRect& inRect, SInt16 inFrameID);
    void AddTiles(
        const DwRect& inRect, DwPoint inAnchor, const PixMapListRec& inList, SInt32 inIndex, bool inForDrawing);

    // The stencils hold pointers to masks that the list owns, so the region has to be made while
    // the list is alive.
    OSStatus ToRegion(RgnHandle outRgn) const
    {
        return SkStencilListToRegion(static_cast<UInt32>(fStencils.size()), fStencils.data(), outRgn);
    }

private:
    struct Masks {
        BitMap bits;
        PixMap shadow;
        RGBA32Image rgba;
    };

    SkStencil StencilOf(const PixMapListRec& inList, SInt32 inIndex, bool inForDrawing);

    std::vector<SkStencil> fStencils;
    // A deque, because adding at its end leaves the earlier elements where they are. Stencils keep
    // pointers to them, which a growing vector would break.
    std::deque<Masks> fMasks;
    std::vector<BitMap*> fFrameMasks;
};

OSStatus StencilList::AddFrame(const DwRect& inRect, SInt16 inFrameID)
{
    const Rect bounds = DwRectToRect(inRect);
    BitMap* mask = nullptr;
    PX_TRY(BevelEngine::GetFrameMask(bounds, inFrameID, true, &mask), "CantGetFrameMask");
    // The mask is noted for disposal first, so it is still freed if adding the stencil runs out of
    // memory.
    fFrameMasks.push_back(mask);
    fStencils.push_back({ .rectangle = bounds, .bitmap = mask });
    return noErr;
}

SkStencil StencilList::StencilOf(const PixMapListRec& inList, SInt32 inIndex, bool inForDrawing)
{
    Masks& masks = fMasks.emplace_back();
    SkStencil stencil {};
    // For drawing, the image with alpha is preferred and the shadow mask comes next; a region that
    // is not for drawing uses neither.
    if (inForDrawing && GetPixMapListRGBAImage(inList, inIndex, &masks.rgba) == noErr)
        stencil.rgba = &masks.rgba;
    else if (inForDrawing && GetPixMapListShadowMask(inList, inIndex, &masks.shadow) == noErr)
        stencil.pixmap = &masks.shadow;
    // The plain mask is left out only where a shadow mask was found, so a stencil may carry an
    // alpha image and a plain mask together. If nothing can be had, the stencil has no mask and
    // stands for its whole rectangle.
    if (stencil.pixmap == nullptr && GetPixMapListMask(inList, inIndex, &masks.bits) == noErr)
        stencil.bitmap = &masks.bits;
    return stencil;
}

void StencilList::AddTiles(
    const DwRect& inRect, DwPoint inAnchor, const PixMapListRec& inList, SInt32 inIndex, bool inForDrawing)
{
    const SInt32 width = inList.Width();
    const SInt32 height = inList.Height();
    // A tile without width or height would never move the loops below forward.
    if (!PX_CHECK(width != 0 && height != 0))
        return;
    // One mask serves all the tiles; only the rectangle and the offset differ from one stencil to
    // the next.
    SkStencil stencil = StencilOf(inList, inIndex, inForDrawing);
    const Rect bounds = DwRectToRect(inRect);
    const Point start = ToSkPoint(FindTileStartDw(ToPxRect(bounds), inAnchor, width, height));
    for (SInt32 y = start.v; y < bounds.bottom; y += height) {
        for (SInt32 x = start.h; x < bounds.right; x += width) {
            // Tiles are cut to the part, and the offset says how much of the image was cut at the
            // left and the top. For a part from 10 to 40, tiles 16 wide and a start at 4, the
            // stencils cover 10 to 20 with offset 6, then 20 to 36 and 36 to 40 with offset 0.
            stencil.rectangle = MakeRect(std::max<SInt32>(x, bounds.left), std::max<SInt32>(y, bounds.top),
                std::min<SInt32>(x + width, bounds.right), std::min<SInt32>(y + height, bounds.bottom));
            stencil.bitmapOffset = MakePoint(stencil.rectangle.left - x, stencil.rectangle.top - y);
            fStencils.push_back(stencil);
        }
    }
}

/// A frame that cannot be had leaves the part out; its failure is the region's unless a later part follows.
OSStatus AddPart(const LayoutRequest& inRequest, const ThemePart& inPart, bool inForDrawing, StencilList& ioStencils,
    OSStatus* outFrameStatus)
{
    DwRect rect {};
    PX_TRY_AS(gLayoutCache.CalculatePartRectDw(inPart, &rect), "err == 0 ", "figureBoundaryError");
    *outFrameStatus = noErr;
    const auto fill = inRequest.layout.GetThemePartThemeStateData(inPart, inRequest.states);
    if (fill)
        PX_REQUIRE(fill->fillAnchor <= kAnchorBottomRight, "illegalFillAnchor", kLayoutBadAnchorErr);

    // A part without a fill still has a shape, and is treated like one whose fill is of no type:
    // its whole rectangle counts.
    switch (fill ? fill->fillType : kFillTypeNone) {
    case kFillTypeFrame: *outFrameStatus = ioStencils.AddFrame(rect, fill->fillID); return noErr;
    case kTypePixMapList:
        // A part marked in this way skips the masks of its images and falls through to the plain
        // rectangle.
        if (!inPart.myRectIsMyRegion) {
            // A list that cannot be loaded adds nothing to the region, and the answer is still
            // noErr.
            if (PixMapListRec list; GetPixMapList(fill->fillID, &list) == noErr && list) {
                ioStencils.AddTiles(rect, AnchorPoint(fill->fillAnchor, rect, inRequest.rect), list,
                    CalculateSubIDDw(rect, inRequest.rect, *fill, list.Count()), inForDrawing);
            }
            return noErr;
        }
        [[fallthrough]];
    case kFillTypeNone:
    case kFillTypeBaseline:
    case kTypePixelPattern:
    case kTypePatternManager: ioStencils.AddRect(rect); return noErr;
    }
    PX_REPORT("false", "unknownFillType", kLayoutBadFillTypeErr);
    return kLayoutBadFillTypeErr;
}

bool ValidStructureCache(const LayoutDataCache& inCache, const LayoutRequest& inRequest, bool inForDrawing)
{
    // Size is compared but not position, because the kept region lies at the origin and is moved
    // for each request.
    if (inCache.structCache == nullptr || inCache.forDrawing != inForDrawing
        || !DwSizeEqualToSize(inCache.structSize, inRequest.rect.size) || inCache.metaValues != inRequest.metaValues)
        return false;
    // A layout with a fixed structure has the same shape for all attributes and states, so these
    // are compared only for the others.
    return inRequest.layout.HasFixedStructure()
        || (inCache.attributesCache == inRequest.attributes && inCache.stateCache == inRequest.states);
}

/// Only a structure that is asked for in the rectangle of the last resolution is worth keeping.
LayoutDataCache* StructureCacheFor(const LayoutRequest& inRequest, LayoutRegion inRegion, UInt32 inFilter)
{
    const SInt16 id = inRequest.layout.GetLayoutID();
    // A filtered region lacks some of its parts and must not be kept as the whole structure. An id
    // of 0 gives no entry to keep it under.
    if (inRegion != kLayoutRegionStructure || inFilter != 0 || id == 0 || !gLayoutCache.SameAsLastState(inRequest))
        return nullptr;
    return TTheme::GetCurrent()->GetDataCache(kTypeLayout, id);
}

/// Copies a region and moves it; memFullErr when memory cuts either step short, which leaves the copy unfinished.
OSStatus CopyMoved(RgnHandle inRegion, Point inDistance, RgnHandle outRegion)
{
    CopyRgn(inRegion, outRegion);
    if (SkError() == noErr)
        OffsetRgn(outRegion, inDistance.h, inDistance.v);
    return SkError();
}

bool IsOnImage(const LayoutRequest& inRequest, const ThemeStateData& inFill, const DwRect& inPartRect, DwPoint inPoint)
{
    PixMapListRec list;
    // When the images cannot be had, the whole rectangle counts as hit, so the part can still be
    // clicked.
    if (PX_VERIFY_AS(GetPixMapList(inFill.fillID, &list), "GetPixMapList ( stateDataPtr->fillID, &thepxm, &ctab) == 0 ",
            "NoPixMap")
        != noErr)
        return true;
    const OwnedRegion region;
    const SInt16 index = CalculateSubIDDw(inPartRect, inRequest.rect, inFill, list.Count());
    // The region is read only if it was obtained; otherwise the point counts as on the image.
    return GetPixMapListHitRegion(inFill.fillID, index, inPartRect, inFill.fillAnchor, region) != noErr
        || PtInRgn(ToSkPoint(inPoint), region);
}

}

namespace LayoutEngine {

OSStatus RegionLayout(const LayoutRequest& inRequest, LayoutRegion inRegion, bool inForDrawing, RgnHandle outRgn)
{
    return RegionLayoutFiltered(inRequest, inRegion, 0, inForDrawing, outRgn);
}

OSStatus RegionLayoutFiltered(
    const LayoutRequest& inRequest, LayoutRegion inRegion, UInt32 inFilter, bool inForDrawing, RgnHandle outRgn)
{
    PX_REQUIRE_AS(inRequest.layout, "inLayout != NULL", "LayoutEngine_RegionLayout_NilLayoutPassed", paramErr);
    PX_REQUIRE(outRgn != NULL, "LayoutEngine_RegionLayout_NilRgnPassed", paramErr);

    const Point origin = ToSkPoint(inRequest.rect.origin);
    // This must come before the request is resolved: the comparison is with the last resolution,
    // and afterwards that would be this request itself.
    LayoutDataCache* cache = StructureCacheFor(inRequest, inRegion, inFilter);
    if (cache != nullptr && ValidStructureCache(*cache, inRequest, inForDrawing)) {
        PX_TRY(CopyMoved(cache->structCache, origin, outRgn), "CantCopyStructureCache");
        return noErr;
    }

    PX_TRY_AS(gLayoutCache.ResolveEverything(inRequest), "err == 0 ", "resolveEverythingError");
    StencilList stencils;
    OSStatus frameStatus = noErr;
    for (const ThemePart& part : inRequest.layout.Parts()) {
        // A part is left out as soon as it belongs to one of the filter's regions, even if it is
        // in the wanted region too.
        if (part.IsIn(inRegion, inRequest.attributes) && !(part.regionSet & inFilter))
            PX_PROPAGATE(AddPart(inRequest, part, inForDrawing, stencils, &frameStatus));
    }
    PX_PROPAGATE(stencils.ToRegion(outRgn));

    if (cache != nullptr) {
        // A copy that memory cut short is not kept: later requests would be answered with it.
        OwnedRegion kept;
        // The region is moved back to the origin to be kept. A point names its vertical part
        // first, so a layout at h 30, v 20 gives -20, -30.
        const Point back { ToCoordinate(-origin.v), ToCoordinate(-origin.h) };
        // An entry without a region fails the test for a valid cache, so the next request builds
        // the region again.
        if (kept == nullptr || CopyMoved(outRgn, back, kept) != noErr)
            kept = OwnedRegion(nullptr);
        *cache = { inRequest.rect.size, std::move(kept), inRequest.attributes, inRequest.states, inRequest.metaValues,
            inForDrawing };
    }
    // The region has been made from the other parts even where this reports a frame that failed.
    return frameStatus;
}

OSStatus HitLayout(const LayoutRequest& inRequest, DwPoint inPoint, UInt32* outRegionSet)
{
    // A null layout is answered here with the error for an empty layout, and not with paramErr as
    // in the calls for regions.
    PX_REQUIRE_AS(inRequest.layout, "inLayout != NULL", "emptygeomHandle", kLayoutEmptyErr);
    PX_TRY_AS(gLayoutCache.ResolveEverything(inRequest), "hitLayoutError == noErr", "resolveEverythingError");
    *outRegionSet = 0;
    // All the parts under the point add their regions, not just the topmost, so the set can hold
    // several at once.
    for (const ThemePart& part : inRequest.layout.Parts()) {
        if (!part.IsAdmittedBy(inRequest.attributes))
            continue;
        DwRect rect {};
        PX_TRY(gLayoutCache.CalculatePartRectDw(part, &rect), "figureBoundaryError");
        if (!DwRectContainsPoint(rect, inPoint))
            continue;
        const auto fill = inRequest.layout.GetThemePartThemeStateData(part, inRequest.states);
        // Only image fills are tested pixel by pixel. A part with another fill, a frame included,
        // or with none is hit anywhere in its rectangle.
        if (!fill || fill->fillType != kTypePixMapList || IsOnImage(inRequest, *fill, rect, inPoint))
            *outRegionSet |= part.regionSet;
    }
    return noErr;
}

}

void DebugPrintStencilList(UInt32 inCount, const SkStencil* inStencils)
{
    // The casts make the arguments fit the format whatever integer type lies behind UInt32.
    std::fprintf(
        stderr, "----- Stencil list start (%lu stencils) -------------------\n", static_cast<unsigned long>(inCount));
    for (UInt32 index = 0; index < inCount; ++index) {
        const SkStencil& stencil = inStencils[index];
        const Rect& r = stencil.rectangle;
        std::fprintf(stderr, "%lu: Rect TLBR: %6d %6d %6d %6d   ", static_cast<unsigned long>(index), r.top, r.left,
            r.bottom, r.right);
        // Three null pointers mean a stencil without a mask, which covers its whole rectangle.
        std::fprintf(stderr, "Bitmap: %p PixMap: %p rgba: %p Offset XY: %d %d\n", static_cast<void*>(stencil.bitmap),
            static_cast<void*>(stencil.pixmap), static_cast<void*>(stencil.rgba), stencil.bitmapOffset.h,
            stencil.bitmapOffset.v);
    }
    std::fputs(" ----- End of Stencil List ------------------------------\n", stderr);
}
