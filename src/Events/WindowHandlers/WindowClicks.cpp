// What the mouse does once it has reached a window: activation, click-through, the frame's widgets and the wheel.

#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Events/EventDispatcher.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Events/WindowHandlers/WindowHandlerSteps.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Source/WindowActivation.h"

#include <Platform/Files.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/ContextualMenus.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Types.h>
#include <Plexa/Views.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowProxy.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

/// Marks a wheel event while it is on its way up from a view, so that it is not handed down again.
constexpr EventParamName kEventParamStopWheel = 'stop';

// Null means that the lookup failed or that no view lies under the mouse. HandleWindowClick then
// falls back on the root view, while the other callers give up on the view.
ControlRef ViewUnderMouse(WindowRef inWindow, EventRef inEvent)
{
    ControlRef view = nullptr;
    PX_VERIFY(PxViewGetViewForMouseEvent(PxViewGetRoot(inWindow), inEvent, &view));
    return view;
}

// A null view counts as one that takes no focus. HandleBasicMouseEvent relies on this when it
// passes no view to AdjustUserFocus.
bool GetsFocusOnClick(ControlRef inView)
{
    UInt32 features = 0;
    return inView != nullptr && GetControlFeatures(inView, &features) == noErr && (features & kControlGetsFocusOnClick);
}

Point GlobalLocationOf(EventRef inEvent)
{
    return GetParamOrZero<Point>(inEvent, kEventParamMouseLocation);
}

// The attributes come from whatever ModalTargetOrSelf returns, which need not be the clicked
// window itself. A window that passes is treated as being in front even while the application is
// suspended.
bool WorksInBackground(WindowRef inWindow)
{
    return ExpectedWindowAttributes(ModalTargetOrSelf(inWindow)) & kWindowUtilityAttribute;
}

// Both zoom parts map to one event kind, so HandleRegionClick has to look the exact part up again.
// A part without a kind, such as inDesk, gives no value, and HandleWindowClick then reports the
// click as not handled.
std::optional<UInt32> EventKindOfPart(WindowPartCode inPart)
{
    switch (inPart) {
    case inContent: return kEventWindowClickContentRgn;
    case inDrag: return kEventWindowClickDragRgn;
    case inGrow: return kEventWindowClickResizeRgn;
    case inGoAway: return kEventWindowClickCloseRgn;
    case inZoomIn:
    case inZoomOut: return kEventWindowClickZoomRgn;
    case inCollapseBox: return kEventWindowClickCollapseRgn;
    case inProxyIcon: return kEventWindowClickProxyIconRgn;
    case inToolbarButton: return kEventWindowClickToolbarButtonRgn;
    case inStructure: return kEventWindowClickStructureRgn;
    default: return std::nullopt;
    }
}

OSStatus HandleClickAsPxView(WindowRef inWindow, EventRef inEvent)
{
    const ControlRef view = ViewUnderMouse(inWindow, inEvent);
    if (view == nullptr)
        return eventNotHandledErr;
    // Without compositing, a click that reaches only the content view is declined, so that
    // HandleClickInContent can go on to send kEventWindowHandleContentClick. If the content view
    // can't be found, content stays null and matches nothing, because view is known to be non-null
    // here.
    if (!_TestWindowAttribute(inWindow, kWindowCompositingAttribute)) {
        ControlRef content = nullptr;
        PxViewFindByID(PxViewGetRoot(inWindow), kPxViewWindowContentID, &content);
        if (view == content)
            return eventNotHandledErr;
    }
    return PxViewClick(view, inEvent);
}

// The click travels with the activation request only if the view wanted to handle it; otherwise
// null goes in its place. An event already marked with kEventParamMouseForcedActivation makes no
// second request and only clears pending activation events from the main queue.
void ActivateApplicationForClick(WindowRef inWindow, EventRef inEvent, bool inHandlesClick)
{
    // This click has asked once already, and the application is still in the background.
    constexpr EventTypeSpec kActivated { kEventClassApplication, kEventAppActivated };
    if (GetParamOrZero<bool>(inEvent, kEventParamMouseForcedActivation))
        FlushEventsMatchingListFromQueue(GetMainEventQueue(), 1, &kActivated);
    else
        ForceActivate(inWindow, inHandlesClick ? inEvent : nullptr);
}

