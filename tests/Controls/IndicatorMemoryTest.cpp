// Progress bars and chasing arrows that draw a frame of their animation in a window that does not composite while
// memory runs short: a frame that cannot save the window's clip reports it and draws nothing, and every frame leaves
// the clip as it found it. A scroll bar's thumb dragged, live or as a ghost, that memory has no room for stays where it
// was, and so does a whole control dragged that memory has no room to outline. A bar whose live tracking memory has
// no room for is made without it. A live-scroll test without room for what it steps says which.
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"
#include "Support/Ref.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/PerformancePrivate.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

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

// A bar made for no window takes its live tracking as the fifth parameter of its construct event, the first that a
// new event has to find room for: memory that refuses it costs the bar its live tracking, not its making.
TEST_F(IndicatorMemoryTest, ABarWhoseLiveTrackingFindsNoRoomIsMadeWithoutIt)
{
    // Records that the events of earlier calls gave back for reuse keep the room that they grew; with all of them
    // taken, the bar's construct event is a new one.
    constexpr int kMoreThanAreKeptForReuse = 32;
    const auto takeRecycledEvents = [] {
        std::vector<Ref<EventRef>> taken(kMoreThanAreKeptForReuse);
        for (auto& event : taken)
            CreateEvent(nullptr, kEventClassControl, kEventControlDraw, 0, kEventAttributeNone, event.Out());
        return taken;
    };
    FailingAllocations::LoadTheUnwinder();
    const Rect bounds { 0, 0, 15, 100 };
    bool madeWithoutLiveTracking = false;
    SweepFailingAllocations(
        "a scroll bar", kMostAllowed,
        [&](FailingRun& ioRun) {
            const auto taken = takeRecycledEvents();
            ControlRef bar = nullptr;
            const OSStatus status = ioRun.During(
                [&] { return CreateScrollBarControl(nullptr, &bounds, 0, 0, 100, 20, true, nullptr, &bar); });
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << ioRun.Allowed() << " allowed";
                EXPECT_EQ(bar, nullptr) << ioRun.Allowed() << " allowed";
                return false;
            }
            UInt32 features = 0;
            GetControlFeatures(bar, &features);
            const bool isLive = (features & kControlSupportsLiveFeedback) != 0;
            madeWithoutLiveTracking = madeWithoutLiveTracking || !isLive;
            EXPECT_TRUE(isLive || ioRun.Refused()) << ioRun.Allowed() << " allowed";
            DisposeControl(bar);
            return madeWithoutLiveTracking || !ioRun.Refused();
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(madeWithoutLiveTracking);
}

TEST_F(IndicatorMemoryTest, ADragWithoutRoomForItsRegionsSaysWhichAndLeavesTheValue)
{
    FailingAllocations::LoadTheUnwinder();
    struct Drag {
        const char* name;
        bool live;
        std::vector<std::string_view> labels;
    };
    const Drag drags[] = {
        { "a ghost drag", false,
            { "cantAllocateCurrRgn", "cantAllocateSaveClip", "cantAllocateLastRgn", "cantAllocateTempRgn" } },
        { "a live drag", true,
            { "cantAllocateSaveClip", "cantAllocateCurrRgn", "cantAllocateOriginalRgn", "cantAllocateLastRgn" } },
    };
    const Rect bounds { 20, 60, 35, 260 };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        ControlRef bar = nullptr;
        ASSERT_EQ(CreateScrollBarControl(fWindow, &bounds, 0, 0, 100, 20, true, nullptr, &bar), noErr);
        // A live drag is chosen only for a bar that has an action procedure.
        if (drag.live)
            RecordActions(bar);
        DrawControls(fWindow);
        Settle();
        const SInt16 middle = (bounds.top + bounds.bottom) / 2;
        SInt16 thumb = bounds.left;
        while (thumb < bounds.right && TestControl(bar, Point { middle, thumb }) != kViewPartIndicator)
            ++thumb;
        ASSERT_LT(thumb, bounds.right);

        // The allocations are counted from the moment that the drag is offered to the bar's definition.
        FailingAllocationsFrom* failing = nullptr;
        On(bar, kEventControlArbitraryMessage, [&](EventRef inEvent) {
            if (failing != nullptr
                && GetParamOrZero<ControlDefProcMessage>(inEvent, kEventParamControlMessage) == kControlMsgDrag)
                failing->Begin();
            return eventNotHandledErr;
        });
        std::set<std::string_view> reported;
        for (std::size_t allowed = 0; allowed < kMostAllowed && reported.size() < drag.labels.size(); ++allowed) {
            SCOPED_TRACE(testing::Message() << "allocation " << allowed << " refused");
            FailingAllocationsFrom run(allowed);
            failing = &run;
            fDesk.Press(At(thumb + 2, middle)).MoveTo(At(thumb + 62, middle)).Release().Run();
            run.End();
            failing = nullptr;
            const char* const label = run.LastLabel();
            const auto named =
                label != nullptr ? std::ranges::find(drag.labels, std::string_view(label)) : drag.labels.end();
            if (named != drag.labels.end()) {
                reported.insert(*named);
                EXPECT_EQ(GetControl32BitValue(bar), 0) << *named;
            }
            SetControl32BitValue(bar, 0);
            Settle();
        }
        EXPECT_EQ(reported, std::set<std::string_view>(drag.labels.begin(), drag.labels.end()));
        DisposeControl(bar);
    }
}

