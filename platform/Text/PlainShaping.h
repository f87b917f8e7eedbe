// Plain text shaped by the font's own tables: each character's glyph at its own advance, with the substitutions and
// positionings that the font applies to plain left-to-right text by default, for the runs whose every step is known
// here. HarfBuzz shapes the rest.
#pragma once

#include "Text/Shaper.h"

#include <optional>
#include <vector>

namespace Text {

/// A glyph of a plain run, in the face's units, y upward.
struct PlainGlyph {
    DwGlyph glyph;
    /// The index of the first character of its cluster in the text.
    UInt32 cluster;
    SInt32 advance;
    SInt32 xOffset;
    SInt32 yOffset;
    /// Whether the text may not be cut at its cluster and the two sides shaped apart.
    bool uncuttable;
};

/// The glyphs that HarfBuzz gives an item of Latin or common characters, left to right and without features, in
/// Latin without contextual alternates; none for any other item, and when the item or the font holds what only
/// HarfBuzz sets exactly: a mark, a character the font lacks, an invisible or a special space, a letter of another
/// script, tables of layout other than the OpenType ones, variations, or a lookup that would apply in a way not done
/// here.
std::optional<std::vector<PlainGlyph>> ShapePlain(std::u16string_view inText, const ShapeItem& inItem,
    bool inIsRightToLeft, std::span<const ShapeFeature> inFeatures);

/// For plain left-to-right text: the lookups of the substitution or the positioning table that shaping plans, by
/// index, the fraction features' only when asked; none when the library's choice cannot be told here.
std::optional<std::vector<UInt16>> PlainPlannedLookups(DwFontRef inFont, bool inIsSubstitution, bool inCountsFractions);

/// Whether a lookup of the substitution or the positioning table reads or sets a glyph, as the library collects the
/// glyphs of a lookup; none when the table cannot be read.
std::optional<bool> PlainLookupReaches(DwFontRef inFont, bool inIsSubstitution, UInt16 inLookup, DwGlyph inGlyph);

/// Whether shaping plain left-to-right text in the font may look at a space: it lacks one, has older tables of layout,
/// or one of those lookups reaches the space's glyph; none when that cannot be told here.
std::optional<bool> PlainLooksAtSpaces(DwFontRef inFont, bool inCountsFractions);

/// Whether no substitution lookup of plain text applies to text of those glyphs alone: none sets a glyph of them,
/// and none would set another from them; none when that cannot be told here.
std::optional<bool> PlainSubstitutesNone(DwFontRef inFont, std::span<const DwGlyph> inGlyphs);

/// A glyph's own advance, in the face's units, as the library reads it; none when it cannot be read here.
std::optional<SInt32> PlainAdvance(DwFontRef inFont, DwGlyph inGlyph);

}
