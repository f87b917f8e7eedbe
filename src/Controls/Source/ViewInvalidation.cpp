// Marking what needs display in composited views. Nothing is drawn here: the window renders once, before it is flushed.
#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/PxViewInternal.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <new>
#include <optional>

namespace {

constexpr UInt32 kInvalidationFlashTicks = 15;

PxViewRef sViewToWatch = nullptr;

/// A null region is no shape at all, which stands for the whole view.
Ref<PxShapeRef> ShapeOfRegion(RgnHandle inRegion)
{
    return Adopted(inRegion != nullptr ? PxShapeCreateWithSkRgn(inRegion) : nullptr);
}

}

void _PxViewWatchInvalidation(PxViewRef inView)
{
    sViewToWatch = inView;
}

void PxView::SetNeedsDisplay(bool inNeedsDisplay)
{
    if (std::exchange(fNeedsDisplay, inNeedsDisplay) == inNeedsDisplay)
        return;
    PX_CHECK_MESSAGE(!inNeedsDisplay || GetControlRef() != sViewToWatch, "false", "invalidating!");
    for (PxView* ancestor = fParentPane; ancestor != nullptr; ancestor = ancestor->fParentPane)
        ancestor->fInvalidSubViews += inNeedsDisplay ? 1 : -1;
}

std::vector<PxView*> PxView::SubviewsNeedingDisplay() const
{
    std::vector<PxView*> found;
    UInt32 unfound = fInvalidSubViews;
    for (PxView* subview = fFirstSubPane; subview != nullptr && unfound != 0; subview = subview->fNextPane) {
        if (subview->GetNeedsDisplay()) {
            found.push_back(subview);
            unfound -= subview->fInvalidSubViews + subview->fNeedsDisplay;
        }
    }
    return found;
}

void PxView::Invalidate(PxShapeRef inShape)
{
    if (!IsCompositingEnabled() || !IsVisible() || !IsDrawingEnabled() || GetWindowRef() == nullptr)
        return;
    const bool isEmpty = inShape != nullptr && PxShapeIsEmpty(inShape);
    PX_CHECK_MESSAGE(
        !isEmpty, "false", "Passing an empty region into Invalidate is a silly waste of time. Please stop doing it.");
    if (isEmpty || HasFeature(kPxViewDoesNotDraw) || IsCompletelyInvalid())
        return;

    if (inShape == nullptr) {
        fInvalidRgn.Clear();
        // A view that looks different may be opaque in a different area, which the next pass should ask it.
        MarkVisStale();
    } else if (!FindStructureShape()) {
        // Without its structure the view cannot tell whether the shape reaches it: all of it is marked, not none.
        Invalidate(nullptr);
        return;
    } else if (DwRectIntersectsRect(StructureBounds(), BoundsOfShape(inShape))) {
        // An area that memory is too short to copy marks the whole view, not none of it.
        if (const Shape area(inShape); area.IsEmpty())
            fInvalidRgn.Clear();
        else
            fInvalidRgn.Add(area);
    } else {
        return;
    }
    if ((_PxViewGetDebugFlags() & kPxViewDebugFlashInvalidation) != 0)
        FlashRegion(inShape != nullptr ? Shape(inShape) : GetVisRegion(), kPaintRed, kInvalidationFlashTicks);
    SetNeedsDisplay(true);
}

void PxView::Invalidate(const PxRect& inRect)
{
    // A rectangle that memory is too short to make a shape of marks the whole view, as no shape does.
    Invalidate(Adopted(PxShapeCreateWithRect(&inRect)).Get());
}

void PxView::Invalidate(RgnHandle inRegion)
{
    Invalidate(ShapeOfRegion(inRegion).Get());
}

void PxView::InvalidateSubtree(PxShapeRef inShape)
{
    if (!IsVisible() || GetWindowRef() == nullptr)
        return;
    Invalidate(inShape);
    if (inShape == nullptr) {
        for (PxView* subview = fFirstSubPane; subview != nullptr; subview = subview->fNextPane)
            subview->InvalidateSubtree();
    } else if (fFirstSubPane != nullptr && !PxShapeIsEmpty(inShape)) {
        const Shape area(inShape);
        for (PxView* const subview : SubviewsMeeting(area.Bounds()))
            subview->InvalidateSubtree(subview->ShapeFromSuperViewShape(area));
    }
}

