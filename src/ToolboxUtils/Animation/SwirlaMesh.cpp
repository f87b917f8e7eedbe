// The minimise-to-icon mesh. The window's sides squeeze toward the icon's along a cosine curve while it slides there.

#include "ToolboxUtils/Animation/SwirlaMesh.h"

#include "Support/Numeric.h"
#include "ToolboxUtils/Animation/ToolboxAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace ToolboxAnimation;

namespace {

constexpr double kSpeed = 50;
constexpr double kSqueezeDistanceDivisor = 8;
constexpr double kShortestSplitSpan = 8;
constexpr double kLongestStraightSpan = 128;
constexpr double kStraightnessTolerance = 0.6;
constexpr SInt32 kMostCurveRows = SwirlaMesh::kMostPoints / 2;

/// The leading edge and the row inside the icon are added after the subdivision.
constexpr SInt32 kClosingRows = 2;

/// A rectangle along the slide axis and across it. Its top is the edge that trails.
struct Extent {
    double top;
    double height; ///< Signed along the direction of travel.
    double firstSide;
    double breadth;

    double Bottom() const { return top + height; }
    double SecondSide() const { return firstSide + breadth; }
};

bool IsVertical(SwirlaDirection inDirection)
{
    return inDirection == kSwirlaUp || inDirection == kSwirlaDown;
}

bool IsForward(SwirlaDirection inDirection)
{
    return inDirection == kSwirlaDown || inDirection == kSwirlaRight;
}

Extent ExtentOf(const DwRect& inRect, SwirlaDirection inDirection)
{
    Extent extent = IsVertical(inDirection)
        ? Extent { inRect.origin.y, inRect.size.height, inRect.origin.x, inRect.size.width }
        : Extent { inRect.origin.x, inRect.size.width, inRect.origin.y, inRect.size.height };
    if (!IsForward(inDirection))
        extent = { extent.Bottom(), -extent.height, extent.firstSide, extent.breadth };
    return extent;
}

struct CurveRow {
    float position;
    float firstOffset;
    float secondOffset;
};

/// The bend of the two sides, sampled from the trailing edge toward the icon.
struct Curve {
    CurveRow createSwirlaRow(double inPosition) const
    {
        const double bend =
            slideLength != 0 ? 0.5 - std::cos(std::numbers::pi * (inPosition - start) / slideLength) / 2 : 1;
        return { float(inPosition), float(bend * firstAmplitude), float(bend * secondAmplitude) };
    }

    void Add(const CurveRow& inRow) { rows[count++] = inRow; }

    /// Adds rows strictly between two positions, where the curve is not straight enough without them.
    void createSwirlaRec(double inFrom, double inTo, SInt32 inRowsOwed)
    {
        const double span = std::abs(inTo - inFrom);
        if (!(span >= kShortestSplitSpan) || count + inRowsOwed >= kMostCurveRows)
            return;

        const double middle = (inFrom + inTo) / 2;
        const CurveRow from = createSwirlaRow(inFrom), between = createSwirlaRow(middle), to = createSwirlaRow(inTo);
        const auto isStraight = [&](float CurveRow::*inSide) {
            return std::abs((from.*inSide + to.*inSide) * 0.5 - between.*inSide) < kStraightnessTolerance;
        };
        if (span < kLongestStraightSpan && isStraight(&CurveRow::firstOffset) && isStraight(&CurveRow::secondOffset))
            return;

        createSwirlaRec(inFrom, middle, inRowsOwed + 1);
        Add(between);
        createSwirlaRec(middle, inTo, inRowsOwed);
    }

