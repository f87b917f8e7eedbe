// Measuring how long a window takes to draw.
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/ToolboxPerformance.h"

#include <Plexa/Controls.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

namespace {

constexpr int kWarmUpSteps = 100;

class PxDrawTestIterator : public PxPerfIterator {
public:
    explicit PxDrawTestIterator(WindowRef inWindow)
        : fWindow(inWindow)
    {
    }

    OSStatus Begin() override
    {
        WindowAttributes attributes = 0;
        GetWindowAttributes(fWindow, &attributes);
        fRoot = PxViewGetRoot(fWindow);
        if ((attributes & kWindowCompositingAttribute) == 0)
            PX_PROPAGATE(PrepareForPortDrawing());
        for (int step = 0; step < kWarmUpSteps; ++step)
            Step();
        return noErr;
    }

    void Step() override
    {
        PX_CHECK_AS(fRoot != nullptr, "fRoot != NULL");
        if (fDrawContentEvent != nullptr)
            InvalWindowRect(fWindow, &fStructureBounds);
        _PxViewSetSubtreeNeedsDisplay(fRoot, true);
        PxViewRender(fRoot);
        if (fDrawContentEvent != nullptr)
            SendEventToEventTarget(fDrawContentEvent, GetWindowEventTarget(fWindow));
        PxWindowFlush(fWindow);
    }

    void End() override { fDrawContentEvent.Reset(); }

private:
    OSStatus PrepareForPortDrawing()
    {
        if (fRoot == nullptr)
            GetRootControl(fWindow, &fRoot);
        PX_TRY(
            NewEvent(kEventClassWindow, kEventWindowDrawContent).HandOver(fDrawContentEvent.Out()), "CantCreateEvent");
        PX_VERIFY(SetParam(fDrawContentEvent, kEventParamDirectObject, fWindow));
        return PX_VERIFY(GetWindowBounds(fWindow, kWindowStructureRgn, &fStructureBounds), "CantGetWindowBounds");
    }

    const WindowRef fWindow;
    PxViewRef fRoot = nullptr;
    Ref<EventRef> fDrawContentEvent; ///< Only for a window that does not composite.
    Rect fStructureBounds {};
};

}

OSStatus PxPerfTestDrawWindow(WindowRef inWindow, const PxPerfInfo* inPerfInfo, PxPerfResults* outResults)
try {
    PX_REQUIRE_AS(inWindow != nullptr, "inWindow != NULL", "PerfTestDrawWindow_ParamErr", paramErr);
    PX_REQUIRE_AS(inPerfInfo != nullptr, "inPerfInfo != NULL", "PerfTestDrawWindow_ParamErr", paramErr);
    PX_REQUIRE_AS(outResults != nullptr, "outResults != NULL", "PerfTestDrawWindow_ParamErr", paramErr);
    PxDrawTestIterator iterator(inWindow);
    return PxPerfMedianIterationCalculator(&iterator, inPerfInfo->tolerance)
        .TestAndCollectData(inPerfInfo->iterationCount, outResults);
}
PX_CATCH(memFullErr)
