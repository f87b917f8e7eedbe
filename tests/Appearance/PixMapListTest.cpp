// Pixel-map lists made by hand, the images that are made of them, their tiling, and the placing of theme images.
#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Appearance/Layouts/ThemeLayout.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Plexa/Private/ThemePrivate.h>

#include <gtest/gtest.h>

#include <new>

namespace {

// Bits of the flags half-word, the second in a list's header. kSharedMask makes PutHeaderAndMasks
// write a single mask however many images follow. kRGBA, together with version 3, marks the lists
// whose images the tests expect to be made.
enum : UInt16 {
    kSharedMask = 1 << 0,
    kRGBA = 1 << 2,
};

/// A list of images of one colour each, given as R, G, B, A bytes, with masks that are wholly set.
class ListBytes {
public:
    // The bytes run as header, masks, then the pixels of one image after another. The number of
    // colours is the image count, so a width of zero still gives a header that counts images, with
    // no mask or pixel bytes behind it.
    ListBytes(UInt16 inVersion, UInt16 inFlags, SInt16 inWidth, SInt16 inHeight, std::vector<UInt32> inColors)
    {
        PutHeaderAndMasks(inVersion, inFlags, inWidth, inHeight, inColors.size());
        for (const UInt32 color : inColors) {
            for (int pixel = 0; pixel < inWidth * inHeight; ++pixel)
                PutColor(color);
        }
    }

    /// One image whose column x has the colour `inColumns[x]`.
    ListBytes(SInt16 inHeight, const std::vector<UInt32>& inColumns)
    {
        // The width is the number of columns, so four colours make an image four pixels wide whose
        // row is repeated inHeight times.
        PutHeaderAndMasks(3, kRGBA, static_cast<SInt16>(inColumns.size()), inHeight, 1);
        for (int row = 0; row < inHeight; ++row) {
            for (const UInt32 color : inColumns)
                PutColor(color);
        }
    }

    /// One indexed image, its mask and pixels cleared, whose colours are those of a colour table named by id.
    ListBytes(SInt16 inWidth, SInt16 inHeight, SInt16 inDepth, SInt16 inColorTableID)
    {
        // Twelve half-words, 24 bytes, with the height before the width. Unlike PutHeaderAndMasks
        // this writes version 1, a depth of the caller's choice and a colour table id in the next
        // to last place; the final 1 is the image count.
        Put({ 1, 0, 0, 0, inHeight, inWidth, inDepth, 0, 0, 0, inColorTableID, 1 });
        // Rows are padded to whole 16-bit words. A mask has one bit a pixel, so 2 pixels take 2
        // bytes and 17 take 4. Pixel rows grow with the depth: 2 pixels of 16 bits need 4 bytes, 2
        // pixels of 8 bits need 2.
        const size_t maskRowBytes = (inWidth + 15) / 16 * 2;
        const size_t pixelRowBytes = (inWidth * inDepth + 15) / 16 * 2;
        // With a width of zero both row sizes are zero, nothing is added and the list is its
        // header alone.
        fBytes.insert(fBytes.end(), (maskRowBytes + pixelRowBytes) * inHeight, 0);
    }

