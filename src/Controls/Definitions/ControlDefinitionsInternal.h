// What the standard controls share with each other and with the view core.
#pragma once

#include <Plexa/ControlTypes.h>

/// The parent for a new control in a window. A window that does not composite gets its root first; null gives null.
ControlRef CreateRootIfNotComposited(WindowRef inWindow);

/// The view that serves as the root of a window that does not composite.
extern "C" PLEXA_EXPORT OSStatus _PxViewCreateCompatibilityRoot(ControlRef* outControl);

ThemeDrawState CalculateThemeDrawStateForControlState(
    bool inActive, bool inEnabled, bool inPressed, bool inClickThrough, bool inInUserFocusWindow);
