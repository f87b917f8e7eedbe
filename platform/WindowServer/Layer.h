// One picture in the screen's stack: a window as it was last flushed, or something of the server's own.
#pragma once

#include "WindowServer/Shadow.h"

#include <Platform/DwSWindows.h>

#include <optional>

namespace WindowServer {

struct Fade {
    double start = 0;
    double duration = 0;
    bool isFadingIn = false;

    bool IsOver(double inNow) const { return inNow >= start + duration; }
    double AlphaAt(double inNow) const;
};

struct Warp {
    int columns = 0;
    std::vector<DwSWarpPoint> points;
};

struct Layer {
    /// 0 for a layer that is no window.
    DwSWindowID window = kDwSNullWindowID;
    DwSWindowLevel level = 0;
    /// May be null, and then only the backed part shows.
    std::shared_ptr<Surface> image;
    /// Pixels of boxes of the image as they were before drawing that is not to show yet; they show in its stead.
    struct Kept {
        PixelBox box;
        std::shared_ptr<Surface> pixels;
        /// Kept before the drawing, rather than after a writer that gave no warning: the pixels are what showed.
        bool isBeforeDrawing = true;
    };
    std::vector<Kept> kept;
    /// What is drawn, in the layer's own coordinates.
    Region shape;
    /// The part that has `backing` behind the image, and so hides what lies below.
    Region backed;
    Color backing = kWhite;
    DwAffineTransform fromScreen { 1, 0, 0, 1, 0, 0 };
    Warp warp;
    float alpha = 1;
    std::optional<Fade> fade;
    bool isHidden = false;
    ShadowStyle shadowStyle;
    /// Made when it is first drawn; reset it when the coverage changes.
    std::shared_ptr<const ShadowMask> shadow;

    /// Moves the layer's origin to a point of the screen, keeping its scale and rotation.
    void PlaceAt(int inX, int inY);
    DwPoint FromScreen(DwPoint inPoint) const;
    /// The pixels of the screen that a box of the layer can touch.
    PixelBox ScreenBoxOf(const PixelBox& inBox) const;
    /// The pixels of the screen that the layer and its shadow can touch.
    PixelBox Extent() const { return ScreenBoxOf(shape.Bounds().Outset(shadowStyle.Margin())); }
    /// The part of the screen where nothing behind the layer shows.
    Region Cover() const;
    bool IsSolidAt(DwPoint inLocal) const;
    /// The image with the kept pixels in their places; the image itself when none are kept.
    std::shared_ptr<Surface> ShownImage() const;

    /// How much of each pixel of the shape's bounds the layer covers, which its shadow is made from.
    Coverage BodyCoverage() const;

    /// Draws the layer and its shadow where they fall in an area of the screen.
    void Draw(const Destination& ioScreen, const Region& inArea, double inNow);

private:
    bool IsOnPixelGrid() const;
    std::optional<cairo_matrix_t> ToScreen() const;
    /// Made when it is first needed; none for a layer with no shadow.
    const ShadowMask* Shadow();
    /// The shown image's pixels of a row from a column on, clear outside the image.
    void ReadShown(int inX, int inY, std::span<UInt32> outPixels) const;

    // On the pixel grid, in the layer's own coordinates.
    void CompositeBox(const Destination& ioTarget, const PixelBox& inBox, double inAlpha);
    void CompositeBody(const Destination& ioTarget, const PixelBox& inBox) const;
    void CompositeShadow(const Destination& ioTarget, const PixelBox& inBox, double inAlpha);

    // Elsewhere, through cairo.
    void DrawBox(cairo_surface_t* inScreen, const PixelBox& inBox, const cairo_matrix_t& inToScreen, double inAlpha);
    void DrawBody(const FreshCanvas& inCanvas) const;
    void DrawShadow(cairo_surface_t* inScreen, const PixelBox& inBox, const cairo_matrix_t& inToScreen, double inAlpha);
    CairoPattern FlatPicture() const;
};

}
