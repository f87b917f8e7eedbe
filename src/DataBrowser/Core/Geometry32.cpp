// The scroll space's points, rectangles and cells, and their way to 16 bits and back.

#include "DataBrowser/Core/Geometry32.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Carries coordinates between the unsigned 32-bit scroll space and the platform's signed 16-bit
// Rect and Point, and does the rectangle arithmetic on both sides. Going up, negative values
// become 0; going down, large values stop at 32767, so only 0 to 32767 survives a round trip. The
// intersections share one rule, that edges which merely meet still count, and the one that mixes
// both spaces first narrows its scroll rectangle and then works in 16 bits. The port conversions
// at the end check their argument and hand it on.
constexpr UInt32 ToScroll(SInt16 inCoordinate)
{
    return inCoordinate < 0 ? 0 : static_cast<UInt32>(inCoordinate);
}

// The cut comes before the cast, which would otherwise wrap: 40,000 gives 32767 here, not -25,536.
constexpr SInt16 To16Bit(UInt32 inCoordinate)
{
    return static_cast<SInt16>(std::min<UInt32>(inCoordinate, kMax16BitCoordinate));
}

/// A negative amount larger than the edge stops at 0, a positive one past the end at the end.
constexpr UInt32 SaturatedOffset(UInt32 inEdge, SInt32 inAmount)
{
    // Compares with the room left instead of adding first, because the unsigned sum could wrap.
    // Edge 4,294,967,290 plus 10 has room for 5, so it stops at the end.
    if (inAmount > 0 && static_cast<UInt32>(inAmount) > kMaxScrollCoordinate - inEdge)
        return kMaxScrollCoordinate;
    // Widened before the negation, since the lowest SInt32 has no positive counterpart in 32 bits.
    if (inAmount < 0 && static_cast<UInt32>(-static_cast<SInt64>(inAmount)) > inEdge)
        return 0;
    return static_cast<UInt32>(static_cast<SInt64>(inEdge) + inAmount);
}

/// Moves both edges of one axis, each kept within 16 bits.
void Offset16(SInt16& ioLow, SInt16& ioHigh, UInt32 inAmount, bool inBackward)
{
    for (SInt16* edge : { &ioLow, &ioHigh }) {
        // The room is worked out in 32 bits, as it can reach 65,535, and is never negative, so the
        // unsigned comparison below holds.
        const SInt32 room = inBackward ? *edge - kMin16BitCoordinate : kMax16BitCoordinate - *edge;
        // Each edge is limited by its own room, so a rectangle pushed against the limit narrows:
        // 32,000 and 32,700 moved forward by 500 become 32,500 and 32,767.
        const SInt32 distance = static_cast<SInt32>(std::min<UInt32>(inAmount, static_cast<UInt32>(room)));
        *edge = static_cast<SInt16>(inBackward ? *edge - distance : *edge + distance);
    }
}

} // namespace

URect32::URect32(const Rect& inRect, bool)
    : top(ToScroll(inRect.top))
    , left(ToScroll(inRect.left))
    , bottom(ToScroll(inRect.bottom))
    , right(ToScroll(inRect.right))
{
}

URect32::operator Rect() const
{
    return { To16Bit(top), To16Bit(left), To16Bit(bottom), To16Bit(right) };
}

URect32& URect32::operator-=(const UPoint32& inDelta)
{
    // The subtractions from bottom and right rely on this order: what fits into top also fits into
    // bottom.
    PX_CHECK(top <= bottom && left <= right);
    // Limiting the shift itself, not each edge, keeps the size. With top 30, bottom 80 and a delta
    // of 50, the shift is 30 and the result 0 to 50.
    const UInt32 v = std::min(inDelta.v, top);
    const UInt32 h = std::min(inDelta.h, left);
    top -= v;
    bottom -= v;
    left -= h;
    right -= h;
    return *this;
}

bool Cell32::operator<(const Cell32& inOther) const
{
    return row < inOther.row || (row == inOther.row && column < inOther.column);
}

bool Cell32::operator>(const Cell32& inOther) const
{
    return inOther < *this;
}

// A partial order for testing blocks of cells. Row 1, column 5 and row 2, column 3 are not <= each
// other either way, although the first is < the second.
bool Cell32::operator<=(const Cell32& inOther) const
{
    return row <= inOther.row && column <= inOther.column;
}

UPoint32 MakeUPoint32(UInt32 inV, UInt32 inH)
{
    return { inV, inH };
}

UPoint32 MakeUPoint32(Point inPoint, bool)
{
    return { ToScroll(inPoint.v), ToScroll(inPoint.h) };
}

