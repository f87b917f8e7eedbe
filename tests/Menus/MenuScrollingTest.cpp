// What only menus with a view do: placement at the screen's edges, scrolling and typing.
#include "Menus/Source/Tracking/OpenMenuView.h"
#include "Menus/TrackingFixture.h"

#include <Platform/Clock.h>

namespace {

class MenuScrollingTest : public TrackingFixture {
protected:
    static constexpr MenuItemIndex kLongCount = 150;

    // The titles end in the item's own number, so typing "item 77" has to lead to item 77.
    MenuScrollingTest()
    {
        for (int item = 1; item <= kLongCount; ++item)
            AppendMenuItemText(fLong, Counted("Item " + std::to_string(item)));
    }

    // A row counts as in sight only when all of its height lies within the menu's window. One cut
    // by the top or bottom edge does not.
    static bool IsInSight(MenuRef inMenu, MenuItemIndex inItem)
    {
        return Bounds(inMenu, inItem).top >= Bounds(inMenu).top
            && Bounds(inMenu, inItem).bottom <= Bounds(inMenu).bottom;
    }

    /// Where the items are, without the frame above and below them.
    Rect Placed(Point inWhere, MenuItemIndex inItem, OptionBits inOptions)
    {
        Rect bounds {};
        // The steps are queued first, as the call in Run returns only once the menu has closed:
        // the bounds are copied while it is open, and Escape then ends the tracking. Left and
        // right stay those of the whole menu, while top and bottom come from the first and last
        // items.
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

    // In the order top, left, bottom, right, and points are vertical first too: { 200, 590 } lies
    // 10 from the right edge at 600, and { 470, 200 } lies 30 above the bottom at 500.
    static constexpr Rect kRoom { 100, 100, 500, 600 };
    const MenuRef fLong = Make("");
};

TEST_F(MenuScrollingTest, PopUpKeepsInsideItsBounds)
{
    EXPECT_LE(Placed({ 200, 590 }, 1, kMenuSelectContextual).right, 590);
    EXPECT_GT(Placed({ 200, 590 }, 1, 0).right, 590);
    EXPECT_EQ(Placed({ 400, 200 }, 1, 0).top, 400);
    // With only 30 left below the point, the items have to end at or above it. At 400 they still
    // fit below and start at the point itself.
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
            // The lower limit shows that the title fills the width allowed and is not cut far
            // shorter: on a screen 1000 wide the menu must be 571 to 600 wide.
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
            // These two hold the case in place: the left side is the roomier one, and yet it is
            // narrower than the three fifths that the submenu could otherwise take.
            ASSERT_LT(ScreenWidth() - parent.right, parent.left);
            ASSERT_LT(parent.left, ScreenWidth() * 3 / 5);
            EXPECT_LE(submenu.right, parent.left);
            EXPECT_GE(submenu.left, 0);
            EXPECT_GT(Width(submenu), parent.left - 30);
        })
        .Key(kVirtualKeyEscape);
    // Eleven twentieths lies between the middle and the three fifths limit. On a screen 1000 wide
    // that leaves 550 on the left and less than 450 on the right, while the submenu would take up
    // to 600.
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
        // The step runs after this lambda has returned, so it holds a copy of the item and not a
        // reference to it. The desk is returned so that the next key can be chained on.
        return ExpectOpen({ fLong }, inItem).Then([=, this] { EXPECT_TRUE(IsInSight(fLong, inItem)) << inItem; });
    };
    fDesk.Key(kVirtualKeyEnd);
    expectShown(kLongCount).Key(kVirtualKeyHome);
    expectShown(1).Type("item 77");
    // The pause parts the typed text, which holds a space itself, from the Space key that chooses
    // the item.
    expectShown(77).Wait(3).Key(kVirtualKeySpace);
    EXPECT_EQ(TrackPopUp(fLong), Result(GetMenuID(fLong), 77));
}

