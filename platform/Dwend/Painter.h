// Puts shapes, images and coverage on a canvas, with one clip, operation and alpha.
#pragma once

#include "Dwend/Canvas.h"
#include "Dwend/Color.h"
#include "Dwend/RasterSource.h"

#include <Platform/DwContext.h>

namespace Dwend {

/// What a shape is filled with: the pixels of a surface or a pattern, in canvas space, of which color.alpha is taken,
/// or else the colour.
struct Ink {
    bool HasPattern() const { return surface || pattern; }
    /// The pattern, made from the surface the first time that cairo is to draw it.
    cairo_pattern_t* Pattern() const
    {
        if (!pattern && surface)
            pattern = surface->CreatePattern();
        return pattern;
    }

    Rgba color;
    mutable CairoPattern pattern;
    std::optional<SurfaceSource> surface;
};

struct Pen {
    float width = 1;
    DwLineCap cap = kDwLineCapButt;
    DwLineJoin join = kDwLineJoinMiter;
    float dashPhase = 0;
    std::shared_ptr<const std::vector<double>> dashes;

    /// The pixels that a stroke along a path with these bounds can touch; none when it is too wide to draw.
    PixelBox Reach(const Box& inBounds, const Matrix& inToCanvas) const;
};

struct Painter {
    void FillBox(const Box& inBox, const Ink& inInk) const;
    void Fill(const Path& inPath, cairo_fill_rule_t inRule, const Ink& inInk) const;
    void Stroke(const Path& inPath, const Pen& inPen, const Matrix& inToCanvas, const Ink& inInk) const;
    /// Fills through coverage that is moved by whole pixels.
    void FillCoverage(const Coverage& inCoverage, int inShiftX, int inShiftY, const Ink& inInk) const;
    /// Paints pixels in their own colours, faded by the alpha, through a matrix from their space to canvas space.
    void PaintPixels(const ColourPixels& inPixels, const Matrix& inToCanvas, float inAlpha) const;
    /// Fills through the alpha of a pattern in canvas space.
    void FillMask(cairo_pattern_t* inMask, const Ink& inInk) const;

    /// Paints the pixels of another canvas; a plain composite is made without cairo.
    void Paint(const Canvas& inDrawing) const;

    /// Whether coverage can be blended in that ink without cairo.
    bool BlendsDirectly(const Ink& inInk) const
    {
        return !inInk.HasPattern() && operation == kDwCompositeSourceOver && !clip.HasPaths();
    }

    Canvas& canvas;
    const Clip& clip;
    /// All that the drawing can touch, inside the canvas and the clip's bounds.
    PixelBox area;
    DwCompositeOperation operation = kDwCompositeSourceOver;
    float alpha = 1;
    bool antialias = true;

private:
    /// Draws once for each box inside the area of a clip of several, with that box alone as the clip, and says
    /// whether the clip was of several: cairo keeps a clip of several boxes whose list it had no memory for, and
    /// faults at the next drawing that reads the list.
    template<typename Draw>
    bool DrawnInParts(Draw inDraw) const;
    cairo_t* Prepare() const;
    /// Whether a shape can be filled in the ink by its coverage without cairo.
    bool FillsCoverageDirectly(const Ink& inInk) const;
    /// Fills in a plain ink through coverage inside the area, and the clip's paths.
    void FillThrough(Coverage inCoverage, const Ink& inInk) const;
    /// Whether the ink's surface can be put on the canvas without cairo, inside boxes of whole pixels and smooth paths.
    bool PaintsSurfaceDirectly(const Ink& inInk) const;
    void FillCurrentPath(cairo_t* inCairo, const Ink& inInk) const;
    template<typename Function>
    void DrawWithinArea(const Ink& inInk, Function inDraw) const;
};

}
