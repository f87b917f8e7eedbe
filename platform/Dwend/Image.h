// Images and data providers, as contexts see them.
#pragma once

#include "Dwend/Color.h"

#include <Platform/DwImage.h>

#include <mutex>
#include <string>
#include <vector>

struct DwDataProvider : KyRuntimeBase {
    static constexpr const char* kName = "DwDataProvider";

    ~DwDataProvider()
    {
        if (release)
            release();
    }

    std::span<const UInt8> bytes;
    std::function<void()> release;
};

namespace Dwend {

constexpr size_t kByteBits = 8;
constexpr size_t kWordBits = 32;

struct ImageFormat {
    size_t width = 0;
    size_t height = 0;
    size_t bitsPerComponent = kByteBits;
    size_t bitsPerPixel = kWordBits;
    size_t bytesPerRow = 0;
    DwColorSpaceRef space = nullptr; ///< Null for a stencil.
    DwImageAlphaInfo alphaInfo = kDwImageAlphaNone;
    bool shouldInterpolate = true;
    std::vector<float> decode;
};

/// An image on pixels that nobody will change; null when there are none.
Ref<DwImageRef> AdoptPixels(
    std::shared_ptr<const Surface> inPixels, DwColorSpaceRef inSpace, bool inShouldInterpolate = true);

}

struct DwImage : KyRuntimeBase {
    static constexpr const char* kName = "DwImage";

    DwImage(Dwend::ImageFormat inFormat, DwDataProviderRef inProvider)
        : format(std::move(inFormat))
        , provider(Retained(inProvider))
    {
    }

    /// The provider's bytes as premultiplied words, converted on first use. Null when memory is short.
    const std::shared_ptr<const Dwend::Surface>& Pixels();
    /// Whether the pixels' top bytes are read: without, every pixel is opaque.
    bool HasAlpha() const;
    /// cairo's view of those pixels, made when it is first asked for; null when there are no pixels.
    cairo_surface_t* View();

    const Dwend::ImageFormat format;
    const Ref<DwDataProviderRef> provider;
    std::string identifierDomain;
    UInt64 identifier = 0;

private:
    std::once_flag fConverted;
    std::once_flag fViewed;
    std::shared_ptr<const Dwend::Surface> fPixels;
    Dwend::CairoSurface fView;
};
