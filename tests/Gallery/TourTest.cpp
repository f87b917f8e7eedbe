// A person's tour of the gallery, from the window server's input to the screen's pixels.

#include "Gallery/GalleryFixture.h"
#include "Support/EventCounter.h"

namespace {

// Plays a person's mouse and keyboard input into the gallery and checks what comes of it: the
// window in front, the pixels on the screen, the marks in a menu, the events that went by. A test
// writes its input as a chain on fDesk and calls Run before it looks at the result. Positions come
// from the live views, windows and menus, so clicks follow the layout. A test that installs event
// handlers writing to its own locals removes them before it returns.
constexpr SInt16 kMenuBarMiddle = 11;

TEST_F(GalleryTest, ClickBecomesACommandThatOpensAWindow)
{
    const PxViewRef palette = fGallery.View(kPaletteButtonView);
    // The pointer rests beside the button both before and after the click, so the two colours
    // compared at the end are both taken without the pointer over it.
    const DwPoint button = Within(palette, 0.15f), beside = PointIn(palette, -6, -6);
    fDesk.MoveTo(beside).Run();
    const UInt32 resting = Desk::Pixel(button);
    // The check inside Then sits between Press and Release, so it sees the button while it is held
    // down.
    fDesk.Press(button).Then([&] { EXPECT_NE(Desk::Pixel(button), resting); }).Release().MoveTo(beside).Run();
    EXPECT_EQ(Desk::Pixel(button), resting);
    EXPECT_NE(FrontOf(kFloatingWindowClass), nullptr);
}

TEST_F(GalleryTest, AClickTakesTheRoadFromWindowToViewToCommand)
{
    using Stop = std::pair<UInt32, UInt32>;
    std::vector<Stop> road;
    // The lambda captures nothing, so it can serve as a plain handler function, and the list
    // reaches it as user data. Returning eventNotHandledErr lets the event travel on; any other
    // answer could end the road at the first watcher.
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioRoad) -> OSStatus {
        static_cast<std::vector<Stop>*>(ioRoad)->emplace_back(GetEventClass(inEvent), GetEventKind(inEvent));
        return eventNotHandledErr;
    };
    // One handler for each target: a target takes a function and its data only once.
    std::vector<EventHandlerRef> watchers;
    const auto watch = [&](EventTargetRef inTarget, std::initializer_list<Stop> inStops) {
        std::vector<EventTypeSpec> types;
        for (const auto& [eventClass, kind] : inStops)
            types.push_back({ eventClass, kind });
        // emplace_back makes an empty slot and its address receives the new handler's reference.
        // The address is used for this call alone, because a later emplace_back may move the
        // vector's elements.
        InstallEventHandler(inTarget, note, UInt32(types.size()), types.data(), &road, &watchers.emplace_back());
    };
    const PxViewRef button = fGallery.View(kPaletteButtonView);
    const Stop kMouseDown { kEventClassMouse, kEventMouseDown };
    const Stop kClick { kEventClassControl, kEventControlClick };
    const Stop kTrack { kEventClassControl, kEventControlTrack };
    const Stop kHit { kEventClassControl, kEventControlHit };
    const Stop kCommand { kEventClassCommand, kEventCommandProcess };
    watch(GetWindowEventTarget(fGallery.MainWindow()), { kMouseDown });
    watch(GetControlEventTarget(button), { kClick, kTrack, kHit });
    watch(GetApplicationEventTarget(), { kCommand });

    // The whole list is compared, so a missing, repeated or reordered event fails the test as
    // surely as a wrong one.
    fDesk.Click(Within(button)).Run();
    // A compositing window hands a content click to the view itself, without a content-click event of its own.
    EXPECT_EQ(road, (std::vector<Stop> { kMouseDown, kClick, kTrack, kHit, kCommand }));
    EXPECT_NE(FrontOf(kFloatingWindowClass), nullptr);
    // The handlers hold the address of road, a local, so they must be gone before the test
    // returns.
    for (const EventHandlerRef watcher : watchers)
        RemoveEventHandler(watcher);
}

TEST_F(GalleryTest, TheClickThatBringsAWindowForwardAlsoReachesTheControlUnderIt)
{
    fDesk.Key(kVirtualKeyO, kDwSFlagCommand).Run();
    const WindowRef portWindow = FrontWindow();
    // If no second window opened, everything below would be aimed at the main window, so the test
    // stops here.
    ASSERT_NE(portWindow, fGallery.MainWindow());
    PxViewRef box = nullptr;
    GetIndexedSubControl(ContentOf(portWindow), 1, &box);
    ASSERT_NE(box, nullptr);
    Rect bounds {};
    GetControlBounds(box, &bounds);
    const Rect content = ContentBounds(portWindow);
    // The box's bounds are relative to the window's content, so the content's origin is added. The
    // vertical middle is worked out in one division: a content top of 100 and a box from 20 to 40
    // give (200 + 20 + 40) / 2 = 130.
    const DwPoint boxSpot { content.left + bounds.left + 8.0f, (content.top * 2 + bounds.top + bounds.bottom) / 2.0f };

    // The main window goes in front so that the next click lands on a check box in a window behind
    // it. The box's value is read after this, just before the click.
    SelectWindow(fGallery.MainWindow());
    fDesk.Run();
    const SInt32 before = GetControl32BitValue(box);
    fDesk.Click(boxSpot).Run();
    EXPECT_EQ(FrontWindow(), portWindow);
    EXPECT_NE(GetControl32BitValue(box), before) << "the port-based window's check box";

    fDesk.Click(Within(fGallery.View(kPaletteButtonView), 0.15f)).Run();
    // The front window is asked for by class, because the palette that the same click opens floats
    // above the document windows.
    EXPECT_EQ(FrontOf(kDocumentWindowClass), fGallery.MainWindow());
    EXPECT_NE(FrontOf(kFloatingWindowClass), nullptr) << "the main window's Palette button";
}

