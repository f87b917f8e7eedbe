// A Runa style: attributes by tag, font features and variations, and what they come to when text is set in it.
#pragma once

#include "Text/Shaper.h"

#include <Platform/Runa.h>

#include <atomic>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace Text {

struct Face;

/// What a style comes to: the font and the measures that shaping, breaking and drawing need, in points.
struct ResolvedStyle {
    /// Never null: a style whose face cannot be opened is not resolved.
    DwFontRef font = nullptr;
    const Face* face = nullptr;
    float size = 0;
    RGBColor color {};
    bool isUnderlined = false;
    /// Added after each character: condensing, extending and the stream shifts.
    float spacing = 0;
    /// Added between clusters.
    float tracking = 0;
    /// Raises the glyphs.
    float rise = 0;
    /// 0 leaves the glyphs' own advances.
    float imposedWidth = 0;
    /// Run over rise: how far a caret leans right for each point up; 0 upright.
    float slant = 0;
    bool substitutesFonts = true;
    std::optional<DwGlyph> glyph;
    std::vector<ShapeFeature> features;
    float ascent = 0;
    float descent = 0;
    float leading = 0;
};

}

struct OpaqueRunaStyle {
    using Value = std::vector<UInt8>;

    /// A number that grows with every change of any style, so that a layout sees that its styles changed.
    UInt64 Generation() const { return fGeneration; }
    void Changed();

    /// Resolved again after each change. Throws std::bad_alloc when the style's face cannot be opened; the next use
    /// tries again.
    const Text::ResolvedStyle& Resolved() const;

    std::atomic<SInt32> references = 1;
    std::map<RunaAttributeTag, Value> attributes;
    /// In the order they were set; one selector a type.
    std::vector<std::pair<RunaFontFeatureType, RunaFontFeatureSelector>> features;
    std::vector<std::pair<RunaFontVariationAxis, RunaFontVariationValue>> variations;

private:
    UInt64 fGeneration = 0;
    mutable std::optional<Text::ResolvedStyle> fResolved;
};

namespace Text {

/// A legacy feature type and selector, and the OpenType feature that does the same.
struct FeatureMapping {
    RunaFontFeatureType type;
    RunaFontFeatureSelector selector;
    UInt32 tag;
    UInt32 value;
};
std::span<const FeatureMapping> FeatureMappings();

/// The style that text without one is set in: all attributes unset.
RunaStyle DefaultStyle();
bool IsStyle(RunaStyle inStyle);
void RetainStyle(RunaStyle inStyle);
void ReleaseStyle(RunaStyle inStyle);

/// Whether a value can be one of the tag's: paramErr for the wrong size, kRunaInvalidFontErr for a font that does
/// not exist.
OSStatus CheckAttribute(RunaAttributeTag inTag, ByteCount inSize, const void* inValue);

/// Reads one attribute of a style, or its default.
template<typename T>
T AttributeOf(RunaStyle inStyle, RunaAttributeTag inTag)
{
    T value {};
    RunaGetAttribute(inStyle, inTag, sizeof value, &value, nullptr);
    return value;
}

/// Fixed and Fract to floating point and back.
constexpr float FromFixed(Fixed inValue)
{
    return inValue / 65536.0f;
}
constexpr float FromFract(Fract inValue)
{
    return inValue / 1073741824.0f;
}
Fixed ToFixed(double inValue);

}
