// A face's advances and ink boxes, read from the face's own tables the way the shaping library reads them.
#pragma once

#include <Platform/DwTypes.h>

#include <optional>
#include <span>

namespace Dwend {

/// In the face's units, y upward, as the shaping library gives a glyph's extents.
struct GlyphBox {
    SInt32 left;
    SInt32 top;
    SInt32 width;
    /// Down from the top: 0 or less.
    SInt32 height;
};

/// The horizontal metrics of a face's glyphs, and the boxes of its outlines of quadratic curves.
class GlyphMetrics {
public:
    /// Reads the face of a font file by FreeType's index. A face with variations, whose metrics the library varies,
    /// is read by the library alone.
    explicit GlyphMetrics(std::span<const UInt8> inFile, int inIndex);

    /// None when it is not read here: the face has no such glyph, or variations.
    std::optional<SInt32> Advance(DwGlyph inGlyph) const;
    /// None when it is not read here: the face draws its glyphs in colour or from other outlines, has variations or
    /// no such glyph. An empty box for a glyph without ink.
    std::optional<GlyphBox> InkBox(DwGlyph inGlyph) const;

private:
    std::span<const UInt8> fMetrics;
    std::span<const UInt8> fLocations;
    std::span<const UInt8> fOutlines;
    UInt16 fLongMetrics = 0;
    size_t fMeasuredGlyphs = 0;
    UInt16 fGlyphCount = 0;
    bool fHasLongLocations = false;
    bool fReadsOutlines = false;
};

}
