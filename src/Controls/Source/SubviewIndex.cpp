// Finding the subviews that lie in an area.
#include "Controls/Source/SubviewIndex.h"

#include "Controls/Source/PxViewInternal.h"

// Answers which subviews of a view meet a rectangle, by a walk over the siblings while they are
// few and through a grid once there are 32. A changed subview is only taken out of the grid and
// noted as touched; the next query measures the touched ones, files those that have an area, and
// then visits the grid. A subview is measured in its parent's coordinates, so the rectangle asked
// for has to be in them too.
static bool HasArea(const PxView& inView)
{
    return inView.IsVisible() && inView.IsCompositingEnabled();
}

SubviewIndex::SubviewIndex(const PxView& inParent)
{
    for (PxView* subview = inParent.GetFirstSubview(); subview != nullptr; subview = subview->GetNextView())
        fTouched.insert(subview);
}

void SubviewIndex::Touch(PxView* inSubview)
{
    Unfile(inSubview);
    fTouched.insert(inSubview);
}

void SubviewIndex::Forget(PxView* inSubview)
{
    Unfile(inSubview);
    fTouched.erase(inSubview);
}

std::vector<PxView*> SubviewIndex::Meeting(const PxRect& inRect)
{
    FileTouched();
    std::vector<PxView*> found;
    fGrid.Visit(inRect, [&](PxView* inSubview) {
        found.push_back(inSubview);
        return true;
    });
    return found;
}

// Removal uses the bounds under which the subview was filed, since its present ones may already
// differ.
void SubviewIndex::Unfile(PxView* inSubview)
{
    if (const auto filed = fFiled.extract(inSubview))
        fGrid.Remove(filed.mapped(), inSubview);
}

void SubviewIndex::FileTouched()
{
    while (!fTouched.empty()) {
        PxView* const subview = *fTouched.begin();
        // Asking for the structure can reach a handler, and through it this index, so it comes first.
        const PxRect bounds = HasArea(*subview) ? subview->StructureBoundsInParent() : PxRect {};
        // A handler that forgot the subview, or whose own query filed it, has emptied its place in
        // fTouched: nothing is filed then.
        if (fTouched.erase(subview) != 0 && !DwRectIsEmpty(bounds)) {
            fFiled.emplace(subview, bounds);
            fGrid.Insert(bounds, subview);
        }
    }
}

std::vector<PxView*> PxView::SubviewsMeeting(const PxRect& inRect)
{
    if (!fSubviewIndex && fSubviewCount >= SubviewIndex::kFewestSubviews)
        fSubviewIndex = std::make_unique<SubviewIndex>(*this);
    if (fSubviewIndex)
        return fSubviewIndex->Meeting(inRect);

    std::vector<PxView*> found;
    for (PxView* subview = fFirstSubPane; subview != nullptr; subview = subview->fNextPane) {
        if (HasArea(*subview) && DwRectIntersectsRect(subview->StructureBoundsInParent(), inRect))
            found.push_back(subview);
    }
    return found;
}

void PxView::NoteAreaChanged()
{
    if (fParentPane != nullptr && fParentPane->fSubviewIndex)
        fParentPane->fSubviewIndex->Touch(this);
}
