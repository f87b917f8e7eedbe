// A window's soft shadow, made from the coverage of its pixels.
#pragma once

#include "WindowServer/Canvas.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

/// A shadow's alpha mask, kept small: one row and one column stand for the many alike ones of the window's middle.
class ShadowMask {
public:
    /// A row or column of the small mask that repeats to fill a stretch of the whole one.
    struct Stretch {
        int start = 0;
        int count = 0;
    };

    ShadowMask(CairoSurface inSmall, Stretch inRows, Stretch inColumns);

    /// Masks the canvases' source with the whole mask, its top left corner at a point: each part on a canvas of its
    /// own.
    void Draw(const FreshCanvas& inCanvas, int inX, int inY) const;
    /// The whole mask, made afresh.
    CairoSurface Whole() const;

private:
    void DrawPart(cairo_t* inCanvas, int inX, int inY, const Stretch& inRows, const Stretch& inColumns) const;

    CairoSurface fSmall;
    Stretch fRows;
    Stretch fColumns;
};

/// How much of each pixel a window covers, row by row. A window's rows are mostly alike, and each run of equal rows is
/// kept once.
class Coverage {
public:
    /// The coverage of what `inDraw` draws in 8 bits on a canvas of this size, a few rows at a time, so that the
    /// whole never takes memory at once. None when there is no memory for those rows.
    static std::optional<Coverage> Drawn(
        int inWidth, int inHeight, const std::function<void(const FreshCanvas&)>& inDraw);
    /// The coverage of an 8-bit surface.
    static Coverage Of(cairo_surface_t* inSurface);

    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    const UInt8* Row(int inY) const;
    /// Whether a row equals the one above it.
    bool RepeatsRowAbove(int inY) const;

private:
    explicit Coverage(int inWidth);
    void Append(const UInt8* inRow);

    int fWidth;
    int fHeight = 0;
    /// Where each run of equal rows starts, and its row.
    std::vector<int> fRunStarts;
    std::vector<UInt8> fRunRows;
};

/// An alpha mask that is larger than `inCoverage` by the style's margin, and clear where that is solid; none when
/// there is no memory for it.
std::shared_ptr<const ShadowMask> CreateShadowMask(const Coverage& inCoverage, const ShadowStyle& inStyle);

}
