// The menus that are open on the screen.
#pragma once

#include "Menus/Source/MenuData.h"

#include <Plexa/Private/MenuTrackingPrivate.h>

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

OSStatus _GetMenuTrackingData(MenuData* inMenu, MenuTrackingData* outData);

/// Before slow work on a menu: starts the clock of the checks for a cancel key.
void _PrepareForMenuCancel(MenuRef inMenu);

/// The event that makes the root view of a standard menu window. The caller releases it.
OSStatus CreateMenuWindowViewInitEvent(MenuRef inMenu, EventRef* outEvent);
