// A window from its 'WIND' resource, with the 'wctb' and the 'pltt' of the same ID.

#include "FuzzTarget.h"

#include <Plexa/Windows.h>

namespace {

// Makes a window from a template resource and disposes of it. Run splits the input into three
// parts and offers them as 'WIND', 'wctb' and 'pltt' resources under one ID. The byte builders lay
// these out for Seeds, whose first entry has only a template and whose second has all three.
constexpr ResID kWindowResourceID = 128;
constexpr SInt16 kDocumentProcID = 0, kFloatingProcID = 1985;
constexpr size_t kColorTableEntries = 5;

std::vector<UInt8> TemplateBytes(Rect inBounds, SInt16 inProcID, std::string_view inTitle, UInt16 inPosition)
{
    BigEndianWriter writer;
    writer.Write<Rect>(inBounds).Write<SInt16>(inProcID).Write<UInt16>(0x0100).Write<UInt16>(0x0100);
    writer.Write<SInt32>(9).Write<UInt8>(inTitle.size()).WriteBytes(inTitle.data(), inTitle.size());
    // The title's length decides the padding before the position word, which must start at an even
    // offset: Hi ends at byte 21 and gets one byte of padding, Tools ends at 24 and gets none.
    return writer.Align(sizeof(UInt16)).Write<UInt16>(inPosition).Take();
}

std::vector<UInt8> ColorTableBytes()
{
    BigEndianWriter writer;
    // The table stores its last index, not its count, so five entries are written as 4.
    writer.Write<SInt32>(0).Write<SInt16>(0).Write<SInt16>(kColorTableEntries - 1);
    for (SInt16 part = 0; part < static_cast<SInt16>(kColorTableEntries); ++part)
        writer.Write<SInt16>(part).Write<RGBColor>({ 0xFFFF, static_cast<UInt16>(part * 0x3000), 0 });
    return writer.Take();
}

std::vector<UInt8> PaletteBytes()
{
    BigEndianWriter writer;
    writer.Write<SInt16>(2).WriteZeros(sizeof(Palette::pmDataFields));
    writer.Write<RGBColor>({ 0xFFFF, 0, 0 }).Write<SInt16>(pmCourteous).Write<SInt16>(0);
    writer.Write<RGBColor>({ 0, 0, 0xFFFF }).Write<SInt16>(pmCourteous).Write<SInt16>(0);
    return writer.Take();
}

void Run(ByteSpan inInput)
{
    const auto parts = SplitInput(inInput, 3);
    // Declared before the window, so the resource file stays open until the window is disposed of.
    const ResourceFileScope file({ EntryOf('WIND', kWindowResourceID, parts[0]),
        EntryOf('wctb', kWindowResourceID, parts[1]), EntryOf('pltt', kWindowResourceID, parts[2]) });
    if (const WindowRef window = GetNewCWindow(kWindowResourceID, nullptr, kFirstWindowOfClass); window != nullptr)
        DisposeWindow(window);
}

std::vector<std::vector<UInt8>> Seeds()
{
    return {
        JoinParts({ TemplateBytes({ 50, 50, 200, 250 }, kDocumentProcID, "Hi", 0), {}, {} }),
        JoinParts({ TemplateBytes({ 0x7FFC, 0x280A, 100, 120 }, kFloatingProcID, "Tools", 0x280A), ColorTableBytes(),
            PaletteBytes() }),
    };
}

}

PLEXA_FUZZ_TARGET(WindowTemplate, Run, Seeds);
