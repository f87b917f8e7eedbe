// The calls on the menu bar and on the menus that the library supplies, for sibling libraries and debuggers.
#pragma once

#include <Plexa/MenuTypes.h>

PX_BEGIN_C

enum PX_TYPED(MenuID) {
    kOrvelMenuResID = -21629, ///< The system menu.
    kRootSystemMenuID = -20485,
    kRootMenuID = -20484,
    kDefaultAppMenuID = -20481,
    kSystemAppMenuSectionID = -20213,
};

/// The menus whose items hold the application's and the system's menus, the system menu and Services. All borrowed.
PLEXA_EXPORT MenuRef GetRootMenu(void);
PLEXA_EXPORT MenuRef GetRootSystemMenu(void);
PLEXA_EXPORT MenuRef GetOrvelMenu(void);
PLEXA_EXPORT MenuRef GetServicesMenu(void);

/// Whether an ID lies in the range of the system's menus.
PLEXA_EXPORT OSStatus IsSystemMenu(MenuID inMenuID, Boolean* outIsIt);

/// Hilite the title under which a menu hangs (none for null), and get a title's global rectangle.
/// The root is null, or a menu that a bar view shows; otherwise menuInvalidErr.
PLEXA_EXPORT OSStatus HiliteMenuTitle(MenuRef inRootMenu, MenuRef inMenu, Boolean inAutoUnhilite);
PLEXA_EXPORT OSStatus _GetMenuTitleBounds(MenuRef inRootMenu, MenuRef inMenu, Rect* outBounds);

/// Whether the enabling of a root's menus (null: the bar's) was made invalid and not yet brought up to date.
/// A reference that is not a menu answers false.
PLEXA_EXPORT Boolean IsMenuEnablingInvalid(MenuRef inRootMenu);

/// Marks the bar's enabling as up to date, unless a button is down, a menu is tracked or the application
/// cannot be called now.
PLEXA_EXPORT void UpdateMenuEnabling(void);

/// Sets the height that the bar has whenever it is shown.
PLEXA_EXPORT void SetMenuBarHeight(SInt16 inHeight);

/// A view that shows the submenus of a root as a bar; the caller releases it. The bounds and the root may be null.
PLEXA_EXPORT OSStatus _PxMenuBarViewCreate(const PxRect* inBounds, MenuRef inRootMenu, PxViewRef* outView);

/// The view that shows a root, borrowed, or null.
PLEXA_EXPORT PxViewRef _PxMenuBarViewFindViewForMenu(MenuRef inRootMenu);

/// The space is what lies right of the last title, and indexes count from 1. Any other view gives kInvalidViewErr.
PLEXA_EXPORT OSStatus _PxMenuBarViewInvalidateLayout(PxViewRef inView);
PLEXA_EXPORT OSStatus _PxMenuBarViewGetAvailableSpace(PxViewRef inView, PxRect* outBounds);
PLEXA_EXPORT OSStatus _PxMenuBarViewGetMenuAtIndex(PxViewRef inView, SInt32 inIndex, MenuRef* outMenu);

/// Disable every item of the system menu, or leave it empty.
PLEXA_EXPORT OSStatus _SetOrvelMenuEnabled(Boolean inEnabled);
PLEXA_EXPORT OSStatus _SetOrvelMenuInstallerMode(Boolean inInstallerMode);

/// Sends a message to a menu's definition procedure.
PLEXA_EXPORT void CallMenuDef(MenuRef inMenu, SInt16 inMessage, Rect* ioRect, Point inWhere, SInt16* ioWhichItem);

/// Saves the image of an open menu: memFullErr for one that is empty or opts out, paramErr while it is scrolled or
/// has a selection.
PLEXA_EXPORT OSStatus CacheMenuPixelsWithTrackingData(
    MenuRef inMenu, const Rect* inMenuRect, const MenuTrackingData* inTrackingData);

/// Paints a menu from that image, if it still fits. The rectangle may be null.
PLEXA_EXPORT Boolean RedrawCachedMenuPixelsWithTrackingData(
    MenuRef inMenu, const Rect* inMenuRect, MenuTrackingData* ioTrackingData);

/// The older forms, which always fail.
PLEXA_EXPORT OSStatus CacheMenuPixels(MenuRef inMenu, const Rect* inMenuRect);
PLEXA_EXPORT Boolean RedrawCachedMenuPixels(MenuRef inMenu, const Rect* inMenuRect);

/// The bundle that adds a performance menu, borrowed; memFullErr when there is none. The output may be null.
PLEXA_EXPORT OSStatus _LoadPerformanceMenu(KyBundleRef* outBundle);

/// Print the bar's menus, one menu, and one item.
PLEXA_EXPORT void DebugPrintMenuList(void);
PLEXA_EXPORT void DebugPrintMenu(MenuRef inMenu);
PLEXA_EXPORT void DebugPrintMenuItem(MenuRef inMenu, MenuItemIndex inItem);

/// Spins until a debugger clears sWaitForGDB. With inReset, the next call waits too.
PLEXA_EXPORT void DebugWaitForGDB(Boolean inReset);

PX_END_C
