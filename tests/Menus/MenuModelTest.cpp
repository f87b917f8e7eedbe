// Items, links, commands and the forms in which a menu travels.
#include "Menus/MenuFixture.h"

#include "Foundation/FailingAllocations.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuExtensions.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/Model/FontMenuRecord.h"
#include "Support/Archives.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Displays.h>
#include <Platform/DwSInjection.h>
#include <Platform/KyPreferences.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>

namespace {

// This is 4096, passed to SweepFailingAllocations as its bound when a menu is written to an
// archive. The other sweeps here keep their own bounds inside their tests.
constexpr std::size_t kMostArchiveAllocations = 1 << 12;

// Reads the font menu's record, which is stored as a property of item 0, that is, of the menu
// itself. The record starts zeroed, so a read that fails is reported by the EXPECT and does not
// hand back indeterminate bytes. The font menu tests use it to learn which items and how many
// submenus the last build counted.
FontMenuProperty FontRecordOf(MenuRef inMenu)
{
    FontMenuProperty record {};
    EXPECT_EQ(GetMenuItemProperty(inMenu, 0, kFontMenuCreator, kFontMenuTag, sizeof record, nullptr, &record), noErr);
    return record;
}

/// Makes the menu's record name a generation before any catalogue's, so that the next update rebuilds it.
void MarkFontsOutOfDate(MenuRef inMenu)
{
    // The record is read first and written back whole, so only the seed changes. The first item,
    // the item count and the submenu count must stay as they are, because the next update relies
    // on them to find the fonts it has to replace.
    FontMenuProperty record = FontRecordOf(inMenu);
    record.seed = 0;
    // In a void helper a failed ASSERT leaves the helper only. The calling test records the
    // failure but goes on with its next statement.
    ASSERT_EQ(SetMenuItemProperty(inMenu, 0, kFontMenuCreator, kFontMenuTag, sizeof record, &record), noErr);
}

}

class MenuModelTest : public MenuFixture {
protected:
    // Runs in the child process that EXPECT_EXIT starts in UserKeysReplaceTheApplications. A
    // failed expectation in here reaches the parent process only through the child's exit code.
    void ApplyUserKeys();
};

// Sets the calls that parse meta characters (Make's item string, InsertMenuItem) against those
// that take their text as it stands (AppendMenuItemText, AppendMenuItemTextWithKyString). The list
// of shown texts is the quickest way to see which characters each call consumed.
TEST_F(MenuModelTest, ItemStringsAreParsedAndTextIsNot)
{
    // The string gives four items. "(" disables item 3 and drops out of its text, which leaves
    // "Page 1)". "^2" has no text of its own, so its icon number goes to the item that follows:
    // item 4 is "Next" with icon 2, and "<B<I" adds up to style 1 + 2 = 3.
    const MenuRef menu = Make("Open/O;-;Page (1);^2;Next<B<I");
    // Two items inserted in one call after item 4 land in reverse order, since "B" is expected at
    // 5 and "A" at 6. Code that numbers items after such a call has to reckon with this.
    InsertMenuItem(menu, Counted("A;B"), 4);
    AppendMenuItemText(menu, Counted("(x;y"));
    // With kMenuItemAttrIgnoreMeta the leading hyphen does not make a separator: item 8 reads "-1"
    // and stays enabled. Item 7 likewise keeps its parenthesis and semicolon and remains a single
    // item.
    AppendMenuItemTextWithKyString(menu, KYSTR("-1"), kMenuItemAttrIgnoreMeta, 0, nullptr);
    EXPECT_EQ(Shown(menu), (Texts { "Open", "-", "Page 1)", "Next", "B", "A", "(x;y", "-1" }));
    EXPECT_EQ(Read(GetItemCmd, menu, 1), 'O');
    EXPECT_EQ(Attributes(menu, 2), kMenuItemAttrSeparator | kMenuItemAttrDisabled);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
    EXPECT_EQ(Read(GetItemIcon, menu, 4), 2);
    EXPECT_EQ(Read(GetItemStyle, menu, 4), 3);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 8));
    // Item 2 was a separator, which carries both the separator and the disabled attribute. Giving
    // it a text must clear the two together, or the item would look like an ordinary one that
    // cannot be chosen.
    SetMenuItemTextWithKyString(menu, 2, KYSTR("Close"));
    EXPECT_EQ(Attributes(menu, 2), 0u);
}

// Links menus of 3, 4 and 1 items, so that seen from the first the indexes 1 to 3 are its own, 4
// to 7 lie in the second and 8 is in the third. Index 5 is therefore item 2 of the second menu,
// "e". Some calls follow the links and others stop at the menu's own items, and the test pins down
// which does which.
TEST_F(MenuModelTest, IndexesRunThroughLinkedMenus)
{
    const MenuRef first = Make("a;b;c"), second = Make("d;e;f;g"), third = Make("h"), target = Make("z");
    SetNextMenu(first, second);
    SetNextMenu(second, third);
    // The chain would become a ring here. The refusal is what lets a walk along the links come to
    // an end.
    EXPECT_EQ(SetNextMenu(third, first), paramErr);
    // Reference constants, properties and disabling look at the menu's own items only. The first
    // menu has three, so index 5 is out of range for the first two calls, and DisableMenuItem
    // leaves item 2 of the second menu as it was.
    EXPECT_EQ(SetMenuItemRefCon(first, 5, 1), paramErr);
    EXPECT_NE(SetMenuItemProperty(first, 5, 'test', 'data', 1, "x"), noErr);
    DisableMenuItem(first, 5);
    EXPECT_TRUE(IsMenuItemEnabled(second, 2));
    // Command IDs, texts and deletion do go through the links: the calls below that name index 5
    // of the first menu change or remove item 2 of the second.
    SetMenuItemCommandID(first, 5, 'five');
    EXPECT_EQ(Read(GetMenuItemCommandID, second, 2), MenuCommand { 'five' });
    SetMenuItemText(first, 5, Counted("E"));
    EXPECT_EQ(Shown(second)[1], "E");
    DeleteMenuItem(first, 5);
    // Reading the second menu's texts also runs on into the menu linked after it, which is why the
    // third menu's "h" ends the list.
    EXPECT_EQ(Shown(second), (Texts { "d", "f", "g", "h" }));
    // After the deletion the chain holds 3 + 3 + 1 = 7 items. Two items from index 7 would need an
    // item 8, so the copy is refused as a whole. Two items from index 4 are "d" and "f", which go
    // in front of the target's own item.
    EXPECT_EQ(CopyMenuItems(first, 7, 2, target, 0), paramErr);
    EXPECT_EQ(CopyMenuItems(first, 4, 2, target, 0), noErr);
    EXPECT_EQ(Shown(target), (Texts { "d", "f", "z" }));
    // The third menu can follow only one menu. Linking it after the first takes it away from the
    // second, so its count is 2: the fixture's reference and the first menu's link. A link left
    // behind in the second menu would make it 3.
    SetNextMenu(first, third);
    EXPECT_EQ(GetMenuRetainCount(third), 2u);
    EXPECT_EQ(GetNextMenu(second), nullptr);
}

// Copies a menu and then lets the source go, so that what is read afterwards must belong to the
// copy or be held by it. Submenus are shared and retained, while property bytes are copied.
TEST_F(MenuModelTest, DuplicateSharesSubmenusAndOutlivesItsSource)
{
    const MenuRef source = Make("a;b"), submenu = Make("s");
    SetMenuItemHierarchicalMenu(source, 2, submenu);
    SetMenuItemProperty(source, 1, 'test', 'data', 4, "abc");
    // The library's own creator code is refused by the public property call. Properties under that
    // code are reached only through the system property calls.
    EXPECT_EQ(SetMenuItemProperty(source, 1, kMenuSystemCreator, 'data', 4, "abc"), menuPropertyInvalidErr);
    MenuRef copy = nullptr;
    ASSERT_EQ(DuplicateMenu(source, &copy), noErr);
    // Puts the copy into the slot that held the source. The fixture's reference to the source is
    // dropped and the copy is released with the other menus, so the checks below read a copy whose
    // source has gone.
    fMenus.front().Reset(copy);
    EXPECT_EQ(Shown(copy), (Texts { "a", "b" }));
    EXPECT_EQ(Read(GetMenuItemHierarchicalMenu, copy, 2), submenu);
    // One reference is the fixture's and one belongs to the copy's item. The source held another
    // until it was released, so a count of 3 would mean that it had leaked its hold.
    EXPECT_EQ(GetMenuRetainCount(submenu), 2u);
    // Four bytes hold "abc" and its terminator. The property was stored with a size of 4 for the
    // same reason, since EXPECT_STREQ needs the terminator.
    char text[4] {};
    EXPECT_EQ(GetMenuItemProperty(copy, 1, 'test', 'data', sizeof(text), nullptr, text), noErr);
    EXPECT_STREQ(text, "abc");
}

// Two items share one command: item 3 of the menu and item 2 of its submenu, whose last item leads
// back to the menu. The search has to end in spite of that ring, and its answers have to follow an
// item that moves after the search has cached what it found.
TEST_F(MenuModelTest, CommandSearchSurvivesInsertionAndCycles)
{
    const MenuRef menu = Make("sub;b;c"), submenu = Make("s;t;loop");
    SetMenuItemHierarchicalMenu(menu, 1, submenu);
    SetMenuItemHierarchicalMenu(submenu, 3, menu);
    SetMenuItemCommandID(menu, 3, 'same');
    SetMenuItemCommandID(submenu, 2, 'same');
    // Answers the menu and item of the match with the given number. Both start out empty, so a
    // search that finds nothing leaves a null menu, which is what find(3) is checked for.
    const auto find = [&](UInt32 inIndex) {
        std::pair<MenuRef, int> found {};
        MenuItemIndex item = 0;
        GetIndMenuItemWithCommandID(menu, 'same', inIndex, &found.first, &item);
        found.second = item;
        return found;
    };
    // The walk goes down into the submenu of item 1 before it reaches item 3, so the submenu's
    // item is the first match. There are only two matches, hence find(3) fails, and that fruitless
    // search fills the cache. From then on the menu's own item is answered first.
    EXPECT_EQ(find(1), std::pair(submenu, 2));
    EXPECT_EQ(find(3).first, nullptr);
    EXPECT_EQ(find(1), std::pair(menu, 3));
    // Inserting at the top moves the menu's item from 3 to 4 and must make the cached position
    // invalid. The order is that of the walk again, with the submenu's item first and the menu's
    // second.
    InsertMenuItemText(menu, Counted("new"), 0);
    EXPECT_EQ(find(2), std::pair(menu, 4));
    EXPECT_EQ(CountMenuItemsWithCommandID(menu, 'same'), 2u);
    // The two menus hold references to each other through their items. Unless one link is cut,
    // neither count could fall to zero when the fixture lets go.
    SetMenuItemHierarchicalMenu(submenu, 3, nullptr);
}

// Items 1 and 3 have no command, which reads as command 0. A search that compared numbers alone
// would take item 1 for the target of command 0, so the calls must treat zero as naming nothing.
TEST_F(MenuModelTest, CommandZeroNamesNoItemBeforeOrAfterTheCacheIsMade)
{
    const MenuRef menu = Make("a;b;c");
    SetMenuItemCommandID(menu, 2, 'cmnd');
    // The first pass runs before any cache exists. Its last statement searches in vain for 'none'
    // and so makes the cache, which the second pass then meets.
    for (const bool cached : { false, true }) {
        DisableMenuCommand(menu, 0);
        EXPECT_TRUE(IsMenuItemEnabled(menu, 1)) << "cached " << cached;
        EXPECT_FALSE(IsMenuCommandEnabled(menu, 0)) << "cached " << cached;
        // The call answers noErr although no item is marked, unlike the property calls below,
        // which answer menuItemNotFoundErr. The mark of item 1 shows that nothing was written.
        EXPECT_EQ(SetMenuCommandMark(menu, 0, kCheckCharCode), noErr);
        EXPECT_EQ(Read(GetItemMark, menu, 1), 0) << "cached " << cached;
        EXPECT_EQ(SetMenuCommandProperty(nullptr, 0, 'test', 'data', 1, "x"), menuItemNotFoundErr);
        EXPECT_EQ(SetMenuCommandProperty(menu, 0, 'test', 'data', 1, "x"), menuItemNotFoundErr);
        EXPECT_EQ(GetIndMenuItemWithCommandID(menu, 'none', 1, nullptr, nullptr), menuItemNotFoundErr);
    }
}

// The command exists only once the populate handler has set it, so the search can succeed only if
// it sends the populate event first. The handler searches for the same command itself, which
// checks that a search inside a populate does not populate the menu once more.
TEST_F(MenuModelTest, CommandSearchPopulatesEachMenuOnceWithItsContext)
{
    struct Seen {
        MenuRef menu;
        std::vector<UInt32> contexts;
    } seen { Make("a;b") };
    // Notes the context that came with the event, gives item 2 its command and then re-enters the
    // search. Without a guard against populating a menu already being populated, this inner search
    // would call the handler again without end.
    const auto populate = [](EventHandlerCallRef, EventRef inEvent, void* inSeen) -> OSStatus {
        auto& seen = *static_cast<Seen*>(inSeen);
        UInt32 context = 0;
        GetEventParameter(inEvent, kEventParamMenuContext, typeUInt32, nullptr, sizeof(context), nullptr, &context);
        seen.contexts.push_back(context);
        SetMenuItemCommandID(seen.menu, 2, 'made');
        MenuItemIndex item = 0;
        GetIndMenuItemWithCommandID(seen.menu, 'made', 1, nullptr, &item);
        return noErr;
    };
    const EventTypeSpec type { kEventClassMenu, kEventMenuPopulate };
    InstallEventHandler(GetMenuEventTarget(seen.menu), populate, 1, &type, &seen, nullptr);
    MenuItemIndex item = 0;
    EXPECT_EQ(GetIndMenuItemWithCommandID(seen.menu, 'made', 1, nullptr, &item), noErr);
    EXPECT_EQ(item, 2);
    // The comparison is with a vector of exactly one element, so it checks both that the handler
    // ran once and that it was told the reason for the opening.
    EXPECT_EQ(seen.contexts, std::vector<UInt32> { kMenuContextCommandIDSearch });
}

// Hiding of separators and of alternates is worked out when the menu is measured and shows up in
// which texts are still visible. The second measure proves that it is worked out anew each time
// and not merely added to.
TEST_F(MenuModelTest, MeasuringCondensesSeparatorsAndShowsOneAlternate)
{
    const MenuRef menu = Make("-;A;-;-;Close/W;Close All/W;-");
    // The procedure ignores its message and answers item 0 through the pointer it gets. The hiding
    // checked below is therefore not its doing.
    const MenuDefSpec definition { kMenuDefProcPtr,
        { [](SInt16, MenuRef, Rect*, Point, SInt16* ioItem) { *ioItem = 0; } } };
    SetMenuDefinition(menu, &definition);
    ChangeMenuAttributes(menu, kMenuAttrCondenseSeparators, 0);
    // Items 5 and 6 have the same key W and are both dynamic, which makes them alternates of one
    // group. With no modifiers held only "Close" is shown, because "Close All" needs option.
    ChangeMenuItemAttributes(menu, 5, kMenuItemAttrDynamic, 0);
    ChangeMenuItemAttributes(menu, 6, kMenuItemAttrDynamic, 0);
    SetMenuItemModifiers(menu, 6, kMenuOptionModifier);
    CalcMenuSize(menu);
    // The separator at the top and the one at the end are hidden and the two in the middle count
    // as one. Once "B" is appended, the last separator stands between two items and has to come
    // back.
    EXPECT_EQ(Shown(menu), (Texts { "A", "-", "Close" }));
    AppendMenu(menu, Counted("B"));
    CalcMenuSize(menu);
    EXPECT_EQ(Shown(menu), (Texts { "A", "-", "Close", "-", "B" }));
}

// Each case builds a group of two items, gives them their modifiers, injects the held keys and
// measures. Choosing the shown alternate is part of measuring, so the visible texts afterwards are
// the answer.
TEST_F(MenuModelTest, HeldModifiersShowTheBestMatchingAlternateOfEachGroup)
{
    constexpr UInt8 kNone = 0, kOption = kMenuOptionModifier, kShift = kMenuShiftModifier;
    constexpr UInt8 kShiftControl = kMenuShiftModifier | kMenuControlModifier;
    constexpr UInt8 kOptionShift = kMenuOptionModifier | kMenuShiftModifier;
    // In the case of shift-control against option with nothing held, the first item lacks two keys
    // and the second one, so "Two" is shown. In the case of shift against option with control
    // held, each lacks one key, and the earlier item wins the tie. The modifiers stand in item
    // order, with modifiers[0] for item 1.
    const struct {
        const char* items;
        std::vector<UInt8> modifiers;
        DwSEventFlags held;
        Texts shown;
    } cases[] = {
        { "One/W;Two/W", { kNone, kOption }, 0, { "One" } },
        { "One/W;Two/W", { kNone, kOption }, kDwSFlagOption, { "Two" } },
        // Keys that every member needs count as held.
        { "One/W;Two/W", { kOption, kOptionShift }, 0, { "One" } },
        { "One/W;Two/W", { kOption, kOptionShift }, kDwSFlagShift, { "Two" } },
        // No member's keys are all held: the one that needs the fewest is shown.
        { "One/W;Two/W", { kShiftControl, kOption }, 0, { "Two" } },
        { "One/W;Two/W", { kShift, kOption }, kDwSFlagControl, { "One" } },
        { "One/W;Two/W", { kMenuNoCommandModifier, kNone }, 0, { "One" } },
        { "One/W;Two/W", { kMenuNoCommandModifier, kNone }, kDwSFlagCommand, { "Two" } },
        // Different keys make groups of one.
        { "One/W;Two/Q", { kNone, kOption }, kDwSFlagOption, { "One", "Two" } },
    };
    const MenuDefSpec definition { kMenuDefProcPtr,
        { [](SInt16, MenuRef, Rect*, Point, SInt16* ioItem) { *ioItem = 0; } } };
    for (const auto& c : cases) {
        const MenuRef menu = Make(c.items);
        SetMenuDefinition(menu, &definition);
        for (MenuItemIndex item = 1; item <= c.modifiers.size(); ++item) {
            ChangeMenuItemAttributes(menu, item, kMenuItemAttrDynamic, 0);
            SetMenuItemModifiers(menu, item, c.modifiers[item - 1]);
        }
        // The injected keys are taken back right after the measure and before the check, so
        // neither the next case nor a later test sees modifiers left over from this one.
        DwSInjectModifiers(c.held);
        CalcMenuSize(menu);
        DwSInjectModifiers(0);
        EXPECT_EQ(Shown(menu), c.shown) << c.items << " holding " << c.held;
    }
}

