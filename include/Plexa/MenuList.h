// The installed menus: those of the menu bar, and the submenus and pop-up menus that are known by their ID.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(MenuID) {
    kInsertHierarchicalMenu = -1, ///< As the ID to insert before: not in the bar.
    kFirstSystemMenuID = -20480,
    kLastSystemMenuID = -16385,
    kHelpMenuID = -16492,
    kApplicationHelpMenuID = -16490, ///< Finds the application's part of the Help menu.
};

/// A saved menu list is a handle of slots the size of a MenuRec: a MenuListHeader, a MenuRec for each menu of the bar,
/// an HMenuListHeader, and an HMenuRec for each other menu. It holds one reference to each.
typedef struct MenuListHeader {
    UInt16 lastMenu; ///< The byte offset of the last MenuRec; 0 for none.
    SInt16 lastRight;
    SInt16 mbResID;
} MenuListHeader, **MenuListHeaderHandle;

typedef struct MenuRec {
    MenuRef menuH;
    SInt16 menuLeft;
} MenuRec;

typedef struct HMenuListHeader {
    UInt16 lastHMenu; ///< The byte offset of the last HMenuRec, from this header.
    Handle menuTitleSave;
} HMenuListHeader;

typedef struct HMenuRec {
    MenuRef menuH;
    SInt16 reserved;
} HMenuRec;

typedef Handle MenuBarHandle;

/// Installs and retains a menu, unless its ID is installed there already. An ID of 0, or an unknown one, appends.
/// Menus are added to the bar from left to right after the application menu (MenuBar.h); the caller keeps its own
/// reference, which it may release at once.
PLEXA_EXPORT void InsertMenu(MenuRef inMenu, MenuID inBeforeID);

/// Take one menu out, or all of the application's.
PLEXA_EXPORT void DeleteMenu(MenuID inMenuID);
PLEXA_EXPORT void ClearMenuBar(void);

/// The installed menu with this ID, borrowed, or null.
PLEXA_EXPORT MenuRef GetMenuHandle(MenuID inMenuID);

/// A list of the installed menus, or of new ones from an 'MBAR' resource; null on failure. The caller disposes of it.
PLEXA_EXPORT MenuBarHandle GetMenuBar(void);
PLEXA_EXPORT MenuBarHandle GetNewMBar(SInt16 inResourceID);

/// Installs the list's menus in place of those that are. The list stays the caller's.
PLEXA_EXPORT void SetMenuBar(MenuBarHandle inMenuList);

/// Copy a list or dispose of it, counting its menus' references. A null list gives paramErr.
PLEXA_EXPORT OSStatus DuplicateMenuBar(MenuBarHandle inMenuList, MenuBarHandle* outMenuList);
PLEXA_EXPORT OSStatus DisposeMenuBar(MenuBarHandle inMenuList);

/// The ID and the item that tracking left behind, disabled or not, in the high and the low half.
PLEXA_EXPORT SInt32 MenuChoice(void);
PLEXA_EXPORT SInt32 LMGetMenuDisable(void);
PLEXA_EXPORT void LMSetMenuDisable(SInt32 inValue);

/// How often a chosen item flashes.
PLEXA_EXPORT void SetMenuFlashCount(SInt16 inCount);
PLEXA_EXPORT SInt16 LMGetMenuFlash(void);
PLEXA_EXPORT void LMSetMenuFlash(SInt16 inCount);

/// The ID of the menu whose title is hilited; 0 for none.
PLEXA_EXPORT SInt16 LMGetTheMenu(void);
PLEXA_EXPORT void LMSetTheMenu(SInt16 inMenuID);

PX_END_C
