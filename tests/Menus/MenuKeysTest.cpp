// Key equivalents, with the cache cold and filled.

#include "Foundation/FailingAllocations.h"
#include "MenuFixture.h"
#include "Menus/Source/Keys/KeySearch.h"
#include "Menus/Source/MenuData.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"

#include <Platform/UnicodeKeyTranslation.h>

// Runs key equivalents against menus in a live bar and checks which item each press chooses. Tests
// install menus, send a key through MenuKey, MenuEvent or IsMenuKeyEvent, and compare the answer
// with a menu ID and item number packed into one value. Many repeat the same expectations with the
// key cache off and then on, since both ways of searching have to agree. The cache and its switch
// outlive a test, so a test that turns the cache off has it on again by its end. Helpers between
// the tests print the cache or build raw keyboard events.
class MenuKeysTest : public MenuFixture {
protected:
    // The names give the place in the bar as long as kLeft is installed before kRight, because
    // Install adds each menu at the right end. The search starts from the right, so the order of
    // installation decides which menu wins a shared key.
    static constexpr MenuID kLeft = 128;
    static constexpr MenuID kRight = 129;

    // Lets the menus go while fDesk still exists. Left to the destructors, fDesk would be
    // destroyed first, and only then the base class would clear the bar and release fMenus.
    void TearDown() override
    {
        ClearMenuBar();
        fMenus.clear();
    }

    // Makes a menu that the fixture owns and puts it in the bar. A before ID of 0 means after the
    // menus already there, so the last one installed is the first one searched.
    MenuRef Install(std::string_view inItems, MenuID inMenuID)
    {
        const MenuRef menu = Make(inItems, inMenuID);
        InsertMenu(menu, 0);
        return menu;
    }

    // Packs an answer as MenuKey and MenuEvent return it: the menu ID in the high word and the
    // item in the low word. Item 2 of menu 128 is 0x00800002, and 0 means that no item was chosen.
    static SInt32 Result(MenuID inMenuID, MenuItemIndex inItem) { return inMenuID << 16 | inItem; }
    // Searches for a key that the tests' menus leave unused, so that the search has to go through
    // them all, and with the cache enabled leaves it filled. A menu with a 9 key, or a match-key
    // handler that answers for any key, would break the expected 0.
    static void FillCache() { EXPECT_EQ(MenuKey('9'), 0); }

    static SInt32 Press(UInt32 inKey, char inCharacter, EventModifiers inModifiers)
    {
        EventRecord event {};
        event.what = keyDown;
        // The key code goes in the second byte and the character in the lowest: key 0x28 with 'k'
        // (0x6B) gives 0x286B. Without the cast to an unsigned byte, a character above 0x7F could
        // be sign-extended and overwrite the key code with ones.
        event.message = inKey << 8 | static_cast<UInt8>(inCharacter);
        event.modifiers = inModifiers;
        return static_cast<SInt32>(MenuEvent(&event));
    }

    Desk fDesk;
};

TEST_F(MenuKeysTest, ColdAndCachedSearchesAgree)
{
    // The search goes from the right, and passes over a disabled item.
    const MenuRef left = Install("One/A;On/B;Shifted/N;Letter/K", kLeft);
    // In the item text a semicolon separates items, a slash gives the key and an opening
    // parenthesis disables the item. "Virtual" gets no character here, so it can be reached only
    // by the key code that it is given below.
    const MenuRef right = Install("Again/A;(Off/B;Virtual", kRight);
    SetMenuItemModifiers(left, 3, kMenuShiftModifier);
    SetMenuItemCommandKey(right, 3, true, kVirtualKeyK);
    for (const bool cached : { false, true }) {
        SetMenuKeyCacheEnabled(cached);
        FillCache();
        FillCache();
        // Both menus have an A, and the right one is met first. B falls through to the left menu
        // because the right menu's B is disabled. N needs shift as well, so command alone finds
        // nothing, and shift with A finds nothing because neither A item asks for shift. For K,
        // the virtual key in the right menu comes before the letter in the left one.
        EXPECT_EQ(MenuKey('A'), Result(kRight, 1));
        EXPECT_EQ(MenuKey('b'), Result(kLeft, 2));
        EXPECT_EQ(MenuKey('n'), 0);
        EXPECT_EQ(Press(kVirtualKeyN, 'n', cmdKey | shiftKey), Result(kLeft, 3));
        EXPECT_EQ(Press(kVirtualKeyA, 'a', cmdKey | shiftKey), 0);
        EXPECT_EQ(Press(kVirtualKeyK, 'k', cmdKey), Result(kRight, 3));
    }
}

namespace {

/// What a key types with these modifiers, in the application's encoding, as the key equivalents read it.
UInt8 Typed(UInt16 inKey, UInt32 inModifiers)
{
    // The byte stays 0 when the key cannot be translated, so a caller has to rule out 0 before it
    // uses the result as a key equivalent.
    KyStringRef text = nullptr;
    UInt8 byte = 0;
    if (TSMKeyTranslate(nullptr, inKey, kUCKeyActionDown, inModifiers, kUCKeyTranslateNoDeadKeysMask, nullptr, &text)
        == noErr) {
        // The buffer holds a single byte, so only the first byte of the typed text is kept, which
        // is as much as an item's 8-bit command character can hold.
        KyStringGetBytes(
            text, { 0, KyStringGetLength(text) }, GetApplicationTextEncoding(), 0, false, &byte, 1, nullptr);
        KyRelease(text);
    }
    return byte;
}

}

