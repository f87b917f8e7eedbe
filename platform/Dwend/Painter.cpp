// Painting through cairo, or around it where whole pixels and the sources allow.

#include "Dwend/Painter.h"

#include "Dwend/RasterComposite.h"
#include "Dwend/RasterCoverage.h"

namespace Dwend {

namespace {

constexpr double kMiterLimit = 10;
// Indexed by DwCompositeOperation, so the order must follow that enumeration. The assertion below
// catches a wrong length but not a wrong order.
constexpr cairo_operator_t kOperators[] = { CAIRO_OPERATOR_CLEAR, CAIRO_OPERATOR_SOURCE, CAIRO_OPERATOR_OVER,
    CAIRO_OPERATOR_IN, CAIRO_OPERATOR_OUT, CAIRO_OPERATOR_ATOP, CAIRO_OPERATOR_DEST_OVER, CAIRO_OPERATOR_DEST_IN,
    CAIRO_OPERATOR_DEST_OUT, CAIRO_OPERATOR_DEST_ATOP, CAIRO_OPERATOR_XOR, CAIRO_OPERATOR_DARKEN, CAIRO_OPERATOR_ADD };
static_assert(std::size(kOperators) == kDwCompositePlusLighter + 1);

/// cairo lets these act outside the shape too, unless it is the clip.
bool IsUnbounded(DwCompositeOperation inOperation)
{
    return inOperation == kDwCompositeSourceIn || inOperation == kDwCompositeSourceOut
        || inOperation == kDwCompositeDestinationIn || inOperation == kDwCompositeDestinationAtop;
}

void AddBox(cairo_t* inCairo, const Box& inBox)
{
    Cairo::cairo_rectangle(inCairo, inBox.left, inBox.top, inBox.right - inBox.left, inBox.bottom - inBox.top);
}

/// cairo meets a shortage of its own memory by putting the context or its target in error and drawing nothing more:
/// the call is cut short.
void RequireMemory(cairo_t* inCairo)
{
    // Both are asked, because an error of the target need not have reached the context yet.
    if (Cairo::cairo_status(inCairo) == CAIRO_STATUS_NO_MEMORY
        || Cairo::cairo_surface_status(Cairo::cairo_get_target(inCairo)) == CAIRO_STATUS_NO_MEMORY)
        throw std::bad_alloc();
}

// cairo has no alpha to set beside a pattern source. A faded pattern is therefore painted with the
// alpha into a group, and the group becomes the source.
void SetSource(cairo_t* inCairo, const Ink& inInk, float inAlpha)
{
    const Rgba color = inInk.color.Faded(inAlpha);
    if (!inInk.HasPattern())
        return Cairo::cairo_set_source_rgba(inCairo, color.red, color.green, color.blue, color.alpha);
    Cairo::cairo_set_source(inCairo, inInk.Pattern());
    if (color.alpha == 1)
        return;
    Cairo::cairo_push_group(inCairo);
    // The group starts out transparent and must receive the pattern plainly, whatever the
    // painter's operation. Popping the group brings the former operator back.
    Cairo::cairo_set_operator(inCairo, CAIRO_OPERATOR_OVER);
    Cairo::cairo_paint_with_alpha(inCairo, color.alpha);
    Cairo::cairo_pop_group_to_source(inCairo);
}

}

PixelBox Pen::Reach(const Box& inBounds, const Matrix& inToCanvas) const
{
    const Vector scale = ScaleOf(inToCanvas);
    // A miter can reach half the width times the limit, which is 5 widths; other joins and the
    // caps stay within one. A miter pen of width 2 at scale 3 reaches 2 * 3 * 5 = 30 pixels.
    const double reach = width * std::max(scale.x, scale.y) * (join == kDwLineJoinMiter ? kMiterLimit / 2 : 1);
    // The limit is tested before the conversion to int, which a larger value might not fit.
    return reach < kCoordinateLimit ? inBounds.Enclosing().Outset(int(std::ceil(reach))) : PixelBox();
}

template<typename Draw>
bool Painter::DrawnInParts(Draw inDraw) const
{
    // False tells the caller to draw by itself, through the clip as it is.
    if (!clip.HasBoxes())
        return false;
    // The boxes do not overlap, so each pixel is drawn once, as through the whole clip.
    clip.ForEachBox(area, [&](const PixelBox& inBox) {
        // The part's clip is a single box, so a method that calls itself on the part goes on to
        // draw there and does not split again. The painter only refers to this clip and must not
        // be kept after inDraw.
        const Clip part = clip.WithinOwnBox(inBox);
        inDraw(Painter { canvas, part, inBox, operation, alpha, antialias });
    });
    return true;
}

// The context comes from the canvas while the operation and antialiasing belong to this painter,
// so both are set for each drawing.
cairo_t* Painter::Prepare() const
{
    cairo_t* cairo = canvas.Prepare(clip);
    Cairo::cairo_set_operator(cairo, kOperators[operation]);
    Cairo::cairo_set_antialias(cairo, AntialiasMode(antialias));
    return cairo;
}

// Expects Prepare to have been called and the path to be on the context, with its fill rule set.
void Painter::FillCurrentPath(cairo_t* inCairo, const Ink& inInk) const
{
    const float opacity = inInk.color.alpha * alpha;
    const bool isFadedPattern = inInk.HasPattern() && opacity < 1;
    // A plain fill will do when the operation stays inside the shape and no pattern has to be
    // faded. Otherwise the path becomes the clip and the ink is painted through it, which holds
    // unbounded operations to the shape.
    if (!isFadedPattern && !IsUnbounded(operation)) {
        SetSource(inCairo, inInk, alpha);
        Cairo::cairo_fill(inCairo);
        // cairo must not keep a view of pixels that may go before the next call.
        if (inInk.HasPattern())
            Cairo::cairo_set_source_rgb(inCairo, 0, 0, 0);
        return RequireMemory(inCairo);
    }
    Cairo::cairo_save(inCairo);
    Cairo::cairo_clip(inCairo);
    // With copy and clear, cairo's alpha would mix the result with what is below instead of replacing that.
    if (isFadedPattern && operation != kDwCompositeCopy && operation != kDwCompositeClear) {
        Cairo::cairo_set_source(inCairo, inInk.Pattern());
        Cairo::cairo_paint_with_alpha(inCairo, opacity);
    } else {
        // For a faded pattern under copy or clear, SetSource puts the alpha into the source
        // itself, so the paint can replace what is below at full strength.
        SetSource(inCairo, inInk, alpha);
        Cairo::cairo_paint(inCairo);
    }
    // Drops the clip made from the path and, with it, the source and any view of pixels that it
    // held.
    Cairo::cairo_restore(inCairo);
    RequireMemory(inCairo);
}

bool Painter::FillsCoverageDirectly(const Ink& inInk) const
{
    return antialias && !inInk.HasPattern() && clip.HasSmoothPaths();
}

// The coverage is taken by value because the clip's paths are multiplied into its bytes.
void Painter::FillThrough(Coverage inCoverage, const Ink& inInk) const
{
    if (clip.HasPaths())
        IntersectCoverage(inCoverage.bytes, clip.PathCoverage(inCoverage.box, canvas.Bounds()).bytes);
    canvas.Composite(clip, inCoverage, operation, SolidPixel(inInk.color.Faded(alpha)));
}

bool Painter::PaintsSurfaceDirectly(const Ink& inInk) const
{
    return inInk.surface && inInk.surface->IsFetched() && inInk.color.alpha * alpha == 1 && clip.HasSmoothPaths();
}

// Clips to the area so that unbounded operations do not reach beyond it. Saving and restoring
// undoes whatever inDraw sets, such as a matrix or dashes.
template<typename Function>
void Painter::DrawWithinArea(const Ink& inInk, Function inDraw) const
{
    if (DrawnInParts([&](const Painter& inPart) { inPart.DrawWithinArea(inInk, inDraw); }))
        return;
    cairo_t* cairo = Prepare();
    Cairo::cairo_save(cairo);
    AddBox(cairo, Box::Of(area));
    Cairo::cairo_clip(cairo);
    // The source is set before inDraw runs, because cairo ties a pattern to the matrix in force at
    // that moment and Stroke changes the matrix later.
    SetSource(cairo, inInk, alpha);
    inDraw(cairo);
    Cairo::cairo_restore(cairo);
    RequireMemory(cairo);
}

// Tries the ways without cairo first, from plain replacement to coverage, and leaves to cairo what
// none of them can do.
void Painter::FillBox(const Box& inBox, const Ink& inInk) const
{
    const bool isWhole = !antialias || inBox.IsAligned();
    const PixelBox whole = inBox.Rounded().Intersection(area);
    // Only a box of whole pixels may be dropped here. An antialiased one from 0.2 to 0.4 rounds to
    // nothing but still covers a fifth of its pixel.
    if (isWhole && whole.IsEmpty())
        return;
    if (isWhole && !inInk.HasPattern() && !clip.HasPaths()) {
        const UInt32 pixel = operation == kDwCompositeClear ? 0 : inInk.color.Faded(alpha).Pixel();
        // In these cases the result does not depend on the pixels below, so they can simply be
        // overwritten.
        if (operation == kDwCompositeClear || operation == kDwCompositeCopy
            || (operation == kDwCompositeSourceOver && AlphaOf(pixel) == kOpaque))
            return canvas.Replace(clip, whole, pixel);
    }
    if (isWhole && PaintsSurfaceDirectly(inInk)) {
        if (!clip.HasPaths())
            return canvas.Composite(clip, whole, operation, *inInk.surface);
        // The clip's paths become coverage that weakens the surface's pixels along their edges.
        const Coverage through = clip.PathCoverage(whole, canvas.Bounds());
        return canvas.Composite(clip, whole, operation, *inInk.surface, &through);
    }
    if (isWhole && FillsCoverageDirectly(inInk))
        return FillThrough(Coverage::Whole(whole), inInk);
    if (DrawnInParts([&](const Painter& inPart) { inPart.FillBox(inBox, inInk); }))
        return;
    cairo_t* cairo = Prepare();
    // A whole box is passed on as rounded, so that cairo fills the same pixels as the direct ways
    // would.
    AddBox(cairo, isWhole ? Box::Of(whole) : inBox);
    FillCurrentPath(cairo, inInk);
}

void Painter::Fill(const Path& inPath, cairo_fill_rule_t inRule, const Ink& inInk) const
{
    // The rule can be left out, since a single rectangle is filled alike under either one.
    if (inPath.Rectangles().size() == 1)
        return FillBox(inPath.Rectangles().front(), inInk);
    if (FillsCoverageDirectly(inInk)) {
        // Coverage is computed only for the part of the path's bounds that can be seen.
        const PixelBox box = inPath.Bounds().Enclosing().Intersection(area);
        if (!box.IsEmpty())
            FillThrough(CoverageOf(inPath, inRule, box), inInk);
        return;
    }
    if (DrawnInParts([&](const Painter& inPart) { inPart.Fill(inPath, inRule, inInk); }))
        return;
    cairo_t* cairo = Prepare();
    Cairo::cairo_set_fill_rule(cairo, inRule);
    inPath.SetOn(cairo);
    FillCurrentPath(cairo, inInk);
}

void Painter::Stroke(const Path& inPath, const Pen& inPen, const Matrix& inToCanvas, const Ink& inInk) const
{
    DrawWithinArea(inInk, [&](cairo_t* inCairo) {
        inPath.SetOn(inCairo);
        Cairo::cairo_set_matrix(inCairo, &inToCanvas);
        Cairo::cairo_set_line_width(inCairo, inPen.width);
        // The casts need the platform's caps and joins to be numbered as cairo's are.
        Cairo::cairo_set_line_cap(inCairo, static_cast<cairo_line_cap_t>(inPen.cap));
        Cairo::cairo_set_line_join(inCairo, static_cast<cairo_line_join_t>(inPen.join));
        // Must be the limit that Pen::Reach counts with, or miters could pass the area computed
        // from it.
        Cairo::cairo_set_miter_limit(inCairo, kMiterLimit);
        if (inPen.dashes)
            Cairo::cairo_set_dash(inCairo, inPen.dashes->data(), int(inPen.dashes->size()), inPen.dashPhase);
        Cairo::cairo_stroke(inCairo);
    });
}

// The coverage itself is never changed, so the caller can use it again at another place.
void Painter::FillCoverage(const Coverage& inCoverage, int inShiftX, int inShiftY, const Ink& inInk) const
{
    const PixelBox box = inCoverage.box.Offset(inShiftX, inShiftY);
    if (box.Intersection(area).IsEmpty())
        return;
    if (BlendsDirectly(inInk))
        return canvas.BlendThrough(clip, inCoverage, inShiftX, inShiftY, inInk.color.Faded(alpha).Pixel());
    if (FillsCoverageDirectly(inInk)) {
        // FillThrough needs coverage in canvas space that it may alter, so the visible part is
        // copied. With a shift of 5, canvas column 12 comes from column 7 of the coverage.
        Coverage moved(box.Intersection(area));
        for (int y = moved.box.top; y < moved.box.bottom; ++y)
            std::copy_n(
                inCoverage.At(moved.box.left - inShiftX, y - inShiftY), moved.box.Width(), moved.At(moved.box.left, y));
        return FillThrough(std::move(moved), inInk);
    }

    // The view shares the coverage's bytes, which cairo only reads as a mask, and it must last
    // until the drawing below is done. cairo refuses a row size that does not suit its A8 format.
    const CairoSurface view(Cairo::cairo_image_surface_create_for_data(
        const_cast<UInt8*>(inCoverage.bytes.data()), CAIRO_FORMAT_A8, box.Width(), box.Height(), inCoverage.rowBytes));
    DrawWithinArea(inInk, [&](cairo_t* inCairo) { Cairo::cairo_mask_surface(inCairo, view, box.left, box.top); });
}

// Follows the steps of DrawWithinArea but sets no ink, since the pixels bring their own colours.
void Painter::PaintPixels(const ColourPixels& inPixels, const Matrix& inToCanvas, float inAlpha) const
{
    if (inPixels.IsEmpty())
        return;
    if (DrawnInParts([&](const Painter& inPart) { inPart.PaintPixels(inPixels, inToCanvas, inAlpha); }))
        return;
    cairo_t* cairo = Prepare();
    Cairo::cairo_save(cairo);
    AddBox(cairo, Box::Of(area));
    Cairo::cairo_clip(cairo);
    inPixels.PaintOn(cairo, inToCanvas, inAlpha * alpha);
    Cairo::cairo_restore(cairo);
    RequireMemory(cairo);
}

// Source over without clip paths goes straight to the canvas if that has alpha. Otherwise the
// drawing becomes the ink of a box over the whole area, and FillBox chooses the way.
void Painter::Paint(const Canvas& inDrawing) const
{
    if (operation == kDwCompositeSourceOver && !clip.HasPaths() && canvas.HasAlpha())
        return canvas.Composite(clip, area, inDrawing, alpha);
    FillBox(Box::Of(area), { .surface = inDrawing.CreateSource() });
}

void Painter::FillMask(cairo_pattern_t* inMask, const Ink& inInk) const
{
    // The mask is applied with no matrix set here, which is why it has to be in canvas space.
    DrawWithinArea(inInk, [&](cairo_t* inCairo) { Cairo::cairo_mask(inCairo, inMask); });
}

}
