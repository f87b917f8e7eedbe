// The classic table of menu colours.
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/Model/MenuResources.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace {

const auto kTableNotMade = reinterpret_cast<MCTableHandle>(-1);
MCTableHandle sTable = kTableNotMade;

Handle AsHandle(MCTableHandle inTable)
{
    return reinterpret_cast<Handle>(inTable);
}

/// The entries before the one that ends the table.
std::span<MCEntry> Entries()
{
    if (GetMenuColorTable() == nullptr)
        return {};
    const std::span all(*sTable, static_cast<size_t>(GetHandleSize(AsHandle(sTable))) / sizeof(MCEntry));
    return { all.begin(), std::ranges::find(all, kMCEndOfTable, &MCEntry::mctID) };
}

bool ResizeTable(size_t inCount)
{
    const auto size = static_cast<Size>((inCount + 1) * sizeof(MCEntry));
    SetHandleSize(AsHandle(sTable), size);
    if (GetHandleSize(AsHandle(sTable)) != size)
        return false;
    (*sTable)[inCount] = {};
    (*sTable)[inCount].mctID = kMCEndOfTable;
    return true;
}

/// Where the entries of a table lie by menu and item, so that merging many entries into a long table finds each
/// match at once: the first entry in the table that matches, wildcards applying, as `GetMCEntry` finds it.
class EntryIndex {
public:
    explicit EntryIndex(std::span<const MCEntry> inEntries)
    {
        for (size_t index = 0; index < inEntries.size(); ++index)
            Add(inEntries[index], index);
    }

    std::optional<size_t> FirstMatch(MenuID inMenuID, SInt16 inItem) const
    {
        if (inMenuID == kMCAnyMenu && inItem == kMCAnyItem)
            return fCount > 0 ? std::optional<size_t>(0) : std::nullopt;
        if (inMenuID == kMCAnyMenu)
            return First(fByItem, inItem);
        if (inItem == kMCAnyItem)
            return First(fByMenu, inMenuID);
        return First(fByPair, PackHalves(inMenuID, inItem));
    }

    void Add(const MCEntry& inEntry, size_t inIndex)
    {
        fByPair[PackHalves(inEntry.mctID, inEntry.mctItem)].insert(inIndex);
        fByMenu[inEntry.mctID].insert(inIndex);
        fByItem[inEntry.mctItem].insert(inIndex);
        fCount = std::max(fCount, inIndex + 1);
    }

    void Remove(const MCEntry& inEntry, size_t inIndex)
    {
        fByPair[PackHalves(inEntry.mctID, inEntry.mctItem)].erase(inIndex);
        fByMenu[inEntry.mctID].erase(inIndex);
        fByItem[inEntry.mctItem].erase(inIndex);
    }

private:
    template<typename Key>
    static std::optional<size_t> First(const std::map<Key, std::set<size_t>>& inMap, Key inKey)
    {
        const auto found = inMap.find(inKey);
        if (found == inMap.end() || found->second.empty())
            return std::nullopt;
        return *found->second.begin();
    }

    std::map<UInt32, std::set<size_t>> fByPair;
    std::map<MenuID, std::set<size_t>> fByMenu;
    std::map<SInt16, std::set<size_t>> fByItem;
    size_t fCount = 0;
};

/// Takes the entries from the last to the first: each overwrites the first entry that matches it, or is added at the
/// end. An entry that names the end of the table would end it where it stands, so it adds nothing.
void MergeEntries(std::vector<MCEntry>& ioTable, std::span<const MCEntry> inEntries)
{
    EntryIndex index(ioTable);
    for (auto entry = inEntries.rbegin(); entry != inEntries.rend(); ++entry) {
        if (entry->mctID == kMCEndOfTable)
            continue;
        if (const auto match = index.FirstMatch(entry->mctID, entry->mctItem)) {
            index.Remove(ioTable[*match], *match);
            ioTable[*match] = *entry;
            index.Add(*entry, *match);
        } else {
            index.Add(*entry, ioTable.size());
            ioTable.push_back(*entry);
        }
    }
}

void MenuCTableSanityCheck()
{
    if (!PX_CHECK(GetMenuColorTable() != nullptr))
        return;
    constexpr RGBColor kWhite { 0xFFFF, 0xFFFF, 0xFFFF };
    const std::span<MCEntry> entries = Entries();
    const EntryIndex index(entries);
    const auto titleOf = [&](MenuID inMenuID) {
        const auto title = index.FirstMatch(inMenuID, 0);
        return title ? &entries[*title] : nullptr;
    };
    MCEntry* bar = titleOf(0);
    const RGBColor barColor = bar != nullptr ? bar->mctRGB4 : kWhite;
    for (MCEntry& entry : entries) {
        const MCEntry* title = entry.mctID != 0 ? titleOf(entry.mctID) : nullptr;
        entry.mctReserved = (entry.mctItem == 0 || title != nullptr) + (&entry == bar);
        if (entry.mctItem != 0)
            entry.mctRGB4 = title != nullptr ? title->mctRGB4 : barColor;
        else if (entry.mctID != 0)
            entry.mctRGB2 = barColor;
    }
}

MCTableHandle CopyTable(MCTableHandle inTable)
{
    Handle copy = AsHandle(inTable);
    return copy != nullptr && HandToHand(&copy) == noErr ? reinterpret_cast<MCTableHandle>(copy) : nullptr;
}

}

