// Making images, and converting their pixels to the one form that is drawn.

#include "Dwend/Image.h"

#include "Dwend/Path.h"
#include "Support/CallGuard.h"

#include <Platform/KyData.h>

#include <cstring>

namespace Dwend {

namespace {

// A stencil has no colour space and is read as a single grey component.
size_t ColorCount(const ImageFormat& inFormat)
{
    return inFormat.space != nullptr ? inFormat.space->componentCount : kGrayComponents;
}

bool IsAlphaFirst(DwImageAlphaInfo inInfo)
{
    return inInfo == kDwImageAlphaPremultipliedFirst || inInfo == kDwImageAlphaFirst
        || inInfo == kDwImageAlphaNoneSkipFirst;
}

bool IsPremultiplied(DwImageAlphaInfo inInfo)
{
    return inInfo == kDwImageAlphaPremultipliedFirst || inInfo == kDwImageAlphaPremultipliedLast;
}

bool HasAlpha(DwImageAlphaInfo inInfo)
{
    return IsPremultiplied(inInfo) || inInfo == kDwImageAlphaFirst || inInfo == kDwImageAlphaLast;
}

// Checks all that ReadPixel and Convert rely on, since neither tests a place before reading it.
bool IsValid(const ImageFormat& inFormat, size_t inByteCount)
{
    const auto isSide = [](size_t inSide) { return inSide > 0 && inSide <= Surface::kMaximumSide; };
    // A skipped alpha still takes up a sample, so only kDwImageAlphaNone adds nothing.
    const size_t samples = ColorCount(inFormat) + (inFormat.alphaInfo != kDwImageAlphaNone);
    const bool isBits = inFormat.bitsPerComponent == 1 && inFormat.bitsPerPixel == 1 && samples == 1;
    // A pixel may be wider than its samples, as with three colours in 32 bits, but not wider than
    // a word.
    const bool isBytes = inFormat.bitsPerComponent == kByteBits && inFormat.bitsPerPixel % kByteBits == 0
        && inFormat.bitsPerPixel >= samples * kByteBits && inFormat.bitsPerPixel <= kWordBits;
    // The sides are bounded before they are multiplied below, and a height of at least 1 keeps the
    // subtraction at the end from wrapping.
    if (!isSide(inFormat.width) || !isSide(inFormat.height) || !(isBits || isBytes)
        || inFormat.alphaInfo > kDwImageAlphaNoneSkipFirst)
        return false;
    // Rounds up to whole bytes: 10 pixels of 1 bit use 2 bytes.
    const size_t usedRowBytes = (inFormat.width * inFormat.bitsPerPixel + kByteBits - 1) / kByteBits;
    // The last row may stop at its last used byte. With 3 rows of 16 bytes of which 10 are used,
    // 42 bytes are enough: (42 - 10) / 16 = 2, the rows before the last.
    return inFormat.bytesPerRow >= usedRowBytes && inByteCount >= usedRowBytes
        && (inByteCount - usedRowBytes) / inFormat.bytesPerRow >= inFormat.height - 1;
}

/// One pixel as it is stored, rearranged to 0xAARRGGBB.
UInt32 ReadPixel(const ImageFormat& inFormat, const UInt8* inRow, size_t inX)
{
    if (inFormat.bitsPerPixel == 1) {
        // The leftmost pixel is in the highest bit of its byte: x = 0 shifts by 7, x = 7 by 0.
        const UInt32 level = inRow[inX / kByteBits] >> (kByteBits - 1 - inX % kByteBits) & 1 ? kOpaque : 0;
        return PackPixel(kOpaque, level, level, level);
    }
    const UInt8* bytes = inRow + inX * (inFormat.bitsPerPixel / kByteBits);
    const bool alphaIsFirst = IsAlphaFirst(inFormat.alphaInfo);
    const size_t colorCount = ColorCount(inFormat);
    // These pixels are read as whole words in the machine's byte order, while the layouts below
    // are read byte by byte. The copy also allows rows that are not aligned for words.
    if (alphaIsFirst && colorCount == kRGBComponents) {
        UInt32 word;
        std::memcpy(&word, bytes, sizeof word);
        // A skipped byte can hold anything, so it is overwritten with full alpha.
        return HasAlpha(inFormat.alphaInfo) ? word : word | PackPixel(kOpaque, 0, 0, 0);
    }
    const UInt32 alpha = HasAlpha(inFormat.alphaInfo) ? bytes[alphaIsFirst ? 0 : colorCount] : kOpaque;
    const UInt8* color = bytes + alphaIsFirst;
    return colorCount == kRGBComponents ? PackPixel(alpha, color[0], color[1], color[2])
                                        : PackPixel(alpha, *color, *color, *color);
}

// Maps each colour through its pair of limits and leaves the alpha alone. The list must not be
// empty, because its size is a divisor.
UInt32 Decode(UInt32 inPixel, std::span<const float> inDecode)
{
    const auto component = [&](size_t inIndex) {
        // The remainder lets one grey pair serve all three colours: with 2 values the places are
        // 0, 0, 0, and with 6 they are 0, 2, 4. A range from 1 to 0 inverts the component.
        const float* range = &inDecode[2 * inIndex % inDecode.size()];
        const UInt8 stored = inPixel >> (kRGBComponents - 1 - inIndex) * kByteBits;
        return ToByte(Unit(std::lerp(range[0], range[1], float(stored) / kOpaque)));
    };
    return PackPixel(AlphaOf(inPixel), component(0), component(1), component(2));
}

// Decoding comes before multiplying, because the ranges apply to the stored values. Without memory
// for the surface the loop does not run and the result is null.
std::shared_ptr<Surface> Convert(const ImageFormat& inFormat, const UInt8* inBytes)
{
    auto surface = Surface::Create(inFormat.width, inFormat.height);
    const bool needsMultiplying = HasAlpha(inFormat.alphaInfo) && !IsPremultiplied(inFormat.alphaInfo);
    const bool needsDecoding = !inFormat.decode.empty();
    for (size_t y = 0; surface && y < inFormat.height; ++y) {
        UInt32* row = surface->Row(y);
        for (size_t x = 0; x < inFormat.width; ++x) {
            UInt32 pixel = ReadPixel(inFormat, inBytes + y * inFormat.bytesPerRow, x);
            if (needsDecoding)
                pixel = Decode(pixel, inFormat.decode);
            // A stencil paints where its sample is low: a clear bit becomes full alpha and a set
            // bec becomes none. For other images that need multiplying, the alpha is made full
            // before scaling, so that it is not itself multiplied twice.
            if (inFormat.space == nullptr)
                pixel = PackPixel(kOpaque - UInt8(pixel), 0, 0, 0);
            else if (needsMultiplying)
                pixel = ScalePixel(pixel | PackPixel(kOpaque, 0, 0, 0), AlphaOf(pixel));
            row[x] = pixel;
        }
    }
    return surface;
}

/// The provider's own bytes, when they are already in the form that is drawn.
std::shared_ptr<const Surface> Borrow(const ImageFormat& inFormat, const Ref<DwDataProviderRef>& inProvider)
{
    // Under these conditions Convert would store each word unchanged, so the copy can be spared.
    if (inFormat.alphaInfo != kDwImageAlphaPremultipliedFirst || ColorCount(inFormat) != kRGBComponents
        || !inFormat.decode.empty())
        return nullptr;
    const auto wrapped = Surface::Wrap(
        const_cast<UInt8*>(inProvider->bytes.data()), inFormat.width, inFormat.height, inFormat.bytesPerRow);
    // The deleter frees nothing itself. It holds the wrapper and the provider, so the bytes last
    // as long as anyone uses the pixels, even after the image is gone.
    return wrapped ? std::shared_ptr<const Surface>(wrapped.get(), [wrapped, inProvider](const Surface*) {}) : nullptr;
}

// The caller's decode array must hold two values for each colour component: 2 for grey, 6 for RGB.
// It is copied, so it need not outlive the call.
DwImageRef CreateChecked(ImageFormat inFormat, DwDataProviderRef inProvider, const float* inDecode)
{
    if (inProvider == nullptr || !IsValid(inFormat, inProvider->bytes.size()))
        return nullptr;
    if (inDecode != nullptr)
        inFormat.decode.assign(inDecode, inDecode + 2 * ColorCount(inFormat));
    return Make<DwImage>(std::move(inFormat), inProvider).Leak();
}

// Copies the part of the box that lies on the surface, so the result can be smaller than the box.
// Null when nothing is left or memory is short.
std::shared_ptr<Surface> CopyPixels(const Surface& inSurface, const PixelBox& inBox, UInt32 inBitsToSet)
{
    const PixelBox box = inBox.Intersection(inSurface.Bounds());
    const auto copy = box.IsEmpty() ? nullptr : Surface::Create(box.Width(), box.Height());
    for (int y = 0; copy && y < box.Height(); ++y) {
        const std::span row(copy->Row(y), box.Width());
        inSurface.ReadPixels(box.left, box.top + y, row);
        if (inBitsToSet != 0)
            std::ranges::transform(row, row.begin(), [=](UInt32 inPixel) { return inPixel | inBitsToSet; });
    }
    return copy;
}

}

// The image shares the pixels without copying them, so nobody may write to them afterwards.
Ref<DwImageRef> AdoptPixels(std::shared_ptr<const Surface> inPixels, DwColorSpaceRef inSpace, bool inShouldInterpolate)
{
    if (!inPixels || inPixels->Bounds().IsEmpty())
        return nullptr;
    const auto provider = Make<DwDataProvider>();
    provider->bytes = { reinterpret_cast<const UInt8*>(inPixels->Pixels()), inPixels->RowBytes() * inPixels->Height() };
    // Calling this does nothing; what it captures keeps the pixels alive until the provider is
    // destroyed.
    provider->release = [inPixels] {};
    // This is the form that Borrow accepts when the space has three components, so drawing the
    // image then needs no conversion.
    return Make<DwImage>(ImageFormat { size_t(inPixels->Width()), size_t(inPixels->Height()), kByteBits, kWordBits,
                             inPixels->RowBytes(), inSpace, kDwImageAlphaPremultipliedFirst, inShouldInterpolate },
        provider);
}

// Without alpha, the top byte of each copied pixel is set to opaque. The image is a snapshot:
// later drawing on the surface does not reach it. An empty box gives null.
DwImageRef CreateImage(const Surface& inSurface, const PixelBox& inBox, bool inHasAlpha)
{
    return AdoptPixels(CopyPixels(inSurface, inBox, inHasAlpha ? 0 : PackPixel(kOpaque, 0, 0, 0)),
        Adopted(DwColorSpaceCreateDisplayRGB()))
        .Leak();
}

}

