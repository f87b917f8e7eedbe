// Progress bars and chasing arrows that draw a frame of their animation in a window that does not composite while
// memory runs short: a frame that cannot save the window's clip reports it and draws nothing, and every frame leaves
// the clip as it found it.
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"

#include <Plexa/Plexa.h>

#include <functional>
#include <tuple>
#include <utility>

namespace {

class IndicatorMemoryTest : public InputTest {
protected:
    IndicatorMemoryTest()
        : InputTest(0)
    {
    }

    static std::tuple<SInt16, SInt16, SInt16, SInt16> ClipOf(WindowRef inWindow)
    {
        const RgnHandle clip = NewRgn();
        GetPortClipRegion(GetWindowPort(inWindow), clip);
        Rect bounds {};
        GetRegionBounds(clip, &bounds);
        DisposeRgn(clip);
        return { bounds.top, bounds.left, bounds.bottom, bounds.right };
    }
};

constexpr std::size_t kMostAllowed = 400;
constexpr EventTimeout kOneFrame = 0.05;

TEST_F(IndicatorMemoryTest, AFrameThatCannotSaveTheClipSaysSoAndLeavesTheClipAsItWas)
{
    FailingAllocations::LoadTheUnwinder();
    const Rect barBounds { 20, 20, 36, 200 };
    const Rect arrowsBounds { 20, 20, 36, 36 };
    const std::pair<const char*, std::function<OSStatus(ControlRef*)>> indicators[] = {
        { "an indeterminate progress bar",
            [&](ControlRef* outControl) {
                return CreateProgressBarControl(fWindow, &barBounds, 0, 0, 100, true, outControl);
            } },
        { "chasing arrows",
            [&](ControlRef* outControl) { return CreateChasingArrowsControl(fWindow, &arrowsBounds, outControl); } },
    };
    for (const auto& [name, make] : indicators) {
        ControlRef indicator = nullptr;
        ASSERT_EQ(make(&indicator), noErr) << name;
        Draw1Control(indicator);
        const auto before = ClipOf(fWindow);
        bool reported = false;
        // Which allocation a frame makes first depends on what failed before it in the pass: a shortage that
        // passes and one that lasts reach it in different ways.
        for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
            SweepFailingAllocations(
                name, kMostAllowed,
                [&](FailingRun& ioRun) {
                    ioRun.Watch("Plexa: savedClip != nullptr");
                    ioRun.During([] { return RunCurrentEventLoop(kOneFrame); });
                    EXPECT_EQ(ClipOf(fWindow), before) << name << ", " << ioRun.Allowed() << " allowed";
                    reported = reported || ioRun.WatchedWasReported();
                    // A frame that drew nothing stops the animation until the next normal drawing.
                    Draw1Control(indicator);
                },
                failures);
        }
        EXPECT_TRUE(reported) << name;
        DisposeControl(indicator);
    }
}

}
