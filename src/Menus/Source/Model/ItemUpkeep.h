// What the files of the menu model ask of each other.
#pragma once

#include "Menus/Source/MenuKeyCache.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/Numeric.h"

/// What newly inserted items hold.
enum : OptionBits {
    kInsertedKeyEquivalents = 1 << 0,
    kInsertedSubmenus = 1 << 1,
    kInsertedAnything = ~0u,
};

/// A run of item numbers, for a loop; it stops at the largest number that an item can have.
inline auto ItemRun(ItemCount inFirst, ItemCount inCount)
{
    return Through<MenuItemIndex>(inFirst, SInt64(inFirst) + SInt64(inCount) - 1);
}

inline auto ItemsOf(const MenuData* inMenu)
{
    return ItemRun(1, inMenu->GetItemCount());
}

inline MenuItemIndex NormalizeInsertionItem(const MenuData* inMenu, MenuItemIndex inAfterItem)
{
    return static_cast<MenuItemIndex>(std::min<ItemCount>(inAfterItem, inMenu->GetItemCount()));
}

/// Finds the separators among the new items, and brings all that is kept by item number up to date.
void CleanupAfterItemInsertion(MenuData* inMenu, MenuItemIndex inFirst, ItemCount inCount, OptionBits inChanges);

inline void InvalidateItem(MenuData* inMenu, MenuItemIndex inItem)
{
    _InvalidateMenuItems(inMenu, inItem, 1);
}

inline void InvalidateItemKey(MenuData* inMenu, MenuItemIndex inItem)
{
    _InvalidateMenuKeyCache(inMenu, inItem, 1, kMenuKeyCacheInvalidateAll);
}

/// Stores a value and invalidates the item, unless it has that value already. True for a change.
template<typename T>
bool UpdateItem(MenuData* inMenu, MenuItemIndex inItem, const MenuDatum<T>& inDatum, std::type_identity_t<T> inValue)
{
    const MenuItemData item = inMenu->Item(inItem);
    if (item.Get(inDatum) == inValue)
        return false;
    item.Set(inDatum, inValue);
    InvalidateItem(inMenu, inItem);
    return true;
}

/// Stores the low bits of a wider argument. Whether it changes is asked of the whole argument, so that 0x105 over a
/// stored 5 is stored and redrawn.
template<typename T>
bool UpdateItemWithWhole(MenuData* inMenu, MenuItemIndex inItem, const MenuDatum<T>& inDatum, SInt64 inValue)
{
    const MenuItemData item = inMenu->Item(inItem);
    if (static_cast<SInt64>(item.Get(inDatum)) == inValue)
        return false;
    item.Set(inDatum, static_cast<T>(inValue));
    InvalidateItem(inMenu, inItem);
    return true;
}

/// Drops a string that was made from the legacy text, when that text is to be read in another way.
void DiscardDerivedString(MenuData* inMenu, MenuItemIndex inItem);

/// The submenu of an item, if it exists.
inline MenuData* SubmenuOfItem(MenuData* inMenu, MenuItemIndex inItem, bool inIncludeCachedFromID = false)
{
    MenuData* submenu = nullptr;
    ItemHasSubMenu(inMenu, inItem, inIncludeCachedFromID, &submenu, nullptr);
    return submenu;
}

/// Whether the item has a submenu or names one, installed or not. These are what the submenu count counts.
inline bool NamesSubmenu(const MenuItemData& inItem)
{
    return inItem.GetHierID() != 0 || inItem.GetItemCmd() == kMenuCmdSubmenu || inItem.GetHierData() != nullptr;
}

/// Registers the value types that only menus store: memFullErr while memory is too short for one of them.
OSStatus InitElementSupport();

/// A suite with copies of all of the icons, or null.
IconSuiteRef CopyTitleIconSuite(IconSuiteRef inSuite);

/// Whether a legacy title stands for an icon, and the live suite that it names, if any.
bool IsIconTitle(ConstStr255Param inTitle);
IconSuiteRef GetTitleIcon(ConstStr255Param inTitle);

/// Makes the item's string, when it has only legacy text. Borrowed; null on failure.
KyStringRef NeedItemString(MenuData* inMenu, MenuItemIndex inItem);

/// A copy of the given event, or a new one, that initializes a view for this menu.
Ref<EventRef> NewViewInitEvent(EventRef inTemplate, MenuRef inMenu);

/// Whether a font or a resource of this name is shown in menus.
inline bool IsListedName(const void* inName, size_t inLength)
{
    const auto* name = static_cast<const char*>(inName);
    return inLength != 0 && *name != '.' && *name != '%';
}
