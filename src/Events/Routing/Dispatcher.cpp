// The event dispatcher: the target that gets every event of a loop, and passes it to the object that it is for.

#include "Events/EventDispatcher.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Routing/SoleTarget.h"
#include "Events/Tracking/MouseTracking.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TBObjects/PxObjectInternal.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Process/AutoreleasePool.h"

#include <Platform/KyBase.h>
#include <Plexa/Application.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/Menus.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/MouseTrackingRegions.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/Windows.h>

namespace {

/// Set on an event once its buttons or modifiers have been recorded.
constexpr EventAttributes kEventAttributeStateTaken = 1u << 31;

EventRef sCurrentEvent = nullptr;
std::optional<UInt32> sCurrentKeyModifiers;
/// The buttons as of the last press, kept when the state is dropped: a press without a chord changes only its own.
UInt32 sCurrentButtonState = 0;
bool sCurrentButtonStateValid = false;
WindowRef sLastMouseDownWindow = nullptr;

/// Makes an event of the user's the current one for the length of a dispatch.
class [[nodiscard]] ScopedCurrentEvent {
public:
    explicit ScopedCurrentEvent(EventRef inEvent)
        : fEvent(Retained(IsUserInputEvent(inEvent) ? inEvent : nullptr))
        , fCurrent(sCurrentEvent, fEvent != nullptr ? inEvent : sCurrentEvent)
    {
        if (fEvent != nullptr)
            UpdateCurrentEventState(inEvent);
    }

private:
    const Ref<EventRef> fEvent;
    const ScopedValue<EventRef> fCurrent;
};

UInt32 ButtonStateAfter(EventRef inEvent, bool inIsDown)
{
    if (const auto chord = GetParam<UInt32>(inEvent, kEventParamMouseChord))
        return *chord;
    const UInt32 bit = BitOfButton(ExpectedParam<EventMouseButton>(inEvent, kEventParamMouseButton));
    return inIsDown ? sCurrentButtonState | bit : sCurrentButtonState & ~bit;
}

bool IsPartOfWindow(WindowPartCode inPart)
{
    return inPart == inDesk || (inPart >= inContent && inPart <= inZoomOut)
        || (inPart >= inCollapseBox && inPart <= inToolbarButton) || inPart == inStructure;
}

/// Motion becomes the window's chance to change the cursor. Any other event stays as it is.
OSStatus PromoteMouseToCursorChangeEvent(EventRef inEvent, WindowRef inWindow, Ref<EventRef>& outEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    if (kind != kEventMouseMoved && kind != kEventMouseEntered && kind != kEventMouseExited) {
        outEvent = Retained(inEvent);
        return noErr;
    }
    outEvent = Adopted(CopyEventAs(nullptr, inEvent, kEventClassWindow, kEventWindowCursorChange));
    return outEvent != nullptr ? SetParam(outEvent, kEventParamDirectObject, inWindow) : memFullErr;
}

OSStatus HandleMouseEventForWindow(WindowRef inWindow, EventRef inEvent, WindowPartCode inPart)
{
    const UInt32 kind = GetEventKind(inEvent);
    if ((kind == kEventMouseDown || kind == kEventMouseUp) && !IsAppSuspended()) {
        if (const OSStatus result = HandlePossibleModalClick(inWindow, inEvent, inPart); result != eventNotHandledErr)
            return result;
    }

    const OSStatus result = SendEventToEventTarget(inEvent, GetWindowEventTarget(inWindow));
    if (result == eventNotHandledErr && inPart == inContent && IsValidWindowPtr(inWindow))
        return HandleTSMMouseDownLogic(inWindow, inEvent);
    return result;
}

/// A mouse event that found its window by the hit test is given that window, its part and where in it the event
/// happened, as the window server's events have them, so that the window's handlers and views can read them. When
/// the window's place cannot be read, the event is answered with why rather than given a point that is not in it.
OSStatus AddFoundWindow(EventRef ioEvent, WindowRef inWindow, WindowPartCode inPart)
{
    if (HasParam(ioEvent, kEventParamWindowRef))
        return noErr;
    auto where = GetParamOrZero<PxPoint>(ioEvent, kEventParamMouseLocation);
    PX_PROPAGATE(PlexkitGlobalToWindowPxPoint(inWindow, &where));
    SetParam(ioEvent, kEventParamWindowRef, inWindow);
    SetParam(ioEvent, kEventParamWindowMouseLocation, where);
    SetParam(ioEvent, kEventParamWindowPartCode, inPart);
    return noErr;
}

OSStatus HandleCrossing(EventRef inEvent)
{
    MouseTrackingRef region = nullptr;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamMouseTrackingRef, typeMouseTrackingRef, region));
    const EventTargetRef target = GetMouseTrackingEventTargetRef(region);
    if (!PX_CHECK_MESSAGE(
            target != nullptr, "target != NULL", "HandleMouseEvent: ignoring an obsolete mouse-tracking event"))
        return noErr;
    return SendEventToEventTarget(inEvent, target);
}

