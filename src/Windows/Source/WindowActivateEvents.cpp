// A window's update, activate and deactivate events, and the news that the active window has changed.
// Each is made once and posted again and again, so that the queue never holds two of a kind.

#include "Windows/Source/WindowActivateEvents.h"

#include "Events/EventDispatcher.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowSystemProperties.h"
#include "Windows/Source/WindowVisibility.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/WindowGroups.h>
#include <Plexa/WindowOrder.h>

namespace {

bool IsQueued(EventRef inEvent)
{
    return inEvent != nullptr && IsEventInQueue(GetCurrentWindowContext()->GetMainEventQueue(), inEvent);
}

void Withdraw(EventRef inEvent)
{
    if (IsQueued(inEvent))
        RemoveEventFromQueue(GetCurrentWindowContext()->GetMainEventQueue(), inEvent);
}

/// The stored event, out of the queue and with the present time, or else a new one for the window to keep.
EventRef RenewedEvent(const WindowData* inWindow, EventRef inStored, UInt32 inKind)
{
    if (inStored == nullptr) {
        PX_VERIFY_AS(CreateWindowEvent(inKind, 0, inWindow->GetWindowRef(), &inStored), "err == 0 ");
    } else {
        Withdraw(inStored);
        SetEventTime(inStored, GetCurrentEventTime());
    }
    return inStored;
}

bool TakesUpdateEvents(const WindowData* inWindow)
{
    ByteCount size = 0;
    return !inWindow->HasAttribute(kWindowNoUpdatesAttribute | kWindowCompositingAttribute)
        || GetWindowSystemPropertySize(inWindow->GetWindowRef(), kWindowAlwaysPostsUpdatesTag, &size) == noErr;
}

/// A window that waits for a sheet or a dialog is activated through that.
WindowData* ActivationTargetOf(WindowData* inWindow)
{
    WindowRef modalWindow = nullptr;
    WindowData* const modal =
        IsWindowModalTarget(inWindow->GetWindowRef(), &modalWindow) ? GetWindowData(modalWindow) : nullptr;
    const bool isUp = modal != nullptr
        && (modal->IsVisible()
            || WindowIsInvisibleOnlyForThisReason(modal->GetLatentVisible(), kWindowLatentVisibleAppHidden));
    return isUp ? modal : inWindow;
}

void UpdateActiveWindow(WindowData* inWindow, bool inActive)
{
    WindowContext* const context = inWindow->GetContext();
    WindowData* const target = ActivationTargetOf(inWindow);
    ActivatePlatformWindow(target, inActive);
    if (inActive && target->GetScope() == kWindowActivationScopeAll) {
        context->SetActiveWindow(target);
        SetFrontPlatformWindow(target, true);
        SetUserFocusWindow(target->GetWindowRef());
    } else if (!inActive && context->GetActiveWindow() == inWindow) {
        context->SetActiveWindow(nullptr);
        SetFrontPlatformWindow(nullptr, true);
    }
}

/// The other windows of its group, if they share its activation.
std::vector<WindowWatch> ActivationPartnersOf(const WindowData* inWindow)
{
    std::vector<WindowWatch> partners;
    const WindowGroupRef group = inWindow->GetGroup();
    if (group == nullptr || !TestWindowGroupAttributes(group, kWindowGroupAttrSharedActivation))
        return partners;
    const ItemCount count = CountWindowGroupContents(group, kWindowGroupContentsReturnWindows);
    for (UInt32 index = 1; index <= count; ++index) {
        WindowRef partner = nullptr;
        if (PX_VERIFY(GetIndexedWindow(group, index, 0, &partner)) == noErr && partner != inWindow->GetWindowRef())
            partners.emplace_back(GetWindowData(partner));
    }
    return partners;
}

void ActivatePartners(const WindowData* inWindow, bool inActive, bool inDisableUpdatesForHighlight)
{
    const WindowContext* const context = inWindow->GetContext();
    const WindowData* const activeWindow = context->GetActiveWindow();
    for (const WindowWatch& watch : ActivationPartnersOf(inWindow)) {
        WindowData* const partner = watch.Get();
        if (partner != nullptr && partner->IsHighlighted() != inActive)
            HiliteAndActivateWindow(partner, inActive, false, inDisableUpdatesForHighlight);
    }
    PX_CHECK_AS(context->GetActiveWindow() == activeWindow, "windowContext->GetActiveWindow() == activeWindow");
}

}