TEST_F(MenuKeysTest, TheItemThatTheSearchMeetsFirstWinsThroughTheModifiersThatItLeaves)
{
    // With option and control down, an item that needs control alone is reached by what option types on the key, and
    // an item that needs both by what the key types alone. The event carries no character of its own, so that only
    // the key and the modifiers that each item leaves over can reach the items.
    constexpr UInt32 kPressed = optionKey | controlKey;
    const UInt8 byOption = Typed(kVirtualKeyE, optionKey), plain = Typed(kVirtualKeyE, 0);
    // A failed translation gives 0 and would make the item keyless, so the test stops here unless
    // the key types something above a space.
    ASSERT_GT(plain, ' ');
    // The earlier item's key comes later among the keys, so that their order cannot stand in for the items' order.
    // The search meets the bar's menus from the right.
    ASSERT_GT(byOption, plain);
    const MenuRef second = Install("Needs option and control", kLeft);
    const MenuRef first = Install("Needs control", kRight);
    // Each item is compared with what the key types under the modifiers it does not claim itself.
    // Option and control less this item's control leaves option, hence byOption; less both of the
    // other item's modifiers leaves none, hence plain. Both items therefore match the one press,
    // and only the order of the search can choose between them. Both also carry the no-command
    // flag, because the press has no command key.
    SetItemCmd(first, 1, static_cast<CharParameter>(byOption));
    SetMenuItemModifiers(first, 1, kMenuControlModifier | kMenuNoCommandModifier);
    SetItemCmd(second, 1, static_cast<CharParameter>(plain));
    SetMenuItemModifiers(second, 1, kMenuOptionModifier | kMenuControlModifier | kMenuNoCommandModifier);
    for (const bool cached : { false, true }) {
        SCOPED_TRACE(cached ? "cached" : "cold");
        SetMenuKeyCacheEnabled(cached);
        FillCache();
        FillCache();
        EXPECT_EQ(Press(kVirtualKeyE, 0, kPressed), Result(kRight, 1));
    }
    SetMenuKeyCacheEnabled(true);
}

// Edits the menu after the cache is filled, so that an entry left with an old number or an old key
// would show up as a wrong answer.
TEST_F(MenuKeysTest, CacheFollowsChanges)
{
    const MenuRef menu = Install("One/A;Two/B;Three/C", kLeft);
    FillCache();
    FillCache();
    // Inserting after item 0 puts the new item at the top, so the items are Plain, One, Two, Three
    // and C is at 4. Deleting item 2 then removes One: A finds nothing and C moves to 3.
    InsertMenuItem(menu, Counted("Plain"), 0);
    EXPECT_EQ(MenuKey('c'), Result(kLeft, 4));
    DeleteMenuItem(menu, 2);
    EXPECT_EQ(MenuKey('a'), 0);
    EXPECT_EQ(MenuKey('c'), Result(kLeft, 3));
    SetItemCmd(menu, 1, 'P');
    EXPECT_EQ(MenuKey('p'), Result(kLeft, 1));
}

namespace {

// With this option the whole cache goes, even when the item named has no key. The tests pass it
// with a null menu to force the next search to rebuild.
constexpr OptionBits kDropTheCache = 1;

// Takes the cache's debug print from standard error. Googletest allows one capture of a stream at
// a time, so this must not be called while a test is capturing standard error itself.
std::string PrintedCache()
{
    testing::internal::CaptureStderr();
    DebugPrintMenuKeyCache();
    return testing::internal::GetCapturedStderr();
}

/// Whether the printed cache holds the entry of a command character with command alone, among the others.
bool HasEntry(const std::string& inPrinted, MenuRef inMenu, MenuItemIndex inItem, char inCharacter)
{
    // The entry is matched as one block of text, so the menu's address, item, character and
    // modifiers must all belong to the same entry. The modifiers 0x100 are cmdKey alone, and
    // characters are given in lower case: an item made with /A is looked up as 'a'.
    char entry[256];
    std::snprintf(entry, sizeof(entry),
        "   menu:      0x%08lX  \n      item:      %d\n      char:      %d ('%c')\n      modifiers: 0x00000100\n",
        reinterpret_cast<unsigned long>(inMenu), inItem, inCharacter, inCharacter);
    const size_t characters = inPrinted.find("-- Character-code cache --\n");
    const size_t keys = inPrinted.find("-- Virtual-keycode cache --\n");
    const size_t found = inPrinted.find(entry);
    // The print must begin with the character section, and the entry must lie before the
    // virtual-key section. A missing entry gives npos, which is not below the position of the
    // second heading, so it fails too. The messages for an invalid or disabled cache fail at the
    // first condition.
    return characters == 0 && keys != std::string::npos && found > characters && found < keys;
}

}

