// What the library's own tracking loops and tracking regions share.
#pragma once

#include <Plexa/MouseTrackingRegions.h>
#include <Plexa/Private/EventRoutingPrivate.h>

/// Merges all motion for as long as a tracking loop runs.
class [[nodiscard]] TMouseCoalescer {
public:
    TMouseCoalescer() = default;
    TMouseCoalescer(const TMouseCoalescer&) = delete;
    ~TMouseCoalescer() { _RemoveMouseCoalescingState(fToken); }

private:
    const UInt32 fToken = _PushMouseCoalescingState(0);
};

/// A window as the port argument that goes with kTrackMouseLocationOptionWindowCoordinates.
inline GrafPtr WindowAsTrackingPort(WindowRef inWindow)
{
    return reinterpret_cast<GrafPtr>(inWindow);
}

/// The seconds until the next step of a repeating action, which speeds up as it goes on.
EventTime CalculateDecayedScrollDelay(EventTime inStartTime, EventTime inCurrentTime);

/// The mouse and the modifiers now, with the port and the options of a tracking loop. Either output may be null.
void GetMouseAndModifiers(GrafPtr inPort, Point* outWhere, UInt32* outModifiers, OptionBits inOptions);
/// To the local coordinates of the window's port.
void GlobalPointToWindowPoint(Point inGlobalPoint, WindowRef inWindow, Point* outLocalPoint);

OSStatus SetMouseTrackingRegionRefCon(MouseTrackingRef inRef, PxRefCon inRefCon);
/// A new region in window coordinates, which the caller disposes of.
OSStatus _CopyMouseTrackingRegionShape(MouseTrackingRef inRef, RgnHandle* outRgn);
/// Null for a region that is gone.
EventTargetRef GetMouseTrackingEventTargetRef(MouseTrackingRef inRef);
/// Cuts the regions loose from a window that is going. Their owners still release them.
void DisposeAllMouseTrackingRegionsInWindow(WindowRef inWindow);
