// The widgets of one image or one fill: grow boxes, arrows, splitters, grabbers and the selection marquee.
#include "Appearance/Widgets/WidgetSupport.h"
#include "Support/CallGuard.h"

#include <Plexa/Controls.h>

namespace {

// The leading 0 is the structure's version. The flag only chooses between the two grow box sizes.
PxThemeGrowBoxDrawInfo GrowBoxInfo(
    ThemeDrawState inState, PxThemeGrowBoxKind inKind, ThemeGrowDirection inDirection, bool inIsSmall)
{
    return { 0, inState, inKind, inDirection, inIsSmall ? kPxThemeGrowBoxSizeSmall : kPxThemeGrowBoxSizeNormal };
}

// The origin is converted outside the lambda because the drawing call takes its address; it lives
// until DrawInPort has returned.
OSStatus DrawGrowBoxInPort(Point inOrigin, const PxThemeGrowBoxDrawInfo& inInfo)
{
    const PxPoint origin = ToPxPoint(inOrigin);
    return DrawInPort([&](DwContextRef inContext) {
        return PxThemeDrawGrowBox(&origin, &inInfo, inContext, kPxThemeOrientationNormal);
    });
}

// Checks everything first, then erases, then draws, so bad arguments leave the old pixels alone.
OSStatus _PxThemeDrawPopupArrow(const DwRect* inBounds, const PxThemePopupArrowDrawInfo* inDrawInfo,
    const ThemeEraseXUPP& inEraseProc, DwContextRef inContext, PxThemeOrientation inOrientation)
{
    // Indexed directly by the orientation in the draw info, so the order left, down, right, up is
    // part of the interface and must not change.
    constexpr ThemeImageID kImages[] = { kThemeImagePopupArrowLeft, kThemeImagePopupArrowDown,
        kThemeImagePopupArrowRight, kThemeImagePopupArrowUp };
    // Indexed by the popup arrow size, which is numbered separately from the image sizes; the
    // table translates one into the other.
    constexpr ThemeImageSize kSizes[] = { kThemeImageSizeMini, kThemeImageSizeSmall, kThemeImageSizeNormal,
        kThemeImageSizeLarge, kThemeImageSizeLargest };
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_CONTEXT(inContext);
    // These limits guard the two table reads below. An orientation of 4 or a size of 5 is already
    // one past the end and gives paramErr.
    if (inBounds == nullptr || inDrawInfo->size >= std::size(kSizes) || inDrawInfo->orientation >= std::size(kImages))
        return paramErr;

    // The erase procedure runs before the flip and so sees the context as the caller set it up.
    inEraseProc(*inBounds, kDepthOfContext);
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inBounds);
    return DrawThemeImage(kImages[inDrawInfo->orientation], kSizes[inDrawInfo->size], inDrawInfo->state, kImageAtStart,
        kImageAtStart, *inBounds, inContext);
}

// Only version 1 of the info carries a kind, in a longer structure. For any other version the
// field may lie beyond the caller's memory, so it is not read and the standard kind is assumed.
PxThemeChasingArrowsKind ChasingArrowsKind(const PxThemeChasingArrowsDrawInfo* inInfo)
{
    constexpr UInt32 kVersionWithKind = 1;
    return inInfo->version == kVersionWithKind ? reinterpret_cast<const _PxThemeChasingArrowsDrawInfo*>(inInfo)->kind
                                               : kPxThemeChasingArrowsKindStandard;
}

