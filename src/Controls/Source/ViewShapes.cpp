// The shapes of a view's parts, and its structure, opaque and clickable shapes.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/ViewClassSupport.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Source/WindowData.h"

#include <Plexa/Events.h>
#include <Plexa/Private/WindowsPrivate.h>

namespace {

/// The union, in a view's coordinates, of a shape of each subview that can be seen.
template<typename Function>
Shape UnionOverSubviews(PxView& inView, Function inShapeOf)
{
    ShapeUnion all;
    for (PxView* subview = inView.GetFirstSubview(); subview != nullptr; subview = subview->GetNextView()) {
        // A subview that fails this test takes its whole subtree out of the union.
        if (subview->IsVisible() && subview->IsCompositingEnabled())
            all.Add(subview->ShapeToSuperViewShape(inShapeOf(*subview)));
    }
    return all.Get();
}

// The definition is asked only if something of the view shows. The visible region is used as it
// stands, so the public callers below bring it up to date first.
Shape VisibleClickableShape(PxView& inView)
{
    const Shape visible = inView.GetVisRegion();
    return visible.IsEmpty() ? visible : inView.GetPartShape(kControlClickableMetaPart) & visible;
}

// Ignoring clicks removes only the view's own area; its subviews still count. The function passes
// itself to UnionOverSubviews, which brings each result into the parent's coordinates.
Shape ClickableShapeOfSubtree(PxView& inView)
{
    const Shape own = inView.HasFeature(kPxViewIgnoresClicks) ? Shape() : VisibleClickableShape(inView);
    return own | UnionOverSubviews(inView, ClickableShapeOfSubtree);
}

/// Of the subviews that show within an area of the view.
Shape CommandClickableShapeOfSubviews(PxView& inView, const Shape& inArea)
{
    return UnionOverSubviews(inView, [&](PxView& inSubview) {
        // The visible region goes up into the parent's coordinates to be cut by the area, and the
        // result comes back down into the subview's own.
        const Shape area =
            inSubview.ShapeFromSuperViewShape(inArea & inSubview.ShapeToSuperViewShape(inSubview.GetVisRegion()));
        if (area.IsEmpty())
            return area;
        // A subview that takes no command clicks adds nothing itself, but the search goes on
        // inside it.
        const Shape own = inSubview.HasFeature(kPxViewTakesCommandClicks) ? VisibleClickableShape(inSubview) : Shape();
        return own | CommandClickableShapeOfSubviews(inSubview, area);
    });
}

/// The parts that the core answers for, without asking the definition.
std::optional<Shape> KnownPartShape(PxView& inView, ControlPartCode inPart)
{
    // If the structure cannot be had, this gives no value rather than an empty shape. The caller
    // then asks the definition itself and gets its error status.
    if (inPart == kControlStructureMetaPart && inView.IsCompositingEnabled())
        return inView.FindStructureShape();
    // A view that ignores clicks but takes command clicks is still asked, because
    // CopyCommandClickableShape needs its area.
    if (inPart == kControlClickableMetaPart && inView.HasFeature(kPxViewIgnoresClicks)
        && !inView.HasFeature(kPxViewTakesCommandClicks))
        return Shape();
    return std::nullopt;
}

}

// Answers in one of two forms: a region, if given, is filled in and the shape is ignored.
// Otherwise the caller receives a new copy of the shape, which it must release.
OSStatus AnswerPartShape(const Shape& inArea, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (ioRegion != nullptr)
        return PxShapeGetAsSkRgn(inArea, ioRegion);
    PX_REQUIRE(outShape != nullptr, "InvalidShape", paramErr);
    *outShape = inArea.Copy();
    return *outShape != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
}

