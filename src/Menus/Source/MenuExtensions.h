// The forms of the menu calls that take the object. Items are the menu's own, and nothing is checked.
//
// A value that is only read is had from MenuData::Item: `menu->Item(item).GetCommandID()`.
#pragma once

#include "Menus/Source/MenuSysAttr.h"

#include <Plexa/KeyCodes.h>
#include <Plexa/MenuProperties.h>

#include <optional>

// Making menus. The caller releases them.
OSStatus CreateMenuData(const MenuDefSpec* inDefSpec, MenuID inMenuID, ConstStr255Param inTitle,
    MenuAttributes inAttributes, bool inSuppressInit, MenuData** outMenu);
MenuData* _NewMenu(MenuID inMenuID, ConstStr255Param inTitle);
OSStatus _CreateNewMenu(MenuID inMenuID, MenuAttributes inAttributes, MenuData** outMenu);
MenuData* _GetMenu(SInt16 inResourceID);
OSStatus _DuplicateMenu(MenuData* inSource, MenuData** outMenu);

/// Hands the entries of an 'mctb' resource, if there is one, to the colour table.
void LoadMenuColorResource(SInt16 inResourceID);

// Titles.
constexpr bool kInvalMenuBar = true;
constexpr UInt8 kSystemMenuTitleChar = 0x14;
void _GetMenuTitle(MenuData* inMenu, Str255 outTitle);
OSStatus _SetMenuTitle(MenuData* inMenu, ConstStr255Param inTitle, bool inInvalBar);
OSStatus _CopyMenuTitleAsKyString(MenuData* inMenu, KyStringRef* outString);
OSStatus _SetMenuTitleWithKyString(MenuData* inMenu, KyStringRef inString, bool inInvalBar);
OSStatus _SetMenuTitleIcon(MenuData* inMenu, UInt8 inType, void* inIcon, bool inInvalBar);
TextEncoding GetMenuTitleEncoding(MenuData* inMenu);

// Linked menus.
OSStatus _SetNextMenu(MenuData* inMenu, MenuData* inNext);
ItemCount _CountLinkedMenuItems(const MenuData* inMenu);

// The size.
OSStatus _InvalidateMenuSize(MenuData* inMenu);
bool _IsMenuSizeInvalid(const MenuData* inMenu);
bool _IsMenuSizeInvalidOnDevice(MenuData* inMenu, ThemeMenuType inMenuType, GDHandle inDevice, const Rect* inBounds);
OSStatus _CalcMenuSize(MenuData* inMenu);
OSStatus _CalcMenuSizeOnDevice(
    MenuData* inMenu, ThemeMenuType inMenuType, GDHandle inDevice, const Rect* inBounds, bool inUpdateItemState);
OSStatus HandleCalculateMenuSize(EventRef inEvent);
void UpdateMenuSeparators(MenuData* inMenu);
OSStatus _GetMenuItemBounds(MenuData* inMenu, MenuItemIndex inItem, Rect* outBounds);

// Adding and removing items.
void ParseAndInsertString(MenuData* inMenu, ConstStr255Param inItemString, MenuItemIndex inAfterItem, bool inReverse);
OSStatus _AppendMenuItemText(MenuData* inMenu, ConstStr255Param inText);
OSStatus _InsertMenuItemText(MenuData* inMenu, ConstStr255Param inText, MenuItemIndex inAfterItem);
OSStatus _AppendMenuItemTextWithKyString(MenuData* inMenu, KyStringRef inString, MenuItemAttributes inAttributes,
    MenuCommand inCommandID, MenuItemIndex* outNewItem);
OSStatus _DeleteMenuItems(MenuData* inMenu, MenuItemIndex inFirstItem, ItemCount inCount);
OSStatus _CopyMenuItems(MenuData* inSource, MenuItemIndex inFirstItem, ItemCount inCount, MenuData* inDestination,
    MenuItemIndex inAfterItem);
/// The resource type whose names are the installed font families.
constexpr ResType kFontResType = 'FONT';
void _AppendResMenu(MenuData* inMenu, ResType inType);

// An item's text.
OSStatus _GetMenuItemText(MenuData* inMenu, MenuItemIndex inItem, Str255 outText);
OSStatus _SetMenuItemText(MenuData* inMenu, MenuItemIndex inItem, ConstStr255Param inText);
OSStatus _CopyMenuItemTextAsKyString(MenuData* inMenu, MenuItemIndex inItem, KyStringRef* outString);
OSStatus _SetMenuItemTextWithKyString(MenuData* inMenu, MenuItemIndex inItem, KyStringRef inString);
OSStatus _SetMenuItemTextEncoding(MenuData* inMenu, MenuItemIndex inItem, TextEncoding inEncoding);
OSStatus _SetMenuItemFontID(MenuData* inMenu, MenuItemIndex inItem, SInt16 inFontID);

