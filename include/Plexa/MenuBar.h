// The menu bar.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The height of the menu bar in points, 0 while it is hidden; and the same in pixels, rounded up.
PLEXA_EXPORT SInt16 GetMBarHeight(void);
PLEXA_EXPORT SInt32 GetMBarHeightInPixels(void);

/// Stores the height, and does nothing else.
PLEXA_EXPORT void LMSetMBarHeight(SInt16 inHeight);

/// The menu whose items hold the application's menus. The caller releases it.
PLEXA_EXPORT MenuRef AcquireRootMenu(void);
PLEXA_EXPORT OSStatus SetRootMenu(MenuRef inMenu);

/// Draw the bar now, or have it drawn soon.
PLEXA_EXPORT void DrawMenuBar(void);
PLEXA_EXPORT void InvalMenuBar(void);

/// Hilites the title of the menu with this ID, and no other; 0 for none.
PLEXA_EXPORT void HiliteMenu(MenuID inMenuID);

/// Whether the bar is on the screen.
PLEXA_EXPORT void ShowMenuBar(void);
PLEXA_EXPORT void HideMenuBar(void);
PLEXA_EXPORT Boolean IsMenuBarVisible(void);

/// Drops the saved image of a menu, so that it is drawn anew when it next opens.
PLEXA_EXPORT OSStatus InvalidateCachedMenuPixels(MenuRef inMenu);

/// Whether the bar waits to be drawn. The root is null, or a menu that a bar view shows.
PLEXA_EXPORT Boolean IsMenuBarInvalid(MenuRef inRootMenu);

/// Switches the hilite of a title. With 0, every other call flashes the screen.
PLEXA_EXPORT void FlashMenuBar(MenuID inMenuID);

/// The global rectangle of a title; paramErr for a menu that is not in the bar.
PLEXA_EXPORT OSStatus GetMenuTitleRect(MenuID inMenuID, Rect* outRect);

/// The bar always begins with the application menu, titled with the program's name. Until the application installs
/// its own, it is the library's: Services, Hide and Quit with the program's name, which send the standard commands
/// (kPxCommandQuit and its kin, MenuCommands.h); so an application that also puts Quit in its File menu gives the
/// same command twice. A menu whose title is the one character "\x14" becomes the application menu once installed
/// (InsertMenu): the bar shows the program's name for it, and the standard section follows its own items.
///
/// Whether the application menu gets its Services, Hide and Quit items. To be set before the bar is first used.
PLEXA_EXPORT void SetSystemAppMenuSectionAllowed(Boolean inAllowed);

/// For a definition procedure: clear part of its menu to transparent, and move its pixels. The context may be null.
PLEXA_EXPORT OSStatus EraseMenuBackground(MenuRef inMenu, const Rect* inEraseRect, DwContextRef inContext);
PLEXA_EXPORT OSStatus ScrollMenuImage(
    MenuRef inMenu, const Rect* inScrollRect, SInt16 inHScroll, SInt16 inVScroll, DwContextRef inContext);

PX_END_C
