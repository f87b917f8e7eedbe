// Tracking with the mouse and the keys, alike for menus that a view draws and those that a procedure draws.
#include "Menus/TrackingFixture.h"

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuCacheElement.h"
#include "Menus/Source/MenuData.h"
#include "Menus/Source/MenuSysAttr.h"
#include "Menus/Source/MenuViewCalls.h"
#include "Menus/Source/MenuWindows.h"
#include "Menus/Source/OpenMenus.h"
#include "Support/ReportLog.h"
#include "Support/SquareWindow.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/Private/MenuBarPrivate.h>

#include <Platform/Clock.h>
#include <Platform/Displays.h>

#include <string_view>

namespace {

// In seconds. A press held this long before the mouse moves is meant as a drag, so the release
// that follows ends the session instead of leaving the menu open as a click does. It also serves
// as the wait after a choice, where it outlasts the 0.26 seconds of flash and fade that the quit
// test below reckons with.
constexpr double kLongPress = 0.5;
// In seconds. The tests look just before this wait and find the parent menu alone, then look again
// after it and find the submenu open as well, so a longer delay in the menus would fail them.
constexpr double kSubmenuDelay = 0.2;
// In seconds. The test that uses it waits twice as long, 0.2 seconds, after a mouse move before it
// asks whether to cancel, so that a whole interval surely lies between two questions.
constexpr double kCancelCheckInterval = 0.1;

// Every TEST_P below runs once with menus that a view draws and once with menus that a procedure
// draws. GetParam may be called in the constructor because the test framework sets the parameter
// before it builds the fixture. Where the two kinds behave differently, the test branches on
// GetParam or skips.
class MenuTrackingTest : public TrackingFixture, public testing::WithParamInterface<Drawn> {
protected:
    MenuTrackingTest()
        : TrackingFixture(GetParam())
    {
    }
};

// The lambda names the two runs, so a failure reads as ending in /View or /Procedure. The
// framework accepts only letters, digits and underscores here, and the names must differ from each
// other.
INSTANTIATE_TEST_SUITE_P(Menus, MenuTrackingTest, testing::Values(Drawn::kByView, Drawn::kByProcedure),
    [](const auto& inInfo) { return inInfo.param == Drawn::kByView ? "View" : "Procedure"; });

// The steps given to fDesk are queued; they play while TrackBar is inside its tracking loop, and
// so do the lambdas passed to Then. Checks about open menus therefore belong in a Then, and checks
// about the outcome after TrackBar.
TEST_P(MenuTrackingTest, DragChoosesOnReleaseAndSendsItsEventsInOrder)
{
    UInt32 desktop = 0;
    Point inItem {};
    // The same screen point is sampled twice: here, before the mouse has reached the item, and
    // again with the mouse on Save. It lies three pixels in from the menu's left edge. If the two
    // pixels are equal, the item was not highlighted.
    fDesk.Press(Title(fFile)).Wait(kLongPress).Then([&] {
        inItem = { Middle(Bounds(fFile, kSave)).v, SInt16(Bounds(fFile).left + 3) };
        desktop = Desk::Pixel(inItem);
    });
    MoveToItem(fFile, kOpen);
    MoveToItem(fFile, kSave).Then([&] { EXPECT_NE(Desk::Pixel(inItem), desktop); }).Release();
    EXPECT_EQ(TrackBar(), Result(kFileID, kSave));
    // The number after an event is the menu's ID, and after "target" the item's index: the mouse
    // passes Open, item 1, and stops on Save, item 5. The command comes after "end", so a command
    // handler runs when the session is already over.
    EXPECT_EQ(fLog,
        (Texts { "begin", "populate 200", "opening 200", "enable 200", "target 1", "target 5", "closed 200", "end",
            "save" }));
    EXPECT_EQ(fReason, kPxMenuDismissedBySelection);
    // After a choice the chosen menu's ID stays in TheMenu, with no session left. When a handler
    // takes the command instead, the value is 0, as the test of the handled command shows.
    EXPECT_EQ(LMGetTheMenu(), kFileID);
    EXPECT_EQ(GetMenuTrackingMode(), kMenuTrackingModeNone);
}

TEST_P(MenuTrackingTest, AnOpenMenusTypeIsKnownOnlyWhileMenusAreTracked)
{
    const auto typeOf = [](MenuRef inMenu) {
        // Preset to a value that is neither of the expected types, so a call that reports success
        // without writing the type would still fail the comparison.
        UInt16 type = 0xFFFF;
        const OSStatus status = GetMenuType(inMenu, &type);
        return std::pair { status, type };
    };
    fDesk.Press(Title(fFile)).Wait(kLongPress);
    MoveToItem(fFile, kRecent);
    ExpectOpen({ fFile }, kRecent).Wait(kSubmenuDelay);
    ExpectOpen({ fFile, fSubmenu }, 0).Then([&] {
        EXPECT_EQ(typeOf(fFile), std::pair(OSStatus { noErr }, UInt16 { kThemeMenuTypePullDown }));
        EXPECT_EQ(typeOf(fSubmenu), std::pair(OSStatus { noErr }, UInt16 { kThemeMenuTypeHierarchical }));
        // A missing result pointer is refused even for a menu that is open and has a type to tell.
        EXPECT_EQ(GetMenuType(fFile, nullptr), paramErr);
    });
    MoveToFound([] { return kNowhere; }).Release();
    EXPECT_EQ(TrackBar(), 0);
    // The same menu answered a moment ago; with tracking over it has no type and gives paramErr. A
    // null menu gives a different error, menuInvalidErr, so a caller can tell the two apart.
    EXPECT_EQ(typeOf(fFile).first, paramErr);
    EXPECT_EQ(typeOf(nullptr).first, menuInvalidErr);
}

TEST_P(MenuTrackingTest, AStickySessionWithNoMenuOpenEndsAfterTheDragLockTimeOut)
{
    // In seconds. It is the least time that the session must last here, and the reason why the
    // test of the ways out waits 11 seconds over the empty part of the bar.
    constexpr EventTime kDefaultDragLock = 10;
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    EventTime started = 0, ended = 0;
    // The mouse is parked away from the titles first, so that the sticky session finds no menu to
    // open. The two times are read right around the call, inside the same step, so that nothing
    // but the session is measured.
    fDesk.MoveTo(kNowhere).Run([&] {
        started = GetCurrentEventTime();
        EXPECT_EQ(_HandleMenuSelection(nullptr, nullptr, kMenuSelectSticky, &menu, &item), noErr);
        ended = GetCurrentEventTime();
    });
    EXPECT_EQ(menu, nullptr);
    // The session must last from 10 up to but not including 11 seconds. The lower bound catches a
    // session that gives up early, the upper one a session that starts its count again.
    EXPECT_GE(ended - started, kDefaultDragLock);
    EXPECT_LT(ended - started, kDefaultDragLock + 1);
    EXPECT_EQ(fReason, kPxMenuDismissedByTimeout);
}

TEST_P(MenuTrackingTest, EachLinkedMenuIsAnnouncedOpenAndClosedAndCarriesTheOpenAttributeMeanwhile)
{
    const MenuRef second = Make("Two", 210), third = Make("Three", 211);
    SetNextMenu(fFile, second);
    SetNextMenu(second, third);
    // Reads the attribute from the menu's own data. The same question is put during tracking,
    // where it must be true for the three menus, and after it, where it must be false.
    const auto isOpen = [](MenuRef inMenu) {
        return TestMenuSystemAttributes(GetMenuData(inMenu), kMenuAttrMenuIsOpen);
    };
    fDesk.Press(Title(fFile)).Wait(kLongPress).Then([&] {
        for (const MenuRef menu : { fFile, second, third })
            EXPECT_TRUE(isOpen(menu)) << GetMenuID(menu);
    });
    MoveToFound([] { return kNowhere; }).Release();
    EXPECT_EQ(TrackBar(), 0);
    // The fixture's menu is taken off the chain before the checks, so it no longer leads to the
    // menus made for this test. The attribute is then read from each menu by itself.
    SetNextMenu(fFile, nullptr);
    // A menu in the chain gets its populate, opening and enable events together before the next
    // one gets its first. The closing events follow the same order, 200, 210, 211, and not the
    // reverse.
    EXPECT_EQ(fLog,
        (Texts { "begin", "populate 200", "opening 200", "enable 200", "populate 210", "opening 210", "enable 210",
            "populate 211", "opening 211", "enable 211", "closed 200", "closed 210", "closed 211", "end" }));
    for (const MenuRef menu : { fFile, second, third })
        EXPECT_FALSE(isOpen(menu)) << GetMenuID(menu);
}

TEST_P(MenuTrackingTest, AccessibilityHearsALinkedChainOpenAndCloseOnceThroughItsFirstMenu)
{
    const MenuRef second = Make("Two", 210);
    SetNextMenu(fFile, second);
    // Passed to the observer by address, so it must outlive it. The element in first is what a
    // notification is compared with; names collects what was heard, in order.
    struct Heard {
        AXUIElementRef first;
        Texts names;
    } heard { nullptr, {} };
    // It captures nothing because it is handed over as a plain C callback; the log comes back
    // through the last argument. The elements are compared with KyEqual, since the one delivered
    // need not be the same object as the one made here.
    const auto note = [](AXUIElementRef inElement, KyStringRef inName, void* ioHeard) {
        auto& log = *static_cast<Heard*>(ioHeard);
        log.names.push_back((KyEqual(inElement, log.first) ? "first " : "other ") + ToStdString(inName));
    };
    const auto observer = Adopted(AXObserverCreate(note, &heard));
    const auto first = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fFile), 0));
    const auto linked = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(second), 0));
    // Set before any menu opens. With a null here, the callback would have nothing to tell the
    // chain's first menu by.
    heard.first = first;
    // The linked menu is observed too, although nothing is expected of it. Otherwise a
    // notification sent through it would go unheard and the test would pass wrongly; now it would
    // show up as "other".
    for (const AXUIElementRef element : { first.Get(), linked.Get() }) {
        for (const char* name : { "AXMenuOpened", "AXMenuClosed" })
            ASSERT_EQ(AXObserverAddNotification(observer, element, MakeString(name)), noErr);
    }

    fDesk.Press(Title(fFile)).Wait(kLongPress);
    MoveToFound([] { return kNowhere; }).Release();
    EXPECT_EQ(TrackBar(), 0);
    // The desk runs once more before the observer is invalidated, so that notifications which
    // arrive after TrackBar has returned are still counted.
    fDesk.Run();
    SetNextMenu(fFile, nullptr);
    AXObserverInvalidate(observer);
    EXPECT_EQ(heard.names, (Texts { "first AXMenuOpened", "first AXMenuClosed" }));
}

TEST_P(MenuTrackingTest, OnlyTheInnermostOpenMenuCanBeTakenOffTheList)
{
    fDesk.Press(Title(fFile)).Wait(kLongPress);
    MoveToItem(fFile, kRecent);
    ExpectOpen({ fFile }, kRecent).Wait(kSubmenuDelay);
    ExpectOpen({ fFile, fSubmenu }, 0).Then([&] {
        // The parent lies below the submenu in the list, so removing it is refused and the list
        // stays as it was. The index counts from the outermost menu, 0 for File and 1 for the
        // submenu; an index equal to the count, 2, gives null.
        EXPECT_EQ(_RemoveOpenMenu(fFile), paramErr);
        EXPECT_EQ(_CountOpenMenus(), 2u);
        EXPECT_EQ(_GetIndOpenMenu(0), fFile);
        EXPECT_EQ(_GetIndOpenMenu(1), fSubmenu);
        EXPECT_EQ(_GetIndOpenMenu(2), nullptr);
    });
    MoveToFound([] { return kNowhere; }).Release();
    EXPECT_EQ(TrackBar(), 0);
    EXPECT_EQ(_CountOpenMenus(), 0u);
    // With the list empty, the menu that could be found a moment ago is no longer on it, which
    // gives the same error as removing out of order.
    EXPECT_EQ(_RemoveOpenMenu(fFile), paramErr);
}

