// Turns characters into glyphs: direction, a font for each character, and HarfBuzz. Results are cached.
#pragma once

#include "Text/FontCatalog.h"

#include <Platform/DwTypes.h>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Text {

/// Distances are in ems, so that one result serves every size.
struct ShapedGlyph {
    DwFontRef font;
    DwGlyph glyph;
    /// The index of the first character of the cluster that the glyph belongs to.
    UInt32 cluster;
    float advance;
    DwPoint offset;
};

/// From left to right.
using ShapedText = std::vector<ShapedGlyph>;

/// The units of text that this process has shaped: what the caches spare shows in how little it grows.
UInt64 UnitsShapedSoFar();

/// Tabs, line ends and the object replacement character are set as spaces; other control characters take no room.
std::shared_ptr<const ShapedText> Shape(DwFontRef inFont, std::u16string_view inText);

/// What the shaper sets in place of a character: tabs, line ends and the object replacement character as spaces,
/// control characters as nothing.
char16_t Displayed(char16_t inCharacter);

/// A stretch of one font and script, shaped in one direction.
struct ShapeItem {
    size_t start;
    size_t end;
    DwFontRef font;
    /// HarfBuzz's script tag.
    UInt32 script;
};

/// Gives the font of a character that the given font lacks, or of an emoji that it may have only as text; null when
/// the character stays missing.
using FallbackChooser = DwFontRef (*)(
    UTF32Char inCharacter, DwFontRef inFont, Presentation inPresentation, const void* inContext);

/// Divides a stretch of text where the font or the script changes, in the order of the text. Marks and joiners stay
/// with what they follow. With a chooser, an emoji is taken from a face of colour glyphs where it chooses one.
std::vector<ShapeItem> Itemize(std::u16string_view inText, size_t inStart, size_t inEnd, DwFontRef inFont,
    FallbackChooser inChooser, const void* inContext);

/// An OpenType feature tag and its value.
struct ShapeFeature {
    UInt32 tag;
    UInt32 value;
};

/// Appends an item's glyphs from left to right, with the clusters as indices into the text. The text must be set as
/// Displayed gives it. Throws std::bad_alloc when memory is too short to shape it all.
void ShapeInto(std::u16string_view inText, const ShapeItem& inItem, bool inIsRightToLeft,
    std::span<const ShapeFeature> inFeatures, ShapedText& ioGlyphs);

/// The fraction features act only around a fraction slash, which a run shaped word by word must not hold.
constexpr char16_t kFractionSlash = 0x2044;

/// Whether plain left-to-right text in the font, without features, is shaped word by word: a word that follows a space
/// then has the glyphs that shaping the whole run gives it. Near fractions, neither may the fraction features' lookups
/// look at a space.
bool ShapesWordByWord(DwFontRef inFont, bool inNearFractions);
/// Whether text in the font, of a script other than the common one and in a direction, shaped apart after a space has
/// the glyphs of shaping it whole: no lookup of the script's shaping looks at a space (nor, near fractions, one of the
/// fraction features).
bool ShapesApartAtSpaces(DwFontRef inFont, UInt32 inScript, bool inIsRightToLeft, bool inNearFractions);
/// The script of a character as items are divided by it: HarfBuzz's tag, common for inherited and unknown ones.
UInt32 ScriptOf(UTF32Char inCharacter);

/// A character that ends a line wherever it stands.
constexpr bool IsLineEnd(char16_t inCharacter)
{
    return inCharacter == u'\n' || inCharacter == u'\r' || inCharacter == u'\u2028' || inCharacter == u'\u2029';
}
/// Whether no character has a direction of its own (right-to-left letters, Arabic digits, the controls of embeddings
/// and isolates), so that text of any left-to-right paragraph keeps that direction throughout.
bool RunsOnlyLeftToRight(std::u16string_view inText);
/// White space that may hang over the end of a line.
bool IsHangingSpace(char16_t inCharacter);

}
