// The 'tab#' resource of a tabs control, whose 'CNTL' names it by its value.

#include "FuzzTarget.h"

#include <Plexa/Controls.h>

namespace {

constexpr ResID kControlResourceID = 128, kTabListResourceID = 130;
constexpr SInt16 kTabsProcID = 16 * 8;
constexpr size_t kReservedBytesPerTab = 6;

void Run(ByteSpan inInput)
{
    const auto control = ControlResourceBytes({ 10, 10, 100, 200 }, kTabListResourceID, 0, 0, kTabsProcID, "");
    const ResourceFileScope file(
        { EntryOf('CNTL', kControlResourceID, control), EntryOf('tab#', kTabListResourceID, inInput) });
    if (const ControlRef tabs = GetNewControl(kControlResourceID, FuzzWindow()); tabs != nullptr)
        DisposeControl(tabs);
}

std::vector<UInt8> TabListBytes(const std::vector<std::string_view>& inNames)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(0).Write<SInt16>(inNames.size());
    for (const std::string_view name : inNames)
        writer.Write<SInt16>(0)
            .Write<UInt8>(name.size())
            .WriteBytes(name.data(), name.size())
            .WriteZeros(kReservedBytesPerTab);
    return writer.Take();
}

std::vector<std::vector<UInt8>> Seeds()
{
    return { TabListBytes({}), TabListBytes({ "General" }), TabListBytes({ "One", "Two", "" }) };
}

}

PLEXA_FUZZ_TARGET(TabList, Run, Seeds);
