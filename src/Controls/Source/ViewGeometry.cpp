// A view's frame and bounds, and the questions that layout code asks about its size.
#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ShapeUnion.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/Private/WindowsPrivate.h>

Rect PxView::GetSkFrame() const
{
    return ToSkRect(fFrame);
}

Rect PxView::GetSkBounds() const
{
    return ToSkRect(GetBounds());
}

void PxView::SetFrame(const Rect& inFrame)
{
    SetFrame(ToPxRect(inFrame));
}

void PxView::MoveBy(float inDX, float inDY)
{
    // PxRectOffset changes its argument in place, so it gets a copy. Were fFrame itself shifted,
    // SetFrame would find no difference and return without telling anyone.
    PxRect frame = fFrame;
    SetFrame(*PxRectOffset(&frame, inDX, inDY));
}

void PxView::SetFrame(const PxRect& inFrame)
{
    // A copy, because handlers run before the end and the argument may be theirs.
    const PxRect frame = inFrame;
    const PxRect oldFrame = fFrame;
    const PxRect oldBounds = fBounds;
    const OptionBits changes = FrameChanges(oldFrame, frame);
    if (changes == 0)
        return;

    const ViewWatch self(this);
    const WindowRef window = GetWindowRef();
    const bool liveResizing = window != nullptr && _IsWindowLiveResizing(window);
    // This and the old area have to be taken before fFrame changes, because they describe the
    // place that the view is about to leave.
    const bool affectedOpaqueShape = !liveResizing && MattersToWindowOpacity();
    const Shape oldArea = CopyEffectiveStructureForMove();

    fFrame = frame;
    // Only the size follows the frame. The origin of the bounds is the view's scroll position and
    // is kept.
    fBounds.size = frame.size;
    InvalidateStructure();
    InvalidateTrackingAreas(IsCompositingEnabled(), nullptr);
    InvalidateVisRgn();
    if ((changes & kControlBoundsChangeSizeChanged) != 0 && (fAutoCacheFlushFlags & kOnSize) != 0)
        FlushImageCache();

    // Handlers run from here on and may dispose of the view, which is why each later step tests
    // the watch first.
    SendBoundsChanged(oldFrame, frame);
    if (self && IsCompositingEnabled()) {
        if (!liveResizing)
            ReportCoverageChanged(affectedOpaqueShape);
        InvalidateForFrameChange(oldFrame, oldBounds, oldArea);
    }
    // A mere change of size is passed on as well when the subtree contains an OpenGL view.
    if (self && IsCompositingEnabled()
        && ((changes & kControlBoundsChangePositionChanged) != 0 || IsOrIsParentOfOpenGLView()))
        SendAncestorPositionChangedToChildren(oldFrame, frame);
    if (self)
        SendParentBoundsChangedToChildren(oldFrame, frame);
}

/// What the subtree may have painted, in the parent's coordinates: of a view that draws nothing itself, what its
/// subviews painted in it. What shows of it is not asked: after a first move that is out of date.
Shape PxView::CopyEffectiveStructureForMove()
{
    // An empty shape tells InvalidateForFrameChange that nothing has to be repainted behind the
    // view.
    if (!IsVisible() || !IsCompositingEnabled() || fParentPane == nullptr)
        return {};
    if (!HasFeature(kPxViewDoesNotDraw))
        return ShapeToSuperViewShape(GetStructureRegion());
    ShapeUnion painted;
    ForEachSubview([&](PxView& ioSubview) { painted.Add(ioSubview.CopyEffectiveStructureForMove()); });
    // The subviews are clipped to the view, so what lies outside it they did not paint.
    return painted.IsEmpty() ? Shape() : ShapeToSuperViewShape(painted.Get() & GetStructureRegion());
}

