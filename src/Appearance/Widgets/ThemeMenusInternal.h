// What the items of menus and the titles of the menu bar share.
#pragma once

#include "Appearance/Widgets/WidgetSupport.h"

constexpr bool IsValidMenuState_(ThemeMenuState inState)
{
    return inState == kThemeMenuActive || inState == kThemeMenuSelected || inState == kThemeMenuDisabled;
}

/// Calls an item's or a title's procedure with the text colour of its state. The selected and the disabled colour
/// follow the active one.
void DrawMenuContent(const MenuItemDrawingXUPP& inDrawProc, PxRefCon inUserData, const DwRect& inContent,
    ThemeTextColor inActiveColor, ThemeMenuState inState, DwContextRef inContext);