void PxView::InvalidateSubtree(const PxRect& inRect)
{
    InvalidateSubtree(Shape(inRect));
}

void PxView::InvalidateSubtree(RgnHandle inRegion)
{
    InvalidateSubtree(ShapeOfRegion(inRegion).Get());
}

void PxView::InvalidateBehind(PxShapeRef inShape)
{
    if (!IsCompositingEnabled() || !IsDrawingEnabled() || fParentPane == nullptr)
        return;
    const Shape area = ShapeToSuperViewShape(inShape != nullptr ? Shape(inShape) : GetStructureRegion());
    if (area.IsEmpty())
        return;

    PxView& parent = *fParentPane;
    if (fNextPane != nullptr) {
        for (PxView* const sibling : parent.SubviewsMeeting(area.Bounds())) {
            if (sibling->fDepth > fDepth)
                sibling->InvalidateSubtree(sibling->ShapeFromSuperViewShape(area));
        }
    }
    parent.Invalidate(area);
    if (parent.HasFeature(kPxViewDoesNotDraw) || !parent.HasFeature(kPxViewIsOpaque))
        parent.InvalidateBehind(area);
}

void PxView::InvalidateBehind(const PxRect& inRect)
{
    InvalidateBehind(Shape(inRect));
}

OSStatus PxView::Validate(PxShapeRef inShape)
{
    OSStatus status = noErr;
    // Nothing can be taken from a view that is invalid as a whole, short of the whole.
    if (fNeedsDisplay && inShape == nullptr) {
        fInvalidRgn.Clear();
        SetNeedsDisplay(false);
    } else if (fNeedsDisplay && !IsCompletelyInvalid()) {
        status = TakeOffInvalidArea(inShape);
    }
    if (!HasFeature(kPxViewDoesNotDraw))
        return status;
    for (PxView* const subview : SubviewsNeedingDisplay()) {
        if (!subview->IsVisible())
            continue;
        const OSStatus taken = inShape != nullptr ? subview->ValidateFromSuperView(inShape) : subview->Validate();
        if (status == noErr)
            status = taken;
    }
    return status;
}

OSStatus PxView::ValidateFromSuperView(PxShapeRef inShape)
{
    // Moving a shape copies it: a copy that memory is too short for is empty, which takes nothing off.
    const Shape own = ShapeFromSuperViewShape(Shape(inShape));
    return own.IsEmpty() && !PxShapeIsEmpty(inShape) ? OSStatus { memFullErr } : Validate(own);
}

OSStatus PxView::TakeOffInvalidArea(PxShapeRef inShape)
{
    // What stays invalid that memory is too short to work out stays invalid as it was.
    const std::optional<Shape> invalid = fInvalidRgn.Find();
    const Ref<PxShapeRef> rest = Adopted(invalid ? PxShapeCreateDifference(*invalid, inShape) : nullptr);
    if (rest == nullptr)
        return memFullErr;
    const bool anyLeft = !PxShapeIsEmpty(rest);
    fInvalidRgn.Clear();
    // A rest that memory is too short to copy leaves the whole view invalid.
    const Shape kept(anyLeft ? rest.Get() : nullptr);
    if (anyLeft)
        fInvalidRgn.Add(kept);
    SetNeedsDisplay(anyLeft);
    return anyLeft && kept.IsEmpty() ? OSStatus { memFullErr } : OSStatus { noErr };
}

OSStatus PxView::Validate(RgnHandle inRegion)
{
    // A region that memory is too short to make a shape of takes nothing off: no shape would take off all.
    const Ref<PxShapeRef> shape = ShapeOfRegion(inRegion);
    if (inRegion != nullptr && shape == nullptr)
        return memFullErr;
    return Validate(shape.Get());
}

void PxView::ValidateSubtree()
{
    if (!IsVisible() || GetWindowRef() == nullptr)
        return;
    Validate();
    for (PxView* const subview : SubviewsNeedingDisplay())
        subview->ValidateSubtree();
}

