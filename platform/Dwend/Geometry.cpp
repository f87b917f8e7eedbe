// Arithmetic on points, rectangles and affine transforms.

#include <Platform/DwGeometry.h>

#include "Support/CallGuard.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Does float arithmetic on rectangles, points and affine transforms, all passed and returned by
// value. Most rectangle functions turn their input into edges, which also evens out negative
// sizes, work on those edges and turn them back into an origin and a size. A null rectangle is
// marked by an infinite origin, so functions whose edge arithmetic would spoil that mark test for
// it first. Transforms are built on one routine for distances, to which points add the
// translation.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();

// A rectangle as its four sides, which makes unions, intersections and rounding plain minimums and
// maximums. ToRect does not order the sides, so a caller must make sure that each minimum is not
// above its maximum.
struct Edges {
    float minX, minY, maxX, maxY;

    DwRect ToRect() const { return { { minX, minY }, { maxX - minX, maxY - minY } }; }
};

// The sides in order, whatever the signs of the size: origin x 10 with width -4 gives minX 6 and
// maxX 10.
Edges EdgesOf(DwRect inRect)
{
    const auto [origin, size] = DwRectStandardize(inRect);
    return { origin.x, origin.y, origin.x + size.width, origin.y + size.height };
}

}

const DwPoint DwPointZero = {};
const DwSize DwSizeZero = {};
const DwRect DwRectZero = {};
// Positive infinity in either coordinate of the origin is what makes a rectangle null; the size
// plays no part.
const DwRect DwRectNull = { { kInfinity, kInfinity }, {} };
// Starts at minus half the largest float so that the far edge, origin plus size, is still finite.
const DwRect DwRectInfinite = { { -kLargest / 2, -kLargest / 2 }, { kLargest, kLargest } };
const DwAffineTransform DwAffineTransformIdentity = { 1, 0, 0, 1, 0, 0 };

DwPoint DwPointMake(float inX, float inY)
{
    return { inX, inY };
}
DwSize DwSizeMake(float inWidth, float inHeight)
{
    return { inWidth, inHeight };
}
DwRect DwRectMake(float inX, float inY, float inWidth, float inHeight)
{
    return { { inX, inY }, { inWidth, inHeight } };
}
bool DwPointEqualToPoint(DwPoint inFirst, DwPoint inSecond)
{
    return inFirst.x == inSecond.x && inFirst.y == inSecond.y;
}
bool DwSizeEqualToSize(DwSize inFirst, DwSize inSecond)
{
    return inFirst.width == inSecond.width && inFirst.height == inSecond.height;
}

DwRect DwRectStandardize(DwRect inRect)
try {
    // The origin must move before the sign is flipped, as it moves by the negative width.
    if (inRect.size.width < 0) {
        inRect.origin.x += inRect.size.width;
        inRect.size.width = -inRect.size.width;
    }
    if (inRect.size.height < 0) {
        inRect.origin.y += inRect.size.height;
        inRect.size.height = -inRect.size.height;
    }
    return inRect;
}
PX_CATCH(DwRect {})

float DwRectGetMinX(DwRect inRect)
try {
    return EdgesOf(inRect).minX;
}
PX_CATCH(float {})
float DwRectGetMidX(DwRect inRect)
{
    // Needs no standardizing, as half of a signed width leads to the middle from either side: 10
    // with width -4 gives 8, midway between 6 and 10.
    return inRect.origin.x + inRect.size.width / 2;
}
float DwRectGetMaxX(DwRect inRect)
try {
    return EdgesOf(inRect).maxX;
}
PX_CATCH(float {})
float DwRectGetMinY(DwRect inRect)
try {
    return EdgesOf(inRect).minY;
}
PX_CATCH(float {})
float DwRectGetMidY(DwRect inRect)
{
    return inRect.origin.y + inRect.size.height / 2;
}
float DwRectGetMaxY(DwRect inRect)
try {
    return EdgesOf(inRect).maxY;
}
PX_CATCH(float {})
float DwRectGetWidth(DwRect inRect)
try {
    return std::abs(inRect.size.width);
}
PX_CATCH(float {})
float DwRectGetHeight(DwRect inRect)
try {
    return std::abs(inRect.size.height);
}
PX_CATCH(float {})

