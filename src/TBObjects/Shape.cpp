// A shape as a value.

#include "TBObjects/Shape.h"

#include "Support/ScopeGuard.h"

#include <Platform/DwContext.h>
#include <Plexa/Private/PxShapePrivate.h>

namespace {

// Builds and combines shapes through the PxShape calls, each result being a new value that leaves
// its operands alone. A null fShape stands for the empty shape; the operators settle empty
// operands first, so fShape is known to be set when they pass it on directly.
bool HasNoArea(PxShapeRef inShape)
{
    return inShape == nullptr || PxShapeIsEmpty(inShape);
}

}

Shape::Shape(const PxRect& inRect)
    : fShape(Adopted(PxShapeCreateWithRect(&inRect)))
{
}

Shape::Shape(RgnHandle inRegion)
    : fShape(Adopted(PxShapeCreateWithSkRgn(inRegion)))
{
}

// Copying fixes the area now, so later changes to a mutable inShape do not reach this value.
Shape::Shape(PxShapeRef inShape)
    : fShape(Adopted(inShape != nullptr ? PxShapeCreateCopy(inShape) : nullptr))
{
}

PxShapeRef Shape::Empty()
{
    static std::atomic<PxShapeRef> sEmpty;
    return KeptOnceFound(sEmpty, [] { return PxShapeCreateEmpty(); });
}

bool Shape::Contains(const PxRect& inRect) const
{
    return _PxShapeContainsRect(Get(), &inRect);
}

bool Shape::Equals(PxShapeRef inOther) const
{
    return KyEqual(Get(), inOther != nullptr ? inOther : Empty());
}

PxRect Shape::Bounds() const
{
    return BoundsOfShape(Get());
}

Shape Shape::Offset(float inDX, float inDY) const
{
    if (IsEmpty() || (inDX == 0 && inDY == 0))
        return *this;
    // The offset works in place, so it needs a mutable copy: fShape may be shared with other
    // values.
    const PxMutableShapeRef moved = MutableCopy();
    PxShapeOffset(moved, inDX, inDY);
    // Frozen before it becomes a Shape, which holds immutable shapes only.
    _PxShapeSetImmutable(moved);
    return Adopt(moved);
}

Shape Shape::operator|(PxShapeRef inOther) const
{
    if (HasNoArea(inOther))
        return *this;
    return IsEmpty() ? Shape(inOther) : Adopt(PxShapeCreateUnion(fShape, inOther));
}

Shape Shape::operator&(PxShapeRef inOther) const
{
    return IsEmpty() || HasNoArea(inOther) ? Shape() : Adopt(PxShapeCreateIntersection(fShape, inOther));
}

Shape Shape::operator-(PxShapeRef inOther) const
{
    return IsEmpty() || HasNoArea(inOther) ? *this : Adopt(PxShapeCreateDifference(fShape, inOther));
}

void Shape::Clip(DwContextRef inContext) const
{
    // An empty path would not clip at all.
    if (IsEmpty() || IsRectangular()) {
        // For an empty shape the bounds have no area, so nothing can be drawn afterwards.
        DwContextClipToRect(inContext, Bounds());
        return;
    }
    PxShapeReplacePathInDwContext(fShape, inContext);
    DwContextClip(inContext);
}
