// The standard window commands: what they do to the windows, and how they enable and mark their menu items.

#include "RoutingFixture.h"

#include "Events/EventParameters.h"
#include "Support/Ref.h"

#include <initializer_list>
#include <vector>

namespace {

constexpr WindowAttributes kDocument = kWindowStandardDocumentAttributes;

// Holds a menu whose items carry the window commands. Update asks for an item's status and leaves
// the answer on the item itself, where EnabledAfterUpdate and MarkOf read it; Process carries a
// command out without any menu. Status requests go to the active window, so a test picks its
// subject by opening or activating a window first.
class WindowCommandsTest : public RoutingTest {
protected:
    WindowCommandsTest()
    {
        // Menu items count from 1, and this order must match the index constants below: minimise
        // is 1, zoom is 2, and the two select items are 3 and 4. The select command appears twice
        // so that two windows can have an item each.
        CreateNewMenu(1, 0, fMenu.Out());
        for (const MenuCommand command :
            { kPxCommandMinimizeWindow, kPxCommandZoomWindow, kPxCommandSelectWindow, kPxCommandSelectWindow })
            AppendMenuItemTextWithKyString(fMenu, KYSTR("Item"), 0, command, nullptr);
    }

    /// Asks the active window's handlers for the status of a menu item, as menu tracking does.
    void Update(MenuItemIndex inItem, UInt32 inContext = kMenuContextMenuBarTracking)
    {
        // The command is read back from the item, so the request carries what the menu really
        // holds.
        MenuCommand command = 0;
        GetMenuItemCommandID(fMenu, inItem, &command);
        PxCommand status { kPxCommandFromMenu, command, {} };
        // The attribute given above tells handlers that the command's source is a menu, so the
        // menu and index must be filled in to match; they are how a handler finds the item to
        // enable or mark.
        status.menu = PxCommandMenuSource { fMenu, inItem };
        EventRef event = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandUpdateStatus, 0, 0, &event), noErr);
        SetEventParameter(event, kEventParamDirectObject, typePxCommand, sizeof(status), &status);
        SetEventParameter(event, kEventParamMenuContext, typeUInt32, sizeof(inContext), &inContext);
        // The status isn't returned, since callers judge the request by the state of the item
        // afterwards.
        SendEventToEventTarget(event, GetWindowEventTarget(ActiveNonFloatingWindow()));
        ReleaseEvent(event);
    }

    bool EnabledAfterUpdate(MenuItemIndex inItem)
    {
        Update(inItem);
        return IsMenuItemEnabled(fMenu, inItem);
    }

    /// The mark that the status update gives a window item, when the item stands for that window.
    SInt16 MarkOf(MenuItemIndex inItem, WindowRef inWindow, UInt32 inContext = kMenuContextMenuBarTracking)
    {
        // The property ties the item to its window and must be set before the update, which reads
        // it to choose the mark. It stays on the item, so a later call for the same item replaces
        // it.
        SetMenuItemSystemProperty(fMenu, inItem, 'wind', sizeof(inWindow), &inWindow);
        Update(inItem, inContext);
        SInt16 mark = 0;
        GetItemMark(fMenu, inItem, &mark);
        return mark;
    }

    OSStatus Process(MenuCommand inCommand)
    {
        // No attribute is set, so the command names neither a menu nor a window as its source.
        const PxCommand command { 0, inCommand, {} };
        return ProcessPxCommand(&command);
    }

    static constexpr MenuItemIndex kMinimize = 1;
    static constexpr MenuItemIndex kZoom = 2;
    static constexpr MenuItemIndex kFirstWindow = 3;
    static constexpr MenuItemIndex kSecondWindow = 4;

    Ref<MenuRef> fMenu;
};