TEST_F(MenuKeysTest, TheCacheIsRenumberedOrDroppedOnlyForAMenuAndItemThatExist)
{
    const MenuRef menu = Install("One/A;Two", kLeft);
    // The address of a plain integer serves as a reference that is not null and yet names no menu.
    static int sNotAMenu = 0;
    // The calls run while the array is being initialized, before the cache is filled below. The
    // menu has two items, so 0 and 3 are the nearest numbers outside its range.
    const OSStatus answers[][2] = {
        { InvalidateMenuKeyCache(reinterpret_cast<MenuRef>(&sNotAMenu), 1, 1, kDropTheCache), menuInvalidErr },
        { InvalidateMenuKeyCache(menu, 0, 1, kDropTheCache), paramErr },
        { InvalidateMenuKeyCache(menu, 3, 1, kDropTheCache), paramErr },
    };
    for (const auto& [answer, expected] : answers)
        EXPECT_EQ(answer, expected);

    FillCache();
    FillCache();
    EXPECT_TRUE(HasEntry(PrintedCache(), menu, 1, 'a'));
    // An item without a key above the cached one moves its entry and keeps the cache; deleting it moves it back.
    InsertMenuItem(menu, Counted("Plain"), 0);
    EXPECT_TRUE(HasEntry(PrintedCache(), menu, 2, 'a'));
    DeleteMenuItem(menu, 1);
    EXPECT_TRUE(HasEntry(PrintedCache(), menu, 1, 'a'));

    // Item 2 exists but has no key, and the cache is dropped all the same. The two messages that
    // follow tell a dropped cache from one that is switched off.
    EXPECT_EQ(InvalidateMenuKeyCache(menu, 2, 1, kDropTheCache), noErr);
    EXPECT_EQ(PrintedCache(), "Command key cache is invalid\n");
    SetMenuKeyCacheEnabled(false);
    EXPECT_EQ(PrintedCache(), "Command key cache is disabled\n");
    SetMenuKeyCacheEnabled(true);
}

// A populate handler that moves the items of a menu already searched must not leave the filled cache naming them by
// their old numbers.
TEST_F(MenuKeysTest, ItemsThatMoveWhileTheCacheIsFilledAreFoundAtTheirNewPlace)
{
    const MenuRef left = Install("Shortcut/A;Deleted;Also/D", kLeft);
    const MenuRef right = Install("Other", kRight);
    // The handler is a lambda without captures, since it has to serve as a plain function pointer,
    // so its count lives in a static. It is set to 0 again below because a static keeps its value
    // when the test is repeated in one process.
    static int sPopulated = 0;
    const auto moveLeftItems = [](EventHandlerCallRef, EventRef, void* inLeft) -> OSStatus {
        const auto menu = static_cast<MenuRef>(inLeft);
        if (++sPopulated == 1)
            InsertMenuItem(menu, Counted("Plain"), 0);
        else if (sPopulated == 2)
            DeleteMenuItem(menu, 3);
        // Reporting the event as not handled lets it go on to other handlers, as if this one had
        // only looked on.
        return eventNotHandledErr;
    };
    const EventTypeSpec populate { kEventClassMenu, kEventMenuPopulate };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetMenuEventTarget(right), moveLeftItems, 1, &populate, left, handler.Out());
    sPopulated = 0;
    // Each dropped cache makes the next search rebuild, and the rebuild asks the right menu to
    // populate. The first time, Plain goes in above Shortcut, so A is at 2. The second time, item
    // 3, Deleted, goes out of Plain, Shortcut, Deleted, Also, so D is at 3.
    InvalidateMenuKeyCache(nullptr, 0, 0, kDropTheCache);
    FillCache();
    EXPECT_EQ(MenuKey('a'), Result(kLeft, 2));
    InvalidateMenuKeyCache(nullptr, 0, 0, kDropTheCache);
    FillCache();
    EXPECT_EQ(MenuKey('d'), Result(kLeft, 3));
}

TEST_F(MenuKeysTest, ARebuildThatMemoryCutsShortLeavesTheNextSearchToRebuild)
{
    const MenuRef menu = Install("One/A;Two", kLeft);
    SweepFailingAllocations("MenuKey", 200, [&](FailingRun& ioRun) {
        InvalidateMenuKeyCache(nullptr, 0, 0, kDropTheCache);
        // The answer of this search is ignored, since it may have been cut short at any point.
        // What counts is that the searches after it, with memory available again, leave a complete
        // cache and not a partial one taken for whole.
        ioRun.During([] { return MenuKey('9'); });
        FillCache();
        FillCache();
        const std::string printed = PrintedCache();
        EXPECT_TRUE(HasEntry(printed, menu, 1, 'a')) << ioRun.Allowed() << " allocations let through\n" << printed;
    });
}