TEST_F(MenuScrollingTest, PageKeysStepAPageAtATimeAndTheWheelStepsOneItem)
{
    // End and Home first, so that the menu has grown to its full height and only scrolls from then on.
    std::vector<MenuItemIndex> selected;
    const auto note = [&] { selected.push_back(Selected()); };
    fDesk.Key(kVirtualKeyEnd);
    ExpectOpen({ fLong }, kLongCount).Key(kVirtualKeyHome);
    ExpectOpen({ fLong }, 1).Key(kVirtualKeyPageDown).Then(note).Key(kVirtualKeyPageDown).Then(note);
    // Arrows with Command step by a page like the page keys, and arrows with Option go to the last
    // or first item.
    fDesk.Key(kVirtualKeyDownArrow, kDwSFlagCommand).Then(note).Key(kVirtualKeyPageUp).Then(note);
    fDesk.Key(kVirtualKeyUpArrow, kDwSFlagCommand | kDwSFlagOption).Then(note);
    fDesk.Scroll(-1).Then(note).Scroll(1).Then(note).Key(kVirtualKeyDownArrow, kDwSFlagOption);
    ExpectOpen({ fLong }, kLongCount).Key(kVirtualKeyUpArrow, kDwSFlagOption);
    ExpectOpen({ fLong }, 1).Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackPopUp(fLong), 0);

    ASSERT_EQ(selected.size(), 7u);
    const auto [down1, down2, down3, up1, up2, wheelDown, wheelUp] =
        std::tuple(selected[0], selected[1], selected[2], selected[3], selected[4], selected[5], selected[6]);
    // Down selects at the bottom of each new page, up at the top, and a page is the same number of rows each time.
    EXPECT_GT(down1, 1);
    EXPECT_EQ(down2 - down1, down3 - down2);
    // Turning round crosses more than one step. With a step of 20, Down could give 40, 60 and 80,
    // with rows 61 to 80 in sight; Up then selects 41 and 21, so that 80 to 41 is 39 rows and 41
    // to 21 is 20 again.
    EXPECT_GT(down3 - up1, down3 - down2);
    EXPECT_GT(up1, 1);
    EXPECT_EQ(up1 - up2, down3 - down2);
    EXPECT_EQ(wheelDown, up2 + 1);
    EXPECT_EQ(wheelUp, up2);
}

TEST_F(MenuScrollingTest, MouseBelowTheItemsScrollsToTheLast)
{
    MoveToItem(fLong, 2);
    // The point is worked out only when the step runs, as the menu's bounds are known once it is
    // open. It lies on the window's last line, and the mouse then rests there while time passes.
    MoveToFound([&] { return Point { SInt16(Bounds(fLong).bottom - 1), Middle(Bounds(fLong)).h }; });
    fDesk.Then([&] { EXPECT_FALSE(IsInSight(fLong, kLongCount)); }).Wait(10);
    fDesk.Then([&] { EXPECT_TRUE(IsInSight(fLong, kLongCount)); }).Key(kVirtualKeyEscape);
    TrackPopUp(fLong);
}

}

namespace {

TEST_F(MenuScrollingTest, AMenuThatNoLongerScrollsStopsItsTimer)
{
    PxViewRef view = nullptr;
    // The timer is looked up anew on each call, through a view that is null until the first step
    // has fetched it.
    const auto timer = [&] { return GetItemViewOpenMenuData(view)->scrollTimer.Get(); };
    fDesk
        .Then([&] {
            ASSERT_EQ(PxMenuGetContentView(fLong, kThemeMenuTypePopUp, &view), noErr);
            ASSERT_NE(GetItemViewOpenMenuData(view), nullptr);
            EXPECT_NE(timer(), nullptr);
            // Of the 150 items, 149 go from item 2 on, which leaves one. The size has to be worked
            // out again before the greatest origin can come out as 0.
            DeleteMenuItems(fLong, 2, kLongCount - 1);
            CalcMenuSize(fLong);
            EXPECT_EQ(MenuScrollInfo(view).MaxOrigin(), 0);
            NewEvent(kEventClassMenu, kEventMenuBecomeScrollable)
                .Send(GetControlEventTarget(view), kEventTargetDontPropagate);
            EXPECT_EQ(timer(), nullptr);
        })
        .Key(kVirtualKeyEscape);
    fDesk.Run([&] { _HandlePopUpMenuSelection(fLong, nullptr, 0, { 150, 200 }, &kRoom, 1, nullptr, nullptr); });
}

TEST_F(MenuScrollingTest, AutoScrollGrowsTheMenuFirstAndThenSpeedsUpTheLongerTheMouseStaysBelow)
{
    constexpr double kTimerInterval = 0.05;
    struct Sample {
        int windowTop, scrolled;
    };
    std::vector<Sample> samples;
    MoveToItem(fLong, 2);
    MoveToFound([&] { return Point { SInt16(kRoom.bottom + 40), Middle(Bounds(fLong)).h }; });
    for (int sample = 0; sample < 60; ++sample) {
        // The step's own time is taken off the wait, so that the samples lie one firing of the
        // timer apart. Otherwise a sample could miss a firing or span two.
        fDesk.Wait(kTimerInterval - Desk::kStepTime).Then([&] {
            samples.push_back({ Bounds(fLong).top, Bounds(fLong).top - Bounds(fLong, 1).top });
        });
    }
    fDesk.Then([&] { EXPECT_TRUE(IsInSight(fLong, kLongCount)); }).Key(kVirtualKeyEscape);
    fDesk.Run([&] { _HandlePopUpMenuSelection(fLong, nullptr, 0, { 150, 200 }, &kRoom, 1, nullptr, nullptr); });

    // The window takes the room above it before the items move.
    const auto firstScroll = std::ranges::find_if(
        samples, [&](const Sample& inSample) { return inSample.scrolled != samples.front().scrolled; });
    // The steps below go back one sample from here. There is one, as the first sample cannot
    // differ from itself.
    ASSERT_NE(firstScroll, samples.end());
    EXPECT_LT(std::prev(firstScroll)->windowTop, samples.front().windowTop);
    EXPECT_EQ(firstScroll->windowTop, kRoom.top);

    // Lines per firing, as runs of one speed: a line at first, doubling after 30, 75 and 120 ticks.
    const int line = Bounds(fLong, 1).bottom - Bounds(fLong, 1).top;
    std::vector<std::pair<int, int>> runs;
    for (auto sample = firstScroll; sample != samples.end(); ++sample) {
        // The movement is rounded up to whole rows: with rows of 18, a move of 10 or 18 counts as
        // 1 and one of 36 as 2, while no move gives 0 and ends the runs.
        const int lines = (sample->scrolled - std::prev(sample)->scrolled + line - 1) / line;
        if (lines == 0)
            break;
        if (runs.empty() || runs.back().first != lines)
            runs.emplace_back(lines, 0);
        ++runs.back().second;
    }
    ASSERT_GE(runs.size(), 4u);
    // A firing every 0.05 seconds is one every 3 ticks: 30 ticks give 10 firings, and the 45 ticks
    // from 30 to 75 and from 75 to 120 give 15 each. The length of the last run depends on where
    // the items end, so only its speed is checked.
    EXPECT_EQ(runs[0], std::pair(1, 10));
    EXPECT_EQ(runs[1], std::pair(2, 15));
    EXPECT_EQ(runs[2], std::pair(4, 15));
    EXPECT_EQ(runs[3].first, 8);
}

}