TEST_F(WindowCommandsTest, ZoomIsOfferedAndDoneOnlyForAWindowThatCanZoom)
{
    // Zooming in one direction is enough: a window with just the horizontal or just the vertical
    // attribute must still offer the command.
    const struct {
        WindowAttributes attributes;
        bool zooms;
    } cases[] = {
        { kDocument, true },
        { kWindowCloseBoxAttribute | kWindowHorizontalZoomAttribute, true },
        { kWindowCloseBoxAttribute | kWindowVerticalZoomAttribute, true },
        { kWindowCloseBoxAttribute, false },
    };
    for (const auto& c : cases) {
        const WindowRef window = Open(kDocumentWindowClass, kLeft, c.attributes);
        int zooms = 0;
        // The watcher counts zoom events that reach this window, so a command that reports success
        // without sending one would be noticed.
        Watch(GetWindowEventTarget(window), { kEventClassWindow, kEventWindowZoom }, [&](EventRef) { ++zooms; });
        EXPECT_EQ(EnabledAfterUpdate(kZoom), c.zooms) << std::hex << c.attributes;
        // Comparing the error with the negated flag covers both directions: a window that can zoom
        // must handle the command, and one that can't must leave it unhandled.
        EXPECT_EQ(Process(kPxCommandZoomWindow) == eventNotHandledErr, !c.zooms) << std::hex << c.attributes;
        EXPECT_EQ(zooms, c.zooms ? 1 : 0) << std::hex << c.attributes;
        // The window goes before the next turn, so that the next case doesn't run with this one
        // still open.
        DisposeWindow(window);
    }
}

TEST_F(WindowCommandsTest, MinimiseOnASheetMinimisesItsParent)
{
    const WindowRef parent = Open(kDocumentWindowClass, kLeft, kDocument);
    WindowRef sheet = nullptr;
    const Rect sheetBounds { 0, 0, 80, 150 };
    // The sheet gets the standard handler but no collapse attribute, so an enabled item below must
    // come from its parent's ability to collapse.
    ASSERT_EQ(CreateNewWindow(kSheetWindowClass, kWindowStandardHandlerAttribute, &sheetBounds, &sheet), noErr);
    // The sheet is made directly rather than through Open, so it is entered in the fixture's list
    // by hand.
    fWindows.push_back(sheet);
    ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
    // The commands go to the active window. If the parent were still active, the test would pass
    // without involving the sheet.
    ASSERT_EQ(ActiveNonFloatingWindow(), sheet);

    EXPECT_TRUE(EnabledAfterUpdate(kMinimize));
    EXPECT_EQ(Process(kPxCommandMinimizeWindow), noErr);
    // The collapse is given time on the desk to take effect before the parent's state is read.
    fDesk.Run();
    EXPECT_TRUE(IsWindowCollapsed(parent));
}

TEST_F(WindowCommandsTest, MinimiseIsOfferedAndDoneOnlyForAWindowThatCanCollapse)
{
    Open(kDocumentWindowClass, kLeft, kWindowCloseBoxAttribute);
    EXPECT_FALSE(EnabledAfterUpdate(kMinimize));
    EXPECT_EQ(Process(kPxCommandMinimizeWindow), eventNotHandledErr);

    // The new window becomes the active one, so the same item and command now apply to it; the
    // item, disabled a moment ago, must be enabled again.
    const WindowRef collapsable = Open(kDocumentWindowClass, kRight, kDocument);
    EXPECT_TRUE(EnabledAfterUpdate(kMinimize));
    EXPECT_EQ(Process(kPxCommandMinimizeWindow), noErr);
    fDesk.Run();
    EXPECT_TRUE(IsWindowCollapsed(collapsable));
}

