// Moving windows forward and back on behalf of the library.
#pragma once

#include <Plexa/WindowTypes.h>

class WindowContext;
class WindowData;

/// As SelectWindow, without the checks that follow it. A null group is the window's own.
OSStatus SelectWindowInGroup(WindowData* inWindow, WindowContext* inContext, WindowGroupRef inGroup);
void BringToFrontAndActivateWindow(WindowData* inWindow, WindowGroupRef inGroup, bool inForceActivate);

/// Whether a click on the window's content would activate it: no modal window blocks it, but perhaps its own sheet.
bool CanClickActivateWindow(WindowRef inWindow);

/// Has the modal window and the main window looked for again.
void NoteWindowOrderChange();
