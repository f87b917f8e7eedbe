// Keeping cairo in step with a surface, and the fills that are quicker without it.

#include "Dwend/Canvas.h"

#include "Dwend/RasterComposite.h"
#include "Dwend/RasterSource.h"

#include <array>
#include <cstring>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Dwend {

template<typename Function>
static void ForEachPixel(const Canvas& inCanvas, const PixelBox& inArea, Function inFunction)
{
    for (int y = inArea.top; y < inArea.bottom; ++y)
        std::ranges::for_each(std::span(inCanvas.At(inArea.left, y), inArea.Width()), inFunction);
}

CairoSurface ColourPixels::View() const
{
    const int width = box.Width();
    return CairoSurface(
        Cairo::cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<UInt32*>(pixels.data())),
            CAIRO_FORMAT_ARGB32, width, box.Height(), width * int(sizeof(UInt32))));
}

void ColourPixels::PaintOn(cairo_t* ioCairo, const Matrix& inToTarget, double inAlpha) const
{
    if (IsEmpty())
        return;
    const CairoSurface view = View();
    Cairo::cairo_save(ioCairo);
    Cairo::cairo_transform(ioCairo, &inToTarget);
    Cairo::cairo_set_source_surface(ioCairo, view, box.left, box.top);
    // Pixels shown larger than they are would look blocky, and smaller ones would lose their detail.
    Cairo::cairo_pattern_set_filter(Cairo::cairo_get_source(ioCairo), CAIRO_FILTER_GOOD);
    Cairo::cairo_paint_with_alpha(ioCairo, inAlpha);
    Cairo::cairo_restore(ioCairo);
}

Canvas::Canvas(std::shared_ptr<Surface> inSurface, bool inHasAlpha)
    : fSurface(std::move(inSurface))
    , fHasAlpha(inHasAlpha)
{
}

Canvas::Canvas(const PixelBox& inBox)
    : fSurface(Surface::Create(inBox.Width(), inBox.Height()))
    , fLeft(inBox.left)
    , fBottom(inBox.bottom)
{
    if (!fSurface)
        fSurface = std::make_shared<Surface>();
    // Drawing on it need not say where: its cleared pixels cost nothing to make real.
    fSurface->Pixels();
}

void Canvas::MakeRowsReal(const PixelBox& inBox) const
{
    const bool isDrawn = inBox.top >= fDrawing.top && inBox.bottom <= fDrawing.bottom;
    const PixelBox& rows = isDrawn ? fDrawing : inBox;
    fSurface->MakeReal(SurfaceRow(rows.top), SurfaceRow(rows.bottom));
    fIsDrawingReal = fIsDrawingReal || isDrawn;
}

void Canvas::WillDraw(const PixelBox& inArea)
{
    fSurface->WillDamage(inArea.Offset(-fLeft, fSurface->Height() - fBottom));
    fDrawing = inArea;
    fIsDrawingReal = false;
    if (!fStoresBytes)
        return;
    ForEachPixel(*this, inArea, [](UInt32& ioPixel) {
        const auto* bytes = reinterpret_cast<const UInt8*>(&ioPixel);
        ioPixel = PackPixel(bytes[3], bytes[0], bytes[1], bytes[2]);
    });
}

void Canvas::DidDraw(const PixelBox& inArea)
{
    if (fStoresBytes) {
        ForEachPixel(*this, inArea, [](UInt32& ioPixel) {
            const UInt8 bytes[] = { UInt8(ioPixel >> 16), UInt8(ioPixel >> 8), UInt8(ioPixel),
                UInt8(AlphaOf(ioPixel)) };
            std::memcpy(&ioPixel, bytes, sizeof bytes);
        });
    }
    fDrawn = fDrawn.Union(inArea);
    fDrawing = {};
    fIsDrawingReal = false;
    fSurface->Damage(inArea.Offset(-fLeft, fSurface->Height() - fBottom));
}

