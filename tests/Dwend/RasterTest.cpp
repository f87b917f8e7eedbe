// The drawing layer's own compositing and sampling, pixel for pixel against cairo's, and a context's images drawn
// either way.

#include "Dwend/DwendTest.h"
#include "Dwend/RasterComposite.h"
#include "Dwend/RasterSource.h"
#include "Dwend/Surface.h"

#include <cairo.h>

#include <cstring>
#include <vector>

using namespace Dwend;

namespace {

// Checks the drawing layer by making the same pixels twice, once with its own code and once with
// cairo, and comparing the two buffers. The compositing tests run one row of source and target
// pairs through both, with or without coverage. The sampling and gradient tests fetch boxes of
// canvas pixels and hold them against a cairo pattern painted with the source operator. The image
// tests go through a whole bitmap context, whose y axis runs up, while the cairo side flips the
// boxes itself. Work on whole pixels must match exactly; mixed pixels and gradients may differ by
// one level in a component.
constexpr DwCompositeOperation kLastOperation = kDwCompositePlusLighter;
// Indexed by the operation's own value, so the order here must follow the operations from clear at
// 0 to kLastOperation. An operation put in the middle without its entry here would pair the later
// ones with the wrong cairo operator.
constexpr cairo_operator_t kCairoOperators[] = { CAIRO_OPERATOR_CLEAR, CAIRO_OPERATOR_SOURCE, CAIRO_OPERATOR_OVER,
    CAIRO_OPERATOR_IN, CAIRO_OPERATOR_OUT, CAIRO_OPERATOR_ATOP, CAIRO_OPERATOR_DEST_OVER, CAIRO_OPERATOR_DEST_IN,
    CAIRO_OPERATOR_DEST_OUT, CAIRO_OPERATOR_DEST_ATOP, CAIRO_OPERATOR_XOR, CAIRO_OPERATOR_DARKEN, CAIRO_OPERATOR_ADD };

/// Premultiplied pixels of every kind: clear, opaque, translucent, dark and light.
const std::vector<UInt32> kSamples { 0x00000000, 0xFF000000, 0xFFFFFFFF, 0xFF3080C0, 0x80402010, 0x80808080, 0x40102030,
    0x01010000, 0xC0C00060, 0xFE7F3F01, 0x20202020, 0xFF00FF00 };

/// Each sample over each sample: the sources run along the row, the targets repeat under them.
struct Pairs {
    // Twelve samples make 144 pairs. Pair i holds source kSamples[i % 12] and target kSamples[i /
    // 12]: pair 27 puts 0xFF3080C0 (27 % 12 = 3) over 0xFFFFFFFF (27 / 12 = 2).
    Pairs()
    {
        for (const UInt32 target : kSamples) {
            for (const UInt32 source : kSamples) {
                sources.push_back(source);
                targets.push_back(target);
            }
        }
    }
    // The two vectors must stay of one length, as pixel i of one is composited with pixel i of the
    // other. A test that changes one cuts the other to fit.
    std::vector<UInt32> sources;
    std::vector<UInt32> targets;
};

using Owner = Owned<cairo_surface_t*, cairo_surface_destroy>;
using Context = Owned<cairo_t*, cairo_destroy>;

// The surface borrows the vector's memory and copies nothing, so the vector must outlive the
// surface and must not grow or shrink meanwhile. ARGB32 keeps a pixel in one native 32-bit word,
// which is why the UInt32 values need no conversion and the stride is just four bytes a pixel.
Owner ViewOfRow(std::vector<UInt32>& ioPixels)
{
    const int width = int(ioPixels.size());
    return Owner(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(ioPixels.data()), CAIRO_FORMAT_ARGB32, width, 1, width * int(sizeof(UInt32))));
}

/// What cairo makes of the targets when the sources are painted on them, through a mask of coverage when there is one.
std::vector<UInt32> CairoComposite(
    DwCompositeOperation inOperation, const Pairs& inPairs, const std::vector<UInt8>* inCoverage = nullptr)
{
    // Cairo writes straight into the memory it is given, so it gets copies and the pairs stay as
    // they were for the next operation. The copies are declared before the surfaces that view them
    // and are therefore destroyed after them.
    std::vector<UInt32> targets = inPairs.targets, sources = inPairs.sources;
    const Owner target = ViewOfRow(targets), source = ViewOfRow(sources);
    const Context cairo(cairo_create(target));
    cairo_set_operator(cairo, kCairoOperators[inOperation]);
    cairo_set_source_surface(cairo, source, 0, 0);
    if (inCoverage == nullptr) {
        cairo_paint(cairo);
    } else {
        const int width = int(inCoverage->size());
        // Cairo accepts only a stride that suits its own alignment, which for one byte a pixel can
        // be more than the width. The coverage is therefore copied into a buffer of the full
        // stride instead of being viewed in place.
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
        std::vector<UInt8> bytes(static_cast<size_t>(stride));
        std::memcpy(bytes.data(), inCoverage->data(), inCoverage->size());
        const Owner mask(cairo_image_surface_create_for_data(bytes.data(), CAIRO_FORMAT_A8, width, 1, stride));
        cairo_mask_surface(cairo, mask, 0, 0);
    }
    // Cairo asks for a flush before a surface's memory is read behind its back; without it the
    // returned vector might lack drawing still pending.
    cairo_surface_flush(target);
    return targets;
}