    // The record is made from a span over fBytes, so the ListBytes object has to live as long as
    // the record is in use.
    PixMapListRec List() const { return PixMapListRec(ByteSpan(fBytes.data(), fBytes.size())); }

private:
    void PutHeaderAndMasks(UInt16 inVersion, UInt16 inFlags, SInt16 inWidth, SInt16 inHeight, size_t inImages)
    {
        constexpr SInt16 kDepth = 32;
        Put({ inVersion, inFlags, 0, 0, inHeight, inWidth, kDepth, 0, 0, 0, 0, static_cast<SInt16>(inImages) });
        const size_t maskRowBytes = (inWidth + 15) / 16 * 2;
        // The bit test binds tighter than the conditional, so this reads as "if shared then 1,
        // else one mask for each image".
        const size_t masks = inFlags & kSharedMask ? 1 : inImages;
        // Padding bits are set too. Three images of 20 by 5 need 4 * 5 = 20 bytes with a shared
        // mask and 60 without.
        fBytes.insert(fBytes.end(), masks * maskRowBytes * inHeight, 0xFF);
    }
    // Writes the high half first, so the bytes lie in memory as R, G, B, A whatever the machine's
    // own byte order: 0x0000FFFF becomes 00 00 FF FF, opaque blue.
    void PutColor(UInt32 inColor)
    {
        Put({ static_cast<SInt32>(inColor >> 16), static_cast<SInt32>(inColor & 0xFFFF) });
    }
    // Half-words are stored high byte first. Taking SInt32 lets signed and unsigned 16-bit fields
    // share one braced list without narrowing errors; the casts keep the low 16 bits.
    void Put(std::initializer_list<SInt32> inHalfWords)
    {
        for (const SInt32 value : inHalfWords) {
            fBytes.push_back(static_cast<UInt8>(value >> 8));
            fBytes.push_back(static_cast<UInt8>(value));
        }
    }

    std::vector<UInt8> fBytes;
};

constexpr UInt32 kRed = 0xFF0000FF;
constexpr UInt32 kBlue = 0x0000FFFF;
// The green is no greater than the alpha, as premultiplied colour requires: this is full green at
// half strength.
constexpr UInt32 kHalfGreen = 0x00800080;

// Images are kept by the address of their pixels, which a list made here shares with nothing else.
class PixMapListTest : public testing::Test {
protected:
    // The heap may give a new list the address of one that an earlier test freed. Emptying the
    // cache first keeps the earlier test's image from answering for the new pixels.
    void SetUp() override { _PxThemeInvalidateImageCache(); }
};

TEST_F(PixMapListTest, ImagesAreRefusedUnlessTheListHasThem)
{
    const ListBytes rgba(3, kRGBA, 2, 2, { kRed, kBlue });
    // Index 0 does exist here, so the refusal comes from the version and flags and not from the
    // index.
    const ListBytes classic(2, 0, 2, 2, { kRed });
    // The header counts one image, but it has no width, so index 0 is refused as well.
    const ListBytes empty(3, kRGBA, 0, 2, { kRed });
    const struct {
        const ListBytes& bytes;
        SInt32 index;
        OSStatus status;
    } cases[] = {
        { rgba, 1, noErr },
        { rgba, 2, paramErr },
        { rgba, -1, paramErr },
        { classic, 0, paramErr },
        { empty, 0, paramErr },
    };
    for (const auto& c : cases) {
        const PixMapListRec list = c.bytes.List();
        RGBA32Image image {};
        EXPECT_EQ(SetupPlotDataDw(list, c.index, &image), c.status) << c.index;
        // Both ways in must agree: an image is made exactly when the plot data could be set up.
        EXPECT_EQ(CreateDwImageForPixMap({ list, 1, c.index }) != nullptr, c.status == noErr) << c.index;
    }
    RGBA32Image image {};
    ASSERT_EQ(SetupPlotDataDw(rgba.List(), 1, &image), noErr);
    EXPECT_EQ(image.rowBytes, 8u);
    // Byte 2 is the blue channel. It is 0xFF in the second image and 0 in the first, so this shows
    // that index 1 reached past the first image's 16 bytes of pixels. The row bytes above are 2
    // pixels of 4 bytes.
    EXPECT_EQ(reinterpret_cast<const UInt8*>(image.baseAddr)[2], 0xFF);
}

TEST_F(PixMapListTest, AnIndexedListAnswersForItsColorTableBeforeItsSize)
{
    constexpr SInt16 kMissingTable = 31999, kIndexed = 8, kDirect = 16;
    // The rows fix the order of the checks. An indexed list with a missing table answers
    // resNotFound even when its width is zero; with table 0 the zero width is what gets refused.
    // At 16 bits the table id plays no part, so a missing one still ends in paramErr for the
    // width.
    const struct {
        SInt16 width;
        SInt16 depth;
        SInt16 colorTable;
        OSStatus status;
    } cases[] = {
        { 0, kIndexed, kMissingTable, resNotFound },
        { 2, kIndexed, kMissingTable, resNotFound },
        { 0, kIndexed, 0, paramErr },
        { 0, kDirect, kMissingTable, paramErr },
        { 2, kDirect, 0, noErr },
    };
    for (const auto& c : cases) {
        const ListBytes bytes(c.width, 2, c.depth, c.colorTable);
        const PixMapListRec list = bytes.List();
        // The record counts as valid even when the width is zero, which leaves the refusal to
        // SetupPlotData.
        ASSERT_TRUE(list) << c.width << " " << c.depth;
        PlotPixMapListData plot {};
        EXPECT_EQ(SetupPlotData(list, 0, nullptr, &plot), c.status) << c.width << " " << c.depth << " " << c.colorTable;
    }
}

TEST_F(PixMapListTest, MasksAreSharedWhenTheListSaysSoAndRowsArePadded)
{
    // A width of 20 does not fill whole 16-bit words, so one list covers both the sharing and the
    // padding.
    const ListBytes shared(3, kRGBA | kSharedMask, 20, 5, { kRed, kRed, kRed });
    const PixMapListRec list = shared.List();
    BitMap masks[3] {};
    for (SInt32 index = 0; index < 3; ++index)
        ASSERT_EQ(GetPixMapListMask(list, index, &masks[index]), noErr);
    // The first and the last image give one address, since a single mask was written for all
    // three.
    EXPECT_EQ(masks[0].baseAddr, masks[2].baseAddr);
    // 20 bits round up to two half-words, which is 4 bytes.
    EXPECT_EQ(masks[0].rowBytes, 4);
    // Indexes start at zero, so 3 is the first one past a list of three.
    EXPECT_EQ(GetPixMapListMask(list, 3, &masks[0]), paramErr);

    // 16 pixels fit one half-word exactly, so the row must stay at 2 bytes and get no extra
    // padding. Without the shared flag the list holds a mask for each of its two images.
    const ListBytes narrow(3, kRGBA, 16, 5, { kRed, kRed });
    BitMap mask {};
    ASSERT_EQ(GetPixMapListMask(narrow.List(), 1, &mask), noErr);
    EXPECT_EQ(mask.rowBytes, 2);
    EXPECT_NE(mask.baseAddr, masks[0].baseAddr);
}

TEST_F(PixMapListTest, AnImageIsMadeOnceAndIsOpaqueWhenItsPixelsAre)
{
    const ListBytes bytes(3, kRGBA, 2, 2, { kRed, kHalfGreen });
    const PixMapListRec list = bytes.List();
    const Ref<DwImageRef> first = CreateDwImageForPixMap({ list, 1, 0 });
    // The first reference is still held here, so equal pointers mean that one image was handed out
    // twice, and not that a freed address was used again.
    const Ref<DwImageRef> again = CreateDwImageForPixMap({ list, 1, 0 });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.Get(), again.Get());

