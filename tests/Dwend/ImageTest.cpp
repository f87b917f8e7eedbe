// Images, their formats, and PNG.

#include "Dwend/DwendTest.h"
#include "Support/ByteStream.h"
#include "Support/Footprint.h"
#include "Support/TestFolder.h"

using ImageTest = DwendTest;

static Ref<DwDataProviderRef> Provide(std::span<const UInt8> inBytes)
{
    return Adopted(DwDataProviderCreateWithKyData(Adopted(KyDataCreate(nullptr, inBytes.data(), inBytes.size()))));
}

namespace {

/// Writes bits first to last, as compressed data packs them.
class BitWriter {
public:
    void Put(UInt32 inBits, int inCount)
    {
        // New bits go above those still waiting. At most 7 wait between calls, so 32 more fit
        // easily in the 64 that fPending holds.
        fPending |= UInt64(inBits) << fPendingCount;
        for (fPendingCount += inCount; fPendingCount >= 8; fPendingCount -= 8, fPending >>= 8)
            fBytes.push_back(UInt8(fPending));
    }
    /// A code of the fixed table, whose bits go highest first.
    void PutCode(UInt32 inCode, int inCount)
    {
        // Put writes the lowest bit first, so the code is turned round before it is handed over:
        // 0x30 in eight bits, 00110000, becomes 00001100.
        UInt32 reversed = 0;
        for (int bit = 0; bit < inCount; ++bit)
            reversed |= (inCode >> bit & 1) << (inCount - 1 - bit);
        Put(reversed, inCount);
    }
    std::vector<UInt8> Take()
    {
        // A last byte that is not full goes out with zeros in its high bits. The pending bits are
        // not reset and the bytes are moved away, so a writer is finished after this call.
        if (fPendingCount > 0)
            fBytes.push_back(UInt8(fPending));
        return std::move(fBytes);
    }

private:
    std::vector<UInt8> fBytes;
    UInt64 fPending = 0;
    int fPendingCount = 0;
};

// The checksum that PNG puts after each chunk, worked out bit by bit with the polynomial reversed,
// so the lowest bit of each byte goes first.
UInt32 CRC32(std::span<const UInt8> inBytes)
{
    UInt32 crc = 0xFFFFFFFF;
    for (const UInt8 byte : inBytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    return ~crc;
}

/// A PNG of transparent black pixels, as small as the fixed code table makes it: each row's filter byte and pixels
/// are zeros, given as one zero and then copies of the longest run.
std::vector<UInt8> TransparentPNG(UInt32 inWidth, UInt32 inHeight)
{
    // In deflate's fixed table a literal zero is 00110000, the length 258 is 11000101 with no
    // extra bits, and the end of a block is seven zeros.
    constexpr UInt32 kLongestCopy = 258, kLiteralZero = 0x30, kLongestCopyCode = 0xC5, kEndOfBlock = 0;
    // One filter byte for each row and four bytes for each pixel, counted in 64 bits so that large
    // sides cannot overflow the product.
    UInt64 zeros = UInt64(inHeight) * (1 + 4 * UInt64(inWidth));
    BitWriter deflated;
    deflated.Put(1, 1); // the last block
    deflated.Put(1, 2); // of fixed codes
    for (UInt64 left = zeros; left > 0;) {
        // A copy needs a byte behind it, so the first zero has to be a literal. What is left below
        // 258 is written as literals too: 600 zeros become one literal, two copies and 83
        // literals.
        const bool copies = left != zeros && left >= kLongestCopy;
        if (copies)
            deflated.PutCode(kLongestCopyCode, 8), deflated.Put(0, 5); // from one byte back
        else
            deflated.PutCode(kLiteralZero, 8);
        left -= copies ? kLongestCopy : 1;
    }
    deflated.PutCode(kEndOfBlock, 7);
    constexpr UInt32 kAdlerBase = 65521;
    // Adler-32 keeps two sums. The low one starts at 1 and zeros add nothing to it; the high one
    // adds the low one for each byte, so it ends as the number of zeros modulo 65521.
    const UInt32 adler = UInt32(zeros % kAdlerBase) << 16 | 1;

    BigEndianWriter compressed;
    // The zlib wrapper: two header bytes, which read as one number must divide by 31 (0x7801 is 31
    // times 991), then the deflated data, then the checksum of the data before it was compressed.
    compressed.Write<UInt8>(0x78).Write<UInt8>(0x01).WriteBytes(deflated.Take()).Write<UInt32>(adler);
    BigEndianWriter png;
    png.Write<UInt64>(0x89504E470D0A1A0A);
    const auto chunk = [&](OSType inType, std::span<const UInt8> inData) {
        // Type and data are joined first because the checksum covers both, while the length in
        // front counts the data alone and is not part of the checksum.
        BigEndianWriter typed;
        typed.Write<OSType>(inType).WriteBytes(inData);
        png.Write<UInt32>(UInt32(inData.size())).WriteBytes(typed.Bytes()).Write<UInt32>(CRC32(typed.Bytes()));
    };
    BigEndianWriter header;
    constexpr UInt8 kEightBits = 8, kColorsAndAlpha = 6;
    header.Write<UInt32>(inWidth).Write<UInt32>(inHeight).Write<UInt8>(kEightBits).Write<UInt8>(kColorsAndAlpha);
    // The methods of compression, filtering and interlacing, each zero.
    header.WriteZeros(3);
    chunk('IHDR', header.Bytes());
    chunk('IDAT', compressed.Bytes());
    chunk('IEND', {});
    return png.Take();
}

}

TEST_F(ImageTest, IsUprightWhereYGrowsUpwardAndHasNoSoftEdge)
{
    DwContextDrawImage(fBitmap, DwRectMake(10.3f, 10.3f, 20, 20), MakeQuarters());
    // The rectangle runs from 10.3 to 30.3, yet the ink is exactly 20 pixels wide and high: the
    // edges go to whole pixels instead of leaving a faint row or column.
    EXPECT_RECT(fBitmap.Inked(), 10, 10, 20, 20);
    // Red is in the image's first row, so it has to land at the highest y, which is 29.
    EXPECT_EQ(fBitmap.At(10, 29), kRed);
    EXPECT_EQ(fBitmap.At(29, 10), kWhite);
}

TEST_F(ImageTest, ReadsEachPixelFormat)
{
    const auto rgb = Adopted(DwColorSpaceCreateDeviceRGB());
    const auto gray = Adopted(DwColorSpaceCreateDeviceGray());
    // The formats with alpha first are read as whole words in the machine's byte order, so the
    // bytes are taken from a word. The formats with alpha last are given byte by byte.
    const auto word = std::bit_cast<std::array<UInt8, 4>>(0x80402010);
    const struct {
        std::array<UInt8, 4> bytes;
        size_t bits;
        DwColorSpaceRef space;
        DwImageAlphaInfo alpha;
        // Expected as a premultiplied word. For plain alpha first, 0x40 at alpha 0x80 becomes 64 *
        // 128 / 255, about 32 or 0x20. Formats without alpha, or that skip it, come out opaque.
        UInt32 pixel;
    } cases[] = { { word, 32, rgb, kDwImageAlphaPremultipliedFirst, 0x80402010 },
        { word, 32, rgb, kDwImageAlphaFirst, 0x80201008 }, { word, 32, rgb, kDwImageAlphaNoneSkipFirst, 0xFF402010 },
        { { 1, 2, 3, 4 }, 32, rgb, kDwImageAlphaPremultipliedLast, 0x04010203 },
        { { 1, 2, 3, 4 }, 32, rgb, kDwImageAlphaNoneSkipLast, 0xFF010203 },
        { { 1, 2, 3 }, 24, rgb, kDwImageAlphaNone, 0xFF010203 }, { { 9 }, 8, gray, kDwImageAlphaNone, 0xFF090909 } };
    // Copying replaces the pixel, so a translucent case is not blended with what the case before
    // it left.
    DwContextSetCompositeOperation(fBitmap, kDwCompositeCopy);
    for (const auto& c : cases) {
        DwContextDrawImage(fBitmap, kWhole,
            Adopted(DwImageCreate(1, 1, 8, c.bits, 4, c.space, c.alpha, Provide(c.bytes), nullptr, true, 0)));
        EXPECT_EQ(fBitmap.At(0, 0), c.pixel) << c.alpha;
    }
    // Two rows of 4 bytes need 8, and the provider holds 4, so no image is made.
    EXPECT_EQ(DwImageCreate(1, 2, 8, 32, 4, rgb, kDwImageAlphaLast, Provide(word), nullptr, true, 0), nullptr);
}

TEST_F(ImageTest, ProviderIsReleasedWithItsLastImage)
{
    const UInt32 pixel = kRed;
    int releases = 0;
    auto image =
        Adopted(DwImageCreate(1, 1, 8, 32, 4, Adopted(DwColorSpaceCreateDeviceRGB()), kDwImageAlphaPremultipliedFirst,
            Adopted(DwDataProviderCreateWithData(
                &releases, &pixel, 4, [](void* ioCount, const void*, size_t) { ++*static_cast<int*>(ioCount); })),
            nullptr, true, 0));
    DwContextDrawImage(fBitmap, kWhole, image);
    // The copy has another colour space but draws on the same provider, so releasing the first
    // image must not yet release the pixel.
    auto copy = Adopted(DwImageCreateCopyWithColorSpace(image, Adopted(DwColorSpaceCreateDisplayRGB())));
    EXPECT_FALSE(KyEqual(DwImageGetColorSpace(image), DwImageGetColorSpace(copy)));
    image.Reset();
    EXPECT_EQ(releases, 0);
    copy.Reset();
    EXPECT_EQ(releases, 1);
}

TEST_F(ImageTest, BitmapContextWithAlphaLastHoldsBytes)
{
    std::array<UInt8, 8> bytes { 255, 0, 0, 255, 1, 2, 3, 4 };
    const auto context = Adopted(DwBitmapContextCreate(
        bytes.data(), 2, 1, 8, 8, Adopted(DwColorSpaceCreateDeviceRGB()), kDwImageAlphaPremultipliedLast));
    DwContextSetRGBFillColor(context, 0, 0, 1, 0.2f);
    DwContextFillRect(context, DwRectMake(0, 0, 1, 1));
    // Blue at 0.2 over opaque red leaves 255 * 0.8 = 204 of red and 51 of blue, in the order red,
    // green, blue, alpha. The second pixel lies outside the filled rectangle and keeps its bytes.
    EXPECT_EQ(bytes, (std::array<UInt8, 8> { 204, 0, 51, 255, 1, 2, 3, 4 }));
    DwContextDrawImage(fBitmap, DwRectMake(0, 0, 2, 1), Adopted(DwBitmapContextCreateImage(context)));
    EXPECT_EQ(fBitmap.At(0, 0), 0xFFCC0033);
}

TEST_F(ImageTest, SurvivesPNGAndRefusesATruncatedOne)
{
    // Alpha makes the pixels translucent. PNG stores colours that are not premultiplied, so they
    // are converted on the way out and back, and have to return to the same values.
    DwContextSetAlpha(fBitmap, 0.2f);
    DwContextDrawImage(fBitmap, DwRectMake(3, 5, 20, 20), MakeQuarters());
    const std::string path = TestFolder() + "/picture.png";
    ASSERT_TRUE(DwImageWriteToPNGFile(Adopted(DwBitmapContextCreateImage(fBitmap)), path.c_str()));

    const auto file = Adopted(DwDataProviderCreateWithFilename(path.c_str()));
    Bitmap copy(40, 40);
    // The picture is as large as the bitmap, so each pixel is drawn onto its own place and the two
    // can be compared exactly.
    DwContextDrawImage(copy, kWhole, Adopted(DwImageCreateWithPNGDataProvider(file, nullptr, false, 0)));
    EXPECT_EQ(copy.Pixels(), fBitmap.Pixels());

    const auto half =
        Provide({ static_cast<const UInt8*>(DwDataProviderGetBytePtr(file)), DwDataProviderGetSize(file) / 2 });
    EXPECT_EQ(DwImageCreateWithPNGDataProvider(half, nullptr, false, 0), nullptr);
}

TEST_F(ImageTest, APNGTakesNoMoreMemoryThanItsPixelsAndALargerOneThanTheLimitIsRefused)
{
    constexpr UInt32 kSide = 10000;
    // Made before the measuring starts, so the compressed data does not count towards the peak.
    const auto provider = Provide(TransparentPNG(kSide, kSide));
    const size_t peak = PeakBytesOf([&] {
        const auto image = Adopted(DwImageCreateWithPNGDataProvider(provider, nullptr, false, 0));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(DwImageGetWidth(image), kSide);
        DwContextDrawImage(fBitmap, kWhole, image);
    });
    // The pixels take 400,000,000 bytes, so a tenth more leaves 40,000,000 for everything else
    // that decoding and drawing need. A second buffer of the full size would not fit.
    constexpr double kMostOverPixels = 1.1;
    if (CanMeasureFootprint()) {
        EXPECT_LT(double(peak), kMostOverPixels * kSide * kSide * sizeof(UInt32));
    }

    // The limit is the largest window's buffer: an image with more pixels could never be shown whole.
    static_assert(kDwImageLargestPixelBytes == kDwSWindowLargestPixelBytes);
    constexpr UInt32 kLimitWidth = 16384, kLimitHeight = 8192;
    static_assert(size_t(kLimitWidth) * kLimitHeight * sizeof(UInt32) == kDwImageLargestPixelBytes);
    // The limit is 536,870,912 bytes, and one more row of 16384 pixels goes 65,536 past it.
    const auto past = Provide(TransparentPNG(kLimitWidth, kLimitHeight + 1));
    EXPECT_EQ(DwImageCreateWithPNGDataProvider(past, nullptr, false, 0), nullptr);

    // A megabyte that asks for a gigabyte is refused before any pixel is allocated.
    constexpr UInt32 kHugeSide = 16000;
    const auto huge = Provide(TransparentPNG(kHugeSide, kHugeSide));
    const size_t refusal =
        PeakBytesOf([&] { EXPECT_EQ(DwImageCreateWithPNGDataProvider(huge, nullptr, false, 0), nullptr); });
    if (CanMeasureFootprint()) {
        // The peak stays below even the size of the compressed data, so the refusal cannot have
        // made a full copy of that either.
        EXPECT_LT(refusal, DwDataProviderGetSize(huge));
    }
}
