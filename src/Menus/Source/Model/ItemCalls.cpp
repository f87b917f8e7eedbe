// The public calls on single items: each checks its arguments and calls the form that takes the object.
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"

void SetItemMark(MenuRef inMenu, MenuItemIndex inItem, SInt16 inMark)
{
    PX_REQUIRE_ITEM_QUIETLY("SetItemMark");
    _SetItemMark(menuData, inItem, inMark);
}

void SetItemIcon(MenuRef inMenu, MenuItemIndex inItem, SInt16 inIcon)
{
    PX_REQUIRE_ITEM_QUIETLY("SetItemIcon");
    _SetItemIcon(menuData, inItem, inIcon);
}

void SetItemStyle(MenuRef inMenu, MenuItemIndex inItem, SInt16 inStyle)
{
    PX_REQUIRE_ITEM_QUIETLY("SetItemStyle");
    _SetItemStyle(menuData, inItem, inStyle);
}

void SetItemCmd(MenuRef inMenu, MenuItemIndex inItem, SInt16 inCommandChar)
{
    PX_REQUIRE_ITEM_QUIETLY("SetItemCmd");
    _SetItemCmd(menuData, inItem, inCommandChar);
}

OSErr SetMenuItemTextEncoding(MenuRef inMenu, MenuItemIndex inItem, TextEncoding inEncoding)
{
    PX_REQUIRE_ITEM("SetMenuItemTextEncoding");
    return static_cast<OSErr>(_SetMenuItemTextEncoding(menuData, inItem, inEncoding));
}

OSErr SetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16 inFontID)
{
    PX_REQUIRE_ITEM("SetMenuItemFontID");
    return static_cast<OSErr>(_SetMenuItemFontID(menuData, inItem, inFontID));
}

OSStatus SetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inVirtualKey, UInt16 inKey)
{
    PX_REQUIRE_ITEM("SetMenuItemCommandKey");
    return _SetMenuItemCommandKey(menuData, inItem, inVirtualKey, inKey);
}

OSErr SetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 inModifiers)
{
    PX_REQUIRE_ITEM("SetMenuItemModifiers");
    return static_cast<OSErr>(_SetMenuItemModifiers(menuData, inItem, inModifiers));
}

OSErr SetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16 inGlyph)
{
    PX_REQUIRE_ITEM("SetMenuItemKeyGlyph");
    return static_cast<OSErr>(_SetMenuItemKeyGlyph(menuData, inItem, inGlyph));
}

OSErr SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID)
{
    PX_REQUIRE_ITEM("SetMenuItemCommandID");
    return static_cast<OSErr>(_SetMenuItemCommandID(menuData, inItem, inCommandID));
}

OSErr SetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 inType, Handle inIcon)
{
    PX_REQUIRE_ITEM("SetMenuItemIconHandle");
    return static_cast<OSErr>(_SetMenuItemIconHandle(menuData, inItem, inType, inIcon));
}

OSStatus SetMenuItemIndent(MenuRef inMenu, MenuItemIndex inItem, UInt32 inIndent)
{
    PX_REQUIRE_ITEM("SetMenuItemIndent");
    return _SetMenuItemIndent(menuData, inItem, inIndent);
}

OSErr SetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID inHierID)
{
    PX_REQUIRE_ITEM("SetMenuItemHierarchicalID");
    return static_cast<OSErr>(_SetMenuItemHierarchicalID(menuData, inItem, inHierID));
}

OSStatus ChangeMenuItemAttributes(
    MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes inSet, MenuItemAttributes inClear)
{
    PX_REQUIRE_ITEM("ChangeMenuItemAttributes");
    return _ChangeMenuItemAttributes(menuData, inItem, inSet, inClear);
}

Boolean IsMenuItemIconEnabled(MenuRef inMenu, MenuItemIndex inItem)
{
    PX_REQUIRE_ITEM_OR("IsMenuItemIconEnabled", false, false);
    return _IsMenuItemIconEnabled(menuData, inItem);
}

void GetItemMark(MenuRef inMenu, MenuItemIndex inItem, SInt16* outMark)
{
    Answer(outMark, 0);
    PX_REQUIRE_ITEM_QUIETLY("GetItemMark");
    Answer(outMark, menuData->Item(inItem).GetItemMark());
}