    double start;
    SInt32 slideLength;
    double firstAmplitude;
    double secondAmplitude;
    SInt32 count = 0;
    std::array<CurveRow, kMostCurveRows> rows;
};

/// How far each of the two movements has got, eased.
struct Phases {
    double squeeze;
    double slide;
};

/// The squeeze ends just as the leading edge touches the icon.
Phases PhasesAt(double inProgress, double inSqueezeDistance, double inTotalSlide, double inSlideBeforeTouch)
{
    const double slideTime = getDistanceDuration(inTotalSlide, kSpeed);
    const double touchTime =
        slideTime > 0 ? getInverseCosEase(std::abs(inSlideBeforeTouch / inTotalSlide)) * slideTime : 0;
    const double squeezeTime = std::max(getDistanceDuration(inSqueezeDistance, kSpeed), touchTime);
    const double waitSlide = squeezeTime - touchTime;
    const double time = (waitSlide + slideTime) * inProgress;

    // A movement too short to be given any time simply follows the progress.
    const auto eased = [&](double inStart, double inDuration) {
        return inDuration > 0 ? Ease(time, inStart, inDuration) : Ease(inProgress, 0, 1);
    };
    return { eased(0, squeezeTime), eased(waitSlide, slideTime) };
}

Curve MakeCurve(const Extent& inWindow, const Extent& inIcon, bool inForward, double inProgress)
{
    const auto notPast = [&](double inPosition, double inLimit) {
        return inForward ? std::min(inPosition, inLimit) : std::max(inPosition, inLimit);
    };

    // A window that overlaps the icon first backs off, until its leading edge is clear.
    const double lift = notPast(inIcon.top - inWindow.Bottom(), 0);
    const double totalSlide = lift != 0 ? inWindow.height : inIcon.top - inWindow.top;
    const double slideBeforeTouch = totalSlide - inWindow.height;
    const double firstAmplitude = inIcon.firstSide - inWindow.firstSide;
    const double secondAmplitude = inIcon.SecondSide() - inWindow.SecondSide();
    const double squeezeDistance =
        std::max((std::abs(firstAmplitude) + std::abs(secondAmplitude)) / kSqueezeDistanceDivisor, std::abs(2 * lift));
    const auto [squeeze, slide] = PhasesAt(inProgress, squeezeDistance, totalSlide, slideBeforeTouch);

    Curve curve { inWindow.top + lift * squeeze, ToSInt32(totalSlide + 0.5), firstAmplitude * squeeze,
        secondAmplitude * squeeze };
    const double top = curve.start + totalSlide * slide;
    const double bottom = slide > 0 ? notPast(top + inWindow.height, inIcon.top) : top + inWindow.height;
    curve.Add(curve.createSwirlaRow(top));
    curve.createSwirlaRec(top, bottom, kClosingRows);
    curve.Add(curve.createSwirlaRow(bottom));
    if (std::abs(totalSlide * slide) > std::abs(slideBeforeTouch))
        curve.Add({ float(notPast(top + inWindow.height, inIcon.Bottom())), float(curve.firstAmplitude),
            float(curve.secondAmplitude) });
    return curve;
}

}

SwirlaDirection ChooseSwirlaDirection(const DwRect& inWindow, const DwRect& inIcon)
{
    const bool isLeft = inIcon.origin.x < inWindow.origin.x;
    const bool isAbove = inIcon.origin.y < inWindow.origin.y;
    const float gapX = isLeft ? inWindow.origin.x - DwRectGetMaxX(inIcon) : inIcon.origin.x - DwRectGetMaxX(inWindow);
    const float gapY = isAbove ? inWindow.origin.y - DwRectGetMaxY(inIcon) : inIcon.origin.y - DwRectGetMaxY(inWindow);
    if (gapX > gapY)
        return isLeft ? kSwirlaLeft : kSwirlaRight;
    return isAbove ? kSwirlaUp : kSwirlaDown;
}

SwirlaMesh MakeSwirlaMesh(const DwRect& inWindow, const DwRect& inIcon, SwirlaDirection inDirection, float inProgress)
{
    if (inDirection < kSwirlaUp || inDirection > kSwirlaRight)
        return {};
    const bool forward = IsForward(inDirection);
    const bool vertical = IsVertical(inDirection);
    const Extent window = ExtentOf(inWindow, inDirection);
    const Curve curve = MakeCurve(window, ExtentOf(inIcon, inDirection), forward, inProgress);

    const auto point = [&](double inAlong, double inAcross) {
        return vertical ? DwPoint { float(inAcross), float(inAlong) } : DwPoint { float(inAlong), float(inAcross) };
    };
    SwirlaMesh mesh { vertical ? 2 : curve.count, vertical ? curve.count : 2 };
    for (SInt32 index = 0; index < curve.count; ++index) {
        // The mesh runs toward growing screen coordinates, whichever way the window travels.
        const CurveRow& row = curve.rows[forward ? index : curve.count - 1 - index];
        const double along = (forward ? 0 : -window.height) + row.position - curve.rows[0].position;
        mesh.points[vertical ? 2 * index : index] = { point(along, 0),
            point(row.position, window.firstSide + row.firstOffset) };
        mesh.points[vertical ? 2 * index + 1 : curve.count + index] = { point(along, window.breadth),
            point(row.position, window.SecondSide() + row.secondOffset) };
    }
    return mesh;
}
