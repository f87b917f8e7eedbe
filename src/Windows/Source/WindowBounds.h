// A window's bounds, and the conversions between the local, window and global spaces.
#pragma once

#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowTypes.h>

class WindowData;

/// The bounds of the window's port, in global coordinates.
void GetWindowGlobalBounds(WindowRef inWindow, Rect* outBounds);

OSStatus SetWindowBoundsInternal(WindowRef inWindow, WindowRegionCode inRegionCode, const Rect* inBounds,
    const Rect* inPreviousBounds, UInt32 inAttributes);
OSStatus OffsetWindowContent(WindowRef inWindow, SInt16 inHeight);
/// Whether the window may be resized to a content of that size: false when the screen could not hold its pixels.
bool CanWindowHaveContentSize(WindowRef inWindow, Point inSize);
/// Places a window by the fields of an automatic-position word; memFullErr when memory runs short.
OSStatus AutoPositionWindow(WindowRef inWindow, UInt8 inWhere, UInt8 inHorizontalControl, UInt8 inVerticalControl);
/// Whether RepositionWindow needs a parent window for the method. False for a method that it does not know.
bool WindowPositionMethodNeedsParent(WindowPositionMethod inMethod);

/// Gives a port a new size and an open clip and, unless it is buffered, a new location.
void SetPortBounds(GrafPtr inPort, const Rect* inBounds);

enum WindowPositionCheck : SInt16 {
    kCheckStructure,
    kCheckDragRegion,
    kCheckContent,
};

/// Whether all, or any, of that part of the window is on the desktop.
bool CheckWindowPosition(WindowRef inWindow, SInt16 inCheck, bool inEntirelyOnScreen);

void LocalToWindowPoint(WindowData* inWindow, GrafPtr inPort, Point* ioPoint);
void WindowToLocalPoint(WindowData* inWindow, GrafPtr inPort, Point* ioPoint);
void LocalToWindowRegion(WindowData* inWindow, GrafPtr inPort, RgnHandle ioRegion);
void WindowToLocalRegion(WindowData* inWindow, GrafPtr inPort, RgnHandle ioRegion);
void GlobalToWindowRegion(WindowData* inWindow, RgnHandle ioRegion);
void WindowToGlobalRegion(WindowData* inWindow, RgnHandle ioRegion);

/// The bits of kEventParamAttributes that say how these bounds differ.
UInt32 BoundsChangeAttributes(
    const Rect& inOldContent, const Rect& inNewContent, const Rect& inOldStructure, const Rect& inNewStructure);

/// Sends the bounds-changing event, whose handlers may alter the new content, or with `inCommit` the changed event.
void SendBoundsChangeEvent(WindowRef inWindow, bool inCommit, const Rect* inOldContent, const Rect* inPreviousContent,
    Rect* ioNewContent, const Rect* inOldStructure, const Rect* inNewStructure, UInt32 inAttributes);

/// A window that is expanded for a selection is selected as well.
OSStatus CollapseWindowInternal(WindowRef inWindow, bool inCollapse, bool inForSelect);
bool IsWindowCollapsableNow(WindowRef inWindow, bool inCollapse);

/// The standard answer to kEventWindowGetIdealStandardState.
OSStatus ComputeIdealStandardState(WindowRef inWindow, Point inIdealSize, Rect* outStandardState);

/// Asks the window for its least or greatest content size. The limit keeps its value when nobody answers.
void GetResizeLimit(WindowRef inWindow, UInt32 inEventKind, PxPoint* ioLimit);

/// The structure's least size at the top left and the greatest at the bottom right. The given constraints may be null.
Rect ResizeConstraints(WindowRef inWindow, const Rect* inConstraints);
