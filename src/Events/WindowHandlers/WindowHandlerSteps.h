// The steps of the two window handlers that lie in other files of this folder.
#pragma once

#include <Plexa/EventTargets.h>

/// The mouse at the basic and at the standard handler.
OSStatus HandleBasicMouseEvent(EventHandlerCallRef inCall, EventRef inEvent);
OSStatus HandleStandardMouseEvent(EventHandlerCallRef inCall, EventRef inEvent);
/// The window events that a click in a port-based window becomes.
OSStatus HandleRegionClick(WindowRef inWindow, EventRef inEvent);
OSStatus DoControlClick(EventRef inEvent);

OSStatus HandleWindowTextInput(EventRef inEvent, WindowRef inWindow);
void HandleFocusOnDrawer(WindowRef inWindow, EventRef inEvent);

void ZoomAllWindows(WindowRef inWindow);
void CloseAllWindows(WindowRef inWindow);
