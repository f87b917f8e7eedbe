// A drawing font: one face of a font file, with its outlines and a cache of rendered glyphs.
#pragma once

#include "Dwend/Canvas.h"
#include "Dwend/CharacterMap.h"
#include "Dwend/GlyphMetrics.h"

#include <Platform/DwFont.h>

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

struct FT_FaceRec_;
struct hb_font_t;
struct hb_font_funcs_t;
struct hb_set_t;

struct DwFont : KyRuntimeBase {
    static constexpr const char* kName = "DwFont";
    /// Glyphs are rendered at this many positions between two pixels.
    static constexpr int kPhases = 4;

    /// Lends the one object for that face, which is never freed; null when it cannot be read or has neither outlines
    /// nor a strike of colour glyphs. A face whose file has no tables, such as a Type 1 one, is shaped with FreeType's
    /// characters and advances alone.
    /// The index is FreeType's: a named instance's number is in its high half.
    static DwFontRef Open(const std::string& inPath, int inIndex);

    /// The first glyph with an outline that FreeType finds for a character of a face of tables, which the shaper
    /// must see alike once it is made.
    struct OutlinedGlyph {
        UTF32Char character;
        DwGlyph glyph;
        /// Whether the character is a Unicode one, and whether the glyph has an advance.
        bool isUnicode;
        bool hasAdvance;
    };

    /// A face without a shaper yet is given one when it is first needed.
    DwFont(FT_FaceRec_* inFace, hb_font_t* inShaper, std::optional<OutlinedGlyph> inOutlined, std::string inPath,
        int inIndex);

    /// The shaping library's functions for faces without tables, which read what FreeType gives of them. The library
    /// hands out its empty functions, which do nothing, when memory is short for new ones: they are made as it is
    /// loaded, so that a shortage at the first face without tables does not leave every such face without glyphs.
    static hb_font_funcs_t* UntabledFunctions();

    /// The shaping library's font of the face, made at its first use, which loads the library. Throws std::bad_alloc
    /// when memory is too short to make it now; the next use makes it again.
    hb_font_t* Shaper() const;

    /// 0 when the face has none. Those of Basic Latin, which nearly all text asks for, are looked up once.
    DwGlyph GlyphFor(UTF32Char inCharacter) const;
    /// Adds the characters that the face has glyphs for.
    void CollectCharacters(hb_set_t* ioCharacters) const;
    /// In ems.
    float Advance(DwGlyph inGlyph) const;
    static bool IsPrintableBasicLatin(UTF32Char inCharacter)
    {
        return inCharacter >= kFirstPrintable && inCharacter < kBasicLatinEnd - 1;
    }
    /// Whether each of the units is a printable Basic Latin character.
    static bool AllPrintableBasicLatin(std::u16string_view inUnits);
    /// In ems: the widest advance of the glyphs of printable Basic Latin characters.
    float WidestBasicLatinAdvance() const;
    /// Whether the face has a glyph for every printable Basic Latin character.
    bool HasEveryPrintableBasicLatin() const;
    /// Adds a glyph's outline, through a matrix from ems.
    void AddOutline(DwGlyph inGlyph, const Dwend::Matrix& inMatrix, Dwend::Path& ioPath);
    /// In ems, y upward: the box around a glyph's ink; nothing when it has none.
    std::optional<DwRect> InkBox(DwGlyph inGlyph) const;
    /// How far its caret leans: run over rise.
    float CaretSlant() const;
    /// The bytes of one of the face's tables, by its tag, as they stand in the file; empty when it has none.
    std::span<const UInt8> Table(UInt32 inTag) const;

    /// The glyph that the shaper gives a character the face lacks. Whatever the face draws for it, its pixels and its
    /// outline are an empty box inside the face's ascent and descent, so that a character that no font has shows
    /// where it stands without covering the lines around it.
    static constexpr DwGlyph kMissingGlyph = 0;
    /// That box, in ems with y upward.
    struct MissingMark {
        DwRect box;
        double thickness;
        /// Its four sides, which do not overlap.
        std::array<DwRect, 4> Sides() const;
    };
    MissingMark MarkForMissing() const;

    /// Whether its glyphs are pictures in their own colours: drawn from a strike of pixels and scaled to each size,
    /// or painted at each size from layers of outlines, each in a colour of the face's palette.
    bool HasColourGlyphs() const { return fStrikePixels > 0; }
    /// The size of an em in the pixels of the strike that a colour glyph is scaled and turned from: the face's own,
    /// or for a face of coloured layers the size that they are painted at for it; 0 when the face draws in one colour.
    int StrikePixels() const { return fStrikePixels; }