// Settles activation first, then keyboard focus, and only then delivers the click. The result is
// noErr when the click is used up by activation, even though no view has seen it.
OSStatus HandleWindowClick(WindowRef inWindow, WindowPartCode inPart, EventRef inEvent)
{
    const bool isInFront = !IsAppSuspended() || WorksInBackground(inWindow);
    ControlRef view = ViewUnderMouse(inWindow, inEvent);
    if (view == nullptr)
        view = PxViewGetRoot(inWindow);
    // This answer stands if the view doesn't supply one: the window is activated and the click
    // goes no further.
    ClickActivationResult answer = kActivateAndIgnoreClick;
    _PxViewGetClickActivation(view, inEvent, isInFront && IsActiveWindowOfGroup(inWindow), &answer);

    bool handlesClick = answer == kActivateAndHandleClick || answer == kDoNotActivateAndHandleClick;
    if (answer == kActivateAndIgnoreClick || answer == kActivateAndHandleClick) {
        // The exchange hands the old value to the call and leaves handlesClick false. With
        // kActivateAndHandleClick in a background application, the call receives true, yet this
        // pass still ends with noErr below and doesn't deliver the click.
        if (!isInFront)
            ActivateApplicationForClick(inWindow, inEvent, std::exchange(handlesClick, false));
        else if (WindowRef modal = nullptr; IsWindowModalTarget(inWindow, &modal))
            _RequestWindowSelection(modal, inContent, 0);
        else
            _RequestWindowSelection(inWindow, inPart, ModifiersOf(inEvent));
    }
    // Activation can run handlers that dispose of the window, so it has to be checked before
    // anything below uses it again.
    if (!IsValidWindowPtr(inWindow))
        return noErr;

    // Focus is adjusted even for a click that is then ignored.
    AdjustUserFocus(inWindow, view);
    if (!handlesClick)
        return noErr;
    // In a compositing window the views receive the click directly, whatever part was hit. In
    // other windows the part becomes a window event of its own, which HandleRegionClick can
    // answer.
    if (_TestWindowAttribute(inWindow, kWindowCompositingAttribute))
        return HandleClickAsPxView(inWindow, inEvent);
    const auto kind = EventKindOfPart(inPart);
    return kind ? SendEventFromMouseDown(inWindow, *kind, inEvent) : eventNotHandledErr;
}

/// A release that names its window is the basic handler's only when that window is the one under the mouse.
bool IsUnderTheMouse(EventRef inMouseUp, WindowRef inWindow, Point inWhere)
{
    if (!HasParam(inMouseUp, kEventParamWindowRef))
        return true;
    WindowRef under = nullptr;
    FindWindow(inWhere, &under);
    return under == inWindow;
}

// The count must be exactly 2, so the third release of a triple click doesn't trigger the title
// bar action again.
bool IsTitleBarDoubleClick(EventRef inMouseUp, WindowPartCode inPart)
{
    return (inPart == inDrag || inPart == inProxyIcon) && GetParamOrZero<UInt32>(inMouseUp, kEventParamClickCount) == 2;
}

/// A smooth scroll and its plain companion take turns: the window's later handlers first, and then the view.
OSStatus HandleMouseWheel(WindowRef inWindow, EventHandlerCallRef inCall, EventRef ioEvent)
{
    const ControlRef view = ViewUnderMouse(inWindow, ioEvent);
    if (view == nullptr || !IsControlEnabled(view))
        return eventNotHandledErr;

    // HandleStandardMouseEvent declines a wheel event that carries this mark. Without it, an event
    // the view passes up to the window would be sent down to the same view again. The scope guard
    // takes the mark off on each way out.
    SetParam(ioEvent, kEventParamStopWheel, true);
    const ScopeExit unmark([=] { RemoveEventParameter(ioEvent, kEventParamStopWheel); });
    const auto paired = Retained(GetParamOrZero<EventRef>(ioEvent, kEventParamEventRef));
    // A plain event that names a smooth scroll sends that scroll to the view in its own place. An
    // event without a companion goes to the view as it is.
    if (paired == nullptr || GetEventKind(ioEvent) != kEventMouseScroll)
        return SendEventToEventTarget(paired != nullptr ? paired.Get() : ioEvent, GetControlEventTarget(view));

    // The link back to the scroll lasts only while the later handlers run. A companion dispatched
    // during that call finds the scroll here and passes it to the view; the scroll still bears its
    // stop mark then, since the guard runs only on return. Removing the link afterwards keeps the
    // two events from going on referring to each other.
    SetParam(paired, kEventParamEventRef, ioEvent);
    const OSStatus result = CallNextEventHandler(inCall, ioEvent);
    RemoveEventParameter(paired, kEventParamEventRef);
    return result;
}

