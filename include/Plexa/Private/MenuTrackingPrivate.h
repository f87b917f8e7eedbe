// The calls on menu tracking that sibling libraries use.
#pragma once

#include <Platform/KyDictionary.h>
#include <Platform/SketchaTypes.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/MenuTracking.h>

PX_BEGIN_C

enum PX_TYPED(OptionBits) {
    kMenuSelectSticky = 1u << 0,       ///< The menu stays open with the button up.
    kMenuSelectClassic = 1u << 1,      ///< The release of the button ends tracking.
    kMenuSelectWaitForMouse = 1u << 2, ///< A pop-up shows only after the button was held still for half a second.
    kMenuSelectKeyboard = 1u << 3,
    kMenuSelectDontMoveToFit = 1u << 4,     ///< A pop-up is not moved just because all of it would then show.
    kMenuSelectContextual = 1u << 5,        ///< A pop-up flips to the other side of the point to fit.
    kMenuSelectFirstItemAtPoint = 1u << 31, ///< For a pop-up: item 0 is placed as item 1.
    kMenuSelectDeferred = 1u << 31,         ///< For the bar: tracking starts from the event loop, later.
};

/// The answer of a pop-up with kMenuSelectWaitForMouse that was not shown.
enum PX_TYPED(OSStatus) {
    menuNotShownErr = -5632,
};

/// Track the menu bar; a null root is the application's. The event may be null. The caller releases the menu.
PLEXA_EXPORT OSStatus _HandleMenuSelection(
    MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions, MenuRef* outMenu, MenuItemIndex* outItem);
PLEXA_EXPORT OSStatus _HandleMenuSelection2(MenuRef inRootMenu, MenuRef inInitialMenu, EventRef inEvent,
    OptionBits inOptions, MenuRef* outMenu, MenuItemIndex* outItem);

/// Track a pop-up menu with an item at the global point. All pointers but the menu may be null.
/// The caller releases the menu that was chosen from.
PLEXA_EXPORT OSStatus _HandlePopUpMenuSelection(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions,
    Point inLocation, const Rect* inMenuBounds, MenuItemIndex inItem, MenuRef* outMenu, MenuItemIndex* outItem);
PLEXA_EXPORT OSStatus _HandlePopUpMenuSelection2(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions,
    Point inLocation, const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds, MenuRef* outMenu,
    MenuItemIndex* outItem);
PLEXA_EXPORT OSStatus _HandlePopUpMenuSelection3(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions,
    Point inLocation, GDHandle inDevice, const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds,
    MenuRef* outMenu, MenuItemIndex* outItem);
PLEXA_EXPORT OSStatus _HandlePopUpMenuSelection4(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions,
    Point inLocation, GDHandle inDevice, const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds,
    KyStringRef inMode, MenuRef* outMenu, MenuItemIndex* outItem);
PLEXA_EXPORT OSStatus _HandlePopUpMenuSelection5(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions,
    Point inLocation, GDHandle inDevice, const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds,
    const Rect* inExclusionBounds, KyStringRef inMode, MenuRef* outMenu, MenuItemIndex* outItem);
PLEXA_EXPORT OSStatus _HandlePopUpMenuSelection6(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions,
    Point inLocation, UInt32 inDisplayID, const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds,
    const Rect* inExclusionBounds, KyStringRef inMode, MenuRef* outMenu, MenuItemIndex* outItem);

/// Makes the next tracking call choose this item without showing anything. The root may be null.
PLEXA_EXPORT OSStatus _SimulateMenuSelection(
    MenuRef inRootMenu, MenuRef inMenu, MenuItemIndex inItem, UInt32 inModifiers);

/// Steer the tracking that is under way; paramErr when there is none.
PLEXA_EXPORT OSStatus _OpenMenu(MenuRef inRootMenu, MenuRef inMenu, Boolean inOpen);
PLEXA_EXPORT OSStatus _CloseMenu(MenuRef inRootMenu, MenuRef inMenu);
PLEXA_EXPORT OSStatus _OpenAndSelectSubmenu(MenuRef inSubmenu);
PLEXA_EXPORT void _CloseCurrentSubmenu(void);