TEST_P(MenuTrackingTest, MenuWindowsAreKeptForTwentySecondsAfterTheLastSessionEnds)
{
    // The menu's port stands for its window: it is there as long as the window is kept, and null
    // once the window has been let go.
    const auto hasWindow = [this] { return GetMenuData(fFile)->GetPort() != nullptr; };
    const auto openAndDismiss = [&] {
        fDesk.Press(Title(fFile)).Wait(kLongPress);
        MoveToFound([] { return kNowhere; }).Release();
        EXPECT_EQ(TrackBar(), 0);
    };
    openAndDismiss();
    EXPECT_TRUE(hasWindow());
    fDesk.Wait(15).Run();
    openAndDismiss();
    // The first session ended more than 30 seconds ago by now, the second 15. A count that ran
    // from the first would have dropped the window already. Six more seconds make 21 since the
    // second ended, past the twenty, and the window is gone.
    fDesk.Wait(15).Then([&] { EXPECT_TRUE(hasWindow()) << "counted from the second session's end"; });
    fDesk.Wait(6).Then([&] { EXPECT_FALSE(hasWindow()); }).Run();
}

TEST_P(MenuTrackingTest, ClickLeavesTheMenuOpenAndAHandledCommandGivesNothing)
{
    fHandlesCommands = true;
    // Taken before the session, to compare with at the end: whatever hold tracking takes on the
    // menu must be given up, also when a handler has taken the command.
    const ItemCount references = GetMenuRetainCount(fFile);
    // A click, unlike a held press, leaves the menu open with the button up. The mode then reads
    // as keyboard, though it was the mouse that opened the menu.
    fDesk.Click(Title(fFile)).Wait(1).Then([] { EXPECT_EQ(GetMenuTrackingMode(), kMenuTrackingModeKeyboard); });
    ExpectOpen({ fFile }, 0);
    MoveToItem(fFile, kSave);
    ClickInPlace();
    // The command did go out, as the last log entry shows, but since it was handled the caller
    // gets 0 and no title stays marked in TheMenu. A caller that also acted on the result would
    // otherwise carry out the command twice.
    EXPECT_EQ(TrackBar(), 0);
    EXPECT_EQ(fLog.back(), "save");
    EXPECT_EQ(LMGetTheMenu(), 0);
    EXPECT_EQ(GetMenuRetainCount(fFile), references);
}

TEST_P(MenuTrackingTest, SomeItemsCannotBeChosen)
{
    // A separator, a disabled item and an item with a submenu give nothing when the button is let
    // go over them. The reason is still the release of the button, not a cancel by the user.
    for (const MenuItemIndex item : { kSeparator, kDisabled, kRecent }) {
        fDesk.Press(Title(fFile)).Wait(kLongPress);
        MoveToItem(fFile, item).Release();
        EXPECT_EQ(TrackBar(), 0) << item;
        EXPECT_EQ(fReason, kPxMenuDismissedByMouseUp);
    }
    // Once the parent item has been made choosable, the same release chooses it. The wait lets the
    // submenu open first, so the choice is shown to work with the submenu open too.
    SetSubmenuParentChoosable(fFile, kRecent, true);
    fDesk.Press(Title(fFile)).Wait(kLongPress);
    MoveToItem(fFile, kRecent).Wait(kSubmenuDelay).Release();
    EXPECT_EQ(TrackBar(), Result(kFileID, kRecent));
}

TEST_P(MenuTrackingTest, EachWayOutHasItsReason)
{
    // A Point takes its vertical part first: this is the height of the titles at the horizontal
    // place of kNowhere, so it lies in the bar but beside the titles.
    const Point emptyBar { Title(fFile).v, kNowhere.h };
    // Each entry pairs the expected reason with the steps that end the session. The steps are kept
    // as functions because they must be queued after the click that opens the menu, which comes
    // first in each round of the loop.
    const std::pair<UInt32, std::function<void()>> cases[] = {
        { kPxMenuDismissedByUserCancel, [&] { fDesk.Key(kVirtualKeyEscape); } },
        { kPxMenuDismissedByUserCancel, [&] { fDesk.Key(kVirtualKeyPeriod, kDwSFlagCommand); } },
        { kPxMenuDismissedByMouseDown, [&] { fDesk.Click(kNowhere); } },
        { kPxMenuDismissedByTimeout, [&] { fDesk.MoveTo(emptyBar).Wait(11); } },
        { kPxMenuDismissedByCancelMenuTracking,
            [&] { fDesk.Then([] { BroadcastToolboxMessage(kToolboxMessageBeginMenuTracking, nullptr); }); } },
        { kPxMenuDismissedByAppSwitch, [&] { fDesk.SwitchAway(); } },
        { kPxMenuDismissedByKeyEvent, [&] { MoveToItem(fFile, kOpen).Key(kVirtualKeyF5); } },
    };
    for (const auto& [reason, act] : cases) {
        fDesk.Click(Title(fFile));
        act();
        EXPECT_EQ(TrackBar(), 0);
        EXPECT_EQ(fReason, reason);
        // However the session ends, a menu that was announced as opening must be announced as
        // closed. A way out that skipped the closing event would leave the first count one ahead.
        EXPECT_EQ(std::ranges::count(fLog, "opening 200"), std::ranges::count(fLog, "closed 200")) << reason;
    }
}

// With the button up the menus follow the mouse, and a press away from them ends it. A press that asks for a
// contextual menu goes on to the application once the menus are closed.
TEST_P(MenuTrackingTest, AStickySessionHandsOnTheContextualPressThatEndsIt)
{
    fDesk.Click(Title(fFile));
    MoveToItem(fFile, kOpen);
    fDesk.Press(kNowhere, Desk::kRight).Release(Desk::kRight);
    std::optional<Point> handedOn;
    // Here the test takes the application's place: it receives the first press itself and calls
    // MenuSelect with its location. Passing true removes that press from the queue, so it cannot
    // be mistaken below for the one handed on.
    fDesk.Run([&] {
        const EventTypeSpec press { kEventClassMouse, kEventMouseDown };
        EventRef event = nullptr;
        ReceiveNextEvent(1, &press, kEventDurationForever, true, &event);
        const Point where = GetParamOrZero<Point>(event, kEventParamMouseLocation);
        ReleaseEvent(event);
        EXPECT_EQ(MenuSelect(where), 0);
        // The search looks at the queue without starting tracking or a loop. A press counts as
        // handed on only if it carries a window part code, and its location must still be the
        // place where the right button went down.
        if (const auto reposted = Adopted(AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 1, &press, 0));
            reposted != nullptr && ::GetParam<WindowPartCode>(reposted, kEventParamWindowPartCode))
            handedOn = ::GetParam<Point>(reposted, kEventParamMouseLocation);
    });
    EXPECT_EQ(fReason, kPxMenuDismissedByMouseDown);
    // The optional is dereferenced on the next line, so the test has to stop here if no press was
    // found.
    ASSERT_TRUE(handedOn.has_value());
    EXPECT_TRUE(EqualPt(*handedOn, kNowhere));
}

TEST_P(MenuTrackingTest, MovingBetweenTitlesOpensFirstAndPopulatesOnce)
{
    fDesk.Press(Title(fFile)).Wait(kLongPress).MoveTo(Title(fEdit)).MoveTo(Title(fFile)).Release();
    EXPECT_EQ(TrackBar(), 0);
    // Edit is opening before File is closed, so there is no moment without an open menu. When the
    // mouse comes back to File, the menu gets a second opening event but no second populate or
    // enable: those are sent once per session and menu.
    EXPECT_EQ(fLog,
        (Texts { "begin", "populate 200", "opening 200", "enable 200", "populate 201", "opening 201", "enable 201",
            "closed 200", "opening 200", "closed 201", "closed 200", "end" }));
}

TEST_P(MenuTrackingTest, SubmenuOpensAfterARestAndSurvivesOnlyADiagonalMove)
{
    // The point is worked out when the step plays, as the bounds belong to the open menu; inRight
    // is therefore captured by value. It goes down one pixel for every eight to the right:
    // overSave(0) is 2 pixels below Save's top at mid-menu, overSave(24) is 24 further right and 3
    // lower.
    const auto overSave = [&](int inRight) {
        return [=, this] {
            return Point { SInt16(Bounds(fFile, kSave).top + 2 + inRight / 8),
                SInt16(Middle(Bounds(fFile)).h + inRight) };
        };
    };
    // Leaves the submenu open and the mouse just inside Save, the item below Recent. This is the
    // critical moment that the three parts of the test start from; they differ in where the mouse
    // goes next.
    const auto openSubmenu = [&] {
        MoveToItem(fFile, kRecent);
        ExpectOpen({ fFile }, kRecent).Wait(kSubmenuDelay);
        ExpectOpen({ fFile, fSubmenu }, 0);
        MoveToFound(overSave(0));
    };
    fDesk.Press(Title(fFile)).Wait(kLongPress);
    openSubmenu();
    // Straight down, away from the submenu: it closes without a further wait, and Print is
    // selected.
    MoveToItem(fFile, kPrint);
    ExpectOpen({ fFile }, kPrint);

    openSubmenu();
    // A shallow move to the right, as if towards the submenu, keeps it open although the mouse is
    // over Save. If the mouse then rests there for a second, the submenu closes after all and Save
    // is selected.
    MoveToFound(overSave(24));
    ExpectOpen({ fFile, fSubmenu }, 0).Wait(1);
    ExpectOpen({ fFile }, kSave);

    openSubmenu();
    MoveToFound(overSave(24));
    // The move reaches the submenu this time. The parent's selection is back on Recent, the item
    // the submenu hangs from, and not on Save, which the mouse crossed on its way.
    MoveToItem(fSubmenu, 3).Then([&] { EXPECT_EQ(Selected(fFile), kRecent); }).Release();
    EXPECT_EQ(TrackBar(), Result(kSubmenuID, 3));
}

TEST_P(MenuTrackingTest, SlowWorkOnASubmenuStopsOnceTheMouseLeavesTheItemItHangsFrom)
{
    // While the submenu is populated, the mouse goes straight down from its item: from the first row below the item
    // on, the user has moved on.
    struct Watch {
        MenuRef submenu;
        std::vector<bool> answers;
    } watch { fSubmenu, {} };
    // Plays the part of a slow populate handler. It moves the mouse itself and asks twice whether
    // it should stop, noting the answers. Since it returns eventNotHandledErr, the event goes on
    // to the handlers after it.
    const auto populate = [](EventHandlerCallRef, EventRef, void* inWatch) -> OSStatus {
        auto& [submenu, answers] = *static_cast<Watch*>(inWatch);
        MenuTrackingData parent {};
        // A null menu asks for the menu being tracked. While the submenu is being populated that
        // is still the parent, so itemRect is the rectangle of Recent.
        GetMenuTrackingData(nullptr, &parent);
        const float h = (parent.itemRect.left + parent.itemRect.right) / 2.0f;
        // The bottom of a rectangle lies outside it. So bottom - 1 is the last row of the item,
        // where work goes on, and bottom is the first row below it, where the answer must turn to
        // true.
        for (const SInt16 v : { SInt16(parent.itemRect.bottom - 1), parent.itemRect.bottom }) {
            DwSInjectMouseMove({ h, float(v) });
            DelaySeconds(2 * kCancelCheckInterval);
            answers.push_back(_CheckForMenuCancelEvent2(submenu, nullptr));
        }
        return eventNotHandledErr;
    };
    const EventTypeSpec type { kEventClassMenu, kEventMenuPopulate };
    // Declared after watch, so it is destroyed first: the handler is removed before the record
    // whose address it holds goes away.
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetMenuEventTarget(fSubmenu), populate, 1, &type, &watch, handler.Out());
    fDesk.Press(Title(fFile)).Wait(kLongPress);
    MoveToItem(fFile, kRecent).Wait(kSubmenuDelay).Release();
    TrackBar();
    EXPECT_EQ(watch.answers, (std::vector<bool> { false, true }));
}