OSStatus AnswerPartShape(const PxRect& inArea, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (ioRegion == nullptr) {
        // Made here rather than as a Shape, which would take a shape that memory is too short for as an empty one.
        PX_REQUIRE(outShape != nullptr, "InvalidShape", paramErr);
        *outShape = PxShapeCreateWithRect(&inArea);
        return *outShape != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
    }
    const Rect area = ToSkRect(inArea);
    RectRgn(ioRegion, &area);
    return noErr;
}

OSStatus AnswerButtonBackground(const PxRect& inBounds, const PxThemeButtonDrawInfo& inInfo, const char* inLabel,
    RgnHandle ioRegion, PxShapeRef* outShape)
{
    PxRect area {};
    PX_TRY(PxThemeGetButtonBackgroundBounds(&inBounds, &inInfo, &area), inLabel);
    return AnswerPartShape(area, ioRegion, outShape);
}

// The defaults of a view that does not override this: it claims no opaque area, so what lies
// behind it is still drawn, and its bounds serve as both structure and clickable area.
OSStatus PxView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    switch (inPart) {
    case kControlOpaqueMetaPart: return AnswerPartShape(Shape(), ioRegion, outShape);
    case kControlStructureMetaPart:
    case kControlClickableMetaPart: return AnswerPartShape(GetBounds(), ioRegion, outShape);
    default: return kInvalidPartCodeErr;
    }
}

// Declines every part. On this status GetPartBounds turns to the part's region instead.
OSStatus PxView::GetPartBoundsSelf(ControlPartCode, PxRect*)
{
    return eventNotHandledErr;
}

// A failure looks like an empty shape here. Callers that must tell the two apart use
// FindStructureShape.
Shape PxView::GetStructureRegion()
{
    return FindStructureShape().value_or(Shape());
}

// Keeps the structure until InvalidateStructure drops it, so the definition is asked once per
// change. For a view without compositing nothing is fetched.
std::optional<Shape> PxView::FindStructureShape()
{
    if (PX_CHECK(IsCompositingEnabled(), "CompositingNotEnabled") && !fStructRgn) {
        // A shape that could not be had is not kept, so that it is asked for again rather than taken for an empty one.
        Ref<PxShapeRef> shape;
        if (SendGetPartRegionOrShape(kControlStructureMetaPart, nullptr, shape.Out()) != noErr)
            return std::nullopt;
        fStructRgn = Shape(shape.Get());
        // The bounds are kept beside the shape and set along with it, so that StructureBounds need
        // not work them out each time.
        fStructureBounds = fStructRgn->IsEmpty() ? PxRect {} : fStructRgn->Bounds();
    }
    return fStructRgn.value_or(Shape());
}

// If the shape cannot be fetched, the bounds keep their former value, as dropping the shape does
// not clear them.
PxRect PxView::StructureBounds()
{
    if (!fStructRgn)
        GetStructureRegion();
    return fStructureBounds;
}

PxRect PxView::StructureBoundsInParent()
{
    // Shapes move by whole units.
    PxRect bounds = StructureBounds();
    const PxPoint offset = OffsetInParent();
    // Truncation goes towards zero: an offset of 10.7 moves the bounds by 10, and one of -3.5 by
    // -3.
    return *PxRectOffset(&bounds, std::trunc(offset.x), std::trunc(offset.y));
}

void PxView::InvalidateStructure()
{
    fStructRgn.reset();
    NoteAreaChanged();
    MarkVisStale();
}

// The order matters. What lies behind is invalidated while the old structure is still known, since
// the area the view leaves can no longer be found once it is dropped. Only then is the view itself
// invalidated, with its new shape.
void PxView::ReshapeStructure()
{
    if (IsVisible() && fParentPane != nullptr)
        InvalidateBehind();
    InvalidateStructure();
    InvalidateVisRgn();
    Invalidate();
}