TEST_F(WindowCommandsTest, WindowItemsAreMarkedForMinimisedActiveAndModifiedWindowsButNotWhileMatchingKeys)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft, kDocument);
    const WindowRef front = Open(kDocumentWindowClass, kRight, kDocument);
    ASSERT_EQ(ActiveNonFloatingWindow(), front);

    // The active window's item gets a check mark, while a window that is neither active, modified
    // nor minimised gets none.
    EXPECT_EQ(MarkOf(kFirstWindow, front), kCheckCharCode);
    EXPECT_EQ(MarkOf(kSecondWindow, back), 0);
    SetWindowModified(back, true);
    EXPECT_EQ(MarkOf(kSecondWindow, back), kBulletCharCode);
    // The window is still modified when it is minimised, so the diamond replacing the bullet shows
    // that being minimised takes precedence.
    CollapseWindow(back, true);
    fDesk.Run();
    EXPECT_EQ(MarkOf(kSecondWindow, back), kDiamondCharCode);

    // Matching a key or searching for a command enables the item and leaves its mark alone.
    for (const UInt32 context : { kMenuContextKeyMatching, kMenuContextMenuEnabling, kMenuContextCommandIDSearch }) {
        // The earlier update left this item enabled and checked. Both are undone on each turn, so
        // that the enabled state must come from this request, and a check mark, which the active
        // window would get during tracking, would show.
        DisableMenuItem(fMenu, kFirstWindow);
        SetItemMark(fMenu, kFirstWindow, 0);
        EXPECT_EQ(MarkOf(kFirstWindow, front, context), 0) << std::hex << context;
        EXPECT_TRUE(IsMenuItemEnabled(fMenu, kFirstWindow)) << std::hex << context;
    }
}

TEST_F(WindowCommandsTest, StatusIsAnsweredOnlyForACommandFromAMenu)
{
    // This window can't zoom, so an answered request would disable the item. The item is enabled
    // beforehand, and its staying so shows that the request was ignored.
    Open(kDocumentWindowClass, kLeft, kWindowCloseBoxAttribute);
    EnableMenuItem(fMenu, kZoom);
    // The attributes are 0 and no menu is given, which is the one difference from the request that
    // Update sends.
    const PxCommand status { 0, kPxCommandZoomWindow, {} };
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandUpdateStatus, 0, 0, &event), noErr);
    SetEventParameter(event, kEventParamDirectObject, typePxCommand, sizeof(status), &status);
    EXPECT_EQ(SendEventToEventTarget(event, GetWindowEventTarget(ActiveNonFloatingWindow())), eventNotHandledErr);
    ReleaseEvent(event);
    EXPECT_TRUE(IsMenuItemEnabled(fMenu, kZoom));
}

TEST_F(WindowCommandsTest, AMenuCommandThatNobodyEnablesDisablesOnlyAnItemThatAsksForIt)
{
    constexpr MenuCommand kUnknown = 'unkn';
    // The first two cases differ only in the attribute: with it the unknown command is answered
    // and its item disabled, without it the request is left unhandled and the item untouched. The
    // third is a command that the library can carry out, asked about here without being performed.
    const struct {
        MenuCommand command;
        MenuItemAttributes attributes;
        OSStatus status;
        bool enabled;
    } cases[] = {
        { kUnknown, kMenuItemAttrAutoDisable, noErr, false },
        { kUnknown, 0, eventNotHandledErr, true },
        { kPxCommandHide, 0, eventNotHandledErr, true },
    };
    for (const auto& c : cases) {
        // A new item goes to the end, so its index is the count plus one: after the fixture's four
        // items the cases get 5, 6 and 7.
        const MenuItemIndex item = static_cast<MenuItemIndex>(CountMenuItems(fMenu) + 1);
        AppendMenuItemTextWithKyString(fMenu, KYSTR("Item"), c.attributes, c.command, nullptr);
        PxCommand status { kPxCommandFromMenu, c.command, {} };
        status.menu = PxCommandMenuSource { fMenu, item };
        EventRef event = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandUpdateStatus, 0, 0, &event), noErr);
        SetEventParameter(event, kEventParamDirectObject, typePxCommand, sizeof(status), &status);
        EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), c.status) << item;
        ReleaseEvent(event);
        EXPECT_EQ(IsMenuItemEnabled(fMenu, item), c.enabled) << item;
    }
    const ProcessSerialNumber self { 0, kCurrentProcess };
    // Asking for the status of the hide command must not hide the application.
    EXPECT_TRUE(IsProcessVisible(&self));
}

