// The menu bar: its layout, its hilite, the UI modes, modal states, and the menus that the library supplies.

#include "Menus/MenuFixture.h"

#include "Controls/Source/PxViewInternal.h"
#include "Foundation/FailingAllocations.h"
#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/Bar/PxMenuBarView.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/Bitmap.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/Numeric.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/IconReference.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Platform.h>

#include <filesystem>
#include <fstream>
#include <tuple>

namespace {

// Builds menus, puts them in the bar and compares what the calls answer, where the titles lie and
// which pixels the desk shows. Install fills the bar, TitleOf, WidthOf and BarMenu read its layout
// back, and running fDesk lets pending drawing and timers happen before a test looks at the
// result. Much of the state belongs to the process and not to the test: the UI mode, the system
// menu and the standard section of the application menu. The destructor therefore restores the
// mode, and a test that needs a first filling runs in a process of its own, its first run
// returning as soon as RanInFreshProcess says that this was done.
class MenuBarTest : public MenuFixture {
protected:
    MenuBarTest() { fDesk.Run(); }
    /// The mode is the process's, and the next test starts with the bar shown.
    ~MenuBarTest() override
    {
        SetSystemUIMode(kUIModeNormal, 0);
        fDesk.Run();
    }

    // The menu has the two items "One" and "Two", and tests count on the indexes 1 and 2.
    // Inserting before ID 0 appends, so menus of ordinary IDs stand in the bar in the order of the
    // calls.
    MenuRef Install(MenuID inMenuID, std::string_view inTitle)
    {
        const MenuRef menu = Make("One;Two", inMenuID);
        SetMenuTitleWithKyString(menu, MakeString(inTitle));
        InsertMenu(menu, 0);
        return menu;
    }

    // A failure is noted but does not stop the test: the rectangle then stays as the call left it,
    // zeroed at the start, so a later comparison may fail as well.
    static Rect TitleOf(MenuRef inMenu)
    {
        Rect title {};
        EXPECT_EQ(_GetMenuTitleBounds(nullptr, inMenu, &title), noErr);
        return title;
    }

    static int WidthOf(MenuRef inMenu) { return TitleOf(inMenu).right - TitleOf(inMenu).left; }

    // Indexes start at 1 from the left: 1 is the system menu, 2 the application menu and 3 the
    // first that a test installs. The iterator is released on return, so the caller gets no
    // reference of its own to the menu.
    static MenuRef BarMenu(ItemCount inIndex)
    {
        Owned<MenuIteratorRef, _MenuIterRelease> menus;
        _MenuIterCreate(nullptr, true, menus.Out());
        return _MenuIterGetMenuAtIndex(menus, inIndex);
    }

    // Finds the first item with the command, then opens and closes the menu that holds it, since
    // opening is what brings its enabling up to date. That menu may be a submenu of inRoot; a null
    // root searches the bar.
    static bool IsEnabledAfterUpdate(MenuRef inRoot, MenuCommand inCommand)
    {
        MenuRef menu = nullptr;
        MenuItemIndex item = 0;
        EXPECT_EQ(GetIndMenuItemWithCommandID(inRoot, inCommand, 1, &menu, &item), noErr);
        _SimulateMenuOpening(menu, kMenuContextMenuBarTracking, nullptr);
        _SimulateMenuClosed(menu, kMenuContextMenuBarTracking);
        return IsMenuItemEnabled(menu, item);
    }

    /// A file or folder of the test's own, with what the file browser knows of its kind.
    static FSRef MakeItem(const std::string& inName, bool inFolder, FileInfo inKind = {})
    {
        const std::string path = TestFolder() + "/" + inName;
        if (inFolder)
            std::filesystem::create_directories(path);
        else
            std::ofstream(path) << inName;
        // The item has to exist before a reference to its path can be made. The stream above is a
        // temporary, so the file is already written and closed here. Its content is its own name.
        FSRef item {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &item, nullptr), noErr);
        // A kind without a file type is taken as no kind at all, and the item keeps the file
        // information it was created with.
        if (inKind.fileType != 0) {
            FSCatalogInfo info {};
            info.fileInfo = inKind;
            EXPECT_EQ(FSSetCatalogInfo(&item, kFSCatInfoFileInfo, &info), noErr);
        }
        return item;
    }

    /// The system menu's Recent Items submenu; the system menu is filled once per process.
    static MenuRef RecentItemsMenu()
    {
        const MenuRef system = GetOrvelMenu();
        // Opening is what fills the system menu; before that the search for the Recent Items
        // command would find nothing. If it still finds nothing the result is null, which callers
        // check.
        _SimulateMenuOpening(system, kMenuContextMenuBarTracking, nullptr);
        MenuRef parent = nullptr;
        MenuItemIndex index = 0;
        EXPECT_EQ(GetIndMenuItemWithCommandID(system, 'rcnt', 1, &parent, &index), noErr);
        return parent != nullptr ? Read(GetMenuItemHierarchicalMenu, parent, index) : nullptr;
    }

    Desk fDesk;
};

TEST_F(MenuBarTest, TitlesAbutInBarOrder)
{
    // The Help menu joins the bar when it is first asked for in a process, and the fixture takes it out again.
    if (RanInFreshProcess())
        return;
    // Installed first yet expected last: the ID puts it among the system's menus, which stand to
    // the right of Help whatever the order of insertion.
    const MenuRef status = Install(kFirstSystemMenuID, "Status");
    HMGetHelpMenu(nullptr, nullptr);
    const MenuRef file = Install(1, "File");
    const MenuRef edit = Install(2, "Edit");
    // The first title starts 10 from the left edge, and each further one must start exactly where
    // the one before it ends, so neither a gap nor an overlap passes.
    SInt16 left = 10;
    for (const MenuRef menu : { GetOrvelMenu(), BarMenu(2), file, edit, GetMenuHandle(kHelpMenuID), status }) {
        EXPECT_EQ(TitleOf(menu).left, left);
        EXPECT_GT(WidthOf(menu), 18);
        left = TitleOf(menu).right;
    }
    EXPECT_EQ(GetMenuID(BarMenu(2)), kDefaultAppMenuID);
    Rect title {};
    // No menu of this test has the ID 3, so there is no title to give the bounds of.
    EXPECT_EQ(GetMenuTitleRect(3, &title), paramErr);
}

TEST_F(MenuBarTest, TitleOfAMenuThatTheBarDoesNotShowIsRefusedWithItsReport)
{
    Install(1, "File");
    ChangeMenuAttributes(Install(2, "Edit"), kMenuAttrHidden, 0);
    InsertMenu(Make("Deep", 9), kInsertHierarchicalMenu);
    fDesk.Run();
    // Three ways of not being in the bar: 2 is installed but hidden, 9 is installed only as a
    // submenu, and 77 belongs to no menu. The log is new for each ID, so a report for one cannot
    // satisfy the check for the next.
    for (const MenuID id : { 2, 9, 77 }) {
        const ReportLog log;
        Rect title {};
        EXPECT_EQ(GetMenuTitleRect(id, &title), paramErr) << id;
        EXPECT_TRUE(log.HasLabel("exception_GetMenuTitleRect_MenuNotInBar")) << id;
    }
}

TEST_F(MenuBarTest, SystemIDsAreARangeAndAnotherRootGivesTheBarItsMenus)
{
    // The range takes in both its ends, -20480 and -16385; the cases beside them lie one step
    // outside it.
    const struct {
        MenuID id;
        bool isSystem;
    } cases[] = {
        { -20481, false },
        { -20480, true },
        { -16385, true },
        { -16384, false },
        { 1, false },
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that returns noErr without
        // writing its result fails the test.
        Boolean isSystem = !c.isSystem;
        EXPECT_EQ(IsSystemMenu(c.id, &isSystem), noErr);
        EXPECT_EQ(isSystem, c.isSystem) << c.id;
    }

    Install(1, "File");
    const MenuRef oldRoot = GetRootMenu();
    EXPECT_EQ(SetRootMenu(oldRoot), noErr);
    EXPECT_EQ(GetRootMenu(), oldRoot);
    // The address of a real variable that is no menu: it can be read without harm, so the call has
    // to recognise by its own check that this is not a menu. The root must be the old one
    // afterwards.
    static int sNotAMenu = 0;
    EXPECT_EQ(SetRootMenu(reinterpret_cast<MenuRef>(&sNotAMenu)), menuInvalidErr);
    EXPECT_EQ(GetRootMenu(), oldRoot);

    // The old root needs a reference of the test's own while another root takes its place, or it
    // could be gone before it is set again. The reference is given back when the test ends, after
    // the old root is back in the bar.
    const Owned<MenuRef, ReleaseMenu> keep(oldRoot);
    RetainMenu(oldRoot);
    const MenuRef root = Make("View", 500);
    SetMenuItemHierarchicalMenu(root, 1, Make("Zoom", 9));
    ASSERT_EQ(SetRootMenu(root), noErr);
    // The bar now shows the submenus of the new root: Zoom with ID 9 is there and File with ID 1
    // is not. Setting the old root again brings File back.
    auto ids = BarMenuIDs();
    EXPECT_NE(std::ranges::find(ids, 9), ids.end());
    EXPECT_EQ(std::ranges::find(ids, 1), ids.end());
    EXPECT_EQ(SetRootMenu(oldRoot), noErr);
    ids = BarMenuIDs();
    EXPECT_NE(std::ranges::find(ids, 1), ids.end());
}

TEST_F(MenuBarTest, HeldRecalculationIsNotDoneLaterAndValidationDrawsOnlyAnInvalidBar)
{
    Install(1, "File");
    // Starts from a valid bar, so that whatever is invalid later comes from the calls below.
    ValidateMenuBar();
    ASSERT_FALSE(IsMenuBarInvalid(nullptr));

    // The holds are counted. After two of them one allow still leaves the bar held, so both
    // recalculations asked for here are dropped, and the second allow does not make up for them.
    PreventRecalc();
    PreventRecalc();
    RecalcBar(false);
    AllowRecalc();
    RecalcBar(false);
    EXPECT_FALSE(IsMenuBarInvalid(nullptr)) << "while held";
    AllowRecalc();
    EXPECT_FALSE(IsMenuBarInvalid(nullptr)) << "the last allow recomputes nothing";

    // The same call with no hold left marks both the bar and its view invalid. Validating then has
    // something to draw and clears both marks.
    RecalcBar(false);
    EXPECT_TRUE(IsMenuBarInvalid(nullptr));
    EXPECT_TRUE(IsMenuBarViewInvalid());
    ValidateMenuBar();
    EXPECT_FALSE(IsMenuBarInvalid(nullptr));
    EXPECT_FALSE(IsMenuBarViewInvalid()) << "drawn";
}

