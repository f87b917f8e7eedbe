// Working out what shows of each composited view.
//
// A view is exposed where its parent is, within its own structure, and less what its siblings in front cover. It
// covers where it or a view inside it is opaque. Each view keeps only its own piece of these shapes, so a crowd of
// siblings never makes one of them large; and a pass leaves out each subtree in which nothing has changed.
#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/RectGrid.h"

#include <Platform/Memory.h>

PxView* PxView::MarkVisStale()
{
    PxView* view = this;
    for (view->fVisStale = true; view->fParentPane != nullptr; view->fVisStale = true)
        view = view->fParentPane;
    return view;
}

void PxView::InvalidateVisRgn()
{
    if (IsCompositingEnabled())
        MarkVisStale()->fVisRgnInvalid = true;
}

void PxView::SyncVisRgnIfNeeded()
{
    PxView* root = this;
    while (!root->fIsDrawingOffscreen && root->fParentPane != nullptr)
        root = root->fParentPane;
    if (!root->fIsDrawingOffscreen && root->fVisRgnInvalid)
        root->RecalcVisAndPropagate();
}

void PxView::ForceVisRgnRecalc()
{
    DepthFirstTraversePanes(this, [](PxView* ioView) { return ioView->fVisStale = true; });
    RecalcVisAndPropagate();
}

void PxView::RecalcVisAndPropagate()
{
    PxView& root = *MarkVisStale();
    root.fVisRgnInvalid = false;
    if (!root.IsCompositingEnabled())
        return;
    // A shape that memory could not make answers empty, so a pass that ran short left shapes that nothing shows to
    // be wrong: the whole tree is worked out again at its next use.
    const MemoryShortageWatch shortage;
    if (root.IsVisible())
        root.RecalcVis(root.GetStructureRegion());
    else
        root.ClearVis();
    root.UpdateTrackingAreas();
    if (shortage.Happened())
        root.MarkTreeVisStale();
}

void PxView::MarkTreeVisStale()
{
    DepthFirstTraversePanes(this, [](PxView* ioView) {
        if (!ioView->fTrackingAreas.IsEmpty())
            ioView->fTrackingAreasInvalid = true;
        return ioView->fVisStale = true;
    });
    fVisRgnInvalid = true;
}

void PxView::RecalcVis(const Shape& inExposed)
{
    if (!fVisStale && fExposed == inExposed)
        return;
    fVisStale = false;
    fExposed = inExposed;

    const Shape coveredBySubviews = RecalcVisOfSubviews();
    if (HasFeature(kPxViewIsOpaque) || inExposed.IsEmpty())
        fCovered = inExposed;
    else
        fCovered = coveredBySubviews | (CopyOpaqueShape() & inExposed);
    SetVisRegion(inExposed - coveredBySubviews);
}

/// Returns what the subviews cover. The subviews are walked from the front: each is exposed to what this view
/// exposes, less what the subviews in front of it cover, which is all that an opaque one shows and, of any other,
/// its opaque shape and what its own subviews cover; a hidden one covers nothing. So what is left visible above a
/// subview is worked out here for all of them, rather than carried from sibling to sibling.
Shape PxView::RecalcVisOfSubviews()
{
    const Shape area = *fExposed;
    RectGrid<Shape> coversInFront;
    ShapeUnion covered;

    const auto exposedShapeOf = [&](PxView& inSubview) {
        const PxRect bounds = inSubview.StructureBoundsInParent();
        if (!area.Intersects(bounds))
            return Shape();
        Shape exposed = inSubview.GetStructureRegion();
        if (!area.Contains(bounds))
            exposed &= inSubview.ShapeFromSuperViewShape(area & Shape(bounds));
        coversInFront.Visit(bounds, [&](const Shape& inCover) {
            exposed -= inSubview.ShapeFromSuperViewShape(inCover);
            return !exposed.IsEmpty();
        });
        return exposed;
    };

    for (PxView* subview = fFirstSubPane; subview != nullptr; subview = subview->fNextPane) {
        if (!subview->IsVisible() || !subview->IsCompositingEnabled()) {
            subview->ClearVis();
            continue;
        }
        subview->RecalcVis(exposedShapeOf(*subview));
        if (subview->fCovered.IsEmpty())
            continue;
        const Shape cover = subview->ShapeToSuperViewShape(subview->fCovered);
        coversInFront.Insert(cover.Bounds(), cover);
        covered.Add(cover);
    }
    return covered.Get();
}

void PxView::ClearVis()
{
    SetVisRegion({});
    if (!std::exchange(fExposed, std::nullopt))
        return;
    fCovered = {};
    for (PxView* subview = fFirstSubPane; subview != nullptr; subview = subview->fNextPane)
        subview->ClearVis();
}

void PxView::SetVisRegion(const Shape& inVisible)
{
    const std::optional<Shape> old = std::exchange(fVisRgn, inVisible);
    if (old == inVisible)
        return;
    if (!fTrackingAreas.IsEmpty())
        InvalidateTrackingAreas(false, nullptr);
    if (!old || fDontInvalidateOnVisChange)
        return;
    if (const Shape uncovered = inVisible - *old; !uncovered.IsEmpty())
        Invalidate(uncovered);
}

Shape PxView::GetVisAbove()
{
    if (!IsCompositingEnabled())
        return {};
    if (fParentPane == nullptr)
        return GetStructureRegion();
    ShapeUnion covered;
    for (const PxView* sibling = fPrevPane; sibling != nullptr; sibling = sibling->fPrevPane)
        covered.Add(sibling->ShapeToSuperViewShape(sibling->fCovered));
    return fParentPane->fExposed.value_or(Shape()) - covered.Get();
}