/// An item encoding that stands for no script in particular: the system script's text and font.
constexpr TextEncoding kMenuAnyScriptEncoding = 0xFFFFFFFF;

/// The encoding that the item was given, by a call or by its classic bytes; kMenuNoTextEncoding for none.
TextEncoding _GetMenuItemTextEncoding(MenuData* inMenu, MenuItemIndex inItem);

/// The encoding that the legacy text is read in: that one (the system script's for kMenuAnyScriptEncoding), else its
/// font's, else the application's.
TextEncoding GetMenuItemEncoding(MenuData* inMenu, MenuItemIndex inItem);

// An item's other values. Each setter invalidates what depends on the value, if that changes.
OSStatus _SetItemMark(MenuData* inMenu, MenuItemIndex inItem, SInt16 inMark);
OSStatus _SetItemIcon(MenuData* inMenu, MenuItemIndex inItem, SInt16 inIcon);
OSStatus _SetItemStyle(MenuData* inMenu, MenuItemIndex inItem, SInt16 inStyle);
OSStatus _SetItemCmd(MenuData* inMenu, MenuItemIndex inItem, SInt16 inCommandChar);
OSStatus _SetMenuItemCommandID(MenuData* inMenu, MenuItemIndex inItem, MenuCommand inCommandID);
OSStatus _SetMenuItemCommandKey(MenuData* inMenu, MenuItemIndex inItem, bool inVirtualKey, UInt16 inKey);
OSStatus _SetMenuItemModifiers(MenuData* inMenu, MenuItemIndex inItem, UInt8 inModifiers);
OSStatus _SetMenuItemKeyGlyph(MenuData* inMenu, MenuItemIndex inItem, SInt16 inGlyph);
OSStatus _SetMenuItemIconHandle(MenuData* inMenu, MenuItemIndex inItem, UInt8 inType, Handle inIcon);
OSStatus _SetMenuItemIndent(MenuData* inMenu, MenuItemIndex inItem, UInt32 inIndent);
OSStatus _CopyMenuItemData(MenuData* inMenu, MenuItemIndex inItem, bool inHideMetaCmds, MenuItemDataRec* ioData);

/// The command character, once the user's key equivalents are applied.
UInt8 _GetItemCmd(MenuData* inMenu, MenuItemIndex inItem);

/// kMenuNullGlyph for a character that is no special key.
SInt16 GetGlyphFromUnichar(UniChar inCharacter);

/// The command character that stands for a character: its byte in the application's encoding, or none for a character
/// of no one-byte form there. memFullErr when the character cannot be converted for want of memory.
OSStatus GetCommandCharacterOf(UniChar inCharacter, std::optional<UInt8>& outCharacter);

/// The key that SetMenuItemCommandKey is given for a character of a text: the menu's own special keys as they are,
/// which it shows as glyphs, and any other character as its byte in the application's encoding. A character of no
/// one-byte form there is no key: the menu keeps a command character in one byte, where its low byte alone would stand
/// for another key or for one of the menu's own codes. memFullErr as GetCommandCharacterOf.
OSStatus CommandKeyOf(UniChar inCharacter, std::optional<UniChar>& outKey);

constexpr bool IsMetaCommandCode(UInt16 inCharacter)
{
    return inCharacter >= firstAltMenuCmd && inCharacter <= lastAltMenuCmd;
}

// The user's own key equivalents.
void UpdateItemCommandKey(MenuData* inMenu, MenuItemIndex inItem);
void UpdateMenuCommandKeys(MenuData* inMenu, bool inLinkedMenus);

// Submenus and their parents.
OSStatus _SetMenuItemHierarchicalMenu(MenuData* inMenu, MenuItemIndex inItem, MenuData* inSubmenu);
OSStatus _SetMenuItemHierarchicalID(MenuData* inMenu, MenuItemIndex inItem, MenuID inMenuID);
MenuData* _GetMenuItemHierarchicalMenu(MenuData* inMenu, MenuItemIndex inItem);
MenuID _GetMenuItemHierarchicalID(MenuData* inMenu, MenuItemIndex inItem);
void UpdateSubmenuCount(MenuData* inMenu, SInt32 inChange);
void AddParentMenu(MenuData* inSubmenu, MenuRef inParent);
void RemoveParentMenu(MenuData* inSubmenu, MenuData* inParent);
void EnsureParentMenu(MenuData* inSubmenu, MenuRef inParent, const MenuItemData& inParentItem);
MenuData* GetFirstParent(MenuData* inMenu);
bool FindMenuParentItem(MenuData* inSubmenu, MenuData* inParent, MenuItemIndex* outItem);

