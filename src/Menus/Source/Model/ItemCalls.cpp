// The public calls on single items: each checks its arguments and calls the form that takes the object.
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"

// Turns a MenuRef, usually with an item index, into work on the MenuData object behind it. A check
// macro runs first and brings menuData into scope; the body then calls an underscore function or
// an attribute helper, or reads a field through Item(inItem). Calls that return a status can
// report a refused argument as an error code. The void ones cannot, so the void getters put a zero
// or empty answer in the output before they check the item. No state is kept here between calls:
// what changes is the menu itself.
void SetItemMark(MenuRef inMenu, MenuItemIndex inItem, SInt16 inMark)
try {
    // menuData is declared nowhere else in the body: the check introduces it, so it has to stay
    // ahead of the first use.
    PX_REQUIRE_ITEM_QUIETLY("SetItemMark");
    _SetItemMark(menuData, inItem, inMark);
}
// The body is a function try block, so this has to follow its closing brace directly. A void call
// passes no argument; elsewhere the argument is what the call returns after a caught exception.
PX_CATCH()

void SetItemIcon(MenuRef inMenu, MenuItemIndex inItem, SInt16 inIcon)
try {
    PX_REQUIRE_ITEM_QUIETLY("SetItemIcon");
    _SetItemIcon(menuData, inItem, inIcon);
}
PX_CATCH()

void SetItemStyle(MenuRef inMenu, MenuItemIndex inItem, SInt16 inStyle)
try {
    PX_REQUIRE_ITEM_QUIETLY("SetItemStyle");
    _SetItemStyle(menuData, inItem, inStyle);
}
PX_CATCH()

void SetItemCmd(MenuRef inMenu, MenuItemIndex inItem, SInt16 inCommandChar)
try {
    PX_REQUIRE_ITEM_QUIETLY("SetItemCmd");
    _SetItemCmd(menuData, inItem, inCommandChar);
}
PX_CATCH()

OSErr SetMenuItemTextEncoding(MenuRef inMenu, MenuItemIndex inItem, TextEncoding inEncoding)
try {
    PX_REQUIRE_ITEM("SetMenuItemTextEncoding");
    // OSErr has 16 bits and OSStatus 32, so only a status from -32768 to 32767 keeps its value
    // through this cast; paramErr, -50, does. The calls declared OSStatus return theirs uncast.
    return static_cast<OSErr>(_SetMenuItemTextEncoding(menuData, inItem, inEncoding));
}
PX_CATCH(memFullErr)

OSErr SetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16 inFontID)
try {
    PX_REQUIRE_ITEM("SetMenuItemFontID");
    return static_cast<OSErr>(_SetMenuItemFontID(menuData, inItem, inFontID));
}
PX_CATCH(memFullErr)

OSStatus SetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inVirtualKey, UInt16 inKey)
try {
    PX_REQUIRE_ITEM("SetMenuItemCommandKey");
    // inVirtualKey says which of two separate values inKey is. GetMenuItemCommandKey takes the
    // same flag, and has to be asked with the same setting to read back what was stored here.
    return _SetMenuItemCommandKey(menuData, inItem, inVirtualKey, inKey);
}
PX_CATCH(memFullErr)

OSErr SetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 inModifiers)
try {
    PX_REQUIRE_ITEM("SetMenuItemModifiers");
    return static_cast<OSErr>(_SetMenuItemModifiers(menuData, inItem, inModifiers));
}
PX_CATCH(memFullErr)

OSErr SetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16 inGlyph)
try {
    PX_REQUIRE_ITEM("SetMenuItemKeyGlyph");
    return static_cast<OSErr>(_SetMenuItemKeyGlyph(menuData, inItem, inGlyph));
}
PX_CATCH(memFullErr)

OSErr SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID)
try {
    PX_REQUIRE_ITEM("SetMenuItemCommandID");
    return static_cast<OSErr>(_SetMenuItemCommandID(menuData, inItem, inCommandID));
}
PX_CATCH(memFullErr)

OSErr SetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 inType, Handle inIcon)
try {
    PX_REQUIRE_ITEM("SetMenuItemIconHandle");
    return static_cast<OSErr>(_SetMenuItemIconHandle(menuData, inItem, inType, inIcon));
}
PX_CATCH(memFullErr)

OSStatus SetMenuItemIndent(MenuRef inMenu, MenuItemIndex inItem, UInt32 inIndent)
try {
    PX_REQUIRE_ITEM("SetMenuItemIndent");
    return _SetMenuItemIndent(menuData, inItem, inIndent);
}
PX_CATCH(memFullErr)

