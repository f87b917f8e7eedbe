// Floating-point geometry, and its conversion to and from the 16-bit kind. No rectangle is standardised here.
#pragma once

#include "Support/Numeric.h"

#include <Platform/SketchaGeometry.h>
#include <Plexa/Types.h>

inline constexpr Rect kWideOpenRect { kSkMinCoordinate, kSkMinCoordinate, kSkMaxCoordinate, kSkMaxCoordinate };

constexpr SInt32 RectWidth(const Rect& inRect)
{
    return inRect.right - inRect.left;
}
constexpr SInt32 RectHeight(const Rect& inRect)
{
    return inRect.bottom - inRect.top;
}
constexpr Point TopLeftOf(const Rect& inRect)
{
    return { inRect.top, inRect.left };
}
constexpr Point BottomRightOf(const Rect& inRect)
{
    return { inRect.bottom, inRect.right };
}

/// Horizontal first, and from whole numbers of any width, of which the low 16 bits are kept.
constexpr Point MakePoint(SInt32 inH, SInt32 inV)
{
    return { static_cast<SInt16>(inV), static_cast<SInt16>(inH) };
}

constexpr Rect MakeRect(SInt32 inLeft, SInt32 inTop, SInt32 inRight, SInt32 inBottom)
{
    return { static_cast<SInt16>(inTop), static_cast<SInt16>(inLeft), static_cast<SInt16>(inBottom),
        static_cast<SInt16>(inRight) };
}

/// Each side moved in by an amount of its own; a negative amount moves that side out.
constexpr Rect InsetSides(const Rect& inRect, SInt32 inTop, SInt32 inLeft, SInt32 inBottom, SInt32 inRight)
{
    return MakeRect(inRect.left + inLeft, inRect.top + inTop, inRect.right - inRight, inRect.bottom - inBottom);
}

constexpr PxPoint ToPxPoint(Point inPoint)
{
    return { static_cast<float>(inPoint.h), static_cast<float>(inPoint.v) };
}

constexpr PxRect ToPxRect(const Rect& inRect)
{
    return { ToPxPoint(TopLeftOf(inRect)),
        { static_cast<float>(RectWidth(inRect)), static_cast<float>(RectHeight(inRect)) } };
}

/// Truncates toward zero.
constexpr Point ToSkPoint(const PxPoint& inPoint)
{
    return { ToCoordinate(inPoint.y), ToCoordinate(inPoint.x) };
}

/// Rounds outward, or inward along an axis whose extent is not positive.
Rect ToSkRect(const PxRect& inRect);

inline float PxRectGetMinX(const PxRect* inRect)
{
    return inRect->origin.x;
}
inline float PxRectGetMinY(const PxRect* inRect)
{
    return inRect->origin.y;
}
inline float PxRectGetMaxX(const PxRect* inRect)
{
    return inRect->origin.x + inRect->size.width;
}
inline float PxRectGetMaxY(const PxRect* inRect)
{
    return inRect->origin.y + inRect->size.height;
}

/// The greatest edges are outside.
Boolean PxRectContainsPoint(const PxRect* inRect, const PxPoint* inPoint);
Boolean PxRectEqualToRect(const PxRect* inRect1, const PxRect* inRect2);
Boolean PxPointEqualToPoint(const PxPoint* inPoint1, const PxPoint* inPoint2);
Boolean PxSizeEqualToSize(const PxSize* inSize1, const PxSize* inSize2);

/// Each of these returns what it wrote to.
PxPoint* PxPointOffset(PxPoint* ioPoint, float inDX, float inDY);
PxRect* PxRectOffset(PxRect* ioRect, float inDX, float inDY);
PxPoint* PxPointFromSkPoint(Point inPoint, PxPoint* outPoint);
Point* PxPointToSkPoint(const PxPoint* inPoint, Point* outPoint);
PxRect* PxRectFromSkRect(const Rect* inRect, PxRect* outRect);
Rect* PxRectToSkRect(const PxRect* inRect, Rect* outRect);

/// Whether the two overlap along y; x is ignored.
Boolean PxRectIntersectsRectVertically(const PxRect* inRect1, const PxRect* inRect2);

/// Between a top-down space and a bottom-up one of the context's height; the context's origin plays no part.
PxRect* PxRectFlip(const PxRect* inContextRect, const PxRect* inRect, PxRect* outRect);
PxPoint* PxPointFlip(const PxRect* inContextRect, const PxPoint* inPointToFlip, PxPoint* outPoint);
