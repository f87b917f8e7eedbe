// The key equivalents of the menu bar, by character and by virtual key. A search that finds nothing completes it.

#include "Events/StandardEventClasses.h"
#include "Menus/Source/Keys/KeySearch.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Plexa/International.h>
#include <Plexa/Private/MenuTrackingPrivate.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

struct MenuKeyCacheEntry {
    MenuRef menu;
    MenuItemIndex item;
    OptionBits context;
    UInt32 eventMods;
    UInt32 order; ///< Where the full search met the item, counted across every key.
};

using CacheEntries = std::vector<MenuKeyCacheEntry>;
using KeyIndex = std::map<UInt32, CacheEntries>;

/// One state stands for the validity of the entries and of the minimum modifiers, which always change together.
enum class CacheState {
    Invalid,
    Rebuilding,
    Valid
};

CacheState sState = CacheState::Invalid;
bool sMenuKeyCacheDisabled = false;
UInt32 sMinModifiers = kKeyEquivalentModifiers;
UInt32 sEntriesMade = 0;

KeyIndex& GetIndex(bool inByVirtualKey)
{
    static Immortal<KeyIndex> sCommandCharCache;
    static Immortal<KeyIndex> sCommandVKeyCache;
    return inByVirtualKey ? *sCommandVKeyCache : *sCommandCharCache;
}

CacheEntries& GetEntries(const MenuCommandKey& inKey)
{
    return GetIndex(inKey.useVKey)[inKey.useVKey ? inKey.vkey : inKey.ch];
}

struct KeyedEntry {
    UInt32 key;
    const MenuKeyCacheEntry* entry;
};

/// Every entry of an index, in the order in which the full search made them, whatever their keys.
std::vector<KeyedEntry> EntriesInOrder(bool inByVirtualKey)
{
    std::vector<KeyedEntry> entries;
    for (const auto& [key, ofKey] : GetIndex(inByVirtualKey)) {
        for (const MenuKeyCacheEntry& entry : ofKey)
            entries.push_back({ key, &entry });
    }
    std::ranges::sort(entries, {}, [](const KeyedEntry& inEntry) { return inEntry.entry->order; });
    return entries;
}

bool IsCmdKeyCacheValid()
{
    return sState == CacheState::Valid;
}

/// Set once the menus change under a rebuild in a way that its entries may not show.
bool sRebuildSpoiled = false;

void InvalCmdKeyCache()
{
    if (sState == CacheState::Valid)
        sState = CacheState::Invalid;
    sRebuildSpoiled = true;
}

// A search from inside a handler leaves the rebuild under way alone.
bool CheckForValidCache(CheckMenuData& ioData)
{
    if (sState == CacheState::Invalid && !ioData.SimpleCheck()) {
        sState = CacheState::Rebuilding;
        sRebuildSpoiled = false;
        sMinModifiers = kKeyEquivalentModifiers;
        GetIndex(false).clear();
        GetIndex(true).clear();
        sEntriesMade = 0;
        ioData.caching = true;
    }
    return IsCmdKeyCacheValid();
}

/// The lookups for one key press. Each menu is populated and enabled at most once, and kept until the end.
class CacheQuery {
public:
    explicit CacheQuery(const CheckMenuData& inData)
        : fData(inData)
    {
    }

    MenuKeyMatch Lookup(bool inByVirtualKey, UInt32 inKey)
    {
        const KeyIndex& index = GetIndex(inByVirtualKey);
        // The entries are found anew each time: a handler may have changed them.
        for (size_t position = 0; IsCmdKeyCacheValid(); ++position) {
            const auto entries = index.find(inKey);
            if (entries == index.end() || position >= entries->second.size())
                break;
            if (const MenuKeyCacheEntry entry = entries->second[position]; Matches(entry))
                return { entry.menu, entry.item };
        }
        return {};
    }

    MenuKeyMatch LookupCharacter()
    {
        MenuKeyMatch match = Lookup(false, LowercaseForKeyScript(fData.eventChar));
        if (!match && fData.eventMods != 0 && fData.useKeyCode)
            match = LookupTranslations();
        if (!match && fData.eventAltChar != 0)
            match = Lookup(false, fData.eventAltChar);
        return match;
    }

private:
    MenuKeyMatch LookupTranslations()
    {
        MenuKeyMatch match;
        if (!fData.requiresCmdKey && (fData.eventMods & cmdKey))
            match = Lookup(false, LowercaseForKeyScript(fData.charWithoutCmd));
        if (!match && (fData.eventMods & shiftKey))
            match = Lookup(false, fData.charWithoutShift);
        if (match || fData.eventMods == cmdKey)
            return match;
        for (const UInt32 modifiers : SpareModifierSets()) {
            if ((match = Lookup(false, TranslateKey(fData.eventKey, modifiers, GetApplicationTextEncoding()))))
                break;
        }
        return match;
    }

