// Blocks of bytes kept with a menu (item 0) or one of its own items, under a creator and a tag.
//
// A property that is not there gives menuPropertyNotFoundErr; the library's own creator, menuPropertyInvalidErr.
#pragma once

#include <Plexa/MenuTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kMenuSystemCreator = 'kivs',
};

enum PX_TYPED(OptionBits) {
    kMenuPropertyPersistent = 1u << 0,
};

/// Copies out as much as fits, and the whole size if that is asked for.
PLEXA_EXPORT OSStatus GetMenuItemProperty(MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag,
    ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer);
PLEXA_EXPORT OSStatus GetMenuItemPropertySize(
    MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, ByteCount* outSize);

/// Stores a copy of the bytes, in place of what was there.
PLEXA_EXPORT OSStatus SetMenuItemProperty(
    MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, ByteCount inSize, const void* inData);
PLEXA_EXPORT OSStatus RemoveMenuItemProperty(MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag);

/// A bit in both masks is cleared.
PLEXA_EXPORT OSStatus GetMenuItemPropertyAttributes(
    MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, OptionBits* outAttributes);
PLEXA_EXPORT OSStatus ChangeMenuItemPropertyAttributes(
    MenuRef inMenu, MenuItemIndex inItem, OSType inCreator, OSType inTag, OptionBits inSet, OptionBits inClear);

/// The same six for the properties that the library and its siblings keep under kMenuSystemCreator.
PLEXA_EXPORT OSStatus GetMenuItemSystemProperty(MenuRef inMenu, MenuItemIndex inItem, OSType inTag,
    ByteCount inBufferSize, ByteCount* outActualSize, void* outBuffer);
PLEXA_EXPORT OSStatus GetMenuItemSystemPropertySize(
    MenuRef inMenu, MenuItemIndex inItem, OSType inTag, ByteCount* outSize);
PLEXA_EXPORT OSStatus SetMenuItemSystemProperty(
    MenuRef inMenu, MenuItemIndex inItem, OSType inTag, ByteCount inSize, const void* inData);
PLEXA_EXPORT OSStatus RemoveMenuItemSystemProperty(MenuRef inMenu, MenuItemIndex inItem, OSType inTag);
PLEXA_EXPORT OSStatus GetMenuItemSystemPropertyAttributes(
    MenuRef inMenu, MenuItemIndex inItem, OSType inTag, OptionBits* outAttributes);
PLEXA_EXPORT OSStatus ChangeMenuItemSystemPropertyAttributes(
    MenuRef inMenu, MenuItemIndex inItem, OSType inTag, OptionBits inSet, OptionBits inClear);

/// The collection that holds the properties, borrowed; it is made if that is asked for.
PLEXA_EXPORT OSStatus GetMenuItemPropertyCollection(
    MenuRef inMenu, MenuItemIndex inItem, Boolean inCreate, Collection* outCollection);

PX_END_C