TEST_P(MenuTrackingTest, TheMenuUnderAPointIsTheInnermostOpenOneThatHoldsIt)
{
    MenuRef found = nullptr;
    // The point lies on a title, but without a session there is no open menu to search, and the
    // call gives the same error as for a point outside the menus.
    EXPECT_EQ(_FindMenuUnderMouse(Title(fFile), &found, nullptr), menuNotFoundErr) << "outside tracking";
    std::vector<OSStatus> statuses;
    std::vector<MenuRef> menus;
    fDesk.Press(Title(fFile)).Wait(kLongPress);
    MoveToItem(fFile, kRecent).Wait(kSubmenuDelay);
    ExpectOpen({ fFile, fSubmenu }, 0)
        .Then([&] {
            // The three points lie in the submenu, in its parent and on another title. The last
            // belongs to the bar and not to an open menu, so it is not found, and the menu
            // variable stays null as it was set.
            for (const Point point : { Middle(Bounds(fSubmenu, 1)), Middle(Bounds(fFile, kOpen)), Title(fEdit) }) {
                MenuRef menu = nullptr;
                statuses.push_back(_FindMenuUnderMouse(point, &menu, nullptr));
                menus.push_back(menu);
            }
        })
        .Release();
    TrackBar();
    EXPECT_EQ(statuses, (std::vector<OSStatus> { noErr, noErr, menuNotFoundErr }));
    EXPECT_EQ(menus, (std::vector<MenuRef> { fSubmenu, fFile, nullptr }));
}

// An accessibility client's point inside an open menu is the menu bar's while a pull-down is open, and the pop-up
// menu's own while a pop-up is.
TEST_P(MenuTrackingTest, APointInAnOpenMenuBelongsToTheMenuBarOrToThePopUp)
{
    const auto application = Adopted(AXUIElementCreateApplication());
    const auto rootMenu = Adopted(AcquireRootMenu());
    struct Asked {
        std::vector<MenuRef>* log;
        MenuRef menu;
    };
    std::vector<MenuRef> asked;
    const EventTypeSpec type { kEventClassAccessibility, kEventAccessibleGetChildAtPoint };
    // One function serves both menus; the record passed to it says which one was asked. It does
    // not handle the event, so the menu still gives its real answer and the accessibility call
    // succeeds.
    const auto note = [](EventHandlerCallRef, EventRef, void* inAsked) -> OSStatus {
        const auto& who = *static_cast<const Asked*>(inAsked);
        who.log->push_back(who.menu);
        return eventNotHandledErr;
    };
    Asked byRoot { &asked, rootMenu }, byPopUp { &asked, fPopUp };
    EventHandlerRef rootHandler = nullptr, popUpHandler = nullptr;
    InstallEventHandler(GetMenuEventTarget(rootMenu), note, 1, &type, &byRoot, &rootHandler);
    InstallEventHandler(GetMenuEventTarget(fPopUp), note, 1, &type, &byPopUp, &popUpHandler);
    // Each menu asked notes itself; the menu's own answer may ask it again.
    const auto askAt = [&](Point inWhere) {
        asked.clear();
        Ref<AXUIElementRef> found;
        EXPECT_EQ(AXUIElementCopyElementAtPosition(application, inWhere.h, inWhere.v, found.Out()), AXError { noErr });
    };

    std::vector<MenuRef> inPullDown;
    fDesk.Press(Title(fFile)).Wait(kLongPress);
    ExpectOpen({ fFile }, 0).Then([&] {
        askAt(Middle(Bounds(fFile, kSave)));
        // Copied out inside the step, since the next call of askAt clears the shared list.
        inPullDown = asked;
    });
    MoveToFound([] { return kNowhere; }).Release();
    TrackBar();
    ASSERT_FALSE(inPullDown.empty());
    EXPECT_EQ(inPullDown.front(), rootMenu.Get()) << "the application answers the menu bar";

    std::vector<MenuRef> inPopUp;
    fDesk
        .Then([&] {
            askAt(Middle(Bounds(fPopUp, kSave)));
            inPopUp = asked;
        })
        .Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackPopUp(fPopUp), 0);
    ASSERT_FALSE(inPopUp.empty());
    EXPECT_EQ(inPopUp.front(), fPopUp) << "the application answers the pop-up menu";
    // While the pop-up is open the menu bar must not be asked at all, not even after the pop-up
    // has answered.
    EXPECT_EQ(std::ranges::count(inPopUp, rootMenu.Get()), 0);

    // The handlers hold the addresses of byRoot and byPopUp, which are local to this test, so they
    // have to go before the test returns.
    RemoveEventHandler(rootHandler);
    RemoveEventHandler(popUpHandler);
}

TEST_P(MenuTrackingTest, ArrowsWalkItemsSubmenusAndTitles)
{
    // Down selects Open, the first item, and Up at the top leaves it there instead of wrapping
    // round. The next Down lands on Recent, passing over the separator and the disabled item
    // between them.
    fDesk.Click(Title(fFile)).Key(kVirtualKeyDownArrow).Key(kVirtualKeyUpArrow);
    ExpectOpen({ fFile }, kOpen).Key(kVirtualKeyDownArrow);
    ExpectOpen({ fFile }, kRecent).Key(kVirtualKeyRightArrow);
    ExpectOpen({ fFile, fSubmenu }, 1).Key(kVirtualKeyLeftArrow);
    // A scroll by -1 moves the selection one item down, from Recent to Save. Save has no submenu,
    // so the right arrow goes on to the next title, whose menu opens with nothing selected.
    ExpectOpen({ fFile }, kRecent).Scroll(-1);
    ExpectOpen({ fFile }, kSave).Key(kVirtualKeyRightArrow);
    // With nothing selected, Up starts from the bottom: Edit has the items Cut and Copy, so Return
    // chooses item 2.
    ExpectOpen({ fEdit }, 0).Key(kVirtualKeyUpArrow).Key(kVirtualKeyReturn);
    EXPECT_EQ(TrackBar(), Result(kEditID, 2));
}

TEST_P(MenuTrackingTest, TheArrowsWrapRoundTheMenuOnlyForAnAccessibilityClientThatAsksForIt)
{
    const auto application = Adopted(AXUIElementCreateApplication());
    // The first Up selects Print, the last item, in both rounds. Then Down stays on Print or wraps
    // to Open, and the next Up goes to Save or wraps back to Print.
    for (const bool enhanced : { false, true }) {
        AXUIElementSetAttributeValue(
            application, KYSTR("AXEnhancedUserInterface"), enhanced ? kKyBooleanTrue : kKyBooleanFalse);
        fDesk.Click(Title(fFile)).Key(kVirtualKeyUpArrow);
        ExpectOpen({ fFile }, kPrint).Key(kVirtualKeyDownArrow);
        ExpectOpen({ fFile }, enhanced ? kOpen : kPrint).Key(kVirtualKeyUpArrow);
        ExpectOpen({ fFile }, enhanced ? kPrint : kSave).Key(kVirtualKeyEscape);
        EXPECT_EQ(TrackBar(), 0) << enhanced;
    }
    // The attribute belongs to the application and not to the session, so it would stay in force
    // for tests that run later in the same process.
    AXUIElementSetAttributeValue(application, KYSTR("AXEnhancedUserInterface"), kKyBooleanFalse);
}

// A point on a view's right or bottom edge lies outside it; the frame and shadow around the items hit nothing.
TEST_P(MenuTrackingTest, AnOpenMenuIsHitOnlyInsideItsViewAndAHiddenTitleIsNotCounted)
{
    if (GetParam() != Drawn::kByView)
        GTEST_SKIP() << "a procedure's menu is hit by its procedure";
    std::vector<MenuItemIndex> hits;
    fDesk.Click(Title(fFile)).Then([&] {
        MenuData* menu = GetMenuData(fFile);
        PxViewRef view = nullptr;
        PxPoint inView {};
        const Rect save = Bounds(fFile, kSave);
        ASSERT_TRUE(menu->ContentViewContainsPoint(ToPxPoint(Middle(save)), &view, &inView));
        PxRect bounds {};
        PxViewGetBounds(view, &bounds);
        // The origin passes through two conversions, from the view to its window and from the
        // window to global coordinates, because HitTestView is given global points.
        PxPoint global = bounds.origin;
        PxViewConvertPoint(&global, view, nullptr);
        PlexkitWindowToGlobalPxPoint(PxViewGetWindow(view), &global);
        const auto left = SInt16(global.x), top = SInt16(global.y);
        const auto right = SInt16(left + bounds.size.width), bottom = SInt16(top + bounds.size.height);
        // The points lie in the middle of Save, on the last column inside, on the first column
        // outside, on the last row inside, just below it and just above the top. The expected hits
        // are Save, Save, nothing, Print, nothing and nothing: the edges at right and bottom do
        // not belong to the view.
        for (const Point where : { Middle(save), Point { Middle(save).v, SInt16(right - 1) },
                 Point { Middle(save).v, right }, Point { SInt16(bottom - 1), Middle(save).h },
                 Point { bottom, Middle(save).h }, Point { SInt16(top - 1), Middle(save).h } })
            hits.push_back(static_cast<MenuItemIndex>(menu->HitTestView(where)));
    });
    fDesk.Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackBar(), 0);
    EXPECT_EQ(hits, (std::vector<MenuItemIndex> { kSave, kSave, 0, kPrint, 0, 0 }));

    UInt16 file = 0, edit = 0, hidden = 0;
    // The index that File has while it is visible is kept, to be compared with the one Edit gets
    // when File is hidden. The lookup of a hidden menu fails and leaves its result at 0.
    ASSERT_TRUE(FindRootMenuChild(InternalGetRootMenu(), GetMenuData(fFile), &file));
    ChangeMenuAttributes(fFile, kMenuAttrHidden, 0);
    EXPECT_FALSE(FindRootMenuChild(InternalGetRootMenu(), GetMenuData(fFile), &hidden));
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(FindRootMenuChild(InternalGetRootMenu(), GetMenuData(fEdit), &edit));
    EXPECT_EQ(edit, file) << "the title after a hidden one takes its place";
    ChangeMenuAttributes(fFile, 0, kMenuAttrHidden);
    // The pop-up is a valid menu but has no title in the bar, so it is not found either.
    EXPECT_FALSE(FindRootMenuChild(InternalGetRootMenu(), GetMenuData(fPopUp), &hidden));
}

// Home and End reach only into a menu that a view draws; Tab and Option with a side arrow go from title to title.
TEST_P(MenuTrackingTest, HomeEndTabAndOptionArrowsJump)
{
    const bool byView = GetParam() == Drawn::kByView;
    // In a procedure's menu End and Home leave the selection at 0, and the menu stays open all the
    // same. From Tab on both kinds behave alike, and a menu reached from title to title opens with
    // nothing selected.
    fDesk.Click(Title(fFile)).Key(kVirtualKeyEnd);
    ExpectOpen({ fFile }, byView ? kPrint : 0).Key(kVirtualKeyHome);
    ExpectOpen({ fFile }, byView ? kOpen : 0).Key(kVirtualKeyTab);
    ExpectOpen({ fEdit }, 0).Key(kVirtualKeyTab, kDwSFlagShift);
    ExpectOpen({ fFile }, 0).Key(kVirtualKeyRightArrow, kDwSFlagOption);
    ExpectOpen({ fEdit }, 0).Key(kVirtualKeyLeftArrow, kDwSFlagOption);
    ExpectOpen({ fFile }, 0).Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackBar(), 0);
}

// Typing selects by the item's text in a menu that a view draws; a space is typed text while the typing goes on, and
// chooses once it has paused.
TEST_P(MenuTrackingTest, TypingSelectsAnItemAndASpaceChoosesOnlyAfterAPause)
{
    if (GetParam() != Drawn::kByView)
        GTEST_SKIP() << "a procedure's menu is not type-selected";
    // The letters "pr" select Print. After a pause of 1.5 seconds "s" starts afresh and selects
    // Save, and the space that follows at once is taken as more text, so the menu stays open on
    // Save.
    fDesk.Click(Title(fFile)).Type("pr");
    ExpectOpen({ fFile }, kPrint).Wait(1.5).Type("s").Type(" ");
    // After the second pause Down moves from Save to Print and the space chooses it. Had the space
    // still counted as text, TrackBar would not return Print.
    ExpectOpen({ fFile }, kSave).Wait(1.5).Key(kVirtualKeyDownArrow).Key(kVirtualKeySpace);
    EXPECT_EQ(TrackBar(), Result(kFileID, kPrint));
}

