// A set of whole pixels, held by pixman.
#pragma once

#include "Dwend/PixelRegion.h"
#include "Dwend/Surface.h"

#include <Platform/DwSTypes.h>

#include <pixman.h>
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
    Region() { pixman_region32_init(&fRegion); }
    Region(const PixelBox& inBox);
    explicit Region(std::span<const PixelBox> inBoxes);
    Region(const Region& inOther);
    Region(Region&& inOther) noexcept;
    ~Region() { pixman_region32_fini(&fRegion); }
    /// A copy that memory runs out for throws and leaves the region as it was.
    Region& operator=(const Region& inOther);
    Region& operator=(Region&& inOther) noexcept;

    bool IsEmpty() const { return !pixman_region32_not_empty(&fRegion); }
    PixelBox Bounds() const;
    size_t BoxCount() const { return pixman_region32_n_rects(&fRegion); }
    PixelBox BoxAt(size_t inIndex) const;
    std::vector<PixelBox> Boxes() const;
    bool Contains(DwPoint inPoint) const;
    bool Contains(const PixelBox& inBox) const { return OverlapWith(inBox) == PIXMAN_REGION_IN; }
    bool Intersects(const PixelBox& inBox) const { return OverlapWith(inBox) != PIXMAN_REGION_OUT; }
    bool operator==(const Region& inOther) const;

    Region Offset(int inX, int inY) const;
    Region operator|(const Region& inOther) const { return Combined(pixman_region32_union, inOther); }
    Region operator&(const Region& inOther) const { return Combined(pixman_region32_intersect, inOther); }
    Region operator-(const Region& inOther) const { return Combined(pixman_region32_subtract, inOther); }
    Region& operator|=(const Region& inOther) { return *this = *this | inOther; }
    Region& operator-=(const Region& inOther) { return *this = *this - inOther; }

private:
    template<typename Operation>
    Region Combined(Operation inOperation, const Region& inOther) const
    {
        Region result;
        Dwend::MadeOrThrow(inOperation(&result.fRegion, &fRegion, &inOther.fRegion));
        return result;
    }
    pixman_region_overlap_t OverlapWith(const PixelBox& inBox) const;

    // Older releases of pixman take no const arguments.
    mutable pixman_region32_t fRegion;
};

/// The area behind a reference of the C interface; null counts as empty.
const Region& RegionOf(DwSRegionObj inRegion);
/// Gives the caller of the C interface a region to release.
DwSError StoreRegion(Region inRegion, DwSRegionObj* outRegion);

}
