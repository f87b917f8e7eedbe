// Moving points, regions and shapes between the coordinates of views, their window and the screen.
#include "Controls/Source/PxViewInternal.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/SketchaPorts.h>

namespace {

/// The step between a view and its parent, in both directions.
template<typename T>
struct Steps {
    void (PxView::*up)(T) const;
    void (PxView::*down)(T) const;

    /// By way of the nearest ancestor that the two share, or else of the window.
    void Convert(T ioValue, const PxView* inFrom, const PxView* inTo) const
    {
        const PxView* const shared = inFrom != nullptr ? inFrom->GetAncestorSharedWithView(inTo) : nullptr;
        for (const PxView* view = inFrom; view != shared; view = view->GetParent())
            (view->*up)(ioValue);
        ConvertFromAncestor(ioValue, shared, inTo);
    }

    void ConvertFromAncestor(T ioValue, const PxView* inAncestor, const PxView* inTo) const
    {
        if (inTo == inAncestor)
            return;
        ConvertFromAncestor(ioValue, inAncestor, inTo->GetParent());
        (inTo->*down)(ioValue);
    }
};

constexpr Steps<PxPoint&> kPointSteps { &PxView::ConvertPointToSuperView, &PxView::ConvertPointFromSuperView };
constexpr Steps<RgnHandle> kRegionSteps { &PxView::ConvertRegionToSuperView, &PxView::ConvertRegionFromSuperView };
constexpr Steps<Shape&> kShapeSteps { &PxView::ConvertShapeToSuperView, &PxView::ConvertShapeFromSuperView };

/// Ports deal in 16-bit points.
template<typename Conversion>
PxPoint ConvertedInPort(const PxView& inView, const PxPoint& inPoint, Conversion inConversion)
{
    Point point = ToSkPoint(inPoint);
    if (const GrafPtr port = inView.GetSkPort())
        inConversion(port, &point);
    return ToPxPoint(point);
}

bool HasCompositedParent(const PxView& inView)
{
    return inView.GetParent() != nullptr && inView.GetParent()->IsCompositingEnabled();
}

/// Takes a region from where one origin is to where another is. What is wide open stays so.
void MoveRegion(const PxView& inView, RgnHandle ioRegion, PxPoint inFrom, PxPoint inTo)
{
    const Rect bounds = BoundsOf(ioRegion);
    const PxRect frame = inView.GetFrame();
    if (!inView.IsCompositingEnabled() || PlexkitIsRectWideOpen(&bounds) || PlexkitIsRectWideOpen(&frame))
        return;
    OffsetRgn(ioRegion, ToCoordinate(-inFrom.x), ToCoordinate(-inFrom.y));
    OffsetRgn(ioRegion, ToCoordinate(inTo.x), ToCoordinate(inTo.y));
}

}

void PxView::ConvertPointToSuperView(PxPoint& ioPoint) const
{
    if (IsCompositingEnabled()) {
        const PxPoint offset = OffsetInParent();
        PxPointOffset(&ioPoint, offset.x, offset.y);
    } else if (HasCompositedParent(*this)) {
        ioPoint = ConvertedInPort(*this, ioPoint, PlexkitLocalToWindowPoint);
        fParentPane->ConvertPointFromView(ioPoint, nullptr);
    }
}

void PxView::ConvertPointFromSuperView(PxPoint& ioPoint) const
{
    if (IsCompositingEnabled()) {
        const PxPoint offset = OffsetInParent();
        PxPointOffset(&ioPoint, -offset.x, -offset.y);
    } else if (HasCompositedParent(*this)) {
        fParentPane->ConvertPointToView(ioPoint, nullptr);
        ioPoint = ConvertedInPort(*this, ioPoint, PlexkitWindowToLocalPoint);
    }
}

void PxView::ConvertPointToView(PxPoint& ioPoint, const PxView* inOther) const
{
    kPointSteps.Convert(ioPoint, this, inOther);
}

