// A shape as a value: `fInvalid |= Shape(frame) - opaque;`. Copying one is a retain.
#pragma once

#include "Support/Ref.h"

#include <Plexa/PxShape.h>

/// Owns an immutable shape, and passes as a PxShapeRef that is never null.
/// Where "no shape" differs from an empty one, use std::optional<Shape> or Ref<PxShapeRef>.
class Shape {
public:
    Shape() = default;
    explicit Shape(const PxRect& inRect);
    explicit Shape(RgnHandle inRegion);

    /// The area that a borrowed shape has now. Null is empty.
    explicit Shape(PxShapeRef inShape);

    /// Takes over the result of a Create or Copy call.
    static Shape Adopt(PxShapeRef inShape) { return Shape(Adopted(inShape).Get()); }

    PxShapeRef Get() const { return fShape != nullptr ? fShape.Get() : Empty(); }
    operator PxShapeRef() const { return Get(); }

    /// References for a caller to release.
    [[nodiscard]] PxShapeRef Copy() const { return PxShapeCreateCopy(Get()); }
    [[nodiscard]] PxMutableShapeRef MutableCopy() const { return PxShapeCreateMutableCopy(Get()); }

    bool IsEmpty() const { return fShape == nullptr || PxShapeIsEmpty(fShape); }
    bool IsRectangular() const { return PxShapeIsRectangular(Get()); }
    bool Contains(const PxPoint& inPoint) const { return PxShapeContainsPoint(Get(), &inPoint); }
    bool Contains(const PxRect& inRect) const;
    bool Intersects(const PxRect& inRect) const { return PxShapeIntersectsRect(Get(), &inRect); }
    bool Equals(PxShapeRef inOther) const;
    PxRect Bounds() const;

    /// Moved by whole units, as PxShapeOffset moves.
    [[nodiscard]] Shape Offset(float inDX, float inDY) const;

    // The other operand is a Shape, or any shape reference; a null one is empty.
    Shape operator|(PxShapeRef inOther) const;
    Shape operator&(PxShapeRef inOther) const;
    Shape operator-(PxShapeRef inOther) const;
    Shape operator-(const Shape& inOther) const { return *this - inOther.Get(); }
    Shape& operator|=(PxShapeRef inOther) { return *this = *this | inOther; }
    Shape& operator&=(PxShapeRef inOther) { return *this = *this & inOther; }
    Shape& operator-=(PxShapeRef inOther) { return *this = *this - inOther; }
    bool operator==(const Shape& inOther) const { return Equals(inOther); }

    /// Intersects the context's clip with the shape. The context's path is used up.
    void Clip(DwContextRef inContext) const;

private:
    static PxShapeRef Empty();

    Ref<PxShapeRef> fShape;
};

/// The bounds of a borrowed shape.
inline PxRect BoundsOfShape(PxShapeRef inShape)
{
    PxRect bounds {};
    return *PxShapeGetBounds(inShape, &bounds);
}
