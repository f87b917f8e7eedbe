// Bringing a hidden menu bar down while the mouse is at the top of the screen.

#include "Events/EventOwners.h"
#include "Events/EventRouting.h"
#include "Menus/Source/Bar/BarState.h"
#include "Support/Report.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/EventLoop.h>
#include <Plexa/InputState.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>

#include <cstdlib>

namespace {

constexpr EventTimerInterval kRevealDelay = 0.15;
constexpr SInt16 kRevealZoneHeight = 4;
constexpr SInt16 kRestingSlop = 2;
constexpr DwSEventMask kAutoShowEventMask = DwSEventMaskBit(kDwSEventMouseMoved);

EventHandlerRef sAutoShowAppHandler = nullptr;
EventLoopTimerRef sAutoShowTimer = nullptr;
Point sAutoShowLastMouse {};

bool IsPointInBar(Point inWhere)
{
    const Rect bar = GetMenuBarRect();
    return PtInRect(inWhere, &bar);
}

bool IsMouseInBar()
{
    Point mouse {};
    GetGlobalMouse(&mouse);
    return IsPointInBar(mouse);
}

bool IsAnyButtonDown()
{
    return GetCurrentButtonState() != 0;
}

void RemoveBarTimer()
{
    if (sAutoShowTimer != nullptr)
        RemoveEventLoopTimer(std::exchange(sAutoShowTimer, nullptr));
}

void AutoShowTimer(EventLoopTimerRef, void*)
{
    RemoveBarTimer();
    ShowBar(true, false);
}

void SetBarTimer(Point inMouse)
{
    if (inMouse.v >= kRevealZoneHeight)
        return RemoveBarTimer();
    const Point last = std::exchange(sAutoShowLastMouse, inMouse);
    if (sAutoShowTimer == nullptr)
        PX_VERIFY(InstallEventLoopTimer(GetMainEventLoop(), kRevealDelay, 0, AutoShowTimer, nullptr, &sAutoShowTimer));
    else if (std::abs(inMouse.h - last.h) > kRestingSlop || std::abs(inMouse.v - last.v) > kRestingSlop)
        SetEventLoopTimerNextFireTime(sAutoShowTimer, kRevealDelay);
}

void AutoShowObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    if (GetCurrentEventLoop() != GetMainEventLoop()
        || !(IsEvent(inEvent, kEventClassMouse, kEventMouseMoved)
            || IsEvent(inEvent, kEventClassMouse, kEventMouseDragged)))
        return;
    const auto mouse = GetParamOrZero<Point>(inEvent, kEventParamMouseLocation);
    const bool isInBar = IsPointInBar(mouse);
    // A mouse that leaves the top edge before the delay is up does not bring the bar down.
    if (!isInBar)
        RemoveBarTimer();
    if (isInBar == IsMenuBarWindowOrderedIn() || IsAnyButtonDown())
        return;
    if (isInBar)
        SetBarTimer(mouse);
    else if (GetMenuTrackingMode() == kMenuTrackingModeNone)
        HideBar(true, false);
}

OSStatus AutoShowHandler(EventHandlerCallRef, EventRef, void*)
{
    if (IsMenuBarHiddenInMode(GetSystemUIMode(nullptr, nullptr))) {
        if (!IsMouseInBar())
            HideBar(true, false);
        else if (!IsAnyButtonDown())
            ShowBar(true, false);
    }
    return eventNotHandledErr;
}

void ChangeBackgroundMask(DwSEventMask inSet, DwSEventMask inClear)
{
    DwSEventMask mask = 0;
    DwSGetBackgroundEventMask(GetDwSConnectionID(), &mask);
    DwSSetBackgroundEventMask(GetDwSConnectionID(), (mask & ~inClear) | inSet);
}

}

bool IsAutoShowEnabled()
{
    return sAutoShowAppHandler != nullptr;
}

UInt32 GetMenuBarMask()
{
    return IsAutoShowEnabled() ? kAutoShowEventMask : 0;
}

void EnableBarAutoShow()
{
    static constexpr EventTypeSpec kEvents[] = { { kEventClassApplication, kEventAppActivated },
        { kEventClassMenu, kEventMenuEndTracking } };
    if (IsAutoShowEnabled() || !IsMenuBarAvailableInProcess())
        return;
    if (IsMouseInBar() && !IsAnyButtonDown())
        ShowBar(true, false);
    PX_VERIFY(_InstallEventLoopObserver(AutoShowObserver, kEventLoopObserveEventPosted, nullptr));
    ChangeBackgroundMask(kAutoShowEventMask, 0);
    PX_VERIFY(
        InstallToolboxHandler(GetApplicationEventTarget(), AutoShowHandler, kEvents, nullptr, &sAutoShowAppHandler));
    EnsureTrackingListeners();
}

void DisableBarAutoShow()
{
    if (!IsAutoShowEnabled())
        return;
    RemoveEventHandler(std::exchange(sAutoShowAppHandler, nullptr));
    _RemoveEventLoopObserver(AutoShowObserver);
    ChangeBackgroundMask(GetCurrentEventMask(), kAutoShowEventMask);
    RemoveTrackingListeners();
    RemoveBarTimer();
}