/// A count that is not known counts as having some.
inline bool MenuHasSubmenus(const MenuData* inMenu)
{
    return inMenu->GetSubmenuCount() != 0;
}

// Commands. A null menu is the whole bar; the outputs may be null.
OSStatus _GetIndMenuItemWithCommandID(
    MenuData* inMenu, MenuCommand inCommandID, UInt32 inIndex, MenuData** outMenu, MenuItemIndex* outItem);

inline void InvalidateMenuCommandCache(MenuData* inMenu)
{
    inMenu->SetCommandCache(nullptr);
}

// Items that have a view of their own. The second menu and item are those that the caller named.
bool _PxMenuHasItemView(MenuData* inMenu, MenuItemIndex inItem);
OSStatus _PxMenuGetItemView(MenuData* inMenu, MenuItemIndex inItem, MenuRef inNamedMenu, MenuItemIndex inNamedItem,
    ThemeMenuType inMenuType, PxViewRef* outView);

// Dynamic items.
void UpdateMenuDynamic(MenuData* inMenu, bool inBecomingDynamic);
bool IsMenuDynamic(const MenuData* inMenu, bool inWholeChain);
void UpdateMenuDynamicItems(MenuData* inMenu, bool inWholeChain, EventModifiers inModifiers);

/// For the tracking loop, when the modifier keys change.
void DynamicKeyModifierObserver(UInt32 inModifiers);

// Drawing items again. The first also invalidates the size.
OSStatus _InvalidateMenuItems(MenuData* inMenu, MenuItemIndex inFirstItem, ItemCount inCount);
OSStatus _PxMenuSetNeedsDisplay(MenuData* inMenu, MenuItemIndex inFirstItem, ItemCount inCount);
OSStatus _UpdateInvalidMenuItems(MenuData* inMenu);

/// After a definition message. The range is read only for kMenuDrawItemsMsg.
void ValidateMenuItems(MenuData* inMenu, SInt16 inMessage, const MenuItemRange* inRange);

/// The library's properties that a copy of a menu must not share with its source, or must make anew.
enum : OSType {
    kMenuKeyCacheTag = 'mmca',
    kMenuUnflattenedTag = 'mflt',
    kMenuBarViewTag = 'mbvw',
    kMenuWindowMenuHandlerTag = 'mwmh',
    kMenuDisposeHandlerTag = 'mdhn',
    kMenuHelpEventHandlerTag = 'hevt',
    kMenuHelpContentTag = 'help',
};

// Properties.
OSStatus _GetMenuItemPropertyCollection(
    MenuData* inMenu, MenuItemIndex inItem, bool inCreate, Collection* outCollection);
OSStatus _GetMenuItemProperty(MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag,
    ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer);
OSStatus _SetMenuItemProperty(
    MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, ByteCount inSize, const void* inData);
OSStatus _GetMenuItemPropertySize(
    MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, ByteCount* outSize);
OSStatus _RemoveMenuItemProperty(MenuData* inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag);
// The same under the library's own creator.
OSStatus _GetMenuItemSystemProperty(MenuData* inMenu, MenuItemIndex inItem, OSType inTag, ByteCount inBufferSize,
    ByteCount* outActualSize, void* outBuffer);
OSStatus _GetMenuItemSystemPropertySize(MenuData* inMenu, MenuItemIndex inItem, OSType inTag, ByteCount* outSize);
OSStatus _SetMenuItemSystemProperty(
    MenuData* inMenu, MenuItemIndex inItem, OSType inTag, ByteCount inSize, const void* inData);
OSStatus _RemoveMenuItemSystemProperty(MenuData* inMenu, MenuItemIndex inItem, OSType inTag);
OSStatus _GetMenuItemSystemPropertyAttributes(
    MenuData* inMenu, MenuItemIndex inItem, OSType inTag, OptionBits* outAttributes);
OSStatus _ChangeMenuItemSystemPropertyAttributes(
    MenuData* inMenu, MenuItemIndex inItem, OSType inTag, OptionBits inSet, OptionBits inClear);

template<typename T>
std::optional<T> GetMenuValue(
    MenuData* inMenu, MenuItemIndex inItem, OSType inTag, OSType inCreator = kMenuSystemCreator)
{
    T value {};
    if (_GetMenuItemProperty(inMenu, inItem, inCreator, inTag, sizeof(T), nullptr, &value) != noErr)
        return std::nullopt;
    return value;
}

template<typename T>
OSStatus SetMenuValue(
    MenuData* inMenu, MenuItemIndex inItem, OSType inTag, const T& inValue, OSType inCreator = kMenuSystemCreator)
{
    return _SetMenuItemProperty(inMenu, inItem, inCreator, inTag, sizeof(T), &inValue);
}
