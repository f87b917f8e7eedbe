// The calls that hand a click or a key to a view, or ask it what a click would do.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/ViewMessages.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Events/EventDispatcher.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/InputState.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Windows.h>

namespace {

// Hands clicks and keys to views, and works out whether a click should activate a window and also
// be handled. Most calls check the view and pass straight to its methods. The activation question
// has its own path: a default answer is chosen from the view's state, then the view is asked by
// event, and the window is asked if the view leaves the event unhandled. The answer travels by
// reference through both questions, so an unhandled one leaves the default standing.
OSStatus AskViewForActivation(
    PxView& ioView, EventRef inMouseEvent, bool inWindowIsActive, ClickActivationResult& ioResult)
{
    const UInt32 kind = inWindowIsActive ? kEventControlGetActiveClickActivation : kEventControlGetClickActivation;
    const auto event = Adopted(CopyEventAs(nullptr, inMouseEvent, kEventClassControl, kind));
    PX_REQUIRE(event != nullptr, "CantCreateControlEvent", memFullErr);
    // A location that can't be found doesn't stop the question. The event is still sent, only
    // without the location being set here.
    if (const auto where = MouseInView(ioView, event); PX_CHECK(where))
        PX_VERIFY(SetParam(event, kEventParamMouseLocation, *where));
    PX_VERIFY(SetParam(event, kEventParamDirectObject, ioView.GetControlRef()));

    // In a compositing window the event stays with the view. If the view doesn't handle it, the
    // caller puts the question to the window with an event of the window's own class.
    const EventTargetOptions options =
        ioView.IsWindowCompositing() ? EventTargetOptions { kEventTargetDontPropagate } : 0;
    const OSStatus status = SendEventToEventTargetWithOptions(event, ioView.GetEventTarget(), options);
    // An unhandled event is an ordinary outcome, so it is returned before PX_TRY can treat it as a
    // failure. The caller takes it as the sign to ask the window.
    if (status == eventNotHandledErr)
        return status;
    PX_TRY(status, "CantSendControlEvent");
    return ReadParam(event, kEventParamClickActivation, ioResult);
}

// Asks with a window event, built from the same mouse event. It goes to the view's target when
// there is a view, and to the window's target otherwise. With neither, the event counts as
// unhandled and ioResult keeps its value.
OSStatus AskWindowForActivation(
    ControlRef inView, EventRef inMouseEvent, bool inWindowIsActive, ClickActivationResult& ioResult)
{
    const UInt32 kind = inWindowIsActive ? kEventWindowGetActiveClickActivation : kEventWindowGetClickActivation;
    const auto event = Adopted(CopyEventAs(nullptr, inMouseEvent, kEventClassWindow, kind));
    PX_REQUIRE(event != nullptr, "CantCreateWindowEvent", memFullErr);

    // Window and part are found from the original mouse event, and start as null and zero in case
    // the search finds nothing.
    WindowRef window = nullptr;
    WindowPartCode part = 0;
    FindWindowAndPartFromMouseEvent(inMouseEvent, &window, &part);
    SetParam(event, kEventParamDirectObject, window);
    SetParam(event, kEventParamWindowDefPart, part);
    if (inView != nullptr)
        SetParam(event, kEventParamControlRef, inView);

    EventTargetRef target = GetControlEventTarget(inView);
    if (target == nullptr && window != nullptr)
        target = GetWindowEventTarget(window);
    if (target == nullptr)
        return eventNotHandledErr;
    PX_PROPAGATE(SendEventToEventTarget(event, target));
    return ReadParam(event, kEventParamClickActivation, ioResult);
}

}

OSStatus PxViewClick(PxViewRef inView, EventRef inEvent)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(inEvent != nullptr, "InvalidEvent", paramErr);
    return view->Click(inEvent);
}
PX_CATCH(memFullErr)

OSStatus _PxViewClickSelf(PxViewRef inView, EventRef inEvent)
try {
    return PxViewClick(inView, inEvent);
}
PX_CATCH(memFullErr)

OSStatus PxViewSimulateClick(
    PxViewRef inView, PxViewPartCode inPart, UInt32 inModifiers, PxViewPartCode* outPartClicked)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    return view->SimulateClick(inPart, inModifiers, outPartClicked);
}
PX_CATCH(memFullErr)

ControlPartCode TrackControl(ControlRef inControl, Point inStart, ControlActionUPP inAction)
try {
    PX_REQUIRE_VIEW(view, inControl, "exception_TrackControl_InvalidControlRef", kControlNoPart);
    // The modifiers are read from the keyboard at the time of the call, whereas HandleControlClick
    // takes those its caller recorded with the click.
    return view->ClickInternal(ToPxPoint(inStart), GetCurrentKeyModifiers(), inAction, nullptr, true);
}
PX_CATCH(ControlPartCode {})

ControlPartCode HandleControlClick(ControlRef inControl, Point inStart, UInt16 inModifiers, ControlActionUPP inAction)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kControlNoPart);
    return view->ClickInternal(ToPxPoint(inStart), inModifiers, inAction, nullptr, true);
}
PX_CATCH(ControlPartCode {})

