// Reading and writing pixels of every depth.
#include "Sketcha/Raster.h"

#include "Sketcha/Port.h"
#include "Support/Ref.h"
#include "WindowServer/WindowSurface.h"

#include <Platform/DwContext.h>
#include <Platform/SketchaPixels.h>

#include <cstring>

namespace Sketcha {

namespace {

// Converts between the 32-bit Pixel and whatever depth a block of memory holds, and carries whole
// images to and from streams, drawing contexts and handles. The Raster::Of overloads turn a bit
// map, a handle, a span of bytes or a surface into one kind of view, and those that rest on a
// caller's description go through IfSound, which empties a view whose numbers do not fit together.
// Get and Set then work from base, row length, depth and bounds without checking again. A view
// owns nothing, so the memory, colour table and surface behind it must outlive it.
constexpr int kThousandsDepth = 16;
constexpr int kThousandsBits = 5;
constexpr UInt32 kThousandsMask = (1 << kThousandsBits) - 1;

// Stretches each 5-bit channel so that 31 becomes 255; 16 gives 16 * 255 / 31 = 131. The top bit
// of the word is ignored and the result is opaque.
Pixel FromThousands(UInt32 inWord)
{
    const auto widen = [inWord](int inPlace) {
        return (inWord >> inPlace * kThousandsBits & kThousandsMask) * kFull / kThousandsMask;
    };
    return MakePixel(widen(2), widen(1), widen(0));
}

// Drops the alpha and the low three bits of each channel. Channels widened by FromThousands come
// back unchanged: 131 >> 3 is 16 again.
UInt16 ToThousands(Pixel inPixel)
{
    const auto narrow = [](UInt32 inChannel) { return inChannel >> (8 - kThousandsBits); };
    return (narrow(Red(inPixel)) << kThousandsBits | narrow(Green(inPixel))) << kThousandsBits | narrow(Blue(inPixel));
}

// Without a table the indexes form a gray ramp from white at 0 to black at the last one: at depth
// 2, index 1 is 255 - 1 * 255 / 3 = 170. With a table, an index past its end reads as black.
Pixel ColorOfIndex(CTabHandle inTable, UInt32 inIndex, UInt32 inLastIndex)
{
    if (inTable == nullptr)
        return GrayPixel(kFull - inIndex * kFull / inLastIndex);
    const auto entries = EntriesOf(inTable);
    return inIndex < entries.size() ? ToPixel(entries[inIndex].rgb) : kBlack;
}

UInt32 NearestIndex(CTabHandle inTable, Pixel inPixel, UInt32 inLastIndex)
{
    const auto all = EntriesOf(inTable);
    // With no entries to compare, this inverts the gray ramp and rounds to the nearest step:
    // brightness 170 at depth 2 gives (85 * 3 + 127) / 255 = 1.
    if (all.empty())
        return ((kFull - Brightness(inPixel)) * inLastIndex + kFull / 2) / kFull;
    const auto distance = [inPixel](const ColorSpec& inEntry) {
        const Pixel apart =
            EachChannel([](int inA, int inB) { return std::abs(inA - inB); }, inPixel, ToPixel(inEntry.rgb));
        return Red(apart) + Green(apart) + Blue(apart);
    };
    // A table can be longer than the depth can number, and a larger index would spill into
    // neighbouring pixels when Set shifts it into place. Of equally near entries the first wins.
    const auto entries = all.first(std::min<size_t>(all.size(), inLastIndex + 1));
    return std::ranges::min_element(entries, {}, distance) - entries.begin();
}

// The byte count defaults to no limit, for memory whose size is unknown. A rejected raster has a
// null base and empty bounds but keeps its depth, so that BitMapToRegion can still tell a wrong
// depth from an empty map.
Raster IfSound(const Raster& inRaster, size_t inByteCount = SIZE_MAX)
{
    const bool isSound = inRaster.base != nullptr && !inRaster.bounds.IsEmpty() && IsValidDepth(inRaster.depth)
        && inRaster.rowBytes >= RowBytesFor(inRaster.bounds.Width(), inRaster.depth)
        && inRaster.rowBytes * inRaster.bounds.Height() <= inByteCount;
    return isSound ? inRaster : Raster { .depth = inRaster.depth, .bounds = {} };
}

// The high bits of rowBytes are flags, so they are masked off before it serves as a length. A
// plain bit map has depth 1 and no table.
Raster Described(const BitMap& inBits, const void* inBase)
{
    const PixMap* map = AsPixMap(&inBits);
    return { static_cast<UInt8*>(const_cast<void*>(inBase)), static_cast<size_t>(inBits.rowBytes & kSkRowBytesMask),
        map != nullptr ? map->pixelSize : 1, ToBox(inBits.bounds), map != nullptr ? map->pmTable : nullptr };
}

// Lays a surface over the image's own pixels, so what Render draws ends up in the image it
// returns. The image must not be resized or destroyed while the surface is in use.
std::shared_ptr<Dwend::Surface> SurfaceOver(const Image& inImage)
{
    return Dwend::Surface::Wrap(
        const_cast<Pixel*>(inImage.pixels.data()), inImage.width, inImage.height, inImage.width * sizeof(Pixel));
}

}

Image Image::Read(BigEndianReader& ioReader)
{
    // The width is read in a statement of its own because the order in which arguments are
    // evaluated is unspecified; two reads in one call could swap width and height.
    const int width = ioReader.Read<UInt16>();
    return ReadPixels(ioReader, width, ioReader.Read<UInt16>());
}

Image Image::ReadPixels(BigEndianReader& ioReader, int inWidth, int inHeight)
{
    // Checked before the image is allocated: two 16-bit sizes of 65535 would otherwise ask for
    // about 17 GB on the word of four bytes.
    if (!ioReader.Holds(static_cast<size_t>(inWidth) * inHeight, sizeof(Pixel)))
        return {};
    Image image(inWidth, inHeight);
    std::ranges::generate(image.pixels, [&] { return ioReader.Read<Pixel>(); });
    return image;
}

void Image::Write(BigEndianWriter& ioWriter) const
{
    ioWriter.Write<UInt16>(width).Write<UInt16>(height);
    for (const Pixel pixel : pixels)
        ioWriter.Write<Pixel>(pixel);
}

Image Image::Render(int inWidth, int inHeight, const std::function<void(DwContextRef)>& inDraw)
{
    // Negative sizes count as 0. For an empty image there is no surface, and inDraw is not called.
    Image image(std::max(inWidth, 0), std::max(inHeight, 0));
    if (const auto surface = image.IsEmpty() ? nullptr : SurfaceOver(image))
        inDraw(Adopted(Dwend::CreateContext(surface)));
    return image;
}

void Image::Draw(DwContextRef inContext, DwRect inRect) const
{
    if (const auto surface = IsEmpty() ? nullptr : SurfaceOver(*this))
        DwContextDrawImage(inContext, inRect, Adopted(Dwend::CreateImage(*surface, Bounds())));
}

Raster Raster::Of(const BitMap* inBits)
{
    if (inBits == nullptr)
        return {};
    // Ports and the screen are looked up before the record's own description is used. The screen's
    // raster carries its surface, which Damage needs; one described from plain memory has none,
    // and damaging it does nothing.
    if (const Port* port = Port::Owning(inBits))
        return port->Pixels(inBits->bounds.left, inBits->bounds.top);
    if (inBits->baseAddr == ScreenBaseAddress())
        return Of(*WindowServer::ScreenSurface(), inBits->bounds.left, inBits->bounds.top);
    return IfSound(Described(*inBits, inBits->baseAddr));
}

// The map's own base address is ignored in favour of the handle's block, whose size bounds the
// rows. The view keeps the block's present address, so the handle must not be resized or disposed
// of while the view is used.
Raster Raster::Of(const PixMap& inMap, Handle inPixels)
{
    const ByteSpan bytes = BytesOf(inPixels);
    return IfSound(Described(*AsBitMap(&inMap), bytes.data()), bytes.size());
}

Raster Raster::Of(ByteSpan inBytes, int inWidth, int inHeight, int inDepth, CTabHandle inTable)
{
    // Rows are taken to be packed to whole bytes: 10 pixels of depth 1 take 2 bytes. The
    // const_cast only fits the field's type; Set must not be called on this view.
    const PixelBox bounds { 0, 0, inWidth, inHeight };
    return IfSound({ const_cast<UInt8*>(inBytes.data()), RowBytesFor(inWidth, inDepth), inDepth, bounds, inTable },
        inBytes.size());
}

Raster Raster::Of(Dwend::Surface& inSurface, int inLeft, int inTop)
{
    return { reinterpret_cast<UInt8*>(inSurface.Pixels()), inSurface.RowBytes(), kDirectDepth,
        inSurface.Bounds().Offset(inLeft, inTop), nullptr, &inSurface };
}

Pixel Raster::Get(int inX, int inY) const
{
    // Pixels are packed from the high bit down. At depth 4 the pixel at offset 3 starts at bit 12,
    // so it lies in byte 1 with a shift of 8 - 4 - 4 = 0, the low half.
    const size_t bit = static_cast<size_t>(inX - bounds.left) * depth;
    const UInt8* place = base + (inY - bounds.top) * rowBytes + bit / 8;
    if (depth == kDirectDepth) {
        Pixel pixel;
        // Copied bytewise because a row may start at an address that is not aligned for the word.
        std::memcpy(&pixel, place, sizeof pixel);
        return pixel;
    }
    if (depth == kThousandsDepth) {
        UInt16 word;
        std::memcpy(&word, place, sizeof word);
        return FromThousands(word);
    }
    const UInt32 lastIndex = (1u << depth) - 1;
    return ColorOfIndex(table, *place >> (8 - depth - bit % 8) & lastIndex, lastIndex);
}

// Below depth 16 a byte is shared, so it is read, cleared under the pixel's own bits and written
// back. Set reports nothing to the surface; callers frame their writes with WillDamage and Damage.
void Raster::Set(int inX, int inY, Pixel inPixel) const
{
    const size_t bit = static_cast<size_t>(inX - bounds.left) * depth;
    UInt8* place = base + (inY - bounds.top) * rowBytes + bit / 8;
    if (depth == kDirectDepth) {
        std::memcpy(place, &inPixel, sizeof inPixel);
    } else if (depth == kThousandsDepth) {
        const UInt16 word = ToThousands(inPixel);
        std::memcpy(place, &word, sizeof word);
    } else {
        const UInt32 lastIndex = (1u << depth) - 1;
        const size_t shift = 8 - depth - bit % 8;
        *place = (*place & ~(lastIndex << shift)) | NearestIndex(table, inPixel, lastIndex) << shift;
    }
}

Pixel* Raster::DirectAddress(int inX, int inY) const
{
    // Testing the start of the row is enough, since each pixel is 4 bytes. The answer can differ
    // from row to row: with 42 bytes per row, every other row is misaligned. That is why Copy asks
    // again for each one.
    UInt8* row = base + (inY - bounds.top) * rowBytes;
    if (depth != kDirectDepth || reinterpret_cast<uintptr_t>(row) % alignof(Pixel) != 0)
        return nullptr;
    return reinterpret_cast<Pixel*>(row) + (inX - bounds.left);
}

// The box is not clipped, so it must lie within the bounds, unlike the one given to MarkedArea.
Image Raster::Copy(const PixelBox& inBox) const
{
    if (inBox.IsEmpty())
        return {};
    Image image(inBox.Width(), inBox.Height());
    for (int y = 0; y < image.height; ++y) {
        if (const Pixel* row = DirectAddress(inBox.left, inBox.top + y)) {
            std::copy_n(row, image.width, &image.At(0, y));
            continue;
        }
        for (int x = 0; x < image.width; ++x)
            image.At(x, y) = Get(inBox.left + x, inBox.top + y);
    }
    return image;
}

Area Raster::MarkedArea(const PixelBox& inBox) const
{
    // Setting the alpha bits first makes the test one of colour alone: 0x00FFFFFF counts as white.
    return Area::Where(
        inBox.Intersection(bounds), [this](int inX, int inY) { return (Get(inX, inY) | kAlphaBits) != kWhite; });
}

void Raster::WillDamage(const PixelBox& inBox) const
{
    if (surface != nullptr)
        surface->WillDamage(inBox.Offset(-bounds.left, -bounds.top));
}

void Raster::Damage(const PixelBox& inBox) const
{
    if (surface != nullptr)
        surface->Damage(inBox.Offset(-bounds.left, -bounds.top));
}

bool IsValidDepth(int inDepth)
{
    // Allows 1, 2, 4, 8, 16 and 32. Being powers of two, the small depths never let a pixel
    // straddle two bytes, which Get and Set rely on.
    return inDepth > 0 && inDepth <= kDirectDepth && std::has_single_bit(static_cast<unsigned>(inDepth));
}

const PixMap* AsPixMap(const BitMap* inBits)
{
    return inBits != nullptr && (inBits->rowBytes & kSkPixMapFlag) != 0 ? reinterpret_cast<const PixMap*>(inBits)
                                                                        : nullptr;
}

void DescribePixels(PixMap& ioMap, const PixelBox& inBounds, int inDepth, size_t inRowBytes)
{
    constexpr Fixed kResolution = 72 << 16;
    const bool isDirect = inDepth >= kThousandsDepth;
    // The flag is what AsPixMap looks for; without it the record would be read as a plain bit map
    // of depth 1.
    ioMap.rowBytes = static_cast<SInt16>((inRowBytes & kSkRowBytesMask) | kSkPixMapFlag);
    ioMap.bounds = ToRect(inBounds);
    ioMap.hRes = ioMap.vRes = kResolution;
    ioMap.pixelType = isDirect ? RGBDirect : kSkIndexedPixels;
    ioMap.pixelSize = inDepth;
    ioMap.cmpCount = isDirect ? 3 : 1;
    ioMap.cmpSize = inDepth == kThousandsDepth ? kThousandsBits : std::min(inDepth, 8);
    ioMap.pixelFormat = inDepth;
}

ByteSpan BytesOf(const void* inHandle)
{
    const auto handle = static_cast<Handle>(const_cast<void*>(inHandle));
    // A handle can be valid while its block is gone, so both levels are tested.
    if (handle == nullptr || *handle == nullptr)
        return {};
    return { reinterpret_cast<const UInt8*>(*handle), static_cast<size_t>(GetHandleSize(handle)) };
}

Handle CopyToHandle(ByteSpan inBytes)
{
    Handle copy = nullptr;
    return PtrToHand(inBytes.data(), &copy, static_cast<Size>(inBytes.size())) == noErr ? copy : nullptr;
}

// The map and the pixels are made independently, and either can come back null while the other
// exists. The caller owns both and must check each.
void StoreImage(const Image& inImage, PixMapHandle& outMap, Handle& outPixels)
{
    outMap = NewPixMap();
    if (outMap != nullptr)
        DescribePixels(**outMap, inImage.Bounds(), kDirectDepth, inImage.width * sizeof(Pixel));
    outPixels =
        CopyToHandle({ reinterpret_cast<const UInt8*>(inImage.pixels.data()), inImage.pixels.size() * sizeof(Pixel) });
}

}