void PxView::ConvertPointFromView(PxPoint& ioPoint, const PxView* inOther) const
{
    kPointSteps.Convert(ioPoint, inOther, this);
}

void PxView::ConvertRegionToSuperView(RgnHandle ioRegion) const
{
    MoveRegion(*this, ioRegion, fBounds.origin, fFrame.origin);
}

void PxView::ConvertRegionFromSuperView(RgnHandle ioRegion) const
{
    MoveRegion(*this, ioRegion, fFrame.origin, fBounds.origin);
}

void PxView::ConvertRegionToView(RgnHandle ioRegion, const PxView* inOther) const
{
    kRegionSteps.Convert(ioRegion, this, inOther);
}

void PxView::ConvertRegionFromView(RgnHandle ioRegion, const PxView* inOther) const
{
    kRegionSteps.Convert(ioRegion, inOther, this);
}

void PxView::ConvertShapeToView(Shape& ioShape, const PxView* inOther) const
{
    kShapeSteps.Convert(ioShape, this, inOther);
}

void PxView::ConvertShapeFromView(Shape& ioShape, const PxView* inOther) const
{
    kShapeSteps.Convert(ioShape, inOther, this);
}

Shape PxView::ShapeToSuperViewShape(const Shape& inShape) const
{
    const PxPoint offset = OffsetInParent();
    return IsCompositingEnabled() ? inShape.Offset(offset.x, offset.y) : inShape;
}

Shape PxView::ShapeFromSuperViewShape(const Shape& inShape) const
{
    const PxPoint offset = OffsetInParent();
    return IsCompositingEnabled() ? inShape.Offset(-offset.x, -offset.y) : inShape;
}

Shape PxView::ShapeToViewShape(const Shape& inShape, const PxView* inOther) const
{
    PxPoint offset {};
    ConvertPointToView(offset, inOther);
    return inShape.Offset(offset.x, offset.y);
}

Shape PxView::ShapeFromViewShape(const Shape& inShape, const PxView* inOther) const
{
    PxPoint offset {};
    ConvertPointFromView(offset, inOther);
    return inShape.Offset(offset.x, offset.y);
}

OSStatus PxView::GlobalToWindowPoint(PxPoint* ioPoint) const
{
    const WindowRef window = GetWindowRef();
    return window != nullptr ? PlexkitGlobalToWindowPxPoint(window, ioPoint) : OSStatus { noErr };
}

void PxView::WindowToLocalPoint(const PxPoint& inPoint, PxPoint* outPoint) const
{
    if (!IsCompositingEnabled()) {
        *outPoint = ConvertedInPort(*this, inPoint, PlexkitWindowToLocalPoint);
        return;
    }
    // Down through every ancestor: a frame lies in its parent's coordinates, so that taking off the view's own frame
    // alone would hold only for a view at the top of its tree.
    *outPoint = inPoint;
    ConvertPointFromView(*outPoint, nullptr);
}

OSStatus PxView::GlobalToLocalPoint(const PxPoint& inPoint, PxPoint* outPoint) const
{
    if (!IsCompositingEnabled()) {
        *outPoint = ConvertedInPort(*this, inPoint, SkGlobalToLocalPoint);
        return noErr;
    }
    PxPoint point = inPoint;
    PX_PROPAGATE(GlobalToWindowPoint(&point));
    ConvertPointFromView(point, nullptr);
    *outPoint = point;
    return noErr;
}

OSStatus PxView::LocalToGlobalPoint(const PxPoint& inPoint, PxPoint* outPoint) const
{
    if (!IsCompositingEnabled()) {
        *outPoint = ConvertedInPort(*this, inPoint, SkLocalToGlobalPoint);
        return noErr;
    }
    PxPoint point = inPoint;
    ConvertPointToView(point, nullptr);
    if (const WindowRef window = GetWindowRef())
        PX_PROPAGATE(PlexkitWindowToGlobalPxPoint(window, &point));
    *outPoint = point;
    return noErr;
}
