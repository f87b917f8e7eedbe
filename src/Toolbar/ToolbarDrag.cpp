// Customising a toolbar by drag: configuration mode, the clicks the toolbar view takes from its item views, the
// drag of an item view out of its place, and the drags that come in from the palette, the default set or elsewhere.

#include "Controls/Source/ViewClassSupport.h"
#include "Drag/DragInfo.h"
#include "Events/EventParameters.h"
#include "Support/Numeric.h"
#include "Toolbar/PxToolbar.h"
#include "Toolbar/PxToolbarItem.h"
#include "Toolbar/PxToolbarView.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"

#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaRegions.h>
#include <Platform/Sound.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/ContextualMenus.h>
#include <Plexa/Controls.h>
#include <Plexa/Drag.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/ThemeCursors.h>

namespace {

// Seconds for which a drag must rest over the toolbar before customising starts. Each movement
// reported to the toolbar view starts the wait afresh.
constexpr EventTime kDragEnterDelay = 1.0;
constexpr UInt32 kPoofSound = 15;
// The least width for an item made from a foreign drag, which brings no item bounds to measure by.
// The view's own minimum wins if it is larger.
constexpr float kNewItemMinimumWidth = 32;
constexpr DragBehaviors kZoomBackBehavior = 1u << 0;

Point ToPoint(PxPoint inPoint)
{
    return { ToCoordinate(inPoint.y), ToCoordinate(inPoint.x) };
}

/// A reference that a flavour of this process's own drag carries. Other drags and other flavours give none: their
/// bytes name nothing here.
template<typename Reference>
Reference ReferenceFromOwnDrag(DragRef inDrag, DragItemRef inItem, FlavorType inType)
{
    if (!IsDragOfThisProcess(inDrag))
        return nullptr;
    FlavorFlags flags = 0;
    if (GetFlavorFlags(inDrag, inItem, inType, &flags) != noErr || (flags & flavorSenderOnly) == 0)
        return nullptr;
    Reference reference = nullptr;
    Size size = sizeof(reference);
    // The size goes in as the room available and comes back as the flavour's length. Anything but
    // exactly one reference is refused, so a shorter or longer flavour is never read as a pointer.
    if (GetFlavorData(inDrag, inItem, inType, &reference, &size, 0) != noErr || size != sizeof(reference))
        return nullptr;
    return reference;
}

bool HasFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inType)
{
    FlavorFlags flags = 0;
    return GetFlavorFlags(inDrag, inItem, inType, &flags) == noErr;
}

}

void PxToolbarView::SetCursor(ThemeCursor inCursor) const
{
    SetThemeCursor(inCursor);
}

// Item views are told just when the mode really changes, so repeated calls with the same value
// send them no second event.
void PxToolbarView::SetConfiguring(bool inConfiguring)
{
    if (inConfiguring == fConfiguring)
        return;
    fConfiguring = inConfiguring;
    NotifySubViews(
        inConfiguring ? kPxToolbarItemViewEventEnterConfiguration : kPxToolbarItemViewEventExitConfiguration);
}

// An index of -1 means that the slot has no place in the toolbar. The view itself is neither shown
// nor disposed of, so callers that own it must keep a pointer before calling this.
void PxToolbarView::ClearSlot()
{
    fEmptySlot = nullptr;
    fEmptySlotIndex = fOrigEmptySlotIndex = -1;
}

// Decides whether a click goes to this view and whether the item views are bypassed. Contextual
// clicks are taken over the items too, so the menu always comes from the toolbar. Palette clicks,
// customising clicks and command-clicks are taken for TrackSelf, which tests the same conditions
// again.
bool PxToolbarView::WantsMouseEventSelf(EventRef inEvent, bool* outIntercept)
{
    *outIntercept = false;
    if (IsShowContextualMenuEvent(inEvent)) {
        *outIntercept = true;
        return true;
    }
    const UInt32 modifiers = GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers);
    if (fIsPalette || (IsCustomizable() && (fConfiguring || (modifiers & cmdKey) != 0))) {
        *outIntercept = true;
        // Outside configuration mode the clipped view keeps its clicks, even with the command key
        // down. The location is in window coordinates and is converted before it is compared with
        // the frame.
        if (!fConfiguring && fClippedView != nullptr && fClippedView->IsVisible()) {
            if (const auto where = GetParam<PxPoint>(inEvent, kEventParamWindowMouseLocation)) {
                PxPoint local = *where;
                ConvertPointFromView(local, nullptr);
                if (DwRectContainsPoint(fClippedView->GetFrame(), local))
                    *outIntercept = false;
            }
        }
        return true;
    }
    return fRenderBackground;
}