TEST_F(GalleryTest, ViewsFollowALiveResize)
{
    const PxViewRef button = fGallery.View(kPaletteButtonView);
    const float middle = Within(button).y;
    const Rect content = ContentBounds(fGallery.MainWindow());
    // Five pixels in from the content's bottom right corner, where a drag resizes the window.
    const DwPoint corner { content.right - 5.0f, content.bottom - 5.0f };
    fDesk.Drag(corner, DwPoint { corner.x + 80, corner.y + 30 }).Run();
    // Within asks for the view's place again after the drag. The window grew by 30 downwards and
    // the button's middle moves by the same 30, which shows that it keeps its distance from the
    // bottom edge.
    EXPECT_EQ(Within(button).y, middle + 30);
}

TEST_F(GalleryTest, EveryWindowOpensByItsShortcutAndTheBlockingOnesCloseOnReturn)
{
    for (const auto& [key, windowClass] :
        { std::pair { kVirtualKeyS, kSheetWindowClass }, { kVirtualKeyL, kMovableModalWindowClass } }) {
        fDesk.Key(key, kDwSFlagCommand).Wait(1).Run();
        EXPECT_NE(FrontOf(windowClass), nullptr) << windowClass;
        // The click falls on the main window's Palette button while the sheet or dialog is still
        // up, and Return then closes that window. The missing palette afterwards proves that the
        // click was held back.
        fDesk.Click(Within(fGallery.View(kPaletteButtonView))).Key(kVirtualKeyReturn).Wait(1).Run();
        EXPECT_EQ(FrontOf(windowClass), nullptr) << windowClass;
        EXPECT_EQ(FrontOf(kFloatingWindowClass), nullptr) << "the main window was blocked";
    }

    fDesk.Key(kVirtualKeyD, kDwSFlagCommand).Wait(1).Run();
    EXPECT_NE(FrontOf(kDrawerWindowClass), nullptr);
    for (const UInt16 key : { kVirtualKeyT, kVirtualKeyO }) {
        fDesk.Key(key, kDwSFlagCommand).Run();
        // The front document window must first be another one and then the main window again, so
        // closing by shortcut is seen to take away the new window and not the main one.
        EXPECT_NE(FrontOf(kDocumentWindowClass), fGallery.MainWindow());
        fDesk.Key(kVirtualKeyW, kDwSFlagCommand).Run();
        EXPECT_EQ(FrontOf(kDocumentWindowClass), fGallery.MainWindow());
    }
    // Quitting comes last, since the other shortcuts need a running gallery.
    fDesk.Key(kVirtualKeyQ, kDwSFlagCommand).Run();
    EXPECT_TRUE(fDesk.DidQuit());
}

TEST_F(GalleryTest, TheSheetAndTheDrawerBringACollapsedMainWindowBack)
{
    const WindowRef main = fGallery.MainWindow();
    for (const auto& [key, windowClass] :
        { std::pair { kVirtualKeyS, kSheetWindowClass }, { kVirtualKeyD, kDrawerWindowClass } }) {
        // Once before the window collapses and once after, when the sheet or drawer is hidden with it.
        fDesk.Key(key, kDwSFlagCommand).Wait(1).Then([&] { CollapseWindow(main, true); }).Wait(1).Run();
        // Without this, a window that had failed to collapse would pass the check below for having
        // come back.
        ASSERT_TRUE(IsWindowCollapsed(main));
        fDesk.Key(key, kDwSFlagCommand).Wait(1).Run();
        EXPECT_FALSE(IsWindowCollapsed(main)) << windowClass;
        EXPECT_NE(FrontOf(windowClass), nullptr) << windowClass;
        // Return answers the sheet; the drawer stays open.
        fDesk.Key(kVirtualKeyReturn).Wait(1).Run();
    }
    // A closed drawer opens once its window is back.
    fDesk.Key(kVirtualKeyD, kDwSFlagCommand).Wait(1).Then([&] { CollapseWindow(main, true); }).Wait(1);
    // The chain above has no Run of its own, so this one plays both. The loop left the drawer
    // open: the first shortcut closes it, the window collapses, and the second must bring back the
    // window and open the drawer.
    fDesk.Key(kVirtualKeyD, kDwSFlagCommand).Wait(1).Run();
    EXPECT_FALSE(IsWindowCollapsed(main));
    const WindowRef drawer = FrontOf(kDrawerWindowClass);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(GetDrawerState(drawer), kWindowDrawerOpen);
}