OSErr SetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID inHierID)
try {
    PX_REQUIRE_ITEM("SetMenuItemHierarchicalID");
    return static_cast<OSErr>(_SetMenuItemHierarchicalID(menuData, inItem, inHierID));
}
PX_CATCH(memFullErr)

OSStatus ChangeMenuItemAttributes(
    MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes inSet, MenuItemAttributes inClear)
try {
    PX_REQUIRE_ITEM("ChangeMenuItemAttributes");
    return _ChangeMenuItemAttributes(menuData, inItem, inSet, inClear);
}
PX_CATCH(memFullErr)

Boolean IsMenuItemIconEnabled(MenuRef inMenu, MenuItemIndex inItem)
try {
    // A refused menu or item answers false, the same as a disabled icon, so false alone does not
    // show that the item exists.
    PX_REQUIRE_ITEM_OR("IsMenuItemIconEnabled", false, false);
    return _IsMenuItemIconEnabled(menuData, inItem);
}
PX_CATCH(false)

void GetItemMark(MenuRef inMenu, MenuItemIndex inItem, SInt16* outMark)
try {
    // Written before the check, so that a refused menu or item leaves 0 in the output and not
    // whatever the caller's variable held. With no status returned, a caller cannot tell that 0
    // from an item without a mark.
    Answer(outMark, 0);
    PX_REQUIRE_ITEM_QUIETLY("GetItemMark");
    Answer(outMark, menuData->Item(inItem).GetItemMark());
}
PX_CATCH()

void GetItemIcon(MenuRef inMenu, MenuItemIndex inItem, SInt16* outIcon)
try {
    Answer(outIcon, 0);
    PX_REQUIRE_ITEM_QUIETLY("GetItemIcon");
    Answer(outIcon, menuData->Item(inItem).GetItemIcon());
}
PX_CATCH()

void GetItemStyle(MenuRef inMenu, MenuItemIndex inItem, Style* outStyle)
try {
    // 0 is the plain style, so a refused item reads as unstyled text.
    Answer(outStyle, 0);
    PX_REQUIRE_ITEM_QUIETLY("GetItemStyle");
    Answer(outStyle, menuData->Item(inItem).GetItemStyle());
}
PX_CATCH()

void GetItemCmd(MenuRef inMenu, MenuItemIndex inItem, SInt16* outCommandChar)
try {
    Answer(outCommandChar, 0);
    PX_REQUIRE_ITEM_QUIETLY("GetItemCmd");
    Answer(outCommandChar, _GetItemCmd(menuData, inItem));
}
PX_CATCH()

OSErr GetMenuItemFontID(MenuRef inMenu, MenuItemIndex inItem, SInt16* outFontID)
try {
    // Nothing is written to the output before this check, unlike in GetItemMark. After an error
    // the caller's variable holds its old value, so the status has to be looked at first.
    PX_REQUIRE_ITEM("GetMenuItemFontID");
    return Answer(outFontID, menuData->Item(inItem).GetFontID());
}
PX_CATCH(memFullErr)

OSErr GetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8* outModifiers)
try {
    PX_REQUIRE_ITEM("GetMenuItemModifiers");
    return Answer(outModifiers, menuData->Item(inItem).GetModifiers());
}
PX_CATCH(memFullErr)

OSErr GetMenuItemKeyGlyph(MenuRef inMenu, MenuItemIndex inItem, SInt16* outGlyph)
try {
    PX_REQUIRE_ITEM("GetMenuItemKeyGlyph");
    return Answer(outGlyph, menuData->Item(inItem).GetGlyph());
}
PX_CATCH(memFullErr)

