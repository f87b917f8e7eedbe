// The ruler's bitmaps as an application's resource file may carry them: a set of 'bMap' resources, loaded by the
// ruler and drawn the way its bars draw them.

#include "FuzzTarget.h"

#include "Dozazirudu/Ruler/RulerArtwork.h"
#include "Dozazirudu/Ruler/RulerUI.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>

namespace {

/// Clear of the library's own artwork, so that every bitmap comes from the input.
constexpr ResID kFirstBitMapID = 1000;

ResID BitMapID(SInt16 inIndex)
{
    return static_cast<ResID>(kFirstBitMapID + inIndex);
}

/// Every bitmap that loaded, copied to the port in each mode the bars use.
void DrawLoaded()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    for (const BitMap& bits : gBitMaps) {
        if (bits.baseAddr == nullptr)
            continue;
        for (const SInt16 mode : { srcCopy, srcXor })
            CopyBits(&bits, GetPortBitMapForCopyBits(port), &bits.bounds, &bits.bounds, mode, nullptr);
    }
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, kCountBitMaps);
    std::vector<RMResourceEntry> entries;
    for (SInt16 index = 0; index < kCountBitMaps; ++index)
        entries.push_back(EntryOf(kBitMapRsrcType, BitMapID(index), parts[static_cast<size_t>(index)]));
    UseDrawingPort();
    const ResourceFileScope file(entries);
    // A set that fails part way keeps the bitmaps loaded before the failure, and the bars draw those.
    CRulerUI::RulerUIStart(kRulerFirstPictResID, kFirstBitMapID);
    DrawLoaded();
    CRulerUI::RulerUITerminate();
}

/// The library's own bitmaps, and one of them with its rows cut short.
std::vector<std::vector<UInt8>> Seeds()
{
    ProvideRulerArtwork();
    std::vector<std::vector<UInt8>> own;
    for (SInt16 index = 0; index < kCountBitMaps; ++index) {
        const Handle resource = GetResource(kBitMapRsrcType, static_cast<ResID>(kRulerFirstBitMapResID + index));
        own.emplace_back(*resource, *resource + GetHandleSize(resource));
    }
    std::vector<std::vector<UInt8>> cut = own;
    cut.back().resize(cut.back().size() / 2);
    return { JoinParts(own), JoinParts(cut) };
}

}

PLEXA_FUZZ_TARGET(RulerBitMaps, Run, Seeds);
