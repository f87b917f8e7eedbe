// Choosing a screen for a rectangle, and bringing the rectangle onto it.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/WindowGeometry.h>

/// The part that windows may use of the screen that holds most of the rectangle, or else is nearest to it.
Rect GetScreenWithMostOf(const Rect& inRect, GDHandle* outDevice = nullptr);

/// The part of the main screen that windows may use.
Rect GetMainScreenRect();

/// Moves, and perhaps shrinks, a structure so that a rectangle that goes with it lies on the screen. Of the options,
/// those for a partial fit, resizing and the least move count. Returns whether it fits.
bool FitRectOnScreen(
    Rect inRectToFit, const Rect& inScreen, WindowConstrainOptions inOptions, Point inMinSize, Rect* ioStructure);

/// Whether a limit is about as large as the main screen, which is how older applications ask for none.
bool IsLimitWholeScreen(const Rect& inLimit);