TEST_F(MenuBarTest, OnlyABarColouredOtherThanBlackOnWhiteOverridesTheTheme)
{
    constexpr RGBColor kBlack { 0, 0, 0 }, kWhite { 0xFFFF, 0xFFFF, 0xFFFF }, kRed { 0xFFFF, 0, 0 };
    const MCTableHandle saved = GetMCInfo();
    // Starts without a colour table of the test's own, so each entry set below is the sole reason
    // for the answer that follows it.
    SetMCInfo(nullptr);
    EXPECT_FALSE(ShouldOverrideThemeMenuDrawing()) << "no table";

    // An entry for the title of menu 5. However it is coloured, it says nothing of the bar, whose
    // entry has menu 0 and item 0.
    const MCEntry title { 5, 0, kRed, kRed, kRed, kRed, 0 };
    SetMCEntries(1, &title);
    EXPECT_FALSE(ShouldOverrideThemeMenuDrawing()) << "no entry for the bar";
    const MCEntry plain { 0, 0, kBlack, kWhite, kBlack, kWhite, 0 };
    SetMCEntries(1, &plain);
    EXPECT_FALSE(ShouldOverrideThemeMenuDrawing());
    // Each round starts from the plain entry and makes one of its four colours red, so a check
    // that left out any of the four would fail in its round. Every round's entry is for menu 0 and
    // item 0 and so replaces the one before.
    for (RGBColor MCEntry::*color : { &MCEntry::mctRGB1, &MCEntry::mctRGB2, &MCEntry::mctRGB3, &MCEntry::mctRGB4 }) {
        MCEntry coloured = plain;
        coloured.*color = kRed;
        SetMCEntries(1, &coloured);
        EXPECT_TRUE(ShouldOverrideThemeMenuDrawing());
    }
    // The saved table is put back before it is disposed of, so the bar has its earlier colours
    // again when the next test starts.
    SetMCInfo(saved);
    DisposeMCInfo(saved);
}

TEST_F(MenuBarTest, MergedColourEntriesOverwriteTheFirstMatchWildcardsApplyingAndTheFirstOfTwoWins)
{
    constexpr RGBColor kRed { 0xFFFF, 0, 0 }, kGreen { 0, 0xFFFF, 0 }, kBlue { 0, 0, 0xFFFF };
    const MCTableHandle saved = GetMCInfo();
    SetMCInfo(nullptr);
    // All four colours of an entry are the same, so looking at any one of them tells which entry
    // was found.
    const auto entry = [](MenuID inMenu, SInt16 inItem, RGBColor inColor) {
        return MCEntry { inMenu, inItem, inColor, inColor, inColor, inColor, 0 };
    };
    // Menu 7 item 1 comes twice, red and then green. A green part of 0 in the entry found shows
    // that the red one was kept.
    const MCEntry first[] = { entry(7, 1, kRed), entry(8, 1, kRed), entry(7, 1, kGreen), entry(9, 2, kRed) };
    SetMCEntries(4, first);
    EXPECT_EQ(GetMCEntry(7, 1)->mctRGB1.green, 0) << "the first of the two for (7, 1) wins";
    // A wildcard overwrites the first entry of its item, which then answers only to the wildcard.
    const MCEntry anyMenu = entry(kMCAnyMenu, 1, kBlue);
    SetMCEntries(1, &anyMenu);
    EXPECT_EQ(GetMCEntry(7, 1), nullptr);
    ASSERT_NE(GetMCEntry(8, 1), nullptr);
    EXPECT_EQ(GetMCEntry(kMCAnyMenu, 1)->mctID, kMCAnyMenu);
    // An entry with the ID that closes a table must not be stored: it would cut the table short,
    // and (9, 2) behind it could no longer be found.
    const MCEntry end = entry(kMCEndOfTable, 0, kBlue);
    SetMCEntries(1, &end);
    EXPECT_NE(GetMCEntry(9, 2), nullptr) << "an entry naming the end adds nothing";

    // Every entry of the longest table that a resource holds is taken, each once.
    constexpr SInt16 kLongest = 32767;
    std::vector<MCEntry> many;
    // The counter is wider than the item number on purpose: a 16-bit one cannot pass 32767, so the
    // loop's condition would never become false.
    for (SInt32 item = 1; item <= kLongest; ++item)
        many.push_back(entry(10, static_cast<SInt16>(item), kGreen));
    SetMCEntries(kLongest, many.data());
    // The same entries a second time find their matches and overwrite them, so the table does not
    // grow.
    SetMCEntries(kLongest, many.data());
    const MCTableHandle table = GetMCInfo();
    // Three entries are left from before, the wildcard, (8, 1) and (9, 2). With the 32767 new ones
    // and the closing entry that makes 32771.
    EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(table)) / sizeof(MCEntry), 3u + kLongest + 1);
    EXPECT_EQ(GetMCEntry(10, kLongest)->mctItem, kLongest);
    DisposeMCInfo(table);
    SetMCInfo(saved);
    DisposeMCInfo(saved);
}

TEST_F(MenuBarTest, ColourEntriesTakeTheBarColourAndTheirTitlesBackgroundAndGoByItemOrByWholeMenu)
{
    constexpr RGBColor kRed { 0xFFFF, 0, 0 }, kBlue { 0, 0, 0xFFFF }, kWhite { 0xFFFF, 0xFFFF, 0xFFFF }, kBlack {};
    const auto hue = [](const RGBColor& inColor) { return std::tuple(inColor.red, inColor.green, inColor.blue); };
    const auto entry = [](MenuID inMenu, SInt16 inItem, RGBColor inColor) {
        return MCEntry { inMenu, inItem, inColor, inColor, inColor, inColor, 0 };
    };
    const MCTableHandle saved = GetMCInfo();
    // An empty table is not a null one: it holds a single entry, the one that closes it.
    const auto empty = reinterpret_cast<MCTableHandle>(NewHandleClear(sizeof(MCEntry)));
    ASSERT_NE(empty, nullptr);
    (*empty)->mctID = kMCEndOfTable;
    SetMCInfo(empty);
    DisposeMCInfo(empty);

    // Menu 128 has a red title entry and two black items; menu 129 has an item but no title entry.
    // That gives each rule for a missing colour a case of its own.
    const MCEntry entries[] = { entry(128, 0, kRed), entry(128, 3, kBlack), entry(128, 4, kBlack),
        entry(129, 1, kBlack) };
    SetMCEntries(4, entries);
    // The fourth colour of an item is its menu's background and is taken from the title entry,
    // whatever the item's own entry says. For a title it is the second colour that is taken over,
    // from the bar.
    EXPECT_EQ(hue(GetMCEntry(128, 3)->mctRGB4), hue(kRed)) << "an item has its title's menu background";
    EXPECT_EQ(hue(GetMCEntry(128, 3)->mctRGB2), hue(kBlack)) << "its own colours stay";
    EXPECT_EQ(hue(GetMCEntry(128, 0)->mctRGB2), hue(kWhite)) << "without a bar entry the bar is white";
    EXPECT_EQ(hue(GetMCEntry(129, 1)->mctRGB4), hue(kWhite)) << "an item without a title has the bar's colour";

    const MCEntry bar = entry(0, 0, kBlue);
    // A bar entry that comes later still reaches the entries already in the table: the title of
    // 128 and the item of 129 without a title turn blue, while (128, 4) keeps the red of its own
    // title.
    SetMCEntries(1, &bar);
    EXPECT_EQ(hue(GetMCEntry(128, 0)->mctRGB2), hue(kBlue));
    EXPECT_EQ(hue(GetMCEntry(129, 1)->mctRGB4), hue(kBlue));
    EXPECT_EQ(hue(GetMCEntry(128, 4)->mctRGB4), hue(kRed));

    DeleteMCEntries(128, 3);
    EXPECT_EQ(GetMCEntry(128, 3), nullptr);
    EXPECT_NE(GetMCEntry(128, 4), nullptr) << "one item goes alone";
    // Any item stands for the whole menu here: what is left of 128, its title and item 4, goes in
    // one call. Menu 129 and the bar's entry stay.
    DeleteMCEntries(128, kMCAnyItem);
    EXPECT_EQ(GetMCEntry(128, kMCAnyItem), nullptr) << "the whole menu goes, its title with it";
    EXPECT_NE(GetMCEntry(129, 1), nullptr);
    EXPECT_NE(GetMCEntry(0, 0), nullptr);
    SetMCInfo(saved);
    DisposeMCInfo(saved);
}

// Without a table there is nothing to delete from, but a table to check that is missing is reported.
TEST_F(MenuBarTest, WithoutAColourTableDeletingDoesNothingAndTheCheckReportsIt)
{
    // These two calls get and set the bar's table itself, so the same handle goes back at the end
    // and nothing is disposed of.
    const MCTableHandle saved = LMGetMenuCInfo();
    LMSetMenuCInfo(nullptr);
    {
        const ReportLog log;
        DeleteMCEntries(128, kMCAnyItem);
        EXPECT_TRUE(log.Reports().empty());
        EXPECT_EQ(LMGetMenuCInfo(), nullptr);
        // Here the missing table is a report. It must be the only one in the log, which also shows
        // that the deletion before it was quiet, and its text must name the condition that failed.
        SetMCInfo(nullptr);
        ASSERT_EQ(log.Reports().size(), 1u);
        EXPECT_NE(log.Reports()[0].text.find("GetMenuColorTable() != nullptr"), std::string::npos)
            << log.Reports()[0].text;
    }
    LMSetMenuCInfo(saved);
}

/// The menus that an iterator gives, from its first to where it ends.
std::vector<MenuRef> Walk(MenuIteratorRef inIter)
{
    std::vector<MenuRef> menus;
    // Begins at the first menu wherever the iterator stood before, and leaves it past its end.
    // Callers that go on using the iterator have to count on that.
    for (MenuRef menu = _MenuIterFirst(inIter); menu != nullptr; menu = _MenuIterNext(inIter))
        menus.push_back(menu);
    return menus;
}

TEST_F(MenuBarTest, TheIteratorWalksTheBarBothWaysAndLeavesOutHiddenMenusOnlyWhenAsked)
{
    const MenuRef file = Install(1, "File");
    const MenuRef edit = Install(2, "Edit");
    const MenuRef view = Install(3, "View");
    ChangeMenuAttributes(edit, kMenuAttrHidden, 0);

    Owned<MenuIteratorRef, _MenuIterRelease> forwards, backwards, visible;
    ASSERT_EQ(_MenuIterCreate(nullptr, true, forwards.Out()), noErr);
    ASSERT_EQ(_MenuIterCreate(nullptr, false, backwards.Out()), noErr);
    ASSERT_EQ(_MenuIterCreateInternal(nullptr, kMenuIterVisibleOnly, visible.Out()), noErr);

    const std::vector<MenuRef> all = Walk(forwards);
    ASSERT_EQ(all.size(), _MenuIterCount(forwards));
    // A menu that is missing gives the size of the list. The three comparisons below put File
    // before Edit, Edit before View and View before the end, so together they also show that all
    // three were found.
    const auto at = [&](MenuRef inMenu) { return std::ranges::find(all, inMenu) - all.begin(); };
    EXPECT_LT(at(file), at(edit));
    EXPECT_LT(at(edit), at(view));
    EXPECT_LT(at(view), static_cast<long>(all.size()));
    EXPECT_EQ(Walk(backwards), std::vector<MenuRef>(all.rbegin(), all.rend()));

    std::vector<MenuRef> shown = all;
    std::erase(shown, edit);
    // Hiding a menu takes it out of the iterator for visible menus alone. The two others still
    // give Edit, so they tell what is installed and not what can be seen.
    EXPECT_EQ(Walk(visible), shown);
    EXPECT_EQ(_MenuIterCount(visible), shown.size());

    // Past the end the walk stays there; a reset starts it over.
    EXPECT_EQ(_MenuIterNext(forwards), nullptr);
    EXPECT_EQ(_MenuIterCurrent(forwards), nullptr);
    // After a reset the iterator stands before its first menu: there is no current one until the
    // next step, which gives the first.
    ASSERT_EQ(_MenuIterReset(forwards), noErr);
    EXPECT_EQ(_MenuIterCurrent(forwards), nullptr);
    EXPECT_EQ(_MenuIterNext(forwards), all.front());
}

