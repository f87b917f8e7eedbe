// A face's character map, read from the face's own table the way the shaping library reads it.
#pragma once

#include <Platform/DwTypes.h>

#include <functional>
#include <optional>
#include <span>

namespace Dwend {

/// The subtable that shaping reads of a character map: of the Unicode ones, the one that the library prefers.
class CharacterMap {
public:
    /// None when the map cannot be read here as the library reads it: a symbol subtable or an eight-bit one of the
    /// older platform would be read, one of a format other than the segmented and grouped ones, or records out of
    /// order. A face without a map, or with no subtable that is read, maps no character.
    static std::optional<CharacterMap> Of(std::span<const UInt8> inTable, UInt16 inGlyphCount);

    /// 0 for a character that it does not map.
    DwGlyph GlyphFor(UTF32Char inCharacter) const;

    /// Calls the function with each character mapped to a glyph of the face, in order.
    void EachCharacter(const std::function<void(UTF32Char)>& inFunction) const;

private:
    CharacterMap(std::span<const UInt8> inSubtable, UInt16 inFormat, UInt16 inGlyphCount);

    DwGlyph SegmentedGlyph(UTF32Char inCharacter) const;
    DwGlyph GroupedGlyph(UTF32Char inCharacter) const;
    void EachSegmented(const std::function<void(UTF32Char)>& inFunction) const;
    void EachGrouped(const std::function<void(UTF32Char)>& inFunction) const;

    std::span<const UInt8> fSubtable;
    UInt16 fFormat;
    UInt16 fGlyphCount;
    /// Of the segmented format: its segments, and the glyphs that their offsets index.
    size_t fSegments = 0;
    size_t fGlyphIndices = 0;
    /// Of the grouped format.
    size_t fGroups = 0;
};

}
