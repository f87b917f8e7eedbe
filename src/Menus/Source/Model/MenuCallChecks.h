// The checks with which the public item calls begin. Each declares `menuData`.
#pragma once

#include "Menus/Source/MenuSharedUtils.h"

/// Resolves inMenu and inItem to the menu of the chain that holds the item, or returns one of the two results.
#define PX_REQUIRE_ITEM_OR(call, invalidMenu, outOfRange)                                                              \
    MenuData* menuData = GetMenuData(inMenu);                                                                          \
    if (!PX_CHECK_AS(menuData != nullptr, "menuData != NULL", "exception_" call "_InvalidMenu"))                       \
        return invalidMenu;                                                                                            \
    if (!PX_CHECK(inItem >= 1, "exception_" call "_ItemOutOfRange")                                                    \
        || !PX_CHECK(ResolveLinkedMenuItem(&menuData, &inItem), "exception_" call "_ItemOutOfRange"))                  \
    return outOfRange

#define PX_REQUIRE_ITEM(call) PX_REQUIRE_ITEM_OR(call, menuInvalidErr, paramErr)
#define PX_REQUIRE_ITEM_QUIETLY(call) PX_REQUIRE_ITEM_OR(call, , )

/// For calls on the menu itself or one of its own items.
#define PX_REQUIRE_OWN_ITEM(call)                                                                                      \
    PX_REQUIRE_MENU(inMenu, call, menuInvalidErr);                                                                     \
    PX_REQUIRE_AS(inItem <= menuData->GetItemCount(), "((MenuItemIndex) item) <= menuData->GetItemCount()",            \
        "exception_" call "_ItemOutOfRange", paramErr)

/// Fills an output that may be null.
template<typename T, typename Value>
OSErr Answer(T* outValue, Value inValue)
{
    if (outValue != nullptr)
        *outValue = static_cast<T>(inValue);
    return noErr;
}

/// Whether a run of items, of which the first is not 0, lies within the menu.
inline bool HoldsItems(const MenuData* inMenu, MenuItemIndex inFirst, ItemCount inCount)
{
    return UInt64 { inFirst } + inCount - 1 <= inMenu->GetItemCount();
}

/// For calls where a null menu is the whole bar.
#define PX_REQUIRE_MENU_OR_BAR(call, ...)                                                                              \
    MenuData* menuData = GetMenuData(inMenu);                                                                          \
    PX_REQUIRE(inMenu == nullptr || menuData != nullptr, "exception_" call "_InvalidMenu" __VA_OPT__(, ) __VA_ARGS__)
