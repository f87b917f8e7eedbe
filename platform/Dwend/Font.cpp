// Reading faces and rendering their glyphs with FreeType.

#include "Dwend/Font.h"
#include "Dwend/FontTables.h"

#include "Dwend/CairoLibrary.h"
#include "Dwend/ShapingLibrary.h"
#include "Support/ByteStream.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "Support/UnitBlocks.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <algorithm>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <hb-ot.h>
#include <hb.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace Dwend;

namespace {

/// FreeType counts in 64ths of a pixel.
constexpr int kSubpixels = 64;
constexpr size_t kRenderedByteLimit = 4 << 20;
/// Text glyphs, whose rows are short, gain from a tint; larger glyphs blend quickly enough row by row.
constexpr int kLargestTintedPixels = 32 * 32;
/// The missing-character mark leaves this share of the face's height free above and below it, and of the glyph's
/// advance beside it; its sides are this share of the face's height thick.
constexpr double kMarkMargin = 0.1;
constexpr double kMarkThickness = 0.06;

/// The modules that every face we set text in needs. FreeType leaves out a module that memory runs short for.
constexpr const char* kNeededModules[] = { "sfnt", "truetype", "cff", "psaux", "psnames", "pshinter", "smooth" };

/// A FreeType library with every needed module; null while memory is short, so that it is made again next time.
FT_Library NewFreeType()
{
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0)
        return nullptr;
    if (std::ranges::all_of(kNeededModules, [&](const char* inName) { return FT_Get_Module(made, inName) != nullptr; }))
        return made;
    FT_Done_FreeType(made);
    return nullptr;
}

/// FreeType's objects serve one thread at a time, so one lock covers them all.
struct Library {
    Library()
        : freeType(NewFreeType())
    {
    }

    std::mutex mutex;
    FT_Library freeType = nullptr;
    std::map<std::pair<std::string, int>, DwFontRef> fonts;
    size_t renderedBytes = 0;
};

Library& SharedLibrary()
{
    static Immortal<Library> sLibrary;
    return *sLibrary;
}

/// What the shaper asks of a face whose file has no tables, such as a Type 1 one, read once from FreeType, in the
/// face's units.
struct Untabled {
    std::unordered_map<hb_codepoint_t, hb_codepoint_t> glyphs;
    std::vector<hb_position_t> advances;
    std::vector<hb_glyph_extents_t> extents;

    static const Untabled& Of(void* inData) { return *static_cast<const Untabled*>(inData); }
};

std::unique_ptr<Untabled> ReadUntabled(FT_Face inFace)
{
    auto read = std::make_unique<Untabled>();
    FT_UInt glyph = 0;
    for (FT_ULong character = FT_Get_First_Char(inFace, &glyph); glyph != 0;
         character = FT_Get_Next_Char(inFace, character, &glyph))
        read->glyphs.try_emplace(hb_codepoint_t(character), glyph);
    for (FT_Long index = 0; index < inFace->num_glyphs; ++index) {
        const bool loaded = FT_Load_Glyph(inFace, FT_UInt(index), FT_LOAD_NO_SCALE) == 0;
        const FT_Glyph_Metrics& metrics = inFace->glyph->metrics;
        read->advances.push_back(loaded ? hb_position_t(metrics.horiAdvance) : 0);
        read->extents.push_back(loaded
                ? hb_glyph_extents_t { hb_position_t(metrics.horiBearingX), hb_position_t(metrics.horiBearingY),
                    hb_position_t(metrics.width), -hb_position_t(metrics.height) }
                : hb_glyph_extents_t {});
    }
    return read;
}

}

hb_font_funcs_t* DwFont::UntabledFunctions()
{
    // The library is loaded first, which makes them.
    std::ignore = Shaping::hb_font_funcs_get_empty();
    static hb_font_funcs_t* const sFunctions = [] {
        hb_font_funcs_t* functions = Shaping::hb_font_funcs_create();
        Shaping::hb_font_funcs_set_nominal_glyph_func(
            functions,
            [](hb_font_t*, void* inData, hb_codepoint_t inCharacter, hb_codepoint_t* outGlyph, void*) -> hb_bool_t {
                const auto& glyphs = Untabled::Of(inData).glyphs;
                const auto found = glyphs.find(inCharacter);
                *outGlyph = found != glyphs.end() ? found->second : 0;
                return found != glyphs.end();
            },
            nullptr, nullptr);
        Shaping::hb_font_funcs_set_glyph_h_advance_func(
            functions,
            [](hb_font_t*, void* inData, hb_codepoint_t inGlyph, void*) -> hb_position_t {
                const auto& advances = Untabled::Of(inData).advances;
                return inGlyph < advances.size() ? advances[inGlyph] : 0;
            },
            nullptr, nullptr);
        Shaping::hb_font_funcs_set_glyph_extents_func(
            functions,
            [](hb_font_t*, void* inData, hb_codepoint_t inGlyph, hb_glyph_extents_t* outExtents, void*) -> hb_bool_t {
                const auto& extents = Untabled::Of(inData).extents;
                if (inGlyph >= extents.size())
                    return false;
                *outExtents = extents[inGlyph];
                return true;
            },
            nullptr, nullptr);
        Shaping::hb_font_funcs_make_immutable(functions);
        return functions;
    }();
    return sFunctions;
}

