// The items of a menu.
//
// Items count from 1 and run on through linked menus, except where a call says that it takes the menu's own items;
// there 0 is the menu itself. An item out of range gives paramErr and an invalid menu menuInvalidErr.
#pragma once

#include <Plexa/MenuTypes.h>

PX_BEGIN_C

enum PX_TYPED(MenuItemIndex) {
    kMenuAfterLastItem = 32767, ///< As the item to insert after: at the end.
};

/// The number of the menu's own items.
PLEXA_EXPORT UInt16 CountMenuItems(MenuRef inMenu);

/// Add the items of an item string: ';' or a line break parts them, '(' disables, and '/', '!', '<', '^' and escape
/// precede a key, a mark, a style, an icon and a submenu ID. InsertMenuItem leaves them in reverse order.
PLEXA_EXPORT void AppendMenu(MenuRef inMenu, ConstStr255Param inItemString);
PLEXA_EXPORT void InsertMenuItem(MenuRef inMenu, ConstStr255Param inItemString, MenuItemIndex inAfterItem);

/// Add one item with exactly this text. A leading dash still makes a separator. The string may be null.
PLEXA_EXPORT OSStatus AppendMenuItemText(MenuRef inMenu, ConstStr255Param inText);
PLEXA_EXPORT OSStatus InsertMenuItemText(MenuRef inMenu, ConstStr255Param inText, MenuItemIndex inAfterItem);
PLEXA_EXPORT OSStatus AppendMenuItemTextWithKyString(MenuRef inMenu, KyStringRef inString,
    MenuItemAttributes inAttributes, MenuCommand inCommandID, MenuItemIndex* outNewItem);
PLEXA_EXPORT OSStatus InsertMenuItemTextWithKyString(MenuRef inMenu, KyStringRef inString, MenuItemIndex inAfterItem,
    MenuItemAttributes inAttributes, MenuCommand inCommandID);

/// Remove items. The range must lie within one menu of the chain.
PLEXA_EXPORT void DeleteMenuItem(MenuRef inMenu, MenuItemIndex inItem);
PLEXA_EXPORT OSStatus DeleteMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inCount);

/// Copies items into another menu, which a failure leaves as it was.
PLEXA_EXPORT OSStatus CopyMenuItems(
    MenuRef inSource, MenuItemIndex inFirstItem, ItemCount inCount, MenuRef inDestination, MenuItemIndex inAfterItem);

/// An item's text. The caller releases the copy.
PLEXA_EXPORT void SetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, ConstStr255Param inText);
PLEXA_EXPORT void GetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, Str255 outText);
PLEXA_EXPORT OSStatus SetMenuItemTextWithKyString(MenuRef inMenu, MenuItemIndex inItem, KyStringRef inString);
PLEXA_EXPORT OSStatus CopyMenuItemTextAsKyString(MenuRef inMenu, MenuItemIndex inItem, KyStringRef* outString);

/// The encoding of the legacy text, kMenuNoTextEncoding for none, and the item's own font, 0 for none.
PLEXA_EXPORT OSErr SetMenuItemTextEncoding(MenuRef inMenu, MenuItemIndex inItem, TextEncoding inEncoding);
PLEXA_EXPORT OSErr GetMenuItemTextEncoding(MenuRef inMenu, MenuItemIndex inItem, TextEncoding* outEncoding);
PLEXA_EXPORT OSErr SetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16 inFontID);
PLEXA_EXPORT OSErr GetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16* outFontID);

/// The four classic bytes. The low byte of an argument is kept.
PLEXA_EXPORT void SetItemMark(MenuRef inMenu, MenuItemIndex inItem, SInt16 inMark);
PLEXA_EXPORT void GetItemMark(MenuRef inMenu, MenuItemIndex inItem, SInt16* outMark);
PLEXA_EXPORT void CheckMenuItem(MenuRef inMenu, MenuItemIndex inItem, Boolean inChecked);
PLEXA_EXPORT void SetItemIcon(MenuRef inMenu, MenuItemIndex inItem, SInt16 inIcon);
PLEXA_EXPORT void GetItemIcon(MenuRef inMenu, MenuItemIndex inItem, SInt16* outIcon);
PLEXA_EXPORT void SetItemStyle(MenuRef inMenu, MenuItemIndex inItem, SInt16 inStyle);
PLEXA_EXPORT void GetItemStyle(MenuRef inMenu, MenuItemIndex inItem, Style* outStyle);
PLEXA_EXPORT void SetItemCmd(MenuRef inMenu, MenuItemIndex inItem, SInt16 inCommandChar);
PLEXA_EXPORT void GetItemCmd(MenuRef inMenu, MenuItemIndex inItem, SInt16* outCommandChar);

