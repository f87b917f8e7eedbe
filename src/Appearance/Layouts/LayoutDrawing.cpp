// Filling the parts of a layout, and applying its background.

#include "Appearance/AppearanceCore/ColorArithmetic.h"
#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Layouts/LayoutResolution.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <cstdio>

namespace {

/// A part with its rectangle and the fills that it shows.
struct PartToDraw {
    DwRect rect;
    // A reference into the request, so a part must not outlive the request it was made from.
    const DwRect& layoutRect;
    ThemeStateData fill;
    // Used by image fills that are tiled; brush fills and stretched images show nothing of it.
    std::optional<ThemeStateData> overlay;
    float ratio;
};

OSStatus FindImage(const PartToDraw& inPart, const ThemeStateData& inFill, ListImage* outImage)
{
    const OSStatus err = GetPixMapList(inFill.fillID, &outImage->list);
    if (err != noErr)
        std::fprintf(stderr, "*** Failed to load pixmap %d!\n", inFill.fillID);
    PX_TRY_AS(err, "err == 0 ", "CantGetPixMapList");
    outImage->listID = inFill.fillID;
    // The index depends on how many images the list has, so the list must be loaded first.
    outImage->index = CalculateSubIDDw(inPart.rect, inPart.layoutRect, inFill, outImage->list.Count());
    return noErr;
}

OSStatus DrawBrushPart(const PartToDraw& inPart, DwPoint inTileOrigin, DwContextRef inContext)
{
    ThemeBrushRec brush;
    PX_TRY_AS(TTheme::GetCurrent()->GetBrush(inPart.fill.fillID, &brush), "err == 0 ", "CantGetPixMapList");
    // A brush is either a list of images, tiled from the part's anchor, or a plain colour. The
    // null and the zero stand for the overlay and its ratio, which a brush does not take.
    if (brush.pixmapListP)
        return TilePixMapListDw(
            inPart.rect, { brush.pixmapListP, brush.pixmapID, brush.pixmapIndex }, nullptr, 0, inTileOrigin, inContext);
    SetPlainContextColor(inContext, RGBToRGBAColor(brush.rgb), false);
    // A fill that memory cut short left the part unpainted, which the caller hears of as memFullErr.
    return PaintWhole(inContext, [&] { DwContextFillRect(inContext, inPart.rect); });
}

OSStatus DrawImagePart(const PartToDraw& inPart, DwPoint inTileOrigin, DwContextRef inContext)
{
    ListImage image, overlay;
    PX_PROPAGATE(FindImage(inPart, inPart.fill, &image));
    // The overlay is looked up before the fill is known to stretch, so an overlay that cannot be
    // loaded fails a stretched part as well.
    if (inPart.overlay)
        PX_PROPAGATE(FindImage(inPart, *inPart.overlay, &overlay));
    // Stretching fits the image to the part's rectangle, so neither the tile origin nor the
    // overlay plays a role.
    if (inPart.fill.fillFlags & ThemeStateData::kStretch)
        return StretchPixMapListDw(inPart.rect, image, inContext);

    const DwPoint offset = PatternOriginOffset(inPart.rect, inPart.layoutRect, inPart.fill);
    // The overlay's list stays empty unless the part has one, and that is the test for passing it
    // on. The offset shifts the tiles from the anchor that brushes and images share.
    return TilePixMapListDw(inPart.rect, image, overlay.list ? &overlay : nullptr, inPart.ratio,
        { inTileOrigin.x + offset.x, inTileOrigin.y + offset.y }, inContext);
}

OSStatus DrawPartDw(const PartToDraw& inPart, DwContextRef inContext)
{
    const ThemeStateData* inStateData = &inPart.fill;
    // Another type of fill leaves this part undrawn but answers noErr, so that the parts after it
    // still appear.
    PX_REQUIRE(inStateData->fillType == kTypePixMapList || inStateData->fillType == kTypePatternManager,
        "UnexpectedFillType", noErr);
    // Colours and other settings made for one part end with it and do not reach the next.
    const SavedGState saved(inContext);
    const DwPoint origin = AnchorPoint(inPart.fill.fillAnchor, inPart.rect, inPart.layoutRect);
    return (inPart.fill.fillType == kTypePixMapList ? DrawImagePart : DrawBrushPart)(inPart, origin, inContext);
}

OSStatus DrawLayoutDw(const LayoutRequest& inRequest, LayoutRegion inRegion, const LayoutStates* inOverlay,
    float inRatio, DwContextRef inContext)
{
    constexpr UInt32 kEveryDrawCall = 999;
    // The guard is declared ahead of the loop so that it lasts through the drawing of every part,
    // early returns included.
    const FocusRing ring(
        inContext, inRequest.attributes & kLayoutAttributeFocus, kDwFocusRingOrderingAbove, kEveryDrawCall);
    const ThemeLayoutRef layout = inRequest.layout;
    const UInt32 regionMask = RegionMask(inRegion);
    // Parts are drawn in the layout's order, so a later one covers an earlier one where they
    // overlap. The first failure ends the loop, and what has been drawn by then stays.
    for (const ThemePart& part : layout.Parts()) {
        if (!part.IsInMask(regionMask, inRequest.attributes))
            continue;
        DwRect rect {};
        // This reads what the last resolution left in the shared cache, so the caller must have
        // resolved this same request just before.
        PX_PROPAGATE(gLayoutCache.CalculatePartRectDw(part, &rect));
        const auto fill = layout.GetThemePartThemeStateData(part, inRequest.states);
        if (DwRectIsEmpty(rect) || !fill || !fill->IsFilled())
            continue;
        // The same part is looked up a second time with the other states. Its rectangle and the
        // choice of parts still follow the request alone.
        const auto overlay = inOverlay != nullptr ? layout.GetThemePartThemeStateData(part, *inOverlay) : std::nullopt;
        PX_TRY_AS(
            DrawPartDw({ rect, inRequest.rect, *fill, overlay, inRatio }, inContext), "err == 0 ", "DrawPartFailed");
    }
    return noErr;
}

void DoAlign(UInt16 inAnchor, const DwRect& inPartRect)
{
    // Such a fill is not aligned to its part at all, so the pattern stays where the port has it.
    if (inAnchor == kAnchorLayout)
        return;
    // Left and top are the absence of a flag: a bottom right anchor sets both flags, a top left
    // one neither.
    const UInt8 flags = (IsRightAnchor(inAnchor) ? kAlignToRight : 0) | (IsBottomAnchor(inAnchor) ? kAlignToBottom : 0);
    AlignPatToRect(GetSkGlobalsThePort(), flags, DwRectToRect(inPartRect));
}

OSStatus ApplyColorAndPenForPart(const DwRect& inPartRect, const ThemeStateData& inFill, DwContextRef inContext)
{
    // Checked before anything is set, so a bad anchor leaves the port and the context as they
    // were.
    if (inFill.fillAnchor > kAnchorBottomRight)
        return kLayoutBadAnchorErr;
    switch (inFill.fillType) {
    case kTypePatternManager: {
        // With a context the brush goes there and the port is not touched, so there is no port
        // pattern to align.
        if (inContext != nullptr)
            return PX_VERIFY_AS(DataEngine::ApplyBrushToContext(inFill.fillID, false, inContext), "err == 0 ");
        // The status is kept while the alignment is done, and a failed brush is still what the
        // caller hears of.
        const OSStatus status = PX_VERIFY_AS(DataEngine::ApplyBrush(inFill.fillID, false), "err == 0 ");
        DoAlign(inFill.fillAnchor, inPartRect);
        return status;
    }
    case kTypePixelPattern: {
        const auto pattern = TTheme::GetCurrent()->GetData(kTypePixelPattern, inFill.fillID).As<PixPatHandle>();
        PX_REQUIRE_AS(pattern != nullptr, "err == 0 ", "ApplyColorAndPenForPart_CantGetPixPat", resNotFound);
        BackPixPat(pattern);
        DoAlign(inFill.fillAnchor, inPartRect);
        return noErr;
    }
    // An image list, a frame and an unknown type cannot serve as a background: each has its own
    // message, and all end in paramErr below.
    case kTypePixMapList:
        PX_CHECK_MESSAGE(false, "", "Appearance: Cant use a PixMapList as a background! As if.");
        break;
    case kFillTypeFrame: PX_CHECK_MESSAGE(false, "", "Someone is requesting a frame!"); break;
    default: PX_CHECK_MESSAGE(false, "", "Appearance:Invalid fill type in layout!");
    }
    return paramErr;
}

}