// Three neighbouring items share a key and are dynamic, which alone would make one group. The
// attribute on item 2 breaks the run in front of it, giving the groups {1} and {2, 3}.
TEST_F(MenuModelTest, AnItemThatIsNotAPreviousAlternateStartsAGroupOfItsOwn)
{
    const MenuRef menu = Make("One/W;Two/W;Three/W;Four");
    for (const MenuItemIndex item : { 1, 2, 3 })
        ChangeMenuItemAttributes(menu, item, kMenuItemAttrDynamic, 0);
    ChangeMenuItemAttributes(menu, 2, kMenuItemAttrNotPreviousAlternate, 0);
    // Item 2 needs option and item 3 needs nothing more. That is why item 3 is the primary item of
    // their group although item 2 comes first.
    SetMenuItemModifiers(menu, 2, kMenuOptionModifier);

    const struct {
        MenuItemIndex item, first, last, primary;
    } groups[] = {
        { 1, 1, 1, 1 },
        { 2, 2, 3, 3 },
        { 3, 2, 3, 3 },
    };
    for (const auto& g : groups) {
        MenuItemIndex first = 0, last = 0, primary = 0;
        EXPECT_TRUE(_PxMenuFindDynamicGroup(menu, g.item, &first, &last, &primary)) << g.item;
        EXPECT_EQ((std::array { first, last, primary }), (std::array { g.first, g.last, g.primary })) << g.item;
    }
    // Item 4 is not dynamic and belongs to no group. The call also accepts null for the three
    // results.
    EXPECT_FALSE(_PxMenuFindDynamicGroup(menu, 4, nullptr, nullptr, nullptr));
}

// A menu that is not open has nothing on screen to redraw, so the call succeeds and yet marks no
// item. The range is checked all the same: item 0 is refused, and two items from item 2 would end
// at 3 in a menu of two.
TEST_F(MenuModelTest, InvalidatingTheItemsOfAClosedMenuMarksNoItem)
{
    const MenuRef menu = Make("One;Two");
    EXPECT_EQ(InvalidateMenuItems(menu, 1, 2), noErr);
    EXPECT_FALSE(IsMenuItemInvalid(menu, 1));
    EXPECT_FALSE(IsMenuItemInvalid(menu, 2));
    EXPECT_EQ(InvalidateMenuItems(menu, 0, 1), paramErr);
    EXPECT_EQ(InvalidateMenuItems(menu, 2, 2), paramErr);
    EXPECT_EQ(UpdateInvalidMenuItems(menu), noErr);
}

TEST_F(MenuModelTest, UserKeysReplaceTheApplications)
{
    // The preference is read once per process, so a fresh process reads it for this test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child turns its own failed expectations into its exit code, because the parent sees
    // nothing else of them. Leaving out the HasFailure test would let this pass whatever
    // ApplyUserKeys found.
    EXPECT_EXIT(
        {
            ApplyUserKeys();
            std::exit(testing::Test::HasFailure() ? EXIT_FAILURE : EXIT_SUCCESS);
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "");
}

// An application whose bundle says so keeps its own keys, whatever the user's preference gives its items.
TEST_F(MenuModelTest, ABundleThatDisallowsUserKeysKeepsTheApplications)
{
    // Where the call answers true there is nothing left to do here; the checks below run only
    // where it answers false. The bundle and the preference belong to the whole process and must
    // not reach the other tests.
    if (RanInFreshProcess())
        return;
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "NoUserKeys.app";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything can read it.
    std::ofstream(folder / "Info.xml") << "<dict><key>KyBundleIdentifier</key><string>test.NoUserKeys</string>"
                                          "<key>UIDisallowUserKeyboardShortcuts</key><string>1</string></dict>";
    // Makes the folder just written the process's main bundle. This comes before the preference is
    // set and the menu is made, so that both meet the bundle already in place.
    setenv("PLEXA_MAIN_BUNDLE", folder.c_str(), true);
    const auto keys = MakeMutableDictionary();
    KyDictionarySetValue(keys, KYSTR("Save"), KYSTR("@$s"));
    KyPreferencesSetAppValue(KYSTR("BzUserKeyEquivalents"), keys, kKyPreferencesCurrentApplication);
    const MenuRef menu = Make("Save/X");
    CalcMenuSize(menu);
    // The preference asks for command-shift-S, which ApplyUserKeys shows taking effect in a
    // process without this bundle. Here the item keeps X with no modifiers beyond command.
    EXPECT_EQ(Read(GetItemCmd, menu, 1), 'X');
    EXPECT_EQ(Read(GetMenuItemModifiers, menu, 1), kMenuNoModifiers);
}

// The application's keys come before everyone's, and in each the item's path before its title. A press finds a key
// that the user gave to an item of a menu that was never measured.
TEST_F(MenuModelTest, UserKeysGoByPathThenTitleAndAPressFindsThem)
{
    // The preferences set below are seen by the whole process, so the checks run only where this
    // call answers false.
    if (RanInFreshProcess())
        return;
    const auto own = MakeMutableDictionary(), everyones = MakeMutableDictionary();
    // A path is written with an escape character before each part, as in escape "Title" escape
    // "Save". In the key "@" is command, "$" shift, "~" option and "^" control. A backslash takes
    // the next character as the key itself, so "\@" is a plain @ without command, and "@\" ends
    // before naming a key.
    const std::pair<const char*, const char*> ownKeys[] = { { "\x1BTitle\x1BSave", "@$s" }, { "Save", "@x" },
        { "Open", "~o" }, { "Escaped", "\\@" }, { "Unfinished", "@\\" }, { "Caf\xC3\xA9", "@c" }, { "-", "@m" },
        { "Zap", "@z" } };
    // "Open" is found here by its path and among the application's keys by its title only. The
    // expected key is the application's o with option, so whose dictionary it is outranks how
    // exactly the entry names the item.
    const std::pair<const char*, const char*> everyonesKeys[] = { { "\x1BTitle\x1BOpen", "@p" }, { "Quit", "^q" } };
    for (const auto& [key, specification] : ownKeys)
        KyDictionarySetValue(own, MakeString(key), MakeString(specification));
    for (const auto& [key, specification] : everyonesKeys)
        KyDictionarySetValue(everyones, MakeString(key), MakeString(specification));
    KyPreferencesSetAppValue(KYSTR("BzUserKeyEquivalents"), own, kKyPreferencesCurrentApplication);
    KyPreferencesSetAppValue(KYSTR("BzUserKeyEquivalents"), everyones, kKyPreferencesAnyApplication);

    const MenuRef menu = Make("Zap;Save;Open;Escaped;Unfinished/U;Quit;Cafe;-", 200);
    // The title ends in e and a combining accent, while the preference spells the same word with
    // one accented character. Item 7 gets its key only if the two spellings are compared as equal.
    SetMenuItemTextWithKyString(menu, 7, MakeString("Cafe\xCC\x81"));
    InsertMenu(menu, 0);
    // The press comes before anything has measured the menu or read its keys, so MenuKey itself
    // has to bring the user's keys in. Its answer carries the menu's ID, 200, in the high word and
    // item 1 in the low word.
    EXPECT_EQ(MenuKey('z'), 200 << 16 | 1);

    // Items 5 and 8 are the refusals: an unfinished specification leaves the application's U in
    // place, and a separator gets no key although the preference has an entry for "-". A key given
    // without "@" shows up as kMenuNoCommandModifier.
    const struct {
        MenuItemIndex item;
        SInt16 key;
        UInt8 modifiers;
    } cases[] = {
        { 2, 's', kMenuShiftModifier },
        { 3, 'o', kMenuNoCommandModifier | kMenuOptionModifier },
        { 4, '@', kMenuNoCommandModifier },
        { 5, 'U', kMenuNoModifiers },
        { 6, 'q', kMenuNoCommandModifier | kMenuControlModifier },
        { 7, 'c', kMenuNoModifiers },
        { 8, 0, kMenuNoModifiers },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(GetItemCmd, menu, c.item), c.key) << c.item;
        EXPECT_EQ(Read(GetMenuItemModifiers, menu, c.item), c.modifiers) << c.item;
    }
    DeleteMenu(200);
}

// Follows a property through its life: missing, set, given attributes, read after the items have
// gone, and removed. The same tag is then stored under the library's creator, to show that the two
// are kept apart.
TEST_F(MenuModelTest, PropertiesAreKeptPerItemAndTheLibrarysCreatorOnlyThroughItsOwnCalls)
{
    constexpr OSType kCreator = 'test', kTag = 'data';
    const MenuRef menu = Make("a;b");
    UInt32 value = 0;
    ByteCount size = 0;
    Collection collection = nullptr;
    // The item exists but has no such property, which gives a different answer from an item
    // outside the menu (paramErr for item 3 of 2 below). The collection asked for with false must
    // still be missing, since the two reads before it may not create one.
    EXPECT_EQ(GetMenuItemProperty(menu, 2, kCreator, kTag, sizeof value, nullptr, &value), menuPropertyNotFoundErr);
    EXPECT_EQ(GetMenuItemPropertySize(menu, 2, kCreator, kTag, &size), menuPropertyNotFoundErr);
    EXPECT_EQ(GetMenuItemPropertyCollection(menu, 2, false, &collection), menuPropertyNotFoundErr)
        << "reading made nothing";
    EXPECT_EQ(SetMenuItemProperty(menu, 3, kCreator, kTag, sizeof value, &value), paramErr);

    // Attributes: only persistence is kept, and a bit both set and cleared ends cleared.
    const UInt32 stored = 7;
    ASSERT_EQ(SetMenuItemProperty(menu, 0, kCreator, kTag, sizeof stored, &stored), noErr);
    OptionBits attributes = 0;
    // Makes the change and reads the attributes back, so each check below sees what was stored and
    // not what was asked for.
    const auto changed = [&](OptionBits inSet, OptionBits inClear) {
        EXPECT_EQ(ChangeMenuItemPropertyAttributes(menu, 0, kCreator, kTag, inSet, inClear), noErr);
        EXPECT_EQ(GetMenuItemPropertyAttributes(menu, 0, kCreator, kTag, &attributes), noErr);
        return attributes;
    };
    // The bits 0x6 are dropped without an error and only the persistent bit is kept. In the next
    // call the same bit is in both arguments, and clearing wins over setting.
    EXPECT_EQ(changed(kMenuPropertyPersistent | 0x6, 0), OptionBits { kMenuPropertyPersistent });
    EXPECT_EQ(changed(kMenuPropertyPersistent, kMenuPropertyPersistent), 0u);
    // The property belongs to the menu itself, item 0. Item 1 has none by that name, so there is
    // nothing whose attributes could change.
    EXPECT_EQ(ChangeMenuItemPropertyAttributes(menu, 1, kCreator, kTag, 1, 0), menuPropertyNotFoundErr);

    // The menu's own properties outlast its items.
    DeleteMenuItems(menu, 1, 2);
    EXPECT_EQ(GetMenuItemProperty(menu, 0, kCreator, kTag, sizeof value, nullptr, &value), noErr);
    EXPECT_EQ(value, stored);

    // Uses the same tag as the application's property. Through the public call the library's
    // creator is refused, while the system call finds the four bytes.
    ASSERT_EQ(SetMenuItemSystemProperty(menu, 0, kTag, sizeof stored, &stored), noErr);
    EXPECT_EQ(GetMenuItemPropertySize(menu, 0, kMenuSystemCreator, kTag, &size), menuPropertyInvalidErr);
    EXPECT_EQ(GetMenuItemSystemPropertySize(menu, 0, kTag, &size), noErr);
    EXPECT_EQ(size, sizeof stored);
    EXPECT_EQ(ChangeMenuItemSystemPropertyAttributes(menu, 0, kTag, kMenuPropertyPersistent, 0), noErr);
    EXPECT_EQ(GetMenuItemSystemPropertyAttributes(menu, 0, kTag, &attributes), noErr);
    EXPECT_EQ(attributes, OptionBits { kMenuPropertyPersistent });
    EXPECT_EQ(RemoveMenuItemSystemProperty(menu, 0, kTag), noErr);
    EXPECT_EQ(GetMenuItemSystemProperty(menu, 0, kTag, sizeof value, nullptr, &value), menuPropertyNotFoundErr);
    // The system property of this tag is gone by now, yet the application's is still there and can
    // be removed once. The second removal finds nothing.
    EXPECT_EQ(RemoveMenuItemProperty(menu, 0, kCreator, kTag), noErr);
    EXPECT_EQ(RemoveMenuItemProperty(menu, 0, kCreator, kTag), menuPropertyNotFoundErr);
}

// GetMenuDefinition lends the class name and the event that the menu holds. Passing the same
// record back to SetMenuDefinition is therefore dangerous for a setter that lets go of its old
// values before it has taken hold of the new ones, as here they are the same objects.
TEST_F(MenuModelTest, LentDefinitionCanBeSetAgain)
{
    Owned<EventRef, ReleaseEvent> event;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassMenu, kEventMenuPopulate, 0, kEventAttributeNone, event.Out()), noErr);
    const MenuRef menu = Make("a");
    {
        // The class name goes out of scope with this block, and the event is released just after
        // it. From then on the menu's own references are what keeps the two alive.
        const auto classID = MakeString("com.test.LentMenuView");
        const MenuDefSpec made { kMenuDefClassID, { .view = { classID, event } } };
        ASSERT_EQ(SetMenuDefinition(menu, &made), noErr);
    }
    event.Reset();
    MenuDefSpec lent {};
    ASSERT_EQ(GetMenuDefinition(menu, &lent), noErr);
    ASSERT_EQ(SetMenuDefinition(menu, &lent), noErr);
    MenuDefSpec kept {};
    ASSERT_EQ(GetMenuDefinition(menu, &kept), noErr);
    // Reading the name and the event's kind again would touch released objects if the second set
    // had dropped them first.
    EXPECT_EQ(ToStdString(kept.u.view.classID), "com.test.LentMenuView");
    EXPECT_EQ(GetEventKind(kept.u.view.initEvent), kEventMenuPopulate);
}

// Gives "Save" the key command-shift-S for the current application and then reads the keys of two
// like menus. It is run in a process of its own, because the preference is read only once in each.
void MenuModelTest::ApplyUserKeys()
{
    const auto keys = MakeMutableDictionary();
    KyDictionarySetValue(keys, KYSTR("Save"), KYSTR("@$s"));
    KyPreferencesSetAppValue(KYSTR("BzUserKeyEquivalents"), keys, kKyPreferencesCurrentApplication);
    const MenuRef menu = Make("Save/X"), optedOut = Make("Save/X");
    // This menu opts out before its key is first read. The other menu is not measured either, so
    // reading a key is enough to bring in the user's.
    ChangeMenuAttributes(optedOut, kMenuAttrDoNotUseUserCommandKeys, 0);
    EXPECT_EQ(Read(GetItemCmd, menu, 1), 's');
    EXPECT_EQ(Read(GetMenuItemModifiers, menu, 1), kMenuShiftModifier);
    EXPECT_EQ(Read(GetItemCmd, optedOut, 1), 'X');
}

// An item keeps icon, style and mark in a byte and the indent in 16 bits. The setters compare the
// value as given with the stored one, so a wide value counts as a change although its low bits
// equal what is stored already.
TEST_F(MenuModelTest, AWideIconStyleMarkOrIndentIsComparedWholeAndStoredAsItsLowBits)
{
    const MenuRef menu = Make("a");
    // Fills both mark and indent, while whichData decides which of them the call looks at. One
    // helper thus serves two rows of the table.
    const auto setBulk = [&](MenuItemDataFlags inField, UInt32 inValue) {
        MenuItemDataRec data {};
        data.whichData = inField;
        data.mark = static_cast<UniChar>(inValue);
        data.indent = inValue;
        SetMenuItemData(menu, 1, false, &data);
    };
    // The wide values keep 5 in the part that is stored: 0x105 is 0x100 + 5 and 0x10005 is 0x10000
    // + 5. The setter's first value is 5 as well, so the getter answers the same number before and
    // after.
    const struct {
        std::function<void(UInt32)> set;
        std::function<UInt32()> get;
        UInt32 wide;
    } fields[] = {
        { [&](UInt32 inValue) { SetItemIcon(menu, 1, static_cast<SInt16>(inValue)); },
            [&] { return UInt32(Read(GetItemIcon, menu, 1)); }, 0x105 },
        { [&](UInt32 inValue) { SetItemStyle(menu, 1, static_cast<SInt16>(inValue)); },
            [&] { return UInt32(Read(GetItemStyle, menu, 1)); }, 0x105 },
        { [&](UInt32 inValue) { setBulk(kMenuItemDataMark, inValue); },
            [&] { return UInt32(Read(GetItemMark, menu, 1)); }, 0x105 },
        { [&](UInt32 inValue) { SetMenuItemIndent(menu, 1, inValue); },
            [&] { return Read(GetMenuItemIndent, menu, 1); }, 0x10005 },
        { [&](UInt32 inValue) { setBulk(kMenuItemDataIndent, inValue); },
            [&] { return Read(GetMenuItemIndent, menu, 1); }, 0x10005 },
    };
    for (size_t which = 0; which < std::size(fields); ++which) {
        // The second set repeats the stored value after a measure and must leave the size valid.
        // The wide value then makes the size invalid although 5 is read back, which can only come
        // from comparing before the value is cut down.
        fields[which].set(5);
        CalcMenuSize(menu);
        fields[which].set(5);
        EXPECT_FALSE(IsMenuSizeInvalid(menu)) << which;
        fields[which].set(fields[which].wide);
        EXPECT_TRUE(IsMenuSizeInvalid(menu)) << which;
        EXPECT_EQ(fields[which].get(), 5u) << which;
        // Two rows write the same indent. Going back to 0 lets the next row begin from a value
        // other than 5.
        fields[which].set(0);
    }
}