std::vector<UInt32> OwnComposite(
    DwCompositeOperation inOperation, const Pairs& inPairs, const std::vector<UInt8>* inCoverage = nullptr)
{
    std::vector<UInt32> targets = inPairs.targets;
    // CompositeRow changes the copied targets in place and only reads the sources. A null coverage
    // stands for no mask, matching the cairo_paint branch of CairoComposite.
    CompositeRow(inOperation, targets, inPairs.sources.data(), inCoverage ? inCoverage->data() : nullptr);
    return targets;
}

TEST(RasterCompositeTest, EveryOperationGivesCairosPixels)
{
    const Pairs pairs;
    // Whole rows are compared with no tolerance, so a rounding that differs from cairo's in a
    // single component of one of the 144 pairs fails the operation.
    for (DwCompositeOperation operation = 0; operation <= kLastOperation; ++operation)
        EXPECT_EQ(OwnComposite(operation, pairs), CairoComposite(operation, pairs)) << "operation " << operation;
}

/// Painting over passes over runs of clear pixels and copies runs of opaque ones, of any length and from any place.
TEST(RasterCompositeTest, RunsOfOpaqueAndClearPixelsPaintOverAsCairoPaintsThem)
{
    Pairs pairs;
    pairs.sources.clear();
    // The last kind has alpha 0 but red 0x20. Painting over still adds that red to the target, so
    // code that took a pixel for clear by its alpha alone, and not by the whole word, would give
    // other pixels than cairo.
    const UInt32 kinds[] = { 0xFF3080C0, 0x00000000, 0x80402010, 0xFFFFFFFF, 0x00000000, 0x01010000, 0x00200000 };
    // Run number n holds n % 9 + 1 pixels of kinds[n % 7]: run 1 is two clear pixels, run 3 four
    // white ones, run 8 nine clear ones. As 7 and 9 share no factor, a kind comes back with
    // another length each time, here from one pixel to nine.
    for (size_t length = 1; pairs.sources.size() < pairs.targets.size(); ++length) {
        for (size_t index = 0; index < length % 9 + 1; ++index)
            pairs.sources.push_back(kinds[length % std::size(kinds)]);
    }
    // The loop stops only after a whole run, which may pass the end of the targets. With 144
    // targets the thirtieth run ends exactly there, but another number of samples would need this
    // cut.
    pairs.sources.resize(pairs.targets.size());
    // Starting at 1 drops the first source, so the runs begin one place earlier in the row and 143
    // pixels are left, an odd number. Code that takes several pixels at a time then meets the runs
    // at other places and has a remainder to finish.
    for (const size_t from : { size_t(0), size_t(1) }) {
        Pairs shifted = pairs;
        shifted.sources.erase(shifted.sources.begin(), shifted.sources.begin() + std::ptrdiff_t(from));
        // The targets lose their last pixel, not their first, so the shifted sources also fall on
        // different targets than before.
        shifted.targets.resize(shifted.sources.size());
        EXPECT_EQ(OwnComposite(kDwCompositeSourceOver, shifted), CairoComposite(kDwCompositeSourceOver, shifted))
            << "from " << from;
    }
}

TEST(RasterCompositeTest, CoverageFadesTheSourceOrMixesTheResultWithTheTarget)
{
    const Pairs pairs;
    // Builds one coverage byte for each pair from the pair's index. CompositeRow gets only a
    // pointer to the coverage, so the length has to match the row.
    const auto coverageOf = [&](auto inCover) {
        std::vector<UInt8> coverage;
        for (size_t index = 0; index < pairs.sources.size(); ++index)
            coverage.push_back(UInt8(inCover(index)));
        return coverage;
    };
    // Since 37 is odd, the products modulo 256 do not repeat within the 144 pairs. Both ends
    // occur: index 0 gives 0, and index 83 gives 255, as 83 * 37 = 3071 = 11 * 256 + 255.
    const std::vector<UInt8> partial = coverageOf([](size_t inIndex) { return inIndex * 37 % 256; });
    const std::vector<UInt8> none = coverageOf([](size_t) { return 0; });
    const std::vector<UInt8> whole = coverageOf([](size_t) { return 255; });
    // cairo's mask fades the source for these, and mixes copy and clear with what was there.
    for (const DwCompositeOperation operation : { kDwCompositeClear, kDwCompositeCopy, kDwCompositeSourceOver,
             kDwCompositeSourceAtop, kDwCompositeDestinationOver, kDwCompositeDestinationOut, kDwCompositeXor,
             kDwCompositeDarken, kDwCompositePlusLighter })
        EXPECT_EQ(OwnComposite(operation, pairs, &partial), CairoComposite(operation, pairs, &partial))
            << "operation " << operation;
    // The operations that reach beyond the source act only where there is coverage, as inside a clip.
    for (const DwCompositeOperation operation :
        { kDwCompositeSourceIn, kDwCompositeSourceOut, kDwCompositeDestinationIn, kDwCompositeDestinationAtop }) {
        // Cairo's versions of these four operators are not bounded by the mask and change the
        // target where the mask is zero as well. Cairo's pixels therefore cannot serve as the
        // expected ones here, and the rule is checked directly: zero coverage leaves the targets
        // alone, and 255 equals having no coverage.
        EXPECT_EQ(OwnComposite(operation, pairs, &none), pairs.targets) << "operation " << operation;
        EXPECT_EQ(OwnComposite(operation, pairs, &whole), OwnComposite(operation, pairs)) << "operation " << operation;
        const std::vector<UInt32> mixed = OwnComposite(operation, pairs, &partial);
        const std::vector<UInt32> full = OwnComposite(operation, pairs);
        for (size_t index = 0; index < mixed.size(); ++index) {
            // The expected pixel is a mix of the uncovered result and the old target whose weights
            // add up to 255: coverage 37 at index 1 takes 37 parts of the result and 218 of the
            // target. The two products are rounded separately, hence the tolerance of one; only
            // the alpha is compared.
            const UInt32 expected =
                ScalePixel(full[index], partial[index]) + ScalePixel(pairs.targets[index], 255 - partial[index]);
            EXPECT_NEAR(AlphaOf(mixed[index]), AlphaOf(expected), 1) << "operation " << operation << " at " << index;
        }
    }
}