cairo_t* Canvas::Prepare(const Clip& inClip)
{
    const PixelBox bounds = Bounds();
    if (!fDrawing.IsEmpty())
        RealBox(fDrawing);
    // cairo's errors are sticky, so a context that met one is replaced.
    if (!fCairo || fCairoGeneration != fSurface->Generation() || Cairo::cairo_status(fCairo) != CAIRO_STATUS_SUCCESS) {
        const CairoSurface view = ViewOfStored(*fSurface, fHasAlpha);
        Cairo::cairo_surface_set_device_offset(view, -bounds.left, -bounds.top);
        fCairo.Reset(Cairo::cairo_create(view));
        fCairoGeneration = fSurface->Generation();
        fCairoClip.reset();
    }
    if (fCairoClip != inClip) {
        fCairoClip.reset();
        inClip.SetOn(fCairo, bounds);
        fCairoClip = inClip;
    }
    return fCairo;
}

SurfaceSource Canvas::CreateSource() const
{
    return { .pixels = fSurface,
        .hasAlpha = fHasAlpha,
        .toPixels = Translation(-Bounds().left, -Bounds().top),
        .filter = Filter::kNearest };
}

void Canvas::Replace(const Clip& inClip, const PixelBox& inArea, UInt32 inPixel)
{
    // Whole bands may take the colour in place of their pixels, and are to be made real again before drawing on.
    fIsDrawingReal = false;
    inClip.ForEachBox(inArea,
        [&](const PixelBox& inBox) { fSurface->Fill(inBox.Offset(-fLeft, fSurface->Height() - fBottom), inPixel); });
}

void Canvas::Composite(const Clip& inClip, const PixelBox& inArea, const Canvas& inSource, float inAlpha)
{
    CompositeRows(
        inClip, inArea.Intersection(inSource.Bounds()), [&](int inX, int inY) { return inSource.At(inX, inY); },
        inAlpha);
}

void Canvas::Composite(const Clip& inClip, const ColourPixels& inSource, int inShiftX, int inShiftY, float inAlpha)
{
    CompositeRows(
        inClip, inSource.box.Offset(inShiftX, inShiftY).Intersection(Bounds()),
        [&](int inX, int inY) { return inSource.At(inX - inShiftX, inY - inShiftY); }, inAlpha);
}

void Canvas::Composite(const Clip& inClip, const PixelBox& inArea, DwCompositeOperation inOperation,
    const SurfaceSource& inSource, const Coverage* inCoverage)
{
    std::vector<UInt32> fetched;
    inClip.ForEachBox(inArea.Intersection(Bounds()), [&](const PixelBox& inBox) {
        fetched.resize(size_t(inBox.Width()));
        for (int y = inBox.top; y < inBox.bottom; ++y) {
            inSource.Fetch(inBox.left, y, fetched, inBox, Bounds());
            CompositeRow(inOperation, std::span(At(inBox.left, y), fetched.size()), fetched.data(),
                inCoverage != nullptr ? inCoverage->At(inBox.left, y) : nullptr);
        }
    });
}

void Canvas::Composite(const Clip& inClip, const Coverage& inCoverage, DwCompositeOperation inOperation, UInt32 inPixel)
{
    inClip.ForEachBox(inCoverage.box.Intersection(Bounds()), [&](const PixelBox& inBox) {
        for (int y = inBox.top; y < inBox.bottom; ++y)
            CompositeSolidRow(inOperation, std::span(At(inBox.left, y), size_t(inBox.Width())), inPixel,
                inCoverage.At(inBox.left, y));
    });
}