// The application asks for the status of each item but the separators, with the menu's own automatic disabling held
// off meanwhile; asked while keys are matched, it goes no further than the first enabled item, and only in a menu that
// disables itself.
TEST_F(WindowCommandsTest, TheApplicationEnablesAMenusItemsByAskingForTheStatusOfTheirCommands)
{
    Ref<MenuRef> menu;
    ASSERT_EQ(CreateNewMenu(2, 0, menu.Out()), noErr);
    AppendMenuItemTextWithKyString(menu, KYSTR("First"), 0, 'frst', nullptr);
    // The separator has a command of its own, so its absence from the list shows that it was
    // skipped for being a separator and not for lack of a command.
    AppendMenuItemTextWithKyString(menu, KYSTR("-"), kMenuItemAttrSeparator, 'sepa', nullptr);
    AppendMenuItemTextWithKyString(menu, KYSTR("Second"), 0, 'scnd', nullptr);
    // The handler receives this through its user data pointer. It notes the commands in the order
    // they are asked about, and whether the menu had its automatic disabling on during a request.
    struct Seen {
        MenuRef menu;
        std::vector<MenuCommand> asked;
        bool disablesItselfMeanwhile = false;
    } seen { menu };
    // The application enables every item that it is asked about.
    const auto answer = [](EventHandlerCallRef, EventRef inEvent, void* ioSeen) -> OSStatus {
        auto& seen = *static_cast<Seen*>(ioSeen);
        seen.asked.push_back(GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID);
        MenuAttributes attributes = 0;
        GetMenuAttributes(seen.menu, &attributes);
        // The flag accumulates, so a single request made with the attribute on is enough to fail
        // the check at the end.
        seen.disablesItselfMeanwhile |= (attributes & kMenuAttrAutoDisable) != 0;
        return noErr;
    };
    const EventTypeSpec status { kEventClassCommand, kEventCommandUpdateStatus };
    ASSERT_EQ(
        InstallEventHandler(GetApplicationEventTarget(), answer, 1, &status, &seen, &fHandlers.emplace_back()), noErr);
    std::vector<MenuCommand>& asked = seen.asked;
    // Each call starts with an empty list, sends one enable request in the given context and
    // returns a copy, so the next call's clearing doesn't change an earlier result.
    const auto enable = [&](UInt32 inContext) {
        asked.clear();
        Ref<EventRef> event;
        EXPECT_EQ(CreateEvent(nullptr, kEventClassMenu, kEventMenuEnableItems, 0, 0, event.Out()), noErr);
        // The parameter is copied as raw bytes, so a plain reference is taken out of the owning
        // wrapper first.
        MenuRef menuRef = menu;
        SetEventParameter(event, kEventParamDirectObject, typeMenuRef, sizeof(menuRef), &menuRef);
        SetEventParameter(event, kEventParamMenuContext, typeUInt32, sizeof(inContext), &inContext);
        EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), noErr);
        return asked;
    };
    using Commands = std::vector<MenuCommand>;

    EXPECT_EQ(enable(kMenuContextMenuBarTracking), (Commands { 'frst', 'scnd' }));
    // The menu doesn't disable itself yet, so this context asks nothing. Once the attribute is on,
    // the same request stops after 'frst', which is enabled, whereas tracking still asks about
    // both.
    EXPECT_EQ(enable(kMenuContextMenuEnabling), Commands {});
    ASSERT_EQ(ChangeMenuAttributes(menu, kMenuAttrAutoDisable, 0), noErr);
    EXPECT_EQ(enable(kMenuContextMenuEnabling), (Commands { 'frst' }));
    EXPECT_EQ(enable(kMenuContextMenuBarTracking), (Commands { 'frst', 'scnd' }));
    EXPECT_FALSE(seen.disablesItselfMeanwhile);
    MenuAttributes attributes = 0;
    GetMenuAttributes(menu, &attributes);
    // The attribute was held off during the requests, so it must be found on the menu again
    // afterwards.
    EXPECT_TRUE(attributes & kMenuAttrAutoDisable);
}

