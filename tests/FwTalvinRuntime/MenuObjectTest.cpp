// Menus built from the menu objects of a design file: their attributes, titles, items, keys and help tags.

#include "DesignFileFixture.h"

#include <Plexa/Private/Private.h>

using MenuObjectTest = DesignFileFixture;

namespace {

/// A menu item of these keys.
std::string Item(const std::string& inKeys)
{
    // Empty keys still make an item: the window menu test below passes two such items and counts
    // both.
    return R"(<object class="FwTalvinMenuItem">)" + inKeys + "</object>";
}

/// A menu "M" of these keys whose items are these.
std::string Menu(const std::string& inKeys, const std::vector<std::string>& inItems)
{
    std::string items;
    for (const std::string& item : inItems)
        items += item;
    // The name "M" and the object after it form one name table entry, the one that MenuOf asks
    // for. The count of 9 is written however many items are passed; the tests pass none to three
    // and expect totals that follow from the items themselves, not from this number.
    return R"(<string>M</string><object class="FwTalvinMenu">)" + inKeys + R"(<array name="items" count="9">)" + items
        + "</array></object>";
}

// A failed build is recorded without ending the test, because a fatal assertion cannot stand in a
// function that returns a value. The result may then be null, so a test that goes on to read
// several things from the menu asserts first that it is there.
Ref<MenuRef> MenuOf(FwBrevRef inBrev)
{
    Ref<MenuRef> menu;
    EXPECT_EQ(CreateMenuFromBrev(inBrev, KYSTR("M"), menu.Out()), noErr);
    return menu;
}

std::string TitleOf(MenuRef inMenu)
{
    // The copied title belongs to the caller, so the Ref keeps it until its text has been turned
    // into the returned string.
    Ref<KyStringRef> title;
    CopyMenuTitleAsKyString(inMenu, title.Out());
    return ToStdString(title);
}

}

// Each case builds a menu of one item and reads back its key and modifiers. Both q and Q give 'Q',
// and only Q adds shift, so the case of the letter survives in the modifiers alone.
TEST_F(MenuObjectTest, KeyEquivalentsTakeShiftFromAnUpperCaseLetterAndTheOtherModifiersFromTheMask)
{
    struct Case {
        const char* keys;
        UInt16 key;
        UInt8 modifiers;
    };
    // No modifiers means command alone, since a flag of its own takes command away. The mask
    // 524288 is the single bit 0x80000, expected as option without command; 1441792 is 0x160000,
    // expected to add control and keep command. An accented letter is raised to its capital before
    // it becomes a byte, so é and É share 0x83. In the last two cases a mask without a key counts
    // for nothing unless the item is dynamic.
    const Case cases[] = {
        { R"(<string name="keyEquivalent">q</string>)", 'Q', kMenuNoModifiers },
        { R"(<string name="keyEquivalent">Q</string>)", 'Q', kMenuShiftModifier },
        // A letter becomes its byte in the application's encoding.
        { R"(<string name="keyEquivalent">é</string>)", 0x83, kMenuNoModifiers },
        { R"(<string name="keyEquivalent">É</string>)", 0x83, kMenuShiftModifier },
        { R"(<string name="keyEquivalent">q</string><int name="keyEquivalentModifier">524288</int>)", 'Q',
            kMenuOptionModifier | kMenuNoCommandModifier },
        { R"(<string name="keyEquivalent">Q</string><int name="keyEquivalentModifier">1441792</int>)", 'Q',
            kMenuShiftModifier | kMenuControlModifier },
        { R"(<int name="keyEquivalentModifier">524288</int>)", 0, kMenuNoModifiers },
        { R"(<int name="keyEquivalentModifier">524288</int><boolean name="dynamic">true</boolean>)", 0,
            kMenuOptionModifier | kMenuNoCommandModifier },
    };
    for (const Case& test : cases) {
        const Ref<MenuRef> menu = MenuOf(Open(Menu("", { Item(test.keys) })));
        ASSERT_NE(menu, nullptr) << test.keys;
        UInt16 key = 0;
        // False asks for the key's character, not for a virtual key code.
        GetMenuItemCommandKey(menu, 1, false, &key);
        EXPECT_EQ(key, test.key) << test.keys;
        // No case expects 0xFF, so a call that leaves the value alone cannot pass for
        // kMenuNoModifiers, which is zero.
        UInt8 modifiers = 0xFF;
        GetMenuItemModifiers(menu, 1, &modifiers);
        EXPECT_EQ(modifiers, test.modifiers) << test.keys;
    }
}

