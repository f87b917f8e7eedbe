// The standard state that a frame proposes for its window.
#pragma once

#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/SketchaDevices.h>
#include <Plexa/WindowGeometry.h>

inline Rect AvailableBoundsOfMainScreen()
{
    Rect bounds {};
    GetAvailableWindowPositioningBounds(GetMainDevice(), &bounds);
    return bounds;
}

/// The largest content whose frame, of these thicknesses, keeps a margin to the edges of the main screen.
inline Rect StandardStateInside(const Rect& inFrame)
{
    constexpr SInt16 kMargin = 3;
    const Rect screen = AvailableBoundsOfMainScreen();
    return MakeRect(screen.left + kMargin + inFrame.left, screen.top + kMargin + inFrame.top,
        screen.right - kMargin - inFrame.right, screen.bottom - kMargin - inFrame.bottom);
}