// Gives the point in global coordinates when the compatibility switch asks for them, and otherwise
// in the local coordinates of the window's port.
Point ContextualClickPoint(WindowRef inWindow, EventRef inEvent)
{
    if (ShouldPassGlobalCoordsToHandleControlContextualMenuClick())
        return ExpectedParam<Point>(inEvent, kEventParamMouseLocation);
    const auto exact = GetParamOrZero<PxPoint>(inEvent, kEventParamWindowMouseLocation);
    // Rounding down keeps a point in the pixel that contains it on both sides of zero: 10.7
    // becomes 10, and -0.5 becomes -1, where plain truncation would give 0.
    Point where = ToSkPoint({ std::floor(exact.x), std::floor(exact.y) });
    PlexkitWindowToLocalPoint(GetWindowPort(inWindow), &where);
    return where;
}

OSStatus HandleContextualClick(WindowRef inWindow, EventRef inEvent)
{
    const ControlRef view = ViewUnderMouse(inWindow, inEvent);
    _RequestWindowSelection(inWindow, inContent, 0);
    if (view != nullptr && IsControlEnabled(view)) {
        Boolean menuDisplayed = false;
        const OSStatus result =
            HandleControlContextualMenuClick(view, ContextualClickPoint(inWindow, inEvent), &menuDisplayed);
        // noErr alone doesn't settle the click: the view must also have displayed a menu. noErr
        // without a menu and eventNotHandledErr both go on to the window's own contextual menu
        // event, while any other error ends the search and is returned.
        if (result == noErr ? menuDisplayed : result != eventNotHandledErr)
            return result;
    }
    return SendEventFromMouseDown(inWindow, kEventWindowContextualMenuSelect, inEvent);
}

// Tries the views first and the window's content click event last. A contextual click that neither
// a view nor the window takes therefore still arrives as kEventWindowHandleContentClick.
OSStatus HandleClickInContent(WindowRef inWindow, EventRef inEvent)
{
    const OSStatus result = IsShowContextualMenuEvent(inEvent) ? HandleContextualClick(inWindow, inEvent)
                                                               : HandleClickAsPxView(inWindow, inEvent);
    return result != eventNotHandledErr ? result
                                        : SendEventFromMouseDown(inWindow, kEventWindowHandleContentClick, inEvent);
}

// TrackBox follows the mouse until the button is released, and the action is sent only if the
// release is still inside the widget. With the option key down, the kind for all windows is sent
// instead; the modifiers go along in both cases.
void GenerateWindowButtonClickAction(
    WindowRef inWindow, EventRef inEvent, WindowPartCode inPart, UInt32 inKind, UInt32 inKindForAllWindows)
{
    const UInt32 modifiers = ModifiersOf(inEvent);
    if (TrackBox(inWindow, GlobalLocationOf(inEvent), inPart))
        SendWindowEvent(inWindow, modifiers & optionKey ? inKindForAllWindows : inKind, 0, nullptr, modifiers);
}

bool IsPathSelectClick(WindowRef inWindow, EventRef inEvent)
{
    return IsWindowHilited(inWindow) && IsWindowPathSelectEvent(inWindow, inEvent);
}

// The path menu is tried first, and only for a highlighted window that has a proxy icon. If it
// doesn't take the click, the window is dragged, unless the attributes can't be read or include
// kWindowAsyncDragAttribute.
void HandleDragClick(WindowRef inWindow, EventRef inEvent)
{
    IconRef icon = nullptr;
    if (IsPathSelectClick(inWindow, inEvent) && GetWindowProxyIcon(inWindow, &icon) == noErr
        && HandleClickInPathSelect(inWindow, GetEventTime(inEvent)))
        return;
    if (WindowAttributes attributes = 0;
        GetWindowAttributes(inWindow, &attributes) == noErr && !(attributes & kWindowAsyncDragAttribute))
        DragWindow(inWindow, GlobalLocationOf(inEvent), nullptr);
}

