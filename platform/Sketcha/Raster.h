// Pixels: single ones, images of them, and rasters of any depth that lie in someone else's memory.
#pragma once

#include "Sketcha/Area.h"
#include "Support/ByteStream.h"

#include <Platform/Memory.h>
#include <Platform/SketchaTypes.h>

namespace Sketcha {

/// Premultiplied 0xAARRGGBB.
using Pixel = UInt32;
inline constexpr Pixel kAlphaBits = 0xFF000000;
inline constexpr Pixel kColorBits = 0x00FFFFFF;
inline constexpr Pixel kBlack = kAlphaBits;
inline constexpr Pixel kWhite = kAlphaBits | kColorBits;
inline constexpr UInt32 kFull = 0xFF;
inline constexpr int kDirectDepth = 32;

constexpr UInt32 Alpha(Pixel inPixel)
{
    return inPixel >> 24;
}
constexpr UInt32 Red(Pixel inPixel)
{
    return inPixel >> 16 & kFull;
}
constexpr UInt32 Green(Pixel inPixel)
{
    return inPixel >> 8 & kFull;
}
constexpr UInt32 Blue(Pixel inPixel)
{
    return inPixel & kFull;
}
constexpr UInt32 Brightness(Pixel inPixel)
{
    return (Red(inPixel) + 2 * Green(inPixel) + Blue(inPixel)) / 4;
}
constexpr bool IsDark(Pixel inPixel)
{
    return Brightness(inPixel) <= kFull / 2;
}
constexpr Pixel MakePixel(UInt32 inRed, UInt32 inGreen, UInt32 inBlue, UInt32 inAlpha = kFull)
{
    return inAlpha << 24 | inRed << 16 | inGreen << 8 | inBlue;
}
constexpr Pixel GrayPixel(UInt32 inLevel)
{
    return MakePixel(inLevel, inLevel, inLevel);
}
constexpr Pixel ToPixel(const RGBColor& inColor)
{
    return MakePixel(inColor.red >> 8, inColor.green >> 8, inColor.blue >> 8);
}
constexpr RGBColor ToColor(Pixel inPixel)
{
    constexpr UInt32 kWiden = 0x101;
    return { UInt16(Red(inPixel) * kWiden), UInt16(Green(inPixel) * kWiden), UInt16(Blue(inPixel) * kWiden) };
}

/// Applies a function to each of the four channels of some pixels.
template<typename Function, typename... Pixels>
constexpr Pixel EachChannel(Function inFunction, Pixels... inPixels)
{
    Pixel result = 0;
    for (int shift = 0; shift < kDirectDepth; shift += 8)
        result |= (static_cast<UInt32>(inFunction(static_cast<int>(inPixels >> shift & kFull)...)) & kFull) << shift;
    return result;
}

/// Goes from one pixel toward another, each channel as far as the same channel of the weight says.
constexpr Pixel Mix(Pixel inFrom, Pixel inTo, Pixel inWeight)
{
    const auto mix = [](int inA, int inB, int inPart) {
        return (inA * (kFull - inPart) + inB * inPart + kFull / 2) / kFull;
    };
    return EachChannel(mix, inFrom, inTo, inWeight);
}

constexpr Pixel UniformWeight(UInt32 inAmount)
{
    return MakePixel(inAmount, inAmount, inAmount, inAmount);
}
constexpr Pixel Fade(Pixel inPixel, UInt32 inOpacity)
{
    return Mix(0, inPixel, UniformWeight(inOpacity));
}

struct Image {
    Image() = default;
    Image(int inWidth, int inHeight)
        : width(inWidth)
        , height(inHeight)
        , pixels(static_cast<size_t>(inWidth) * inHeight)
    {
    }

