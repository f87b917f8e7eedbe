// Where the window of a pop-up menu goes.
#pragma once

#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Views.h>

/// For the view that shows a menu's items: puts an item at the location, as far as the screen allows, and says how far
/// the items are scrolled then. The item after the last stands for the menu's bottom edge. It cannot fail.
OSStatus GetPopupFrame(PxViewRef inView, MenuRef inMenu, const PxSize& inContentSize,
    const PxViewFrameMetrics& inMetrics, const PxRect& inAvailable, OptionBits inOptions, const PxPoint& inLocation,
    MenuItemIndex inItem, const PxRect& inExclusion, PxRect* outBounds, PxPoint* outOrigin);
