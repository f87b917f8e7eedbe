// Views in a window that does not composite.
#include "Controls/ViewTest.h"

class ViewPortDrawingTest : public WindowedViewTest {
protected:
    static constexpr UInt32 kBlack = 0xFF000000;

    ViewPortDrawingTest()
        : WindowedViewTest(0)
    {
    }

    PxViewRef Painted(PxViewRef inParent, PxRect inFrame, const std::string& inName)
    {
        const PxViewRef view = Make(inParent, inFrame);
        On(view, kEventControlDraw, [=, this](EventRef) {
            fLog.push_back(inName);
            Rect frame {};
            ForeColor(blackColor);
            PaintRect(GetControlBounds(view, &frame));
            return noErr;
        });
        return view;
    }
};

TEST_F(ViewPortDrawingTest, DrawsBackToFrontWithinTheParentAndErasesWhatMoves)
{
    const PxViewRef parent = Make(fRoot, Box(10, 10, 50, 50));
    const PxViewRef back = Painted(parent, Box(40, 10, 40, 10), "back");
    Painted(parent, Box(10, 40, 10, 10), "front");
    Settle();
    DrawControls(fWindow);
    EXPECT_EQ(Settle(), (Log { "back", "front" }));
    EXPECT_EQ(PixelAt(59, 15), kBlack);
    EXPECT_NE(PixelAt(60, 15), kBlack);

    MoveControl(back, 10, 25);
    Settle();
    EXPECT_NE(PixelAt(55, 15), kBlack);
    EXPECT_EQ(PixelAt(15, 30), kBlack);
}

TEST_F(ViewPortDrawingTest, UpdateDrawsOnlyWhatMeetsTheRegion)
{
    Painted(fRoot, Box(0, 0, 10, 10), "inside");
    Painted(fRoot, Box(50, 0, 10, 10), "outside");
    Settle();
    const Owned<RgnHandle, DisposeRgn> region(NewRgn());
    SetRectRgn(region, 5, 5, 20, 20);
    UpdateControls(fWindow, region);
    EXPECT_EQ(TakeLog(), Log { "inside" });
}

TEST_F(ViewPortDrawingTest, AutoEmbedFindsTheDeepestContainer)
{
    const PxViewRef outer = Make(fRoot, Box(10, 10, 200, 200)), inner = Make(outer, Box(20, 20, 50, 50));
    const PxViewRef view = Make(fRoot, Box(30, 30, 40, 40)), twin = Make(fRoot, Box(20, 20, 50, 50));
    AutoEmbedControl(twin, fWindow);
    EXPECT_EQ(PxViewGetSuperview(twin), outer);
    PxViewSetZOrder(inner, kPxViewZOrderAbove, nullptr);
    AutoEmbedControl(view, fWindow);
    EXPECT_EQ(PxViewGetSuperview(view), inner);
    EXPECT_EQ(PxViewAddSubview(PxViewGetSuperview(fRoot), view), kNeedsCompositingWindowErr);
}

TEST_F(ViewPortDrawingTest, TheTwoSearchesByIDFindTheDeepestAndTheShallowest)
{
    constexpr ControlID kID { 'test', 1 };
    const PxViewRef parent = Make(fRoot), child = Make(parent);
    PxViewSetID(parent, kID);
    PxViewSetID(child, kID);
    PxViewRef found = nullptr;
    GetControlByID(fWindow, &kID, &found);
    EXPECT_EQ(found, child);
    PxViewFindByID(fRoot, kID, &found);
    EXPECT_EQ(found, parent);
    EXPECT_EQ(PxViewFindByID(fRoot, { 'test', 2 }, &found), kUnknownViewErr);
}

TEST_F(ViewPortDrawingTest, WindowForgetsADisposedRoot)
{
    EXPECT_EQ(CreateRootControl(fWindow, nullptr), kRootAlreadyExistsErr);
    KyRelease(fRoot);
    EXPECT_EQ(GetRootControl(fWindow, &fRoot), kNoRootControlErr);
    EXPECT_EQ(CreateRootControl(fWindow, &fRoot), noErr);
}

TEST_F(ViewPortDrawingTest, DisposedSupervisorGetsNoMoreClicks)
{
    const PxViewRef view = Make(fRoot, Box(0, 0, 10, 10)), boss = Make(fRoot, Box(50, 50, 10, 10));
    EXPECT_EQ(SetControlSupervisor(view, Make(nullptr)), paramErr);
    EXPECT_EQ(SetControlSupervisor(view, boss), noErr);
    EXPECT_EQ(FindControlUnderMouse({ 5, 5 }, fWindow, nullptr), boss);
    KyRelease(boss);
    EXPECT_EQ(FindControlUnderMouse({ 5, 5 }, fWindow, nullptr), view);
}
