// Clicks and drags in a list on the screen.

#include "ListTest.h"
#include "Support/Desk.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

namespace {

constexpr Rect kView { 10, 10, 110, 110 };
constexpr Point kCell { 16, 100 };

// Each test plays a scripted mouse through Desk while LClick tracks it. The script works in screen
// coordinates and LClick takes port coordinates, so the helpers build both from one Local point;
// if the two came apart, the press and the tracking would begin in different cells.
class ClickTest : public ListTest {
protected:
    /// The middle of a cell's left part, in the port and on the screen.
    static Point Local(SInt16 inRow, SInt16 inColumn = 0, Point inSize = kCell)
    {
        // Row 2 with the default cell gives v = 10 + 2 * 16 + 5 = 47 and h = 20. The row is not
        // checked against the list, so a row past the last one gives a point in the blank part of
        // the view.
        return Point { static_cast<SInt16>(kView.top + inRow * inSize.v + 5),
            static_cast<SInt16>(kView.left + inColumn * inSize.h + 10) };
    }
    static Point Global(SInt16 inRow, SInt16 inColumn = 0, Point inSize = kCell)
    {
        return OnScreen(Local(inRow, inColumn, inSize));
    }
    /// A point of the port on the screen.
    static Point OnScreen(Point inLocal)
    {
        return Point { static_cast<SInt16>(inLocal.v + kContent.top), static_cast<SInt16>(inLocal.h + kContent.left) };
    }

    // Returns what LClick says of a double click. The list keeps its last click between calls, so
    // the order and the pace of the calls in a test matter.
    bool ClickRow(ListHandle inList, SInt16 inRow, UInt16 inModifiers = 0, Desk* inDesk = nullptr)
    {
        Desk local;
        Desk& desk = inDesk != nullptr ? *inDesk : local;
        bool doubleClick = false;
        // The release has to be in the script before LClick starts, because LClick does not come
        // back until its tracking ends.
        desk.Press(Global(inRow)).Release();
        desk.Run([&] { doubleClick = LClick(Local(inRow), inModifiers, inList); });
        return doubleClick;
    }

