// The menu lists: the two roots, the Help menu's slot, and the one list that holds all menus of the bar.

#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/MenuCaches.h"
#include "Menus/Source/MenuIterator.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"

#include <Plexa/MenuList.h>

namespace {

struct MenuLists {
    Ref<MenuData> root;
    Ref<MenuData> systemRoot;
    Ref<MenuData> help;
    Ref<MenuData> unified; ///< Null from each change of the bar until it is asked for.
};

MenuLists& Lists()
{
    static Immortal<MenuLists> sLists;
    return *sLists;
}

MenuData* EnsureRoot(Ref<MenuData>& ioRoot, MenuID inMenuID)
{
    if (ioRoot == nullptr) {
        Ref<MenuData> root;
        PX_VERIFY(_CreateNewMenu(inMenuID, 0, root.Out()));
        ioRoot = root;
    }
    return ioRoot;
}

MenuItemIndex LastItemOf(const MenuData* inMenuList)
{
    return static_cast<MenuItemIndex>(inMenuList->GetItemCount());
}

/// Runs a step on an item just added to a list; a step that fails or throws takes the item away again.
template<typename Step>
OSStatus KeepIfDone(MenuData* ioMenuList, MenuItemIndex inItem, Step&& inStep)
{
    OSStatus status = noErr;
    try {
        status = inStep();
    } catch (const std::bad_alloc&) {
        _DeleteMenuItems(ioMenuList, inItem, 1);
        throw;
    }
    if (status != noErr)
        _DeleteMenuItems(ioMenuList, inItem, 1);
    return status;
}

/// A menu that cannot be linked to its new item leaves no item behind.
OSStatus InsertAfter(MenuData* ioMenuList, MenuData* inMenu, MenuItemIndex inAfterItem)
{
    if (inMenu == nullptr)
        return noErr;
    PX_PROPAGATE(InsertMenuItemTextWithKyString(ioMenuList->GetMenuRef(), nullptr, inAfterItem, 0, 0));
    return KeepIfDone(
        ioMenuList, inAfterItem + 1, [&] { return _SetMenuItemHierarchicalMenu(ioMenuList, inAfterItem + 1, inMenu); });
}

OSStatus UnifyMenuList(Ref<MenuData>& outList)
{
    RootMenus menus;
    AcquireRootMenus(&menus);
    Ref<MenuData> list;
    PX_TRY(_CreateNewMenu(0, 0, list.Out()), "exception_UnifyMenuList_CouldntCreateList");

    PX_PROPAGATE(InsertAfter(list, menus.orvel, LastItemOf(list)));
    PX_PROPAGATE(InsertAfter(list, menus.application, LastItemOf(list)));
    if (const ItemCount count = menus.appRoot->GetItemCount())
        PX_TRY(_CopyMenuItems(menus.appRoot, 1, count, list, LastItemOf(list)),
            "exception_UnifyMenuList_CouldntAddAppMenus");
    PX_PROPAGATE(InsertAfter(list, menus.help, LastItemOf(list)));
    for (MenuItemIndex item = LastItemOf(menus.sysRoot); item != 0; --item)
        PX_TRY(_CopyMenuItems(menus.sysRoot, item, 1, list, LastItemOf(list)),
            "exception_UnifyMenuList_CouldntAddSysMenus");
    outList = list;
    return noErr;
}

OSStatus InternalSetRootMenu(MenuData* inMenu)
{
    if (GetHierMenusCollection(inMenu) == nullptr)
        return memFullErr;
    Lists().root = Retained(inMenu);
    return noErr;
}

}

MenuData* InternalGetRootMenu()
{
    return EnsureRoot(Lists().root, kRootMenuID);
}

MenuData* GetCurrentMenuList_()
{
    return InternalGetRootMenu();
}

MenuData* GetCurrentSystemMenuList_()
{
    return EnsureRoot(Lists().systemRoot, kRootSystemMenuID);
}

MenuRef GetRootMenu()
try {
    return MenuRefOf(InternalGetRootMenu());
}
PX_CATCH(nullptr)

MenuRef GetRootSystemMenu()
try {
    return MenuRefOf(GetCurrentSystemMenuList_());
}
PX_CATCH(nullptr)

MenuRef AcquireRootMenu()
try {
    return MenuRefOf(Retained(InternalGetRootMenu()).Leak());
}
PX_CATCH(nullptr)

OSStatus SetRootMenu(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "SetRootMenu", menuInvalidErr);
    if (IsRootMenu(menuData))
        return noErr;
    RemoveCustomAppMenu();
    PX_TRY(InternalSetRootMenu(menuData), "exception_SetRootMenu_CouldNotSetMenu");
    FindAndAddAppMenuItems(menuData);
    RecalcBarIfRoot(menuData);
    return noErr;
}
PX_CATCH(memFullErr)

