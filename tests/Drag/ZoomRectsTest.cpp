// Zoom rectangles: one pass a tick, the steps held to their range, and the region where it was.

#include "Support/Desk.h"
#include "Support/Ref.h"

#include <Platform/Clock.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Plexa/Plexa.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Measures zoom animations by the ticks they take on the simulated clock and by the outline window
// that is on screen meanwhile. The asynchronous form runs in real time, so its test polls the
// window count instead.
constexpr Rect kStart { 10, 10, 50, 60 };
constexpr Rect kEnd { 200, 300, 260, 420 };
constexpr double kTick = 16666e-6;

/// Ticks that the animation took on the simulated clock.
long TicksOf(const std::function<void()>& inZoom)
{
    const double start = SimulatedClockPeek();
    inZoom();
    return std::lround((SimulatedClockPeek() - start) / kTick);
}

SInt32 WindowCount()
{
    SInt32 count = 0;
    DwSGetOnScreenWindowCount(GetDwSConnectionID(), kDwSNullConnectionID, &count);
    return count;
}

TEST(ZoomRectsTest, EachPassTakesATickAndTheStepsAreHeldToTheirRange)
{
    Desk desk;
    // The ticks are the held steps plus three. Without acceleration 2 gives 5 and 1 gives 4; with
    // acceleration 2 is raised to 4 and gives 7; 30 is lowered to 25 and gives 28.
    const struct {
        SInt16 steps;
        ZoomAcceleration acceleration;
        long ticks;
    } cases[] = { { 2, kZoomAccelerate, 7 }, { 2, kZoomNoAcceleration, 5 }, { 1, kZoomNoAcceleration, 4 },
        { 30, kZoomDecelerate, 28 }, { 10, kZoomDecelerate, 13 } };
    for (const auto& c : cases) {
        const long ticks = TicksOf([&] { EXPECT_EQ(ZoomRects(&kStart, &kEnd, c.steps, c.acceleration), noErr); });
        EXPECT_EQ(ticks, c.ticks) << c.steps << " steps, acceleration " << c.acceleration;
    }
    EXPECT_EQ(ZoomRects(nullptr, &kEnd, 4, kZoomAccelerate), paramErr);
}

TEST(ZoomRectsTest, TheOutlineWindowIsGoneAtTheEnd)
{
    Desk desk;
    const SInt32 before = WindowCount();
    SInt32 during = 0;
    // Queued before the zoom and played while it waits between passes, which is when the outline
    // window is up.
    desk.Then([&] { during = WindowCount(); });
    desk.Start();
    ZoomRects(&kStart, &kEnd, 10, kZoomNoAcceleration);
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(WindowCount(), before);
}

TEST(ZoomRectsTest, ARegionEndsWhereItWas)
{
    Desk desk;
    const Owned<RgnHandle, DisposeRgn> region(NewRgn());
    SetRectRgn(region, 30, 40, 90, 70);
    // The region is offset for the animation, so it has to be brought back before the call
    // returns.
    EXPECT_EQ(ZoomRegion(region, Point { 100, 200 }, 6, kZoomAccelerate), noErr);
    Rect bounds {};
    GetRegionBounds(region, &bounds);
    EXPECT_EQ(bounds.left, 30);
    EXPECT_EQ(bounds.top, 40);
    EXPECT_EQ(bounds.right, 90);
    EXPECT_EQ(bounds.bottom, 70);
}

TEST(ZoomRectsTest, TheAsynchronousFormRunsOnAThreadOfItsOwn)
{
    Desk desk;
    const SInt32 before = WindowCount();
    // At most one tick passes for the caller, which shows that it does not wait for the animation.
    EXPECT_LE(TicksOf([] { EXPECT_EQ(ZoomRectsAsync(&kStart, &kEnd, 4, kZoomDecelerate), noErr); }), 1);
    // The thread waits in real time; it ends after seven ticks of it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool appeared = false;
    while (std::chrono::steady_clock::now() < deadline && !(appeared && WindowCount() == before)) {
        // Remembered once seen, because an unchanged count alone could also mean that the thread
        // has not started yet.
        appeared = appeared || WindowCount() > before;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(appeared);
    EXPECT_EQ(WindowCount(), before);
}

} // namespace