// The record's fields are set in the order of their bits, and a failure at the properties stops the call before the
// indent and the virtual key.
TEST_F(MenuModelTest, ItemDataThatFailsAtItsPropertiesSetsNoLaterField)
{
    constexpr std::size_t kMostAllocations = 1 << 10;
    FailingAllocations::LoadTheUnwinder();
    Owned<Collection, DisposeCollection> properties(NewCollection());
    const UInt32 value = 7;
    // One real property has to be in the collection, or the call would have nothing to store and
    // no allocation that could fail.
    ASSERT_EQ(AddCollectionItem(properties, 'test', 1, sizeof value, &value), noErr);
    MenuItemDataRec data {};
    data.whichData = kMenuItemDataProperties | kMenuItemDataIndent | kMenuItemDataCmdVirtualKey;
    data.properties = properties;
    data.indent = 3;
    data.cmdVirtualKey = kVirtualKeyF;
    bool failedAtTheProperties = false;
    // Each run makes a fresh menu outside During, so only SetMenuItemData itself meets the failing
    // allocations. A run that succeeds has nothing to check.
    SweepFailingAllocations("setting item data", kMostAllocations, [&](FailingRun& ioRun) {
        const MenuRef menu = Make("a");
        if (ioRun.During([&] { return SetMenuItemData(menu, 1, false, &data); }) == noErr)
            return;
        failedAtTheProperties = true;
        EXPECT_EQ(Read(GetMenuItemIndent, menu, 1), 0u) << ioRun.Allowed() << " allowed";
        EXPECT_FALSE(Attributes(menu, 1) & kMenuItemAttrUseVirtualKey) << ioRun.Allowed() << " allowed";
    });
    // Without this the test would pass if no run ever failed, and the checks inside the sweep
    // would never have been reached.
    EXPECT_TRUE(failedAtTheProperties);
}

// Carries a mark, a command key, a separator, a disabled item and a submenu through the array form
// and into an empty menu.
TEST_F(MenuModelTest, FlatteningRoundTripsNestedMenus)
{
    const MenuRef menu = Make("a/K;-;(b"), copy = Make("");
    CheckMenuItem(menu, 1, true);
    SetMenuItemHierarchicalMenu(menu, 3, Make("inner"));
    Ref<KyArrayRef> flat;
    ASSERT_EQ(_FlattenMenuItems(menu, true, kFlatMenuVersionOne, flat.Out()), noErr);
    ASSERT_EQ(_UnflattenMenuItems(flat, copy, 0, nullptr), noErr);
    // The check mark does not come back as itself: it is read as 0xC3, the radical sign in the
    // classic Roman encoding.
    EXPECT_EQ(Read(GetItemMark, copy, 1), 0xC3);
    EXPECT_EQ(Read(GetItemCmd, copy, 1), 'K');
    EXPECT_TRUE(Attributes(copy, 2) & kMenuItemAttrSeparator);
    EXPECT_FALSE(IsMenuItemEnabled(copy, 3));
    EXPECT_EQ(Shown(Read(GetMenuItemHierarchicalMenu, copy, 3)), Texts { "inner" });
}

// Each datum of an item travels under its own key and comes back; a key that says what is so by default changes
// nothing.
TEST_F(MenuModelTest, EachFlattenedKeyCarriesItsDatumThereAndBack)
{
    using Getter = std::function<SInt64(MenuRef)>;
    // Makes a getter that answers 1 or 0 for one attribute of item 1. The attribute is captured by
    // value, because the getter is called long after this lambda has returned.
    const auto attribute = [](MenuItemAttributes inAttribute) -> Getter {
        return [inAttribute](MenuRef inMenu) { return SInt64 { (Attributes(inMenu, 1) & inAttribute) != 0 }; };
    };
    // Packs the icon's type into the upper half and the low 32 bits of its handle into the lower,
    // so that one comparison covers both. For a system icon the handle is not a pointer at all but
    // the four-character selector, and it must not be followed.
    const auto icon = [](MenuRef inMenu) {
        UInt8 type = 0;
        Handle handle = nullptr;
        GetMenuItemIconHandle(inMenu, 1, &type, &handle);
        return SInt64 { type } << 32 | SInt64 { reinterpret_cast<intptr_t>(handle) & 0xFFFFFFFF };
    };
    // Each row names the key that must appear in the flattened item, a way to set its datum and a
    // way to read it back as a number. Several expected values are 0, since for "enabled" and
    // "icon-enabled" the state worth carrying is the one that is off.
    const struct {
        const char* key;
        std::function<void(MenuRef)> set;
        Getter get;
        SInt64 expected;
    } cases[] = {
        { "enabled", [](MenuRef inMenu) { DisableMenuItem(inMenu, 1); },
            [](MenuRef inMenu) { return SInt64 { IsMenuItemEnabled(inMenu, 1) }; }, 0 },
        { "icon-enabled", [](MenuRef inMenu) { DisableMenuItemIcon(inMenu, 1); },
            [](MenuRef inMenu) { return SInt64 { IsMenuItemIconEnabled(inMenu, 1) }; }, 0 },
        { "header", [](MenuRef inMenu) { ChangeMenuItemAttributes(inMenu, 1, kMenuItemAttrSectionHeader, 0); },
            attribute(kMenuItemAttrSectionHeader), 1 },
        { "dynamic-break",
            [](MenuRef inMenu) { ChangeMenuItemAttributes(inMenu, 1, kMenuItemAttrNotPreviousAlternate, 0); },
            attribute(kMenuItemAttrNotPreviousAlternate), 1 },
        { "parent-selectable",
            [](MenuRef inMenu) { ChangeMenuItemAttributes(inMenu, 1, kMenuItemAttrSubmenuParentChoosable, 0); },
            attribute(kMenuItemAttrSubmenuParentChoosable), 1 },
        { "command-key-glyph", [](MenuRef inMenu) { SetMenuItemKeyGlyph(inMenu, 1, kMenuReturnGlyph); },
            [](MenuRef inMenu) { return SInt64 { Read(GetMenuItemKeyGlyph, inMenu, 1) }; }, kMenuReturnGlyph },
        { "command-key-virtual", [](MenuRef inMenu) { SetMenuItemCommandKey(inMenu, 1, true, kVirtualKeyF); },
            [](MenuRef inMenu) {
                // Combines the key with the attribute that says it is a virtual one: the key is
                // shifted up by one bit and the flag fills the lowest. A key that came back
                // without its flag would fail the comparison.
                UInt16 key = 0;
                GetMenuItemCommandKey(inMenu, 1, true, &key);
                return SInt64 { key } << 1 | ((Attributes(inMenu, 1) & kMenuItemAttrUseVirtualKey) != 0);
            },
            SInt64 { kVirtualKeyF } << 1 | 1 },
        { "indent", [](MenuRef inMenu) { SetMenuItemIndent(inMenu, 1, 3); },
            [](MenuRef inMenu) { return SInt64 { Read(GetMenuItemIndent, inMenu, 1) }; }, 3 },
        { "style", [](MenuRef inMenu) { SetItemStyle(inMenu, 1, kFaceBold | kFaceItalic); },
            [](MenuRef inMenu) {
                Style style = 0;
                GetItemStyle(inMenu, 1, &style);
                return SInt64 { style };
            },
            kFaceBold | kFaceItalic },
        { "system-icon",
            [](MenuRef inMenu) {
                // The selector itself is passed in place of a handle, as this icon type requires.
                SetMenuItemIconHandle(
                    inMenu, 1, kMenuSystemIconSelectorType, reinterpret_cast<Handle>(intptr_t { 'trsh' }));
            },
            icon, SInt64 { kMenuSystemIconSelectorType } << 32 | 'trsh' },
    };
    for (const auto& c : cases) {
        const MenuRef menu = Make("a");
        c.set(menu);
        Ref<KyArrayRef> flat;
        ASSERT_EQ(_FlattenMenuItems(menu, false, kFlatMenuVersionOne, flat.Out()), noErr) << c.key;
        // Array indexes start at 0 and item numbers at 1, so element 0 is item 1. No tag element
        // stands before it, since tags were not asked for.
        const auto element = KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(flat, 0));
        EXPECT_TRUE(KyDictionaryContainsKey(element, MakeString(c.key))) << c.key;
        const MenuRef copy = Make("");
        ASSERT_EQ(_UnflattenMenuItems(flat, copy, 0, nullptr), noErr) << c.key;
        EXPECT_EQ(c.get(copy), c.expected) << c.key;
        EXPECT_EQ(Shown(copy), Texts { "a" }) << c.key;
    }

    // The second half writes an element by hand with "enabled" true and "separator" false. Both
    // say what a new item is anyway, so the attributes must come out as 0; a reader that looked
    // only for the presence of a key would make a separator here.
    const auto defaults = MakeMutableArray();
    const auto element = MakeMutableDictionary();
    KyDictionarySetValue(element, KYSTR("name"), KYSTR("b"));
    KyDictionarySetValue(element, KYSTR("enabled"), kKyBooleanTrue);
    KyDictionarySetValue(element, KYSTR("separator"), kKyBooleanFalse);
    KyArrayAppendValue(defaults, element);
    const MenuRef plain = Make("");
    ASSERT_EQ(_UnflattenMenuItems(defaults, plain, 0, nullptr), noErr);
    EXPECT_EQ(Shown(plain), Texts { "b" });
    EXPECT_TRUE(IsMenuItemEnabled(plain, 1));
    EXPECT_EQ(Attributes(plain, 1), 0u);
}

// One round trip is not enough, because the first may change the mark into a form that the second
// treats differently. The check mark shows it: 0x12 becomes 0xC3 on the first trip and has to stay
// 0xC3 on the second.
TEST_F(MenuModelTest, FlattenedMarksComeBackAsTheyWentAfterEachRoundTrip)
{
    // A check travels as a number and comes back as the radical sign, which then travels as itself.
    const struct {
        UInt8 mark, first, second;
    } cases[] = { { 0x12, 0xC3, 0xC3 }, { '*', '*', '*' }, { 0xC3, 0xC3, 0xC3 }, { 0x8E, 0x8E, 0x8E },
        { 0xD7, 0xD7, 0xD7 }, { 0xA5, 0xA5, 0xA5 } };
    for (const auto& c : cases) {
        MenuRef menu = Make("a");
        SetItemMark(menu, 1, c.mark);
        for (const UInt8 expected : { c.first, c.second }) {
            Ref<KyArrayRef> flat;
            ASSERT_EQ(_FlattenMenuItems(menu, false, kFlatMenuVersionOne, flat.Out()), noErr);
            // The menu just read becomes the source of the next pass, which is how the second
            // expected value comes to test the second trip.
            menu = Make("");
            ASSERT_EQ(_UnflattenMenuItems(flat, menu, 0, nullptr), noErr);
            EXPECT_EQ(Read(GetItemMark, menu, 1), expected) << "mark " << int { c.mark };
        }
    }
}

// A mark that is no character in the item's encoding cannot travel as a string: the item goes without it.
TEST_F(MenuModelTest, AMarkWithNoCharacterInTheItemsEncodingIsLeftOutOfTheFlattenedItem)
{
    // In the Japanese encoding this byte only begins a two-byte character, so alone it is no
    // character.
    constexpr UInt8 kLeadByteAlone = 0x81;
    const MenuRef menu = Make("a;b");
    SetMenuItemTextEncoding(menu, 1, kTextEncodingKivJapanese);
    SetItemMark(menu, 1, kLeadByteAlone);
    Ref<KyArrayRef> flat;
    ASSERT_EQ(_FlattenMenuItems(menu, false, kFlatMenuVersionOne, flat.Out()), noErr);
    // Both items still travel. Only the "mark" entry is missing from the first, and the mark reads
    // as 0 in the copy.
    ASSERT_EQ(KyArrayGetCount(flat), 2);
    const auto element = KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(flat, 0));
    EXPECT_FALSE(KyDictionaryContainsKey(element, KYSTR("mark")));
    const MenuRef copy = Make("");
    ASSERT_EQ(_UnflattenMenuItems(flat, copy, 0, nullptr), noErr);
    EXPECT_EQ(Shown(copy), (Texts { "a", "b" }));
    EXPECT_EQ(Read(GetItemMark, copy, 1), 0);
}

// Without a place for the array the flattening is refused rather than stored through a null pointer.
TEST_F(MenuModelTest, FlatteningRefusesAnUnknownVersionANullArrayAndTagsWithoutTheirDictionary)
{
    const MenuRef menu = Make("a");
    Ref<KyArrayRef> flat;
    KyDictionaryRef tagged = nullptr;
    // The last two rows are the two halves of one rule: asking for tags needs a place for the
    // dictionary, and a place for the dictionary is accepted only together with the request for
    // tags.
    const struct {
        OptionBits options;
        UInt32 version;
        KyArrayRef* array;
        KyDictionaryRef* menus;
        const char* label;
    } cases[] = {
        { 0, kFlatMenuVersionOne + 1, flat.Out(), nullptr, "exception_FlattenMenuItems_UnknownVersion" },
        { 0, kFlatMenuVersionOne, nullptr, nullptr, "" },
        { kFlatMenuTagMenus, kFlatMenuVersionOne, flat.Out(), nullptr,
            "exception_FlattenMenuItems_BadDictionaryParam" },
        { 0, kFlatMenuVersionOne, flat.Out(), &tagged, "exception_FlattenMenuItems_BadDictionaryParam" },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        // Puts a pointer that is not null into the result before each call. If it is null
        // afterwards, the refused call wrote that itself, and a caller will not release a leftover
        // value.
        tagged = reinterpret_cast<KyDictionaryRef>(&tagged);
        EXPECT_EQ(_FlattenMenuItems2(menu, c.options, 0, c.version, c.array, c.menus), paramErr) << c.label;
        ASSERT_EQ(log.Reports().size(), 1u) << c.label;
        EXPECT_EQ(log.Reports()[0].label, c.label);
        EXPECT_EQ(flat, nullptr) << c.label;
        if (c.menus != nullptr) {
            EXPECT_EQ(tagged, nullptr) << c.label;
        }
    }
}

// A tagged flattening gives each menu a tag element and an entry in the dictionary; a dynamic item carries its
// modifiers twice; a separator keeps its command and has no name; an element without a name stops the reading.
TEST_F(MenuModelTest, FlatteningTagsEachMenuAndReadingStopsAtANamelessItem)
{
    const MenuRef menu = Make("a;dyn"), inner = Make("i");
    SetMenuItemHierarchicalMenu(menu, 1, inner);
    // Inserts a separator without any text after item 1 and gives it command 5. The menu is now
    // "a", the separator and "dyn", with the dynamic item at 3.
    InsertMenuItemTextWithKyString(menu, nullptr, 1, kMenuItemAttrSeparator, 5);
    ChangeMenuItemAttributes(menu, 3, kMenuItemAttrDynamic, 0);
    SetMenuItemModifiers(menu, 3, kMenuShiftModifier | kMenuOptionModifier);
    Ref<KyArrayRef> flat;
    KyDictionaryRef tagged = nullptr;
    ASSERT_EQ(
        _FlattenMenuItems2(menu, kFlatMenuRecursive | kFlatMenuTagMenus, 0, kFlatMenuVersionOne, flat.Out(), &tagged),
        noErr);
    // The call hands over a reference to the dictionary, which is adopted here so that it is
    // released when the test ends.
    const auto held = Adopted(tagged);
    const auto element = [](KyArrayRef inArray, KyIndex inIndex) {
        return static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(inArray, inIndex));
    };
    // Answers -1 for a key that is missing or is no number, a value that none of the checks below
    // expects.
    const auto number = [](KyDictionaryRef inElement, const char* inKey) {
        return NumberValue<SInt32>(KyDictionaryGetValue(inElement, MakeString(inKey))).value_or(-1);
    };
    const auto sub = static_cast<KyArrayRef>(KyDictionaryGetValue(element(flat, 1), KYSTR("sub")));
    ASSERT_NE(sub, nullptr);
    const SInt32 outerTag = number(element(flat, 0), "flattened-tag"),
                 innerTag = number(element(sub, 0), "flattened-tag");
    // The outer menu is numbered before the menu inside it, and the numbers follow each other. In
    // the dictionary the tag's number itself, cast to a pointer, is the key and the menu is the
    // value.
    EXPECT_EQ(innerTag, outerTag + 1);
    EXPECT_EQ(KyDictionaryGetValue(tagged, reinterpret_cast<void*>(intptr_t { outerTag })), menu);
    EXPECT_EQ(KyDictionaryGetValue(tagged, reinterpret_cast<void*>(intptr_t { innerTag })), inner);
    // "modifiers" holds the item's own bits, shift 1 + option 2 = 3. "dynamic" holds 11 = 8 + 2 +
    // 1, where 8 says that command is needed; in an item's modifiers that bit has the opposite
    // meaning.
    EXPECT_EQ(number(element(flat, 3), "modifiers"), 3);
    EXPECT_EQ(number(element(flat, 3), "dynamic"), 11) << "option, command and shift";
    EXPECT_FALSE(KyDictionaryContainsKey(element(flat, 2), KYSTR("name"))) << "the separator has no text";

    const MenuRef copy = Make("");
    // Reading makes no item from the tag element. It gives the number to the menu instead, where
    // _GetUnflattenedMenuTag finds it.
    ASSERT_EQ(_UnflattenMenuItems(flat, copy, 0, nullptr), noErr);
    FlatMenuTag tag = 0;
    EXPECT_TRUE(_GetUnflattenedMenuTag(copy, &tag));
    EXPECT_EQ(tag, FlatMenuTag(outerTag));
    EXPECT_EQ(Attributes(copy, 2) & kMenuItemAttrSeparator, kMenuItemAttrSeparator);
    EXPECT_EQ(Read(GetMenuItemCommandID, copy, 2), MenuCommand { 5 });
    EXPECT_EQ(Attributes(copy, 3) & kMenuItemAttrDynamic, kMenuItemAttrDynamic);
    EXPECT_EQ(Read(GetMenuItemModifiers, copy, 3), kMenuShiftModifier | kMenuOptionModifier);

    // An element without a name stands between two good ones. Reading answers paramErr but keeps
    // the first item, and the third element is never reached.
    const auto broken = MakeMutableArray();
    KyArrayAppendValue(broken, element(flat, 1));
    KyArrayAppendValue(broken, MakeMutableDictionary());
    KyArrayAppendValue(broken, element(flat, 1));
    const MenuRef partial = Make("");
    EXPECT_EQ(_UnflattenMenuItems(broken, partial, 0, nullptr), paramErr);
    EXPECT_EQ(Shown(partial), Texts { "a" }) << "the items before the nameless one stay";
}