/// The icon doubles as a handle for the window.
void HandleProxyClick(WindowRef inWindow, EventRef inEvent)
{
    const Point where = GlobalLocationOf(inEvent);
    if ((IsPathSelectClick(inWindow, inEvent) && HandleClickInPathSelect(inWindow, GetEventTime(inEvent)))
        || HandleClickInProxy(inWindow, where, inEvent))
        return;
    // Neither the path menu nor an icon drag took the click, so it is sent on as a drag region
    // click. Going through the window's event target lets its other handlers see the drag before
    // HandleDragClick does the work. The original mouse event is copied across for them.
    const auto drag = Adopted(BuildWindowEvent(inWindow, kEventWindowClickDragRgn, 0, &where, 0));
    PX_REQUIRE(drag != NULL, nullptr);
    PX_VERIFY(CopyEventParameter(inEvent, drag, kEventParamMouseEvent));
    SendEventToEventTarget(drag, GetWindowEventTarget(inWindow));
}

void SendProxyDragEvent(WindowRef inWindow, UInt32 inKind, EventTime inWhen, DragRef inDrag)
{
    const auto event = Adopted(BuildWindowEvent(inWindow, inKind, inWhen, nullptr, 0));
    PX_REQUIRE(event != NULL, nullptr);
    PX_VERIFY(SetParam(event, kEventParamDragRef, inDrag));
    SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
}

}

// Presses in the content go to HandleTSMMouseDownLogic first, and only those it leaves unhandled
// reach HandleWindowClick. Kinds other than a press or a release are treated as wheel events.
OSStatus HandleStandardMouseEvent(EventHandlerCallRef inCall, EventRef inEvent)
{
    WindowRef window = nullptr;
    WindowPartCode part = inDesk;
    FindWindowAndPartFromMouseEvent(inEvent, &window, &part);
    const UInt32 kind = GetEventKind(inEvent);
    // Releases are dealt with before the window is required, so one outside any window is quietly
    // reported as not handled. A title bar part implies that a window was found.
    if (kind == kEventMouseUp)
        return IsTitleBarDoubleClick(inEvent, part)
            ? HandleTitleBarAction(window, GlobalLocationOf(inEvent), ModifiersOf(inEvent))
            : eventNotHandledErr;

    PX_REQUIRE(window != NULL, nullptr, eventNotHandledErr);
    if (kind != kEventMouseDown)
        return HasParam(inEvent, kEventParamStopWheel) ? eventNotHandledErr : HandleMouseWheel(window, inCall, inEvent);
    const OSStatus result = part == inContent ? HandleTSMMouseDownLogic(window, inEvent) : eventNotHandledErr;
    return result != eventNotHandledErr ? result : HandleWindowClick(window, part, inEvent);
}

// Does less than the standard handler: it answers title bar double-clicks, clicks that activate a
// background application, and the collapse and toolbar buttons. Other presses are left unhandled,
// though they may still move the user focus.
OSStatus HandleBasicMouseEvent(EventHandlerCallRef inCall, EventRef inEvent)
{
    const auto where = GetParam<Point>(inEvent, kEventParamMouseLocation);
    PX_REQUIRE(where && HasParam(inEvent, kEventParamKeyModifiers), nullptr, eventNotHandledErr);
    WindowRef window = nullptr;
    WindowPartCode part = inDesk;
    FindWindowAndPartFromMouseEvent(inEvent, &window, &part);
    if (!IsValidWindowPtr(window))
        return eventNotHandledErr;

    if (GetEventKind(inEvent) == kEventMouseUp) {
        if (!IsTitleBarDoubleClick(inEvent, part) || !IsUnderTheMouse(inEvent, window, *where))
            return eventNotHandledErr;
        // The double-click counts as handled whatever the action returns, unlike in
        // HandleStandardMouseEvent, which passes the status on.
        HandleTitleBarAction(window, *where, ModifiersOf(inEvent));
        return noErr;
    }

    OSStatus result = eventNotHandledErr;
    if (IsAppSuspended() && !WorksInBackground(window))
        result = HandleWindowClick(window, part, inEvent);
    else if (part == inCollapseBox)
        result = HandleStandardMouseEvent(inCall, inEvent);

    if (part == inToolbarButton) {
        // A click that has been handled has been tracked to its release.
        if (result != eventNotHandledErr)
            return result;
        // Tracking has used up the press, so a release outside the button also counts as handled.
        // Otherwise another handler could act on a click that is already over.
        return TrackBox(window, *where, part) ? SendEventFromMouseDown(window, kEventWindowToolbarSwitchMode, inEvent)
                                              : noErr;
    }
    // A focus window that releases its focus automatically gives it up when another window is
    // clicked. The clicked window is checked again because the handlers above may have disposed of
    // it. With no view named, AdjustUserFocus can still refuse, for instance if the clicked window
    // isn't active.
    const WindowRef focus = GetUserFocusWindow();
    if (focus != nullptr && focus != window && IsValidWindowPtr(window)
        && ScopeOfWindow(window) == kWindowActivationScopeAll && _PxWindowAutoReleasesFocus(focus))
        AdjustUserFocus(window, nullptr);
    return result;
}

