// The group boxes and tabs of a design file, with the settings that each kind of title and tab entry gives.

#include "DesignFileFixture.h"

using ContainerObjectTest = DesignFileFixture;

namespace {

/// A menu of so many items, each checked.
std::string MenuOf(int inItems)
{
    // The count attribute stays at 9 whatever the number of items, so these tests also show that
    // the items present decide and not the count.
    std::string items;
    for (int item = 1; item <= inItems; ++item)
        items += R"(<object class="FwTalvinMenuItem"><boolean name="checked">true</boolean><string name="title">Item )"
            + std::to_string(item) + "</string></object>";
    return R"(<object name="menu" class="FwTalvinMenu"><array name="items" count="9">)" + items + "</array></object>";
}

// Bounds are written as top, left, bottom and right, which makes this box 100 high and 200 wide.
std::string GroupBox(const std::string& inKeys)
{
    return R"(<object class="FwTalvinGroupBox"><string name="bounds">10 10 110 210</string>
        <string name="title">Group</string>)"
        + inKeys + "</object>";
}

// Every entry is a string, the numbers included, because the pairs of this dictionary carry no
// types of their own. The icon's number goes in as contentResID.
std::string Tab(const std::string& inName, int inIcon, int inEnabled)
{
    return R"(<dictionary count="3"><string>tabName</string><string>)" + inName
        + R"(</string><string>contentResID</string><string>)" + std::to_string(inIcon)
        + R"(</string><string>tabEnabled</string><string>)" + std::to_string(inEnabled) + "</string></dictionary>";
}

// Three tabs share two panes. The second tab is disabled and the third selected, so a mix-up of
// positions shows in the tests.
std::string Tabs(bool inAutoLayout)
{
    return std::string(R"(<object class="FwTalvinTab"><string name="bounds">10 10 210 310</string>
        <int name="tabSelection">3</int><boolean name="autoLayoutPanes">)")
        + (inAutoLayout ? "true" : "false") + R"(</boolean><array name="tabItems" count="3">)" + Tab("One", 0, 1)
        + Tab("Two", 0, 0) + Tab("Three", 0, 1) + R"(</array><array name="subviews" count="2">
        <object class="FwTalvinUserPane"><string name="bounds">40 20 200 300</string></object>
        <object class="FwTalvinUserPane"><string name="bounds">40 20 200 300</string></object></array></object>)";
}

ControlKind KindOf(ControlRef inView)
{
    // The kind starts as zeros, so that a failed call compares unequal to the kinds expected
    // instead of reading unset memory.
    ControlKind kind {};
    GetControlKind(inView, &kind);
    return kind;
}

}

TEST_F(ContainerObjectTest, AGroupBoxsTitleTypeChoosesItsKind)
{
    // Type 2 asks for a pop-up title, but only together with a menu; without one the box falls
    // back to the plain kind.
    const struct {
        std::string keys;
        OSType kind;
    } cases[] = {
        { "", kControlKindGroupBox },
        { R"(<int name="titleType">1</int>)", kControlKindCheckGroupBox },
        { R"(<int name="titleType">2</int>)", kControlKindGroupBox },
        { R"(<int name="titleType">2</int>)" + MenuOf(2), kControlKindPopupButton },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOf(Single(GroupBox(c.keys))).kind, c.kind) << c.keys;
}

// All five items are checked in the file. Selecting the third must clear its mark and only its
// mark.
TEST_F(ContainerObjectTest, APopUpGroupBoxSelectsItsItemWithoutAMark)
{
    const ControlRef group =
        Single(GroupBox(R"(<int name="titleType">2</int><int name="selectedItem">3</int>)" + MenuOf(5)));
    EXPECT_EQ(GetControl32BitMaximum(group), 5);
    EXPECT_EQ(GetControl32BitValue(group), 3);
    const auto menu = DataOf<MenuRef>(group, kControlPopupButtonMenuRefTag);
    ASSERT_NE(menu, nullptr);
    // The mark starts at -1, a value that neither check on the third item would accept, so the 0
    // must come from the menu.
    SInt16 mark = -1;
    GetItemMark(menu, 3, &mark);
    EXPECT_EQ(mark, 0);
    GetItemMark(menu, 2, &mark);
    EXPECT_NE(mark, 0) << "the other items keep their marks";
}

// The one setting controlSize has two effects, the size of the control and the font of its title.
TEST_F(ContainerObjectTest, ASmallCheckBoxGroupBoxTakesTheSmallSize)
{
    const ControlRef group = Single(GroupBox(R"(<int name="titleType">1</int><int name="controlSize">1</int>)"));
    EXPECT_EQ(DataOf<ControlSize>(group, kControlSizeTag), kControlSizeSmall);
    const auto style = DataOf<ControlFontStyleRec>(group, kControlFontStyleTag);
    EXPECT_EQ(style.font, kControlFontSmallSystemFont);
}

TEST_F(ContainerObjectTest, ATabViewHasItsEntriesAndStartsOnItsSelection)
{
    const ControlRef tabs = Single(Tabs(false));
    EXPECT_EQ(GetControl32BitMaximum(tabs), 3);
    EXPECT_EQ(GetControl32BitValue(tabs), 3);
    // Tab parts count from 1 and the array from 0, hence the index tab - 1 below.
    const bool enabled[] = { true, false, true };
    for (SInt16 tab = 1; tab <= 3; ++tab)
        EXPECT_EQ(DataOf<Boolean>(tabs, kControlTabEnabledFlagTag, tab) != 0, enabled[tab - 1]) << tab;
    ControlTabInfoRecV1 info { kControlTabInfoVersionOne, 0, nullptr };
    ASSERT_EQ(GetControlData(tabs, 2, kControlTabInfoTag, sizeof(info), &info, nullptr), noErr);
    // The name is handed over as a reference that the caller owns, so it is adopted for release.
    EXPECT_EQ(ToStdString(Adopted(info.name)), "Two");
}

// The same file is built with and without automatic layout. Without it each side must stay
// unbound, which shows that the setting makes the bindings and not the tab view itself.
TEST_F(ContainerObjectTest, AutoLaidOutPanesFollowEveryEdgeOfTheirTabView)
{
    for (const bool autoLayout : { false, true }) {
        const std::vector<ControlRef> panes = Subviews(Single(Tabs(autoLayout)));
        // The number is asserted first, as the loop below would pass without checking anything if
        // no panes were found.
        ASSERT_EQ(panes.size(), 2u);
        for (const ControlRef pane : panes) {
            PxLayoutInfo layout { kPxLayoutInfoVersionZero, {}, {}, {} };
            ASSERT_EQ(PxViewGetLayoutInfo(pane, &layout), noErr);
            const PxBindingKind expected[] = { kPxLayoutBindMin, kPxLayoutBindMin, kPxLayoutBindMax, kPxLayoutBindMax };
            // The order top, left, bottom, right must match that of the expected bindings: the
            // first two follow the near edges and the last two the far ones.
            const PxSideBinding sides[] = { layout.binding.top, layout.binding.left, layout.binding.bottom,
                layout.binding.right };
            for (size_t side = 0; side < std::size(sides); ++side) {
                EXPECT_EQ(sides[side].kind, autoLayout ? expected[side] : PxBindingKind { kPxLayoutBindNone }) << side;
                EXPECT_EQ(sides[side].toView, nullptr);
            }
        }
    }
}