bool DwRectEqualToRect(DwRect inFirst, DwRect inSecond)
try {
    // Null rectangles are equal to each other whatever their sizes or other coordinate, and never
    // equal to one that is not null.
    if (DwRectIsNull(inFirst) || DwRectIsNull(inSecond))
        return DwRectIsNull(inFirst) == DwRectIsNull(inSecond);
    const DwRect first = DwRectStandardize(inFirst);
    const DwRect second = DwRectStandardize(inSecond);
    return DwPointEqualToPoint(first.origin, second.origin) && DwSizeEqualToSize(first.size, second.size);
}
PX_CATCH(false)

bool DwRectIsNull(DwRect inRect)
{
    return inRect.origin.x == kInfinity || inRect.origin.y == kInfinity;
}
bool DwRectIsEmpty(DwRect inRect)
try {
    return DwRectIsNull(inRect) || inRect.size.width == 0 || inRect.size.height == 0;
}
PX_CATCH(false)

DwRect DwRectOffset(DwRect inRect, float inX, float inY)
try {
    const auto [origin, size] = DwRectStandardize(inRect);
    return { { origin.x + inX, origin.y + inY }, size };
}
PX_CATCH(DwRect {})

DwRect DwRectInset(DwRect inRect, float inX, float inY)
try {
    // The offset also standardizes the rectangle, so the widths below are not negative before they
    // shrink. Negative insets make it grow.
    DwRect rect = DwRectOffset(inRect, inX, inY);
    rect.size.width -= 2 * inX;
    rect.size.height -= 2 * inY;
    // A width of 10 inset by 5 is left as an empty rectangle at its place; inset by 6 it would be
    // -2, which gives null.
    return DwRectIsNull(rect) || rect.size.width < 0 || rect.size.height < 0 ? DwRectNull : rect;
}
PX_CATCH(DwRect {})

DwRect DwRectIntegral(DwRect inRect)
try {
    // The edges of a null rectangle are infinite, and subtracting them would make its size NaN.
    if (DwRectIsNull(inRect))
        return inRect;
    // Rounds outwards, so the result covers the whole input: x 1.5 with width 2 spans 1.5 to 3.5
    // and becomes 1 to 4.
    const Edges edges = EdgesOf(inRect);
    return Edges { std::floor(edges.minX), std::floor(edges.minY), std::ceil(edges.maxX), std::ceil(edges.maxY) }
        .ToRect();
}
PX_CATCH(DwRect {})

DwRect DwRectUnion(DwRect inFirst, DwRect inSecond)
try {
    // Null adds nothing to a union. An empty rectangle that is not null does count, and stretches
    // the result to its place.
    if (DwRectIsNull(inFirst) || DwRectIsNull(inSecond))
        return DwRectIsNull(inFirst) ? inSecond : inFirst;
    const Edges a = EdgesOf(inFirst);
    const Edges b = EdgesOf(inSecond);
    return Edges { std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
        std::max(a.maxY, b.maxY) }
        .ToRect();
}
PX_CATCH(DwRect {})

DwRect DwRectIntersection(DwRect inFirst, DwRect inSecond)
try {
    if (DwRectIsNull(inFirst) || DwRectIsNull(inSecond))
        return DwRectNull;
    const Edges a = EdgesOf(inFirst);
    const Edges b = EdgesOf(inSecond);
    const Edges shared { std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX),
        std::min(a.maxY, b.maxY) };
    // Rectangles that only touch share an edge or a corner, which gives an empty rectangle with a
    // place rather than null.
    return shared.minX <= shared.maxX && shared.minY <= shared.maxY ? shared.ToRect() : DwRectNull;
}
PX_CATCH(DwRect {})

bool DwRectIntersectsRect(DwRect inFirst, DwRect inSecond)
try {
    // Touching alone is not enough here, because the shared rectangle is then empty.
    return !DwRectIsEmpty(DwRectIntersection(inFirst, inSecond));
}
PX_CATCH(false)

bool DwRectContainsPoint(DwRect inRect, DwPoint inPoint)
try {
    const Edges edges = EdgesOf(inRect);
    // The minimum edges belong to the rectangle and the maximum ones do not, so a point on the
    // border of two adjoining rectangles lies in just one, and an empty rectangle holds no point.
    return inPoint.x >= edges.minX && inPoint.x < edges.maxX && inPoint.y >= edges.minY && inPoint.y < edges.maxY;
}
PX_CATCH(false)

bool DwRectContainsRect(DwRect inOuter, DwRect inInner)
try {
    const Edges outer = EdgesOf(inOuter);
    const Edges inner = EdgesOf(inInner);
    // Null lies within every rectangle. Unlike for points, edges that coincide count as inside on
    // all sides, so a rectangle contains itself.
    return DwRectIsNull(inInner)
        || (inner.minX >= outer.minX && inner.minY >= outer.minY && inner.maxX <= outer.maxX
            && inner.maxY <= outer.maxY);
}
PX_CATCH(false)

