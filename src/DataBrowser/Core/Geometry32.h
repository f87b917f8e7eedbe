// The data browser's scroll space: unsigned 32-bit points, rectangles and cells, and their way to 16 bits and back.
#pragma once

#include "Windows/Geometry/WindowRects.h"

#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/DataBrowser.h>

inline constexpr UInt32 kMaxScrollCoordinate = 0xFFFFFFFF;
inline constexpr SInt32 kMax16BitCoordinate = 32767;
inline constexpr SInt32 kMin16BitCoordinate = -32768;

/// A rectangle of the scroll space; the bottom and right edges lie just outside it.
struct URect32 {
    UInt32 top = 0;
    UInt32 left = 0;
    UInt32 bottom = 0;
    UInt32 right = 0;

    URect32() = default;
    constexpr URect32(UInt32 inTop, UInt32 inLeft, UInt32 inBottom, UInt32 inRight)
        : top(inTop)
        , left(inLeft)
        , bottom(inBottom)
        , right(inRight)
    {
    }
    /// With inZeroIsZero, negative edges become 0.
    URect32(const Rect& inRect, bool inZeroIsZero);

    /// Each edge above 32767 becomes 32767.
    operator Rect() const;
    /// Moves up and left by the point, never past 0, keeping the size.
    URect32& operator-=(const UPoint32& inDelta);

    /// The corners, in place.
    UPoint32& TopLeft() { return *reinterpret_cast<UPoint32*>(&top); }
    UPoint32& BotRight() { return *reinterpret_cast<UPoint32*>(&bottom); }
    const UPoint32& TopLeft() const { return *reinterpret_cast<const UPoint32*>(&top); }
    const UPoint32& BotRight() const { return *reinterpret_cast<const UPoint32*>(&bottom); }
    UInt32 width() const { return right - left; }
    UInt32 height() const { return bottom - top; }
};
static_assert(sizeof(URect32) == 2 * sizeof(UPoint32), "the corners of a rectangle are points in place");

/// One cell of a table: a row and a column position. Ordered row by row in reading order.
struct Cell32 {
    UInt32 row = 0;
    UInt32 column = 0;

    Cell32() = default;
    constexpr Cell32(UInt32 inRow, UInt32 inColumn)
        : row(inRow)
        , column(inColumn)
    {
    }
    bool operator<(const Cell32& inOther) const;
    bool operator>(const Cell32& inOther) const;
    /// Both fields at most the other's: not the negation of operator>.
    bool operator<=(const Cell32& inOther) const;
    bool operator==(const Cell32& inOther) const = default;
};

/// From 16 bits with negative values raised to 0 (with inZeroIsZero), and back with values above 32767 cut.
UPoint32 MakeUPoint32(UInt32 inV, UInt32 inH);
UPoint32 MakeUPoint32(Point inPoint, bool inZeroIsZero);
Point ToPoint(const UPoint32& inPoint);
bool operator==(const UPoint32& inA, const UPoint32& inB);
bool operator!=(const UPoint32& inA, const UPoint32& inB);
bool operator==(const URect32& inA, const URect32& inB);
bool operator!=(const URect32& inA, const URect32& inB);

/// The smallest rectangle with both points as corners.
void Pt2Rect(const UPoint32& inP1, const UPoint32& inP2, URect32& outDst);
/// Rectangles that only touch intersect validly; an invalid result zeroes a given destination.
bool SectRect(const URect32& inSrc1, const URect32& inSrc2, URect32* outDst);
bool SectRect(const URect32& inSrc1, const URect32& inSrc2, URect32& outDst);
bool SectRect(const URect32& inSrc1, const Rect& inSrc2, Rect& outDst);
void UnionRect(const URect32& inSrc1, const URect32& inSrc2, URect32& outDst);
/// Each edge saturates at 0 and at 4,294,967,295, so a rectangle at either end shrinks.
void OffsetRect(URect32& ioDst, SInt32 inH, SInt32 inV);
/// Moves up and left for a negative sign, else down and right, each edge kept within 16 bits.
void OffsetRect(Rect& ioDst, const UPoint32& inDelta, SInt16 inSign);

/// The 16-bit utilities of the data browser; Rect equality is WindowRects.h's.
void OffsetPt(Point* ioPt, SInt16 inDH, SInt16 inDV);
/// The intersection of a region's bounds and a rectangle, touching counted; dst is left alone when there is none.
bool SectRegionAndRect(RgnHandle inRgn, const Rect* inRect, Rect* outDst);
/// A missing destination uses a scratch rectangle.
Boolean SectRectEmptyIsValid(const Rect* inSrc1, const Rect* inSrc2, Rect* outDst);
/// An empty source is left out of the union, unless both are empty.
void UnionRectEmptyIsValid(const Rect* inSrc1, const Rect* inSrc2, Rect* outDst);
/// Leaves a frame inH wide and inV high: inside the region for positive amounts, around it for negative ones.
RgnHandle OutlineOfRegion(RgnHandle ioRgn, SInt16 inH, SInt16 inV);

/// Between a port's local coordinates and the screen's, in place.
void LocalToGlobalPoint(CGrafPtr inPort, Point* ioPoint);
void GlobalToLocalPoint(CGrafPtr inPort, Point* ioPoint);
void LocalToGlobalRect(CGrafPtr inPort, Rect* ioRect);
void GlobalToLocalRect(CGrafPtr inPort, Rect* ioRect);
void LocalToGlobalRegion(CGrafPtr inPort, RgnHandle ioRgn);
void GlobalToLocalRegion(CGrafPtr inPort, RgnHandle ioRgn);