// Runs a drag of an item view from press to clean-up. Unless the mouse moves, the click is handed
// to the item instead. TrackDrag calls back into this view's own drag handlers, which move the
// slot and change fEmptySlot and fEmptySlotIndex, so the code after it reads those fields to learn
// where the item ended up.
OSStatus PxToolbarView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    StoreIfWanted(outPart, kPxToolbarViewPart);
    const Ref<PxObject> alive = Retained(static_cast<PxObject*>(this));
    // A command-drag turns configuration mode on for its own length. The last step restores this
    // value, so a toolbar already being customised stays so.
    const bool wasConfiguring = fConfiguring;
    const auto where = GetParam<PxPoint>(inEvent, kEventParamMouseLocation);
    const UInt32 modifiers = GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers);
    PX_REQUIRE(where.has_value(), "MissingMouseLocation", noErr);
    if (!fIsPalette && !(IsCustomizable() && (fConfiguring || (modifiers & cmdKey) != 0)))
        return noErr;
    // The hit test relies on the item frames, so pending layout must be done first.
    LayoutItemsIfNecessary();
    PxView* const target = FindSubPaneHit(*where);
    if (target == nullptr || target == fClippedView)
        return noErr;
    const PxToolbarItemRef targetItem = GetItemForSubView(target);
    // An item anchored on the left can't be dragged out of its place. In the palette the test
    // doesn't apply, as a drag there leaves the original where it is.
    if (!fIsPalette && (ItemAttributesHere(targetItem) & kPxToolbarItemAttrAnchoredLeft) != 0)
        return noErr;

    PxPoint inWindow = *where;
    ConvertPointToView(inWindow, nullptr);
    Point global = ToPoint(inWindow);
    PlexkitWindowToGlobalPoint(GetWindowRef(), &global);

    Ref<EventRef> click;
    PxView* pressed = nullptr;
    // A command-press may still turn out to be a plain click. The event is copied with fresh
    // locations, the view under the mouse is found through it, and the pressed part is highlighted
    // until it is clear which it is.
    if (!fConfiguring && !fIsPalette) {
        click = Adopted(CopyEvent(inEvent));
        SetParam(click, kEventParamMouseLocation, typeSkPoint, global);
        SetParam(click, kEventParamWindowMouseLocation, typePxPoint, inWindow);
        PxViewRef receiver = nullptr;
        if (click != nullptr && PxViewGetViewForMouseEvent(target->GetControlRef(), click, &receiver) == noErr)
            pressed = PxView::FindPxView(receiver);
        if (pressed != nullptr) {
            PxPoint local = inWindow;
            pressed->ConvertPointFromView(local, nullptr);
            HiliteControl(pressed->GetControlRef(), pressed->GetPartHit(local));
        }
    }
    if (!WaitMouseMoved(global)) {
        if (pressed != nullptr)
            pressed->ClickSelf(click);
        return noErr;
    }
    if (pressed != nullptr)
        HiliteControl(pressed->GetControlRef(), kControlNoPart);
    // With the mode on, DragEnterSelf recognises the drag at once instead of waiting for the mouse
    // to rest.
    if (!fIsPalette)
        SetConfiguring(true);

    DragRef drag = nullptr;
    if (NewDrag(&drag) == noErr) {
        PxRect area = target->GetFrame();
        ConvertRectToView(area, this);
        ConvertRectToView(area, nullptr);
        area = DwRectIntegral(area);
        Rect outline { ToCoordinate(area.origin.y), ToCoordinate(area.origin.x), ToCoordinate(DwRectGetMaxY(area)),
            ToCoordinate(DwRectGetMaxX(area)) };
        PlexkitWindowToGlobalRect(GetWindowRef(), &outline);
        const Owned<RgnHandle, DisposeRgn> region(NewRgn());
        RectRgn(region, &outline);
        EventRecord record {};
        ConvertEventRefToEventRecord(inEvent, &record);
        record.where = global;

        if (!fIsPalette) {
            // The slot must be set before TrackDrag, since DragEnterSelf accepts the drag by
            // comparing its view with fEmptySlot. Equal indices mean that the item hasn't moved.
            fEmptySlot = target;
            fEmptySlotIndex = fOrigEmptySlotIndex = GetIndexOfSubView(target);
            // A drag that nobody accepts removes the item, so the picture must not fly back to its
            // old place.
            ChangeDragBehaviors(drag, 0, kZoomBackBehavior);
            target->Hide(true);
        }
        // The index is taken now because the view may have left the list of subviews by the time
        // the removal below needs it.
        const KyIndex targetIndex = GetIndexOfSubView(target);
        SetViewData<Boolean>(target->GetControlRef(), kPxToolbarItemViewDrawingForDragTag, true);
        PxRect imageFrame {};
        DwImageRef image = nullptr;
        PxViewCreateOffscreenImage(target->GetControlRef(), 0, &imageFrame, &image);
        SetViewData<Boolean>(target->GetControlRef(), kPxToolbarItemViewDrawingForDragTag, false);
        if (image != nullptr) {
            // The image frame is where the view's bounds lie in the picture, which may reach past them.
            const PxPoint offset { outline.left - imageFrame.origin.x - global.h,
                outline.top - imageFrame.origin.y - global.v };
            SetDragImageWithDwImage(drag, image, &offset, 0);
            KyRelease(image);
        }
        // The palette sends the item, from which the receiver makes a new one. A toolbar sends the
        // view, which the receiver moves.
        if (fIsPalette) {
            AddDragItemFlavor(drag, 1, kPxToolbarItemFlavor, &targetItem, sizeof(targetItem), flavorSenderOnly);
        } else {
            const ControlRef viewRef = target->GetControlRef();
            AddDragItemFlavor(drag, 1, kPxToolbarItemViewFlavor, &viewRef, sizeof(viewRef), flavorSenderOnly);
        }
        SetDragItemBounds(drag, 1, &outline);
        SetDragAllowableActions(drag, kDragActionNothing, false);
        const OSErr result = TrackDrag(drag, &record, region);

        if (!fIsPalette && result != noErr) {
            // An item that may not be removed survives a refused drop. It reappears if its slot is
            // where it began, and otherwise moves to where the slot was left.
            if ((ItemAttributesHere(targetItem) & kPxToolbarItemAttrNotRemovable) != 0) {
                if (fEmptySlotIndex == fOrigEmptySlotIndex || fEmptySlotIndex < 0)
                    target->Show(true);
                else
                    _PxToolbarMoveItem(
                        fToolbar, static_cast<SInt32>(fOrigEmptySlotIndex), static_cast<SInt32>(fEmptySlotIndex));
            } else {
                PlaySystemSound(kPoofSound);
                Point mouse {};
                Point pinned {};
                GetDragMouse(drag, &mouse, &pinned);
                _PxToolbarPoof(pinned);
                ClearSlot();
                // The view left the toolbar view while the drag was outside: nothing else disposes of it.
                const Ref<PxObject> view = Retained(static_cast<PxObject*>(target));
                PxToolbarRemoveItemAtIndex(fToolbar, static_cast<SInt32>(targetIndex));
                if (target->GetParent() == nullptr)
                    DisposeControl(target->GetControlRef());
                LayoutChildrenSelf();
                SetCursor(kThemeArrowCursor);
            }
        } else if (!fIsPalette && target->GetParent() == nullptr) {
            // Somebody else took the drop of a view that had left: the item stays, with a view made afresh.
            ClearSlot();
            DisposeControl(target->GetControlRef());
            NoteToolbarLayoutChanged();
        }
        ClearSlot();
        DisposeDrag(drag);
    }
    SetConfiguring(wasConfiguring);
    return noErr;
}