// Content and structure clicks return what their handlers report. The other regions return noErr
// even when tracking ends without an action, because the press has been consumed.
OSStatus HandleRegionClick(WindowRef inWindow, EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kEventWindowClickContentRgn: return HandleClickInContent(inWindow, inEvent);
    case kEventWindowClickStructureRgn: return HandleClickAsPxView(inWindow, inEvent);
    case kEventWindowClickDragRgn: HandleDragClick(inWindow, inEvent); break;
    case kEventWindowClickProxyIconRgn: HandleProxyClick(inWindow, inEvent); break;
    case kEventWindowClickResizeRgn: ResizeWindow(inWindow, GlobalLocationOf(inEvent), nullptr, nullptr); break;
    case kEventWindowClickCollapseRgn:
        // An already collapsed window isn't tracked here, but its click still counts as handled.
        if (!IsWindowCollapsed(inWindow))
            GenerateWindowButtonClickAction(
                inWindow, inEvent, inCollapseBox, kEventWindowCollapse, kEventWindowCollapseAll);
        break;
    case kEventWindowClickCloseRgn:
        GenerateWindowButtonClickAction(inWindow, inEvent, inGoAway, kEventWindowClose, kEventWindowCloseAll);
        break;
    case kEventWindowClickZoomRgn: {
        WindowRef hit = nullptr;
        // The click event no longer tells inZoomIn from inZoomOut, and TrackBox needs the exact
        // part, so FindWindow works it out again from the mouse location.
        GenerateWindowButtonClickAction(
            inWindow, inEvent, FindWindow(GlobalLocationOf(inEvent), &hit), kEventWindowZoom, kEventWindowZoomAll);
        break;
    }
    case kEventWindowClickToolbarButtonRgn:
        // The same kind is passed twice, so the option key doesn't change what this button sends.
        GenerateWindowButtonClickAction(
            inWindow, inEvent, inToolbarButton, kEventWindowToolbarSwitchMode, kEventWindowToolbarSwitchMode);
        break;
    default: return eventNotHandledErr;
    }
    return noErr;
}

OSStatus DoControlClick(EventRef inEvent)
{
    const auto control = GetParamOrZero<ControlRef>(inEvent, kEventParamDirectObject);
    const WindowRef window = GetControlOwner(control);
    ControlRef root = nullptr;
    ControlRef focus = nullptr;
    GetRootControl(window, &root);
    GetKeyboardFocus(window, &focus);

    auto where = GetParamOrZero<PxPoint>(inEvent, kEventParamWindowMouseLocation);
    // Null as the source view stands for the window, so this turns window coordinates into the
    // control's own, which the part lookup and the click tracking below both expect.
    PxViewConvertPoint(&where, nullptr, control);
    if (ControlPartCode part = kControlNoPart;
        PxViewGetPartHit(control, &where, &part) == noErr && part != kControlNoPart) {
        // Focus moves before tracking starts, so the control already has it while its click is
        // handled. A control that already has the focus is left alone, which keeps its current
        // focus part.
        if (control != focus && GetsFocusOnClick(control))
            SetKeyboardFocus(window, control, part);
        HandleControlClick(control, ToSkPoint(where), static_cast<UInt16>(ModifiersOf(inEvent)), kControlOwnAction);
    }
    // Any control other than the root counts as having handled the click, even if no part was hit.
    // The root declines, so a click on bare window background can go on to other handlers.
    return root != nullptr && control != root ? noErr : +eventNotHandledErr;
}

// Does nothing if the window already has the user focus. A window of independent scope takes it
// only for a view that accepts focus on a click; one of scope all must be active; other scopes
// never take it here.
void AdjustUserFocus(WindowRef inWindow, ControlRef inView)
{
    if (GetUserFocusWindow() == inWindow)
        return;
    const WindowActivationScope scope = ScopeOfWindow(inWindow);
    if (scope == kWindowActivationScopeIndependent && GetsFocusOnClick(inView))
        SetUserFocusWindow(inWindow);
    if (scope != kWindowActivationScopeAll || !IsWindowActive(inWindow))
        return;

    // When the clicked window shares its activation with the active one, a click on something that
    // takes no focus, such as a plain button, leaves the focus where it is.
    const WindowRef active = ActiveNonFloatingWindow();
    if (active != nullptr && active != inWindow && SharedActivation(inWindow, active) && !GetsFocusOnClick(inView))
        return;
    WindowRef modal = nullptr;
    // A window blocked by a modal one yields the focus to that modal window.
    SetUserFocusWindow(IsWindowModalTarget(inWindow, &modal) ? modal : inWindow);
}

