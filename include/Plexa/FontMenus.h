// Menus that list fonts, or the names of resources.
#pragma once

#include <Platform/Fonts.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// Script filters, besides a script code.
enum PX_TYPED(SInt16) {
    kResMenuApplicationScript = -1,
    kResMenuPortScript = -2,
    kResMenuAllScripts = -3,
};

/// Add one item for each name, sorted, but for names that begin with '.' or '%'. 'FONT' and 'FOND' list font families.
PLEXA_EXPORT void AppendResMenu(MenuRef inMenu, ResType inType);
PLEXA_EXPORT void InsertResMenu(MenuRef inMenu, ResType inType, SInt16 inAfterItem);
PLEXA_EXPORT void InsertFontResMenu(MenuRef inMenu, SInt16 inAfterItem, SInt16 inScriptFilter);
PLEXA_EXPORT void InsertIntlResMenu(MenuRef inMenu, ResType inType, SInt16 inAfterItem, SInt16 inScriptFilter);

enum PX_TYPED(OptionBits) {
    kHierarchicalFontMenuOption = 1u << 0,
    kFontMenuInstancesOption = 1u << 1,
    kFontMenuAllScriptsOption = 1u << 2,
};

/// Appends the installed fonts. Submenus of faces are installed under consecutive IDs. The count may be null.
PLEXA_EXPORT OSStatus CreateStandardFontMenu(MenuRef inMenu, MenuItemIndex inAfterItem, MenuID inFirstHierMenuID,
    OptionBits inOptions, ItemCount* outHierMenuCount);

/// Lists the fonts again if they have changed; menuPropertyNotFoundErr for a menu that is no font menu.
PLEXA_EXPORT OSStatus UpdateStandardFontMenu(MenuRef inMenu, ItemCount* outHierMenuCount);

/// The family and style that an item stands for.
PLEXA_EXPORT OSStatus GetFontFamilyFromMenuSelection(
    MenuRef inMenu, MenuItemIndex inItem, FMFontFamily* outFamily, FMFontStyle* outStyle);

PX_END_C
