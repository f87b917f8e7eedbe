// The timing and the easing of animated changes.

#include "ToolboxUtils/Animation/ToolboxAnimation.h"

#include <Plexa/Events.h>

#include <cmath>
#include <numbers>

namespace ToolboxAnimation {

// The result depends only on the share of the duration that has passed, so any unit of time will
// do if all three arguments use it.
double Ease(EventTime inTime, EventTime inStart, EventTime inDuration)
{
    if (inDuration == 0)
        return 0.5;
    // The limit holds the result at 0 before the start and 1 after the end. A quarter of the way
    // through gives (1 - 0.707) / 2, about 0.15.
    return (1 - std::cos(std::numbers::pi * limit(inTime - inStart, 0.0, inDuration) / inDuration)) / 2;
}

StEase::StEase(EventTime inDuration)
    : fStartTime(GetCurrentEventTime())
    , fDuration(inDuration)
{
}

double StEase::GetPercentComplete() const
{
    return Ease(GetCurrentEventTime(), fStartTime, fDuration);
}

bool StEase::IsDone() const
{
    return GetCurrentEventTime() >= fStartTime + fDuration;
}

double getDistanceDuration(double inDistance, double inSpeed)
{
    // Adding 1 makes distance 0 give log 1, which is 0. Truncation makes the steps: 100 at speed
    // 50 gives log 51, about 3.9, so 3 * 50 = 150, while distances below about 3.4 give 0.
    return std::trunc(std::log(std::abs(inDistance) / 2 + 1)) * inSpeed;
}

double getInverseCosEase(double inEase)
{
    // Ease solved for the time: 0.5 gives acos(0) / pi = 0.5. The limit keeps the argument within
    // -1 to 1, outside which acos gives NaN.
    return std::acos(1 - 2 * limit(inEase, 0.0, 1.0)) / std::numbers::pi;
}

}
