// The calls that build a context's path, paint it and clip to it.

#include "Dwend/Context.h"
#include "Dwend/PixelRegion.h"
#include "Support/CallGuard.h"

using namespace Dwend;

namespace {

using ShapeAdder = void (Path::*)(const Matrix&, const DwRect&);

/// The shapes as a path of their own, which leaves the current one alone.
const Path& PathOfShapes(DwContext& ioContext, ShapeAdder inAdd, std::span<const DwRect> inRects)
{
    // The result is the context's scratch path, so it has to be used up before anything else asks
    // this context for scratch space.
    Path& path = ioContext.ScratchPath();
    for (const DwRect& rect : inRects)
        (path.*inAdd)(ioContext.state.toCanvas, rect);
    return path;
}

void DrawShape(DwContextRef inContext, ShapeAdder inAdd, const DwRect& inRect, DwPathDrawingMode inMode)
{
    if (inContext != nullptr)
        inContext->DrawPath(PathOfShapes(*inContext, inAdd, { &inRect, 1 }), inMode);
}

// Uses up the current path as a clip. Its points were mapped to canvas space as they were added,
// so a later change of transform does not move the clip.
void ClipToPath(DwContextRef inContext, cairo_fill_rule_t inRule)
{
    if (inContext == nullptr)
        return;
    inContext->state.clip.Intersect(inContext->path, inRule, inContext->state.antialias);
    inContext->path.Clear();
}

// Converts through the transform in force now, not the one in force when the box was made. A
// transform that cannot be undone, such as a scale of zero, gives the null rectangle.
DwRect ToUserRect(const DwContext& inContext, const Box& inBox)
{
    const std::optional<Matrix> toUser = Inverse(inContext.state.toCanvas);
    return toUser ? Apply(*toUser, inBox).ToRect() : DwRectNull;
}

}

void DwContext::DrawPath(const Path& inPath, DwPathDrawingMode inMode)
{
    if (!inPath.IsDrawable())
        return;
    // This relies on the order of the modes: those from kDwPathStroke up have a stroke, those
    // below only fill. Without an inverse of the transform the stroke is dropped, but a fill in
    // the same call still goes ahead.
    const bool strokes = inMode >= kDwPathStroke && Inverse(state.toCanvas);
    const bool isEvenOdd = inMode == kDwPathEOFill || inMode == kDwPathEOFillStroke;
    // A stroke reaches past the path's own bounds, so the pen works out the area; a fill stays
    // within the bounds.
    Render(strokes ? state.pen.Reach(inPath.Bounds(), state.toCanvas) : inPath.Bounds().Enclosing(),
        [&](const Painter& inPainter) {
            if (inMode != kDwPathStroke)
                inPainter.Fill(
                    inPath, isEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING, InkOf(state.fill));
            if (strokes)
                inPainter.Stroke(inPath, state.pen, state.toCanvas, InkOf(state.stroke));
        });
}

void DwContextBeginPath(DwContextRef inContext)
try {
    if (inContext != nullptr)
        inContext->path.Clear();
}
DW_PAINTING_CATCH(inContext)

void DwContextMoveToPoint(DwContextRef inContext, float inX, float inY)
try {
    // Points are mapped as they are added, so changing the transform midway affects only later
    // points. Starting from the identity, a move to (10, 0), a scale by 2 and a line to (10, 0)
    // give a line from 10 to 20.
    if (inContext != nullptr)
        inContext->path.MoveTo(inContext->state.toCanvas, { inX, inY });
}
DW_PAINTING_CATCH(inContext)

void DwContextAddLineToPoint(DwContextRef inContext, float inX, float inY)
try {
    if (inContext != nullptr)
        inContext->path.LineTo(inContext->state.toCanvas, { inX, inY });
}
DW_PAINTING_CATCH(inContext)

void DwContextAddCurveToPoint(DwContextRef inContext, float inControl1X, float inControl1Y, float inControl2X,
    float inControl2Y, float inX, float inY)
try {
    if (inContext != nullptr)
        inContext->path.CurveTo(
            inContext->state.toCanvas, { inControl1X, inControl1Y }, { inControl2X, inControl2Y }, { inX, inY });
}
DW_PAINTING_CATCH(inContext)

