// Menus that go with the test, and short ways to read them.
#pragma once

#include "Support/KyValues.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

class MenuFixture : public testing::Test {
protected:
    using Texts = std::vector<std::string>;

    struct Counted {
        Counted(std::string_view inText)
        {
            bytes[0] = static_cast<UInt8>(inText.size());
            std::ranges::copy(inText, bytes + 1);
        }
        operator ConstStr255Param() const { return bytes; }
        Str255 bytes {};
    };

    /// The bar outlives the test's menus, and the next test starts from an empty one. Clearing keeps the
    /// system's own menus and the Help menu, so those go one by one.
    ~MenuFixture() override
    {
        ClearMenuBar();
        for (const MenuID id : BarMenuIDs())
            if (id == kHelpMenuID || (id >= kFirstSystemMenuID && id <= kLastSystemMenuID))
                DeleteMenu(id);
    }

    static std::vector<MenuID> BarMenuIDs()
    {
        MenuIteratorRef menus = nullptr;
        _MenuIterCreate(nullptr, true, &menus);
        std::vector<MenuID> ids;
        for (ItemCount index = 1; index <= _MenuIterCount(menus); ++index)
            ids.push_back(GetMenuID(_MenuIterGetMenuAtIndex(menus, index)));
        _MenuIterRelease(menus);
        return ids;
    }

    MenuRef Own(MenuRef inMenu) { return fMenus.emplace_back(inMenu); }

    MenuRef Make(std::string_view inItems, MenuID inMenuID = 128)
    {
        const MenuRef menu = Own(NewMenu(inMenuID, Counted("Title")));
        AppendMenu(menu, Counted(inItems));
        return menu;
    }

    /// The items of the whole chain that are not hidden.
    static Texts Shown(MenuRef inMenu)
    {
        Texts texts;
        for (MenuItemIndex item = 1; item <= CountLinkedMenuItems(inMenu); ++item) {
            Str255 text;
            GetMenuItemText(inMenu, item, text);
            if (!(Attributes(inMenu, item) & kMenuItemAttrHidden))
                texts.emplace_back(text + 1, text + 1 + text[0]);
        }
        return texts;
    }

    /// Asks the menu to fill itself, as a search of the given context would.
    static void Populate(MenuRef inMenu, UInt32 inContext)
    {
        Owned<EventRef, ReleaseEvent> event;
        CreateEvent(nullptr, kEventClassMenu, kEventMenuPopulate, 0, kEventAttributeUserEvent, event.Out());
        SetEventParameter(event, kEventParamDirectObject, typeMenuRef, sizeof(inMenu), &inMenu);
        SetEventParameter(event, kEventParamMenuContext, typeUInt32, sizeof(inContext), &inContext);
        SendEventToEventTarget(event, GetMenuEventTarget(inMenu));
    }

    template<typename Result, typename T>
    static T Read(Result (*inGetter)(MenuRef, MenuItemIndex, T*), MenuRef inMenu, MenuItemIndex inItem)
    {
        T value {};
        inGetter(inMenu, inItem, &value);
        return value;
    }

    static MenuItemAttributes Attributes(MenuRef inMenu, MenuItemIndex inItem)
    {
        return Read(GetMenuItemAttributes, inMenu, inItem);
    }

    std::vector<Owned<MenuRef, ReleaseMenu>> fMenus;
};
