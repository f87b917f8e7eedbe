// The kinds and parameters of menu events.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassMenu = 'menu',
};

enum PX_TYPED(UInt32) {
    kEventMenuBeginTracking = 1,
    kEventMenuEndTracking = 2,
    kEventMenuChangeTrackingMode = 3,
    kEventMenuOpening = 4,
    kEventMenuClosed = 5,
    kEventMenuTargetItem = 6,
    kEventMenuMatchKey = 7,
    kEventMenuEnableItems = 8,
    kEventMenuPopulate = 9,
    kEventMenuMeasureItemWidth = 100,
    kEventMenuMeasureItemHeight = 101,
    kEventMenuDrawItem = 102,
    kEventMenuDrawItemContent = 103,
    kEventMenuMeasureItemTextWidth = 104,
    kEventMenuMeasureItemTextHeight = 105,
    kEventMenuDrawItemText = 106,
    kEventMenuNavigate = 200,
    kEventMenuTitleChanged = 300,
    kEventMenuDispose = 1001,
    kEventMenuCalculateSize = 1004,
    kEventMenuCreateFrameView = 1005,
    kEventMenuGetFrameBounds = 1006,
    kEventMenuBecomeScrollable = 1007,
    kEventMenuCeaseToBeScrollable = 1008,
    kEventMenuAdjustFrameBoundsForScroll = 1009,
    kEventMenuGetPositioningBounds = 1010,
    kEventMenuBarShown = 2000,
    kEventMenuBarHidden = 2001,
};

enum PX_TYPED(EventParamName) {
    kEventParamMenuItemIndex = 'item',
    kEventParamMenuCommand = 'mcmd',
    kEventParamMenuContext = 'mctx',
    kEventParamMenuDirection = 'mdir',
    kEventParamMenuEventOptions = 'meop',
    kEventParamMenuFirstTimeOpen = '1sto',
    kEventParamMenuForKeyEvent = 'fork',
    kEventParamMenuDismissed = 'mdis',
    kEventParamMenuIsPopup = 'mpop',
    kEventParamMenuPopupItem = 'mpit',
    kEventParamMenuPopupExclusionBounds = 'mpex',
    kEventParamMenuSelectionOptions = 'mopt',
    kEventParamMenuType = 'mtyp',
    kEventParamMenuFrameView = 'mfrv',
    kEventParamMenuNavigation = 'mnav',
    kEventParamMenuSubmenu = 'msub',
    kEventParamCurrentMenuTrackingMode = 'cmtm',
    kEventParamNewMenuTrackingMode = 'nmtm',
    kEventParamParentMenu = 'mprm',
    kEventParamParentMenuItem = 'mpri',
};

/// Measuring and drawing items.
enum PX_TYPED(EventParamName) {
    kEventParamMenuItemBounds = 'mitb',
    kEventParamMenuItemHeight = 'mith',
    kEventParamMenuItemWidth = 'mitw',
    kEventParamMenuItemType = 'mitp',
    kEventParamMenuDrawState = 'mdrs',
    kEventParamMenuVirtualTop = 'mvrt',
    kEventParamMenuVirtualBottom = 'mvrb',
    kEventParamMenuViewContext = 'mvcx',
    kEventParamMenuMarkBounds = 'mmkb',
    kEventParamMenuIconBounds = 'micb',
    kEventParamMenuTextBounds = 'mtxb',
    kEventParamMenuCommandKeyBounds = 'mcmb',
    kEventParamMenuTextBaseline = 'mtbl',
    kEventParamMenuTextHeight = 'mtxh',
    kEventParamMenuTextWidth = 'mtxw',
    kEventParamMenuTextLayout = 'mtxl',
    kEventParamMenuAddedIconHeight = 'maih',
    kEventParamIconWidth = 'micw',
    kEventParamIconHeight = 'mich',
};

PX_END_C
