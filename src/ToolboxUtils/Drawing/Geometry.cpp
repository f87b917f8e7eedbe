// Floating-point geometry, and its conversion to and from the 16-bit kind.
#include "ToolboxUtils/Drawing/Geometry.h"

#include <cmath>
#include <utility>

namespace {

// Converts float points and rectangles to the 16-bit kind and back, and compares, moves and flips
// them. Rounding is settled in one helper, which ToSkRect runs once for each axis. The functions
// that take an output pointer write through it and return it, so that calls can be chained.
std::pair<SInt16, SInt16> RoundedEdges(float inStart, float inExtent)
{
    // From 1.25 with an extent of 2.5 the end is 3.75, which gives 1 and 4. A zero extent at 1.25
    // gives 2 and 1, so an empty span does not grow into a filled one.
    const float end = inStart + inExtent;
    if (inStart < end)
        return { ToCoordinate(std::floor(inStart)), ToCoordinate(std::ceil(end)) };
    return { ToCoordinate(std::ceil(inStart)), ToCoordinate(std::floor(end)) };
}

}

Rect ToSkRect(const PxRect& inRect)
{
    const auto [left, right] = RoundedEdges(inRect.origin.x, inRect.size.width);
    const auto [top, bottom] = RoundedEdges(inRect.origin.y, inRect.size.height);
    // A Rect lists its sides from the top, not from the left.
    return { top, left, bottom, right };
}

Boolean PxRectContainsPoint(const PxRect* inRect, const PxPoint* inPoint)
{
    // From 0 with a width of 10, 0 is inside and 10 is not. An extent of zero or less holds no
    // point.
    return inPoint->x >= PxRectGetMinX(inRect) && inPoint->x < PxRectGetMaxX(inRect)
        && inPoint->y >= PxRectGetMinY(inRect) && inPoint->y < PxRectGetMaxY(inRect);
}

Boolean PxRectEqualToRect(const PxRect* inRect1, const PxRect* inRect2)
{
    // Compared as stored: a negative width never equals the same area written with a positive one.
    return PxPointEqualToPoint(&inRect1->origin, &inRect2->origin) && PxSizeEqualToSize(&inRect1->size, &inRect2->size);
}

Boolean PxPointEqualToPoint(const PxPoint* inPoint1, const PxPoint* inPoint2)
{
    return DwPointEqualToPoint(*inPoint1, *inPoint2);
}

Boolean PxSizeEqualToSize(const PxSize* inSize1, const PxSize* inSize2)
{
    return DwSizeEqualToSize(*inSize1, *inSize2);
}

PxPoint* PxPointOffset(PxPoint* ioPoint, float inDX, float inDY)
{
    ioPoint->x += inDX;
    ioPoint->y += inDY;
    return ioPoint;
}

PxRect* PxRectOffset(PxRect* ioRect, float inDX, float inDY)
{
    PxPointOffset(&ioRect->origin, inDX, inDY);
    return ioRect;
}

PxPoint* PxPointFromSkPoint(Point inPoint, PxPoint* outPoint)
{
    *outPoint = ToPxPoint(inPoint);
    return outPoint;
}

Point* PxPointToSkPoint(const PxPoint* inPoint, Point* outPoint)
{
    *outPoint = ToSkPoint(*inPoint);
    return outPoint;
}

PxRect* PxRectFromSkRect(const Rect* inRect, PxRect* outRect)
{
    *outRect = ToPxRect(*inRect);
    return outRect;
}

Rect* PxRectToSkRect(const PxRect* inRect, Rect* outRect)
{
    *outRect = ToSkRect(*inRect);
    return outRect;
}

Boolean PxRectIntersectsRectVertically(const PxRect* inRect1, const PxRect* inRect2)
{
    // Strict, so spans that only touch, such as 0 to 10 and 10 to 20, do not count.
    return PxRectGetMinY(inRect1) < PxRectGetMaxY(inRect2) && PxRectGetMaxY(inRect1) > PxRectGetMinY(inRect2);
}

PxRect* PxRectFlip(const PxRect* inContextRect, const PxRect* inRect, PxRect* outRect)
{
    // In a height of 100, y 10 with height 20 ends at 30 and lands at 70. Worked out before the
    // write, so outRect may be inRect.
    const float flippedY = inContextRect->size.height - PxRectGetMaxY(inRect);
    *outRect = { { inRect->origin.x, flippedY }, inRect->size };
    return outRect;
}

PxPoint* PxPointFlip(const PxRect* inContextRect, const PxPoint* inPointToFlip, PxPoint* outPoint)
{
    *outPoint = { inPointToFlip->x, inContextRect->size.height - inPointToFlip->y };
    return outPoint;
}
