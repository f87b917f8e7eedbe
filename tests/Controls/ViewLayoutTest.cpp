// Views that follow their relatives.
#include "Controls/ViewTest.h"
#include "Foundation/FailingAllocations.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Checks that a view's frame follows the views its sides are bound to, and that bindings behave
// when those relatives move, pause, are released or run short of memory. The fixture gives a
// parent 300 wide holding a view 100 wide at 20. A test sets a layout record, moves or resizes a
// relative, and reads the frame back. Where a frame would not reveal a watcher left behind, the
// tests compare the printed handlers of the relative before and after.
class ViewLayoutTest : public ViewTest {
protected:
    // Replaces the whole record, not just two sides: it starts from zeros, so a side left out
    // loses any earlier binding, and top and bottom are left free.
    static void Bind(PxViewRef inView, PxSideBinding inLeft, PxSideBinding inRight = {})
    {
        PxLayoutInfo info {};
        info.binding.left = inLeft;
        info.binding.right = inRight;
        EXPECT_EQ(PxViewSetLayoutInfo(inView, &info), noErr);
    }

    // A null view in a binding stands for the parent, as the frames expected below bear out.
    static constexpr PxSideBinding kFree {}, kToMin { nullptr, kPxLayoutBindMin }, kToMax { nullptr, kPxLayoutBindMax };
    // Must stay above fView, whose initializer uses it: members are built in the order of their
    // declaration.
    const PxViewRef fParent = Make(nullptr, Box(0, 0, 300, 200));
    const PxViewRef fView = Make(fParent, Box(20, 0, 100, 10));
};

TEST_F(ViewLayoutTest, SidesFollowTheParentsSizeAndNotItsPlace)
{
    // The parent grows by 40, so a side bound to its max edge moves by 40 and one bound to its min
    // edge stays. The view spans 20 to 120: min and max give 20 to 160, width 140; max and min
    // give 60 to 120, width 60. With only the right side bound the width is kept and the view
    // shifts to 60.
    const struct {
        PxSideBinding left, right;
        float x, width;
    } cases[] = { { kToMin, kToMax, 20, 140 }, { kFree, kToMax, 60, 100 }, { kToMax, kToMax, 60, 100 },
        { kToMax, kToMin, 60, 60 }, { kFree, kFree, 20, 100 } };
    for (const auto& row : cases) {
        // The last row's binding is still in force here, so the parent goes back first; the other
        // way round, its shrinking would shift the frame just restored.
        SetFrame(fParent, Box(0, 0, 300, 200));
        SetFrame(fView, Box(20, 0, 100, 10));
        Bind(fView, row.left, row.right);
        SetFrame(fParent, Box(9, 9, 340, 200));
        EXPECT_EQ(FrameOf(fView), Box(row.x, 0, row.width, 10));
    }
}

TEST_F(ViewLayoutTest, FollowsSiblingsAndTheirAncestors)
{
    // The left side follows a view one level deeper than the right one, so a move of the group
    // counts as well as a move of the bound view itself. The left edge goes 20, 30, 35 while the
    // right edge stays at 120, giving widths 90 and 85. Moving the common parent changes nothing
    // between them.
    const PxViewRef group = Make(fParent), left = Make(group), right = Make(fParent);
    Bind(fView, { left, kPxLayoutBindMin }, { right, kPxLayoutBindMin });
    PxViewMoveBy(left, 10, 0);
    EXPECT_EQ(FrameOf(fView), Box(30, 0, 90, 10));
    PxViewMoveBy(group, 5, 0);
    EXPECT_EQ(FrameOf(fView), Box(35, 0, 85, 10));
    PxViewMoveBy(fParent, 50, 0);
    EXPECT_EQ(FrameOf(fView), Box(35, 0, 85, 10));

    // With its left relative released the left side is free again, so the right edge going from
    // 120 to 135 shifts the view and restores nothing: the width is now 100 because x stayed 35
    // only by arithmetic, 135 - 100.
    KyRelease(left);
    PxViewMoveBy(right, 15, 0);
    EXPECT_EQ(FrameOf(fView), Box(35, 0, 100, 10));
}

TEST_F(ViewLayoutTest, AppliesPositionAndScale)
{
    SizeControl(fParent, 200, 200);
    const struct {
        PxPositionKind kind;
        float offset, ratio, x, width;
    } cases[] = { { kPxLayoutPositionCenter, 0, 0, 51, 100 }, { kPxLayoutPositionMax, 0, 0, 100, 100 },
        { kPxLayoutPositionMin, 5, 0, 5, 100 }, { kPxLayoutPositionNone, 0, 0.5, 5, 101 } };
    // The rows build on one another: the last has no position, so x keeps the 5 that the row
    // before gave it. A ratio of zero leaves the width alone.
    for (const auto& row : cases) {
        PxLayoutInfo info {};
        info.position.x = { nullptr, row.kind, row.offset };
        info.scale.x.ratio = row.ratio;
        PxViewSetLayoutInfo(fView, &info);
        PxViewApplyLayout(fView);
        EXPECT_EQ(FrameOf(fView), Box(row.x, 0, row.width, 10));
    }
    // A record whose first field is 1 is refused, where the zeroed records above are taken.
    PxLayoutInfo info { 1 };
    EXPECT_EQ(PxViewGetLayoutInfo(fView, &info), paramErr);
}