TEST_F(MenuObjectTest, AKeyThatTheMenuCannotHoldIsLeftOutAndASpecialKeyShowsItsGlyph)
{
    // A key ends in one of three ways: a byte of the application's encoding and no glyph, neither
    // of them, or a glyph and no character. For example, л is U+043B and its capital U+041B; cut
    // to its low byte 0x1B, it would mark the item as having a submenu, so the key has to be
    // dropped whole.
    const struct {
        const char* key;
        UInt16 command;
        SInt16 glyph;
    } cases[] = {
        { "€", 0xDB, kMenuNullGlyph },
        // The low byte of a Cyrillic capital el is the code of an item with a submenu.
        { "л", 0, kMenuNullGlyph },
        { "ж", 0, kMenuNullGlyph },
        { "\uF704", 0, kMenuF1Glyph },
        { "\u2190", 0, kMenuLeftArrowGlyph },
    };
    for (const auto& c : cases) {
        const Ref<MenuRef> menu = MenuOf(Open(Menu("",
            { Item(std::string(R"(<boolean name="checked">true</boolean><string name="keyEquivalent">)") + c.key
                + "</string>") })));
        ASSERT_NE(menu, nullptr) << c.key;
        // The three outputs start at -1 because zero is a real answer here, and a call that wrote
        // nothing would otherwise look like one.
        CharParameter command = -1;
        GetItemCmd(menu, 1, &command);
        EXPECT_EQ(command, c.command) << c.key;
        SInt16 glyph = -1;
        GetMenuItemKeyGlyph(menu, 1, &glyph);
        EXPECT_EQ(glyph, c.glyph) << c.key;
        // This catches a key that was cut to a byte and then taken for the code of a submenu.
        MenuID submenu = -1;
        GetMenuItemHierarchicalID(menu, 1, &submenu);
        EXPECT_EQ(submenu, 0) << c.key << ": the item keeps no submenu";
    }
}

// A refused key must stop neither the settings of its own item nor the items after it. The first
// menu checks both, and the second checks that the failure does not travel up from a submenu to
// the menu bar.
TEST_F(MenuObjectTest, ASettingThatTheMenuRefusesIsLeftOutAndTheRestIsBuilt)
{
    // The menu takes no command key in the range of its own special codes, which "!" is in.
    const std::string refused = Item(R"(<string name="title">Bang</string><string name="keyEquivalent">!</string>
        <int name="indent">2</int><boolean name="checked">true</boolean><string name="helpTagText">Loud</string>)");
    // The plain "Quit" item comes after the refused one, so a count of 2 shows that building went
    // on past the refusal.
    const Ref<MenuRef> menu = MenuOf(Open(Menu("", { refused, Item(R"(<string name="title">Quit</string>)") })));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(CountMenuItems(menu), 2);
    UInt32 indent = 0;
    GetMenuItemIndent(menu, 1, &indent);
    EXPECT_EQ(indent, 2u);
    SInt16 mark = 0;
    GetItemMark(menu, 1, &mark);
    EXPECT_EQ(mark, kCheckCharCode);
    HMHelpContentRec help {};
    ASSERT_EQ(HMGetMenuItemHelpContent(menu, 1, &help), noErr);
    // The braces make a copy of the field, because the comparison takes its operands by reference.
    EXPECT_EQ(HMContentType { help.content[kHMMinimumContentIndex].contentType }, kHMKyStringContent);

    // In a menu bar too, the menu of such an item is there.
    const FwBrevRef bar = Open(R"(<string>Bar</string><object class="FwTalvinMenu"><array name="items" count="1">
        <object class="FwTalvinMenuItem"><object name="submenu" class="FwTalvinMenu"><int name="menuID">309</int>
          <array name="items" count="1">)"
        + Item(R"(<string name="keyEquivalent">!</string>)") + "</array></object></object></array></object>");
    // The menu bar is shared by the whole process. The current one is kept here and put back at
    // the end, so that menu 309 does not stay installed for later tests.
    const Owned<MenuBarHandle, DisposeMenuBar> saved(GetMenuBar());
    ASSERT_EQ(SetMenuBarFromBrev(bar, KYSTR("Bar")), noErr);
    // The lookup by number searches the installed menu bar, so it has to come before the old bar
    // is put back.
    EXPECT_NE(GetMenuHandle(309), nullptr);
    SetMenuBar(saved);
}

