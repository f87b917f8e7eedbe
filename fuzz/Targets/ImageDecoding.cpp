// Images from outside bytes, straight through the drawing library: a PNG decoded, and raw pixels with a format of any
// size, depth and row length; each drawn, scaled and tiled, and copied into another colour space.

#include "FuzzTarget.h"

#include "Support/Ref.h"

#include <Platform/DwColor.h>
#include <Platform/DwContext.h>
#include <Platform/DwImage.h>

namespace {

constexpr size_t kCanvasSide = 16;

/// A raw image's format: its width, height and row length, and a byte each for its depths, alpha and decode.
struct RawFormat {
    UInt16 width = 0;
    UInt16 height = 0;
    UInt32 bytesPerRow = 0;
    UInt8 bitsPerComponent = 0;
    UInt8 bitsPerPixel = 0;
    UInt8 alphaInfo = 0;
    UInt8 options = 0;
};

/// Bits of the format's options.
constexpr UInt8 kGrayOption = 0x01;
constexpr UInt8 kDecodeOption = 0x02;

RawFormat FormatOf(ByteSpan inBytes)
{
    BigEndianReader reader(inBytes);
    RawFormat format;
    format.width = reader.Read<UInt16>();
    format.height = reader.Read<UInt16>();
    format.bytesPerRow = reader.Read<UInt32>();
    format.bitsPerComponent = reader.Read<UInt8>();
    format.bitsPerPixel = reader.Read<UInt8>();
    format.alphaInfo = reader.Read<UInt8>();
    format.options = reader.Read<UInt8>();
    return format;
}

void Use(DwImageRef inImage)
{
    if (inImage == nullptr)
        return;
    DwImageGetWidth(inImage);
    DwImageGetHeight(inImage);
    DwImageIsMask(inImage);
    const auto space = Adopted(DwColorSpaceCreateDeviceRGB());
    const auto canvas =
        Adopted(DwBitmapContextCreate(nullptr, kCanvasSide, kCanvasSide, 8, 0, space, kDwImageAlphaPremultipliedFirst));
    constexpr float kSide = kCanvasSide;
    DwContextDrawImage(canvas, DwRectMake(0, 0, kSide, kSide), inImage);
    DwContextDrawImage(canvas, DwRectMake(-kSide, 2, kSide * 3, 1), inImage);
    DwContextDrawTiledImage(canvas, DwRectMake(0, 0, kSide, kSide), inImage);
    const auto gray = Adopted(DwColorSpaceCreateDeviceGray());
    const auto copied = Adopted(DwImageCreateCopyWithColorSpace(inImage, gray));
    if (copied != nullptr)
        DwContextDrawImage(canvas, DwRectMake(0, 0, kSide, kSide), copied);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 2);
    const ByteSpan pixels = parts[1];
    const auto provider = Adopted(DwDataProviderCreateWithData(nullptr, pixels.data(), pixels.size(), nullptr));
    Use(Adopted(DwImageCreateWithPNGDataProvider(provider, nullptr, false, kDwRenderingIntentDefault)));

    const RawFormat format = FormatOf(parts[0]);
    const auto space =
        Adopted(format.options & kGrayOption ? DwColorSpaceCreateDeviceGray() : DwColorSpaceCreateDeviceRGB());
    constexpr float kDecode[] = { 1, 0, 1, 0, 1, 0, 1, 0 };
    Use(Adopted(DwImageCreate(format.width, format.height, format.bitsPerComponent, format.bitsPerPixel,
        format.bytesPerRow, space, format.alphaInfo, provider, format.options & kDecodeOption ? kDecode : nullptr, true,
        kDwRenderingIntentDefault)));
}

/// A PNG of a small image drawn here, written by the drawing library.
std::vector<UInt8> WrittenPNG(size_t inWidth, size_t inHeight, DwImageAlphaInfo inAlpha)
{
    const auto space = Adopted(DwColorSpaceCreateDeviceRGB());
    const auto context = Adopted(DwBitmapContextCreate(nullptr, inWidth, inHeight, 8, 0, space, inAlpha));
    DwContextSetRGBFillColor(context, 1, 0, 0, 0.5);
    DwContextFillRect(context, DwRectMake(0, 0, static_cast<float>(inWidth) / 2, static_cast<float>(inHeight)));
    const auto image = Adopted(DwBitmapContextCreateImage(context));
    const std::string path = "image.png";
    DwImageWriteToPNGFile(image, (ScratchFolder() + "/" + path).c_str());
    return ReadScratchFile(path);
}

/// The PNG with its header's width and height replaced, and the header's check sum made again.
std::vector<UInt8> Resized(std::vector<UInt8> inPNG, UInt32 inWidth, UInt32 inHeight)
{
    // The signature, then the header chunk's length and type; its data begins with the width and the height.
    constexpr size_t kHeaderType = 12;
    constexpr size_t kHeaderData = 16;
    constexpr size_t kHeaderDataSize = 13;
    if (inPNG.size() < kHeaderData + kHeaderDataSize + sizeof(UInt32))
        return inPNG;
    BigEndianWriter size;
    size.Write<UInt32>(inWidth).Write<UInt32>(inHeight);
    std::ranges::copy(size.Take(), inPNG.begin() + kHeaderData);
    UInt32 crc = 0xFFFFFFFF;
    for (size_t index = kHeaderType; index < kHeaderData + kHeaderDataSize; ++index) {
        crc ^= inPNG[index];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    BigEndianWriter check;
    check.Write<UInt32>(~crc);
    std::ranges::copy(check.Take(), inPNG.begin() + kHeaderData + kHeaderDataSize);
    return inPNG;
}

std::vector<UInt8> Seed(RawFormat inFormat, std::vector<UInt8> inPixels)
{
    BigEndianWriter writer;
    writer.Write<UInt16>(inFormat.width).Write<UInt16>(inFormat.height).Write<UInt32>(inFormat.bytesPerRow);
    writer.Write<UInt8>(inFormat.bitsPerComponent).Write<UInt8>(inFormat.bitsPerPixel);
    writer.Write<UInt8>(inFormat.alphaInfo).Write<UInt8>(inFormat.options);
    return JoinParts({ writer.Take(), std::move(inPixels) });
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr RawFormat kRGBA { 4, 4, 16, 8, 32, kDwImageAlphaPremultipliedLast, 0 };
    constexpr RawFormat kGray { 8, 2, 8, 8, 8, kDwImageAlphaNone, kGrayOption | kDecodeOption };
    constexpr RawFormat kBits { 16, 2, 2, 1, 1, kDwImageAlphaNone, kGrayOption };
    return {
        Seed(kRGBA, WrittenPNG(4, 4, kDwImageAlphaPremultipliedFirst)),
        Seed(kGray, WrittenPNG(9, 3, kDwImageAlphaNoneSkipFirst)),
        Seed(kBits, WrittenPNG(1, 1, kDwImageAlphaPremultipliedFirst)),
        Seed(kRGBA, std::vector<UInt8>(64, 0x7F)),
        Seed(kRGBA, Resized(WrittenPNG(1, 1, kDwImageAlphaPremultipliedFirst), 0x7FFFFFFF, 0x7FFFFFFF)),
        Seed(kRGBA, Resized(WrittenPNG(1, 1, kDwImageAlphaPremultipliedFirst), 10000, 10000)),
    };
}

}

PLEXA_FUZZ_TARGET(ImageDecoding, Run, Seeds);
