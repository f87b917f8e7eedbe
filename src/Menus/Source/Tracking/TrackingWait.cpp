// The tracking loop's wait for the user, and what each event means in each track mode.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Clock.h>
#include <Platform/DwContext.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/SketchaCursors.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/ContextualMenus.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/UserFocus.h>

#include <cstdio>
#include <exception>

namespace {

// Waits for one event and turns it into a decision: go on, end with the choice, or cancel.
// IsUserStillTracking makes a TrackingPass for each wait; its Run fetches the event, takes it from
// the queue where that is due, offers it to the current menu and then to the capturing window, and
// applies the rules of the track mode to what neither consumed. A pass keeps only the event and
// its verdict, while the mode, mouse position and dismissal reason live in the MenuSelectData that
// the loop reads in its next pass. Exceptions out of the wait are swallowed unless this flag asks
// for them to be raised again.
bool sReraiseExceptions = false;

/// Tracking drops both kinds of this class.
constexpr OSType kEventClassUser = 'user';
constexpr UInt32 kEventUserFirst = 1;
constexpr UInt32 kEventUserSecond = 2;

constexpr EventTypeSpec kMouseDown { kEventClassMouse, kEventMouseDown };
constexpr EventTypeSpec kMouseUp { kEventClassMouse, kEventMouseUp };
constexpr EventTypeSpec kMouseMoved { kEventClassMouse, kEventMouseMoved };
constexpr EventTypeSpec kMouseDragged { kEventClassMouse, kEventMouseDragged };
constexpr EventTypeSpec kWheelMoved { kEventClassMouse, kEventMouseWheelMoved };
constexpr EventTypeSpec kScroll { kEventClassMouse, kEventMouseScroll };
constexpr EventTypeSpec kDeactivated { kEventClassApplication, kEventAppDeactivated };
constexpr EventTypeSpec kModifiersChanged { kEventClassKeyboard, kEventRawKeyModifiersChanged };
constexpr EventTypeSpec kNoEvent {};

// Wait asks for these in every mode, leaving out only kDeactivated once it has been seen.
constexpr EventTypeSpec kAlwaysAwaited[] = {
    kMouseDown,
    kMouseUp,
    kMouseMoved,
    kMouseDragged,
    kWheelMoved,
    kScroll,
    { kEventClassControl, kEventControlTrackingAreaEntered },
    { kEventClassControl, kEventControlTrackingAreaExited },
    kDeactivated,
    { kEventClassApplication, kEventAppFrontSwitched },
    { kEventClassWindowServer, kDwSEventSystemDefined },
    { kEventClassUser, kEventUserFirst },
    { kEventClassUser, kEventUserSecond },
    kModifiersChanged,
};

/// These stay in the queue until it is known whether the press is a click.
constexpr EventTypeSpec kKeyEvents[] = {
    { kEventClassKeyboard, kEventRawKeyDown },
    { kEventClassKeyboard, kEventRawKeyUp },
    { kEventClassKeyboard, kEventRawKeyRepeat },
};

struct StickyLimits {
    // Reads the current limits for a click: how long the button may be down and how far the mouse
    // may stray.
    StickyLimits() { PxMouseTrackingGetParameters(kMouseParamsSticky, &delay, &slop); }