Point ToPoint(const UPoint32& inPoint)
{
    return { To16Bit(inPoint.v), To16Bit(inPoint.h) };
}

bool operator==(const UPoint32& inA, const UPoint32& inB)
{
    return inA.v == inB.v && inA.h == inB.h;
}

bool operator!=(const UPoint32& inA, const UPoint32& inB)
{
    return !(inA == inB);
}

bool operator==(const URect32& inA, const URect32& inB)
{
    return inA.TopLeft() == inB.TopLeft() && inA.BotRight() == inB.BotRight();
}

bool operator!=(const URect32& inA, const URect32& inB)
{
    return !(inA == inB);
}

void Pt2Rect(const UPoint32& inP1, const UPoint32& inP2, URect32& outDst)
{
    // The points may be any two opposite corners: v 10, h 50 and v 40, h 20 give top 10, left 20,
    // bottom 40, right 50.
    outDst = { std::min(inP1.v, inP2.v), std::min(inP1.h, inP2.h), std::max(inP1.v, inP2.v), std::max(inP1.h, inP2.h) };
}

bool SectRect(const URect32& inSrc1, const URect32& inSrc2, URect32* outDst)
try {
    // Built apart from the destination, so outDst may point to one of the sources.
    const URect32 section { std::max(inSrc1.top, inSrc2.top), std::max(inSrc1.left, inSrc2.left),
        std::min(inSrc1.bottom, inSrc2.bottom), std::min(inSrc1.right, inSrc2.right) };
    // Equal edges pass: spans 0 to 10 and 10 to 20 give a valid section of zero width at 10.
    const bool valid = section.left <= section.right && section.top <= section.bottom;
    if (outDst != nullptr)
        *outDst = valid ? section : URect32 {};
    return valid;
}
PX_CATCH(false)

bool SectRect(const URect32& inSrc1, const URect32& inSrc2, URect32& outDst)
try {
    return SectRect(inSrc1, inSrc2, &outDst);
}
PX_CATCH(false)

bool SectRect(const URect32& inSrc1, const Rect& inSrc2, Rect& outDst)
try {
    // A source wholly beyond 32767 collapses onto that edge, so it can then meet only a rectangle
    // that reaches 32767.
    const Rect clamped = inSrc1;
    return SectRectEmptyIsValid(&clamped, &inSrc2, &outDst);
}
PX_CATCH(false)

void UnionRect(const URect32& inSrc1, const URect32& inSrc2, URect32& outDst)
try {
    // Empty sources count here, unlike in UnionRectEmptyIsValid: a zeroed rectangle pulls top and
    // left to 0.
    outDst = { std::min(inSrc1.top, inSrc2.top), std::min(inSrc1.left, inSrc2.left),
        std::max(inSrc1.bottom, inSrc2.bottom), std::max(inSrc1.right, inSrc2.right) };
}
PX_CATCH()

void OffsetRect(URect32& ioDst, SInt32 inH, SInt32 inV)
try {
    // The edges saturate one by one, so the size can change, unlike with operator-=: 10 to 50
    // moved by -30 becomes 0 to 20.
    ioDst.left = SaturatedOffset(ioDst.left, inH);
    ioDst.right = SaturatedOffset(ioDst.right, inH);
    ioDst.top = SaturatedOffset(ioDst.top, inV);
    ioDst.bottom = SaturatedOffset(ioDst.bottom, inV);
}
PX_CATCH()

void OffsetRect(Rect& ioDst, const UPoint32& inDelta, SInt16 inSign)
try {
    // Only the direction comes from inSign, not the distance; 0 counts as forward.
    const bool backward = inSign < 0;
    if (inDelta.h != 0)
        Offset16(ioDst.left, ioDst.right, inDelta.h, backward);
    if (inDelta.v != 0)
        Offset16(ioDst.top, ioDst.bottom, inDelta.v, backward);
}
PX_CATCH()

void OffsetPt(Point* ioPt, SInt16 inDH, SInt16 inDV)
{
    PX_REQUIRE_AS(ioPt != NULL, "pt != NULL", nullptr);
    ioPt->h = static_cast<SInt16>(ioPt->h + inDH);
    ioPt->v = static_cast<SInt16>(ioPt->v + inDV);
}

