// Menu tracking when an allocation fails on the way to an open menu, or between two waits of a session, the fade of
// a chosen item's menu among them: the session ends or goes on, and the next one is tracked as usual. The same for
// the items that a contextual menu adds.

#include "Foundation/FailingAllocations.h"
#include "Support/BarTracking.h"
#include "Support/SamplePlugin.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than a menu's opening asks for, from its first event until the session waits for the user.
constexpr std::size_t kMostAllowed = 5000;
constexpr MenuID kMenuID = 300;

/// One allocation fails, the given number after the menu's opening event, unless the session waits before that.
struct Shortage {
    std::size_t allowed = 0;
    std::optional<FailingAllocations> failing;
    bool refused = false;
    std::set<std::string> labels; ///< Of the last report made while allocations failed, over all the runs.

    void End()
    {
        if (failing && failing->LastLabel() != nullptr)
            labels.insert(failing->LastLabel());
        if (failing)
            refused |= failing->Refused();
        failing.reset();
    }

    static OSStatus Begin(EventHandlerCallRef, EventRef, void* inShortage)
    {
        auto& shortage = *static_cast<Shortage*>(inShortage);
        if (!shortage.failing)
            shortage.failing.emplace(shortage.allowed, FailingAllocations::Failures::kOne);
        return eventNotHandledErr;
    }

    static void EndAtWait(EventLoopObserverTime, EventRef, void* inShortage)
    {
        static_cast<Shortage*>(inShortage)->End();
    }

    /// Plays a session that opens the menu under the title and leaves it, short of memory from the event on.
    void Session(Desk& ioDesk, Point inTitle, EventTargetRef inTarget, EventTypeSpec inStart, std::size_t inAllowed)
    {
        EventHandlerRef handler = nullptr;
        InstallEventHandler(inTarget, Begin, 1, &inStart, this, &handler);
        allowed = inAllowed;
        refused = false;
        ioDesk.Click(inTitle).Key(kVirtualKeyDownArrow).Key(kVirtualKeyEscape);
        TrackBarFromPress(ioDesk);
        End();
        RemoveEventHandler(handler);
    }
};

/// Plays sessions that open the menu under the title and type the keys, with one more allocation allowed each time,
/// until one meets no shortage: each ends, with no menu left open. Answers what the last was allowed.
template<typename Shortage>
std::size_t PlayUntilASessionIsWhole(
    Desk& ioDesk, Point inTitle, std::initializer_list<UInt16> inKeys, Shortage& ioShortage)
{
    std::size_t allowed = 0;
    for (; allowed <= kMostAllowed; ++allowed) {
        ioShortage.allowed = allowed;
        ioShortage.refused = false;
        ioDesk.Click(inTitle);
        for (const UInt16 key : inKeys)
            ioDesk.Key(key);
        TrackBarFromPress(ioDesk);
        ioShortage.End();
        EXPECT_EQ(GetMenuTrackingMode(), kMenuTrackingModeNone) << "after " << allowed << " allocations";
        EXPECT_EQ(_CountOpenMenus(), 0u) << "after " << allowed << " allocations";
        if (!ioShortage.refused || testing::Test::HasFailure())
            break;
    }
    return allowed;
}

MenuRef MakeBarMenu()
{
    const Str255 title = "\x04"
                         "File";
    const Str255 items = "\x0d"
                         "One;Two;Three";
    MenuRef menu = NewMenu(kMenuID, title);
    AppendMenu(menu, items);
    InsertMenu(menu, 0);
    DrawMenuBar();
    return menu;
}

Point TitleOf(MenuRef inMenu)
{
    Rect bounds {};
    _GetMenuTitleBounds(nullptr, inMenu, &bounds);
    return { SInt16((bounds.top + bounds.bottom) / 2), SInt16((bounds.left + bounds.right) / 2) };
}

}

