// The second base of the views that move on a steady beat. All of them share one timer, which runs only while needed.
#pragma once

#include <Plexa/EventTimers.h>

class PxStandardAnimator {
public:
    static constexpr EventTimerInterval kDefaultTimerInterval = 1.0 / 30;

    PxStandardAnimator() = default;
    PxStandardAnimator(const PxStandardAnimator&) = delete;
    virtual ~PxStandardAnimator();

    /// Starting twice, and stopping what does not run, are reported.
    void StartAnimating();
    void StopAnimating();
    bool IsAnimating() const { return fAnimating; }

    /// One beat. It may start, stop or destroy any animator.
    virtual void Animate() = 0;

private:
    static void TimerProc(EventLoopTimerRef inTimer, void* inUserData);

    bool fAnimating = false;
};
