// Shape calls for sibling libraries.
#pragma once

#include <Platform/DwSTypes.h>
#include <Plexa/PxShape.h>

PX_BEGIN_C

/// An immutable shape, which the caller releases, over a copy of the region or else over the caller's reference.
PLEXA_EXPORT PxShapeRef _PxShapeCreateWithDwSRegionObj(DwSRegionObj inRegion, Boolean inCopy);

/// The shape's window-server region, borrowed.
PLEXA_EXPORT DwSRegionObj _PxShapeGetNative(PxShapeRef inShape);

/// Whether the whole rectangle lies in the shape.
PLEXA_EXPORT Boolean _PxShapeContainsRect(PxShapeRef inShape, const PxRect* inRect);

/// Gives a mutable shape the area of a legacy region.
PLEXA_EXPORT OSStatus _PxShapeSetWithSkRgn(PxMutableShapeRef inShape, RgnHandle inRgn);

/// Gives a shape the area of another.
PLEXA_EXPORT OSStatus _PxShapeSetShapeWithShape(PxMutableShapeRef inShape, PxShapeRef withShape);

/// Gives `outShape` the area of another shape, moved by whole units.
PLEXA_EXPORT OSStatus _PxShapeSetShapeWithOffset(
    PxShapeRef inShape, float inDX, float inDY, PxMutableShapeRef outShape);

/// Makes a shape immutable for good.
PLEXA_EXPORT OSStatus _PxShapeSetImmutable(PxMutableShapeRef inShape);

/// Grows the shape until it covers whole device pixels of the context.
PLEXA_EXPORT OSStatus _PxShapeOutsetToPixelBoundary(PxMutableShapeRef inShape, DwContextRef inContext);

PX_END_C
