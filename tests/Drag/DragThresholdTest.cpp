// A press becomes a drag only when the mouse moves more than three points from it before the release.

#include "Support/Desk.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/EventLoopPrivate.h>

#include <gtest/gtest.h>

namespace {

// Plays a press and some moves on a simulated desk, then asks WaitMouseMoved whether they amount
// to a drag.
constexpr Point kStart { 100, 100 };

bool MovedAfter(const std::function<void(Desk&)>& inScript)
{
    Desk desk;
    desk.Press(kStart).Run();
    inScript(desk);
    bool moved = false;
    desk.Run([&] { moved = WaitMouseMoved(kStart); });
    return moved;
}

TEST(DragThresholdTest, TheMouseMustMoveMoreThanThreePointsAlongBothAxesTogether)
{
    // The distances along both axes are added: 1 + 2 = 3 is not enough, 2 + 2 = 4 is, and so is 4
    // along one axis.
    EXPECT_FALSE(MovedAfter([](Desk& ioDesk) { ioDesk.MoveTo(Point { 101, 102 }).Release(); }));
    EXPECT_TRUE(MovedAfter([](Desk& ioDesk) { ioDesk.MoveTo(Point { 101, 102 }).MoveTo(Point { 102, 102 }); }));
    EXPECT_TRUE(MovedAfter([](Desk& ioDesk) { ioDesk.MoveTo(Point { 100, 96 }); }));
}

TEST(DragThresholdTest, AReleaseFirstIsNoDragAndStaysQueued)
{
    Desk desk;
    desk.Press(kStart).Run();
    desk.Release();
    bool moved = true;
    EventRef release = nullptr;
    desk.Run([&] {
        moved = WaitMouseMoved(kStart);
        // With no time to wait, this finds only a release that WaitMouseMoved left queued.
        const EventTypeSpec up { kEventClassMouse, kEventMouseUp };
        _AcquireNextEvent(1, &up, 0, false, &release);
    });
    EXPECT_FALSE(moved);
    EXPECT_NE(release, nullptr);
    if (release != nullptr)
        ReleaseEvent(release);
}

} // namespace