// With the menus following the mouse, a typed letter selects its item in a menu that a view draws; a procedure's menu
// has no use for it, and it closes the menus.
TEST_P(MenuTrackingTest, InAStickySessionALetterSelectsOrEndsTheSession)
{
    fDesk.Click(Title(fFile));
    MoveToItem(fFile, kOpen).Type("p");
    // The Escape is queued only where the letter leaves the session running. In the other case the
    // letter itself ends the session, which the different reason confirms.
    if (GetParam() == Drawn::kByView)
        ExpectOpen({ fFile }, kPrint).Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackBar(), 0);
    EXPECT_EQ(fReason, GetParam() == Drawn::kByView ? kPxMenuDismissedByUserCancel : kPxMenuDismissedByKeyEvent);
}

TEST_P(MenuTrackingTest, TypedTextOutsideAsciiAndLongerThanAKeySelectsItsItem)
{
    if (GetParam() != Drawn::kByView)
        GTEST_SKIP() << "a procedure's menu is not type-selected";
    // The two items named E are placeholders; their accented text is set afterwards from strings.
    // They become items 2 and 3, between Almond and Zebra, so neither the first nor the last item
    // can be hit by accident.
    const MenuRef cakes = MakeTitled("Cakes", "Almond;E;E;Zebra", kSubmenuID + 1);
    SetMenuItemTextWithKyString(cakes, 2, MakeString("\u00C9clair"));
    SetMenuItemTextWithKyString(cakes, 3, MakeString("\u00C9clairs au caf\u00E9"));
    // The bar is drawn again after the menu has gone in, before its title is clicked. DeleteMenu
    // at the end takes the menu out of the bar again.
    InsertMenu(cakes, 0);
    DrawMenuBar();
    // Text as an input method hands it over, more characters at once than a key types.
    const auto type = [](std::u16string_view inText) {
        return [=] {
            Owned<EventRef, ReleaseEvent> event;
            CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, GetCurrentEventTime(),
                kEventAttributeUserEvent, event.Out());
            // The size of the parameter is in bytes, not characters: the seven characters of the
            // second text make 14.
            SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText,
                static_cast<UInt32>(inText.size() * sizeof(UniChar)), inText.data());
            SendEventToEventTarget(event, GetEventDispatcherTarget());
        };
    };
    // The small letter typed matches the capital one in the items, and item 2 is the first that
    // fits. After the pause the seven letters arrive in one event; item 2 ends after six of them,
    // so the selection goes to item 3.
    fDesk.Click(Title(cakes)).Then(type(u"\u00E9"));
    ExpectOpen({ cakes }, 2).Wait(1.5).Then(type(u"\u00E9clairs"));
    ExpectOpen({ cakes }, 3).Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackBar(), 0);
    DeleteMenu(kSubmenuID + 1);
}

TEST_P(MenuTrackingTest, TypedTextThatMemoryCannotHoldLeavesTheSelectionAndTrackingGoesOn)
{
    if (GetParam() != Drawn::kByView)
        GTEST_SKIP() << "a procedure's menu is not type-selected";
    static constexpr std::u16string_view kLong = u"\u00E9clairs au caf\u00E9";
    const MenuRef cakes = MakeTitled("Cakes", "Almond;E", kSubmenuID + 1);
    SetMenuItemTextWithKyString(cakes, 2, MakeString("\u00C9clairs au caf\u00E9"));
    InsertMenu(cakes, 0);
    DrawMenuBar();
    const auto type = [](bool inMemoryFails) {
        return [=] {
            Owned<EventRef, ReleaseEvent> event;
            CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, GetCurrentEventTime(),
                kEventAttributeUserEvent, event.Out());
            SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText,
                static_cast<UInt32>(kLong.size() * sizeof(UniChar)), kLong.data());
            // Empty unless memory is to fail. It is filled only after the event has been made and
            // given its text, so that the refused allocations fall in the sending and not in the
            // preparation.
            std::optional<FailingAllocations> failing;
            if (inMemoryFails) {
                failing.emplace(0);
                failing->Watch("exception_TypeSelectMenu_CouldntAllocateChars");
            }
            SendEventToEventTarget(event, GetEventDispatcherTarget());
            if (failing) {
                // Makes sure that the failure happened at the place this test is about. A refusal
                // somewhere else could also leave the selection at 0 and the test would prove
                // nothing.
                EXPECT_TRUE(failing->WatchedWasReported()) << failing->LastLabel();
            }
        };
    };
    fDesk.Click(Title(cakes)).Then(type(true));
    // The failed text leaves nothing selected and the menu open. The same text, sent again with
    // memory at hand, selects item 2, so the failure left nothing behind that hinders later
    // typing.
    ExpectOpen({ cakes }, 0).Then(type(false));
    ExpectOpen({ cakes }, 2).Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackBar(), 0);
    EXPECT_EQ(fReason, kPxMenuDismissedByUserCancel);
    DeleteMenu(kSubmenuID + 1);
}

TEST_P(MenuTrackingTest, SubmenuCommandClimbsItsParentsBeforeTheFocus)
{
    constexpr MenuCommand kOneCommand = 'tone';
    SetMenuItemCommandID(fSubmenu, 1, kOneCommand);
    // Notes its name and declines the command, so it travels on. If either handler took it, the
    // log would end there and TrackBar would not return the item.
    const auto note = [](EventHandlerCallRef, EventRef, void* inEntry) -> OSStatus {
        auto& [log, name] = *static_cast<std::pair<Texts*, std::string>*>(inEntry);
        log->push_back(name);
        return eventNotHandledErr;
    };
    const EventTypeSpec type { kEventClassCommand, kEventCommandProcess };
    std::pair<Texts*, std::string> entries[] = { { &fLog, "submenu" }, { &fLog, "parent" } };
    InstallEventHandler(GetMenuEventTarget(fSubmenu), note, 1, &type, &entries[0], nullptr);
    InstallEventHandler(GetMenuEventTarget(fFile), note, 1, &type, &entries[1], nullptr);
    // Down twice reaches Recent, and the right arrow opens its submenu on item 1, which is the
    // item given the command above.
    fDesk.Click(Title(fFile)).Key(kVirtualKeyDownArrow).Key(kVirtualKeyDownArrow).Key(kVirtualKeyRightArrow);
    ExpectOpen({ fFile, fSubmenu }, 1).Key(kVirtualKeyReturn);
    EXPECT_EQ(TrackBar(), Result(kSubmenuID, 1));
    // Compares only the last three entries, since the events of the opening and closing come
    // before them. The order runs from the menu of the chosen item through the menu it hangs from
    // to the fixture's own handler.
    EXPECT_EQ(Texts(fLog.end() - 3, fLog.end()), (Texts { "submenu", "parent", "command" }));
}

TEST_P(MenuTrackingTest, KeyEquivalentChoosesFromAnotherMenu)
{
    // File is closed while Edit is open, yet its item is found by Command-S, and the result names
    // File and not the open menu.
    fDesk.Click(Title(fEdit)).Key(kVirtualKeyS, kDwSFlagCommand);
    EXPECT_EQ(TrackBar(), Result(kFileID, kSave));
}

TEST_P(MenuTrackingTest, HandlerMayCancelFromAnyEvent)
{
    // The three loops give 2 times 6 times 2, or 24, sessions: cancelled at once or not, from one
    // of six kinds of event, on its first or its second occurrence.
    for (const bool immediate : { true, false }) {
        for (const UInt32 kind : { kEventMenuPopulate, kEventMenuOpening, kEventMenuEnableItems, kEventMenuTargetItem,
                 kEventMenuChangeTrackingMode, kEventMenuClosed }) {
            for (const int skipped : { 0, 1 }) {
                int seen = 0;
                fLog.clear();
                fOnMenuEvent = [&](UInt32 inKind) {
                    // The counter moves only for the kind under test, because the second half of
                    // the condition is not evaluated for others. With skipped at 1 the first event
                    // passes and the second cancels.
                    if (inKind == kind && seen++ == skipped)
                        _CancelMenuTracking(immediate);
                };
                // The way from File to Edit and back, followed by the arrow keys, is there to
                // bring about enough events of the kinds tested. The Escape at the end stops a
                // session that was not cancelled, which then fails on its reason instead of
                // hanging.
                fDesk.Click(Title(fFile)).MoveTo(Title(fEdit)).MoveTo(Title(fFile));
                for (const UInt16 key : { kVirtualKeyDownArrow, kVirtualKeyDownArrow, kVirtualKeyRightArrow,
                         kVirtualKeyLeftArrow, kVirtualKeyEscape })
                    fDesk.Key(key);
                SCOPED_TRACE(
                    testing::Message() << "kind " << kind << ", at once " << immediate << ", after " << skipped);
                EXPECT_EQ(TrackBar(), 0);
                EXPECT_EQ(fReason, kPxMenuDismissedByCancelMenuTracking);
                EXPECT_EQ(std::ranges::count(fLog, "end"), 1);
                // File and Edit have the IDs 200 and 201, so a smaller value means that neither
                // title is left marked after the cancel.
                EXPECT_LT(LMGetTheMenu(), kFileID);
            }
        }
    }
}

// Modifier keys that change several times before the loop looks are taken as one change, to where they are now.
TEST_P(MenuTrackingTest, ABurstOfModifierChangesReachesTheMenuOnceWithTheNewestKeys)
{
    std::vector<UInt32> seen;
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* inSeen) -> OSStatus {
        static_cast<std::vector<UInt32>*>(inSeen)->push_back(GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers));
        return eventNotHandledErr;
    };
    const EventTypeSpec type { kEventClassKeyboard, kEventRawKeyModifiersChanged };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetMenuEventTarget(fFile), note, 1, &type, &seen, handler.Out());
    // The three changes are injected within one step, so the loop has no chance to look between
    // them. The handler must see a single event that carries Option and Shift together, not the
    // three states.
    fDesk.Click(Title(fFile)).Then([] {
        for (const DwSEventFlags keys : { DwSEventFlags { kDwSFlagOption }, DwSEventFlags { kDwSFlagShift },
                 DwSEventFlags { kDwSFlagOption | kDwSFlagShift } })
            DwSInjectModifiers(keys);
    });
    ExpectOpen({ fFile }, 0).Then([&] { EXPECT_EQ(seen, (std::vector<UInt32> { optionKey | shiftKey })); });
    fDesk.Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackBar(), 0);
    // The injected modifiers last beyond the session, so they are let go here; otherwise the keys
    // of a later test would be read with Option and Shift down.
    fDesk.Then([] { DwSInjectModifiers(0); }).Run();
}

TEST_P(MenuTrackingTest, PopUpPutsItsItemAtThePointAndRefusesASecondSession)
{
    fDesk.Then([&] {
        // The pop-up is asked to put Save at the point, so it is the top of that item, and not of
        // the menu, that lies at kSpot.v.
        EXPECT_EQ(Bounds(fPopUp, kSave).top, kSpot.v);
        EXPECT_EQ(Bounds(fPopUp).left, kSpot.h);
        // A second session is turned away with 0 while the first goes on, as the choice of Print
        // below shows. Cancelling a menu that is not the one tracked gives paramErr and does not
        // end the session either.
        EXPECT_EQ(PopUpMenuSelect(fEdit, 0, 0, 0), 0);
        EXPECT_EQ(CancelMenuTracking(fEdit, true, kPxMenuDismissedByUserCancel), paramErr);
    });
    MoveToItem(fPopUp, kPrint);
    ClickInPlace();
    EXPECT_EQ(TrackPopUp(fPopUp, kSpot, kSave), Result(kPopUpID, kPrint));
    MenuTrackingData data {};
    EXPECT_EQ(GetMenuTrackingData(nullptr, &data), menuNotFoundErr);
    EXPECT_EQ(_CancelMenuTracking(true), paramErr);
}

TEST_P(MenuTrackingTest, MenuThatHangsBelowItselfOpensOnce)
{
    SetMenuItemHierarchicalMenu(fPopUp, kOpen, fPopUp);
    // The menu is attached below its own first item. Down selects that item and the right arrow
    // would open the submenu, but the menu is open already, so the list must still hold it once. A
    // second entry would let the menus nest without end.
    fDesk.Key(kVirtualKeyDownArrow).Key(kVirtualKeyRightArrow);
    ExpectOpen({ fPopUp }, kOpen).Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackPopUp(fPopUp), 0);
    // Undoes the loop, so that the fixture gets its menu back without itself as a submenu.
    SetMenuItemHierarchicalMenu(fPopUp, kOpen, nullptr);
}

