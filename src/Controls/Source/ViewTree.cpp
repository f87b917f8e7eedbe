// The tree of views: linking, unlinking, ordering and searching.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/SubviewIndex.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/SketchaGeometry.h>
#include <Plexa/Private/WindowsPrivate.h>

static size_t CountAncestors(const PxView* inView)
{
    // A view without a parent counts 0, so two views with equal counts are equally deep in their
    // trees.
    size_t count = 0;
    while ((inView = inView->GetParent()) != nullptr)
        ++count;
    return count;
}

void PxView::ForEachSubview(FunctionRef<void(PxView&)> inFunction)
{
    // The subviews are listed before the first call, so the function may unlink, reorder or
    // dispose of them freely. Subviews added meanwhile are not visited.
    std::vector<ViewWatch> subviews;
    try {
        // Reserving the full count up front keeps the later emplace_back calls from allocating,
        // which is why they can stand outside the try.
        subviews.reserve(fSubviewCount);
    } catch (const std::bad_alloc&) {
        return ForEachLinkedSubview(inFunction);
    }
    for (PxView* subview = fFirstSubPane; subview != nullptr; subview = subview->fNextPane)
        subviews.emplace_back(subview);

    // No view has a destroyed one for its parent, so the test covers this view's end too.
    for (const ViewWatch& subview : subviews) {
        if (subview && subview->fParentPane == this)
            inFunction(*subview.Get());
    }
}

void PxView::ForEachLinkedSubview(FunctionRef<void(PxView&)> inFunction)
{
    const ViewWatch self(this);
    ViewWatch subview(fFirstSubPane);
    // The walk ends where a call took the next subview away: the links no longer lead on from it.
    while (self && subview && subview->fParentPane == this) {
        // Taken before the call, because unlinking a subview clears its fNextPane.
        const ViewWatch next(subview->fNextPane);
        inFunction(*subview.Get());
        subview = next;
    }
}

bool DepthFirstTraversePanes(PxView* inStart, const std::function<bool(PxView*)>& inFunction)
{
    PX_REQUIRE(inStart != nullptr, "InvalidStart", false);
    const ViewWatch start(inStart);
    bool goOn = true;
    // Subviews come before the view itself. Once one call answers false, goOn keeps the remaining
    // siblings from being entered, and the false travels up through each level.
    inStart->ForEachSubview([&](PxView& inSubview) { goOn = goOn && DepthFirstTraversePanes(&inSubview, inFunction); });
    // If the start was destroyed on the way there is nothing left to call for it, and that does
    // not stop the traversal.
    return goOn && (!start || inFunction(inStart));
}

void PxView::InsertAmongSiblings(PxView* inAfter)
{
    // The parent must be set already, and this view must not be in its list. Null for inAfter
    // means the front.
    PxView& parent = *fParentPane;
    fPrevPane = inAfter;
    // Read before the next statement makes inAfter point to this view.
    fNextPane = inAfter != nullptr ? inAfter->fNextPane : parent.fFirstSubPane;
    (fPrevPane != nullptr ? fPrevPane->fNextPane : parent.fFirstSubPane) = this;
    (fNextPane != nullptr ? fNextPane->fPrevPane : parent.fLastSubPane) = this;
    ++parent.fSubviewCount;
    parent.fLastIndexedSubview = nullptr;

    // fDepth grows strictly from front to back, which lets EnsureOrderedAbove compare two siblings
    // without a walk. In front of a sibling with 5 the new view gets 4, and nobody else changes.
    if (inAfter == nullptr)
        fDepth = fNextPane != nullptr ? fNextPane->fDepth - 1 : 0;
    else
        fDepth = inAfter->fDepth + 1;
    // Renumbers only as far as numbers collide. Inserting after 5 in the run 5, 6, 9 gives the new
    // view 6 and turns the old 6 into 7; 9 is already larger, so the loop ends there.
    for (PxView* view = fNextPane; view != nullptr && view->fDepth <= view->fPrevPane->fDepth; view = view->fNextPane)
        view->fDepth = view->fPrevPane->fDepth + 1;
}

