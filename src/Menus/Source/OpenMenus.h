// The menus that are open on the screen.
#pragma once

#include "Menus/Source/MenuData.h"

#include <Plexa/Private/MenuTrackingPrivate.h>

/// Menus that are closed but still on the screen.
using MenusToHide = std::vector<Ref<MenuData>>;

/// One open menu. The rectangles are global.
struct MBEntryExtended {
    Rect mbRectSave {};
    SInt16 mbMenuDir = 0;
    MenuRef mbMLHandle = nullptr;
    MenuItemIndex itemSelected = 0;
    MenuItemIndex itemUnderMouse = 0;
    MenuData* menuData = nullptr;
    Rect backgroundBounds {};
    Rect itemRect {};
    MenuData* trueMenuData = nullptr; ///< The menu of the chain that holds the selected item.
    MenuItemIndex trueItemSelected = 0;
    SInt32 levelSave = 0;
};

/// Null unless the menu is open.
MBEntryExtended* FindMBEntry(MenuData* inMenu);

/// The outermost is at 0. Null beyond the count.
MBEntryExtended* FindMBEntryAtIndex(ItemCount inIndex);

/// For the code that prepares and closes menu windows. Only the innermost menu can be removed.
OSStatus _AddOpenMenu(MenuRef inMenu, const Rect& inMenuRect, const Rect& inBackgroundRect, MenuDirection inDirection);
OSStatus _RemoveOpenMenu(MenuRef inMenu);

/// Reads the bounds of an open menu from its window again.
void _UpdateOpenMenuBounds(MenuRef inMenu);

OSStatus _GetMenuTrackingData(MenuData* inMenu, MenuTrackingData* outData);

/// Before slow work on a menu: starts the clock of the checks for a cancel key.
void _PrepareForMenuCancel(MenuRef inMenu);

/// Changes the selection of an open menu, or notes it for the opening of a closed one.
OSStatus _SetMenuSelection(MenuData* inMenu, ThemeMenuType inMenuType, MenuItemIndex inItem);

/// False for a hidden item, a separator, a header and, unless a screen reader walks the menus, a disabled item.
bool IsItemSelectable(MenuData* inMenu, MenuItemIndex inItem);

/// The event that makes the root view of a standard menu window. The caller releases it.
OSStatus CreateMenuWindowViewInitEvent(MenuRef inMenu, EventRef* outEvent);
