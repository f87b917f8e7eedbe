// The reasons that keep a shown window off the screen.
#pragma once

#include <Plexa/WindowTypes.h>

class WindowData;

/// Whether a window that is not visible is really hidden, or kept off the screen for a reason outside the mask.
constexpr bool WindowIsInvisibleForOtherReason(WindowLatentVisibility inReasons, WindowLatentVisibility inMask)
{
    return inReasons == 0 || (inReasons & ~inMask) != 0;
}

constexpr bool WindowIsInvisibleOnlyForThisReason(WindowLatentVisibility inReasons, WindowLatentVisibility inMask)
{
    return !WindowIsInvisibleForOtherReason(inReasons, inMask);
}

/// Applies the reasons that hold now; true when any does.
bool UpdateLatentWindowVisibility(WindowData* inWindow, bool inShow);

bool IsWindowOwnerCollapsed(WindowData* inWindow);
bool IsWindowInCollapsedGroup(WindowData* inWindow);
bool InFullScreenMode();