TEST_F(MenuBarTest, TheIteratorFindsTheNthMenuWithoutMovingAndRefusesAnIndexOutsideTheCount)
{
    Install(1, "File");
    Install(2, "Edit");
    Owned<MenuIteratorRef, _MenuIterRelease> menus;
    ASSERT_EQ(_MenuIterCreate(nullptr, true, menus.Out()), noErr);
    const std::vector<MenuRef> all = Walk(menus);
    const ItemCount count = _MenuIterCount(menus);
    ASSERT_GE(count, 2u);

    // Puts the iterator on the second menu. The last check of the test finds it there still, after
    // every lookup by index, the refused ones included.
    _MenuIterFirst(menus);
    _MenuIterNext(menus);
    for (ItemCount index = 1; index <= count; ++index)
        EXPECT_EQ(_MenuIterGetMenuAtIndex(menus, index), all[index - 1]) << index;
    // Indexes run from 1 to the count, so 0 and one past the count are the nearest wrong ones.
    // Each gives null with a report.
    for (const ItemCount index : { ItemCount { 0 }, count + 1 }) {
        const ReportLog log;
        EXPECT_EQ(_MenuIterGetMenuAtIndex(menus, index), nullptr) << index;
        EXPECT_TRUE(log.HasLabel("exception_MenuIterGetDataAtIndex_IndexOutOfRange")) << index;
    }
    EXPECT_EQ(_MenuIterCurrent(menus), all[1]);
}

TEST_F(MenuBarTest, IteratingAMenuGivesTheSubmenusOfItsItemsInOrderAndStepsOverItemsWithoutOne)
{
    // Item 2 has no submenu and the submenu of item 3 is hidden, so what a walk gives can be told
    // apart from what the count says.
    const MenuRef root = Make("a;b;c;d", 400);
    const MenuRef first = Make("x", 401), third = Make("y", 403), fourth = Make("z", 404);
    SetMenuItemHierarchicalMenu(root, 1, first);
    SetMenuItemHierarchicalMenu(root, 3, third);
    SetMenuItemHierarchicalMenu(root, 4, fourth);
    ChangeMenuAttributes(third, kMenuAttrHidden, 0);

    Owned<MenuIteratorRef, _MenuIterRelease> menus, backwards, visible;
    ASSERT_EQ(_MenuIterCreateInternal(root, kMenuIterRetain, menus.Out()), noErr);
    ASSERT_EQ(_MenuIterCreateInternal(root, kMenuIterRetain | kMenuIterRightToLeft, backwards.Out()), noErr);
    ASSERT_EQ(_MenuIterCreateInternal(root, kMenuIterRetain | kMenuIterVisibleOnly, visible.Out()), noErr);
    EXPECT_EQ(Walk(menus), (std::vector<MenuRef> { first, third, fourth }));
    EXPECT_EQ(Walk(backwards), (std::vector<MenuRef> { fourth, third, first }));
    EXPECT_EQ(Walk(visible), (std::vector<MenuRef> { first, fourth }));
    // An item without a submenu counts all the same.
    EXPECT_EQ(_MenuIterCount(menus), 4u);
    // The hidden submenu takes its item out of the count, but item 2 without any submenu still
    // counts: 3 here, though the walk gives two menus. The count is therefore an upper limit of
    // what a walk gives, not its length.
    EXPECT_EQ(_MenuIterCount(visible), 3u);
}

TEST_F(MenuBarTest, SystemRootsMenusFollowHelpInTheBarAndAreSearchedTheLastFirst)
{
    // The help menu is made and put in the bar once a process: an earlier test's bar may have let it go.
    if (RanInFreshProcess())
        return;
    constexpr MenuCommand kShared = 'shrd';
    const MenuRef first = Install(kFirstSystemMenuID, "A");
    const MenuRef second = Install(kFirstSystemMenuID + 1, "B");
    for (const MenuRef menu : { first, second })
        SetMenuItemCommandID(menu, 1, kShared);
    // Help is asked for after the two system menus and File is installed last of all, yet the bar
    // ends with Help, A and B. The place goes by the kind of menu and not by the time it was
    // added.
    HMGetHelpMenu(nullptr, nullptr);
    Install(1, "File");

    const auto ids = BarMenuIDs();
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ((std::vector<MenuID>(ids.end() - 3, ids.end())),
        (std::vector<MenuID> { kHelpMenuID, GetMenuID(first), GetMenuID(second) }));
    EXPECT_LT(TitleOf(first).left, TitleOf(second).left);

    // Both menus have the command on their first item. The first match comes from B, which stands
    // to the right of A, so among these menus the search runs against the order of the bar.
    for (const auto& [index, found] : { std::pair { 1, second }, std::pair { 2, first } }) {
        MenuRef menu = nullptr;
        EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, kShared, index, &menu, nullptr), noErr);
        EXPECT_EQ(menu, found) << index;
    }
}

TEST_F(MenuBarTest, HidingNeedsAnotherVisibleProcessAndShowingAllAHiddenOne)
{
    UInt32 visible = 0, hidden = 0;
    ASSERT_EQ(TPSGetHiddenProcessCount(0, 0, &visible, &hidden), noErr);
    ASSERT_EQ(visible, 1u) << "the test's process alone";
    // With one visible process there is no other to come forward when this one hides, none to
    // hide, and no hidden one to show. Quit, which needs none of that, shows that the update does
    // leave a command enabled.
    for (const MenuCommand command : { kPxCommandHide, kPxCommandHideOthers, kPxCommandShowAll })
        EXPECT_FALSE(IsEnabledAfterUpdate(nullptr, command)) << FourCharText(command).chars;
    EXPECT_TRUE(IsEnabledAfterUpdate(nullptr, kPxCommandQuit));
}

TEST_F(MenuBarTest, NarrowBarCondensesAndThenTrimsTheWidestTitle)
{
    const MenuRef file = Install(1, "File");
    const MenuRef wide = Install(2, "A very long title that takes up a great deal of the room");
    const int fileWidth = WidthOf(file), wideWidth = WidthOf(wide), appWidth = WidthOf(BarMenu(2));
    // The narrowest screen on which every title has its full width: the right edge of the last
    // title and the margin of 10 after it.
    const int needed = TitleOf(wide).right + 10;

    // One pixel short is enough to condense, and then each title gives up a pixel, not just the
    // one at the edge.
    fDesk.ResizeScreen(needed - 1, 400).Run();
    EXPECT_EQ(WidthOf(file), fileWidth - 1);
    EXPECT_EQ(WidthOf(wide), wideWidth - 1);

    // Condensing goes no further than 8 for a title. What is still missing of the 100 pixels is
    // cut from the longest title, which must then end 10 inside the new right edge, at needed -
    // 110 or before.
    fDesk.ResizeScreen(needed - 100, 400).Run();
    EXPECT_EQ(WidthOf(file), fileWidth - 8);
    EXPECT_EQ(WidthOf(BarMenu(2)), appWidth - 8);
    EXPECT_LE(TitleOf(wide).right, needed - 110);
}

