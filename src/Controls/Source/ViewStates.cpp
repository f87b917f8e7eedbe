// Visibility, activation, enabling and the hilite, and how a change of state travels down the tree.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewPortDrawing.h"

using enum ViewState;

/// Activation, enabling and the activity of layout pass from a view to its subviews in the same way.
struct PxView::InheritedState {
    // The three states differ only in the field they keep and in how it is stored; the rules for
    // passing them down are shared by all three.
    static const InheritedState kActivation;
    static const InheritedState kEnabling;
    static const InheritedState kLayout;

    // The function must write this same field, because Inherit and Switch read the field to decide
    // whether to call Set. Activation and enabling store through setters that also tell handlers;
    // layout only writes the field.
    ViewState PxView::*field;
    void (*store)(PxView& ioView, ViewState inState);

    /// The view changes before its subviews do.
    void Set(PxView& ioView, ViewState inState) const
    {
        // Storing may run handlers that dispose of the view, so its subviews are reached only if
        // it is still there.
        const ViewWatch view(&ioView);
        store(ioView, inState);
        if (view)
            ioView.ForEachSubview([this](PxView& ioSubview) { Inherit(ioSubview); });
    }

    // A view that is not off is on at the top of a tree or under a parent that is on. Under a
    // parent that is kOff or kPending it has to wait as kPending.
    ViewState AllowedByParent(const PxView& inView) const
    {
        return inView.fParentPane == nullptr || inView.fParentPane->*field == kOn ? kOn : kPending;
    }

    void Inherit(PxView& ioView) const
    {
        // kOff is the view's own setting, and no parent overrides it. When a parent goes off, a
        // kOn subview becomes kPending and passes that on, while a kOff one stays as it is. The
        // walk also stops where the state already fits the parent.
        if (ioView.*field != kOff && ioView.*field != AllowedByParent(ioView))
            Set(ioView, AllowedByParent(ioView));
    }

    void Switch(PxView& ioView, bool inOn, bool inDraw) const
    {
        const ViewWatch view(&ioView);
        // Acts only when the request crosses between off and not off. Switching on a kPending view
        // changes nothing, since it already waits for its parent; switching it off stores kOff, so
        // that the parent can no longer bring it on.
        if (inOn == (ioView.*field == kOff))
            Set(ioView, inOn ? AllowedByParent(ioView) : kOff);
        if (view)
            ioView.RedrawIfPortBased(inDraw);
    }
};

const PxView::InheritedState PxView::InheritedState::kActivation { &PxView::fActiveState,
    [](PxView& ioView, ViewState inState) { ioView.SetActiveState(inState); } };
const PxView::InheritedState PxView::InheritedState::kEnabling { &PxView::fEnableState,
    [](PxView& ioView, ViewState inState) { ioView.SetEnableState(inState); } };
const PxView::InheritedState PxView::InheritedState::kLayout { &PxView::fLayoutActiveState,
    [](PxView& ioView, ViewState inState) { ioView.fLayoutActiveState = inState; } };

/// Stores a state, and says whether the view thereby came on or went off.
static bool StoreState(ViewState& ioField, ViewState inState)
{
    // Only kOn counts as on. Going from kOn to kPending gives true, but from kPending to kOff
    // gives false: the new value is stored and nobody needs to be told.
    return (std::exchange(ioField, inState) == kOn) != (inState == kOn);
}

void PxView::InheritStates()
{
    const ViewWatch self(this);
    // Each step may run handlers that dispose of the view or unlink it, so the link is tested
    // again before every later step. The first step has no such test: the caller must already have
    // linked the view.
    const auto isLinked = [&] { return self && fParentPane != nullptr; };

    if (fParentPane->IsCompositingEnabled())
        AncestorDrawingModeChanged(kPending, kOn);
    else
        AncestorDrawingModeChanged(kOn, kPending);
    if (isLinked())
        fParentPane->IsVisible() ? AncestorBecomingVisible() : AncestorBecomingHidden();
    for (const InheritedState* state :
        { &InheritedState::kActivation, &InheritedState::kEnabling, &InheritedState::kLayout }) {
        if (isLinked())
            state->Inherit(*this);
    }
}

