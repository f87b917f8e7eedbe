// Plain text shaped by the font's own tables: each character's glyph at its own advance, with the substitutions and
// positionings that the font applies to plain left-to-right text by default, for the runs whose every step is known
// here. HarfBuzz shapes the rest.
#pragma once

#include <Platform/DwTypes.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Text {

struct ShapeItem;
struct ShapeFeature;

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

/// What shaping plain text reads of a face: the bytes of a table by its tag, empty for one it lacks, and a character's
/// glyph, 0 for one it lacks.
struct PlainFaceReading {
    std::function<std::span<const UInt8>(UInt32 inTag)> table;
    std::function<DwGlyph(UTF32Char inCharacter)> glyphFor;
};

struct PlainPlan;

/// A face as shaping plain text reads it, planned once from its tables, whose bytes must outlive it. The calls on a
/// font below keep one for each font; a reader of a face from outside makes one of its own.
class PlainFace {
public:
    explicit PlainFace(PlainFaceReading inReading);
    PlainFace(const PlainFace&) = delete;
    PlainFace& operator=(const PlainFace&) = delete;
    ~PlainFace();

    /// The glyphs of the text's characters from the start to the end, as `ShapePlain` gives them.
    std::optional<std::vector<PlainGlyph>> Shape(std::u16string_view inText, size_t inStart, size_t inEnd) const;
    /// These answer as the calls on a font below of the same names.
    std::optional<std::vector<UInt16>> PlannedLookups(bool inIsSubstitution, bool inCountsFractions) const;
    std::optional<bool> LookupReaches(bool inIsSubstitution, UInt16 inLookup, DwGlyph inGlyph) const;
    std::optional<bool> LooksAtSpaces(bool inCountsFractions) const;
    std::optional<bool> SubstitutesNone(std::span<const DwGlyph> inGlyphs) const;
    std::optional<SInt32> Advance(DwGlyph inGlyph) const;

private:
    PlainFaceReading fReading;
    std::unique_ptr<const PlainPlan> fPlan;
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