void DwContextAddRect(DwContextRef inContext, DwRect inRect)
try {
    if (inContext != nullptr)
        inContext->path.AddRect(inContext->state.toCanvas, inRect);
}
DW_PAINTING_CATCH(inContext)

void DwContextAddArc(DwContextRef inContext, float inX, float inY, float inRadius, float inStartAngle, float inEndAngle,
    bool inClockwise)
try {
    if (inContext != nullptr)
        inContext->path.AddArc(
            inContext->state.toCanvas, { inX, inY }, inRadius, inStartAngle, inEndAngle, inClockwise);
}
DW_PAINTING_CATCH(inContext)

void DwContextClosePath(DwContextRef inContext)
try {
    if (inContext != nullptr)
        inContext->path.Close();
}
DW_PAINTING_CATCH(inContext)

void DwContextAddLines(DwContextRef inContext, const DwPoint* inPoints, size_t inCount)
try {
    // The first point starts a new subpath and the others extend it, so three points make one move
    // and two lines. The subpath is left open, and what the path already held stays. A null list
    // adds nothing.
    for (size_t index = 0; inPoints != nullptr && index < inCount; ++index)
        (index == 0 ? DwContextMoveToPoint : DwContextAddLineToPoint)(inContext, inPoints[index].x, inPoints[index].y);
}
DW_PAINTING_CATCH(inContext)

void DwContextAddRects(DwContextRef inContext, const DwRect* inRects, size_t inCount)
try {
    for (size_t index = 0; inRects != nullptr && index < inCount; ++index)
        DwContextAddRect(inContext, inRects[index]);
}
DW_PAINTING_CATCH(inContext)

bool DwContextIsPathEmpty(DwContextRef inContext)
try {
    // No context counts as an empty path.
    return inContext == nullptr || inContext->path.IsEmpty();
}
PX_CATCH(false)

void DwContextDrawPath(DwContextRef inContext, DwPathDrawingMode inMode)
try {
    if (inContext == nullptr)
        return;
    // Painting uses up the path, so filling and stroking the same one takes a combined mode, not
    // two calls.
    inContext->DrawPath(inContext->path, inMode);
    inContext->path.Clear();
}
DW_PAINTING_CATCH(inContext)

void DwContextFillPath(DwContextRef inContext)
try {
    DwContextDrawPath(inContext, kDwPathFill);
}
DW_PAINTING_CATCH(inContext)
void DwContextStrokePath(DwContextRef inContext)
try {
    DwContextDrawPath(inContext, kDwPathStroke);
}
DW_PAINTING_CATCH(inContext)
void DwContextStrokeRect(DwContextRef inContext, DwRect inRect)
try {
    DrawShape(inContext, &Path::AddRect, inRect, kDwPathStroke);
}
DW_PAINTING_CATCH(inContext)

void DwContextFillRect(DwContextRef inContext, DwRect inRect)
try {
    // Under a turned or skewed transform the rectangle is no longer a box and has to go as a path.
    // A null context takes this way too, and DrawShape ignores it.
    if (inContext == nullptr || !KeepsAxes(inContext->state.toCanvas))
        return DrawShape(inContext, &Path::AddRect, inRect, kDwPathFill);
    // The area is widened to whole pixels, but the box to fill keeps its fractions: one from 10.5
    // to 20.5 is painted within 10 to 21 and still filled from 10.5 to 20.5.
    if (const std::optional<Box> box = MapRect(inContext->state.toCanvas, inRect))
        inContext->Render(box->Enclosing(),
            [&](const Painter& inPainter) { inPainter.FillBox(*box, inContext->InkOf(inContext->state.fill)); });
}
DW_PAINTING_CATCH(inContext)

void DwContextStrokeRectWithWidth(DwContextRef inContext, DwRect inRect, float inWidth)
try {
    // The width is swapped in the state and put back afterwards. DwContextSetLineWidth ignores a
    // negative width, so the stroke then uses the current one.
    const float savedWidth = DwContextGetLineWidth(inContext);
    DwContextSetLineWidth(inContext, inWidth);
    DwContextStrokeRect(inContext, inRect);
    DwContextSetLineWidth(inContext, savedWidth);
}
DW_PAINTING_CATCH(inContext)

