// Selection by rectangle in a list, in a composited window and in a port-based one, where the loop paints the
// marquee itself through offscreen worlds.
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/List/ListView.h"
#include "DataBrowser/View/BrowserView.h"
#include "Support/Desk.h"
#include "Support/ReportLog.h"

#include <Platform/KyString.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

namespace {

// Rect lists top, left, bottom, right, so the content area is 300 high and 400 wide, with its
// corner at (100, 100) on the screen.
constexpr Rect kContent { 100, 100, 400, 500 };
// In the window's own coordinates, 250 high and 300 wide. The four rows must leave empty space at
// the bottom of it, since the drags start there.
constexpr Rect kBrowserBounds { 10, 10, 260, 310 };
constexpr DataBrowserPropertyID kNameColumn = 'name';

// Gives item 3 the text "row 3". A request to set a value, or one for another property, gets an
// error and leaves ioData untouched.
OSStatus AnswerName(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    if (inSet || inProperty != kNameColumn)
        return errDataBrowserPropertyNotSupported;
    KyStringRef name = KyStringCreateWithFormat(nullptr, nullptr, KYSTR("row %u"), static_cast<unsigned>(inItem));
    const OSStatus status = SetDataBrowserItemDataText(ioData, name);
    // Balances the create above, whether or not setting the text succeeded.
    KyRelease(name);
    return status;
}

// The parameter chooses the window: true for a composited one, false for a port-based one.
class MarqueeTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        const WindowAttributes compositing = GetParam() ? WindowAttributes(kWindowCompositingAttribute) : 0;
        ASSERT_EQ(
            CreateNewWindow(kDocumentWindowClass, compositing | kWindowStandardHandlerAttribute, &kContent, &fWindow),
            noErr);
        ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserListView, &fBrowser), noErr);
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = &AnswerName;
        ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { kNameColumn, 'text', 0 };
        column.headerBtnDesc.minimumWidth = 100;
        column.headerBtnDesc.maximumWidth = 200;
        ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, 0), noErr);
        // With no array of ids, the items are numbered from 1, which is why the tests ask about
        // items 1 to 4.
        ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserNoItem, 4, nullptr, 0), noErr);
        ShowWindow(fWindow);
        fDesk.Run();
    }

    // The browser is not disposed on its own, as the window takes its controls with it.
    void TearDown() override { DisposeWindow(fWindow); }

    // The cast is unchecked. It holds because SetUp creates the browser in list view; a test that
    // switched the view style could not use this.
    TListView& List() { return *static_cast<TListView*>(TBrowser::FromControl(fBrowser)->View()); }

    /// A point of the view on the screen: the view's coordinates are the control's own in a composited window and
    /// the window's in a port-based one.
    static Desk::Spot OnScreen(Point inViewPoint)
    {
        // The point v 5, h 20 lands at v 115, h 130 in a composited window, where the browser's
        // own offset of 10 has to be added. In a port-based window the view's coordinates already
        // contain that offset, so the same point lands at v 105, h 120.
        const SInt16 top = GetParam() ? kBrowserBounds.top : 0;
        const SInt16 left = GetParam() ? kBrowserBounds.left : 0;
        return Point { SInt16(inViewPoint.v + kContent.top + top), SInt16(inViewPoint.h + kContent.left + left) };
    }

    // Rows count from 0 and items from 1: row 1 shows item 2. The point is halfway down the row
    // and 20 in from its left edge, at the current scroll position.
    Point RowPoint(UInt32 inRow)
    {
        const Rect row = List().RowBounds(inRow, List().ContentBounds(), List().GetScrollPosition());
        return Point { SInt16((row.top + row.bottom) / 2), SInt16(row.left + 20) };
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
};

} // namespace

TEST_P(MarqueeTest, ADragFromEmptySpaceSelectsTheRowsItSpans)
{
    const Rect content = List().ContentBounds();
    const Point below { SInt16(content.bottom - 10), SInt16(content.left + 40) };
    const Point middle = RowPoint(1);
    // The drag goes up from the empty space through row 3 to row 1, so the marquee spans rows 1 to
    // 3, which are items 2 to 4. Item 1, in row 0, stays out.
    fDesk.Press(OnScreen(below)).MoveTo(OnScreen(RowPoint(3))).MoveTo(OnScreen(middle)).Release().Run();
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 1));
    for (DataBrowserItemID item = 2; item <= 4; ++item)
        EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, item)) << item;

    // 40 above the top of the content, so the drag leaves the view. Taken at the edge, the mouse
    // still reaches row 0, and item 1 joins the selection.
    const Point outside { SInt16(content.top - 40), SInt16(content.left + 40) };
    fDesk.Press(OnScreen(below)).MoveTo(OnScreen(outside)).Release().Run();
    for (DataBrowserItemID item = 1; item <= 4; ++item)
        EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, item)) << "a mouse beyond the view is taken at its edge";
}

