// The server's own drawing: the pixels that the compositor draws on, and cairo for what it cannot draw itself.
#pragma once

#include "Dwend/CairoLibrary.h"
#include "Support/Ref.h"
#include "WindowServer/Region.h"

#include <functional>

namespace WindowServer {

using Dwend::Surface;
using CairoSurface = Owned<cairo_surface_t*, Cairo::Disposer<Cairo::cairo_surface_destroy>>;
using CairoPattern = Owned<cairo_pattern_t*, Cairo::Disposer<Cairo::cairo_pattern_destroy>>;

/// Components from 0 to 1, not premultiplied.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

constexpr Color kWhite { 1, 1, 1 };
constexpr int kAlphaShift = 24;

/// The colour as one premultiplied pixel, as cairo paints it.
UInt32 PixelOf(const Color& inColor);

/// Pixels that hold the screen, or a part of it, from a point of the screen on.
struct Destination {
    const Surface& pixels;
    int left = 0;
    int top = 0;

    /// The same pixels, from a point moved by an offset on: for coordinates that are the screen's moved by it.
    Destination Offset(int inX, int inY) const { return { pixels, left + inX, top + inY }; }
    /// The pixels of a row from one column to another, made real to be drawn on.
    std::span<UInt32> Span(int inY, int inLeft, int inRight) const
    {
        return { pixels.RealRow(inY - top) + (inLeft - left), size_t(inRight - inLeft) };
    }
    /// Lends the pixels to cairo, in these coordinates.
    CairoSurface ForCairo() const;
};

/// Lends a surface's pixels to cairo, all of them made real.
CairoSurface WrapForCairo(const Surface& inSurface);
/// Lends a surface's memory to cairo as it is, making nothing real: it holds the pixels only in the real bands.
CairoSurface WrapStoredForCairo(const Surface& inSurface);
/// Copies a box between two surfaces that both hold it, or to another place in the destination. The source's bands
/// that are not real are read as their colour.
void CopyPixels(const Surface& inSource, const Surface& ioDestination, const PixelBox& inBox, int inToX, int inToY);
inline void CopyPixels(const Surface& inSource, const Surface& ioDestination, const PixelBox& inBox)
{
    CopyPixels(inSource, ioDestination, inBox, inBox.left, inBox.top);
}
std::shared_ptr<Surface> Duplicate(const Surface& inSurface);

/// A cairo context for as long as a scope lasts. An error in one stays out of the next.
class Canvas {
public:
    explicit Canvas(cairo_surface_t* inTarget)
        : fContext(Cairo::cairo_create(inTarget))
    {
    }
    explicit Canvas(const Surface& inTarget)
        : Canvas(WrapForCairo(inTarget).Get())
    {
    }

    operator cairo_t*() const { return fContext; }

    void SetColor(const Color& inColor) const;
    void SetVerticalGradient(double inTop, const Color& inTopColor, double inBottom, const Color& inBottomColor) const;
    void AddRegion(const Region& inRegion) const;
    void AddRoundedBox(const PixelBox& inBox, double inRadius) const;
    void Clip(const Region& inRegion) const;
    void ClipBox(const PixelBox& inBox) const;
    void Fill(const Region& inRegion, const Color& inColor) const;
    void Clear() const;
    /// Draws a whole surface, scaled to fit the middle of a box with its proportions kept.
    void DrawFitted(const Surface& inImage, const PixelBox& inBox) const;

private:
    Owned<cairo_t*, Cairo::Disposer<Cairo::cairo_destroy>> fContext;
};

/// Makes a context of its own for each piece of a drawing, each with the same clip and coordinates. The drawing
/// library fails badly when memory runs short in a clip of several boxes, or in a state saved or a group pushed while
/// a clip is set: a drawing in pieces takes a fresh context for each piece, first clipped to one box, in place of
/// saving a clip and putting it back.
using FreshCanvas = std::function<Canvas()>;

void AddColorStop(cairo_pattern_t* ioGradient, double inOffset, const Color& inColor);

}
