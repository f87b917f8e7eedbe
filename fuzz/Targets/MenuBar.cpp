// A menu bar from its 'MBAR' resource and the menus that it names.

#include "FuzzTarget.h"

#include <Plexa/MenuList.h>
#include <Plexa/Menus.h>

namespace {

constexpr ResID kBarResourceID = 128;
constexpr ResID kFirstMenuID = 128, kSecondMenuID = 129;

std::vector<UInt8> BarBytes(const std::vector<SInt16>& inMenus)
{
    BigEndianWriter writer;
    writer.Write<UInt16>(inMenus.size());
    for (const SInt16 menu : inMenus)
        writer.Write<SInt16>(menu);
    return writer.Take();
}

void Run(ByteSpan inInput)
{
    const auto parts = SplitInput(inInput, 3);
    const ResourceFileScope file({ EntryOf('MBAR', kBarResourceID, parts[0]), EntryOf('MENU', kFirstMenuID, parts[1]),
        EntryOf('MENU', kSecondMenuID, parts[2]) });
    if (const MenuBarHandle bar = GetNewMBar(kBarResourceID); bar != nullptr)
        DisposeMenuBar(bar);
}

std::vector<std::vector<UInt8>> Seeds()
{
    const auto first = MenuResourceBytes(kFirstMenuID, "File", { "Open/O" });
    const auto second = MenuResourceBytes(kSecondMenuID, "Edit", { "Copy/C", "Paste/V" });
    return {
        JoinParts({ BarBytes({ kFirstMenuID, kSecondMenuID }), first, second }),
        JoinParts({ BarBytes({ kFirstMenuID, kFirstMenuID, 300 }), first, second }),
    };
}

}

PLEXA_FUZZ_TARGET(MenuBar, Run, Seeds);