// While customising, drags belong to the toolbar as a whole, so no item view is offered them.
PxView* PxToolbarView::GetDragSubviewSelf(DragRef inDrag)
{
    return fConfiguring ? nullptr : PxView::GetDragSubviewSelf(inDrag);
}

KyIndex PxToolbarView::InsertionIndexForDrag(DragRef inDrag) const
{
    Point mouse {};
    Point pinned {};
    GetDragMouse(inDrag, &mouse, &pinned);
    PlexkitGlobalToWindowPoint(GetWindowRef(), &pinned);
    return GetDragInsertionIndex(pinned);
}

// Sorts the drag into one of the fDragType kinds that DragWithinSelf, DragLeaveSelf and
// DragReceiveSelf act on. Flavours of the toolbar's own are tried first, and just then is the
// toolbar asked to make an item of the drag. Returning false refuses it.
bool PxToolbarView::DragEnterSelf(DragRef inDrag)
{
    fDragType = kDragNone;
    if (fIsPalette || !IsCustomizable())
        return false;
    // Outside configuration mode the kind is left open. DragEnterTimer calls this method again
    // once the mouse has rested.
    if (!fConfiguring) {
        fDragType = kDragDelay;
        fCurrentDrag = inDrag;
        ResetDragEnterTimer();
        return true;
    }
    UInt16 count = 0;
    CountDragItems(inDrag, &count);
    for (UInt32 index = 1; index <= count; ++index) {
        DragItemRef item = 0;
        if (GetDragItemReferenceNumber(inDrag, UInt16(index), &item) != noErr)
            continue;
        if (HasFlavor(inDrag, item, kPxToolbarDefaultItemsFlavor)) {
            fDragType = kDragDefaultItems;
            return true;
        }
        const auto view = ReferenceFromOwnDrag<ControlRef>(inDrag, item, kPxToolbarItemViewFlavor);
        // The reference is compared, not used, so an item view dragged from another toolbar
        // doesn't match here.
        if (view != nullptr && fEmptySlot != nullptr && view == fEmptySlot->GetControlRef()) {
            fDragType = kDragExistingItem;
            const bool removable =
                (ItemAttributesHere(GetItemForSubView(fEmptySlot)) & kPxToolbarItemAttrNotRemovable) == 0;
            // DragLeaveSelf took a removable view out and set the index to -1, so coming back
            // inserts it again under the mouse. A view that may not be removed was merely shown on
            // leaving and is hidden again.
            if (removable && fEmptySlotIndex < 0) {
                const KyIndex at = InsertionIndexForDrag(inDrag);
                InsertSubViewAtIndexWithAnimation(fEmptySlot, at);
                fEmptySlotIndex = at;
            } else if (!removable) {
                fEmptySlot->Hide(true);
            }
            return true;
        }
        const auto toolbarItem = ReferenceFromOwnDrag<PxToolbarItemRef>(inDrag, item, kPxToolbarItemFlavor);
        if (PxToolbarItem::FromRef(toolbarItem) != nullptr) {
            HandleDragEnterWithItem(toolbarItem);
            return true;
        }
    }
    if (fToolbarObj != nullptr) {
        fCreatedItem = Adopted(fToolbarObj->CreateItemFromDrag(inDrag));
        if (fCreatedItem != nullptr) {
            HandleDragEnterWithItem(fCreatedItem);
            return true;
        }
    }
    return false;
}

