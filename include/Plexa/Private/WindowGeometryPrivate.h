// Constraining, flashing and timing windows, for sibling libraries and test tools.
#pragma once

#include <Plexa/Private/PerformancePrivate.h>
#include <Plexa/WindowGeometry.h>

PX_BEGIN_C

/// As ConstrainWindowToScreen, for the union of several regions' bounds or for a global rectangle.
PLEXA_EXPORT OSStatus _ConstrainWindowRegionsToScreen(WindowRef inWindow, ItemCount inRegionCount,
    const WindowRegionCode* inRegionCodes, WindowConstrainOptions inOptions, const Rect* inScreenRect,
    Rect* outStructure);
PLEXA_EXPORT OSStatus _ConstrainWindowRectToScreen(WindowRef inWindow, const Rect* inWindowRect,
    WindowConstrainOptions inOptions, const Rect* inScreenRect, Rect* outStructure);

/// As CalcVisBehind; the third region is not used.
PLEXA_EXPORT void CalcVisBehindAggregate(WindowRef inStartWindow, RgnHandle inClobbered, RgnHandle inAggregate);

/// Debugging aids that invert a region of the window for a moment.
PLEXA_EXPORT void _FlashWindowRegion(WindowRef inWindow, WindowRegionCode inCode);
PLEXA_EXPORT void _FlashAllWindowRegions(WindowRef inWindow);
PLEXA_EXPORT void _FlashWindowDirtyRgn(WindowRef inWindow);

typedef struct LiveResizeTestValues {
    SInt32 steps; ///< From the least size to the greatest.
    float minWidth;
    float minHeight;
    float maxWidth;
    float maxHeight;
} LiveResizeTestValues;

/// Times the steps of a live resize. NULL is the active window; errWindowNotFound unless it resizes live.
PLEXA_EXPORT OSStatus PxPerfTestLiveResize(
    WindowRef inWindow, const PxPerfInfo* inInfo, const LiveResizeTestValues* inValues, PxPerfResults* outMeasurements);

/// Resizes the window as the preferences say and prints a report; windowWrongStateErr unless it resizes live.
PLEXA_EXPORT OSStatus TestWindowLiveResizePerformance(WindowRef inWindow);

PX_END_C