template<typename SourceAt>
void Canvas::CompositeRows(const Clip& inClip, const PixelBox& inArea, SourceAt inSourceAt, float inAlpha)
{
    const UInt32 factor = ToByte(Unit(inAlpha));
    inClip.ForEachBox(inArea, [&](const PixelBox& inBox) {
        for (int y = inBox.top; y < inBox.bottom; ++y) {
            const std::span source(inSourceAt(inBox.left, y), inBox.Width());
            UInt32* target = At(inBox.left, y);
            for (const UInt32 sourcePixel : source) {
                const UInt32 pixel = ScalePixel(sourcePixel, factor);
                *target = pixel + ScalePixel(*target, kOpaque - AlphaOf(pixel));
                ++target;
            }
        }
    });
}

namespace {

/// What one ink gives over a pixel at each coverage, worked out once: text stamps the same few inks on the same
/// background thousands of times a frame, and a look-up costs less than the two multiplications it stands for.
struct InkTable {
    static constexpr size_t kCoverages = kOpaque + 1;

    InkTable(UInt32 inInk, UInt32 inUnder)
        : ink(inInk)
        , under(inUnder)
    {
        for (UInt32 coverage = 0; coverage < kCoverages; ++coverage) {
            source[coverage] = ScalePixel(inInk, coverage);
            rest[coverage] = kOpaque - AlphaOf(source[coverage]);
            overUnder[coverage] = source[coverage] + ScalePixel(inUnder, rest[coverage]);
        }
    }

    UInt32 Over(UInt32 inPixel, UInt8 inCoverage) const
    {
        return inPixel == under ? overUnder[inCoverage] : source[inCoverage] + ScalePixel(inPixel, rest[inCoverage]);
    }

    UInt32 ink;
    /// The pixel that the ink most often lands on, whose blends are kept whole.
    UInt32 under;
    std::array<UInt32, kCoverages> source;
    std::array<UInt32, kCoverages> rest;
    std::array<UInt32, kCoverages> overUnder;
};

/// The tables of this thread's latest inks and backgrounds; the oldest gives way.
const InkTable& InkTableFor(UInt32 inInk, UInt32 inUnder)
{
    constexpr size_t kKeptTables = 4;
    thread_local std::array<std::optional<InkTable>, kKeptTables> sTables;
    thread_local size_t sNext = 0;
    for (const auto& table : sTables) {
        if (table && table->ink == inInk && table->under == inUnder)
            return *table;
    }
    auto& replaced = sTables[std::exchange(sNext, (sNext + 1) % kKeptTables)];
    return replaced.emplace(inInk, inUnder);
}

bool AllAre(const UInt32* inRow, int inWidth, UInt32 inPixel)
{
    return std::all_of(inRow, inRow + inWidth, [&](UInt32 inOther) { return inOther == inPixel; });
}

#if defined(__SSE2__)
/// ScalePixel of the eight components of two pixels, one in each 16-bit lane, by the factors in the same lanes.
__m128i ScaleLanes(__m128i inComponents, __m128i inFactors)
{
    constexpr short kHalf = 0x80;
    constexpr int kComponentBits = 8;
    const __m128i scaled = _mm_add_epi16(_mm_mullo_epi16(inComponents, inFactors), _mm_set1_epi16(kHalf));
    return _mm_srli_epi16(_mm_add_epi16(scaled, _mm_srli_epi16(scaled, kComponentBits)), kComponentBits);
}

/// What InkTable::Over gives for two pixels, in 16-bit lanes, with their coverages spread over their lanes.
__m128i OverLanes(__m128i inPixels, __m128i inCoverages, __m128i inInk)
{
    constexpr int kAlphaLanes = _MM_SHUFFLE(3, 3, 3, 3);
    const __m128i source = ScaleLanes(inInk, inCoverages);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, kAlphaLanes), kAlphaLanes);
    return _mm_packus_epi16(source, ScaleLanes(inPixels, _mm_sub_epi16(_mm_set1_epi16(kOpaque), alpha)));
}

/// The table's ink and background in vector lanes, worked out once for a glyph's rows.
struct Lanes {
    explicit Lanes(const InkTable& inTable)
        : ink(_mm_unpacklo_epi8(_mm_set1_epi32(int(inTable.ink)), _mm_setzero_si128()))
        , background(_mm_set1_epi32(int(inTable.under)))
    {
    }