TEST_F(MenuBarTest, AnImageTitleIsAsWideAsItsImageAndKeepsItsExtraWhileTextTitlesCondense)
{
    constexpr size_t kImageWidth = 25, kImageHeight = 12;
    const auto context = Adopted(DwBitmapContextCreate(nullptr, kImageWidth, kImageHeight, 8, kImageWidth * 4,
        GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
    const auto image = Adopted(DwBitmapContextCreateImage(context));
    const MenuRef file = Install(1, "File");
    const MenuRef picture = Install(2, "Picture");
    ASSERT_EQ(SetMenuTitleIcon(picture, kMenuDwImageRefType, image.Get()), noErr);
    fDesk.Run();
    SInt16 extra = 0;
    // The theme's space around a title is asked for and not written down as a number, so the
    // expected width of 25 plus that space holds for whatever the theme answers.
    ASSERT_EQ(GetThemeMenuTitleExtra(&extra, false), noErr);
    EXPECT_EQ(WidthOf(picture), int(kImageWidth) + extra);

    const int fileWidth = WidthOf(file);
    // One pixel too narrow for the bar as it is. The text title gives way, while the image and the
    // space around it stay whole.
    fDesk.ResizeScreen(TitleOf(picture).right + 10 - 1, 400).Run();
    EXPECT_EQ(WidthOf(file), fileWidth - 1);
    EXPECT_EQ(WidthOf(picture), int(kImageWidth) + extra) << "an icon title keeps the full extra";
}

TEST_F(MenuBarTest, PassingHiliteOfASubmenuShowsOnItsTitleAndEnds)
{
    const MenuRef file = Install(1, "File");
    const MenuRef submenu = Make("Deep", 9);
    SetMenuItemHierarchicalMenu(file, 1, submenu);
    fDesk.Run();
    const auto plain = Desk::Pixels(TitleOf(file));

    // The last argument makes the hilite a passing one. A submenu has no title of its own in the
    // bar, so File, from whose item it hangs, is shown hilited in its place.
    HiliteMenuTitle(nullptr, submenu, true);
    EXPECT_EQ(LMGetTheMenu(), 1);
    EXPECT_NE(Desk::Pixels(TitleOf(file)), plain);
    // Nothing switches the hilite off but the time that passes here. The title must then look
    // exactly as it did before.
    fDesk.Wait(0.2).Run();
    EXPECT_EQ(LMGetTheMenu(), 0);
    EXPECT_EQ(Desk::Pixels(TitleOf(file)), plain);
}

TEST_F(MenuBarTest, ASecondPassingHiliteStartsItsTimeAgain)
{
    // Each run of the desk takes a step of its own besides its wait.
    const MenuRef file = Install(1, "File");
    fDesk.Run();
    HiliteMenuTitle(nullptr, file, true);
    fDesk.Wait(0.02).Run();
    ASSERT_EQ(LMGetTheMenu(), 1);
    EXPECT_EQ(HiliteMenuTitle(nullptr, file, true), noErr);
    // By now two waits have passed since the first hilite but one since the second. The title is
    // still lit, so the second call did start the time again.
    fDesk.Wait(0.02).Run();
    EXPECT_EQ(LMGetTheMenu(), 1);
    fDesk.Wait(0.05).Run();
    EXPECT_EQ(LMGetTheMenu(), 0);
}

TEST_F(MenuBarTest, TitlesAreHitFromTheLeftEdgeAndTheFocusStopsAtEitherEnd)
{
    Install(1, "File");
    const MenuRef edit = Install(2, "Edit");
    fDesk.Run();
    const Rect first = TitleOf(BarMenu(1));
    Boolean inBar = false;
    MenuRef hit = nullptr;
    ASSERT_GT(first.left, 0);
    // The point is at the very left of the screen, in the margin before the first title, and
    // halfway down it. It counts as a hit on that title, so a click in the corner still opens the
    // menu.
    ASSERT_EQ(MBarHit({ SInt16((first.top + first.bottom) / 2), 0 }, &inBar, &hit), noErr);
    EXPECT_TRUE(inBar);
    EXPECT_EQ(hit, BarMenu(1));

    const PxViewRef bar = GetMenuBarView(nullptr, false);
    const WindowRef window = PxViewGetWindow(bar);
    const auto focusTo = [&](ControlFocusPart inPart) {
        EXPECT_EQ(SetKeyboardFocus(window, bar, inPart), noErr);
        return MenuRefOf(GetHilitedMenu(nullptr));
    };
    // Hilites the last menu first: moving on from there stays on it and does not wrap round to the
    // first. The same is tried at the other end, and one step from there reaches the second menu.
    HiliteMenuTitle(nullptr, edit, false);
    EXPECT_EQ(focusTo(kControlFocusNextPart), edit);
    HiliteMenuTitle(nullptr, BarMenu(1), false);
    EXPECT_EQ(focusTo(kControlFocusPrevPart), BarMenu(1));
    EXPECT_EQ(focusTo(kControlFocusNextPart), BarMenu(2));
    HiliteMenu(0);
}

TEST_F(MenuBarTest, TheBarKeepsWhereTheThemePutsEachLabelFromAWholeDrawingUntilItsTitlesChange)
{
    const MenuRef file = Install(1, "File");
    Install(2, "Edit");
    fDesk.Run();
    const PxViewRef barRef = GetMenuBarView(nullptr, false);
    auto* const bar = dynamic_cast<PxMenuBarView*>(PxView::FindPxView(barRef));
    ASSERT_NE(bar, nullptr);
    const PxRect bounds = bar->GetBounds();
    const auto width = static_cast<int>(bounds.size.width), height = static_cast<int>(bounds.size.height);
    const ControlPartCode part = GetIndex(nullptr, GetMenuData(file));
    const auto draw = [&](const Bitmap& inPicture, PxShapeRef inLimit = nullptr) {
        bar->DrawSelf(kControlNoPart, inLimit, inPicture);
    };

    // A drawing of a corner of the bar keeps nothing; one of the whole bar keeps what the theme answered.
    ASSERT_EQ(_PxMenuBarViewInvalidateLayout(barRef), noErr);
    const PxRect cornerRect = DwRectMake(0, 0, 1, 1);
    const auto corner = Adopted(PxShapeCreateWithRect(&cornerRect));
    Bitmap picture(width, height);
    draw(picture, corner);
    // Limited to one pixel in the corner, the drawing does not reach File's title, so its label's
    // place must still be unknown and not some empty rectangle.
    EXPECT_FALSE(bar->GetCachedLabelBounds(part)) << "not every title was drawn";
    draw(picture);
    const auto label = bar->GetCachedLabelBounds(part);
    ASSERT_TRUE(label);
    PxRect title {};
    ASSERT_EQ(_PxViewGetPartBounds(barRef, part, &title), noErr);
    const PxThemeMenuTitleDrawInfo info { 0, kThemeMenuActive, 0, 0 };
    PxRect expected {};
    Bitmap scratch(width, height);
    // Asks the theme directly for the same title in its plain state. The place that the bar kept
    // must be just the rectangle that the theme gives back.
    ASSERT_EQ(PxThemeDrawMenuTitle(&bounds, &title, &info, scratch, kPxThemeOrientationNormal, &expected), noErr);
    EXPECT_TRUE(DwRectEqualToRect(*label, expected));

    // Drawn from what it kept, the bar looks as it does measured anew, a highlighted title with its background.
    for (const bool highlighted : { false, true }) {
        if (highlighted)
            HiliteMenuTitle(nullptr, file, false);
        Bitmap kept(width, height);
        draw(kept);
        // Throws away what was kept, so the next drawing measures each label again. That drawing
        // also fills the store once more, which the highlighted round then starts from.
        ASSERT_EQ(_PxMenuBarViewInvalidateLayout(barRef), noErr);
        Bitmap anew(width, height);
        draw(anew);
        EXPECT_TRUE(kept.Pixels() == anew.Pixels()) << "highlighted " << highlighted;
    }
    HiliteMenu(0);

    // A longer title is laid out again, and its label is kept again only from the next whole drawing.
    SetMenuTitleWithKyString(file, KYSTR("A much longer title"));
    EXPECT_FALSE(bar->GetCachedLabelBounds(part));
    draw(picture);
    const auto longer = bar->GetCachedLabelBounds(part);
    ASSERT_TRUE(longer);
    EXPECT_GT(longer->size.width, label->size.width);
}

TEST_F(MenuBarTest, BarCallsRefuseWhatIsNotAMenuOrABarView)
{
    const MenuRef file = Install(1, "File");
    fDesk.Run();
    static int sNotAMenu = 0;
    const auto bogus = reinterpret_cast<MenuRef>(&sNotAMenu);
    // A real menu that is neither a root nor in the bar. Given as the root it is an invalid menu;
    // given as the menu whose title is wanted it is a valid one in the wrong place, which is a
    // parameter error.
    const MenuRef notARoot = Make("Plain", 7);
    Rect title {};
    const OSStatus answers[][2] = {
        { HiliteMenuTitle(bogus, file, false), menuInvalidErr },
        { HiliteMenuTitle(notARoot, file, false), menuInvalidErr },
        { HiliteMenuTitle(nullptr, bogus, false), menuInvalidErr },
        { _GetMenuTitleBounds(bogus, file, &title), menuInvalidErr },
        { _GetMenuTitleBounds(nullptr, bogus, &title), menuInvalidErr },
        { _GetMenuTitleBounds(nullptr, notARoot, &title), paramErr },
    };
    for (const auto& [answer, expected] : answers)
        EXPECT_EQ(answer, expected);
    // None of the refused calls may have hilited anything on its way to the error.
    EXPECT_EQ(GetHilitedMenu(nullptr), nullptr);

    const PxViewRef bar = GetMenuBarView(nullptr, false);
    // A real view, but not a menu bar's: the calls have to look at the kind of the view, not just
    // at whether it is one.
    const PxViewRef frame = PxViewGetRoot(PxViewGetWindow(bar));
    ASSERT_NE(frame, bar);
    MenuRef menu = nullptr;
    PxRect space {};
    EXPECT_EQ(_PxMenuBarViewInvalidateLayout(frame), kInvalidViewErr);
    EXPECT_EQ(_PxMenuBarViewGetAvailableSpace(frame, &space), kInvalidViewErr);
    EXPECT_EQ(_PxMenuBarViewGetMenuAtIndex(frame, 1, &menu), kInvalidViewErr);
    // Valid indexes run from 1 to this count, so 0 and count + 1 are refused and the count itself
    // gives the last menu of the bar.
    const auto count = static_cast<SInt32>(BarMenuIDs().size());
    EXPECT_EQ(_PxMenuBarViewGetMenuAtIndex(bar, 0, &menu), paramErr);
    EXPECT_EQ(_PxMenuBarViewGetMenuAtIndex(bar, count + 1, &menu), paramErr);
    ASSERT_EQ(_PxMenuBarViewGetMenuAtIndex(bar, count, &menu), noErr);
    EXPECT_EQ(menu, BarMenu(ItemCount(count)));
    // The room that is left starts right after the last title.
    ASSERT_EQ(_PxMenuBarViewGetAvailableSpace(bar, &space), noErr);
    EXPECT_EQ(space.origin.x, TitleOf(menu).right);
}

TEST_F(MenuBarTest, TheDesktopLeavesOutTheBarOnlyWhileItShows)
{
    const Rect screen = (*GetMainDevice())->gdRect;
    // Each call starts again from a region of the whole screen, so what the bar takes away the
    // first time is not still missing the second time. Only the top may move; the bottom is
    // checked on the way.
    const auto desktopTop = [&](bool inBarShown) {
        inBarShown ? ShowMenuBar() : HideMenuBar();
        const OwnedRegion desktop(screen);
        AdjustDesktopRgnForMenuBar(desktop, true);
        Rect bounds {};
        GetRegionBounds(desktop, &bounds);
        EXPECT_EQ(bounds.bottom, screen.bottom);
        return bounds.top;
    };
    EXPECT_EQ(desktopTop(true), screen.top + GetMBarHeight());
    EXPECT_EQ(desktopTop(false), screen.top);
    // The last call of the lambda hid the bar, and the next test needs it shown.
    ShowMenuBar();
}

TEST_F(MenuBarTest, FlashingTheWholeBarRingsOnlyEverySecondTime)
{
    fDesk.Run();
    const Rect corner = MakeRect(0, 300, 40, 340);
    const auto plain = Desk::Pixels(corner);
    // Runs the desk before looking, since a flash shows only once the bar has been drawn again.
    const auto flashed = [&] {
        fDesk.Run();
        return Desk::Pixels(corner) != plain;
    };
    FlashMenuBar(0);
    EXPECT_TRUE(flashed());
    // Waits out the flash. The picture must be the plain one again before the next call, or the
    // silence of the second flash could not be told from the rest of the first.
    fDesk.Wait(1).Run();
    ASSERT_FALSE(flashed());
    FlashMenuBar(0);
    EXPECT_FALSE(flashed());
    FlashMenuBar(0);
    EXPECT_TRUE(flashed());
    fDesk.Wait(1).Run();
    // The fourth call makes the number of calls even, so the alternation is where it was when the
    // test began.
    FlashMenuBar(0);
}

TEST_F(MenuBarTest, ClearingTheBarTakesItsHiliteAlong)
{
    HiliteMenuTitle(nullptr, Install(1, "File"), false);
    fDesk.Run();
    ClearMenuBar();
    // The new menu has the ID of the one that was cleared away. Had the bar kept the hilite by its
    // ID, this title would come up lit.
    const MenuRef next = Install(1, "Edit");
    fDesk.Run();
    const auto plain = Desk::Pixels(TitleOf(next));
    EXPECT_EQ(LMGetTheMenu(), 0);

    // Hiliting the same ID again must still change the title, as it would not if the bar took menu
    // 1 for hilited already.
    HiliteMenuTitle(nullptr, next, false);
    EXPECT_EQ(LMGetTheMenu(), 1);
    fDesk.Run();
    EXPECT_NE(Desk::Pixels(TitleOf(next)), plain);
    HiliteMenu(0);
}

TEST_F(MenuBarTest, ModesKeepTheirOptionsAndHideTheBar)
{
    const Point inBar { 10, 400 };
    const UInt32 barPixel = Desk::Pixel(inBar);
    // Indexed by the mode, not by the order of the loop: what each mode keeps of the options
    // 0x1FD. Mode 0 keeps 0x44, mode 3 keeps them all, and the others drop the lowest bit.
    const SystemUIOptions kept[] = { 0x44, 0x1FC, 0x1FC, 0x1FD, 0x1FC };
    // The order goes from a hidden bar to a shown one and back again, so most steps have to change
    // something and not merely leave the bar as it was.
    for (const SystemUIMode mode : { 3, 0, 4, 1, 2 }) {
        SystemUIOptions options = 0;
        EXPECT_EQ(SetSystemUIMode(mode, 0x1FD), noErr);
        EXPECT_EQ(GetSystemUIMode(nullptr, &options), mode);
        EXPECT_EQ(options, kept[mode]);
        // Keeps the mouse away from the top edge, where it could bring a hidden bar back in and
        // spoil the pixel compared below.
        fDesk.MoveTo(Point { 300, 300 }).Run();
        const bool hidden = mode >= kUIModeAllHidden;
        EXPECT_EQ(GetMBarHeight() == 0, hidden) << mode;
        EXPECT_EQ(Desk::Pixel(inBar) != barPixel, hidden) << mode;
        // The desktop region takes in the bar's place exactly while the bar is hidden.
        EXPECT_EQ(PtInRgn(inBar, GetGrayRgn()) != 0, hidden) << mode;
    }
    // Mode 5 is past the last one, and 2 is an option bit that the 0x1FD above does not contain.
    // Both are refused as parameters.
    EXPECT_EQ(SetSystemUIMode(5, 0), paramErr);
    EXPECT_EQ(SetSystemUIMode(0, 2), paramErr);
}

TEST_F(MenuBarTest, TheActiveModeIsTheOneThisFrontProcessJustSetWhetherOrNotItListensForChanges)
{
    const EventTypeSpec kModeChanged { kEventClassApplication, kEventAppSystemUIModeChanged };
    EventHandlerRef listener = nullptr;
    ASSERT_EQ(InstallEventHandler(
                  GetApplicationEventTarget(),
                  [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; }, 1, &kModeChanged,
                  nullptr, &listener),
        noErr);
    for (const bool listening : { true, false }) {
        if (!listening)
            RemoveEventHandler(listener);
        // Starts as a mode that the test does not set, so an answer that was never written shows
        // up. Each round ends in the normal mode, so the second starts as the first did.
        SystemUIMode active = kUIModeAllSuppressed;
        EXPECT_EQ(_GetActiveSystemUIMode(&active), noErr);
        EXPECT_EQ(active, kUIModeNormal);
        for (const SystemUIMode mode : { kUIModeContentHidden, kUIModeAllHidden, kUIModeNormal }) {
            ASSERT_EQ(SetSystemUIMode(mode, 0), noErr);
            EXPECT_EQ(_GetActiveSystemUIMode(&active), noErr);
            EXPECT_EQ(active, mode) << "at once, listening " << listening;
            // The mode is read once before the desk runs and once after, so a notice of the change
            // that arrives late must not bring back an older mode.
            fDesk.Run();
            EXPECT_EQ(_GetActiveSystemUIMode(&active), noErr);
            EXPECT_EQ(active, mode) << "once told, listening " << listening;
        }
    }
}

TEST_F(MenuBarTest, HiddenBarSlidesInOnlyAtTheVeryTop)
{
    const UInt32 barPixel = Desk::Pixel(Point { 10, 400 });
    fDesk.MoveTo(Point { 300, 300 }).Run();
    SetSystemUIMode(kUIModeAllSuppressed, 0);
    // Points have the vertical part first. At 10 down the mouse is within the bar's usual height,
    // but that is not near enough to the edge: the bar stays hidden until the mouse is at 2.
    fDesk.MoveTo(Point { 10, 300 }).Wait(0.5).Run();
    EXPECT_FALSE(IsMenuBarVisible());
    fDesk.MoveTo(Point { 2, 300 }).Wait(0.5).Run();
    EXPECT_TRUE(IsMenuBarVisible());
    EXPECT_EQ(Desk::Pixel(Point { 10, 400 }), barPixel);
    fDesk.MoveTo(Point { 300, 300 }).Wait(0.5).Run();
    EXPECT_FALSE(IsMenuBarVisible());
    // A touch of the top edge shorter than the reveal's delay leaves the bar hidden.
    fDesk.MoveTo(Point { 2, 300 }).MoveTo(Point { 300, 300 }).Wait(0.5).Run();
    EXPECT_FALSE(IsMenuBarVisible());
}

TEST_F(MenuBarTest, HotKeysComeBackAfterBeingSwitchedOffTwice)
{
    constexpr DwSSymbolicHotKey kOverviewKey = 32;
    DwSSetSymbolicHotKeyEnabled(kOverviewKey, true);
    // The mode is set while another process is in front and must hold once this one is back.
    // Setting it and coming back may both restrict the keys, yet a single return to the normal
    // mode has to free them.
    fDesk.SwitchAway().Run();
    SetSystemUIMode(kUIModeContentHidden, kUIOptionDisableProcessSwitch);
    fDesk.SwitchBack().Run();
    EXPECT_FALSE(DwSIsSymbolicHotKeyEnabled(kOverviewKey));
    SetSystemUIMode(kUIModeNormal, 0);
    EXPECT_TRUE(DwSIsSymbolicHotKeyEnabled(kOverviewKey));
}

// The keys of a group are switched off only together with the handler that switches them on again.
TEST_F(MenuBarTest, HotKeysThatMemoryKeptARestrictionFromComeBackWithTheNormalMode)
{
    constexpr DwSSymbolicHotKey kGroupFirstKeys[] = { 32, 62, 55 };
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "restricting the system's keys", 1 << 10,
        [&](FailingRun& ioRun) {
            // Switches every key on before each run, so that keys left off by one run are not
            // blamed on the next.
            for (const DwSSymbolicHotKey key : kGroupFirstKeys)
                DwSSetSymbolicHotKeyEnabled(key, true);
            // Memory is short during this call alone. Whether it succeeds or fails, the return to
            // the normal mode below must leave all the keys on: a key switched off with nothing in
            // place to switch it on again would stay off.
            ioRun.During([] { return SetSystemUIMode(kUIModeContentHidden, kUIOptionDisableProcessSwitch); });
            SetSystemUIMode(kUIModeNormal, 0);
            for (const DwSSymbolicHotKey key : kGroupFirstKeys)
                EXPECT_TRUE(DwSIsSymbolicHotKeyEnabled(key)) << key << " after " << ioRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(MenuBarTest, LastModalStateRestoresEveryMenu)
{
    const MenuRef file = Install(1, "File");
    const MenuRef off = Install(2, "Off");
    const MenuRef shared = Make("Deep", 9);
    SetMenuItemHierarchicalMenu(file, 1, shared);
    SetMenuItemHierarchicalMenu(off, 1, shared);
    // The menu becomes its own submenu, so disabling and restoring have to stop at a menu they
    // have already met or they would never end. The shared submenu hangs from two menus, of which
    // one is disabled beforehand.
    SetMenuItemHierarchicalMenu(off, 2, off);
    DisableMenuItem(off, 0);

    const Rect bounds { 100, 100, 200, 200 };
    Owned<WindowRef, DisposeWindow> windows[2];
    for (auto& window : windows) {
        CreateNewWindow(kDocumentWindowClass, 0, &bounds, window.Out());
        ShowWindow(window);
        // Two modal states one inside the other. The menus must stay disabled when the first of
        // them ends and come back with the last.
        BeginAppModalStateForWindow(window);
    }
    EndAppModalStateForWindow(windows[1]);
    EXPECT_FALSE(IsMenuItemEnabled(file, 2));
    EXPECT_FALSE(IsMenuItemEnabled(shared, 1));
    EndAppModalStateForWindow(windows[0]);
    EXPECT_TRUE(IsMenuItemEnabled(file, 0) && IsMenuItemEnabled(file, 2) && IsMenuItemEnabled(shared, 1));
    // This menu was disabled before the modal states began. Restoring means giving back what was
    // there, not enabling everything.
    EXPECT_FALSE(IsMenuItemEnabled(off, 0));
    // Undoes the loop, so the menu does not refer to itself when the test lets it go.
    SetMenuItemHierarchicalMenu(off, 2, nullptr);
}

// While a modal window is up, a command of the bar that no handler takes is disabled when its status is asked for;
// the modal window's own handlers may still enable theirs.
TEST_F(MenuBarTest, AModalStateDisablesTheBarsCommandsThatNoHandlerTakes)
{
    constexpr MenuCommand kOwn = 'own ', kOther = 'othr';
    const MenuRef file = Install(1, "File");
    SetMenuItemCommandID(file, 1, kOwn);
    SetMenuItemCommandID(file, 2, kOther);
    const auto enableOwn = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        PxCommand command {};
        GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
        // Answers for one command alone. For any other it declines, which leaves the decision to
        // what comes after it.
        if (command.commandID != kOwn)
            return eventNotHandledErr;
        EnableMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
        return noErr;
    };
    const Rect bounds { 100, 100, 200, 200 };
    Owned<WindowRef, DisposeWindow> window;
    CreateNewWindow(kDocumentWindowClass, 0, &bounds, window.Out());
    ShowWindow(window);
    SetUserFocusWindow(window);
    constexpr EventTypeSpec kStatus { kEventClassCommand, kEventCommandUpdateStatus };
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(window), enableOwn, 1, &kStatus, nullptr, nullptr), noErr);
    const auto enabledAfterUpdate = [&](MenuItemIndex inItem) {
        // Enables the item first, so a disabled one afterwards is the work of this update and not
        // left over from the one before.
        EnableMenuItem(file, inItem);
        PxCommand command { kPxCommandFromMenu, inItem == 1 ? kOwn : kOther, {} };
        command.menu = { file, inItem };
        UpdatePxCommandStatus(&command, kMenuContextMenuBar);
        return IsMenuItemEnabled(file, inItem);
    };

    ASSERT_EQ(BeginAppModalStateForWindow(window), noErr);
    EXPECT_TRUE(enabledAfterUpdate(1)) << "the modal window's own handler answers first";
    EXPECT_FALSE(enabledAfterUpdate(2));
    EXPECT_EQ(EndAppModalStateForWindow(window), noErr);
    // The same command that no handler takes keeps its enabling once the modal state is over: the
    // disabling belongs to that state and is not what an unanswered update does in general.
    EXPECT_TRUE(enabledAfterUpdate(2));
}

TEST_F(MenuBarTest, EnablingStaysInvalidUntilUpdatedWithTheButtonUp)
{
    const MenuRef file = Install(1, "File");
    const MenuRef loose = Make("Alone", 7);
    UpdateMenuEnabling();
    ASSERT_FALSE(IsMenuEnablingInvalid(nullptr));

    // The menu is marked itself, but it has no title in the bar, so the bar's own state is
    // untouched. Marking File, which has one, makes the bar invalid too.
    EXPECT_EQ(InvalidateMenuEnabling(loose), noErr);
    EXPECT_TRUE(IsMenuEnablingInvalid(loose));
    EXPECT_FALSE(IsMenuEnablingInvalid(nullptr)) << "a menu without a title in the bar";
    EXPECT_EQ(InvalidateMenuEnabling(file), noErr);
    EXPECT_TRUE(IsMenuEnablingInvalid(nullptr)) << "a title in the bar";

    static int sNotAMenu = 0;
    const auto bogus = reinterpret_cast<MenuRef>(&sNotAMenu);
    EXPECT_EQ(InvalidateMenuEnabling(bogus), menuInvalidErr);
    EXPECT_FALSE(IsMenuEnablingInvalid(bogus));

    // While the button is held the update leaves the mark in place, so the work is not lost: the
    // next update with the button up does it and clears the mark.
    fDesk.Press(Point { 300, 400 })
        .Then([] {
            UpdateMenuEnabling();
            EXPECT_TRUE(IsMenuEnablingInvalid(nullptr)) << "with the button down";
        })
        .Release()
        .Run();
    UpdateMenuEnabling();
    EXPECT_FALSE(IsMenuEnablingInvalid(nullptr));
}

TEST_F(MenuBarTest, ABarWideCountMeetsAnInstalledSubmenuOnceAndTheSearchGoesOnIntoItAgain)
{
    constexpr MenuCommand kShared = 'dupl';
    constexpr MenuID kSubmenuID = 9;
    const MenuRef file = Install(1, "File");
    const MenuRef submenu = Make("Inner", kSubmenuID);
    InsertMenu(submenu, kInsertHierarchicalMenu);
    // The submenu can now be reached in two ways, through File's first item and among the
    // installed submenus. That is what makes the count and the search differ below.
    SetMenuItemHierarchicalMenu(file, 1, submenu);
    SetMenuItemCommandID(submenu, 1, kShared);
    SetMenuItemCommandID(file, 2, kShared);

    // One item in the submenu and one in File make 2. The submenu is met a second time among the
    // installed ones but not counted again.
    EXPECT_EQ(CountMenuItemsWithCommandID(nullptr, kShared), 2u);
    const auto find = [&](UInt32 inIndex) {
        MenuRef menu = nullptr;
        MenuItemIndex item = 0;
        return GetIndMenuItemWithCommandID(nullptr, kShared, inIndex, &menu, &item) == noErr
            ? std::pair(menu, int { item })
            : std::pair(MenuRef {}, 0);
    };
    EXPECT_EQ(find(1), std::pair(submenu, 1)) << "a submenu's items come right after the item it hangs from";
    EXPECT_EQ(find(2), std::pair(file, 2));
    EXPECT_EQ(find(3), std::pair(submenu, 1)) << "the installed submenus are searched once more after the bar";
    EXPECT_EQ(find(4), std::pair(MenuRef {}, 0));
    // Counts once more after the searches. A mark that a search had left on a menu would make the
    // count pass over it and come out lower.
    EXPECT_EQ(CountMenuItemsWithCommandID(nullptr, kShared), 2u) << "the marks of the search are gone";
    // Takes the submenu off its item before both menus leave the bar, so neither is still tied to
    // the other.
    SetMenuItemHierarchicalMenu(file, 1, nullptr);
    DeleteMenu(kSubmenuID);
    DeleteMenu(1);
}

TEST_F(MenuBarTest, OwnApplicationMenuGainsTheStandardSectionUntilItGoes)
{
    // The standard section is filled once per process.
    if (RanInFreshProcess())
        return;
    // The title of this one character makes the menu the application's own, so it takes the second
    // place in the bar instead of the default application menu.
    const MenuRef own = Install(1, "\uF8FF");
    EXPECT_EQ(BarMenu(2), own);
    // The answer is of no interest. The search makes the bar bring its menus up to date, and that
    // adds the standard section to the new application menu.
    CountMenuItemsWithCommandID(nullptr, 'copy');
    EXPECT_EQ(CountLinkedMenuItems(own), 2u);
    EXPECT_EQ(CountMenuItemsWithCommandID(nullptr, kPxCommandQuit), 1u);
    EXPECT_TRUE(Shown(own).back().starts_with("Quit "));
    // The Quit item is given the application's name when it is added, so no placeholder mark may
    // be left in its text.
    EXPECT_EQ(Shown(own).back().find('^'), std::string::npos);

    DeleteMenu(1);
    // The fixture still owns the menu after it has left the bar. Letting go of it here lets the
    // menu really end, and the default application menu takes its place again with one Quit item.
    fMenus.clear();
    EXPECT_EQ(GetMenuID(BarMenu(2)), kDefaultAppMenuID);
    EXPECT_EQ(CountMenuItemsWithCommandID(BarMenu(2), kPxCommandQuit), 1u);
}

TEST_F(MenuBarTest, ASearchForPreferencesShowsItsItem)
{
    // The standard section is filled once per process.
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(CountMenuItemsWithCommandID(nullptr, kPxCommandQuit), 1u);
    MenuRef section = nullptr;
    MenuItemIndex item = 0;
    const MenuRef appMenu = BarMenu(2);
    // Goes through the items by index, since searching for the command is the very thing that
    // shows the item. If none matches, the index ends one past the count and the assertion below
    // stops the test.
    for (item = 1; item <= CountLinkedMenuItems(appMenu); ++item) {
        if (Read(GetMenuItemCommandID, appMenu, item) == kPxCommandPreferences)
            break;
    }
    ASSERT_LE(item, CountLinkedMenuItems(appMenu)) << "the standard section has a Preferences item";
    EXPECT_TRUE(Attributes(appMenu, item) & kMenuItemAttrHidden);

    // The search gives back the section's own menu and the index within it, not the running index
    // over the linked items that the loop used.
    ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, kPxCommandPreferences, 1, &section, &item), noErr);
    EXPECT_EQ(GetMenuID(section), kSystemAppMenuSectionID);
    EXPECT_FALSE(Attributes(section, item) & kMenuItemAttrHidden);
}