// If the toolbar already holds a matching item and duplicates aren't allowed, the existing view
// becomes the slot and the drag moves it. Its frame is kept in fOrigViewFrame. Otherwise no slot
// is opened yet; DragWithinSelf makes the view.
void PxToolbarView::HandleDragEnterWithItem(PxToolbarItemRef inItem)
{
    if ((ItemAttributesHere(inItem) & kPxToolbarItemAttrDuplicatesAllowed) == 0) {
        const Ref<PxObjectRef> match = Adopted(_PxToolbarCopyFirstMatchingItem(fToolbar, inItem));
        if (PxView* const view = match != nullptr ? GetSubViewForItem(match) : nullptr) {
            fEmptySlot = view;
            fEmptySlotIndex = fOrigEmptySlotIndex = GetIndexOfSubView(view);
            fOrigViewFrame = view->GetFrame();
            view->Hide(true);
            fDragType = kDragDuplicate;
            return;
        }
    }
    fDragType = kDragItemFromPalette;
    SetCursor(kThemeCopyArrowCursor);
}

// Records where the mouse is and starts the wait over. DragEnterTimer compares this point with the
// mouse when it fires. One timer is installed and then re-armed.
void PxToolbarView::ResetDragEnterTimer()
{
    Point pinned {};
    if (fCurrentDrag != nullptr)
        GetDragMouse(fCurrentDrag, nullptr, &pinned);
    fDragEnterMouse = pinned;
    if (fDragEnterTimer == nullptr)
        InstallEventLoopTimer(GetMainEventLoop(), kDragEnterDelay, 0, DragEnterTimer, this, fDragEnterTimer.Out());
    else
        SetEventLoopTimerNextFireTime(fDragEnterTimer, kDragEnterDelay);
}