void GetItemIcon(MenuRef inMenu, MenuItemIndex inItem, SInt16* outIcon)
{
    Answer(outIcon, 0);
    PX_REQUIRE_ITEM_QUIETLY("GetItemIcon");
    Answer(outIcon, menuData->Item(inItem).GetItemIcon());
}

void GetItemStyle(MenuRef inMenu, MenuItemIndex inItem, Style* outStyle)
{
    Answer(outStyle, 0);
    PX_REQUIRE_ITEM_QUIETLY("GetItemStyle");
    Answer(outStyle, menuData->Item(inItem).GetItemStyle());
}

void GetItemCmd(MenuRef inMenu, MenuItemIndex inItem, SInt16* outCommandChar)
{
    Answer(outCommandChar, 0);
    PX_REQUIRE_ITEM_QUIETLY("GetItemCmd");
    Answer(outCommandChar, _GetItemCmd(menuData, inItem));
}

OSErr GetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16* outFontID)
{
    PX_REQUIRE_ITEM("GetMenuItemFontID");
    return Answer(outFontID, menuData->Item(inItem).GetFontID());
}

OSErr GetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8* outModifiers)
{
    PX_REQUIRE_ITEM("GetMenuItemModifiers");
    return Answer(outModifiers, menuData->Item(inItem).GetModifiers());
}

OSErr GetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16* outGlyph)
{
    PX_REQUIRE_ITEM("GetMenuItemKeyGlyph");
    return Answer(outGlyph, menuData->Item(inItem).GetGlyph());
}

OSErr GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand* outCommandID)
{
    PX_REQUIRE_ITEM("GetMenuItemCommandID");
    return Answer(outCommandID, menuData->Item(inItem).GetCommandID());
}

OSStatus GetMenuItemIndent(MenuRef inMenu, MenuItemIndex inItem, UInt32* outIndent)
{
    PX_REQUIRE_ITEM("GetMenuItemIndent");
    return Answer(outIndent, menuData->Item(inItem).GetIndent());
}

OSStatus _GetMenuItemIconSize(MenuRef inMenu, MenuItemIndex inItem, MenuIconSize* outSize)
{
    PX_REQUIRE_ITEM("GetMenuItemIconSize");
    return Answer(outSize, menuData->Item(inItem).GetIconSize());
}

OSErr GetMenuItemTextEncoding(MenuRef inMenu, MenuItemIndex inItem, TextEncoding* outEncoding)
{
    PX_REQUIRE_ITEM("GetMenuItemTextEncoding");
    return Answer(outEncoding, _GetMenuItemTextEncoding(menuData, inItem));
}

void CheckMenuItem(MenuRef inMenu, MenuItemIndex inItem, Boolean inChecked)
{
    PX_REQUIRE_ITEM_QUIETLY("CheckMenuItem");
    _SetItemMark(menuData, inItem, inChecked ? SInt16 { kCheckCharCode } : 0);
}

void SetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, ConstStr255Param inText)
{
    PX_REQUIRE_ITEM_QUIETLY("SetMenuItemText");
    PX_REQUIRE(inText != nullptr, "exception_SetMenuItemText_NullString");
    _SetMenuItemText(menuData, inItem, inText);
}

void GetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, Str255 outText)
{
    PX_REQUIRE(outText != nullptr, nullptr);
    outText[0] = 0;
    PX_REQUIRE_ITEM_QUIETLY("GetMenuItemText");
    _GetMenuItemText(menuData, inItem, outText);
}

OSStatus SetMenuItemTextWithKyString(MenuRef inMenu, MenuItemIndex inItem, KyStringRef inString)
{
    PX_REQUIRE_ITEM("SetMenuItemTextWithKyString");
    PX_REQUIRE(inString != nullptr, "exception_SetMenuItemTextWithKyString_InvalidString", paramErr);
    return _SetMenuItemTextWithKyString(menuData, inItem, inString);
}