// The switch holds only before the bar is first used, which the fixture does.
TEST(MenuBarSectionTest, WithoutTheStandardSectionTheApplicationMenuHasNoItems)
{
    if (RanInFreshProcess())
        return;
    // Must come before the iterator below, whose creation is the first use of the bar in this
    // process. For the same reason the test does without the fixture.
    SetSystemAppMenuSectionAllowed(false);
    Owned<MenuIteratorRef, _MenuIterRelease> menus;
    ASSERT_EQ(_MenuIterCreate(nullptr, true, menus.Out()), noErr);
    const MenuRef appMenu = _MenuIterGetMenuAtIndex(menus, 2);
    EXPECT_EQ(GetMenuID(appMenu), kDefaultAppMenuID);
    // The section is a menu linked behind the application menu. With the section switched off
    // there is nothing behind it, and neither Quit nor any other item is found.
    EXPECT_EQ(GetNextMenu(appMenu), nullptr);
    EXPECT_EQ(CountMenuItemsWithCommandID(nullptr, kPxCommandQuit), 0u);
    EXPECT_EQ(CountLinkedMenuItems(appMenu), 0u);
}

TEST_F(MenuBarTest, ABarViewOfItsOwnRootLaysOutItsMenusAndIsFoundFromTheRoot)
{
    const MenuRef root = Make("a;b", 500);
    const MenuRef first = Make("x", 1), second = Make("y", 2);
    SetMenuItemHierarchicalMenu(root, 1, first);
    SetMenuItemHierarchicalMenu(root, 2, second);
    const PxRect bounds = DwRectMake(0, 0, 400, 22);
    Ref<PxViewRef> view;
    ASSERT_EQ(_PxMenuBarViewCreate(&bounds, root, view.Out()), noErr);
    // The view is found from the root it was made for, without being in any window.
    EXPECT_EQ(_PxMenuBarViewFindViewForMenu(root), view.Get());

    PxRect title {};
    ASSERT_EQ(_PxViewGetPartBounds(view, 1, &title), noErr);
    // The same layout as in the main bar: a margin of 10, then titles that abut. There are two
    // menus, so a third part has no bounds.
    EXPECT_EQ(title.origin.x, 10);
    const float firstRight = title.origin.x + title.size.width;
    ASSERT_EQ(_PxViewGetPartBounds(view, 2, &title), noErr);
    EXPECT_EQ(title.origin.x, firstRight);
    EXPECT_NE(_PxViewGetPartBounds(view, 3, &title), noErr);
    MenuRef menu = nullptr;
    ASSERT_EQ(_PxMenuBarViewGetMenuAtIndex(view, 2, &menu), noErr);
    EXPECT_EQ(menu, second);

    // Gives up the only reference the test has. The view must take itself out of the lookup when
    // it ends, or the root would still lead to a view that is gone.
    view.Reset();
    EXPECT_EQ(_PxMenuBarViewFindViewForMenu(root), nullptr);
}

