// The window frame view: what it draws and invalidates, and the shapes of its parts.

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/Frames/PxWindowFrameView.h"
#include "Controls/Definitions/MetalUtils.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/GrowOutline.h"

#include <Plexa/ThemeColors.h>

#include <cmath>

namespace {

// Counted up from the lower edge of a metal frame, as the part whose look depends on where that
// edge lies.
constexpr float kMetalBottomEdgeHeight = 8;
constexpr float kPlasticLineGray = 0.7255f;

/// Only the outer half of a cap's image is used.
void DrawTitleBarCap(DwImageRef inImage, const PxRect& inBar, Corner inSide, DwContextRef inContext)
{
    const float width = SizeOfImage(inImage).width;
    // Rounded down, so the clip below gets the larger part of an odd width: of 15 points, half is
    // 7 and 8 are shown.
    const float half = std::floor(width / 2);
    const SavedGState saved(inContext);
    // The image is drawn at full width in the same corner as the clip, so the clip cuts off its
    // inner part and nothing is squeezed. The saved state lifts the clip again on return;
    // otherwise the second cap would be clipped to the first one's corner.
    DwContextClipToRect(inContext, RectInCorner(inBar, inSide, { width - half, inBar.size.height }));
    DrawDwImageFlipped(inContext, RectInCorner(inBar, inSide, { width, inBar.size.height }), inImage);
}

void DrawStandardTitleBar(const PxRect& inBar, ThemeDrawState inState, DwContextRef inContext)
{
    const auto image = [=](ThemeImageID inID) { return ThemeImage(inID, kThemeImageSizeNormal, inState); };
    const Ref<DwImageRef> left = image(kThemeImageWindowTitleBarLeft);
    DrawTitleBarCap(left, inBar, Corner::kTopLeft, inContext);
    DrawTitleBarCap(image(kThemeImageWindowTitleBarRight), inBar, Corner::kTopRight, inContext);
    const float width = SizeOfImage(left).width;
    const float half = std::floor(width / 2);
    // Fills the stretch between the caps. Both insets come from the left image, so the right one
    // is taken to be equally wide: with caps of 16, the middle starts 8 in from the left and ends
    // 8 short of the right.
    DrawDwImageFlipped(
        inContext, InsetByMetrics(inBar, { 0, half, 0, width - half }), image(kThemeImageWindowTitleBar));
}

void DrawPlasticTitleBar(const PxRect& inBar, ThemeDrawState inState, DwContextRef inContext)
{
    // DrawSelf has set copy mode, in which the bevels would replace the background instead of
    // blending with it. Its saved state restores the mode afterwards.
    DwContextSetCompositeOperation(inContext, kDwCompositeSourceOver);
    const PxThemeBackgroundDrawInfo info { 0, inState, kThemeBackgroundPlastic };
    PX_VERIFY(PxThemeDrawBackground(&inBar, &info, inContext, kPxThemeOrientationNormal));

    const FramePainter painter(inBar, inState, inContext);
    // The corners come before the edges because their sizes say where the edges begin: the sides
    // start below them and the top runs between them.
    const PxSize left =
        painter.DrawCorner(Corner::kTopLeft, kThemeImageWindowPlasticBevelTopLeft, kThemeImageWindowPlasticMaskTopLeft);
    const PxSize right = painter.DrawCorner(
        Corner::kTopRight, kThemeImageWindowPlasticBevelTopRight, kThemeImageWindowPlasticMaskTopRight);
    painter.DrawEdge(kWindowEdgeLeft, kThemeImageWindowPlasticBevelLeft, left.height, 0);
    painter.DrawEdge(kWindowEdgeRight, kThemeImageWindowPlasticBevelRight, right.height, 0);
    painter.DrawEdge(kWindowEdgeTop, kThemeImageWindowPlasticBevelTop, left.width, right.width);

    // A stroke is centred on its path, so half a point up puts a line of width 1 on the last row.
    // With the bar ending at 72, y is 71.5 and the line fills 71 to 72; at 72 it would straddle
    // the edge.
    const float y = DwRectGetMaxY(inBar) - 0.5f;
    PxDwContextSetRGBStrokeColor(inContext, kPlasticLineGray, kPlasticLineGray, kPlasticLineGray, 1);
    DwContextBeginPath(inContext);
    DwContextMoveToPoint(inContext, inBar.origin.x, y);
    DwContextAddLineToPoint(inContext, DwRectGetMaxX(inBar), y);
    DwContextStrokePath(inContext);
}

}

// The order of the tests matters: metal comes first and covers metal palettes too, and the last
// two cases are left with the frames that are neither metal nor plastic. Outside metal, nothing
// but the bar is painted here.
void PxWindowFrameView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (!PX_CHECK(inContext != NULL))
        return;
    const ThemeDrawState state = DrawStateOfWindow(GetWindowRef());
    PxRect bar = TitleBarBounds();
    const SavedGState saved(inContext);
    // Copy mode also writes the images' transparent pixels, so old pixels do not show through at
    // the rounded corners.
    DwContextSetCompositeOperation(inContext, kDwCompositeCopy);

    if (IsMetal()) {
        _DrawMetalWindowBackground(
            GetBounds(), state, fIsPalette, fSquareBottomCorners, false, true, kThemeBackgroundMetal, inContext);
    } else if (IsPlastic() && PX_CHECK(!fIsPalette)) {
        // Plastic runs on behind the toolbar as one surface: a title bar of 22 and a toolbar of 50
        // are drawn as a bar of 72, with the line at its foot.
        bar.size.height += fToolbarHeight;
        if (!DwRectIsEmpty(bar))
            DrawPlasticTitleBar(bar, state, inContext);
    } else if (!DwRectIsEmpty(bar) && fIsPalette) {
        const ThemeImageID image = fHasSideTitle ? kThemeImageWindowSideTitleBar : kThemeImageWindowUtilityTitleBar;
        DrawDwImageFlipped(
            inContext, bar, ThemeImage(image, fTitle ? kThemeImageSizeNormal : kThemeImageSizeSmall, state));
    } else if (!DwRectIsEmpty(bar)) {
        DrawStandardTitleBar(bar, state, inContext);
    }
}

