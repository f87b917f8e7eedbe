// What only menus with a view do: placement at the screen's edges, scrolling and typing.
#include "Menus/TrackingFixture.h"

namespace {

class MenuScrollingTest : public TrackingFixture {
protected:
    static constexpr MenuItemIndex kLongCount = 150;

    MenuScrollingTest()
    {
        for (int item = 1; item <= kLongCount; ++item)
            AppendMenuItemText(fLong, Counted("Item " + std::to_string(item)));
    }

    static bool IsInSight(MenuRef inMenu, MenuItemIndex inItem)
    {
        return Bounds(inMenu, inItem).top >= Bounds(inMenu).top
            && Bounds(inMenu, inItem).bottom <= Bounds(inMenu).bottom;
    }

    /// Where the items are, without the frame above and below them.
    Rect Placed(Point inWhere, MenuItemIndex inItem, OptionBits inOptions)
    {
        Rect bounds {};
        fDesk
            .Then([&] {
                bounds = Bounds(fPopUp);
                bounds.top = Bounds(fPopUp, 1).top;
                bounds.bottom = Bounds(fPopUp, kPrint).bottom;
            })
            .Key(kVirtualKeyEscape)
            .Run([&] {
                _HandlePopUpMenuSelection(fPopUp, nullptr, inOptions, inWhere, &kRoom, inItem, nullptr, nullptr);
            });
        return bounds;
    }

    static int Width(const Rect& inRect) { return inRect.right - inRect.left; }
    static int ScreenWidth() { return Width((*GetMainDevice())->gdRect); }

    static constexpr Rect kRoom { 100, 100, 500, 600 };
    const MenuRef fLong = Make("");
};

TEST_F(MenuScrollingTest, PopUpKeepsInsideItsBounds)
{
    EXPECT_LE(Placed({ 200, 590 }, 1, kMenuSelectContextual).right, 590);
    EXPECT_GT(Placed({ 200, 590 }, 1, 0).right, 590);
    EXPECT_EQ(Placed({ 400, 200 }, 1, 0).top, 400);
    EXPECT_LE(Placed({ 470, 200 }, 1, 0).bottom, 470);
    // The item after the last puts the frame, and so the items, above the point.
    EXPECT_LT(Placed({ 400, 200 }, kPrint + 1, 0).bottom, 400);
}

TEST_F(MenuScrollingTest, WideMenuTakesAtMostThreeFifthsOfTheScreen)
{
    AppendMenuItemText(fPopUp, Counted(std::string(200, 'W')));
    fDesk
        .Then([&] {
            const int greatest = ScreenWidth() * 3 / 5;
            EXPECT_LE(Width(Bounds(fPopUp)), greatest);
            EXPECT_GT(Width(Bounds(fPopUp)), greatest - 30);
        })
        .Key(kVirtualKeyEscape);
    TrackPopUp(fPopUp, { 100, 20 });
}

TEST_F(MenuScrollingTest, SubmenuThatFitsNeitherSideTakesTheRoomierNarrowed)
{
    constexpr double kSubmenuDelay = 0.2;
    AppendMenuItemText(fSubmenu, Counted(std::string(200, 'W')));
    MoveToItem(fPopUp, kRecent)
        .Wait(kSubmenuDelay)
        .Then([&] {
            const Rect parent = Bounds(fPopUp), submenu = Bounds(fSubmenu);
            ASSERT_LT(ScreenWidth() - parent.right, parent.left);
            ASSERT_LT(parent.left, ScreenWidth() * 3 / 5);
            EXPECT_LE(submenu.right, parent.left);
            EXPECT_GE(submenu.left, 0);
            EXPECT_GT(Width(submenu), parent.left - 30);
        })
        .Key(kVirtualKeyEscape);
    TrackPopUp(fPopUp, { 200, SInt16(ScreenWidth() * 11 / 20) });
}

TEST_F(MenuScrollingTest, LongPopUpIsScrolledSoThatItsItemIsAtThePoint)
{
    constexpr MenuItemIndex kItem = 80;
    fDesk.Then([&] { EXPECT_EQ(Bounds(fLong, kItem).top, kSpot.v); }).Key(kVirtualKeyReturn);
    EXPECT_EQ(TrackPopUp(fLong, kSpot, kItem), Result(GetMenuID(fLong), kItem));
}

TEST_F(MenuScrollingTest, KeysAndTypingBringTheirItemIntoSight)
{
    const auto expectShown = [&](MenuItemIndex inItem) -> Desk& {
        return ExpectOpen({ fLong }, inItem).Then([=, this] { EXPECT_TRUE(IsInSight(fLong, inItem)) << inItem; });
    };
    fDesk.Key(kVirtualKeyEnd);
    expectShown(kLongCount).Key(kVirtualKeyHome);
    expectShown(1).Type("item 77");
    expectShown(77).Wait(3).Key(kVirtualKeySpace);
    EXPECT_EQ(TrackPopUp(fLong), Result(GetMenuID(fLong), 77));
}

TEST_F(MenuScrollingTest, MouseBelowTheItemsScrollsToTheLast)
{
    MoveToItem(fLong, 2);
    MoveToFound([&] { return Point { SInt16(Bounds(fLong).bottom - 1), Middle(Bounds(fLong)).h }; });
    fDesk.Then([&] { EXPECT_FALSE(IsInSight(fLong, kLongCount)); }).Wait(10);
    fDesk.Then([&] { EXPECT_TRUE(IsInSight(fLong, kLongCount)); }).Key(kVirtualKeyEscape);
    TrackPopUp(fLong);
}

}