    const Bitmap opaque(2, 2), translucent(2, 2);
    DwContextDrawImage(opaque, { {}, { 2, 2 } }, first);
    DwContextDrawImage(translucent, { {}, { 2, 2 } }, CreateDwImageForPixMap({ list, 1, 1 }));
    // Bitmap words read as alpha, red, green, blue from the top byte down, so the bytes FF 00 00
    // FF of the list appear as 0xFFFF0000.
    EXPECT_EQ(opaque.At(0, 0), 0xFFFF0000);
    EXPECT_EQ(translucent.AlphaAt(0, 0), 0x80);
}

TEST_F(PixMapListTest, AnInvalidatedCacheMakesTheNextImageAnew)
{
    const ListBytes bytes(3, kRGBA, 2, 2, { kRed });
    const PixMapListRec list = bytes.List();
    const Ref<DwImageRef> before = CreateDwImageForPixMap({ list, 1, 0 });
    ASSERT_NE(before, nullptr);
    // Shows that the cache was answering before it was emptied; otherwise the inequality at the
    // end would hold without any invalidation.
    EXPECT_EQ(CreateDwImageForPixMap({ list, 1, 0 }).Get(), before.Get());
    _PxThemeInvalidateImageCache();
    const Ref<DwImageRef> after = CreateDwImageForPixMap({ list, 1, 0 });
    ASSERT_NE(after, nullptr);
    // The old image is still referenced, so the new one cannot have been given its address and the
    // pointers can be compared.
    EXPECT_NE(after.Get(), before.Get());
}