    /// Presses on the first cell, moves over the others and lets go.
    static void Drag(ListHandle inList, const std::vector<Cell>& inPath, UInt16 inModifiers, Point inSize = kCell)
    {
        Desk desk;
        // The path must hold at least one cell, since front() of an empty vector is undefined.
        // inSize must be the cell size the list was made with: column 1 is at h = 45 for 25-pixel
        // cells but at h = 120, outside the view, for the default ones.
        desk.Press(Global(inPath.front().v, inPath.front().h, inSize));
        // The first cell is visited again here, so a path of one cell moves nowhere and amounts to
        // a click.
        for (const Cell cell : inPath)
            desk.MoveTo(Global(cell.v, cell.h, inSize));
        desk.Release();
        desk.Run([&] { LClick(Local(inPath.front().v, inPath.front().h, inSize), inModifiers, inList); });
    }
};

TEST_F(ClickTest, ASecondQuickClickOnTheSameCellIsADoubleClick)
{
    const ListHandle list = Make(5, 1, kView, kCell);
    EXPECT_FALSE(ClickRow(list, 2));
    EXPECT_TRUE(ClickRow(list, 2));
    // A click on another cell starts afresh, and it also replaces the remembered cell, which is
    // why the return to row 2 below is a first click too.
    EXPECT_FALSE(ClickRow(list, 3));
    EXPECT_FALSE(ClickRow(list, 2));
    // Past the double-click time the same cell is clicked once again.
    Desk pause;
    // GetDblTime counts ticks of a sixtieth of a second. A setting of 30 ticks would give 0.5 +
    // 0.5 = 1 second, well past the limit. Without the wait the next click on row 2 would pair
    // with the one just made.
    pause.Wait(GetDblTime() / 60.0 + 0.5);
    pause.Run();
    EXPECT_FALSE(ClickRow(list, 2));
    EXPECT_TRUE(ClickRow(list, 2));
    EXPECT_TRUE(CellIsSelected(Cell { 2, 0 }, list));
    EXPECT_FALSE(CellIsSelected(Cell { 3, 0 }, list));
    EXPECT_EQ(LLastClick(list).v, 2);
    // The cell comes back packed in one number, the row in the upper 16 bits and the column, here
    // 0, in the lower.
    EXPECT_EQ(LLastClick_Hack(list), 2 << 16);
}

TEST_F(ClickTest, ModifiersExtendAndToggleTheSelection)
{
    const ListHandle list = Make(5, 1, kView, kCell);
    ClickRow(list, 1);
    ClickRow(list, 3, kShiftKeyModifier);
    // Cells writes the rows with a bar between them and a star for a selected cell, so five rows
    // always have four bars. Here rows 1 to 3 are selected, as Shift fills the span from the
    // earlier click.
    EXPECT_EQ(Cells(list), "|*|*|*|");
    ClickRow(list, 2, kCommandKeyModifier);
    EXPECT_EQ(Cells(list), "|*||*|");
    SetListOnlyOne(list, true);
    // With only one cell allowed, Shift no longer extends: row 4 replaces both rows that were
    // selected.
    ClickRow(list, 4, kShiftKeyModifier);
    EXPECT_EQ(Cells(list), "||||*");
}

TEST_F(ClickTest, TwoQuickClicksBelowTheLastRowAreADoubleClickThatSelectsNothing)
{
    const ListHandle list = Make(3, 1, kView, kCell);
    LSetSelect(true, Cell { 1, 0 }, list);
    // Row 4 of a three-row list is at v = 10 + 64 + 5 = 79. The rows end at 58 and the view at
    // 110, so the click is inside the view but on no cell.
    EXPECT_FALSE(ClickRow(list, 4));
    EXPECT_EQ(Cells(list), "||");
    // A cell is selected again so that the second click has something to clear; otherwise its
    // empty result would prove nothing.
    LSetSelect(true, Cell { 0, 0 }, list);
    EXPECT_TRUE(ClickRow(list, 4));
    EXPECT_EQ(Cells(list), "||");
    // The row is remembered as if it existed, which is what lets the second click match the first.
    EXPECT_EQ(LLastClick(list).v, 4);
}

// A click loop returns false to end the tracking and true to let it go on.
Boolean EndTrackingAtOnce()
{
    return false;
}

TEST_F(ClickTest, AClickLoopThatEndsTheTrackingAtOnceLeavesTheFirstClicksSelection)
{
    const ListHandle list = Make(5, 1, kView, kCell);
    SetListClickLoop(list, EndTrackingAtOnce);
    Drag(list, { Cell { 1, 0 }, Cell { 2, 0 }, Cell { 3, 0 } }, 0);
    EXPECT_EQ(Cells(list), "|*|||");
    Point mouse;
    GetListMouseLocation(list, &mouse);
    // The mouse location stays at the press, v = 10 + 16 + 5 = 31, although the script goes on to
    // rows 2 and 3.
    EXPECT_EQ(mouse.v, Local(1).v);
}

// Every case selects some rows, clicks one row with the modifiers and compares the whole list.
// Without flags, a plain click on a selected cell keeps the other selected cells, and Command
// takes the clicked cell out. With NoExtend, Shift adds the clicked row without the rows between;
// with ExtendDrag, a plain click adds to the selection, unless NoDisjoint or NoRect is set as
// well.
TEST_F(ClickTest, TheSelectionFlagsDecideWhatAClickDoesToTheCellsAlreadySelected)
{
    const struct {
        UInt8 flags;
        std::vector<SInt16> selected;
        UInt16 modifiers;
        SInt16 row;
        std::string after;
    } cases[] = {
        { 0, { 1, 3 }, 0, 3, "|*||*|" },
        { NoDisjoint, { 1, 3 }, kCommandKeyModifier, 3, "|||*|" },
        { 0, { 1, 3 }, kCommandKeyModifier, 3, "|*|||" },
        { UseSense, { 1, 2, 3 }, kShiftKeyModifier, 2, "||||" },
        { UseSense | NoRect, { 1, 2, 3 }, kShiftKeyModifier, 2, "|||*|" },
        { NoExtend, { 0 }, kShiftKeyModifier, 3, "*|||*|" },
        { NoRect, { 0 }, kShiftKeyModifier, 3, "*|*|*|*|" },
        { ExtendDrag, { 0 }, 0, 3, "*|||*|" },
        { ExtendDrag | NoDisjoint, { 0 }, 0, 3, "|||*|" },
        { ExtendDrag | NoRect, { 0 }, 0, 3, "|||*|" },
        { ExtendDrag | UseSense, { 0, 3 }, 0, 3, "*||||" },
    };
    for (const auto& c : cases) {
        // A new list for each case keeps the selection and the last click of one case out of the
        // next.
        const ListHandle list = Make(5, 1, kView, kCell);
        SetListSelectionFlags(list, c.flags);
        for (const SInt16 row : c.selected)
            LSetSelect(true, Cell { row, 0 }, list);
        ClickRow(list, c.row, c.modifiers);
        // The flags are widened to int because a stream would print a UInt8 as a character.
        EXPECT_EQ(Cells(list), c.after) << "flags " << int { c.flags } << ", modifiers " << c.modifiers;
    }
}

TEST_F(ClickTest, AnEmptyCellOfANoNilHiliteListNeverChangesUnderAClick)
{
    const ListHandle list = Make(3, 1, kView, kCell);
    SetListNoNilHilite(list, true);
    Set(list, Cell { 0, 0 }, "a");
    Set(list, Cell { 2, 0 }, "c");
    ClickRow(list, 0);
    ClickRow(list, 2, kShiftKeyModifier);
    // The Shift click spans rows 0 to 2, but row 1 has no data and is passed over. The later plain
    // click on row 1 still clears the other two.
    EXPECT_EQ(Cells(list), "a*||c*");
    ClickRow(list, 1);
    EXPECT_EQ(Cells(list), "a||c");
}

TEST_F(ClickTest, APlainDragMovesASingleSelection)
{
    const ListHandle list = Make(5, 1, kView, kCell);
    Desk desk;
    // Starts as true so that the check below can pass only if LClick really returned false.
    bool doubleClick = true;
    desk.Press(Global(0)).MoveTo(Global(1)).MoveTo(Global(3)).Release();
    desk.Run([&] { doubleClick = LClick(Local(0), 0, list); });
    EXPECT_FALSE(doubleClick);
    EXPECT_EQ(Cells(list), "|||*|");
    Point mouse;
    GetListMouseLocation(list, &mouse);
    // The location follows the drag to its last point, v = 10 + 48 + 5 = 63, in the port's
    // coordinates and not the screen's.
    EXPECT_EQ(mouse.v, Local(3).v);
}

TEST_F(ClickTest, AShiftDragReshapesTheRectangleFromTheAnchorAndClearsWhatItLeaves)
{
    constexpr Point kSmall { 16, 25 };
    const ListHandle list = Make(4, 4, kView, kSmall);
    Drag(list, { Cell { 0, 0 } }, 0, kSmall);
    // Command adds the far corner to the first cell, which leaves two separate cells for the Shift
    // drag to begin with.
    Drag(list, { Cell { 3, 3 } }, kCommandKeyModifier, kSmall);
    EXPECT_EQ(Cells(list), "*,,,|,,,|,,,|,,,*");
    // The anchor is the top-left corner; the cell selected outside goes at the press, the rows and columns left
    // behind as the mouse moves.
    Drag(list, { Cell { 1, 1 }, Cell { 2, 2 }, Cell { 1, 3 }, Cell { 3, 1 } }, kShiftKeyModifier, kSmall);
    // The last point is row 3, column 1, so the rectangle from the corner covers rows 0 to 3 and
    // columns 0 and 1. The step before it had reached column 3, and columns 2 and 3 were dropped
    // on the way.
    EXPECT_EQ(Cells(list), "*,*,,|*,*,,|*,*,,|*,*,,");
    // Above the selection, the anchor is its bottom-right corner.
    for (SInt16 row = 0; row < 4; ++row)
        for (SInt16 column = 0; column < 4; ++column)
            LSetSelect(false, Cell { row, column }, list);
    LSetSelect(true, Cell { 1, 1 }, list);
    LSetSelect(true, Cell { 3, 3 }, list);
    // The selected cells span rows 1 to 3 and columns 1 to 3, so the press above them anchors at
    // row 3, column 3. The drag ends at row 1, column 2, which leaves rows 1 to 3 of columns 2 and
    // 3.
    Drag(list, { Cell { 0, 2 }, Cell { 2, 0 }, Cell { 1, 2 } }, kShiftKeyModifier, kSmall);
    EXPECT_EQ(Cells(list), ",,,|,,*,*|,,*,*|,,*,*");
}

TEST_F(ClickTest, TenThousandCellsScrollAndSelectAsFastAsAHundredAndAMillionNearlySo)
{
    constexpr Point kSmall { 16, 25 };
    std::vector<Cell> path;
    // The path stays in rows 2 to 5 and columns 0 to 2, and each step changes the cell. Step 39
    // ends it at row 2 + 3 = 5, column 0.
    for (SInt16 step = 0; step < 40; ++step)
        path.push_back(Cell { static_cast<SInt16>(2 + step % 4), static_cast<SInt16>(step % 3) });
    // Scrolls a row at a time down and back, clicks a cell and drags with Shift, to and fro over a few cells.
    const auto use = [&](ListHandle inList) {
        // The inner function is called after the outer one has returned, so it copies the list
        // handle; a reference to the parameter would dangle.
        return [&, inList] {
            // Fifteen rows down and fifteen back end at the top again, so the drags, whose points
            // count rows from the top of the view, hit the same cells in every run.
            for (SInt16 rows : { 1, -1 })
                for (int step = 0; step < 15; ++step)
                    LScroll(0, rows, inList);
            Drag(inList, { Cell { 1, 0 } }, 0, kSmall);
            Drag(inList, path, kShiftKeyModifier, kSmall);
        };
    };
    const std::vector<ListHandle> lists { Make(25, 4, kView, kSmall, true), Make(2'500, 4, kView, kSmall, true),
        Make(31'250, 32, kView, kSmall, true) };
    const auto [hundred, tenThousand, million] = QuickestInTurns(use(lists[0]), use(lists[1]), use(lists[2]));
    for (const ListHandle list : lists) {
        // The click on row 1 sets the anchor and the path ends on row 5, both in column 0. So row
        // 3 is inside the final selection and row 6 outside, whatever the size of the list.
        EXPECT_TRUE(CellIsSelected(Cell { 3, 0 }, list));
        EXPECT_FALSE(CellIsSelected(Cell { 6, 0 }, list));
    }
    // The fixed addend keeps timer noise from deciding when the times are tiny: a hundred cells at
    // 0.01 allow 0.015 + 0.02 = 0.035.
    EXPECT_LE(tenThousand, 1.5 * hundred + 0.02);
    // A click still walks the entries a few times, to clear the selection and find the anchor; each mouse move
    // does not.
    EXPECT_LE(million, 3 * hundred + 0.25);
}

// Looks at column 0 only and counts from row 0, so it suits lists of one column whose data starts
// at the origin.
std::vector<SInt16> SelectedRows(ListHandle inList)
{
    std::vector<SInt16> rows;
    for (SInt16 row = 0; row < (**inList).dataBounds.bottom; ++row) {
        if (CellIsSelected(Cell { row, 0 }, inList))
            rows.push_back(row);
    }
    return rows;
}

/// The first point down the middle of the bar that hits the part.
Point PartOfBar(ControlRef inBar, ControlPartCode inPart)
{
    Rect bounds {};
    GetControlBounds(inBar, &bounds);
    const SInt16 middle = static_cast<SInt16>((bounds.left + bounds.right) / 2);
    for (SInt16 v = bounds.top; v < bounds.bottom; ++v) {
        if (TestControl(inBar, Point { v, middle }) == inPart)
            return Point { v, middle };
    }
    // The failure is recorded without leaving the function, because the fatal assertions cannot be
    // used where a value is returned. The caller then goes on with the top of the bar.
    ADD_FAILURE() << "no part " << inPart;
    return Point { bounds.top, middle };
}

TEST_F(ClickTest, AClickInTheScrollBarTracksTheBarAndLeavesTheSelectionAndTheLastClick)
{
    const ListHandle list = Make(40, 1, kView, kCell, true);
    const ControlRef bar = (**list).vScroll;
    ASSERT_NE(bar, nullptr);
    // As the window's first update does, which gives the bar its range.
    LUpdate(OwnedRegion(kView), list);
    // The application hands the window's clicks to the list alone.
    const EventTypeSpec mouseDown { kEventClassMouse, kEventMouseDown };
    EventHandlerRef taker = nullptr;
    // Returning noErr marks the mouse-down as handled, so it goes no further and LClick alone
    // tracks the press.
    InstallEventHandler(
        GetWindowEventTarget(fWindow), [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; }, 1,
        &mouseDown, nullptr, &taker);
    const ScopeExit remove([&] { RemoveEventHandler(taker); });
    // LClick is called from a step of the script, after the press; the wait, the move and the
    // release that follow are played while it tracks.
    const auto press = [&](Point inLocal, Point inRelease) {
        Desk desk;
        desk.Press(OnScreen(inLocal))
            .Then([&] { EXPECT_FALSE(LClick(inLocal, 0, list)); })
            .Wait(0.3)
            .MoveTo(OnScreen(inRelease))
            .Release()
            .Run();
        // The data starts at row 0, so the bar's value and the first visible row must be the same
        // number.
        EXPECT_EQ(GetControl32BitValue(bar), (**list).visible.top);
        return (**list).visible.top;
    };
    const Point down = PartOfBar(bar, kViewPartDownButton);
    const SInt16 afterArrow = press(down, down);
    EXPECT_GT(afterArrow, 0) << "the arrow scrolls while it is held";

    // Looked up only now, since the arrow press has scrolled the list and moved the thumb.
    const Point thumb = PartOfBar(bar, kViewPartIndicator);
    EXPECT_GT(press(thumb, Point { static_cast<SInt16>(thumb.v + 30), thumb.h }), afterArrow)
        << "the thumb follows the mouse and the list follows the thumb";

    EXPECT_TRUE(SelectedRows(list).empty());
    EXPECT_EQ(LLastClick(list).v, -1) << "a click in the bar is no click on a cell";
}

TEST_F(ClickTest, ADragPastTheViewScrollsFasterTheLongerItIsHeldAndSelectsTheEdgeRow)
{
    constexpr SInt16 kRows = 100;
    // Five whole rows fill the view.
    constexpr Point kTall { 20, 100 };
    const ListHandle list = Make(kRows, 1, kView, kTall, true);
    LUpdate(OwnedRegion(kView), list);
    // Twenty pixels under the view, at v = 130; its counterpart above is at v = -10. Both keep the
    // column's h, so only the vertical direction asks for scrolling.
    const Point below { static_cast<SInt16>(kView.bottom + 20), Local(0).h };
    const Point above { static_cast<SInt16>(kView.top - 20), Local(0).h };
    SInt16 afterHalfASecond = 0;
    Desk desk;
    desk.Press(Global(1, 0, kTall))
        .MoveTo(OnScreen(below))
        .Wait(0.5)
        .Then([&] { afterHalfASecond = (**list).visible.top; })
        .Wait(1.5)
        .Then([&] {
            EXPECT_EQ((**list).visible.bottom, kRows) << "held on, it reaches the end";
            EXPECT_TRUE(CellIsSelected(Cell { kRows - 1, 0 }, list)) << "the row at the edge follows the mouse";
        })
        .MoveTo(OnScreen(above))
        .Wait(2.0)
        .Release();
    desk.Run([&] { LClick(Local(1, 0, kTall), 0, list); });
    EXPECT_GT(afterHalfASecond, 0);
    // Fewer than 10 rows in half a second would make fewer than 40 in two seconds at a steady
    // pace, yet the list has moved 95 rows by then. Only a growing speed meets both checks.
    EXPECT_LT(afterHalfASecond, 10) << "it starts a row at a time";
    EXPECT_EQ((**list).visible.top, 0);
    // The braces make a vector holding the one row 0; parentheses would make an empty vector.
    EXPECT_EQ(SelectedRows(list), std::vector<SInt16> { 0 }) << "the first row alone, at the top";
}

// A click loop takes no arguments, so the list and the one-time switch reach it through globals.
ListHandle gLoopList = nullptr;
bool gLoopSelects = false;

Boolean SelectTheLastRowOnce()
{
    if (gLoopSelects)
        LSetSelect(true, Cell { 7, 0 }, gLoopList);
    // Cleared after the first call, so that a later call cannot select the row again and hide
    // whether the drag removed it.
    gLoopSelects = false;
    return true;
}

TEST_F(ClickTest, ASelectionThatTheClickLoopMakesIsClearedByTheNextShiftDragStep)
{
    const ListHandle list = Make(8, 1, kView, kCell);
    ClickRow(list, 0);
    gLoopList = list;
    gLoopSelects = true;
    SetListClickLoop(list, SelectTheLastRowOnce);
    Drag(list, { Cell { 2, 0 }, Cell { 3, 0 } }, kShiftKeyModifier);
    // Shows that the loop did run; without this the next check could pass with row 7 never
    // selected.
    EXPECT_FALSE(gLoopSelects);
    // The rectangle runs from row 0, clicked first, to row 3, where the drag ends. Row 7 lies
    // outside it and is gone, although the drag itself had not selected it.
    EXPECT_EQ(Cells(list), "*|*|*|*||||");
    SetListClickLoop(list, nullptr);
}

} // namespace
