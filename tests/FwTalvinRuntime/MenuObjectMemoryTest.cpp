// Menus built from the menu objects of a design file while memory runs short: whole, or a failure with no menu.

#include "DesignFileFixture.h"
#include "Foundation/FailingAllocations.h"

using MenuObjectMemoryTest = DesignFileFixture;

namespace {

/// A menu "M" whose second item opens a submenu, with a key equivalent, an indent and a help tag on the way.
const std::string kMenu = R"(<string>M</string><object class="FwTalvinMenu"><string name="title">File</string>
    <array name="items" count="2">
      <object class="FwTalvinMenuItem"><string name="title">Open</string><string name="keyEquivalent">o</string></object>
      <object class="FwTalvinMenuItem"><string name="title">Recent</string>
        <object class="FwTalvinMenu" name="submenu"><array name="items" count="1">
          <object class="FwTalvinMenuItem"><string name="title">Clear</string><int name="indent">1</int>
            <string name="helpTagText">Forgets them</string></object></array></object></object></array></object>)";

/// Each item's text, key and indent, each submenu's items in braces after its item.
std::string Tree(MenuRef inMenu)
{
    std::string tree;
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
        Ref<KyStringRef> text;
        CopyMenuItemTextAsKyString(inMenu, item, text.Out());
        CharParameter key = 0;
        GetItemCmd(inMenu, item, &key);
        UInt32 indent = 0;
        GetMenuItemIndent(inMenu, item, &indent);
        tree += " " + ToStdString(text) + "/" + std::to_string(key) + "/" + std::to_string(indent);
        MenuRef submenu = nullptr;
        GetMenuItemHierarchicalMenu(inMenu, item, &submenu);
        if (submenu != nullptr)
            tree += " {" + Tree(submenu) + " }";
    }
    return tree;
}

}

TEST_F(MenuObjectMemoryTest, AMenuThatMemoryCutsShortIsAFailureWithNoMenu)
{
    const FwBrevRef brev = Open(kMenu);
    FailingAllocations::LoadTheUnwinder();
    Ref<MenuRef> menu;
    ASSERT_EQ(CreateMenuFromBrev(brev, KYSTR("M"), menu.Out()), noErr);
    const std::string whole = Tree(menu);
    ASSERT_EQ(whole, " Open/79/0 Recent/0/0 { Clear/0/1 }");
    constexpr std::size_t kMostAllocations = 3000;
    SweepFailingAllocations(
        "a menu", kMostAllocations,
        [&](FailingRun& inRun) {
            menu = nullptr;
            const OSStatus status = inRun.During([&] { return CreateMenuFromBrev(brev, KYSTR("M"), menu.Out()); });
            const std::string when = "after " + std::to_string(inRun.Allowed()) + " allocations";
            if (status == noErr) {
                ASSERT_NE(menu, nullptr) << when;
                EXPECT_EQ(Tree(menu), whole) << when;
            } else {
                EXPECT_EQ(status, memFullErr) << when;
                EXPECT_EQ(menu, nullptr) << when;
            }
        },
        FailingAllocations::Failures::kOne);
}

// The file is read at each run, until one has memory enough.
TEST_F(MenuObjectMemoryTest, AFileThatMemoryCutsShortIsReadAgainByTheNextCall)
{
    const std::string bar = R"(<string>Bar</string><object class="FwTalvinMenu"><array name="items" count="2">
        <object class="FwTalvinMenuItem"><object name="submenu" class="FwTalvinMenu"><int name="menuID">311</int>
          <string name="title">One</string></object></object>
        <object class="FwTalvinMenuItem"><object name="submenu" class="FwTalvinMenu"><int name="menuID">312</int>
          <array name="items" count="1"><object class="FwTalvinMenuItem"><string name="title">A</string></object>
          </array></object></object></array></object>)";
    const Owned<MenuBarHandle, DisposeMenuBar> saved(GetMenuBar());
    const KyStringRef name = KYSTR("Bar");
    // A first reading makes what the reader makes once for every file.
    ASSERT_EQ(SetMenuBarFromBrev(Open(bar), name), noErr);
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 3000;
    SweepFailingAllocations(
        "a file", kMostAllocations,
        [&](FailingRun& inRun) {
            const FwBrevRef brev = Open(bar);
            inRun.During([&] { return SetMenuBarFromBrev(brev, name); });
            SetMenuBar(saved);
            const std::string when = "after " + std::to_string(inRun.Allowed()) + " allocations";
            ASSERT_EQ(SetMenuBarFromBrev(brev, name), noErr) << when;
            EXPECT_NE(GetMenuHandle(311), nullptr) << when;
            EXPECT_NE(GetMenuHandle(312), nullptr) << when;
            SetMenuBar(saved);
        },
        FailingAllocations::Failures::kOne);
}
