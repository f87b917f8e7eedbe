// The small calls that the model, tracking and the menu bar share.
#pragma once

#include "Menus/Source/MenuExtensions.h"
#include "Support/Report.h"

#include <algorithm>

/// Declares `menuData`, or reports the call's "InvalidMenu" label and returns the last argument, if there is one.
#define PX_REQUIRE_MENU(menuRef, call, ...)                                                                            \
    MenuData* menuData = GetMenuData(menuRef);                                                                         \
    PX_REQUIRE_AS(menuData != nullptr, "menuData != NULL", "exception_" call "_InvalidMenu" __VA_OPT__(, ) __VA_ARGS__)

UInt8 EventModsToItemMods(UInt32 inModifiers);

/// The count, which may be null, is of shift, option and control.
EventModifiers ItemModsToEventMods(UInt8 inModifiers, UInt32* outCount = nullptr);

/// Sends an item's command. Without a menu, the installed one with the result's ID is taken.
OSStatus SendMenuItemSelectedEvent(
    MenuRef inMenu, UInt32 inMenuResult, MenuCommand inCommandID, UInt32 inMenuContext, UInt32 inModifiers);

/// The head of a menu's chain.
MenuData* GetFirstData(MenuData* inMenu);

/// From an item counted across the chain to the menu that holds it, and back. A failure changes nothing.
bool ResolveLinkedMenuItem(MenuData** ioMenu, MenuItemIndex* ioItem);
void UnresolveLinkedMenuItem(MenuData** ioMenu, MenuItemIndex* ioItem);

OSStatus ResolveMenuItemID(
    MenuData* inMenu, UInt32 inItemOrCommand, bool inIsCommandID, MenuData** outMenu, MenuItemIndex* outItem);

/// An item that names a menu which is not installed has a submenu only for a caller who asks for the ID.
bool ItemHasSubMenu(
    MenuData* inMenu, MenuItemIndex inItem, bool inIncludeCachedFromID, MenuData** outSubmenu, MenuID* outSubmenuID);

/// The menu directly under the root through which the submenu is reached, or null.
MenuData* FindTopLevelMenu(MenuData* inRoot, MenuData* inSubmenu);

/// The menu, or for null the one that holds all menus of the bar.
Ref<MenuData> NormalizeMenu(MenuData* inMenu);

/// True for null too.
bool IsAppRootMenu(MenuData* inMenu);

/// Set or clear bits on every menu of the application's hierarchical section.
void MarkHMenus(MenuAttributes inBits);
void UnmarkHMenus(MenuAttributes inBits);

UInt32 _GetMenuContext(bool inFromPopUp, const MenuData* inMenu);

OSStatus UpdateVisibilityOfMenuItemWithMenuCommand(
    MenuData* inMenu, MenuCommand inCommandID, bool inVisible, bool inDynamic);

/// The menus that a walk is inside of. A menu can hang below itself, and must not be entered again then.
using MenuPath = std::vector<const MenuData*>;

/// Keeps a menu alive and on the path for a scope. It is false when the menu was on the path already.
class MenuPathStep {
public:
    MenuPathStep(MenuPath& ioPath, MenuData* inMenu)
        : fPath(ioPath)
        , fMenu(Retained(inMenu))
        , fIsNew(std::ranges::find(ioPath, inMenu) == ioPath.end())
    {
        fPath.push_back(inMenu);
    }
    MenuPathStep(const MenuPathStep&) = delete;
    ~MenuPathStep() { fPath.pop_back(); }

    explicit operator bool() const { return fIsNew; }

private:
    MenuPath& fPath;
    const Ref<MenuData> fMenu;
    const bool fIsNew;
};
