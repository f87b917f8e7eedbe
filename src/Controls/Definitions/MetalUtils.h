// The textured background of a window, with its rounded corners and shaded edges.
#pragma once

#include "Appearance/AppearanceCore/ThemeImageMap.h"
#include "Controls/Definitions/Frames/FrameViewSupport.h"

#include <Plexa/ThemeColors.h>
#include <Plexa/WindowTransitions.h>

/// Puts theme images into the corners and along the edges of a rectangle, in a context whose y axis points down.
class FramePainter {
public:
    FramePainter(const PxRect& inBounds, ThemeDrawState inState, DwContextRef inContext)
        : fBounds(inBounds)
        , fState(inState)
        , fContext(inContext)
    {
    }

    /// Draws an image at its own size, which is returned, and then cuts the corner to a mask if one is given.
    PxSize DrawCorner(Corner inCorner, ThemeImageID inImage, std::optional<ThemeImageID> inMask = std::nullopt) const;
    /// Stretches an image along an edge, but for a distance at each end. It is as thick as the image unless told.
    void DrawEdge(OptionBits inEdge, ThemeImageID inImage, float inStart, float inEnd,
        std::optional<float> inThickness = std::nullopt) const;

private:
    const PxRect fBounds;
    const ThemeDrawState fState;
    const DwContextRef fContext;
};

/// Leaves the context compositing source over.
void _DrawMetalWindowBackground(const PxRect& inBounds, ThemeDrawState inState, bool inPalette,
    bool inSquareBottomCorners, bool inSquareTopCorners, bool inBevelTop, ThemeBackgroundKind inMetalKind,
    DwContextRef inContext);
