// Turns characters into glyphs: direction, a font for each character, and HarfBuzz. Results are cached.
#pragma once

#include <Platform/DwTypes.h>

#include <memory>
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

/// Tabs and line ends are set as spaces; other control characters take no room.
std::shared_ptr<const ShapedText> Shape(DwFontRef inFont, std::u16string_view inText);

/// A character that ends a line wherever it stands.
bool IsLineEnd(char16_t inCharacter);
/// White space that may hang over the end of a line.
bool IsHangingSpace(char16_t inCharacter);

}