TEST_F(MenuBarTest, SystemMenuFillsWhenOpenedAndFollowsTheOptions)
{
    // The system menu is filled once per process, and installer mode is the process's.
    if (RanInFreshProcess())
        return;
    const MenuRef menu = GetOrvelMenu();
    // Preparing the menu for a command search does not fill it, so the command of its first items
    // cannot be found until the menu is opened.
    Populate(menu, kMenuContextCommandIDSearch);
    EXPECT_EQ(CountMenuItemsWithCommandID(nullptr, 'abtk'), 0u);
    _SimulateMenuOpening(menu, kMenuContextMenuBarTracking, nullptr);
    _SimulateMenuClosed(menu, kMenuContextMenuBarTracking);
    // Some texts are made from patterns, and a percent sign left in one would mean that a value
    // was not filled in.
    for (const std::string& text : Shown(menu))
        EXPECT_EQ(text.find('%'), std::string::npos) << text;

    // What stays enabled under each option. The options are not independent of the items they do
    // not name: with process switching disabled, the about and log out items go as well, while
    // restart stays. Shut down follows the restart column.
    const struct {
        SystemUIOptions options;
        bool menu, about, restart, logOut;
    } cases[] = {
        { 0, true, true, true, true },
        { kUIOptionDisableSystemMenu, false, true, true, true },
        { kUIOptionDisableProcessSwitch, true, false, true, false },
        { kUIOptionDisableForceQuit, true, false, true, false },
        { kUIOptionDisableSessionTerminate, true, true, false, false },
    };
    for (const auto& row : cases) {
        SetSystemUIMode(kUIModeContentSuppressed, row.options);
        // The options take effect on the menu when it is opened again after the mode was set, not
        // at the moment of setting.
        _SimulateMenuOpening(menu, kMenuContextMenuBarTracking, nullptr);
        _SimulateMenuClosed(menu, kMenuContextMenuBarTracking);
        EXPECT_EQ(IsMenuItemEnabled(menu, 0), row.menu) << row.options;
        EXPECT_EQ(IsEnabledAfterUpdate(menu, 'abtk'), row.about) << row.options;
        EXPECT_EQ(IsEnabledAfterUpdate(menu, 'rest'), row.restart) << row.options;
        EXPECT_EQ(IsEnabledAfterUpdate(menu, 'shut'), row.restart) << row.options;
        EXPECT_EQ(IsEnabledAfterUpdate(menu, 'logo'), row.logOut) << row.options;
    }
    _SetOrvelMenuInstallerMode(true);
    EXPECT_EQ(CountMenuItems(menu), 0);
}

