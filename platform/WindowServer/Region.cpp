// A set of whole pixels, held by pixman.

#include "WindowServer/Region.h"

#include "Dwend/PixelRegion.h"

#include <cmath>
#include <utility>

namespace WindowServer {

int ToPixel(double inValue)
{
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

Region::Region(const PixelBox& inBox)
{
    const PixelBox box = inBox.Intersection(kReach);
    if (box.IsEmpty())
        pixman_region32_init(&fRegion);
    else
        pixman_region32_init_rect(&fRegion, box.left, box.top, box.Width(), box.Height());
}

Region::Region(std::span<const PixelBox> inBoxes)
{
    Dwend::InitRegion(fRegion, inBoxes, kReach);
}

Region::Region(const Region& inOther)
    : Region()
{
    Dwend::MadeOrThrow(pixman_region32_copy(&fRegion, &inOther.fRegion));
}

Region::Region(Region&& inOther) noexcept
    : Region()
{
    std::swap(fRegion, inOther.fRegion);
}

Region& Region::operator=(const Region& inOther)
{
    Region copy(inOther);
    std::swap(fRegion, copy.fRegion);
    return *this;
}

Region& Region::operator=(Region&& inOther) noexcept
{
    std::swap(fRegion, inOther.fRegion);
    return *this;
}

PixelBox Region::Bounds() const
{
    if (IsEmpty())
        return {};
    return { fRegion.extents.x1, fRegion.extents.y1, fRegion.extents.x2, fRegion.extents.y2 };
}

PixelBox Region::BoxAt(size_t inIndex) const
{
    const pixman_box32_t& box = pixman_region32_rectangles(&fRegion, nullptr)[inIndex];
    return { box.x1, box.y1, box.x2, box.y2 };
}

std::vector<PixelBox> Region::Boxes() const
{
    std::vector<PixelBox> boxes(BoxCount());
    for (size_t index = 0; index < boxes.size(); ++index)
        boxes[index] = BoxAt(index);
    return boxes;
}

bool Region::Contains(DwPoint inPoint) const
{
    return BoxContains(Bounds(), inPoint)
        && pixman_region32_contains_point(&fRegion, int(std::floor(inPoint.x)), int(std::floor(inPoint.y)), nullptr);
}

bool Region::operator==(const Region& inOther) const
{
    // pixman compares the extents of empty regions too.
    if (IsEmpty() || inOther.IsEmpty())
        return IsEmpty() == inOther.IsEmpty();
    return pixman_region32_equal(&fRegion, &inOther.fRegion);
}

Region Region::Offset(int inX, int inY) const
{
    const PixelBox room = kReach.Offset(-inX, -inY);
    Region result = room.Intersection(Bounds()) == Bounds() ? *this : *this & room;
    if (!result.IsEmpty())
        pixman_region32_translate(&result.fRegion, inX, inY);
    return result;
}

pixman_region_overlap_t Region::OverlapWith(const PixelBox& inBox) const
{
    pixman_box32_t box { inBox.left, inBox.top, inBox.right, inBox.bottom };
    return inBox.IsEmpty() ? PIXMAN_REGION_OUT : pixman_region32_contains_rectangle(&fRegion, &box);
}

}
