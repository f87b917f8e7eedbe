// Drags and their handlers while memory runs short: a drag or a handler that cannot be kept leaves nothing behind.

#include "Drag/DragFixture.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Footprint.h"
#include "Support/FreshProcess.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

namespace {

constexpr std::size_t kMostAllowed = 300;
constexpr int kWarmingDrags = 2;
constexpr int kMostWarmingDrags = 8;
constexpr int kMeasuredDrags = 4;

class DragMemoryTest : public DragFixture {
protected:
    static OSErr CountTracking(DragTrackingMessage, WindowRef, void*, DragRef)
    {
        ++sCalls;
        return noErr;
    }

    ~DragMemoryTest() override { RemoveTrackingHandler(CountTracking, fRight); }

    static inline int sCalls = 0;
};

TEST_F(DragMemoryTest, ADragWhoseRecordCannotBeKeptIsNotMade)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // A handler starts the drag service; the first drag of the process then makes the registry of records.
    ASSERT_EQ(InstallTrackingHandler(CountTracking, fRight, nullptr), noErr);
    ASSERT_EQ(RemoveTrackingHandler(CountTracking, fRight), noErr);
    bool registryRefused = false;
    SweepFailingAllocations(
        "the first drag", kMostAllowed,
        [&](FailingRun& ioRun) {
            DragRef drag = nullptr;
            const OSErr status = ioRun.During([&] { return NewDrag(&drag); });
            registryRefused = registryRefused || status == kybaseUnknownErr;
            EXPECT_EQ(status == noErr, drag != nullptr) << ioRun.Allowed() << " allowed";
            if (drag != nullptr) {
                EXPECT_EQ(DisposeDrag(drag), noErr);
            }
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(registryRefused);
}

TEST_F(DragMemoryTest, TheDragServiceIsJoinedAtTheNextUseWhenMemoryWasTooShortTheFirstTime)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    FailingAllocations::During(0, [&] { return InstallTrackingHandler(CountTracking, fRight, nullptr); });
    // The key is heard only through the event procedure that joining the service installs.
    const OSErr cancelled = Track(MakeDrag(), kInLeft, [](Desk& ioDesk) {
        ioDesk.MoveTo(kInRight).Key(kVirtualKeyEscape).MoveTo(Point { 210, 460 }).Release();
    });
    EXPECT_EQ(cancelled, userCanceledErr);
}

TEST_F(DragMemoryTest, ADragThatAHandlerDisposesOfWhileItIsTrackedLeavesNothingBehind)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitiser's allocator counts no bytes";
    constexpr auto disposeOnEntry = [](DragTrackingMessage inMessage, WindowRef, void*, DragRef inDrag) -> OSErr {
        if (inMessage == kDragTrackingEnterWindow) {
            EXPECT_EQ(DisposeDrag(inDrag), noErr);
        }
        return noErr;
    };
    ASSERT_EQ(InstallTrackingHandler(disposeOnEntry, fRight, nullptr), noErr);
    const auto trackDisposed = [&] {
        DragRef drag = nullptr;
        ASSERT_EQ(NewDrag(&drag), noErr);
        Track(drag, kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kInRight).Release(); });
        EXPECT_EQ(DisposeDrag(drag), badDragRefErr);
    };
    // The first drags make what the later ones reuse. What the screen keeps of the pixels that it has still to redraw
    // depends on the windows that earlier work left, and may take a few drags more to settle: the warming goes on
    // until a drag leaves the heap as it found it, or a drag that leaks every time shows below.
    std::ptrdiff_t before = footprint_detail::BytesInUse();
    for (int i = 0; i < kMostWarmingDrags; ++i) {
        trackDisposed();
        const std::ptrdiff_t after = footprint_detail::BytesInUse();
        if (i + 1 >= kWarmingDrags && after == before)
            break;
        before = after;
    }
    for (int i = 0; i < kMeasuredDrags; ++i)
        trackDisposed();
    EXPECT_LE(footprint_detail::BytesInUse() - before, 0);
    EXPECT_EQ(RemoveTrackingHandler(disposeOnEntry, fRight), noErr);
}

TEST_F(DragMemoryTest, ATrackingThatMemoryRunsShortForLeavesTheMergingOfMotionAsItWas)
{
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(InstallTrackingHandler(CountTracking, fRight, nullptr), noErr);
    // The start of the event system switches merging on.
    fDesk.Run();
    Boolean wasOn = false;
    SetMouseCoalescingEnabled(false, &wasOn);
    const EventRecord press { mouseDown, 0, 0, kInLeft, 0 };
    const OwnedRegion outline(Rect { 190, 140, 210, 160 });
    SweepFailingAllocations("a tracked drag", kMostAllowed, [&](FailingRun& ioRun) {
        const DragRef drag = MakeDrag();
        fDesk.Press(kInLeft).Run();
        fDesk.MoveTo(kInRight).Release();
        fDesk.Run([&] { ioRun.During([&] { return TrackDrag(drag, &press, outline); }); });
        EXPECT_FALSE(IsMouseCoalescingEnabled()) << ioRun.Allowed() << " allowed";
    });
    SetMouseCoalescingEnabled(wasOn, nullptr);
}

TEST_F(DragMemoryTest, ADragThatMemoryCutsShortEndsAndTheNextDragRuns)
{
    FailingAllocations::LoadTheUnwinder();
    static int sEntered = 0;
    constexpr auto balance = [](DragTrackingMessage inMessage, WindowRef, void*, DragRef) -> OSErr {
        sEntered += inMessage == kDragTrackingEnterHandler ? 1 : inMessage == kDragTrackingLeaveHandler ? -1 : 0;
        return noErr;
    };
    ASSERT_EQ(InstallTrackingHandler(balance, fRight, nullptr), noErr);
    const EventRecord press { mouseDown, 0, 0, kInLeft, 0 };
    const OwnedRegion outline(Rect { 190, 140, 210, 160 });
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "a tracked drag", kMostAllowed,
            [&](FailingRun& ioRun) {
                const DragRef drag = MakeDrag();
                fDesk.Press(kInLeft).Run();
                fDesk.MoveTo(kInRight).Release();
                fDesk.Run([&] { ioRun.During([&] { return TrackDrag(drag, &press, outline); }); });
                SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed");
                EXPECT_EQ(VantorGetImageWindow(), kDwSNullWindowID);
                // Only a shortage that passes leaves memory for the handler to hear the drag leave.
                if (failures == FailingAllocations::Failures::kOne) {
                    EXPECT_EQ(sEntered, 0);
                }
                sEntered = 0;
                EXPECT_EQ(Track(MakeDrag(), kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kInRight).Release(); }),
                    dragNotAcceptedErr);
                EXPECT_EQ(sEntered, 0);
            },
            failures);
    }
    EXPECT_EQ(RemoveTrackingHandler(balance, fRight), noErr);
}

TEST_F(DragMemoryTest, AHandlerThatCannotBeInstalledHearsNothing)
{
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("a tracking handler", kMostAllowed, [&](FailingRun& ioRun) {
        static int refCon;
        const OSErr status = ioRun.During([&] { return InstallTrackingHandler(CountTracking, fRight, &refCon); });
        sCalls = 0;
        Track(MakeDrag(), kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kInRight).Release(); });
        SCOPED_TRACE(ioRun.Allowed());
        EXPECT_EQ(sCalls > 0, status == noErr);
        EXPECT_EQ(RemoveTrackingHandler(CountTracking, fRight), status == noErr ? noErr : handlerNotFoundErr);
    });
}

}