/// Four pixels by three, all different, some translucent.
std::shared_ptr<Surface> MakeTile()
{
    // Four by three takes exactly the twelve samples, so a larger tile would read past the end of
    // kSamples. Row 1 starts with 0x80402010 and row 2 with 0xC0C00060.
    auto tile = Surface::Create(4, 3);
    size_t index = 0;
    for (int y = 0; y < tile->Height(); ++y) {
        for (UInt32& pixel : std::span(tile->Row(y), tile->Width()))
            pixel = kSamples[index++];
    }
    return tile;
}

/// What cairo samples of a source over a box of canvas pixels, row by row.
std::vector<UInt32> CairoSamples(const SurfaceSource& inSource, const PixelBox& inBox)
{
    std::vector<UInt32> pixels(size_t(inBox.Width()) * size_t(inBox.Height()));
    const Owner target(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
        CAIRO_FORMAT_ARGB32, inBox.Width(), inBox.Height(), inBox.Width() * int(sizeof(UInt32))));
    // The offset moves the box's corner to the first pixel of the buffer: with left at -6, canvas
    // x -6 lands in column 0. The pattern can then keep its canvas coordinates, even negative
    // ones.
    cairo_surface_set_device_offset(target, -inBox.left, -inBox.top);
    const Context cairo(cairo_create(target));
    // The source operator stores the sample itself, transparent ones included, so the buffer holds
    // what was sampled and not a blend with its first contents.
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    const CairoPattern pattern = inSource.CreatePattern();
    cairo_set_source(cairo, pattern);
    cairo_paint(cairo);
    cairo_surface_flush(target);
    return pixels;
}

std::vector<UInt32> OwnSamples(const SurfaceSource& inSource, const PixelBox& inBox)
{
    std::vector<UInt32> pixels(size_t(inBox.Width()) * size_t(inBox.Height()));
    // Rows are fetched one at a time into their own slice. In a box 17 wide with its top at -5,
    // row -3 starts at pixel 2 * 17 = 34.
    for (int y = inBox.top; y < inBox.bottom; ++y)
        inSource.Fetch(inBox.left, y, std::span(pixels).subspan(size_t(y - inBox.top) * inBox.Width(), inBox.Width()),
            inBox, inBox);
    return pixels;
}

TEST(RasterSourceTest, ExactSamplesAreCairosPixels)
{
    const auto tile = MakeTile();
    // Surfaces one pixel wide or high read the same pixel wherever they are sampled along that
    // axis, as long as they are padded or repeated. That is why the cases below can scale the
    // column by 1/7 across and the row by 0.1 down and still be exact.
    const auto column = Surface::Create(1, 3);
    const auto row = Surface::Create(4, 1);
    std::ranges::copy(std::span(tile->Row(1), 1), column->Row(0));
    std::ranges::copy(std::span(tile->Row(2), 1), column->Row(2));
    std::ranges::copy(std::span(tile->Row(1), 4), row->Row(0));
    // The box reaches past the tile on all four sides, so the extend mode decides many of the 17
    // by 14 pixels.
    const PixelBox box { -6, -5, 11, 9 };
    const struct {
        std::shared_ptr<Surface> pixels;
        // Takes canvas positions to surface positions, not the other way. Translation(-2, 1) shows
        // surface pixel (0, 0) at canvas (2, -1), and the mirrored { -1, 0, 0, 1, 3, 0 } puts
        // canvas column 0, centred on 0.5, at 2.5, which is surface column 2.
        Matrix toPixels;
        Extend extend;
        bool hasAlpha;
    } cases[] = {
        { tile, kIdentity, Extend::kNone, true },
        { tile, Translation(-2, 1), Extend::kNone, true },
        { tile, Translation(3, -2), Extend::kPad, true },
        { tile, Translation(-1, -1), Extend::kRepeat, true },
        { tile, { -1, 0, 0, 1, 3, 0 }, Extend::kPad, true },
        { tile, { 1, 0, 0, -1, 0, 2 }, Extend::kRepeat, true },
        { tile, Translation(1, 1), Extend::kNone, false },
        { column, { 1.0 / 7, 0, 0, 1, 0.25, -1 }, Extend::kPad, true },
        { column, { 1.0 / 3, 0, 0, 1, 0, 1 }, Extend::kRepeat, true },
        { row, { 1, 0, 0, 0.1, -2, 0.5 }, Extend::kPad, false },
    };
    for (const auto& c : cases) {
        const SurfaceSource source { c.pixels, c.hasAlpha, c.toPixels, Filter::kNearest, c.extend };
        // Exact equality is asked only of a source that says it samples exactly, so a case that
        // loses that answer stops the test here instead of failing on its pixels. The pointer
        // difference in the message is the case's index in the table.
        ASSERT_TRUE(source.IsSampledExactly()) << "case " << &c - cases;
        EXPECT_EQ(OwnSamples(source, box), CairoSamples(source, box)) << "case " << &c - cases;
    }
}