TEST(MenuTrackingMemoryTest, ASessionCutShortByAFailedAllocationReportsItAndLeavesNothingBehind)
{
    Desk desk;
    const MenuRef menu = MakeBarMenu();
    const Point title = TitleOf(menu);
    Shortage shortage;
    const EventTypeSpec opening { kEventClassMenu, kEventMenuOpening };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(GetMenuEventTarget(menu), Shortage::Begin, 1, &opening, &shortage, &handler);
    _InstallEventLoopObserver(Shortage::EndAtWait, kEventLoopObserveBeforeRun, &shortage);

    // The keys come after the session has ended, if it has; a handler left behind would then hear them.
    EXPECT_LE(
        PlayUntilASessionIsWhole(desk, title, { kVirtualKeyDownArrow, kVirtualKeyEscape }, shortage), kMostAllowed);
    EXPECT_TRUE(shortage.labels.contains("exception_AddOpenMenu_CouldntAllocateMenuEntry"));

    _RemoveEventLoopObserver(Shortage::EndAtWait);
    RemoveEventHandler(handler);
    desk.Click(title).Key(kVirtualKeyDownArrow).Key(kVirtualKeyReturn);
    EXPECT_EQ(TrackBarFromPress(desk), kMenuID << 16 | 1);
    DeleteMenu(kMenuID);
    DisposeMenu(menu);
}

/// Counts the openings and closings of a menu, and notes when its items' view goes.
struct Announcements {
    int openings = 0;
    int closings = 0;
    bool viewGone = false;

    static OSStatus Count(EventHandlerCallRef, EventRef inEvent, void* inAnnouncements)
    {
        auto& announcements = *static_cast<Announcements*>(inAnnouncements);
        if (GetEventClass(inEvent) == kEventClassPxObject)
            announcements.viewGone = true;
        else
            ++(GetEventKind(inEvent) == kEventMenuOpening ? announcements.openings : announcements.closings);
        return eventNotHandledErr;
    }
};

TEST(MenuTrackingMemoryTest, AMenuFirstOpenedShortOfMemoryIsClosedAsItWasOpenedAndGoesWhole)
{
    // A menu new to every run, so that its window and the record on its items' view are made while memory runs
    // short, from the moment its place is asked for.
    Desk desk;
    Shortage shortage;
    const EventTypeSpec placing { kEventClassMenu, kEventMenuGetFrameBounds };
    const EventTypeSpec announced[] = { { kEventClassMenu, kEventMenuOpening }, { kEventClassMenu, kEventMenuClosed } };
    _InstallEventLoopObserver(Shortage::EndAtWait, kEventLoopObserveBeforeRun, &shortage);
    std::size_t allowed = 0;
    for (; allowed <= kMostAllowed; ++allowed) {
        const MenuRef menu = MakeBarMenu();
        PxViewRef items = nullptr;
        ASSERT_EQ(PxMenuGetContentView(menu, kThemeMenuTypePullDown, &items), noErr);
        Announcements announcements;
        EventHandlerRef counter = nullptr;
        InstallEventHandler(
            GetMenuEventTarget(menu), Announcements::Count, std::size(announced), announced, &announcements, &counter);
        const EventTypeSpec going { kEventClassPxObject, kEventPxObjectDestruct };
        InstallEventHandler(GetControlEventTarget(items), Announcements::Count, 1, &going, &announcements, nullptr);
        shortage.Session(desk, TitleOf(menu), GetControlEventTarget(items), placing, allowed);
        RemoveEventHandler(counter);
        ASSERT_EQ(GetMenuTrackingMode(), kMenuTrackingModeNone) << "after " << allowed << " allocations";
        ASSERT_EQ(_CountOpenMenus(), 0u) << "after " << allowed << " allocations";
        EXPECT_EQ(announcements.closings, announcements.openings) << "after " << allowed << " allocations";
        DeleteMenu(kMenuID);
        DisposeMenu(menu);
        EXPECT_TRUE(announcements.viewGone) << "after " << allowed << " allocations";
        if (!shortage.refused)
            break;
    }
    EXPECT_LE(allowed, kMostAllowed);
    _RemoveEventLoopObserver(Shortage::EndAtWait);
}

