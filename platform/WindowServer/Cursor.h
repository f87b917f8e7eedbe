// The cursor that the host is to show.
#pragma once

#include <Platform/DwSEvents.h>

#include <vector>

namespace WindowServer {

struct CursorImage {
    std::vector<UInt32> pixels;
    int width = 0;
    int hotX = 0;
    int hotY = 0;

    bool operator==(const CursorImage&) const = default;
};

struct Cursor {
    DwSCursorID id = kDwSCursorArrow;
    /// The image of a custom cursor.
    CursorImage image;
    /// Changes with the shape.
    UInt32 seed = 0;
    int hideCount = 0;
    bool isObscured = false;

    bool IsVisible() const { return hideCount == 0 && !isObscured && id != kDwSCursorEmpty; }
};

}
