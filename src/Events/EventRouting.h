// What the rest of the library calls in the window server's event source and in the application object.
#pragma once

#include <Plexa/Application.h>
#include <Plexa/Private/EventRoutingPrivate.h>

/// Takes the event system's start-up as far as memory lets it, and says whether it is whole; the next call goes on
/// with the step that memory was too short for.
bool StartEvents();

/// Converts every record that waits in the window server, and posts the events to the main queue. True if any did.
Boolean PullEventsFromWindowServer();

/// The notices that the window code asks for, of windows that the server has exposed or moved.
using WindowServerNotice = void (*)(const DwSEventRecord* inRecord);
void SetWindowExposedHook(WindowServerNotice inHook);
void SetWindowMovedHook(WindowServerNotice inHook);

/// The input that the process wants while it is in the background.
UInt32 GetCurrentEventMask();
/// Hands that mask to the window server again.
void SyncPlatformEventMask();
/// The part of it that the window server gave the process at the start, read at the first call.
UInt32 GetAppEventMask();

UInt32 DwSFlagsToEventModifiers(DwSEventFlags inFlags);
DwSEventFlags EventModifiersToDwSFlags(UInt32 inModifiers);

/// Whether the application is in the background, and whether it has given up the menu bar as well.
Boolean IsAppSuspended();
Boolean IsAppNonForeground();

/// Where the user focus sends what its own handlers leave: the focused view of the user focus window, else that
/// window, else the application.
EventTargetRef GetCurrentUserFocusTarget();

/// Remembers the window that the next activation of the application is to select; null forgets it.
void SetWindowToActivate(WindowRef inWindow);
/// Asks the application's handlers for that window.
WindowRef RequestWindowToActivate();

/// Brings the application to the front for a click in a window. The mouse event, if given, is posted again.
OSStatus ForceActivate(WindowRef inWindowHit, EventRef inMouseEvent);

/// Register the keys that move the focus as hot keys, so that they work while another loop or process has the keys.
void InstallKeyFocusHotKeys(bool inIncludeMenuKey);
void RemoveKeyFocusHotKeys();