OSErr GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand* outCommandID)
try {
    PX_REQUIRE_ITEM("GetMenuItemCommandID");
    return Answer(outCommandID, menuData->Item(inItem).GetCommandID());
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemIndent(MenuRef inMenu, MenuItemIndex inItem, UInt32* outIndent)
try {
    PX_REQUIRE_ITEM("GetMenuItemIndent");
    return Answer(outIndent, menuData->Item(inItem).GetIndent());
}
PX_CATCH(memFullErr)

OSStatus _GetMenuItemIconSize(MenuRef inMenu, MenuItemIndex inItem, MenuIconSize* outSize)
try {
    PX_REQUIRE_ITEM("GetMenuItemIconSize");
    return Answer(outSize, menuData->Item(inItem).GetIconSize());
}
PX_CATCH(memFullErr)

OSErr GetMenuItemTextEncoding(MenuRef inMenu, MenuItemIndex inItem, TextEncoding* outEncoding)
try {
    PX_REQUIRE_ITEM("GetMenuItemTextEncoding");
    return Answer(outEncoding, _GetMenuItemTextEncoding(menuData, inItem));
}
PX_CATCH(memFullErr)

void CheckMenuItem(MenuRef inMenu, MenuItemIndex inItem, Boolean inChecked)
try {
    PX_REQUIRE_ITEM_QUIETLY("CheckMenuItem");
    // An item has one mark, so checking replaces another mark it had, and unchecking removes
    // whatever mark is there, not just a check mark.
    _SetItemMark(menuData, inItem, inChecked ? SInt16 { kCheckCharCode } : 0);
}
PX_CATCH()

void SetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, ConstStr255Param inText)
try {
    PX_REQUIRE_ITEM_QUIETLY("SetMenuItemText");
    // A null string is refused, not taken as empty text. To empty the text, a caller passes a
    // string whose length byte is 0.
    PX_REQUIRE(inText != nullptr, "exception_SetMenuItemText_NullString");
    _SetMenuItemText(menuData, inItem, inText);
}
PX_CATCH()

void GetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, Str255 outText)
try {
    // This has to come before the item check, because the next line writes through the pointer.
    PX_REQUIRE(outText != nullptr, nullptr);
    // The first byte of a Str255 is its length, so this alone makes it an empty string, which is
    // what the caller finds if the item is refused.
    outText[0] = 0;
    PX_REQUIRE_ITEM_QUIETLY("GetMenuItemText");
    _GetMenuItemText(menuData, inItem, outText);
}
PX_CATCH()

OSStatus SetMenuItemTextWithKyString(MenuRef inMenu, MenuItemIndex inItem, KyStringRef inString)
try {
    PX_REQUIRE_ITEM("SetMenuItemTextWithKyString");
    PX_REQUIRE(inString != nullptr, "exception_SetMenuItemTextWithKyString_InvalidString", paramErr);
    return _SetMenuItemTextWithKyString(menuData, inItem, inString);
}
PX_CATCH(memFullErr)

OSStatus CopyMenuItemTextAsKyString(MenuRef inMenu, MenuItemIndex inItem, KyStringRef* outString)
try {
    PX_REQUIRE_ITEM("CopyMenuItemTextAsKyString");
    // The item is checked first, so a call with both a bad item and a null output gets the item's
    // error.
    PX_REQUIRE(outString != nullptr, "exception_CopyMenuItemTextAsKyString_InvalidString", paramErr);
    return _CopyMenuItemTextAsKyString(menuData, inItem, outString);
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemAttributes(MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes* outAttributes)
try {
    PX_REQUIRE_ITEM("GetMenuItemAttributes");
    PX_REQUIRE(outAttributes != nullptr, "exception_GetMenuItemAttributes_BadAttributesParameter", paramErr);
    return _GetMenuItemAttributes(menuData, inItem, outAttributes);
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inVirtualKey, UInt16* outKey)
try {
    PX_REQUIRE_ITEM("GetMenuItemCommandKey");
    // Tested before the branch, so that both kinds of key refuse a null output with paramErr.
    PX_REQUIRE(outKey != nullptr, nullptr, paramErr);
    if (inVirtualKey)
        return Answer(outKey, menuData->Item(inItem).GetVirtualKey());
    // Only the low byte is kept, since a command character is a single byte: 0x004B becomes 0x4B,
    // the letter K.
    const UInt8 character = _GetItemCmd(menuData, inItem);
    // The command character field can also hold codes that are not keys. Those are answered as 0,
    // so that a caller does not take one for a shortcut; GetItemCmd hands out the same field
    // unfiltered.
    return Answer(outKey, IsMetaCommandCode(character) ? 0 : character);
}
PX_CATCH(memFullErr)

OSErr GetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8* outType, Handle* outIcon)
try {
    PX_REQUIRE_ITEM("GetMenuItemIconHandle");
    // The type tells the caller how to read the handle, so both come from the same item in one
    // call. The status of this first answer is dropped; the one returned belongs to the icon.
    Answer(outType, menuData->Item(inItem).GetIconType());
    return Answer(outIcon, menuData->Item(inItem).GetIcon());
}
PX_CATCH(memFullErr)

