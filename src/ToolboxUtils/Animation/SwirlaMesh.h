// The warp mesh that pours a window into an icon.
#pragma once

#include <Platform/DwSWindows.h>

#include <array>

/// The side of the window on which the icon lies.
enum SwirlaDirection : SInt32 {
    kSwirlaUp,
    kSwirlaDown,
    kSwirlaLeft,
    kSwirlaRight
};

struct SwirlaMesh {
    static constexpr SInt32 kMostPoints = 240;

    SInt32 columns = 0;
    SInt32 rows = 0;
    std::array<DwSWarpPoint, kMostPoints> points; ///< Row by row.
};

/// Along the axis with the wider gap between the two; vertical when the gaps are equal.
SwirlaDirection ChooseSwirlaDirection(const DwRect& inWindow, const DwRect& inIcon);

/// At progress 0 every point is in its own place; at 1 the window is inside the icon.
/// A direction other than the four gives an empty mesh.
SwirlaMesh MakeSwirlaMesh(const DwRect& inWindow, const DwRect& inIcon, SwirlaDirection inDirection, float inProgress);
