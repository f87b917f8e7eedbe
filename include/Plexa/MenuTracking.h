// Letting the user choose from menus, with the mouse or by a key equivalent.
//
// A menu result has the menu's ID in its high half and the item in its low half; 0 means no choice, or that a
// handler took the item's command.
#pragma once

#include <Platform/DwTypes.h>
#include <Platform/OvDescriptors.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/MenuTypes.h>

PX_BEGIN_C

typedef UInt32 MenuTrackingMode;
enum PX_TYPED(MenuTrackingMode) {
    kMenuTrackingModeNone = 0,
    kMenuTrackingModeMouse = 1,
    kMenuTrackingModeKeyboard = 2,
};

/// Why tracking ended.
enum PX_TYPED(UInt32) {
    kPxMenuDismissedBySelection = 1,
    kPxMenuDismissedByUserCancel = 2,
    kPxMenuDismissedByMouseDown = 3,
    kPxMenuDismissedByMouseUp = 4,
    kPxMenuDismissedByKeyEvent = 5,
    kPxMenuDismissedByAppSwitch = 6,
    kPxMenuDismissedByTimeout = 7,
    kPxMenuDismissedByCancelMenuTracking = 8,
    kPxMenuDismissedByActivationChange = 9,
    kPxMenuDismissedByFocusChange = 10,
};

/// Tracks the menu bar from a press at this global point. Returns a menu result.
PLEXA_EXPORT SInt32 MenuSelect(Point inStartPoint);

/// Shows a menu with the given item at the global point and tracks it. Returns a menu result.
PLEXA_EXPORT SInt32 PopUpMenuSelect(MenuRef inMenu, SInt16 inTop, SInt16 inLeft, SInt16 inItem);

/// Ends the tracking of this root menu; paramErr when it is not being tracked.
PLEXA_EXPORT OSStatus CancelMenuTracking(MenuRef inRootMenu, Boolean inImmediate, UInt32 inDismissalReason);

/// kMenuTrackingModeNone outside tracking.
PLEXA_EXPORT MenuTrackingMode GetMenuTrackingMode(void);

/// Describes an open menu: the innermost one for null, the current one for -1. menuNotFoundErr when it is not open.
PLEXA_EXPORT OSStatus GetMenuTrackingData(MenuRef inMenu, MenuTrackingData* outData);

/// What the item argument of kMenuDrawMsg and kMenuFindItemMsg points to. The procedure updates the tracking data.
typedef struct MenuDefTrackingData {
    MenuTrackingData trackingData;
    DwContextRef context;
} MenuDefTrackingData;

/// The same for kMenuHiliteItemMsg.
typedef struct MenuDefHiliteData {
    MenuItemIndex previousItem;
    MenuItemIndex newItem;
    DwContextRef context;
} MenuDefHiliteData;

/// How an open menu is shown: pull-down, pop-up or submenu. paramErr outside tracking.
PLEXA_EXPORT OSStatus GetMenuType(MenuRef inMenu, UInt16* outType);

/// The side of its parent on which a submenu opens.
typedef UInt32 MenuDirection;
enum PX_TYPED(MenuDirection) {
    kPxMenuRightDirection = 0,
    kPxMenuLeftDirection = 1,
};

/// The values of kEventParamMenuNavigation.
typedef UInt32 MenuNavigation;
enum PX_TYPED(MenuNavigation) {
    kMenuNavigateLeft = 1,
    kMenuNavigateRight = 2,
    kMenuNavigatePreviousItem = 3,
    kMenuNavigateNextItem = 4,
    kMenuNavigatePageUp = 5,
    kMenuNavigatePageDown = 6,
    kMenuNavigateHome = 7,
    kMenuNavigateEnd = 8,
    kMenuNavigateNextMenu = 9,
    kMenuNavigatePreviousMenu = 10,
};

/// The help item of a contextual menu.
enum PX_TYPED(UInt32) {
    kCMHelpItemNoHelp = 0,
    kCMHelpItemStandard = 1,
    kCMHelpItemOtherHelp = 2,
    kCMHelpItemRemoveHelp = 3,
};

/// What was chosen from a contextual menu.
enum PX_TYPED(UInt32) {
    kCMNothingSelected = 0,
    kCMMenuItemSelected = 1,
    kCMShowHelpSelected = 3,
};

/// Whether the record is a press with the control key outside the menu bar.
PLEXA_EXPORT Boolean IsShowContextualMenuClick(const EventRecord* inEvent);

/// Shows a menu, which may be null, with a help item and the plug-ins' commands. userCanceledErr when it is dismissed.
/// An item whose command a handler carries out (kEventCommandProcess answered noErr) is answered as
/// kCMNothingSelected: the command has done the work.
PLEXA_EXPORT OSStatus ContextualMenuSelect(MenuRef inMenu, Point inGlobalLocation, Boolean inReserved,
    UInt32 inHelpType, ConstStr255Param inHelpItemString, const OvDesc* inSelection, UInt32* outSelectionType,
    MenuID* outMenuID, MenuItemIndex* outMenuItem);

typedef OptionBits MenuEventOptions;
enum PX_TYPED(MenuEventOptions) {
    kMenuEventIncludeDisabledItems = 1u << 0,
    kMenuEventQueryOnly = 1u << 1,    ///< The title is not hilited.
    kMenuEventSimpleCheck = 1u << 31, ///< Goes by the items as they are, without asking for their status.
    kMenuEventDontCheckSubmenus = 1u << 2,
};

/// Choose the item whose key equivalent this is. They return a menu result.
PLEXA_EXPORT SInt32 MenuKey(CharParameter inCharacter);
PLEXA_EXPORT UInt32 MenuEvent(const EventRecord* inEvent);

/// Finds the item whose key equivalent the event is, under a menu or, for null, in the bar. The outputs may be null.
PLEXA_EXPORT Boolean IsMenuKeyEvent(
    MenuRef inRootMenu, EventRef inEvent, MenuEventOptions inOptions, MenuRef* outMenu, MenuItemIndex* outItem);

/// A quick test that is false only for an event that no item can match. The root menu must be null.
PLEXA_EXPORT Boolean CouldBeMenuKeyEvent(MenuRef inRootMenu, EventRef inEvent);

/// The menu that a view of the menu view class shows, borrowed; null for any other view.
PLEXA_EXPORT MenuRef PxMenuViewGetMenu(PxViewRef inView);

PX_END_C
