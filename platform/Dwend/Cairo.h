// Owning references to cairo's objects, and canvas space, in which contexts keep paths and clips. Canvas space is
// device space with y negated: its rows run downward as the pixels do, and it does not move when a surface is resized.
#pragma once

#include "Dwend/CairoLibrary.h"
#include "Dwend/Surface.h"
#include "Support/Ref.h"

#include <cmath>
#include <optional>

namespace Dwend {

using CairoContext = Owned<cairo_t*, Cairo::Disposer<Cairo::cairo_destroy>>;
using CairoSurface = Owned<cairo_surface_t*, Cairo::Disposer<Cairo::cairo_surface_destroy>>;
using CairoPattern = Owned<cairo_pattern_t*, Cairo::Disposer<Cairo::cairo_pattern_destroy>>;
using Matrix = cairo_matrix_t;

constexpr Matrix kIdentity { 1, 0, 0, 1, 0, 0 };
constexpr Matrix kDeviceToCanvas { 1, 0, 0, -1, 0, 0 };
/// Beyond this, cairo's fixed-point arithmetic overflows.
constexpr int kCoordinateLimit = 1 << 21;
constexpr PixelBox kEverywhere { -kCoordinateLimit, -kCoordinateLimit, kCoordinateLimit, kCoordinateLimit };
constexpr UInt32 kOpaque = 0xFF;

struct Vector {
    double x = 0;
    double y = 0;
};

/// A rectangle by its edges, with left <= right and top <= bottom.
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static Box Between(Vector inA, Vector inB)
    {
        return { std::min(inA.x, inB.x), std::min(inA.y, inB.y), std::max(inA.x, inB.x), std::max(inA.y, inB.y) };
    }
    static Box Of(const PixelBox& inBox)
    {
        return { double(inBox.left), double(inBox.top), double(inBox.right), double(inBox.bottom) };
    }
    Box Including(Vector inPoint) const
    {
        return { std::min(left, inPoint.x), std::min(top, inPoint.y), std::max(right, inPoint.x),
            std::max(bottom, inPoint.y) };
    }
    DwRect ToRect() const { return { { float(left), float(top) }, { float(right - left), float(bottom - top) } }; }

    PixelBox Enclosing() const
    {
        return { int(std::floor(left)), int(std::floor(top)), int(std::ceil(right)), int(std::ceil(bottom)) };
    }
    PixelBox Rounded() const { return { Round(left), Round(top), Round(right), Round(bottom) }; }
    bool IsAligned() const { return IsWhole(left) && IsWhole(top) && IsWhole(right) && IsWhole(bottom); }

    static int Round(double inValue) { return int(std::floor(inValue + 0.5)); }
    static bool IsWhole(double inValue)
    {
        constexpr double kTolerance = 1.0 / 512;
        return std::abs(inValue - Round(inValue)) < kTolerance;
    }
};

/// Into 0 to 1; NaN gives 0.
inline float Unit(float inValue)
{
    return inValue > 0 ? std::min(inValue, 1.0f) : 0;
}

inline UInt32 ToByte(float inUnit)
{
    return static_cast<UInt32>(inUnit * kOpaque + 0.5f);
}

inline UInt32 PackPixel(UInt32 inAlpha, UInt32 inRed, UInt32 inGreen, UInt32 inBlue)
{
    return inAlpha << 24 | inRed << 16 | inGreen << 8 | inBlue;
}

inline UInt32 AlphaOf(UInt32 inPixel)
{
    return inPixel >> 24;
}

/// Multiplies all four components by a byte that stands for 0 to 1, two components at a time.
inline UInt32 ScalePixel(UInt32 inPixel, UInt32 inFactor)
{
    constexpr UInt32 kPair = 0x00FF00FF;
    constexpr UInt32 kHalves = 0x00800080;
    const UInt32 low = (inPixel & kPair) * inFactor + kHalves;
    const UInt32 high = (inPixel >> 8 & kPair) * inFactor + kHalves;
    return ((low + (low >> 8 & kPair)) >> 8 & kPair) | ((high + (high >> 8 & kPair)) & ~kPair);
}

inline Matrix ToMatrix(const DwAffineTransform& inTransform)
{
    return { inTransform.a, inTransform.b, inTransform.c, inTransform.d, inTransform.tx, inTransform.ty };
}

/// Applies inFirst, then inSecond.
inline Matrix operator*(const Matrix& inFirst, const Matrix& inSecond)
{
    return { inFirst.xx * inSecond.xx + inFirst.yx * inSecond.xy, inFirst.xx * inSecond.yx + inFirst.yx * inSecond.yy,
        inFirst.xy * inSecond.xx + inFirst.yy * inSecond.xy, inFirst.xy * inSecond.yx + inFirst.yy * inSecond.yy,
        inFirst.x0 * inSecond.xx + inFirst.y0 * inSecond.xy + inSecond.x0,
        inFirst.x0 * inSecond.yx + inFirst.y0 * inSecond.yy + inSecond.y0 };
}

