// Where on the screen a menu may go, and the window that it opens in.
#include "Menus/TrackingFixture.h"

#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuData.h"

namespace {

class MenuWindowTest : public TrackingFixture {
protected:
    MenuWindowTest()
        : TrackingFixture(Drawn::kByProcedure)
    {
    }

    /// The menu's window while it is open at a point.
    CGrafPtr PortWhenOpenAt(MenuRef inMenu, Point inWhere)
    {
        CGrafPtr port = nullptr;
        fDesk.Then([&] { port = GetMenuData(inMenu)->GetPort(); }).Key(kVirtualKeyEscape);
        TrackPopUp(inMenu, inWhere);
        return port;
    }
};

TEST_F(MenuWindowTest, PositioningBoundsLeaveTheBarToMenusThatOpenBelowIt)
{
    constexpr SInt16 kInset = 6;
    const Rect screen = (*GetMainDevice())->gdRect;
    const auto bar = SInt16(GetMBarHeightInPixels());
    ASSERT_GT(bar, 0);
    const struct {
        ThemeMenuType type;
        bool barShown;
        SInt16 top;
    } cases[] = {
        { kThemeMenuTypePullDown, true, bar },
        { kThemeMenuTypePopUp, true, kInset },
        { kThemeMenuTypeHierarchical, true, SInt16(bar + kInset) },
        { kThemeMenuTypePullDown, false, kInset },
        { kThemeMenuTypeHierarchical, false, kInset },
    };
    for (const auto& row : cases) {
        row.barShown ? ShowMenuBar() : HideMenuBar();
        Rect bounds {};
        GetAvailableMenuPositioningBounds(GetMainDevice(), row.type, false, &bounds);
        // A launcher bar along the bottom may take its own room there.
        EXPECT_EQ(bounds.top, screen.top + row.top) << row.type << (row.barShown ? " with" : " without") << " the bar";
        EXPECT_EQ(bounds.left, screen.left + kInset);
        EXPECT_EQ(bounds.right, screen.right - kInset);
        EXPECT_LE(bounds.bottom, screen.bottom - kInset);
        // Leaving out the menu's frame only narrows the room.
        Rect inside {};
        GetAvailableMenuPositioningBounds(GetMainDevice(), row.type, true, &inside);
        Rect both {};
        SectRect(&inside, &bounds, &both);
        EXPECT_TRUE(EqualRect(&both, &inside)) << row.type;
    }
    ShowMenuBar();
}

TEST_F(MenuWindowTest, DefinitionDrawnMenuKeepsItsWindowOnlyWhereItOpenedBefore)
{
    const CGrafPtr first = PortWhenOpenAt(fPopUp, kSpot);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PortWhenOpenAt(fPopUp, kSpot), first);
    const Point elsewhere { SInt16(kSpot.v + 40), SInt16(kSpot.h + 60) };
    EXPECT_NE(PortWhenOpenAt(fPopUp, elsewhere), first);
}

}
