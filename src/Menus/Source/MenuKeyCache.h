// The cache that finds an item by its key equivalent.
#pragma once

#include <Plexa/MenuTracking.h>

class MenuData;

/// Only the lowest bit that is set counts.
enum : OptionBits {
    kMenuKeyCacheInvalidateAll = 1 << 0,
    kMenuKeyCacheItemsInserted = 1 << 1,
    kMenuKeyCacheItemsDeleted = 1 << 2, ///< They are still there.
};

/// The menu may be null for a full invalidation.
OSStatus _InvalidateMenuKeyCache(MenuData* inMenu, MenuItemIndex inFirstItem, ItemCount inCount, OptionBits inOptions);

/// As IsMenuKeyEvent. The menu is borrowed.
bool _IsMenuKeyEvent(
    MenuData* inRoot, EventRef inEvent, MenuEventOptions inOptions, MenuData** outMenu, MenuItemIndex* outItem);
