// The library's own design file of standard alerts, sheets and the about box.

#include "DesignFileFixture.h"
#include "ToolboxUtils/Runtime/Runtime.h"

using StandardAlertFileTest = DesignFileFixture;

namespace {

/// The views with the ids (signature, 1), (signature, 2) ... up to the first that is missing.
std::vector<ControlRef> NumberedViews(WindowRef inWindow, OSType inSignature)
{
    // A gap in the numbering ends the list, so a missing view shows up as a smaller size, even if
    // views with higher ids exist.
    std::vector<ControlRef> views;
    for (SInt32 i = 1;; ++i) {
        const ControlID id { inSignature, i };
        ControlRef view = nullptr;
        if (GetControlByID(inWindow, &id, &view) != noErr || view == nullptr)
            return views;
        views.push_back(view);
    }
}

}

TEST_F(StandardAlertFileTest, AlertsAndSheetsHaveTheirButtonsInOrderWithOKAtTheRight)
{
    Owned<FwBrevRef, DisposeBrevReference> brev;
    ASSERT_EQ(CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), KYSTR("StandardAlert"), brev.Out()), noErr);
    // Items counts the numbered views: OK, cancel, the other button and help, then the static
    // texts. A double line window has two texts, which makes 6, and a single line window has one,
    // which makes 5.
    const struct {
        const char* name;
        WindowClass windowClass;
        size_t items;
    } windows[] = { { "DoubleLineSheet", kSheetWindowClass, 6 }, { "SingleLineSheet", kSheetWindowClass, 5 },
        { "DoubleLineAlert", kMovableAlertWindowClass, 6 }, { "SingleLineAlert", kMovableAlertWindowClass, 5 } };
    for (const auto& [name, windowClass, items] : windows) {
        const WindowRef window = Build(brev, MakeString(name));
        ASSERT_NE(window, nullptr) << name;
        WindowClass actual = 0;
        GetWindowClass(window, &actual);
        EXPECT_EQ(actual, windowClass) << name;
        const auto views = NumberedViews(window, 'dlog');
        // Stops the test here on a wrong count, because the lines below index the views without
        // checking.
        ASSERT_EQ(views.size(), items) << name;
        // Indexes 0 to 3 are the buttons, so the texts start at 4, the view with id 5.
        for (size_t i = 4; i < items; ++i)
            EXPECT_EQ(DataOf<ControlKind>(views[i], kControlKindTag).kind, kControlKindStaticText) << name << i;
        const Rect ok = BoundsOf(views[0]), cancel = BoundsOf(views[1]), other = BoundsOf(views[2]);
        // Cancel ends exactly 12 pixels before OK starts, whereas the other button need only end
        // somewhere left of cancel.
        EXPECT_EQ(cancel.right, ok.left - 12) << name;
        EXPECT_LT(other.right, cancel.left) << name;
        EXPECT_FALSE(IsControlVisible(views[3])) << "the help button shows only when asked for";
    }
    EXPECT_EQ(NumberedViews(Build(brev, KYSTR("AboutBox")), 'abou').size(), 5u);
}
