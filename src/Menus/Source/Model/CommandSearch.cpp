// Finding and counting the items that have a command.
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"

#include <Plexa/MenuCommands.h>

namespace {

/// What an item without a command holds: no command at all.
constexpr MenuCommand kNoMenuCommand = 0;
constexpr MenuAttributes kSearchMarks = kMenuAttrCommandSearchPending | kMenuAttrCommandSearchInstalled;
/// How deep the submenus of most menus go.
constexpr std::size_t kUsualMenuDepth = 8;

/// One search or count. The menus of a bar-wide one are marked while it lasts.
class CommandSearch {
public:
    CommandSearch(MenuData* inMenu, MenuCommand inCommand)
        : fCommand(inCommand)
        , fInstalled(CopyHierMenus(IsAppRootMenu(inMenu) ? GetCurrentMenuList_() : nullptr))
        , fRoot(NormalizeMenu(inMenu))
    {
        // Room made now spares the walk a failure on the way; without it the path grows as the walk goes down.
        try {
            fPath.reserve(kUsualMenuDepth);
        } catch (const std::bad_alloc&) {
        }
        for (const auto& menu : fInstalled)
            ChangeMenuSystemAttributes(menu, kSearchMarks, 0);
    }

    ~CommandSearch()
    {
        for (const auto& menu : fInstalled)
            ChangeMenuSystemAttributes(menu, 0, kSearchMarks);
    }

    bool Find(UInt32 inIndex)
    {
        fStillToFind = inIndex;
        return FindItemByCommand(fRoot)
            || std::ranges::any_of(fInstalled, [&](MenuData* inMenu) { return FindItemByCommand(inMenu); });
    }

    ItemCount Count()
    {
        ItemCount count = CountItemsWithCommand(fRoot);
        for (const auto& menu : fInstalled)
            count += CountOnce(menu);
        return count;
    }

    MenuData* foundMenu = nullptr;
    MenuItemIndex foundItem = 0;

private:
    void PopulateMenu(MenuData* inMenu) const
    {
        if (TestMenuSystemAttributes(inMenu, kMenuAttrPopulating))
            return;
        ChangeMenuSystemAttributes(inMenu, kMenuAttrPopulating, 0);
        NewEvent(kEventClassMenu, kEventMenuPopulate)
            .With(kEventParamDirectObject, inMenu->GetMenuRef())
            .With(kEventParamMenuContext, UInt32 { kMenuContextCommandIDSearch })
            .With(kEventParamMenuCommand, fCommand)
            .Send(inMenu->GetEventTarget(), kEventTargetSendToAllHandlers);
        ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrPopulating);
    }

    std::span<const MenuItemIndex> CachedItems(const MenuCommandCache& inCache) const
    {
        const auto found = inCache.find(fCommand);
        return found != inCache.end() ? found->second : std::span<const MenuItemIndex> {};
    }

    /// A cache that memory is too short for only costs speed: the menu stays without one, and the next search walks
    /// its items again. The submenu count stored with it is that of the items that name a submenu, as the item calls
    /// keep it, not of the submenus this walk met: a submenu installed after the walk is then still reached, where a
    /// count of those met would end later walks before it. A menu that already has a cache has its count kept by the
    /// item calls, so a walk that fails over it stores nothing.
    static void BuildCache(MenuData* inMenu)
    {
        SInt32 submenus = 0;
        for (const MenuItemIndex item : ItemsOf(inMenu))
            submenus += NamesSubmenu(inMenu->Item(item));
        inMenu->SetSubmenuCount(submenus);
        try {
            auto cache = std::make_unique<MenuCommandCache>();
            for (const MenuItemIndex item : ItemsOf(inMenu)) {
                if (const MenuCommand command = inMenu->Item(item).GetCommandID())
                    (*cache)[command].push_back(item);
            }
            inMenu->SetCommandCache(std::move(cache));
        } catch (const std::bad_alloc&) {
        }
    }

    bool Meet(MenuData* inMenu, MenuItemIndex inItem)
    {
        foundMenu = inMenu;
        foundItem = inItem;
        return --fStillToFind == 0;
    }

    bool FindItemByCommand(MenuData* inMenu)
    {
        for (Ref<MenuData> menu = Retained(inMenu); menu != nullptr; menu = Retained(menu->GetNextMenu())) {
            if (const MenuPathStep step(fPath, menu); step && FindItemByCommandInMenu(menu))
                return true;
        }
        return false;
    }