void PxView::RemoveFromSiblings()
{
    PxView& parent = *fParentPane;
    (fPrevPane != nullptr ? fPrevPane->fNextPane : parent.fFirstSubPane) = fNextPane;
    (fNextPane != nullptr ? fNextPane->fPrevPane : parent.fLastSubPane) = fPrevPane;
    // The parent link stays, since Reorder puts the view straight back into the same list.
    fPrevPane = fNextPane = nullptr;
    --parent.fSubviewCount;
    // The remembered place counts from the back, so a change in the list may make its number
    // wrong.
    parent.fLastIndexedSubview = nullptr;
}

void PxView::LinkIntoContainer(PxView* inContainer)
{
    PX_REQUIRE(fParentPane == nullptr, "AlreadyLinked");
    ClearNeedsDisplayInSubtree();
    // InsertAmongSiblings and InheritStates both read the parent from here. The new view goes to
    // the front.
    fParentPane = inContainer;
    InsertAmongSiblings(nullptr);
    inContainer->CountTrackingAreas(static_cast<SInt32>(fTrackingAreasInSubtree));
    NoteAreaChanged();
    // A view takes over its parent's disabled drawing when linked; UnlinkFromCurrentParent gives
    // it back with EnableDrawing.
    if (!inContainer->IsDrawingEnabled())
        DisableDrawing();

    const ViewWatch self(this);
    InheritStates();
    if (!self)
        return;
    InvalidateVisRgn();
    if (IsCompositingEnabled())
        InvalidateSubtree();
    CalculateControlAggregateClipRegion(this, true);
    AdjustLayoutHandlersForNewParent();
    // The parent is tested again because handlers run by InheritStates may have unlinked the view.
    if (const WindowRef window = fParentPane != nullptr ? fParentPane->GetWindowRef() : nullptr)
        _PxWindowInvalidateHasOpenGLViewCache(window);
}

void PxView::ForgetLinksToSiblings()
{
    // These links come in pairs, so both ends are cleared; otherwise the other view would go on
    // pointing at one that has left.
    if (PxView* const next = std::exchange(fNextFocusOverride, nullptr))
        next->fPrevFocusOverride = nullptr;
    if (PxView* const previous = std::exchange(fPrevFocusOverride, nullptr))
        previous->fNextFocusOverride = nullptr;
    if (fParentPane->fChildFocusOverride == this)
        fParentPane->fChildFocusOverride = nullptr;
    if (fParentPane->fDragSubPane == this)
        fParentPane->fDragSubPane = nullptr;
}

void PxView::UnlinkFromCurrentParent(bool inWindowTearingDown)
{
    if (!inWindowTearingDown) {
        // The window and the area behind are dealt with first, while the parent chain can still be
        // followed.
        if (const WindowRef window = GetWindowRef())
            _PxWindowInvalidateHasOpenGLViewCache(window);
        if (IsVisible())
            InvalidateBehind();
    }
    PxView* const parent = fParentPane;
    PX_REQUIRE(parent != nullptr, "NotLinked");

    ForgetLinksToSiblings();
    ClearNeedsDisplayInSubtree();
    // Siblings gain visible area only if this view covered something.
    if (!fCovered.IsEmpty())
        parent->InvalidateVisRgn();
    parent->CountTrackingAreas(-static_cast<SInt32>(fTrackingAreasInSubtree));
    if (parent->fSubviewIndex)
        parent->fSubviewIndex->Forget(this);
    RemoveFromSiblings();
    fParentPane = nullptr;

    // With the parent gone this marks the detached subtree as a tree of its own, no longer the old
    // parent's.
    InvalidateVisRgn();
    if (!parent->IsDrawingEnabled())
        EnableDrawing();
    AdjustLayoutHandlersForNewParent();
}

void PxView::RemoveFromSuperView(bool inNotifyWindowChange, bool inRecomputeVisibility, bool inWindowTearingDown)
{
    PxView* const parent = fParentPane;
    if (parent == nullptr)
        return;
    // Looked up before unlinking, as a view may know its window only through its parent.
    const WindowRef window = GetWindowRef();
    const ViewWatch self(this);
    // Clearing the focus and telling the parent may run handlers that dispose of the view or move
    // it. If it is no longer under the same parent, the removal is no longer this call's to
    // finish.
    const auto isStillLinked = [&] { return self && fParentPane == parent; };

    if (window != nullptr && !inWindowTearingDown && ContainsSubview(GetFocusForWindow(window)))
        _ClearKeyboardFocusWithExtremePrejudice(window);
    if (isStillLinked())
        parent->SendRemovingSubControl(this);
    if (!isStillLinked())
        return;

    if (inRecomputeVisibility)
        parent->InvalidateVisRgn();
    UnlinkFromCurrentParent(inWindowTearingDown);
    if (inNotifyWindowChange && window != nullptr)
        NotifyOwningWindowChanged(window, nullptr, inWindowTearingDown);
}

