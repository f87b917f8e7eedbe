// A click, real or simulated, from the mouse-down to the toggled value, the hit and the command.
#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/Input/ViewTracking.h"
#include "Controls/Source/ViewMessages.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Plexa/ContextualMenus.h>
#include <Plexa/EventLoop.h>
#include <Plexa/UserFocus.h>

namespace {

// A tick is a sixtieth of a second, so eight ticks keep a simulated press highlighted for about
// 0.13 seconds.
constexpr EventTime kSimulatedPressTime = TicksToEventTime(8);

/// Toggles the value and announces the hit. Returns the part, or none when somebody took the hit.
ControlPartCode FinishClick(const ViewWatch& inView, ControlPartCode inPart, UInt32 inModifiers)
{
    // No part means that the press was let go outside or never landed, so neither value nor hit
    // follows.
    if (inPart == kControlNoPart)
        return inPart;
    // The watch is tested again after the question, because the handler that answers it may
    // dispose of the view. The value changes before the hit is announced, so hit handlers already
    // read the new one.
    if (SInt32 value = 0; inView && inView->GetAutoToggleValue(inPart, &value) == noErr && inView)
        SetControl32BitValue(inView->GetControlRef(), value);
    // NotifyControlHit also covers the command: noErr from either of them turns the result into no
    // part. When the view is gone or nobody answered, the caller still gets the part that was
    // clicked.
    if (inView && inView->NotifyControlHit(inPart, inModifiers) == noErr)
        return kControlNoPart;
    return inPart;
}

// Highlights through the watch and draws at once, without waiting for the next window update.
// SimulateHitSelf needs this, since the press would otherwise not show before it is released.
void ShowHiliteNow(const ViewWatch& inView, ControlPartCode inPart)
{
    // The press's highlight only: no part must not make a view active or enabled that went inactive or disabled.
    if (inView)
        HilitePane(inView.Get(), inPart);
    // Setting the highlight can run handlers, so the view is looked up again before it is drawn.
    // Only a compositing view is rendered here.
    if (inView && inView->IsCompositingEnabled())
        _PxViewRender(inView->GetControlRef(), kDrawControlOptionsValidateDraw, nullptr);
}

// Makes a control event of the given kind that keeps the mouse event's parameters, with this view
// as the direct object. The result is null when the copy fails, and each caller must test for
// that.
Ref<EventRef> CopyAsClick(EventRef inMouseEvent, UInt32 inKind, const PxView& inView)
{
    auto click = Adopted(CopyEventAs(nullptr, inMouseEvent, kEventClassControl, inKind));
    if (click != nullptr)
        SetParam(click, kEventParamDirectObject, inView.GetControlRef());
    return click;
}

OSStatus SendContextualClick(PxView& ioView, EventRef inMouseEvent)
{
    const Ref<EventRef> click = CopyAsClick(inMouseEvent, kEventControlContextualMenuClick, ioView);
    // A failed copy answers noErr, which Click takes as handled, so no ordinary click follows.
    PX_REQUIRE(click != nullptr, "CantCloneEvent", noErr);
    PX_REQUIRE_PARAM(PxPoint, where, "CantGetMouseLocation", inMouseEvent, kEventParamWindowMouseLocation);
    // The copy still carries the window location. The control's mouse location is given in the
    // view's own coordinates, so the point is converted before it is stored.
    ioView.ConvertPointFromView(where, nullptr);
    PX_TRY(SetParam(click, kEventParamMouseLocation, where), "CantSetMouseLocation");
    return SendEventToEventTarget(click, ioView.GetEventTarget());
}

}

bool PxView::IsCurrentlyClickable(bool inIgnoreActiveState) const
{
    // An enabled view is required in each case. Visibility can be waived by the tracking switch,
    // and activity by the caller or by fClickThrough. A disabled view with click-through is
    // therefore still not clickable.
    return (IsVisible() || ShouldIgnoreVisibilityForControlTracking()) && IsEnabled()
        && (inIgnoreActiveState || fClickThrough || IsActive());
}