OSStatus CopyMenuItemTextAsKyString(MenuRef inMenu, MenuItemIndex inItem, KyStringRef* outString)
{
    PX_REQUIRE_ITEM("CopyMenuItemTextAsKyString");
    PX_REQUIRE(outString != nullptr, "exception_CopyMenuItemTextAsKyString_InvalidString", paramErr);
    return _CopyMenuItemTextAsKyString(menuData, inItem, outString);
}

OSStatus GetMenuItemAttributes(MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes* outAttributes)
{
    PX_REQUIRE_ITEM("GetMenuItemAttributes");
    PX_REQUIRE(outAttributes != nullptr, "exception_GetMenuItemAttributes_BadAttributesParameter", paramErr);
    return _GetMenuItemAttributes(menuData, inItem, outAttributes);
}

OSStatus GetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inVirtualKey, UInt16* outKey)
{
    PX_REQUIRE_ITEM("GetMenuItemCommandKey");
    PX_REQUIRE(outKey != nullptr, nullptr, paramErr);
    if (inVirtualKey)
        return Answer(outKey, menuData->Item(inItem).GetVirtualKey());
    const UInt8 character = _GetItemCmd(menuData, inItem);
    return Answer(outKey, IsMetaCommandCode(character) ? 0 : character);
}

OSErr GetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8* outType, Handle* outIcon)
{
    PX_REQUIRE_ITEM("GetMenuItemIconHandle");
    Answer(outType, menuData->Item(inItem).GetIconType());
    return Answer(outIcon, menuData->Item(inItem).GetIcon());
}

OSStatus _SetMenuItemIconSize(MenuRef inMenu, MenuItemIndex inItem, MenuIconSize inSize)
{
    PX_REQUIRE_ITEM("SetMenuItemIconSize");
    PX_REQUIRE_AS(inSize <= kMenuIconSizeLarge, "inSize >= kMenuIconSizeDefault && inSize <= kMenuIconSizeLarge",
        "exception_SetMenuItemIconSize_InvalidSize", paramErr);
    UpdateItem(menuData, inItem, MenuItemData::kIconSize, inSize);
    return noErr;
}

OSErr SetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, PxRefCon inRefCon)
{
    PX_REQUIRE_OWN_ITEM("SetMenuItemRefCon");
    menuData->Item(inItem).SetRefCon(inRefCon);
    return noErr;
}

OSErr GetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, PxRefCon* outRefCon)
{
    PX_REQUIRE_OWN_ITEM("GetMenuItemRefCon");
    return Answer(outRefCon, menuData->Item(inItem).GetRefCon());
}

void EnableMenuItem(MenuRef inMenu, MenuItemIndex inItem)
{
    PX_REQUIRE_MENU(inMenu, "EnableMenuItem");
    PX_REQUIRE_AS(inItem <= menuData->GetItemCount(), "((MenuItemIndex) item) <= data->GetItemCount()",
        "exception_EnableMenuItem_ItemOutOfRange");
    _EnableMenuItem(menuData, inItem);
}

void EnableMenuItemIcon(MenuRef inMenu, MenuItemIndex inItem)
{
    PX_REQUIRE_ITEM_QUIETLY("EnableMenuItemIcon");
    SwitchMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrIconDisabled, false);
}

void EnableAllMenuItems(MenuRef inMenu)
{
    PX_REQUIRE_MENU(inMenu, "EnableAllMenuItems");
    SetMenuItemsEnableState(menuData, true);
}

void DisableMenuItem(MenuRef inMenu, MenuItemIndex inItem)
{
    PX_REQUIRE_MENU(inMenu, "DisableMenuItem");
    PX_REQUIRE_AS(inItem <= menuData->GetItemCount(), "((MenuItemIndex) item) <= data->GetItemCount()",
        "exception_DisableMenuItem_ItemOutOfRange");
    _DisableMenuItem(menuData, inItem);
}

void DisableMenuItemIcon(MenuRef inMenu, MenuItemIndex inItem)
{
    PX_REQUIRE_ITEM_QUIETLY("DisableMenuItemIcon");
    SwitchMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrIconDisabled, true);
}

void DisableAllMenuItems(MenuRef inMenu)
{
    PX_REQUIRE_MENU(inMenu, "DisableAllMenuItems");
    SetMenuItemsEnableState(menuData, false);
}