OSStatus PostUpdateEvent(WindowData* inWindow, RgnHandle inRegion)
{
    PX_REQUIRE_AS(inWindow != nullptr, "window != NULL", nullptr, OSStatus { paramErr });
    if (!TakesUpdateEvents(inWindow))
        return noErr;
    PX_CHECK_AS(inWindow->IsVisible(), "window->IsVisible()");
    PX_REQUIRE_AS(inRegion != nullptr, "rgnToUpdate != NULL", nullptr, OSStatus { paramErr });
    if (EmptyRgn(inRegion))
        return noErr;

    UnionRgn(inWindow->GetUpdateRegion(), inRegion, inWindow->GetUpdateRegion());
    PX_PROPAGATE(SkError());
    inWindow->GetContext()->InvalidateUpdateSearchPosition();
    if (inWindow->GetWindowPic() != nullptr) {
        DrawWindowPic(inWindow->GetWindowRef());
    } else if (!IsQueued(inWindow->GetUpdateEvent())) {
        inWindow->SetUpdateEvent(RenewedEvent(inWindow, inWindow->GetUpdateEvent(), kEventWindowUpdate));
        if (inWindow->GetUpdateEvent() != nullptr)
            PostEventToQueue(inWindow->GetEventQueue(), inWindow->GetUpdateEvent(), kEventPriorityLow);
    }
    return noErr;
}

OSStatus ClearUpdateEvent(WindowData* inWindow, RgnHandle inValidRegion)
{
    const RgnHandle pending = inWindow->GetUpdateRegion();
    if (EmptyRgn(pending))
        return noErr;
    if (inValidRegion != nullptr)
        DiffRgn(pending, inValidRegion, pending);
    else
        SetEmptyRgn(pending);
    PX_PROPAGATE(SkError());
    if (EmptyRgn(pending))
        Withdraw(inWindow->GetUpdateEvent());
    return noErr;
}

Boolean CheckUpdate(EventRecord* outEvent)
try {
    WindowContext* const context = GetCurrentWindowContext();
    WindowData* data = context->GetUpdateSearchPosition();
    for (data = data != nullptr ? data : context->GetWindowListHead(); data != nullptr; data = data->GetNextWindow()) {
        if (EmptyRgn(data->GetUpdateRegion()))
            continue;
        if (data->GetWindowPic() != nullptr) {
            DrawWindowPic(data->GetWindowRef());
            continue;
        }
        outEvent->what = updateEvt;
        outEvent->message = reinterpret_cast<uintptr_t>(data->GetWindowRef());
        context->SetUpdateSearchPosition(data);
        return true;
    }
    return false;
}
PX_CATCH(false)

Boolean CheckForNewUpdates(EventRecord*)
{
    return false;
}

Boolean GetNextWindowActivateEvent(WindowRef*, Boolean*, Boolean)
{
    return false;
}

void PostActivateEvent(WindowData* inWindow, bool inActive)
{
    if (inWindow->HasAttribute(kWindowNoActivatesAttribute))
        return;
    Withdraw(inActive ? inWindow->GetDeactivateEvent() : inWindow->GetActivateEvent());
    if (inActive)
        inWindow->SetActivateEvent(RenewedEvent(inWindow, inWindow->GetActivateEvent(), kEventWindowActivated));
    else
        inWindow->SetDeactivateEvent(RenewedEvent(inWindow, inWindow->GetDeactivateEvent(), kEventWindowDeactivated));
    const Ref<EventRef> event = Retained(inActive ? inWindow->GetActivateEvent() : inWindow->GetDeactivateEvent());
    if (event == nullptr)
        return;

    const WindowWatch watch(inWindow);
    const OSStatus status =
        SendEventToEventTargetWithOptions(event, inWindow->GetEventTarget(), kEventTargetSendToAllHandlers);
    if (watch.IsGone())
        return;
    if (status == eventNotHandledErr)
        _PostEventToTarget(
            inWindow->GetEventQueue(), event, kEventPriorityHigh, nullptr, kEventTargetSendToAllHandlers);
    else if (SkIsPortBuffered(inWindow->GetGrafPort()))
        SkFlushPortBuffer(inWindow->GetGrafPort(), nullptr);
}

