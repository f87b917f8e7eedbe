// Arithmetic on 16-bit points and rectangles.
#include "Sketcha/Area.h"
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
{
    SetPt(ioPoint, ioPoint->h + inSource.h, ioPoint->v + inSource.v);
}

void SubPt(Point inSource, Point* ioPoint)
{
    SetPt(ioPoint, ioPoint->h - inSource.h, ioPoint->v - inSource.v);
}

Boolean EqualPt(Point inFirst, Point inSecond)
{
    return inFirst.h == inSecond.h && inFirst.v == inSecond.v;
}

void SetRect(Rect* outRect, SInt16 inLeft, SInt16 inTop, SInt16 inRight, SInt16 inBottom)
{
    *outRect = { inTop, inLeft, inBottom, inRight };
}

void OffsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV)
{
    SetRect(ioRect, ioRect->left + inDH, ioRect->top + inDV, ioRect->right + inDH, ioRect->bottom + inDV);
}

void InsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV)
{
    SetRect(ioRect, ioRect->left + inDH, ioRect->top + inDV, ioRect->right - inDH, ioRect->bottom - inDV);
}

Boolean SectRect(const Rect* inFirst, const Rect* inSecond, Rect* outRect)
{
    const PixelBox common = ToBox(inFirst).Intersection(ToBox(inSecond));
    StoreIfWanted(outRect, common.IsEmpty() ? Rect {} : ToRect(common));
    return !common.IsEmpty();
}

void UnionRect(const Rect* inFirst, const Rect* inSecond, Rect* outRect)
{
    SetRect(outRect, std::min(inFirst->left, inSecond->left), std::min(inFirst->top, inSecond->top),
        std::max(inFirst->right, inSecond->right), std::max(inFirst->bottom, inSecond->bottom));
}

Boolean EqualRect(const Rect* inFirst, const Rect* inSecond)
{
    return ToBox(inFirst) == ToBox(inSecond);
}

Boolean EmptyRect(const Rect* inRect)
{
    return ToBox(inRect).IsEmpty();
}

Boolean PtInRect(Point inPoint, const Rect* inRect)
{
    return inPoint.h >= inRect->left && inPoint.h < inRect->right && inPoint.v >= inRect->top
        && inPoint.v < inRect->bottom;
}

Fixed FixRatio(SInt16 inNumerator, SInt16 inDenominator)
{
    if (inDenominator == 0)
        return inNumerator < 0 ? -INT32_MAX : INT32_MAX;
    return ToSInt32(inNumerator * kFixedOne / inDenominator);
}

namespace {

constexpr int64_t kFixedUnit = 1 << 16;

Fixed HoldToFixed(int64_t inValue)
{
    return static_cast<Fixed>(std::clamp<int64_t>(inValue, -INT32_MAX, INT32_MAX));
}

}

Fixed FixMul(Fixed inFirst, Fixed inSecond)
{
    return HoldToFixed(static_cast<int64_t>(inFirst) * inSecond / kFixedUnit);
}

Fixed FixDiv(Fixed inDividend, Fixed inDivisor)
{
    if (inDivisor == 0)
        return inDividend < 0 ? -INT32_MAX : INT32_MAX;
    return HoldToFixed(static_cast<int64_t>(inDividend) * kFixedUnit / inDivisor);
}

SInt16 FixRound(Fixed inValue)
{
    const int64_t half = kFixedUnit / 2;
    const int64_t rounded = inValue < 0 ? -((-static_cast<int64_t>(inValue) + half) / kFixedUnit)
                                        : (static_cast<int64_t>(inValue) + half) / kFixedUnit;
    return static_cast<SInt16>(rounded);
}

SInt16 AngleFromSlope(Fixed inSlope)
{
    const auto angle = std::lround(std::atan(-(inSlope / kFixedOne)) * kDegreesPerRadian);
    return angle > 0 ? angle : angle + kHalfTurn;
}

Rect* ConvertDwSRectToSkRect(const DwRect* inRect, Rect* outRect)
{
    const auto& [origin, size] = *inRect;
    SetRect(outRect, ToCoordinate(origin.x), ToCoordinate(origin.y), ToCoordinate(origin.x + size.width),
        ToCoordinate(origin.y + size.height));
    return outRect;
}