    bool FindItemByCommandInMenu(MenuData* inMenu)
    {
        PopulateMenu(inMenu);
        const bool cached = inMenu->GetCommandCache() != nullptr;
        if (cached) {
            for (const MenuItemIndex item : CachedItems(*inMenu->GetCommandCache())) {
                if (Meet(inMenu, item))
                    return true;
            }
        }
        SInt32 submenusLeft = inMenu->GetSubmenuCount();
        for (const MenuItemIndex item : ItemsOf(inMenu)) {
            if (cached && submenusLeft == 0)
                break;
            if (!cached && inMenu->Item(item).GetCommandID() == fCommand && Meet(inMenu, item))
                return true;
            if (submenusLeft == 0 || !NamesSubmenu(inMenu->Item(item)))
                continue;
            --submenusLeft;
            if (FindItemByCommand(SubmenuOfItem(inMenu, item)))
                return true;
        }
        // Only now, for a handler that populated a submenu may have changed this menu too.
        if (inMenu->GetCommandCache() == nullptr)
            BuildCache(inMenu);
        return false;
    }

    ItemCount CountOnce(MenuData* inMenu)
    {
        if (inMenu == nullptr || (inMenu->GetAttributes() & kSearchMarks) == kMenuAttrCommandSearchInstalled)
            return 0;
        ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrCommandSearchPending);
        return CountItemsWithCommand(inMenu);
    }

    ItemCount CountItemsWithCommand(MenuData* inMenu)
    {
        ItemCount count = 0;
        for (Ref<MenuData> menu = Retained(inMenu); menu != nullptr; menu = Retained(menu->GetNextMenu())) {
            if (const MenuPathStep step(fPath, menu); step)
                count += CountItemsWithCommandInMenu(menu);
        }
        return count;
    }

    ItemCount CountItemsWithCommandInMenu(MenuData* inMenu)
    {
        PopulateMenu(inMenu);
        if (inMenu->GetCommandCache() != nullptr && !MenuHasSubmenus(inMenu))
            return static_cast<ItemCount>(CachedItems(*inMenu->GetCommandCache()).size());
        ItemCount count = 0;
        for (const MenuItemIndex item : ItemsOf(inMenu)) {
            count += inMenu->Item(item).GetCommandID() == fCommand;
            count += CountOnce(SubmenuOfItem(inMenu, item));
        }
        return count;
    }

    const MenuCommand fCommand;
    const std::vector<Ref<MenuData>> fInstalled;
    const Ref<MenuData> fRoot;
    UInt32 fStillToFind = 0;
    MenuPath fPath;
};

}

OSStatus _GetIndMenuItemWithCommandID(
    MenuData* inMenu, MenuCommand inCommandID, UInt32 inIndex, MenuData** outMenu, MenuItemIndex* outItem)
{
    if (inCommandID == kNoMenuCommand)
        return menuItemNotFoundErr;
    CommandSearch search(inMenu, inCommandID);
    if (!search.Find(inIndex))
        return menuItemNotFoundErr;
    Answer(outMenu, search.foundMenu);
    return Answer(outItem, search.foundItem);
}

OSStatus GetIndMenuItemWithCommandID(
    MenuRef inMenu, MenuCommand inCommandID, UInt32 inIndex, MenuRef* outMenu, MenuItemIndex* outItem)
try {
    PX_REQUIRE(inCommandID != kNoMenuCommand, "exception_GetIndMenuItemWithCommandID_InvalidCommandID", paramErr);
    PX_REQUIRE(inIndex != 0, "exception_GetIndMenuItemWithCommandID_InvalidIndex", paramErr);
    PX_REQUIRE_MENU_OR_BAR("GetIndMenuItemWithCommandID", menuInvalidErr);
    PX_PROPAGATE(_GetIndMenuItemWithCommandID(menuData, inCommandID, inIndex, &menuData, outItem));
    return Answer(outMenu, menuData->GetMenuRef());
}
PX_CATCH(memFullErr)

ItemCount CountMenuItemsWithCommandID(MenuRef inMenu, MenuCommand inCommandID)
try {
    PX_REQUIRE(inCommandID != kNoMenuCommand, "exception_CountMenuItemsWithCommandID_InvalidCommandID", 0);
    PX_REQUIRE_MENU_OR_BAR("CountMenuItemsWithCommandID", 0);
    return CommandSearch(menuData, inCommandID).Count();
}
PX_CATCH(ItemCount {})
