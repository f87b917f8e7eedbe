// Clicks and drags in a list on the screen.

#include "ListTest.h"
#include "Support/Desk.h"

namespace {

constexpr Rect kView { 10, 10, 110, 110 };
constexpr Point kCell { 16, 100 };

class ClickTest : public ListTest {
protected:
    /// The middle of a cell's left part, in the port and on the screen.
    static Point Local(SInt16 inRow) { return Point { static_cast<SInt16>(kView.top + inRow * kCell.v + 5), 20 }; }
    static Point Global(SInt16 inRow)
    {
        const Point local = Local(inRow);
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
};

TEST_F(ClickTest, ASecondQuickClickOnTheSameCellIsADoubleClick)
{
    const ListHandle list = Make(5, 1, kView, kCell);
    EXPECT_FALSE(ClickRow(list, 2));
    EXPECT_TRUE(ClickRow(list, 2));
    EXPECT_FALSE(ClickRow(list, 3));
    EXPECT_FALSE(ClickRow(list, 2));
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

} // namespace