// Compares each run under failing allocations with a flattening made while memory was plentiful.
// An array that lacks an item or a key may not be passed off as a success.
TEST_F(MenuModelTest, AFlattenedMenuIsWholeOrItsFailureIsAnswered)
{
    constexpr std::size_t kMostAllocations = 1 << 12;
    FailingAllocations::LoadTheUnwinder();
    const MenuRef menu = Make("a/K;-;(b;*c<B"), inner = Make("i;j");
    CheckMenuItem(menu, 1, true);
    SetItemMark(menu, 4, '*');
    SetMenuItemHierarchicalMenu(menu, 3, inner);
    SetMenuItemCommandID(menu, 4, 'cmnd');
    Ref<KyArrayRef> whole;
    ASSERT_EQ(_FlattenMenuItems(menu, true, kFlatMenuVersionOne, whole.Out()), noErr);
    // A tag element is a dictionary whose single entry is the tag, so an item that happened to
    // carry a tag among its own keys would not pass.
    const auto isTagElement = [](KyArrayRef inArray) {
        const auto first = KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(inArray, 0));
        return KyDictionaryGetCount(first) == 1 && KyDictionaryContainsKey(first, KYSTR("flattened-tag"));
    };
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "flattening a menu", kMostAllocations,
            [&](FailingRun& ioRun) {
                Ref<KyArrayRef> flat, tagged;
                KyDictionaryRef menus = nullptr;
                const OSStatus plain =
                    ioRun.During([&] { return _FlattenMenuItems(menu, true, kFlatMenuVersionOne, flat.Out()); });
                if (plain == noErr) {
                    // When the call says noErr the array has to equal the undisturbed one
                    // completely. A run with an error is accepted as it is.
                    EXPECT_TRUE(KyEqual(flat, whole)) << ioRun.Allowed() << " allowed";
                }
                const OSStatus withTags = ioRun.During([&] {
                    return _FlattenMenuItems2(
                        menu, kFlatMenuRecursive | kFlatMenuTagMenus, 0, kFlatMenuVersionOne, tagged.Out(), &menus);
                });
                // Adopting comes before the status is looked at, so that the dictionary is
                // released on the early return as well.
                const auto held = Adopted(menus);
                if (withTags != noErr)
                    return;
                EXPECT_EQ(KyDictionaryGetCount(menus), 2) << ioRun.Allowed() << " allowed";
                // Tagging adds one element in front of the items. This is also why the item with
                // the submenu, item 3, is looked up at index 3 and not at 2.
                ASSERT_EQ(KyArrayGetCount(tagged), KyArrayGetCount(whole) + 1) << ioRun.Allowed() << " allowed";
                const auto sub = DictionaryValue<KyArrayRef>(
                    KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(tagged, 3)), KYSTR("sub"));
                ASSERT_NE(sub, nullptr) << ioRun.Allowed() << " allowed";
                EXPECT_TRUE(isTagElement(tagged) && isTagElement(sub)) << ioRun.Allowed() << " allowed";
            },
            failures);
    }
}

// A flattening that opens its menus for their handlers closes each that it opened, also when memory cuts it short.
TEST_F(MenuModelTest, AFlatteningThatOpensItsMenusClosesThemHoweverItEnds)
{
    constexpr std::size_t kMostAllocations = 1 << 12;
    FailingAllocations::LoadTheUnwinder();
    const MenuRef menu = Make("a;b;(c"), inner = Make("i;j");
    SetMenuItemHierarchicalMenu(menu, 3, inner);
    struct Watched {
        MenuRef menu;
        int open = 0;
    } watched[] = { { menu }, { inner } };
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioWatched) -> OSStatus {
        auto& record = *static_cast<Watched*>(ioWatched);
        // Only events about the record's own menu count, so an event of the submenu that also
        // reaches the outer menu's handler is not counted twice. An opening adds 1 and a closing
        // takes 1 away.
        if (GetParamOrZero<MenuRef>(inEvent, kEventParamDirectObject) == record.menu)
            record.open += GetEventKind(inEvent) == kEventMenuOpening ? 1 : -1;
        return eventNotHandledErr;
    };
    constexpr EventTypeSpec kNotices[] = { { kEventClassMenu, kEventMenuOpening },
        { kEventClassMenu, kEventMenuClosed } };
    // Declared after the watched records and so destroyed before them. The handlers are removed
    // while the records they point to still exist.
    std::vector<Owned<EventHandlerRef, RemoveEventHandler>> handlers;
    for (Watched& record : watched) {
        ASSERT_EQ(InstallEventHandler(GetMenuEventTarget(record.menu), note, std::size(kNotices), kNotices, &record,
                      handlers.emplace_back().Out()),
            noErr);
    }
    constexpr OptionBits kOptions = kFlatMenuRecursive | kFlatMenuSimulateOpening;
    SweepFailingAllocations(
        "flattening opened menus", kMostAllocations,
        [&](FailingRun& ioRun) {
            Ref<KyArrayRef> flat;
            // The status is deliberately not kept, since the rule holds for a complete flattening
            // as well as for one cut short.
            ioRun.During(
                [&] { return _FlattenMenuItems2(menu, kOptions, 0, kFlatMenuVersionOne, flat.Out(), nullptr); });
            for (Watched& record : watched) {
                EXPECT_EQ(record.open, 0) << "after " << ioRun.Allowed() << " allocations";
                EXPECT_FALSE(TestMenuSystemAttributes(GetMenuData(record.menu), kMenuAttrMenuIsOpen))
                    << "after " << ioRun.Allowed() << " allocations";
                // Starts the next run from zero even if this one left a menu open, so that one
                // imbalance is not reported again in all the runs that follow.
                record.open = 0;
            }
        },
        FailingAllocations::Failures::kAll);
}