TEST_F(ViewLayoutTest, PausesWithAnAncestorAndFollowsANewParent)
{
    // A pause on the parent holds the layout back but leaves the view's binding in place. The
    // final width of 107 is the original 100 plus the new parent's growth from 50 to 57: neither
    // the 10 missed during the pause nor the old parent's later growth is made up, nor does the
    // change of parent itself resize the view.
    Bind(fView, kToMin, kToMax);
    PxViewSuspendLayout(fParent);
    EXPECT_TRUE(PxViewIsLayoutLatentlyActive(fView));
    SizeControl(fParent, 310, 200);
    EXPECT_EQ(FrameOf(fView).size.width, 100);

    const PxViewRef other = Make(nullptr, Box(0, 0, 50, 50));
    PxViewAddSubview(other, fView);
    PxViewResumeLayout(fParent);
    SizeControl(fParent, 400, 200);
    SizeControl(other, 57, 50);
    EXPECT_EQ(FrameOf(fView).size.width, 107);

    // No expectation follows: the resize only has to get by without the released view.
    KyRelease(fView);
    SizeControl(other, 60, 50);
}

TEST_F(ViewLayoutTest, ViewsBoundToEachOtherComeToRest)
{
    // Each move of one view asks the other to move. The view going from 20 to 30, and no further,
    // shows that the 10 is passed on once and does not circle.
    const PxViewRef other = Make(fParent);
    Bind(fView, { other, kPxLayoutBindMin });
    Bind(other, { fView, kPxLayoutBindMin });
    PxViewMoveBy(other, 10, 0);
    EXPECT_EQ(FrameOf(fView).origin.x, 30);
}

/// The handlers on a view's target, as the target's printer lists them: procedure, user data and kind.
static std::string HandlersOf(PxViewRef inView)
{
    // Google Test allows one capture of stdout at a time, so this must not be called inside
    // another capture.
    testing::internal::CaptureStdout();
    PrintEventHandlers(PxViewGetEventTarget(inView), false);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST_F(ViewLayoutTest, ARecordSetShortOfMemoryLeavesNoWatcherOfItsOwnBehind)
{
    FailingAllocations::LoadTheUnwinder();
    PxLayoutInfo info {};
    info.binding.right = kToMax;
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "binding a view", 1000,
            [&](FailingRun& ioRun) {
                // Parent and view are new in each run, so handlers left from an earlier run cannot
                // blur the comparison.
                const PxViewRef parent = Make(nullptr, Box(0, 0, 300, 200)), view = Make(parent, Box(20, 0, 100, 10));
                const std::string unwatched = HandlersOf(parent);
                ioRun.During([&] { return PxViewSetLayoutInfo(view, &info); });

                // A watcher that the view did not keep would outlive it, and hear of the parent with the view gone.
                const PxLayoutInfo none {};
                ASSERT_EQ(PxViewSetLayoutInfo(view, &none), noErr);
                EXPECT_EQ(HandlersOf(parent), unwatched) << ioRun.Allowed() << " allowed";
                // A failed attempt must not spoil a later one: bound again, the right edge follows
                // the parent's 40 and the free left side goes from 20 to 60.
                ASSERT_EQ(PxViewSetLayoutInfo(view, &info), noErr);
                SetFrame(parent, Box(0, 0, 340, 200));
                EXPECT_EQ(FrameOf(view), Box(60, 0, 100, 10)) << ioRun.Allowed() << " allowed";
            },
            failures, FailingAllocations::Allocators::kCxxOnly);
    }
}

// Sides bound to the same view share one handler on it, which stays while any of them is in force.
TEST_F(ViewLayoutTest, SidesBoundToOneViewShareAHandlerUntilNoneIsInForce)
{
    const PxViewRef sibling = Make(fParent, Box(200, 0, 50, 50));
    const auto lines = [](const std::string& inText) { return std::ranges::count(inText, '\n'); };
    const std::string bare = HandlersOf(sibling);
    PxLayoutInfo info {};
    info.binding.top = { sibling, kPxLayoutBindMin };
    info.binding.left = { sibling, kPxLayoutBindMin };
    ASSERT_EQ(PxViewSetLayoutInfo(fView, &info), noErr);
    const std::string watched = HandlersOf(sibling);
    // Two bound sides add just one printed line.
    EXPECT_EQ(lines(watched), lines(bare) + 1);

    info.binding.top = {};
    ASSERT_EQ(PxViewSetLayoutInfo(fView, &info), noErr);
    EXPECT_EQ(HandlersOf(sibling), watched);
    // The move goes both ways, but only the left side is still bound: x becomes 30 and y stays 0.
    PxViewMoveBy(sibling, 10, 5);
    EXPECT_EQ(FrameOf(fView), Box(30, 0, 100, 10));

    info.binding.left = {};
    ASSERT_EQ(PxViewSetLayoutInfo(fView, &info), noErr);
    EXPECT_EQ(HandlersOf(sibling), bare);
    PxViewMoveBy(sibling, 10, 5);
    EXPECT_EQ(FrameOf(fView), Box(30, 0, 100, 10));
}
