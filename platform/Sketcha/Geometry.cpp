// Arithmetic on 16-bit points and rectangles.
#include "Sketcha/Area.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Sketcha;

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr double kFixedOne = 1 << 16;
constexpr int kHalfTurn = 180;

}

Point SkPointMake(SInt16 inH, SInt16 inV)
{
    return { inV, inH };
}

void SetPt(Point* outPoint, SInt16 inH, SInt16 inV)
{
    *outPoint = { inV, inH };
}

void AddPt(Point inSource, Point* ioPoint)
try {
    SetPt(ioPoint, ioPoint->h + inSource.h, ioPoint->v + inSource.v);
}
PX_CATCH()

void SubPt(Point inSource, Point* ioPoint)
try {
    SetPt(ioPoint, ioPoint->h - inSource.h, ioPoint->v - inSource.v);
}
PX_CATCH()

Boolean EqualPt(Point inFirst, Point inSecond)
{
    return inFirst.h == inSecond.h && inFirst.v == inSecond.v;
}

void SetRect(Rect* outRect, SInt16 inLeft, SInt16 inTop, SInt16 inRight, SInt16 inBottom)
{
    *outRect = { inTop, inLeft, inBottom, inRight };
}

void OffsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV)
try {
    SetRect(ioRect, ioRect->left + inDH, ioRect->top + inDV, ioRect->right + inDH, ioRect->bottom + inDV);
}
PX_CATCH()

void InsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV)
try {
    SetRect(ioRect, ioRect->left + inDH, ioRect->top + inDV, ioRect->right - inDH, ioRect->bottom - inDV);
}
PX_CATCH()

Boolean SectRect(const Rect* inFirst, const Rect* inSecond, Rect* outRect)
try {
    const PixelBox common = ToBox(inFirst).Intersection(ToBox(inSecond));
    StoreIfWanted(outRect, common.IsEmpty() ? Rect {} : ToRect(common));
    return !common.IsEmpty();
}
PX_CATCH(false)

void UnionRect(const Rect* inFirst, const Rect* inSecond, Rect* outRect)
try {
    SetRect(outRect, std::min(inFirst->left, inSecond->left), std::min(inFirst->top, inSecond->top),
        std::max(inFirst->right, inSecond->right), std::max(inFirst->bottom, inSecond->bottom));
}
PX_CATCH()

Boolean EqualRect(const Rect* inFirst, const Rect* inSecond)
try {
    return ToBox(inFirst) == ToBox(inSecond);
}
PX_CATCH(false)

Boolean EmptyRect(const Rect* inRect)
try {
    return ToBox(inRect).IsEmpty();
}
PX_CATCH(false)

Boolean PtInRect(Point inPoint, const Rect* inRect)
{
    return inPoint.h >= inRect->left && inPoint.h < inRect->right && inPoint.v >= inRect->top
        && inPoint.v < inRect->bottom;
}

Fixed FixRatio(SInt16 inNumerator, SInt16 inDenominator)
try {
    if (inDenominator == 0)
        return inNumerator < 0 ? -INT32_MAX : INT32_MAX;
    return ToSInt32(inNumerator * kFixedOne / inDenominator);
}
PX_CATCH(Fixed {})

namespace {

constexpr int64_t kFixedUnit = 1 << 16;

Fixed HoldToFixed(int64_t inValue)
{
    return static_cast<Fixed>(std::clamp<int64_t>(inValue, -INT32_MAX, INT32_MAX));
}

}

Fixed FixMul(Fixed inFirst, Fixed inSecond)
try {
    return HoldToFixed(static_cast<int64_t>(inFirst) * inSecond / kFixedUnit);
}
PX_CATCH(Fixed {})

Fixed FixDiv(Fixed inDividend, Fixed inDivisor)
try {
    if (inDivisor == 0)
        return inDividend < 0 ? -INT32_MAX : INT32_MAX;
    return HoldToFixed(static_cast<int64_t>(inDividend) * kFixedUnit / inDivisor);
}
PX_CATCH(Fixed {})

SInt16 FixRound(Fixed inValue)
try {
    const int64_t half = kFixedUnit / 2;
    const int64_t rounded = inValue < 0 ? -((-static_cast<int64_t>(inValue) + half) / kFixedUnit)
                                        : (static_cast<int64_t>(inValue) + half) / kFixedUnit;
    // The greatest 16.16 values round to one more than a 16-bit number holds: they stop at its limit.
    return static_cast<SInt16>(std::min<int64_t>(rounded, INT16_MAX));
}
PX_CATCH(SInt16 {})

SInt16 AngleFromSlope(Fixed inSlope)
try {
    const auto angle = std::lround(std::atan(-(inSlope / kFixedOne)) * kDegreesPerRadian);
    return angle > 0 ? angle : angle + kHalfTurn;
}
PX_CATCH(SInt16 {})

Rect* ConvertDwSRectToSkRect(const DwRect* inRect, Rect* outRect)
try {
    const auto& [origin, size] = *inRect;
    SetRect(outRect, ToCoordinate(origin.x), ToCoordinate(origin.y), ToCoordinate(origin.x + size.width),
        ToCoordinate(origin.y + size.height));
    return outRect;
}
PX_CATCH(nullptr)
