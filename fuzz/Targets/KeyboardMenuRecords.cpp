// The keyboard menu's records from outside: a script's stored layout configuration and the build information that
// another process publishes.

#include "FuzzTarget.h"

#include "Keyboards/Source/InternationalPasteboard.h"
#include "Keyboards/Source/KeyboardMenuConfig.h"
#include "Support/KyValues.h"

#include <cstdlib>

namespace {

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 2);
    if (const auto entries = UnflattenConfig(parts[0])) {
        if (entries->size() != (parts[0].size() - 4) / 4)
            std::abort();
    }
    UInt32 scripts = 0;
    if (const auto items = UnflattenInputItems(parts[1], &scripts)) {
        if (items->items.size() != items->inputItemsCount + items->selectableItemsCount)
            std::abort();
        // What was read is written back at the size its counts give.
        if (FlattenInputItems(*items, scripts).size() > parts[1].size())
            std::abort();
    }
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::vector<ConfigEntry> entries { { 0, kConfigEnabled | kConfigDefault }, { -28673, kConfigInvisible } };
    InputItems items;
    items.items.push_back(
        { 0, kInputTypeKCHR, kKeyboardLayoutInputClass, true, false, false, smRoman, MakeString("One") });
    items.items.push_back({ 5, kInputTypeTextService, kCharacterPaletteClass, false, true, false, smRoman, nullptr });
    items.inputItemsCount = 1;
    items.selectableItemsCount = 1;
    return { JoinParts({ FlattenConfig(entries), FlattenInputItems(items, 0x2) }) };
}

}

PLEXA_FUZZ_TARGET(KeyboardMenuRecords, Run, Seeds);