using namespace Dwend;

// Threads that ask at once wait for a single conversion. A null result is kept too, so a
// conversion that failed for want of memory is not tried again.
const std::shared_ptr<const Surface>& DwImage::Pixels()
{
    std::call_once(fConverted, [this] {
        fPixels = Borrow(format, provider);
        if (!fPixels)
            fPixels = Convert(format, provider->bytes.data());
    });
    return fPixels;
}

// A stencil's alpha is made by Convert, whatever its format says about alpha.
bool DwImage::HasAlpha() const
{
    return format.space == nullptr || Dwend::HasAlpha(format.alphaInfo);
}

// This needs a flag of its own: Pixels is called inside, and entering call_once again on the same
// flag would deadlock.
cairo_surface_t* DwImage::View()
{
    std::call_once(fViewed, [this] {
        if (Pixels())
            fView = ViewOf(*fPixels, HasAlpha());
    });
    return fView;
}

DWEND_DEFINE_COUNTING(DwImage)

DwImageRef DwImageCreate(size_t inWidth, size_t inHeight, size_t inBitsPerComponent, size_t inBitsPerPixel,
    size_t inBytesPerRow, DwColorSpaceRef inSpace, DwImageAlphaInfo inAlphaInfo, DwDataProviderRef inProvider,
    const float* inDecode, bool inShouldInterpolate, DwColorRenderingIntent)
