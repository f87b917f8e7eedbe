// The two handlers that give a window its behaviour, and the steps of theirs that others use too.
#pragma once

#include <Plexa/EventTargets.h>

/// The handler that every window has.
OSStatus InstallBasicWindowHandler(WindowRef inWindow);
/// The user data is the window.
OSStatus InstallStandardHandlerHook(EventTargetRef inTarget, void* inUserData);
OSStatus RemoveStandardHandlerHook(EventTargetRef inTarget, void* inUserData);

/// An event for a window, which the caller releases; null when it cannot be made. The global point may be null.
EventRef BuildWindowEvent(
    WindowRef inWindow, UInt32 inKind, EventTime inWhen, const Point* inWhere, UInt32 inModifiers);
/// Sends such an event to the window, with the part unless that is 0.
OSStatus SendWindowEvent(WindowRef inWindow, UInt32 inKind, EventTime inWhen = 0, const Point* inWhere = nullptr,
    UInt32 inModifiers = 0, WindowPartCode inPart = 0, EventTargetOptions inOptions = 0);
/// Sends the window a copy of a mouse-down as one of its own events.
OSStatus SendEventFromMouseDown(WindowRef inWindow, UInt32 inKind, EventRef inMouseEvent);
/// Asks the window to move the focus into its content.
OSStatus SendWindowFocusContent(WindowRef inWindow, EventRef inEvent);

/// Counts the visible utility windows, for whose sake the process gets motion while it is in the background.
void UpdateProcessEventMask(WindowRef inWindow, bool inShown);
/// A queue comparator for the update event of the window that is its data.
Boolean FindUpdateForWindow(EventRef inEvent, void* inCompareData);

/// Moves the user focus after a click. The view may be null.
void AdjustUserFocus(WindowRef inWindow, ControlRef inView);
/// Minimises after a double click at a global point.
OSStatus HandleTitleBarAction(WindowRef inWindow, Point inWhere, UInt32 inModifiers);
/// Each tells whether it has dealt with the click.
bool HandleClickInProxy(WindowRef inWindow, Point inWhere, EventRef inEvent);
bool HandleClickInPathSelect(WindowRef inWindow, EventTime inWhen);

/// Processes a window command, or updates its status.
OSStatus HandleWindowCommandEvent(EventRef inEvent);
void ZoomOneWindow(WindowRef inWindow, WindowPartCode inPart);
/// inZoomIn for a window that is in its standard state, else inZoomOut.
WindowPartCode GetWindowZoomPart(WindowRef inWindow, Point* outIdealSize);

/// Tab, Return, Enter and the keys that cancel, for a raw key event.
OSStatus HandleStandardWindowKeyEvent(EventRef inEvent, WindowRef inWindow, bool inAllowFocusChange);
OSStatus AdvanceFocusToNextControl(WindowRef inWindow, UInt32 inModifiers);
bool IsFocusOnToolbar(WindowRef inFocusWindow);
