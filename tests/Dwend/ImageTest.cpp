// Images, their formats, and PNG.

#include "Dwend/DwendTest.h"
#include "Support/TestFolder.h"

using ImageTest = DwendTest;

static Ref<DwDataProviderRef> Provide(std::span<const UInt8> inBytes)
{
    return Adopted(DwDataProviderCreateWithKyData(Adopted(KyDataCreate(nullptr, inBytes.data(), inBytes.size()))));
}

TEST_F(ImageTest, IsUprightWhereYGrowsUpwardAndHasNoSoftEdge)
{
    DwContextDrawImage(fBitmap, DwRectMake(10.3f, 10.3f, 20, 20), MakeQuarters());
    EXPECT_RECT(fBitmap.Inked(), 10, 10, 20, 20);
    EXPECT_EQ(fBitmap.At(10, 29), kRed);
    EXPECT_EQ(fBitmap.At(29, 10), kWhite);
}

TEST_F(ImageTest, ReadsEachPixelFormat)
{
    const auto rgb = Adopted(DwColorSpaceCreateDeviceRGB());
    const auto gray = Adopted(DwColorSpaceCreateDeviceGray());
    const auto word = std::bit_cast<std::array<UInt8, 4>>(0x80402010);
    const struct {
        std::array<UInt8, 4> bytes;
        size_t bits;
        DwColorSpaceRef space;
        DwImageAlphaInfo alpha;
        UInt32 pixel;
    } cases[] = { { word, 32, rgb, kDwImageAlphaPremultipliedFirst, 0x80402010 },
        { word, 32, rgb, kDwImageAlphaFirst, 0x80201008 }, { word, 32, rgb, kDwImageAlphaNoneSkipFirst, 0xFF402010 },
        { { 1, 2, 3, 4 }, 32, rgb, kDwImageAlphaPremultipliedLast, 0x04010203 },
        { { 1, 2, 3, 4 }, 32, rgb, kDwImageAlphaNoneSkipLast, 0xFF010203 },
        { { 1, 2, 3 }, 24, rgb, kDwImageAlphaNone, 0xFF010203 }, { { 9 }, 8, gray, kDwImageAlphaNone, 0xFF090909 } };
    DwContextSetCompositeOperation(fBitmap, kDwCompositeCopy);
    for (const auto& c : cases) {
        DwContextDrawImage(fBitmap, kWhole,
            Adopted(DwImageCreate(1, 1, 8, c.bits, 4, c.space, c.alpha, Provide(c.bytes), nullptr, true, 0)));
        EXPECT_EQ(fBitmap.At(0, 0), c.pixel) << c.alpha;
    }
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
    EXPECT_EQ(bytes, (std::array<UInt8, 8> { 204, 0, 51, 255, 1, 2, 3, 4 }));
    DwContextDrawImage(fBitmap, DwRectMake(0, 0, 2, 1), Adopted(DwBitmapContextCreateImage(context)));
    EXPECT_EQ(fBitmap.At(0, 0), 0xFFCC0033);
}

TEST_F(ImageTest, SurvivesPNGAndRefusesATruncatedOne)
{
    DwContextSetAlpha(fBitmap, 0.2f);
    DwContextDrawImage(fBitmap, DwRectMake(3, 5, 20, 20), MakeQuarters());
    const std::string path = TestFolder() + "/picture.png";
    ASSERT_TRUE(DwImageWriteToPNGFile(Adopted(DwBitmapContextCreateImage(fBitmap)), path.c_str()));

    const auto file = Adopted(DwDataProviderCreateWithFilename(path.c_str()));
    Bitmap copy(40, 40);
    DwContextDrawImage(copy, kWhole, Adopted(DwImageCreateWithPNGDataProvider(file, nullptr, false, 0)));
    EXPECT_EQ(copy.Pixels(), fBitmap.Pixels());

    const auto half =
        Provide({ static_cast<const UInt8*>(DwDataProviderGetBytePtr(file)), DwDataProviderGetSize(file) / 2 });
    EXPECT_EQ(DwImageCreateWithPNGDataProvider(half, nullptr, false, 0), nullptr);
}
