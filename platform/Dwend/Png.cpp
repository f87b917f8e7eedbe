// Reading and writing images as PNG.

#include "Dwend/Image.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyData.h>

#include <bit>
#include <cstdlib>
#include <png.h>
#include <span>

using namespace Dwend;

// Decodes PNG bytes into a surface of premultiplied words and wraps it as an image, and writes an
// image's view to a file through cairo. Reading takes the header first, checks the size, then
// decodes, premultiplies and hands the surface's memory to a new provider. A null provider, a
// failed read or too large a size gives null.
DwImageRef DwImageCreateWithPNGDataProvider(
    DwDataProviderRef inProvider, const float* inDecode, bool inShouldInterpolate, DwColorRenderingIntent inIntent)
try {
    png_image png { .version = PNG_IMAGE_VERSION };
    const ScopeExit freePng([&] { png_image_free(&png); });
    if (inProvider == nullptr
        || !png_image_begin_read_from_memory(&png, inProvider->bytes.data(), inProvider->bytes.size()))
        return nullptr;
    // Only the header has been read so far, so an oversized image is refused before memory is
    // taken for its pixels. Widening to size_t first keeps the product from wrapping at 32 bits.
    if (png.width > Surface::kMaximumSide || png.height > Surface::kMaximumSide
        || size_t(png.width) * png.height * sizeof(UInt32) > kDwImageLargestPixelBytes)
        return nullptr;

    // The words that are drawn hold 0xAARRGGBB in the host's order, with the colours multiplied by the alpha.
    png.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    const std::shared_ptr<Surface> pixels = Surface::CreateUncleared(int(png.width), int(png.height));
    // libpng counts the stride in components, which are one byte each in this format, so the byte
    // count serves.
    if (!pixels || !png_image_finish_read(&png, nullptr, pixels->Row(0), SInt32(pixels->RowBytes()), nullptr))
        return nullptr;
    for (int y = 0; y < pixels->Height(); ++y) {
        // libpng gives colours not yet multiplied. Alpha is made full first so that scaling brings
        // it back to itself: 0x80FF0000 becomes 0xFFFF0000, then 0x80800000. Otherwise alpha would
        // be multiplied by itself, 0x80 giving 0x40.
        for (UInt32& pixel : std::span(pixels->Row(y), size_t(pixels->Width())))
            pixel = ScalePixel(pixel | PackPixel(kOpaque, 0, 0, 0), AlphaOf(pixel));
    }
    const auto provider = Make<DwDataProvider>();
    provider->bytes = { reinterpret_cast<const UInt8*>(pixels->Row(0)), pixels->RowBytes() * pixels->Height() };
    // The function does nothing when called; its capture shares ownership of the surface, so the
    // bytes stay valid while the provider holds it.
    provider->release = [pixels] {};
    return DwImageCreate(png.width, png.height, kByteBits, kWordBits, pixels->RowBytes(), DeviceRGB(),
        kDwImageAlphaPremultipliedFirst, provider, inDecode, inShouldInterpolate, inIntent);
}
PX_CATCH(nullptr)

bool DwImageWriteToPNGFile(DwImageRef inImage, const char* inPath)
try {
    // The null checks come first because the view is taken from the image and then passed to
    // cairo.
    return inImage != nullptr && inPath != nullptr && inImage->View() != nullptr
        && Cairo::cairo_surface_write_to_png(inImage->View(), inPath) == CAIRO_STATUS_SUCCESS;
}
PX_CATCH(false)