OSStatus _PxThemeDrawChasingArrowsInternal(const DwRect* inBounds, const PxThemeChasingArrowsDrawInfo* inDrawInfo,
    const ThemeEraseXUPP& inEraseProc, DwContextRef inContext, PxThemeOrientation inOrientation)
{
    constexpr float kLargeWidth = 32;
    // The number of animation frames differs by image: the standard arrows have 12, the ring and
    // the dots 18. The frame index is wrapped with these numbers.
    constexpr UInt32 kStandardFrames = 12, kOtherFrames = 18;
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inBounds);
    PX_REQUIRE_CONTEXT(inContext);
    inEraseProc(*inBounds, kDepthOfContext);

    const PxThemeChasingArrowsKind kind = ChasingArrowsKind(inDrawInfo);
    // An unknown kind falls through to the standard arrows instead of failing.
    const ThemeImageID image = kind == kPxThemeChasingArrowsKindRing ? kThemeImageChasingArrowsRing
        : kind == kPxThemeChasingArrowsKindDots                      ? kThemeImageChasingArrowsDots
                                                                     : kThemeImageChasingArrows;
    const bool standard = image == kThemeImageChasingArrows;
    // Only the standard arrows switch to the large image, from a width of 32 upwards. A ring or
    // dots 40 wide still use the normal size.
    const bool large = standard && inBounds->size.width >= kLargeWidth;
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inBounds);
    // Callers may simply keep counting up, as the index is wrapped here. Index 25 draws frame 1 of
    // the standard arrows, but frame 7 of the ring or the dots.
    return _ThemeImageDraw(image, large ? kThemeImageSizeLarge : kThemeImageSizeNormal, inDrawInfo->state,
        inDrawInfo->index % (standard ? kStandardFrames : kOtherFrames), kImageAtStart, kImageAtStart, *inBounds,
        nullptr, false, inContext);
}

}