/// The key equivalent: a character, which for a special key becomes a glyph, or a virtual key code.
PLEXA_EXPORT OSStatus SetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inVirtualKey, UInt16 inKey);
PLEXA_EXPORT OSStatus GetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inVirtualKey, UInt16* outKey);
PLEXA_EXPORT OSErr SetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 inModifiers);
PLEXA_EXPORT OSErr GetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8* outModifiers);
PLEXA_EXPORT OSErr SetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16 inGlyph);
PLEXA_EXPORT OSErr GetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16* outGlyph);

/// The command that choosing the item sends.
PLEXA_EXPORT OSErr SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID);
PLEXA_EXPORT OSErr GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand* outCommandID);

/// The icon. Handles stay the caller's; references, images, names and dictionaries are retained, and lent back.
PLEXA_EXPORT OSErr SetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 inType, Handle inIcon);
PLEXA_EXPORT OSErr GetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8* outType, Handle* outIcon);

/// The indent level, of which 16 bits are kept.
PLEXA_EXPORT OSStatus SetMenuItemIndent(MenuRef inMenu, MenuItemIndex inItem, UInt32 inIndent);
PLEXA_EXPORT OSStatus GetMenuItemIndent(MenuRef inMenu, MenuItemIndex inItem, UInt32* outIndent);

/// The reference constant of the menu or one of its own items.
PLEXA_EXPORT OSErr SetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, PxRefCon inRefCon);
PLEXA_EXPORT OSErr GetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, PxRefCon* outRefCon);

/// An item's attributes. Separators and headers report themselves disabled. Equal masks give paramErr.
PLEXA_EXPORT OSStatus GetMenuItemAttributes(MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes* outAttributes);
PLEXA_EXPORT OSStatus ChangeMenuItemAttributes(
    MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes inSet, MenuItemAttributes inClear);

/// Enable or disable the menu or one of its own items. During a modal state an item's change lasts only that long.
PLEXA_EXPORT void EnableMenuItem(MenuRef inMenu, MenuItemIndex inItem);
PLEXA_EXPORT void DisableMenuItem(MenuRef inMenu, MenuItemIndex inItem);
PLEXA_EXPORT void EnableAllMenuItems(MenuRef inMenu);
PLEXA_EXPORT void DisableAllMenuItems(MenuRef inMenu);

/// These look through linked menus. Item 0 is the menu.
PLEXA_EXPORT Boolean IsMenuItemEnabled(MenuRef inMenu, MenuItemIndex inItem);
PLEXA_EXPORT Boolean MenuHasEnabledItems(MenuRef inMenu);

/// Whether the item's icon is drawn enabled.
PLEXA_EXPORT void EnableMenuItemIcon(MenuRef inMenu, MenuItemIndex inItem);
PLEXA_EXPORT void DisableMenuItemIcon(MenuRef inMenu, MenuItemIndex inItem);
PLEXA_EXPORT Boolean IsMenuItemIconEnabled(MenuRef inMenu, MenuItemIndex inItem);

/// The item's submenu, which it retains and lends; null for none.
PLEXA_EXPORT OSStatus SetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef inHierMenu);
PLEXA_EXPORT OSStatus GetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef* outHierMenu);

/// The submenu named by the ID under which it is, or will be, installed.
PLEXA_EXPORT OSErr SetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID inHierID);
PLEXA_EXPORT OSErr GetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID* outHierID);

/// Whether an item with a submenu can itself be chosen.
PLEXA_EXPORT OSStatus SetSubmenuParentChoosable(MenuRef inMenu, MenuItemIndex inItem, Boolean inChoosable);
PLEXA_EXPORT OSStatus GetSubmenuParentChoosable(MenuRef inMenu, MenuItemIndex inItem, Boolean* outChoosable);

/// Many values at once, of an item given by index or by command. The copy clears the flags of what the item does not
/// have; the caller releases the string and the collection that it gets.
PLEXA_EXPORT OSStatus CopyMenuItemData(MenuRef inMenu, UInt32 inItem, Boolean inIsCommandID, MenuItemDataRec* ioData);
PLEXA_EXPORT OSStatus SetMenuItemData(
    MenuRef inMenu, UInt32 inItem, Boolean inIsCommandID, const MenuItemDataRec* inData);

/// An item's rectangle, global while the menu is open; item 0 is the menu. An empty one gives -30580.
PLEXA_EXPORT OSStatus GetMenuItemBounds(MenuRef inMenu, MenuItemIndex inItem, Rect* outBounds);

/// Have some of the menu's own items measured and drawn again.
PLEXA_EXPORT OSStatus InvalidateMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inCount);

/// For an open menu that a procedure draws: whether an item waits to be drawn, and drawing those that do.
PLEXA_EXPORT Boolean IsMenuItemInvalid(MenuRef inMenu, MenuItemIndex inItem);
PLEXA_EXPORT OSStatus UpdateInvalidMenuItems(MenuRef inMenu);

PX_END_C
