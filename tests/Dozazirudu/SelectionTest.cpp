// The selection on its own: its states, click counting, auto-scroll steps, shift-extension and the URLs that a
// command-click may open.

#include "Dozazirudu/Selection/Selection.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <Plexa/InputState.h>

namespace {

/// A selection without an engine: what it decides by itself.
class LoneSelection : public CSelection {
public:
    // Setup takes two steps: construction, then ISelection. The constructor and destructor pair
    // ISelection with Free, so a selection on the stack is torn down when its test ends, even
    // after a failed assertion.
    LoneSelection() { ISelection(); }
    ~LoneSelection() override { Free(); }

    // Plants the state that a previous click would have left, so CalcCountClicks can be tested
    // without events or waiting.
    void LastClick(Point inWhere, UInt32 inWhen, SInt8 inCount)
    {
        fClickPoint = inWhere;
        fClickTime = inWhen;
        fCountClick = inCount;
    }
    void Extend(const TCharOffsetRange& inRange, Boolean inPin) { ExtendSelection(inRange, inPin); }
    void Anchor(SInt32 inOffset) { fAnchorOffset = { inOffset, false }; }
};

}

TEST(SelectionTest, ASelectionStartsInactiveAndGoesThroughOffWhenItsRangeChanges)
{
    LoneSelection selection;
    EXPECT_EQ(selection.GetSelStat(), kSelectionInactive);
    selection.Focus(true, true);
    EXPECT_EQ(selection.GetSelStat(), kSelectionActive);

    EXPECT_TRUE(selection.SetSelectionRange({ 2, 5 }, true, false));
    TCharOffsetRange range {};
    selection.GetSelectionRange(&range);
    EXPECT_EQ(range, TCharOffsetRange(2, 5));
    // The previous range is the one held before the last change, here the empty range that the
    // selection started with.
    selection.GetPreviousSelectionRange(&range);
    EXPECT_EQ(range, TCharOffsetRange(0, 0));
    EXPECT_FALSE(selection.SetSelectionRange({ 2, 5 }, true, false)) << "the same range, already active";

    // The result reports a changed range, not a changed state: the same range turns the selection
    // from off to active and still gives false.
    selection.SetSelStat(kSelectionOff, false);
    EXPECT_FALSE(selection.SetSelectionRange({ 2, 5 }, true, false)) << "a forced redraw of the same range";
    EXPECT_EQ(selection.GetSelStat(), kSelectionActive);
    EXPECT_TRUE(selection.SetSelectionRange({ 7, 3 }, false, false));
    selection.GetSelectionRange(&range);
    EXPECT_EQ(range, TCharOffsetRange(3, 7)) << "ends in order";

    selection.Focus(false, false);
    EXPECT_EQ(selection.GetSelStat(), kSelectionInactive);
    // The new range is stored although the selection stays inactive, so a true result does not
    // mean that it is shown.
    EXPECT_TRUE(selection.SetSelectionRange({ 1, 1 }, true, false));
    EXPECT_EQ(selection.GetSelStat(), kSelectionInactive) << "forcing is ignored while inactive";
    EventRecord click {};
    EXPECT_FALSE(selection.Click(click, nullptr, nullptr, nullptr)) << "clicks are refused while inactive";
}

TEST(SelectionTest, ASelectionHasNoCaretAndAskingForOneIsReported)
{
    LoneSelection selection;
    selection.Focus(true, true);
    selection.SetSelectionRange({ 2, 5 }, true, false);
    // The log has to exist before GetCaretRect is called, so that it holds the report.
    const ReportLog reports;
    // Sevens instead of zeros tell a rectangle left untouched from one that was cleared.
    TLongRect caret { 7, 7, 7, 7 };
    EXPECT_FALSE(selection.GetCaretRect(&caret));
    EXPECT_EQ(caret, TLongRect(7, 7, 7, 7)) << "a stale caret is not handed out";
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Plexa: fSelRange.IsEmpty()");
}

