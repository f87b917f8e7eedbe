// What the window object needs of the user-focus window.
#pragma once

#include <Plexa/WindowTypes.h>

/// The window itself, or the active one for kUserFocusAuto.
WindowRef DetermineUserFocusWindow(WindowRef inCandidate);

/// Makes sure, without sending anything, that a window that is being destroyed does not have the focus.
void ForgetUserFocusWindow(WindowRef inWindow);
