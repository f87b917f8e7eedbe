// Column tiles gliding on the animator's timer: the eased curve, reversal half-way, and the animator's life.
#include "DataBrowser/Column/TileAnimator.h"
#include "Support/Desk.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Moves single tiles by handing them chosen times instead of waiting, then lets the animator run
// on the desk until its tiles have arrived. A tile is given a target, CalcPosition places it for a
// time, and Completed tells whether it has arrived. Owner takes the part of the column view and
// notes the columns it is asked to draw, in order.
constexpr Rect kHome { 0, 0, 100, 150 };

Rect Moved(Rect inRect, SInt16 inAcross)
{
    OffsetRect(&inRect, inAcross, 0);
    return inRect;
}

class Owner : public ITileOwner {
public:
    void DrawTile(UInt32 inColumn) const override { drawn.push_back(inColumn); }
    const UPoint32& ScrollPosition() const override { return scroll; }

    // Mutable because DrawTile is const and still has to record its call.
    mutable std::vector<UInt32> drawn;
    UPoint32 scroll {};
};

} // namespace

TEST(TileAnimatorTest, ATileEasesToItsPlaceAtThreeMillisecondsAPixel)
{
    TDragTile tile(0, kHome, nullptr);
    EXPECT_FALSE(tile.CalcPosition(GetCurrentEventTime())) << "a tile at rest stays where it is";
    EXPECT_FALSE(tile.Completed()) << "it never moved";
    // 30 pixels at 3 ms each make 0.09 s. At half of that the curve gives (1 - cos(pi / 2)) / 2 =
    // 0.5, which is 15 pixels.
    tile.Target(1, Moved(kHome, 30));
    EXPECT_NEAR(tile.Duration(), 0.09, 1e-9);
    EXPECT_TRUE(tile.CalcPosition(tile.StartTime() + 0.045));
    EXPECT_EQ(tile.CurrentRect().left, 15) << "the cosine curve is half-way at half the time";
    EXPECT_FALSE(tile.Completed());
    tile.CalcPosition(tile.StartTime() + 0.0901);
    EXPECT_EQ(tile.CurrentRect().left, 30);
    EXPECT_TRUE(tile.Completed());
    EXPECT_EQ(tile.Target(), 1u);
}

TEST(TileAnimatorTest, AReversedTileComesBackFromWhereItIsInThePartOfTheTimeItTravelled)
{
    TDragTile tile(0, kHome, nullptr);
    tile.Target(1, Moved(kHome, 1000));
    const EventTime duration = tile.Duration();
    // Turning back sets the start time into the past, so that the time left equals the time
    // already travelled. The full way takes 3 s and hardly any of it has passed, so start plus
    // duration is close to now.
    tile.Target(0, kHome);
    const EventTime now = GetCurrentEventTime();
    tile.CalcPosition(now);
    EXPECT_LE(tile.CurrentRect().left, 1) << "it had barely left";
    EXPECT_NEAR(tile.StartTime() + duration, now, 0.5) << "so the way back is nearly over";
    tile.CalcPosition(tile.StartTime() + duration + 0.001);
    EXPECT_EQ(tile.CurrentRect().left, 0);
    EXPECT_TRUE(tile.Completed());
    EXPECT_EQ(tile.Target(), 0u);

    TDragTile still(2, kHome, nullptr);
    still.Target(3, kHome);
    EXPECT_FALSE(still.CalcPosition(GetCurrentEventTime())) << "no distance, no time: arrived at once";
    EXPECT_TRUE(still.Completed());
}

TEST(TileAnimatorTest, TheAnimatorDrawsArrivedColumnsAndEndsWithItsLastTile)
{
    Desk desk;
    Owner owner;
    TTileAnimator* animator = TTileAnimator::DragAnimator(&owner);
    ASSERT_EQ(TTileAnimator::DragAnimator(&owner), animator) << "one per process";
    animator->NewTile(0, kHome, nullptr)->Target(1, Moved(kHome, 10));
    // Each tile has 10 pixels to go, about 30 ms, so the wait of 0.3 s below is ample.
    animator->NewTile(1, Moved(kHome, 150), nullptr)->Target(0, Moved(kHome, 140));
    EXPECT_NE(animator->Tile(1), nullptr);
    animator->DragCompleted(4, new TOffscreenGWorld(Rect {}, false));
    desk.Wait(0.3).Run();
    // Asked through Current, because the pointer held by the test is no longer valid once the
    // animator has gone.
    EXPECT_EQ(TTileAnimator::Current(), nullptr) << "the animator went with its last tile";
    ASSERT_EQ(owner.drawn.size(), 3u);
    EXPECT_EQ(owner.drawn.back(), 4u) << "the dropped column is drawn last";
    TTileAnimator* next = TTileAnimator::DragAnimator(&owner);
    EXPECT_NE(next, nullptr);
    // This animator has no tile whose arrival could end it, so the test deletes it.
    delete next;
}