void PxToolbarView::RemoveDragEnterTimer()
{
    fDragEnterTimer.Reset();
}

void PxToolbarView::DragEnterTimer(EventLoopTimerRef, void* inView)
{
    auto* const self = static_cast<PxToolbarView*>(inView);
    const Ref<PxObject> alive = Retained(static_cast<PxObject*>(self));
    if (self->GetBestDragTarget() != self || self->fCurrentDrag == nullptr)
        return;
    // Over an item view the movements go to the item, not here; a drag that has moved since is not resting.
    Point pinned {};
    GetDragMouse(self->fCurrentDrag, nullptr, &pinned);
    if (pinned.h != self->fDragEnterMouse.h || pinned.v != self->fDragEnterMouse.v) {
        self->ResetDragEnterTimer();
        return;
    }
    self->RemoveDragEnterTimer();
    // The mode has to be on before DragEnterSelf is called again, or that call would choose the
    // delay once more. Entering and moving are then replayed by hand, so the slot opens although
    // the mouse is at rest.
    self->SetConfiguring(true);
    // Tells DragLeaveSelf that the drag itself started customising, so that leaving ends it.
    self->fStopConfiguringOnDragExit = true;
    const DragRef drag = self->fCurrentDrag;
    self->DragEnterSelf(drag);
    self->DragWithinSelf(drag);
}

bool PxToolbarView::DragWithinSelf(DragRef inDrag)
{
    if (fDragType == kDragDelay) {
        ResetDragEnterTimer();
        return true;
    }
    if (fDragType == kDragNone)
        return true;
    // Once a slot is open, movements just shift it. An index below 0 means that the view is out of
    // the toolbar, and nothing is moved.
    if (fEmptySlot != nullptr) {
        if (fEmptySlotIndex >= 0) {
            const KyIndex index = InsertionIndexForDrag(inDrag);
            if (index != fEmptySlotIndex)
                MoveEmptySlotToIndexWithAnimation(index);
        }
        if (fDragType != kDragItemFromPalette)
            SetCursor(kThemeArrowCursor);
        return true;
    }
    PxView* view = nullptr;
    if (fCreatedItem != nullptr)
        view = CreateItemViewFromItem(fCreatedItem);
    else if (fDragType == kDragItemFromPalette)
        view = CreateItemViewFromDrag(inDrag);
    else if (fDragType != kDragDefaultItems)
        PX_CHECK_MESSAGE(false, "fDragType is a known type", "PXTOOLBAR: Bad drag type");
    if (view != nullptr) {
        // The index is worked out while fEmptySlot is still null, so no slot is discounted from
        // it.
        const KyIndex index = InsertionIndexForDrag(inDrag);
        InsertSubViewAtIndexWithAnimation(view, index);
        fEmptySlot = view;
        fEmptySlotIndex = index;
        SetCursor(kThemeCopyArrowCursor);
    }
    return true;
}

