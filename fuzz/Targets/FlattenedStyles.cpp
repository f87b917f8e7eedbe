// Flattened styles and style runs, as files and the clipboard hand them to the layout service.

#include "FuzzTarget.h"

namespace {

// Hands each input to the unflattening call twice, once in either stream format, and disposes of
// the styles that come out. The seeds go the other way, flattening a plain style and one with a
// size and a colour into each format. kRoom bounds both output arrays and is also the room that
// the call is told of.
constexpr ItemCount kRoom = 8;

void Run(ByteSpan inInput)
{
    for (const RunaFlattenedDataStreamFormat format : { kRunaFlattenedStylesFormat, kRunaFlattenedStyleRunsFormat }) {
        RunaStyleRunInfo runs[kRoom];
        RunaStyle styles[kRoom] {};
        ItemCount runCount = 0;
        ItemCount styleCount = 0;
        if (RunaUnflattenStyleRunsFromStream(
                format, 0, inInput.size(), inInput.data(), kRoom, kRoom, runs, styles, &runCount, &styleCount)
            != noErr)
            continue;
        // The reported count is capped at the array's room, so a count of 12 would still dispose
        // of 8 styles and not read past the end.
        for (ItemCount index = 0; index < std::min(styleCount, kRoom); ++index)
            RunaDisposeStyle(styles[index]);
    }
}

std::vector<UInt8> Flattened(RunaFlattenedDataStreamFormat inFormat, std::span<const RunaStyleRunInfo> inRuns)
{
    RunaStyle styles[2] {};
    RunaCreateStyle(&styles[0]);
    RunaCreateStyle(&styles[1]);
    const Fixed size = 18 << 16;
    const RGBColor color { 0xFFFF, 0, 0x8000 };
    const RunaAttributeTag tags[] = { kRunaSizeTag, kRunaColorTag };
    const ByteCount sizes[] = { sizeof size, sizeof color };
    const ConstRunaAttributeValuePtr values[] = { &size, &color };
    RunaSetAttributes(styles[1], 2, tags, sizes, values);
    ByteCount length = 0;
    // Without a buffer this call only yields the length, which then sizes the vector that the
    // second call fills.
    RunaFlattenStyleRunsToStream(inFormat, 0, inRuns.size(), inRuns.data(), 2, styles, 0, nullptr, &length);
    std::vector<UInt8> bytes(length);
    RunaFlattenStyleRunsToStream(inFormat, 0, inRuns.size(), inRuns.data(), 2, styles, length, bytes.data(), nullptr);
    RunaDisposeStyle(styles[0]);
    RunaDisposeStyle(styles[1]);
    return bytes;
}

std::vector<std::vector<UInt8>> Seeds()
{
    const RunaStyleRunInfo runs[] = { { 4, 0 }, { 10, 1 } };
    return { Flattened(kRunaFlattenedStylesFormat, {}), Flattened(kRunaFlattenedStyleRunsFormat, runs) };
}

}

PLEXA_FUZZ_TARGET(FlattenedStyles, Run, Seeds);
