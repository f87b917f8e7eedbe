// The loop that tracks a drag or a resize, with its cancelling and its drag lock.

#include "Windows/Tracking/WindowTracker.h"

#include "Events/EventParameters.h"
#include "Events/Tracking/MouseTracking.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"
#include "ToolboxUtils/Process/AutoreleasePool.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Tracking/Pinning.h"
#include "Windows/Tracking/TrackingOutline.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/KyString.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Accessibility.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/EventRoutingPrivate.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr SInt32 kDefaultDragLockTimeout = 10;
constexpr SInt32 kLeastWheelStep = 5;
constexpr UInt32 kDoubleClick = 2;

constexpr ThemeDragSoundKind kDialogMoveSound = 'dmov';
constexpr ThemeDragSoundKind kUtilityMoveSound = 'umov';
constexpr ThemeDragSoundKind kWindowMoveSound = 'wmov';
constexpr ThemeDragSoundKind kUtilityGrowSound = 'ugro';
constexpr ThemeDragSoundKind kWindowGrowSound = 'wgro';
constexpr ThemeDragSoundKind kUtilityBoundarySound = 'udbd';
constexpr ThemeDragSoundKind kWindowBoundarySound = 'wdbd';

}

/// What ended one wait for the mouse.
struct TWindowTracker::Input {
    Point location {};
    UInt32 modifiers = 0;
    Ref<EventRef> event;
    MouseTrackingResult result = 0;
};

struct TWindowTracker::Loop {
    const EventTime startTime = GetCurrentEventTime();
    Point anchor {};
    EventTimeout timeout = kEventDurationForever;
    bool sticky = false; ///< In drag lock: the window follows the mouse with the button up.
    bool captured = false;
    bool cancelled = false;
    bool titleBarAction = false;
    bool done = false;
};

TWindowTracker::TWindowTracker(WindowData* inWindow, Point inStartMouse, const Kind& inKind, const Rect* inLimit)
    : fWindowObject(Retained(inWindow))
    , fWindow(inWindow->GetWindowRef())
    , fStartMouse(inStartMouse)
    , fCurrentMouse(inStartMouse)
    , fKind(inKind)
    , fLimitRect(inLimit)
{
    fBounds.original = fBounds.previous = fBounds.current = StructureBoundsOf(fWindow);
    AllowDragLockIfWanted();
    SendStartedEvent();
}

TWindowTracker::~TWindowTracker()
{
    if (fOldEventMask)
        DwSSetBackgroundEventMask(GetDwSConnectionID(), *fOldEventMask);
}

void TWindowTracker::CalcWindowDragSound(bool inGrow)
{
    WindowClass windowClass = 0;
    if (GetWindowClass(fWindow, &windowClass) != noErr)
        return;
    const bool isDialog = windowClass >= kAlertWindowClass && windowClass <= kMovableModalWindowClass;
    const bool isUtility = windowClass == kFloatingWindowClass || windowClass == kUtilityWindowClass;
    fThemeSounds.dragBoundary = isUtility ? kUtilityBoundarySound : kWindowBoundarySound;
    if (inGrow)
        fThemeSounds.dragWindow = windowClass == kFloatingWindowClass ? kUtilityGrowSound : kWindowGrowSound;
    else
        fThemeSounds.dragWindow = isDialog ? kDialogMoveSound : isUtility ? kUtilityMoveSound : kWindowMoveSound;
}

void TWindowTracker::AllowDragLockIfWanted()
{
    if (TBGetNumberPref(KYSTR("OrvelWindowDragLock"), 0) == 0)
        return;

    // The click that brings a window forward is not meant to pick it up.
    EventTime stickyTime = 0;
    PxMouseTrackingGetParameters(kMouseParamsSticky, &stickyTime, nullptr);
    fAllowSticky = (GetCurrentKeyModifiers() & cmdKey) != 0
        || (WindowIsFront(fWindow, GetWindowGroup(fWindow), nullptr) && fWindowObject->IsHighlighted()
            && GetCurrentEventTime() - fWindowObject->GetLastBringToFrontTime() > 2 * stickyTime);
    if (!fAllowSticky || PlexkitIsCurrentProcessFrontProcess())
        return;

    DwSGetBackgroundEventMask(GetDwSConnectionID(), &fOldEventMask.emplace());
    DwSSetBackgroundEventMask(GetDwSConnectionID(), *fOldEventMask | DwSEventMaskBit(kDwSEventMouseMoved));
}

void TWindowTracker::SendStartedEvent()
{
    SendSimpleWindowEvent(fWindowObject, fKind.startedEvent, kEventTargetSendToAllHandlers);
}

