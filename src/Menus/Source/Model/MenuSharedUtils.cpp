// Modifiers, linked menus, contexts and the other small things that all menu code uses.
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuIterator.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Support/Numeric.h"

#include <Plexa/Accessibility.h>
#include <Plexa/UserFocus.h>

#include <bit>

namespace {

constexpr struct {
    UInt8 item;
    EventModifiers event;
} kModifierPairs[] = { { kMenuShiftModifier, shiftKey }, { kMenuOptionModifier, optionKey },
    { kMenuControlModifier, controlKey } };

MenuData* FindTopLevelMenuInternal(MenuData* inRoot, MenuData* inSubmenu, MenuPath& ioPath)
{
    if (inRoot == inSubmenu)
        return inRoot;
    const MenuPathStep step(ioPath, inRoot);
    if (!step)
        return nullptr;
    for (MenuWalk walk(inRoot, kMenuIterRetain); MenuData* menu = walk.Next();) {
        if (FindTopLevelMenuInternal(menu, inSubmenu, ioPath) != nullptr)
            return menu;
    }
    return nullptr;
}

}

UInt8 EventModsToItemMods(UInt32 inModifiers)
{
    UInt8 modifiers = inModifiers & cmdKey ? kMenuNoModifiers : kMenuNoCommandModifier;
    for (const auto& pair : kModifierPairs)
        modifiers |= inModifiers & pair.event ? pair.item : 0;
    return modifiers;
}

EventModifiers ItemModsToEventMods(UInt8 inModifiers, UInt32* outCount)
{
    EventModifiers modifiers = 0;
    for (const auto& pair : kModifierPairs)
        modifiers |= inModifiers & pair.item ? pair.event : 0;
    if (outCount != nullptr)
        *outCount = static_cast<UInt32>(std::popcount(modifiers));
    return inModifiers & kMenuNoCommandModifier ? modifiers : modifiers | cmdKey;
}

OSStatus SendMenuItemSelectedEvent(
    MenuRef inMenu, UInt32 inMenuResult, MenuCommand inCommandID, UInt32 inMenuContext, UInt32 inModifiers)
{
    const MenuRef menu = inMenu != nullptr ? inMenu : GetMenuHandle(HighHalf(inMenuResult));
    if (menu == nullptr)
        return eventNotHandledErr;
    const auto item = static_cast<MenuItemIndex>(inMenuResult);
    PxCommand command {};
    command.attributes = kPxCommandFromMenu;
    command.commandID = inCommandID;
    command.menu = { menu, item };
    AXNotificationPxObjectNotify(KYSTR("AXMenuItemSelected"), AsObjectRef(menu), item);
    return ProcessPxCommandWithContextAndModifiers(&command, inMenuContext, inModifiers);
}

MenuData* GetFirstData(MenuData* inMenu)
{
    while (inMenu->GetPrevMenu() != nullptr)
        inMenu = inMenu->GetPrevMenu();
    return inMenu;
}

ItemCount _CountLinkedMenuItems(const MenuData* inMenu)
{
    return inMenu != nullptr ? inMenu->GetItemCount() + _CountLinkedMenuItems(inMenu->GetNextMenu()) : 0;
}

OSStatus _SetNextMenu(MenuData* inMenu, MenuData* inNext)
{
    if (inNext == inMenu->GetNextMenu())
        return noErr;
    for (const MenuData* menu = inMenu; menu != nullptr; menu = menu->GetPrevMenu())
        PX_REQUIRE(menu != inNext, "exception_SetNextMenu_CircularLink", paramErr);

    const Ref<MenuData> next = Retained(inNext); // The old chain may be its only owner.
    if (MenuData* former = next != nullptr ? next->GetPrevMenu() : nullptr) {
        next->SetPrevMenu(nullptr);
        former->SetNextMenu(nullptr);
        _InvalidateMenuSize(former);
    }
    if (inMenu->GetNextMenu() != nullptr)
        inMenu->GetNextMenu()->SetPrevMenu(nullptr);
    inMenu->SetNextMenu(next);
    if (next != nullptr)
        next->SetPrevMenu(inMenu);
    return _InvalidateMenuSize(inMenu);
}

