// Reading a face's character map: the choice of its subtable, and the segmented and grouped formats.

#include "Dwend/CharacterMap.h"

#include <algorithm>
#include <utility>

namespace Dwend {

namespace {

constexpr UInt16 kSegmentedFormat = 4;
constexpr UInt16 kGroupedFormat = 12;
constexpr size_t kHeaderSize = 4;
constexpr size_t kRecordSize = 8;
constexpr size_t kSegmentedHeaderSize = 14;
constexpr size_t kSegmentCountPlace = 6;
/// The segmented format's arrays: the ends, a pad, then the starts, the deltas and the offsets of the segments.
constexpr size_t kSegmentArrays = 4;
constexpr size_t kGroupedHeaderSize = 16;
constexpr size_t kGroupSize = 12;
constexpr UInt32 kLastCharacter = 0x10FFFF;
constexpr UInt16 kLastSegmentStart = 0xFFFF;

/// The subtables by platform and encoding, most preferred first: Unicode's full repertoire, then its basic plane.
constexpr std::pair<UInt16, UInt16> kPreferred[] = { { 3, 10 }, { 0, 6 }, { 0, 4 }, { 3, 1 }, { 0, 3 }, { 0, 2 },
    { 0, 1 }, { 0, 0 } };
/// A symbol subtable, which is preferred to all of them, and an eight-bit one of the older platform, which is read
/// only without them.
constexpr std::pair<UInt16, UInt16> kSymbol { 3, 0 };
constexpr std::pair<UInt16, UInt16> kEightBit { 1, 0 };

UInt16 U16(std::span<const UInt8> inBytes, size_t inPlace)
{
    return UInt16(inBytes[inPlace] << 8 | inBytes[inPlace + 1]);
}

UInt32 U32(std::span<const UInt8> inBytes, size_t inPlace)
{
    return UInt32(U16(inBytes, inPlace)) << 16 | U16(inBytes, inPlace + sizeof(UInt16));
}

/// The platform and encoding of an encoding record.
std::pair<UInt16, UInt16> EncodingAt(std::span<const UInt8> inTable, size_t inIndex)
{
    const size_t place = kHeaderSize + kRecordSize * inIndex;
    return { U16(inTable, place), U16(inTable, place + sizeof(UInt16)) };
}

}

std::optional<CharacterMap> CharacterMap::Of(std::span<const UInt8> inTable, UInt16 inGlyphCount)
{
    if (inTable.empty())
        return CharacterMap({}, 0, inGlyphCount);
    if (inTable.size() < kHeaderSize)
        return std::nullopt;
    const size_t count = U16(inTable, sizeof(UInt16));
    if (count > (inTable.size() - kHeaderSize) / kRecordSize)
        return std::nullopt;
    // The records are searched by halves: out of order, another might be found than the one read here.
    for (size_t index = 1; index < count; ++index) {
        if (EncodingAt(inTable, index - 1) >= EncodingAt(inTable, index))
            return std::nullopt;
    }
    const auto find = [&](std::pair<UInt16, UInt16> inEncoding) -> std::optional<size_t> {
        for (size_t index = 0; index < count; ++index) {
            if (EncodingAt(inTable, index) == inEncoding)
                return index;
        }
        return std::nullopt;
    };
    if (find(kSymbol))
        return std::nullopt;
    const auto* preferred =
        std::ranges::find_if(kPreferred, [&](auto inEncoding) { return find(inEncoding).has_value(); });
    if (preferred == std::end(kPreferred))
        return find(kEightBit) ? std::nullopt : std::optional(CharacterMap({}, 0, inGlyphCount));
    const UInt32 offset = U32(inTable, kHeaderSize + kRecordSize * *find(*preferred) + 2 * sizeof(UInt16));
    if (offset > inTable.size() || inTable.size() - offset < kHeaderSize)
        return std::nullopt;
    const std::span<const UInt8> subtable = inTable.subspan(offset);
    const UInt16 format = U16(subtable, 0);
    if (format == kSegmentedFormat) {
        // A length past the table's end is taken to end with it.
        const size_t length = std::min<size_t>(U16(subtable, sizeof(UInt16)), subtable.size());
        if (length < kSegmentedHeaderSize)
            return std::nullopt;
        CharacterMap map(subtable.first(length), format, inGlyphCount);
        map.fSegments = U16(subtable, kSegmentCountPlace) / 2;
        const size_t arrays = kSegmentedHeaderSize + sizeof(UInt16) + kSegmentArrays * sizeof(UInt16) * map.fSegments;
        if (length < arrays)
            return std::nullopt;
        map.fGlyphIndices = (length - arrays) / sizeof(UInt16);
        return map;
    }
    if (format == kGroupedFormat) {
        if (subtable.size() < kGroupedHeaderSize)
            return std::nullopt;
        CharacterMap map(subtable, format, inGlyphCount);
        map.fGroups = U32(subtable, kGroupedHeaderSize - sizeof(UInt32));
        if (map.fGroups > (subtable.size() - kGroupedHeaderSize) / kGroupSize)
            return std::nullopt;
        return map;
    }
    return std::nullopt;
}

CharacterMap::CharacterMap(std::span<const UInt8> inSubtable, UInt16 inFormat, UInt16 inGlyphCount)
    : fSubtable(inSubtable)
    , fFormat(inFormat)
    , fGlyphCount(inGlyphCount)
{
}

DwGlyph CharacterMap::GlyphFor(UTF32Char inCharacter) const
{
    switch (fFormat) {
    case kSegmentedFormat: return SegmentedGlyph(inCharacter);
    case kGroupedFormat: return GroupedGlyph(inCharacter);
    default: return 0;
    }
}

void CharacterMap::EachCharacter(const std::function<void(UTF32Char)>& inFunction) const
{
    if (fFormat == kSegmentedFormat)
        EachSegmented(inFunction);
    else if (fFormat == kGroupedFormat)
        EachGrouped(inFunction);
}

namespace {

/// The segmented format's fields of a segment.
struct Segment {
    UInt16 start;
    UInt16 end;
    UInt16 delta;
    UInt16 rangeOffset;
};

Segment SegmentAt(std::span<const UInt8> inSubtable, size_t inSegments, size_t inIndex)
{
    const size_t ends = kSegmentedHeaderSize + sizeof(UInt16) * inIndex;
    const size_t step = sizeof(UInt16) * inSegments;
    return { U16(inSubtable, ends + step + sizeof(UInt16)), U16(inSubtable, ends),
        U16(inSubtable, ends + 2 * step + sizeof(UInt16)), U16(inSubtable, ends + 3 * step + sizeof(UInt16)) };
}

/// The glyph of a character of a segment, 0 when none: a segment without an offset adds its delta to the character,
/// and one with an offset to the glyph that it indexes, unless that is 0.
DwGlyph GlyphOfSegment(std::span<const UInt8> inSubtable, size_t inSegments, size_t inGlyphIndices, size_t inIndex,
    const Segment& inSegment, UTF32Char inCharacter)
{
    if (inSegment.rangeOffset == 0)
        return DwGlyph((inCharacter + inSegment.delta) & 0xFFFF);
    const size_t index = inSegment.rangeOffset / 2 + (inCharacter - inSegment.start) + inIndex - inSegments;
    if (index >= inGlyphIndices)
        return 0;
    const size_t glyphs = kSegmentedHeaderSize + sizeof(UInt16) + kSegmentArrays * sizeof(UInt16) * inSegments;
    const UInt16 glyph = U16(inSubtable, glyphs + sizeof(UInt16) * index);
    return glyph == 0 ? 0 : DwGlyph((glyph + inSegment.delta) & 0xFFFF);
}

}

DwGlyph CharacterMap::SegmentedGlyph(UTF32Char inCharacter) const
{
    // By halves as the library halves them, so that an unordered map gives the same glyphs.
    SInt64 low = 0;
    SInt64 high = SInt64(fSegments) - 1;
    while (low <= high) {
        const auto middle = size_t((low + high) / 2);
        const Segment segment = SegmentAt(fSubtable, fSegments, middle);
        if (inCharacter > segment.end)
            low = SInt64(middle) + 1;
        else if (inCharacter < segment.start)
            high = SInt64(middle) - 1;
        else
            return GlyphOfSegment(fSubtable, fSegments, fGlyphIndices, middle, segment, inCharacter);
    }
    return 0;
}

DwGlyph CharacterMap::GroupedGlyph(UTF32Char inCharacter) const
{
    // By halves as the library halves them, so that an unordered map gives the same glyphs.
    SInt64 low = 0;
    SInt64 high = SInt64(fGroups) - 1;
    while (low <= high) {
        const auto middle = size_t((low + high) / 2);
        const size_t group = kGroupedHeaderSize + kGroupSize * middle;
        const UInt32 start = U32(fSubtable, group);
        const UInt32 end = U32(fSubtable, group + sizeof(UInt32));
        if (inCharacter > end)
            low = SInt64(middle) + 1;
        else if (inCharacter < start)
            high = SInt64(middle) - 1;
        else
            return DwGlyph(U32(fSubtable, group + 2 * sizeof(UInt32)) + (inCharacter - start));
    }
    return 0;
}

void CharacterMap::EachSegmented(const std::function<void(UTF32Char)>& inFunction) const
{
    size_t count = fSegments;
    // The last segment, which only ends the search, maps nothing.
    if (count > 0 && SegmentAt(fSubtable, fSegments, count - 1).start == kLastSegmentStart)
        --count;
    for (size_t index = 0; index < count; ++index) {
        const Segment segment = SegmentAt(fSubtable, fSegments, index);
        for (UTF32Char character = segment.start; character <= segment.end; ++character) {
            const DwGlyph glyph = GlyphOfSegment(fSubtable, fSegments, fGlyphIndices, index, segment, character);
            if (glyph != 0 && glyph < fGlyphCount)
                inFunction(character);
        }
    }
}

void CharacterMap::EachGrouped(const std::function<void(UTF32Char)>& inFunction) const
{
    for (size_t index = 0; index < fGroups; ++index) {
        const size_t group = kGroupedHeaderSize + kGroupSize * index;
        UTF32Char start = U32(fSubtable, group);
        UTF32Char end = std::min(U32(fSubtable, group + sizeof(UInt32)), kLastCharacter);
        UInt32 glyph = U32(fSubtable, group + 2 * sizeof(UInt32));
        // A group that starts at glyph 0 maps its first character to nothing.
        if (glyph == 0) {
            if (start >= end)
                continue;
            ++start;
            ++glyph;
        }
        if (glyph >= fGlyphCount)
            continue;
        end = std::min<UInt64>(end, UInt64(start) + (fGlyphCount - 1 - glyph));
        for (UTF32Char character = start; character <= end; ++character)
            inFunction(character);
    }
}

}