// The copy keeps the mouse event's parameters, such as location and modifiers, under a new class
// and kind. The direct object becomes the window, and the original event is attached so that
// handlers can still reach it.
OSStatus SendEventFromMouseDown(WindowRef inWindow, UInt32 inKind, EventRef inMouseEvent)
{
    const auto event = Adopted(CopyEventAs(nullptr, inMouseEvent, kEventClassWindow, inKind));
    PX_REQUIRE(event != NULL, nullptr, eventNotHandledErr);
    SetParam(event, kEventParamDirectObject, inWindow);
    PX_VERIFY(SetParam(event, kEventParamMouseEvent, inMouseEvent));
    return SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
}

OSStatus HandleTitleBarAction(WindowRef inWindow, Point inWhere, UInt32 inModifiers)
{
    // A double-click outside the title bar region is declined. The test is skipped when the window
    // can't report its regions or the lookup fails, and the action then goes ahead.
    if (UInt32 features = 0;
        GetWindowFeatures(inWindow, &features) == noErr && (features & kWindowCanGetWindowRegion)) {
        const OwnedRegion titleBar;
        if (GetWindowRegion(inWindow, kWindowTitleBarRgn, titleBar) == noErr && !PtInRgn(inWhere, titleBar))
            return eventNotHandledErr;
    }
    // If the user's setting isn't to minimize, or the window has no collapse box, nothing happens
    // and the double-click still counts as handled.
    if (GetWindowDoubleClickAction() == kWindowDoubleClickActionMinimize
        && _TestWindowAttribute(inWindow, kWindowCollapseBoxAttribute)) {
        // The collapse box is shown pressed while the event is being handled, as if it had been
        // clicked itself.
        _HiliteWindowWidget(inWindow, inCollapseBox, true);
        SendWindowEvent(inWindow, inModifiers & optionKey ? kEventWindowCollapseAll : kEventWindowCollapse, 0, &inWhere,
            inModifiers);
        _HiliteWindowWidget(inWindow, inCollapseBox, false);
    }
    return noErr;
}

// Returns false if no drag could begin or if the user turned out to want to move the window;
// HandleProxyClick then starts a window drag. Any other outcome, including a failed drag, counts
// as handled.
bool HandleClickInProxy(WindowRef inWindow, Point inWhere, EventRef inEvent)
{
    const OwnedRegion outline;
    DragRef drag = nullptr;
    if (BeginWindowProxyDrag(inWindow, &drag, outline) != noErr)
        return false;
    SendProxyDragEvent(inWindow, kEventWindowProxyBeginDrag, GetEventTime(inEvent), drag);
    const OSStatus status = TrackWindowProxyFromExistingDrag(inWindow, inWhere, drag, outline);
    // The end event carries the drag reference, so it has to go out before EndWindowProxyDrag
    // finishes with the drag.
    SendProxyDragEvent(inWindow, kEventWindowProxyEndDrag, 0, drag);
    EndWindowProxyDrag(inWindow, drag);
    return status != errUserWantsToDragWindow;
}

// Returns true once the path menu has been put up, whether or not anything was chosen, so that the
// callers don't start a drag as well.
bool HandleClickInPathSelect(WindowRef inWindow, EventTime inWhen)
{
    Ref<MenuRef> menu;
    const auto event = Adopted(BuildWindowEvent(inWindow, kEventWindowPathSelect, inWhen, nullptr, 0));
    if (event != nullptr && SendEventToEventTarget(event, GetWindowEventTarget(inWindow)) == noErr)
        menu = Retained(ExpectedParam<MenuRef>(event, kEventParamMenuRef));

    // Without a menu from a handler, the window must at least have a proxy file. The file is only
    // a test here: its value isn't used, and the menu is passed on as null.
    if (FSSpec file {}; menu == nullptr && GetWindowProxyFSSpec(inWindow, &file) != noErr)
        return false;
    SInt32 menuResult = 0;
    WindowPathSelect(inWindow, menu, &menuResult);
    return true;
}
