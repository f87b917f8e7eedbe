// What the menu bar does for the rest of the menu code.
#pragma once

#include "Menus/Source/MenuData.h"
#include "Support/ScopeGuard.h"

#include <Plexa/MenuBar.h>
#include <Plexa/Private/MenuBarPrivate.h>
#include <Plexa/SystemUIMode.h>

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
MenuData* InternalGetRootMenu();
bool IsRootMenu(MenuData* inMenu);
bool IsRootSystemMenu(MenuData* inMenu);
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

/// Keeps the bar from being laid out again for a scope, if that is wanted; whichever way the scope ends, even by an
/// exception, the bar may be laid out again after it.
inline auto HoldRecalcIf(bool inWanted)
{
    if (inWanted)
        PreventRecalc();
    return ScopeExit([=] {
        if (inWanted)
            AllowRecalc();
    });
}
bool VisibleMenuTitle(MenuData* inMenu);

WindowRef _GetMenuBarWindow(bool inCreate);
CGrafPtr GetMenuBarPort(bool inCreate);

// A menu's lifetime and its definition procedure.
OSStatus SendMenuInit(MenuData* inMenu);
void SendMenuDispose(MenuData* inMenu);
void _CallMenuDef(MenuData* inMenu, SInt16 inMessage, Rect* ioRect, Point inWhere, SInt16* ioWhichItem);
OSStatus InitMenuCInfo();

/// False when no event was sent, as for a menu that is being populated already.
bool SendMenuPopulate(MenuData* inMenu, EventTargetRef inTarget, UInt32 inContext, EventTime inWhen);

/// Asks a menu's definition procedure whether it draws with the theme.
bool IsMenuDefThemeSavvy(MenuData* inMenu);

/// The width of one character in a theme font. Encoding 0x100 takes the character as a UTF-16 unit, any other one
/// as a byte in that encoding. 0 when it cannot be measured.
SInt16 GetCharacterWidth(TextEncoding inEncoding, ThemeFontID inFontID, UInt16 inCharacter);

/// A scratch port that lasts as long as the process.
GrafPtr GetMenuTrackingPort();

// A menu's window and its saved image.
void DisposeMenuWindow(MenuData* inMenu);
void DisposePixelsAndDequeueMenu(MenuData* inMenu);
OSStatus _InvalidateCachedMenuPixels(MenuData* inMenu);
/// Whether the application's colour table gives the bar other colours than the standard black on white.
bool ShouldOverrideThemeMenuDrawing();
void GetAvailableMenuPositioningBounds(
    GDHandle inDevice, ThemeMenuType inMenuType, bool inExcludeFrame, Rect* outBounds);

/// Whether a global point is in the bar, and the menu whose title is there, if any.
OSStatus MBarHit(Point inPoint, Boolean* outInBar, MenuRef* outMenu);

/// Whether the bar is out of sight, and giving its strip to the desktop's region while it is.
bool IsMenuBarObscured();
void SetMenuBarObscured(bool inObscured);
void AdjustDesktopRgnForMenuBar(RgnHandle ioRegion, bool inCheckContext = false);

/// One of the library's standard menus, which the caller releases, or null.
MenuRef GetStandardMenu(KyStringRef inName, bool inUsePreferredLocalization);
/// The same, with the reason why there is none: memFullErr when memory ran short, another failure when the menu or
/// its file is missing.
OSStatus CopyStandardMenu(KyStringRef inName, bool inUsePreferredLocalization, MenuRef* outMenu);

/// Sets a region to the bar's, if there is a bar. The height is not used.
OSStatus MBarMenuRgn(SInt16 inHeight, RgnHandle ioRegion);

// In these calls a null root is the process's own bar.

OSStatus _MBarHit(MenuData* inRoot, Point inPoint, Boolean* outInBar, MenuData** outMenu);
OSStatus MBarTitleRect(MenuData* inRoot, MenuData* inMenu, Rect* outRect);
PxViewRef GetMenuBarView(MenuData* inRoot, bool inCreate);

/// A menu's place among the visible menus of a bar, from 1; 0 when it is not one of them.
MenuItemIndex GetIndex(MenuData* inRoot, MenuData* inMenu);
MenuItemIndex FindFirstSystemMenuIndex(MenuData* inRoot);

/// Hilites the title under which a menu hangs, or none; with inAutoUnhilite only for a moment.
OSStatus _HiliteMenuTitle(MenuData* inRoot, MenuData* inMenu, bool inAutoUnhilite);
MenuData* GetHilitedMenu(MenuData* inRoot);

/// Switch a title's hilite without drawing it.
void TurnMenuOn(MenuData* inRoot, MenuData* inMenu);
void TurnMenuOff(MenuData* inRoot, MenuData* inMenu);

/// Whether this is the front process, and whether it is of a kind that has a bar at all.
bool IsCurrentProcessMenuBarOwner();
bool IsMenuBarAvailableInProcess();

/// Whether the bar can be hit and tracked.
bool IsMenuBarAvailable();
void SetMenuBarAvailable(bool inAvailable);

/// Show or hide the bar, and leave the UI mode as it is. Unless quiet, they post an event that says so.
void ShowBar(bool inAnimate, bool inQuiet);
void HideBar(bool inAnimate, bool inQuiet);
bool IsAutoShowEnabled();

/// The input that the bar needs while the process is in the background.
UInt32 GetMenuBarMask();

// The menus that the library supplies, borrowed and made when first asked for. The last two may be null.
MenuData* _GetOrvelMenu();
MenuData* GetDefaultAppMenu();
MenuData* GetSystemAppMenuSection();

inline bool IsGlobalOrvelMenu(const MenuData* inMenu)
{
    return inMenu->GetID() == kOrvelMenuResID;
}

/// What an application-modal state has disabled in the menus below a root. Popping restores that, and frees it.
using MenuModalStateRef = struct OpaqueMenuModalState*;
OSStatus PushDisabledMenuState(MenuRef inRootMenu, MenuModalStateRef* outModalState);
OSStatus PopDisabledMenuState(MenuModalStateRef inModalState);
UInt32 GetMenuModalLevel(MenuRef inMenu);

// For the start of the event system.
void _InitializePerformanceMenuUI();
void RegisterForServices();
