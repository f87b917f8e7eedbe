// Palettes.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Platform/Resources.h>
#include <Platform/SketchaDrawing.h>

using namespace Sketcha;

namespace {

// Keeps palettes in handles whose records end in an array of colour entries, and keeps one default
// palette for ports that have none. Functions that take an entry number go through EntryOf, which
// gives nullptr for a null palette or a number out of range, so such calls change nothing. A
// change to a colour or to the palette in use raises a flag in the palette's data fields;
// SkActivatePalette reports that flag and lowers it.
constexpr ResType kPaletteResourceType = 'pltt';
constexpr size_t kStoredEntrySize = 16;
// These two are indexes into pmDataFields: the first holds the updates that were asked for, the
// second whether something changed since the last activation.
constexpr size_t kUpdatesField = 0;
constexpr size_t kChangedField = 1;

// May be null. SkPredisposePalette clears it when its palette is about to go.
PaletteHandle sDefaultPalette = nullptr;

std::span<ColorInfo> EntriesOf(PaletteHandle inPalette)
{
    if (inPalette == nullptr)
        return {};
    // A negative count is treated as no entries, as it would otherwise become a huge size.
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
try {
    // Asks for room for the entries on top of the record itself; a negative count yields nullptr.
    const auto palette = inEntries >= 0 ? NewRecord<Palette>(inEntries * sizeof(ColorInfo)) : nullptr;
    if (palette == nullptr)
        return nullptr;
    (**palette).pmEntries = inEntries;
    const auto colors = Sketcha::EntriesOf(inColors);
    // Entries past the end of the colour table become black: with 3 colours and 5 entries, entries
    // 3 and 4 do. Without a table, all of them do.
    for (int i = 0; i < inEntries; ++i)
        *EntryOf(palette, i) = { i < std::ssize(colors) ? colors[i].rgb : RGBColor {}, inUsage, inTolerance, {} };
    return palette;
}
PX_CATCH(nullptr)

PaletteHandle GetNewPalette(SInt16 inResourceID)
try {
    BigEndianReader reader(BytesOf(GetResource(kPaletteResourceType, inResourceID)));
    const auto count = reader.Read<SInt16>();
    // The data fields are stored ahead of the entries, but there is no palette to put them in
    // until the count has been checked. A second reader holds on to their bytes meanwhile.
    BigEndianReader fields(reader.ReadBytes(sizeof(Palette::pmDataFields)));
    // Checks that all the entries are there before anything is allocated, so a resource cut short
    // gives nullptr and not a partly filled palette.
    const PaletteHandle palette =
        reader.Holds(count, kStoredEntrySize) ? NewPalette(count, nullptr, pmCourteous, 0) : nullptr;
    if (palette == nullptr)
        return nullptr;
    std::ranges::generate((**palette).pmDataFields, [&] { return fields.Read<SInt16>(); });
    for (ColorInfo& entry : EntriesOf(palette)) {
        // The order of the reads matters, and braces guarantee that they run from left to right.
        // The 10 bytes read and the 6 skipped make up the 16 of a stored entry.
        entry = { reader.Read<RGBColor>(), reader.Read<SInt16>(), reader.Read<SInt16>(), {} };
        reader.Skip(sizeof entry.ciDataFields);
    }
    return palette;
}
PX_CATCH(nullptr)

void SkPredisposePalette(PaletteHandle inPalette)
try {
    // Ports and the default hold bare handles, so these must be cleared while the handle still
    // exists; SkDisposePalette calls this first.
    for (Port* port : Port::All()) {
        if (port->state.palette == inPalette)
            port->state.palette = nullptr;
    }
    if (sDefaultPalette == inPalette)
        sDefaultPalette = nullptr;
}
PX_CATCH()

void SkDisposePalette(PaletteHandle inPalette)
try {
    SkPredisposePalette(inPalette);
    DisposeHandle(reinterpret_cast<Handle>(inPalette));
}
PX_CATCH()

void SetEntryColor(PaletteHandle ioPalette, SInt16 inEntry, const RGBColor* inColor)
try {
    if (ColorInfo* entry = EntryOf(ioPalette, inEntry); entry != nullptr && inColor != nullptr) {
        entry->ciRGB = *inColor;
        (**ioPalette).pmDataFields[kChangedField] = true;
    }
}
PX_CATCH()

PaletteHandle GetPortPalette(CGrafPtr inPort)
try {
    return Port::Of(inPort).state.palette;
}
PX_CATCH(nullptr)

void SetPortPalette(CGrafPtr inPort, PaletteHandle inPalette)
try {
    Port::Of(inPort).state.palette = inPalette;
}
PX_CATCH()

Boolean SkSetPalette(PaletteHandle inOld, PaletteHandle inNew, SInt16 inUpdates)
try {
    // The changed flag is only ever raised here: setting the same palette again keeps a change
    // that is still waiting to be reported.
    if (inNew != nullptr) {
        (**inNew).pmDataFields[kUpdatesField] = inUpdates;
        (**inNew).pmDataFields[kChangedField] |= inNew != inOld;
    }
    return inNew != inOld;
}
PX_CATCH(false)

PaletteHandle LMGetLayerPalette()
{
    return sDefaultPalette;
}

void SkSetDefaultPalette(PaletteHandle inPalette, SInt16 inUpdates)
try {
    // The exchange installs the new default and passes the former one on as the old palette.
    SkSetPalette(std::exchange(sDefaultPalette, inPalette), inPalette, inUpdates);
}
PX_CATCH()

PaletteHandle SkDetachPalette(PaletteHandle inPalette)
try {
    // Only clears the flag; ports and the default that use the palette go on doing so.
    if (inPalette != nullptr)
        SetBits((**inPalette).pmDataFields[kPaletteFlagsField], kPaletteDisposeWithWindowFlag, false);
    return inPalette;
}
PX_CATCH(nullptr)

PaletteHandle SkDetachDefaultPalette()
try {
    return SkDetachPalette(sDefaultPalette);
}
PX_CATCH(nullptr)

Boolean SkActivatePalette(PaletteHandle inPalette)
try {
    const PaletteHandle palette = OrDefault(inPalette);
    if (palette == nullptr)
        return false;
    auto& fields = (**palette).pmDataFields;
    // The exchange runs first, so the flag is lowered even when the updates make the answer false.
    // The cast keeps a negative field from bringing in sign bits above the low 16, which would
    // survive the mask.
    return std::exchange(fields[kChangedField], false)
        && (static_cast<UInt16>(fields[kUpdatesField]) & ~pmNoUpdates) != 0;
}
PX_CATCH(false)

void SkAnimateEntry(Boolean inHasWindow, PaletteHandle inPalette, SInt16 inEntry, const RGBColor* inColor)
try {
    // Without a window the palette passed in is ignored in favour of the default.
    const PaletteHandle palette = inHasWindow ? inPalette : sDefaultPalette;
    if (const ColorInfo* entry = EntryOf(palette, inEntry); entry != nullptr && (entry->ciUsage & pmAnimated))
        SetEntryColor(palette, inEntry, inColor);
}
PX_CATCH()

void SkAnimatePalette(Boolean inHasWindow, PaletteHandle inPalette, CTabHandle inColors, SInt16 inSourceIndex,
    SInt16 inEntry, SInt16 inLength)
try {
    const auto colors = Sketcha::EntriesOf(inColors);
    // Stops at the end of the colour table: with 4 colours, a source index of 2 and a length of 5,
    // two entries are set. A negative source index sets none.
    for (int i = 0; inSourceIndex >= 0 && i < inLength && inSourceIndex + i < std::ssize(colors); ++i)
        SkAnimateEntry(inHasWindow, inPalette, inEntry + i, &colors[inSourceIndex + i].rgb);
}
PX_CATCH()

void PmForeColor(SInt16 inEntry)
try {
    UseEntry(inEntry, RGBForeColor);
}
PX_CATCH()