// A submenu must not open behind a raised menu that it hangs from; it takes that menu's level while it is open.
TEST_P(MenuTrackingTest, ASubmenuOfARaisedMenuOpensAtItsLevelAndKeepsItsOwnOnceClosed)
{
    const SInt32 own = _GetMenuWindowLevel(fSubmenu);
    const SInt32 raised = DwWindowLevelForKey(kDwPopUpMenuWindowLevelKey);
    // If the two levels were equal, the checks that follow would hold whatever the code did.
    ASSERT_NE(own, raised);
    ASSERT_EQ(_SetMenuWindowLevel(fPopUp, raised), noErr);
    fDesk.Key(kVirtualKeyDownArrow).Key(kVirtualKeyDownArrow).Key(kVirtualKeyRightArrow);
    ExpectOpen({ fPopUp, fSubmenu }, 1).Then([&] { EXPECT_EQ(_GetMenuWindowLevel(fSubmenu), raised); });
    // The level is given back as soon as the submenu closes, while the pop-up is still open, and
    // not only at the end of the session.
    fDesk.Key(kVirtualKeyLeftArrow).Then([&] { EXPECT_EQ(_GetMenuWindowLevel(fSubmenu), own); });
    ExpectOpen({ fPopUp }, kRecent).Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackPopUp(fPopUp), 0);
    EXPECT_EQ(_GetMenuWindowLevel(fSubmenu), own);
    _SetMenuWindowLevel(fPopUp, own);
}

TEST_P(MenuTrackingTest, InAPopUpASideArrowFirstSelectsAnItemAndThenLeavesThePopUpOpen)
{
    // From an empty selection either side arrow selects Open. After that neither the arrows nor
    // Tab do anything: a pop-up has no neighbouring title to go to, and Open has no submenu.
    for (const UInt16 first : { kVirtualKeyLeftArrow, kVirtualKeyRightArrow }) {
        fDesk.Key(first);
        ExpectOpen({ fPopUp }, kOpen).Key(kVirtualKeyLeftArrow);
        ExpectOpen({ fPopUp }, kOpen).Key(kVirtualKeyRightArrow);
        ExpectOpen({ fPopUp }, kOpen).Key(kVirtualKeyTab);
        ExpectOpen({ fPopUp }, kOpen).Key(kVirtualKeyEscape);
        EXPECT_EQ(TrackPopUp(fPopUp), 0) << first;
    }
}

TEST_P(MenuTrackingTest, ContextualMenuAddsHelpAndReportsTheCallersItems)
{
    // The menu as the caller made it, Cut and Copy. It is compared after the calls to show that
    // the help items were taken out again.
    const Texts before = Shown(fEdit);
    UInt32 type = 0;
    MenuID id = 0;
    MenuItemIndex item = 0;
    OSStatus status = noErr;
    const auto show = [&] {
        status = ContextualMenuSelect(
            fEdit, kSpot, false, kCMHelpItemOtherHelp, Counted("Guide"), nullptr, &type, &id, &item);
        EXPECT_EQ(Shown(fEdit), before);
    };
    fDesk.Then([&] { EXPECT_EQ(Shown(fEdit), (Texts { "Guide", "-", "Cut", "Copy" })); });
    // Up selects Copy, which is item 4 while Guide and the separator stand before it. The caller
    // is told 2, the index in its own menu, because the two added items are taken off.
    fDesk.Key(kVirtualKeyUpArrow).Key(kVirtualKeyReturn).Run(show);
    EXPECT_EQ(std::tuple(status, type, id, item), std::tuple(noErr, kCMMenuItemSelected, kEditID, 2));
    fDesk.Key(kVirtualKeyDownArrow).Key(kVirtualKeyReturn).Run(show);
    EXPECT_EQ(std::tuple(status, type), std::tuple(noErr, kCMShowHelpSelected));
    // A cancel gives an error as well as a type of its own, so a caller can tell it from a choice
    // of the help item, where the status is noErr.
    fDesk.Key(kVirtualKeyEscape).Run(show);
    EXPECT_EQ(std::tuple(status, type), std::tuple(userCanceledErr, kCMNothingSelected));

    // A help text that holds an item separator makes two items, inserted as the item string rules say, and both go.
    // Either of them is the help item.
    const auto showTwoHelpItems = [&] {
        status = ContextualMenuSelect(
            fEdit, kSpot, false, kCMHelpItemOtherHelp, Counted("Guide;More"), nullptr, &type, &id, &item);
    };
    fDesk.Then([&] { EXPECT_EQ(Shown(fEdit), (Texts { "More", "Guide", "-", "Cut", "Copy" })); });
    // Up twice goes from Copy to Cut, item 4 of five. Three entries were added this time, so the
    // index reported is 4 - 3 = 1.
    fDesk.Key(kVirtualKeyUpArrow).Key(kVirtualKeyUpArrow).Key(kVirtualKeyReturn).Run(showTwoHelpItems);
    EXPECT_EQ(Shown(fEdit), before);
    EXPECT_EQ(std::tuple(status, type, id, item), std::tuple(noErr, kCMMenuItemSelected, kEditID, 1));
    // One Down reaches More and two reach Guide. Both are reported as help, and with item 0, since
    // neither belongs to the caller's menu.
    for (const int downs : { 1, 2 }) {
        for (int press = 0; press < downs; ++press)
            fDesk.Key(kVirtualKeyDownArrow);
        fDesk.Key(kVirtualKeyReturn).Run(showTwoHelpItems);
        EXPECT_EQ(std::tuple(status, type, item), std::tuple(noErr, kCMShowHelpSelected, 0)) << downs;
    }

    // From inside another session it is refused, and must still take its items out.
    fDesk.Then(show).Key(kVirtualKeyEscape);
    TrackPopUp(fPopUp);
    EXPECT_EQ(std::tuple(status, type), std::tuple(userCanceledErr, kCMNothingSelected));
}

// The application may run the event loop while the menu closes, as a dialog that a command opens does: the items
// go once, and the menu keeps its own.
TEST_P(MenuTrackingTest, ContextualItemsGoOnceWhenTheLoopRunsWhileTheMenuCloses)
{
    const Texts before = Shown(fEdit);
    // Runs the loop from inside the handler for the end of tracking, before ContextualMenuSelect
    // has returned, so that work waiting in the loop gets its turn early.
    fOnMenuEvent = [](UInt32 inKind) {
        if (inKind == kEventMenuEndTracking)
            RunCurrentEventLoop(0);
    };
    UInt32 type = 0;
    fDesk.Key(kVirtualKeyDownArrow).Key(kVirtualKeyReturn).Run([&] {
        ContextualMenuSelect(
            fEdit, kSpot, false, kCMHelpItemOtherHelp, Counted("Guide"), nullptr, &type, nullptr, nullptr);
    });
    // Taken off before the loop runs again. That last run gives any removal still waiting its
    // chance, so a second one would cost the menu its own items and show in the comparison.
    fOnMenuEvent = nullptr;
    RunCurrentEventLoop(0);
    EXPECT_EQ(type, kCMShowHelpSelected);
    EXPECT_EQ(Shown(fEdit), before);
}

TEST_P(MenuTrackingTest, ContextualItemsGiveTheMenuBackItsOwnChoiceOfUserKeysAsTheyGo)
{
    constexpr MenuAttributes kNoUserKeys = kMenuAttrDoNotUseUserCommandKeys;
    const auto hasNoUserKeys = [&] {
        MenuAttributes attributes = 0;
        GetMenuAttributes(fEdit, &attributes);
        return (attributes & kNoUserKeys) != 0;
    };
    // Both starting states are tried. The attribute must be on while the items are in the menu and
    // go back to what it was, which a plain clearing at the end would get wrong in the second
    // round.
    for (const bool before : { false, true }) {
        ChangeMenuAttributes(fEdit, before ? kNoUserKeys : 0, before ? 0 : kNoUserKeys);
        OvDesc selection;
        OvInitializeDesc(&selection);
        ContextualMenuItemsRef items = nullptr;
        ASSERT_EQ(_ContextualMenuInsertItems(fEdit, 0, &selection, nullptr, &items), noErr);
        EXPECT_TRUE(hasNoUserKeys()) << before;
        ASSERT_EQ(_ContextualMenuReleaseItems(items), noErr);
        // The attribute is looked at after the loop has run, since the items need not be gone by
        // the time the release returns.
        RunCurrentEventLoop(0);
        EXPECT_EQ(hasNoUserKeys(), before);
        EXPECT_EQ(_ContextualMenuReleaseItems(items), paramErr) << "the record went with its items";
    }
    ChangeMenuAttributes(fEdit, 0, kNoUserKeys);
}

TEST_P(MenuTrackingTest, SimulatedSelectionSendsTheEventsAndShowsNothing)
{
    // Item 0 stands for no item, so there is nothing to note and the call is refused.
    EXPECT_EQ(_SimulateMenuSelection(fPopUp, fPopUp, 0, 0), paramErr);
    // Checked at each menu event that follows: the events go out as for a real opening, but no
    // menu is on the list of open ones.
    fOnMenuEvent = [](UInt32) { EXPECT_EQ(_CountOpenMenus(), 0u); };
    // The call notes the selection and TrackBar then picks it up, so no mouse or key steps are
    // needed. The log has the full set from begin to end but no "target" entry.
    ASSERT_EQ(_SimulateMenuSelection(nullptr, fFile, kSave, 0), noErr);
    EXPECT_EQ(TrackBar(), Result(kFileID, kSave));
    EXPECT_EQ(fLog, (Texts { "begin", "populate 200", "opening 200", "enable 200", "closed 200", "end", "save" }));
    // A disabled item can be noted, but the session that takes up the note gives 0, as it would
    // for a user.
    _SimulateMenuSelection(fPopUp, fPopUp, kDisabled, 0);
    EXPECT_EQ(PopUpMenuSelect(fPopUp, 0, 0, 0), 0);
}

TEST_P(MenuTrackingTest, ANotedSelectionWaitsForTheSessionUnderWayToEnd)
{
    // A pop-up asked for from inside the bar's session refuses, and leaves the note for the next one.
    fDesk.Click(Title(fFile)).Then([&] {
        ASSERT_EQ(_SimulateMenuSelection(fPopUp, fPopUp, kPrint, 0), noErr);
        EXPECT_EQ(PopUpMenuSelect(fPopUp, kSpot.v, kSpot.h, 0), 0);
        // The refused pop-up has not disturbed the session that it was asked for in: the mode is
        // unchanged, and the bar goes on to take keys and give its own choice.
        EXPECT_EQ(GetMenuTrackingMode(), kMenuTrackingModeKeyboard);
    });
    ExpectOpen({ fFile }, 0).Key(kVirtualKeyDownArrow).Key(kVirtualKeyReturn);
    EXPECT_EQ(TrackBar(), Result(kFileID, kOpen));
    fLog.clear();
    // No steps are queued for this call, so the result can only come from the note left during the
    // earlier session. The log, cleared before, shows that a session of its own was begun for it.
    EXPECT_EQ(PopUpMenuSelect(fPopUp, kSpot.v, kSpot.h, 0), Result(kPopUpID, kPrint));
    EXPECT_EQ(fLog.front(), "begin");
}

TEST_P(MenuTrackingTest, AKeyboardStartFocusesTheSystemMenuTitleWithNoMenuOpen)
{
    MenuRef focused = nullptr;
    // Preset to values that the step must replace: one open menu and no tracking mode. If the step
    // never ran, the checks after it would fail.
    ItemCount open = 1;
    MenuTrackingMode mode = kMenuTrackingModeNone;
    fDesk.Wait(0.2)
        .Then([&] {
            focused = _GetFocusedMenuTitle(nullptr);
            open = _CountOpenMenus();
            mode = GetMenuTrackingMode();
        })
        .Key(kVirtualKeyEscape);
    MenuRef chosen = nullptr;
    MenuItemIndex item = 0;
    fDesk.Run([&] { _HandleMenuSelection(nullptr, nullptr, kMenuSelectKeyboard, &chosen, &item); });
    // The focus starts on the title of the system menu and no menu is opened for it, yet the mode
    // is already that of keyboard tracking.
    EXPECT_EQ(focused, _GetOrvelMenu()->GetMenuRef());
    EXPECT_EQ(open, 0u);
    EXPECT_EQ(mode, kMenuTrackingModeKeyboard);
    EXPECT_EQ(std::tuple(chosen, item), std::tuple(MenuRef { nullptr }, MenuItemIndex { 0 }));
    EXPECT_EQ(fReason, kPxMenuDismissedByUserCancel);
}

