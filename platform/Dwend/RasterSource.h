// What a shape is filled with, sampled by the drawing layer itself where it can be, and handed to cairo otherwise.
#pragma once

#include "Dwend/Cairo.h"
#include "Dwend/Color.h"

#include <memory>
#include <span>

namespace Dwend {

/// A colour as one premultiplied pixel as cairo takes it: each premultiplied component to sixteen bits, and then to
/// its high byte. Shapes filled in that colour keep the pixels that cairo gave them.
UInt32 SolidPixel(const Rgba& inColor);
/// The same for components from 0 to 1, kept as precise as cairo keeps them.
UInt32 SolidPixel(double inRed, double inGreen, double inBlue, double inAlpha);

/// Colours that change along a line in canvas space, from its start to its end, and stay as at either end beyond it.
struct LinearSource {
    struct Stop {
        /// Along the line, from 0 at its start to 1 at its end.
        double offset;
        Rgba color;
    };

    Vector start;
    Vector end;
    /// In order of their offsets: the colours between two stops are mixed from theirs.
    std::vector<Stop> stops;

    /// The premultiplied colours at the centres of a row of canvas pixels from (inX, inY) on.
    void Fetch(int inX, int inY, std::span<UInt32> outPixels) const;
    /// The premultiplied colour at a place along the line.
    UInt32 ColorAt(double inOffset) const;
};

/// How pixels are read between their centres.
enum class Filter {
    kNearest,
    kBilinear,
    kGood
};
/// What lies beyond a surface's edges: nothing, the surface again, or its edge pixels drawn out.
enum class Extend {
    kNone,
    kRepeat,
    kPad
};

/// The pixels of a surface laid over canvas space.
struct SurfaceSource {
    std::shared_ptr<const Surface> pixels;
    /// Without it, the pixels' top bytes are not read: each pixel is opaque.
    bool hasAlpha = true;
    /// From canvas space to the pixels' own, in which pixel (x, y) spans x to x + 1 and y to y + 1.
    Matrix toPixels = kIdentity;
    Filter filter = Filter::kGood;
    Extend extend = Extend::kNone;

    /// Whether Fetch gives every pixel exactly: read at the nearest pixel, with each axis kept at its scale and moved
    /// by whole pixels, or stretched from a single row or column that is drawn out or repeated.
    bool IsSampledExactly() const;
    /// Whether Fetch gives the source: sampled exactly, or mixed from the four pixels around each centre, on axes that
    /// the matrix keeps, as the compositing library mixes them.
    bool IsFetched() const;
    /// The pixels that fall on the centres of a row of canvas pixels from (inX, inY) on, for a source that is fetched.
    /// Pixels are mixed as the compositing library mixes them for a drawing over the area of a target with those
    /// bounds, whose places it works out in fixed point from the target's pixels.
    void Fetch(int inX, int inY, std::span<UInt32> outPixels, const PixelBox& inArea = {},
        const PixelBox& inTarget = {}) const;
    /// The same source for cairo, which reads the pixels for as long as it keeps the pattern.
    CairoPattern CreatePattern() const;

private:
    /// Mixes each centre's four pixels by their shares of it, in the library's steps of 1/128 of a pixel.
    void FetchBetween(
        int inX, int inY, std::span<UInt32> outPixels, const PixelBox& inArea, const PixelBox& inTarget) const;
    /// One sample at a time, from the centre of the first pixel on, for a row that is mirrored or stretched.
    void FetchEach(std::span<const UInt32> inRow, double inCentre, std::span<UInt32> outPixels) const;
    /// The row's pixels from a column on, one for one, in runs.
    void FetchForward(std::span<const UInt32> inRow, int inColumn, std::span<UInt32> outPixels) const;
};

}