// The switch is read once per process, so the test runs in a process of its own.
TEST_F(MenuKeysTest, TheTraceNamesEachSearchAndTheItemsWhoseStatusItAsks)
{
    // True in the process that started the fresh one, which has nothing more to do; the rest runs
    // in the new process.
    if (RanInFreshProcess())
        return;
    // Must come before the first search of the process, because a later change of the variable
    // would not be seen.
    setenv("PlexkitPrintKeyMatchingStatus", "1", true);
    const MenuRef menu = Install("Foo/F;Bar/B", kLeft);
    SetMenuItemCommandID(menu, 1, 'fooo');
    // Only Foo asks to have its status updated by itself, so the trace names Foo and not Bar. The
    // letter in the trace is the one passed to MenuKey, with its case unchanged.
    ChangeMenuItemAttributes(menu, 1, kMenuItemAttrUpdateSingleItem, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MenuKey('F'), Result(kLeft, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nMenuKey(F):\n\tUpdateStatus for Foo\n");
}

TEST_F(MenuKeysTest, OnlyTheLaterDuplicateLosesItsKey)
{
    const MenuRef menu = Install("One/A;Two/A", kLeft);
    EXPECT_EQ(_RemoveDuplicateMenuKey(nullptr, menu, 1), noErr);
    EXPECT_EQ(_RemoveDuplicateMenuKey(nullptr, menu, 2), noErr);
    EXPECT_EQ(MenuKey('a'), Result(kLeft, 1));
    // While One is there it would hide a key that Two still had. With One gone, finding nothing
    // proves that Two really lost its key.
    DeleteMenuItem(menu, 1);
    EXPECT_EQ(MenuKey('a'), 0);
}

TEST_F(MenuKeysTest, AVirtualKeyLosesItsKeyOnlyToAnItemThatThePressWouldChooseFirst)
{
    // The grave accent's key is not one that the menus show as a character, so the search goes by the key, and the
    // first item on that key wins over the earlier item on its character, as it does for a press.
    const MenuRef menu = Install("Character/`;Key;Again", kLeft);
    SetMenuItemCommandKey(menu, 2, true, kVirtualKeyGrave);
    SetMenuItemCommandKey(menu, 3, true, kVirtualKeyGrave);
    EXPECT_EQ(_RemoveDuplicateMenuKey(nullptr, menu, 2), noErr);
    EXPECT_EQ(_RemoveDuplicateMenuKey(nullptr, menu, 3), noErr);
    EXPECT_EQ(Press(kVirtualKeyGrave, '`', cmdKey), Result(kLeft, 2));
    // Again moves up to item 2. Had it kept its virtual key, it would win this press as Key did
    // before; the answer 1 shows that its key was removed and that the character item is reached
    // once more.
    DeleteMenuItem(menu, 2);
    EXPECT_EQ(Press(kVirtualKeyGrave, '`', cmdKey), Result(kLeft, 1));
}

namespace {

constexpr MenuID kInner = 130;

/// Asks which item a raw key event of the keyboard would choose, as the application's key handling does.
SInt32 Match(UInt32 inKind, UInt32 inKey, char inCharacter, UInt32 inModifiers = cmdKey,
    MenuEventOptions inOptions = kMenuEventQueryOnly)
{
    // Gives the event both a character and a key code, as a real key press has, and packs the
    // match in the same form as Result, with 0 for none. By default the call only queries, so the
    // menu title stays as it was.
    Owned<EventRef, ReleaseEvent> event;
    CreateEvent(nullptr, kEventClassKeyboard, inKind, 0, kEventAttributeNone, event.Out());
    SetEventParameter(event, kEventParamKeyKivCharCodes, typeChar, 1, &inCharacter);
    SetEventParameter(event, kEventParamKeyCode, typeUInt32, sizeof(inKey), &inKey);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    if (!IsMenuKeyEvent(nullptr, event, inOptions, &menu, &item))
        return 0;
    return GetMenuID(menu) << 16 | item;
}

// A first press with command alone, as a query. Repeats, other modifiers and other options go
// through Match.
SInt32 KeyDown(UInt32 inKey, char inCharacter)
{
    return Match(kEventRawKeyDown, inKey, inCharacter);
}

}

TEST_F(MenuKeysTest, AMatchHilitesItsTitleUnlessItIsOnlyAQueryOrItsMenuOrItemIsDisabled)
{
    const MenuRef menu = Install("Open/O;(Closed/C", kLeft);
    // The last column is the menu whose title is lit afterwards, with 0 for none. The options that
    // include disabled items make the match succeed in the last two rows, so what they check is
    // that a successful match still leaves the title dark.
    const struct {
        bool menuEnabled;
        char character;
        MenuEventOptions options;
        MenuID hilited;
    } cases[] = {
        { true, 'o', 0, kLeft },
        { true, 'o', kMenuEventQueryOnly, 0 },
        { true, 'c', kMenuEventIncludeDisabledItems, 0 },
        { false, 'o', kMenuEventIncludeDisabledItems, 0 },
    };
    for (const auto& c : cases) {
        // Puts out the title that an earlier row may have lit, so that the check below sees only
        // what this row does. Item 0 in the next call stands for the menu as a whole.
        HiliteMenu(0);
        (c.menuEnabled ? EnableMenuItem : DisableMenuItem)(menu, 0);
        const UInt16 key = c.character == 'o' ? kVirtualKeyO : kVirtualKeyC;
        // Only the item number is compared: the mask drops the menu ID from the high word. Open is
        // item 1 and Closed is item 2.
        EXPECT_EQ(Match(kEventRawKeyDown, key, c.character, cmdKey, c.options) & 0xFFFF, c.character == 'o' ? 1 : 2);
        EXPECT_EQ(LMGetTheMenu(), c.hilited) << c.character << " with options " << c.options;
    }
    HiliteMenu(0);
}

TEST_F(MenuKeysTest, SubmenusHiddenItemsRepeatsAndGlyphsFollowTheirRules)
{
    const MenuRef left = Install("Sub;First/A;Hidden/H;Included/J;Repeats/R;Glyph", kLeft);
    const MenuRef right = Install("Plain/R;Virtual", kRight);
    // The submenu hangs from item 1 and is searched in that item's place, so Inner/A comes before
    // First/A at item 2.
    SetMenuItemHierarchicalMenu(left, 1, Make("Inner/A", kInner));
    ChangeMenuItemAttributes(left, 3, kMenuItemAttrHidden, 0);
    ChangeMenuItemAttributes(left, 4, kMenuItemAttrHidden | kMenuItemAttrIncludeInCmdKeyMatching, 0);
    ChangeMenuItemAttributes(left, 5, kMenuItemAttrAutoRepeat, 0);
    SetMenuItemKeyGlyph(left, 6, kMenuF1Glyph);
    SetMenuItemCommandKey(right, 2, true, kVirtualKeyF5);
    for (const bool cached : { false, true }) {
        SCOPED_TRACE(cached ? "cached" : "cold");
        SetMenuKeyCacheEnabled(cached);
        FillCache();
        FillCache();
        EXPECT_EQ(KeyDown(kVirtualKeyA, 'a'), Result(kInner, 1));
        EXPECT_EQ(KeyDown(kVirtualKeyH, 'h'), 0);
        EXPECT_EQ(KeyDown(kVirtualKeyJ, 'j'), Result(kLeft, 4));
        // The right menu's R is met first and takes the first press. It does not accept repeats,
        // so a held key passes over it to the left menu's R, which has the auto-repeat attribute.
        // J lacks that attribute and gets nothing from a repeat.
        EXPECT_EQ(KeyDown(kVirtualKeyR, 'r'), Result(kRight, 1));
        EXPECT_EQ(Match(kEventRawKeyRepeat, kVirtualKeyR, 'r'), Result(kLeft, 5));
        EXPECT_EQ(Match(kEventRawKeyRepeat, kVirtualKeyJ, 'j'), 0);
        // Function keys share the character 0x10, so only the key code can tell F1 from F5.
        EXPECT_EQ(KeyDown(kVirtualKeyF1, 0x10), Result(kLeft, 6));
        EXPECT_EQ(KeyDown(kVirtualKeyF5, 0x10), Result(kRight, 2));
    }

    // A new glyph or a new virtual key takes effect at once, with the cache filled.
    SetMenuItemKeyGlyph(left, 6, kMenuF1Glyph + 1);
    SetMenuItemCommandKey(right, 2, true, kVirtualKeyF6);
    // The glyph after F1's stands for F2. Both the old and the new keys are tried, because a stale
    // cache could go on answering to the old key as well as miss the new one.
    EXPECT_EQ(KeyDown(kVirtualKeyF1, 0x10), 0);
    EXPECT_EQ(KeyDown(kVirtualKeyF2, 0x10), Result(kLeft, 6));
    EXPECT_EQ(KeyDown(kVirtualKeyF5, 0x10), 0);
    EXPECT_EQ(KeyDown(kVirtualKeyF6, 0x10), Result(kRight, 2));
    SetMenuKeyCacheEnabled(true);
}

TEST_F(MenuKeysTest, AGlyphStandsForACharacterOnlyWhereTheItemHasNoneOfItsOwn)
{
    // A glyph that stands for no character, or a number past the last glyph tested, gives 0 and so
    // cannot serve as a key by its character.
    const struct {
        SInt32 glyph;
        UInt16 character;
    } glyphs[] = {
        { kMenuReturnGlyph, kReturnCharCode },
        { kMenuDeleteLeftGlyph, kBackspaceCharCode },
        { kMenuPageUpGlyph, kPageUpCharCode },
        { kMenuPageDownGlyph, kPageDownCharCode },
        { kMenuDownArrowGlyph, 0 },
        { kMenuNullGlyph, 0 },
        { kMenuF16Glyph + 1, 0 },
    };
    for (const auto& g : glyphs)
        EXPECT_EQ(_GetCharFromMenuKeyGlyph(g.glyph), g.character) << g.glyph;

    const MenuRef menu = Install("Both/B;Return;Marker", kLeft);
    SetMenuItemKeyGlyph(menu, 1, kMenuReturnGlyph);
    SetMenuItemKeyGlyph(menu, 2, kMenuReturnGlyph);
    SetItemCmd(menu, 3, kMenuCmdTinyIcon);
    for (const bool cached : { false, true }) {
        SCOPED_TRACE(cached ? "cached" : "cold");
        SetMenuKeyCacheEnabled(cached);
        FillCache();
        // Both and Return show the same glyph, but Both has a character of its own, so its glyph
        // is only for show and the Return key goes to item 2.
        EXPECT_EQ(MenuKey(kReturnCharCode), Result(kLeft, 2));
        EXPECT_EQ(KeyDown(kVirtualKeyReturn, kReturnCharCode), Result(kLeft, 2));
        EXPECT_EQ(MenuKey('b'), Result(kLeft, 1));
        EXPECT_EQ(MenuKey(kMenuCmdTinyIcon), 0) << "a marker character is no key";
    }
    SetMenuKeyCacheEnabled(true);
}

TEST_F(MenuKeysTest, MatchKeyHandlerOverridesTheItemsKeys)
{
    const MenuRef menu = Install("One/A;Two", kLeft);
    const EventTypeSpec matchKey { kEventClassMenu, kEventMenuMatchKey };
    const auto chooseTwo = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        // The handler answers item 2 without looking at the key. That is why Z, which is on
        // neither item, also chooses Two until the handler is removed.
        const MenuItemIndex item = 2;
        SetEventParameter(inEvent, kEventParamMenuItemIndex, typeMenuItemIndex, sizeof(item), &item);
        return noErr;
    };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetMenuEventTarget(menu), chooseTwo, 1, &matchKey, nullptr, handler.Out());
    EXPECT_EQ(MenuKey('a'), Result(kLeft, 2));
    EXPECT_EQ(KeyDown(kVirtualKeyZ, 'z'), Result(kLeft, 2));
    handler.Reset();
    EXPECT_EQ(MenuKey('a'), Result(kLeft, 1));
    EXPECT_EQ(KeyDown(kVirtualKeyZ, 'z'), 0);
}

