// What the menu bar does for the rest of the menu code.
#pragma once

#include "Menus/Source/MenuData.h"

#include <Plexa/MenuBar.h>

/// The menus of the bar in their order. A field is null where the bar has no such menu.
struct RootMenus {
    Ref<MenuData> orvel;
    Ref<MenuData> application;
    Ref<MenuData> appRoot;
    Ref<MenuData> help;
    Ref<MenuData> sysRoot;
    ItemCount cAppRootItems = 0;
};

void AcquireRootMenus(RootMenus* outMenus);

// The menu lists, borrowed and made when first asked for.
MenuData* GetCurrentMenuList_();
MenuData* GetCurrentSystemMenuList_();
MenuData* GetUnifiedRootMenu();
Collection GetHierMenusCollection(MenuData* inMenuList);
bool IsRootMenu(MenuData* inMenu);
bool IsASystemMenu(MenuID inMenuID);

/// The item of a list that holds the menu with this ID; 0 when there is none. The output may be null.
MenuItemIndex GetIndexByID(MenuData* inMenuList, MenuID inMenuID, MenuData** outMenu);
OSStatus InsertMenuIntoMenuList(MenuData* inMenuList, MenuData* inMenu, MenuID inBeforeID, bool inCalcBar);
void DeleteMenuFromMenuList(MenuData* inMenuList, MenuItemIndex inIndex, bool inCalcBar);

MenuData* GetHelpMenu();
void SetHelpMenu(MenuData* inMenu);

// The application's own application menu. The slot holds no reference.
bool _IsOrvelMenu(MenuData* inMenu);
bool CheckForAppMenu(MenuData* inMenu);
MenuData* GetCustomAppMenu();
void RemoveCustomAppMenu();

// Laying the bar out again.
void RecalcBar(bool inCmdKeyChanged);
bool RecalcBarIfRoot(MenuData* inMenu);
void PreventRecalc();
void AllowRecalc();
bool VisibleMenuTitle(MenuData* inMenu);

WindowRef _GetMenuBarWindow(bool inCreate);
CGrafPtr GetMenuBarPort(bool inCreate);

// A menu's lifetime and its definition procedure.
OSStatus SendMenuInit(MenuData* inMenu);
void SendMenuDispose(MenuData* inMenu);
void _CallMenuDef(MenuData* inMenu, SInt16 inMessage, Rect* ioRect, Point inWhere, SInt16* ioWhichItem);
OSStatus InitMenuCInfo();

// A menu's window and its saved image.
void DisposeMenuWindow(MenuData* inMenu);
void DisposePixelsAndDequeueMenu(MenuData* inMenu);
OSStatus _InvalidateCachedMenuPixels(MenuData* inMenu);
void GetAvailableMenuPositioningBounds(
    GDHandle inDevice, ThemeMenuType inMenuType, bool inExcludeFrame, Rect* outBounds);

/// Whether a global point is in the bar, and the menu whose title is there, if any.
OSStatus MBarHit(Point inPoint, Boolean* outInBar, MenuRef* outMenu);

/// Whether the bar is out of sight, and giving its strip to the desktop's region while it is.
bool IsMenuBarObscured();
void AdjustDesktopRgnForMenuBar(RgnHandle ioRegion);

/// One of the library's standard menus, which the caller releases, or null.
MenuRef GetStandardMenu(KyStringRef inName, bool inUsePreferredLocalization);

/// Sets a region to the bar's, if there is a bar. The height is not used.
OSStatus MBarMenuRgn(SInt16 inHeight, RgnHandle ioRegion);