    /// Where the face was read from.
    const std::string& FilePath() const { return fPath; }
    int FileIndex() const { return fIndex; }

    /// The same face for cairo, which reads the file itself; null when it cannot. Made once and never freed.
    cairo_font_face_t* CairoFace();
    /// A face for cairo whose every glyph is this face's missing-character mark, so that a text target shows the mark
    /// that the screen does, with the characters that it stands for; null when it cannot be made. Made once and never
    /// freed.
    cairo_font_face_t* MissingMarkFace();

    /// A rendered glyph, with its tint when it is small enough for one to be kept, or a colour glyph's pixels.
    struct Rendered {
        Dwend::Coverage coverage;
        std::optional<Dwend::Tint> tint;
        /// Empty unless the glyph is a colour one, whose coverage is then empty.
        Dwend::ColourPixels colour;

        /// Where it has pixels.
        const Dwend::PixelBox& Box() const { return colour.IsEmpty() ? coverage.box : colour.box; }
    };

    /// Gives rendered glyphs of any font, which stay valid as long as it lives.
    class Renderer {
    public:
        Renderer();
        /// The coverage, or the colour glyph's pixels, is placed for an origin at (0, 0), moved right by inPhase parts
        /// of a pixel. A colour glyph is always smoothed.
        Rendered& Render(DwFont& ioFont, DwGlyph inGlyph, double inPixelSize, int inPhase, bool inAntialias);

    private:
        std::lock_guard<std::mutex> fLock;
    };

    const SInt32 unitsPerEm;
    DwFontHMetrics metrics;
    /// In ems: how far below the baseline the underline's middle lies, and its thickness.
    float underlineDepth;
    float underlineThickness;

private:
    /// Renders a glyph at a size in 64ths of a pixel, and sets the bytes that it holds; false when FreeType could
    /// not, which it may answer for want of memory under another name.
    bool RenderInto(
        Rendered& outRendered, DwGlyph inGlyph, int inSize, int inPhase, bool inAntialias, size_t& outBytes);
    /// These give nothing when FreeType cannot render the glyph.
    std::optional<Dwend::Coverage> Rasterize(DwGlyph inGlyph, int inSize, int inPhase, bool inAntialias);
    /// A colour glyph at a size in 64ths of a pixel, scaled from the strike or painted from its layers; empty when it
    /// has no pixels.
    std::optional<Dwend::ColourPixels> RasterizeColour(DwGlyph inGlyph, int inSize, int inPhase);
    std::optional<Dwend::ColourPixels> RasterizeLayers(DwGlyph inGlyph, int inSize, int inPhase);
    /// False when FreeType could not.
    bool SetFaceSize(int inSize);
    /// The missing-character mark at a size in 64ths of a pixel, its sides on whole pixels.
    Dwend::Coverage RasterizeMissing(int inSize, int inPhase) const;

    static constexpr UTF32Char kBasicLatinEnd = 0x80;
    static constexpr UTF32Char kFirstPrintable = 0x20;

    DwGlyph LookUpGlyph(UTF32Char inCharacter) const;
    void FindBasicLatin() const;

    FT_FaceRec_* const fFace;
    const std::string fPath;
    const int fIndex;
    int fFaceSize = 0;
    const int fStrikePixels;
    const bool fHasColourLayers;
    const std::optional<OutlinedGlyph> fOutlined;
    mutable std::mutex fShaperMaking;
    mutable std::atomic<hb_font_t*> fShaper;
    /// The face's own map of its characters, where it is read here as the shaper reads it.
    const std::optional<Dwend::CharacterMap> fCharacters;
    /// Its advances and ink boxes, where they are read here as the shaper reads them.
    const Dwend::GlyphMetrics fGlyphMetrics;
    std::once_flag fCairoFaceMade;
    cairo_font_face_t* fCairoFace = nullptr;
    std::once_flag fMissingMarkFaceMade;
    cairo_font_face_t* fMissingMarkFace = nullptr;
    mutable std::once_flag fBasicLatinOnce;
    mutable std::atomic<bool> fBasicLatinFound = false;
    mutable std::array<DwGlyph, kBasicLatinEnd> fBasicLatin {};
    mutable float fWidestBasicLatin = 0;
    mutable bool fHasEveryPrintableBasicLatin = false;
    std::unordered_map<UInt64, Rendered> fRendered;
    /// The glyphs rendered lately, by their keys, in front of the map: text asks for the same few glyphs again and
    /// again, and the map's nodes lie far apart. An entry lives as long as its glyph in the map.
    static constexpr size_t kRecentRendered = 256;
    std::array<std::pair<UInt64, Rendered*>, kRecentRendered> fRecent {};
};