OSStatus TWindowTracker::CalculateLimitRegion()
{
    const WorkRegion area;
    PX_REQUIRE(fLimitRegion != NULL && area != NULL, "exception_CalculateLimitRegion_NoRgnAvailable", memFullErr);
    for (GDHandle screen = DMGetFirstScreenDevice(true); screen; screen = DMGetNextScreenDevice(screen, true)) {
        GetAvailableWindowPositioningRegion(screen, area);
        UnionRgn(fLimitRegion, area, fLimitRegion);
    }
    if (fLimitRect != nullptr) {
        RectRgn(area, fLimitRect);
        SectRgn(fLimitRegion, area, fLimitRegion);
    }
    return noErr;
}

Rect TWindowTracker::AvailableBoundsNear(Point inMouse) const
{
    Rect available {};
    GetAvailableWindowPositioningBounds(PlexkitGetDeviceFromPoint(inMouse), &available);
    Rect limited {};
    return fLimitRect != nullptr && SectRect(&available, fLimitRect, &limited) ? limited : available;
}

Point TWindowTracker::PinMouse(Point inMouse)
{
    if (SizeOf(fGrip) == Point {})
        return PinRgn(fLimitRegion, inMouse);

    const WorkRegion area(fLimitRegion.Get());
    if (!PtInRgn(inMouse, area)) {
        const Rect available = AvailableBoundsNear(inMouse);
        RectRgn(area, &available);
    }
    const Rect grip =
        PinRectRgn(area, SizeOf(fGrip), MovedBy(fGrip, inMouse.h - fStartMouse.h, inMouse.v - fStartMouse.v));
    return MakePoint(fStartMouse.h + grip.left - fGrip.left, fStartMouse.v + grip.top - fGrip.top);
}

OSStatus TWindowTracker::TrackWindow()
{
    const TMouseCoalescer coalescer;
    Loop loop;
    PX_TRY(CalculateLimitRegion(), "exception_TrackWindow_CannotCalcLimitRegion");
    if (!fLiveTracking)
        RelocateWindowImage();
    GetGlobalMouse(&loop.anchor);

    Input input { .location = fStartMouse, .event = nullptr };
    while (!loop.done) {
        const ScopedAutoreleasePool pool;
        if (TakeInput(loop, input))
            HandleLocation(loop, input.location);
    }

    if (loop.captured)
        CaptureMouseDowns(false);
    Finish(loop.cancelled);
    if (loop.titleBarAction)
        HandleTitleBarAction(fWindow, input.location, input.modifiers);
    return loop.cancelled ? OSStatus { userCanceledErr } : OSStatus { noErr };
}

/// Waits for the user, and returns whether there is a location to go to.
bool TWindowTracker::TakeInput(Loop& ioLoop, Input& ioInput)
{
    const OSStatus status = _TrackMouseLocationReturningEvent(kTrackMouseGlobalPort,
        kTrackMouseLocationOptionIncludeScrollWheel | fKind.trackingOptions, ioLoop.timeout, &ioInput.location,
        &ioInput.modifiers, ioInput.event.Out(), &ioInput.result);
    const EventRef event = ioInput.event;

    if (status != noErr || ioInput.result == kMouseTrackingUserCancelled || ioInput.result == kMouseTrackingTimedOut) {
        if (!fLiveTracking || (event != nullptr && IsUserCancelEventRef(event))) {
            ioLoop.cancelled = true;
            ioLoop.done = !fLiveTracking || ioLoop.sticky;
        }
        // When waiting fails and the button is up, no release will come to end the loop.
        if (status != noErr && !ioLoop.sticky && !Button())
            ioLoop.done = true;
        return fLiveTracking;
    }

    switch (ioInput.result) {
    case kMouseTrackingMouseUp:
        ioLoop.done = !ioLoop.sticky && !BeginDragLock(ioLoop, ioInput);
        if (!ioLoop.done && event != nullptr)
            RemoveEventFromQueue(GetCurrentEventQueue(), event);
        return !ioLoop.done;
    case kMouseTrackingMouseDown:
        if (std::exchange(ioLoop.sticky, false)) {
            ioLoop.timeout = kEventDurationForever;
            ioLoop.done = ioLoop.titleBarAction = GetParamOrZero<UInt32>(event, kEventParamClickCount) == kDoubleClick
                && GetParamOrZero<WindowPartCode>(event, kEventParamWindowPartCode) == inDrag;
        }
        return false;
    case kMouseTrackingScrollWheel:
        if (ioLoop.sticky)
            ioInput.location = WheelLocation(event);
        return true;
    default: return ioInput.result != kMouseTrackingKeyModifiersChanged;
    }
}