TEST_F(PixMapListTest, EachVariantHasItsOwnImage)
{
    SInt16 listID = 0;
    UInt16 index = 0;
    // Finds the list and index behind the check box image, because _PxThemeCreateImage is asked by
    // those and not by the theme image id.
    ASSERT_EQ(_ThemeImageMapToActual(kThemeImageCheckBoxOn, kThemeImageSizeNormal, kThemeStateActive, &listID, &index),
        noErr);
    const auto image = [&](SInt16 inVariant) {
        const PxThemeImageInfo info { 0, static_cast<UInt16>(listID), index, inVariant, 1 };
        Ref<DwImageRef> made;
        EXPECT_EQ(_PxThemeCreateImage(&info, made.Out()), noErr) << inVariant;
        return made;
    };
    const auto blue = image(kThemeVariantBlue);
    const auto graphite = image(kThemeVariantGraphite);
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(graphite, nullptr);
    EXPECT_NE(blue.Get(), graphite.Get());
    // A repeated request for graphite gives the same image, so the variant is part of what an
    // image is remembered by, and asking for blue did not displace it.
    EXPECT_EQ(image(kThemeVariantGraphite).Get(), graphite.Get());

    const Bitmap bluePixels(32, 32), graphitePixels(32, 32);
    DwContextDrawImage(bluePixels, { {}, { 32, 32 } }, blue);
    DwContextDrawImage(graphitePixels, { {}, { 32, 32 } }, graphite);
    // Different pointers alone could be two copies of the same artwork, so the drawn pixels are
    // compared too.
    EXPECT_NE(bluePixels.Pixels(), graphitePixels.Pixels());
}

TEST(PixMapTilingTest, TilesStartOnTheGridThroughTheOrigin)
{
    // The start is origin + floor((destination - origin) / 4) * 4, the last grid line not beyond
    // the destination. For 10 from 13 that is 13 - 4 = 9, and for -3 from 0 it is -4. Division
    // that rounds towards zero would give 13 and 0, leaving the first points bare.
    const struct {
        float destination, origin, start;
    } cases[] = { { 10, 0, 8 }, { 10, 13, 9 }, { 12, 0, 12 }, { -3, 0, -4 }, { 10, 10, 10 } };
    for (const auto& c : cases) {
        const DwPoint start =
            FindTileStartDw({ { c.destination, c.destination }, { 5, 5 } }, { c.origin, c.origin }, 4, 4);
        EXPECT_EQ(start.x, c.start) << c.destination << " from " << c.origin;
        EXPECT_EQ(start.y, c.start) << c.destination << " from " << c.origin;
    }
}

TEST(PixMapTilingTest, ALegacyTileStartsFromItsOriginOrTheCornerAndATileOfNoSizeMovesNothing)
{
    const Rect destination { -5, 40, 30, 90 };
    // A Rect is top, left, bottom, right. With no origin the grid runs through zero: 40 comes down
    // to 32 and -5 to -16.
    const Point start = FindTileStart(destination, nullptr, 16, 16);
    EXPECT_EQ(start.h, 32);
    EXPECT_EQ(start.v, -16);
    // A Point is v before h. Across, 7 + 2 * 16 = 39 is the last line up to 40; down, 3 - 16 = -13
    // is the last up to -5.
    const Point origin { 3, 7 };
    const Point fromOrigin = FindTileStart(destination, &origin, 16, 16);
    EXPECT_EQ(fromOrigin.h, 39);
    EXPECT_EQ(fromOrigin.v, -13);

    const ReportLog log;
    // A width of zero gives no grid to step along, so the origin comes back in both directions,
    // although the height alone would be usable, and one report is made.
    const Point unmoved = FindTileStart(destination, &origin, 0, 16);
    EXPECT_EQ(unmoved.h, origin.h);
    EXPECT_EQ(unmoved.v, origin.v);
    EXPECT_EQ(log.Reports().size(), 1u);
}