TEST_P(MenuTrackingTest, TheBarFocusKeyClosesTheMenusOnTheirTitleAndEndsTheSessionWhenPressedAgain)
{
    // Accessibility hears of the focus each time it goes to the titles.
    int focusChanges = 0;
    const auto observer = Adopted(AXObserverCreate(
        [](AXUIElementRef, KyStringRef, void* ioCount) { ++*static_cast<int*>(ioCount); }, &focusChanges));
    const auto root = Adopted(AcquireRootMenu());
    const auto element =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(root.Get()), 0));
    ASSERT_EQ(AXObserverAddNotification(observer, element, KYSTR("AXFocusedUIElementChanged")), noErr);

    // Queues a check that no menu is open and that the given title has the focus. It returns the
    // desk, so the next key can be chained to it; the title is copied because the check plays
    // later.
    const auto expectTitle = [&](MenuRef inTitle) -> Desk& {
        return fDesk.Then([=] {
            EXPECT_EQ(_CountOpenMenus(), 0u);
            EXPECT_EQ(_GetFocusedMenuTitle(nullptr), inTitle);
        });
    };
    fDesk.Click(Title(fFile)).Key(kVirtualKeyDownArrow);
    // Control-F2 closes the open menu and leaves the focus on File. There "e" goes to Edit by its
    // title, the side arrows go between the two, and Return opens the menu of the focused title
    // with nothing selected.
    ExpectOpen({ fFile }, kOpen).Key(kVirtualKeyF2, kDwSFlagControl);
    expectTitle(fFile).Type("e");
    expectTitle(fEdit).Wait(1.5).Key(kVirtualKeyLeftArrow);
    expectTitle(fFile).Key(kVirtualKeyRightArrow);
    expectTitle(fEdit).Key(kVirtualKeyReturn);
    // The first of these closes Edit back to its title; the second finds no menu open and ends the
    // session as a cancel by the user.
    ExpectOpen({ fEdit }, 0).Key(kVirtualKeyF2, kDwSFlagControl).Key(kVirtualKeyF2, kDwSFlagControl);
    EXPECT_EQ(TrackBar(), 0);
    EXPECT_EQ(fReason, kPxMenuDismissedByUserCancel);
    fDesk.Run();
    AXObserverInvalidate(observer);
    // The focus went to the titles twice, both times by Control-F2 from an open menu. The moves
    // between File and Edit are not counted among these.
    EXPECT_EQ(focusChanges, 2);
}

TEST_P(MenuTrackingTest, APositioningBoundsHandlerMayRefuseTheSessionOrNarrowIt)
{
    // The handler reads it anew at each call, so the test changes its behaviour by assigning to
    // it. It starts with an error, which refuses the session; with noErr the rectangle is handed
    // over as the available bounds.
    struct Answer {
        OSStatus status;
        Rect room;
    } answer { userCanceledErr, {} };
    const auto give = [](EventHandlerCallRef, EventRef inEvent, void* inAnswer) -> OSStatus {
        const auto& [status, room] = *static_cast<const Answer*>(inAnswer);
        if (status == noErr)
            SetEventParameter(inEvent, kEventParamAvailableBounds, typeSkRectangle, sizeof(room), &room);
        return status;
    };
    const EventTypeSpec ask { kEventClassMenu, kEventMenuGetPositioningBounds };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetMenuEventTarget(fPopUp), give, 1, &ask, &answer, handler.Out());
    fLog.clear();
    EXPECT_EQ(PopUpMenuSelect(fPopUp, kSpot.v, kSpot.h, 0), 0);
    EXPECT_TRUE(fLog.empty()) << "a refused session begins nothing";

    // A menu that its view draws keeps inside the bounds given; a definition places its pop-up itself.
    if (fDrawn == Drawn::kByProcedure)
        return;

    // A rectangle is given as top, left, bottom, right. The room reaches three rows above and
    // three below the point, six in all, so a menu placed with its top at the point would run out
    // at the bottom and has to move.
    answer = { noErr, { SInt16(kSpot.v - 3 * kRowHeight), kSpot.h, SInt16(kSpot.v + 3 * kRowHeight), 700 } };
    Rect shown {};
    fDesk.Wait(0.2).Then([&] { shown = Bounds(fPopUp); }).Key(kVirtualKeyEscape);
    TrackPopUp(fPopUp);
    Rect inside {};
    SectRect(&shown, &answer.room, &inside);
    // Needed before the comparison: had the step not run, shown would be empty, and an empty
    // rectangle equals its own intersection with the room.
    EXPECT_FALSE(EmptyRect(&shown));
    EXPECT_TRUE(EqualRect(&inside, &shown)) << shown.top << " to " << shown.bottom;
}

TEST_P(MenuTrackingTest, ActivatingAnotherWindowCancels)
{
    WindowRef window = nullptr;
    const Rect bounds { 300, 400, 400, 600 };
    // Made before tracking starts but not shown. Only the step that shows and selects it changes
    // the active window, and as no key or click is queued, that change alone must end the session.
    CreateNewWindow(
        kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &bounds, &window);
    fDesk.Then([&] {
        ShowWindow(window);
        SelectWindow(window);
    });
    EXPECT_EQ(TrackPopUp(fPopUp), 0);
    EXPECT_EQ(fReason, kPxMenuDismissedByActivationChange);
    DisposeWindow(window);
}

// A press that the loop reads while a cancel key waits behind it belongs to the session that the key ends.
TEST_P(MenuTrackingTest, APressReadWithACancelKeyBehindItGoesWithTheMenus)
{
    fDesk.Click(Title(fFile));
    // The move, the press and the Escape are posted in one step, so the key is already waiting
    // when the loop reads the press. The reason must be the cancel, not the press outside the
    // menus.
    MoveToItem(fFile, kOpen).Then([] {
        DwSInjectMouseMove({ float(kNowhere.h), float(kNowhere.v) });
        DwSInjectMouseButton(Desk::kLeft, true, 1);
        DwPostKeyboardEvent(0, kVirtualKeyEscape, true);
    });
    EXPECT_EQ(TrackBar(), 0);
    EXPECT_EQ(fReason, kPxMenuDismissedByUserCancel);
    const EventTypeSpec press { kEventClassMouse, kEventMouseDown };
    // The press must not be left for the application, which would take it for a click of its own
    // on whatever lies there.
    EXPECT_EQ(Adopted(AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 1, &press, 0)), nullptr);
    // Lets go of the button and the key that were injected as down, so that they are not still
    // held when the next test starts.
    fDesk.Release().KeyUp(kVirtualKeyEscape).Run();
}

TEST_P(MenuTrackingTest, OnlyAContextualPressOutsideIsPostedAgain)
{
    // Also when the menu's own handler ends tracking with the press.
    const auto cancel = [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
        _CancelMenuTracking(false);
        return eventNotHandledErr;
    };
    const EventTypeSpec press { kEventClassMouse, kEventMouseDown };
    for (const bool handlerCancels : { false, true }) {
        // Lives for one round of the loop, so the handler is removed at its end. In the first
        // round it stays empty and the press is left to the menus.
        Owned<EventHandlerRef, RemoveEventHandler> handler;
        if (handlerCancels)
            InstallEventHandler(GetMenuEventTarget(fPopUp), cancel, 1, &press, nullptr, handler.Out());
        for (const Desk::Button button : { Desk::kLeft, Desk::kRight }) {
            fDesk.Click(kNowhere, button).Run([&] {
                PopUpMenuSelect(fPopUp, kSpot.v, kSpot.h, 0);
                EventRef event = nullptr;
                // Looks without waiting, as the press is either in the queue by now or was not
                // posted. It is also taken out, so that the next round cannot find it.
                EXPECT_EQ(
                    ReceiveNextEvent(1, &press, kEventDurationNoWait, true, &event) == noErr, button == Desk::kRight)
                    << "handler cancels " << handlerCancels;
                if (event != nullptr)
                    ReleaseEvent(event);
            });
        }
    }
}

TEST(ContextualClickTest, SecondaryButtonOrPrimaryWithControlAloneAndBothParametersPresent)
{
    // Stands for an event without the parameter, which is not the same as modifiers of 0: the
    // secondary button is a contextual click with 0 but not with the parameter missing.
    constexpr std::optional<UInt32> kNoModifiers = std::nullopt;
    const struct {
        std::optional<EventMouseButton> button;
        std::optional<UInt32> modifiers;
        bool contextual;
    } cases[] = {
        { kEventMouseButtonSecondary, 0, true },
        { kEventMouseButtonSecondary, cmdKey, true },
        { kEventMouseButtonPrimary, 0, false },
        { kEventMouseButtonPrimary, controlKey, true },
        { kEventMouseButtonPrimary, controlKey | alphaLock, true },
        { kEventMouseButtonPrimary, controlKey | shiftKey, false },
        { kEventMouseButtonPrimary, controlKey | optionKey, false },
        { kEventMouseButtonPrimary, controlKey | cmdKey, false },
        { kEventMouseButtonTertiary, controlKey, false },
        { kEventMouseButtonSecondary, kNoModifiers, false },
        { std::nullopt, controlKey, false },
    };
    // Caps Lock does not count as a modifier here, whereas Shift, Option or Command next to
    // Control spoils the click. Control makes a contextual click of the primary button but not of
    // the tertiary one.
    for (const auto& c : cases) {
        Owned<EventRef, ReleaseEvent> event;
        CreateEvent(nullptr, kEventClassMouse, kEventMouseDown, 0, kEventAttributeNone, event.Out());
        if (c.button)
            SetEventParameter(event, kEventParamMouseButton, typeMouseButton, sizeof(*c.button), &*c.button);
        if (c.modifiers)
            SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(*c.modifiers), &*c.modifiers);
        // A missing modifier parameter is printed as all bits set, so that in a failure it can be
        // told from modifiers of 0.
        EXPECT_EQ(IsShowContextualMenuEvent(event), c.contextual)
            << "button " << c.button.value_or(0) << ", modifiers " << c.modifiers.value_or(~0u);
    }
}

TEST_P(MenuTrackingTest, AClassicRecordIsAContextualClickOnlyForAPressWithControlAloneBelowTheBar)
{
    // The classic record has no button to tell, so Control decides. Caps Lock and the button state
    // bit are ignored, other modifiers are not, and the same press in the menu bar or a release is
    // no contextual click.
    const struct {
        EventKind what;
        EventModifiers modifiers;
        bool inBar;
        bool contextual;
    } cases[] = {
        { mouseDown, controlKey, false, true },
        { mouseDown, controlKey | alphaLock | btnState, false, true },
        { mouseDown, controlKey | shiftKey, false, false },
        { mouseDown, controlKey | cmdKey, false, false },
        { mouseDown, 0, false, false },
        { mouseUp, controlKey, false, false },
        { mouseDown, controlKey, true, false },
    };
    for (const auto& c : cases) {
        EventRecord record {};
        record.what = c.what;
        record.modifiers = c.modifiers;
        record.where = c.inBar ? Title(fEdit) : kSpot;
        EXPECT_EQ(IsShowContextualMenuClick(&record), c.contextual)
            << "what " << c.what << ", modifiers " << c.modifiers << (c.inBar ? ", in the bar" : "");
    }
}

TEST_P(MenuTrackingTest, ScanOfTheBarOpensEveryMenu)
{
    const PxPerfInfo info { 2, 50 };
    PxPerfResults results {};
    EXPECT_EQ(PxPerfTestMenuBarScan(&info, nullptr), paramErr);
    EXPECT_EQ(PxPerfTestMenuBarScan(&info, &results), noErr);
    // A lower bound: Edit has to open at least once for each pass of the scan. Afterwards no
    // tracking mode may be left on.
    EXPECT_GE(std::ranges::count(fLog, "opening 201"), info.iterationCount);
    EXPECT_EQ(GetMenuTrackingMode(), kMenuTrackingModeNone);
}