bool SectRegionAndRect(RgnHandle inRgn, const Rect* inRect, Rect* outDst)
{
    PX_REQUIRE_AS(inRgn != NULL, "rgn != NULL", nullptr, false);
    PX_REQUIRE_AS(inRect != NULL, "rect != NULL", nullptr, false);
    Rect bounds {};
    // Only the bounding box is tested, so a rectangle lying in a notch or hole of the region still
    // counts as a hit.
    GetRegionBounds(inRgn, &bounds);
    // A scratch result is needed because SectRectEmptyIsValid zeroes its destination on a miss,
    // while outDst must stay untouched.
    Rect section {};
    if (!SectRectEmptyIsValid(&bounds, inRect, &section))
        return false;
    if (outDst != nullptr)
        *outDst = section;
    return true;
}

Boolean SectRectEmptyIsValid(const Rect* inSrc1, const Rect* inSrc2, Rect* outDst)
{
    PX_REQUIRE_AS(inSrc1 != NULL, "src1 != NULL", nullptr, false);
    PX_REQUIRE_AS(inSrc2 != NULL, "src2 != NULL", nullptr, false);
    // Computed in full before anything is written, so the destination may be one of the sources.
    const Rect section { std::max(inSrc1->top, inSrc2->top), std::max(inSrc1->left, inSrc2->left),
        std::min(inSrc1->bottom, inSrc2->bottom), std::min(inSrc1->right, inSrc2->right) };
    const bool valid = section.left <= section.right && section.top <= section.bottom;
    if (outDst != nullptr)
        *outDst = valid ? section : Rect {};
    return valid;
}

void UnionRectEmptyIsValid(const Rect* inSrc1, const Rect* inSrc2, Rect* outDst)
{
    PX_REQUIRE_AS(inSrc1 != NULL && inSrc2 != NULL && outDst != NULL, "src1 && src2 && dst", nullptr);
    const bool empty1 = EmptyRect(inSrc1);
    const bool empty2 = EmptyRect(inSrc2);
    // With exactly one empty source the other is copied as it is, so the empty one's position
    // cannot stretch the result. Otherwise the plain union decides.
    if (empty1 != empty2)
        *outDst = empty1 ? *inSrc2 : *inSrc1;
    else
        UnionRect(inSrc1, inSrc2, outDst);
}

RgnHandle OutlineOfRegion(RgnHandle ioRgn, SInt16 inH, SInt16 inV)
{
    // A negative amount first grows the region on that axis; min keeps a positive amount on the
    // other axis out of this step.
    if (inH < 0 || inV < 0)
        InsetRgn(ioRgn, std::min<SInt16>(inH, 0), std::min<SInt16>(inV, 0));
    // Copied after the growth, so the inset below brings the copy back to about the old outline.
    // For -3 the frame lies in the 3 units added outside; for 3 it is cut from the inside.
    const OwnedRegion inner = OwnedRegion::CopyOf(ioRgn);
    InsetRgn(inner, static_cast<SInt16>(std::abs(inH)), static_cast<SInt16>(std::abs(inV)));
    // The result replaces the caller's region, and the handle returned is that same one, not a new
    // region to dispose of.
    DiffRgn(ioRgn, inner, ioRgn);
    return ioRgn;
}

// Only the point is checked here; the port is passed on as given. The five conversions below
// follow the same pattern.
void LocalToGlobalPoint(CGrafPtr inPort, Point* ioPoint)
{
    PX_REQUIRE_AS(ioPoint != NULL, "point != NULL", nullptr);
    SkLocalToGlobalPoint(inPort, ioPoint);
}

void GlobalToLocalPoint(CGrafPtr inPort, Point* ioPoint)
{
    PX_REQUIRE_AS(ioPoint != NULL, "point != NULL", nullptr);
    SkGlobalToLocalPoint(inPort, ioPoint);
}

void LocalToGlobalRect(CGrafPtr inPort, Rect* ioRect)
{
    PX_REQUIRE_AS(ioRect != NULL, "rect != NULL", nullptr);
    SkLocalToGlobalRect(inPort, ioRect);
}

void GlobalToLocalRect(CGrafPtr inPort, Rect* ioRect)
{
    PX_REQUIRE_AS(ioRect != NULL, "rect != NULL", nullptr);
    SkGlobalToLocalRect(inPort, ioRect);
}

void LocalToGlobalRegion(CGrafPtr inPort, RgnHandle ioRgn)
{
    PX_REQUIRE_AS(ioRgn != NULL, "rgn != NULL", nullptr);
    SkLocalToGlobalRegion(inPort, ioRgn);
}

void GlobalToLocalRegion(CGrafPtr inPort, RgnHandle ioRgn)
{
    PX_REQUIRE_AS(ioRgn != NULL, "rgn != NULL", nullptr);
    SkGlobalToLocalRegion(inPort, ioRgn);
}