MCTableHandle LMGetMenuCInfo()
{
    return sTable;
}

void LMSetMenuCInfo(MCTableHandle inTable)
{
    sTable = inTable;
}

MCTableHandle GetMenuColorTable()
{
    return sTable != kTableNotMade ? sTable : nullptr;
}

MCEntryPtr GetMCEntry(MenuID inMenuID, SInt16 inItem)
try {
    for (MCEntry& entry : Entries()) {
        if ((inMenuID == kMCAnyMenu || entry.mctID == inMenuID) && (inItem == kMCAnyItem || entry.mctItem == inItem))
            return &entry;
    }
    return nullptr;
}
PX_CATCH(nullptr)

void SetMCEntries(SInt16 inCount, const MCEntry* inEntries)
try {
    // The entries may lie in the table, which moves as it grows.
    const std::vector<MCEntry> entries(inEntries, inEntries + (inEntries != nullptr && inCount > 0 ? inCount : 0));
    InitMenuCInfo();
    PX_REQUIRE(GetMenuColorTable() != nullptr, nullptr);
    const std::span current = Entries();
    std::vector<MCEntry> table(current.begin(), current.end());
    MergeEntries(table, entries);
    if (ResizeTable(table.size()))
        std::ranges::copy(table, *sTable);
    MenuCTableSanityCheck();
}
PX_CATCH()

void DeleteMCEntries(MenuID inMenuID, SInt16 inItem)
try {
    if (GetMenuColorTable() == nullptr)
        return;
    while (MCEntry* entry = GetMCEntry(inMenuID, inItem)) {
        const std::span entries = Entries();
        std::copy(entry + 1, entries.data() + entries.size(), entry);
        if (!ResizeTable(entries.size() - 1) || inItem != kMCAnyItem)
            break;
    }
    MenuCTableSanityCheck();
}
PX_CATCH()

MCTableHandle GetMCInfo()
try {
    InitMenuCInfo();
    return CopyTable(GetMenuColorTable());
}
PX_CATCH(nullptr)

void SetMCInfo(MCTableHandle inTable)
try {
    if (const MCTableHandle copy = CopyTable(inTable)) {
        DisposeMCInfo(GetMenuColorTable());
        sTable = copy;
    }
    MenuCTableSanityCheck();
}
PX_CATCH()

void DisposeMCInfo(MCTableHandle inTable)
try {
    if (inTable != nullptr)
        DisposeHandle(AsHandle(inTable));
}
PX_CATCH()

void LoadMenuColorResource(SInt16 inResourceID)
{
    BigEndianReader reader(BytesOfResource(kMenuColorResType, inResourceID));
    std::vector<MCEntry> entries;
    for (auto count = reader.Read<SInt16>(); count > 0; --count) {
        const MCEntry entry { reader.Read<MenuID>(), reader.Read<SInt16>(), reader.Read<RGBColor>(),
            reader.Read<RGBColor>(), reader.Read<RGBColor>(), reader.Read<RGBColor>(), reader.Read<SInt16>() };
        if (reader.Ok())
            entries.push_back(entry);
    }
    if (!entries.empty())
        SetMCEntries(static_cast<SInt16>(entries.size()), entries.data());
}