/// Asserts that two rows of pixels differ by at most a level in any component.
void ExpectWithinALevel(
    const std::vector<UInt32>& inOwn, const std::vector<UInt32>& inCairo, int inWidth, const std::string& inWhat)
{
    // The loop reads both vectors by the first one's size, so unequal sizes must end the helper
    // first. An ASSERT leaves only this function: a caller that loops goes on to its next case.
    ASSERT_EQ(inOwn.size(), inCairo.size());
    for (size_t index = 0; index < inOwn.size(); ++index) {
        // Components are compared one by one as signed numbers, because a difference of the whole
        // words would let one channel carry into the next. The place in the message is counted
        // from the corner of the box: with a width of 49, index 100 is column 2 of row 2.
        for (const int shift : { 0, 8, 16, 24 })
            ASSERT_NEAR(int(inOwn[index] >> shift & 0xFF), int(inCairo[index] >> shift & 0xFF), 1)
                << inWhat << " at " << index % size_t(inWidth) << ", " << index / size_t(inWidth);
    }
}

TEST(RasterSourceTest, SamplesMixedBetweenPixelsAreWithinALevelOfCairos)
{
    const auto tile = MakeTile();
    const PixelBox box { -9, -7, 40, 23 };
    // Far from the origin, small errors in a step or an offset have grown large enough to show.
    // The sources with kNone lie wholly outside this box. The last case's offsets bring it back
    // near the tile: 1500 / 7 - 210 is about 4.3 and -1200 / 9 + 135 about 1.7.
    const PixelBox far { 1500, -1200, 1530, -1190 };
    const struct {
        Matrix toPixels;
        Extend extend;
        bool hasAlpha;
    } cases[] = {
        { { 1.0 / 3, 0, 0, 1.0 / 3, 0, 0 }, Extend::kPad, true },
        { { 1.0 / 3, 0, 0, 1.0 / 3, 0.1, -0.7 }, Extend::kNone, true },
        { { 1.0 / 3, 0, 0, 1.0 / 3, -0.4, 0.25 }, Extend::kRepeat, true },
        { { 0.25, 0, 0, 1, 0.5, 1 }, Extend::kPad, true },
        { { 1.0 / 30.5, 0, 0, 1, -0.39344262295081966, 3 }, Extend::kPad, true },
        { { 0.2, 0, 0, 0.15, 1.33, 2.71 }, Extend::kNone, false },
        { { -0.3, 0, 0, 0.3, 2, 1.5 }, Extend::kRepeat, true },
        { { 0.3, 0, 0, -0.45, 0.3, 1.2 }, Extend::kPad, false },
        { { 1, 0, 0, 1, 0.5, 0.25 }, Extend::kNone, true },
        { { 1.5, 0, 0, 1.25, -3, -2 }, Extend::kRepeat, true },
        { { 0.7, 0, 0, 0.9, 0, 0 }, Extend::kNone, true },
        { { 1.0 / 7, 0, 0, 1.0 / 9, -210, 135 }, Extend::kRepeat, true },
    };
    for (const auto& c : cases) {
        const SurfaceSource source { tile, c.hasAlpha, c.toPixels, Filter::kBilinear, c.extend };
        // These sources must be fetched by the layer itself yet not count as exact, so that the
        // comparison below exercises the mixing of neighbouring pixels and not the plain copying
        // of them.
        ASSERT_TRUE(source.IsFetched()) << "case " << &c - cases;
        EXPECT_FALSE(source.IsSampledExactly()) << "case " << &c - cases;
        for (const PixelBox& area : { box, far })
            ExpectWithinALevel(OwnSamples(source, area), CairoSamples(source, area), area.Width(),
                "case " + std::to_string(&c - cases) + " from " + std::to_string(area.left));
    }
}