TEST_F(MenuKeysTest, ASimpleCheckAsksNoMatchKeyHandler)
{
    // The handler would answer item 2 for any key: the removal of duplicates, a simple check, must not take that
    // answer for an item that has Open's key.
    const MenuRef menu = Install("Open/O;Save/S", kLeft);
    const EventTypeSpec matchKey { kEventClassMenu, kEventMenuMatchKey };
    static int sAsked = 0;
    const auto chooseSave = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        ++sAsked;
        const MenuItemIndex item = 2;
        SetEventParameter(inEvent, kEventParamMenuItemIndex, typeMenuItemIndex, sizeof(item), &item);
        return noErr;
    };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetMenuEventTarget(menu), chooseSave, 1, &matchKey, nullptr, handler.Out());
    sAsked = 0;
    EXPECT_EQ(_RemoveDuplicateMenuKey(nullptr, menu, 1), noErr);
    EXPECT_EQ(sAsked, 0);
    // The key is read from the item itself. A search would not show whether Open kept it, since
    // the handler answers Save for any key.
    SInt16 command = 0;
    GetItemCmd(menu, 1, &command);
    EXPECT_EQ(command, 'O');
    EXPECT_EQ(MenuKey('o'), Result(kLeft, 2)); // A press still asks the handler.
    EXPECT_EQ(sAsked, 1);
}