void HiliteAndActivateWindow(
    WindowData* inWindow, bool inActive, bool inUpdateActiveWindowAndGroup, bool inDisableUpdatesForHighlight)
{
    PX_REQUIRE_AS(inWindow != nullptr, "windowObject != NULL", nullptr);
    if (inActive && !inWindow->HasAttribute(kWindowUtilityAttribute) && !PlexkitIsCurrentProcessFrontProcess()) {
        if (inUpdateActiveWindowAndGroup && inWindow->GetScope() == kWindowActivationScopeAll)
            SetWindowToActivate(inWindow->GetWindowRef());
        return;
    }

    const WindowWatch watch(inWindow);
    if (inDisableUpdatesForHighlight)
        HiliteWindow(inWindow->GetWindowRef(), inActive);
    else if (inWindow->IsHighlighted() != inActive)
        HighlightWindowCore(inWindow, inActive);

    if (!watch.IsGone() && inUpdateActiveWindowAndGroup)
        UpdateActiveWindow(inWindow, inActive);
    if (!watch.IsGone())
        PostActivateEvent(inWindow, inActive);
    if (!watch.IsGone() && inUpdateActiveWindowAndGroup)
        ActivatePartners(inWindow, inActive, inDisableUpdatesForHighlight);
}

void PostWindowActivateEvent(WindowRef inWindow, Boolean inActivate)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_PostWindowActivateEvent_PostWindowActivateEvent");
    HiliteAndActivateWindow(data, inActivate, true, true);
    ActivateFloatingWindows();
}
PX_CATCH()

EventRef WindowContext::GetActiveWindowChangedEvent(bool inCreate)
{
    if (fActiveWindowChangedEvent == nullptr && inCreate) {
        NewEvent(kEventClassApplication, kEventAppActiveWindowChanged, kEventAttributeSendToAllHandlers)
            .HandOver(&fActiveWindowChangedEvent);
    }
    return fActiveWindowChangedEvent;
}

void WindowContext::SetActiveWindow(WindowData* inWindow)
{
    WindowRef previous = GetWindowRefOrNULL(std::exchange(fActiveWindow, inWindow));
    const WindowRef current = GetWindowRefOrNULL(inWindow);
    const EventRef event = GetActiveWindowChangedEvent(true);
    if (event == nullptr)
        return;

    // While the event waits, it goes on naming the window that was active when it was posted.
    const bool isWaiting = IsQueued(event);
    if (isWaiting)
        ReadParam(event, kEventParamPreviousWindow, previous);
    if (previous == current) {
        RemoveEventParameter(event, kEventParamPreviousWindow);
        RemoveEventParameter(event, kEventParamCurrentWindow);
        Withdraw(event);
        fPrevActiveWindow = nullptr;
        return;
    }
    SetParam(event, kEventParamPreviousWindow, previous);
    SetParam(event, kEventParamCurrentWindow, current);
    if (!isWaiting)
        PostEventToQueue(fMainEventQueue, event, kEventPriorityStandard);
    fPrevActiveWindow = GetWindowDataQuietly(previous);
}

void SendSimpleWindowEvent(WindowData* inWindow, UInt32 inKind, OptionBits inOptions)
{
    PX_REQUIRE_AS(inWindow != nullptr, "data != NULL", "SendSimpleWindowEvent_NULLWindowData");
    NewEvent(kEventClassWindow, inKind)
        .With(kEventParamDirectObject, inWindow->GetWindowRef())
        .Send(inWindow->GetEventTarget(), inOptions);
}

bool NotifyWindow(WindowData* inWindow, UInt32 inKind)
{
    const WindowWatch watch(inWindow);
    SendSimpleWindowEvent(inWindow, inKind, kEventTargetDontPropagate | kEventTargetSendToAllHandlers);
    return !watch.IsGone();
}

EventTargetRef GetWindowEventTarget(WindowRef inWindow)
try {
    WindowData* const data = GetWindowData(inWindow);
    return data != nullptr ? data->GetEventTarget() : nullptr;
}
PX_CATCH(nullptr)