TEST_F(WindowCommandsTest, TheHideCommandHidesTheApplicationsWindowsAndShowAllBringsThemBack)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kDocument);
    EXPECT_EQ(Process(kPxCommandHide), noErr);
    // Hiding and showing are both checked after the desk has run, so that their effects on the
    // window have been carried through.
    fDesk.Run();
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(Process(kPxCommandShowAll), noErr);
    fDesk.Run();
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(WindowCommandsTest, AReopenRequestExpandsAMinimisedWindowOnlyWhenNoWindowIsToBeActivated)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kDocument);
    CollapseWindow(window, true);
    fDesk.Run();
    ASSERT_TRUE(IsWindowCollapsed(window));
    // Sends the application a reopen request, marked as such by the class and ID parameters, since
    // the event's own class and kind are common to other requests of this sort.
    const auto reopen = [] {
        EventRef event = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, kEventClassOrvelEvent, kEventOrvelEvent, 0, 0, &event), noErr);
        const OSType eventClass = kCoreEventClass;
        const OSType eventID = kOvReopenApplication;
        SetEventParameter(event, kEventParamOvEventClass, typeType, sizeof(eventClass), &eventClass);
        SetEventParameter(event, kEventParamOvEventID, typeType, sizeof(eventID), &eventID);
        // The application's own reopen handling runs after the library's, whatever the library did.
        EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), eventNotHandledErr);
        ReleaseEvent(event);
    };

    const EventTypeSpec question { kEventClassApplication, kEventAppGetWindowToActivateOnResume };
    // The handler answers by putting the window into the question event. The window arrives as
    // user data, and a successful SetEventParameter doubles as the handled status.
    const auto answer = [](EventHandlerCallRef, EventRef inEvent, void* inWindow) -> OSStatus {
        const auto toActivate = static_cast<WindowRef>(inWindow);
        return SetEventParameter(inEvent, kEventParamWindowRef, typeWindowRef, sizeof(toActivate), &toActivate);
    };
    EventHandlerRef answering = nullptr;
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), answer, 1, &question, window, &answering), noErr);
    // The window named is the minimised one itself, and it still stays minimised: having an answer
    // is enough to stop the expansion.
    reopen();
    fDesk.Run();
    EXPECT_TRUE(IsWindowCollapsed(window));

    // With the handler gone nobody names a window, so the second, identical request must expand
    // it.
    RemoveEventHandler(answering);
    reopen();
    fDesk.Run();
    EXPECT_FALSE(IsWindowCollapsed(window));
}

TEST_F(WindowCommandsTest, ZoomingAllOutLetsEachWindowZoomBackToWhereItWas)
{
    const auto boundsOf = [](WindowRef inWindow) {
        Rect bounds {};
        GetWindowBounds(inWindow, kWindowGlobalPortRgn, &bounds);
        return bounds;
    };
    // Sends a window event directly to the window's target, with the window as direct object, then
    // runs the desk so that the bounds are settled when they are read.
    const auto send = [&](WindowRef inWindow, UInt32 inKind) {
        EventRef event = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassWindow, inKind, 0, 0, &event), noErr);
        SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(inWindow), &inWindow);
        SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
        ReleaseEvent(event);
        fDesk.Run();
    };
    // The windows differ in place and size, 150 by 100 and 180 by 110, so restoring one to the
    // other's saved bounds would fail the comparison.
    const WindowRef windows[] = { Open(kDocumentWindowClass, { 100, 100, 200, 250 }, kDocument),
        Open(kDocumentWindowClass, { 150, 300, 260, 480 }, kDocument) };
    // The bounds are read back instead of repeating the numbers above, so any adjustment made on
    // opening doesn't count as a difference.
    const Rect before[] = { boundsOf(windows[0]), boundsOf(windows[1]) };

    // The event goes to one window but must zoom both.
    send(windows[1], kEventWindowZoomAll);
    for (size_t i = 0; i < std::size(windows); ++i) {
        const Rect zoomed = boundsOf(windows[i]);
        // Without this check the one below would also pass if nothing had been zoomed in the first
        // place.
        EXPECT_FALSE(EqualRect(&before[i], &zoomed)) << i;
        send(windows[i], kEventWindowZoom);
        const Rect back = boundsOf(windows[i]);
        EXPECT_TRUE(EqualRect(&before[i], &back))
            << i << ": " << back.top << "," << back.left << "," << back.bottom << "," << back.right;
    }
}