TEST(MenuTrackingMemoryTest, AContextualInsertionThatRunsOutOfMemoryTakesBackWhatItDid)
{
    Desk desk;
    const InstalledSamplePlugin plugin;
    const MenuRef menu = MakeBarMenu();
    const ItemCount ownItems = CountMenuItems(menu);
    OvDesc selection;
    OvInitializeDesc(&selection);
    std::size_t allowed = 0;
    for (; allowed <= kMostAllowed; ++allowed) {
        UInt32 count = 0;
        ContextualMenuItemsRef items = nullptr;
        std::optional<FailingAllocations> failing(std::in_place, allowed, FailingAllocations::Failures::kOne);
        const OSStatus status = _ContextualMenuInsertItems(menu, 0, &selection, &count, &items);
        const bool refused = failing->Refused();
        failing.reset();
        if (status == noErr) {
            EXPECT_EQ(_ContextualMenuReleaseItems(items), noErr) << "after " << allowed << " allocations";
            RunCurrentEventLoop(0);
        } else {
            ASSERT_EQ(status, memFullErr) << "after " << allowed << " allocations";
        }
        MenuAttributes attributes = 0;
        GetMenuAttributes(menu, &attributes);
        EXPECT_EQ(attributes & kMenuAttrDoNotUseUserCommandKeys, 0u) << "after " << allowed << " allocations";
        EXPECT_EQ(CountMenuItems(menu), ownItems) << "after " << allowed << " allocations";
        if (!refused)
            break;
    }
    EXPECT_LE(allowed, kMostAllowed);

    // No half-made record waits for the end of the menu's next session.
    ASSERT_EQ(_SimulateMenuSelection(menu, menu, 2, 0), noErr);
    EXPECT_EQ(PopUpMenuSelect(menu, 0, 0, 0), kMenuID << 16 | 2);
    RunCurrentEventLoop(0);
    MenuAttributes attributes = 0;
    GetMenuAttributes(menu, &attributes);
    EXPECT_EQ(attributes & kMenuAttrDoNotUseUserCommandKeys, 0u);
    DeleteMenu(kMenuID);
    DisposeMenu(menu);
}

TEST(MenuTrackingMemoryTest, AModalStateThatMemoryRunsOutForAnswersAFailureWhileTheBarsMenusShareASubmenu)
{
    // The menus that the state gathers are let go as the failure unwinds, and each tells that it is no longer
    // accessible: a notice that memory is too short for is not sent, and no second failure ends the process.
    const Str255 items = "\x07"
                         "One;Two";
    const Str255 fileTitle = "\x04"
                             "File";
    const Str255 editTitle = "\x04"
                             "Edit";
    const Str255 sharedTitle = "\x04"
                               "Deep";
    const MenuRef file = NewMenu(kMenuID, fileTitle);
    const MenuRef edit = NewMenu(kMenuID + 1, editTitle);
    const MenuRef shared = NewMenu(kMenuID + 2, sharedTitle);
    for (const MenuRef menu : { file, edit, shared })
        AppendMenu(menu, items);
    SetMenuItemHierarchicalMenu(file, 1, shared);
    SetMenuItemHierarchicalMenu(edit, 1, shared);
    InsertMenu(file, 0);
    InsertMenu(edit, 0);

    std::size_t allowed = 0;
    for (; allowed <= kMostAllowed; ++allowed) {
        AppModalStateRef state = nullptr;
        std::optional<FailingAllocations> failing(std::in_place, allowed);
        const OSStatus status = _BeginAppModalState(nullptr, &state);
        const bool refused = failing->Refused();
        failing.reset();
        if (status == noErr)
            _EndAppModalState(state);
        else
            EXPECT_EQ(status, memFullErr) << "after " << allowed << " allocations";
        if (!refused)
            break;
    }
    EXPECT_LE(allowed, kMostAllowed);

    DeleteMenu(kMenuID + 1);
    DeleteMenu(kMenuID);
    for (const MenuRef menu : { file, edit, shared })
        DisposeMenu(menu);
}