bool ResolveLinkedMenuItem(MenuData** ioMenu, MenuItemIndex* ioItem)
{
    ItemCount item = *ioItem;
    for (MenuData* menu = *ioMenu; menu != nullptr; menu = menu->GetNextMenu()) {
        const ItemCount count = menu->GetItemCount();
        if (item <= count) {
            *ioMenu = menu;
            *ioItem = static_cast<MenuItemIndex>(item);
            return true;
        }
        item -= count;
    }
    return false;
}

void UnresolveLinkedMenuItem(MenuData** ioMenu, MenuItemIndex* ioItem)
{
    while (MenuData* previous = (*ioMenu)->GetPrevMenu()) {
        *ioItem = static_cast<MenuItemIndex>(*ioItem + previous->GetItemCount());
        *ioMenu = previous;
    }
}

OSStatus ResolveMenuItemID(
    MenuData* inMenu, UInt32 inItemOrCommand, bool inIsCommandID, MenuData** outMenu, MenuItemIndex* outItem)
{
    if (inIsCommandID)
        return _GetIndMenuItemWithCommandID(inMenu, inItemOrCommand, 1, outMenu, outItem);
    PX_REQUIRE(inMenu != nullptr, "exception_ResolveMenuItemID_InvalidMenu", menuInvalidErr);
    *outMenu = inMenu;
    *outItem = static_cast<MenuItemIndex>(inItemOrCommand);
    if (*outItem != inItemOrCommand || !ResolveLinkedMenuItem(outMenu, outItem))
        return menuItemNotFoundErr;
    return noErr;
}

MenuData* FindTopLevelMenu(MenuData* inRoot, MenuData* inSubmenu)
{
    PX_REQUIRE(inSubmenu != nullptr, nullptr, nullptr);
    MenuPath path;
    return FindTopLevelMenuInternal(inRoot, GetFirstData(inSubmenu), path);
}

Ref<MenuData> NormalizeMenu(MenuData* inMenu)
{
    return Retained(inMenu != nullptr ? inMenu : GetUnifiedRootMenu());
}

bool IsAppRootMenu(MenuData* inMenu)
{
    return inMenu == nullptr || IsRootMenu(inMenu);
}

void ForEachInstalledHMenuDo(MenuApplier inProc, void* inRefCon)
{
    for (const auto& menu : CopyHierMenus(GetCurrentMenuList_())) {
        if (inProc(menu, inRefCon) != 0)
            return;
    }
}

void MarkHMenus(MenuAttributes inBits)
{
    for (const auto& menu : CopyHierMenus(GetCurrentMenuList_()))
        ChangeMenuSystemAttributes(menu, inBits, 0);
}

void UnmarkHMenus(MenuAttributes inBits)
{
    for (const auto& menu : CopyHierMenus(GetCurrentMenuList_()))
        ChangeMenuSystemAttributes(menu, 0, inBits);
}

UInt32 _GetMenuContext(bool inFromPopUp, const MenuData* inMenu)
{
    const UInt32 tracking = inFromPopUp ? kMenuContextPopUpTracking : kMenuContextMenuBarTracking;
    if (inMenu == nullptr)
        return inFromPopUp ? tracking : tracking | kMenuContextMenuBar;
    switch (inMenu->GetMenuType()) {
    case kThemeMenuTypePullDown: return tracking | kMenuContextPullDown;
    case kThemeMenuTypePopUp: return tracking | kMenuContextPopUp;
    default: return tracking | kMenuContextSubmenu;
    }
}

OSStatus UpdateVisibilityOfMenuItemWithMenuCommand(
    MenuData* inMenu, MenuCommand inCommandID, bool inVisible, bool inDynamic)
{
    MenuItemIndex item = 0;
    PX_TRY(_GetIndMenuItemWithCommandID(inMenu, inCommandID, 1, &inMenu, &item), "UpdateVisibility_NoCommandID");
    const MenuItemAttributes dynamic = inDynamic ? MenuItemAttributes { kMenuItemAttrDynamic } : 0;
    return inVisible ? _ChangeMenuItemAttributes(inMenu, item, dynamic, kMenuItemAttrHidden)
                     : _ChangeMenuItemAttributes(inMenu, item, kMenuItemAttrHidden, dynamic);
}
