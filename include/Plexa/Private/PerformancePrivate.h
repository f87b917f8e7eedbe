// What the built-in performance tests are given and what they answer.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef struct PxPerfInfo {
    SInt32 iterationCount; ///< The steps of one pass, at least 2.
    double tolerance;      ///< The spread of the timings, in percent, at which a pass is accepted.
} PxPerfInfo;

typedef struct PxPerfResults {
    double time; ///< The median duration of a step, in seconds.
    double opsPerSec;
    double deviation; ///< Around the median, and relative to it.
    SInt32 tries;     ///< The passes that were run.
} PxPerfResults;

/// Draws the window over and over, flushing each time, and measures one pass. paramErr for a missing argument.
PLEXA_EXPORT OSStatus PxPerfTestDrawWindow(WindowRef inWindow, const PxPerfInfo* inPerfInfo, PxPerfResults* outResults);

/// The same for opening every menu of the bar in turn. userCanceledErr when menus cannot be tracked now.
PLEXA_EXPORT OSStatus PxPerfTestMenuBarScan(const PxPerfInfo* inPerfInfo, PxPerfResults* outResults);

/// The range over which a scroll bar is paged back and forth.
typedef struct LiveScrollTestValues {
    float minValue;
    float maxValue;
} LiveScrollTestValues;

/// Pages a scroll bar between the two values through its own action procedure, one page a step, and lets the loop
/// draw after each. paramErr for a control that is no scroll bar, a missing argument or fewer than 2 steps a pass.
PLEXA_EXPORT OSStatus PxPerfTestLiveScroll(ControlRef inScrollBar, const PxPerfInfo* inPerfInfo,
    const LiveScrollTestValues* inValues, PxPerfResults* outResults);

PX_END_C
