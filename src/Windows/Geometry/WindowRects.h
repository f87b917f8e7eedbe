// The arithmetic that window geometry keeps needing. Frame widths are a Rect of the four sides' thicknesses.
#pragma once

#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/WindowGeometry.h>

// Small rectangle helpers that return new values, so geometry can be written as expressions. The
// first group is pure arithmetic and constexpr; the rest wrap Toolbox calls that fill in a Rect.
// Those wrappers start from all zeros and drop the status, so a caller that must know about
// failure has to make the call itself.
constexpr bool operator==(const Rect& inLeft, const Rect& inRight)
{
    return TopLeftOf(inLeft) == TopLeftOf(inRight) && BottomRightOf(inLeft) == BottomRightOf(inRight);
}

// Stricter than EmptyRect: a rectangle with all sides at 5 is empty but not zero.
constexpr bool IsZeroRect(const Rect& inRect)
{
    return inRect == Rect {};
}

constexpr Point SizeOf(const Rect& inRect)
{
    return MakePoint(RectWidth(inRect), RectHeight(inRect));
}

constexpr Point CenterOf(const Rect& inRect)
{
    return MakePoint((inRect.left + inRect.right) / 2, (inRect.top + inRect.bottom) / 2);
}

constexpr Rect RectAt(Point inTopLeft, Point inSize)
{
    return MakeRect(inTopLeft.h, inTopLeft.v, inTopLeft.h + inSize.h, inTopLeft.v + inSize.v);
}

constexpr Rect MovedBy(const Rect& inRect, SInt32 inH, SInt32 inV)
{
    return MakeRect(inRect.left + inH, inRect.top + inV, inRect.right + inH, inRect.bottom + inV);
}

// Content (100, 100) to (400, 300) with widths of 4, and 20 at the top, becomes (96, 80) to (404,
// 304). WithoutFrame undoes this given the same widths.
constexpr Rect WithFrame(const Rect& inContent, const Rect& inWidths)
{
    return MakeRect(inContent.left - inWidths.left, inContent.top - inWidths.top, inContent.right + inWidths.right,
        inContent.bottom + inWidths.bottom);
}

constexpr Rect WithoutFrame(const Rect& inStructure, const Rect& inWidths)
{
    return MakeRect(inStructure.left + inWidths.left, inStructure.top + inWidths.top,
        inStructure.right - inWidths.right, inStructure.bottom - inWidths.bottom);
}

/// All zeros when the two do not overlap.
inline Rect Intersection(const Rect& inFirst, const Rect& inSecond)
{
    Rect common {};
    SectRect(&inFirst, &inSecond, &common);
    return common;
}

// An all-zero inner rectangle counts as covered by any outer one, because an empty intersection is
// all zeros as well.
inline bool Covers(const Rect& inOuter, const Rect& inInner)
{
    return Intersection(inOuter, inInner) == inInner;
}

/// The global bounds of a region of a window; all zeros when it has none.
inline Rect WindowBoundsOf(WindowRef inWindow, WindowRegionCode inCode)
{
    Rect bounds {};
    GetWindowBounds(inWindow, inCode, &bounds);
    return bounds;
}

inline Rect StructureBoundsOf(WindowRef inWindow)
{
    return WindowBoundsOf(inWindow, kWindowStructureRgn);
}

inline Rect GlobalPortBoundsOf(WindowRef inWindow)
{
    return WindowBoundsOf(inWindow, kWindowGlobalPortRgn);
}

inline Rect StructureWidthsOf(WindowRef inWindow)
{
    Rect widths {};
    GetWindowStructureWidths(inWindow, &widths);
    return widths;
}