void PxView::DisposeSubPanes(bool inWindowTearingDown)
{
    // Starts again from the first subview each time, because handlers may change the list.
    // Subviews they add meanwhile are removed too.
    while (fFirstSubPane != nullptr) {
        const ViewWatch subview(fFirstSubPane);
        subview->RemoveFromSuperView(true, false, inWindowTearingDown);
        // A handler may have disposed of the subview, or given it to another parent.
        if (subview && subview->fParentPane == nullptr
            && (subview->fAttributes & kPxViewAttributeNotReleasedByParent) == 0)
            subview->Release();
    }
}

void PxView::MoveIntoContainer(PxView* inContainer)
{
    const WindowRef oldWindow = GetWindowRef();
    const ViewWatch self(this);
    const ViewWatch container(inContainer);

    // The old parent hears of the removal while the view is still linked, and the new one of the
    // arrival only after linking. Either may dispose of the view or the container, so both are
    // tested between the steps.
    if (fParentPane != nullptr)
        fParentPane->SendRemovingSubControl(this);
    if (self && fParentPane != nullptr)
        UnlinkFromCurrentParent(false);
    if (self && container)
        LinkIntoContainer(inContainer);
    if (self && container)
        SendControlDefAddedSubControl(inContainer, GetControlRef());
    if (!self)
        return;
    // The parent is asked, because the view's own fWindow still names the old window until the
    // notification below. A move within one window sends none.
    if (const WindowRef newWindow = fParentPane != nullptr ? fParentPane->GetWindowRef() : nullptr;
        newWindow != oldWindow)
        NotifyOwningWindowChanged(oldWindow, newWindow, false);
}

OSStatus PxView::AddSubView(PxView* inChild)
{
    // Embedding a view into itself or its own subtree would close the parent chain into a loop,
    // and the walks up the tree would never end.
    PX_REQUIRE(!inChild->ContainsSubview(this), "cantEmbedIntoSelf", kCannotEmbedIntoSelfErr);
    if (inChild->fParentPane == this)
        return noErr;
    PX_REQUIRE(GetIsEmbedder(), "containerNotEmbedder", kNotEmbedderErr);

    const ViewWatch self(this);
    const ViewWatch child(inChild);
    const WindowRef window = inChild->fParentPane != nullptr ? inChild->GetWindowRef() : nullptr;
    if (window != nullptr && inChild->ContainsSubview(GetFocusForWindow(window)))
        _ClearKeyboardFocusWithExtremePrejudice(window);
    if (self && child)
        inChild->MoveIntoContainer(this);
    return noErr;
}

OSStatus PxView::AutoEmbed(PxView* inStartContainer)
{
    PX_REQUIRE(!fIsRoot, "cantEmbedRoot", kCannotEmbedRootErr);
    PX_REQUIRE(!ContainsSubview(inStartContainer), "cantEmbedIntoSelf", kCannotEmbedIntoSelfErr);
    MoveIntoContainer(FindBestContainer(inStartContainer));
    return noErr;
}

PxView* PxView::FindBestContainer(PxView* inContainer)
{
    for (PxView* subview = inContainer->fFirstSubPane; subview != nullptr; subview = subview->fNextPane) {
        // The first match from the front wins, and the search goes on inside it, so the result is
        // the deepest container along that path.
        if (subview != this && subview->HasFeature(kPxViewAllowsSubviews) && IsContainedWithin(subview))
            return FindBestContainer(subview);
    }
    return inContainer;
}

bool PxView::IsContainedWithin(const PxView* inOther) const
{
    if (inOther->fIsRoot)
        return true;
    const Rect frame = GetSkFrame();
    Rect other = inOther->GetSkFrame();
    // Of two views with the same frame, neither counts as inside the other.
    if (EqualRect(&frame, &other))
        return false;
    // PtInRect leaves out the right and bottom edges. Against a container ending at 100, a frame
    // that also ends at 100 would fail; grown to 101, it passes.
    InsetRect(&other, -1, -1);
    return PtInRect(TopLeftOf(frame), &other) && PtInRect(BottomRightOf(frame), &other);
}