/// The innermost open menu at a global point, or menuNotFoundErr. The last argument is reserved.
PLEXA_EXPORT OSStatus _FindMenuUnderMouse(Point inPoint, MenuRef* outMenu, PxViewRef* outView);

/// To the right for a menu that is not open.
PLEXA_EXPORT MenuDirection _GetOpenMenuDirection(MenuRef inMenu);

/// The context bits and the current menu of the tracking under way; 0 and null without one. The root must be null.
PLEXA_EXPORT UInt32 _GetCurrentMenuContext(void);
PLEXA_EXPORT MenuRef _GetFocusedMenuTitle(MenuRef inRootMenu);

/// True while a screen reader's user walks the menus with the keyboard.
PLEXA_EXPORT Boolean _AreDisabledItemsSelectable(void);

/// For slow work on a menu: whether the user has cancelled or moved on. The view may be null.
PLEXA_EXPORT Boolean _CheckForMenuCancelEvent(MenuRef inMenu);
PLEXA_EXPORT Boolean _CheckForMenuCancelEvent2(MenuRef inMenu, PxViewRef inView);

/// Whether an exception from a handler ends tracking and passes on, or is logged and dropped.
PLEXA_EXPORT void _SetMenuTrackingShouldReraiseBzExceptions(Boolean inReraise);
PLEXA_EXPORT Boolean _GetMenuTrackingShouldReraiseBzExceptions(void);

/// The character that a key glyph stands for; 0 for one that stands for a virtual key, or for nothing.
PLEXA_EXPORT UInt16 _GetCharFromMenuKeyGlyph(SInt32 inGlyph);

typedef struct OpaqueContextualMenuItemsRef* ContextualMenuItemsRef;

/// Add the plug-ins' commands for a selection to a menu, and take them out. The end of the menu's tracking does too.
PLEXA_EXPORT OSStatus _ContextualMenuInsertItems(MenuRef inMenu, MenuItemIndex inAfterItem, const OvDesc* inSelection,
    UInt32* outItemCount, ContextualMenuItemsRef* outItems);
PLEXA_EXPORT OSStatus _ContextualMenuReleaseItems(ContextualMenuItemsRef inItems);

/// Ends whatever is being tracked.
PLEXA_EXPORT OSStatus _CancelMenuTracking(Boolean inImmediate);
PLEXA_EXPORT OSStatus _CancelMenuTracking2(Boolean inImmediate, UInt32 inDismissalReason);

/// The open menus, the outermost at index 0. They are borrowed, and null beyond the count.
PLEXA_EXPORT ItemCount _CountOpenMenus(void);
PLEXA_EXPORT MenuRef _GetIndOpenMenu(ItemCount inIndex);

/// Send a menu the events of opening and of closing, without showing it. The menus opened so far may be null.
PLEXA_EXPORT OSStatus _SimulateMenuOpening(MenuRef inMenu, UInt32 inMenuContext, KyMutableDictionaryRef ioOpenedMenus);
PLEXA_EXPORT OSStatus _SimulateMenuClosed(MenuRef inMenu, UInt32 inMenuContext);

/// Prints a status update while key matching is traced.
PLEXA_EXPORT void _PrintCommandStatus(const PxCommand* inCommand);

/// Takes an item's key equivalent away if another item below the root, which may be null, has the same.
PLEXA_EXPORT OSStatus _RemoveDuplicateMenuKey(MenuRef inRootMenu, MenuRef inMenu, MenuItemIndex inItem);

/// Tells the cache of key equivalents of a change: option 1 drops it, 2 follows an insertion and 4 precedes a deletion.
/// The menu may be null for the first.
PLEXA_EXPORT OSStatus InvalidateMenuKeyCache(
    MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inCount, OptionBits inOptions);

/// Switch that cache on or off, and print it to standard error.
PLEXA_EXPORT void SetMenuKeyCacheEnabled(Boolean inEnabled);
PLEXA_EXPORT void DebugPrintMenuKeyCache(void);

PX_END_C