void PxView::ClearNeedsDisplayInSubtree()
{
    fInvalidRgn.Clear();
    SetNeedsDisplay(false);
    // Each view that is linked or unlinked comes by here, and most have nothing inside them to clear.
    if (fInvalidSubViews == 0)
        return;
    for (PxView* const subview : SubviewsNeedingDisplay())
        subview->ClearNeedsDisplayInSubtree();
}

Shape PxView::BuildAggregateInvalidRegion()
{
    ShapeUnion all;
    if (fNeedsDisplay && IsVisible()) {
        // Invalid parts that memory is too short to join stand for the whole view.
        const std::optional<Shape> invalid = fInvalidRgn.Find();
        all.Add(IsCompletelyInvalid() || !invalid ? GetVisRegion() : GetVisRegion() & *invalid);
    }
    for (PxView* const subview : SubviewsNeedingDisplay()) {
        if (subview->IsVisible())
            all.Add(subview->ShapeToSuperViewShape(subview->BuildAggregateInvalidRegion()));
    }
    return all.Get();
}

/// The view is about to come directly behind a sibling or, when that is null, in front of them all.
void PxView::InvalidateForOrderChange(PxView* inAfter)
{
    if (!IsVisible() || !IsCompositingEnabled())
        return;
    const SInt64 newDepth = inAfter != nullptr ? inAfter->fDepth : INT64_MIN;
    for (PxView* const sibling : fParentPane->SubviewsMeeting(StructureBoundsInParent())) {
        if (newDepth <= sibling->fDepth && sibling->fDepth < fDepth)
            InvalidateSubtree(ShapeFromSuperViewShape(Shape(sibling->StructureBoundsInParent())));
        else if (fDepth <= sibling->fDepth && sibling->fDepth <= newDepth)
            sibling->InvalidateSubtree(sibling->StructureBounds());
    }
}

void PxView::InvalidateForSizeChange(const PxRect& inOldBounds, const PxRect& inNewBounds)
{
    if (!fFinalized || !IsVisible() || !IsDrawingEnabled())
        return;
    if (!IsOurHandlerOverridden(
            kOverridesInvalidateForSizeChange, kEventClassControl, kEventControlInvalidateForSizeChange))
        return InvalidateForSizeChangeSelf(inOldBounds, inNewBounds);
    DefinitionEvent(this, kEventControlInvalidateForSizeChange)
        .With("CantStuffOriginalBounds", kEventParamOriginalBounds, inOldBounds)
        .With("CantStuffCurrentBounds", kEventParamCurrentBounds, inNewBounds)
        .AskQuietly();
}

bool PxView::InvalidateForSizeChangeOptimally(const PxRect& inOldBounds, const PxRect& inNewBounds)
{
    constexpr const char* kFailed = "exception_InvalForSizeChange_Failed";
    // Raw shapes, not Shape values: a Shape that memory was too short to make stands for the empty shape, and the
    // gain would then be answered as marked with nothing marked.
    const Ref<PxShapeRef> before = Adopted(PxShapeCreateWithRect(&inOldBounds));
    const Ref<PxShapeRef> after = Adopted(PxShapeCreateWithRect(&inNewBounds));
    PX_REQUIRE(before != nullptr && after != nullptr, kFailed, false);
    const Ref<PxShapeRef> added = Adopted(PxShapeCreateDifference(after, before));
    PX_REQUIRE_AS(added != nullptr, "invalShape != NULL", kFailed, false);
    const OwnedRegion region;
    PX_REQUIRE_AS(region.Get() != nullptr, "invalRgn != NULL", kFailed, false);
    if (PX_VERIFY_AS(PxShapeGetAsSkRgn(added, region), "PxShapeGetAsSkRgn( invalShape, invalRgn ) == 0 ", kFailed)
        != noErr)
        return false;
    // Keeping the gain among the invalid areas may run short of memory too; the caller then marks the whole view.
    try {
        Invalidate(region.Get());
    } catch (const std::bad_alloc&) {
        PX_REPORT("invalidation of the gain", kFailed, memFullErr);
        return false;
    }
    return true;
}