DwAffineTransform DwAffineTransformMake(float inA, float inB, float inC, float inD, float inX, float inY)
{
    return { inA, inB, inC, inD, inX, inY };
}
DwAffineTransform DwAffineTransformMakeTranslation(float inX, float inY)
{
    return { 1, 0, 0, 1, inX, inY };
}
DwAffineTransform DwAffineTransformMakeScale(float inX, float inY)
{
    return { inX, 0, 0, inY, 0, 0 };
}

// The result applies inFirst and then inSecond. Its axes go through as distances, which the
// translation of inSecond leaves alone, and its origin as a point, which it moves.
DwAffineTransform DwAffineTransformConcat(DwAffineTransform inFirst, DwAffineTransform inSecond)
try {
    const DwSize xAxis = DwSizeApplyAffineTransform({ inFirst.a, inFirst.b }, inSecond);
    const DwSize yAxis = DwSizeApplyAffineTransform({ inFirst.c, inFirst.d }, inSecond);
    const DwPoint origin = DwPointApplyAffineTransform({ inFirst.tx, inFirst.ty }, inSecond);
    return { xAxis.width, xAxis.height, yAxis.width, yAxis.height, origin.x, origin.y };
}
PX_CATCH(DwAffineTransform {})

DwAffineTransform DwAffineTransformTranslate(DwAffineTransform inTransform, float inX, float inY)
try {
    // The translation comes before the given transform and so is measured in its units: moving a
    // scale of 2 by 10 gives a tx of 20.
    return DwAffineTransformConcat(DwAffineTransformMakeTranslation(inX, inY), inTransform);
}
PX_CATCH(DwAffineTransform {})

DwAffineTransform DwAffineTransformScale(DwAffineTransform inTransform, float inX, float inY)
try {
    return DwAffineTransformConcat(DwAffineTransformMakeScale(inX, inY), inTransform);
}
PX_CATCH(DwAffineTransform {})

DwAffineTransform DwAffineTransformInvert(DwAffineTransform inTransform)
try {
    const auto [a, b, c, d, tx, ty] = inTransform;
    const float determinant = a * d - b * c;
    // A transform that flattens the plane has no inverse and is returned unchanged, so a caller
    // that must know has to test for this itself.
    if (determinant == 0)
        return inTransform;
    // For a scale of 2 with tx 10, the determinant is 4, the new scale 0.5 and the new tx -5: 5
    // goes to 20, and back to 5.
    return { d / determinant, -b / determinant, -c / determinant, a / determinant, (c * ty - d * tx) / determinant,
        (b * tx - a * ty) / determinant };
}
PX_CATCH(DwAffineTransform {})

DwPoint DwPointApplyAffineTransform(DwPoint inPoint, DwAffineTransform inTransform)
try {
    const DwSize distance = DwSizeApplyAffineTransform({ inPoint.x, inPoint.y }, inTransform);
    return { distance.width + inTransform.tx, distance.height + inTransform.ty };
}
PX_CATCH(DwPoint {})

DwSize DwSizeApplyAffineTransform(DwSize inSize, DwAffineTransform inTransform)
{
    return { inTransform.a * inSize.width + inTransform.c * inSize.height,
        inTransform.b * inSize.width + inTransform.d * inSize.height };
}

DwRect DwRectApplyAffineTransform(DwRect inRect, DwAffineTransform inTransform)
try {
    // Infinity times a zero coefficient is NaN, so even the identity would lose the null mark.
    if (DwRectIsNull(inRect))
        return inRect;
    const Edges edges = EdgesOf(inRect);
    // Starts inside out, so that the first corner sets all four sides.
    Edges box { kInfinity, kInfinity, -kInfinity, -kInfinity };
    // All four corners are needed, since a rotation or skew can make any of them the outermost.
    // The result is the upright box around them, which may be larger than the turned shape.
    for (const float x : { edges.minX, edges.maxX }) {
        for (const float y : { edges.minY, edges.maxY }) {
            const DwPoint corner = DwPointApplyAffineTransform({ x, y }, inTransform);
            box = { std::min(box.minX, corner.x), std::min(box.minY, corner.y), std::max(box.maxX, corner.x),
                std::max(box.maxY, corner.y) };
        }
    }
    return box.ToRect();
}
PX_CATCH(DwRect {})
