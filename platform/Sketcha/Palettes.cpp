// Palettes.
#include "Sketcha/Port.h"
#include "Support/Numeric.h"

#include <Platform/Resources.h>
#include <Platform/SketchaDrawing.h>

using namespace Sketcha;

namespace {

constexpr ResType kPaletteResourceType = 'pltt';
constexpr size_t kStoredEntrySize = 16;
constexpr size_t kUpdatesField = 0;
constexpr size_t kChangedField = 1;

PaletteHandle sDefaultPalette = nullptr;

std::span<ColorInfo> EntriesOf(PaletteHandle inPalette)
{
    if (inPalette == nullptr)
        return {};
    return { &(**inPalette).pmInfo[0], static_cast<size_t>(std::max<int>((**inPalette).pmEntries, 0)) };
}

ColorInfo* EntryOf(PaletteHandle inPalette, int inEntry)
{
    const auto entries = EntriesOf(inPalette);
    return inEntry >= 0 && inEntry < std::ssize(entries) ? &entries[inEntry] : nullptr;
}

PaletteHandle OrDefault(PaletteHandle inPalette)
{
    return inPalette != nullptr ? inPalette : sDefaultPalette;
}

void UseEntry(SInt16 inEntry, void (*inSetColor)(const RGBColor*))
{
    if (const ColorInfo* entry = EntryOf(OrDefault(Port::Current().state.palette), inEntry))
        inSetColor(&entry->ciRGB);
}

}

PaletteHandle NewPalette(SInt16 inEntries, CTabHandle inColors, SInt16 inUsage, SInt16 inTolerance)
{
    const auto palette = inEntries >= 0 ? NewRecord<Palette>(inEntries * sizeof(ColorInfo)) : nullptr;
    if (palette == nullptr)
        return nullptr;
    (**palette).pmEntries = inEntries;
    const auto colors = Sketcha::EntriesOf(inColors);
    for (int i = 0; i < inEntries; ++i)
        *EntryOf(palette, i) = { i < std::ssize(colors) ? colors[i].rgb : RGBColor {}, inUsage, inTolerance, {} };
    return palette;
}

PaletteHandle GetNewPalette(SInt16 inResourceID)
{
    BigEndianReader reader(BytesOf(GetResource(kPaletteResourceType, inResourceID)));
    const auto count = reader.Read<SInt16>();
    BigEndianReader fields(reader.ReadBytes(sizeof(Palette::pmDataFields)));
    const PaletteHandle palette =
        reader.Holds(count, kStoredEntrySize) ? NewPalette(count, nullptr, pmCourteous, 0) : nullptr;
    if (palette == nullptr)
        return nullptr;
    std::ranges::generate((**palette).pmDataFields, [&] { return fields.Read<SInt16>(); });
    for (ColorInfo& entry : EntriesOf(palette)) {
        entry = { reader.Read<RGBColor>(), reader.Read<SInt16>(), reader.Read<SInt16>(), {} };
        reader.Skip(sizeof entry.ciDataFields);
    }
    return palette;
}

void SkPredisposePalette(PaletteHandle inPalette)
{
    for (Port* port : Port::All()) {
        if (port->state.palette == inPalette)
            port->state.palette = nullptr;
    }
    if (sDefaultPalette == inPalette)
        sDefaultPalette = nullptr;
}

void SkDisposePalette(PaletteHandle inPalette)
{
    SkPredisposePalette(inPalette);
    DisposeHandle(reinterpret_cast<Handle>(inPalette));
}

void SetEntryColor(PaletteHandle ioPalette, SInt16 inEntry, const RGBColor* inColor)
{
    if (ColorInfo* entry = EntryOf(ioPalette, inEntry); entry != nullptr && inColor != nullptr) {
        entry->ciRGB = *inColor;
        (**ioPalette).pmDataFields[kChangedField] = true;
    }
}

PaletteHandle GetPortPalette(CGrafPtr inPort)
{
    return Port::Of(inPort).state.palette;
}

void SetPortPalette(CGrafPtr inPort, PaletteHandle inPalette)
{
    Port::Of(inPort).state.palette = inPalette;
}

Boolean SkSetPalette(PaletteHandle inOld, PaletteHandle inNew, SInt16 inUpdates)
{
    if (inNew != nullptr) {
        (**inNew).pmDataFields[kUpdatesField] = inUpdates;
        (**inNew).pmDataFields[kChangedField] |= inNew != inOld;
    }
    return inNew != inOld;
}

PaletteHandle LMGetLayerPalette()
{
    return sDefaultPalette;
}

void SkSetDefaultPalette(PaletteHandle inPalette, SInt16 inUpdates)
{
    SkSetPalette(std::exchange(sDefaultPalette, inPalette), inPalette, inUpdates);
}

PaletteHandle SkDetachPalette(PaletteHandle inPalette)
{
    if (inPalette != nullptr)
        SetBits((**inPalette).pmDataFields[kPaletteFlagsField], kPaletteDisposeWithWindowFlag, false);
    return inPalette;
}

PaletteHandle SkDetachDefaultPalette()
{
    return SkDetachPalette(sDefaultPalette);
}

Boolean SkActivatePalette(PaletteHandle inPalette)
{
    const PaletteHandle palette = OrDefault(inPalette);
    if (palette == nullptr)
        return false;
    auto& fields = (**palette).pmDataFields;
    return std::exchange(fields[kChangedField], false)
        && (static_cast<UInt16>(fields[kUpdatesField]) & ~pmNoUpdates) != 0;
}

void SkAnimateEntry(Boolean inHasWindow, PaletteHandle inPalette, SInt16 inEntry, const RGBColor* inColor)
{
    const PaletteHandle palette = inHasWindow ? inPalette : sDefaultPalette;
    if (const ColorInfo* entry = EntryOf(palette, inEntry); entry != nullptr && (entry->ciUsage & pmAnimated))
        SetEntryColor(palette, inEntry, inColor);
}

void SkAnimatePalette(Boolean inHasWindow, PaletteHandle inPalette, CTabHandle inColors, SInt16 inSourceIndex,
    SInt16 inEntry, SInt16 inLength)
{
    const auto colors = Sketcha::EntriesOf(inColors);
    for (int i = 0; inSourceIndex >= 0 && i < inLength && inSourceIndex + i < std::ssize(colors); ++i)
        SkAnimateEntry(inHasWindow, inPalette, inEntry + i, &colors[inSourceIndex + i].rgb);
}

void PmForeColor(SInt16 inEntry)
{
    UseEntry(inEntry, RGBForeColor);
}
