// The timing and the easing of animated changes.
#pragma once

#include <Plexa/Types.h>

namespace ToolboxAnimation {

/// How far an animation has got, from 0 to 1, with a gentle start and end. 0.5 when it has no duration.
double Ease(EventTime inTime, EventTime inStart, EventTime inDuration);

/// An animation that starts when this is made.
class StEase {
public:
    explicit StEase(EventTime inDuration);

    double GetPercentComplete() const;
    bool IsDone() const;

private:
    EventTime fStartTime;
    EventTime fDuration;
};

/// Unlike std::clamp, this is defined for bounds in either order.
template<typename T>
const T& limit(const T& inValue, const T& inLower, const T& inUpper)
{
    if (inValue < inLower)
        return inLower;
    return inValue > inUpper ? inUpper : inValue;
}

/// A duration that grows, in steps of `inSpeed`, with the logarithm of the distance.
double getDistanceDuration(double inDistance, double inSpeed);

/// The fraction of its duration after which Ease reaches a value.
double getInverseCosEase(double inEase);

}