// Turns a mouse-down into a control event for the view's own target. A contextual click is offered
// first, and becomes an ordinary click only when nobody handled it.
OSStatus PxView::Click(EventRef inEvent)
{
    const bool contextual = IsShowContextualMenuEvent(inEvent);
    if (contextual) {
        const ViewWatch self(this);
        const OSStatus status = SendContextualClick(*this, inEvent);
        // Any answer but eventNotHandledErr ends the click, errors included. The view is tested as
        // well, because a menu handler may have removed it and the lines below use it.
        if (status != eventNotHandledErr || !self)
            return status;
    }
    const Ref<EventRef> click = CopyAsClick(inEvent, kEventControlClick, *this);
    // The two checks differ only in their result: after an unhandled contextual click a failed
    // copy leaves the event unhandled, while for a plain click it counts as dealt with.
    PX_REQUIRE(click != nullptr || !contextual, "CantMakeClickEvent", eventNotHandledErr);
    PX_REQUIRE(click != nullptr, "CantCloneEvent", noErr);
    return SendEventToEventTarget(click, GetEventTarget());
}

// Does the work of a click event: finds the part, moves the keyboard focus if the view wants that,
// then tracks the mouse. A view that cannot be clicked answers noErr, so the click is used up
// there.
OSStatus PxView::ClickSelf(EventRef inEvent)
{
    if (!IsCurrentlyClickable(false))
        return noErr;
    PX_REQUIRE_PARAM(PxPoint, where, "CantGetMouseLocation", inEvent, kEventParamWindowMouseLocation);
    PX_REQUIRE_PARAM(UInt32, modifiers, "CantGetKeyModifiers", inEvent, kEventParamKeyModifiers);
    ConvertPointFromView(where, nullptr);

    const ViewWatch self(this);
    // The hit test runs handlers, hence the watch made just before it and the test just after.
    const ControlPartCode part = GetPartHit(where);
    if (part == kControlNoPart || !self)
        return noErr;

    OSStatus status = noErr;
    // Focus moves before tracking starts, and not at all when the view already has it. A refusal
    // does not stop the click, but its status is what the caller gets.
    if (HasClassicFeature(kControlGetsFocusOnClick) && GetFocusForWindow(GetWindowRef()) != this)
        status = SetKeyboardFocus(GetWindowRef(), GetControlRef(), part);
    if (self)
        ClickInternal(where, modifiers, kControlOwnAction, inEvent, false);
    return status;
}

ControlPartCode PxView::ClickInternal(const PxPoint& inWhere, UInt32 inModifiers, ControlActionUPP inAction,
    EventRef inMouseEvent, bool inTrackInactiveControls)
{
    // The flag waives only the active state. A disabled view is refused here whatever the caller
    // passes.
    if (!IsCurrentlyClickable(inTrackInactiveControls))
        return kControlNoPart;

    const ViewWatch self(this);
    // kControlOwnAction is a marker and not a callable procedure, so it is replaced by the view's
    // own action before tracking begins.
    const ControlActionUPP action = inAction == kControlOwnAction ? fControlAction : inAction;
    ControlPartCode part = kControlNoPart;
    // Track receives the address of the modifiers, so the hit below is announced with whatever it
    // leaves there. If tracking fails, the part is returned without a toggle, hit or command.
    if (PX_VERIFY(Track(inWhere, &inModifiers, action, inMouseEvent, &part), "ControlTrackNotHandled") != noErr)
        return part;
    return FinishClick(self, part, inModifiers);
}

OSStatus PxView::ContextualMenuClick(const PxPoint& inPoint)
{
    // The handler gets the point twice, in view coordinates as given and in window coordinates, so
    // the copy is converted and the caller's point stays as it was.
    PxPoint inWindow = inPoint;
    ConvertPointToView(inWindow, nullptr);
    return DefinitionEvent(this, kEventControlContextualMenuClick)
        .WithMouse(inPoint)
        .With("CantStuffMouseLocation", kEventParamWindowMouseLocation, inWindow)
        .Ask();
}