// Tracking ends for every menu in the list of those opened: one sent its opening but left out would never hear of
// the end.
TEST_F(MenuModelTest, AMenuIsSentItsOpeningOnlyOnceNotedAsOpened)
{
    constexpr std::size_t kMostAllocations = 1 << 10;
    FailingAllocations::LoadTheUnwinder();
    const MenuRef menu = Make("a;b");
    bool opened = false;
    const auto note = [](EventHandlerCallRef, EventRef, void* inOpened) -> OSStatus {
        *static_cast<bool*>(inOpened) = true;
        return eventNotHandledErr;
    };
    const EventTypeSpec opening { kEventClassMenu, kEventMenuOpening };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    ASSERT_EQ(InstallEventHandler(GetMenuEventTarget(menu), note, 1, &opening, &opened, handler.Out()), noErr);
    SweepFailingAllocations(
        "opening a menu", kMostAllocations,
        [&](FailingRun& ioRun) {
            // The dictionary is new in each run and made outside During. It starts empty, so an
            // entry for the menu must come from this run's opening.
            const Ref<KyMutableDictionaryRef> noted =
                Adopted(KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, nullptr));
            opened = false;
            ioRun.During([&] { return _SimulateMenuOpening(menu, 0, noted); });
            // Closes the menu whether or not the opening went through, so that the next run finds
            // it closed.
            _SimulateMenuClosed(menu, 0);
            // The rule goes one way only: a menu may be noted without having been sent its
            // opening, but not the reverse.
            if (opened) {
                EXPECT_TRUE(KyDictionaryContainsKey(noted, menu)) << "after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

// Two menus hold the same submenu. If the call succeeds the array has to exist and name both; a
// short list or a null array with noErr is what this catches.
TEST_F(MenuModelTest, AMenusParentsAreAllListedOrTheirFailureIsAnswered)
{
    constexpr std::size_t kMostAllocations = 1 << 8;
    FailingAllocations::LoadTheUnwinder();
    const MenuRef shared = Make("s"), first = Make("a"), second = Make("b");
    SetMenuItemHierarchicalMenu(first, 1, shared);
    SetMenuItemHierarchicalMenu(second, 1, shared);
    SweepFailingAllocations(
        "listing a menu's parents", kMostAllocations,
        [&](FailingRun& ioRun) {
            Ref<KyArrayRef> parents;
            if (ioRun.During([&] { return _PxMenuCopyParents(shared, parents.Out()); }) == noErr) {
                ASSERT_NE(parents, nullptr) << "after " << ioRun.Allowed();
                EXPECT_EQ(KyArrayGetCount(parents), 2) << "after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    // Takes the shared submenu out of both holders again before the fixture lets the menus go.
    for (const MenuRef parent : { first, second })
        SetMenuItemHierarchicalMenu(parent, 1, nullptr);
}

TEST_F(MenuModelTest, UnflatteningRefusesSubmenusNestedBeyondItsDepth)
{
    // Each level is one item named "x" whose "sub" is the level below.
    const auto nested = [](int inLevels) {
        Ref<KyArrayRef> below;
        for (int level = 0; level < inLevels; ++level) {
            const auto item = MakeMutableDictionary();
            KyDictionarySetValue(item, KYSTR("name"), KYSTR("x"));
            if (below != nullptr)
                KyDictionarySetValue(item, KYSTR("sub"), below);
            const auto items = MakeMutableArray();
            KyArrayAppendValue(items, item);
            // The local array is released at the end of the pass, so the result takes a reference
            // of its own.
            below = Retained(static_cast<KyArrayRef>(items.Get()));
        }
        return below;
    };
    // Counts the menu itself and then the submenu of item 1 again and again until there is none. A
    // single menu without a submenu gives 1.
    const auto depthOf = [](MenuRef inMenu) {
        int depth = 0;
        for (MenuRef sub = inMenu; sub != nullptr; ++depth)
            sub = Read(GetMenuItemHierarchicalMenu, sub, 1);
        return depth;
    };
    // The outer menu and 64 submenus below it make 65. A 66th level is dropped, and so is
    // everything beneath it when 1000 are given, while the call still answers noErr and keeps the
    // levels that fit.
    const struct {
        int levels, kept;
    } cases[] = { { 65, 65 }, { 66, 65 }, { 1000, 65 } };
    for (const auto& c : cases) {
        const MenuRef menu = Make("");
        EXPECT_EQ(_UnflattenMenuItems(nested(c.levels), menu, 0, nullptr), noErr) << c.levels;
        // The menu itself and its submenus as deep as they may go; the one below them is left unattached.
        EXPECT_EQ(depthOf(menu), c.kept) << c.levels;
    }
}

// Sends a menu through an archive and checks two things that do not come from the item's text, the
// virtual key and the submenu, along with a negative menu ID.
TEST_F(MenuModelTest, ArchiveKeepsVirtualKeysAndSubmenus)
{
    const MenuRef menu = Make("a;b", -300);
    SetMenuItemCommandKey(menu, 1, true, 36);
    SetMenuItemHierarchicalMenu(menu, 2, Make("inner"));
    const Ref<KyTypeRef> decoded = ArchiveRoundTrip(menu, KYSTR("menu"));
    ASSERT_NE(decoded.Get(), nullptr);
    // The menu is only borrowed from the decoded reference, which therefore has to live until the
    // last check.
    const auto copy = static_cast<MenuRef>(const_cast<void*>(decoded.Get()));
    UInt16 key = 0;
    GetMenuItemCommandKey(copy, 1, true, &key);
    EXPECT_EQ(key, 36);
    EXPECT_EQ(GetMenuID(copy), -300);
    EXPECT_EQ(Shown(Read(GetMenuItemHierarchicalMenu, copy, 2)), Texts { "inner" });
}

// Looks at those runs in which the failing allocation hit the making of the items' array or of an
// item's dictionary. The encoder has to pass that failure on and not write a menu without its
// items.
TEST_F(MenuModelTest, AMenuWhoseItemsCannotBeCollectedForTheArchiveAnswersTheCollectionsFailure)
{
    FailingAllocations::LoadTheUnwinder();
    const MenuRef menu = Make("One;Two", -300);
    const KyStringRef key = KYSTR("menu");
    bool collectionFailed = false;
    // One allocation fails at a time, so that the one of an item's collection is seen alone.
    SweepFailingAllocations(
        "writing a menu", kMostArchiveAllocations,
        [&](FailingRun& ioRun) {
            // Each run writes to a new archive, created before the failures begin, so nothing half
            // written is carried over.
            Ref<PxArchiveRef> writer;
            ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
            const OSStatus status = ioRun.During([&] { return PxArchiveEncodeKyType(writer, key, menu); });
            // No label may have been reported in a run, and a string_view must not be built from a
            // null pointer.
            const std::string_view label = ioRun.LastLabel() != nullptr ? ioRun.LastLabel() : "";
            if (label == "MenuData_CantCreateItemsArray" || label == "MenuData_CantCreateMenuItemDictionary") {
                collectionFailed = true;
                EXPECT_EQ(status, kybaseUnknownErr) << label << " after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    // A sanitiser's C allocator, which makes the collections, is its own and does not fail.
    if (FailingAllocations::FailsTheCAllocator()) {
        EXPECT_TRUE(collectionFailed);
    }
}

// Sets a good number of properties on a menu, archives it and checks one by one which come back.
// Marks and the library's own attributes are left behind.
TEST_F(MenuModelTest, ArchiveKeepsTheMenusStableDataAndOnlyItsPublicAttributes)
{
    // Leak gives up the local reference without releasing it, so the caller owns the decoded menu.
    // The callers pass it straight to Own.
    const auto copyOf = [](MenuRef inMenu) {
        Ref<KyTypeRef> decoded = ArchiveRoundTrip(inMenu, KYSTR("menu"));
        return static_cast<MenuRef>(const_cast<void*>(decoded.Leak()));
    };
    const MenuRef menu = Make("One;Two", -16492);
    SetMenuItemModifiers(menu, 1, kMenuShiftModifier | kMenuOptionModifier);
    SetMenuItemCommandKey(menu, 1, false, 'K');
    SetItemMark(menu, 1, 'x');
    SetMenuItemIndent(menu, 2, 3);
    SetMenuItemCommandID(menu, 2, 'cmd2');
    SetMenuItemFontID(menu, 2, 4);
    ChangeMenuItemAttributes(menu, 2, kMenuItemAttrDynamic, 0);
    ChangeMenuAttributes(menu, kMenuAttrCondenseSeparators, 0);
    SetMenuFont(menu, 0, 12);
    // Hangs the menu from an item so that it carries the attribute of a menu that has been a
    // submenu. The assertion after it makes sure of that; otherwise its absence from the copy
    // would prove nothing.
    SetMenuItemHierarchicalMenu(Make("Parent"), 1, menu);
    ASSERT_TRUE(TestMenuSystemAttributes(GetMenuData(menu), kMenuAttrHasBeenSubmenu));

    const MenuRef copy = Own(copyOf(menu));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetMenuID(copy), -16492);
    Str255 title;
    GetMenuTitle(copy, title);
    // A Str255 has its length in byte 0 and its characters from byte 1 on.
    EXPECT_EQ(std::string(title + 1, title + 1 + title[0]), "Title");
    EXPECT_EQ(Shown(copy), (Texts { "One", "Two" }));
    EXPECT_EQ(Read(GetMenuItemModifiers, copy, 1), kMenuShiftModifier | kMenuOptionModifier);
    EXPECT_EQ(Read(GetItemCmd, copy, 1), 'K');
    EXPECT_EQ(Read(GetItemMark, copy, 1), 0) << "marks are not archived";
    EXPECT_EQ(Read(GetMenuItemIndent, copy, 2), 3u);
    EXPECT_EQ(Read(GetMenuItemCommandID, copy, 2), MenuCommand { 'cmd2' });
    EXPECT_EQ(Read(GetMenuItemFontID, copy, 2), 4);
    EXPECT_EQ(Read(GetMenuItemAttributes, copy, 2), MenuItemAttributes { kMenuItemAttrDynamic });
    MenuAttributes attributes = 0;
    GetMenuAttributes(copy, &attributes);
    EXPECT_EQ(attributes, MenuAttributes { kMenuAttrCondenseSeparators });
    // The copy hangs from no item.
    EXPECT_FALSE(TestMenuSystemAttributes(GetMenuData(copy), kMenuAttrHasBeenSubmenu));
    // -1 is a value that the call will not leave for a menu without a font, so the 0 compared
    // below was really written.
    SInt16 fontID = -1;
    UInt16 fontSize = 0;
    GetMenuFont(copy, &fontID, &fontSize);
    EXPECT_EQ(std::pair(fontID, fontSize), std::pair(SInt16 { 0 }, UInt16 { 12 }));

    // A font without a size is not applied, and an empty title is not written.
    const MenuRef sized = Own(NewMenu(7, Counted("")));
    // Font 3 with size 0 comes back as font 0 with size 0: the copy stays at its defaults because
    // the font is applied only together with a size.
    SetMenuFont(sized, 3, 0);
    const MenuRef plain = Own(copyOf(sized));
    GetMenuFont(plain, &fontID, &fontSize);
    EXPECT_EQ(std::pair(fontID, fontSize), std::pair(SInt16 { 0 }, UInt16 { 0 }));
    EXPECT_EQ(GetMenuTitle(plain, title)[0], 0);
}

// The caller's whichData is both the question and the answer: the call clears the bits of fields
// for which the item has nothing. Here the mark is cleared and the attributes stay.
TEST_F(MenuModelTest, BulkDataReportsOnlyWhatTheItemHas)
{
    const MenuRef menu = Make("a");
    MenuItemDataRec data {};
    // Setting a virtual key turns on the attribute for it without being asked, and that attribute
    // is read back below.
    data.whichData = kMenuItemDataCommandID | kMenuItemDataCmdVirtualKey;
    data.cmdID = 'bulk';
    SetMenuItemData(menu, 1, false, &data);
    data.whichData = kMenuItemDataMark | kMenuItemDataAttributes;
    // The item is named by its command, which the argument true says, and not by its index.
    ASSERT_EQ(CopyMenuItemData(menu, 'bulk', true, &data), noErr);
    EXPECT_EQ(data.whichData, kMenuItemDataAttributes);
    EXPECT_EQ(data.attr, kMenuItemAttrUseVirtualKey);
}

// Of the two texts the item's own kind is given; a submenu's number in the mark and a meta character are no values;
// the menu itself has no mark; bits beyond the fields come back clear.
TEST_F(MenuModelTest, BulkCopyGivesTheTextThatTheItemHasAndOnlyTheValuesThatMeanOne)
{
    const MenuRef menu = Make("Counted;Unicode;Parent;Meta");
    SetMenuItemTextWithKyString(menu, 2, KYSTR("Unicode"));
    SetItemCmd(menu, 3, kMenuCmdSubmenu);
    // With the submenu character set, the mark holds a submenu's number, 201. It is therefore not
    // reported as a mark.
    SetItemMark(menu, 3, 201);
    SetItemCmd(menu, 4, 0x1E);
    // Item 4 has the meta character 0x1E as its key. The public call hides it and the internal one
    // shows it, which is what inHideMeta chooses between.
    const auto copy = [&](MenuItemIndex inItem, MenuItemDataFlags inFields, bool inHideMeta = true) {
        Str255 text {};
        MenuItemDataRec data {};
        data.whichData = inFields;
        // The call writes the classic text into this local buffer, so the pointer in the returned
        // record must not be followed by the callers. They look at whichData and cmdKey only.
        data.text = text;
        EXPECT_EQ(inHideMeta ? CopyMenuItemData(menu, inItem, false, &data)
                             : _CopyMenuItemData(GetMenuData(menu), inItem, false, &data),
            noErr);
        if (data.whichData & kMenuItemDataKyString) {
            EXPECT_EQ(ToStdString(Adopted(data.kyText)), inItem == 1 ? "Counted" : "Unicode");
        }
        if (data.whichData & kMenuItemDataText) {
            EXPECT_EQ(std::string(text + 1, text + 1 + text[0]), "Counted");
        }
        return data;
    };
    constexpr MenuItemDataFlags kBothTexts = kMenuItemDataText | kMenuItemDataKyString;
    // Item 1 was made with classic text and item 2 was given a string. Asked for both forms the
    // call answers with the stored one alone, but asked only for the string it converts item 1's
    // text.
    EXPECT_EQ(copy(1, kBothTexts).whichData, kMenuItemDataText);
    EXPECT_EQ(copy(2, kBothTexts).whichData, kMenuItemDataKyString);
    EXPECT_EQ(copy(1, kMenuItemDataKyString).whichData, kMenuItemDataKyString);
    // The complement of the low 32 bits sets the bits above them, none of which stands for a
    // field. Of this question only the text bit may come back.
    EXPECT_EQ(copy(1, ~MenuItemDataFlags { 0xFFFFFFFF } | kMenuItemDataText).whichData, kMenuItemDataText);
    EXPECT_EQ(copy(3, kMenuItemDataMark).whichData, 0u);
    EXPECT_EQ(copy(4, kMenuItemDataCmdKey).whichData, 0u);
    const MenuItemDataRec meta = copy(4, kMenuItemDataCmdKey, false);
    EXPECT_EQ(meta.whichData, kMenuItemDataCmdKey);
    EXPECT_EQ(meta.cmdKey, 0x1E);

    const ReportLog log;
    // For item 0, the menu itself, the mark is dropped with one report while the attributes are
    // still given.
    EXPECT_EQ(copy(0, kMenuItemDataMark | kMenuItemDataAttributes).whichData, kMenuItemDataAttributes);
    EXPECT_EQ(log.Reports().size(), 1u);
    EXPECT_TRUE(std::ranges::any_of(log.Reports(), [](const ReportLog::Report& inReport) {
        return inReport.message == "CopyMenuItemData: cannot get mark for menu title";
    }));

    // The menu's title is given the same way.
    SetMenuTitleWithKyString(menu, KYSTR("Heading"));
    Str255 counted {};
    MenuItemDataRec title {};
    title.whichData = kBothTexts;
    title.text = counted;
    ASSERT_EQ(CopyMenuItemData(menu, 0, false, &title), noErr);
    EXPECT_EQ(title.whichData, kMenuItemDataKyString);
    EXPECT_EQ(ToStdString(Adopted(title.kyText)), "Heading");
}

// A virtual key alone makes the item use it; with the attributes in the same call they are exactly the given word.
// A submenu given both ways is the menu, not the number.
TEST_F(MenuModelTest, BulkSetUsesAVirtualKeyUnlessTheAttributesSayAndASubmenuOverItsNumber)
{
    const MenuRef menu = Make("Keyed;Exact;Parent"), submenu = Make("inside", 202);
    MenuItemDataRec data {};
    data.whichData = kMenuItemDataCmdVirtualKey;
    data.cmdVirtualKey = kVirtualKeyK;
    ASSERT_EQ(SetMenuItemData(menu, 1, false, &data), noErr);
    EXPECT_NE(Attributes(menu, 1) & kMenuItemAttrUseVirtualKey, 0u);
    // The attribute word names only the dynamic bit, so the attribute for a virtual key must stay
    // off even though a virtual key is set in the same call.
    data.whichData = kMenuItemDataCmdVirtualKey | kMenuItemDataAttributes;
    data.attr = kMenuItemAttrDynamic;
    ASSERT_EQ(SetMenuItemData(menu, 2, false, &data), noErr);
    EXPECT_EQ(Attributes(menu, 2), kMenuItemAttrDynamic);

    data.whichData = kMenuItemDataSubmenuID | kMenuItemDataSubmenuHandle;
    // No menu here has the number 999. If the number were taken instead of the menu, the look-up
    // below could not give the submenu.
    data.submenuID = 999;
    data.submenuHandle = submenu;
    ASSERT_EQ(SetMenuItemData(menu, 3, false, &data), noErr);
    EXPECT_EQ(Read(GetMenuItemHierarchicalMenu, menu, 3), submenu);
}

// A null collection is accepted and means that there is nothing to add. Asking for the properties
// afterwards clears their bit and leaves the pointer null, so the item did not get an empty
// collection that would be reported.
TEST_F(MenuModelTest, BulkDataWithANullCollectionGivesTheItemNoProperties)
{
    const MenuRef menu = Make("a");
    MenuItemDataRec data {};
    data.whichData = kMenuItemDataProperties;
    EXPECT_EQ(SetMenuItemData(menu, 1, false, &data), noErr);
    ASSERT_EQ(CopyMenuItemData(menu, 1, false, &data), noErr);
    EXPECT_EQ(data.whichData, 0u);
    EXPECT_EQ(data.properties, nullptr);
}

// The item already has "same" and "lock", the record brings both again and adds "more". The three
// results show the rules: replaced, passed over because it is locked, and added along with its
// attributes.
TEST_F(MenuModelTest, BulkPropertiesReplaceTheSameKeyAddTheRestAndPassOverALockedOne)
{
    const MenuRef menu = Make("a");
    SetMenuItemProperty(menu, 1, 'test', 'same', 3, "old");
    SetMenuItemProperty(menu, 1, 'test', 'lock', 4, "kept");
    Collection stored = nullptr;
    // This is the collection that the item itself uses, and false asks the call not to make one.
    // Locking an entry in it therefore affects the set that follows.
    ASSERT_EQ(_GetMenuItemPropertyCollection(GetMenuData(menu), 1, false, &stored), noErr);
    ASSERT_EQ(SetCollectionItemInfo(stored, 'test', 'lock', kCollectionLockMask, kCollectionLockMask), noErr);

    const Owned<Collection, DisposeCollection> given(NewCollection());
    AddCollectionItem(given.Get(), 'test', 'same', 3, "new");
    AddCollectionItem(given.Get(), 'test', 'lock', 4, "lost");
    AddCollectionItem(given.Get(), 'test', 'more', 4, "more");
    SetCollectionItemInfo(given.Get(), 'test', 'more', kCollectionUserAttributes, 0x12);
    MenuItemDataRec data {};
    data.whichData = kMenuItemDataProperties;
    data.properties = given.Get();
    // A locked property is no reason to fail: the call answers noErr although one of the three
    // given values was not stored.
    EXPECT_EQ(SetMenuItemData(menu, 1, false, &data), noErr);

    // Reads one property as a string of just its stored bytes. Size starts at 0, so a property
    // that is missing gives an empty string and fails the comparison.
    const auto property = [&](OSType inTag) {
        char bytes[8] = {};
        ByteCount size = 0;
        GetMenuItemProperty(menu, 1, 'test', inTag, sizeof bytes, &size, bytes);
        return std::string(bytes, size);
    };
    EXPECT_EQ(property('same'), "new");
    EXPECT_EQ(property('lock'), "kept");
    EXPECT_EQ(property('more'), "more");
    SInt32 attributes = 0;
    ASSERT_EQ(GetCollectionItemInfo(stored, 'test', 'more', nullptr, nullptr, &attributes), noErr);
    EXPECT_EQ(attributes & kCollectionUserAttributes, 0x12);
}

// An item enabled while its menu is disabled by a modal state is enabled for that state only; disabling it then leaves
// its own state alone. Enabling every item leaves the menu itself as it is, and a separator is never enabled.
TEST_F(MenuModelTest, EnablingDuringAModalStateLastsAsLongAsTheState)
{
    const MenuRef menu = Make("One;Two;-");
    DisableMenuItem(menu, 1);
    MenuModalStateRef modal = nullptr;
    ASSERT_EQ(PushDisabledMenuState(menu, &modal), noErr);
    EXPECT_FALSE(MenuHasEnabledItems(menu));
    EnableMenuItem(menu, 1);
    DisableMenuItem(menu, 2);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    EXPECT_TRUE(MenuHasEnabledItems(menu));
    MenuItemAttributes attributes = 0;
    ASSERT_EQ(GetMenuItemAttributes(menu, 1, &attributes), noErr);
    // The attribute word has to agree with IsMenuItemEnabled under the modal state: item 1 reads
    // as enabled in both although its own state is disabled.
    EXPECT_EQ(attributes & kMenuItemAttrDisabled, 0U);
    ASSERT_EQ(PopDisabledMenuState(modal), noErr);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1)) << "its own state is back";
    // Item 2 was disabled while the state was pushed. That change went with the state, and the
    // item is enabled again as it was before.
    EXPECT_TRUE(IsMenuItemEnabled(menu, 2));

    // Item 0 is the menu itself. Enabling every item then has to leave it disabled, while item 1,
    // which was disabled on its own account, becomes enabled.
    DisableMenuItem(menu, 0);
    EnableAllMenuItems(menu);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 0));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
    ASSERT_EQ(GetMenuItemAttributes(menu, 3, &attributes), noErr);
    EXPECT_NE(attributes & kMenuItemAttrDisabled, 0U) << "a separator is reported disabled";
    DisableAllMenuItems(menu);
    EXPECT_FALSE(MenuHasEnabledItems(menu));
}

// Changing the attributes of an item is refused, with a report, for a missing menu or an item outside the menu, even
// when nothing would change; the refused change is not kept for an item that comes later under that number.
TEST_F(MenuModelTest, AnItemsAttributesAreChangedOnlyForAnItemOfAMenu)
{
    const MenuRef menu = Make("One;Two");
    MenuData* const data = GetMenuData(menu);
    const struct {
        MenuData* menu;
        MenuItemIndex item;
        MenuItemAttributes set;
        OSStatus status;
        const char* label;
    } cases[] = {
        { nullptr, 1, kMenuItemAttrHidden, menuInvalidErr, "exception_ChangeMenuItemAttributes_InvalidMenu" },
        { data, 0, kMenuItemAttrHidden, paramErr, "exception_ChangeMenuItemAttributes_ItemOutOfRange" },
        { data, 3, kMenuItemAttrHidden, paramErr, "exception_ChangeMenuItemAttributes_ItemOutOfRange" },
        { data, 3, 0, paramErr, "exception_ChangeMenuItemAttributes_ItemOutOfRange" },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        EXPECT_EQ(ChangeMenuItemSystemAttributes(c.menu, c.item, c.set, 0), c.status) << c.label << " " << c.item;
        EXPECT_TRUE(log.HasLabel(c.label)) << c.item;
        // The label must have been reported and no other may be, so a refusal cannot pass on to a
        // second report further inside.
        log.ExpectOnly(std::array { c.label });
    }
    // The refused calls named item 3, which did not exist then. Now that one arrives under that
    // number it must have no attributes, and in particular must not be hidden.
    AppendMenuItemTextWithKyString(menu, KYSTR("Three"), 0, 0, nullptr);
    EXPECT_EQ(Attributes(menu, 3), 0u);
    EXPECT_EQ(Attributes(menu, 1), 0u);
    EXPECT_EQ(CountMenuItems(menu), 3);
}

// A key that has a glyph is shown as that glyph with no character; the classic meta codes are refused, escape only
// where the application's switch refuses them all; any other key becomes the character and leaves the glyph alone.
TEST_F(MenuModelTest, ACommandKeyBecomesAGlyphOrTheCharacterAndAMetaCodeIsRefused)
{
    const bool refusesMeta = ShouldNotSupportMetaCommandCodesInSetMenuItemCommandKey();
    constexpr SInt16 kEarlierGlyph = kMenuSpaceGlyph;
    constexpr UInt8 kEarlierCharacter = 'z';
    // 0xF705 is the second key of the run that starts at F1, 0xF704, and gets the second glyph of
    // its run. The low byte of 0x041B is 0x1B, a submenu's code, and that of 0x0436 is 0x36, the
    // digit 6, which shows what cutting the key down to a byte would do.
    const struct {
        UInt16 key;
        OSStatus status;
        SInt16 glyph;
        UInt8 character;
    } cases[] = {
        { kEscapeCharCode, refusesMeta ? paramErr : noErr, refusesMeta ? kEarlierGlyph : SInt16 { kMenuEscapeGlyph },
            refusesMeta ? kEarlierCharacter : UInt8 { 0 } },
        { 0x1A, paramErr, kEarlierGlyph, kEarlierCharacter },
        { '!', paramErr, kEarlierGlyph, kEarlierCharacter },
        { 0xF705, noErr, kMenuF1Glyph + 1, 0 }, // F2
        { 0x2190, noErr, kMenuLeftArrowGlyph, 0 },
        { 'a', noErr, kEarlierGlyph, 'a' },
        // A wider key is its byte in the application's encoding (the euro sign); one with no such byte is refused
        // (Cyrillic capital el and small zhe), where its low byte alone would have been the code of an item with a
        // submenu or another key.
        { 0x20AC, noErr, kEarlierGlyph, 0xDB },
        { 0x041B, paramErr, kEarlierGlyph, kEarlierCharacter },
        { 0x0436, paramErr, kEarlierGlyph, kEarlierCharacter },
    };
    for (const auto& c : cases) {
        const MenuRef menu = Make("Item");
        SetMenuItemKeyGlyph(menu, 1, kEarlierGlyph);
        SetItemCmd(menu, 1, kEarlierCharacter);
        EXPECT_EQ(SetMenuItemCommandKey(menu, 1, false, c.key), c.status) << c.key;
        EXPECT_EQ(Read(GetMenuItemKeyGlyph, menu, 1), c.glyph) << c.key;
        EXPECT_EQ(Read(GetItemCmd, menu, 1), c.character) << c.key;
        UInt16 key = 0;
        EXPECT_EQ(GetMenuItemCommandKey(menu, 1, false, &key), noErr);
        EXPECT_EQ(key, c.character) << c.key;
        // The initial -1 makes sure that the 0 was written by the call. No key may have turned the
        // item into one with a submenu.
        MenuID submenu = -1;
        EXPECT_EQ(GetMenuItemHierarchicalID(menu, 1, &submenu), noErr);
        EXPECT_EQ(submenu, 0) << c.key;
    }

    // A classic submenu item's character is a meta code, which reads as no key.
    const MenuRef menu = Make("Item");
    SetItemCmd(menu, 1, kMenuCmdSubmenu);
    // The output starts as 'x', so the 0 below shows that the call succeeded and stored "no key",
    // and did not just leave the value alone.
    UInt16 key = 'x';
    EXPECT_EQ(GetMenuItemCommandKey(menu, 1, false, &key), noErr);
    EXPECT_EQ(key, 0);
}

// Each run of special keys maps to its glyphs from its first key to its last, the keys of two codes alike.
TEST_F(MenuModelTest, SpecialKeysMapToTheirGlyphsToTheEndsOfTheirRuns)
{
    const std::pair<UInt16, SInt16> cases[] = { { 0xF702, kMenuLeftArrowGlyph }, { 0xF703, kMenuRightArrowGlyph },
        { 0x0A, kMenuReturnGlyph }, { 0x0D, kMenuReturnGlyph }, { 0xF704, kMenuF1Glyph }, { 0xF70F, kMenuF1Glyph + 11 },
        { 0xF710, kMenuF13Glyph }, { 0xF712, kMenuF13Glyph + 2 }, { 0xF72B, kMenuEndGlyph }, { 0x04, kMenuEndGlyph },
        { 0xF73A, kMenuClearGlyph }, { 0xF746, kMenuHelpGlyph }, { 0x7F, kMenuDeleteRightGlyph } };
    const MenuRef menu = Make("Item");
    for (const auto& [key, glyph] : cases) {
        EXPECT_EQ(SetMenuItemCommandKey(menu, 1, false, key), noErr) << key;
        EXPECT_EQ(Read(GetMenuItemKeyGlyph, menu, 1), glyph) << key;
    }
}

// An item whose character marks a script holds the script in its icon number, read as a signed byte; giving it an
// encoding ends that.
TEST_F(MenuModelTest, AScriptItemsEncodingIsItsIconNumberUntilAnEncodingIsSet)
{
    constexpr TextEncoding kRomanEncoding = smRoman;
    const MenuRef menu = Make("Item");
    EXPECT_EQ(Read(GetMenuItemTextEncoding, menu, 1), kMenuNoTextEncoding);
    SetItemCmd(menu, 1, kMenuCmdScript);
    SetItemIcon(menu, 1, 0x80);
    // The byte 0x80 read as signed is -128, which widened to 32 bits is 0xFFFFFF80. A reader that
    // took it as unsigned would answer 0x80.
    EXPECT_EQ(Read(GetMenuItemTextEncoding, menu, 1), 0xFFFFFF80);
    ASSERT_EQ(SetMenuItemTextEncoding(menu, 1, kRomanEncoding), noErr);
    EXPECT_EQ(Read(GetItemCmd, menu, 1), 0);
    EXPECT_EQ(Read(GetItemIcon, menu, 1), 0);
    EXPECT_EQ(Read(GetMenuItemTextEncoding, menu, 1), kRomanEncoding);
    // Taking the encoding away again does not bring the script back, because its character and
    // icon were cleared when the encoding was set.
    ASSERT_EQ(SetMenuItemTextEncoding(menu, 1, kMenuNoTextEncoding), noErr);
    EXPECT_EQ(Read(GetMenuItemTextEncoding, menu, 1), kMenuNoTextEncoding);
}

// An encoding of no script in particular reads and writes an item's classic text in the system script's encoding.
TEST_F(MenuModelTest, AnItemOfAnyScriptKeepsItsTextInBothForms)
{
    constexpr TextEncoding kAnyScript = 0xFFFFFFFF;
    const std::string classic = "Caf\x8E";
    const KyStringRef unicode = KYSTR("Caf\u00E9");
    for (const bool givenAsUnicode : { false, true }) {
        const MenuRef menu = Make("Item");
        if (givenAsUnicode)
            ASSERT_EQ(SetMenuItemTextWithKyString(menu, 1, unicode), noErr);
        else
            SetMenuItemText(menu, 1, Counted(classic));
        ASSERT_EQ(SetMenuItemTextEncoding(menu, 1, kAnyScript), noErr);
        KyStringRef text = nullptr;
        EXPECT_EQ(CopyMenuItemTextAsKyString(menu, 1, &text), noErr) << givenAsUnicode;
        EXPECT_TRUE(text != nullptr && KyEqual(text, unicode)) << givenAsUnicode;
        // The copy belongs to the caller and is released here, unless the call failed and there is
        // none.
        if (text != nullptr)
            KyRelease(text);
        Str255 bytes {};
        GetMenuItemText(menu, 1, bytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]), classic) << givenAsUnicode;
    }
}

// The two forms treat command in opposite ways. An event has a bit for command held, while an item
// has a bit for command not needed, so an event without modifiers becomes kMenuNoCommandModifier
// and an item without modifiers becomes cmdKey.
TEST_F(MenuModelTest, ItemModifiersAndEventModifiersConvertBothWays)
{
    // Caps lock and the mouse button have no counterpart in an item and are dropped, as the last
    // row shows.
    const struct {
        UInt32 event;
        UInt8 item;
    } toItem[] = {
        { cmdKey, kMenuNoModifiers },
        { 0, kMenuNoCommandModifier },
        { cmdKey | shiftKey | controlKey, kMenuShiftModifier | kMenuControlModifier },
        { optionKey | alphaLock | btnState, kMenuNoCommandModifier | kMenuOptionModifier },
    };
    for (const auto& c : toItem)
        EXPECT_EQ(EventModsToItemMods(c.event), c.item) << std::hex << c.event;

    // The count covers shift, option and control but not command: plain command gives 0, and all
    // four keys together give 3.
    const struct {
        UInt8 item;
        EventModifiers event;
        UInt32 count;
    } toEvent[] = {
        { kMenuNoCommandModifier | kMenuShiftModifier, shiftKey, 1 },
        { kMenuNoModifiers, cmdKey, 0 },
        { kMenuShiftModifier | kMenuOptionModifier | kMenuControlModifier, cmdKey | shiftKey | optionKey | controlKey,
            3 },
    };
    for (const auto& c : toEvent) {
        UInt32 count = 99;
        EXPECT_EQ(ItemModsToEventMods(c.item, &count), c.event) << int(c.item);
        EXPECT_EQ(count, c.count) << int(c.item);
    }
}

// The expected values fall into two halves. The upper word says who tracks, 1 without a pop-up and
// 2 with one. The lower word says what the menu is: 0x100 pulled down, 0x200 popped up, 0x400
// hierarchical, and 1 for no menu at all outside a pop-up.
TEST_F(MenuModelTest, AMenusContextSaysWhatKindOfMenuItIsAndWhoTracksIt)
{
    const MenuRef menu = Make("a");
    const struct {
        Boolean fromPopUp;
        MenuRef menu;
        SInt8 type;
        UInt32 context;
    } cases[] = {
        { false, nullptr, kThemeMenuTypePullDown, 0x00010001 },
        { true, nullptr, kThemeMenuTypePullDown, 0x00020000 },
        { false, menu, kThemeMenuTypePullDown, 0x00010100 },
        { true, menu, kThemeMenuTypePopUp, 0x00020200 },
        { false, menu, kThemeMenuTypeHierarchical, 0x00010400 },
    };
    for (const auto& c : cases) {
        // The type is stored in the one test menu before each call. In the rows that pass no menu
        // it plays no part.
        GetMenuData(menu)->SetMenuType(c.type);
        EXPECT_EQ(GetMenuContext(c.fromPopUp, c.menu), c.context) << std::hex << c.context;
    }
    EXPECT_EQ(GetMenuContext(false, reinterpret_cast<MenuRef>(0x1234)), 0u);
}

// Turns index 5 of a chain of 3 + 4 items into item 2 of the second menu and back again. Both
// functions change their arguments in place, so the second starts from what the first left.
TEST_F(MenuModelTest, ALinkedIndexResolvesToItsMenuAndBack)
{
    const MenuRef first = Make("a;b;c"), second = Make("d;e;f;g");
    SetNextMenu(first, second);
    MenuData* menu = GetMenuData(first);
    MenuItemIndex item = 5;
    ASSERT_TRUE(ResolveLinkedMenuItem(&menu, &item));
    EXPECT_EQ(menu, GetMenuData(second));
    EXPECT_EQ(item, 2);
    UnresolveLinkedMenuItem(&menu, &item);
    EXPECT_EQ(menu, GetMenuData(first));
    EXPECT_EQ(item, 5);

    // The chain has 7 items. For index 8 the call answers false and must leave menu and item as
    // they were, since a caller still holds them. Index 0 is the menu itself and stays with it.
    item = 8;
    EXPECT_FALSE(ResolveLinkedMenuItem(&menu, &item));
    EXPECT_EQ(menu, GetMenuData(first));
    EXPECT_EQ(item, 8);
    item = 0;
    ASSERT_TRUE(ResolveLinkedMenuItem(&menu, &item));
    EXPECT_EQ(menu, GetMenuData(first));
}

// Builds a font menu with and without submenus. The families are added after the item that the
// menu already had, and submenus are counted only if the option asked for them.
TEST_F(MenuModelTest, FontMenuListsFamiliesAfterTheOwnItems)
{
    for (const OptionBits options : { 0u, OptionBits { kHierarchicalFontMenuOption } }) {
        const MenuRef menu = Make("Own");
        ItemCount submenus = 0;
        ASSERT_EQ(CreateStandardFontMenu(menu, 0, 200, options, &submenus), noErr);
        EXPECT_EQ(Shown(menu).front(), "Own");
        EXPECT_GT(CountMenuItems(menu), 1);
        EXPECT_EQ(submenus != 0, options != 0);
    }
}

// Builds a font menu with submenus, makes its record out of date and updates it. The items must
// come out the same, and the submenus must be new ones under the same IDs.
TEST_F(MenuModelTest, AFontMenuBuiltFromAnEarlierCatalogueIsRebuiltInPlace)
{
    constexpr MenuID kFirstSubmenu = 200;
    const MenuRef menu = Make("Own");
    ItemCount submenus = 0;
    ASSERT_EQ(CreateStandardFontMenu(menu, 0, kFirstSubmenu, kHierarchicalFontMenuOption, &submenus), noErr);
    ASSERT_GT(submenus, 0u);
    const Texts built = Shown(menu);
    // The submenus have consecutive IDs from the one that was passed in: with three of them, 200,
    // 201 and 202.
    const auto firstBuild = [&] {
        std::vector<MenuID> ids(submenus);
        std::iota(ids.begin(), ids.end(), kFirstSubmenu);
        return ids;
    }();
    // Marks the submenus of this build, which the rebuild must replace.
    for (const MenuID id : firstBuild)
        AppendMenu(GetMenuHandle(id), Counted("Stale"));

    MarkFontsOutOfDate(menu);

    ItemCount rebuilt = 0;
    EXPECT_EQ(UpdateStandardFontMenu(menu, &rebuilt), noErr);
    EXPECT_EQ(Shown(menu), built);
    // The update reports the submenus it made, which for an unchanged set of fonts are as many as
    // before.
    EXPECT_EQ(rebuilt, submenus);
    for (const MenuID id : firstBuild) {
        ASSERT_NE(GetMenuHandle(id), nullptr) << id;
        // The item appended to each first submenu is gone only if the submenu was made anew. The
        // ID is then deleted, because these menus are installed and not owned by the fixture.
        EXPECT_NE(Shown(GetMenuHandle(id)).back(), "Stale") << id;
        DeleteMenu(id);
    }
}

// Interrupts an update at many points and checks what the record then says about the menu. The
// record must never claim more items or submenus than there are, or the next update would delete
// the application's own items.
TEST_F(MenuModelTest, AFontMenuUpdateThatMemoryCutsShortNamesOnlyTheFontsAndTheirSubmenus)
{
    constexpr MenuID kFirstSubmenu = 200;
    // Each run builds the menu from every installed font: the allocations let through grow by steps.
    constexpr std::size_t kMostAllocations = 1 << 20;
    FailingAllocations::LoadTheUnwinder();
    for (const OptionBits options : { 0u, OptionBits { kHierarchicalFontMenuOption } }) {
        const MenuRef menu = Make("Own");
        ASSERT_EQ(CreateStandardFontMenu(menu, 0, kFirstSubmenu, options, nullptr), noErr);
        // Stands after the fonts as "Own" stands before them, so a range that is off at either end
        // takes in one of the two names.
        AppendMenu(menu, Counted("Mine"));
        MarkFontsOutOfDate(menu);
        // One undisturbed update comes first, and its result is what the menu has to return to
        // after each interrupted one.
        ASSERT_EQ(UpdateStandardFontMenu(menu, nullptr), noErr);
        const Texts whole = Shown(menu);
        const UInt16 submenus = FontRecordOf(menu).hierMenuCount;

        bool refused = true;
        // The step grows with the number: 0, 1, 2 and so on up to 8, then 10, 12 and 14, about an
        // eighth more each time. The loop ends after the first run in which no allocation was
        // refused.
        for (std::size_t allowed = 0; refused && allowed < kMostAllocations; allowed += 1 + allowed / 8) {
            MarkFontsOutOfDate(menu);
            FailingRun run(allowed, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kBoth);
            const OSStatus status = run.During([&] { return UpdateStandardFontMenu(menu, nullptr); });
            refused = run.Refused();
            const FontMenuProperty record = FontRecordOf(menu);
            const Texts shown = Shown(menu);
            // The record names the fonts that are in the menu, and no more: what follows is the application's.
            ASSERT_LE(record.firstItem + record.itemCount, shown.size() + 1) << allowed << " allowed";
            const Texts named(
                shown.begin() + record.firstItem - 1, shown.begin() + record.firstItem - 1 + record.itemCount);
            EXPECT_EQ(std::ranges::count(named, "Own") + std::ranges::count(named, "Mine"), 0) << allowed << " allowed";
            // Submenus are numbered without gaps, so the ID just after the counted ones must
            // belong to no menu. A menu there would be left over by a run that failed before it
            // counted it.
            EXPECT_EQ(GetMenuHandle(static_cast<MenuID>(kFirstSubmenu + record.hierMenuCount)), nullptr)
                << allowed << " allowed: a submenu that the record does not count";
            // A failed update has to leave the seed at 0, so that the next one rebuilds. A
            // successful update must have given it another value.
            EXPECT_EQ(status != noErr, record.seed == 0) << allowed << " allowed";

            MarkFontsOutOfDate(menu);
            ASSERT_EQ(UpdateStandardFontMenu(menu, nullptr), noErr) << allowed << " allowed";
            EXPECT_EQ(Shown(menu), whole) << allowed << " allowed, options " << options;
            EXPECT_EQ(FontRecordOf(menu).hierMenuCount, submenus) << allowed << " allowed";
            // Leaves the loop at the first amount of memory that goes wrong, since later runs
            // would start from a menu that is already damaged.
            if (testing::Test::HasFailure())
                break;
        }
        EXPECT_FALSE(refused) << "an update needs more allocations";
        for (MenuID id = kFirstSubmenu; id < kFirstSubmenu + submenus; ++id)
            DeleteMenu(id);
    }
}

// Each refused call is followed by a look at the state it might have changed, or by the same call
// with good arguments.
TEST_F(MenuModelTest, RefusedCallsChangeNothing)
{
    const MenuRef menu = Make("a;b");
    EXPECT_EQ(SetNextMenu(menu, menu), paramErr);
    EXPECT_EQ(GetNextMenu(menu), nullptr);
    EXPECT_NE(SetSubmenuParentChoosable(menu, 9, true), noErr);
    EXPECT_NE(SetSubmenuParentChoosable(nullptr, 1, true), noErr);
    EXPECT_EQ(SetSubmenuParentChoosable(menu, 1, true), noErr);

    // A text title takes the place of an icon title altogether; the menu owns the suite and disposes of it.
    IconSuiteRef suite = nullptr;
    // The suite passes to the menu with the one call that succeeds. The two refused calls before
    // it must not have taken it.
    ASSERT_EQ(NewIconSuite(&suite), noErr);
    EXPECT_EQ(SetMenuTitleIcon(menu, kMenuIconResourceType, suite), paramErr);
    EXPECT_EQ(SetMenuTitleIcon(menu, kMenuIconSuiteType, nullptr), paramErr);
    EXPECT_EQ(SetMenuTitleIcon(menu, kMenuIconSuiteType, suite), noErr);
    UInt32 type = kMenuNoIcon;
    void* icon = nullptr;
    EXPECT_EQ(GetMenuTitleIcon(menu, &type, &icon), noErr);
    EXPECT_EQ(std::pair(type, icon), std::pair(UInt32 { kMenuIconSuiteType }, static_cast<void*>(suite)));
    SetMenuTitleWithKyString(menu, KYSTR("Text"));
    EXPECT_EQ(GetMenuTitleIcon(menu, &type, &icon), noErr);
    // With a text title there is neither an icon type nor a pointer left, so no one can get hold
    // of the suite that the menu has disposed of.
    EXPECT_EQ(std::pair(type, icon), std::pair(UInt32 { kMenuNoIcon }, static_cast<void*>(nullptr)));
}

TEST_F(MenuModelTest, ADuplicateOwnsACopyOfItsTitleIconSuite)
{
    const MenuRef menu = Make("a");
    IconSuiteRef suite = nullptr;
    ASSERT_EQ(NewIconSuite(&suite), noErr);
    ASSERT_EQ(SetMenuTitleIcon(menu, kMenuIconSuiteType, suite), noErr);
    MenuRef copy = nullptr;
    ASSERT_EQ(DuplicateMenu(menu, &copy), noErr);
    // The copy is handed to the fixture at once, so it is released with the other menus even if a
    // check below fails.
    Own(copy);

    UInt32 type = kMenuNoIcon;
    void* icon = nullptr;
    EXPECT_EQ(GetMenuTitleIcon(copy, &type, &icon), noErr);
    EXPECT_EQ(type, UInt32 { kMenuIconSuiteType });
    EXPECT_NE(icon, nullptr);
    EXPECT_NE(icon, static_cast<void*>(suite)) << "both menus would dispose of one suite";
}

// A width and height of -1 mean that the menu has not been measured yet. The font part then walks
// along the limits of the accepted sizes.
TEST_F(MenuModelTest, NewMenuHasItsDefaultsAndARefusedFontChangesNothing)
{
    const MenuRef menu = Make("a");
    SInt16 fontID = -1;
    UInt16 fontSize = 99;
    ASSERT_EQ(GetMenuFont(menu, &fontID, &fontSize), noErr);
    EXPECT_EQ(std::pair(fontID, fontSize), std::pair(SInt16 { 0 }, UInt16 { 0 }));
    EXPECT_EQ(GetMenuWidth(menu), -1);
    EXPECT_EQ(GetMenuHeight(menu), -1);
    EXPECT_EQ(GetMenuRetainCount(menu), 1u);
    EXPECT_EQ(_GetMenuTitleFont(menu), kThemeMenuTitleFont);
    EXPECT_EQ(_GetMenuWindowLevel(menu), DwWindowLevelForKey(kDwBaseWindowLevelKey));

    const struct {
        UInt16 size;
        OSStatus status;
    } cases[] = { { 9, noErr }, { 8, paramErr }, { 24, noErr }, { 25, paramErr }, { 0, noErr } };
    UInt16 stored = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(SetMenuFont(menu, 0, c.size), c.status) << c.size;
        // Keeps the last size that was accepted, which is what the menu must still have after a
        // refusal.
        stored = c.status == noErr ? c.size : stored;
        GetMenuFont(menu, nullptr, &fontSize);
        EXPECT_EQ(fontSize, stored) << c.size;
    }
    EXPECT_EQ(SetMenuFont(menu, 32000, 12), paramErr) << "a font that has no name";
    GetMenuFont(menu, &fontID, &fontSize);
    EXPECT_EQ(std::pair(fontID, fontSize), std::pair(SInt16 { 0 }, UInt16 { 0 }));

    const ReportLog log;
    EXPECT_EQ(GetMenuRetainCount(reinterpret_cast<MenuRef>(-1)), 0u);
    EXPECT_TRUE(log.HasLabel("exception_GetMenuData_MenuRefIsNegativeOne"));
}

// A new default level is taken only if it is higher than the present one, and a minimum width
// changes only a width that has been measured.
TEST_F(MenuModelTest, TheDefaultWindowLevelOnlyRisesAndAMinimumWidthRaisesOnlyAValidWidth)
{
    // The default level is the process's.
    if (RanInFreshProcess())
        return;
    const SInt32 level = _GetDefaultMenuWindowLevel();
    EXPECT_EQ(level, DwWindowLevelForKey(kDwPopUpMenuWindowLevelKey));
    // Setting the same level and setting a lower one both leave the default where it is.
    for (const SInt32 lower : { level, level - 1 }) {
        _SetDefaultMenuWindowLevel(lower);
        EXPECT_EQ(_GetDefaultMenuWindowLevel(), level);
    }
    _SetDefaultMenuWindowLevel(level + 5);
    EXPECT_EQ(_GetDefaultMenuWindowLevel(), level + 5);

    const MenuRef menu = Make("One;Two");
    CalcMenuSize(menu);
    const SInt16 width = GetMenuWidth(menu);
    ASSERT_GT(width, 0);
    EXPECT_EQ(_SetMenuMinimumWidth(menu, UInt32(width - 1)), noErr);
    EXPECT_EQ(GetMenuWidth(menu), width);
    EXPECT_EQ(_SetMenuMinimumWidth(menu, UInt32(width + 100)), noErr);
    EXPECT_EQ(GetMenuWidth(menu), width + 100);
    // With the size invalid the width reads -1. The new minimum must not replace it, or the menu
    // would seem to have been measured.
    InvalidateMenuSize(menu);
    EXPECT_EQ(_SetMenuMinimumWidth(menu, UInt32(width + 200)), noErr);
    EXPECT_EQ(GetMenuWidth(menu), -1);
}

// The submenu has no handler for the command and must pass it on. Two menus hold it, and only the
// one that took it first is asked, unless another target has been set.
TEST_F(MenuModelTest, ACommandOfASubmenuGoesToItsNextTargetElseToItsFirstParent)
{
    const MenuRef first = Make("Sub", 10), second = Make("Sub", 11), submenu = Make("Go", 12), next = Make("x", 13);
    SetMenuItemHierarchicalMenu(first, 1, submenu);
    SetMenuItemHierarchicalMenu(second, 1, submenu);
    std::vector<MenuRef> reached;
    const EventTypeSpec process = { kEventClassCommand, kEventCommandProcess };
    struct Catch {
        MenuRef menu;
        std::vector<MenuRef>* reached;
    };
    Catch catches[] = { { first, &reached }, { second, &reached }, { next, &reached } };
    for (Catch& c : catches)
        InstallEventHandler(
            GetMenuEventTarget(c.menu),
            [](EventHandlerCallRef, EventRef, void* inCatch) -> OSStatus {
                const auto* caught = static_cast<Catch*>(inCatch);
                caught->reached->push_back(caught->menu);
                return noErr;
            },
            1, &process, &c, nullptr);

    // Sends one command from the submenu's item and answers which menus saw it. The exchange
    // empties the list at the same time, so the second call does not repeat what the first one
    // found.
    const auto send = [&] {
        PxCommand command {};
        command.attributes = kPxCommandFromMenu;
        command.commandID = 'tcmd';
        command.menu = { submenu, 1 };
        Owned<EventRef, ReleaseEvent> event;
        CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, event.Out());
        SetEventParameter(event, kEventParamDirectObject, typePxCommand, sizeof(command), &command);
        EXPECT_EQ(SendEventToEventTarget(event, GetMenuEventTarget(submenu)), noErr);
        return std::exchange(reached, {});
    };
    EXPECT_EQ(send(), std::vector { first });
    EXPECT_EQ(_SetNextMenuCommandTarget(submenu, reinterpret_cast<PxObjectRef>(next)), noErr);
    EXPECT_EQ(send(), std::vector { next });
}

