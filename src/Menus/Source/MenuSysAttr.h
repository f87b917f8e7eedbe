// The attribute words of menus and items, with the bits that only the library sets.
#pragma once

#include "Menus/Source/MenuData.h"

enum : MenuAttributes {
    kMenuPublicAttributes = 0x7FF,
    kMenuAttrHasBeenSubmenu = 1u << 11,
    kMenuAttrSystemOwned = 1u << 12,
    kMenuAttrHasInvalidItems = 1u << 13,
    kMenuAttrKeySearchEnabled = 1u << 14,
    kMenuAttrUserKeysApplied = 1u << 15,
    kMenuAttrSizeValid = 1u << 16,
    kMenuAttrPopulating = 1u << 17,
    kMenuAttrCommandSearchPending = 1u << 18,
    kMenuAttrCommandSearchInstalled = 1u << 19,
    kMenuAttrInvalidSubmenuEnabling = 1u << 20,
    kMenuAttrInvalidEnabling = 1u << 21,
    kMenuAttrSavedEnable = 1u << 22,
    kMenuAttrSavedAutoDisable = 1u << 23,
    kMenuAttrKeySearchPending = 1u << 24,
    kMenuAttrKeySearchPopulated = 1u << 25,
    kMenuAttrHasDynamicItems = 1u << 27,
    kMenuAttrMenuIsOpen = 1u << 29,
    kMenuAttrReceivedInit = 1u << 31,
    kMenuCopyableAttributes = ~(kMenuAttrReceivedInit | kMenuAttrHasDynamicItems),
};

enum : MenuItemAttributes {
    kMenuItemPublicAttributes = 0x7FFFFFF,
    kMenuItemAttrCondensed = 1u << 27, ///< Hidden by the condensing of separators, not by the application.
    kMenuItemAttrUserKeyLookedUp = 1u << 28,
    kMenuItemAttrUnicodeText = 1u << 29, ///< The string was set, not made from the legacy text.
    kMenuItemAttrModalEnabled = 1u << 30,
    kMenuItemAttrInvalid = 1u << 31,
    kMenuItemAllAttributes = ~0u,
    kMenuItemAttrNonSelectable = kMenuItemAttrHidden | kMenuItemAttrSeparator | kMenuItemAttrSectionHeader,
    kMenuItemAttrRequested = kMenuItemAttrCondensed | kMenuItemAttrHidden | kMenuItemAttrSeparator,
};

/// What a change of an item's attributes keeps in step.
enum : OptionBits {
    kUpdateNoItemState = 0,
    kUpdateItemDynamicState = 1 << 0,
    kUpdateItemAutoDisable = 1 << 1,
    kUpdateItemDisplay = 1 << 2,
    kUpdateItemKeyCache = 1 << 3,
    kUpdateItemSeparator = 1 << 4,
    kUpdateAllItemState = ~0u,
};

constexpr MenuAttributes CleanMenuAttributes(MenuAttributes inWord)
{
    return inWord & kMenuPublicAttributes;
}

constexpr MenuItemAttributes CleanItemAttributes(MenuItemAttributes inWord)
{
    return inWord & kMenuItemPublicAttributes;
}

constexpr bool MenuAttrChanged(OptionBits inOld, OptionBits inNew, OptionBits inMask)
{
    return ((inOld ^ inNew) & inMask) != 0;
}

/// Whether all of the bits are set.
inline bool TestMenuSystemAttributes(const MenuData* inMenu, MenuAttributes inBits)
{
    return (inMenu->GetAttributes() & inBits) == inBits;
}

OSStatus ChangeMenuSystemAttributes(MenuData* inMenu, MenuAttributes inSet, MenuAttributes inClear);
OSStatus _ChangeMenuAttributes(MenuData* inMenu, MenuAttributes inSet, MenuAttributes inClear);

/// Sets the bits or clears them.
inline OSStatus SwitchMenuSystemAttributes(MenuData* inMenu, MenuAttributes inBits, bool inOn)
{
    return ChangeMenuSystemAttributes(inMenu, inOn ? inBits : 0, inOn ? 0 : inBits);
}

/// An item's whole word. Where the disabled bit is requested, it also follows the modal state and the item's kind.
MenuItemAttributes GetMenuItemSystemAttributes(
    const MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inRequested = kMenuItemAllAttributes);

inline bool TestMenuItemSystemAttributes(const MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inBits)
{
    return (GetMenuItemSystemAttributes(inMenu, inItem, inBits) & inBits) == inBits;
}

OSStatus ChangeMenuItemSystemAttributes(MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inSet,
    MenuItemAttributes inClear, OptionBits inUpdateOtherState = kUpdateAllItemState);

inline OSStatus SwitchMenuItemSystemAttributes(
    MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inBits, bool inOn)
{
    return ChangeMenuItemSystemAttributes(inMenu, inItem, inOn ? inBits : 0, inOn ? 0 : inBits);
}

OSStatus SetMenuItemInitialAttributes(MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inWord);
OSStatus _GetMenuItemAttributes(MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes* outAttributes);
OSStatus _ChangeMenuItemAttributes(
    MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inSet, MenuItemAttributes inClear);

/// Item 0 is the menu.
bool _IsMenuItemEnabled(MenuData* inMenu, MenuItemIndex inItem);
OSStatus SetMenuItemEnableState(MenuData* inMenu, MenuItemIndex inItem, bool inEnable);
OSStatus _EnableMenuItem(MenuData* inMenu, MenuItemIndex inItem);
OSStatus _DisableMenuItem(MenuData* inMenu, MenuItemIndex inItem);
OSStatus SetMenuItemsEnableState(MenuData* inMenu, bool inEnable);
bool _IsMenuItemIconEnabled(MenuData* inMenu, MenuItemIndex inItem);
bool _MenuHasEnabledItems(MenuData* inMenu);

/// Whether the item is a separator on account of its text; to be noted before that text changes.
bool MayClearSeparator(MenuData* inMenu, MenuItemIndex inItem);

/// Lets the separator bit follow the item's text: the one of the two that is given, or else the stored one.
void CheckForDash(
    MenuData* inMenu, MenuItemIndex inItem, bool inClearSep, ConstStr255Param inText, KyStringRef inString);
