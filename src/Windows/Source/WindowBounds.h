// A window's bounds, and the conversions between the local, window and global spaces.
#pragma once

#include <Plexa/WindowTypes.h>

class WindowData;

/// The bounds of the window's port, in global coordinates.
void GetWindowGlobalBounds(WindowRef inWindow, Rect* outBounds);

OSStatus SetWindowBoundsInternal(WindowRef inWindow, WindowRegionCode inRegionCode, const Rect* inBounds,
    const Rect* inPreviousBounds, UInt32 inAttributes);
OSStatus OffsetWindowContent(WindowRef inWindow, SInt16 inHeight);
OSStatus AutoPositionWindow(WindowRef inWindow, UInt8 inWhere, UInt8 inHorizontalControl, UInt8 inVerticalControl);

void LocalToWindowPoint(WindowData* inWindow, GrafPtr inPort, Point* ioPoint);
void WindowToLocalPoint(WindowData* inWindow, GrafPtr inPort, Point* ioPoint);
void LocalToWindowRegion(WindowData* inWindow, GrafPtr inPort, RgnHandle ioRegion);
void WindowToLocalRegion(WindowData* inWindow, GrafPtr inPort, RgnHandle ioRegion);
void GlobalToWindowRegion(WindowData* inWindow, RgnHandle ioRegion);
void WindowToGlobalRegion(WindowData* inWindow, RgnHandle ioRegion);

/// Sends the bounds-changing event, whose handlers may alter the new content, or with `inCommit` the changed event.
void SendBoundsChangeEvent(WindowRef inWindow, bool inCommit, const Rect* inOldContent, const Rect* inPreviousContent,
    Rect* ioNewContent, const Rect* inOldStructure, const Rect* inNewStructure, UInt32 inAttributes);

/// A window that is expanded for a selection is selected as well.
OSStatus CollapseWindowInternal(WindowRef inWindow, bool inCollapse, bool inForSelect);