OSStatus _SetMenuItemIconSize(MenuRef inMenu, MenuItemIndex inItem, MenuIconSize inSize)
try {
    PX_REQUIRE_ITEM("SetMenuItemIconSize");
    // The size is checked before the item is touched, so a refused size leaves the old one in
    // place.
    PX_REQUIRE_AS(inSize <= kMenuIconSizeLarge, "inSize >= kMenuIconSizeDefault && inSize <= kMenuIconSizeLarge",
        "exception_SetMenuItemIconSize_InvalidSize", paramErr);
    UpdateItem(menuData, inItem, MenuItemData::kIconSize, inSize);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr SetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, PxRefCon inRefCon)
try {
    // SetMenuItemRefCon and GetMenuItemRefCon have to keep the same check, so that a value is
    // looked up on the item it was stored on.
    PX_REQUIRE_OWN_ITEM("SetMenuItemRefCon");
    menuData->Item(inItem).SetRefCon(inRefCon);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetMenuItemRefCon(MenuRef inMenu, MenuItemIndex inItem, PxRefCon* outRefCon)
try {
    PX_REQUIRE_OWN_ITEM("GetMenuItemRefCon");
    return Answer(outRefCon, menuData->Item(inItem).GetRefCon());
}
PX_CATCH(memFullErr)

void EnableMenuItem(MenuRef inMenu, MenuItemIndex inItem)
try {
    PX_REQUIRE_MENU(inMenu, "EnableMenuItem");
    // Item 0 passes this bound on purpose of the Menu Manager's convention that 0 means the menu
    // as a whole. With 5 items, 0 to 5 are accepted and 6 is refused; an empty menu still accepts
    // 0.
    PX_REQUIRE_AS(inItem <= menuData->GetItemCount(), "((MenuItemIndex) item) <= data->GetItemCount()",
        "exception_EnableMenuItem_ItemOutOfRange");
    _EnableMenuItem(menuData, inItem);
}
PX_CATCH()

void EnableMenuItemIcon(MenuRef inMenu, MenuItemIndex inItem)
try {
    PX_REQUIRE_ITEM_QUIETLY("EnableMenuItemIcon");
    // The attribute records the disabled state, so enabling the icon switches it off and
    // DisableMenuItemIcon switches it on.
    SwitchMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrIconDisabled, false);
}
PX_CATCH()

void EnableAllMenuItems(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "EnableAllMenuItems");
    SetMenuItemsEnableState(menuData, true);
}
PX_CATCH()

void DisableMenuItem(MenuRef inMenu, MenuItemIndex inItem)
try {
    PX_REQUIRE_MENU(inMenu, "DisableMenuItem");
    // The bound is the same as in EnableMenuItem, 0 included, so whatever one call can disable the
    // other can enable again.
    PX_REQUIRE_AS(inItem <= menuData->GetItemCount(), "((MenuItemIndex) item) <= data->GetItemCount()",
        "exception_DisableMenuItem_ItemOutOfRange");
    _DisableMenuItem(menuData, inItem);
}
PX_CATCH()

void DisableMenuItemIcon(MenuRef inMenu, MenuItemIndex inItem)
try {
    PX_REQUIRE_ITEM_QUIETLY("DisableMenuItemIcon");
    SwitchMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrIconDisabled, true);
}
PX_CATCH()

void DisableAllMenuItems(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "DisableAllMenuItems");
    SetMenuItemsEnableState(menuData, false);
}
PX_CATCH()

Boolean IsMenuItemEnabled(MenuRef inMenu, MenuItemIndex inItem)
try {
    PX_REQUIRE_MENU(inMenu, "IsMenuItemEnabled", false);
    // Both arguments go by address, because resolving can move to another menu and to the index
    // within it. It therefore has to run before the test, and && skips the test when it fails,
    // which answers false.
    return ResolveLinkedMenuItem(&menuData, &inItem) && _IsMenuItemEnabled(menuData, inItem);
}
PX_CATCH(false)

Boolean MenuHasEnabledItems(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "MenuHasEnabledItems", false);
    return _MenuHasEnabledItems(menuData);
}
PX_CATCH(false)