    /// What is left of the event's modifiers to type a character with, once an item has taken its own. The items
    /// are taken in the order in which the full search met them, so that the earlier item's set is tried first.
    std::vector<UInt32> SpareModifierSets() const
    {
        std::vector<UInt32> sets;
        for (const auto& [key, entry] : EntriesInOrder(false)) {
            const UInt32 spare = (fData.eventMods & ~entry->eventMods) | (fData.requiresCmdKey ? UInt32 { cmdKey } : 0);
            if ((entry->eventMods & ~fData.eventMods) == 0 && std::ranges::count(sets, spare) == 0)
                sets.push_back(spare);
        }
        return sets;
    }

    bool Matches(const MenuKeyCacheEntry& inEntry)
    {
        MenuData* menu = GetMenuData(inEntry.menu);
        if (menu == nullptr)
            return false;
        const auto [visit, isFirst] = fVisits.try_emplace(menu, Visit { Retained(menu), fData.SimpleCheck() });
        if (isFirst && !fData.SimpleCheck())
            PopulateMenu(menu, fData, inEntry.context, fWhen);
        if (!IsCmdKeyCacheValid() || !Check1ItemForKeyEvent(menu, inEntry.item, fData))
            return false;
        if (!visit->second.enabled)
            visit->second.enabled = EnableMenu(menu, inEntry.item, fData, inEntry.context, fWhen);
        return CouldMenuMatchKeyEvent(menu, fData) && CouldItemMatchKeyEvent(menu, inEntry.item, fData)
            && Check1ItemForKeyEvent(menu, inEntry.item, fData);
    }

    struct Visit {
        Ref<MenuData> menu;
        bool enabled;
    };

    const CheckMenuData& fData;
    const EventTime fWhen = GetCurrentEventTime();
    std::map<const MenuData*, Visit> fVisits;
};

/// Gives the entries of the item that is now at inItem another number; 0 removes them.
void RenumberCacheEntry(MenuData* inMenu, ItemCount inItem, ItemCount inOldNumber, ItemCount inNewNumber)
{
    const MenuCommandKey key = FetchItemCommandKey(inMenu, static_cast<MenuItemIndex>(inItem));
    if (!key)
        return;
    CacheEntries& entries = GetEntries(key);
    for (MenuKeyCacheEntry& entry : entries) {
        if (entry.menu == inMenu->GetMenuRef() && entry.item == inOldNumber)
            entry.item = static_cast<MenuItemIndex>(inNewNumber);
    }
    std::erase_if(entries, [](const MenuKeyCacheEntry& inEntry) { return inEntry.item == 0; });
}

/// Whether the entries made so far name any item of the menu.
bool HoldsEntriesOf(MenuData* inMenu)
{
    const auto isOfMenu = [&](const MenuKeyCacheEntry& inEntry) { return inEntry.menu == inMenu->GetMenuRef(); };
    for (const bool byVirtualKey : { false, true }) {
        for (const auto& [key, entries] : GetIndex(byVirtualKey)) {
            if (std::ranges::any_of(entries, isOfMenu))
                return true;
        }
    }
    return false;
}

void UpdateMenuKeyCacheForInsertion(MenuData* inMenu, MenuItemIndex inFirst, ItemCount inCount)
{
    // From the end, so that no entry lands on one that has yet to move.
    for (ItemCount item = inMenu->GetItemCount(); item > 0 && item >= inFirst + inCount; --item)
        RenumberCacheEntry(inMenu, item, item - inCount, item);
}

void UpdateMenuKeyCacheForDeletion(MenuData* inMenu, MenuItemIndex inFirst, ItemCount inCount)
{
    for (ItemCount item = inFirst; item <= inMenu->GetItemCount(); ++item)
        RenumberCacheEntry(inMenu, item, item, item - inFirst < inCount ? 0 : item - inCount);
}

void DebugPrint1MenuKeyCache(const char* inDescription, bool inByVirtualKey)
{
    std::fprintf(stderr, "%s\n", inDescription);
    int position = 0;
    for (const auto& [key, entry] : EntriesInOrder(inByVirtualKey)) {
        std::fprintf(stderr, "\n%3d   menu:      0x%08lX  %s\n      item:      %d\n", ++position,
            reinterpret_cast<unsigned long>(entry->menu), GetMenuData(entry->menu) != nullptr ? "" : "Invalid!",
            entry->item);
        if (inByVirtualKey)
            std::fprintf(stderr, "      vkey:      %u\n", key);
        else
            std::fprintf(stderr, "      char:      %u ('%c')\n", key, static_cast<char>(key));
        std::fprintf(stderr, "      modifiers: 0x%08X\n", entry->eventMods);
    }
}

}

bool CouldBeMenuModifiers(UInt32 inModifiers)
{
    return !IsCmdKeyCacheValid() || (inModifiers & sMinModifiers) == sMinModifiers;
}