TEST(PixMapTilingTest, AnOverlaySmallerThanTheBaseRepeatsItselfAndIsNeverReadBeyond)
{
    constexpr UInt32 kSide = 4, kOverlaySide = 2, kBytes = 4;
    constexpr UInt8 kRedPixel[] = { 0xFF, 0, 0, 0xFF }, kBluePixel[] = { 0, 0, 0xFF, 0xFF },
                    kGreenPixel[] = { 0, 0xFF, 0, 0xFF };
    std::vector<UInt8> base, overlay;
    for (UInt32 y = 0; y < kSide; ++y) {
        for (UInt32 x = 0; x < kSide; ++x) {
            base.insert(base.end(), std::begin(kRedPixel), std::end(kRedPixel));
            // Green marks the bytes that belong to the buffer but not to the overlay. Green in the
            // result would mean a read beyond the overlay, and red that the overlay was not
            // repeated over the base.
            const UInt8* beside = x < kOverlaySide && y < kOverlaySide ? kBluePixel : kGreenPixel;
            overlay.insert(overlay.end(), beside, beside + kBytes);
        }
    }
    const RGBA32Image baseImage { reinterpret_cast<Ptr>(base.data()), kSide, kSide, kSide * kBytes };
    // The overlay is the top left corner of its buffer: what lies beside it is not its own.
    const RGBA32Image overlayImage { reinterpret_cast<Ptr>(overlay.data()), kOverlaySide, kOverlaySide,
        kSide * kBytes };
    // A fraction of 1 shows the overlay alone, so all 16 pixels must be blue.
    const RGBA32Image mixed = GetTiledImageFromRGBA32Images(baseImage, overlayImage, 1, { kSide, kSide });
    ASSERT_EQ(mixed.width, kSide);
    ASSERT_EQ(mixed.height, kSide);
    for (UInt32 y = 0; y < kSide; ++y) {
        for (UInt32 x = 0; x < kSide; ++x) {
            // Steps by the result's own rowBytes, which need not equal the width times four.
            const auto* pixel = reinterpret_cast<const UInt8*>(mixed.baseAddr) + y * mixed.rowBytes + x * kBytes;
            EXPECT_TRUE(std::equal(pixel, pixel + kBytes, kBluePixel)) << x << ", " << y;
        }
    }
}

TEST(PixMapTilingTest, TheHitRegionOfAThemeImageIsItsMaskAtTheOrigin)
{
    DwSize size {};
    ASSERT_EQ(_ThemeImageGetSize(kThemeImageWindowCloseBox, kThemeImageSizeSmall, kThemeStateActive, &size), noErr);
    const OwnedRegion region;
    ASSERT_EQ(
        _ThemeImageGetHitRegion(kThemeImageWindowCloseBox, kThemeImageSizeSmall, kThemeStateActive, region), noErr);
    // An empty region would meet the limits below without showing anything, so it is ruled out
    // first.
    ASSERT_FALSE(EmptyRgn(region));
    const Rect bounds = BoundsOf(region);
    EXPECT_GE(bounds.left, 0);
    EXPECT_GE(bounds.top, 0);
    EXPECT_LE(bounds.right, size.width);
    EXPECT_LE(bounds.bottom, size.height);
}