TEST_F(MenuKeysTest, PopulateHandlerMayReplaceTheSubmenuBeingSearched)
{
    constexpr MenuID kReplacement = 131;
    const MenuRef menu = Install("Sub;Other/L", kLeft);
    MenuRef submenu = nullptr;
    ASSERT_EQ(CreateNewMenu(kInner, 0, &submenu), noErr);
    AppendMenu(submenu, Counted("Inner/K"));
    SetMenuItemHierarchicalMenu(menu, 1, submenu);
    // After this release the test holds no reference to the submenu, only the parent item does.
    // Made with Make, it would also be held by the fixture, and replacing it would not put the
    // search at risk of losing the menu it is in.
    ReleaseMenu(submenu);
    struct Replacing {
        MenuRef parent;
        MenuRef replacement;
    } replacing { menu, Make("New/K", kReplacement) };
    const auto replace = [](EventHandlerCallRef, EventRef inEvent, void* inReplacing) -> OSStatus {
        auto& [parent, replacement] = *static_cast<Replacing*>(inReplacing);
        MenuRef populated = nullptr;
        GetEventParameter(
            inEvent, kEventParamDirectObject, typeMenuRef, nullptr, sizeof(populated), nullptr, &populated);
        // The handler sits on the application and hears of every menu that is populated, so it
        // acts only on the inner one. The replacement belongs to the fixture and survives being
        // attached and detached.
        if (GetMenuID(populated) == kInner)
            SetMenuItemHierarchicalMenu(parent, 1, replacement);
        return eventNotHandledErr;
    };
    const EventTypeSpec populate { kEventClassMenu, kEventMenuPopulate };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetApplicationEventTarget(), replace, 1, &populate, &replacing, handler.Out());
    for (const bool cached : { false, true }) {
        SCOPED_TRACE(cached ? "cached" : "cold");
        SetMenuKeyCacheEnabled(cached);
        FillCache();
        FillCache();
        EXPECT_EQ(MenuKey('k'), Result(kReplacement, 1));
        EXPECT_EQ(MenuKey('k'), Result(kReplacement, 1));
        // The submenu has been replaced by now, so a new one with the old ID is attached for the
        // next round, again with the parent item as its only holder here.
        SetMenuItemHierarchicalMenu(menu, 1, nullptr);
        ASSERT_EQ(CreateNewMenu(kInner, 0, &submenu), noErr);
        AppendMenu(submenu, Counted("Inner/K"));
        SetMenuItemHierarchicalMenu(menu, 1, submenu);
        ReleaseMenu(submenu);
    }
    SetMenuKeyCacheEnabled(true);
}

// A menu whose item store is gone, as while it is made or taken apart, has no items, and the key search passes over
// it to the items after it.
TEST_F(MenuKeysTest, ASubmenuWithoutItsItemStoreHasNoItemsToSearch)
{
    const MenuRef left = Install("Sub;First/A", kLeft);
    const MenuRef inner = Make("Inner/B", kInner);
    SetMenuItemHierarchicalMenu(left, 1, inner);
    MenuData* const data = GetMenuData(inner);
    // Keeps the store alive while the menu is without it, so that the same items can be put back
    // at the end.
    const Ref<MenuElementRef> store = Retained(data->GetElement());
    {
        const ReportLog log;
        data->SetElement(nullptr);
        const ItemCount items = data->GetItemCount();
        EXPECT_EQ(CountMenuItems(inner), 0u);
        ASSERT_EQ(items, 0u) << "the search would go through every index that an item count holds";
        for (const bool cached : { false, true }) {
            SCOPED_TRACE(cached ? "cached" : "cold");
            SetMenuKeyCacheEnabled(cached);
            // The search has to pass the empty submenu at item 1 and still reach First at item 2.
            // B exists only in the store that was taken away, so it must not be found.
            EXPECT_EQ(KeyDown(kVirtualKeyA, 'a'), Result(kLeft, 2));
            EXPECT_EQ(KeyDown(kVirtualKeyB, 'b'), 0);
        }
        // The menu gets its items back before the fixture releases it.
        data->SetElement(store);
    }
    SetMenuKeyCacheEnabled(true);
}

