// Input given to the window server as its host would give it, for scripts and tests. Keys go through
// DwPostKeyboardEvent.
#pragma once

#include <Platform/DwSEventRecord.h>

PX_BEGIN_C

/// Moves the pointer to a point of the screen.
PLEXA_EXPORT void DwSInjectMouseMove(DwPoint inWhere);
/// Presses or releases a button; 0 is the primary one. With a click count of 0 the server counts, by time and distance.
PLEXA_EXPORT void DwSInjectMouseButton(UInt32 inButton, Boolean inDown, SInt32 inClickCount);
/// Turns the wheel by lines, or scrolls a continuous device by pixels.
PLEXA_EXPORT void DwSInjectScroll(SInt32 inUp, SInt32 inLeft, Boolean inContinuous);
/// Presses and releases modifier keys until exactly these are in force.
PLEXA_EXPORT void DwSInjectModifiers(DwSEventFlags inModifiers);
/// The user switches to this application, or away from it.
PLEXA_EXPORT void DwSInjectFocus(Boolean inHasFocus);
/// The user switches to another session, or back: the session dictionary tells whether this one is on the console.
PLEXA_EXPORT void DwSInjectSessionOnConsole(Boolean inOnConsole);
/// Resizes the display; kDwSErrorRangeCheck for a size that it cannot have.
PLEXA_EXPORT DwSError DwSInjectDisplaySize(SInt32 inWidth, SInt32 inHeight);

PX_END_C