TEST(PixMapTilingTest, AHitRegionIsTheMaskMovedToThePartOrCutAtItsAnchor)
{
    SInt16 listID = 0;
    UInt16 index = 0;
    ASSERT_EQ(
        _ThemeImageMapToActual(kThemeImageWindowCloseBox, kThemeImageSizeSmall, kThemeStateActive, &listID, &index),
        noErr);
    PixMapListRec list;
    ASSERT_EQ(GetPixMapList(listID, &list), noErr);
    BitMap mask {};
    ASSERT_EQ(GetPixMapListMask(list, index, &mask), noErr);
    const OwnedRegion whole;
    // The mask as a region in its own coordinates; both expected regions below are built from
    // copies of it.
    ASSERT_EQ(BitMapToRegion(whole, &mask), noErr);
    const auto width = static_cast<float>(list.Width());
    const auto height = static_cast<float>(list.Height());

    // Edges between whole units move the mask by whole units, and never stretch it.
    const OwnedRegion moved;
    // The left and top edges, 10.5 and 20.25, come to 10 and 20. The part is 0.75 wider than the
    // mask, which must not add a column.
    ASSERT_EQ(
        GetPixMapListHitRegion(listID, index, { { 10.5f, 20.25f }, { width + 0.75f, height } }, kAnchorLayout, moved),
        noErr);
    const OwnedRegion expected = OwnedRegion::CopyOf(whole);
    OffsetRgn(expected, 10, 20);
    EXPECT_TRUE(EqualRgn(moved, expected));

    // A narrower part shows the columns on its anchor's side.
    constexpr SInt16 kCut = 3;
    const OwnedRegion cut;
    ASSERT_EQ(GetPixMapListHitRegion(listID, index, { {}, { width - kCut, height } }, kAnchorTopRight, cut), noErr);
    // The expected region is built by hand: keep the columns from 3 to the right edge, then move
    // them left by 3 so that they start at the part's own left edge.
    Rect columns = list.Bounds();
    columns.left += kCut;
    const OwnedRegion right = OwnedRegion::CopyOf(whole);
    SectRgn(right, OwnedRegion(columns), right);
    OffsetRgn(right, -kCut, 0);
    // Two empty regions would also be equal, so the cut must leave something.
    EXPECT_FALSE(EmptyRgn(right));
    EXPECT_TRUE(EqualRgn(cut, right));
}

TEST(PixMapTilingTest, TilesAndCrossFadesCoverTheWholeDestination)
{
    const ListBytes red(3, kRGBA, 4, 4, { kRed });
    const ListBytes blue(3, kRGBA, 4, 4, { kBlue });
    const ListImage base { red.List(), 2, 0 };
    const ListImage overlay { blue.List(), 3, 0 };
    // Covers x 3 to 11 and y 2 to 8. With tiles of 4 from zero, the edges at 3, 2 and 9 fall
    // inside tiles, so partial tiles must be cut exactly at the destination.
    const DwRect destination { { 3, 2 }, { 9, 7 } };
    for (const ListImage* mixed : { static_cast<const ListImage*>(nullptr), &overlay }) {
        const Bitmap picture(16, 16);
        DwContextSaveGState(picture);
        ASSERT_EQ(TilePixMapListDw(destination, base, mixed, 0.5f, DwPointZero, picture), noErr);
        DwContextRestoreGState(picture);
        EXPECT_TRUE(DwRectEqualToRect(picture.Inked(), destination)) << (mixed != nullptr);
        for (int y = 2; y < 9; ++y) {
            for (int x = 3; x < 12; ++x)
                EXPECT_EQ(picture.AlphaAt(x, y), 255) << x << ", " << y;
        }
        // The last pixel inside the destination. Without an overlay it is pure red; at a fraction
        // of 0.5 red and blue are each about 128, with 1 allowed for rounding.
        const UInt32 corner = picture.At(11, 8);
        EXPECT_NEAR(corner & 0xFF, mixed != nullptr ? 128 : 0, 1);
        EXPECT_NEAR((corner >> 16) & 0xFF, mixed != nullptr ? 128 : 255, 1);
    }
}

