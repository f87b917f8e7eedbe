// The measure of live scrolling: a client's scroll bar is paged back and forth through its own action procedure.

#include "Controls/Definitions/Indicators/PxScrollBar.h"
#include "Controls/Source/Input/ViewTracking.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Process/ToolboxPerformance.h"

#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/PxObject.h>

#include <memory>
#include <new>

namespace {

class PxScrollIterator : public PxPerfIterator {
public:
    PxScrollIterator(ControlRef inScrollBar, const LiveScrollTestValues& inValues)
        : fScrollBar(inScrollBar)
        , fTestValues(inValues)
    {
    }

    /// The turning values are 16-bit, as the interface that reads the scroll bar is.
    OSStatus Begin() override
    {
        fMinValue = std::max(ToCoordinate(fTestValues.minValue), GetControlMinimum(fScrollBar));
        fMaxValue = std::min(ToCoordinate(fTestValues.maxValue), GetControlMaximum(fScrollBar));
        return noErr;
    }

    void Step() override
    {
        const SInt16 value = GetControlValue(fScrollBar);
        if (fActionPart == kThemeTrackPartPageDown && value >= fMaxValue)
            fActionPart = kThemeTrackPartPageUp;
        else if (fActionPart == kThemeTrackPartPageUp && value <= fMinValue)
            fActionPart = kThemeTrackPartPageDown;
        if (const ControlActionUPP action = GetControlAction(fScrollBar); IsCallableAction(action))
            InvokeControlActionUPP(fScrollBar, fActionPart, action);
        // One pass of the loop flushes what the step drew.
        EventRef event = nullptr;
        PX_VERIFY(_AcquireNextEvent(0, nullptr, kEventDurationNoWait, false, &event));
        if (event != nullptr)
            ReleaseEvent(event);
    }

private:
    const ControlRef fScrollBar;
    const LiveScrollTestValues fTestValues;
    ControlPartCode fActionPart = kThemeTrackPartPageDown;
    SInt16 fMinValue = 0;
    SInt16 fMaxValue = 0;
};

}

OSStatus PxPerfTestLiveScroll(ControlRef inScrollBar, const PxPerfInfo* inPerfInfo,
    const LiveScrollTestValues* inValues, PxPerfResults* outResults)
try {
    PX_REQUIRE(PxObjectIsOfClass(AsObjectRef(inScrollBar), PxScrollBar::GetClassID()) && inPerfInfo != nullptr
            && inValues != nullptr && outResults != nullptr,
        "PerfTestLiveScroll_ParamErr", paramErr);
    const std::unique_ptr<PxScrollIterator> iterator(new (std::nothrow) PxScrollIterator(inScrollBar, *inValues));
    PX_REQUIRE(iterator != nullptr, "PerfTestLiveScroll_CantCreateIterator", memFullErr);
    PxPerfMedianIterationCalculator tester(iterator.get(), inPerfInfo->tolerance);
    return tester.TestAndCollectData(inPerfInfo->iterationCount, outResults);
}
PX_CATCH(memFullErr)