PxView* PxView::GetNthSubPane(UInt16 inIndex) const
{
    if (inIndex == 0 || inIndex > fSubviewCount)
        return nullptr;
    if (fLastIndexedSubview == nullptr) {
        // Index 1 is the rearmost subview and fSubviewCount the front one. With 10 subviews, index
        // 3 starts from the back and takes two steps forward.
        const bool nearerTheBack = inIndex <= fSubviewCount / 2;
        fLastIndexedSubview = nearerTheBack ? fLastSubPane : fFirstSubPane;
        fLastIndex = nearerTheBack ? 1 : fSubviewCount;
    }
    // The place found last time is the starting point, so asking for neighbouring indexes in turn
    // takes one step each.
    for (; fLastIndex < inIndex; ++fLastIndex)
        fLastIndexedSubview = fLastIndexedSubview->fPrevPane;
    for (; fLastIndex > inIndex; --fLastIndex)
        fLastIndexedSubview = fLastIndexedSubview->fNextPane;
    return fLastIndexedSubview;
}

bool PxView::ContainsSubview(const PxView* inView) const
{
    // A view contains itself; null is contained in nothing.
    while (inView != nullptr && inView != this)
        inView = inView->fParentPane;
    return inView != nullptr;
}

const PxView* PxView::GetAncestorSharedWithView(const PxView* inOther) const
{
    if (inOther == nullptr)
        return nullptr;
    const PxView* own = this;
    size_t ownLevel = CountAncestors(own);
    size_t otherLevel = CountAncestors(inOther);
    // The deeper view climbs first until both are level: with 3 and 1 ancestors, it climbs twice.
    // Then both climb in step, and views in different trees reach null together, which gives null.
    for (; ownLevel > otherLevel; --ownLevel)
        own = own->fParentPane;
    for (; otherLevel > ownLevel; --otherLevel)
        inOther = inOther->fParentPane;
    for (; own != inOther; own = own->fParentPane)
        inOther = inOther->fParentPane;
    return own;
}

PxView* PxView::FindByID(const ControlID& inID)
{
    if (HasID(inID))
        return this;
    for (PxView* subview = fFirstSubPane; subview != nullptr; subview = subview->fNextPane) {
        if (PxView* const found = subview->FindByID(inID))
            return found;
    }
    return nullptr;
}

void PxView::OrderAbove(PxView* inSibling)
{
    PX_REQUIRE(
        fParentPane != nullptr && (inSibling == nullptr || inSibling->fParentPane == fParentPane), "YourNotMyBrother");
    // Null for inSibling means the very front. If the sibling already lies directly behind this
    // view, its fPrevPane is this view, and Reorder does nothing.
    Reorder(inSibling != nullptr ? inSibling->fPrevPane : nullptr);
}

void PxView::OrderBelow(PxView* inSibling)
{
    PX_REQUIRE(
        fParentPane != nullptr && (inSibling == nullptr || inSibling->fParentPane == fParentPane), "YourNotMyBrother");
    Reorder(inSibling != nullptr ? inSibling : fParentPane->fLastSubPane);
}

void PxView::EnsureOrderedAbove(PxView* inSibling)
{
    if (fParentPane == nullptr)
        return;
    PxView* const sibling = inSibling != nullptr ? inSibling : fParentPane->fFirstSubPane;
    // The smaller fDepth is nearer the front, so the view moves only if the sibling is now in
    // front of it. Null stands for the frontmost sibling.
    if (sibling->fParentPane == fParentPane && sibling->fDepth < fDepth)
        OrderAbove(sibling);
}

void PxView::Reorder(PxView* inAfter)
{
    // Both cases mean the view is already in its place; going on with itself as the neighbour
    // would link it to itself.
    if (inAfter == this || inAfter == fPrevPane)
        return;
    InvalidateForOrderChange(inAfter);
    RemoveFromSiblings();
    InsertAmongSiblings(inAfter);
    InvalidateVisRgn();
}

void PxView::CountTrackingAreas(SInt32 inChange)
{
    // Each view's count includes its whole subtree, so a change has to reach every ancestor up to
    // the top. Unlinking passes the same amount as a negative number.
    for (PxView* view = this; view != nullptr; view = view->fParentPane)
        view->fTrackingAreasInSubtree += inChange;
}