// The same parent is entered twice, as when two items of one menu hold the submenu. Removing it
// once has to leave the other entry, and with it the first parent.
TEST_F(MenuModelTest, TakingAParentAwayRemovesOneOfItsLinks)
{
    const MenuRef menu = Make("sub;b"), submenu = Make("s");
    SetMenuItemHierarchicalMenu(menu, 1, submenu);
    MenuData* const parent = GetMenuData(menu);
    MenuData* const child = GetMenuData(submenu);
    AddParentMenu(child, menu);
    ASSERT_EQ(child->GetParents(), (std::vector { menu, menu }));
    RemoveParentMenu(child, parent);
    EXPECT_EQ(child->GetParents(), std::vector { menu });
    EXPECT_EQ(GetFirstParent(child), parent);
}

// Checks the reports as well as the results, because some of these calls answer correctly and
// still report that the state they met was odd.
TEST_F(MenuModelTest, SubmenuCallsReportWhatTheyRefuseInTheirOwnWords)
{
    const MenuRef menu = Make("sub;b"), other = Make("o"), submenu = Make("s");
    {
        const ReportLog log;
        EXPECT_EQ(GetMenuItemHierarchicalMenu(menu, 1, nullptr), paramErr);
        EXPECT_EQ(GetMenuItemHierarchicalID(menu, 1, nullptr), paramErr);
        ASSERT_EQ(log.Reports().size(), 2u);
        EXPECT_EQ(log.Reports()[0].text, "Plexa: outHierMenu != nil");
        EXPECT_EQ(log.Reports()[1].text, "Plexa: outHierID != nil");
    }

    SetMenuItemHierarchicalMenu(menu, 1, submenu);
    MenuData* const child = GetMenuData(submenu);
    {
        const ReportLog log;
        // The submenu has a single parent, and another menu is named. The call reports it and
        // leaves the real parent in the list.
        RemoveParentMenu(child, GetMenuData(other));
        EXPECT_EQ(log.Reports().size(), 1u) << "a single parent that is not the one taken away";
        EXPECT_EQ(child->GetParents(), std::vector { menu });
    }

    MenuData* const parent = GetMenuData(menu);
    MenuItemIndex item = 0;
    ASSERT_TRUE(FindMenuParentItem(child, parent, &item));
    EXPECT_EQ(item, 1);
    const ReportLog log;
    // The first search remembers the item, and the second finds it without a report. Setting the
    // remembered item to 0 while the submenu is still remembered makes the next search report it
    // and yet find the item again.
    ASSERT_TRUE(FindMenuParentItem(child, parent, &item)) << "the cached item";
    EXPECT_TRUE(log.Reports().empty());
    parent->SetSubmenuItemCache(0);
    EXPECT_TRUE(FindMenuParentItem(child, parent, &item));
    EXPECT_EQ(log.Reports().size(), 1u) << "a cached submenu without its item";
}