// The visible region is refreshed even without a window; the rest concerns the window's own
// regions. A clickable change matters there only if the window has the async drag attribute.
void PxView::RegionChanged(ControlPartCode inMetaPart)
{
    if (inMetaPart == kControlOpaqueMetaPart)
        InvalidateVisRgn();
    const WindowRef window = GetWindowRef();
    if (window == nullptr)
        return;
    if (inMetaPart == kControlStructureMetaPart)
        ReshapeStructure();
    else if (inMetaPart == kControlOpaqueMetaPart)
        _InvalidateWindowOpaqueRegion(window);
    else if (inMetaPart == kControlClickableMetaPart && _TestWindowAttribute(window, kWindowAsyncDragAttribute))
        _InvalidateWindowDragRegion(window);
}

void PxView::ReportCoverageChanged(bool inAffectedOpaqueShape)
{
    if (!IsCompositingEnabled())
        return;
    RegionChanged(kControlClickableMetaPart);
    // When the caller already knows that the opaque shape changed, the costlier test is skipped.
    if (inAffectedOpaqueShape || MattersToWindowOpacity())
        RegionChanged(kControlOpaqueMetaPart);
}

bool PxView::MattersToWindowOpacity()
{
    // Most windows are opaque all over, which spares each move a walk through the subtree.
    const WindowRef ref = GetWindowRef();
    const WindowData* const window = ref != nullptr ? GetWindowDataQuietly(ref) : nullptr;
    // The subtree is walked only as the last resort, after the two cheap tests.
    return window != nullptr && !window->HasFeature(kWindowIsOpaque) && AffectsOpaqueShape();
}

OSStatus PxView::CopyPartShape(ControlPartCode inPart, PxShapeRef* outShape)
{
    PX_REQUIRE(outShape != nullptr, "InvalidShape", paramErr);
    // An empty shape counts as known here; only a missing value sends the question to the
    // definition.
    if (const std::optional<Shape> known = KnownPartShape(*this, inPart))
        return AnswerPartShape(*known, nullptr, outShape);
    return SendGetPartRegionOrShape(inPart, nullptr, outShape);
}

Shape PxView::GetPartShape(ControlPartCode inPart)
{
    Ref<PxShapeRef> shape;
    return CopyPartShape(inPart, shape.Out()) == noErr ? Shape(shape.Get()) : Shape();
}

OSStatus PxView::GetPartRegion(ControlPartCode inPart, RgnHandle outRegion)
{
    PX_REQUIRE(outRegion != nullptr, "InvalidRegion", paramErr);
    if (const std::optional<Shape> known = KnownPartShape(*this, inPart))
        return AnswerPartShape(*known, outRegion, nullptr);
    return SendGetPartRegionOrShape(inPart, outRegion, nullptr);
}

// The new region is handed over even when filling it fails, so the caller disposes of it whenever
// it is not null.
OSStatus PxView::CopyPartRegion(ControlPartCode inPart, RgnHandle* outRegion)
{
    *outRegion = NewRgn();
    return *outRegion != nullptr ? GetPartRegion(inPart, *outRegion) : memFullErr;
}

// The definition may answer for the whole range at once. Only if it does not handle that are the
// parts asked one by one, and any other error is final.
OSStatus PxView::CopyPartRangeShape(ControlPartCode inFirst, ControlPartCode inLast, PxShapeRef* outShape)
{
    if (const OSStatus status = SendControlDefCopyPartRangeShape(this, inFirst, inLast, outShape);
        status != eventNotHandledErr)
        return status;
    ShapeUnion all;
    // The counter is wider than a part code. With 32767 as the last part, a 16-bit counter could
    // never pass it and the loop would not end.
    for (SInt32 part = inFirst; part <= inLast; ++part) {
        Ref<PxShapeRef> shape;
        PX_TRY(SendGetPartRegionOrShape(static_cast<ControlPartCode>(part), nullptr, shape.Out()),
            "exception_CopyPartRangeShape_CouldntGetPartShape");
        all.Add(Shape(shape.Get()));
    }
    return AnswerPartShape(all.Get(), nullptr, outShape);
}