    /// The stored form: width and height, then the pixels. Reading fails the reader where the data falls short.
    static Image Read(BigEndianReader& ioReader);
    static Image ReadPixels(BigEndianReader& ioReader, int inWidth, int inHeight);
    void Write(BigEndianWriter& ioWriter) const;
    /// Has a function draw into a clear image through a context whose y axis points up.
    static Image Render(int inWidth, int inHeight, const std::function<void(DwContextRef)>& inDraw);
    /// Draws upright where y points up.
    void Draw(DwContextRef inContext, DwRect inRect) const;

    bool IsEmpty() const { return pixels.empty(); }
    PixelBox Bounds() const { return { 0, 0, width, height }; }
    Pixel& At(int inX, int inY) { return pixels[static_cast<size_t>(inY) * width + inX]; }
    const Pixel& At(int inX, int inY) const { return pixels[static_cast<size_t>(inY) * width + inX]; }

    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
};

/// A view of pixels. Coordinates are those of `bounds`, and must lie in them.
struct Raster {
    /// A bit map or a pixel map. The raster is empty for null, and for one that does not describe its pixels soundly.
    static Raster Of(const BitMap* inBits);
    /// A pixel map whose pixels are in a handle.
    static Raster Of(const PixMap& inMap, Handle inPixels);
    /// Bytes that are only read. The raster is empty when they fall short.
    static Raster Of(ByteSpan inBytes, int inWidth, int inHeight, int inDepth, CTabHandle inTable = nullptr);
    /// With the surface's top left at the given coordinates.
    static Raster Of(Dwend::Surface& inSurface, int inLeft, int inTop);

    Pixel Get(int inX, int inY) const;
    void Set(int inX, int inY, Pixel inPixel) const;
    /// Null unless the pixels are aligned words of 32 bits.
    Pixel* DirectAddress(int inX, int inY) const;
    Image Copy(const PixelBox& inBox) const;
    /// The pixels of a box that are not white.
    Area MarkedArea(const PixelBox& inBox) const;
    /// Tells a window what is about to be written, and then a window or the screen what was.
    void WillDamage(const PixelBox& inBox) const;
    void Damage(const PixelBox& inBox) const;

    UInt8* base = nullptr;
    size_t rowBytes = 0;
    int depth = 1;
    PixelBox bounds;
    CTabHandle table = nullptr;
    const Dwend::Surface* surface = nullptr;
};

bool IsValidDepth(int inDepth);
inline size_t RowBytesFor(int inWidth, int inDepth)
{
    return (static_cast<size_t>(inWidth) * inDepth + 7) / 8;
}
inline const BitMap* AsBitMap(const PixMap* inMap)
{
    return reinterpret_cast<const BitMap*>(inMap);
}
inline const BitMap* AsBitMap(PixMapHandle inMap)
{
    return inMap != nullptr ? AsBitMap(*inMap) : nullptr;
}
/// Null for a plain bit map.
const PixMap* AsPixMap(const BitMap* inBits);
/// Sets all but the base address, the colour table and the extension.
void DescribePixels(PixMap& ioMap, const PixelBox& inBounds, int inDepth, size_t inRowBytes);

/// Empty for a null table.
std::span<ColorSpec> EntriesOf(CTabHandle inTable);
/// A new table from its stored form, or null when the form is damaged. Throws std::bad_alloc when memory is short.
CTabHandle ReadColorTable(BigEndianReader& ioReader);

/// Empty for a null handle.
ByteSpan BytesOf(const void* inHandle);
/// A new handle with a copy of the bytes, or null.
Handle CopyToHandle(ByteSpan inBytes);
/// Stores an image as a new pixel map of depth 32 and a new handle of its pixels.
void StoreImage(const Image& inImage, PixMapHandle& outMap, Handle& outPixels);

/// A new handle to a zeroed record, or null.
template<typename Record>
Record** NewRecord(size_t inExtraBytes = 0)
{
    return reinterpret_cast<Record**>(NewHandleClear(static_cast<Size>(sizeof(Record) + inExtraBytes)));
}

}