TEST_P(MenuTrackingTest, TheHiddenTimingKeysReopenTheOpenMenuOrScanTheBarAndSayHowLongItTook)
{
    constexpr DwSEventFlags kTimingKeys = kDwSFlagCommand | kDwSFlagOption | kDwSFlagControl;
    constexpr int kShowCount = 100;
    // What is written to the error stream is held back from here until it is fetched below, so it
    // has to be fetched even when tracking gives nothing of interest.
    testing::internal::CaptureStderr();
    fDesk.Click(Title(fFile))
        .Key(kVirtualKey6, kTimingKeys)
        .Key(kVirtualKey7, kTimingKeys | kDwSFlagShift)
        .Key(kVirtualKeyEscape);
    TrackBar();
    const std::string text = testing::internal::GetCapturedStderr();
    // Only the fixed beginnings of the lines are looked for, as the times and rates after them
    // change from run to run. On a failure the whole text is shown.
    for (const char* line : { "\nShowing menu 100 times using menu image cache\ntotal time ",
             "\tscreen updates/sec: ", "\trpcs/sec: ", "\nScanning menubar 25 times without using menu image cache\n" })
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    // More than 100 and not just 100: the click opens File once before the key shows it 100 times.
    // The scan of the bar adds further openings.
    EXPECT_GT(std::ranges::count(fLog, "opening 200"), kShowCount);
    EXPECT_FALSE(TestMenuSystemAttributes(GetMenuData(fFile), kMenuAttrDoNotCacheImage))
        << "the cache is used again once the scan is over";
    EXPECT_EQ(GetMenuTrackingMode(), kMenuTrackingModeNone);
}

TEST_P(MenuTrackingTest, AccessibilityDescribesAndChoosesItems)
{
    // The identifier with the menu names the item by its index; 0 stands for the menu itself, as
    // the next test uses it.
    const auto item = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fFile), kSave));
    const auto value = [](KyTypeRef inElement, KyStringRef inName) {
        Ref<KyTypeRef> result;
        EXPECT_EQ(AXUIElementCopyAttributeValue(static_cast<AXUIElementRef>(inElement), inName, result.Out()), noErr);
        return result;
    };
    const auto text = [&](KyTypeRef inElement, KyStringRef inName) {
        return ToStdString(KyCast<KyStringRef>(value(inElement, inName)));
    };
    // The item's parent is the menu, and the menu's parent is its title in the bar, which has the
    // role of a bar item and carries the name. Print is the last item, so its index is also the
    // number of children.
    const auto menu = value(item, KYSTR("AXParent"));
    const auto title = value(menu, KYSTR("AXParent"));
    EXPECT_EQ(text(item, KYSTR("AXTitle")), "Save");
    EXPECT_EQ(text(title, KYSTR("AXRole")), "AXMenuBarItem");
    EXPECT_EQ(text(title, KYSTR("AXTitle")), "File");
    EXPECT_EQ(ValuesOfArray(KyCast<KyArrayRef>(value(menu, KYSTR("AXChildren")))).size(), size_t { kPrint });

    // Pressing the title with no session under way asks for its menu to be opened. The log must
    // show a single "begin" for the press and TrackBar together, so the press may not start a
    // session next to it.
    EXPECT_EQ(AXUIElementPerformAction(static_cast<AXUIElementRef>(title.Get()), KYSTR("AXPress")), noErr);
    fDesk.Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackBar(), 0);
    EXPECT_EQ(std::ranges::count(fLog, "begin"), 1);

    // During a session, pressing an item chooses it like a release of the mouse there, and
    // TrackBar returns it.
    fDesk.Click(Title(fFile)).Then([&] { EXPECT_EQ(AXUIElementPerformAction(item, KYSTR("AXPress")), noErr); });
    EXPECT_EQ(TrackBar(), Result(kFileID, kSave));
}

TEST_P(MenuTrackingTest, AccessibilityTellsEachItemsAttributesAndWhichCanBeSet)
{
    const auto element = [&](MenuRef inMenu, UInt64 inItem) {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inMenu), inItem));
    };
    // Unlike its counterpart in the test above it does not check the status, so an attribute that
    // is missing comes back as null.
    const auto value = [](AXUIElementRef inElement, const char* inName) {
        Ref<KyTypeRef> result;
        AXUIElementCopyAttributeValue(inElement, MakeString(inName), result.Out());
        return result;
    };
    const auto text = [&](AXUIElementRef inElement, const char* inName) {
        return ToStdString(KyCast<KyStringRef>(value(inElement, inName)));
    };
    const auto names = [](AXUIElementRef inElement) {
        Ref<KyArrayRef> found;
        EXPECT_EQ(AXUIElementCopyAttributeNames(inElement, found.Out()), noErr);
        Texts texts;
        for (const KyTypeRef name : ValuesOfArray(found))
            texts.push_back(ToStdString(static_cast<KyStringRef>(name)));
        return texts;
    };
    // Exactly one, so that an attribute listed twice fails as well as one that is missing.
    const auto has = [](const Texts& inTexts, const char* inText) { return std::ranges::count(inTexts, inText) == 1; };
    const auto settable = [](AXUIElementRef inElement, const char* inName) {
        // Starts as true, so where false is expected the call has to have written it.
        Boolean result = true;
        EXPECT_EQ(AXUIElementIsAttributeSettable(inElement, MakeString(inName), &result), noErr) << inName;
        return result;
    };
    const auto bar = element(Own(AcquireRootMenu()), 0);

    EXPECT_EQ(text(bar, "AXRole"), "AXMenuBar");
    EXPECT_EQ(text(element(fFile, 0), "AXRole"), "AXMenu");
    EXPECT_EQ(text(element(fFile, kOpen), "AXRole"), "AXMenuItem");
    EXPECT_EQ(text(element(fFile, kSeparator), "AXTitle"), "");
    EXPECT_EQ(text(element(fFile, kSave), "AXTitle"), "Save");
    EXPECT_EQ(value(element(fFile, kDisabled), "AXEnabled"), kKyBooleanFalse);
    EXPECT_EQ(value(element(fFile, kSave), "AXEnabled"), kKyBooleanTrue);

    const Texts ofRecent = names(element(fFile, kRecent));
    const Texts ofSave = names(element(fFile, kSave));
    const Texts ofMenu = names(element(fFile, 0));
    for (const char* name : { "AXEnabled", "AXTitle", "AXSelected", "AXMenuItemCmdChar", "AXMenuItemMarkChar" })
        EXPECT_TRUE(has(ofSave, name)) << name;
    EXPECT_TRUE(has(ofRecent, "AXServesAsTitleForUIElements"));
    // Only an item with a submenu, such as Recent, serves as a title for something else; Save does
    // not even list the attribute. The menu itself lists no title, since that belongs to its bar
    // item.
    EXPECT_FALSE(has(ofSave, "AXServesAsTitleForUIElements"));
    EXPECT_TRUE(has(ofMenu, "AXSelectedChildren"));
    EXPECT_FALSE(has(ofMenu, "AXTitle"));
    EXPECT_TRUE(settable(element(fFile, kSave), "AXSelected"));
    EXPECT_FALSE(settable(element(fFile, kSave), "AXTitle"));
    EXPECT_FALSE(settable(element(fFile, kRecent), "AXServesAsTitleForUIElements"));
    EXPECT_TRUE(settable(element(fFile, 0), "AXSelectedChildren"));

    // A hidden item is no child unless key matching still sees it.
    const auto countChildren = [&] {
        return ValuesOfArray(KyCast<KyArrayRef>(value(element(fFile, 0), "AXChildren"))).size();
    };
    EXPECT_EQ(countChildren(), size_t { kPrint });
    // Hiding Print brings the children from six down to five; including it in key matching while
    // it is still hidden brings them back to six.
    ChangeMenuItemAttributes(fFile, kPrint, kMenuItemAttrHidden, 0);
    EXPECT_EQ(countChildren(), size_t { kPrint - 1 });
    ChangeMenuItemAttributes(fFile, kPrint, kMenuItemAttrIncludeInCmdKeyMatching, 0);
    EXPECT_EQ(countChildren(), size_t { kPrint });

    // A closed menu of the bar hangs from its title's left edge at the bar's foot.
    Rect title {};
    _GetMenuTitleBounds(nullptr, fFile, &title);
    PxPoint position {};
    const auto closed = value(element(fFile, 0), "AXPosition");
    ASSERT_TRUE(AXValueGetValue(static_cast<AXValueRef>(closed.Get()), kAXValueDwPointType, &position));
    EXPECT_EQ(position.x, title.left);
    EXPECT_EQ(position.y, title.bottom);

    // The size of a closed menu that has changed is measured with the menu filled as for an opening.
    fLog.clear();
    // Showing Print again is the change that makes the old size invalid. The log was cleared
    // before it, so the one opening and one closing counted below come from the measuring and not
    // from a session.
    ChangeMenuItemAttributes(fFile, kPrint, 0, kMenuItemAttrHidden);
    PxSize size {};
    const auto measured = value(element(fFile, 0), "AXSize");
    ASSERT_TRUE(AXValueGetValue(static_cast<AXValueRef>(measured.Get()), kAXValueDwSizeType, &size));
    EXPECT_GT(size.width, 0);
    // A loose lower bound of half a row for each of the six items, which leaves room for a
    // separator lower than a row.
    EXPECT_GE(size.height, kPrint * kRowHeight / 2);
    EXPECT_EQ(std::ranges::count(fLog, "opening 200"), 1);
    EXPECT_EQ(std::ranges::count(fLog, "closed 200"), 1);
}

}

namespace {

/// The application's own loop, as a user meets it: no tracking call of the test's own.
class MenuMainRoadTest : public TrackingFixture {
protected:
    /// The section that holds Quit is linked after the application menu, so its items count on from that menu's.
    static Point QuitItem()
    {
        // Finds the menu section that holds Quit and the item's index in it, then adds the items
        // of the menus linked before it. If those held 7 items and Quit were the second of its
        // section, the index in the open menu would be 9.
        MenuRef section = nullptr;
        MenuItemIndex item = 0;
        EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, kPxCommandQuit, 1, &section, &item), noErr);
        const MenuRef first = GetFirstMenu(section);
        for (MenuRef menu = first; menu != section; menu = GetNextMenu(menu))
            item += CountMenuItems(menu);
        return Middle(Bounds(first, item));
    }

    static MenuRef ApplicationMenu()
    {
        // Quit's section is linked into the chain, but the title in the bar belongs to the chain's
        // first menu, so that is the one to press.
        MenuRef section = nullptr;
        GetIndMenuItemWithCommandID(nullptr, kPxCommandQuit, 1, &section, nullptr);
        return GetFirstMenu(section);
    }
};

TEST_F(MenuMainRoadTest, BarSendsCommandsByMouseAndShortcutAndQuitsByMouse)
{
    fDesk.Press(Title(fFile)).Wait(kLongPress);
    MoveToItem(fFile, kSave).Release();
    fDesk.Click(Title(fFile));
    MoveToItem(fFile, kSave);
    // The choice flashes and fades before its command goes out.
    ClickInPlace().Wait(kLongPress);
    // Follows the wait, so the shortcut does not arrive while the clicked choice is still
    // flashing. With it the three ways of choosing Save, by drag, by click and by key, are
    // complete, hence the count of 3.
    fDesk.Key(kVirtualKeyS, kDwSFlagCommand).Run();
    EXPECT_EQ(std::ranges::count(fLog, "save"), 3);
    EXPECT_EQ(std::ranges::count(fLog, "begin"), std::ranges::count(fLog, "end"));
    EXPECT_FALSE(fDesk.DidQuit());

    fDesk.Press(Title(ApplicationMenu())).Wait(kLongPress);
    // The place of Quit is passed as a function, since it depends on the bounds of the open menu
    // and can be worked out only when this step comes up.
    MoveToFound(QuitItem).Release().Wait(kLongPress).Run();
    EXPECT_TRUE(fDesk.DidQuit());
}