void PxView::RedrawIfPortBased(bool inDraw)
{
    if (inDraw && !IsCompositingEnabled())
        Draw(kControlNoPart, GetSkPort(), kDrawControlOptionsNone);
}

bool PxView::IsHidden() const
{
    // A pending view defers to its parent, so the nearest ancestor that is not pending decides. A
    // pending view under a kOff parent is hidden; one that is pending all the way to the top is
    // not.
    const PxView* view = this;
    while (view != nullptr && view->fVisibleState == kPending)
        view = view->fParentPane;
    return view != nullptr && view->fVisibleState == kOff;
}

bool PxView::IsPendingVisible() const
{
    // One ancestor that is on or off is enough to make this false.
    return fVisibleState == kPending && (fParentPane == nullptr || fParentPane->IsPendingVisible());
}

void PxView::SetVisibleState(ViewState inState)
{
    // A change between kPending and kOff is stored but goes no further, as the view shows in
    // neither state. Subviews are left to the callers, which walk them in the order they need.
    if (!StoreState(fVisibleState, inState))
        return;
    NoteAreaChanged();
    InvalidateVisRgn();
    if (fFinalized)
        SendVisibilityChanged();
}

void PxView::Show(bool inDraw)
{
    const ViewWatch self(this);
    const bool canShow = fParentPane != nullptr ? fParentPane->IsVisible() : fWindow != nullptr;
    // A subview that is kPending has already asked to be shown and waits for its parent. A view
    // without a parent is tried again whenever it is not visible, so one left pending for want of
    // a window can come on later.
    if (fParentPane != nullptr ? fVisibleState == kOff : !IsVisible()) {
        SetVisibleState(canShow ? kOn : kPending);
        if (self && IsVisible())
            ForEachSubview(&PxView::AncestorBecomingVisible);
        if (self && IsVisible()) {
            if (!fDontInvalidateOnVisChange)
                Invalidate();
            ReportCoverageChanged(false);
        }
    }
    if (self && fFinalized)
        RedrawIfPortBased(inDraw);
}

void PxView::Hide(bool inDraw)
{
    // A pending view does go on from here: it must become kOff, or it would reappear with its
    // parent.
    if (fVisibleState == kOff)
        return;
    const ViewWatch self(this);
    const bool affectedOpaqueShape = MattersToWindowOpacity();

    // Erasing comes before any state changes, while the view still counts as visible.
    if (inDraw && IsVisible() && IsDrawingEnabled()) {
        if (IsCompositingEnabled()) {
            InvalidateBehind();
            ValidateSubtree();
        } else {
            ErasePaneInWindow(this);
        }
    }
    // Subviews go to kPending before this view goes off, the reverse of the order in Show. They
    // keep their wish to be seen, so a later Show brings them back.
    if (self)
        ForEachSubview(&PxView::AncestorBecomingHidden);
    if (self)
        SetVisibleState(kOff);
    if (self)
        ReportCoverageChanged(affectedOpaqueShape);
}

void PxView::AncestorBecomingVisible()
{
    if (fVisibleState != kPending)
        return;
    const ViewWatch self(this);
    SetVisibleState(kOn);
    // A handler told of the change may have hidden the view again, and then its subviews must stay
    // pending.
    if (!self || !IsVisible())
        return;
    Invalidate();
    ForEachSubview(&PxView::AncestorBecomingVisible);
}

void PxView::AncestorBecomingHidden()
{
    if (!IsVisible())
        return;
    const ViewWatch self(this);
    ForEachSubview(&PxView::AncestorBecomingHidden);
    if (self && IsVisible())
        SetVisibleState(kPending);
}

void PxView::SetPendingVisible()
{
    // A view that is off can take the new state directly. One that is on goes the longer way, so
    // that its subviews become pending before it does.
    if (fVisibleState == kOff)
        SetVisibleState(kPending);
    else
        AncestorBecomingHidden();
}

void PxView::SetActiveState(ViewState inState)
{
    // Until the view is finalized its state is stored silently, without events.
    if (!StoreState(fActiveState, inState) || !fFinalized)
        return;
    ReactToChange(kOnActivation);
    IsActive() ? SendControlActivated(this) : SendControlDeactivated(this);
}

