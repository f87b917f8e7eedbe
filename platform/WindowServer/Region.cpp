// A set of whole pixels, within the reach of the window server's coordinates.

#include "WindowServer/Region.h"

#include <cmath>
#include <utility>

namespace WindowServer {

// Bridges fractional and whole-pixel coordinates and moves regions, holding results within the
// coordinate limit; here halves round up, so 2.5 gives 3 and -2.5 gives -2.
int ToPixel(double inValue)
{
    // NaN would pass through the clamp, and its cast to int is undefined.
    if (std::isnan(inValue))
        return 0;
    return static_cast<int>(std::clamp<double>(std::floor(inValue + 0.5), -kCoordinateLimit, kCoordinateLimit));
}

PixelBox EnclosingBox(const DwRect& inRect)
{
    const double x1 = inRect.origin.x, x2 = x1 + inRect.size.width;
    const double y1 = inRect.origin.y, y2 = y1 + inRect.size.height;
    if (std::isnan(x2) || std::isnan(y2) || x1 == x2 || y1 == y2)
        return {};

    // An edge that float arithmetic left a hair past a pixel's border does not take in the next pixel.
    constexpr double kSlack = 1.0 / 1024;
    // Taking the smaller and larger edge lets a negative size work. Edges 0.5 and 2.0005 give
    // pixels 0 up to 2, not 3.
    const auto low = [](double inA, double inB) { return ToPixel(std::floor(std::min(inA, inB) + kSlack)); };
    const auto high = [](double inA, double inB) { return ToPixel(std::ceil(std::max(inA, inB) - kSlack)); };
    return { low(x1, x2), low(y1, y2), high(x1, x2), high(y1, y2) };
}

DwRect ToRect(const PixelBox& inBox)
{
    return { { float(inBox.left), float(inBox.top) }, { float(inBox.Width()), float(inBox.Height()) } };
}

bool BoxContains(const PixelBox& inBox, DwPoint inPoint)
{
    return inPoint.x >= inBox.left && inPoint.x < inBox.right && inPoint.y >= inBox.top && inPoint.y < inBox.bottom;
}

bool Region::Contains(DwPoint inPoint) const
{
    // The bounds test comes first, so the casts see only values that fit an int. Flooring puts
    // -0.5 in pixel -1.
    return BoxContains(Bounds(), inPoint) && fPixels.Contains(int(std::floor(inPoint.x)), int(std::floor(inPoint.y)));
}

Region Region::Offset(int inX, int inY) const
{
    Region result = *this;
    result.Move(inX, inY);
    return result;
}

void Region::Move(int inX, int inY) noexcept
{
    // Pixels that would land outside the reach are dropped before the move, so no moved edge can
    // pass the limit.
    fPixels.Clip(kReach.Offset(-inX, -inY));
    fPixels.Translate(inX, inY);
}

}
