// A window's soft shadow, made from the coverage of its pixels.
#pragma once

#include "WindowServer/Canvas.h"

namespace WindowServer {

struct ShadowStyle {
    static constexpr float kMaximumSpread = 32;
    static constexpr int kMaximumOffset = 64;

    float spread = 0;
    float density = 0;
    int offsetX = 0;
    int offsetY = 0;
    bool hasRim = false;

    bool IsVisible() const { return density > 0 || hasRim; }
    /// How far the shadow can reach from the window on any side.
    int Margin() const;
    bool operator==(const ShadowStyle&) const = default;
};

/// An alpha mask that is larger than the 8-bit `inCoverage` by the style's margin, and clear where that is solid.
CairoSurface CreateShadowMask(cairo_surface_t* inCoverage, const ShadowStyle& inStyle);

}