TEST(RasterSourceTest, SamplesNeitherExactNorMixedAlongTheAxesAreLeftToCairo)
{
    const auto tile = MakeTile();
    const auto column = Surface::Create(1, 3);
    // Most cases miss exact sampling by one property: a filter other than nearest, half a pixel of
    // offset, a scale of 0.5, swapped axes, a rotation. The column was exact at scales of 1/7 and
    // 1/3 when padded or repeated; with kNone its side edges matter again, so 0.5 is refused.
    const struct {
        std::shared_ptr<Surface> pixels;
        Matrix toPixels;
        Filter filter;
        Extend extend;
        // The expected answer of IsFetched. It is true only for the first case: a bilinear source
        // counts as mixed even under the identity matrix, where the nearest filter would have been
        // exact.
        bool isMixed;
    } cases[] = {
        { tile, kIdentity, Filter::kBilinear, Extend::kNone, true },
        { tile, kIdentity, Filter::kGood, Extend::kNone, false },
        { tile, Translation(0.5, 0), Filter::kNearest, Extend::kNone, false },
        { tile, { 0.5, 0, 0, 1, 0, 0 }, Filter::kNearest, Extend::kPad, false },
        { tile, { 0, 1, 1, 0, 0, 0 }, Filter::kNearest, Extend::kPad, false },
        { tile, { 0.6, 0.8, -0.8, 0.6, 0, 0 }, Filter::kBilinear, Extend::kPad, false },
        { tile, { 1e4, 0, 0, 1, 0, 0 }, Filter::kBilinear, Extend::kRepeat, false },
        { column, { 0.5, 0, 0, 1, 0, 0 }, Filter::kNearest, Extend::kNone, false },
        { nullptr, kIdentity, Filter::kNearest, Extend::kNone, false },
        { nullptr, kIdentity, Filter::kBilinear, Extend::kNone, false },
    };
    for (const auto& c : cases) {
        const SurfaceSource source { c.pixels, true, c.toPixels, c.filter, c.extend };
        // The cases without a surface also pass through both questions, so these must answer false
        // for a null surface rather than look into it.
        EXPECT_FALSE(source.IsSampledExactly()) << "case " << &c - cases;
        EXPECT_EQ(source.IsFetched(), c.isMixed) << "case " << &c - cases;
    }
}

/// An image of translucent pixels of every kind, eight by six.
Ref<DwImageRef> MakeTranslucentImage()
{
    constexpr int kWidth = 8, kHeight = 6;
    // The provider only points at the bytes, which an image may read whenever it first draws: the provider owns them.
    auto* bytes = new std::vector<UInt8>;
    // The bytes must be complete before the provider is created, as a later push_back could move
    // them away from the pointer it holds. The shifts write red, green, blue and then alpha, the
    // order that alpha last asks for: 0x80402010 becomes 40 20 10 80.
    for (int index = 0; index < kWidth * kHeight; ++index) {
        const UInt32 pixel = kSamples[size_t(index) % kSamples.size()];
        for (const int shift : { 16, 8, 0, 24 })
            bytes->push_back(UInt8(pixel >> shift));
    }
    // The first argument is the vector handed over as the provider's info, not the address of its
    // bytes, so deleting it frees both. The lambda captures nothing, which lets it serve as a
    // plain C callback.
    const auto release = [](void* inBytes, const void*, size_t) { delete static_cast<std::vector<UInt8>*>(inBytes); };
    return Adopted(DwImageCreate(kWidth, kHeight, 8, 32, kWidth * 4, Adopted(DwColorSpaceCreateDeviceRGB()),
        kDwImageAlphaPremultipliedLast,
        Adopted(DwDataProviderCreateWithData(bytes, bytes->data(), bytes->size(), release)), nullptr, false,
        kDwRenderingIntentDefault));
}

constexpr int kBitmapWidth = 20, kBitmapHeight = 16;
// The same eight by six as the image, at whole coordinates, so image pixels fall one to one on
// bitmap pixels and the comparison can be exact. The context's y runs up, so in cairo's rows this
// box starts at 16 - 4 - 6 = 6.
constexpr DwRect kPlaced { { 3, 4 }, { 8, 6 } };
// Only one cell of the tiling, which repeats from here in all directions over the bitmap. Its top
// in cairo's rows is 16 - 2 - 6 = 8.
constexpr DwRect kTiled { { 12, 2 }, { 8, 6 } };

/// Gives a bitmap pixels of every kind.
void FillWithSamples(const Bitmap& inBitmap)
{
    for (int y = 0; y < kBitmapHeight; ++y) {
        for (int x = 0; x < kBitmapWidth; ++x) {
            // Only the sample's colour is used: the fill has alpha 1, so the bitmap ends up opaque
            // throughout. At x 5 and y 2 the index is 17 % 12 = 5, which gives an opaque 0x80
            // grey.
            const UInt32 pixel = kSamples[size_t(x * 3 + y) % kSamples.size()];
            DwContextSetRGBFillColor(inBitmap, float(pixel >> 16 & 0xFF) / 255, float(pixel >> 8 & 0xFF) / 255,
                float(pixel & 0xFF) / 255, 1);
            DwContextFillRect(inBitmap, DwRectMake(x, y, 1, 1));
        }
    }
}

