// Clicks and drags in a list on the screen.

#include "ListTest.h"
#include "Support/Desk.h"

namespace {

constexpr Rect kView { 10, 10, 110, 110 };
constexpr Point kCell { 16, 100 };

class ClickTest : public ListTest {
protected:
    /// The middle of a cell's left part, in the port and on the screen.
    static Point Local(SInt16 inRow, SInt16 inColumn = 0, Point inSize = kCell)
    {
        return Point { static_cast<SInt16>(kView.top + inRow * inSize.v + 5),
            static_cast<SInt16>(kView.left + inColumn * inSize.h + 10) };
    }
    static Point Global(SInt16 inRow, SInt16 inColumn = 0, Point inSize = kCell)
    {
        const Point local = Local(inRow, inColumn, inSize);
        return Point { static_cast<SInt16>(local.v + kContent.top), static_cast<SInt16>(local.h + kContent.left) };
    }

    bool ClickRow(ListHandle inList, SInt16 inRow, UInt16 inModifiers = 0, Desk* inDesk = nullptr)
    {
        Desk local;
        Desk& desk = inDesk != nullptr ? *inDesk : local;
        bool doubleClick = false;
        desk.Press(Global(inRow)).Release();
        desk.Run([&] { doubleClick = LClick(Local(inRow), inModifiers, inList); });
        return doubleClick;
    }

    /// Presses on the first cell, moves over the others and lets go.
    static void Drag(ListHandle inList, const std::vector<Cell>& inPath, UInt16 inModifiers, Point inSize = kCell)
    {
        Desk desk;
        desk.Press(Global(inPath.front().v, inPath.front().h, inSize));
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
    EXPECT_FALSE(ClickRow(list, 3));
    EXPECT_FALSE(ClickRow(list, 2));
    // Past the double-click time the same cell is clicked once again.
    Desk pause;
    pause.Wait(GetDblTime() / 60.0 + 0.5);
    pause.Run();
    EXPECT_FALSE(ClickRow(list, 2));
    EXPECT_TRUE(ClickRow(list, 2));
    EXPECT_TRUE(CellIsSelected(Cell { 2, 0 }, list));
    EXPECT_FALSE(CellIsSelected(Cell { 3, 0 }, list));
    EXPECT_EQ(LLastClick(list).v, 2);
    EXPECT_EQ(LLastClick_Hack(list), 2 << 16);
}

TEST_F(ClickTest, ModifiersExtendAndToggleTheSelection)
{
    const ListHandle list = Make(5, 1, kView, kCell);
    ClickRow(list, 1);
    ClickRow(list, 3, kShiftKeyModifier);
    EXPECT_EQ(Cells(list), "|*|*|*|");
    ClickRow(list, 2, kCommandKeyModifier);
    EXPECT_EQ(Cells(list), "|*||*|");
    SetListOnlyOne(list, true);
    ClickRow(list, 4, kShiftKeyModifier);
    EXPECT_EQ(Cells(list), "||||*");
}

TEST_F(ClickTest, APlainDragMovesASingleSelection)
{
    const ListHandle list = Make(5, 1, kView, kCell);
    Desk desk;
    bool doubleClick = true;
    desk.Press(Global(0)).MoveTo(Global(1)).MoveTo(Global(3)).Release();
    desk.Run([&] { doubleClick = LClick(Local(0), 0, list); });
    EXPECT_FALSE(doubleClick);
    EXPECT_EQ(Cells(list), "|||*|");
    Point mouse;
    GetListMouseLocation(list, &mouse);
    EXPECT_EQ(mouse.v, Local(3).v);
}

TEST_F(ClickTest, AShiftDragReshapesTheRectangleFromTheAnchorAndClearsWhatItLeaves)
{
    constexpr Point kSmall { 16, 25 };
    const ListHandle list = Make(4, 4, kView, kSmall);
    Drag(list, { Cell { 0, 0 } }, 0, kSmall);
    Drag(list, { Cell { 3, 3 } }, kCommandKeyModifier, kSmall);
    EXPECT_EQ(Cells(list), "*,,,|,,,|,,,|,,,*");
    // The anchor is the top-left corner; the cell selected outside goes at the press, the rows and columns left
    // behind as the mouse moves.
    Drag(list, { Cell { 1, 1 }, Cell { 2, 2 }, Cell { 1, 3 }, Cell { 3, 1 } }, kShiftKeyModifier, kSmall);
    EXPECT_EQ(Cells(list), "*,*,,|*,*,,|*,*,,|*,*,,");
    // Above the selection, the anchor is its bottom-right corner.
    for (SInt16 row = 0; row < 4; ++row)
        for (SInt16 column = 0; column < 4; ++column)
            LSetSelect(false, Cell { row, column }, list);
    LSetSelect(true, Cell { 1, 1 }, list);
    LSetSelect(true, Cell { 3, 3 }, list);
    Drag(list, { Cell { 0, 2 }, Cell { 2, 0 }, Cell { 1, 2 } }, kShiftKeyModifier, kSmall);
    EXPECT_EQ(Cells(list), ",,,|,,*,*|,,*,*|,,*,*");
}

TEST_F(ClickTest, TenThousandCellsScrollAndSelectAsFastAsAHundredAndAMillionNearlySo)
{
    constexpr Point kSmall { 16, 25 };
    std::vector<Cell> path;
    for (SInt16 step = 0; step < 40; ++step)
        path.push_back(Cell { static_cast<SInt16>(2 + step % 4), static_cast<SInt16>(step % 3) });
    // Scrolls a row at a time down and back, clicks a cell and drags with Shift, to and fro over a few cells.
    const auto use = [&](ListHandle inList) {
        return [&, inList] {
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
        EXPECT_TRUE(CellIsSelected(Cell { 3, 0 }, list));
        EXPECT_FALSE(CellIsSelected(Cell { 6, 0 }, list));
    }
    EXPECT_LE(tenThousand, 1.5 * hundred + 0.02);
    // A click still walks the entries a few times, to clear the selection and find the anchor; each mouse move
    // does not.
    EXPECT_LE(million, 3 * hundred + 0.25);
}

ListHandle gLoopList = nullptr;
bool gLoopSelects = false;

Boolean SelectTheLastRowOnce()
{
    if (gLoopSelects)
        LSetSelect(true, Cell { 7, 0 }, gLoopList);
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
    EXPECT_FALSE(gLoopSelects);
    EXPECT_EQ(Cells(list), "*|*|*|*||||");
    SetListClickLoop(list, nullptr);
}

} // namespace