// The launch service lists what the user opened, in every process of the user: the Recent Items menu shows each
// kind under its header, by name, opens an item from its alias, and empties with Clear List.
TEST_F(MenuBarTest, RecentItemsAreListedByKindAndNameAndClearListEmptiesThem)
{
    // The system menu is filled once per process.
    if (RanInFreshProcess())
        return;
    const FSRef beta = MakeItem("beta.txt", false);
    const FSRef alpha = MakeItem("alpha.txt", false);
    const FSRef editor = MakeItem("Editor.app", true);
    // The document beta is added twice, and the count of 2 below shows that it is listed once.
    for (const auto& [kind, item] : { std::pair { kLqRecentDocument, &beta }, std::pair { kLqRecentDocument, &alpha },
             std::pair { kLqRecentApplication, &editor }, std::pair { kLqRecentDocument, &beta } })
        ASSERT_EQ(_LqAddRecentItem(kind, item), noErr);
    EXPECT_EQ(_LqGetRecentItemCount(kLqRecentDocument), 2u);

    const MenuRef system = GetOrvelMenu();
    const MenuRef recents = RecentItemsMenu();
    ASSERT_NE(recents, nullptr);
    // What the menu shows, each item by its command and its text.
    const auto shown = [&] {
        _SimulateMenuOpening(recents, kMenuContextMenuBarTracking, nullptr);
        std::vector<std::pair<std::string, std::string>> items;
        for (MenuItemIndex item = 1; item <= CountMenuItems(recents); ++item) {
            MenuAttributes attributes = 0;
            GetMenuItemAttributes(recents, item, &attributes);
            // Headers and items are listed, while separators and hidden items are left out, so the
            // expected lists hold just what a user would see.
            if (attributes & (kMenuItemAttrHidden | kMenuItemAttrSeparator))
                continue;
            MenuCommand command = 0;
            GetMenuItemCommandID(recents, item, &command);
            items.emplace_back(
                FourCharText(command).chars, ToStdString(Adopted(Read(CopyMenuItemTextAsKyString, recents, item))));
        }
        _SimulateMenuClosed(recents, kMenuContextMenuBarTracking);
        return items;
    };
    using Shown = std::vector<std::pair<std::string, std::string>>;
    // Although beta was opened last, alpha stands before it: within a kind the order goes by name.
    // The application is shown without its extension, the documents with theirs.
    EXPECT_EQ(shown(),
        (Shown { { "apps", "Applications" }, { "oapp", "Editor" }, { "docs", "Documents" }, { "odoc", "alpha.txt" },
            { "odoc", "beta.txt" }, { "clri", "Clear List" } }));
    // An item's alias finds its file again.
    MenuItemIndex first = 0;
    ASSERT_EQ(GetIndMenuItemWithCommandID(recents, 'odoc', 1, nullptr, &first), noErr);
    ByteCount size = 0;
    ASSERT_EQ(GetMenuItemSystemPropertySize(recents, first, 'alis', &size), noErr);
    // The size is asked for first, and the handle is made just large enough for the alias that is
    // then copied into it.
    Owned<Handle, DisposeHandle> alias(NewHandle(Size(size)));
    ASSERT_EQ(GetMenuItemSystemProperty(recents, first, 'alis', size, nullptr, *alias.Get()), noErr);
    // Goes in as the number of matches there is room for, here the one reference that follows it.
    SInt16 count = 1;
    FSRef found {};
    ASSERT_EQ(FSMatchAliasNoUI(nullptr, kARMNoUI, reinterpret_cast<AliasHandle>(alias.Get()), &count, &found, nullptr),
        noErr);
    EXPECT_EQ(FSCompareFSRefs(&found, &alpha), noErr);
    EXPECT_TRUE(IsEnabledAfterUpdate(system, 'clri'));

    // The command is sent as if the item had been chosen, with the menu and its index. The index
    // starts at 0 and is filled in by the search that follows.
    PxCommand clear { kPxCommandFromMenu, 'clri', { { recents, 0 } } };
    ASSERT_EQ(GetIndMenuItemWithCommandID(recents, 'clri', 1, nullptr, &clear.menu.menuItemIndex), noErr);
    EXPECT_EQ(ProcessPxCommand(&clear), noErr);
    EXPECT_EQ(_LqGetRecentItemCount(kLqRecentDocument), 0u);
    // With the lists empty the headers go too. Clear List stays visible but is disabled, as there
    // is nothing left to clear.
    EXPECT_EQ(shown(), (Shown { { "clri", "Clear List" } }));
    EXPECT_FALSE(IsEnabledAfterUpdate(system, 'clri'));
}

// The launch service keeps an icon for each kind of item that the icon services know one for: an application's by its
// signature, a document's by its type. A recent item of such a kind shows that icon, one of no known kind the generic
// icon of its list, and each item holds a reference of its own for as long as it shows it.
TEST_F(MenuBarTest, RecentItemsShowTheIconOfTheirKindOrTheGenericOne)
{
    // The system menu is filled once per process, and the test ends the icons that it registers.
    if (RanInFreshProcess())
        return;
    constexpr OSType kCreator = 'Edtr', kNoteType = 'NOTE';
    Ref<IconRef> help, genericDocument;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kHelpIcon, help.Out()), noErr);
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericDocumentIcon, genericDocument.Out()), noErr);
    IconFamilyHandle family = nullptr;
    ASSERT_EQ(IconRefToIconFamily(help, kSelectorAllAvailableData, &family), noErr);
    // The handle came from the conversion and is the test's to dispose of. It serves both
    // registrations below, which therefore show the same picture under two different references.
    const Owned<Handle, DisposeHandle> familyHeld(reinterpret_cast<Handle>(family));
    IconRef application = nullptr, note = nullptr;
    ASSERT_EQ(RegisterIconRefFromIconFamily(kCreator, kGenericApplicationIcon, family, &application), noErr);
    ASSERT_EQ(RegisterIconRefFromIconFamily(kCreator, kNoteType, family, &note), noErr);

    const FSRef editor = MakeItem("Notes.app", true);
    // Gives the application folder its signature, by which its icon is looked up. It has to be
    // written before the item is added to the recent ones.
    std::ofstream(TestFolder() + "/Notes.app/Info.xml")
        << "<dict><key>KyBundlePackageType</key><string>APPL</string><key>KyBundleSignature</key><string>Edtr</string>"
           "</dict>";
    // This document has a type with a registered icon. The one after it has none and must fall
    // back to the generic document icon.
    const FSRef letter = MakeItem("letter.note", false, { kNoteType, kCreator, 0 });
    const FSRef plain = MakeItem("plain.txt", false);
    for (const auto& [kind, item] : { std::pair { kLqRecentApplication, &editor },
             std::pair { kLqRecentDocument, &letter }, std::pair { kLqRecentDocument, &plain } })
        ASSERT_EQ(_LqAddRecentItem(kind, item), noErr);

    const MenuRef recents = RecentItemsMenu();
    ASSERT_NE(recents, nullptr);
    // Gives the icon of the nth item with the command. The items are in the order of their names,
    // so letter.note is the first document and plain.txt the second.
    const auto iconOf = [&](MenuCommand inCommand, MenuItemIndex inIndex) {
        MenuItemIndex item = 0;
        EXPECT_EQ(GetIndMenuItemWithCommandID(recents, inCommand, inIndex, nullptr, &item), noErr);
        UInt8 type = kMenuNoIcon;
        Handle icon = nullptr;
        EXPECT_EQ(GetMenuItemIconHandle(recents, item, &type, &icon), noErr);
        EXPECT_EQ(type, kMenuIconRefType);
        return reinterpret_cast<IconRef>(icon);
    };
    // Two openings, so that the items are made, thrown away and made again. An item of the first
    // opening that did not give its reference back would show in the count of owners below.
    for (int opening = 0; opening < 2; ++opening) {
        // The second opening finds the lists changed and makes the items anew.
        ASSERT_EQ(_LqAddRecentItem(kLqRecentDocument, &plain), noErr);
        _SimulateMenuOpening(recents, kMenuContextMenuBarTracking, nullptr);
        _SimulateMenuClosed(recents, kMenuContextMenuBarTracking);
        EXPECT_EQ(iconOf('oapp', 1), application) << opening;
        EXPECT_EQ(iconOf('odoc', 1), note) << opening;
        EXPECT_EQ(iconOf('odoc', 2), genericDocument.Get()) << opening;
    }

    // Besides the test's own reference, the icon has the launch service's and that of the one item that shows it.
    int owners = 0;
    // Counts the references by releasing them until the icon is no longer valid. The limit of 10
    // ends the loop should that never happen. Afterwards the icon is gone for its other holders
    // too, so nothing may show it from here on.
    for (; IsValidIconRef(note) && owners < 10; ++owners)
        ReleaseIconRef(note);
    EXPECT_EQ(owners, 3);
    ReleaseIconRef(application);
    _LqRemoveRecentItems(kLqRecentApplication);
    _LqRemoveRecentItems(kLqRecentDocument);
}

/// The network locations of the system, as the configuration library and its switching tool keep them.
struct NetworkLocations {
#define kDomain KYSTR("orvel.network")

    // Writes a dictionary of locations by key, each holding its name, and the current one as a
    // path: the key "w1" becomes "/Sets/w1". An empty key leaves just "/Sets/", which names no
    // location. Synchronising makes the settings visible to other processes.
    static void Set(const std::vector<std::pair<std::string, std::string>>& inNames, const std::string& inCurrent)
    {
        const auto locations = MakeMutableDictionary();
        for (const auto& [key, name] : inNames) {
            const auto location = MakeMutableDictionary();
            KyDictionarySetValue(location, KYSTR("UserDefinedName"), MakeString(name));
            KyDictionarySetValue(locations, MakeString(key), location);
        }
        KyPreferencesSetAppValue(KYSTR("Sets"), locations, kDomain);
        KyPreferencesSetAppValue(KYSTR("CurrentSet"), MakeString("/Sets/" + inCurrent), kDomain);
        KyPreferencesAppSynchronize(kDomain);
    }

    static std::string Current()
    {
        // Synchronises first, so that a change made by another process is read and not a value
        // that this one still holds.
        KyPreferencesAppSynchronize(kDomain);
        return ToStdString(AdoptedAs<KyStringRef>(KyPreferencesCopyAppValue(KYSTR("CurrentSet"), kDomain)));
    }
#undef kDomain
};

