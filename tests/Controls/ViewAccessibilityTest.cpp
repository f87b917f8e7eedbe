// What any view tells an accessibility client of itself: its children, its window, its range and its press.
#include "Accessibility/AccessibilityInternal.h"
#include "Accessibility/AccessibilityServer.h"
#include "Controls/Source/PxViewInternal.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "ViewTest.h"

#include <Plexa/Plexa.h>

#include <algorithm>

namespace {

class ViewAccessibilityTest : public WindowedViewTest {
protected:
    void SetUp() override
    {
        WindowedViewTest::SetUp();
        LazyInitializeAccessibility();
    }

    static Ref<AXUIElementRef> ElementOf(const void* inObject, UInt64 inIdentifier = 0)
    {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(
            static_cast<PxObjectRef>(const_cast<void*>(inObject)), inIdentifier));
    }

    static Ref<KyTypeRef> Attribute(const void* inObject, KyStringRef inName)
    {
        Ref<KyTypeRef> value;
        AXUIElementCopyAttributeValue(ElementOf(inObject), inName, value.Out());
        return value;
    }

    static bool Lists(const void* inObject, KyStringRef inName)
    {
        Ref<KyArrayRef> names;
        EXPECT_EQ(AXUIElementCopyAttributeNames(ElementOf(inObject), names.Out()), AXError { noErr });
        return names != nullptr && KyArrayContainsValue(names, WholeRange(names.Get()), inName);
    }

    static PxView& ViewOf(PxViewRef inView) { return *PxView::FindPxView(inView); }

    /// A view in a new window of the class, which the test disposes of.
    PxViewRef MakeInWindow(WindowClass inClass, WindowRef* outWindow)
    {
        EXPECT_EQ(CreateNewWindow(inClass, kWindowCompositingAttribute, &kContent, outWindow), noErr);
        PxViewRef root = nullptr;
        EXPECT_EQ(GetRootControl(*outWindow, &root), noErr);
        return Make(root, Box(10, 10, 50, 20));
    }
};

// Only the visible subviews are children, and a hit on a point finds a direct child, never a hidden one.
TEST_F(ViewAccessibilityTest, OnlyShownSubviewsAreChildrenAndAreHit)
{
    const PxViewRef parent = Make(fRoot, Box(20, 20, 200, 200));
    const PxViewRef shown = Make(parent, Box(0, 0, 50, 50));
    Make(shown, Box(0, 0, 10, 10));
    const PxViewRef hidden = Make(parent, Box(100, 100, 50, 50));
    PxViewSetVisible(hidden, false);

    const auto children = MakeMutableArray();
    EXPECT_EQ(ViewOf(parent).GetAccessibleChildrenSelf(0, children), noErr);
    ASSERT_EQ(KyArrayGetCount(children), 1);
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(children, 0), ElementOf(shown)));
    EXPECT_EQ(ViewOf(parent).GetAccessibleChildrenSelf(1, children), eventNotHandledErr);

    const auto hitAt = [&](PxPoint inWhere) {
        PxPoint global {};
        EXPECT_EQ(ViewOf(parent).LocalToGlobalPoint(inWhere, &global), noErr);
        Ref<AXUIElementRef> hit;
        EXPECT_EQ(ViewOf(parent).GetAccessibleChildAtPointSelf(0, global, hit.Out()), noErr);
        return hit;
    };
    EXPECT_TRUE(KyEqual(hitAt({ 5, 5 }), ElementOf(shown))) << "not the deeper one";
    EXPECT_EQ(hitAt({ 120, 120 }), nullptr);

    Ref<AXUIElementRef> none;
    EXPECT_EQ(ViewOf(parent).GetAccessibleChildAtPointSelf(1, { 0, 0 }, none.Out()), eventNotHandledErr);
    EXPECT_EQ(ViewOf(parent).GetAccessibleParentSelf(1, none.Out()), eventNotHandledErr);
}

// A view in a sheet is in the sheet's parent window but under the sheet itself; one in a menu names no window.
TEST_F(ViewAccessibilityTest, ASheetsViewIsInItsParentWindowAndAMenusInNone)
{
    WindowRef sheet = nullptr;
    const PxViewRef inSheet = MakeInWindow(kSheetWindowClass, &sheet);
    ASSERT_EQ(ShowSheetWindow(sheet, fWindow), noErr);
    fDesk.Run();
    EXPECT_TRUE(KyEqual(Attribute(inSheet, KYSTR("AXWindow")), ElementOf(fWindow)));
    EXPECT_TRUE(KyEqual(Attribute(inSheet, KYSTR("AXTopLevelUIElement")), ElementOf(sheet)));
    EXPECT_TRUE(Lists(inSheet, KYSTR("AXWindow")));

    WindowRef menu = nullptr;
    const PxViewRef inMenu = MakeInWindow(kMenuWindowClass, &menu);
    EXPECT_FALSE(Lists(inMenu, KYSTR("AXWindow")) || Lists(inMenu, KYSTR("AXTopLevelUIElement")));
    EXPECT_TRUE(Lists(inMenu, KYSTR("AXPosition")) && Lists(inMenu, KYSTR("AXEnabled")));

    HideSheetWindow(sheet);
    fDesk.Run();
    DisposeWindow(sheet);
    DisposeWindow(menu);
}

