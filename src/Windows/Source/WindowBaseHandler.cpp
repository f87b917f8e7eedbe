// The handler that every window has beneath all others, and the way that its events go on from it.

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventDispatcher.h"
#include "Events/EventParameters.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Support/Numeric.h"
#include "Windows/Source/MinimalDefinition.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowListeners.h"

#include <Plexa/Accessibility.h>
#include <Plexa/Application.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowTransitions.h>

namespace {

// Passes the window's encoded ref with a zero identifier, so what is notified is the window itself
// and no part of it.
void NotifyAccessibility(const WindowData* inWindow, KyStringRef inNotification)
{
    AXNotificationPxObjectNotify(inNotification, inWindow->GetEncodedRef(), 0);
}

// Origin and size are tested separately: a change that carries both bits sends all four
// notifications, and one that carries neither sends none.
void NotifyBoundsChanged(const WindowData* inWindow, UInt32 inChanges)
{
    // One user bit is enough to silence the whole change, even if the origin or size bit is set as
    // well.
    if ((inChanges & (kWindowBoundsChangeUserDrag | kWindowBoundsChangeUserResize)) != 0)
        return;
    if ((inChanges & kWindowBoundsChangeOriginChanged) != 0) {
        NotifyAccessibility(inWindow, KYSTR("AXMoved"));
        NotifyAccessibility(inWindow, KYSTR("AXWindowMoved"));
    }
    if ((inChanges & kWindowBoundsChangeSizeChanged) != 0) {
        NotifyAccessibility(inWindow, KYSTR("AXResized"));
        NotifyAccessibility(inWindow, KYSTR("AXWindowResized"));
    }
}

OSStatus SwitchStandardHandler(WindowData* ioWindow, bool inOn)
{
    // A handler that memory is too short for is no handler: the window keeps the attribute that it had.
    if (inOn)
        PX_PROPAGATE(InstallStandardHandlerHook(ioWindow->GetEventTarget(), ioWindow->GetWindowRef()));
    else
        RemoveStandardHandlerHook(ioWindow->GetEventTarget(), ioWindow->GetWindowRef());
    // The attribute is written straight to the window, after the hook is in place or gone.
    // ChangeWindowAttributes would instead carry the switch on through FollowStandardHandler.
    WindowAttributes attributes = ioWindow->GetAttributes();
    SetBits(attributes, kWindowStandardHandlerAttribute, inOn);
    ioWindow->SetAttributes(attributes);
    return noErr;
}

// Only the opaque region is answered from the window itself: its content region, in local
// coordinates, is put into the region that the event brings. Other region codes are left to the
// minimal definition.
OSStatus AnswerGetRegion(const WindowData* inWindow, EventRef inEvent)
{
    if (GetParamOrZero<WindowRegionCode>(inEvent, kEventParamWindowRegionCode) != kWindowOpaqueRgn)
        return AnswerAsMinimalDefinition(inEvent);
    return GetWindowRegion(inWindow->GetWindowRef(), kWindowLocalRgnMask | kWindowContentRgn,
        GetParamOrZero<RgnHandle>(inEvent, kEventParamRgnHandle));
}

OSStatus PaintViews(WindowData* inWindow)
{
    if (!inWindow->IsComposited())
        return eventNotHandledErr;
    PxView* const root = inWindow->GetStructureControl();
    if (PX_CHECK_AS(root != nullptr, "data->GetStructureControl() != NULL"))
        root->Render(kDrawControlOptionsValidateDraw, inWindow->GetDwContext());
    // A composited window counts as painted even if it has no root view; only one that is not
    // composited leaves the event unhandled.
    return noErr;
}

OSStatus AnswerShouldRecalcRegions(WindowData* inWindow, EventRef ioEvent)
{
    const auto oldBounds = GetParamOrZero<Rect>(ioEvent, kEventParamOriginalBounds);
    const auto newBounds = GetParamOrZero<Rect>(ioEvent, kEventParamCurrentBounds);
    // The verdict travels in the event's result parameter; the noErr below says only that the
    // question was answered.
    SetParam(ioEvent, kEventParamResult, inWindow->ShouldRecalcRegionsSelf(&oldBounds, &newBounds));
    return noErr;
}

/// The window to which the commands go that this one leaves, or null.
WindowRef NextCommandWindow(const WindowData* inWindow)
{
    const WindowRef window = inWindow->GetWindowRef();
    WindowModality modality = kWindowModalityNone;
    WindowRef modalTarget = nullptr;
    GetWindowModality(window, &modality, &modalTarget);
    // Modality is asked before the class, so a window-modal drawer passes its commands to its
    // modal target and not to its parent.
    if (modality == kWindowModalityWindowModal)
        return modalTarget;
    if (inWindow->GetClass() == kDrawerWindowClass)
        return GetDrawerParent(window);

    // A sheet or a drawer with the focus passes its commands here, and must not get them back.
    const WindowData* const focus = GetWindowDataQuietly(GetUserFocusWindow());
    // Take a sheet with the focus over a document: the sheet's commands go to the document by its
    // modality. The document is then a modal target, so it answers null here instead of the sheet,
    // and the commands do not circle.
    if (focus == nullptr || focus == inWindow || focus->GetClass() == kDrawerWindowClass
        || IsWindowModalTarget(window, nullptr))
        return nullptr;
    return focus->GetWindowRef();
}

}

OSStatus WindowData::BaseHandler(EventHandlerCallRef, EventRef inEvent, void* inWindow)
{
    auto* const data = static_cast<WindowData*>(inWindow);
    const UInt32 kind = GetEventKind(inEvent);
    // Within this event class, any kind but the install one takes the standard handler away.
    if (GetEventClass(inEvent) == kEventClassEventTarget)
        return SwitchStandardHandler(data, kind == kEventTargetInstallStandardHandler);

    switch (kind) {
    case kEventWindowExpanded: NotifyAccessibility(data, KYSTR("AXWindowDeminiaturized")); break;
    case kEventWindowCollapsed: NotifyAccessibility(data, KYSTR("AXWindowMiniaturized")); break;
    case kEventWindowBoundsChanged:
        NotifyBoundsChanged(data, GetParamOrZero<UInt32>(inEvent, kEventParamAttributes));
        break;
    // This pairs with FollowCollapseBox, which reports a switched attribute only for a visible
    // window. A hidden window that gains the box is thus first reported here when it is shown.
    case kEventWindowShown:
    case kEventWindowHidden:
        if (data->HasAttribute(kWindowCollapseBoxAttribute))
            UpdateCollapsableCount(kind == kEventWindowShown);
        break;
    case kEventWindowGetRegion: return AnswerGetRegion(data, inEvent);
    case kEventWindowPaint: return PaintViews(data);
    case kEventWindowShouldRecalcRegions: return AnswerShouldRecalcRegions(data, inEvent);
    default: return AnswerAsMinimalDefinition(inEvent);
    }
    // The cases that break out of the switch only observe the event, so it stays unhandled and can
    // go on.
    return eventNotHandledErr;
}

EventTargetRef WindowData::GetNextTarget(EventTargetRef, EventRef inEvent, void* inWindow)
{
    // Only command events can go on to another window. The rest, and commands for which no window
    // is found, go to the application.
    const WindowRef next =
        GetEventClass(inEvent) == kEventClassCommand ? NextCommandWindow(static_cast<WindowData*>(inWindow)) : nullptr;
    return next != nullptr ? GetWindowEventTarget(next) : GetApplicationEventTarget();
}