TEST(MenuKeyPretest, OnlyAKeyPressOfTheKeyboardCanBeAKeyEquivalent)
{
    // Every event carries the command key, so a refusal can come only from its class or kind. The
    // last row pairs a keyboard kind with the window class, which shows that the kind's number
    // alone is not enough.
    const struct {
        UInt32 eventClass;
        UInt32 kind;
        bool could;
    } cases[] = {
        { kEventClassKeyboard, kEventRawKeyDown, true },
        { kEventClassKeyboard, kEventRawKeyRepeat, true },
        { kEventClassKeyboard, kEventRawKeyUp, false },
        { kEventClassMouse, kEventMouseDown, false },
        { kEventClassWindow, kEventRawKeyRepeat, false },
    };
    for (const auto& test : cases) {
        EventRef event = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, test.eventClass, test.kind, 0, kEventAttributeNone, &event), noErr);
        const UInt32 modifiers = cmdKey;
        SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
        EXPECT_EQ(CouldBeMenuKeyEvent(nullptr, event) != 0, test.could) << test.eventClass << " " << test.kind;
        ReleaseEvent(event);
    }
}

TEST_F(MenuKeysTest, RunsOfItemsMoveTheirCachedKeysWithThem)
{
    const MenuRef menu = Install("One/A;Two/B;Three/C;Four/D;Five/E;Six/F", kLeft);
    FillCache();
    FillCache();
    ASSERT_EQ(DeleteMenuItems(menu, 3, 2), noErr);
    // The cache is printed before any further search, because a search could rebuild it and hide
    // an entry that was not renumbered. Three and Four go, so Five and Six move from 5 and 6 to 3
    // and 4, and no entry for C or D may stay behind at those numbers.
    const std::string afterDeleting = PrintedCache();
    EXPECT_TRUE(HasEntry(afterDeleting, menu, 3, 'e')) << afterDeleting;
    EXPECT_TRUE(HasEntry(afterDeleting, menu, 4, 'f')) << afterDeleting;
    EXPECT_FALSE(HasEntry(afterDeleting, menu, 3, 'c')) << afterDeleting;
    EXPECT_FALSE(HasEntry(afterDeleting, menu, 4, 'd')) << afterDeleting;
    EXPECT_EQ(MenuKey('c'), 0);
    EXPECT_EQ(MenuKey('f'), Result(kLeft, 4));

    // Two items without keys before the third move it and the one after it up by two.
    InsertMenuItem(menu, Counted("Plain;Plainer"), 2);
    const std::string afterInserting = PrintedCache();
    EXPECT_TRUE(HasEntry(afterInserting, menu, 5, 'e')) << afterInserting;
    EXPECT_TRUE(HasEntry(afterInserting, menu, 6, 'f')) << afterInserting;
    EXPECT_TRUE(HasEntry(afterInserting, menu, 2, 'b')) << afterInserting;
    EXPECT_EQ(MenuKey('e'), Result(kLeft, 5));
}

namespace {

/// A raw key press of the keyboard that carries the given 8-bit characters and, when there are any, the Unicode
/// ones; without a key code the search goes by the character alone.
SInt32 PressTyping(std::string_view inCharacters, std::u16string_view inUnicode, UInt32 inModifiers = cmdKey,
    UInt32 inKind = kEventRawKeyDown)
{
    Owned<EventRef, ReleaseEvent> event;
    CreateEvent(nullptr, kEventClassKeyboard, inKind, 0, kEventAttributeNone, event.Out());
    SetEventParameter(event, kEventParamKeyKivCharCodes, typeChar, inCharacters.size(), inCharacters.data());
    // An empty text leaves the parameter out altogether, so the event looks like one that never
    // had Unicode characters. The size is in bytes: two units make 4.
    if (!inUnicode.empty())
        SetEventParameter(
            event, kEventParamKeyUnicodes, typeUnicodeText, inUnicode.size() * sizeof(UniChar), inUnicode.data());
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    if (!IsMenuKeyEvent(nullptr, event, kMenuEventQueryOnly, &menu, &item))
        return 0;
    return GetMenuID(menu) << 16 | item;
}

}