Boolean IsMenuItemEnabled(MenuRef inMenu, MenuItemIndex inItem)
{
    PX_REQUIRE_MENU(inMenu, "IsMenuItemEnabled", false);
    return ResolveLinkedMenuItem(&menuData, &inItem) && _IsMenuItemEnabled(menuData, inItem);
}

Boolean MenuHasEnabledItems(MenuRef inMenu)
{
    PX_REQUIRE_MENU(inMenu, "MenuHasEnabledItems", false);
    return _MenuHasEnabledItems(menuData);
}

OSStatus SetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef inHierMenu)
{
    PX_REQUIRE_ITEM("SetMenuItemHierarchicalMenu");
    MenuData* hierData = GetMenuData(inHierMenu);
    PX_REQUIRE(
        inHierMenu == NULL || hierData != NULL, "exception_SetMenuItemHierarchicalMenu_InvalidMenu", menuInvalidErr);
    return _SetMenuItemHierarchicalMenu(menuData, inItem, hierData);
}

OSStatus GetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef* outHierMenu)
{
    Answer(outHierMenu, nullptr);
    PX_REQUIRE_ITEM("GetMenuItemHierarchicalMenu");
    PX_REQUIRE(outHierMenu != nullptr, "GetMenuItemHierarchicalMenu_NilHierIDPassed", paramErr);
    return Answer(outHierMenu, MenuRefOf(_GetMenuItemHierarchicalMenu(menuData, inItem)));
}

OSErr GetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID* outHierID)
{
    Answer(outHierID, 0);
    PX_REQUIRE_ITEM("GetMenuItemHierarchicalID");
    PX_REQUIRE(outHierID != nullptr, "GetMenuItemHierarchicalID_NilHierIDPassed", paramErr);
    return Answer(outHierID, _GetMenuItemHierarchicalID(menuData, inItem));
}

OSStatus SetSubmenuParentChoosable(MenuRef inMenu, MenuItemIndex inItem, Boolean inChoosable)
{
    PX_REQUIRE_ITEM("SetSubmenuParentChoosable");
    return SwitchMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrSubmenuParentChoosable, inChoosable);
}

OSStatus GetSubmenuParentChoosable(MenuRef inMenu, MenuItemIndex inItem, Boolean* outChoosable)
{
    PX_REQUIRE(outChoosable != nullptr, "exception_GetMenuItemChoosable_nilChoosable", paramErr);
    PX_REQUIRE_ITEM("GetSubmenuParentChoosable");
    return Answer(outChoosable, TestMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrSubmenuParentChoosable));
}

OSStatus GetMenuItemBounds(MenuRef inMenu, MenuItemIndex inItem, Rect* outBounds)
{
    PX_REQUIRE_MENU(inMenu, "GetMenuItemBounds", menuInvalidErr);
    PX_REQUIRE(inItem <= _CountLinkedMenuItems(menuData), "exception_GetMenuItemBounds_ItemOutOfRange", paramErr);
    PX_REQUIRE(outBounds != nullptr, nullptr, paramErr);
    return _GetMenuItemBounds(menuData, inItem, outBounds);
}

OSStatus InvalidateMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inCount)
{
    PX_REQUIRE_MENU(inMenu, "InvalidateMenuItems", menuInvalidErr);
    PX_REQUIRE(inFirstItem >= 1 && HoldsItems(menuData, inFirstItem, inCount),
        "exception_InvalidateMenuItems_MenuItemOutOfRange", paramErr);
    return _InvalidateMenuItems(menuData, inFirstItem, inCount);
}

Boolean IsMenuItemInvalid(MenuRef inMenu, MenuItemIndex inItem)
{
    PX_REQUIRE_ITEM_OR("IsMenuItemInvalid", false, false);
    return TestMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrInvalid);
}

OSStatus UpdateInvalidMenuItems(MenuRef inMenu)
{
    PX_REQUIRE_MENU(inMenu, "UpdateInvalidMenuItems", menuInvalidErr);
    return _UpdateInvalidMenuItems(menuData);
}

UInt16 CountMenuItems(MenuRef inMenu)
{
    PX_REQUIRE_MENU(inMenu, "CountMenuItems", 0);
    return static_cast<UInt16>(menuData->GetItemCount());
}