TEST_F(MenuModelTest, CommandSearchFindsASubmenuInstalledAfterAFailedSearch)
{
    // The failed search caches the menu's commands; the submenu it met first must not end the next search there.
    constexpr MenuID kLateID = 140;
    const MenuRef menu = Make("met;sub;b"), met = Make("m");
    SetMenuItemHierarchicalMenu(menu, 1, met);
    // Item 2 names a submenu only by ID, and no menu with that ID is installed yet. It comes
    // later, after a search has already failed and filled the cache.
    SetMenuItemHierarchicalID(menu, 2, kLateID);
    EXPECT_EQ(CountMenuItemsWithCommandID(menu, 'late'), 0u);
    EXPECT_NE(GetIndMenuItemWithCommandID(menu, 'late', 1, nullptr, nullptr), noErr);
    const MenuRef late = Make("x", kLateID);
    SetMenuItemCommandID(late, 1, 'late');
    // The menu has to be installed for its ID to be found. The search after this must look the ID
    // up again and not rely on what it learnt before.
    InsertMenu(late, kInsertHierarchicalMenu);
    MenuRef found = nullptr;
    EXPECT_EQ(GetIndMenuItemWithCommandID(menu, 'late', 1, &found, nullptr), noErr);
    EXPECT_EQ(found, late);
    DeleteMenu(kLateID);
}

// Each of the two menus is the other's submenu. The key search, the command count and the
// recursive flattening all have to come to an end.
TEST_F(MenuModelTest, WalksDoNotEnterAMenuOnTheirOwnPath)
{
    const MenuRef menu = Make("loop/L;b"), inner = Make("back;c/C");
    SetMenuItemHierarchicalMenu(menu, 1, inner);
    SetMenuItemHierarchicalMenu(inner, 1, menu);
    InsertMenu(menu, 0);
    // No item has this key, so the search has to go through everything before it can answer 0.
    // This is the case that would go on for ever in a ring.
    EXPECT_EQ(MenuKey('z'), 0);
    EXPECT_EQ(MenuKey('c'), GetMenuID(inner) << 16 | 2);
    EXPECT_EQ(CountMenuItemsWithCommandID(menu, 'none'), 0u);
    Ref<KyArrayRef> flat;
    EXPECT_EQ(_FlattenMenuItems(menu, true, kFlatMenuVersionOne, flat.Out()), noErr);
    // The ring is cut before the fixture releases the menus, since each of them holds a reference
    // to the other.
    SetMenuItemHierarchicalMenu(inner, 1, nullptr);
    ClearMenuBar();
}

// Without a menu bar window the root menu has no window to name and answers 0. Once its content
// view is put into a window, it has to answer that window's number.
TEST_F(MenuModelTest, TheRootMenuWithoutABarWindowAnswersTheWindowOfItsContentView)
{
    // The bar's window, once made, lasts as long as the process.
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(_GetMenuBarWindow(false), nullptr);
    const Owned<MenuRef, ReleaseMenu> root(AcquireRootMenu());
    EXPECT_EQ(_PxMenuGetDwWindowID(root), 0u);

    const Rect bounds { 100, 100, 200, 200 };
    Owned<WindowRef, DisposeWindow> window;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, window.Out()), noErr);
    PxViewRef view = nullptr;
    ASSERT_EQ(PxMenuGetContentView(root, kThemeMenuTypePullDown, &view), noErr);
    ASSERT_EQ(PxViewAddSubview(PxViewGetRoot(window), view), noErr);
    EXPECT_EQ(_PxMenuGetDwWindowID(root), GetNativeWindowFromWindowRef(window));
    EXPECT_NE(_PxMenuGetDwWindowID(root), 0u);
    // Takes the view out again while the window still exists. The window is disposed of at the end
    // of the test, and the view belongs to the root menu.
    PxViewRemoveFromSuperview(view);
}

// A view is asked for its menu and item three times over: after the items have moved, while the
// menu is closed, and after the menu has gone. The two refusals differ, with paramErr for a closed
// menu and menuInvalidErr for one that no longer exists.
TEST_F(MenuModelTest, AnItemViewFindsItsItemAgainAndCancelsOnlyTheTrackingOfItsOpenMenu)
{
    const auto viewOf = [](MenuRef inMenu, MenuItemIndex inItem) {
        PxViewRef view = nullptr;
        EXPECT_EQ(_PxMenuSetItemViewClass(inMenu, inItem, kPxViewClassID, nullptr), noErr);
        EXPECT_EQ(_PxMenuGetItemView(inMenu, inItem, kThemeMenuTypePopUp, &view), noErr);
        return view;
    };
    const MenuRef menu = Make("a;b;c");
    const PxViewRef view = viewOf(menu, 2);
    ASSERT_NE(view, nullptr);
    InsertMenuItem(menu, Counted("new"), 0);
    MenuRef found = nullptr;
    MenuItemIndex item = 0;
    EXPECT_TRUE(_PxMenuItemViewIsContainedInMenu(view, &found, &item));
    EXPECT_EQ(found, menu);
    EXPECT_EQ(item, 3) << "the view moved down with its item";
    EXPECT_EQ(_PxMenuItemViewCancelMenuTracking(view, true, 0), paramErr) << "the menu is not open";

    // A view kept after its menu went is in no menu that can be cancelled.
    const MenuRef gone = NewMenu(129, Counted("Gone"));
    AppendMenu(gone, Counted("x"));
    // The extra reference keeps the view alive beyond its menu.
    const auto kept = Retained(viewOf(gone, 1));
    DisposeMenu(gone);
    const ReportLog log;
    EXPECT_FALSE(_PxMenuItemViewIsContainedInMenu(kept, nullptr, nullptr));
    EXPECT_EQ(_PxMenuItemViewCancelMenuTracking(kept, true, 0), menuInvalidErr);
    EXPECT_TRUE(log.HasLabel("exception_PxMenuItemViewCancelMenuTracking_InvalidMenu"));
}

// While an item has the submenu character, its mark is the ID of the submenu. Changing the mark
// from 5 to 7 must move the link from the first menu to the second.
TEST_F(MenuModelTest, AClassicSubmenuItemsMarkNamesItsSubmenuWhileItsWholeLowByteIsTheMark)
{
    constexpr MenuID kFirstID = 5, kSecondID = 7;
    const MenuRef parent = Make("Sub;Plain"), first = Make("a", kFirstID), second = Make("b", kSecondID);
    for (const MenuRef submenu : { first, second })
        InsertMenu(submenu, kInsertHierarchicalMenu);
    // Gives the parents as a vector, so that a submenu with no parents compares as an empty one
    // whether the call answers a null array or an empty array.
    const auto parentsOf = [](MenuRef inMenu) {
        Ref<KyArrayRef> parents;
        EXPECT_EQ(_PxMenuCopyParents(inMenu, parents.Out()), noErr);
        std::vector<MenuRef> found;
        for (KyIndex index = 0; parents != nullptr && index < KyArrayGetCount(parents); ++index)
            found.push_back(static_cast<MenuRef>(const_cast<void*>(KyArrayGetValueAtIndex(parents, index))));
        return found;
    };
    SetItemCmd(parent, 1, kMenuCmdSubmenu);
    SetItemMark(parent, 1, kFirstID);
    EXPECT_EQ(parentsOf(first), std::vector { parent });
    SetItemMark(parent, 1, kSecondID);
    EXPECT_EQ(parentsOf(first), std::vector<MenuRef> {});
    EXPECT_EQ(parentsOf(second), std::vector { parent });
    EXPECT_EQ(Read(GetItemMark, parent, 1), kSecondID);

    SetItemMark(parent, 2, 0x141);
    // 0x141 is 0x100 + 0x41, and only the low byte is kept. Setting 0x41 after the measure
    // therefore changes nothing.
    EXPECT_EQ(Read(GetItemMark, parent, 2), 0x41);
    CalcMenuSize(parent);
    SetItemMark(parent, 2, 0x41);
    EXPECT_FALSE(IsMenuSizeInvalid(parent)) << "the same low byte is no change";
    CheckMenuItem(parent, 2, true);
    EXPECT_EQ(Read(GetItemMark, parent, 2), kCheckCharCode);
    for (const MenuID id : { kFirstID, kSecondID })
        DeleteMenu(id);
}

// The title can be stored as the classic character 0x14 or as the private-use character 0xF8FF.
// Read as classic text both give 0x14, while the stored string keeps the character it was given.
TEST_F(MenuModelTest, TheSystemMenusTitleReadsAsItsOneClassicCharacterWhicheverItStores)
{
    const MenuRef menu = Make("a");
    const auto title = [&] {
        Str255 text {};
        GetMenuTitle(menu, text);
        return std::string(text + 1, text + 1 + text[0]);
    };
    ASSERT_EQ(SetMenuTitle(menu, Counted("\x14")), noErr);
    EXPECT_EQ(title(), "\x14");
    KyStringRef stored = nullptr;
    ASSERT_EQ(CopyMenuTitleAsKyString(menu, &stored), noErr);
    EXPECT_EQ(KyStringGetCharacterAtIndex(stored, 0), 0x14);
    KyRelease(stored);
    const UniChar privateUse = 0xF8FF;
    const auto other = Adopted(KyStringCreateWithCharacters(nullptr, &privateUse, 1));
    ASSERT_EQ(SetMenuTitleWithKyString(menu, other), noErr);
    EXPECT_EQ(title(), "\x14");
    ASSERT_EQ(SetMenuTitle(menu, Counted("File")), noErr);
    EXPECT_EQ(title(), "File");

    // An unset default menu font reads as the theme's menu item font.
    MenuFontSpec saved {}, font {};
    // The default font is shared by the whole process. It is saved, cleared, read and put back
    // before the checks, so a failed check cannot leave it changed for other tests.
    _GetDefaultMenuFont(&saved);
    const MenuFontSpec unset {};
    _SetDefaultMenuFont(&unset);
    _GetDefaultMenuFont(&font);
    _SetDefaultMenuFont(&saved);
    EXPECT_EQ(font.fontType, kMenuFontTheme);
    EXPECT_EQ(font.u.themeFont, kThemeMenuItemFont);
}

namespace {

/// A definition that measures every menu as 100 by 40 pixels, or leaves it unmeasured while told to.
struct MeasuringDefinition {
    // Static because the procedure is a plain function pointer that gets no context of its own. A
    // test that sets it has to set it back.
    static inline bool sRefuses = false;

    static void Proc(SInt16 inMessage, MenuRef inMenu, Rect*, Point, SInt16*)
    {
        // Only the message that asks for the size does anything. While refusing, the procedure
        // returns without setting width or height, and the caller can tell by that.
        if (inMessage != kMenuSizeMsg || sRefuses)
            return;
        SetMenuWidth(inMenu, 100);
        SetMenuHeight(inMenu, 40);
    }
};

}