OSStatus PxView::GetPartBounds(ControlPartCode inPart, PxRect* outBounds)
{
    // Parts above kControlNoPart may have bounds of their own from the definition. Meta-parts are
    // negative and go straight to their region.
    if (inPart > kControlNoPart) {
        if (const OSStatus status = SendControlDefGetPartBounds(this, inPart, outBounds); status != eventNotHandledErr)
            return status;
    }
    const OwnedRegion region;
    PX_REQUIRE(region != nullptr, "CantAllocateRegion", memFullErr);
    PX_PROPAGATE(GetPartRegion(inPart, region));
    *outBounds = ToPxRect(BoundsOf(region));
    return noErr;
}

OSStatus PxView::GetPartBounds(ControlPartCode inPart, Rect* outBounds)
{
    PxRect bounds {};
    PX_PROPAGATE(GetPartBounds(inPart, &bounds));
    *outBounds = ToSkRect(bounds);
    return noErr;
}

// The features settle the two extremes without a question about the opaque part: all of the
// structure, or nothing.
Shape PxView::CopyOpaqueShape()
{
    if (HasFeature(kPxViewIsOpaque))
        return GetPartShape(kControlStructureMetaPart);
    return HasFeature(kPxViewDoesNotDraw) ? Shape() : GetPartShape(kControlOpaqueMetaPart);
}

Shape PxView::GetOpaqueRegionForSubtree()
{
    const Shape own = HasFeature(kPxViewDoesNotDraw) ? Shape() : CopyOpaqueShape();
    // Subviews can add nothing to a view that is opaque all over.
    if (HasFeature(kPxViewIsOpaque))
        return own;
    return own | UnionOverSubviews(*this, std::mem_fn(&PxView::GetOpaqueRegionForSubtree));
}

// Tells whether the subtree adds any opaque area that its ancestors do not already cover. Having
// no parent settles it at once, as does an ancestor that is opaque all over.
bool PxView::AffectsOpaqueShape()
{
    if (IsHidden() || !IsCompositingEnabled())
        return false;
    if (fParentPane == nullptr)
        return true;
    for (const PxView* ancestor = fParentPane; ancestor != nullptr; ancestor = ancestor->fParentPane) {
        if (ancestor->HasFeature(kPxViewIsOpaque))
            return false;
    }

    Shape opaque = GetOpaqueRegionForSubtree();
    if (opaque.IsEmpty())
        return false;
    // Climbs to the root, moving the shape into each parent's coordinates in turn. A shape from 0
    // to 50 at offset 20 becomes 20 to 70: a parent opaque from 0 to 100 hides it and ends the
    // search, while one opaque from 0 to 60 leaves 60 to 70 and the climb goes on.
    for (const PxView* view = this; view->fParentPane != nullptr; view = view->fParentPane) {
        view->ConvertShapeToSuperView(opaque);
        if ((opaque - view->fParentPane->CopyOpaqueShape()).IsEmpty())
            return false;
    }
    return true;
}

Shape PxView::CopyClickableShape()
{
    SyncVisRgnIfNeeded();
    const Shape own = HasFeature(kPxViewIgnoresClicks) ? Shape() : VisibleClickableShape(*this);
    // What the subviews can be clicked in is taken out, so only the area where a click reaches
    // this view itself remains.
    return own.IsEmpty() ? own : own - UnionOverSubviews(*this, ClickableShapeOfSubtree);
}

Shape PxView::CopyCommandClickableShape()
{
    SyncVisRgnIfNeeded();
    Ref<PxShapeRef> shape;
    if (CopyPartShape(kControlClickableMetaPart, shape.Out()) != noErr)
        return {};
    const Shape own(shape.Get());
    // Subviews are searched only when the view has no clickable area of its own, and then only
    // within what shows of it.
    return own.IsEmpty() ? CommandClickableShapeOfSubviews(*this, GetVisRegion()) : own;
}
