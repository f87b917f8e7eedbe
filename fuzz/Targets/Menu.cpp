// A menu from its 'MENU' resource, with the 'xmnu' and 'mctb' of the same ID.

#include "FuzzTarget.h"
#include "Support/Numeric.h"

#include <Plexa/MenuColors.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>

namespace {

constexpr ResID kMenuResourceID = 128;

void Run(ByteSpan inInput)
{
    const auto parts = SplitInput(inInput, 3);
    const ResourceFileScope file({ EntryOf('MENU', kMenuResourceID, parts[0]),
        EntryOf('xmnu', kMenuResourceID, parts[1]), EntryOf('mctb', kMenuResourceID, parts[2]) });
    const MCTableHandle colors = GetMCInfo();
    if (const MenuRef menu = GetMenu(kMenuResourceID); menu != nullptr) {
        for (const MenuItemIndex item : Through<MenuItemIndex>(1, CountMenuItems(menu))) {
            MenuCommand command = 0;
            GetMenuItemCommandID(menu, item, &command);
        }
        ReleaseMenu(menu);
    }
    SetMCInfo(colors);
    DisposeMCInfo(colors);
}

std::vector<std::vector<UInt8>> Seeds()
{
    // The longest colour table that a resource holds, with an entry for each item that it can name.
    constexpr SInt16 kLongestTable = 32767;
    const auto menu = MenuResourceBytes(kMenuResourceID, "File", { "New/N", "-", "Quit/Q" });
    return {
        JoinParts({ menu, {}, {} }),
        JoinParts({ menu, ExtendedMenuResourceBytes(0, 3), MenuColorResourceBytes(kMenuResourceID) }),
        JoinParts({ MenuResourceBytes(7, "\x01", { "Only" }), ExtendedMenuResourceBytes(1, 1), {} }),
        JoinParts({ menu, {}, MenuColorResourceBytes(kMenuResourceID, kLongestTable) }),
    };
}

}

PLEXA_FUZZ_TARGET(Menu, Run, Seeds);
