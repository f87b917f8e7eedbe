// Which view and which part lie under a point, in windows that composite and in windows that do not.
#include "InputTest.h"
#include "Support/ReportLog.h"

namespace {

class ViewHitTest : public InputTest, public testing::WithParamInterface<WindowAttributes> {
protected:
    ViewHitTest()
        : InputTest(GetParam())
    {
    }

    bool IsCompositing() const { return (fAttributes & kWindowCompositingAttribute) != 0; }

    PxViewRef SubviewHit(PxPoint inPoint, bool inDeep) const
    {
        PxViewRef found = nullptr;
        EXPECT_EQ(PxViewGetSubviewHit(fRoot, &inPoint, inDeep, &found), noErr);
        return found;
    }
};

// Of overlapping subviews the frontmost is hit when they composite and the one linked first when they do not; a
// deep hit passes a disabled view's frame whatever its parts.
TEST_P(ViewHitTest, OverlappingSubviewsResolveByTheOrderOfTheirWindowsModel)
{
    const PxViewRef first = MakeWithPart(Box(20, 20, 100, 100), kViewPartButton);
    const PxViewRef second = MakeWithPart(Box(60, 60, 100, 100), kViewPartCheckBox);
    const PxPoint overlap { 80, 80 };
    EXPECT_EQ(SubviewHit(overlap, false), IsCompositing() ? second : first);

    const PxViewRef inner = Make(second, Box(0, 0, 50, 50));
    PxViewSetEnabled(second, false);
    EXPECT_EQ(TestControl(second, Point { 25, 25 }), kControlNoPart);
    if (IsCompositing()) {
        EXPECT_EQ(SubviewHit(overlap, true), inner);
    }
    EXPECT_EQ(SubviewHit({ 150, 150 }, true), second);
    EXPECT_EQ(SubviewHit({ 300, 250 }, true), nullptr);
}

// FindControl looks only in a shown window and inside its port; the finding under the mouse answers the same view,
// whose part may go unasked for.
TEST_P(ViewHitTest, FindControlAnswersOnlyForAShownWindowAndAPointInItsPort)
{
    const PxViewRef button = MakeWithPart(Box(20, 20, 100, 40), kViewPartButton);
    const Point inside { 30, 30 };
    ControlRef found = nullptr;
    EXPECT_EQ(FindControl(inside, fWindow, &found), kViewPartButton);
    EXPECT_EQ(found, button);
    EXPECT_EQ(FindControlUnderMouse(inside, fWindow, nullptr), button);

    found = button;
    EXPECT_EQ(FindControl(Point { -5, 30 }, fWindow, &found), kControlNoPart);
    EXPECT_EQ(found, nullptr);

    ControlPartCode part = kControlNoPart;
    EXPECT_EQ(FindControlUnderMouse(Point { -5, 30 }, fWindow, &part), nullptr);
    EXPECT_EQ(FindControlUnderMouse(inside, fWindow, &part), button);
    EXPECT_EQ(part, kViewPartButton);

    HideWindow(fWindow);
    found = button;
    EXPECT_EQ(FindControl(inside, fWindow, &found), kControlNoPart);
    EXPECT_EQ(found, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewHitTest, testing::Values(kWindowCompositingAttribute, kWindowNoAttributes),
    [](const testing::TestParamInfo<WindowAttributes>& inInfo) {
        return inInfo.param != 0 ? "Compositing" : "PortBased";
    });

class ClickActivationTest : public InputTest { };

// Without a view the window decides, and an inactive window answers that it activates and ignores the click; an
// enabled view of an active window takes it.
TEST_F(ClickActivationTest, WithoutAViewTheWindowDecides)
{
    const PxViewRef pane = Make(fRoot, Box(20, 20, 40, 40));
    const auto mouseDown = [&] {
        PxPoint where { 30, 30 };
        PxViewConvertPoint(&where, fRoot, nullptr);
        return NewEvent(kEventClassMouse, kEventMouseDown)
            .With(kEventParamWindowRef, fWindow)
            .With(kEventParamWindowMouseLocation, where)
            .With(kEventParamWindowPartCode, WindowPartCode { inContent });
    };
    const ReportLog log;
    ClickActivationResult result = 0;
    EXPECT_EQ(_PxViewGetClickActivation(nullptr, mouseDown(), false, &result), noErr);
    EXPECT_EQ(result, kActivateAndIgnoreClick);
    EXPECT_EQ(_PxViewGetClickActivation(pane, mouseDown(), true, &result), noErr);
    EXPECT_EQ(result, kActivateAndHandleClick);
    EXPECT_EQ(_PxViewGetClickActivation(pane, mouseDown(), true, nullptr), paramErr);
    EXPECT_TRUE(log.HasLabel("InvalidActivationResultPtr"));
}

}
