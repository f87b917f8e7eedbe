// A benchmark that resizes a window through the user's own road, with a mouse that is made up.

#include "Windows/Tracking/LiveResizeTest.h"

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Process/ToolboxPerformance.h"
#include "Windows/Geometry/ScreenConstraints.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Tracking/ResizeTracker.h"

#include <Platform/Clock.h>
#include <Platform/KyString.h>
#include <Plexa/Private/WindowGeometryPrivate.h>
#include <Plexa/WindowOrder.h>

#include <cstdio>

namespace {

struct LiveResizeDefaults {
    SInt32 count = TBGetNumberPref(KYSTR("BzWindowResizeCount"), 100);
    SInt32 steps = TBGetNumberPref(KYSTR("BzWindowResizeSteps"), 10);
    SInt32 minWidth = TBGetNumberPref(KYSTR("BzWindowResizeMinWidth"), 600);
    SInt32 minHeight = TBGetNumberPref(KYSTR("BzWindowResizeMinHeight"), 400);
    SInt32 maxWidth = TBGetNumberPref(KYSTR("BzWindowResizeMaxWidth"), 1024);
    SInt32 maxHeight = TBGetNumberPref(KYSTR("BzWindowResizeMaxHeight"), 700);
};

/// The rates are per second.
struct LiveResizeMetrics {
    float elapsedTime = 0;
    float updateRate = 0;
    float pixelRate = 0;
    float ctxRate = 0;
    float rpcRate = 0;
};

/// The mouse sweeps from the least size to the greatest, again and again.
class TResizeTest : public TResizeTracker, public PxPerfIterator {
public:
    TResizeTest(WindowData* inWindow, const Rect& inSweep, const Rect& inConstraints, SInt32 inSteps)
        : TResizeTracker(inWindow, TopLeftOf(inSweep), &inConstraints)
        , fSweep(inSweep)
        , fSteps(inSteps)
    {
        SetNoFinalBoundsChange();
    }

    OSStatus Begin() override
    {
        fCurrentMouse = fNewMouse = fStartMouse;
        PX_TRY(CalculateLimitRegion(), "exception_TrackWindow_CannotCalcLimitRegion");
        SendStartedEvent();
        return noErr;
    }

    void Step() override
    {
        const SInt32 h = fNewMouse.h + RectWidth(fSweep) / fSteps;
        const SInt32 v = fNewMouse.v + RectHeight(fSweep) / fSteps;
        fNewMouse = MakePoint(h > fSweep.right ? fSweep.left : h, v > fSweep.bottom ? fSweep.top : v);
        if (FollowMouse(fNewMouse))
            PxWindowFlush(fWindow);
    }

    void End() override { Finish(false); }

