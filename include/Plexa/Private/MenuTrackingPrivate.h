// The calls on menu tracking that sibling libraries use.
#pragma once

#include <Platform/KyDictionary.h>
#include <Plexa/MenuTracking.h>

PX_BEGIN_C

/// Ends whatever is being tracked.
PLEXA_EXPORT OSStatus _CancelMenuTracking2(Boolean inImmediate, UInt32 inDismissalReason);

/// The open menus, the outermost at index 0. They are borrowed, and null beyond the count.
PLEXA_EXPORT ItemCount _CountOpenMenus(void);
PLEXA_EXPORT MenuRef _GetIndOpenMenu(ItemCount inIndex);

/// Send a menu the events of opening and of closing, without showing it. The menus opened so far may be null.
PLEXA_EXPORT OSStatus _SimulateMenuOpening(MenuRef inMenu, UInt32 inMenuContext, KyMutableDictionaryRef ioOpenedMenus);
PLEXA_EXPORT OSStatus _SimulateMenuClosed(MenuRef inMenu, UInt32 inMenuContext);

PX_END_C
