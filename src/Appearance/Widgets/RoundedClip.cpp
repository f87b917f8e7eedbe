// The outline of a frame with round corners, each a run of cubics of at most a quarter turn.
#include "Appearance/Widgets/RoundedClip.h"

#include "Appearance/Widgets/WidgetSupport.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kCornerRadius = 8;

/// One cubic from the current point, on the circle at the first angle (in radians), to the point at the second.
void AppendArcSegmentWithCenter(DwContextRef inContext, DwPoint inCenter, double inRadius, double inFrom, double inTo)
{
    const double half = (inTo - inFrom) / 2;
    // Length of the control handles as a share of the radius, equal to 4/3 of the tangent of a
    // quarter of the sweep. A quarter turn gives about 0.552. A negative sweep gives a negative
    // reach, which turns the handles around for clockwise arcs. A sweep of zero would divide by
    // zero, so callers must not pass one.
    const double reach = 4 * (1 - std::cos(half)) / (3 * std::sin(half));
    const auto alongTangent = [&](double inAngle, double inReach) {
        return DwPoint { static_cast<float>(inCenter.x + inRadius * (std::cos(inAngle) - inReach * std::sin(inAngle))),
            static_cast<float>(inCenter.y + inRadius * (std::sin(inAngle) + inReach * std::cos(inAngle))) };
    };
    const DwPoint first = alongTangent(inFrom, reach), second = alongTangent(inTo, -reach), end = alongTangent(inTo, 0);
    DwContextAddCurveToPoint(inContext, first.x, first.y, second.x, second.y, end.x, end.y);
}

constexpr float kQuarterTurn = 90, kWholeTurn = 360;

constexpr double Radians(double inDegrees)
{
    return inDegrees * 2 * std::numbers::pi / kWholeTurn;
}

}

void ClipRounded(DwContextRef inContext, const DwRect& inBounds, const DwRect* inInterior)
{
    const Box centers = Box(inBounds).Inset(kCornerRadius);
    // Clockwise from the top left, to match the angles below: the first arc runs from 180 to 90
    // degrees, the last from -90 to -180. Each arc begins with a line from where the previous one
    // ended, which draws the straight sides; closing the path adds the left one.
    const DwPoint corners[] = { { centers.x, centers.Top() }, { centers.Right(), centers.Top() },
        { centers.Right(), centers.y }, { centers.x, centers.y } };
    DwContextBeginPath(inContext);
    float angle = 2 * kQuarterTurn;
    for (const DwPoint& corner : corners) {
        AppendBezierPathWithArcWithCenter(inContext, corner, kCornerRadius, angle, angle - kQuarterTurn, true);
        angle -= kQuarterTurn;
    }
    DwContextClosePath(inContext);
    if (inInterior != nullptr)
        DwContextAddRect(inContext, *inInterior);
    DwContextClip(inContext);
}

void AppendBezierPathWithArcWithCenter(
    DwContextRef inContext, DwPoint inCenter, float inRadius, float inStartAngle, float inEndAngle, bool inClockwise)
{
    // Written as a negated test so that an angle that is not a number is turned away too.
    if (!(std::abs(inStartAngle) <= kWholeTurn && std::abs(inEndAngle) <= kWholeTurn))
        return;
    const auto x = static_cast<float>(inCenter.x + inRadius * std::cos(Radians(inStartAngle)));
    const auto y = static_cast<float>(inCenter.y + inRadius * std::sin(Radians(inStartAngle)));
    (DwContextIsPathEmpty(inContext) ? DwContextMoveToPoint : DwContextAddLineToPoint)(inContext, x, y);

    const float direction = inClockwise ? -1 : 1;
    // The sweep in the chosen direction, brought up to zero or more. Clockwise from 0 to 90 first
    // gives -90, then 270, the long way round. Equal angles give 0, so only the starting point is
    // added.
    float remaining = direction * (inEndAngle - inStartAngle);
    while (remaining < 0)
        remaining += kWholeTurn;
    // Splits the sweep into quarter turns and a remainder: 100 degrees become cubics of 90 and 10.
    // The last step takes remaining to zero or below, which ends the loop.
    for (float angle = inStartAngle; remaining > 0; remaining -= kQuarterTurn) {
        const float next = angle + direction * std::min(remaining, kQuarterTurn);
        AppendArcSegmentWithCenter(inContext, inCenter, inRadius, Radians(angle), Radians(next));
        angle = next;
    }
}