KeyCacheResults CheckMenuKeyCache(MenuData* inRoot, CheckMenuData& ioData)
{
    if (sMenuKeyCacheDisabled || !IsAppRootMenu(inRoot) || GetMatchKeyInstallCount() != 0
        || !CheckForValidCache(ioData))
        return kMenuKeyCacheInvalid;
    if (!CouldBeMenuModifiers(ioData.eventMods))
        return kMenuKeyCacheNoMatchFound;
    // The entries do not tell a submenu's items from the others.
    if (ioData.DontCheckSubmenus())
        return kMenuKeyCacheInvalid;

    CacheQuery query(ioData);
    const MenuKeyMatch byKey = ioData.useKeyCode ? query.Lookup(true, ioData.eventKey) : MenuKeyMatch {};
    const MenuKeyMatch byCharacter = byKey ? MenuKeyMatch {} : query.LookupCharacter();
    if (!CheckForValidCache(ioData))
        return kMenuKeyCacheInvalid;
    ioData.outVkeyMatch = byKey;
    ioData.outCharMatch = byCharacter;
    return byKey || byCharacter ? kMenuKeyCacheMatchFound : kMenuKeyCacheNoMatchFound;
}

void CacheKeyInfoForItem(MenuData* inMenu, MenuItemIndex inItem, OptionBits inContext, UInt32& ioMinModifiers)
{
    if (const MenuCommandKey key = FetchItemCommandKey(inMenu, inItem)) {
        const UInt32 modifiers = GetItemEventModifiers(inMenu, inItem);
        ioMinModifiers &= modifiers;
        GetEntries(key).push_back({ inMenu->GetMenuRef(), inItem, inContext, modifiers, sEntriesMade++ });
    }
}

void CacheKeyInfoForMenu(MenuData* inMenu, UInt32 inMinModifiers)
{
    sMinModifiers &= inMinModifiers;
    SetMenuValue(inMenu, 0, kMenuKeyCacheTag, inMinModifiers);
}

void EndMenuKeyCacheRebuild(bool inComplete)
{
    sState = inComplete && !sRebuildSpoiled ? CacheState::Valid : CacheState::Invalid;
}

/// Marks the command-key cache, and the modifiers kept with it, out of date.
void BreakOnInvalidateMenuKeyCache()
{
    InvalCmdKeyCache();
}

OSStatus _InvalidateMenuKeyCache(MenuData* inMenu, MenuItemIndex inFirstItem, ItemCount inCount, OptionBits inOptions)
{
    if (inOptions & kMenuKeyCacheInvalidateAll) {
        BreakOnInvalidateMenuKeyCache();
        if (inMenu != nullptr)
            _RemoveMenuItemSystemProperty(inMenu, 0, kMenuKeyCacheTag);
    } else if (inMenu != nullptr && sState == CacheState::Rebuilding) {
        // The search that fills the cache may already have passed this menu and noted its items by the numbers
        // that they have just lost; what it makes is then not the whole truth.
        if ((inOptions & (kMenuKeyCacheItemsInserted | kMenuKeyCacheItemsDeleted)) && HoldsEntriesOf(inMenu))
            sRebuildSpoiled = true;
    } else if (inMenu != nullptr && IsCmdKeyCacheValid()) {
        if (inOptions & kMenuKeyCacheItemsInserted)
            UpdateMenuKeyCacheForInsertion(inMenu, inFirstItem, inCount);
        else if (inOptions & kMenuKeyCacheItemsDeleted)
            UpdateMenuKeyCacheForDeletion(inMenu, inFirstItem, inCount);
    }
    return noErr;
}

OSStatus InvalidateMenuKeyCache(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inCount, OptionBits inOptions)
try {
    if (inMenu == nullptr)
        return _InvalidateMenuKeyCache(nullptr, inFirstItem, inCount, inOptions);
    PX_REQUIRE_MENU(inMenu, "InvalidateMenuKeyCache", menuInvalidErr);
    PX_REQUIRE(inFirstItem != 0 && ResolveLinkedMenuItem(&menuData, &inFirstItem),
        "exception_InvalidateMenuKeyCache_ItemOutOfRange", paramErr);
    return _InvalidateMenuKeyCache(menuData, inFirstItem, inCount, inOptions);
}
PX_CATCH(memFullErr)

void SetMenuKeyCacheEnabled(Boolean inEnabled)
try {
    if (std::exchange(sMenuKeyCacheDisabled, !inEnabled) != !inEnabled)
        InvalCmdKeyCache();
}
PX_CATCH()

void DebugPrintMenuKeyCache()
try {
    if (sMenuKeyCacheDisabled || !IsCmdKeyCacheValid()) {
        std::fputs(
            sMenuKeyCacheDisabled ? "Command key cache is disabled\n" : "Command key cache is invalid\n", stderr);
        return;
    }
    DebugPrint1MenuKeyCache("-- Character-code cache --", false);
    DebugPrint1MenuKeyCache("-- Virtual-keycode cache --", true);
}
PX_CATCH()
