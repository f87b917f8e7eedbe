// Sampling a surface's pixels at the centres of canvas pixels, and the same source as cairo's pattern.

#include "Dwend/RasterSource.h"

#include "Dwend/RasterComposite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Dwend {

namespace {

constexpr UInt32 kOpaqueAlpha = kOpaque << 24;
/// A sample that falls on an edge between two pixels belongs to the one before it, as in the compositing library.
constexpr double kBeforeEdge = 1.0 / 65536;

/// A pixel along one axis moved into the surface by the extend; -1 when nothing is there.
int ExtendOnAxis(int inPlace, int inLength, Extend inExtend)
{
    if (inPlace >= 0 && inPlace < inLength)
        return inPlace;
    switch (inExtend) {
    case Extend::kNone: return -1;
    case Extend::kPad: return std::clamp(inPlace, 0, inLength - 1);
    case Extend::kRepeat: return (inPlace % inLength + inLength) % inLength;
    }
    return -1;
}

/// The pixel along one axis whose span holds a canvas pixel's centre, moved into the surface by the extend; -1 when
/// it falls outside and nothing is there.
int PlaceOnAxis(double inCentre, int inLength, Extend inExtend)
{
    return ExtendOnAxis(int(std::floor(inCentre - kBeforeEdge)), inLength, inExtend);
}

/// A place along an axis of the pixels in the compositing library's fixed point: sixteen bits of fraction.
using Fixed = std::int64_t;
constexpr int kFractionBits = 16;
constexpr Fixed kFixedHalf = Fixed(1) << (kFractionBits - 1);
/// The shares of two neighbouring pixels are steps of 1/128 of a pixel.
constexpr int kShareBits = 7;
constexpr UInt32 kWholeShare = 1 << kShareBits;

Fixed ToFixed(double inValue)
{
    return Fixed(std::llround(std::ldexp(inValue, kFractionBits)));
}

/// How the library places the centres of a target's pixels on the source's pixels along one axis: its scale and
/// offset in fixed point, for the target's pixels moved by a whole number.
struct FixedAxis {
    Fixed scale;
    Fixed offset;
    int shift;

    Fixed Scaled(Fixed inPlace) const { return (scale * inPlace + kFixedHalf) >> kFractionBits; }
    /// The place of the centre of a target's pixel, less half a pixel.
    Fixed At(int inPixel) const
    {
        return Scaled((Fixed(inPixel + shift) << kFractionBits) + kFixedHalf) + offset - kFixedHalf;
    }
};

/// The library's two axes for the target's pixels over a drawing's area. It moves the pixels by whole ones to keep
/// the offsets small, and then makes the offsets agree with the exact places at the area's centre: elsewhere its
/// places stray by its rounding of the scales, and the same places give the same shares.
std::array<FixedAxis, 2> FixedAxes(const Matrix& inToPixels, const PixelBox& inArea, const PixelBox& inTarget)
{
    constexpr double kHalf = 0.5;
    constexpr int kCorrections = 5;
    const double scales[] = { inToPixels.xx, inToPixels.yy };
    const double offsets[] = { inToPixels.x0 + inToPixels.xx * inTarget.left,
        inToPixels.y0 + inToPixels.yy * inTarget.top };
    const double centres[] = { inArea.left - inTarget.left + inArea.Width() * kHalf,
        inArea.top - inTarget.top + inArea.Height() * kHalf };

    // The move by which the larger offset is least: none, or one of those that fix a point of either axis.
    double moves[] = { offsets[0], offsets[1] };
    double least = std::max(std::abs(offsets[0]), std::abs(offsets[1]));
    for (const double across : { -1.0, 1.0 }) {
        for (const double down : { -1.0, 1.0 }) {
            const double determinant = (scales[0] + across) * (scales[1] + down);
            if (std::abs(determinant) < std::numeric_limits<double>::epsilon())
                continue;
            const double x = -offsets[0] * (scales[1] + down) / determinant;
            const double y = -offsets[1] * (scales[0] + across) / determinant;
            if (std::max(std::abs(x), std::abs(y)) < least) {
                least = std::max(std::abs(x), std::abs(y));
                moves[0] = x;
                moves[1] = y;
            }
        }
    }
    std::array<FixedAxis, 2> axes;
    double moved[2];
    for (size_t axis = 0; axis < axes.size(); ++axis) {
        const double move = std::floor(moves[axis]);
        moved[axis] = offsets[axis] + scales[axis] * move;
        axes[axis] = { ToFixed(scales[axis]), ToFixed(moved[axis]), -int(move) };
    }
    if (std::abs(scales[0]) == 1 && std::abs(scales[1]) == 1)
        return axes;
    for (int time = 0; time < kCorrections; ++time) {
        bool isExact = true;
        for (size_t axis = 0; axis < axes.size(); ++axis) {
            FixedAxis& fixed = axes[axis];
            const double place = double(fixed.Scaled(ToFixed(centres[axis])) + fixed.offset) / (1 << kFractionBits);
            // The error is measured on the target's pixels, and moved back onto the source's.
            const Fixed error = ToFixed(((place - moved[axis]) / scales[axis] - centres[axis]) * scales[axis]);
            fixed.offset -= error;
            isExact = isExact && error == 0;
        }
        if (isExact)
            break;
    }
    return axes;
}

/// The pixel before a place between centres, and the share of the one after it in that pixel's mix.
struct Between {
    int before;
    UInt32 share;

    explicit Between(Fixed inPlace)
        : before(int(inPlace >> kFractionBits))
        , share(UInt32(inPlace >> (kFractionBits - kShareBits)) & (kWholeShare - 1))
    {
    }
};

/// Two pixels mixed by the share of the second, with each component's weighted sum kept whole: two components in each
/// word, each sum in its own 16 bits.
struct Blend {
    UInt32 redBlue;
    UInt32 alphaGreen;

