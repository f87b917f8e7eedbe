// Installing menus in a menu list and finding them there.
//
// A list is a menu whose items hold the menus of the bar. Its hierarchical section is a collection of the others:
// the ID is the menu's, and the data is the retained object.
#pragma once

#include "Menus/Source/MenuData.h"

#include <Plexa/MenuColors.h>
#include <Plexa/MenuList.h>

constexpr CollectionTag kHierMenuTag = 'menu';

/// Looks in the application's list or, for a system ID, in the system's. Borrowed.
MenuData* _GetMenuHandle(MenuID inMenuID);
MenuData* GetMenuHandleFromHierMenuList(MenuData* inMenuList, MenuID inMenuID);

/// The menu of a classic menu list's last record, in the bar's section or the hierarchical one, whose menu has the
/// ID; null when there is none. The offset, which may be null, is the record's from the start of the list, or 0.
MenuRef GetMenuHandleFromMBar(Handle inMenuList, MenuID inMenuID, size_t* outOffset);
MenuRef GetMenuHandleFromHierMBar(Handle inMenuList, MenuID inMenuID, size_t* outOffset);

/// The offset of the first of the system menus that end a classic menu list's bar section: the first record's when
/// all are, 0 when the list is empty or its last menu is no system menu.
size_t FindMBarFirstSystemMenuIndex(Handle inMenuList);

/// The menus of a list's hierarchical section as they are now.
std::vector<Ref<MenuData>> CopyHierMenus(MenuData* inMenuList);

void _InsertMenu(MenuData* inMenu, MenuID inBeforeID);
OSStatus InsertMenuPriv(MenuData* inMenuList, MenuData* inMenu, MenuID inBeforeID, bool inCalcBar);
void DeleteMenuPriv(MenuData* inMenuList, MenuID inMenuID, bool inCalcBar);
OSStatus InsertMenuIntoHierMenuList(MenuData* inMenuList, MenuData* inMenu);
OSStatus DeleteMenuFromHierMenuList(MenuData* inMenuList, MenuID inMenuID);
void ClearHierMenuList(MenuData* inMenuList);
OSStatus ClearMenuBarPriv(bool inCalcBar);

/// The colour table; null both when there is none and before it is made.
MCTableHandle GetMenuColorTable();