TEST(MenuTrackingMemoryTest, APluginSearchThatRunsOutOfMemoryIsMadeAgainForTheNextMenu)
{
    Desk desk;
    const InstalledSamplePlugin plugin;
    const MenuRef menu = MakeBarMenu();
    OvDesc selection;
    OvInitializeDesc(&selection);
    const auto itemsAdded = [&] {
        const ItemCount before = CountMenuItems(menu);
        UInt32 count = 0;
        ContextualMenuItemsRef items = nullptr;
        EXPECT_EQ(_ContextualMenuInsertItems(menu, 0, &selection, &count, &items), noErr);
        const ItemCount added = CountMenuItems(menu) - before;
        EXPECT_EQ(_ContextualMenuReleaseItems(items), noErr);
        RunCurrentEventLoop(0);
        return added;
    };
    const ItemCount whole = itemsAdded();
    ASSERT_GT(whole, 0u);
    for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
        bool refused = false;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            ReloadContextualMenuPlugins();
            refused = failing.Refused();
        }
        EXPECT_EQ(itemsAdded(), whole) << "after a search with allocation " << allowed << " refused";
        if (!refused)
            break;
    }
    DeleteMenu(kMenuID);
    DisposeMenu(menu);
}

namespace {

/// The commands of a menu's items, each submenu's in braces after its item.
std::string CommandTree(MenuRef inMenu)
{
    std::string tree;
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
        MenuCommand command = 0;
        GetMenuItemCommandID(inMenu, item, &command);
        tree += " " + std::to_string(command);
        MenuRef submenu = nullptr;
        GetMenuItemHierarchicalMenu(inMenu, item, &submenu);
        if (submenu != nullptr)
            tree += " {" + CommandTree(submenu) + " }";
    }
    return tree;
}

/// Asks the bar's menus for the item of a command key, as the application's key handling does.
void SearchKey(char inCharacter)
{
    constexpr UInt32 kModifiers = cmdKey;
    Owned<EventRef, ReleaseEvent> event;
    CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, kEventAttributeNone, event.Out());
    SetEventParameter(event, kEventParamKeyKivCharCodes, typeChar, 1, &inCharacter);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(kModifiers), &kModifiers);
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    IsMenuKeyEvent(nullptr, event, kMenuEventQueryOnly, &menu, &item);
}

}