TEST_F(MenuKeysTest, OnlyAPressThatTypesOneCharacterChoosesAnItem)
{
    const MenuRef menu = Install("Bee/B;Control A/A", kLeft);
    SetMenuItemModifiers(menu, 2, kMenuControlModifier);
    // Two characters choose nothing even when each alone would match, whether they come as bytes
    // or as Unicode. With control down, A types the code 1 and B the code 2. Code 1 reaches the
    // item that needs control, while code 2 finds nothing because Bee does not ask for control.
    const struct {
        std::string_view characters;
        std::u16string_view unicode;
        UInt32 modifiers;
        SInt32 chosen;
    } cases[] = {
        { "b", u"", cmdKey, Result(kLeft, 1) },
        { "bb", u"bb", cmdKey, 0 },
        { "", u"b", cmdKey, Result(kLeft, 1) },
        { "", u"bb", cmdKey, 0 },
        { "\x01", u"\x01", cmdKey | controlKey, Result(kLeft, 2) },
        { "\x02", u"\x02", cmdKey | controlKey, 0 },
    };
    for (const bool cached : { false, true }) {
        SCOPED_TRACE(cached ? "cached" : "cold");
        SetMenuKeyCacheEnabled(cached);
        FillCache();
        FillCache();
        for (const auto& c : cases)
            EXPECT_EQ(PressTyping(c.characters, c.unicode, c.modifiers), c.chosen)
                << c.characters.size() << " bytes, " << c.unicode.size() << " units";
    }
    SetMenuKeyCacheEnabled(true);

    const ReportLog log;
    // A key-up event is not merely left unmatched: the call answers no item and also reports the
    // kind as invalid.
    EXPECT_EQ(PressTyping("b", u"b", cmdKey, kEventRawKeyUp), 0);
    EXPECT_TRUE(log.HasLabel("exception_IsMenuKeyEvent_InvalidEventKind"));
}

// A search starts from an empty record and keeps its own rules; a record that breaks them is reported, and the search
// goes on.
TEST_F(MenuKeysTest, ASearchRecordThatBreaksTheSearchsRulesIsReported)
{
    const MenuRef menu = Install("Bee/B", kLeft);
    const std::vector<std::string> none;
    // The rows are an empty record, one that already holds a match by key code, and one that holds
    // a match by character with item 0 and a menu depth of 1. The last breaks four rules at once,
    // and each must be reported.
    const struct {
        MenuKeyMatch vkeyMatch;
        MenuKeyMatch charMatch;
        UInt32 menuDepth;
        std::vector<std::string> reported;
    } cases[] = {
        { {}, {}, 0, none },
        { { menu, 1 }, {}, 0, { "Plexa: data->outVkeyMatch.data == NULL" } },
        { {}, { menu, 0 }, 1,
            { "Plexa: data->outCharMatch.data == NULL", "Plexa: data->menuDepth == 0",
                "Plexa: data->outCharMatch.data == NULL || data->useKeyCode", "Plexa: data->outCharMatch.item != 0" } },
    };
    SetMenuKeyCacheEnabled(false);
    for (const auto& c : cases) {
        CheckMenuData data;
        data.eventMods = cmdKey;
        // No item has Z, so the search adds no match of its own to what the record held.
        data.eventChar = 'z';
        data.outVkeyMatch = c.vkeyMatch;
        data.outCharMatch = c.charMatch;
        data.menuDepth = c.menuDepth;
        const ReportLog log;
        const bool found = CheckMenusForKeyEvent(nullptr, data);
        std::vector<std::string> texts;
        // One rule may be reported more than once during a search, so repeats are folded. Both
        // lists are then sorted, which makes the comparison independent of the order of the
        // reports.
        for (const auto& report : log.Reports())
            if (std::ranges::find(texts, report.text) == texts.end())
                texts.push_back(report.text);
        std::ranges::sort(texts);
        auto expected = c.reported;
        std::ranges::sort(expected);
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(found, c.vkeyMatch || c.charMatch) << "a match that the record held is still its answer";
    }
    SetMenuKeyCacheEnabled(true);
}

// A key equivalent that reaches the menu bar chooses its item once, however often the same key comes by.
TEST_F(MenuKeysTest, TheMenuBarChoosesAKeysItemOnceAndMarksTheKeyAsAMenuKey)
{
    const MenuRef menu = Install("Open/O", kLeft);
    constexpr MenuCommand kOpen = 'open';
    SetMenuItemCommandID(menu, 1, kOpen);
    static int sChosen = 0;
    sChosen = 0;
    const auto count = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        PxCommand command {};
        GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
        // Adds 1 only for the Open command, so other commands that reach the application do not
        // disturb the count.
        sChosen += command.commandID == kOpen;
        return noErr;
    };
    const EventTypeSpec process { kEventClassCommand, kEventCommandProcess };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), count, 1, &process, nullptr, handler.Out()), noErr);

    Owned<EventRef, ReleaseEvent> key;
    const char character = 'o';
    const UInt32 code = kVirtualKeyO, modifiers = cmdKey;
    CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, kEventAttributeNone, key.Out());
    SetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, 1, &character);
    SetEventParameter(key, kEventParamKeyCode, typeUInt32, sizeof(code), &code);
    SetEventParameter(key, kEventParamKeyModifiers, typeUInt32, sizeof(modifiers), &modifiers);
    // The same event is sent twice and the count must stay at 1. The second answer is not checked,
    // as only the number of choices matters. The mark is read back from the event itself, where
    // other code that receives it can find it.
    EXPECT_EQ(SendEventToEventTarget(key, GetMenuBarEventTarget()), noErr);
    SendEventToEventTarget(key, GetMenuBarEventTarget());
    EXPECT_EQ(sChosen, 1);
    Boolean isMenuKey = false;
    GetEventParameter(key, kEventParamIsMenuKeyEvent, typeBoolean, nullptr, sizeof(isMenuKey), nullptr, &isMenuKey);
    EXPECT_TRUE(isMenuKey);
    // Puts out any title that the choice left lit, since the bar outlives the test.
    HiliteMenu(0);
}