namespace LayoutEngine {

OSStatus DrawLayout(const LayoutRequest& inRequest, LayoutRegion inRegion, DwContextRef inContext)
{
    // Without overlay states the ratio has nothing to mix, so its value does not matter.
    return DrawLayoutComposited(inRequest, inRegion, nullptr, 0, inContext);
}

OSStatus DrawLayoutComposited(const LayoutRequest& inRequest, LayoutRegion inRegion, const LayoutStates* inOverlay,
    float inRatio, DwContextRef inContext)
{
    PX_REQUIRE_AS(inRequest.layout, "inLayout != NULL", "LayoutEngine_DrawLayout_nilLayoutPassed", paramErr);
    PX_REQUIRE(inContext != NULL, "LayoutEngine_DrawLayout_nilContextPassed", paramErr);
    // Resolving fills the cache from which the loop over the parts takes its rectangles. It comes
    // before the context's state is saved, so a refused request has not touched the context.
    PX_TRY(gLayoutCache.ResolveEverything(inRequest), "LayoutEngine_DrawLayout_CantResolveLayoutBoundaries");
    const SavedGState saved(inContext);
    return DrawLayoutDw(inRequest, inRegion, inOverlay, inRatio, inContext);
}

OSStatus ApplyLayoutBackground(const LayoutRequest& inRequest, DwContextRef inContext)
{
    PX_REQUIRE_AS(inRequest.layout, "inLayout != NULL", "LayoutEngine_ApplyLayoutBackground_nilLayoutPassed", paramErr);
    PX_TRY(gLayoutCache.ResolveEverything(inRequest), "LayoutEngine_ApplyLayoutBackground_CantResolveLayoutBoundaries");
    // The first part that has a fill and lies in the background region decides alone; those after
    // it are not looked at. If there is none, the background stays unchanged and the answer is
    // noErr.
    for (const ThemePart& part : inRequest.layout.Parts()) {
        const auto fill = inRequest.layout.GetThemePartThemeStateData(part, inRequest.states);
        if (!fill || !part.IsIn(kLayoutRegionBackground, inRequest.attributes))
            continue;
        // Failing to place the part does not end the call, so the rectangle starts out as the
        // whole layout's and has a value in any case.
        DwRect rect = inRequest.rect;
        PX_VERIFY_AS(gLayoutCache.CalculatePartRectDw(part, &rect), "err == 0 ");
        return ApplyColorAndPenForPart(rect, *fill, inContext);
    }
    return noErr;
}

}
