// Resizing a window with the mouse, within its size limits and with its grow box on the screen.
#pragma once

#include "Windows/Geometry/MoveTogether.h"
#include "Windows/Tracking/WindowTracker.h"

#include <Plexa/ThemeWindows.h>

class TResizeTracker : public TWindowTracker {
public:
    /// The constraints hold the least size of the content at the top left and the greatest at the bottom right.
    /// Without them, the window is asked.
    TResizeTracker(WindowData* inWindow, Point inStart, const Rect* inConstraints);

private:
    TResizeTracker(WindowData* inWindow, Point inStart, const Rect* inConstraints, ThemeWindowGrowSides inSides);

    Rect BoundsForOffset(Point inOffset) const override;

    const ThemeWindowGrowSides fGrowSides;
    const Rect fSizeConstraints; ///< For the structure.
    const MovingApart fMovingApart;
};

/// Marks a window as being resized live, and spares its views their tracking areas, until the end of the scope.
class [[nodiscard]] LiveResize {
public:
    explicit LiveResize(WindowData* inWindow);
    LiveResize(const LiveResize&) = delete;
    ~LiveResize();

private:
    WindowData* const fWindow;
};
