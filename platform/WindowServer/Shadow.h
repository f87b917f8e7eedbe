// A window's soft shadow, made from the coverage of its pixels.
#pragma once

#include "WindowServer/Canvas.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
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

    /// The small mask is rows of bytes, each as wide as the mask, top row first.
    ShadowMask(int inWidth, std::vector<UInt8> inSmall, Stretch inRows, Stretch inColumns);

    /// The size of the whole mask.
    int Width() const { return fWidth + fColumns.count; }
    int Height() const { return fHeight + fRows.count; }
    /// The bytes of a row of the whole mask from a column on; those beyond its edges are clear.
    void ReadRow(int inX, int inY, std::span<UInt8> outRow) const;
    /// Masks a canvas's source with the whole mask, its top left corner at a point.
    void Draw(cairo_t* inCanvas, int inX, int inY) const;
    /// The whole mask, made afresh.
    CairoSurface Whole() const;

private:
    const UInt8* SmallRow(int inY) const;

    int fWidth;
    int fHeight;
    std::vector<UInt8> fSmall;
    Stretch fRows;
    Stretch fColumns;
};

/// How much of each pixel a window covers, row by row. A window's rows are mostly alike, and each run of equal rows is
/// kept once.
class Coverage {
public:
    /// The coverage of rows that `inRow` gives one at a time, from the top, each into a row handed to it clear, so
    /// that the whole never takes memory at once.
    static Coverage OfRows(int inWidth, int inHeight, const std::function<void(int inY, std::span<UInt8>)>& inRow);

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

/// An alpha mask that is larger than `inCoverage` by the style's margin, and clear where that is solid; none for an
/// empty coverage.
std::shared_ptr<const ShadowMask> CreateShadowMask(const Coverage& inCoverage, const ShadowStyle& inStyle);

}
