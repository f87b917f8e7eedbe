// A set of whole pixels, within the reach of the window server's coordinates.
#pragma once

#include "Dwend/PixelRegion.h"
#include "Dwend/Surface.h"

#include <Platform/DwSTypes.h>

#include <vector>

namespace WindowServer {

using Dwend::PixelBox;

/// Coordinates are kept within this distance of the origin, so that no sum of two overflows.
constexpr int kCoordinateLimit = 1 << 29;
/// All the pixels that a region can hold.
constexpr PixelBox kReach { -kCoordinateLimit, -kCoordinateLimit, kCoordinateLimit, kCoordinateLimit };

/// The nearest whole coordinate within the limit; NaN gives 0.
int ToPixel(double inValue);
/// Every pixel that a rectangle touches.
PixelBox EnclosingBox(const DwRect& inRect);
DwRect ToRect(const PixelBox& inBox);
bool BoxContains(const PixelBox& inBox, DwPoint inPoint);

class Region {
public:
    Region() = default;
    Region(const PixelBox& inBox)
        : fPixels(inBox.Intersection(kReach))
    {
    }
    explicit Region(std::span<const PixelBox> inBoxes)
        : fPixels(inBoxes, kReach)
    {
    }

    bool IsEmpty() const { return fPixels.IsEmpty(); }
    PixelBox Bounds() const { return fPixels.Bounds(); }
    size_t BoxCount() const { return fPixels.Boxes().size(); }
    PixelBox BoxAt(size_t inIndex) const { return fPixels.Boxes()[inIndex]; }
    std::vector<PixelBox> Boxes() const { return { fPixels.Boxes().begin(), fPixels.Boxes().end() }; }
    const Dwend::PixelRegion& Pixels() const { return fPixels; }
    bool Contains(DwPoint inPoint) const;
    bool Contains(const PixelBox& inBox) const { return fPixels.OverlapWith(inBox) == Dwend::Overlap::kAll; }
    bool Intersects(const PixelBox& inBox) const { return fPixels.OverlapWith(inBox) != Dwend::Overlap::kNone; }
    bool operator==(const Region& inOther) const = default;

    Region Offset(int inX, int inY) const;
    /// Moves the pixels in place, as `Offset` does, without asking for memory: a move that nothing may fail.
    void Move(int inX, int inY) noexcept;
    /// Keeps only the pixels within a box, in place, without asking for memory.
    void Clip(const PixelBox& inBox) noexcept { fPixels.Clip(inBox); }
    Region operator|(const Region& inOther) const { return Region(fPixels | inOther.fPixels); }
    Region operator&(const Region& inOther) const { return Region(fPixels & inOther.fPixels); }
    Region operator-(const Region& inOther) const { return Region(fPixels - inOther.fPixels); }
    Region& operator|=(const Region& inOther) { return *this = *this | inOther; }
    Region& operator-=(const Region& inOther) { return *this = *this - inOther; }

private:
    explicit Region(Dwend::PixelRegion inPixels)
        : fPixels(std::move(inPixels))
    {
    }

    Dwend::PixelRegion fPixels;
};

/// The area behind a reference of the C interface; null counts as empty.
const Region& RegionOf(DwSRegionObj inRegion);
/// Gives the caller of the C interface a region to release.
DwSError StoreRegion(Region inRegion, DwSRegionObj* outRegion);

}