// Finds the first item whose middle is at or right of the mouse; past the last one the index is
// the number of views. Anchored items are skipped, so the search doesn't stop at them.
KyIndex PxToolbarView::GetDragInsertionIndex(Point inWindowPoint) const
{
    PxPoint local { static_cast<float>(inWindowPoint.h), static_cast<float>(inWindowPoint.v) };
    ConvertPointFromView(local, nullptr);
    KyIndex index = 0;
    for (; index < static_cast<KyIndex>(fOrderedSubViews.size()); ++index) {
        PxView* const view = fOrderedSubViews[static_cast<size_t>(index)];
        if ((ItemAttributesHere(GetItemForSubView(view)) & kPxToolbarItemAttrAnchoredLeft) != 0)
            continue;
        const Rect frame = view->GetSkFrame();
        if (local.x <= (frame.left + frame.right) / 2)
            break;
    }
    // The slot is itself in the list, so places behind it are counted as if it were gone. With
    // middles at 20, 60 and 100, the slot at 0 and the mouse at 70, the search stops at 2 and the
    // result is 1.
    if (fEmptySlot != nullptr && fEmptySlotIndex >= 0 && index > fEmptySlotIndex)
        --index;
    return index;
}

// outBounds is written only when an item is found, so callers clear it first. The reference
// belongs to the drag's sender and isn't retained here.
PxToolbarItemRef PxToolbarView::GetToolbarItemFromDrag(DragRef inDrag, Rect* outBounds) const
{
    UInt16 count = 0;
    CountDragItems(inDrag, &count);
    for (UInt32 index = 1; index <= count; ++index) {
        DragItemRef item = 0;
        if (GetDragItemReferenceNumber(inDrag, UInt16(index), &item) != noErr)
            continue;
        const auto toolbarItem = ReferenceFromOwnDrag<PxToolbarItemRef>(inDrag, item, kPxToolbarItemFlavor);
        if (PxToolbarItem::FromRef(toolbarItem) != nullptr) {
            GetDragItemBounds(inDrag, item, outBounds);
            return toolbarItem;
        }
    }
    return nullptr;
}

static void SizeNewItemView(PxView* inView, float inWidth, float inRowHeight)
{
    PxSize minimum {};
    PxSize maximum {};
    inView->GetSizeConstraints(&minimum, &maximum);
    PxRect frame = inView->GetFrame();
    // The width asked for is raised to the view's minimum: 50 becomes 64 if the minimum is 64. The
    // height is that of the row.
    frame.size = { std::max(minimum.width, inWidth), inRowHeight };
    inView->SetFrame(frame);
}

PxView* PxToolbarView::CreateItemViewFromDrag(DragRef inDrag)
{
    Rect bounds {};
    const PxToolbarItemRef item = GetToolbarItemFromDrag(inDrag, &bounds);
    PxView* const view = item != nullptr ? CreateSubViewForItem(item) : nullptr;
    if (view != nullptr)
        SizeNewItemView(view, static_cast<float>(bounds.right - bounds.left), DetermineRowHeight());
    return view;
}

PxView* PxToolbarView::CreateItemViewFromItem(PxToolbarItemRef inItem)
{
    PxView* const view = inItem != nullptr ? CreateSubViewForItem(inItem) : nullptr;
    if (view != nullptr)
        SizeNewItemView(view, kNewItemMinimumWidth, DetermineRowHeight());
    return view;
}

// Undoes what the drag did to the toolbar while it was over it, depending on its kind, and then
// forgets the drag.
bool PxToolbarView::DragLeaveSelf(DragRef)
{
    const Ref<PxObject> alive = Retained(static_cast<PxObject*>(this));
    RemoveDragEnterTimer();
    switch (fDragType) {
    case kDragExistingItem:
        if (fEmptySlot != nullptr) {
            // The view leaves the list but fEmptySlot keeps it, so that DragEnterSelf can put it
            // back. The index of -1 marks it as outside, which TrackSelf's clean-up relies on.
            if ((ItemAttributesHere(GetItemForSubView(fEmptySlot)) & kPxToolbarItemAttrNotRemovable) == 0) {
                if (fEmptySlotIndex >= 0)
                    RemoveSubViewAtIndexWithAnimation(fEmptySlotIndex);
                SetCursor(kThemePoofCursor);
                fEmptySlotIndex = -1;
            } else {
                fEmptySlot->Show(true);
            }
        }
        break;
    case kDragItemFromPalette:
        if (fEmptySlot != nullptr) {
            // This view was made for the drag alone and no item of the toolbar owns it, so it is
            // disposed of here. The pointer is saved because ClearSlot resets the field.
            PxView* const slot = fEmptySlot;
            if (fEmptySlotIndex >= 0)
                RemoveSubViewAtIndexWithAnimation(fEmptySlotIndex);
            ClearSlot();
            DisposeControl(slot->GetControlRef());
        }
        SetCursor(kThemeArrowCursor);
        break;
    case kDragDuplicate:
        if (fEmptySlot != nullptr)
            RestoreEmptySlotWithAnimation();
        ClearSlot();
        break;
    default: break;
    }
    fCreatedItem.Reset();
    // Customising ends here just when DragEnterTimer began it. The flag is cleared in the same
    // step, so a later leave doesn't end a mode that was started elsewhere.
    if (std::exchange(fStopConfiguringOnDragExit, false))
        SetConfiguring(false);
    fDragType = kDragNone;
    fCurrentDrag = nullptr;
    return false;
}