/// The image placed once and tiled once by an operation, on pixels of every kind, and through a clip of a path that
/// holds the whole bitmap where asked.
std::vector<UInt32> DrawnImage(DwImageRef inImage, DwCompositeOperation inOperation, bool inThroughPath = false)
{
    const Bitmap bitmap(kBitmapWidth, kBitmapHeight);
    FillWithSamples(bitmap);
    // Set only after the samples are filled in; otherwise they would be painted with the operation
    // under test, and clear, for one, would leave no background to draw on.
    DwContextSetCompositeOperation(bitmap, inOperation);
    if (inThroughPath) {
        // A triangle, so the clip is not a plain rectangle. Its long side runs along x + y = 99,
        // and the bitmap's farthest corner adds up to only 20 + 16 = 36, so no pixel touches an
        // edge of the path.
        const DwPoint corners[] = { { -1, -1 }, { 100, -1 }, { -1, 100 } };
        DwContextAddLines(bitmap, corners, std::size(corners));
        DwContextClosePath(bitmap);
        DwContextClip(bitmap);
    }
    DwContextDrawImage(bitmap, kPlaced, inImage);
    DwContextDrawTiledImage(bitmap, kTiled, inImage);
    return bitmap.Pixels();
}

/// The same drawing by cairo alone: the image painted inside its box, and then the tile repeated everywhere.
std::vector<UInt32> CairoDrawnImage(DwImageRef inImage, DwCompositeOperation inOperation)
{
    const Bitmap bitmap(kBitmapWidth, kBitmapHeight);
    FillWithSamples(bitmap);
    // Both sides start from the same background, made by the same context code; from this copy on,
    // only cairo draws.
    std::vector<UInt32> pixels = bitmap.Pixels();
    const Owner target(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
        CAIRO_FORMAT_ARGB32, kBitmapWidth, kBitmapHeight, kBitmapWidth * int(sizeof(UInt32))));
    const Context cairo(cairo_create(target));
    cairo_set_operator(cairo, kCairoOperators[inOperation]);
    // Turns a box measured from the bottom into the row of its top edge, as cairo counts rows
    // downwards.
    const auto top = [](const DwRect& inRect) { return kBitmapHeight - inRect.origin.y - inRect.size.height; };

    Bitmap image(int(DwImageGetWidth(inImage)), int(DwImageGetHeight(inImage)));
    // Drawing the image at its own size into a bitmap of that size turns its bytes into the
    // premultiplied words that cairo reads, with no scaling.
    DwContextDrawImage(image, DwRectMake(0, 0, DwImageGetWidth(inImage), DwImageGetHeight(inImage)), inImage);
    std::vector<UInt32> imagePixels = image.Pixels();
    const Owner source(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(imagePixels.data()),
        CAIRO_FORMAT_ARGB32, int(DwImageGetWidth(inImage)), int(DwImageGetHeight(inImage)),
        int(DwImageGetWidth(inImage) * sizeof(UInt32))));
    // The clip is for the placed image alone. It also confines operators such as source in, which
    // in cairo would change the target outside the image too. Restoring removes the clip so that
    // the tiles reach the whole bitmap; the operator was set before the save and stays.
    cairo_save(cairo);
    cairo_rectangle(cairo, kPlaced.origin.x, top(kPlaced), kPlaced.size.width, kPlaced.size.height);
    cairo_clip(cairo);
    cairo_set_source_surface(cairo, source, kPlaced.origin.x, top(kPlaced));
    cairo_paint(cairo);
    cairo_restore(cairo);
    cairo_set_source_surface(cairo, source, kTiled.origin.x, top(kTiled));
    // Setting a source surface makes a new pattern, so the repeat has to be set after it and on
    // the context's current source.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_REPEAT);
    cairo_paint(cairo);
    cairo_surface_flush(target);
    return pixels;
}

TEST(RasterSourceTest, AnImageThroughAClipOfAPathThatHoldsItIsDrawnAsWithoutTheClip)
{
    const auto image = MakeTranslucentImage();
    // Both drawings come from the layer, so this asks that its two ways of clipping agree; that
    // the unclipped pixels are right is left to the comparison with cairo.
    for (DwCompositeOperation operation = 0; operation <= kLastOperation; ++operation)
        EXPECT_EQ(DrawnImage(image, operation, true), DrawnImage(image, operation)) << "operation " << operation;
}

TEST(RasterSourceTest, AnImageDrawnByEachOperationGivesCairosPixels)
{
    const auto image = MakeTranslucentImage();
    ASSERT_TRUE(image);
    for (DwCompositeOperation operation = 0; operation <= kLastOperation; ++operation)
        EXPECT_EQ(DrawnImage(image, operation), CairoDrawnImage(image, operation)) << "operation " << operation;
}

// Eight by six pixels spread over 17 by 9 give steps of 8/17 and 6/9 of an image pixel, so most
// bitmap pixels are mixed from several image pixels although the box itself has whole edges.
constexpr DwRect kStretched { { 2, 3 }, { 17, 9 } };

/// The image stretched over a box of whole pixels by an operation, its pixels mixed between their centres.
std::vector<UInt32> StretchedImage(DwImageRef inImage, DwCompositeOperation inOperation)
{
    const Bitmap bitmap(kBitmapWidth, kBitmapHeight);
    FillWithSamples(bitmap);
    DwContextSetCompositeOperation(bitmap, inOperation);
    // Asks for pixels mixed between their centres, the counterpart of the bilinear filter set in
    // CairoStretchedImage.
    DwContextSetInterpolationQuality(bitmap, kDwInterpolationHigh);
    DwContextDrawImage(bitmap, kStretched, inImage);
    return bitmap.Pixels();
}