// The size comes from the image for the given state, so the caller supplies only the origin.
OSStatus PxThemeGetGrowBoxBounds(const PxPoint* inOrigin, const PxThemeGrowBoxDrawInfo* inInfo, PxRect* outGrowBounds)
try {
    PX_REQUIRE(outGrowBounds != NULL, "InvalidRect", paramErr);
    ThemeImageSize size;
    ThemeImageID image;
    PX_TRY_THEME(GrowBoxSizeAndKindFromDrawInfo(inInfo, &size, &image), "CantGetSizeAndID");
    // This test comes after the draw info has been examined, so an error in the info is reported
    // in preference to a null origin.
    if (inOrigin == nullptr)
        return paramErr;
    // The origin is stored before the image is measured. If measuring fails, the output is already
    // partly changed and should not be used.
    outGrowBounds->origin = *inOrigin;
    return _ThemeImageGetSize(image, size, inInfo->state, &outGrowBounds->size);
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawGrowBox(const PxPoint* inOrigin, const PxThemeGrowBoxDrawInfo* inInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    ThemeImageSize size;
    ThemeImageID image;
    DwRect bounds;
    PX_TRY_THEME(GrowBoxSizeAndKindFromDrawInfo(inInfo, &size, &image), "CantGetSizeAndID");
    // Works out the image and size once more from the same info, so the bounds match the image
    // drawn below.
    PX_TRY_THEME(PxThemeGetGrowBoxBounds(inOrigin, inInfo, &bounds), "CantGetBounds");
    // The flip needs the finished bounds, so it can only follow the measuring.
    const auto flipped = Flipped::Upward(inContext, inOrientation, bounds);
    return DrawThemeImage(image, size, inInfo->state, kImageAtEnd, kImageAtEnd, bounds, inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeStandaloneGrowBox(
    Point inOrigin, ThemeGrowDirection inDirection, Boolean inIsSmall, ThemeDrawState inState)
try {
    return DrawGrowBoxInPort(inOrigin, GrowBoxInfo(inState, kPxThemeGrowBoxKindNormal, inDirection, inIsSmall));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeStandaloneNoGrowBox(
    Point inOrigin, ThemeGrowDirection inDirection, Boolean inIsSmall, ThemeDrawState inState)
try {
    // Differs from the normal grow box only in the kind, which selects the image in
    // GrowBoxSizeAndKindFromDrawInfo.
    return DrawGrowBoxInPort(inOrigin, GrowBoxInfo(inState, kPxThemeGrowBoxKindNone, inDirection, inIsSmall));
}
PX_CATCH(memFullErr)

OSStatus GetThemeStandaloneGrowBoxBounds(
    Point inOrigin, ThemeGrowDirection inDirection, Boolean inIsSmall, Rect* growBounds)
try {
    PX_REQUIRE(growBounds != NULL, "InvalidRect", paramErr);
    const PxPoint origin = ToPxPoint(inOrigin);
    // The caller names no state or kind, so the active image of the normal kind is the one
    // measured.
    const auto info = GrowBoxInfo(kThemeStateActive, kPxThemeGrowBoxKindNormal, inDirection, inIsSmall);
    DwRect bounds;
    // A failure returns here, before the caller's rectangle is touched.
    PX_TRY_THEME(PxThemeGetGrowBoxBounds(&origin, &info, &bounds), "CantGetThemeStandaloneGrowBoxBoundsDw");
    *growBounds = DwRectToRect(bounds);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawPopupArrow(const PxRect* inBounds, const PxThemePopupArrowDrawInfo* inInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    return _PxThemeDrawPopupArrow(inBounds, inInfo, {}, inContext, inOrientation);
}
PX_CATCH(memFullErr)

OSStatus DrawThemePopupArrow(const Rect* inArrowRect, ThemeArrowOrientation inOrientation, ThemePopupArrowSize inSize,
    ThemeDrawState inState, ThemeEraseUPP inEraseProc, PxRefCon inEraseData)
try {
    // Tested before entering the port, so a null rectangle causes no port setup and no erasing.
    PX_REQUIRE(inArrowRect != NULL, "InvalidRect", paramErr);
    // The fields are filled by position: version, state, orientation, size. The last two end up as
    // table indexes, and their range is checked in _PxThemeDrawPopupArrow.
    const PxThemePopupArrowDrawInfo info { 0, inState, inOrientation, inSize };
    return DrawInPort([&](DwContextRef inContext) {
        return PX_VERIFY_AS(_PxThemeDrawPopupArrow(RectToDwRect(inArrowRect), &info, { inEraseProc, inEraseData },
                                inContext, kPxThemeOrientationNormal),
            "err == 0 ", "CantDrawThemePopupArrowDw");
    });
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawChasingArrows(const PxRect* inBounds, const PxThemeChasingArrowsDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    return _PxThemeDrawChasingArrowsInternal(inBounds, inInfo, {}, inContext, inOrientation);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeChasingArrows(
    const Rect* inArrowsRect, UInt32 inIndex, ThemeDrawState inState, ThemeEraseUPP inEraseProc, PxRefCon inEraseData)
try {
    PX_REQUIRE(inArrowsRect != NULL, "InvalidRect", paramErr);
    // Version 0 makes ChasingArrowsKind answer with the standard kind, so this call does not draw
    // the ring or the dots.
    const PxThemeChasingArrowsDrawInfo info { 0, inState, inIndex };
    return DrawInPort([&](DwContextRef inContext) {
        return PX_VERIFY_AS(_PxThemeDrawChasingArrowsInternal(RectToDwRect(inArrowsRect), &info,
                                { inEraseProc, inEraseData }, inContext, kPxThemeOrientationNormal),
            "err == 0 ", "CantDrawThemeChasingArrowsDw");
    });
}
PX_CATCH(memFullErr)

OSStatus _PxThemeGetChasingArrowDimensions(UInt16 inControlSize, const PxThemeChasingArrowsDrawInfo*, PxSize* outSize)
try {
    // Both objects are set up on the first call, whichever size is asked for, and shared by later
    // calls. Only the standard arrows are measured: the draw info parameter is unnamed and has no
    // influence on the answer.
    static MeasuredImage sNormal(kThemeImageChasingArrows, kThemeImageSizeNormal);
    static MeasuredImage sLarge(kThemeImageChasingArrows, kThemeImageSizeLarge);
    if (inControlSize == kControlSizeNormal)
        return sNormal.GetSize(outSize);
    // Only the normal and large control sizes are known. Any other gives paramErr and leaves
    // outSize as it was.
    return inControlSize == kControlSizeLarge ? sLarge.GetSize(outSize) : paramErr;
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawPaneSplitter(const PxRect* inBounds, const PxThemeSplitterDrawInfo* inDrawInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_RECT(inBounds);
    PX_REQUIRE_CONTEXT(inContext);
    PX_REQUIRE_INFO(inDrawInfo);

    // Every adornment other than metal is drawn with the plain splitter image.
    const bool metal = inDrawInfo->adornment == kPxThemeSplitterAdornmentMetal;
    // The image size serves here to choose between two shapes, not two scales: normal for bounds
    // wider than high, small for the rest, including square ones.
    const bool wide = inBounds->size.width > inBounds->size.height;
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inBounds);
    return DrawThemeImage(metal ? kThemeImageSplitterMetal : kThemeImageSplitter,
        wide ? kThemeImageSizeNormal : kThemeImageSizeSmall, inDrawInfo->state, kImageCentered, kImageCentered,
        *inBounds, inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemePaneSplitterWithContext(const Rect* inRect, ThemeDrawState inState, DwContextRef inContext)
try {
    // This call has no adornment argument, so it passes none and gets the plain image.
    return DrawInPortContext(
        inContext, Forwarding(PxThemeDrawPaneSplitter, inRect, { 0, inState, kPxThemeSplitterAdornmentNone }));
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawGrabber(const PxRect* inRect, const PxThemeGrabberDrawInfo* inDrawInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inRect);
    PX_REQUIRE_CONTEXT(inContext);
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inRect);
    // The image is aligned to the start on both axes, whereas the splitter above is centred in its
    // bounds.
    return DrawThemeImage(
        kThemeImageGrabber, kThemeImageSizeNormal, inDrawInfo->state, kImageAtStart, kImageAtStart, *inRect, inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeGrabberWithContext(const Rect* inRect, ThemeDrawState inState, DwContextRef inContext)
try {
    return DrawInPortContext(inContext, Forwarding(PxThemeDrawGrabber, inRect, { 0, inState }));
}
PX_CATCH(memFullErr)

OSStatus _PxThemeDrawSelectionMarquee(const PxRect* inRect, DwContextRef inContext, PxThemeOrientation)
try {
    constexpr float kFillGray = 0.53f, kFillAlpha = 0.25f, kEdgeGray = 0.86f, kEdgeWidth = 2;
    // A null rectangle becomes an empty one. Its thickness is then 0, so neither branch below
    // draws and the call still succeeds.
    const Box b = inRect != nullptr ? *inRect : DwRectZero;
    const float thickness = std::min(b.w, b.h);
    // The shorter side decides. From 3 units up there is room for a 2-unit edge; thinner marquees
    // get a solid bar instead, and below 1 unit nothing is drawn.
    if (thickness >= kEdgeWidth + 1) {
        PxDwContextSetRGBFillColor(inContext, kFillGray, kFillGray, kFillGray, kFillAlpha);
        PxDwContextSetRGBStrokeColor(inContext, kEdgeGray, kEdgeGray, kEdgeGray, 1);
        // The fill uses the same inset as the stroke, half the edge width, so it reaches just
        // under the middle of the edge and leaves no gap.
        DwContextFillRect(inContext, b.Inset(kEdgeWidth / 2));
        // A stroke straddles its path, so the inset of 1 puts the outer side of the edge exactly
        // on the rectangle. In a marquee 10 wide it covers 0 to 2 and 8 to 10. It must follow the
        // fill, whose border it hides with its opaque colour.
        DwContextStrokeRectWithWidth(inContext, b.Inset(kEdgeWidth / 2), kEdgeWidth);
    } else if (thickness >= 1) {
        // The bar has the opaque edge colour, as an outline this thin would leave no interior to
        // show.
        PxDwContextSetRGBFillColor(inContext, kEdgeGray, kEdgeGray, kEdgeGray, 1);
        DwContextFillRect(inContext, b);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeSelectionMarqueeWithContext(const Rect* inRect, DwContextRef inContext)
try {
    const auto draw = [&](DwContextRef inTarget) {
        return _PxThemeDrawSelectionMarquee(RectToDwRect(inRect), inTarget, kPxThemeOrientationNormal);
    };
    // A given context is drawn into directly, and only a null one goes through the port. A failure
    // returns here, so the port is not marked as changed.
    PX_PROPAGATE(inContext != nullptr ? draw(inContext) : DrawInPort(draw));

    // The whole port is marked dirty, not just the marquee, and this happens even when the drawing
    // went to a context the caller supplied.
    const GrafPtr port = GetSkGlobalsThePort();
    const Rect portBounds = BoundsOf(port);
    SkAddRectToDirtyRegion(port, &portBounds);
    return noErr;
}
PX_CATCH(memFullErr)