// The tiles lie on the grid through the tile origin, in the context's own space: the same origin tiles alike
// wherever the destination lies and however the context is moved, and a moved origin moves the tiles.
TEST(PixMapTilingTest, PatternTilesKeepThePhaseOfTheirOrigin)
{
    // One red column in four makes the phase of the tiling visible in a single row.
    const ListBytes striped(2, { kRed, kBlue, kBlue, kBlue });
    const ListImage image { striped.List(), 4, 0 };
    const struct {
        DwRect destination;
        float originX;
        float shiftX;
    } cases[] = {
        { { { 3, 2 }, { 10, 6 } }, 0, 0 },
        { { { 6, 4 }, { 9, 3 } }, 0, 0 },
        { { { 3, 2 }, { 10, 6 } }, 1, 0 },
        { { { 1, 2 }, { 10, 6 } }, 0, 2 },
        { { { 2, 2 }, { 9, 6 } }, 3, 1 },
    };
    for (const auto& c : cases) {
        const Bitmap picture(20, 12);
        DwContextSaveGState(picture);
        DwContextTranslateCTM(picture, c.shiftX, 0);
        ASSERT_EQ(TilePixMapListDw(c.destination, image, nullptr, 0, { c.originX, 0 }, picture), noErr);
        DwContextRestoreGState(picture);
        const int y = static_cast<int>(c.destination.origin.y) + 1;
        // The bitmap is read in its own pixels, so the translation is added to the destination's
        // left edge, and to the phase below.
        const auto left = static_cast<int>(c.destination.origin.x + c.shiftX);
        for (int x = left; x < left + static_cast<int>(c.destination.size.width); ++x) {
            // The added 4 keeps the remainder positive left of the origin. In the last case the
            // phase is 3 + 1 = 4 and the row starts at x = 3: -1 becomes 3, a blue column, and x =
            // 4 is red.
            const bool red = ((x - static_cast<int>(c.originX + c.shiftX)) % 4 + 4) % 4 == 0;
            EXPECT_NEAR((picture.At(x, y) >> 16) & 0xFF, red ? 255 : 0, 1)
                << "x " << x << " of a destination at " << c.destination.origin.x << " from " << c.originX
                << " moved by " << c.shiftX;
        }
    }
}

// A tiling that memory cuts short answers memFullErr: a pattern fill whose cell gets no pixels, or a cross-fade whose
// image is drawn only in part.
TEST(PixMapTilingTest, ATilingThatMemoryCutsShortIsNoSuccess)
{
    const ListBytes red(3, kRGBA, 4, 4, { kRed });
    const ListBytes blue(3, kRGBA, 4, 4, { kBlue });
    const ListImage base { red.List(), 2, 0 };
    const ListImage overlay { blue.List(), 3, 0 };
    const DwRect destination { { 3, 2 }, { 9, 7 } };
    // A pattern's cell is given its pixels by the C allocator; the cross-fade fails by the C++ one, as the drawing
    // library in C does not survive its own allocations failing there.
    const struct {
        const ListImage* overlay;
        FailingAllocations::Allocators allocators;
    } cases[] = {
        { nullptr, FailingAllocations::Allocators::kBoth },
        { &overlay, FailingAllocations::Allocators::kCxxOnly },
    };
    // Called ahead of the sweep, while allocations still succeed, because the runs below may
    // throw.
    FailingAllocations::LoadTheUnwinder();
    for (const auto& c : cases) {
        // Where the C allocator cannot be made to fail, the plain case has nothing to test and is
        // passed over.
        if (c.allocators == FailingAllocations::Allocators::kBoth && !FailingAllocations::FailsTheCAllocator())
            continue;
        // Records that at least one run was really cut short. Without it the test would pass even
        // if the status check inside were never reached.
        bool cutShort = false;
        SweepFailingAllocations(
            "a tiling", 400,
            [&](FailingRun& inRun) {
                // In a layer, whose pixels are made when the tiling first draws, so that memory can cut it short.
                const Bitmap picture(16, 16);
                DwContextBeginTransparencyLayer(picture, nullptr);
                DwContextSaveGState(picture);
                const size_t before = DwContextGetCutShortCount(picture);
                // The theme's own allocations throw, as they do up to the theme call that asked.
                const OSStatus status = inRun.During([&] {
                    try {
                        return TilePixMapListDw(destination, base, c.overlay, 0.5f, DwPointZero, picture);
                    } catch (const std::bad_alloc&) {
                        // The type is written out because both returns of the lambda must deduce
                        // the same one. A thrown failure and a returned one then reach the check
                        // as the same status.
                        return OSStatus { memFullErr };
                    }
                });
                DwContextRestoreGState(picture);
                DwContextEndTransparencyLayer(picture);
                // An unchanged count means that the context lost no drawing in this run, so
                // nothing is claimed about its status.
                if (DwContextGetCutShortCount(picture) == before)
                    return;
                cutShort = true;
                EXPECT_EQ(status, memFullErr) << inRun.Allowed() << (c.overlay != nullptr ? " crossed" : "");
            },
            FailingAllocations::Failures::kOne, c.allocators);
        EXPECT_TRUE(cutShort) << (c.overlay != nullptr ? "crossed" : "plain");
    }
}
}