TEST_F(MenuBarTest, LocationsAreListedByNameWithTheCurrentOneCheckedAndChoosingOneSwitchesToIt)
{
    // The system menu is filled once per process.
    if (RanInFreshProcess())
        return;
    NetworkLocations::Set({ { "w1", "Work" }, { "h2", "Home" }, { "n3", "" }, { "a4", "Automatic" } }, "w1");
    const MenuRef system = GetOrvelMenu();
    _SimulateMenuOpening(system, kMenuContextMenuBarTracking, nullptr);
    MenuRef parent = nullptr;
    MenuItemIndex item = 0;
    ASSERT_EQ(GetIndMenuItemWithCommandID(system, 'loca', 1, &parent, &item), noErr);
    const MenuRef locations = Read(GetMenuItemHierarchicalMenu, parent, item);
    ASSERT_NE(locations, nullptr);

    // The names, in order, and which of them is checked.
    const auto listed = [&] {
        // Opens the menu before reading it, since that is when it takes up the locations as they
        // are now. Without this a change in the settings would not be seen.
        _SimulateMenuOpening(locations, kMenuContextMenuBarTracking, nullptr);
        std::vector<std::pair<std::string, bool>> names;
        for (MenuItemIndex index = 1; index <= CountMenuItems(locations); ++index) {
            MenuCommand command = 0;
            GetMenuItemCommandID(locations, index, &command);
            SInt16 mark = 0;
            GetItemMark(locations, index, &mark);
            Str255 text;
            GetMenuItemText(locations, index, text);
            // The menu has other items besides the locations. Those that switch are told by their
            // command, and the text is a Pascal string with its length in the first byte.
            if (command == 'swlo')
                names.emplace_back(std::string(text + 1, text + 1 + text[0]), mark == kCheckCharCode);
        }
        _SimulateMenuClosed(locations, kMenuContextMenuBarTracking);
        return names;
    };
    using Listed = std::vector<std::pair<std::string, bool>>;
    const Listed all { { "<no name>", false }, { "Automatic", false }, { "Home", false }, { "Work", true } };
    ASSERT_EQ(listed(), all);
    const auto choose = [&](MenuItemIndex inIndex) {
        PxCommand command { kPxCommandFromMenu, 'swlo', { { locations, inIndex } } };
        return ProcessPxCommand(&command);
    };
    // The third item is Home, whose key is "h2". The switch is done when the call returns, so the
    // setting can be read at once.
    EXPECT_EQ(choose(3), noErr);
    EXPECT_EQ(NetworkLocations::Current(), "/Sets/h2");
    EXPECT_EQ(
        listed(), (Listed { { "<no name>", false }, { "Automatic", false }, { "Home", true }, { "Work", false } }));

    // Choosing the location that the menu shows as current runs nothing.
    NetworkLocations::Set({ { "w1", "Work" }, { "h2", "Home" }, { "n3", "" }, { "a4", "Automatic" } }, "w1");
    // The settings now say Work, but the menu has not been opened since and still has Home
    // checked. Choosing Home is therefore no change, and the setting stays at "/Sets/w1".
    EXPECT_EQ(choose(3), noErr);
    EXPECT_EQ(NetworkLocations::Current(), "/Sets/w1");

    // A key that the tool would take for one of its options is never handed to it.
    NetworkLocations::Set({ { "-w1", "Dashed" } }, "");
    ASSERT_EQ(listed(), (Listed { { "Dashed", false } }));
    {
        const ReportLog log;
        EXPECT_EQ(choose(1), noErr);
        EXPECT_TRUE(log.HasLabel("SwitchLocation_BadLocationKey"));
    }
    // The refused key left the setting as it was written, though the command itself counts as
    // handled.
    EXPECT_EQ(NetworkLocations::Current(), "/Sets/");

    // With no locations the separator after them goes too.
    const auto separatorShown = [&] {
        MenuRef menu = nullptr;
        MenuItemIndex separator = 0;
        EXPECT_EQ(GetIndMenuItemWithCommandID(locations, 'lodv', 1, &menu, &separator), noErr);
        return !(Attributes(locations, separator) & kMenuItemAttrHidden);
    };
    // One location, Dashed, is still listed here, so the separator is shown; the check after it
    // has no location left.
    EXPECT_TRUE(separatorShown());
    NetworkLocations::Set({}, "");
    EXPECT_EQ(listed(), Listed {});
    EXPECT_FALSE(separatorShown());
}

TEST_F(MenuBarTest, StandardWindowMenuHoldsItsCommands)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateStandardWindowMenu(kWindowMenuIncludeRotate, &menu), noErr);
    // The menu was made by the library and not by the fixture's Make, so it is handed over here to
    // be released with the others.
    Own(menu);
    // Opens and closes the menu before counting, so that items which are added on opening are
    // there. Each command must then occur once, neither missing nor doubled.
    _SimulateMenuOpening(menu, kMenuContextMenuBarTracking, nullptr);
    _SimulateMenuClosed(menu, kMenuContextMenuBarTracking);
    for (const MenuCommand command : { 'rotw', 'rotb', 'wldv', 'mini' })
        EXPECT_EQ(CountMenuItemsWithCommandID(menu, command), 1u);
}

TEST(PerformanceMenuTest, OnlyANonZeroNumberOrNumericTextAsksForTheBundle)
{
    const auto one = MakeNumber(SInt32 { 1 });
    // Text is read as a number, so "1" asks for the bundle and "0" does not. A Boolean is neither
    // number nor text here: even true does not ask.
    const struct {
        const char* name;
        KyTypeRef value;
        bool asks;
    } cases[] = {
        { "number 1", one.Get(), true },
        { "text 1", KYSTR("1"), true },
        { "text 0", KYSTR("0"), false },
        { "true", kKyBooleanTrue, false },
        { "nothing", nullptr, false },
    };
    for (const auto& c : cases) {
        // A null value removes the setting, which gives the last case and also tidies up after the
        // loop.
        KyPreferencesSetAppValue(KYSTR("PerformanceMenu"), c.value, kKyPreferencesCurrentApplication);
        // No bundle is installed here, so asking for it is reported and start-up goes on.
        const ReportLog log;
        _InitializePerformanceMenuUI();
        EXPECT_EQ(log.HasLabel("CantGetPerfMenuBundle"), c.asks) << c.name;
    }
    KyPreferencesSetAppValue(KYSTR("PerformanceMenu"), nullptr, kKyPreferencesCurrentApplication);
}

TEST_F(MenuBarTest, DebugPrintersListTheBarAMenuWithItsItemsAndOneItem)
{
    const MenuRef file = Install(128, "File");
    ChangeMenuAttributes(file, kMenuAttrExcludesMarkColumn | kMenuAttrCondenseSeparators, 0);
    SetMenuItemCommandID(file, 1, 'open');
    SetItemCmd(file, 1, 'O');
    SetItemMark(file, 2, 0x12);
    // The second item gets a mark, a style, no key, and is both disabled and hidden, while the
    // first has a key and a command and is neither. Each column of the printout thus has two
    // different values to show.
    SetItemStyle(file, 2, kFaceBold | kFaceItalic);
    DisableMenuItem(file, 2);
    ChangeMenuItemAttributes(file, 2, kMenuItemAttrHidden, 0);
    const MenuRef submenu = Make("Deep", 9);
    SetMenuTitleWithKyString(submenu, KYSTR("Deeper"));
    InsertMenu(submenu, kInsertHierarchicalMenu);
    const auto printed = [](const char* inFormat, auto... inArguments) {
        // The lines compared are far shorter than this, and a longer one would be cut off rather
        // than written past the end.
        char line[256];
        std::snprintf(line, sizeof(line), inFormat, inArguments...);
        return std::string(line);
    };
    const auto address = [](MenuRef inMenu) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inMenu)); };

    // The printers do not share a stream: the list and the single item go to the error output and
    // the whole menu to the standard output, so each is caught on its own.
    testing::internal::CaptureStderr();
    DebugPrintMenuList();
    const std::string bar = testing::internal::GetCapturedStderr();
    // The header must be at the very start. The other lines are looked for anywhere, since the bar
    // has menus besides those of this test.
    EXPECT_EQ(bar.find("Index  MenuRef\t   ID\tTitle\n-----  ----------  ------  -----\n"), 0u) << bar;
    EXPECT_NE(bar.find(printed("  0x%08lX     128  File\n", address(file))), std::string::npos) << bar;
    EXPECT_NE(
        bar.find(printed("<hierarchical menus>\n\t   0x%08lX       9  Deeper\n", address(submenu))), std::string::npos)
        << bar;

    testing::internal::CaptureStdout();
    DebugPrintMenu(file);
    const std::string dump = testing::internal::GetCapturedStdout();
    // The last two lines show the E and V columns, Y Y for the first item and N N for the disabled
    // and hidden second one. The mark 0x12 is printed both as a number and as the raw character.
    for (const std::string& line :
        { printed("MenuRef:\t  0x%08lX\n", address(file)), std::string("Item Icon  Cmd Key   Mark   CmdID E V Text\n"),
            std::string("---- ---- -------- -------- ----- - - ----\n"),
            std::string("Attributes          : ExcludesMarkColumn, CondenseSeparators, ReceivedInit, HasBeenSubmenu\n"),
            std::string("0001 0000 0x4F 'O' 0x00 ' '  open Y Y One\n"),
            std::string("0002 0000 0x00 ' ' 0x12 '\x12'       N N Two\n") })
        EXPECT_NE(dump.find(line), std::string::npos) << line << " in\n" << dump;

    testing::internal::CaptureStderr();
    DebugPrintMenuItem(file, 2);
    const std::string item = testing::internal::GetCapturedStderr();
    for (const std::string& line : { printed("Menu: 0x%.8lX Item: 2 Info:\n", address(file)),
             std::string(" Text:\t\t\tTwo\n Mark:\t\t\t\x12 (0x12)\n Cmd Key:\t\t <none>\n Icon:\t\t\t<none>\n"),
             std::string(" Style:\t\t   Bold Italic \n Command ID:\t  0 (0x00000000)\n"),
             std::string(" Enabled?:\t\tNo\n") })
        EXPECT_NE(item.find(line), std::string::npos) << line << " in\n" << item;
}

}

// The standard items of the application menu give up a key that one of the application's own menus also uses.
TEST_F(MenuBarTest, TheApplicationsOwnKeyWinsOverTheStandardQuit)
{
    // The standard section is filled once per process.
    if (RanInFreshProcess())
        return;
    // The slash gives the item the key Q, so its text is "Leave". The menu is in the bar before
    // the search below fills the standard section, so the key is already taken when the standard
    // Quit is added.
    const MenuRef file = Make("Leave/Q", 129);
    InsertMenu(file, 0);
    MenuRef section = nullptr;
    MenuItemIndex quit = 0;
    ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, kPxCommandQuit, 1, &section, &quit), noErr);
    EXPECT_TRUE(IsEnabledAfterUpdate(nullptr, kPxCommandQuit));
    CharParameter key = 0;
    GetItemCmd(section, quit, &key);
    EXPECT_EQ(key, 0) << "the standard Quit keeps the key that the application's own item has";
    // The answer holds the menu ID in its high 16 bits and the item in its low ones, so this is
    // item 1 of menu 129. The lower-case letter finds the key Q all the same.
    EXPECT_EQ(MenuKey('q'), 129 << 16 | 1);
    SetItemCmd(section, quit, 'Q');
}
