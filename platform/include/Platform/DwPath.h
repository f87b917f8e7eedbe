// Paths kept apart from a context. Wherever a transform is taken it may be null.
#pragma once

#include <Platform/DwTypes.h>

PX_BEGIN_C

PLEXA_EXPORT DwMutablePathRef DwPathCreateMutable(void);
PLEXA_EXPORT DwMutablePathRef DwPathCreateMutableCopy(DwPathRef inPath);
PLEXA_EXPORT DwPathRef DwPathRetain(DwPathRef inPath);
PLEXA_EXPORT void DwPathRelease(DwPathRef inPath);

PLEXA_EXPORT void DwPathMoveToPoint(
    DwMutablePathRef ioPath, const DwAffineTransform* inTransform, float inX, float inY);
PLEXA_EXPORT void DwPathAddLineToPoint(
    DwMutablePathRef ioPath, const DwAffineTransform* inTransform, float inX, float inY);
PLEXA_EXPORT void DwPathAddCurveToPoint(DwMutablePathRef ioPath, const DwAffineTransform* inTransform,
    float inControl1X, float inControl1Y, float inControl2X, float inControl2Y, float inX, float inY);
PLEXA_EXPORT void DwPathAddRect(DwMutablePathRef ioPath, const DwAffineTransform* inTransform, DwRect inRect);
PLEXA_EXPORT void DwPathAddArc(DwMutablePathRef ioPath, const DwAffineTransform* inTransform, float inX, float inY,
    float inRadius, float inStartAngle, float inEndAngle, bool inClockwise);
PLEXA_EXPORT void DwPathCloseSubpath(DwMutablePathRef ioPath);

PLEXA_EXPORT bool DwPathIsEmpty(DwPathRef inPath);
/// The box around every point, control points included; the null rectangle for an empty path.
PLEXA_EXPORT DwRect DwPathGetBoundingBox(DwPathRef inPath);

PX_END_C