TEST(ThemeImageDrawingTest, ACentredImageLeansLeftAndUpAndAClipOfNoSizeIsTheImagesOwn)
{
    constexpr ThemeImageID kImage = kThemeImageWindowCloseBox;
    DwSize size {};
    ASSERT_EQ(_ThemeImageGetSize(kImage, kThemeImageSizeSmall, kThemeStateActive, &size), noErr);
    // Five more points each way, so that the centred image is two and a half from each edge.
    const int width = static_cast<int>(size.width) + 5, height = static_cast<int>(size.height) + 5;
    const DwRect all { { 0, 0 }, { static_cast<float>(width), static_cast<float>(height) } };
    Bitmap expected(width, height), centred(width, height), clipped(width, height);
    // The image is placed by hand at 2, 3, the 2.5 points of margin moved to whole ones. Since y
    // grows upwards, 3 below leaves 2 above, which is the lean to the left and up.
    DwContextDrawImage(expected, { { 2, 3 }, size }, ThemeImage(kImage, kThemeImageSizeSmall, kThemeStateActive));
    const DwSize noSize {};
    // The cast gives the pair a pointer type; a bare nullptr would deduce nullptr_t and the second
    // pair would not fit. A null clip and a clip of zero size must both draw the whole image.
    for (const auto& [bitmap, clip] :
        { std::pair { &centred, static_cast<const DwSize*>(nullptr) }, { &clipped, &noSize } })
        ASSERT_EQ(_ThemeImageDraw(kImage, kThemeImageSizeSmall, kThemeStateActive, 0, kImageCentered, kImageCentered,
                      all, clip, false, *bitmap),
            noErr);
    EXPECT_EQ(centred.Pixels(), expected.Pixels());
    EXPECT_EQ(clipped.Pixels(), expected.Pixels());
}

TEST(ThemeImageDrawingTest, ANinePieceDrawingFillsItsCentreOnlyWhenAsked)
{
    constexpr ThemeImageID kWhite = kThemeImageWhiteFill;
    const Draw9PieceInfo pieces { kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite,
        { 3, 4, 5, 6 }, 0, 0 };
    const DwRect bounds { { 0, 0 }, { 30, 30 } };
    for (const bool fillsCentre : { false, true }) {
        Bitmap bitmap(30, 30);
        ASSERT_EQ(
            _ThemeImageDraw9Piece(pieces, kThemeImageSizeNormal, kThemeStateActive, bounds, fillsCentre, false, bitmap),
            noErr);
        // Edges: top 3, left 4, bottom 5 and right 6 points, in a drawing space whose y grows upwards.
        const struct {
            int x, y;
            bool painted;
        } spots[] = { { 1, 1, true }, { 28, 28, true }, { 15, 4, true }, { 15, 27, true }, { 3, 15, true },
            { 24, 15, true }, { 15, 15, fillsCentre }, { 4, 5, fillsCentre }, { 23, 26, fillsCentre } };
        for (const auto& spot : spots)
            EXPECT_EQ(bitmap.At(spot.x, spot.y) != 0, spot.painted)
                << spot.x << "," << spot.y << (fillsCentre ? " with the centre" : "");
    }
}