TEST_P(MarqueeTest, AStepThatMovesNeitherTheMouseNorTheContentChangesNothing)
{
    // The mouse rests on the edge of the zone above the rows: the loop asks to scroll up, by nothing.
    constexpr UInt32 kScrollUpByNothing = 0x1;
    const UPoint32 start = MakeUPoint32(5, 30);
    const UPoint32 last = MakeUPoint32(60, 40);
    // The step takes the current point by reference and may change it, so the last one is kept
    // apart for the comparison. The two start equal, which is what makes the mouse unmoved.
    UPoint32 current = last;
    // Made before the step so that what the step reports is caught.
    const ReportLog reports;
    const Point offset = List().UpdateSelectionStep(start, last, current, kScrollUpByNothing);
    EXPECT_EQ(offset.v, 0);
    EXPECT_TRUE(current == last);
    for (DataBrowserItemID item = 1; item <= 4; ++item)
        EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, item)) << item;
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_P(MarqueeTest, TheMarqueeShowsWhileTheButtonIsHeldAndIsGoneOnceItIsReleased)
{
    // Below the rows, where the marquee meets no item and nothing but the marquee changes on the screen.
    const Rect content = List().ContentBounds();
    const Point from { SInt16(content.bottom - 30), SInt16(content.left + 40) };
    const Point to { SInt16(content.bottom - 60), SInt16(content.left + 120) };
    // The content's corners go through OnScreen because the pixels are read from the screen, not
    // from the view.
    const DwPoint topLeft = OnScreen(Point { content.top, content.left }).where;
    const DwPoint bottomRight = OnScreen(Point { content.bottom, content.right }).where;
    const Rect area { SInt16(topLeft.y), SInt16(topLeft.x), SInt16(bottomRight.y), SInt16(bottomRight.x) };
    // Must be read before the press, as it is the reference for both later comparisons.
    const auto before = Desk::Pixels(area);
    std::vector<UInt32> during;
    fDesk.Press(OnScreen(from))
        .MoveTo(OnScreen(to))
        .Wait(0.1)
        .Then([&] { during = Desk::Pixels(area); })
        .Release()
        .Run();
    fDesk.Run();
    for (DataBrowserItemID item = 1; item <= 4; ++item)
        EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, item)) << item;
    // Without this check the next one would also pass if no marquee had ever been drawn.
    EXPECT_NE(during, before);
    EXPECT_EQ(Desk::Pixels(area), before);
}

// Runs the tests of the fixture twice, with false and with true.
INSTANTIATE_TEST_SUITE_P(Compositing, MarqueeTest, testing::Bool());

// The port-based loop draws into its offscreen worlds, yet asks where to scroll with the caller's port current, in
// whose coordinates the mouse is.
TEST(MarqueeLoopTest, ThePortBasedLoopAsksWhereToScrollInTheCallersPort)
{
    Desk desk;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &window), noErr);
    ShowWindow(window);
    desk.Run();
    // Makes the window's port current before the loop starts, since that is the port the scroll
    // callback compares against.
    SetPortWindowPort(window);
    // Counts the calls by the port that was current. It travels through the loop's untyped pointer
    // because the callbacks are plain functions and can capture nothing.
    struct Asked {
        GrafPtr caller = nullptr;
        int inCaller = 0;
        int elsewhere = 0;
    } asked { reinterpret_cast<GrafPtr>(GetWindowPort(window)) };
    const TrackSelectionScrollProc scroll = [](Point, void* ioAsked) -> UInt32 {
        auto& asked = *static_cast<Asked*>(ioAsked);
        // The conditional picks one of the two counters itself, not a copy, and that one is
        // incremented.
        ++(GetSkGlobalsThePort() == asked.caller ? asked.inCaller : asked.elsewhere);
        // Asks for no scrolling, and the update below answers with a zero offset, so the content
        // stays put during the loop.
        return 0;
    };
    const TrackSelectionRefreshProc refresh = [](RgnHandle, void*) {};
    const TrackSelectionUpdateProc update = [](const UPoint32&, const UPoint32&, UPoint32&, void*, UInt32) {
        return Point {};
    };
    constexpr Rect kLimit { 10, 10, 150, 300 };
    const UPoint32 offset = MakeUPoint32(0, 0);
    // Less the content's corner at 100, the press is at (30, 30) in the port, the very point
    // handed to the loop as its start. The move ends at v 80, h 100, still inside kLimit.
    desk.Press(Point { 130, 130 }).MoveTo(Point { 180, 200 }).Release();
    desk.Run([&] { TrackSelection({ 30, 30 }, true, &kLimit, &kLimit, &offset, scroll, refresh, update, &asked); });
    // More than one call is needed: the first could come before the loop has switched to an
    // offscreen world, and later ones show that it switches back before asking.
    EXPECT_GT(asked.inCaller, 1);
    EXPECT_EQ(asked.elsewhere, 0);
    // The caller's port must also be current again once the loop has returned.
    EXPECT_EQ(GetSkGlobalsThePort(), asked.caller);
    DisposeWindow(window);
}