TEST_F(GalleryTest, ADoneWithNothingLeftToDismissIsIgnored)
{
    fDesk.Key(kVirtualKeyS, kDwSFlagCommand).Wait(1).Key(kVirtualKeyReturn).Wait(1).Run();
    ASSERT_EQ(FrontOf(kSheetWindowClass), nullptr);
    // As when the sheet's button is pressed again while the sheet goes.
    fGallery.Perform(kDismiss);
    // The wait gives a sheet wrongly brought back by the extra command time to show itself.
    fDesk.Wait(1).Run();
    EXPECT_EQ(FrontOf(kSheetWindowClass), nullptr);
}

TEST_F(GalleryTest, EveryMenuOpensAndLeavesNoTrace)
{
    const Rect screen { 0, 0, 400, 700 };
    const auto before = Desk::Pixels(screen);
    int opened = 0;
    EventHandlerRef counter = nullptr;
    InstallEventCounter(GetApplicationEventTarget(), kEventClassMenu, kEventMenuOpening, &opened, &counter);

    // A Point holds the vertical place first, so this presses in the menu bar 20 pixels from the
    // left. The button stays down while the pointer goes along the bar in steps of 20, from 40 to
    // 460, opening menus on its way.
    fDesk.Press(Point { kMenuBarMiddle, 20 });
    for (SInt16 x = 40; x < 480; x += 20)
        fDesk.MoveTo(Point { kMenuBarMiddle, x }).Wait(0.2);
    // The button is let go far below and to the right of the compared area, away from the menus,
    // so that no item is chosen.
    fDesk.MoveTo(Point { 700, 1200 }).Release().Wait(1).Run();
    RemoveEventHandler(counter);
    // Two and four make six. The count is a lower bound, since a menu that opens twice is counted
    // twice.
    EXPECT_GE(opened, 6) << "the system's, the application's and our four";
    EXPECT_TRUE(Desk::Pixels(screen) == before);
}

TEST_F(GalleryTest, AChoiceInASubmenuActs)
{
    MenuRef view = nullptr, accent = nullptr, graphite = nullptr;
    MenuItemIndex accentItem = 0, graphiteItem = 0;
    GetIndMenuItemWithCommandID(nullptr, kShowPage + 1, 1, &view, nullptr);
    for (MenuItemIndex item = 1; accent == nullptr && item <= CountMenuItems(view); ++item) {
        GetMenuItemHierarchicalMenu(view, item, &accent);
        // The loop ends once a submenu is found, so accentItem keeps the index of the item that
        // holds it, although item itself has moved on by one.
        accentItem = item;
    }
    ASSERT_NE(accent, nullptr);
    GetIndMenuItemWithCommandID(accent, kUseGraphite, 1, &graphite, &graphiteItem);
    // The command must lie in the accent menu itself, or graphiteItem would be an index into some
    // other menu.
    ASSERT_EQ(graphite, accent);

    Rect title {};
    GetMenuTitleRect(GetMenuID(view), &title);
    const DwPoint titleSpot = Middle(title);
    const DwPoint accentSpot = ItemSpot(view, accentItem, { titleSpot });
    // The spots passed along are the way to the item: the title opens the first menu, and the
    // accent item opens the submenu.
    const DwPoint graphiteSpot = ItemSpot(accent, graphiteItem, { titleSpot, accentSpot });
    ASSERT_GT(graphiteSpot.x, accentSpot.x) << "the submenu did not open";

    // The button stays down from the title to the item, with pauses for the menus to open, and
    // letting go over Graphite makes the choice.
    fDesk.Press(titleSpot)
        .Wait(0.5)
        .MoveTo(accentSpot)
        .Wait(0.5)
        .MoveTo(graphiteSpot)
        .Wait(0.5)
        .Release()
        .Wait(1)
        .Run();
    UniChar mark = 0;
    GetMenuCommandMark(nullptr, kUseGraphite, &mark);
    EXPECT_EQ(mark, kCheckCharCode);
    GetMenuCommandMark(nullptr, kUseBlue, &mark);
    // The mark must have left Blue as well as reached Graphite, since the accents exclude one
    // another.
    EXPECT_EQ(mark, 0);
    // The accent belongs to the process, and outlives this gallery.
    fGallery.Perform(kUseBlue);
}

TEST_F(GalleryTest, ContextualMenuOpensThePalette)
{
    const Rect content = ContentBounds(fGallery.MainWindow());
    const DwPoint bare { content.left + 520.0f, content.bottom - 30.0f };
    // The menu is open while the right button is held. Moving 50 across and 12 down from the press
    // puts the pointer on an item, and the release chooses it.
    fDesk.Press(bare, Desk::kRight)
        .Wait(1)
        .MoveTo(DwPoint { bare.x + 50, bare.y + 12 })
        .Release(Desk::kRight)
        .Wait(1)
        .Run();
    EXPECT_NE(FrontOf(kFloatingWindowClass), nullptr);
}

}