    __m128i ink;
    __m128i background;
};

constexpr int kStep = 4;
constexpr int kAllBytes = 0xFFFF;

/// Blends four pixels at a time with the table's own arithmetic, and the rest through the table. The two halves of
/// the blend are added as whole words, as the table adds them.
void BlendRow(UInt32* ioRow, const UInt8* inCoverage, int inWidth, const InkTable& inTable, const Lanes& inLanes)
{
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + kStep <= inWidth; x += kStep) {
        UInt32 coverages;
        std::memcpy(&coverages, inCoverage + x, sizeof(coverages));
        if (coverages == 0)
            continue;
        auto* pixels = reinterpret_cast<__m128i*>(ioRow + x);
        const __m128i under = _mm_loadu_si128(pixels);
        // On the table's own background, as most of a glyph is, the blends are whole in the table.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(under, inLanes.background)) == kAllBytes) {
            for (int i = x; i < x + kStep; ++i)
                ioRow[i] = inTable.overUnder[inCoverage[i]];
            continue;
        }
        const __m128i bytes = _mm_cvtsi32_si128(int(coverages));
        const __m128i spread = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, bytes), _mm_unpacklo_epi8(bytes, bytes));
        const __m128i first = OverLanes(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi8(spread, zero), inLanes.ink);
        const __m128i second = OverLanes(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi8(spread, zero), inLanes.ink);
        // Each result holds the ink's part and the pixel's part of its two pixels, in its low and high halves.
        const __m128i inks = _mm_unpacklo_epi64(first, second);
        const __m128i rests = _mm_unpackhi_epi64(first, second);
        _mm_storeu_si128(pixels, _mm_add_epi32(inks, rests));
    }
    // No coverage gives the pixel back, so the few pixels of the tail need no test that the processor cannot foresee.
    for (; x < inWidth; ++x)
        ioRow[x] = inTable.Over(ioRow[x], inCoverage[x]);
}

/// Whether a row's pixels all are the table's background. A row of four or more is read four at a time, the last
/// four overlapping those before them.
bool IsBackground(const UInt32* inRow, int inWidth, const InkTable& inTable, const Lanes& inLanes)
{
    if (inWidth < kStep)
        return AllAre(inRow, inWidth, inTable.under);
    const auto same = [&](int inX) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inRow + inX));
        return _mm_cmpeq_epi32(pixels, inLanes.background);
    };
    __m128i all = same(inWidth - kStep);
    for (int x = 0; x + kStep < inWidth; x += kStep)
        all = _mm_and_si128(all, same(x));
    return _mm_movemask_epi8(all) == kAllBytes;
}

/// Copies a row of pixels, as IsBackground reads them.
void CopyRow(UInt32* ioRow, const UInt32* inPixels, int inWidth)
{
    if (inWidth < kStep) {
        // A call to copy a pixel or two would cost more than the copy.
        for (int x = 0; x < inWidth; ++x)
            ioRow[x] = inPixels[x];
        return;
    }
    const auto copy = [&](int inX) {
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(ioRow + inX), _mm_loadu_si128(reinterpret_cast<const __m128i*>(inPixels + inX)));
    };
    for (int x = 0; x + kStep < inWidth; x += kStep)
        copy(x);
    copy(inWidth - kStep);
}
#else
struct Lanes {
    explicit Lanes(const InkTable&) { }
};

void BlendRow(UInt32* ioRow, const UInt8* inCoverage, int inWidth, const InkTable& inTable, const Lanes&)
{
    for (int x = 0; x < inWidth; ++x)
        ioRow[x] = inTable.Over(ioRow[x], inCoverage[x]);
}

bool IsBackground(const UInt32* inRow, int inWidth, const InkTable& inTable, const Lanes&)
{
    return AllAre(inRow, inWidth, inTable.under);
}