    EventTime delay = 0;
    PxSize slop {};
};

void SetEventWindow(EventRef ioEvent, WindowRef inWindow, WindowPartCode inPart, Point inGlobalPoint)
{
    SetParam(ioEvent, kEventParamWindowRef, inWindow);
    SetParam(ioEvent, kEventParamWindowPartCode, inPart);
    // Without a window the point stays global.
    if (inWindow != nullptr)
        PlexkitGlobalToWindowPoint(inWindow, &inGlobalPoint);
    SetParam(ioEvent, kEventParamWindowMouseLocation, inGlobalPoint);
}

/// A press that asks for another menu, or starts to drag a window, is the application's once the menus are closed.
void RepostDismissingPress(EventRef inEvent)
{
    const auto where = GetParamOrZero<Point>(inEvent, kEventParamMouseLocation);
    WindowRef window = nullptr;
    const WindowPartCode part = FindWindow(where, &window);
    // The press is dropped unless it hits a title bar or asks for a contextual menu.
    if (part != inDrag && !IsShowContextualMenuEvent(inEvent))
        return;
    // The window, part and local point are written anew from what lies under the press now. Going
    // to the front of the queue, it is handled before events that were already waiting.
    SetEventWindow(inEvent, window, part, where);
    PostEventToQueueInternal(GetMainEventQueue(), inEvent, kEventPriorityFront, true);
}

// Lives for a single event, so the type, the location and the flags start afresh each time. A
// handler may cancel the session during the pass, so both verdicts also look at the session's own
// flag.
class TrackingPass {
public:
    explicit TrackingPass(MenuSelectData& ioData)
        : fData(ioData)
    {
    }

    void Run();
    bool IsTracking() const { return fIsTracking && !fData.canceled; }
    bool IsCanceled() const { return fCancel || fData.canceled; }

private:
    OSStatus Wait();
    void IgnoreException(const char* inDescription);
    bool TakeEvent();
    void TakeKeyEvent();
    void TakeApplicationEvent();
    bool OfferToMenu();
    bool OfferToCapturingWindow();
    void ApplyModeRules();
    void InSelectMode();
    void InStickyMode();
    void InKeyboardMode();
    void PressWithButtonUp(TrackMode inNextMode);
    void TurnWheel();
    void NoteLocation();

    // Needed because Wait leaves the event in the queue.
    void Dequeue() const { RemoveEventFromQueue(GetCurrentEventQueue(), fEvent); }
    BarHit Hit() const { return HitTestBar(fData.rootData, fLocation); }
    bool IsOverMenus(const BarHit& inHit) const
    {
        // The bar itself counts as part of the menus, even between titles, but not for a pop-up.
        return inHit.menu != nullptr || (inHit.inBar && !fData.popUpMenuSelect);
    }

    void End(UInt32 inReason)
    {
        fIsTracking = false;
        // A session that was already cancelled keeps the reason it has.
        if (!fData.canceled)
            fData.dismissalReason = inReason;
    }

    void Cancel(UInt32 inReason)
    {
        End(inReason);
        fCancel = true;
    }

