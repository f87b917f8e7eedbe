// The user focus, commands, and the default and cancel buttons of windows.
#pragma once

#include <Plexa/CommandEvents.h>

PX_BEGIN_C

/// The buttons that Return and Escape press. A window without one has null.
PLEXA_EXPORT OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl);
PLEXA_EXPORT OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef* outControl);
PLEXA_EXPORT OSStatus SetWindowCancelButton(WindowRef inWindow, ControlRef inControl);
PLEXA_EXPORT OSStatus GetWindowCancelButton(WindowRef inWindow, ControlRef* outControl);

/// Sends the event that processes a command to a given target.
PLEXA_EXPORT OSStatus SendPxCommandToTarget(const PxCommand* inCommand, UInt32 inModifiers, EventTargetRef inTarget);

PX_END_C