// A range from 0 to 1 reports the value as a fraction of the view's own range, and 0 for a range that is empty.
TEST_F(ViewAccessibilityTest, ARangeOfZeroToOneReportsTheValueAsAFraction)
{
    const PxViewRef view = Make(fRoot);
    ViewOf(view).SetAccessibilityAttributes(PxView::kAAValueMinMax | PxView::kAAValueMinMaxIsZeroToOne);
    PxViewSetMaximum(view, 200);
    PxViewSetValue(view, 25);
    EXPECT_FLOAT_EQ(NumberValue<float>(Attribute(view, KYSTR("AXValue"))).value_or(-1), 0.125f);
    EXPECT_EQ(NumberValue<SInt32>(Attribute(view, KYSTR("AXMinValue"))), 0);
    EXPECT_EQ(NumberValue<SInt32>(Attribute(view, KYSTR("AXMaxValue"))), 1);
    PxViewSetMaximum(view, 0);
    EXPECT_FLOAT_EQ(NumberValue<float>(Attribute(view, KYSTR("AXValue"))).value_or(-1), 0.f);

    ViewOf(view).SetAccessibilityAttributes(PxView::kAAValueMinMax);
    PxViewSetMaximum(view, 200);
    PxViewSetMinimum(view, 10);
    PxViewSetValue(view, 25);
    EXPECT_EQ(NumberValue<SInt32>(Attribute(view, KYSTR("AXValue"))), 25);
    EXPECT_EQ(NumberValue<SInt32>(Attribute(view, KYSTR("AXMinValue"))), 10);
}

// A client may give a view the focus but not take it away, and a press is carried out only once it comes queued.
TEST_F(ViewAccessibilityTest, TheFocusIsOnlyGivenAndAPressWaitsForItsQueue)
{
    const PxViewRef view = Make(fRoot);
    PxView& data = ViewOf(view);
    data.SetAccessibilityFocusPart(kControlEditTextPart);
    data.SetAccessibilityActions(PxView::kAAPress);
    Boolean settable = false;
    EXPECT_EQ(AXUIElementIsAttributeSettable(ElementOf(view), KYSTR("AXFocused"), &settable), AXError { noErr });
    EXPECT_TRUE(settable);
    EXPECT_EQ(
        AXUIElementSetAttributeValue(ElementOf(view), KYSTR("AXFocused"), kKyBooleanFalse), kAXErrorIllegalArgument);

    std::vector<ControlPartCode> clicked;
    On(view, kEventControlSimulateClick, [&](EventRef inEvent) {
        clicked.push_back(GetParamOrZero<ControlPartCode>(inEvent, kEventParamControlPart));
        return OSStatus { noErr };
    });
    EXPECT_EQ(
        data.PerformAccessibleActionSelf(0, KYSTR("AXPress"), kAXActionPress, false), eventDeferAccessibilityEventErr);
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(data.PerformAccessibleActionSelf(0, KYSTR("AXPress"), kAXActionPress, true), noErr);
    EXPECT_EQ(clicked, std::vector<ControlPartCode> { kViewPartButton });
}

// A client's press of a check box waits for the loop, which carries it through the dispatcher to the box unreported.
TEST_F(ViewAccessibilityTest, AClientsPressReachesTheBoxThroughTheLoopWithoutAReport)
{
    const Rect bounds { 20, 20, 40, 120 };
    ControlRef box = nullptr;
    ASSERT_EQ(CreateCheckBoxControl(fWindow, &bounds, KYSTR("Check"), kViewValueOff, true, &box), noErr);
    fDesk.Run();

    const ReportLog reports;
    EXPECT_EQ(AXUIElementPerformAction(ElementOf(box), KYSTR("AXPress")), AXError { noErr });
    EXPECT_EQ(GetControl32BitValue(box), kViewValueOff) << "the press waits for the loop";
    fDesk.Run();
    EXPECT_EQ(GetControl32BitValue(box), kViewValueOn);
    reports.ExpectOnly({});
}

}
