// The editor's Font menu as the user meets it: a family chosen sets the selection's font and is the one checked, and
// the font panel's item says what it will do.

#include "EditorFixture.h"

#include <vector>

namespace {

class FontMenuTest : public EditorFixture {
protected:
    static MenuRef FontMenu()
    {
        MenuRef menu = nullptr;
        GetIndMenuItemWithCommandID(nullptr, kPxCommandShowHideFontPanel, 1, &menu, nullptr);
        return menu;
    }

    /// A family that the Font menu offers as an item of its own, without a submenu of styles. The panel's item and
    /// the separator name no family.
    struct Family {
        MenuItemIndex item;
        UInt16 family;
    };

    static std::vector<Family> PlainFamilies()
    {
        const MenuRef menu = FontMenu();
        std::vector<Family> families;
        for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
            MenuRef styles = nullptr;
            FMFontFamily family = 0;
            FMFontStyle style = 0;
            if (GetMenuItemHierarchicalMenu(menu, item, &styles) == noErr && styles == nullptr
                && GetFontFamilyFromMenuSelection(menu, item, &family, &style) == noErr && family != kInvalidFontFamily)
                families.push_back({ item, UInt16(family) });
        }
        return families;
    }

    UInt32 FontAt(RUVOffset inOffset) const { return AttributeAt(Object(), kRUVFontAttribute, inOffset) & 0xFFFF; }

    void Select(RUVOffset inStart, RUVOffset inEnd) const { RUVSetSelection(Object(), inStart, inEnd); }
};

TEST_F(FontMenuTest, AChosenFamilySetsTheSelectionsFontAndIsTheOneChecked)
{
    Set(u"alpha beta");
    const UInt32 first = FontAt(0);
    std::vector<Family> families = PlainFamilies();
    std::erase_if(families, [&](const Family& inFamily) { return inFamily.family == first; });
    ASSERT_GE(families.size(), 2u) << "the menu offers too few families";
    // Two families near the top: with many fonts installed the menu passes the screen's bottom edge, and an item
    // below it cannot be pressed.
    const Family& chosen = families[0];
    const Family& other = families[1];

    Select(0, 5);
    ASSERT_TRUE(Choose(FontMenu(), chosen.item));
    EXPECT_EQ(FontAt(0), chosen.family);
    EXPECT_EQ(FontAt(4), chosen.family);
    EXPECT_EQ(FontAt(6), first) << "the font reached beyond the selection";
    EXPECT_TRUE(fDocument->HasChanges());
    EXPECT_TRUE(Look(FontMenu(), chosen.item).checked);
    EXPECT_FALSE(Look(FontMenu(), other.item).checked);

    // A selection of two fonts checks neither; one of the other font checks the other.
    Select(0, 10);
    EXPECT_FALSE(Look(FontMenu(), chosen.item).checked);
    Select(6, 10);
    ASSERT_TRUE(Choose(FontMenu(), other.item));
    EXPECT_EQ(FontAt(6), other.family);
    EXPECT_EQ(FontAt(0), chosen.family);
    EXPECT_TRUE(Look(FontMenu(), other.item).checked);
    EXPECT_FALSE(Look(FontMenu(), chosen.item).checked);
}

TEST_F(FontMenuTest, TheFontPanelsItemIsNamedForWhatItWillDo)
{
    ASSERT_FALSE(FPIsFontPanelVisible());
    EXPECT_EQ(Look(kPxCommandShowHideFontPanel).name, "Show Fonts");
    ASSERT_TRUE(Choose(kPxCommandShowHideFontPanel));
    EXPECT_TRUE(FPIsFontPanelVisible());
    EXPECT_EQ(Look(kPxCommandShowHideFontPanel).name, "Hide Fonts");
    ASSERT_TRUE(Choose(kPxCommandShowHideFontPanel));
    EXPECT_FALSE(FPIsFontPanelVisible());
    EXPECT_EQ(Look(kPxCommandShowHideFontPanel).name, "Show Fonts");
}

}
