// Menu items addressed by their command.
//
// A search covers a menu, its linked menus and their submenus; a null menu is the whole menu bar. The calls that
// take no index act on the first item that has the command.
#pragma once

#include <Plexa/MenuTypes.h>

PX_BEGIN_C

/// Finds the n-th item, counting from 1; menuItemNotFoundErr when there are fewer. Either output may be null.
PLEXA_EXPORT OSStatus GetIndMenuItemWithCommandID(
    MenuRef inMenu, MenuCommand inCommandID, UInt32 inIndex, MenuRef* outMenu, MenuItemIndex* outItem);
PLEXA_EXPORT ItemCount CountMenuItemsWithCommandID(MenuRef inMenu, MenuCommand inCommandID);

/// These do nothing, without an error, when no item has the command.
PLEXA_EXPORT void EnableMenuCommand(MenuRef inMenu, MenuCommand inCommandID);
PLEXA_EXPORT void DisableMenuCommand(MenuRef inMenu, MenuCommand inCommandID);
PLEXA_EXPORT Boolean IsMenuCommandEnabled(MenuRef inMenu, MenuCommand inCommandID);
/// The mark drawn before the item: kCheckCharCode for the check mark, kDiamondCharCode for a diamond (KeyCodes.h), 0
/// for none. Only the low byte of the mark is kept, as by SetItemMark.
PLEXA_EXPORT OSStatus SetMenuCommandMark(MenuRef inMenu, MenuCommand inCommandID, UniChar inMark);
PLEXA_EXPORT OSStatus GetMenuCommandMark(MenuRef inMenu, MenuCommand inCommandID, UniChar* outMark);

/// The item property calls; menuItemNotFoundErr when no item has the command.
PLEXA_EXPORT OSStatus GetMenuCommandProperty(MenuRef inMenu, MenuCommand inCommandID, OSType inCreator, OSType inTag,
    ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer);
PLEXA_EXPORT OSStatus GetMenuCommandPropertySize(
    MenuRef inMenu, MenuCommand inCommandID, OSType inCreator, OSType inTag, ByteCount* outSize);
PLEXA_EXPORT OSStatus SetMenuCommandProperty(
    MenuRef inMenu, MenuCommand inCommandID, OSType inCreator, OSType inTag, ByteCount inSize, const void* inData);
PLEXA_EXPORT OSStatus RemoveMenuCommandProperty(
    MenuRef inMenu, MenuCommand inCommandID, OSType inCreator, OSType inTag);

PX_END_C
