// Key equivalents, with the cache cold and filled.

#include "MenuFixture.h"
#include "Support/Desk.h"

class MenuKeysTest : public MenuFixture {
protected:
    static constexpr MenuID kLeft = 128;
    static constexpr MenuID kRight = 129;

    void TearDown() override
    {
        ClearMenuBar();
        fMenus.clear();
    }

    MenuRef Install(std::string_view inItems, MenuID inMenuID)
    {
        const MenuRef menu = Make(inItems, inMenuID);
        InsertMenu(menu, 0);
        return menu;
    }

    static SInt32 Result(MenuID inMenuID, MenuItemIndex inItem) { return inMenuID << 16 | inItem; }
    static void FillCache() { EXPECT_EQ(MenuKey('9'), 0); }

    static SInt32 Press(UInt32 inKey, char inCharacter, EventModifiers inModifiers)
    {
        EventRecord event {};
        event.what = keyDown;
        event.message = inKey << 8 | static_cast<UInt8>(inCharacter);
        event.modifiers = inModifiers;
        return static_cast<SInt32>(MenuEvent(&event));
    }

    Desk fDesk;
};

TEST_F(MenuKeysTest, ColdAndCachedSearchesAgree)
{
    const MenuRef left = Install("One/A;(Off/B;Shifted/N;Letter/K", kLeft);
    const MenuRef right = Install("Again/A;On/B;Virtual", kRight);
    SetMenuItemModifiers(left, 3, kMenuShiftModifier);
    SetMenuItemCommandKey(right, 3, true, kVirtualKeyK);
    for (const bool cached : { false, true }) {
        SetMenuKeyCacheEnabled(cached);
        FillCache();
        FillCache();
        EXPECT_EQ(MenuKey('A'), Result(kLeft, 1));
        EXPECT_EQ(MenuKey('b'), Result(kRight, 2));
        EXPECT_EQ(MenuKey('n'), 0);
        EXPECT_EQ(Press(kVirtualKeyN, 'n', cmdKey | shiftKey), Result(kLeft, 3));
        EXPECT_EQ(Press(kVirtualKeyA, 'a', cmdKey | shiftKey), 0);
        EXPECT_EQ(Press(kVirtualKeyK, 'k', cmdKey), Result(kRight, 3));
    }
}

TEST_F(MenuKeysTest, CacheFollowsChanges)
{
    const MenuRef menu = Install("One/A;Two/B;Three/C", kLeft);
    FillCache();
    FillCache();
    InsertMenuItem(menu, Counted("Plain"), 0);
    EXPECT_EQ(MenuKey('c'), Result(kLeft, 4));
    DeleteMenuItem(menu, 2);
    EXPECT_EQ(MenuKey('a'), 0);
    EXPECT_EQ(MenuKey('c'), Result(kLeft, 3));
    SetItemCmd(menu, 1, 'P');
    EXPECT_EQ(MenuKey('p'), Result(kLeft, 1));
}

TEST_F(MenuKeysTest, OnlyTheLaterDuplicateLosesItsKey)
{
    const MenuRef menu = Install("One/A;Two/A", kLeft);
    EXPECT_EQ(_RemoveDuplicateMenuKey(nullptr, menu, 1), noErr);
    EXPECT_EQ(_RemoveDuplicateMenuKey(nullptr, menu, 2), noErr);
    EXPECT_EQ(MenuKey('a'), Result(kLeft, 1));
    DeleteMenuItem(menu, 1);
    EXPECT_EQ(MenuKey('a'), 0);
}
