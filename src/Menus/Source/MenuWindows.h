// The windows in which open menus are shown, and the background of those that a procedure draws.
#pragma once

#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/OpenMenus.h"
#include "Windows/Source/WindowSystemProperties.h"

/// The menu that a window shows.
constexpr WindowProperty<MenuData*> kMenuOfWindowProperty { 'mndr' };

/// Makes the menu's window ready for a global rectangle, makes its port current and records the menu as open.
/// After a failure it has done neither. The output may be null.
OSStatus PrepareMenuWindow(MenuData* inMenu, const Rect& inMenuRect, GrafPtr* outPort);

/// Creates, reuses or moves the window. Null on failure.
CGrafPtr GetMenuWindow(MenuData* inMenu, const Rect& inStructure);

/// Shows one menu's window and hides the others' in a single step. The list may be null.
void ShowMenuWindow(MenuData* inMenu, const MenusToHide* inMenusToHide);
void HideMenuWindow(MenuData* inMenu);

/// Ends the record of an open menu.
void CloseMenuWindow(MenuData* inMenu, bool inHideWindow);

/// Does nothing while a menu is tracked.
void DisposeAllMenuWindows();

/// The menu's type, with kThemeMenuTypeInactive while it is disabled.
ThemeMenuType GetMenuTypeAndActivation(MenuRef inMenu);

/// Draws in the current port. The context may be null.
void DrawMenuBackground(MenuRef inMenu, const Rect& inStructure, const Rect& inContent, ThemeMenuType inMenuType,
    bool inOverrideTheme, DwContextRef inContext);

/// How far the theme's background reaches beyond each side of a menu.
void GetMenuBackgroundStructureWidths(ThemeMenuType inMenuType, Rect* outWidths);
void AdjustMenuPositioningBoundsForMenuBackground(ThemeMenuType inMenuType, Rect* ioBounds);

/// On the screen that holds a global point, without the frame.
void GetAvailableMenuPositioningBounds(Point inPoint, ThemeMenuType inMenuType, Rect* outBounds);

void DisposeCachedPixels(MenuData* inMenu);

/// After a change of the screens: forgets every size and image, and the bar's layout. Answers the status of laying
/// the bar out again.
OSStatus InvalidateCachedMenuInfoCommon();