    OSStatus Run(SInt32 inCount)
    {
        PX_TRY(Begin(), "TrackWindow_PreTestFailure");
        for (SInt32 step = 0; step < inCount; ++step)
            Step();
        End();
        return noErr;
    }

private:
    const Rect fSweep;
    const SInt32 fSteps;
    Point fNewMouse {};
};

void ReadServerRates(WindowData* inWindow, LiveResizeMetrics& outMetrics)
{
    GetPlatformWindowPerformanceData(
        inWindow, &outMetrics.updateRate, &outMetrics.pixelRate, &outMetrics.ctxRate, &outMetrics.rpcRate);
}

OSStatus PxPerfTestLiveResizeCore(WindowRef inWindow, const PxPerfInfo& inInfo, const LiveResizeTestValues& inValues,
    LiveResizeMetrics& outMetrics, PxPerfResults* outMeasurements)
{
    static bool sRunning = false;
    // Each step moves the mouse by the sweep divided by the number of steps.
    PX_REQUIRE(inValues.steps != 0, "exception_GrowWindow_InvalidParam", paramErr);
    PX_REQUIRE(!sRunning, "exception_GrowWindow_ReenteredIncapableRoutine", windowManagerInternalErr);
    const ScopedValue running(sRunning, true);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GrowWindow_InvalidWindowPtr", noErr);

    const Rect savedBounds = StructureBoundsOf(inWindow);
    const ScopeExit restoreBounds([&] { SetWindowBounds(inWindow, kWindowStructureRgn, &savedBounds); });
    const Point least = ToSkPoint({ inValues.minWidth, inValues.minHeight });
    const Point most = ToSkPoint({ inValues.maxWidth, inValues.maxHeight });
    const Rect startBounds = RectAt(TopLeftOf(GetMainScreenRect()), least);
    const Ref<WindowData> hold = Retained(data);
    SetWindowBounds(inWindow, kWindowStructureRgn, &startBounds);

    ReadServerRates(data, outMetrics);
    const double startTime = SecondsSinceStartup();
    TResizeTest tester(data, MakeRect(least.h, least.v, most.h, most.v), RectAt({}, most), inValues.steps);
    const LiveResize liveResize(data);
    const SInt32 passes = ToSInt32(static_cast<double>(inInfo.iterationCount) * inValues.steps);
    const OSStatus status = outMeasurements != nullptr
        ? PxPerfMedianIterationCalculator(&tester, inInfo.tolerance).TestAndCollectData(passes, outMeasurements)
        : tester.Run(inInfo.iterationCount);

    outMetrics.elapsedTime = static_cast<float>(SecondsSinceStartup() - startTime);
    ReadServerRates(data, outMetrics);
    return status;
}

bool ResizesLive(WindowRef inWindow)
{
    const WindowData* const data = GetWindowData(inWindow);
    return data != nullptr && data->HasAttribute(kWindowResizableAttribute)
        && data->HasAttribute(kWindowLiveResizeAttribute);
}

void LiveResizeTest(WindowRef inWindow)
{
    static const LiveResizeDefaults sDefaults;
    const auto [count, steps, minWidth, minHeight, maxWidth, maxHeight] = sDefaults;
    std::printf("Resizing window %d times\n\tfrom( %d, %d ) to ( %d, %d ) in %d steps\n", count, minWidth, minHeight,
        maxWidth, maxHeight, steps);

    const LiveResizeTestValues values { steps, static_cast<float>(minWidth), static_cast<float>(minHeight),
        static_cast<float>(maxWidth), static_cast<float>(maxHeight) };
    LiveResizeMetrics metrics;
    PxPerfTestLiveResizeCore(inWindow, { count, 0 }, values, metrics, nullptr);
    std::printf("\ntotal time %f\n\tscreen updates/sec: %.1f\n\tpixels-drawn/sec: %.1f\n"
                "\tcontext-switches/sec: %.1f\n\trpcs/sec: %.1f\n",
        metrics.elapsedTime, metrics.updateRate, metrics.pixelRate, metrics.ctxRate, metrics.rpcRate);
}

}

void TestLiveResizePerformance()
{
    if (const WindowRef window = ActiveNonFloatingWindow(); ResizesLive(window))
        LiveResizeTest(window);
}

OSStatus TestWindowLiveResizePerformance(WindowRef inWindow)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "InvalidWindowRef", errInvalidWindowRef);
    if (!ResizesLive(inWindow))
        return windowWrongStateErr;
    SelectWindow(inWindow);
    LiveResizeTest(inWindow);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxPerfTestLiveResize(
    WindowRef inWindow, const PxPerfInfo* inInfo, const LiveResizeTestValues* inValues, PxPerfResults* outMeasurements)
try {
    PX_REQUIRE(inInfo != NULL && inValues != NULL && outMeasurements != NULL, "LiveResizeTest_NoTestValues", paramErr);
    const WindowRef window = inWindow != nullptr ? inWindow : ActiveNonFloatingWindow();
    if (!ResizesLive(window))
        return errWindowNotFound;
    LiveResizeMetrics metrics;
    return PxPerfTestLiveResizeCore(window, *inInfo, *inValues, metrics, outMeasurements);
}
PX_CATCH(memFullErr)
