// Views that follow their relatives.
#include "Controls/ViewTest.h"

class ViewLayoutTest : public ViewTest {
protected:
    static void Bind(PxViewRef inView, PxSideBinding inLeft, PxSideBinding inRight = {})
    {
        PxLayoutInfo info {};
        info.binding.left = inLeft;
        info.binding.right = inRight;
        EXPECT_EQ(PxViewSetLayoutInfo(inView, &info), noErr);
    }

    static constexpr PxSideBinding kFree {}, kToMin { nullptr, kPxLayoutBindMin }, kToMax { nullptr, kPxLayoutBindMax };
    const PxViewRef fParent = Make(nullptr, Box(0, 0, 300, 200));
    const PxViewRef fView = Make(fParent, Box(20, 0, 100, 10));
};

TEST_F(ViewLayoutTest, SidesFollowTheParentsSizeAndNotItsPlace)
{
    const struct {
        PxSideBinding left, right;
        float x, width;
    } cases[] = { { kToMin, kToMax, 20, 140 }, { kFree, kToMax, 60, 100 }, { kToMax, kToMax, 60, 100 },
        { kToMax, kToMin, 60, 60 }, { kFree, kFree, 20, 100 } };
    for (const auto& row : cases) {
        SetFrame(fParent, Box(0, 0, 300, 200));
        SetFrame(fView, Box(20, 0, 100, 10));
        Bind(fView, row.left, row.right);
        SetFrame(fParent, Box(9, 9, 340, 200));
        EXPECT_EQ(FrameOf(fView), Box(row.x, 0, row.width, 10));
    }
}

TEST_F(ViewLayoutTest, FollowsSiblingsAndTheirAncestors)
{
    const PxViewRef group = Make(fParent), left = Make(group), right = Make(fParent);
    Bind(fView, { left, kPxLayoutBindMin }, { right, kPxLayoutBindMin });
    PxViewMoveBy(left, 10, 0);
    EXPECT_EQ(FrameOf(fView), Box(30, 0, 90, 10));
    PxViewMoveBy(group, 5, 0);
    EXPECT_EQ(FrameOf(fView), Box(35, 0, 85, 10));
    PxViewMoveBy(fParent, 50, 0);
    EXPECT_EQ(FrameOf(fView), Box(35, 0, 85, 10));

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
    for (const auto& row : cases) {
        PxLayoutInfo info {};
        info.position.x = { nullptr, row.kind, row.offset };
        info.scale.x.ratio = row.ratio;
        PxViewSetLayoutInfo(fView, &info);
        PxViewApplyLayout(fView);
        EXPECT_EQ(FrameOf(fView), Box(row.x, 0, row.width, 10));
    }
    PxLayoutInfo info { 1 };
    EXPECT_EQ(PxViewGetLayoutInfo(fView, &info), paramErr);
}

TEST_F(ViewLayoutTest, PausesWithAnAncestorAndFollowsANewParent)
{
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

    KyRelease(fView);
    SizeControl(other, 60, 50);
}

TEST_F(ViewLayoutTest, ViewsBoundToEachOtherComeToRest)
{
    const PxViewRef other = Make(fParent);
    Bind(fView, { other, kPxLayoutBindMin });
    Bind(other, { fView, kPxLayoutBindMin });
    PxViewMoveBy(other, 10, 0);
    EXPECT_EQ(FrameOf(fView).origin.x, 30);
}