void DwContextClearRect(DwContextRef inContext, DwRect inRect)
try {
    if (inContext == nullptr)
        return;
    const Path& path = PathOfShapes(*inContext, &Path::AddRect, { &inRect, 1 });
    if (!path.IsDrawable())
        return;
    // The painter is taken by value so that its operation can be changed for this one fill; the
    // context's own operation stays as it was. Clearing takes no colour, hence the empty ink.
    inContext->RenderPlain(path.Bounds().Enclosing(), [&](Painter inPainter) {
        inPainter.operation = kDwCompositeClear;
        inPainter.Fill(path, CAIRO_FILL_RULE_WINDING, {});
    });
}
DW_PAINTING_CATCH(inContext)

size_t DwContextGetCutShortCount(DwContextRef inContext)
{
    return inContext != nullptr ? inContext->cutShort : 0;
}

void DwContextClip(DwContextRef inContext)
try {
    ClipToPath(inContext, CAIRO_FILL_RULE_WINDING);
}
PX_CATCH()
void DwContextEOClip(DwContextRef inContext)
try {
    ClipToPath(inContext, CAIRO_FILL_RULE_EVEN_ODD);
}
PX_CATCH()

void DwContextClipToRect(DwContextRef inContext, DwRect inRect)
try {
    if (inContext == nullptr)
        return;
    const std::optional<Box> box = MapRect(inContext->state.toCanvas, inRect);
    // A box whose edges already lie on whole pixels clips exactly as a pixel box. Fractional or
    // turned rectangles go through a path, where the antialias setting counts.
    if (box && KeepsAxes(inContext->state.toCanvas) && box->IsAligned())
        inContext->state.clip.Intersect(box->Rounded());
    else
        DwContextClipToRects(inContext, &inRect, 1);
}
PX_CATCH()

void DwContextClipToRects(DwContextRef inContext, const DwRect* inRects, size_t inCount)
try {
    if (inContext == nullptr)
        return;
    // All rectangles go into one path, so the clip is cut to their union; intersecting them one by
    // one would leave only their overlap. A null list gives an empty path, which is still
    // intersected, not skipped.
    const Path& path = PathOfShapes(*inContext, &Path::AddRect, { inRects, inRects != nullptr ? inCount : 0 });
    inContext->state.clip.Intersect(path, CAIRO_FILL_RULE_WINDING, inContext->state.antialias);
}
PX_CATCH()

void Dwend::ClipToPixels(DwContextRef inContext, const PixelRegion& inPixels)
{
    // The region counts rows from the surface's top, while canvas space has that row at minus the
    // height. On a surface 600 high, row 10 becomes -590.
    const int top = inContext->root.Bounds().top;
    // With at most one box the bounds are the region itself, so a plain box will do.
    if (inPixels.Boxes().size() <= 1)
        return inContext->state.clip.Intersect(inPixels.Bounds().Offset(0, top));
    PixelRegion moved = inPixels;
    moved.Translate(0, top);
    inContext->state.clip.Intersect(moved);
}

void DwContextResetClip(DwContextRef inContext)
try {
    if (inContext != nullptr)
        inContext->state.clip = {};
}
PX_CATCH()

DwRect DwContextGetClipBoundingBox(DwContextRef inContext)
try {
    // When nothing is visible the answer is the null rectangle, not an empty one at some position.
    if (inContext == nullptr || inContext->Visible().IsEmpty())
        return DwRectNull;
    return ToUserRect(*inContext, Box::Of(inContext->Visible()));
}
PX_CATCH(DwRect {})

void DwContextBeginGlyphInk(DwContextRef inContext)
try {
    if (inContext != nullptr)
        inContext->glyphInk = PixelBox {};
}
PX_CATCH()

DwRect DwContextEndGlyphInk(DwContextRef inContext)
try {
    if (inContext == nullptr || !inContext->glyphInk)
        return DwRectNull;
    // Taking the box out also ends the gathering, so a second call without a new beginning returns
    // the null rectangle. The ink is converted with the transform in force now, so callers should
    // restore the one they want the answer in.
    const PixelBox ink = *std::exchange(inContext->glyphInk, std::nullopt);
    return ink.IsEmpty() ? DwRectNull : ToUserRect(*inContext, Box::Of(ink));
}
PX_CATCH(DwRect {})
