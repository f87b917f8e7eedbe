// The textured background of a window, with its rounded corners and shaded edges.

#include "Controls/Definitions/MetalUtils.h"

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <cmath>
#include <numbers>

static constexpr float kCornerRadius = 8;
static constexpr float kQuarterTurn = 90;
static constexpr float kHalfTurn = 180;
static constexpr float kFullTurn = 360;

static PxPoint PointOnCircle(PxPoint inCenter, double inRadius, double inAngle)
{
    return { float(inCenter.x + inRadius * std::cos(inAngle)), float(inCenter.y + inRadius * std::sin(inAngle)) };
}

PxSize FramePainter::DrawCorner(Corner inCorner, ThemeImageID inImage, std::optional<ThemeImageID> inMask) const
{
    const Ref<DwImageRef> image = ThemeImage(inImage, kThemeImageSizeNormal, fState);
    const PxRect place = RectInCorner(fBounds, inCorner, SizeOfImage(image));
    DrawDwImageFlipped(fContext, place, image);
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
    const PxRect span = InsetByMetrics(
        fBounds, isSide ? PxViewFrameMetrics { inStart, 0, inEnd, 0 } : PxViewFrameMetrics { 0, inStart, 0, inEnd });
    const PxSize size = isSide ? PxSize { inThickness.value_or(SizeOfImage(image).width), span.size.height }
                               : PxSize { span.size.width, inThickness.value_or(SizeOfImage(image).height) };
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
    if (!inSquareBottomCorners)
        painter.DrawEdge(kWindowEdgeBottom, kThemeImageWindowMetalBottom, bottomLeft.width, bottomRight.width);
}

void _appendArcSegmentWithCenter(DwContextRef inContext, PxPoint inCenter, double inRadius, double inA1, double inA2)
{
    const double half = (inA2 - inA1) / 2;
    const double handle = 4 * (1 - std::cos(half)) / (3 * std::sin(half)) * inRadius;
    const PxPoint from = PointOnCircle(inCenter, inRadius, inA1);
    const PxPoint to = PointOnCircle(inCenter, inRadius, inA2);
    DwContextAddCurveToPoint(inContext, float(from.x - handle * std::sin(inA1)),
        float(from.y + handle * std::cos(inA1)), float(to.x + handle * std::sin(inA2)),
        float(to.y - handle * std::cos(inA2)), to.x, to.y);
}

void appendBezierPathWithArcWithCenter(
    DwContextRef inContext, PxPoint inCenter, float inRadius, float inAngle1, float inAngle2, bool inClockwise)
{
    if (!(std::abs(inAngle1) <= kFullTurn && std::abs(inAngle2) <= kFullTurn))
        return;
    // The turning is counted in degrees, where whole turns add up exactly.
    constexpr double kRadiansPerDegree = std::numbers::pi / kHalfTurn;
    const auto segment = [&](double inFrom, double inTo) {
        _appendArcSegmentWithCenter(
            inContext, inCenter, inRadius, inFrom * kRadiansPerDegree, inTo * kRadiansPerDegree);
    };
    double a1 = inAngle1;
    double a2 = inAngle2;
    const PxPoint start = PointOnCircle(inCenter, inRadius, a1 * kRadiansPerDegree);
    (DwContextIsPathEmpty(inContext) ? DwContextMoveToPoint : DwContextAddLineToPoint)(inContext, start.x, start.y);

    // Quarter turns at most, each one cubic segment; a sweep of nothing adds only the start.
    if (inClockwise) {
        while (a1 < a2)
            a1 += kFullTurn;
        for (; a1 - a2 > kQuarterTurn; a1 -= kQuarterTurn)
            segment(a1, a1 - kQuarterTurn);
        if (a1 - a2 > 0)
            segment(a1, a2);
    } else {
        while (a2 < a1)
            a2 += kFullTurn;
        for (; a2 - a1 > kQuarterTurn; a1 += kQuarterTurn)
            segment(a1, a1 + kQuarterTurn);
        if (a2 - a1 > 0)
            segment(a1, a2);
    }
}

void ClipRounded(DwContextRef inContext, PxRect inBounds, const PxRect* inInteriorBounds)
{
    const float left = inBounds.origin.x + kCornerRadius;
    const float top = inBounds.origin.y + kCornerRadius;
    const float right = DwRectGetMaxX(inBounds) - kCornerRadius;
    const float bottom = DwRectGetMaxY(inBounds) - kCornerRadius;

    // The outline winds against the interior's rectangle, which so becomes a hole.
    DwContextBeginPath(inContext);
    float angle = kHalfTurn;
    for (const PxPoint center : { PxPoint { left, bottom }, { right, bottom }, { right, top }, { left, top } }) {
        appendBezierPathWithArcWithCenter(inContext, center, kCornerRadius, angle, angle - kQuarterTurn, true);
        angle -= kQuarterTurn;
    }
    DwContextClosePath(inContext);
    if (inInteriorBounds != nullptr)
        DwContextAddRect(inContext, *inInteriorBounds);
    DwContextClip(inContext);
}
