// A line of glyphs at their sizes, which Lexor and port text both measure and draw.
#pragma once

#include "Text/Shaper.h"

#include <Platform/KyBase.h>

namespace Text {

struct TextStyle {
    DwFontRef font = nullptr;
    float size = 0;
    /// Points added after each character.
    float kern = 0;
    bool isUnderlined = false;
    bool usesContextColor = true;
    /// Each digit of the style's font takes the advance of the widest, centred in it.
    bool hasTabularFigures = false;

    bool operator==(const TextStyle&) const = default;
};

/// In points, all positive.
struct LineMetrics {
    static LineMetrics Of(const TextStyle& inStyle);

    float ascent = 0;
    float descent = 0;
    float leading = 0;
};

class Line {
public:
    /// Adds text whose first character has that index in the whole string.
    void Append(const TextStyle& inStyle, std::u16string_view inText, KyIndex inLocation);

    const KyRange& Range() const { return fRange; }
    const LineMetrics& Metrics() const { return fMetrics; }
    double Width() const { return Width(fRange); }
    double Width(const KyRange& inRange) const;
    double WidthWithoutTrailingSpace() const { return Width(VisibleRange()); }

    /// Characters that are set together, and cannot be parted.
    struct Cluster {
        KyIndex location;
        double width;
    };
    /// In the order of the string.
    std::vector<Cluster> Clusters() const;

    /// Lets white space at the end take no room, unless the line is nothing else.
    void HangTrailingSpace();
    /// Spreads a difference in width over the spaces, or over all clusters when it is negative or there are none.
    void Justify(double inExtra);
    /// Puts another line, if any, in place of a range of the string.
    void Replace(const KyRange& inRange, const Line* inToken);

    /// Draws through the text matrix, which stays as it is.
    void Draw(DwContextRef inContext) const;

private:
    struct Glyph {
        DwFontRef font;
        DwGlyph glyph;
        bool isSpace;
        UInt32 style;
        KyIndex cluster;
        float advance;
        DwPoint offset;
    };

    KyRange VisibleRange() const;
    bool EndsCluster(size_t inIndex) const;
    /// Gives the digits appended from that glyph on the advance of the style's widest digit.
    void SpaceDigitsEvenly(
        const TextStyle& inStyle, std::u16string_view inText, KyIndex inLocation, size_t inFirstGlyph);

    /// From left to right.
    std::vector<Glyph> fGlyphs;
    std::vector<TextStyle> fStyles;
    KyRange fRange {};
    LineMetrics fMetrics;
};

}
