// Sampling a surface's pixels at the centres of canvas pixels, and the same source as cairo's pattern.

#include "Dwend/RasterSource.h"

#include "Dwend/RasterComposite.h"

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
    return SolidPixel(Unit(inColor.red), Unit(inColor.green), Unit(inColor.blue), Unit(inColor.alpha));
}

UInt32 SolidPixel(double inRed, double inGreen, double inBlue, double inAlpha)
{
    constexpr double kShortMaximum = 65535;
    constexpr int kShortToByte = 8;
    const auto byteOf = [&](double inComponent) { return UInt32(inComponent * kShortMaximum + 0.5) >> kShortToByte; };
    return PackPixel(byteOf(inAlpha), byteOf(inRed * inAlpha), byteOf(inGreen * inAlpha), byteOf(inBlue * inAlpha));
}

void LinearSource::Fetch(int inX, int inY, std::span<UInt32> outPixels) const
{
    constexpr double kCentre = 0.5;
    const Vector along { end.x - start.x, end.y - start.y };
    const double length = along.x * along.x + along.y * along.y;
    if (stops.empty() || !(length > 0)) {
        std::ranges::fill(outPixels, 0);
        return;
    }
    const double first = ((inX + kCentre - start.x) * along.x + (inY + kCentre - start.y) * along.y) / length;
    const double step = along.x / length;
    // A line that runs up or down gives the whole row one colour.
    if (step == 0) {
        FillPixels(outPixels, ColorAt(first));
        return;
    }
    for (size_t index = 0; index < outPixels.size(); ++index)
        outPixels[index] = ColorAt(first + step * double(index));
}

UInt32 LinearSource::ColorAt(double inOffset) const
{
    const auto after = std::ranges::upper_bound(stops, inOffset, {}, &Stop::offset);
    if (after == stops.begin())
        return stops.front().color.Pixel();
    if (after == stops.end())
        return stops.back().color.Pixel();
    const Stop& before = *(after - 1);
    const double span = after->offset - before.offset;
    const float share = span > 0 ? float((inOffset - before.offset) / span) : 1;
    const auto mix = [&](float inFrom, float inTo) { return inFrom + (inTo - inFrom) * share; };
    const Rgba& from = before.color;
    const Rgba& to = after->color;
    return Rgba { mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue), mix(from.alpha, to.alpha) }
        .Pixel();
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
    const std::span source(pixels->Row(row), size_t(pixels->Width()));
    const double centre = toPixels.xx * (inX + kCentre) + toPixels.x0;
    if (toPixels.xx == 1)
        FetchForward(source, int(std::floor(centre - kBeforeEdge)), outPixels);
    else
        FetchEach(source, centre, outPixels);
}

void SurfaceSource::FetchEach(std::span<const UInt32> inRow, double inCentre, std::span<UInt32> outPixels) const
{
    const UInt32 opaque = hasAlpha ? 0 : kOpaqueAlpha;
    for (UInt32& pixel : outPixels) {
        const int column = PlaceOnAxis(inCentre, int(inRow.size()), extend);
        pixel = column < 0 ? 0 : inRow[size_t(column)] | opaque;
        inCentre += toPixels.xx;
    }
}

void SurfaceSource::FetchForward(std::span<const UInt32> inRow, int inColumn, std::span<UInt32> outPixels) const
{
    const int width = int(inRow.size());
    const UInt32 opaque = hasAlpha ? 0 : kOpaqueAlpha;
    const auto copy = [&](int inFrom, size_t inCount, auto inOut) {
        std::transform(inRow.begin() + inFrom, inRow.begin() + inFrom + std::ptrdiff_t(inCount), inOut,
            [&](UInt32 inPixel) { return inPixel | opaque; });
    };
    for (size_t done = 0; done < outPixels.size();) {
        const int column = inColumn + int(done);
        const size_t left = outPixels.size() - done;
        const auto out = outPixels.begin() + std::ptrdiff_t(done);
        if (column >= 0 && column < width) {
            // A run of the row's own pixels, as far as the row or the output goes.
            const size_t run = std::min(left, size_t(width - column));
            copy(column, run, out);
            done += run;
        } else if (extend == Extend::kRepeat) {
            const int repeated = (column % width + width) % width;
            const size_t run = std::min(left, size_t(width - repeated));
            copy(repeated, run, out);
            done += run;
        } else {
            // Beyond the row on one side: nothing there, or its edge pixel drawn out, up to the row or to the end.
            const size_t run = column < 0 ? std::min(left, size_t(-std::int64_t(column))) : left;
            const UInt32 pixel = extend == Extend::kNone ? 0 : inRow[column < 0 ? 0 : size_t(width - 1)] | opaque;
            std::fill_n(out, run, pixel);
            done += run;
        }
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