OSStatus HandleControlContextualMenuClick(ControlRef inControl, Point inWhere, Boolean* outMenuDisplayed)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(outMenuDisplayed != nullptr, "InvalidMenuDisplayedPtr", paramErr);
    *outMenuDisplayed = false;
    const OSStatus status = view->ContextualMenuClick(ToPxPoint(inWhere));
    *outMenuDisplayed = status == noErr;
    // No menu is not an error: an unhandled click gives noErr with outMenuDisplayed false. Any
    // other failure is returned as it is, also with false.
    return status == eventNotHandledErr ? noErr : status;
}
PX_CATCH(memFullErr)

ControlPartCode HandleControlKey(ControlRef inControl, SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kControlNoPart);
    // A control that doesn't claim focus support never gets the key message, and the answer is the
    // same as for a key that hit no part.
    if (!view->HasClassicFeature(kControlSupportsFocus))
        return kControlNoPart;

    // The port is saved before the clip is changed, and the two are put back in reverse order when
    // the function returns, after the definition has handled the key.
    const SavedPort savedPort(view->GetSkPort());
    const UsingAggregateClip clip(view, false);
    ControlKeyDownRec key { inModifiers, inKeyCode, inCharCode };
    // Starts as no part, so a definition that writes no result reports that nothing was hit.
    PxRefCon part = kControlNoPart;
    SendControlDefArbitraryMessage(view, kControlMsgKeyDown, MessageParam(&key), &part);
    return static_cast<ControlPartCode>(part);
}
PX_CATCH(ControlPartCode {})

OSStatus _PxViewGetClickActivation(
    PxViewRef inView, EventRef inEvent, Boolean inWindowIsActive, ClickActivationResult* outResult)
try {
    PX_REQUIRE(outResult != nullptr, "InvalidActivationResultPtr", paramErr);
    PxView* const view = PxView::FindPxView(inView);
    // An enabled view takes the click in an active window, but in an inactive one only if it also
    // allows click-through. For example, an enabled view without click-through in an inactive
    // window starts from kActivateAndIgnoreClick.
    const bool takesClick = view != nullptr && view->IsEnabled() && (inWindowIsActive || view->GetClickThrough());
    *outResult = takesClick ? kActivateAndHandleClick : kActivateAndIgnoreClick;

    OSStatus status = eventNotHandledErr;
    if (view != nullptr)
        status = AskViewForActivation(*view, inEvent, inWindowIsActive, *outResult);
    // Reached both when there is no view and when the view left its event unhandled. Any other
    // failure from the view skips the window and is returned.
    if (status == eventNotHandledErr)
        status = AskWindowForActivation(inView, inEvent, inWindowIsActive, *outResult);
    // If nobody answered, the default chosen above is the result, and the call succeeds.
    return status == eventNotHandledErr ? noErr : status;
}
PX_CATCH(memFullErr)

OSStatus GetControlClickActivation(
    ControlRef inControl, Point inWhere, UInt16 inModifiers, ClickActivationResult* outResult)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", paramErr);
    PX_REQUIRE(outResult != nullptr, "InvalidActivationResultPtr", paramErr);
    PxPoint where = ToPxPoint(inWhere);
    PxPoint global {};
    // The global point is worked out first, because the next step changes where in place and the
    // local coordinates are then gone.
    PX_PROPAGATE(view->LocalToGlobalPoint(where, &global));
    view->ConvertPointToView(where, nullptr);

    Ref<EventRef> event;
    PX_TRY(CreateMouseEvent(kEventMouseDown, 0, global, inModifiers, event.Out()), "CantCreateMouseEvent");
    const WindowRef window = view->GetWindowRef();
    PX_TRY(SetParam(event, kEventParamWindowRef, window), "CantAddWindowToEvent");
    SetParam(event, kEventParamWindowMouseLocation, where);
    // A mouse event that names its window names the part too, as one that the dispatcher routed does: the window's
    // handlers answer by the part that the click lands in.
    WindowPartCode part = inDesk;
    // The converted point is used for the hit test as well as for the event's window location, so
    // the two agree. Without a window the part stays inDesk.
    if (window != nullptr)
        _FindWindowPartHit(window, ToSkPoint(where), &part);
    SetParam(event, kEventParamWindowPartCode, part);
    // The window is taken as inactive, so the default is to handle the click only for an enabled
    // view with click-through.
    return _PxViewGetClickActivation(inControl, event, false, outResult);
}
PX_CATCH(memFullErr)

OSStatus _GetControlClickThrough(ControlRef inControl, Boolean* outClickThrough)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kInvalidViewErr);
    PX_REQUIRE(outClickThrough != nullptr, "InvalidParamter", paramErr);
    *outClickThrough = view->GetClickThrough();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _SetControlClickThrough(ControlRef inControl, Boolean inClickThrough)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kInvalidViewErr);
    view->SetClickThrough(inClickThrough);
    return noErr;
}
PX_CATCH(memFullErr)