inline Matrix Translation(double inX, double inY)
{
    return { 1, 0, 0, 1, inX, inY };
}

inline Matrix Scaling(double inX, double inY)
{
    return { inX, 0, 0, inY, 0, 0 };
}

inline Matrix Rotation(double inRadians)
{
    const double sine = std::sin(inRadians), cosine = std::cos(inRadians);
    return { cosine, sine, -sine, cosine, 0, 0 };
}

/// A distance, which moves with the matrix's scale and turn but not with its offset.
inline Vector ApplyToDistance(const Matrix& inMatrix, Vector inDistance)
{
    return { inMatrix.xx * inDistance.x + inMatrix.xy * inDistance.y,
        inMatrix.yx * inDistance.x + inMatrix.yy * inDistance.y };
}

inline Vector Apply(const Matrix& inMatrix, Vector inPoint)
{
    return { inMatrix.xx * inPoint.x + inMatrix.xy * inPoint.y + inMatrix.x0,
        inMatrix.yx * inPoint.x + inMatrix.yy * inPoint.y + inMatrix.y0 };
}

inline Box Apply(const Matrix& inMatrix, const Box& inBox)
{
    return Box::Between(
        Apply(inMatrix, Vector { inBox.left, inBox.top }), Apply(inMatrix, Vector { inBox.right, inBox.bottom }))
        .Including(Apply(inMatrix, Vector { inBox.right, inBox.top }))
        .Including(Apply(inMatrix, Vector { inBox.left, inBox.bottom }));
}

/// None when the matrix flattens the plane, or its inverse is not finite. A matrix that only scales and moves is
/// inverted axis by axis, so that an axis it leaves alone stays exact.
inline std::optional<Matrix> Inverse(Matrix inMatrix)
{
    if (inMatrix.xy == 0 && inMatrix.yx == 0) {
        inMatrix.x0 = -inMatrix.x0;
        inMatrix.y0 = -inMatrix.y0;
        for (auto [scale, offset] :
            { std::pair { &inMatrix.xx, &inMatrix.x0 }, std::pair { &inMatrix.yy, &inMatrix.y0 } }) {
            if (*scale == 1)
                continue;
            if (*scale == 0)
                return std::nullopt;
            *scale = 1 / *scale;
            *offset *= *scale;
        }
    } else {
        const double determinant = inMatrix.xx * inMatrix.yy - inMatrix.yx * inMatrix.xy;
        if (!std::isfinite(determinant) || determinant == 0)
            return std::nullopt;
        const double factor = 1 / determinant;
        const Matrix& m = inMatrix;
        inMatrix = { m.yy * factor, -m.yx * factor, -m.xy * factor, m.xx * factor, (m.xy * m.y0 - m.yy * m.x0) * factor,
            (m.yx * m.x0 - m.xx * m.y0) * factor };
    }
    if (!std::isfinite(inMatrix.xx + inMatrix.yy + inMatrix.x0 + inMatrix.y0))
        return std::nullopt;
    return inMatrix;
}

inline bool KeepsAxes(const Matrix& inMatrix)
{
    return inMatrix.xy == 0 && inMatrix.yx == 0;
}

/// The lengths of the two unit vectors after the matrix.
inline Vector ScaleOf(const Matrix& inMatrix)
{
    return { std::hypot(inMatrix.xx, inMatrix.yx), std::hypot(inMatrix.xy, inMatrix.yy) };
}

inline bool IsWithinLimit(Vector inPoint)
{
    return std::abs(inPoint.x) <= kCoordinateLimit && std::abs(inPoint.y) <= kCoordinateLimit;
}

/// False for a rectangle that is null, not finite, or of negative size.
inline bool IsDrawable(const DwRect& inRect)
{
    return inRect.size.width >= 0 && inRect.size.height >= 0
        && std::isfinite(double(inRect.origin.x) + inRect.origin.y + inRect.size.width + inRect.size.height);
}

/// cairo's view of a surface's memory, which holds the pixels only in the rows that have been made real.
inline CairoSurface ViewOfStored(const Surface& inSurface, bool inHasAlpha = true)
{
    return CairoSurface(Cairo::cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(inSurface.StoredRow(0)), inHasAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
        inSurface.Width(), inSurface.Height(), int(inSurface.RowBytes())));
}

/// cairo's view of a surface's pixels, all of them made real.
inline CairoSurface ViewOf(const Surface& inSurface, bool inHasAlpha = true)
{
    inSurface.Pixels();
    return ViewOfStored(inSurface, inHasAlpha);
}

}
