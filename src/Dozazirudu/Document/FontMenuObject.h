// The font menu object as the event handlers of a text object use it: its menu, whether a menu is its own, and
// the preparation and selection of its items for an object.
#pragma once

#include <Plexa/Menus.h>
#include <Plexa/UnicodeTextObjects.h>

OSStatus RUVGetFontMenuHandle(RUVFontMenuObject iFontMenuObject, MenuRef* oFontMenuHandle);
Boolean RUVFontMenuObjectIsFontMenu(RUVFontMenuObject iFontMenuObject, MenuID iMenuID);
OSStatus RUVPrepareFontMenu(RUVObject iRUVObject, RUVFontMenuObject iFontMenuObject);
OSStatus RUVDoFontMenuSelection(
    RUVObject iRUVObject, RUVFontMenuObject iFontMenuObject, MenuID iMenuID, MenuItemIndex iMenuItem);
