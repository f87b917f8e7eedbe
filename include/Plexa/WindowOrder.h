// The front-to-back list of windows, and which of them is active.
#pragma once

#include <Plexa/WindowTypes.h>

PX_BEGIN_C

/// Brings a window to the front of its group and activates it.
PLEXA_EXPORT OSStatus SelectWindow(WindowRef inWindow);

/// Brings a window to the front of its group and leaves the activation alone.
PLEXA_EXPORT OSStatus BringToFront(WindowRef inWindow);

/// Moves a window directly behind another, or to kFirstWindowOfClass or kLastWindowOfClass.
PLEXA_EXPORT OSStatus SendBehind(WindowRef inWindow, WindowRef inBehindWindow);

/// Tells the application that its main window may have changed, so that it looks again and announces a new one.
PLEXA_EXPORT void CheckForMainWindowChange(void);

/// Walk the whole list, hidden windows included. NULL at either end.
PLEXA_EXPORT WindowRef GetWindowList(void);
PLEXA_EXPORT WindowRef GetNextWindow(WindowRef inWindow);
PLEXA_EXPORT WindowRef GetPreviousWindow(WindowRef inWindow);

/// The frontmost shown window, of all and of those that do not float.
PLEXA_EXPORT WindowRef FrontWindow(void);
PLEXA_EXPORT WindowRef FrontNonFloatingWindow(void);

/// Walk the windows of one class, or of kAllWindowClasses.
PLEXA_EXPORT WindowRef GetFrontWindowOfClass(WindowClass inClass, Boolean inMustBeVisible);
PLEXA_EXPORT WindowRef GetNextWindowOfClass(WindowRef inWindow, WindowClass inClass, Boolean inMustBeVisible);

PLEXA_EXPORT WindowRef ActiveNonFloatingWindow(void);
PLEXA_EXPORT Boolean IsWindowActive(WindowRef inWindow);

/// Activates or deactivates a window without moving it in the list.
PLEXA_EXPORT OSStatus ActivateWindow(WindowRef inWindow, Boolean inActivate);
PLEXA_EXPORT void PostWindowActivateEvent(WindowRef inWindow, Boolean inActivate);

/// The scope says with which other windows a window takes turns at being active.
PLEXA_EXPORT OSStatus GetWindowActivationScope(WindowRef inWindow, WindowActivationScope* outScope);
PLEXA_EXPORT OSStatus SetWindowActivationScope(WindowRef inWindow, WindowActivationScope inScope);

PLEXA_EXPORT OSStatus ShowFloatingWindows(void);
PLEXA_EXPORT OSStatus HideFloatingWindows(void);
PLEXA_EXPORT Boolean AreFloatingWindowsVisible(void);
PLEXA_EXPORT Boolean AreFloatingWindowsActive(void);

PX_END_C