    static constexpr UInt32 kPair = 0x00FF00FF;

    Blend(UInt32 inFirst, UInt32 inSecond, UInt32 inShare)
        : redBlue((inFirst & kPair) * (kWholeShare - inShare) + (inSecond & kPair) * inShare)
        , alphaGreen((inFirst >> 8 & kPair) * (kWholeShare - inShare) + (inSecond >> 8 & kPair) * inShare)
    {
    }

    /// The pixel of the sums, each cut to a byte.
    UInt32 Pixel() const { return (redBlue >> kShareBits & kPair) | (alphaGreen << (8 - kShareBits) & ~kPair); }
};

/// Two blends of two rows mixed by the share of the second row, as the library mixes four pixels: each component's
/// weighted sum of all four, cut to a byte.
UInt32 Mix(const Blend& inFirst, const Blend& inSecond, UInt32 inShare)
{
    constexpr int kSumBits = 2 * kShareBits;
    constexpr UInt32 kLow = 0xFFFF;
    const auto mix = [inShare](UInt32 inFirstPair, UInt32 inSecondPair) {
        // Each sum takes up to 22 bits: the pairs are spread into the halves of a wider word.
        const auto spread = [](UInt32 inPair) { return UInt64(inPair & kLow) | UInt64(inPair >> 16) << 32; };
        const UInt64 sum = spread(inFirstPair) * (kWholeShare - inShare) + spread(inSecondPair) * inShare;
        return UInt32(sum >> kSumBits & kOpaque) | UInt32(sum >> (32 + kSumBits) & kOpaque) << 16;
    };
    return mix(inFirst.redBlue, inSecond.redBlue) | mix(inFirst.alphaGreen, inSecond.alphaGreen) << 8;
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

bool SurfaceSource::IsFetched() const
{
    if (IsSampledExactly())
        return true;
    if (!pixels || pixels->Bounds().IsEmpty() || filter != Filter::kBilinear || !KeepsAxes(toPixels))
        return false;
    // A place on the pixels of any canvas pixel is to be held by the fixed point with room to spare.
    constexpr double kPlaceLimit = 1 << 30;
    const auto holds = [](double inScale, double inOffset) {
        return std::abs(inScale) * kCoordinateLimit + std::abs(inOffset) < kPlaceLimit;
    };
    return holds(toPixels.xx, toPixels.x0) && holds(toPixels.yy, toPixels.y0);
}

void SurfaceSource::Fetch(
    int inX, int inY, std::span<UInt32> outPixels, const PixelBox& inArea, const PixelBox& inTarget) const
{
    constexpr double kCentre = 0.5;
    if (filter != Filter::kNearest)
        return FetchBetween(inX, inY, outPixels, inArea, inTarget);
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

void SurfaceSource::FetchBetween(
    int inX, int inY, std::span<UInt32> outPixels, const PixelBox& inArea, const PixelBox& inTarget) const
{
    const int width = pixels->Width();
    const int height = pixels->Height();
    const UInt32 opaque = hasAlpha ? 0 : kOpaqueAlpha;
    const auto rowAt = [&](int inRow) -> const UInt32* {
        const int row = ExtendOnAxis(inRow, height, extend);
        return row < 0 ? nullptr : pixels->Row(row);
    };
    const auto [across, down] = FixedAxes(toPixels, inArea, inTarget);
    const Between row(down.At(inY - inTarget.top));
    const UInt32* top = rowAt(row.before);
    // A row of centres on a row of pixels mixes that row alone.
    const UInt32* bottom = row.share == 0 ? top : rowAt(row.before + 1);
    const auto pairAt = [&](int inColumn, UInt32* outTop, UInt32* outBottom) {
        const auto pixelAt = [&](const UInt32* inRow, int inAt) {
            return inRow == nullptr || inAt < 0 ? 0 : inRow[inAt] | opaque;
        };
        const bool isInside = inColumn >= 0 && inColumn + 1 < width;
        const int first = isInside ? inColumn : ExtendOnAxis(inColumn, width, extend);
        const int second = isInside ? inColumn + 1 : ExtendOnAxis(inColumn + 1, width, extend);
        outTop[0] = pixelAt(top, first);
        outTop[1] = pixelAt(top, second);
        outBottom[0] = pixelAt(bottom, first);
        outBottom[1] = pixelAt(bottom, second);
    };
    // Stretched pixels lie under many centres in a row: the pair of columns and their mix down the rows are kept.
    int pairColumn = std::numeric_limits<int>::min();
    UInt32 upper[2] = {}, lower[2] = {};
    Blend left(0, 0, 0), right(0, 0, 0);
    Fixed place = across.At(inX - inTarget.left);
    for (UInt32& pixel : outPixels) {
        const Between column(place);
        place += across.scale;
        if (column.before != pairColumn) {
            pairColumn = column.before;
            pairAt(column.before, upper, lower);
            left = Blend(upper[0], lower[0], row.share);
            right = Blend(upper[1], lower[1], row.share);
        }
        pixel = row.share == 0 ? Blend(upper[0], upper[1], column.share).Pixel() : Mix(left, right, column.share);
    }
}

CairoPattern SurfaceSource::CreatePattern() const
{
    CairoPattern pattern(Cairo::cairo_pattern_create_for_surface(ViewOf(*pixels, hasAlpha)));
    Cairo::cairo_pattern_set_matrix(pattern, &toPixels);
    Cairo::cairo_pattern_set_filter(pattern, ToCairo(filter));
    Cairo::cairo_pattern_set_extend(pattern, ToCairo(extend));
    return pattern;
}

}