void PxView::InvalidateForFrameChange(const PxRect& inOldFrame, const PxRect& inOldBounds, const Shape& inOldArea)
{
    const ViewWatch self(this);
    const bool moved = !DwPointEqualToPoint(inOldFrame.origin, fFrame.origin);
    if (moved)
        InvalidateSubtree();
    else
        InvalidateForSizeChange(inOldBounds, PxRect { fBounds });
    if (!self || inOldArea.IsEmpty())
        return;

    // A view that draws nothing does not repaint the places that its subviews have left inside it.
    const bool repaintsNewArea = !moved || !HasFeature(kPxViewDoesNotDraw);
    // What the view still covers is left out, as it repaints that itself. If it spanned 0 to 100
    // and now spans 30 to 130, only 0 to 30 is left for what lies behind. The areas are in the
    // parent's coordinates, hence the conversion below.
    const Shape left = repaintsNewArea ? inOldArea - CopyEffectiveStructureForMove() : inOldArea;
    InvalidateBehind(ShapeFromSuperViewShape(left));
}

void PxView::MoveBoundsTo(PxPoint inOrigin)
{
    fBounds.origin = inOrigin;
    InvalidateStructure();
}

void PxView::SetBoundsOrigin(float inX, float inY)
{
    if (DwPointEqualToPoint(fBounds.origin, { inX, inY }))
        return;
    // Asked here and again after the move, since the view may matter to the window's opacity in
    // only one of the two positions.
    const bool affectedOpaqueShape = MattersToWindowOpacity();
    MoveBoundsTo({ inX, inY });
    InvalidateTrackingAreas(IsCompositingEnabled(), nullptr);
    if (!IsCompositingEnabled())
        return;

    InvalidateVisRgn();
    if (affectedOpaqueShape || MattersToWindowOpacity())
        RegionChanged(kControlOpaqueMetaPart);
    // The frame is passed as both old and new because it has not moved; only the subviews have
    // shifted along with the bounds.
    SendAncestorPositionChangedToChildren(fFrame, fFrame);
}

OSStatus PxView::GetSizeConstraints(PxSize* outMinimum, PxSize* outMaximum)
{
    // As long as nobody has replaced the handler, the hook is called directly, which spares making
    // and sending an event. Either output may be null if the caller does not want it.
    if (!IsOurHandlerOverridden(kOverridesSizeConstraints, kEventClassControl, kEventControlGetSizeConstraints)) {
        PxSize minimum {};
        PxSize maximum {};
        if (!GetSizeConstraintsSelf(&minimum, &maximum))
            return eventNotHandledErr;
        StoreIfWanted(outMinimum, minimum);
        StoreIfWanted(outMaximum, maximum);
        return noErr;
    }

    DefinitionEvent event(this, kEventControlGetSizeConstraints);
    PX_PROPAGATE(event.AskQuietly());
    if (outMinimum != nullptr)
        ReadParam(event, kEventParamMinimumSize, *outMinimum);
    if (outMaximum != nullptr)
        ReadParam(event, kEventParamMaximumSize, *outMaximum);
    return noErr;
}

OSStatus PxView::GetOptimalSize(PxSize* outSize, float* outBaseline)
{
    *outSize = {};
    PxRect bounds {};
    // The size was cleared first, so a caller sees zero if this fails. The origin in the answer is
    // discarded.
    PX_PROPAGATE(SendGetOptimalBounds(&bounds, outBaseline));
    *outSize = bounds.size;
    return noErr;
}

OSStatus PxView::GetFrameMetrics(PxViewFrameMetrics* outMetrics)
{
    DefinitionEvent event(this, kEventControlGetFrameMetrics);
    PX_PROPAGATE(event.AskQuietly());
    return ReadParam(event, kEventParamControlFrameMetrics, *outMetrics);
}

bool PxView::GetFrameMetricsSelf(PxViewFrameMetrics* outMetrics)
{
    *outMetrics = {};
    return true;
}

OSStatus PxView::LayoutChildren()
{
    if (!IsOurHandlerOverridden(kOverridesLayoutChildren, kEventClassControl, kEventControlLayoutChildren)) {
        // Called directly, the hook's result is ignored and the answer is noErr; only the event
        // below can report that nobody handled the layout.
        LayoutChildrenSelf();
        return noErr;
    }
    const NewEvent event(kEventClassControl, kEventControlLayoutChildren);
    event.Send(GetEventTarget(), kEventTargetDontPropagate);
    return event.Status();
}