    MenuSelectData& fData;
    Ref<EventRef> fEvent;
    EventTypeSpec fType = kNoEvent; ///< Also for a key that needs nothing more.
    Point fLocation {};
    bool fEventHandled = false;
    bool fIsTracking = true;
    bool fCancel = false;
};

OSStatus TrackingPass::Wait()
{
    std::vector types(std::begin(kAlwaysAwaited), std::end(kAlwaysAwaited));
    if (fData.trackMode != kModeSelect)
        types.insert(types.end(), std::begin(kKeyEvents), std::end(kKeyEvents));
    // A seen deactivation is left in the queue. Were it still asked for, each wait would return at
    // once with the same event.
    if (fData.deactivationSeen)
        std::erase(types, kDeactivated);
    try {
        // The false argument leaves the event in the queue, so that the pass can decide what to
        // take out.
        return AcquireNextEventInMode(
            fData.rlMode, static_cast<UInt32>(types.size()), types.data(), fData.timeout, false, fEvent.Out());
    } catch (const std::exception& exception) {
        IgnoreException(exception.what());
    } catch (...) {
        IgnoreException("unknown");
    }
    // After a swallowed exception this status is neither success nor a timeout, so Run carries on
    // with no event and tracking continues.
    return eventLoopQuitErr;
}

/// Called while an exception from an application's timer or handler is being handled.
void TrackingPass::IgnoreException(const char* inDescription)
{
    PX_REPORT("localException == NULL", nullptr, noErr);
    if (sReraiseExceptions) {
        // The session is cancelled before the exception leaves. The bare throw works only because
        // the callers are inside a catch block.
        _CancelMenuTracking(true);
        throw;
    }
    std::fprintf(stderr, "Menu tracking: ignoring exception '%s' that raised inside runloop\n", inDescription);
}

void TrackingPass::Run()
{
    if (std::exchange(fData.cursorChanged, false))
        InitCursor();
    const OSStatus status = Wait();
    // Only the timeout that ChooseTimeout set for dismissal cancels. One from polling goes on as a
    // pass without an event.
    if (status == eventLoopTimedOutErr && fData.dismissOnTimeout)
        return Cancel(kPxMenuDismissedByTimeout);
    if (status == noErr && CheckEventQueueForUserCancel())
        return Cancel(kPxMenuDismissedByUserCancel);
    // Timers and handlers run inside the wait and may have cancelled the session there.
    if (fData.canceled)
        return;
    if (status == noErr)
        fType = TypeOfEvent(fEvent);
    SetPort(GetMenuTrackingPort());

    if (!TakeEvent() || !IsTracking())
        return;
    // The present mouse position serves events that carry none; a mouse event's own location
    // replaces it, as the mouse may have moved since.
    GetGlobalMouse(&fLocation);
    if (fType.eventClass == kEventClassMouse)
        ReadParam(fEvent, kEventParamMouseLocation, fLocation);
    if (!OfferToMenu() && !OfferToCapturingWindow()) {
        ApplyModeRules();
        NoteLocation();
    }
    // Covers a press that a mode rule ended tracking with as well as one during which the menu's
    // handler cancelled.
    if (fType == kMouseDown && !fIsTracking)
        RepostDismissingPress(fEvent);
}

/// False for an event that means nothing to the menus.
bool TrackingPass::TakeEvent()
{
    switch (fType.eventClass) {
    case kEventClassKeyboard: TakeKeyEvent(); return true;
    case kEventClassApplication: TakeApplicationEvent(); return true;
    case kEventClassMouse: Dequeue(); return true;
    case kEventClassControl:
        // The event was fetched by this wait, so it has to be sent on by hand for the control to
        // get it.
        Dequeue();
        SendEventToEventTarget(fEvent, GetEventDispatcherTarget());
        return false;
    case kEventClassWindowServer:
    case kEventClassUser: Dequeue(); return false;
    // Includes the pass without an event, which must still reach the mode rules: InSelectMode
    // notices there that the button has been held too long.
    default: return true;
    }
}

void TrackingPass::TakeKeyEvent()
{
    Dequeue();
    if (fType == kModifiersChanged) {
        // Takes all the waiting modifier changes and keeps the newest, so that a burst is handled
        // as one.
        while (auto newer = Adopted(AcquireEventFromQueue(GetCurrentEventQueue(), 1, &kModifiersChanged, true)))
            fEvent = std::move(newer);
        ReadParam(fEvent, kEventParamKeyModifiers, fData.keyModifiers);
        DynamicKeyModifierObserver(fData.keyModifiers);
    }
    switch (HandleKeyEvent(fEvent, fData)) {
    case kKeyEventCancel: Cancel(kPxMenuDismissedByUserCancel); break;
    case kKeyEventChoose: End(kPxMenuDismissedBySelection); break;
    // A handled key is kept from the menu by the flag and from the mode rules by the cleared type.
    // A key that was not handled keeps its type, and InStickyMode then cancels on it.
    case kKeyEventHandled: fEventHandled = true; [[fallthrough]];
    case kKeyEventIgnored: fType = kNoEvent; break;
    case kKeyEventNotHandled: break;
    }
}

void TrackingPass::TakeApplicationEvent()
{
    // Such a session cannot outlive a switch, so either application event cancels it and the fade
    // is skipped. The event stays in the queue.
    if (fData.mustBeFront || fData.mustNotSwitch) {
        Cancel(kPxMenuDismissedByAppSwitch);
        fData.doFade = false;
    } else if (fType == kDeactivated) {
        // Left in the queue on purpose; the note makes Wait stop asking for it.
        fData.deactivationSeen = true;
    } else {
        Dequeue();
    }
}

/// True when that ends the pass.
bool TrackingPass::OfferToMenu()
{
    if (fEvent == nullptr || fEventHandled)
        return false;
    const bool toAll = (GetEventAttributes(fEvent) & kEventAttributeSendToAllHandlers) != 0;
    MenuData* menu = fData.currMenu;
    // With no menu open, only an event meant for all handlers is still worth sending, and it goes
    // to the user focus.
    if (menu == nullptr && !toAll)
        return false;
    const OSStatus status = SendEventToEventTargetWithOptions(fEvent,
        menu != nullptr ? _GetMenuEventTarget(menu) : GetUserFocusEventTarget(),
        toAll ? kEventTargetSendToAllHandlers : kEventTargetDontPropagate);
    // A press with which the menu's handler ends tracking still goes on to the application.
    if (fData.canceled) {
        fIsTracking = false;
        return true;
    }
    // A custom menu may have drawn in its own context while handling the event; the flush brings
    // that out now.
    if (menu != nullptr && menu->GetContext() != nullptr && ShouldUseMDEFContextForCustomMenuDrawing())
        DwContextFlush(menu->GetContext());
    // An event for all handlers does not end the pass even when it was handled.
    return status == noErr && !toAll;
}

bool TrackingPass::OfferToCapturingWindow()
{
    const MenuData* menu = fData.captureMenu;
    if (fType.eventClass != kEventClassMouse || menu == nullptr || menu->GetPort() == nullptr)
        return false;
    // Set even for a menu without views, so that the rest of the pass sees the event as belonging
    // to the menu's window.
    SetEventWindow(fEvent, GetWindowFromPort(menu->GetPort()), inContent, fLocation);
    if (!menu->IsBackedByView())
        return false;
    const OSStatus status = SendEventToEventTarget(fEvent, GetEventDispatcherTarget());
    // Only a handled press or release is consumed here. Moves go on to the mode rules, and
    // NoteLocation can record where the mouse is.
    return fData.canceled || (status == noErr && (fType == kMouseDown || fType == kMouseUp));
}

void TrackingPass::ApplyModeRules()
{
    switch (fData.trackMode) {
    case kModeSelect: return InSelectMode();
    case kSticky: return InStickyMode();
    case kKeyboard: return InKeyboardMode();
    case kClassic:
        if (fType == kMouseUp)
            End(kPxMenuDismissedByMouseUp);
        return;
    case kInitial:
        // A press ends a session that began from the bar, but not a pop-up.
        if (fType == kMouseDown && !fData.popUpMenuSelect)
            End(kPxMenuDismissedByMouseDown);
        return;
    }
}

void TrackingPass::InSelectMode()
{
    const StickyLimits limits;
    const EventTime elapsed =
        (fEvent != nullptr ? GetEventTime(fEvent) : GetCurrentEventTime()) - fData.initialEventTime;
    if (fType != kMouseUp) {
        // Held for the full delay, the press is no click any more, and kClassic then ends at the
        // release. Without a start time there is nothing to measure, so the mode stays.
        if (fData.initialEventTime > 0 && elapsed >= limits.delay)
            SetTrackingMode(fData, kClassic);
        return;
    }
    Rect near = MakeRect(fData.startPt.h, fData.startPt.v, fData.startPt.h, fData.startPt.v);
    // Negative insets enlarge the empty rectangle: a press at (100, 50) with a slop of 4 by 4
    // gives 96 to 104 across and 46 to 54 down.
    InsetRect(&near, ToCoordinate(-limits.slop.width), ToCoordinate(-limits.slop.height));
    // A release stamped earlier than the start counts as a click, wherever the mouse is.
    const bool isClick = elapsed < 0 || (elapsed < limits.delay && PtInRect(fLocation, &near));
    // A click leaves the menus up in keyboard mode, from which a mouse move over them leads to the
    // sticky mode. With msLastMenu at 0 the click ends tracking.
    if (isClick && fData.msLastMenu > 0)
        SetTrackingMode(fData, kKeyboard);
    else
        End(kPxMenuDismissedByMouseUp);
}

void TrackingPass::InStickyMode()
{
    if (fType.eventClass == kEventClassKeyboard) {
        Cancel(kPxMenuDismissedByKeyEvent);
    } else if (fType == kMouseDown) {
        // The mode is picked before PressWithButtonUp clears menubarFocus. From the focused bar
        // the press may still turn out to be a click, hence kModeSelect.
        PressWithButtonUp(fData.menubarFocus ? kModeSelect : kClassic);
    } else if (fType == kMouseUp && (fData.options & kMenuSelectSticky) != 0) {
        // A release over a menu chooses and one outside the sticky bounds cancels. Within the
        // bounds, or without any, nothing happens and tracking goes on.
        if (Hit().menu != nullptr)
            End(kPxMenuDismissedBySelection);
        else if (fData.stickyBoundsPtr != nullptr && !PtInRect(fLocation, fData.stickyBoundsPtr))
            Cancel(kPxMenuDismissedByMouseUp);
    } else {
        TurnWheel();
    }
}

void TrackingPass::InKeyboardMode()
{
    // Switched off again in each pass, because a modifier change below turns it on for the next
    // one.
    fData.trackMouse = false;
    PX_CHECK_AS(fType != kMouseDragged, "false");
    if (fType == kMouseDown) {
        PressWithButtonUp(kModeSelect);
    } else if (fType == kMouseMoved) {
        const BarHit hit = Hit();
        // Moving over the title of the menu that is already open does not take control from the
        // keyboard.
        if (IsOverMenus(hit) && !(hit.inBar && hit.menu != nullptr && hit.menu == fData.firstMenu))
            SetTrackingMode(fData, kSticky);
    } else if (fType == kModifiersChanged) {
        // With an item selected, the next pass follows the mouse once, so RunOnePass chooses the
        // item anew under the new modifiers.
        fData.trackMouse = fData.trueResult.itemID != 0;
    } else {
        TurnWheel();
    }
}

void TrackingPass::PressWithButtonUp(TrackMode inNextMode)
{
    if (!IsOverMenus(Hit()))
        return Cancel(kPxMenuDismissedByMouseDown);
    // Leaving the focused bar, this press becomes the start of the session: InSelectMode measures
    // the time and distance of a click from here.
    if (std::exchange(fData.menubarFocus, false)) {
        fData.initialEventTime = GetEventTime(fEvent);
        fData.startPt = fLocation;
    }
    SetTrackingMode(fData, inNextMode);
}

void TrackingPass::TurnWheel()
{
    if (fType == kWheelMoved) {
        HandleMouseWheel(fData, fEvent);
    } else if (fType == kScroll) {
        // A scroll event is used only for the event it carries; without one it is ignored.
        if (const auto wrapped = GetParamOrZero<EventRef>(fEvent, kEventParamEventRef))
            HandleMouseWheel(fData, wrapped);
    }
}

void TrackingPass::NoteLocation()
{
    // Any event that still has a type counts as user activity, and so does a mouse that moved
    // without one.
    if (fType != kNoEvent || !EqualPt(fLocation, fData.lastMousePt))
        fData.lastUserEvent = TickCount();
    // FollowMouse works from this point, so it stays put while the keyboard is in control.
    if (fType.eventClass == kEventClassMouse && fData.trackMouse)
        fData.currPt = fLocation;
    fData.lastMousePt = fLocation;
}

}

bool IsUserStillTracking(MenuSelectData& ioData, bool& outCancel)
{
    TrackingPass pass(ioData);
    // A session that is already cancelled must not wait, since the event might never come; the
    // pass then just reports the cancel.
    if (!ioData.canceled)
        pass.Run();
    outCancel = pass.IsCanceled();
    return pass.IsTracking();
}

void _SetMenuTrackingShouldReraiseBzExceptions(Boolean inReraise)
{
    // One flag for the whole process, read when an exception reaches the wait, so a change also
    // affects a session that is running.
    sReraiseExceptions = inReraise;
}

Boolean _GetMenuTrackingShouldReraiseBzExceptions()
{
    return sReraiseExceptions;
}