TEST(MenuTrackingMemoryTest, ASystemMenuFilledByAKeySearchThatRunsOutOfMemoryIsWholeOrFilledAtTheNextSearch)
{
    constexpr char kNoItemsKey = '9';
    Desk desk;
    // A search that the cache answers asks no menu to fill itself.
    SetMenuKeyCacheEnabled(false);
    const ScopeExit cached([] { SetMenuKeyCacheEnabled(true); });
    const MenuRef system = GetOrvelMenu();
    const auto empty = [system] { DeleteMenuItems(system, 1, CountMenuItems(system)); };
    empty();
    SearchKey(kNoItemsKey);
    const std::string whole = CommandTree(system);
    ASSERT_NE(whole, "");
    SweepFailingAllocations(
        "a key search that fills the system menu", kMostAllowed,
        [&](FailingRun& inRun) {
            empty();
            inRun.During([] { SearchKey(kNoItemsKey); });
            const std::string tree = CommandTree(system);
            EXPECT_TRUE(tree.empty() || tree == whole) << tree << " after " << inRun.Allowed() << " allocations";
            SearchKey(kNoItemsKey);
            EXPECT_EQ(CommandTree(system), whole) << "after " << inRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne);
}

TEST(MenuTrackingMemoryTest, AMenuFirstOpenedShortOfMemoryIsTrackedAsUsualInItsNextSession)
{
    // A menu new to every run, so that its window, its views and what they measure are made while memory runs short:
    // a measure that the shortage spoilt and that was kept would leave the menu closed in every later session.
    Desk desk;
    Shortage shortage;
    _InstallEventLoopObserver(Shortage::EndAtWait, kEventLoopObserveBeforeRun, &shortage);
    const EventTypeSpec opening { kEventClassMenu, kEventMenuOpening };
    std::size_t allowed = 0;
    for (; allowed <= kMostAllowed; ++allowed) {
        const MenuRef menu = MakeBarMenu();
        shortage.Session(desk, TitleOf(menu), GetMenuEventTarget(menu), opening, allowed);
        desk.Click(TitleOf(menu)).Key(kVirtualKeyDownArrow).Key(kVirtualKeyReturn);
        EXPECT_EQ(TrackBarFromPress(desk), kMenuID << 16 | 1) << "with allocation " << allowed << " refused";
        DeleteMenu(kMenuID);
        DisposeMenu(menu);
        if (!shortage.refused)
            break;
    }
    EXPECT_LE(allowed, kMostAllowed);
    _RemoveEventLoopObserver(Shortage::EndAtWait);
}

TEST(MenuTrackingMemoryTest, ATitleThatMemoryIsTooShortToLookForIsReportedAndNotAnswered)
{
    FailingAllocations::LoadTheUnwinder();
    Desk desk;
    // The loop's first run hands the accessibility client library the bridge.
    desk.Run();
    const MenuRef menu = MakeBarMenu();
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(menu), 0));
    std::set<std::string> labels;
    SweepFailingAllocations(
        "a menu's title in the bar", kMostAllowed,
        [&](FailingRun& ioRun) {
            Ref<KyTypeRef> title;
            ioRun.During([&] { return AXUIElementCopyAttributeValue(element, KYSTR("AXParent"), title.Out()); });
            if (ioRun.LastLabel() != nullptr)
                labels.insert(ioRun.LastLabel());
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(labels.contains("exception_FindRootMenuChild_CouldntCreateIter"));
    DeleteMenu(kMenuID);
    DisposeMenu(menu);
}

TEST(MenuTrackingMemoryTest, ContextualItemsReleasedShortOfMemoryLeaveTheMenuAsItWas)
{
    FailingAllocations::LoadTheUnwinder();
    const InstalledSamplePlugin plugin;
    const MenuRef menu = MakeBarMenu();
    const ItemCount ownItems = CountMenuItems(menu);
    OvDesc selection;
    OvInitializeDesc(&selection);
    SweepFailingAllocations(
        "releasing contextual items", kMostAllowed,
        [&](FailingRun& ioRun) {
            ContextualMenuItemsRef items = nullptr;
            ASSERT_EQ(_ContextualMenuInsertItems(menu, 0, &selection, nullptr, &items), noErr);
            EXPECT_EQ(ioRun.During([&] { return _ContextualMenuReleaseItems(items); }), noErr);
            RunCurrentEventLoop(0);
            MenuAttributes attributes = 0;
            GetMenuAttributes(menu, &attributes);
            EXPECT_EQ(attributes & kMenuAttrDoNotUseUserCommandKeys, 0u)
                << "after " << ioRun.Allowed() << " allocations";
            EXPECT_EQ(CountMenuItems(menu), ownItems) << "after " << ioRun.Allowed() << " allocations";
            // A record that is gone is no longer one to release.
            EXPECT_EQ(_ContextualMenuReleaseItems(items), paramErr) << "after " << ioRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne);
    DeleteMenu(kMenuID);
    DisposeMenu(menu);
}

/// One allocation fails, the given number after each run of the event loop that ends while a menu is open, until the
/// next run begins or tracking ends: every stretch of a session between two waits meets the shortage, the start of
/// the fade of a chosen item's menu among them.
struct ShortageBetweenWaits {
    std::size_t allowed = 0;
    std::optional<FailingAllocations> failing;
    bool refused = false;

    void End()
    {
        if (failing)
            refused |= failing->Refused();
        failing.reset();
    }

    static void Observe(EventLoopObserverTime inWhen, EventRef, void* inShortage)
    {
        auto& shortage = *static_cast<ShortageBetweenWaits*>(inShortage);
        shortage.End();
        if (inWhen == kEventLoopObserveAfterRun && _CountOpenMenus() > 0)
            shortage.failing.emplace(shortage.allowed, FailingAllocations::Failures::kOne);
    }

    static OSStatus EndAtTrackingEnd(EventHandlerCallRef, EventRef, void* inShortage)
    {
        static_cast<ShortageBetweenWaits*>(inShortage)->End();
        return eventNotHandledErr;
    }
};

TEST(MenuTrackingMemoryTest, AChoiceWhoseMenuFadeMemoryRunsShortForEndsItsSession)
{
    Desk desk;
    const MenuRef menu = MakeBarMenu();
    const Point title = TitleOf(menu);
    ShortageBetweenWaits shortage;
    _InstallEventLoopObserver(
        ShortageBetweenWaits::Observe, kEventLoopObserveBeforeRun | kEventLoopObserveAfterRun, &shortage);
    const EventTypeSpec ending { kEventClassMenu, kEventMenuEndTracking };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(
        GetApplicationEventTarget(), ShortageBetweenWaits::EndAtTrackingEnd, 1, &ending, &shortage, &handler);

    // A key that memory was too short to take in is lost, as it would be for the user: the escape then ends the
    // session, or comes after it.
    const std::size_t allowed =
        PlayUntilASessionIsWhole(desk, title, { kVirtualKeyDownArrow, kVirtualKeyReturn, kVirtualKeyEscape }, shortage);
    EXPECT_LE(allowed, kMostAllowed);

    RemoveEventHandler(handler);
    _RemoveEventLoopObserver(ShortageBetweenWaits::Observe);
    desk.Click(title).Key(kVirtualKeyDownArrow).Key(kVirtualKeyReturn);
    EXPECT_EQ(TrackBarFromPress(desk), kMenuID << 16 | 1);
    DeleteMenu(kMenuID);
    DisposeMenu(menu);
}

TEST(MenuTrackingMemoryTest, TypedTextThatMemoryIsTooShortToReadIsReportedAndTheSessionGoesOn)
{
    FailingAllocations::LoadTheUnwinder();
    Desk desk;
    const MenuRef menu = MakeBarMenu();
    const Point title = TitleOf(menu);
    // A first session makes the menu's type-select state, which lasts, and the collation that it needs.
    desk.Click(title).Type("x").Key(kVirtualKeyHome).Key(kVirtualKeyReturn);
    ASSERT_EQ(TrackBarFromPress(desk), kMenuID << 16 | 1);

    // Longer than a few characters, so that the text needs memory of its own.
    const std::u16string text(12, u'z');
    EventRef typing = nullptr;
    CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, 0, 0, &typing);
    SetEventParameter(
        typing, kEventParamTextInputSendText, typeUnicodeText, text.size() * sizeof(UniChar), text.data());
    std::set<std::string> labels;
    std::size_t allowed = 0;
    for (bool refused = true; refused && allowed <= kMostAllowed && !testing::Test::HasFailure(); ++allowed) {
        OSStatus status = noErr;
        desk.Click(title)
            .Then([&] {
                const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
                status = SendEventToEventTarget(typing, GetEventDispatcherTarget());
                refused = failing.Refused();
                if (failing.LastLabel() != nullptr)
                    labels.insert(failing.LastLabel());
            })
            .Key(kVirtualKeyHome)
            .Key(kVirtualKeyReturn);
        EXPECT_EQ(TrackBarFromPress(desk), kMenuID << 16 | 1) << "after " << allowed << " allocations";
        EXPECT_EQ(status, noErr) << "after " << allowed << " allocations";
    }
    EXPECT_LE(allowed, kMostAllowed);
    EXPECT_TRUE(labels.contains("exception_TypeSelectMenu_CouldntAllocateChars"));

    ReleaseEvent(typing);
    DeleteMenu(kMenuID);
    DisposeMenu(menu);
}