OSStatus PxView::SimulateClick(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    if (!IsCurrentlyClickable(false))
        return noErr;
    DefinitionEvent event(this, kEventControlSimulateClick);
    PX_PROPAGATE(event.WithPart(inPart).With("CantStuffModifiers", kEventParamKeyModifiers, inModifiers).Ask());
    // A handler may answer without the part: that is reported, and the click still succeeded.
    if (outPart != nullptr)
        PX_VERIFY(ReadParam(event, kEventParamControlPart, *outPart));
    return noErr;
}

// The same ending as a real click, but with SimulateHit in place of mouse tracking. FinishClick
// takes the watch, because the handlers of the hit may have disposed of the view.
OSStatus PxView::SimulateClickSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    const ViewWatch self(this);
    ControlPartCode partHit = kControlNoPart;
    PX_TRY(SimulateHit(inPart, inModifiers, &partHit), "CantSimulateHit");
    StoreIfWanted(outPart, FinishClick(self, partHit, inModifiers));
    return noErr;
}

OSStatus PxView::SimulateHit(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    return SendControlSimulateHit(this, inPart, inModifiers, outPart);
}

OSStatus PxView::SimulateHitSelf(ControlPartCode inPart, UInt32, ControlPartCode* outPart)
{
    const ViewWatch self(this);
    ShowHiliteNow(self, inPart);
    // The event loop runs during the press, so timers and other handlers can fire and even remove
    // the view. What follows therefore goes through the watch.
    RunCurrentEventLoop(kSimulatedPressTime);
    ShowHiliteNow(self, kControlNoPart);

    if (const ControlActionUPP action = self ? fControlAction : nullptr; IsCallableAction(action)) {
        // The part passed to the action starts as the pressed one, and the view may replace it. A
        // view that does not answer leaves it unchanged.
        ControlPartCode actionPart = inPart;
        SendControlDefGetActionProcPart(this, inPart, 0, &actionPart, nullptr);
        if (self)
            InvokeControlActionUPP(GetControlRef(), actionPart, action);
    }
    StoreIfWanted(outPart, inPart);
    return noErr;
}

OSStatus PxView::GetAutoToggleValue(ControlPartCode inPart, SInt32* outValue)
{
    return SendControlDefGetAutoToggleValue(this, inPart, outValue);
}

// Computes the next value without setting it; FinishClick does that. Off becomes on and on becomes
// off, and any value other than on, such as a mixed one, becomes on. A radio button that is
// already on answers eventNotHandledErr, so clicking it again changes nothing.
OSStatus PxView::GetAutoToggleValueSelf(ControlPartCode, SInt32* outValue)
{
    const bool isOn = GetValue() == kViewValueOn;
    if (!HasFeature(kControlAutoToggles) || (isOn && HasFeature(kControlHasRadioBehavior)))
        return eventNotHandledErr;
    *outValue = isOn ? kViewValueOff : kViewValueOn;
    return noErr;
}

OSStatus PxView::NotifyControlHit(ControlPartCode inPart, UInt32 inModifiers)
{
    const ViewWatch self(this);
    const OSStatus status = SendControlHit(this, inPart, inModifiers);
    // The command follows only when no handler took the hit, the view survived and it has a
    // command ID. Otherwise the hit's status is the answer, eventNotHandledErr included.
    if (status != eventNotHandledErr || !self || fCommandID == 0)
        return status;
    if ((fAttributes & kPxViewAttributeSendCommandToUserFocus) == 0)
        return SendControlCommand(this, fCommandID, inModifiers);

    // With the attribute set, the command goes through general command processing and not to the
    // view itself. It names the control it came from, so a handler elsewhere can tell the source.
    PxCommand command { kPxCommandFromControl, fCommandID };
    command.control = GetControlRef();
    return ProcessPxCommandWithModifiers(&command, inModifiers);
}
