// The textured background of a window, with its rounded corners and shaded edges.

#include "Controls/Definitions/MetalUtils.h"

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

// Fills a rectangle with a theme background, trims its corners to mask images and lays shading
// images along its edges. Corners must come before edges: each corner returns the size of its
// image, and those sizes become the distances that the edge images leave free at their ends. A
// corner that is skipped keeps a size of zero, so the edges beside it run on to the very end.
PxSize FramePainter::DrawCorner(Corner inCorner, ThemeImageID inImage, std::optional<ThemeImageID> inMask) const
{
    const Ref<DwImageRef> image = ThemeImage(inImage, kThemeImageSizeNormal, fState);
    const PxRect place = RectInCorner(fBounds, inCorner, SizeOfImage(image));
    DrawDwImageFlipped(fContext, place, image);
    // Destination-in keeps what is already there only where the mask is opaque, so it cuts the
    // background along with the corner image. Source over must come back at once, or the next
    // image would act as a mask too.
    if (inMask) {
        DwContextSetCompositeOperation(fContext, kDwCompositeDestinationIn);
        DrawDwImageFlipped(fContext, place, ThemeImage(*inMask, kThemeImageSizeNormal, fState));
        DwContextSetCompositeOperation(fContext, kDwCompositeSourceOver);
    }
    return place.size;
}

void FramePainter::DrawEdge(
    OptionBits inEdge, ThemeImageID inImage, float inStart, float inEnd, std::optional<float> inThickness) const
{
    const Ref<DwImageRef> image = ThemeImage(inImage, kThemeImageSizeNormal, fState);
    const bool isSide = inEdge == kWindowEdgeLeft || inEdge == kWindowEdgeRight;
    // On a side the two distances come off the top and the bottom, otherwise off the left and the
    // right. A left edge 100 high with a start of 10 and an end of 6 is thus drawn 84 high, from
    // 10 down.
    const PxRect span = InsetByMetrics(
        fBounds, isSide ? PxViewFrameMetrics { inStart, 0, inEnd, 0 } : PxViewFrameMetrics { 0, inStart, 0, inEnd });
    const PxSize size = isSide ? PxSize { inThickness.value_or(SizeOfImage(image).width), span.size.height }
                               : PxSize { span.size.width, inThickness.value_or(SizeOfImage(image).height) };
    // Two corners are enough to place four edges, because the image fills the whole length of the
    // span and only its thickness leaves a choice of side.
    const bool isNear = inEdge == kWindowEdgeLeft || inEdge == kWindowEdgeTop;
    DrawDwImageFlipped(fContext, RectInCorner(span, isNear ? Corner::kTopLeft : Corner::kBottomRight, size), image);
}

void _DrawMetalWindowBackground(const PxRect& inBounds, ThemeDrawState inState, bool inPalette,
    bool inSquareBottomCorners, bool inSquareTopCorners, bool inBevelTop, ThemeBackgroundKind inMetalKind,
    DwContextRef inContext)
{
    DwContextSetCompositeOperation(inContext, kDwCompositeSourceOver);
    const PxThemeBackgroundDrawInfo info { 0, inState, inMetalKind };
    PX_VERIFY(PxThemeDrawBackground(&inBounds, &info, inContext, kPxThemeOrientationNormal));

    const FramePainter painter(inBounds, inState, inContext);
    PxSize topLeft {}, topRight {}, bottomLeft {}, bottomRight {};
    if (!inPalette && !inSquareTopCorners) {
        topLeft =
            painter.DrawCorner(Corner::kTopLeft, kThemeImageWindowMetalTopLeft, kThemeImageWindowMetalMaskTopLeft);
        topRight =
            painter.DrawCorner(Corner::kTopRight, kThemeImageWindowMetalTopRight, kThemeImageWindowMetalMaskTopRight);
    }
    if (!inPalette && !inSquareBottomCorners) {
        bottomLeft = painter.DrawCorner(
            Corner::kBottomLeft, kThemeImageWindowMetalBottomLeft, kThemeImageWindowMetalMaskBottomLeft);
        bottomRight = painter.DrawCorner(
            Corner::kBottomRight, kThemeImageWindowMetalBottomRight, kThemeImageWindowMetalMaskBottomRight);
    }
    painter.DrawEdge(kWindowEdgeLeft, kThemeImageWindowMetalLeft, topLeft.height, bottomLeft.height);
    painter.DrawEdge(kWindowEdgeRight, kThemeImageWindowMetalRight, topRight.height, bottomRight.height);
    if (inBevelTop)
        painter.DrawEdge(kWindowEdgeTop, kThemeImageWindowMetalTop, topLeft.width, topRight.width);
    // A palette skips the corners but not this edge, which then has zero distances and spans the
    // full width.
    if (!inSquareBottomCorners)
        painter.DrawEdge(kWindowEdgeBottom, kThemeImageWindowMetalBottom, bottomLeft.width, bottomRight.width);
}
