// Reading and writing images as PNG.

#include "Dwend/Image.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyData.h>

#include <cstdlib>
#include <png.h>

using namespace Dwend;

DwImageRef DwImageCreateWithPNGDataProvider(
    DwDataProviderRef inProvider, const float* inDecode, bool inShouldInterpolate, DwColorRenderingIntent inIntent)
{
    png_image png { .version = PNG_IMAGE_VERSION };
    const ScopeExit freePng([&] { png_image_free(&png); });
    if (inProvider == nullptr
        || !png_image_begin_read_from_memory(&png, inProvider->bytes.data(), inProvider->bytes.size()))
        return nullptr;
    if (png.width > Surface::kMaximumSide || png.height > Surface::kMaximumSide)
        return nullptr;

    png.format = PNG_FORMAT_RGBA;
    const size_t rowBytes = PNG_IMAGE_ROW_STRIDE(png);
    void* bytes = std::calloc(png.height, rowBytes);
    const auto provider = Adopted(DwDataProviderCreateWithData(
        bytes, bytes, png.height * rowBytes, [](void* inInfo, const void*, size_t) { std::free(inInfo); }));
    if (!provider || !png_image_finish_read(&png, nullptr, bytes, 0, nullptr))
        return nullptr;
    return DwImageCreate(png.width, png.height, kByteBits, kWordBits, rowBytes, DeviceRGB(), kDwImageAlphaLast,
        provider, inDecode, inShouldInterpolate, inIntent);
}

bool DwImageWriteToPNGFile(DwImageRef inImage, const char* inPath)
{
    return inImage != nullptr && inPath != nullptr && inImage->View() != nullptr
        && cairo_surface_write_to_png(inImage->View(), inPath) == CAIRO_STATUS_SUCCESS;
}