// Covers the creation of a custom menu, for which conditions a measure remains valid, which width
// wins, and a procedure that does not measure.
TEST_F(MenuModelTest, AMenuOfItsOwnProcedureIsMeasuredByItForTheTypeScreenAndBoundsAskedFor)
{
    // The pointer starts out as something other than null, so the null below shows that a refused
    // creation clears its result.
    MenuRef menu = reinterpret_cast<MenuRef>(1);
    MenuDefSpec definition { 2, { MeasuringDefinition::Proc } };
    EXPECT_EQ(CreateCustomMenu(&definition, 1, 0, &menu), paramErr);
    EXPECT_EQ(menu, nullptr);
    definition = { kMenuDefProcPtr, { nullptr } };
    EXPECT_EQ(CreateCustomMenu(&definition, 1, 0, &menu), paramErr);
    definition.u.defProc = MeasuringDefinition::Proc;
    ASSERT_EQ(CreateCustomMenu(&definition, 1, 0, &menu), noErr);
    Own(menu);
    MenuDefSpec stored {};
    ASSERT_EQ(GetMenuDefinition(menu, &stored), noErr);
    EXPECT_EQ(stored.defType, UInt32 { kMenuDefProcPtr });
    EXPECT_EQ(stored.u.defProc, MeasuringDefinition::Proc);

    EXPECT_TRUE(IsMenuSizeInvalid(menu));
    ASSERT_EQ(_CalcMenuSizeOnDevice(menu, kThemeMenuTypePullDown, nullptr, nullptr), noErr);
    EXPECT_EQ(std::pair(GetMenuWidth(menu), GetMenuHeight(menu)), std::pair(SInt16 { 100 }, SInt16 { 40 }));
    const Rect bounds { 0, 0, 300, 300 };
    // A measure is valid for the type, screen and bounds it was made for. No screen and the main
    // screen count as the same, while another type or other bounds need a new measure.
    EXPECT_FALSE(_IsMenuSizeInvalidOnDevice(menu, kThemeMenuTypePullDown, nullptr, nullptr));
    EXPECT_FALSE(_IsMenuSizeInvalidOnDevice(menu, kThemeMenuTypePullDown, GetMainDevice(), nullptr));
    EXPECT_TRUE(_IsMenuSizeInvalidOnDevice(menu, kThemeMenuTypePopUp, nullptr, nullptr));
    EXPECT_TRUE(_IsMenuSizeInvalidOnDevice(menu, kThemeMenuTypePullDown, nullptr, &bounds));
    ASSERT_EQ(_CalcMenuSizeOnDevice(menu, kThemeMenuTypePopUp, nullptr, &bounds), noErr);
    EXPECT_FALSE(_IsMenuSizeInvalidOnDevice(menu, kThemeMenuTypePopUp, nullptr, &bounds));
    // Only the latest measure is kept, so measuring as a pop-up has made the one for pulling down
    // stale again.
    EXPECT_TRUE(_IsMenuSizeInvalidOnDevice(menu, kThemeMenuTypePullDown, nullptr, nullptr));

    // A width set while the size is stale wins over the measure, and the minimum over both.
    InvalidateMenuSize(menu);
    SetMenuWidth(menu, 200);
    ASSERT_EQ(_CalcMenuSizeOnDevice(menu, kThemeMenuTypePullDown, nullptr, nullptr), noErr);
    EXPECT_EQ(std::pair(GetMenuWidth(menu), GetMenuHeight(menu)), std::pair(SInt16 { 200 }, SInt16 { 40 }));
    // The menu measures 100 by itself and was set to 200. A minimum of 250 is above both and
    // becomes the width after the next measure.
    _SetMenuMinimumWidth(menu, 250);
    InvalidateMenuSize(menu);
    ASSERT_EQ(_CalcMenuSizeOnDevice(menu, kThemeMenuTypePullDown, nullptr, nullptr), noErr);
    EXPECT_EQ(GetMenuWidth(menu), 250);

    InvalidateMenuSize(menu);
    MeasuringDefinition::sRefuses = true;
    EXPECT_EQ(_CalcMenuSizeOnDevice(menu, kThemeMenuTypePullDown, nullptr, nullptr), userCanceledErr);
    // Set back straight after the call and before the checks, so that no other measure meets the
    // refusal.
    MeasuringDefinition::sRefuses = false;
    EXPECT_EQ(std::pair(GetMenuWidth(menu), GetMenuHeight(menu)), std::pair(SInt16 { -1 }, SInt16 { -1 }));
    EXPECT_TRUE(IsMenuSizeInvalid(menu));
}

// Linked menus are measured as one: the call on the first makes both valid, and making the second
// stale shows through to the first.
TEST_F(MenuModelTest, ALinkedMenuIsStaleWhileAnyMenuAfterItIsAndOneMeasureMakesThemAllValid)
{
    const MenuRef first = Make("a;-;b"), second = Make("-;c;-", 129);
    // The attribute is set on the first menu only, yet the separators of the second are condensed
    // with it.
    ASSERT_EQ(ChangeMenuAttributes(first, kMenuAttrCondenseSeparators, 0), noErr);
    ASSERT_EQ(SetNextMenu(first, second), noErr);
    CalcMenuSize(first);
    EXPECT_FALSE(IsMenuSizeInvalid(first));
    EXPECT_FALSE(IsMenuSizeInvalid(second));
    // The separators at the seam are one run: the first of it stays, and the one at the end goes.
    EXPECT_EQ(Shown(first), (Texts { "a", "-", "b", "-", "c" }));
    InvalidateMenuSize(second);
    EXPECT_TRUE(IsMenuSizeInvalid(first));
    EXPECT_TRUE(IsMenuSizeInvalid(second));
}

// Both settings are read back as they were set. Leaving out the mark column also makes a measured
// size stale, whereas the callout is just stored as two numbers.
TEST_F(MenuModelTest, TheMarkColumnAndTheCalloutAreKeptAsSet)
{
    const MenuRef menu = Make("a");
    EXPECT_FALSE(GetMenuExcludesMarkColumn(menu));
    CalcMenuSize(menu);
    ASSERT_EQ(SetMenuExcludesMarkColumn(menu, true), noErr);
    EXPECT_TRUE(GetMenuExcludesMarkColumn(menu));
    EXPECT_TRUE(IsMenuSizeInvalid(menu)) << "the items move left";
    ASSERT_EQ(SetMenuExcludesMarkColumn(menu, false), noErr);
    EXPECT_FALSE(GetMenuExcludesMarkColumn(menu));

    // Both start at 9 so that the zeros are seen to come from the call. Below, each is read alone
    // with null for the other, which the call accepts.
    UInt32 location = 9, offset = 9;
    ASSERT_EQ(_GetMenuCallout(menu, &location, &offset), noErr);
    EXPECT_EQ(std::pair(location, offset), std::pair(0u, 0u));
    ASSERT_EQ(_SetMenuCallout(menu, 3, 12), noErr);
    ASSERT_EQ(_GetMenuCallout(menu, &location, nullptr), noErr);
    ASSERT_EQ(_GetMenuCallout(menu, nullptr, &offset), noErr);
    EXPECT_EQ(std::pair(location, offset), std::pair(3u, 12u));
    EXPECT_EQ(_SetMenuCallout(nullptr, 3, 12), menuInvalidErr);
}

// Two handlers on one menu both return noErr, which would normally end the event's way. The notice
// of a title has to reach both anyway, and through either of the title calls.
TEST_F(MenuModelTest, ANewTitleIsToldToEveryHandlerOfTheMenuAlone)
{
    const MenuRef menu = Make("a");
    struct Told {
        int count = 0;
        MenuRef menu = nullptr;
    } told[2];
    const EventTypeSpec titleChanged = { kEventClassMenu, kEventMenuTitleChanged };
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* inTold) -> OSStatus {
        auto& heard = *static_cast<Told*>(inTold);
        ++heard.count;
        GetEventParameter(
            inEvent, kEventParamDirectObject, typeMenuRef, nullptr, sizeof(heard.menu), nullptr, &heard.menu);
        return noErr;
    };
    for (Told& heard : told)
        InstallEventHandler(GetMenuEventTarget(menu), note, 1, &titleChanged, &heard, nullptr);

    SetMenuTitle(menu, Counted("New"));
    for (const Told& heard : told) {
        EXPECT_EQ(heard.count, 1) << "a handler that takes the notice does not keep it from the others";
        EXPECT_EQ(heard.menu, menu);
    }
    SetMenuTitleWithKyString(menu, KYSTR("Other"));
    // Two changes told to two handlers make four.
    EXPECT_EQ(told[0].count + told[1].count, 4);
}

// A submenu lists each menu that holds it once, in the order in which they took it, and forgets a menu when one of its
// items lets the submenu go; a submenu named by an ID is linked only once a look-up finds it installed.
TEST_F(MenuModelTest, ASubmenuKnowsEachMenuThatHoldsItOnceAndForgetsAMenuThatLetsItGo)
{
    constexpr MenuID kFirstID = 20, kSecondID = 21, kLateID = 22;
    const MenuRef first = Make("a;b", kFirstID), second = Make("c;d", kSecondID), submenu = Make("s", 200);
    const auto parentsOf = [](MenuRef inMenu) {
        Ref<KyArrayRef> parents;
        EXPECT_EQ(_PxMenuCopyParents(inMenu, parents.Out()), noErr);
        std::vector<MenuRef> found;
        for (KyIndex index = 0; parents != nullptr && index < KyArrayGetCount(parents); ++index)
            found.push_back(static_cast<MenuRef>(const_cast<void*>(KyArrayGetValueAtIndex(parents, index))));
        return found;
    };
    // The fifth step shows the less obvious rule: item 2 of the first menu lets the submenu go
    // while item 1 still holds it, and the first menu leaves the list all the same.
    const struct {
        MenuRef menu;
        MenuItemIndex item;
        MenuRef attached;
        std::vector<MenuRef> parents;
    } steps[] = {
        { first, 1, submenu, { first } },
        { first, 1, submenu, { first } },
        { second, 2, submenu, { first, second } },
        { first, 2, submenu, { first, second } },
        { first, 2, nullptr, { second } },
        { second, 2, nullptr, {} },
    };
    for (const auto& step : steps) {
        EXPECT_EQ(SetMenuItemHierarchicalMenu(step.menu, step.item, step.attached), noErr);
        EXPECT_EQ(parentsOf(submenu), step.parents) << "item " << step.item;
    }
    MenuRef found = nullptr;
    EXPECT_EQ(GetMenuItemHierarchicalMenu(first, 1, &found), noErr);
    EXPECT_EQ(found, submenu) << "the first item holds it still";

    // Attaching to a classic submenu item clears its command and mark, and the menu its mark named loses the link.
    const MenuRef classic = Make("x", kLateID + 1), named = Make("n", kSecondID + 100);
    InsertMenu(named, kInsertHierarchicalMenu);
    SetItemCmd(classic, 1, kMenuCmdSubmenu);
    SetItemMark(classic, 1, kSecondID + 100);
    // The mark alone names the menu. This look-up finds it installed and enters the classic menu
    // as its parent.
    EXPECT_EQ(GetMenuItemHierarchicalMenu(classic, 1, &found), noErr);
    EXPECT_EQ(parentsOf(named), std::vector { classic });
    EXPECT_EQ(SetMenuItemHierarchicalMenu(classic, 1, submenu), noErr);
    EXPECT_EQ(Read(GetItemCmd, classic, 1), 0);
    EXPECT_EQ(Read(GetItemMark, classic, 1), 0);
    EXPECT_EQ(parentsOf(named), std::vector<MenuRef> {});
    DeleteMenu(kSecondID + 100);

    // An ID that no installed menu has is kept, and links its menu at the first look-up after the menu comes.
    EXPECT_EQ(SetMenuItemHierarchicalID(second, 1, kLateID), noErr);
    const MenuRef late = Make("l", kLateID);
    InsertMenu(late, kInsertHierarchicalMenu);
    // Installing the menu does not link it yet. Only the look-up on the next line finds it by its
    // ID and enters the parent, and an ID of 0 takes the link away again.
    EXPECT_EQ(parentsOf(late), std::vector<MenuRef> {});
    EXPECT_EQ(GetMenuItemHierarchicalMenu(second, 1, &found), noErr);
    EXPECT_EQ(found, late);
    EXPECT_EQ(parentsOf(late), std::vector { second });
    EXPECT_EQ(SetMenuItemHierarchicalID(second, 1, 0), noErr);
    EXPECT_EQ(parentsOf(late), std::vector<MenuRef> {});
    DeleteMenu(kLateID);
    // These two items still hold the submenu, so it is taken from them before the menus are
    // released.
    for (const MenuRef holder : { first, classic })
        SetMenuItemHierarchicalMenu(holder, 1, nullptr);
}

// An item's view is made from a copy of the item's own initialise event, told its menu and item as the caller named
// them; an event of another class or kind is refused when it is set.
TEST_F(MenuModelTest, AnItemsViewIsInitialisedWithTheItemsEventTheMenuAndTheItem)
{
    struct Seen {
        int inits = 0;
        MenuRef menu = nullptr;
        EventParamType itemType = 0;
        MenuItemIndex item = 0;
        SInt32 extra = 0;
    } seen;
    static constexpr EventTypeSpec kEvents[] = { { kEventClassPxObject, kEventPxObjectConstruct },
        { kEventClassPxObject, kEventPxObjectInitialize }, { kEventClassPxObject, kEventPxObjectDestruct } };
    const auto construct = [](EventHandlerCallRef inCall, EventRef inEvent, void* inSeen) -> OSStatus {
        // Construction is answered with noErr and destruction is left to others. Only
        // initialisation goes on to the lines below.
        if (GetEventKind(inEvent) != kEventPxObjectInitialize)
            return GetEventKind(inEvent) == kEventPxObjectConstruct ? OSStatus { noErr } : eventNotHandledErr;
        // The base class is initialised first, and its status is what the handler answers in the
        // end.
        const OSStatus status = CallNextEventHandler(inCall, inEvent);
        auto& seen = *static_cast<Seen*>(inSeen);
        ++seen.inits;
        seen.menu = GetParamOrZero<MenuRef>(inEvent, kEventParamMenuRef);
        // Asks only for the parameter's actual type: a wildcard type with no room for data. It
        // must be the type for a menu item index, not just any integer of the same size.
        GetEventParameter(inEvent, kEventParamMenuItemIndex, typeWildCard, &seen.itemType, 0, nullptr, nullptr);
        seen.item = GetParamOrZero<MenuItemIndex>(inEvent, kEventParamMenuItemIndex);
        seen.extra = GetParamOrZero<SInt32>(inEvent, 'xtra');
        return status;
    };
    const KyStringRef viewClass = KYSTR("test.item.view");
    PxObjectClassRef registered = nullptr;
    ASSERT_EQ(PxObjectRegisterSubclass(
                  viewClass, kPxViewClassID, 0, construct, std::size(kEvents), kEvents, &seen, &registered),
        noErr);

    const MenuRef menu = Make("a;b");
    const auto eventOf = [](UInt32 inClass, UInt32 inKind) {
        Owned<EventRef, ReleaseEvent> event;
        EXPECT_EQ(CreateEvent(nullptr, inClass, inKind, 0, 0, event.Out()), noErr);
        return event;
    };
    const struct {
        UInt32 eventClass, kind;
        std::string_view label;
    } refused[] = {
        { kEventClassMenu, kEventPxObjectInitialize, "exception_PxMenuSetItemViewClass_WrongEventClass" },
        { kEventClassPxObject, kEventPxObjectConstruct, "exception_PxMenuSetItemViewClass_WrongEventKind" },
    };
    for (const auto& r : refused) {
        const ReportLog log;
        EXPECT_EQ(_PxMenuSetItemViewClass(menu, 2, viewClass, eventOf(r.eventClass, r.kind)), paramErr);
        EXPECT_TRUE(log.HasLabel(std::string(r.label)));
    }

    const auto init = eventOf(kEventClassPxObject, kEventPxObjectInitialize);
    // A parameter that the library does not know. Finding it in the handler proves that the view
    // got the item's event and not a fresh one.
    SetParam(init.Get(), 'xtra', SInt32 { 42 });
    ASSERT_EQ(_PxMenuSetItemViewClass(menu, 2, viewClass, init), noErr);
    PxViewRef view = nullptr;
    ASSERT_EQ(_PxMenuGetItemView(menu, 2, kThemeMenuTypePullDown, &view), noErr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(seen.inits, 1);
    EXPECT_EQ(seen.menu, menu);
    EXPECT_EQ(seen.itemType, typeMenuItemIndex);
    EXPECT_EQ(seen.item, 2);
    EXPECT_EQ(seen.extra, 42);
    OptionBits attributes = 0;
    EXPECT_EQ(PxViewGetAttributes(view, &attributes), noErr);
    // The view is not released by the view it is put into, which leaves the decision about its
    // life to the item.
    EXPECT_NE(attributes & kPxViewAttributeNotReleasedByParent, 0u);
    EXPECT_EQ(GetParamOrZero<MenuItemIndex>(init.Get(), kEventParamMenuItemIndex), 0) << "the stored event is copied";

    // Taking the class away from the item lets its view go. This has to happen before the class is
    // unregistered on the next line.
    ASSERT_EQ(_PxMenuSetItemViewClass(menu, 2, nullptr, nullptr), noErr);
    EXPECT_EQ(PxObjectUnregisterClass(registered), noErr);
}

// An item makes its view once and keeps it as long as its class name compares equal. The test also
// asks the view who its parent is for accessibility.
TEST_F(MenuModelTest, AnItemKeepsItsViewWhileItsClassIsEqualAndTheViewNamesTheMenuAsItsParent)
{
    const MenuRef menu = Make("a;b");
    const auto viewOf = [&](MenuItemIndex inItem) {
        PxViewRef view = nullptr;
        EXPECT_EQ(_PxMenuGetItemView(menu, inItem, kThemeMenuTypePopUp, &view), noErr);
        return view;
    };
    EXPECT_EQ(viewOf(1), nullptr) << "an item without a class has no view";

    // Builds a second string with the same characters. Setting the constant afterwards gives an
    // equal class in a different object, so a comparison of pointers would drop the view.
    const Ref<KyStringRef> viewClass = MakeString(ToStdString(kPxViewClassID));
    ASSERT_EQ(_PxMenuSetItemViewClass(menu, 1, viewClass, nullptr), noErr);
    const PxViewRef view = viewOf(1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(viewOf(1), view);
    ASSERT_EQ(_PxMenuSetItemViewClass(menu, 1, kPxViewClassID, nullptr), noErr);
    EXPECT_EQ(viewOf(1), view) << "an equal class in another string keeps the view";

    // The view tells its menu as its parent, and answers every other attribute itself.
    const auto attribute = [&](KyStringRef inName, Ref<KyTypeRef>& outValue) {
        Owned<EventRef, ReleaseEvent> event;
        CreateEvent(nullptr, kEventClassAccessibility, kEventAccessibleGetNamedAttribute, 0, 0, event.Out());
        SetEventParameter(event, kEventParamAccessibleAttributeName, typeKyStringRef, sizeof(inName), &inName);
        const OSStatus status =
            SendEventToEventTargetWithOptions(event, GetControlEventTarget(view), kEventTargetDontPropagate);
        KyTypeRef value = nullptr;
        if (GetEventParameter(
                event, kEventParamAccessibleAttributeValue, typeKyTypeRef, nullptr, sizeof(value), nullptr, &value)
            == noErr)
            outValue = Retained(value);
        return status;
    };
    Ref<KyTypeRef> parent;
    ASSERT_EQ(attribute(KYSTR("AXParent"), parent), noErr);
    const auto menuElement =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(menu), 0));
    EXPECT_TRUE(KyEqual(parent, menuElement));

    // No class is registered under this name. The old view has to go even though no new one can
    // take its place.
    ASSERT_EQ(_PxMenuSetItemViewClass(menu, 1, KYSTR("test.other.view"), nullptr), noErr);
    EXPECT_EQ(viewOf(1), nullptr) << "another class drops the view, and one of no class makes none";
}