/// The same drawing by cairo alone: the image's pixels painted inside the box, mixed by its bilinear filter and drawn
/// out beyond their edges.
std::vector<UInt32> CairoStretchedImage(DwImageRef inImage, DwCompositeOperation inOperation)
{
    const Bitmap bitmap(kBitmapWidth, kBitmapHeight);
    FillWithSamples(bitmap);
    std::vector<UInt32> pixels = bitmap.Pixels();
    const Owner target(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
        CAIRO_FORMAT_ARGB32, kBitmapWidth, kBitmapHeight, kBitmapWidth * int(sizeof(UInt32))));
    const Context cairo(cairo_create(target));
    cairo_set_operator(cairo, kCairoOperators[inOperation]);
    const double width = DwImageGetWidth(inImage), height = DwImageGetHeight(inImage);
    const Bitmap image { int(width), int(height) };
    DwContextDrawImage(image, DwRectMake(0, 0, width, height), inImage);
    std::vector<UInt32> imagePixels = image.Pixels();
    const Owner source(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(imagePixels.data()),
        CAIRO_FORMAT_ARGB32, int(width), int(height), int(width * sizeof(UInt32))));
    const double top = kBitmapHeight - kStretched.origin.y - kStretched.size.height;
    // Padding carries the image's edges on without end, so this clip is what stops the drawing at
    // the box.
    cairo_rectangle(cairo, kStretched.origin.x, top, kStretched.size.width, kStretched.size.height);
    cairo_clip(cairo);
    const CairoPattern pattern(cairo_pattern_create_for_surface(source));
    // A pattern's matrix leads from the canvas to the image, and the left factor is applied first.
    // With the top at 16 - 3 - 9 = 4, canvas (2, 4) goes to (0, 0) and the opposite corner (19,
    // 13) to (8, 6).
    const Matrix toImage = Translation(-kStretched.origin.x, -top)
        * Scaling(width / kStretched.size.width, height / kStretched.size.height);
    cairo_pattern_set_matrix(pattern, &toImage);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    // The first column's centre lies 0.5 * 8 / 17, about 0.24, into the image, left of the first
    // pixel's own centre at 0.5. Without padding the filter would mix in transparency there and
    // fade the border.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cairo, pattern);
    cairo_paint(cairo);
    cairo_surface_flush(target);
    return pixels;
}

TEST(RasterSourceTest, AStretchedImageDrawnByEachOperationIsWithinALevelOfCairos)
{
    const auto image = MakeTranslucentImage();
    for (DwCompositeOperation operation = 0; operation <= kLastOperation; ++operation)
        ExpectWithinALevel(StretchedImage(image, operation), CairoStretchedImage(image, operation), kBitmapWidth,
            "operation " + std::to_string(operation));
}

/// The bitmap filled with the image as a pattern, or tiled from the origin.
std::vector<UInt32> Tiled(DwImageRef inImage, DwCompositeOperation inOperation, bool inAsPattern)
{
    const Bitmap bitmap(kBitmapWidth, kBitmapHeight);
    FillWithSamples(bitmap);
    DwContextSetCompositeOperation(bitmap, inOperation);
    // The cell starts at the context's origin and has the image's own size, so the tiling lines up
    // with the pattern and both take the image's pixels unscaled.
    const DwRect cell = DwRectMake(0, 0, DwImageGetWidth(inImage), DwImageGetHeight(inImage));
    if (!inAsPattern) {
        DwContextDrawTiledImage(bitmap, cell, inImage);
        return bitmap.Pixels();
    }
    constexpr float kOpaqueAlpha = 1;
    // The colour space is made a pattern space before the pattern is set. It has no base space, so
    // the image brings its own colours and the one component passed along is an alpha, here 1.
    DwContextSetFillColorSpace(bitmap, Adopted(DwColorSpaceCreatePattern(nullptr)));
    DwContextSetFillPattern(
        bitmap, Adopted(DwPatternCreateWithImage(inImage, kDwPatternTilingNoDistortion)), &kOpaqueAlpha);
    DwContextFillRect(bitmap, DwRectMake(0, 0, kBitmapWidth, kBitmapHeight));
    return bitmap.Pixels();
}

TEST(RasterSourceTest, APatternOfAnImageFillsAsTheImageTiled)
{
    const auto image = MakeTranslucentImage();
    for (DwCompositeOperation operation = 0; operation <= kLastOperation; ++operation)
        EXPECT_EQ(Tiled(image, operation, true), Tiled(image, operation, false)) << "operation " << operation;
}

/// The matrices that contexts meet: plain, scaled, mirrored, turned, sheared, and with offsets of every size.
const Matrix kMatrices[] = { kIdentity, { 2, 0, 0, -3, 10.5, -7.25 }, { 1, 0, 0, -1, 0, 480 },
    { 0.6, 0.8, -0.8, 0.6, 3, 4 }, { 1, 0.25, 0.5, 1, -100, 33.3 }, { 1.0 / 3, 0, 0, 1, 1e6, -1e-3 },
    { -1, 0, 0, 1, 17, 0 }, { 0.1, 0.7, 0.3, 0.9, 2.5, -8 } };