TEST_F(IndicatorMemoryTest, AControlWithoutRoomForItsOutlineSaysSoAndStaysWhereItWas)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr Rect kBounds { 20, 60, 35, 260 }, kEverywhere { -1000, -1000, 1000, 1000 };
    constexpr std::string_view kLabel = "exception_DragControl_CantAllocateControlRgn";
    ControlRef placard = nullptr;
    ASSERT_EQ(CreatePlacardControl(fWindow, &kBounds, &placard), noErr);
    Settle();
    // The allocations are counted from the moment that the drag is offered to the control's definition.
    FailingAllocationsFrom* failing = nullptr;
    On(placard, kEventControlArbitraryMessage, [&](EventRef inEvent) {
        if (failing != nullptr
            && GetParamOrZero<ControlDefProcMessage>(inEvent, kEventParamControlMessage) == kControlMsgDrag)
            failing->Begin();
        return eventNotHandledErr;
    });
    bool reported = false;
    for (std::size_t allowed = 0; allowed < kMostAllowed && !reported; ++allowed) {
        FailingAllocationsFrom run(allowed);
        failing = &run;
        fDesk.Press(At(100, 27))
            .Then([&] {
                DragControl(placard, Point { 27, 100 }, &kEverywhere, &kEverywhere, noConstraint);
            })
            .MoveTo(At(130, 57))
            .Release()
            .Run();
        run.End();
        failing = nullptr;
        reported = run.LastLabel() != nullptr && run.LastLabel() == kLabel;
        Rect bounds {};
        GetControlBounds(placard, &bounds);
        if (reported) {
            EXPECT_EQ(std::tuple(bounds.top, bounds.left), std::tuple(kBounds.top, kBounds.left));
        }
        MoveControl(placard, kBounds.left, kBounds.top);
    }
    EXPECT_TRUE(reported);
    DisposeControl(placard);
}

TEST_F(IndicatorMemoryTest, AGhostThumbWithoutRoomForItsClipIsNotDrawnAndSaysSo)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr Rect kBounds { 20, 60, 35, 260 };
    ControlRef bar = nullptr;
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kBounds, 0, 0, 100, 20, true, nullptr, &bar), noErr);
    const auto shown = [&] {
        Settle();
        Rect area = kBounds;
        OffsetRect(&area, kContent.left, kContent.top);
        return Desk::Pixels(area);
    };
    const OwnedRegion ghost;
    GetControlRegion(bar, kViewPartIndicator, ghost);
    OffsetRgn(ghost, 60, 0);
    const auto send = [&](UInt32 inKind, const auto& inParameters) {
        EventRef event = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, kEventClassControl, inKind, 0, 0, &event), noErr);
        inParameters(event);
        const OSStatus status = SendEventToEventTarget(event, GetControlEventTarget(bar));
        ReleaseEvent(event);
        return status;
    };
    const auto moveGhost = [&] {
        return send(kEventControlIndicatorMoved, [&](EventRef ioEvent) {
            const RgnHandle region = ghost;
            const Boolean ghosting = true;
            SetEventParameter(ioEvent, kEventParamControlIndicatorRegion, typeSkRgnHandle, sizeof region, &region);
            SetEventParameter(ioEvent, kEventParamControlIsGhosting, typeBoolean, sizeof ghosting, &ghosting);
        });
    };
    // The end of the drag takes the ghost away and draws the bar as it was.
    const auto endGhost = [&] {
        send(kEventControlGhostingFinished, [](EventRef ioEvent) {
            const PxPoint none {};
            SetEventParameter(ioEvent, kEventParamControlIndicatorOffset, typePxPoint, sizeof none, &none);
        });
        return shown();
    };
    bool clipRefused = false;
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "a ghost thumb", kMostAllowed,
            [&](FailingRun& ioRun) {
                const auto before = endGhost();
                ioRun.Watch("Plexa: tempRgn != NULL");
                const OSStatus status = ioRun.During(moveGhost);
                if (ioRun.WatchedWasReported()) {
                    clipRefused = true;
                    EXPECT_EQ(status, memFullErr) << ioRun.Allowed() << " allowed";
                    EXPECT_EQ(shown(), before) << ioRun.Allowed() << " allowed";
                }
            },
            failures);
    }
    EXPECT_TRUE(clipRefused);
    const auto atRest = endGhost();
    EXPECT_EQ(moveGhost(), noErr);
    EXPECT_NE(shown(), atRest) << "the ghost shows";
    DisposeControl(bar);
}

TEST_F(IndicatorMemoryTest, ALiveScrollTestWithoutRoomForItsIteratorSaysSo)
{
    FailingAllocations::LoadTheUnwinder();
    const Rect bounds { 0, 0, 15, 100 };
    ControlRef bar = nullptr;
    ASSERT_EQ(CreateScrollBarControl(fWindow, &bounds, 0, 0, 100, 20, true, nullptr, &bar), noErr);
    const LiveScrollTestValues values { 0, 100 };
    const PxPerfInfo info { 2, 50 };
    PxPerfResults results {};
    OSStatus status = noErr;
    const char* label = nullptr;
    {
        const FailingAllocations failing;
        status = PxPerfTestLiveScroll(bar, &info, &values, &results);
        label = failing.LastLabel();
    }
    DisposeControl(bar);
    EXPECT_EQ(status, memFullErr);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label, "PerfTestLiveScroll_CantCreateIterator");
}

}
