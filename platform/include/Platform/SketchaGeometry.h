// Arithmetic on 16-bit points and rectangles. A result may be one of the operands.
#pragma once

#include <Platform/Base.h>
#include <Platform/DwGeometry.h>

PX_BEGIN_C

/// The edges of the wide-open rectangle.
enum PX_TYPED(SInt16) {
    kSkMinCoordinate = -32767,
    kSkMaxCoordinate = 32767
};

PLEXA_EXPORT Point SkPointMake(SInt16 inH, SInt16 inV);
PLEXA_EXPORT void SetPt(Point* outPoint, SInt16 inH, SInt16 inV);
PLEXA_EXPORT void AddPt(Point inSource, Point* ioPoint);
PLEXA_EXPORT void SubPt(Point inSource, Point* ioPoint);
PLEXA_EXPORT Boolean EqualPt(Point inFirst, Point inSecond);

PLEXA_EXPORT void SetRect(Rect* outRect, SInt16 inLeft, SInt16 inTop, SInt16 inRight, SInt16 inBottom);
PLEXA_EXPORT void OffsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV);
PLEXA_EXPORT void InsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV);
/// Whether the two overlap; when they do not, the result is all zeros.
PLEXA_EXPORT Boolean SectRect(const Rect* inFirst, const Rect* inSecond, Rect* outRect);
/// The least rectangle that holds the edges of both, even of an empty one.
PLEXA_EXPORT void UnionRect(const Rect* inFirst, const Rect* inSecond, Rect* outRect);
PLEXA_EXPORT Boolean EqualRect(const Rect* inFirst, const Rect* inSecond);
PLEXA_EXPORT Boolean EmptyRect(const Rect* inRect);
/// The right and bottom edges are outside.
PLEXA_EXPORT Boolean PtInRect(Point inPoint, const Rect* inRect);

/// The quotient; the greatest value of its sign for a denominator of 0.
PLEXA_EXPORT Fixed FixRatio(SInt16 inNumerator, SInt16 inDenominator);
/// The product of two 16.16 values, held to the greatest value of its sign.
PLEXA_EXPORT Fixed FixMul(Fixed inFirst, Fixed inSecond);
/// The quotient of two 16.16 values; the greatest value of the dividend's sign for a divisor of 0.
PLEXA_EXPORT Fixed FixDiv(Fixed inDividend, Fixed inDivisor);
/// The nearest whole number, halves away from zero; 32767 for the values above it.
PLEXA_EXPORT SInt16 FixRound(Fixed inValue);
/// The angle, 1 to 180 degrees clockwise from up, of a line whose slope is dh/dv.
PLEXA_EXPORT SInt16 AngleFromSlope(Fixed inSlope);

/// Edge for edge, with no flip; fractions are cut off. Both return their second argument.
PLEXA_EXPORT Rect* ConvertDwSRectToSkRect(const DwRect* inRect, Rect* outRect);

PX_END_C
