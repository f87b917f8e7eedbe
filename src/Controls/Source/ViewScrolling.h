// Moving the pixels of a window.
#pragma once

#include <Plexa/Types.h>

/// Shifts the pixels within a rectangle in window coordinates, and says where those that stay in it now lie, if that is
/// wanted.
OSStatus ScrollPlatformWindow(
    WindowRef inWindow, const PxRect& inRect, float inDX, float inDY, PxRect* outScrolledRect);