OSStatus HandleMouseEvent(EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    if (kind == kEventMouseEntered || kind == kEventMouseExited)
        return HandleCrossing(inEvent);

    const auto tabletKind = GetParamOrZero<UInt32>(inEvent, kEventParamTabletEventType);
    if (TSMIsScrivaWithMouseEnabled() || tabletKind == kEventTabletPoint || tabletKind == kEventTabletProximity) {
        if (const OSStatus result = TSMProcessTabletEvent(inEvent); result != eventNotHandledErr)
            return result;
    }

    WindowRef window = nullptr;
    WindowPartCode part = inDesk;
    FindWindowAndPartFromMouseEvent(inEvent, &window, &part);
    if (part == inMenuBar)
        return SendEventToEventTarget(inEvent, GetMenuBarEventTarget());
    // The window may have gone while the event waited in the queue.
    if (IsPartOfWindow(part) && window != nullptr && IsValidWindowPtr(window)) {
        PX_PROPAGATE(AddFoundWindow(inEvent, window, part));
        return HandleMouseEventForWindow(window, inEvent, part);
    }
    return SendEventToEventTarget(inEvent, GetApplicationEventTarget());
}

OSStatus RouteByClass(EventRef inEvent, EventTargetOptions inOptions)
{
    const auto sendTo = [&](EventTargetRef inTarget) {
        return SendEventToEventTargetWithOptions(inEvent, inTarget, inOptions);
    };
    switch (GetEventClass(inEvent)) {
    case kEventClassMouse: return HandleMouseEvent(inEvent);
    case kEventClassKeyboard: return HandleKeyboardEvent(inEvent, inOptions);
    case kEventClassTextInput: return HandleTextInputEvent(inEvent);
    case kEventClassWindow:
        return sendTo(GetWindowEventTarget(ExpectedParam<WindowRef>(inEvent, kEventParamDirectObject)));
    case kEventClassControl:
        return sendTo(GetControlEventTarget(ExpectedParam<ControlRef>(inEvent, kEventParamDirectObject)));
    case kEventClassMenu: return sendTo(GetMenuEventTarget(ExpectedParam<MenuRef>(inEvent, kEventParamDirectObject)));
    case kEventClassTablet: return HandleTabletEvent(inEvent);
    case kEventClassScriva: return HandleScrivaEvent(inEvent);
    case kEventClassTSMDocumentAccess: return HandleTSMDocumentAccessEvent(inEvent);
    default: return sendTo(GetApplicationEventTarget());
    }
}

OSStatus ToolboxEventDispatcherHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    const ScopedAutoreleasePool pool;
    const ScopedCurrentEvent current(inEvent);

    const EventAttributes attributes = GetEventAttributes(inEvent);
    const EventTargetOptions usual = attributes & kEventAttributeSendToAllHandlers ? +kEventTargetSendToAllHandlers : 0;
    const auto options = GetParam<EventTargetOptions>(inEvent, kEventParamPostOptions).value_or(usual);

    for (const EventParamName name : { kEventParamEventTarget, kEventParamPostTarget }) {
        if (const auto target = GetParamOrZero<EventTargetRef>(inEvent, name))
            return SendEventToEventTargetWithOptions(inEvent, target, options);
    }
    if (attributes & kEventAttributeMonitored) {
        return SendEventToEventTargetWithOptions(
            inEvent, GetEventMonitorTarget(), kEventTargetDontPropagate | kEventTargetSendToAllHandlers);
    }
    return RouteByClass(inEvent, options);
}

struct PxEventDispatcher final : PxObject {
    using PxObject::PxObject;

    static OSStatus SetUp(EventTargetRef inTarget)
    {
        return SetEventTargetDefaultHandler(inTarget, ToolboxEventDispatcherHandler, nullptr);
    }
};

}

EventTargetRef GetEventDispatcherTarget()
try {
    const EventTargetRef target = GetSoleTarget<PxEventDispatcher>("dispatcher");
    PX_CHECK_AS(target != nullptr, "gDispatcher != NULL");
    return target;
}
PX_CATCH(nullptr)

