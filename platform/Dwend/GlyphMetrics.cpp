// Reading a face's horizontal metrics and the boxes of its glyph outlines.

#include "Dwend/GlyphMetrics.h"

#include "Dwend/FontTables.h"

#include <algorithm>

namespace Dwend {

namespace {

/// Tables that the library varies the metrics by, or whose pictures it takes a glyph's box from.
constexpr UInt32 kVariations = TableTag("fvar");
constexpr UInt32 kPictureTables[] = { TableTag("sbix"), TableTag("CBDT"), TableTag("COLR") };
// A long metric is a 16-bit advance followed by a 16-bit side bearing. Glyphs after the last long
// metric store a bearing alone.
constexpr size_t kLongMetricSize = 4;
constexpr size_t kBearingSize = 2;
constexpr size_t kLongMetricsPlace = 34;
constexpr size_t kGlyphCountPlace = 4;
constexpr size_t kLocationFormatPlace = 50;
/// An outline's count of contours, then its box: the least x and y, the greatest x and y.
constexpr size_t kOutlineHeaderSize = 10;

/// Reads 0 past the end of the bytes.
UInt16 U16(std::span<const UInt8> inBytes, size_t inPlace)
{
    // The room left is found by subtraction, after the place is known to be inside, so a huge
    // place cannot wrap round and pass.
    if (inPlace > inBytes.size() || inBytes.size() - inPlace < sizeof(UInt16))
        return 0;
    return UInt16(inBytes[inPlace] << 8 | inBytes[inPlace + 1]);
}

UInt32 U32(std::span<const UInt8> inBytes, size_t inPlace)
{
    return UInt32(U16(inBytes, inPlace)) << 16 | U16(inBytes, inPlace + sizeof(UInt16));
}

}

GlyphMetrics::GlyphMetrics(std::span<const UInt8> inFile, int inIndex)
{
    const auto table = [&](UInt32 inTag) { return FaceTable(inFile, inIndex, inTag); };
    // Returning early leaves the counts at 0 and fReadsOutlines false, so Advance and InkBox
    // answer none for each glyph.
    if (!table(kVariations).empty())
        return;
    const std::span<const UInt8> header = table(TableTag("hhea"));
    const std::span<const UInt8> profile = table(TableTag("maxp"));
    if (header.size() < kLongMetricsPlace + sizeof(UInt16) || profile.size() < kGlyphCountPlace + sizeof(UInt16))
        return;
    fMetrics = table(TableTag("hmtx"));
    fLongMetrics = U16(header, kLongMetricsPlace);
    fGlyphCount = U16(profile, kGlyphCountPlace);
    if (fLongMetrics == 0 || fMetrics.size() < kLongMetricSize * fLongMetrics)
        return;
    // Counts the glyphs that have a bearing. With 3 long metrics in a table of 20 bytes, 12 bytes
    // are long metrics and the other 8 hold 4 bearings, so 7 glyphs are measured, or fGlyphCount
    // if that is less.
    fMeasuredGlyphs =
        std::min<size_t>(fGlyphCount, fLongMetrics + (fMetrics.size() - kLongMetricSize * fLongMetrics) / kBearingSize);

    const std::span<const UInt8> fontHeader = table(TableTag("head"));
    fLocations = table(TableTag("loca"));
    fOutlines = table(TableTag("glyf"));
    fHasLongLocations = U16(fontHeader, kLocationFormatPlace) != 0;
    const size_t locationSize = fHasLongLocations ? sizeof(UInt32) : sizeof(UInt16);
    // A glyph's outline ends where the next one starts, so there must be one location more than
    // there are glyphs. InkBox relies on this when it reads the location after the last glyph.
    fReadsOutlines = fontHeader.size() >= kLocationFormatPlace + sizeof(UInt16) && !fOutlines.empty()
        && fLocations.size() / locationSize > fGlyphCount
        && std::ranges::none_of(kPictureTables, [&](UInt32 inTag) { return !table(inTag).empty(); });
}

std::optional<SInt32> GlyphMetrics::Advance(DwGlyph inGlyph) const
{
    if (inGlyph >= fMeasuredGlyphs)
        return std::nullopt;
    // Glyphs past the long metrics share the last advance. A measured glyph implies at least one
    // long metric, so the subtraction cannot go below 0.
    return U16(fMetrics, kLongMetricSize * std::min<size_t>(inGlyph, fLongMetrics - 1));
}

std::optional<GlyphBox> GlyphMetrics::InkBox(DwGlyph inGlyph) const
{
    if (!fReadsOutlines || inGlyph >= fMeasuredGlyphs)
        return std::nullopt;
    // Short locations are stored halved: a stored 50 means byte 100 of the outlines.
    const auto location = [&](size_t inIndex) -> size_t {
        return fHasLongLocations ? U32(fLocations, sizeof(UInt32) * inIndex)
                                 : size_t(U16(fLocations, sizeof(UInt16) * inIndex)) * 2;
    };
    const size_t start = location(inGlyph);
    const size_t end = location(size_t(inGlyph) + 1);
    // Equal locations mean a glyph without ink. Locations that run backwards or past the table
    // give none.
    if (end <= start || end > fOutlines.size())
        return end == start ? std::optional(GlyphBox {}) : std::nullopt;
    if (end - start < kOutlineHeaderSize)
        return std::nullopt;
    const auto field = [&](size_t inPlace) { return SInt32(SInt16(U16(fOutlines, start + inPlace))); };
    const SInt32 xMinimum = field(2);
    const SInt32 yMinimum = field(4);
    const SInt32 xMaximum = field(6);
    const SInt32 yMaximum = field(8);
    // The outline is drawn from its side bearing, wherever its box says that it starts.
    SInt32 left = std::min(xMinimum, xMaximum);
    // With 3 long metrics, glyph 1 has its bearing at byte 4 * 1 + 2 = 6, and glyph 5 at 4 * 3 + 2
    // * (5 - 3) = 16.
    if (inGlyph < fLongMetrics)
        left = SInt16(U16(fMetrics, kLongMetricSize * inGlyph + sizeof(UInt16)));
    else if (inGlyph < fMeasuredGlyphs)
        left = SInt16(U16(fMetrics, kLongMetricSize * fLongMetrics + kBearingSize * (inGlyph - fLongMetrics)));
    // The height is the least y minus the greatest: from -200 to 700, the top is 700 and the
    // height -900.
    return GlyphBox { left, std::max(yMinimum, yMaximum), std::max(xMinimum, xMaximum) - std::min(xMinimum, xMaximum),
        std::min(yMinimum, yMaximum) - std::max(yMinimum, yMaximum) };
}

}