bool TWindowTracker::BeginDragLock(Loop& ioLoop, const Input& inRelease)
{
    EventTime stickyTime = 0;
    PxSize stickySize {};
    PxMouseTrackingGetParameters(kMouseParamsSticky, &stickyTime, &stickySize);
    Rect near = RectAt(ioLoop.anchor, {});
    InsetRect(&near, ToCoordinate(-stickySize.width), ToCoordinate(-stickySize.height));
    if (!fAllowSticky || GetCurrentEventTime() - ioLoop.startTime >= stickyTime || !PtInRect(inRelease.location, &near))
        return false;

    ioLoop.sticky = ioLoop.captured = true;
    ioLoop.timeout = TBGetNumberPref(KYSTR("OrvelDragLockTimeout"), kDefaultDragLockTimeout);
    CaptureMouseDowns(true);
    return true;
}

void TWindowTracker::CaptureMouseDowns(bool inCapture)
{
    DwSSetEventCaptureWindowAndMask(GetDwSConnectionID(), fWindowObject->GetPlatformWindow(),
        inCapture ? DwSEventMask { kDwSAnyMouseDownMask } : 0);
}

Point TWindowTracker::WheelLocation(EventRef inEvent) const
{
    SInt32 delta = GetParamOrZero<SInt32>(inEvent, kEventParamMouseWheelDelta);
    if (delta != 0)
        delta = delta > 0 ? std::max(delta, kLeastWheelStep) : std::min(delta, -kLeastWheelStep);
    if (GetParamOrZero<EventMouseWheelAxis>(inEvent, kEventParamMouseWheelAxis) == kEventMouseWheelAxisX)
        return MakePoint(fCurrentMouse.h - delta, fCurrentMouse.v);
    return MakePoint(fCurrentMouse.h, fCurrentMouse.v - delta);
}

void TWindowTracker::HandleLocation(Loop& ioLoop, Point inLocation)
{
    // An outline off the desktop stands at the window's own bounds until the mouse comes back: a release there ends
    // the tracking with the window as it was, not cancelled.
    const bool inCancelState = fLiveTracking ? ioLoop.cancelled : !PtInRgn(inLocation, GetGrayRgn());
    if (!inCancelState) {
        FollowMouse(inLocation);
        return;
    }

    fCurrentMouse = fStartMouse;
    if (fBounds.current != fBounds.original) {
        fBounds.current = fBounds.original;
        RelocateWindowImage();
    }
}

bool TWindowTracker::FollowMouse(Point inMouse)
{
    if (inMouse == fCurrentMouse)
        return false;
    const Point pinned = PinMouse(inMouse);
    if (pinned == fCurrentMouse)
        return false;

    fCurrentMouse = pinned;
    fBounds.previous = fBounds.current;
    fBounds.current = BoundsForOffset(MakePoint(pinned.h - fStartMouse.h, pinned.v - fStartMouse.v));
    if (fBounds.current == fBounds.previous)
        return false;

    const UpdateHold hold(fKind.disableUpdates ? UpdateHold::kNow : UpdateHold::kWhenNeeded);
    if (!fLiveTracking)
        SendBoundsChangingEvent();
    RelocateWindowImage();
    return true;
}

void TWindowTracker::SendBoundsChangingEvent()
{
    const Rect metrics = fWindowObject->GetFrameMetrics();
    const Rect original = WithoutFrame(fBounds.original, metrics);
    const Rect previous = WithoutFrame(fBounds.previous, metrics);
    Rect current = WithoutFrame(fBounds.current, metrics);
    SendBoundsChangeEvent(
        fWindow, false, &original, &previous, &current, &fBounds.original, &fBounds.current, fKind.eventAttributes);
    fBounds.current = WithFrame(current, metrics);
}

void TWindowTracker::RelocateWindowImage()
{
    if (fLiveTracking) {
        UpdateWindowBounds();
        return;
    }
    DisplayOutlineWindow(fWindowObject, fBounds.current);
    fShowsOutline = true;
}

void TWindowTracker::UpdateWindowBounds()
{
    const Rect previous = WithoutFrame(fBounds.previous, StructureWidthsOf(fWindow));
    SetWindowBoundsInternal(fWindow, kWindowStructureRgn, &fBounds.current, &previous, fKind.eventAttributes);
    fBounds.current = StructureBoundsOf(fWindow);
}

void TWindowTracker::Finish(bool inCancelled)
{
    if (std::exchange(fShowsOutline, false))
        EraseOutlineWindow();
    if (!inCancelled && !fLiveTracking && !fNoFinalBoundsChange && fBounds.current != fBounds.original)
        UpdateWindowBounds();

    SendSimpleWindowEvent(fWindowObject, fKind.completedEvent, kEventTargetSendToAllHandlers);
    if (StructureBoundsOf(fWindow) != fBounds.original)
        AXNotificationPxObjectNotify(fKind.completedNotification, AsObjectRef(fWindow), 0);
}
