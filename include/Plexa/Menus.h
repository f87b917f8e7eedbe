// Making menus, and what belongs to a menu as a whole.
//
// A reference that names no live menu gives menuInvalidErr, or 0, false or null where a call has no status.
#pragma once

#include <Plexa/MenuTypes.h>
#include <Plexa/ThemeMenus.h>

PX_BEGIN_C

/// Make an empty menu, which the caller releases. NewMenu gives null on failure.
PLEXA_EXPORT MenuRef NewMenu(MenuID inMenuID, ConstStr255Param inTitle);
PLEXA_EXPORT OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes inAttributes, MenuRef* outMenu);
PLEXA_EXPORT OSStatus CreateCustomMenu(
    const MenuDefSpec* inDefSpec, MenuID inMenuID, MenuAttributes inAttributes, MenuRef* outMenu);

/// A new menu from the 'MENU', 'xmnu' and 'mctb' resources of an ID, or null. The caller releases it.
PLEXA_EXPORT MenuRef GetMenu(SInt16 inResourceID);

/// A new menu with its own texts and properties that shares the source's submenus. The caller releases it.
PLEXA_EXPORT OSStatus DuplicateMenu(MenuRef inSourceMenu, MenuRef* outMenu);

/// Count references. DisposeMenu gives up one, as ReleaseMenu does.
PLEXA_EXPORT OSStatus RetainMenu(MenuRef inMenu);
PLEXA_EXPORT OSStatus ReleaseMenu(MenuRef inMenu);
PLEXA_EXPORT void DisposeMenu(MenuRef inMenu);
PLEXA_EXPORT ItemCount GetMenuRetainCount(MenuRef inMenu);

/// Whether the reference names a live menu.
PLEXA_EXPORT Boolean IsValidMenu(MenuRef inMenu);

/// The menu's target, borrowed. What it passes on goes to the user focus; commands first climb its parents.
PLEXA_EXPORT EventTargetRef GetMenuEventTarget(MenuRef inMenu);

/// The menu's ID. An installed menu stays filed under the ID that it had.
PLEXA_EXPORT MenuID GetMenuID(MenuRef inMenu);
PLEXA_EXPORT void SetMenuID(MenuRef inMenu, MenuID inMenuID);

/// The title as legacy text. GetMenuTitle returns its buffer.
PLEXA_EXPORT StringPtr GetMenuTitle(MenuRef inMenu, Str255 outTitle);
PLEXA_EXPORT OSStatus SetMenuTitle(MenuRef inMenu, ConstStr255Param inTitle);

/// The title as a string. The caller releases the copy.
PLEXA_EXPORT OSStatus CopyMenuTitleAsKyString(MenuRef inMenu, KyStringRef* outString);
PLEXA_EXPORT OSStatus SetMenuTitleWithKyString(MenuRef inMenu, KyStringRef inString);

/// An icon in place of the title: a suite, an icon reference or an image, else paramErr. The menu takes over a suite
/// unless the type has kMenuIconNotOwnedFlag. What is read back is borrowed.
PLEXA_EXPORT OSStatus SetMenuTitleIcon(MenuRef inMenu, UInt32 inType, void* inIcon);
PLEXA_EXPORT OSStatus GetMenuTitleIcon(MenuRef inMenu, UInt32* outType, void** outIcon);

/// The menu's attributes. Equal masks give paramErr; a bit in both is cleared.
PLEXA_EXPORT OSStatus GetMenuAttributes(MenuRef inMenu, MenuAttributes* outAttributes);
PLEXA_EXPORT OSStatus ChangeMenuAttributes(MenuRef inMenu, MenuAttributes inSet, MenuAttributes inClear);
PLEXA_EXPORT Boolean GetMenuExcludesMarkColumn(MenuRef inMenu);
PLEXA_EXPORT OSStatus SetMenuExcludesMarkColumn(MenuRef inMenu, Boolean inExcludes);

/// The items' font; zeros mean the standard one. A size outside 9 to 24 or an unknown font gives paramErr.
PLEXA_EXPORT OSStatus GetMenuFont(MenuRef inMenu, SInt16* outFontID, UInt16* outFontSize);
PLEXA_EXPORT OSStatus SetMenuFont(MenuRef inMenu, SInt16 inFontID, UInt16 inFontSize);

/// Measures the menu now.
PLEXA_EXPORT void CalcMenuSize(MenuRef inMenu);

/// The measured size, -1 while it is stale. A size that is set while it is stale wins over the next measuring.
PLEXA_EXPORT SInt16 GetMenuWidth(MenuRef inMenu);
PLEXA_EXPORT SInt16 GetMenuHeight(MenuRef inMenu);
PLEXA_EXPORT void SetMenuWidth(MenuRef inMenu, SInt16 inWidth);
PLEXA_EXPORT void SetMenuHeight(MenuRef inMenu, SInt16 inHeight);

/// Whether the menu must be measured again before it is shown.
PLEXA_EXPORT OSStatus InvalidateMenuSize(MenuRef inMenu);
PLEXA_EXPORT Boolean IsMenuSizeInvalid(MenuRef inMenu);

/// What draws the menu, borrowed. The standard view gives menuUsesSystemDefErr.
PLEXA_EXPORT OSStatus GetMenuDefinition(MenuRef inMenu, MenuDefSpec* outDefSpec);
PLEXA_EXPORT OSStatus SetMenuDefinition(MenuRef inMenu, const MenuDefSpec* inDefSpec);

/// Lets 'MENU' resources name a procedure by ID; null ends that. An ID that is taken gives paramErr.
PLEXA_EXPORT OSStatus RegisterMenuDefinition(SInt16 inResourceID, const MenuDefSpec* inDefSpec);

/// The view that shows the items, borrowed; null for a menu that a procedure draws.
PLEXA_EXPORT OSStatus PxMenuGetContentView(MenuRef inMenu, ThemeMenuType inMenuType, PxViewRef* outView);

/// Linked menus are shown as one, and item numbers run on through them. A menu retains the next one.
/// A link that would close a ring gives paramErr.
PLEXA_EXPORT OSStatus SetNextMenu(MenuRef inMenu, MenuRef inNext);
PLEXA_EXPORT MenuRef GetNextMenu(MenuRef inMenu);
PLEXA_EXPORT MenuRef GetPreviousMenu(MenuRef inMenu);
PLEXA_EXPORT MenuRef GetFirstMenu(MenuRef inMenu);
PLEXA_EXPORT ItemCount CountLinkedMenuItems(MenuRef inMenu);

/// The context bits of a menu as it is being tracked; null is the menu bar.
PLEXA_EXPORT UInt32 GetMenuContext(Boolean inFromPopUp, MenuRef inMenu);

PX_END_C
