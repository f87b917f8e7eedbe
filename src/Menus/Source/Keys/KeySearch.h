// One search for the item that a key press names, and the cache that such searches fill.
#pragma once

#include "Keyboards/Source/KeyMatching.h"
#include "Menus/Source/MenuKeyCache.h"
#include "Menus/Source/MenuSharedUtils.h"

/// It holds a reference and not the object, since a handler may dispose of the menu before the search ends.
struct MenuKeyMatch {
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;

    explicit operator bool() const { return menu != nullptr; }
};

struct MenuCommandKey {
    UInt16 vkey = 0;
    UInt8 ch = 0;
    bool useVKey = false;

    explicit operator bool() const { return useVKey || ch != 0; }
};

struct CheckMenuData {
    bool useKeyCode = false;
    bool autoRepeat = false;
    bool caching = false;
    UInt32 menuDepth = 0;
    OptionBits initialContext = 0;
    Ref<EventRef> keyEvent;
    UInt32 eventRawMods = 0;
    UInt32 eventMods = 0;
    UInt32 eventKey = 0;
    UInt32 eventChar = 0;
    UInt32 charWithoutCmd = 0;
    UInt32 charWithoutShift = 0;
    UInt32 eventAltChar = 0;
    ScriptCode appScript = 0;
    bool requiresCmdKey = false;
    MenuEventOptions options = 0;
    MenuKeyMatch outVkeyMatch;
    MenuKeyMatch outCharMatch;
    MenuPath path;

    bool IncludeDisabledItems() const { return options & kMenuEventIncludeDisabledItems; }
    bool QueryOnly() const { return options & kMenuEventQueryOnly; }
    bool DontCheckSubmenus() const { return options & kMenuEventDontCheckSubmenus; }
    bool SimpleCheck() const { return options & kMenuEventSimpleCheck; }
};

// Single items.
MenuCommandKey FetchItemCommandKey(MenuData* inMenu, MenuItemIndex inItem);
UInt32 GetItemEventModifiers(MenuData* inMenu, MenuItemIndex inItem);
bool Check1ItemForKeyEvent(MenuData* inMenu, MenuItemIndex inItem, const CheckMenuData& inData);
bool CouldMenuMatchKeyEvent(MenuData* inMenu, const CheckMenuData& inData);
bool CouldItemMatchKeyEvent(MenuData* inMenu, MenuItemIndex inItem, const CheckMenuData& inData);
UInt8 LowercaseForKeyScript(UInt32 inCharacter);

// Letting the application bring a menu up to date; never in a simple check, which asks the application nothing.
void PopulateMenu(MenuData* inMenu, const CheckMenuData& inData, OptionBits inContext, EventTime inWhen);

/// True when the whole menu was updated, and not just the item.
bool EnableMenu(
    MenuData* inMenu, MenuItemIndex inItem, const CheckMenuData& inData, OptionBits inContext, EventTime inWhen);

/// Walks the menus, without asking the cache. A null root is the whole bar.
bool SearchMenusForKeyEvent(MenuData* inRoot, CheckMenuData& ioData);

/// Every key-equivalent search: prepares the record, asks the cache, then walks the menus. True when an item
/// matched; the record, whose matches must start empty, then holds it.
bool CheckMenusForKeyEvent(MenuData* inRoot, CheckMenuData& ioData);

// The cache.
enum KeyCacheResults {
    kMenuKeyCacheInvalid,
    kMenuKeyCacheNoMatchFound,
    kMenuKeyCacheMatchFound
};

/// An invalid cache asks the search to fill it, by setting `caching`.
KeyCacheResults CheckMenuKeyCache(MenuData* inRoot, CheckMenuData& ioData);
void CacheKeyInfoForItem(MenuData* inMenu, MenuItemIndex inItem, OptionBits inContext, UInt32& ioMinModifiers);
void CacheKeyInfoForMenu(MenuData* inMenu, UInt32 inMinModifiers);

/// The end of a search that was filling the cache; a complete one has seen every item.
void EndMenuKeyCacheRebuild(bool inComplete);

/// False when the cache knows that every item needs a modifier that is not among these.
bool CouldBeMenuModifiers(UInt32 inModifiers);
