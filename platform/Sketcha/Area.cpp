// Shapes as sets of pixels.
#include "Sketcha/Area.h"

#include <cmath>

namespace Sketcha {

namespace {

SInt16 Pin(int inCoordinate)
{
    return static_cast<SInt16>(std::clamp<int>(inCoordinate, INT16_MIN, INT16_MAX));
}

// Shifts by the difference in start and scales by the ratio of extents. The value 15 from a span
// starting at 10 with extent 20, sent to one starting at 100 with extent 40, gives 5 * 40 / 20 =
// 10 and so 110. An extent of 0 has no ratio to divide by, so the value is just shifted.
int MapCoordinate(int inValue, int inFromStart, int inFromExtent, int inToStart, int inToExtent)
{
    if (inFromExtent == inToExtent || inFromExtent == 0)
        return inValue - inFromStart + inToStart;
    // The clamp comes before the rounding, so that a huge ratio cannot give a number that does not
    // fit in an int.
    constexpr double kLimit = 1 << 24;
    const double scaled = static_cast<double>(inValue - inFromStart) * inToExtent / inFromExtent;
    return inToStart + static_cast<int>(std::lround(std::clamp(scaled, -kLimit, kLimit)));
}

}

Rect ToRect(const PixelBox& inBox)
{
    return { Pin(inBox.top), Pin(inBox.left), Pin(inBox.bottom), Pin(inBox.right) };
}

DwRect ToDwRect(const PixelBox& inBox)
{
    return DwRectMake(inBox.left, inBox.top, inBox.Width(), inBox.Height());
}

PixelBox MapBox(const PixelBox& inBox, const PixelBox& inFrom, const PixelBox& inTo)
{
    const auto mapX = [&](int inX) { return MapCoordinate(inX, inFrom.left, inFrom.Width(), inTo.left, inTo.Width()); };
    const auto mapY = [&](int inY) { return MapCoordinate(inY, inFrom.top, inFrom.Height(), inTo.top, inTo.Height()); };
    // The two edges of an axis go through the same function, so boxes that share an edge still
    // share it after scaling, with neither gap nor overlap from rounding.
    return { mapX(inBox.left), mapY(inBox.top), mapX(inBox.right), mapY(inBox.bottom) };
}

Area Area::RoundRect(const PixelBox& inBox, int inOvalWidth, int inOvalHeight)
{
    const double radiusX = std::min(inOvalWidth, inBox.Width()) / 2.0;
    const double radiusY = std::min(inOvalHeight, inBox.Height()) / 2.0;
    if (radiusX <= 0 || radiusY <= 0)
        return inBox;

    std::vector<PixelBox> rows;
    for (int y = inBox.top; y < inBox.bottom; ++y) {
        // Rows are measured at their centre, from the nearer end. In a box 10 high with a 10 by 10
        // oval, the first row has fromEdge 0.5, rise 0.9 and an indent of 5 * (1 - 0.436) = 2.8,
        // rounded to 3.
        const double fromEdge = std::min(y - inBox.top, inBox.bottom - 1 - y) + 0.5;
        const double rise = std::max(radiusY - fromEdge, 0.0) / radiusY;
        const int indent = static_cast<int>(std::lround(radiusX * (1 - std::sqrt(1 - rise * rise))));
        rows.push_back({ inBox.left + indent, y, inBox.right - indent, y + 1 });
    }
    return Area(rows);
}

Area Area::Stroke(Point inFrom, Point inTo, Point inPenSize)
{
    if (inPenSize.h <= 0 || inPenSize.v <= 0)
        return {};
    // Always from the upper end, so that a line covers the same pixels in both directions.
    if (inTo.v < inFrom.v)
        std::swap(inFrom, inTo);
    const int dx = inTo.h - inFrom.h;
    const int dy = inTo.v - inFrom.v;
    const auto penAt = [&](int inX, int inY) { return PixelBox { 0, 0, inPenSize.h, inPenSize.v }.Offset(inX, inY); };
    if (dx == 0 || dy == 0)
        return penAt(inFrom.h, inFrom.v).Union(penAt(inTo.h, inTo.v));

    // Stepping along the longer axis moves the pen at most one pixel each way per stamp, so the
    // line has no holes. From (0, 0) to h 4, v 2 there are five stamps, at v 0, 1, 1, 2 and 2. A
    // single point was answered above, so steps is not 0 here.
    const int steps = std::max(std::abs(dx), dy);
    std::vector<PixelBox> stamps;
    for (int step = 0; step <= steps; ++step) {
        const double part = static_cast<double>(step) / steps;
        stamps.push_back(penAt(inFrom.h + std::lround(dx * part), inFrom.v + std::lround(dy * part)));
    }
    return Area(stamps);
}

Area Area::RightOfEdge(Point inFrom, Point inTo)
{
    if (inTo.v < inFrom.v)
        std::swap(inFrom, inTo);
    std::vector<PixelBox> rows;
    // The lower end's row is left out, so two edges that meet at a corner do not both count it,
    // and a level edge yields no rows. From h 0, v 0 to h 4, v 2 the row centres give x = 1 and x
    // = 3.
    for (int y = inFrom.v; y < inTo.v; ++y) {
        const double x = inFrom.h + (y + 0.5 - inFrom.v) * (inTo.h - inFrom.h) / (inTo.v - inFrom.v);
        rows.push_back({ static_cast<int>(std::lround(x)), y, kWholePlane.right, y + 1 });
    }
    return Area(rows);
}

bool Area::IsWideOpen() const
{
    return IsRectangle() && Bounds().Intersection(kWideOpen) == kWideOpen;
}

Area Area::Offset(int inX, int inY) const
{
    return IsWideOpen() ? *this : Area(Region::Offset(inX, inY));
}

void Area::Move(int inX, int inY) noexcept
{
    if (!IsWideOpen())
        Region::Move(inX, inY);
}

Area Area::Inset(int inX, int inY) const
{
    // An empty area counts as a rectangle too. It is answered apart, because a negative inset
    // would otherwise make a box with pixels out of an empty one.
    if (IsRectangle())
        return IsEmpty() ? Area() : Sketcha::Inset(Bounds(), inX, inY);
    return InsetAlongOneAxis(inX, 0).InsetAlongOneAxis(0, inY);
}

// To shrink an area is to grow what surrounds it.
Area Area::InsetAlongOneAxis(int inX, int inY) const
{
    // The surroundings need a margin of just one pixel: growing it by 3 reaches 3 pixels into the
    // area, and those are taken away. The negated amounts are not positive, so the recursion ends
    // after one step.
    if (inX > 0 || inY > 0)
        return *this - (Area(Bounds().Outset(1)) - *this).InsetAlongOneAxis(-inX, -inY);
    std::vector<PixelBox> boxes = Boxes();
    for (PixelBox& box : boxes)
        box = Sketcha::Inset(box, inX, inY);
    return Area(boxes);
}

Area Area::Mapped(const PixelBox& inFrom, const PixelBox& inTo) const
{
    std::vector<PixelBox> boxes = Boxes();
    for (PixelBox& box : boxes)
        box = MapBox(box, inFrom, inTo);
    return Area(boxes);
}

}
