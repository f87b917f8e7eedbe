// Colour spaces, colours and patterns, as contexts see them.
#pragma once

#include "Dwend/Cairo.h"
#include "Dwend/Object.h"

#include <Platform/DwColor.h>

#include <array>

namespace Dwend {

// The colour is kept unmultiplied, so fading touches alpha alone; Pixel multiplies it in.
struct Rgba {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;

    Rgba Faded(float inAlpha) const { return { red, green, blue, alpha * inAlpha }; }
    UInt32 Pixel() const
    {
        // Half-transparent red, { 1, 0, 0, 0.5 }, packs the same byte for alpha and red.
        return PackPixel(ToByte(alpha), ToByte(red * alpha), ToByte(green * alpha), ToByte(blue * alpha));
    }
};

constexpr size_t kGrayComponents = 1;
constexpr size_t kRGBComponents = 3;

/// There is one object for each space, kept for the life of the process.
DwColorSpaceRef DeviceGray();
DwColorSpaceRef DeviceRGB();

/// A colour by value.
struct Color {
    /// Opaque black.
    explicit Color(DwColorSpaceRef inSpace = DeviceGray());
    Color(DwColorSpaceRef inSpace, const float* inComponents, DwPatternRef inPattern = nullptr);

    Rgba ToRgba() const;

    // Not retained: this relies on the shared spaces never being freed.
    DwColorSpaceRef space;
    // The colour components, then alpha, then zeros up to the room that RGB needs.
    std::array<float, kRGBComponents + 1> components {};
    Ref<DwPatternRef> pattern;
};

}

struct DwColorSpace : KyRuntimeBase {
    static constexpr const char* kName = "DwColorSpace";

    DwColorSpace(size_t inComponentCount, bool inIsPattern)
        : componentCount(inComponentCount)
        , isPattern(inIsPattern)
    {
    }

    // Alpha is not counted, so arrays of components hold one value more.
    const size_t componentCount;
    const bool isPattern;
};

struct DwColor : KyRuntimeBase {
    static constexpr const char* kName = "DwColor";

    explicit DwColor(Dwend::Color inValue)
        : value(std::move(inValue))
    {
    }
    bool Equals(const DwColor& inOther) const;
    // Leaves out the space and pattern, so unequal colours may share a hash, but equal ones never
    // differ in it.
    KyHashCode Hash() const { return value.ToRgba().Pixel(); }

    const Dwend::Color value;
};