OSStatus SetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef inHierMenu)
try {
    PX_REQUIRE_ITEM("SetMenuItemHierarchicalMenu");
    MenuData* hierData = GetMenuData(inHierMenu);
    // hierData is null in two cases that must be told apart. A null inHierMenu is allowed and
    // passed on as null; a MenuRef that is not null but has no menu data is refused with
    // menuInvalidErr.
    PX_REQUIRE(
        inHierMenu == NULL || hierData != NULL, "exception_SetMenuItemHierarchicalMenu_InvalidMenu", menuInvalidErr);
    return _SetMenuItemHierarchicalMenu(menuData, inItem, hierData);
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef* outHierMenu)
try {
    // Cleared before the checks, so a caller that ignores the status finds null and not a stale
    // menu. Answer can be given a null pointer, as GetNewMBar shows, so the null test can wait
    // until after the item check.
    Answer(outHierMenu, nullptr);
    PX_REQUIRE_ITEM("GetMenuItemHierarchicalMenu");
    PX_REQUIRE_AS(
        outHierMenu != nullptr, "outHierMenu != nil", "GetMenuItemHierarchicalMenu_NilHierIDPassed", paramErr);
    return Answer(outHierMenu, MenuRefOf(_GetMenuItemHierarchicalMenu(menuData, inItem)));
}
PX_CATCH(memFullErr)

OSErr GetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID* outHierID)
try {
    Answer(outHierID, 0);
    PX_REQUIRE_ITEM("GetMenuItemHierarchicalID");
    PX_REQUIRE_AS(outHierID != nullptr, "outHierID != nil", "GetMenuItemHierarchicalID_NilHierIDPassed", paramErr);
    return Answer(outHierID, _GetMenuItemHierarchicalID(menuData, inItem));
}
PX_CATCH(memFullErr)

OSStatus SetSubmenuParentChoosable(MenuRef inMenu, MenuItemIndex inItem, Boolean inChoosable)
try {
    PX_REQUIRE_ITEM("SetSubmenuParentChoosable");
    // inChoosable decides whether the attribute is set or cleared, so one call serves both
    // directions.
    return SwitchMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrSubmenuParentChoosable, inChoosable);
}
PX_CATCH(memFullErr)

OSStatus GetSubmenuParentChoosable(MenuRef inMenu, MenuItemIndex inItem, Boolean* outChoosable)
try {
    // Here the output is tested before the menu, so a null pointer gives paramErr even when the
    // menu is bad too.
    PX_REQUIRE(outChoosable != nullptr, "exception_GetMenuItemChoosable_nilChoosable", paramErr);
    PX_REQUIRE_ITEM("GetSubmenuParentChoosable");
    return Answer(outChoosable, TestMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrSubmenuParentChoosable));
}
PX_CATCH(memFullErr)

OSStatus GetMenuItemBounds(MenuRef inMenu, MenuItemIndex inItem, Rect* outBounds)
try {
    PX_REQUIRE_MENU(inMenu, "GetMenuItemBounds", menuInvalidErr);
    // The bound is the linked count, not the GetItemCount that EnableMenuItem uses, so the two
    // calls can accept different indexes for the same menu. Item 0 passes here as well.
    PX_REQUIRE(inItem <= _CountLinkedMenuItems(menuData), "exception_GetMenuItemBounds_ItemOutOfRange", paramErr);
    PX_REQUIRE(outBounds != nullptr, nullptr, paramErr);
    return _GetMenuItemBounds(menuData, inItem, outBounds);
}
PX_CATCH(memFullErr)

OSStatus InvalidateMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inCount)
try {
    PX_REQUIRE_MENU(inMenu, "InvalidateMenuItems", menuInvalidErr);
    // The range has to start at a real item: 0, which EnableMenuItem accepts, is refused here
    // before HoldsItems looks at the rest.
    PX_REQUIRE(inFirstItem >= 1 && HoldsItems(menuData, inFirstItem, inCount),
        "exception_InvalidateMenuItems_MenuItemOutOfRange", paramErr);
    return _InvalidateMenuItems(menuData, inFirstItem, inCount);
}
PX_CATCH(memFullErr)

Boolean IsMenuItemInvalid(MenuRef inMenu, MenuItemIndex inItem)
try {
    PX_REQUIRE_ITEM_OR("IsMenuItemInvalid", false, false);
    // This reads the state of a single item without changing it; a refused menu or item answers
    // false, like one that needs no update.
    return TestMenuItemSystemAttributes(menuData, inItem, kMenuItemAttrInvalid);
}
PX_CATCH(false)

OSStatus UpdateInvalidMenuItems(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "UpdateInvalidMenuItems", menuInvalidErr);
    return _UpdateInvalidMenuItems(menuData);
}
PX_CATCH(memFullErr)

UInt16 CountMenuItems(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "CountMenuItems", 0);
    // A refused menu also gives 0, so a count of 0 does not show that the menu exists. The count
    // covers this menu's own items, the same number that bounds EnableMenuItem.
    return static_cast<UInt16>(menuData->GetItemCount());
}
PX_CATCH(UInt16 {})
