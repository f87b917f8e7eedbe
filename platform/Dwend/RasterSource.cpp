// Sampling a surface's pixels at the centres of canvas pixels, and the same source as cairo's pattern.

#include "Dwend/RasterSource.h"

#include <algorithm>

namespace Dwend {

namespace {

constexpr UInt32 kOpaqueAlpha = kOpaque << 24;
/// A sample that falls on an edge between two pixels belongs to the one before it, as in the compositing library.
constexpr double kBeforeEdge = 1.0 / 65536;

/// The pixel along one axis whose span holds a canvas pixel's centre, moved into the surface by the extend; -1 when
/// it falls outside and nothing is there.
int PlaceOnAxis(double inCentre, int inLength, Extend inExtend)
{
    const int place = int(std::floor(inCentre - kBeforeEdge));
    if (place >= 0 && place < inLength)
        return place;
    switch (inExtend) {
    case Extend::kNone: return -1;
    case Extend::kPad: return std::clamp(place, 0, inLength - 1);
    case Extend::kRepeat: return (place % inLength + inLength) % inLength;
    }
    return -1;
}

bool IsWholeStep(double inScale, double inOffset)
{
    return std::abs(inScale) == 1 && inOffset == std::floor(inOffset);
}

cairo_filter_t ToCairo(Filter inFilter)
{
    constexpr cairo_filter_t kFilters[] = { CAIRO_FILTER_NEAREST, CAIRO_FILTER_BILINEAR, CAIRO_FILTER_GOOD };
    return kFilters[size_t(inFilter)];
}

cairo_extend_t ToCairo(Extend inExtend)
{
    constexpr cairo_extend_t kExtends[] = { CAIRO_EXTEND_NONE, CAIRO_EXTEND_REPEAT, CAIRO_EXTEND_PAD };
    return kExtends[size_t(inExtend)];
}

}

UInt32 SolidPixel(const Rgba& inColor)
{
    constexpr double kShortMaximum = 65535;
    constexpr int kShortToByte = 8;
    const double alpha = Unit(inColor.alpha);
    const auto byteOf = [&](double inComponent) { return UInt32(inComponent * kShortMaximum + 0.5) >> kShortToByte; };
    return PackPixel(byteOf(alpha), byteOf(Unit(inColor.red) * alpha), byteOf(Unit(inColor.green) * alpha),
        byteOf(Unit(inColor.blue) * alpha));
}

bool SurfaceSource::IsSampledExactly() const
{
    if (!pixels || pixels->Bounds().IsEmpty() || filter != Filter::kNearest || !KeepsAxes(toPixels))
        return false;
    const bool drawsOut = extend != Extend::kNone;
    return (IsWholeStep(toPixels.xx, toPixels.x0) || (pixels->Width() == 1 && drawsOut))
        && (IsWholeStep(toPixels.yy, toPixels.y0) || (pixels->Height() == 1 && drawsOut));
}

void SurfaceSource::Fetch(int inX, int inY, std::span<UInt32> outPixels) const
{
    constexpr double kCentre = 0.5;
    const int row = PlaceOnAxis(toPixels.yy * (inY + kCentre) + toPixels.y0, pixels->Height(), extend);
    if (row < 0) {
        std::ranges::fill(outPixels, 0);
        return;
    }
    const UInt32* source = pixels->Row(row);
    const UInt32 opaque = hasAlpha ? 0 : kOpaqueAlpha;
    double centre = toPixels.xx * (inX + kCentre) + toPixels.x0;
    for (UInt32& pixel : outPixels) {
        const int column = PlaceOnAxis(centre, pixels->Width(), extend);
        pixel = column < 0 ? 0 : source[column] | opaque;
        centre += toPixels.xx;
    }
}

CairoPattern SurfaceSource::CreatePattern() const
{
    CairoPattern pattern(cairo_pattern_create_for_surface(ViewOf(*pixels, hasAlpha)));
    cairo_pattern_set_matrix(pattern, &toPixels);
    cairo_pattern_set_filter(pattern, ToCairo(filter));
    cairo_pattern_set_extend(pattern, ToCairo(extend));
    return pattern;
}

}