OSStatus ToolboxEventDispatcher(EventRef inEvent)
try {
    // Without the dispatcher, which memory was too short to make, no handler has seen the event: the classic calls
    // then hand it back to the application instead of counting it as taken.
    const EventTargetRef dispatcher = GetEventDispatcherTarget();
    if (dispatcher == nullptr)
        return eventNotHandledErr;
    const ScopedCurrentEvent current(inEvent);
    return SendEventToEventTarget(inEvent, dispatcher);
}
PX_CATCH(memFullErr)

Boolean PlexkitEventDispatcher(EventRef inEvent)
try {
    return ToolboxEventDispatcher(inEvent) == noErr;
}
PX_CATCH(false)

void DispatchEventsWhile(const bool& inRunning)
{
    while (inRunning) {
        const ScopedAutoreleasePool pool;
        Ref<EventRef> event;
        if (_AcquireNextEvent(0, nullptr, kEventDurationForever, true, event.Out()) == noErr)
            PlexkitEventDispatcher(event);
    }
}

OSStatus UpdateCurrentEventState(EventRef inEvent)
{
    // Every event taken comes by here, and only some of the mouse's and the keyboard's change the state.
    const OSType eventClass = GetEventClass(inEvent);
    if ((eventClass != kEventClassMouse && eventClass != kEventClassKeyboard)
        || (GetEventAttributes(inEvent) & kEventAttributeStateTaken) != 0)
        return noErr;

    const bool isDown = IsEvent(inEvent, kEventClassMouse, kEventMouseDown);
    if (IsEvent(inEvent, kEventClassKeyboard, kEventRawKeyModifiersChanged)) {
        sCurrentKeyModifiers = ModifiersOf(inEvent);
    } else if (isDown || IsEvent(inEvent, kEventClassMouse, kEventMouseUp)) {
        sCurrentButtonState = ButtonStateAfter(inEvent, isDown);
        sCurrentButtonStateValid = true;
        sLastMouseDownWindow =
            isDown ? GetParam<WindowRef>(inEvent, kEventParamWindowRef).value_or(sLastMouseDownWindow) : nullptr;
    } else {
        return noErr;
    }
    return ChangeEventAttributes(inEvent, kEventAttributeStateTaken, 0);
}

EventRef GetCurrentEvent()
{
    return sCurrentEvent;
}

UInt32 GetCurrentEventKeyModifiers()
try {
    if (!sCurrentKeyModifiers)
        sCurrentKeyModifiers = GetCurrentKeyModifiers();
    return *sCurrentKeyModifiers;
}
PX_CATCH(UInt32 {})

UInt32 GetCurrentEventButtonState()
try {
    if (!sCurrentButtonStateValid) {
        sCurrentButtonState = GetCurrentButtonState();
        sCurrentButtonStateValid = true;
    }
    return sCurrentButtonState;
}
PX_CATCH(UInt32 {})

UInt32 _GetCurrentEventButtonState()
try {
    return GetCurrentEventButtonState();
}
PX_CATCH(UInt32 {})

void InvalidateCurrentButtonAndModifiersState()
{
    sCurrentKeyModifiers.reset();
    sCurrentButtonStateValid = false;
}

WindowRef GetLastMouseDownWindow()
{
    return sLastMouseDownWindow;
}

OSStatus FindWindowAndPartFromMouseEvent(EventRef inEvent, WindowRef* outWindow, WindowPartCode* outPart)
{
    PX_CHECK(GetEventClass(inEvent) == kEventClassMouse);
    WindowRef window = nullptr;
    const WindowPartCode part = ReadParam(inEvent, kEventParamWindowRef, window) == noErr
        ? ExpectedParam<WindowPartCode>(inEvent, kEventParamWindowPartCode)
        : FindWindow(GetParamOrZero<Point>(inEvent, kEventParamMouseLocation), &window);
    StoreIfWanted(outWindow, window);
    StoreIfWanted(outPart, part);
    return noErr;
}

OSStatus HandleTSMMouseDownLogic(WindowRef inWindow, EventRef inEvent)
{
    if (HasParam(inEvent, kEventParamMouseSeenByTextServices))
        return eventNotHandledErr;
    SetParam(inEvent, kEventParamMouseSeenByTextServices, true);

    Boolean isInInlineRegion = false;
    TSMIsEventInsideWindowInlineRegion(inEvent, inWindow, &isInInlineRegion);
    Ref<EventRef> event;
    if (PX_VERIFY(PromoteMouseToCursorChangeEvent(inEvent, inWindow, event), "CouldntPromoteEvent") != noErr)
        return eventNotHandledErr;

    const OSStatus result = isInInlineRegion ? TSMProcessMouseEvent(event) : eventNotHandledErr;
    if (result == eventNotHandledErr && event != inEvent)
        return SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
    return result;
}
