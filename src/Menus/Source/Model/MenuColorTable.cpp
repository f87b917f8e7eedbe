// The classic table of menu colours.
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/Model/MenuResources.h"
#include "Support/CallGuard.h"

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

void MenuCTableSanityCheck()
{
    constexpr RGBColor kWhite { 0xFFFF, 0xFFFF, 0xFFFF };
    MCEntry* bar = GetMCEntry(0, 0);
    const RGBColor barColor = bar != nullptr ? bar->mctRGB4 : kWhite;
    for (MCEntry& entry : Entries()) {
        const MCEntry* title = entry.mctID != 0 ? GetMCEntry(entry.mctID, 0) : nullptr;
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
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (MCEntry* existing = GetMCEntry(entry->mctID, entry->mctItem))
            *existing = *entry;
        else if (const size_t count = Entries().size(); ResizeTable(count + 1))
            (*sTable)[count] = *entry;
    }
    MenuCTableSanityCheck();
}
PX_CATCH()

void DeleteMCEntries(MenuID inMenuID, SInt16 inItem)
try {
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