TEST_F(MenuMainRoadTest, QuitChosenByMouseGoesOutOnceTheChoiceHasFlashedAndFaded)
{
    // The flash of 3 ticks off and 3 on, and the fade of the menu, are all that the user waits for.
    constexpr double kFeedback = 6.0 / 60 + 0.16;
    constexpr double kLeeway = 0.05;
    // Writes down the simulated time when the Quit command passes and lets it go on, so the
    // application still quits.
    const auto noteQuit = [](EventHandlerCallRef, EventRef inEvent, void* outWhen) -> OSStatus {
        if (GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID == kPxCommandQuit)
            *static_cast<double*>(outWhen) = SimulatedClockPeek();
        return eventNotHandledErr;
    };
    const EventTypeSpec command { kEventClassCommand, kEventCommandProcess };
    double released = 0, quit = 0;
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetApplicationEventTarget(), noteQuit, 1, &command, &quit, handler.Out());
    fDesk.Press(Title(ApplicationMenu())).Wait(kLongPress);
    MoveToFound(QuitItem)
        .Then([&] { released = SimulatedClockPeek() + Desk::kStepTime; })
        .Release()
        .Wait(kLongPress)
        .Run();
    ASSERT_TRUE(fDesk.DidQuit());
    EXPECT_GE(quit - released, kFeedback);
    EXPECT_LT(quit - released, kFeedback + kLeeway);
}

TEST_F(MenuMainRoadTest, CommandQQuits)
{
    fDesk.Key(kVirtualKeyQ, kDwSFlagCommand).Run();
    EXPECT_TRUE(fDesk.DidQuit());
    // The command is the only entry: a shortcut used with no menu open begins no tracking session
    // and announces no menu.
    EXPECT_EQ(fLog, Texts { "command" });
}

}

namespace {

using MenuPopUpTest = TrackingFixture;

TEST_F(MenuPopUpTest, ItemAfterTheLastPutsTheBottomEdgeAtThePoint)
{
    fDesk.Then([&] {
        // The counterpart of placing an item at the point: asking for the item one past the last
        // puts the end of the menu there, so the whole menu lies above the point.
        EXPECT_EQ(Bounds(fPopUp).bottom, kSpot.v);
        EXPECT_EQ(Bounds(fPopUp).left, kSpot.h);
    });
    fDesk.Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackPopUp(fPopUp, kSpot, SInt16(CountMenuItems(fPopUp) + 1)), 0);
}

}

namespace {

TEST_F(MenuPopUpTest, ModifierKeysSwapTheFocusedAlternateInALinkedMenu)
{
    constexpr MenuID kLinkedID = 210;
    const MenuRef linked = Make("Close/W;Close All/W", kLinkedID);
    // Both items have the same key and are marked dynamic, and the second asks for Option as well.
    // That makes them alternates, of which the menu shows the one that fits the modifiers held.
    ChangeMenuItemAttributes(linked, 1, kMenuItemAttrDynamic, 0);
    ChangeMenuItemAttributes(linked, 2, kMenuItemAttrDynamic, 0);
    SetMenuItemModifiers(linked, 2, kMenuOptionModifier);
    SetNextMenu(fPopUp, linked);
    // The linked items count on from those of the pop-up, so Close is item 7 of the open menu and
    // Close All item 8. The result, however, names the linked menu and its own index, 2.
    const MenuItemIndex close = kPrint + 1;
    // From an empty selection Up goes to the last item shown. That is Close, as Close All is out
    // of sight until Option goes down.
    fDesk.Key(kVirtualKeyUpArrow);
    ExpectOpen({ fPopUp }, close).Hold(kDwSFlagOption);
    ExpectOpen({ fPopUp }, close + 1).Key(kVirtualKeyReturn);
    EXPECT_EQ(TrackPopUp(fPopUp), Result(kLinkedID, 2));
    // Option was held through the choice and is let go only now, after the session.
    fDesk.Hold(0).Run();
    SetNextMenu(fPopUp, nullptr);
}

}

TEST_P(MenuTrackingTest, AnImageIsRedrawnOnlyWhileTheMenuIsAsItWasCached)
{
    // Set when the step runs. Without it the test would pass if the step never played, since its
    // other checks are made inside the step.
    bool checked = false;
    fDesk.Then([&] {
        checked = true;
        MenuTrackingData data {};
        ASSERT_EQ(GetMenuTrackingData(fPopUp, &data), noErr);
        ASSERT_EQ(Selected(), 0);
        const Rect menuRect = Bounds(fPopUp);
        // Makes a new image with the true rectangle and data, then tries to redraw it with the
        // ones passed. The data is taken by value, as the redraw gets a pointer to it and the
        // caller's copy must stay as it is.
        const auto cacheAndRedraw = [&](const Rect& inRect, MenuTrackingData inData) {
            EXPECT_EQ(CacheMenuPixelsWithTrackingData(fPopUp, &menuRect, &data), noErr);
            return RedrawCachedMenuPixelsWithTrackingData(fPopUp, &inRect, &inData);
        };
        EXPECT_TRUE(cacheAndRedraw(menuRect, data));
        MenuTrackingData scrolled = data;
        // Ten pixels of scrolling are enough to make the image useless, though the rectangle is
        // unchanged.
        scrolled.virtualMenuTop -= 10;
        EXPECT_FALSE(cacheAndRedraw(menuRect, scrolled)) << "a menu scrolled since";
        EXPECT_FALSE(RedrawCachedMenuPixelsWithTrackingData(fPopUp, &menuRect, &data)) << "the mismatch dropped it";
        Rect wider = menuRect;
        wider.right += 1;
        EXPECT_FALSE(cacheAndRedraw(wider, data));
        const SInt16 direction = GetSysDirection();
        EXPECT_EQ(CacheMenuPixelsWithTrackingData(fPopUp, &menuRect, &data), noErr);
        SetSysDirection(direction == 0 ? -1 : 0);
        EXPECT_FALSE(RedrawCachedMenuPixelsWithTrackingData(fPopUp, &menuRect, &data)) << "another direction";
        SetSysDirection(direction);
        // The direction is back to what it was, yet the image is refused: the attempt under the
        // other direction has dropped it. It takes a new caching before a redraw succeeds again.
        EXPECT_FALSE(RedrawCachedMenuPixelsWithTrackingData(fPopUp, &menuRect, &data));
        EXPECT_TRUE(cacheAndRedraw(menuRect, data));
        InvalidateCachedMenuPixels(fPopUp);
        EXPECT_FALSE(RedrawCachedMenuPixelsWithTrackingData(fPopUp, &menuRect, &data));

        EXPECT_TRUE(cacheAndRedraw(menuRect, data));
        ASSERT_EQ(SetNextMenu(fPopUp, fSubmenu), noErr);
        // The image was made from the first menu, and it is the second that is invalidated. The
        // first must lose its image all the same.
        InvalidateCachedMenuPixels(fSubmenu);
        EXPECT_FALSE(RedrawCachedMenuPixelsWithTrackingData(fPopUp, &menuRect, &data))
            << "a menu linked after another is part of its image";
        SetNextMenu(fPopUp, nullptr);
    });
    fDesk.Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackPopUp(fPopUp), 0);
    EXPECT_TRUE(checked);
}

TEST_P(MenuTrackingTest, ACachedImageKnowsItsScreenAndGoesWithAChangeOfTheScreens)
{
    bool checked = false;
    fDesk.Then([&] {
        checked = true;
        MenuTrackingData data {};
        ASSERT_EQ(GetMenuTrackingData(fPopUp, &data), noErr);
        const Rect menuRect = Bounds(fPopUp);
        ASSERT_EQ(CacheMenuPixelsWithTrackingData(fPopUp, &menuRect, &data), noErr);
        // The element belongs to the menu, and the pointer is good only until the invalidation
        // below, after which the menu has none.
        const MenuCacheElement* cache = GetMenuData(fPopUp)->GetCacheElement();
        ASSERT_NE(cache, nullptr);
        // The image remembers the screen that it was made for, here the main one, so it can be
        // dropped when the screens change.
        EXPECT_EQ(cache->device, GetMainDevice());
        EXPECT_EQ(InvalidateCachedMenuInfoCommon(), noErr);
        EXPECT_EQ(GetMenuData(fPopUp)->GetCacheElement(), nullptr);
        EXPECT_FALSE(RedrawCachedMenuPixelsWithTrackingData(fPopUp, &menuRect, &data));
    });
    fDesk.Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackPopUp(fPopUp), 0);
    EXPECT_TRUE(checked);
}

namespace {

/// How many of the server's windows made after the marker are still there. The marker goes.
int WindowsLeftSince(DwSWindowID inMarker)
{
    // Makes a second window as the upper end and tries the IDs between the two, relying on the
    // server to number its windows upwards. With the marker at 40 and the new window at 43, it
    // asks for 41 and 42 and counts those that the server still knows.
    const DwSConnectionID connection = GetDwSConnectionID();
    const DwSWindowID now = NewSquareWindow(connection, 0, 1);
    int left = 0;
    for (DwSWindowID window = inMarker + 1; window < now; ++window) {
        DwSBackingType backing {};
        left += DwSGetWindowType(connection, window, &backing) == kDwSErrorSuccess ? 1 : 0;
    }
    DwSReleaseWindow(connection, inMarker);
    DwSReleaseWindow(connection, now);
    return left;
}

}

TEST_P(MenuTrackingTest, CachingThatRunsOutOfMemoryLeavesNoCopyOfTheWindowAndKeepsTheOldImageUntilOneIsMade)
{
    bool metTheElement = false;
    fDesk.Then([&] {
        MenuTrackingData data {};
        ASSERT_EQ(GetMenuTrackingData(fPopUp, &data), noErr);
        const Rect menuRect = Bounds(fPopUp);
        FailingAllocations::LoadTheUnwinder();
        // Repeats the run with a different allocation refused each time, one per run, so that each
        // step of the caching gets its turn to fail.
        SweepFailingAllocations(
            "caching a menu's image", 3000,
            [&](FailingRun& inRun) {
                // Made before the failures are switched on, so that each run starts with an old
                // image that can be kept or lost. Its window is older than the marker and is
                // therefore not counted.
                ASSERT_EQ(CacheMenuPixelsWithTrackingData(fPopUp, &menuRect, &data), noErr);
                const DwSWindowID marker = NewSquareWindow(GetDwSConnectionID(), 0, 1);
                const OSStatus status =
                    inRun.During([&] { return CacheMenuPixelsWithTrackingData(fPopUp, &menuRect, &data); });
                // A caching that succeeds leaves one new window, the copy that holds the image;
                // one that fails must have released whatever it had made.
                EXPECT_EQ(WindowsLeftSince(marker), status == noErr ? 1 : 0)
                    << status << " with allocation " << inRun.Allowed() << " refused";
                const char* const label = inRun.LastLabel();
                // This is the refusal of the new cache element itself. Here the call must report
                // memFullErr and the old image must still be there to redraw.
                if (label != nullptr && std::string_view(label) == "exception_CacheMenuPixels_ToolboxMemAllocate") {
                    metTheElement = true;
                    EXPECT_EQ(status, memFullErr);
                    MenuTrackingData redrawn = data;
                    EXPECT_TRUE(RedrawCachedMenuPixelsWithTrackingData(fPopUp, &menuRect, &redrawn))
                        << "the old image went with allocation " << inRun.Allowed() << " refused";
                }
            },
            FailingAllocations::Failures::kOne);
    });
    fDesk.Key(kVirtualKeyEscape);
    EXPECT_EQ(TrackPopUp(fPopUp), 0);
    // The checks on the old image sit in a branch that depends on a label. If the label changed,
    // they would silently drop out, and this line would tell.
    EXPECT_TRUE(metTheElement) << "no run was refused the new element";
}

// The two old forms without tracking data refuse, and their reports say that they have no place here and name their
// successors.
TEST(RetiredMenuCacheTest, TheOldFormsRefuseAndNameTheirSuccessors)
{
    // Set up before the two calls, so that it receives both reports.
    const ReportLog log;
    const Rect menuRect { 0, 0, 100, 100 };
    EXPECT_EQ(CacheMenuPixels(nullptr, &menuRect), paramErr);
    EXPECT_FALSE(RedrawCachedMenuPixels(nullptr, &menuRect));
    // The two reports are read by index below, so the test stops here if there are fewer.
    ASSERT_EQ(log.Reports().size(), 2u);
    EXPECT_EQ(log.Reports()[0].message,
        "CacheMenuPixels is not "
        "implemented in Talvin.\nUse CacheMenuPixelsWithTrackingData instead.\n");
    EXPECT_EQ(log.Reports()[1].message,
        "RedrawCachedMenuPixels is not "
        "implemented in Talvin.\nUse RedrawCachedMenuPixelsWithTrackingData instead.\n");
}
