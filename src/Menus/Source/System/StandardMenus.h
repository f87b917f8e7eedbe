// What the menus that the library supplies have in common.
#pragma once

#include "Menus/Source/MenuSharedUtils.h"

#define kMenusTableName KYSTR("Menus")

/// The command of the Services item, and of every item below it.
constexpr MenuCommand kServicesCommand = 'serv';

/// Names in these menus are sorted as a person would: "Item 2" before "Item 10".
inline KyComparisonResult CompareMenuNames(KyStringRef inFirst, KyStringRef inSecond)
{
    return KyStringCompare(inFirst, inSecond, kKyCompareLocalized | kKyCompareNumerically);
}

inline bool IsForCommandSearch(EventRef inPopulateEvent)
{
    return (GetParamOrZero<UInt32>(inPopulateEvent, kEventParamMenuContext) & kMenuContextCommandIDSearch) != 0;
}

/// The first of the menu's own items that has the command, or 0. Unlike a search, it populates nothing.
MenuItemIndex FindOwnItem(const MenuData* inMenu, MenuCommand inCommand);

/// Does nothing for item 0.
void SetItemVisible(MenuData* inMenu, MenuItemIndex inItem, bool inVisible);

/// Never null.
Ref<KyStringRef> CopyItemText(MenuData* inMenu, MenuItemIndex inItem);