TEST(SelectionTest, ClicksCountOnlyCloseInTimeAndPlace)
{
    LoneSelection selection;
    const UInt32 soon = GetDblTime();
    // Point lists v before h. One pixel off in either or both directions still counts, two pixels
    // start again at 1. The interval is inclusive: a click exactly GetDblTime later turns 2 into
    // 3, one tick more gives 1. Counts go on past three, as 4 becomes 5.
    const struct {
        Point where;
        UInt32 after;
        SInt8 previous, count;
    } cases[] = {
        { { 10, 11 }, 1, 1, 2 },
        { { 10, 12 }, 1, 1, 1 },
        { { 11, 11 }, 1, 3, 4 },
        { { 9, 10 }, 1, 4, 5 },
        { { 10, 10 }, soon + 1, 2, 1 },
        { { 10, 10 }, soon, 2, 3 },
    };
    for (const auto& c : cases) {
        // Each case starts again from a click at (10, 10) at time 100, so no row depends on the
        // one before.
        selection.LastClick({ 10, 10 }, 100, c.previous);
        EXPECT_EQ(selection.CalcCountClicks(c.where, 100 + c.after), c.count)
            << c.where.h << "," << c.where.v << " after " << c.after;
    }
}

TEST(SelectionTest, AutoScrollGrowsWithTheDistanceOutsideTheView)
{
    // The amount doubles from 5 up to 320 and then stays there. The pairs 19 and 20, 79 and 80,
    // 199 and 200 sit on either side of a step.
    const struct {
        SInt32 distance, amount;
    } cases[] = { { 1, 5 }, { 19, 5 }, { 20, 10 }, { 25, 10 }, { 45, 20 }, { 79, 40 }, { 80, 80 }, { 100, 80 },
        { 199, 160 }, { 200, 320 }, { 250, 320 }, { 5000, 320 } };
    for (const auto& c : cases)
        EXPECT_EQ(CSelection::AutoScrollAmount(c.distance), c.amount) << c.distance;
}

TEST(SelectionTest, ShiftExtensionMovesTheNearerEdgeOrTheEnd)
{
    // The selection is 10 to 20. Offset 12 is 2 from the start and 8 from the end, so the start
    // moves; 18 is nearer the end, so the end moves. Outside the range, the edge on that side
    // moves out.
    const struct {
        TCharOffsetRange extension;
        TCharOffsetRange result;
    } cases[] = {
        { { 2, 2 }, { 2, 20 } },
        { { 25, 25 }, { 10, 25 } },
        { { 12, 12 }, { 12, 20 } },
        { { 18, 18 }, { 10, 18 } },
    };
    for (const auto& c : cases) {
        // Extending changes the range, so each case needs a fresh selection.
        LoneSelection selection;
        selection.Focus(true, true);
        selection.SetSelectionRange({ 10, 20 }, true, false);
        selection.Extend(c.extension, false);
        TCharOffsetRange range {};
        selection.GetSelectionRange(&range);
        EXPECT_EQ(range.Start(), c.result.Start()) << c.extension.Start();
        EXPECT_EQ(range.End(), c.result.End()) << c.extension.Start();
    }
}

TEST(SelectionTest, OnlyAbsoluteWebFileTransferAndMailAddressesAreOpened)
{
    // The scheme matches in either case, but it is not enough alone: "http:" and "http:relative"
    // lack the slashes and a host, and "mailto:nobody" is refused as well.
    const struct {
        std::u16string_view text;
        bool opens;
    } cases[] = {
        { u"http://example.org", true },
        { u"HTTPS://example.org/a?b=c", true },
        { u"ftp://files.example.org/x", true },
        { u"mailto:someone@example.org", true },
        { u"file:///etc/passwd", false },
        { u"javascript:alert(1)", false },
        { u"example.org", false },
        { u"http:", false },
        { u"http:relative", false },
        { u"mailto:nobody", false },
        { u"/Applications/Tool", false },
        { u"word", false },
        { u"x-private://open", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSelection::IsOpenableURL(c.text), c.opens) << std::string(c.text.begin(), c.text.end());
}