void CopyRow(UInt32* ioRow, const UInt32* inPixels, int inWidth)
{
    std::copy_n(inPixels, inWidth, ioRow);
}
#endif

/// Rows of pixels and the coverage that falls on them, stepped through together.
struct BlendRows {
    UInt32* pixels;
    size_t rowWords;
    const UInt8* coverage;
    size_t coverageRowBytes;
    int width;
    int height;
};

void Blend(const BlendRows& inRows, const InkTable& inTable)
{
    const Lanes lanes(inTable);
    UInt32* row = inRows.pixels;
    const UInt8* coverage = inRows.coverage;
    for (int y = 0; y < inRows.height; ++y, row += inRows.rowWords, coverage += inRows.coverageRowBytes)
        BlendRow(row, coverage, inRows.width, inTable, lanes);
}

/// Makes a tint's pixels anew for a table, or forgets them when it is the first time the table is asked of it.
void Retint(Tint& ioTint, const Coverage& inCoverage, const InkTable& inTable)
{
    if (ioTint.ink != inTable.ink || ioTint.under != inTable.under) {
        ioTint = { inTable.ink, inTable.under, {} };
        return;
    }
    const PixelBox& box = inCoverage.box;
    ioTint.pixels.resize(size_t(box.Width()) * size_t(box.Height()));
    auto* pixel = ioTint.pixels.data();
    for (int y = box.top; y < box.bottom; ++y, pixel += box.Width())
        std::transform(inCoverage.At(box.left, y), inCoverage.At(box.right, y), pixel,
            [&](UInt8 inCover) { return inTable.overUnder[inCover]; });
}

/// Where a row lies on the tint's background alone, each pixel is the tint's; elsewhere the row is blended.
void BlendTinted(const BlendRows& inRows, const UInt32* inTinted, size_t inTintWords, const InkTable& inTable)
{
    const Lanes lanes(inTable);
    UInt32* row = inRows.pixels;
    const UInt8* coverage = inRows.coverage;
    for (int y = 0; y < inRows.height;
         ++y, row += inRows.rowWords, coverage += inRows.coverageRowBytes, inTinted += inTintWords) {
        if (IsBackground(row, inRows.width, inTable, lanes))
            CopyRow(row, inTinted, inRows.width);
        else
            BlendRow(row, coverage, inRows.width, inTable, lanes);
    }
}

}

void Canvas::BlendThrough(
    const Clip& inClip, const Coverage& inCoverage, int inShiftX, int inShiftY, UInt32 inPixel, Tint* ioTint)
{
    const PixelBox area = inCoverage.box.Offset(inShiftX, inShiftY).Intersection(Bounds());
    if (area.IsEmpty())
        return;
    // A glyph's corner is where its background most likely shows.
    const InkTable& table = InkTableFor(inPixel, *RealBox(area));
    if (ioTint != nullptr && (ioTint->ink != table.ink || ioTint->under != table.under || ioTint->pixels.empty()))
        Retint(*ioTint, inCoverage, table);
    const bool isTinted = ioTint != nullptr && !ioTint->pixels.empty();
    inClip.ForEachBox(area, [&](const PixelBox& inBox) {
        const BlendRows rows { StoredAt(inBox.left, inBox.top), fSurface->RowBytes() / sizeof(UInt32),
            inCoverage.At(inBox.left - inShiftX, inBox.top - inShiftY), size_t(inCoverage.rowBytes), inBox.Width(),
            inBox.Height() };
        if (!isTinted)
            return Blend(rows, table);
        const PixelBox& box = inCoverage.box;
        const size_t tintWords = size_t(box.Width());
        const UInt32* tinted = ioTint->pixels.data() + size_t(inBox.top - inShiftY - box.top) * tintWords
            + size_t(inBox.left - inShiftX - box.left);
        BlendTinted(rows, tinted, tintWords, table);
    });
}
}
