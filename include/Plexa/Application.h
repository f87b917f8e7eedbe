// The application: its object, its event targets, its main loop, and the event that is being dispatched.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The one application object, borrowed; null when it cannot be made.
PLEXA_EXPORT PxObjectRef PxApplicationGetCurrent(void);

/// The target at the end of every chain, borrowed.
PLEXA_EXPORT EventTargetRef GetApplicationEventTarget(void);
/// The target that routes each event of the main loop, borrowed.
PLEXA_EXPORT EventTargetRef GetEventDispatcherTarget(void);
/// The target of clicks in the menu bar and of keys that may be menu keys, borrowed.
PLEXA_EXPORT EventTargetRef GetMenuBarEventTarget(void);
/// Handlers on this target see the mouse, key and tablet input that goes to other processes. Borrowed.
PLEXA_EXPORT EventTargetRef GetEventMonitorTarget(void);

/// Takes and dispatches events until it is told to quit. Calls may nest. While it runs, a click in the menu bar
/// tracks the menus, and the Quit command or another process's request to quit ends it.
PLEXA_EXPORT OSStatus RunApplicationEventLoop(void);
/// Ends the innermost RunApplicationEventLoop, unless a handler takes the quit event.
PLEXA_EXPORT OSStatus QuitApplicationEventLoop(void);

/// The user's event that is being dispatched, borrowed, or null.
PLEXA_EXPORT EventRef GetCurrentEvent(void);
/// The modifiers and the buttons as they were at the last event taken, which may lag behind the devices.
PLEXA_EXPORT UInt32 GetCurrentEventKeyModifiers(void);
PLEXA_EXPORT UInt32 GetCurrentEventButtonState(void);

/// The seconds without input after which the user counts as idle, or -1 for never. Less than 0.5 gives paramErr.
PLEXA_EXPORT double GetUserIdleDelay(void);
PLEXA_EXPORT OSStatus SetUserIdleDelay(double inDelay);

/// Whether a mouse event lies where a pen acts as a mouse at once; false when no handler answers.
PLEXA_EXPORT OSStatus IsEventInInstantMouser(EventRef inEvent, Boolean* outIsInInstantMouser);

PX_END_C