TEST_F(WindowCommandsTest, SelectingAWindowBehindAModalDialogBeepsOrExpandsItButLeavesTheDialogInFront)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft, kDocument);
    const WindowRef dialog = Open(kMovableModalWindowClass, kRight);
    // The source attribute says that the command names its own window, so it applies to the window
    // behind and not to the active dialog.
    PxCommand select { kPxCommandFromWindow, kPxCommandSelectWindow, {} };
    select.window = back;
    // The first pass finds the window expanded and must beep once; the second minimises it first
    // and must expand it without a beep.
    for (const bool minimised : { false, true }) {
        if (minimised) {
            CollapseWindow(back, true);
            fDesk.Run();
            ASSERT_TRUE(IsWindowCollapsed(back));
        }
        // The count is taken after any minimising and compared as a difference, so earlier beeps
        // don't matter.
        const UInt32 beeps = GetSysBeepCount();
        EXPECT_EQ(ProcessPxCommand(&select), noErr);
        fDesk.Run();
        EXPECT_EQ(GetSysBeepCount(), beeps + (minimised ? 0 : 1)) << minimised;
        EXPECT_FALSE(IsWindowCollapsed(back)) << minimised;
        EXPECT_EQ(ActiveNonFloatingWindow(), dialog) << minimised;
    }
}

TEST_F(WindowCommandsTest, CloseAllAsksEachShownWindowOfTheClassFrontToBackAndArrangingCascadesFromTheBack)
{
    const WindowRef hidden = Open(kDocumentWindowClass, kLeft, kDocument);
    // Hidden but still open, this window has the same class as the others, so only its being
    // hidden can keep it out of the closing.
    HideWindow(hidden);
    const WindowRef back = Open(kDocumentWindowClass, kLeft, kDocument);
    const WindowRef front = Open(kDocumentWindowClass, kRight, kDocument);
    // The structure region includes the window's frame, so the cascade is compared by the outer
    // corners.
    const auto topLeft = [](WindowRef inWindow) {
        Rect bounds {};
        GetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
        return std::pair(bounds.left, bounds.top);
    };
    ASSERT_EQ(Process(kPxCommandArrangeInFront), noErr);
    fDesk.Run();
    const auto [backLeft, backTop] = topLeft(back);
    const auto [frontLeft, frontTop] = topLeft(front);
    EXPECT_GT(frontLeft, backLeft) << "the front window follows the one behind it down the cascade";
    EXPECT_GT(frontTop, backTop);

    // The handlers go with their windows.
    std::vector<WindowRef> closed;
    // Leaving the event unhandled lets the standard closing go on after the window is noted, which
    // is why the front window no longer exists at the end.
    const auto noteClose = [](EventHandlerCallRef, EventRef inEvent, void* ioClosed) -> OSStatus {
        WindowRef window = nullptr;
        GetEventParameter(inEvent, kEventParamDirectObject, typeWindowRef, nullptr, sizeof(window), nullptr, &window);
        static_cast<std::vector<WindowRef>*>(ioClosed)->push_back(window);
        return eventNotHandledErr;
    };
    const EventTypeSpec close { kEventClassWindow, kEventWindowClose };
    // The hidden window gets the handler too; otherwise its absence from the list would prove
    // nothing.
    for (const WindowRef window : { hidden, back, front })
        InstallEventHandler(GetWindowEventTarget(window), noteClose, 1, &close, &closed, nullptr);
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassWindow, kEventWindowCloseAll, 0, 0, &event), noErr);
    // The request is addressed to the back window, yet the front one must be asked first: the
    // order follows the windows' stacking and not the recipient.
    SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(back), &back);
    SendEventToEventTarget(event, GetWindowEventTarget(back));
    ReleaseEvent(event);
    EXPECT_EQ(closed, (std::vector<WindowRef> { front, back }));
    EXPECT_TRUE(IsValidWindowPtr(hidden));
    EXPECT_FALSE(IsValidWindowPtr(front));
}

}
