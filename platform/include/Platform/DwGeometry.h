// The floating-point geometry of the 2-D drawing library, and its most used references.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef struct DwPoint {
    float x;
    float y;
} DwPoint;

typedef struct DwSize {
    float width;
    float height;
} DwSize;

typedef struct DwRect {
    DwPoint origin;
    DwSize size;
} DwRect;

/// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
typedef struct DwAffineTransform {
    float a, b, c, d;
    float tx, ty;
} DwAffineTransform;

typedef struct DwContext* DwContextRef;
typedef struct DwImage* DwImageRef;
typedef struct DwColor* DwColorRef;

PLEXA_EXPORT extern const DwPoint DwPointZero;
PLEXA_EXPORT extern const DwSize DwSizeZero;
PLEXA_EXPORT extern const DwRect DwRectZero;
/// No rectangle at all, such as the intersection of two that lie apart. Its origin is infinite.
PLEXA_EXPORT extern const DwRect DwRectNull;
/// A rectangle that holds every other.
PLEXA_EXPORT extern const DwRect DwRectInfinite;
PLEXA_EXPORT extern const DwAffineTransform DwAffineTransformIdentity;

PLEXA_EXPORT DwPoint DwPointMake(float inX, float inY);
PLEXA_EXPORT DwSize DwSizeMake(float inWidth, float inHeight);
PLEXA_EXPORT DwRect DwRectMake(float inX, float inY, float inWidth, float inHeight);
PLEXA_EXPORT bool DwPointEqualToPoint(DwPoint inFirst, DwPoint inSecond);
PLEXA_EXPORT bool DwSizeEqualToSize(DwSize inFirst, DwSize inSecond);

/// The same area with a size that is not negative. The calls below take their arguments so.
PLEXA_EXPORT DwRect DwRectStandardize(DwRect inRect);
PLEXA_EXPORT float DwRectGetMinX(DwRect inRect);
PLEXA_EXPORT float DwRectGetMidX(DwRect inRect);
PLEXA_EXPORT float DwRectGetMaxX(DwRect inRect);
PLEXA_EXPORT float DwRectGetMinY(DwRect inRect);
PLEXA_EXPORT float DwRectGetMidY(DwRect inRect);
PLEXA_EXPORT float DwRectGetMaxY(DwRect inRect);
PLEXA_EXPORT float DwRectGetWidth(DwRect inRect);
PLEXA_EXPORT float DwRectGetHeight(DwRect inRect);
PLEXA_EXPORT bool DwRectEqualToRect(DwRect inFirst, DwRect inSecond);
PLEXA_EXPORT bool DwRectIsNull(DwRect inRect);
/// True for the null rectangle and for one without width or height.
PLEXA_EXPORT bool DwRectIsEmpty(DwRect inRect);
PLEXA_EXPORT DwRect DwRectOffset(DwRect inRect, float inX, float inY);
/// Moves each side inward; the null rectangle when they cross.
PLEXA_EXPORT DwRect DwRectInset(DwRect inRect, float inX, float inY);
/// The smallest rectangle with whole edges that holds the given one.
PLEXA_EXPORT DwRect DwRectIntegral(DwRect inRect);
/// The smallest rectangle that holds both; a null one is ignored.
PLEXA_EXPORT DwRect DwRectUnion(DwRect inFirst, DwRect inSecond);
/// The null rectangle when the two lie apart.
PLEXA_EXPORT DwRect DwRectIntersection(DwRect inFirst, DwRect inSecond);
/// True when the two share some area.
PLEXA_EXPORT bool DwRectIntersectsRect(DwRect inFirst, DwRect inSecond);
/// The least edges belong to the rectangle, the greatest do not.
PLEXA_EXPORT bool DwRectContainsPoint(DwRect inRect, DwPoint inPoint);
PLEXA_EXPORT bool DwRectContainsRect(DwRect inOuter, DwRect inInner);

PLEXA_EXPORT DwAffineTransform DwAffineTransformMake(float inA, float inB, float inC, float inD, float inX, float inY);
PLEXA_EXPORT DwAffineTransform DwAffineTransformMakeTranslation(float inX, float inY);
PLEXA_EXPORT DwAffineTransform DwAffineTransformMakeScale(float inX, float inY);
/// Applies inFirst, then inSecond.
PLEXA_EXPORT DwAffineTransform DwAffineTransformConcat(DwAffineTransform inFirst, DwAffineTransform inSecond);
/// Each of these applies its own step first, then inTransform.
PLEXA_EXPORT DwAffineTransform DwAffineTransformTranslate(DwAffineTransform inTransform, float inX, float inY);
PLEXA_EXPORT DwAffineTransform DwAffineTransformScale(DwAffineTransform inTransform, float inX, float inY);
/// A transform that has no inverse comes back as it is.
PLEXA_EXPORT DwAffineTransform DwAffineTransformInvert(DwAffineTransform inTransform);
PLEXA_EXPORT DwPoint DwPointApplyAffineTransform(DwPoint inPoint, DwAffineTransform inTransform);
PLEXA_EXPORT DwSize DwSizeApplyAffineTransform(DwSize inSize, DwAffineTransform inTransform);
/// The box around the transformed corners.
PLEXA_EXPORT DwRect DwRectApplyAffineTransform(DwRect inRect, DwAffineTransform inTransform);

PX_END_C