// Compares the six numbers without tolerance, so results that differ in the last place count as
// different. As usual for floating point, 0 equals -0 and a NaN equals nothing.
bool operator==(const Matrix& inA, const Matrix& inB)
{
    return inA.xx == inB.xx && inA.yx == inB.yx && inA.xy == inB.xy && inA.yy == inB.yy && inA.x0 == inB.x0
        && inA.y0 == inB.y0;
}

TEST(RasterMatrixTest, ProductsInversesAndStepsAreCairosToTheLastBit)
{
    for (const Matrix& first : kMatrices) {
        Matrix inverse = first;
        const bool inverts = cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS;
        // Cairo reports a matrix without an inverse by its status, the layer by an empty optional.
        // The next line dereferences that optional, which relies on the matrices in the table
        // having an inverse; one without belongs with the checks after the loop.
        ASSERT_EQ(Inverse(first).has_value(), inverts);
        EXPECT_TRUE(*Inverse(first) == inverse);
        for (const Matrix& second : kMatrices) {
            Matrix product;
            cairo_matrix_multiply(&product, &first, &second);
            EXPECT_TRUE(first * second == product);
        }
        Matrix moved = first, scaled = first, turned = first;
        // Cairo's translate, scale and rotate act before what the matrix already does, so in the
        // products below the new step stands on the left.
        cairo_matrix_translate(&moved, 3.5, -2);
        cairo_matrix_scale(&scaled, 0.5, -4);
        cairo_matrix_rotate(&turned, 0.3);
        EXPECT_TRUE(Translation(3.5, -2) * first == moved);
        EXPECT_TRUE(Scaling(0.5, -4) * first == scaled);
        EXPECT_TRUE(Rotation(0.3) * first == turned);
    }
    // Both have a determinant of zero, 1 * 4 - 2 * 2 and 0 * 1 - 0 * 0. The first has no zero
    // among its four factors, so looking for a zero scale would not be enough to find it.
    EXPECT_FALSE(Inverse({ 1, 2, 2, 4, 0, 0 }));
    EXPECT_FALSE(Inverse({ 0, 0, 0, 1, 0, 0 }));
}

/// What cairo paints of a linear gradient over a box of canvas pixels, row by row.
std::vector<UInt32> CairoGradient(const LinearSource& inSource, const PixelBox& inBox)
{
    std::vector<UInt32> pixels(size_t(inBox.Width()) * size_t(inBox.Height()));
    const Owner target(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
        CAIRO_FORMAT_ARGB32, inBox.Width(), inBox.Height(), inBox.Width() * int(sizeof(UInt32))));
    cairo_surface_set_device_offset(target, -inBox.left, -inBox.top);
    const Context cairo(cairo_create(target));
    const CairoPattern gradient(
        cairo_pattern_create_linear(inSource.start.x, inSource.start.y, inSource.end.x, inSource.end.y));
    // The order of adding counts: two stops at one offset keep it, and make a hard edge from the
    // first colour to the second.
    for (const auto& [offset, color] : inSource.stops)
        cairo_pattern_add_color_stop_rgba(gradient, offset, color.red, color.green, color.blue, color.alpha);
    cairo_set_source(cairo, gradient);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_surface_flush(target);
    return pixels;
}

TEST(RasterSourceTest, ALinearGradientIsWithinALevelOfCairos)
{
    const PixelBox box { -4, -3, 37, 29 };
    // The clear colour has red and green although its alpha is 0. Mixing it with another stop
    // gives different pixels depending on whether the colours are multiplied by alpha before or
    // after the mixing, so the order must be cairo's.
    const Rgba sky { 0.27f, 0.42f, 0.6f }, sand { 0.56f, 0.7f, 0.77f }, clear { 1, 0.5f, 0, 0 },
        glass { 0.2f, 0.9f, 0.4f, 0.45f };
    // A vertical run, one from right to left, a slanted one with a hard edge at 0.4, and a short
    // slanted one whose stops cover only 0.2 to 0.7. The box extends beyond the ends, where
    // cairo's gradients carry on the end colours by default.
    const LinearSource cases[] = {
        { { 0, 0 }, { 0, 20 }, { { 0, sky }, { 1, sand } } },
        { { 30, 0 }, { 2, 0 }, { { 0, sky }, { 1, glass } } },
        { { 3, 5 }, { 25, 21 }, { { 0, clear }, { 0.4, glass }, { 0.4, sand }, { 1, sky } } },
        { { 10, 10 }, { 12, 14 }, { { 0.2, glass }, { 0.7, clear } } },
    };
    for (const LinearSource& source : cases) {
        std::vector<UInt32> own(size_t(box.Width()) * size_t(box.Height()));
        for (int y = box.top; y < box.bottom; ++y)
            source.Fetch(box.left, y, std::span(own).subspan(size_t(y - box.top) * box.Width(), box.Width()));
        const std::vector<UInt32> cairo = CairoGradient(source, box);
        for (size_t index = 0; index < own.size(); ++index) {
            for (const int shift : { 0, 8, 16, 24 })
                ASSERT_NEAR(int(own[index] >> shift & 0xFF), int(cairo[index] >> shift & 0xFF), 1)
                    << "case " << &source - cases << " at " << index % size_t(box.Width()) << ", "
                    << index / size_t(box.Width());
        }
    }
}

}
