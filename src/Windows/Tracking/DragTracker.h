// Dragging a window by its title bar, of which a little always stays on the screen.
#pragma once

#include "Windows/Tracking/WindowTracker.h"

class TDragTracker : public TWindowTracker {
public:
    /// The limit, which may be null, must outlive the tracker.
    TDragTracker(WindowData* inWindow, Point inStart, const Rect* inLimit);

private:
    Point PinMouse(Point inMouse) override;
    Rect BoundsForOffset(Point inOffset) const override;
};
