// The ways that a user changes a window's size: by dragging its grow box, and by clicking its zoom box.
#pragma once

#include "Support/Desk.h"

#include <Plexa/WindowGeometry.h>

#include <functional>
#include <vector>

/// One way to change a window's size, by its name.
struct WindowResizing {
    const char* how;
    std::function<void(Desk&, WindowRef)> resize;
};

/// The middle of a part of a window, on the screen.
inline Point MiddleOfWindowPart(WindowRef inWindow, WindowRegionCode inPart)
{
    Rect bounds {};
    GetWindowBounds(inWindow, inPart, &bounds);
    return { SInt16((bounds.top + bounds.bottom) / 2), SInt16((bounds.left + bounds.right) / 2) };
}

/// The grow box dragged down and right, then the zoom box clicked.
inline std::vector<WindowResizing> GrowThenZoom()
{
    constexpr Point kGrowth { 80, 100 };
    return {
        { "grow box",
            [kGrowth](Desk& ioDesk, WindowRef inWindow) {
                const Point corner = MiddleOfWindowPart(inWindow, kWindowGrowRgn);
                ioDesk.Drag(corner, Point { SInt16(corner.v + kGrowth.v), SInt16(corner.h + kGrowth.h) }).Run();
            } },
        { "zoom box",
            [](Desk& ioDesk, WindowRef inWindow) {
                ioDesk.Click(MiddleOfWindowPart(inWindow, kWindowZoomBoxRgn)).Run();
            } },
    };
}