void PxView::Activate(bool inDraw)
{
    InheritedState::kActivation.Switch(*this, true, inDraw);
}

void PxView::Deactivate(bool inDraw)
{
    InheritedState::kActivation.Switch(*this, false, inDraw);
}

void PxView::SetEnableState(ViewState inState)
{
    if (!StoreState(fEnableState, inState) || !fFinalized)
        return;
    ReactToChange(kOnEnabling);
    SendControlEnabledStateChanged(this);
}

void PxView::Enable(bool inDraw)
{
    InheritedState::kEnabling.Switch(*this, true, inDraw);
}

void PxView::Disable(bool inDraw)
{
    const ViewWatch self(this);
    // The focus is taken out of the subtree before it is disabled. With no focused view
    // ContainsSubview gets null and answers false.
    if (const WindowRef window = GetWindowRef(); window != nullptr && fEnableState != kOff) {
        if (PxView* const focus = GetFocusForWindow(window); ContainsSubview(focus))
            focus->SetFocusPartInternal(kControlNoPart, false, inDraw, nullptr, kControlFocusNextPart);
    }
    if (self)
        InheritedState::kEnabling.Switch(*this, false, inDraw);
}

void PxView::SetLayoutActiveState(ViewState inState)
{
    // Unlike Switch, this stores the given state as it is, without asking what the parent allows.
    InheritedState::kLayout.Set(*this, inState);
}

ControlPartCode PxView::GetSyntheticHilite() const
{
    // The look is derived, so the raw part survives while a view is inactive or disabled. A view
    // that is both reports kControlInactivePart.
    if (fClickThrough || (IsActive() && IsEnabled()))
        return fRawHilite;
    return IsActive() ? kControlDisabledPart : kControlInactivePart;
}

PxView::HiliteAction PxView::GetHiliteAction(ControlPartCode inHilite) const
{
    if (fClickThrough)
        return kHilite;
    switch (inHilite) {
    case kControlInactivePart: return kDeactivate;
    case kControlDisabledPart: return kDisable;
    // Lifts one obstacle at a time. For a view both inactive and disabled, the first
    // kControlNoPart activates it, the second enables it, and only a third clears the hilite.
    case kControlNoPart: return !IsActive() ? kActivate : !IsEnabled() ? kEnable : kHilite;
    default: return kHilite;
    }
}

void PxView::SetHilite(ControlPartCode inHilite)
{
    switch (GetHiliteAction(inHilite)) {
    case kHilite: return HilitePane(this, inHilite);
    case kActivate: return Activate(true);
    case kDeactivate: return Deactivate(true);
    case kEnable: return Enable(true);
    case kDisable: return Disable(true);
    }
}

OSStatus PxView::HiliteChanged(ControlPartCode inOldPart, ControlPartCode inNewPart)
{
    ReactToChange(kOnHilite);
    return SendControlDefHiliteChanged(this, inOldPart, inNewPart);
}

void HilitePane(PxView* inView, ControlPartCode inHilite)
{
    if (inView->GetIsRoot())
        return;
    const ControlPartCode oldPart = inView->GetRawHilite();
    const ControlPartCode oldLook = inView->GetSyntheticHilite();
    inView->SetRawHilite(static_cast<UInt8>(inHilite));
    // The raw part is stored even when the look stays the same. Part 5 set on an inactive view
    // shows nothing now, but becomes its hilite once the view is active and enabled.
    if (inView->GetSyntheticHilite() == oldLook || !inView->IsFinalized())
        return;

    if (inView->IsCompositingEnabled()) {
        inView->HiliteChanged(oldPart, inHilite);
        return;
    }
    // A view that paints its own background paints over its subviews.
    const OptionBits options = inView->HasClassicFeature(kControlHasSpecialBackground)
        ? kDrawControlOptionsNone
        : kDrawControlOptionsDontDrawSubviews;
    // When the hilite is cleared, the part that was lit is the one to draw: going from part 5 to
    // kControlNoPart draws part 5.
    inView->Draw(inHilite != kControlNoPart ? inHilite : oldPart, inView->GetSkPort(), options);
}