// Each switch is turned on by itself in a fresh file, so a switch wired to the wrong attribute
// shows up under its own key.
TEST_F(MenuObjectTest, EachSwitchOfTheFileSetsItsAttribute)
{
    const struct {
        const char* key;
        MenuAttributes bit;
    } menuSwitches[] = {
        { "excludesMarkColumn", kMenuAttrExcludesMarkColumn },
        { "autoDisable", kMenuAttrAutoDisable },
        { "usePencilGlyph", kMenuAttrUsePencilGlyph },
    };
    for (const auto& c : menuSwitches) {
        const Ref<MenuRef> menu =
            MenuOf(Open(Menu(std::string(R"(<boolean name=")") + c.key + R"(">true</boolean>)", {})));
        MenuAttributes attributes = 0;
        GetMenuAttributes(menu, &attributes);
        // Comparing the whole value, not just the bit, also shows that a menu built from a file
        // starts with no other attribute.
        EXPECT_EQ(attributes, c.bit) << c.key;
    }

    const struct {
        const char* key;
        MenuItemAttributes bit;
    } itemSwitches[] = {
        { "disabled", kMenuItemAttrDisabled },
        { "iconDisabled", kMenuItemAttrIconDisabled },
        { "submenuParentChoosable", kMenuItemAttrSubmenuParentChoosable },
        { "dynamic", kMenuItemAttrDynamic },
        { "notPreviousAlternate", kMenuItemAttrNotPreviousAlternate },
        { "hidden", kMenuItemAttrHidden },
        { "separator", kMenuItemAttrSeparator },
        { "sectionHeader", kMenuItemAttrSectionHeader },
        { "ignoreMeta", kMenuItemAttrIgnoreMeta },
        { "autoRepeat", kMenuItemAttrAutoRepeat },
        { "customDraw", kMenuItemAttrCustomDraw },
        { "includeInCmdKeyMatching", kMenuItemAttrIncludeInCmdKeyMatching },
        { "autoDisable", kMenuItemAttrAutoDisable },
        { "updateSingleItem", kMenuItemAttrUpdateSingleItem },
    };
    for (const auto& c : itemSwitches) {
        const Ref<MenuRef> menu =
            MenuOf(Open(Menu("", { Item(std::string(R"(<boolean name=")") + c.key + R"(">true</boolean>)") })));
        ASSERT_EQ(CountMenuItems(menu), 1) << c.key;
        MenuItemAttributes attributes = 0;
        GetMenuItemAttributes(menu, 1, &attributes);
        // Two checks are needed: this one that the wanted bit is set, the next that nothing came
        // with it except perhaps the disabled bit.
        EXPECT_EQ(attributes & c.bit, c.bit) << c.key;
        // The menu disables separators and section headers of its own accord.
        EXPECT_EQ(attributes & ~(c.bit | kMenuItemAttrDisabled), 0u) << c.key;
    }
}

// The window menu gets two closing items of its own after those of the file, and the application
// menu gets a fixed title in place of the one in the file.
TEST_F(MenuObjectTest, SpecialNamesMakeTheApplicationAndWindowMenus)
{
    const Ref<MenuRef> windows = MenuOf(Open(Menu(R"(<string name="name">_BzWindowsMenu</string>
        <boolean name="hidden">true</boolean><boolean name="condenseSeparators">true</boolean>)",
        { Item(""), Item(""), Item(R"(<string name="extendedHelpTagText">More</string>)") })));
    ASSERT_NE(windows, nullptr);
    MenuAttributes attributes = 0;
    GetMenuAttributes(windows, &attributes);
    EXPECT_EQ(attributes, kMenuAttrHidden | kMenuAttrCondenseSeparators);
    // Three items come from the file and two are added, which makes five; the added ones are items
    // 4 and 5.
    ASSERT_EQ(CountMenuItems(windows), 5);
    struct Closing {
        MenuCommand command;
        MenuItemAttributes attributes;
    };
    // The first added item is a hidden separator, the second is hidden but no separator.
    const Closing closing[] = { { 'wldv', kMenuItemAttrHidden | kMenuItemAttrSeparator },
        { 'wlst', kMenuItemAttrHidden } };
    for (MenuItemIndex i = 0; i < 2; ++i) {
        MenuCommand command = 0;
        GetMenuItemCommandID(windows, 4 + i, &command);
        EXPECT_EQ(command, closing[i].command);
        MenuItemAttributes itemAttributes = 0;
        GetMenuItemAttributes(windows, 4 + i, &itemAttributes);
        // Only these two attributes are compared, since the menu may also disable a separator by
        // itself.
        EXPECT_EQ(itemAttributes & (kMenuItemAttrHidden | kMenuItemAttrSeparator), closing[i].attributes);
    }
    HMHelpContentRec help {};
    // Item 3 has extended help text and no short one, so its minimum content is empty and its
    // maximum content is a string.
    ASSERT_EQ(HMGetMenuItemHelpContent(windows, 3, &help), noErr);
    EXPECT_EQ(HMContentType { help.content[kHMMinimumContentIndex].contentType }, kHMNoContent);
    EXPECT_EQ(HMContentType { help.content[kHMMaximumContentIndex].contentType }, kHMKyStringContent);

    const Ref<MenuRef> application =
        MenuOf(Open(Menu(R"(<string name="name">_BzOrvelMenu</string><string name="title">Mine</string>)", {})));
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(TitleOf(application), "\uF8FF");
    // The same title without the special name is kept, which shows that the name is what replaces
    // it. The temporary menu lives until the whole expression ends, so TitleOf reads a live one.
    EXPECT_EQ(TitleOf(MenuOf(Open(Menu(R"(<string name="title">Mine</string>)", {})))), "Mine");
}

// Numbers wider than their field lose their upper half: 65537 is 0x10001 and gives menu number 1,
// and 65539 is 0x10003 and gives help side 3.
TEST_F(MenuObjectTest, AnItemTakesItsCommandMarkIndentSubmenuAndTheLow16BitsOfItsNumbers)
{
    const Ref<MenuRef> menu = MenuOf(Open(Menu(R"(<int name="menuID">65537</int>)",
        { Item(R"(<ostype name="command">abcd</ostype><boolean name="checked">true</boolean>
            <int name="indent">3</int><int name="helpTagDisplaySide">65539</int>
            <string name="helpTagText">Hi</string>
            <object name="submenu" class="FwTalvinMenu"><array name="items" count="1">)"
            + Item(R"(<string name="title">Inner</string>)") + "</array></object>") })));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuID(menu), 1);
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, 1, &command);
    // A literal of four characters is a signed int; the braces turn it into the unsigned type of
    // the command for the comparison.
    EXPECT_EQ(command, MenuCommand { 'abcd' });
    SInt16 mark = 0;
    GetItemMark(menu, 1, &mark);
    EXPECT_EQ(mark, kCheckCharCode);
    UInt32 indent = 0;
    GetMenuItemIndent(menu, 1, &indent);
    EXPECT_EQ(indent, 3u);
    HMHelpContentRec help {};
    ASSERT_EQ(HMGetMenuItemHelpContent(menu, 1, &help), noErr);
    EXPECT_EQ(help.tagSide, 3);
    // The submenu is only borrowed from its item, so it is held without a Ref and is used while
    // the outer menu is alive. The text copied from it below is owned.
    MenuRef submenu = nullptr;
    ASSERT_EQ(GetMenuItemHierarchicalMenu(menu, 1, &submenu), noErr);
    ASSERT_NE(submenu, nullptr);
    ASSERT_EQ(CountMenuItems(submenu), 1);
    Ref<KyStringRef> inner;
    CopyMenuItemTextAsKyString(submenu, 1, inner.Out());
    EXPECT_EQ(ToStdString(inner), "Inner");
}