namespace {

/// A shaper for a face whose file has no tables: its characters and advances come from FreeType. What it asks of
/// FreeType is read before it is made, so that a shortage on the way leaves nothing behind.
hb_font_t* ShaperWithoutTables(FT_Face inFace)
{
    hb_font_funcs_t* const functions = DwFont::UntabledFunctions();
    std::unique_ptr<Untabled> read = ReadUntabled(inFace);
    const Shaping::Owned<hb_face_t*, Shaping::hb_face_destroy> tables(Shaping::hb_face_create_for_tables(
        [](hb_face_t*, hb_tag_t, void*) -> hb_blob_t* { return nullptr; }, nullptr, nullptr));
    Shaping::hb_face_set_upem(tables, inFace->units_per_EM);
    Shaping::hb_face_set_glyph_count(tables, unsigned(inFace->num_glyphs));
    hb_font_t* shaper = Shaping::hb_font_create(tables);
    Shaping::hb_font_set_funcs(
        shaper, functions, read.release(), [](void* inData) { delete static_cast<Untabled*>(inData); });
    return shaper;
}

using OwnedFace = Owned<FT_Face, FT_Done_Face>;
using OwnedShaper = Shaping::Owned<hb_font_t*, Shaping::hb_font_destroy>;

/// Hands a face and its shaper, if it has one yet, to a new font; they stay with their owners when it cannot be made.
DwFontRef MadeFont(OwnedFace& ioFace, OwnedShaper& ioShaper, const std::optional<DwFont::OutlinedGlyph>& inOutlined,
    const std::string& inPath, int inIndex)
{
    auto made = Make<DwFont>(ioFace.Get(), ioShaper.Get(), inOutlined, inPath, inIndex);
    std::ignore = ioFace.Leak();
    std::ignore = ioShaper.Leak();
    return made.Leak();
}

/// How many characters are looked at for one whose glyph has an outline.
constexpr int kCharactersToCheck = 64;

/// Whether FreeType has a table of the face, without reading it.
bool HasTable(FT_Face inFace, FT_ULong inTag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(inFace, inTag, 0, nullptr, &length) == 0 && length > 0;
}

/// Finds the first outlined glyph of the face that FreeType sees among the characters looked at, which its shaper must
/// see alike; false when that cannot be told for want of memory.
bool FindOutlinedGlyph(FT_Face inFace, std::optional<DwFont::OutlinedGlyph>& outFound)
{
    outFound.reset();
    FT_UInt glyph = 0;
    FT_ULong character = FT_Get_First_Char(inFace, &glyph);
    for (int checked = 0; glyph != 0 && checked < kCharactersToCheck; ++checked) {
        const FT_Error error = FT_Load_Glyph(inFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        if (error == FT_Err_Out_Of_Memory)
            return false;
        if (error == 0 && inFace->glyph->outline.n_points > 0) {
            const bool isUnicode = inFace->charmap != nullptr && inFace->charmap->encoding == FT_ENCODING_UNICODE;
            outFound = DwFont::OutlinedGlyph { UTF32Char(character), DwGlyph(glyph), isUnicode,
                inFace->glyph->metrics.horiAdvance != 0 };
            return true;
        }
        character = FT_Get_Next_Char(inFace, character, &glyph);
    }
    return true;
}

/// Whether a shaper sees that glyph as FreeType does: its Unicode character, its advance and its ink.
bool SeesTheOutline(hb_font_t* inShaper, const std::optional<DwFont::OutlinedGlyph>& inOutlined)
{
    if (!inOutlined)
        return true;
    hb_codepoint_t shaped = 0;
    hb_glyph_extents_t extents {};
    return (!inOutlined->isUnicode
               || (Shaping::hb_font_get_nominal_glyph(inShaper, inOutlined->character, &shaped)
                   && shaped == inOutlined->glyph))
        && (!inOutlined->hasAdvance || Shaping::hb_font_get_glyph_h_advance(inShaper, inOutlined->glyph) != 0)
        && Shaping::hb_font_get_glyph_extents(inShaper, inOutlined->glyph, &extents) && extents.width != 0;
}

/// HarfBuzz reads a face's tables at their first use and keeps one that memory ran short for as empty, for the life
/// of the face. They are read here: a shaper that lacks what the file holds is made again next time.
bool ShaperReadTheTables(std::span<const UInt8> inFile, int inIndex, hb_font_t* inShaper,
    const std::optional<DwFont::OutlinedGlyph>& inOutlined)
{
    hb_face_t* tables = Shaping::hb_font_get_face(inShaper);
    if ((!FaceTable(inFile, inIndex, TableTag("GSUB")).empty() && !Shaping::hb_ot_layout_has_substitution(tables))
        || (!FaceTable(inFile, inIndex, TableTag("GPOS")).empty() && !Shaping::hb_ot_layout_has_positioning(tables)))
        return false;
    return SeesTheOutline(inShaper, inOutlined);
}

/// The shaper of a face of tables, which reads the file where FreeType does; null when memory was too short.
hb_font_t* ShaperOfTables(
    std::span<const UInt8> inFile, int inIndex, const std::optional<DwFont::OutlinedGlyph>& inOutlined)
{
    const Shaping::Owned<hb_blob_t*, Shaping::hb_blob_destroy> file(
        Shaping::hb_blob_create(reinterpret_cast<const char*>(inFile.data()), unsigned(inFile.size()),
            HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const Shaping::Owned<hb_face_t*, Shaping::hb_face_destroy> tables(Shaping::hb_face_create(file, LowHalf(inIndex)));
    OwnedShaper shaper(Shaping::hb_font_create(tables));
    if (tables.Get() == Shaping::hb_face_get_empty() || shaper.Get() == Shaping::hb_font_get_empty())
        return nullptr;
    if (const int instance = HighHalf(inIndex); instance != 0)
        Shaping::hb_font_set_var_named_instance(shaper, instance - 1);
    Shaping::hb_font_make_immutable(shaper);
    if (!ShaperReadTheTables(inFile, inIndex, shaper, inOutlined))
        return nullptr;
    return shaper.Leak();
}

/// Whether the face's glyphs are colour pictures in strikes of pixels, with no outlines to scale.
bool IsColourStrikeFace(FT_Face inFace)
{
    return !FT_IS_SCALABLE(inFace) && FT_IS_SFNT(inFace) && FT_HAS_COLOR(inFace) && FT_HAS_FIXED_SIZES(inFace);
}

/// Whether the face's colour glyphs are layers of outlines, each filled in a colour of the face's palette.
bool IsColourLayerFace(FT_Face inFace)
{
    return FT_IS_SCALABLE(inFace) && FT_IS_SFNT(inFace) && FT_HAS_COLOR(inFace)
        && HasTable(inFace, FT_MAKE_TAG('C', 'O', 'L', 'R'));
}

/// The em, in pixels, at which the layers of a glyph too large to paint at its own size, or turned, are painted to be
/// scaled and turned from.
constexpr int kLayerStrikePixels = 256;

/// The em in pixels of the strike that a face's colour glyphs are scaled and turned from; 0 when it has none.
int StrikePixelsOf(FT_Face inFace)
{
    if (IsColourStrikeFace(inFace))
        return inFace->size->metrics.y_ppem;
    return IsColourLayerFace(inFace) ? kLayerStrikePixels : 0;
}

/// Chooses the largest strike of such a face, which keeps the most detail when it is scaled; false when FreeType
/// cannot.
bool SelectLargestStrike(FT_Face inFace)
{
    const std::span strikes(inFace->available_sizes, size_t(inFace->num_fixed_sizes));
    const auto largest = std::ranges::max_element(strikes, {}, &FT_Bitmap_Size::y_ppem);
    return FT_Select_Size(inFace, FT_Int(largest - strikes.begin())) == 0;
}

/// A font file mapped for reading, unmapped unless it is kept.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    ~MappedFile()
    {
        if (fBytes != nullptr)
            munmap(fBytes, fSize);
    }

    /// False when memory was too short; empty when the file cannot be read or holds no bytes.
    bool Map(const std::string& inPath)
    {
        const int file = open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return errno != ENOMEM;
        ScopeExit closing([file] { close(file); });
        struct stat status { };
        if (fstat(file, &status) != 0 || status.st_size <= 0)
            return true;
        void* const bytes = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
        if (bytes == MAP_FAILED)
            return errno != ENOMEM;
        fBytes = bytes;
        fSize = size_t(status.st_size);
        return true;
    }

    const FT_Byte* Bytes() const { return static_cast<const FT_Byte*>(fBytes); }
    size_t Size() const { return fSize; }
    /// The face that reads it keeps it mapped, as long as the process lives.
    void Keep() { fBytes = nullptr; }

private:
    void* fBytes = nullptr;
    size_t fSize = 0;
};

/// The face in the file; null when the file holds none that can be used, and nothing when memory ran short while
/// reading it, so that it is read again at its next use. Only a face without tables, or of colour strikes, is given its
/// shaper now: the others are set with their own tables, and their shaper is made when it is first needed.
std::optional<DwFontRef> ReadFont(FT_Library inLibrary, const std::string& inPath, int inIndex)
{
    if (inLibrary == nullptr)
        return std::nullopt;
    MappedFile file;
    if (!file.Map(inPath))
        return std::nullopt;
    if (file.Size() == 0)
        return nullptr;
    OwnedFace face;
    const FT_Error error = FT_New_Memory_Face(inLibrary, file.Bytes(), FT_Long(file.Size()), inIndex, face.Out());
    if (error == FT_Err_Out_Of_Memory)
        return std::nullopt;
    if (error != 0 || !(FT_IS_SCALABLE(face.Get()) || IsColourStrikeFace(face)))
        return nullptr;
    if (IsColourStrikeFace(face) && !SelectLargestStrike(face))
        return nullptr;
    OwnedShaper shaper;
    std::optional<DwFont::OutlinedGlyph> outlined;
    if (!FT_IS_SFNT(face.Get())) {
        shaper = OwnedShaper(ShaperWithoutTables(face));
        if (shaper.Get() == Shaping::hb_font_get_empty())
            return std::nullopt;
        Shaping::hb_font_make_immutable(shaper);
    } else if (!FindOutlinedGlyph(face, outlined)) {
        return std::nullopt;
    } else if (IsColourStrikeFace(face)) {
        shaper = OwnedShaper(ShaperOfTables({ file.Bytes(), file.Size() }, inIndex, outlined));
        if (shaper.Get() == nullptr)
            return std::nullopt;
    }
    const DwFontRef made = MadeFont(face, shaper, outlined, inPath, inIndex);
    file.Keep();
    return made;
}

struct OutlineSink {
    static OutlineSink& Of(void* inInfo) { return *static_cast<OutlineSink*>(inInfo); }

    Path& path;
    Matrix matrix;
    bool hasContour = false;
};

Vector ToVector(const FT_Vector* inPoint)
{
    return { double(inPoint->x), double(inPoint->y) };
}

constexpr FT_Outline_Funcs kOutlineCallbacks {
    .move_to =
        [](const FT_Vector* inPoint, void* inInfo) {
            OutlineSink& sink = OutlineSink::Of(inInfo);
            if (std::exchange(sink.hasContour, true))
                sink.path.Close();
            sink.path.MoveTo(sink.matrix, ToVector(inPoint));
            return 0;
        },
    .line_to =
        [](const FT_Vector* inPoint, void* inInfo) {
            OutlineSink& sink = OutlineSink::Of(inInfo);
            sink.path.LineTo(sink.matrix, ToVector(inPoint));
            return 0;
        },
    .conic_to =
        [](const FT_Vector* inControl, const FT_Vector* inPoint, void* inInfo) {
            OutlineSink& sink = OutlineSink::Of(inInfo);
            sink.path.QuadCurveTo(sink.matrix, ToVector(inControl), ToVector(inPoint));
            return 0;
        },
    .cubic_to =
        [](const FT_Vector* inControl1, const FT_Vector* inControl2, const FT_Vector* inPoint, void* inInfo) {
            OutlineSink& sink = OutlineSink::Of(inInfo);
            sink.path.CurveTo(sink.matrix, ToVector(inControl1), ToVector(inControl2), ToVector(inPoint));
            return 0;
        },
};

/// How much of the span from inStart to inEnd lies within the pixel at inPixel.
double Overlap(int inPixel, double inStart, double inEnd)
{
    return std::max(0.0, std::min(inEnd, inPixel + 1.0) - std::max(inStart, double(inPixel)));
}

/// A strike's pixels scaled into a box, moved right by a shift: each pixel is the mean of the strike's pixels under
/// it, each weighted by how much of it lies there. Premultiplied pixels average as they are.
ColourPixels ScaledByArea(const ColourPixels& inStrike, double inScale, double inShift, const PixelBox& inBox)
{
    constexpr int kChannels = 4;
    constexpr int kChannelBits = 8;
    ColourPixels scaled(inBox);
    for (int y = inBox.top; y < inBox.bottom; ++y) {
        const double top = y / inScale;
        const double bottom = (y + 1) / inScale;
        const int firstRow = std::max(inStrike.box.top, int(std::floor(top)));
        const int endRow = std::min(inStrike.box.bottom, int(std::ceil(bottom)));
        for (int x = inBox.left; x < inBox.right; ++x) {
            const double left = (x - inShift) / inScale;
            const double right = (x + 1 - inShift) / inScale;
            const int firstColumn = std::max(inStrike.box.left, int(std::floor(left)));
            const int endColumn = std::min(inStrike.box.right, int(std::ceil(right)));
            std::array<double, kChannels> sums {};
            for (int row = firstRow; row < endRow; ++row) {
                const double height = Overlap(row, top, bottom);
                for (int column = firstColumn; column < endColumn; ++column) {
                    const double weight = height * Overlap(column, left, right);
                    const UInt32 pixel = *inStrike.At(column, row);
                    for (int channel = 0; channel < kChannels; ++channel)
                        sums[channel] += weight * (pixel >> (channel * kChannelBits) & kOpaque);
                }
            }
            const double area = (right - left) * (bottom - top);
            UInt32 mean = 0;
            for (int channel = 0; channel < kChannels; ++channel)
                mean |= std::min(kOpaque, UInt32(std::lround(sums[channel] / area))) << (channel * kChannelBits);
            *scaled.At(x, y) = mean;
        }
    }
    return scaled;
}

}

DwFontRef DwFont::Open(const std::string& inPath, int inIndex)
{
    Library& library = SharedLibrary();
    const std::lock_guard lock(library.mutex);
    if (const auto kept = library.fonts.find({ inPath, inIndex }); kept != library.fonts.end())
        return kept->second;
    if (library.freeType == nullptr)
        library.freeType = NewFreeType();
    // The font's place is made before it is read, so that a font once read is always kept: the library's from here
    // on, for the process. A file that is no font is kept as none; one that memory ran short for gives its place up
    // and is read again next time.
    const auto place = library.fonts.try_emplace({ inPath, inIndex }, nullptr).first;
    ScopeExit giveUp([&] { library.fonts.erase(place); });
    const std::optional<DwFontRef> read = ReadFont(library.freeType, inPath, inIndex);
    if (!read)
        return nullptr;
    giveUp.Dismiss();
    return place->second = *read;
}

namespace {

/// FreeType has no em for a face of strikes alone: the shaper's, from the face's tables, stands in for it.
SInt32 UnitsPerEmOf(FT_Face inFace, hb_font_t* inShaper)
{
    return IsColourStrikeFace(inFace) ? SInt32(Shaping::hb_face_get_upem(Shaping::hb_font_get_face(inShaper)))
                                      : inFace->units_per_EM;
}

/// The face's measures in its units. Those of a face of strikes come from the strike chosen, whose lines a scaled
/// glyph keeps to.
DwFontHMetrics HMetricsOf(FT_Face inFace, SInt32 inUnitsPerEm)
{
    if (!IsColourStrikeFace(inFace)) {
        return { inFace->ascender, inFace->descender,
            std::max(0, inFace->height - inFace->ascender + inFace->descender), inFace->max_advance_width };
    }
    const FT_Size_Metrics& strike = inFace->size->metrics;
    const auto units = [&](FT_Pos inPixels) {
        return SInt32(std::lround(double(inPixels) * inUnitsPerEm / (double(strike.y_ppem) * kSubpixels)));
    };
    const FT_Bitmap_Size& widest = *std::ranges::max_element(
        std::span(inFace->available_sizes, size_t(inFace->num_fixed_sizes)), {}, &FT_Bitmap_Size::y_ppem);
    return { units(strike.ascender), units(strike.descender),
        std::max(0, units(strike.height - strike.ascender + strike.descender)),
        units(FT_Pos(widest.width) * kSubpixels) };
}

/// In the face's units: the underline's position and thickness. A face of strikes has them from its tables, or as the
/// shaper would guess them.
std::pair<hb_position_t, hb_position_t> UnderlineOf(FT_Face inFace, hb_font_t* inShaper)
{
    if (!IsColourStrikeFace(inFace))
        return { inFace->underline_position, inFace->underline_thickness };
    hb_position_t position = 0;
    hb_position_t thickness = 0;
    Shaping::hb_ot_metrics_get_position_with_fallback(inShaper, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &position);
    Shaping::hb_ot_metrics_get_position_with_fallback(inShaper, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &thickness);
    return { position, thickness };
}

/// The bytes of a face's file, where it has tables.
std::span<const UInt8> TabledFileOf(FT_Face inFace)
{
    if (!FT_IS_SFNT(inFace) || inFace->stream == nullptr || inFace->stream->base == nullptr)
        return {};
    return { inFace->stream->base, inFace->stream->size };
}

/// The map of a face of tables, read from its file; none for one without tables.
std::optional<CharacterMap> CharactersOf(FT_Face inFace, int inIndex)
{
    constexpr size_t kGlyphCountPlace = 4;
    const std::span<const UInt8> file = TabledFileOf(inFace);
    if (file.empty())
        return std::nullopt;
    BigEndianReader profile(FaceTable(file, inIndex, TableTag("maxp")));
    profile.Skip(kGlyphCountPlace);
    return CharacterMap::Of(FaceTable(file, inIndex, TableTag("cmap")), profile.Read<UInt16>());
}

/// In ems, y upward, from the face's units.
DwRect BoxInEms(const GlyphBox& inBox, SInt32 inUnitsPerEm)
{
    const float scale = 1.0f / float(inUnitsPerEm);
    return DwRectMake(float(inBox.left) * scale, float(inBox.top + inBox.height) * scale, float(inBox.width) * scale,
        float(-inBox.height) * scale);
}

}

DwFont::DwFont(
    FT_Face inFace, hb_font_t* inShaper, std::optional<OutlinedGlyph> inOutlined, std::string inPath, int inIndex)
    : unitsPerEm(UnitsPerEmOf(inFace, inShaper))
    , metrics(HMetricsOf(inFace, unitsPerEm))
    , underlineDepth(-float(UnderlineOf(inFace, inShaper).first) / unitsPerEm)
    , underlineThickness(float(UnderlineOf(inFace, inShaper).second) / unitsPerEm)
    , fFace(inFace)
    , fPath(std::move(inPath))
    , fIndex(inIndex)
    , fStrikePixels(StrikePixelsOf(inFace))
    , fHasColourLayers(IsColourLayerFace(inFace))
    , fOutlined(inOutlined)
    , fShaper(inShaper)
    , fCharacters(CharactersOf(inFace, inIndex))
    , fGlyphMetrics(TabledFileOf(inFace), inIndex)
{
}

hb_font_t* DwFont::Shaper() const
{
    if (hb_font_t* const made = fShaper.load(std::memory_order_acquire))
        return made;
    const std::lock_guard making(fShaperMaking);
    if (hb_font_t* const made = fShaper.load(std::memory_order_relaxed))
        return made;
    hb_font_t* const made = ShaperOfTables(TabledFileOf(fFace), fIndex, fOutlined);
    if (made == nullptr)
        throw std::bad_alloc();
    fShaper.store(made, std::memory_order_release);
    return made;
}

cairo_font_face_t* DwFont::CairoFace()
{
    std::call_once(fCairoFaceMade, [this] {
        const Owned<FcPattern*, FcPatternDestroy> pattern(FcPatternCreate());
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(fPath.c_str()));
        FcPatternAddInteger(pattern, FC_INDEX, fIndex);
        cairo_font_face_t* face = Cairo::cairo_ft_font_face_create_for_pattern(pattern);
        if (Cairo::cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS)
            fCairoFace = face;
        else
            Cairo::cairo_font_face_destroy(face);
    });
    return fCairoFace;
}

namespace {

const cairo_user_data_key_t kMarkedFontKey {};

/// Draws the mark of the face that the user face stands for, in cairo's font space: ems with y downward.
cairo_status_t RenderMissingMark(
    cairo_scaled_font_t* inFont, unsigned long, cairo_t* ioContext, cairo_text_extents_t* outExtents)
{
    const auto* font = static_cast<const DwFont*>(
        Cairo::cairo_font_face_get_user_data(Cairo::cairo_scaled_font_get_font_face(inFont), &kMarkedFontKey));
    if (font == nullptr)
        return CAIRO_STATUS_USER_FONT_ERROR;
    const DwFont::MissingMark mark = font->MarkForMissing();
    for (const DwRect& side : mark.Sides())
        Cairo::cairo_rectangle(
            ioContext, side.origin.x, -(side.origin.y + side.size.height), side.size.width, side.size.height);
    Cairo::cairo_fill(ioContext);
    outExtents->x_advance = font->Advance(DwFont::kMissingGlyph);
    return CAIRO_STATUS_SUCCESS;
}

}

cairo_font_face_t* DwFont::MissingMarkFace()
{
    std::call_once(fMissingMarkFaceMade, [this] {
        cairo_font_face_t* face = Cairo::cairo_user_font_face_create();
        Cairo::cairo_user_font_face_set_render_glyph_func(face, RenderMissingMark);
        // The font is never freed, so the face may point at it.
        if (Cairo::cairo_font_face_set_user_data(face, &kMarkedFontKey, this, nullptr) == CAIRO_STATUS_SUCCESS
            && Cairo::cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS)
            fMissingMarkFace = face;
        else
            Cairo::cairo_font_face_destroy(face);
    });
    return fMissingMarkFace;
}

std::span<const UInt8> DwFont::Table(UInt32 inTag) const
{
    return FaceTable(TabledFileOf(fFace), fIndex, inTag);
}

float DwFont::CaretSlant() const
{
    constexpr size_t kHeaderSize = 36;
    constexpr size_t kRisePlace = 18;
    // Variations may change it: the shaper reads it then.
    if (Table(TableTag("fvar")).empty()) {
        BigEndianReader header(Table(TableTag("hhea")));
        if (header.Remaining() < kHeaderSize)
            return 0;
        header.Skip(kRisePlace);
        const SInt16 rise = header.Read<SInt16>();
        const SInt16 run = header.Read<SInt16>();
        return rise == 0 ? 0 : float(run) / float(rise);
    }
    hb_position_t rise = 0;
    hb_position_t run = 0;
    if (!Shaping::hb_ot_metrics_get_position(Shaper(), HB_OT_METRICS_TAG_HORIZONTAL_CARET_RISE, &rise)
        || !Shaping::hb_ot_metrics_get_position(Shaper(), HB_OT_METRICS_TAG_HORIZONTAL_CARET_RUN, &run) || rise == 0)
        return 0;
    return float(run) / float(rise);
}

DwGlyph DwFont::GlyphFor(UTF32Char inCharacter) const
{
    if (inCharacter >= kBasicLatinEnd)
        return LookUpGlyph(inCharacter);
    FindBasicLatin();
    return fBasicLatin[inCharacter];
}

bool DwFont::AllPrintableBasicLatin(std::u16string_view inUnits)
{
    using namespace UnitBlocks;
    const auto mayStray = [](Block inBlock) { return ~Within(inBlock, kFirstPrintable, kBasicLatinEnd - 2); };
    const auto strays = [](char16_t inUnit) { return !IsPrintableBasicLatin(inUnit); };
    return FindFirst(inUnits.data(), inUnits.size(), mayStray, strays) == inUnits.size();
}

float DwFont::WidestBasicLatinAdvance() const
{
    FindBasicLatin();
    return fWidestBasicLatin;
}

bool DwFont::HasEveryPrintableBasicLatin() const
{
    FindBasicLatin();
    return fHasEveryPrintableBasicLatin;
}

void DwFont::FindBasicLatin() const
{
    // The flag is read first: each call_once sets thread-local state, which costs as much as the lookup saves.
    if (fBasicLatinFound.load(std::memory_order_acquire))
        return;
    std::call_once(fBasicLatinOnce, [this] {
        fHasEveryPrintableBasicLatin = true;
        for (UTF32Char character = 0; character < kBasicLatinEnd; ++character) {
            fBasicLatin[character] = LookUpGlyph(character);
            if (IsPrintableBasicLatin(character) && fBasicLatin[character] != 0)
                fWidestBasicLatin = std::max(fWidestBasicLatin, Advance(fBasicLatin[character]));
            else if (IsPrintableBasicLatin(character))
                fHasEveryPrintableBasicLatin = false;
        }
        fBasicLatinFound.store(true, std::memory_order_release);
    });
}

DwGlyph DwFont::LookUpGlyph(UTF32Char inCharacter) const
{
    if (fCharacters)
        return fCharacters->GlyphFor(inCharacter);
    hb_codepoint_t glyph = 0;
    return Shaping::hb_font_get_nominal_glyph(Shaper(), inCharacter, &glyph) ? DwGlyph(glyph) : 0;
}

void DwFont::CollectCharacters(hb_set_t* ioCharacters) const
{
    if (fCharacters)
        return fCharacters->EachCharacter(
            [&](UTF32Char inCharacter) { Shaping::hb_set_add(ioCharacters, inCharacter); });
    if (FT_IS_SFNT(fFace))
        return Shaping::hb_face_collect_unicodes(Shaping::hb_font_get_face(Shaper()), ioCharacters);
    const std::lock_guard lock(SharedLibrary().mutex);
    FT_UInt glyph = 0;
    for (FT_ULong character = FT_Get_First_Char(fFace, &glyph); glyph != 0;
         character = FT_Get_Next_Char(fFace, character, &glyph))
        Shaping::hb_set_add(ioCharacters, hb_codepoint_t(character));
}

float DwFont::Advance(DwGlyph inGlyph) const
{
    if (const std::optional<SInt32> advance = fGlyphMetrics.Advance(inGlyph))
        return float(*advance) / unitsPerEm;
    return float(Shaping::hb_font_get_glyph_h_advance(Shaper(), inGlyph)) / unitsPerEm;
}

void DwFont::AddOutline(DwGlyph inGlyph, const Matrix& inMatrix, Path& ioPath)
{
    if (inGlyph == kMissingGlyph) {
        for (const DwRect& side : MarkForMissing().Sides())
            ioPath.AddRect(inMatrix, side);
        return;
    }
    const std::lock_guard lock(SharedLibrary().mutex);
    if (FT_Load_Glyph(fFace, inGlyph, FT_LOAD_NO_SCALE) != 0)
        return;
    OutlineSink sink { ioPath, Matrix { 1.0 / unitsPerEm, 0, 0, 1.0 / unitsPerEm, 0, 0 } * inMatrix };
    FT_Outline_Decompose(&fFace->glyph->outline, &kOutlineCallbacks, &sink);
    if (sink.hasContour)
        ioPath.Close();
}

std::optional<DwRect> DwFont::InkBox(DwGlyph inGlyph) const
{
    if (inGlyph == kMissingGlyph)
        return MarkForMissing().box;
    std::optional<GlyphBox> box = fGlyphMetrics.InkBox(inGlyph);
    if (!box) {
        hb_glyph_extents_t extents;
        if (!Shaping::hb_font_get_glyph_extents(Shaper(), inGlyph, &extents))
            return std::nullopt;
        box = GlyphBox { extents.x_bearing, extents.y_bearing, extents.width, extents.height };
    }
    if (box->width == 0)
        return std::nullopt;
    return BoxInEms(*box, unitsPerEm);
}

DwFont::MissingMark DwFont::MarkForMissing() const
{
    const double ascent = double(metrics.ascent) / unitsPerEm;
    const double descent = -double(metrics.descent) / unitsPerEm;
    const double height = std::max(0.0, ascent + descent);
    const double advance = Advance(kMissingGlyph);
    const DwRect box = DwRectMake(float(advance * kMarkMargin), float(-descent + height * kMarkMargin),
        float(advance * (1 - 2 * kMarkMargin)), float(height * (1 - 2 * kMarkMargin)));
    return { box, std::min({ height * kMarkThickness, box.size.width / 2.0, box.size.height / 2.0 }) };
}

std::array<DwRect, 4> DwFont::MissingMark::Sides() const
{
    const auto side = float(thickness);
    const float x = box.origin.x;
    const float y = box.origin.y;
    const float width = box.size.width;
    const float inner = std::max(0.0f, box.size.height - 2 * side);
    return { DwRectMake(x, y, width, side), DwRectMake(x, y + side + inner, width, side),
        DwRectMake(x, y + side, side, inner), DwRectMake(x + width - side, y + side, side, inner) };
}

Coverage DwFont::RasterizeMissing(int inSize, int inPhase) const
{
    const MissingMark mark = MarkForMissing();
    const double scale = double(inSize) / kSubpixels;
    const double shift = double(inPhase) / kPhases;
    // Rows run downward from the baseline.
    const PixelBox box { Box::Round(mark.box.origin.x * scale + shift),
        Box::Round(-(mark.box.origin.y + mark.box.size.height) * scale),
        Box::Round((mark.box.origin.x + mark.box.size.width) * scale + shift), Box::Round(-mark.box.origin.y * scale) };
    if (box.IsEmpty())
        return {};
    const int side = std::max(1, Box::Round(mark.thickness * scale));
    Coverage coverage(box);
    for (int y = box.top; y < box.bottom; ++y) {
        const bool isEdge = y < box.top + side || y >= box.bottom - side;
        for (int x = box.left; x < box.right; ++x) {
            if (isEdge || x < box.left + side || x >= box.right - side)
                *coverage.At(x, y) = kOpaque;
        }
    }
    return coverage;
}

namespace {

/// A slot's colour pixels, which FreeType gives premultiplied, a byte each of blue, green, red and alpha; a glyph of
/// one colour gives its coverage in the foreground's black. Rows run downward from the baseline.
ColourPixels PixelsOf(const FT_GlyphSlot inSlot)
{
    const FT_Bitmap& bitmap = inSlot->bitmap;
    const bool isColour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    ColourPixels pixels(PixelBox { inSlot->bitmap_left, -inSlot->bitmap_top, inSlot->bitmap_left + int(bitmap.width),
        -inSlot->bitmap_top + int(bitmap.rows) });
    if (pixels.IsEmpty() || !(isColour || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY))
        return ColourPixels();
    constexpr int kBlue = 0, kGreen = 1, kRed = 2, kAlpha = 3, kBytesPerPixel = 4;
    for (int y = 0; y < int(bitmap.rows); ++y) {
        const UInt8* source = bitmap.buffer + y * bitmap.pitch;
        UInt32* target = pixels.At(pixels.box.left, pixels.box.top + y);
        for (unsigned x = 0; x < bitmap.width; ++x) {
            target[x] = isColour ? PackPixel(source[kAlpha], source[kRed], source[kGreen], source[kBlue])
                                 : PackPixel(source[0], 0, 0, 0);
            source += isColour ? kBytesPerPixel : 1;
        }
    }
    return pixels;
}

}

bool DwFont::SetFaceSize(int inSize)
{
    if (fFaceSize != inSize) {
        if (FT_Set_Char_Size(fFace, inSize, inSize, 0, 0) != 0)
            return false;
        fFaceSize = inSize;
    }
    return true;
}

std::optional<ColourPixels> DwFont::RasterizeColour(DwGlyph inGlyph, int inSize, int inPhase)
{
    if (fHasColourLayers)
        return RasterizeLayers(inGlyph, inSize, inPhase);
    // The strike was chosen when the face was read, and stays.
    if (FT_Load_Glyph(fFace, inGlyph, FT_LOAD_COLOR) != 0)
        return std::nullopt;
    if (fFace->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        return ColourPixels();
    ColourPixels strike = PixelsOf(fFace->glyph);
    if (strike.IsEmpty())
        return ColourPixels();
    const double scale = double(inSize) / kSubpixels / fStrikePixels;
    const double shift = double(inPhase) / kPhases;
    const PixelBox box { int(std::floor(strike.box.left * scale + shift)), int(std::floor(strike.box.top * scale)),
        int(std::ceil(strike.box.right * scale + shift)), int(std::ceil(strike.box.bottom * scale)) };
    if (box == strike.box && shift == 0 && scale == 1)
        return strike;
    return ScaledByArea(strike, scale, shift, box);
}

std::optional<ColourPixels> DwFont::RasterizeLayers(DwGlyph inGlyph, int inSize, int inPhase)
{
    if (!SetFaceSize(inSize))
        return std::nullopt;
    // FreeType loads each layer again as it paints them: the shift reaches them through the face's transform.
    FT_Vector shift { FT_Pos(inPhase * kSubpixels / kPhases), 0 };
    FT_Set_Transform(fFace, nullptr, &shift);
    const ScopeExit unshift([&] { FT_Set_Transform(fFace, nullptr, nullptr); });
    if (FT_Load_Glyph(fFace, inGlyph, FT_LOAD_COLOR | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_LIGHT) != 0
        || FT_Render_Glyph(fFace->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return std::nullopt;
    return PixelsOf(fFace->glyph);
}

std::optional<Coverage> DwFont::Rasterize(DwGlyph inGlyph, int inSize, int inPhase, bool inAntialias)
{
    if (inGlyph == kMissingGlyph)
        return RasterizeMissing(inSize, inPhase);
    if (!SetFaceSize(inSize))
        return std::nullopt;
    // Smoothed glyphs are hinted only vertically, to keep their spacing; the others need their stems on whole pixels.
    const FT_Int32 hinting =
        inAntialias ? FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_LIGHT : FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(fFace, inGlyph, FT_LOAD_NO_BITMAP | hinting) != 0)
        return std::nullopt;
    FT_GlyphSlot slot = fFace->glyph;
    FT_Outline_Translate(&slot->outline, inPhase * kSubpixels / kPhases, 0);
    if (FT_Render_Glyph(slot, inAntialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return std::nullopt;

    const FT_Bitmap& bitmap = slot->bitmap;
    Coverage coverage(PixelBox { 0, 0, int(bitmap.width), int(bitmap.rows) });
    for (int y = 0; y < coverage.box.bottom; ++y) {
        const UInt8* row = bitmap.buffer + y * bitmap.pitch;
        UInt8* target = coverage.At(0, y);
        for (int x = 0; x < coverage.box.right; ++x)
            target[x] = inAntialias ? row[x] : (row[x / CHAR_BIT] >> (CHAR_BIT - 1 - x % CHAR_BIT) & 1) * kOpaque;
    }
    coverage.box = coverage.box.Offset(slot->bitmap_left, -slot->bitmap_top);
    return coverage;
}

DwFont::Renderer::Renderer()
    : fLock(SharedLibrary().mutex)
{
    Library& library = SharedLibrary();
    if (library.renderedBytes < kRenderedByteLimit)
        return;
    for (const auto& [file, font] : library.fonts) {
        if (font != nullptr) {
            font->fRendered.clear();
            font->fRecent.fill({});
        }
    }
    library.renderedBytes = 0;
}

DwFont::Rendered& DwFont::Renderer::Render(
    DwFont& ioFont, DwGlyph inGlyph, double inPixelSize, int inPhase, bool inAntialias)
{
    const int size = std::max(1, Box::Round(inPixelSize * kSubpixels));
    const UInt64 key = UInt64(size) << 32 | PackHalves(inPhase * 2 + inAntialias, inGlyph);
    // A multiplication spreads the keys of one size over the places, whose number is a power of two.
    static_assert(std::has_single_bit(kRecentRendered));
    constexpr UInt64 kSpread = 0x9E3779B97F4A7C15;
    auto& recent = ioFont.fRecent[(key * kSpread) >> (64 - std::countr_zero(kRecentRendered))];
    if (recent.second != nullptr && recent.first == key)
        return *recent.second;
    const auto [entry, isNew] = ioFont.fRendered.try_emplace(key);
    if (isNew) {
        // A glyph that could not be rendered, which may be for want of memory, is rendered again at its next use.
        ScopeExit forget([&] { ioFont.fRendered.erase(entry); });
        size_t bytes = 0;
        if (!ioFont.RenderInto(entry->second, inGlyph, size, inPhase, inAntialias, bytes)) {
            static Rendered sNothing;
            return sNothing;
        }
        forget.Dismiss();
        SharedLibrary().renderedBytes += sizeof *entry + bytes;
    }
    recent = { key, &entry->second };
    return entry->second;
}

bool DwFont::RenderInto(
    Rendered& outRendered, DwGlyph inGlyph, int inSize, int inPhase, bool inAntialias, size_t& outBytes)
{
    if (HasColourGlyphs() && inGlyph != kMissingGlyph) {
        std::optional<ColourPixels> colour = RasterizeColour(inGlyph, inSize, inPhase);
        if (!colour)
            return false;
        outRendered.colour = std::move(*colour);
        outBytes = outRendered.colour.pixels.size() * sizeof(UInt32);
        return true;
    }
    std::optional<Coverage> coverage = Rasterize(inGlyph, inSize, inPhase, inAntialias);
    if (!coverage)
        return false;
    outRendered.coverage = std::move(*coverage);
    // A tint is counted from the start, as it is made while the glyphs are drawn.
    const auto pixels = size_t(outRendered.coverage.box.Width()) * size_t(outRendered.coverage.box.Height());
    if (pixels <= size_t(kLargestTintedPixels))
        outRendered.tint.emplace();
    outBytes = outRendered.coverage.bytes.size() + (outRendered.tint ? pixels * sizeof(UInt32) : 0);
    return true;
}

DWEND_DEFINE_RETAIN(DwFont)

SInt32 DwFontGetUnitsPerEm(DwFontRef inFont)
{
    return inFont != nullptr ? inFont->unitsPerEm : 0;
}
const DwFontHMetrics* DwFontGetHMetrics(DwFontRef inFont)
{
    return inFont != nullptr ? &inFont->metrics : nullptr;
}
