// Shapes: areas of the plane made of rectangles. They are Kybase objects, released with KyRelease.
//
// A Create call returns a shape that the caller releases. A call that changes a shape refuses an immutable one
// with paramErr.
#pragma once

#include <Platform/KyBase.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// The Kybase type of all shapes.
PLEXA_EXPORT KyTypeID PxShapeGetTypeID(void);

/// An empty immutable shape.
PLEXA_EXPORT PxShapeRef PxShapeCreateEmpty(void);

/// An empty mutable shape.
PLEXA_EXPORT PxMutableShapeRef PxShapeCreateMutable(void);

/// The shape of a rectangle; empty for NULL.
PLEXA_EXPORT PxShapeRef PxShapeCreateWithRect(const PxRect* inRect);

/// The shape of a legacy region; empty for NULL.
PLEXA_EXPORT PxShapeRef PxShapeCreateWithSkRgn(RgnHandle inRgn);

/// An immutable copy, which for an immutable shape is the shape itself.
PLEXA_EXPORT PxShapeRef PxShapeCreateCopy(PxShapeRef inShape);

/// A mutable copy.
PLEXA_EXPORT PxMutableShapeRef PxShapeCreateMutableCopy(PxShapeRef inShape);

/// What lies in both shapes.
PLEXA_EXPORT PxShapeRef PxShapeCreateIntersection(PxShapeRef inShape1, PxShapeRef inShape2);

/// What lies in either shape.
PLEXA_EXPORT PxShapeRef PxShapeCreateUnion(PxShapeRef inShape1, PxShapeRef inShape2);

/// What lies in the first shape and not in the second.
PLEXA_EXPORT PxShapeRef PxShapeCreateDifference(PxShapeRef inShape1, PxShapeRef inShape2);

/// Whether the shape has no area.
PLEXA_EXPORT Boolean PxShapeIsEmpty(PxShapeRef inShape);

/// Whether the shape is one rectangle.
PLEXA_EXPORT Boolean PxShapeIsRectangular(PxShapeRef inShape);

/// Whether the point lies in the shape.
PLEXA_EXPORT Boolean PxShapeContainsPoint(PxShapeRef inShape, const PxPoint* inPoint);

/// Whether any part of the rectangle lies in the shape.
PLEXA_EXPORT Boolean PxShapeIntersectsRect(PxShapeRef inShape, const PxRect* inRect);

/// Stores the smallest rectangle around the shape, and returns `outRect`.
PLEXA_EXPORT PxRect* PxShapeGetBounds(PxShapeRef inShape, PxRect* outRect);

/// Makes the result, which may be one of the two shapes, their intersection.
PLEXA_EXPORT OSStatus PxShapeIntersect(PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult);

/// Makes the result, which may be one of the two shapes, the first without the second.
PLEXA_EXPORT OSStatus PxShapeDifference(PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult);

/// Makes the result, which may be one of the two shapes, their union.
PLEXA_EXPORT OSStatus PxShapeUnion(PxShapeRef inShape1, PxShapeRef inShape2, PxMutableShapeRef inResult);

/// Moves the shape by whole units; each offset is truncated toward zero.
PLEXA_EXPORT OSStatus PxShapeOffset(PxMutableShapeRef inShape, float inDX, float inDY);

/// Empties the shape.
PLEXA_EXPORT OSStatus PxShapeSetEmpty(PxMutableShapeRef inShape);

/// Overwrites a legacy region with the shape.
PLEXA_EXPORT OSStatus PxShapeGetAsSkRgn(PxShapeRef inShape, RgnHandle outRgn);

/// The shape as a new legacy region, which the caller disposes of.
PLEXA_EXPORT RgnHandle PxShapeCreateCopyAsSkRgn(PxShapeRef inShape);

/// Makes the shape the port's clip.
PLEXA_EXPORT OSStatus PxShapeSetSkClip(PxShapeRef inShape, CGrafPtr inPort);

/// Makes the shape's outline the context's current path.
PLEXA_EXPORT OSStatus PxShapeReplacePathInDwContext(PxShapeRef inShape, DwContextRef inContext);

PX_END_C