bool IsRootMenu(MenuData* inMenu)
{
    return inMenu != nullptr && inMenu == Lists().root;
}

bool IsRootSystemMenu(MenuData* inMenu)
{
    return inMenu != nullptr && inMenu == Lists().systemRoot;
}

bool IsASystemMenu(MenuID inMenuID)
{
    return inMenuID >= kFirstSystemMenuID && inMenuID <= kLastSystemMenuID;
}

OSStatus IsSystemMenu(MenuID inMenuID, Boolean* outIsIt)
try {
    StoreIfWanted(outIsIt, IsASystemMenu(inMenuID));
    return noErr;
}
PX_CATCH(memFullErr)

MenuData* GetHelpMenu()
{
    return Lists().help;
}

void SetHelpMenu(MenuData* inMenu)
{
    Lists().help = Retained(inMenu);
}

Collection GetHierMenusCollection(MenuData* inMenuList)
{
    if (inMenuList->GetHierMenus() == nullptr)
        inMenuList->SetHierMenus(NewCollection());
    return inMenuList->GetHierMenus();
}

void AcquireRootMenus(RootMenus* outMenus)
{
    *outMenus = {
        .orvel = Retained(_GetOrvelMenu()),
        .application = Retained(GetCustomAppMenu() == nullptr ? GetDefaultAppMenu() : nullptr),
        .appRoot = Retained(InternalGetRootMenu()),
        .help = Lists().help,
        .sysRoot = Retained(GetCurrentSystemMenuList_()),
    };
}

MenuData* GetUnifiedRootMenu()
{
    if (Lists().unified == nullptr)
        UnifyMenuList(Lists().unified);
    return Lists().unified;
}

OSStatus CalcMenuBar()
{
    Lists().unified.Reset();
    InvalMenuBarLayout();
    return noErr;
}

MenuItemIndex GetIndexByID(MenuData* inMenuList, MenuID inMenuID, MenuData** outMenu)
{
    StoreIfWanted(outMenu, nullptr);
    // By item, not by iterator: the answer must name an item even in a list that has some without a menu.
    for (const MenuItemIndex item : Through<MenuItemIndex>(1, inMenuID != 0 ? inMenuList->GetItemCount() : 0)) {
        MenuData* menu = inMenuList->Item(item).GetHierData();
        if (menu != nullptr && menu->GetID() == inMenuID) {
            StoreIfWanted(outMenu, menu);
            return item;
        }
    }
    return 0;
}

MenuItemIndex GetIndex(MenuData* inRoot, MenuData* inMenu)
{
    MenuItemIndex index = 0;
    for (MenuWalk walk(inRoot, kMenuIterRetain | kMenuIterVisibleOnly); MenuData* menu = walk.Next();) {
        ++index;
        if (menu == inMenu)
            return index;
    }
    return 0;
}

MenuItemIndex FindFirstSystemMenuIndex(MenuData* inRoot)
{
    MenuItemIndex index = 0;
    MenuItemIndex first = 0;
    for (MenuWalk walk(inRoot, kMenuIterRetain | kMenuIterVisibleOnly); MenuData* menu = walk.Next();) {
        ++index;
        if (!IsASystemMenu(menu->GetID()))
            first = 0;
        else if (first == 0)
            first = index;
    }
    return first;
}

bool VisibleMenuTitle(MenuData* inMenu)
{
    return TestMenuSystemAttributes(inMenu, kMenuAttrHasBeenSubmenu)
        && !TestMenuSystemAttributes(inMenu, kMenuAttrHidden) && GetIndex(nullptr, inMenu) != 0;
}

OSStatus InsertMenuIntoMenuList(MenuData* inMenuList, MenuData* inMenu, MenuID inBeforeID, bool inCalcBar)
{
    const auto hold = HoldRecalcIf(!inCalcBar);
    const MenuItemIndex before = GetIndexByID(inMenuList, inBeforeID, nullptr);
    const MenuItemIndex afterItem = before != 0 ? before - 1 : LastItemOf(inMenuList);
    PX_PROPAGATE(InsertAfter(inMenuList, inMenu, afterItem));
    const KyStringRef title = inMenu->GetTitleString();
    if (title == nullptr)
        return noErr;
    return KeepIfDone(
        inMenuList, afterItem + 1, [&] { return _SetMenuItemTextWithKyString(inMenuList, afterItem + 1, title); });
}

void DeleteMenuFromMenuList(MenuData* inMenuList, MenuItemIndex inIndex, bool inCalcBar)
{
    const auto hold = HoldRecalcIf(!inCalcBar);
    _DeleteMenuItems(inMenuList, inIndex, 1);
}