try {
    // A null space would mark the image as a stencil, so it is refused here.
    if (inSpace == nullptr || inSpace->isPattern)
        return nullptr;
    return CreateChecked({ inWidth, inHeight, inBitsPerComponent, inBitsPerPixel, inBytesPerRow, inSpace, inAlphaInfo,
                             inShouldInterpolate },
        inProvider, inDecode);
}
PX_CATCH(nullptr)

DwImageRef DwImageCreateCopyWithColorSpace(DwImageRef inImage, DwColorSpaceRef inSpace)
try {
    // The count of components decides how the bytes and the decode ranges are read, so the new
    // space must have the same count.
    if (inImage == nullptr || inSpace == nullptr || inSpace->isPattern
        || inSpace->componentCount != DwColorSpaceGetNumberOfComponents(inImage->format.space))
        return nullptr;
    ImageFormat format = inImage->format;
    format.space = inSpace;
    // The copy shares the provider's bytes but converts them anew when drawn. It starts without
    // the shared identifier of the first image.
    return Make<DwImage>(std::move(format), inImage->provider).Leak();
}
PX_CATCH(nullptr)

size_t DwImageGetWidth(DwImageRef inImage)
{
    return inImage != nullptr ? inImage->format.width : 0;
}
size_t DwImageGetHeight(DwImageRef inImage)
{
    return inImage != nullptr ? inImage->format.height : 0;
}
DwColorSpaceRef DwImageGetColorSpace(DwImageRef inImage)
{
    return inImage != nullptr ? inImage->format.space : nullptr;
}
bool DwImageIsMask(DwImageRef inImage)
{
    return inImage != nullptr && inImage->format.space == nullptr;
}

// An image holds one identifier at a time, so setting another replaces it, whatever its domain.
// Nothing here locks, so calls for one image must not overlap.
void DwImageSetSharedIdentifier(DwImageRef inImage, const char* inDomain, UInt64 inIdentifier)
try {
    if (inImage == nullptr || inDomain == nullptr)
        return;
    inImage->identifierDomain = inDomain;
    inImage->identifier = inIdentifier;
}
PX_CATCH()

UInt64 DwImageGetSharedIdentifier(DwImageRef inImage, const char* inDomain)
{
    // The domains are compared by their text, not by pointer. 0 also means that there is no
    // identifier for the domain.
    return inImage != nullptr && inDomain != nullptr && inImage->identifierDomain == inDomain ? inImage->identifier : 0;
}