// Metal is tested before modality, so a modal metal window also gets no fill, which would hide the
// metal behind the content.
void PxWindowFrameView::SetContentFillForType()
{
    if (!fContent)
        return;
    if (IsMetal())
        fContent->SetNoFill();
    else if (fIsModal)
        fContent->SetThemeBrush(kThemeBrushModelessDialogBackgroundActive);
    else
        fContent->SetColor(kWhiteRGB);
}

void PxWindowFrameView::InvalidateForHiliteChange()
{
    if (!IsMetal() && !fIsPalette)
        return Invalidate(TitleBarBounds());
    for (PxView* const view : ButtonsAndTitle())
        view->Invalidate();
}

void PxWindowFrameView::InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds)
{
    // Standard frames redraw as little as they can, since their bar is plain except at the ends.
    if (IsStandardAppearance()) {
        const bool grew = InvalidateGrownArea(*this, inOldBounds, inNewBounds);
        if (fIsPalette)
            return grew ? void() : Invalidate();
        const PxSize rightCap { SizeOfThemeImage(kThemeImageWindowTitleBarRight).width, TitleBarHeight() };
        // The old right cap now lies in the middle of the bar. Growing from 400 to 500 wide, the
        // strip left of 400 must turn into plain bar, and the strip left of 500 into the cap.
        if (grew)
            Invalidate(RectInCorner(inOldBounds, Corner::kTopRight, rightCap));
        Invalidate(RectInCorner(inNewBounds, Corner::kTopRight, rightCap));
    } else if (IsMetal() && inOldBounds.size.width == inNewBounds.size.width
        && inOldBounds.size.height != inNewBounds.size.height) {
        // From above the bottom edge that is higher: below it, all is new.
        const float top = std::min(inOldBounds.size.height, inNewBounds.size.height) - kMetalBottomEdgeHeight;
        // Going from 300 to 340 high, top is 292, so the old bottom edge is repainted along with
        // the new area. Going back to 300 it is 292 again, which draws the edge in its new place.
        Invalidate(InsetByMetrics(inNewBounds, { top, 0, 0, 0 }));
    } else {
        Invalidate();
    }
}

/// The bounds less the rounded corners.
Shape PxWindowFrameView::OpaqueShape() const
{
    const PxSize left =
        SizeOfThemeImage(IsMetal() ? kThemeImageWindowMetalTopLeft : kThemeImageWindowPlasticBevelTopLeft);
    const PxSize right =
        SizeOfThemeImage(IsMetal() ? kThemeImageWindowMetalTopRight : kThemeImageWindowPlasticBevelTopRight);
    // One image gives the height for both lower corners, for plastic frames as well; 0 leaves them
    // square.
    const float bottom = fSquareBottomCorners ? 0 : SizeOfThemeImage(kThemeImageWindowMetalBottomLeft).height;
    return ShapeWithoutCorners(GetBounds(), { left.height, left.width, bottom, right.width });
}

OSStatus PxWindowFrameView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    PxViewFrameMetrics inset {};
    switch (inPart) {
    case kFramePartTitleBar:
    case kFramePartDragArea: return AnswerPartShape(TitleBarBounds(), ioRegion, outShape);
    case kFramePartBelowTitleBar:
        // While the configuration sheet runs, the part starts below the toolbar instead of above
        // it: with a title bar of 22 and a toolbar of 50, at 72 and not at 22.
        if (!fHasSideTitle)
            inset.top = IsToolbarConfigSheetRunning() ? Metrics().top : TitleBarHeight();
        return AnswerPartShape(InsetByMetrics(GetBounds(), inset), ioRegion, outShape);
    case kFramePartWithoutTitleBar:
        // With a side title the title bar height comes to 0, and the left metric does the cutting.
        if (!Has(kWindowNoTitleBarAttribute))
            inset = { TitleBarHeight(), fHasSideTitle ? Metrics().left : 0, 0, 0 };
        return AnswerPartShape(InsetByMetrics(GetBounds(), inset), ioRegion, outShape);
    case kControlOpaqueMetaPart:
        // Standard frames and palettes leave the switch here and get the base class's answer.
        if (!IsStandardAppearance() && !fIsPalette)
            return AnswerPartShape(OpaqueShape(), ioRegion, outShape);
        break;
    }
    return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

OSStatus PxWindowFrameView::GetGrowImageRegion(const Rect& inGlobalPortRect, RgnHandle ioRegion)
{
    Rect inner = inGlobalPortRect;
    // The port rectangle covers the content alone, so the toolbar is added above it. With a port
    // top of 100, a toolbar of 50 and a title bar of 22, inner starts at 50 and outer at 28; right
    // and bottom edges coincide.
    inner.top -= fToolbarHeight;
    Rect outer = inner;
    outer.top -= ToCoordinate(TitleBarHeight());
    outer.left -= ToCoordinate(Metrics().left);

    SetEmptyRgn(ioRegion);
    PX_PROPAGATE(AddOutline(outer, ioRegion));
    PX_PROPAGATE(AddOutline(inner, ioRegion));
    // Takes the port rectangle as it came in, because the box sits in the lower right corner,
    // which the toolbar does not move.
    return fGrowBox ? AddGrowBoxOutline(inGlobalPortRect, OptimalSizeOf(*fGrowBox.Get()), ioRegion) : noErr;
}