namespace {

/// Where a scroll of the items to a height takes them, and the rows of the items between the arrows.
struct ScrolledTo {
    float origin;
    PxRect frame;
};

// The view's handler may correct the origin it is asked for and writes the result back into the
// event, which is why the parameter is read again after sending.
ScrolledTo ScrollItemsTo(PxViewRef inItems, float inOriginY)
{
    NewEvent event(kEventClassScrollable, kEventScrollableScrollTo);
    event.With(kEventParamOrigin, PxPoint { 0, inOriginY });
    event.Send(GetControlEventTarget(inItems), kEventTargetDontPropagate);
    PxPoint origin {};
    ReadParam(event, kEventParamOrigin, origin);
    PxRect frame {};
    PxViewGetFrame(inItems, &frame);
    return { origin.y, frame };
}

float MenuArrowHeight()
{
    FontInfo font {};
    SInt16 extraHeight = 0, extraWidth = 0;
    GetThemeFontInfo(kThemeMenuItemFont, GetApplicationTextEncoding(), kThemeStateActive, &font);
    GetThemeMenuItemExtra(kThemeMenuItemPlain, &extraHeight, &extraWidth);
    return font.ascent + font.descent + font.leading + extraHeight;
}

TEST_F(MenuScrollingTest, ScrollingTheItemsShowsAndHidesTheArrowsAndMovesTheOriginByTheirRoom)
{
    fDesk
        .Then([&] {
            PxViewRef items = nullptr;
            ASSERT_EQ(PxMenuGetContentView(fLong, kThemeMenuTypePopUp, &items), noErr);
            PxViewFrameMetrics metrics {};
            ASSERT_EQ(_PxViewGetFrameMetrics(PxViewGetSuperview(items), &metrics), noErr);
            // The superview's frame already gives part of an arrow's height, so the rows lose only
            // the rest. With an arrow of 18 and a frame of 4 that is 14: asking for 1 yields 15,
            // and asking for 14 yields 0.
            const float top = MenuArrowHeight() - metrics.top, bottom = MenuArrowHeight() - metrics.bottom;
            const ScrolledTo start = ScrollItemsTo(items, 0);
            ASSERT_EQ(start.origin, 0);

            // Leaving the first row makes room for the top arrow; the rows keep their place on the screen.
            const ScrolledTo down = ScrollItemsTo(items, 1);
            EXPECT_EQ(down.origin, 1 + top);
            EXPECT_EQ(down.frame.origin.y, start.frame.origin.y + top);
            EXPECT_EQ(down.frame.size.height, start.frame.size.height - top);
            EXPECT_EQ(ScrollItemsTo(items, 1 + top).origin, 1 + top);

            // Back within the arrow's room, the items snap to the top and the arrow goes.
            const ScrolledTo back = ScrollItemsTo(items, top);
            EXPECT_EQ(back.origin, 0);
            EXPECT_EQ(back.frame.origin.y, start.frame.origin.y);

            // At the end the bottom arrow gives its room to the last rows, which end at the bottom.
            const MenuScrollInfo info(items);
            // The whole height of the items is more than any origin they can have, so the scroll
            // is held at the last one: that height less the height in sight.
            const ScrolledTo end = ScrollItemsTo(items, info.imageSize.height);
            EXPECT_EQ(end.frame.size.height, start.frame.size.height - top + bottom);
            EXPECT_EQ(end.origin, info.imageSize.height - end.frame.size.height);
        })
        .Key(kVirtualKeyEscape);
    fDesk.Run([&] { _HandlePopUpMenuSelection(fLong, nullptr, 0, { 150, 200 }, &kRoom, 1, nullptr, nullptr); });
}

}