// Turns the slot's place into a change of the toolbar itself. Moves keep the item, while a palette
// drop inserts a new one. The status goes back to the drag's sender, and TrackSelf treats an error
// as a refused drop.
OSStatus PxToolbarView::DragReceiveSelf(DragRef inDrag)
{
    const Ref<PxObject> alive = Retained(static_cast<PxObject*>(this));
    OSStatus status = noErr;
    switch (fDragType) {
    case kDragDefaultItems: _PxToolbarResetToDefaultItems(fToolbar); break;
    case kDragExistingItem:
    case kDragDuplicate:
        if (fEmptySlot != nullptr && fEmptySlotIndex >= 0 && fEmptySlotIndex != fOrigEmptySlotIndex) {
            // Both indices are copied first, because ClearSlot sets them to -1 before the move is
            // made.
            const KyIndex from = fOrigEmptySlotIndex;
            const KyIndex to = fEmptySlotIndex;
            fEmptySlot->Show(false);
            if (fDragType == kDragDuplicate)
                ClearSlot();
            _PxToolbarMoveItem(fToolbar, static_cast<SInt32>(from), static_cast<SInt32>(to));
        } else if (fEmptySlot != nullptr) {
            fEmptySlot->Show(true);
        }
        if (fDragType == kDragDuplicate)
            ClearSlot();
        break;
    case kDragItemFromPalette: {
        Rect bounds {};
        PxToolbarItemRef item = fCreatedItem != nullptr ? fCreatedItem.Get() : GetToolbarItemFromDrag(inDrag, &bounds);
        // A drop on the very move that brought the drag here comes before any slot was opened; the item goes
        // where the slot would have opened, rather than nowhere while the drop counts as taken.
        const KyIndex index = fEmptySlot != nullptr ? fEmptySlotIndex : InsertionIndexForDrag(inDrag);
        if (fEmptySlot != nullptr) {
            PxView* const slot = fEmptySlot;
            std::erase(fOrderedSubViews, slot);
            if (const PxToolbarItemRef slotItem = GetItemForSubView(slot))
                fItemViewMap.erase(slotItem);
            ClearSlot();
            DisposeControl(slot->GetControlRef());
        }
        Ref<PxObjectRef> fresh;
        // A palette item stays in the palette, so a new one is made with its identifier. An item
        // created from a foreign drag is already new and is inserted as it is.
        if (fCreatedItem == nullptr && item != nullptr) {
            PxToolbarItem* const source = PxToolbarItem::FromRef(item);
            status = PxToolbarCreateItemWithIdentifier(fToolbar, source->GetIdentifier(), nullptr, fresh.Out());
            // A call that reports success but gives no item is turned into paramErr, so the sender
            // doesn't take the drop as received.
            if (!PX_CHECK(status == noErr && fresh != nullptr)) {
                fDragType = kDragNone;
                return status != noErr ? status : paramErr;
            }
            item = fresh;
        }
        SetCursor(kThemeArrowCursor);
        if (item != nullptr)
            PxToolbarInsertItemAtIndex(fToolbar, item, static_cast<SInt32>(index));
        break;
    }
    // A drop that is still waiting for customising, or that no item could be made of, changes nothing: its sender
    // must not take it as received, as a move would then lose what was dragged.
    default: status = dragNotAcceptedErr; break;
    }
    fDragType = kDragNone;
    return status;
}
