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

PX_END_C
