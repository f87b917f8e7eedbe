// The calls that build a context's path, paint it and clip to it.

#include "Dwend/Context.h"

using namespace Dwend;

namespace {

using ShapeAdder = void (Path::*)(const Matrix&, const DwRect&);

/// The shapes as a path of their own, which leaves the current one alone.
const Path& PathOfShapes(DwContext& ioContext, ShapeAdder inAdd, std::span<const DwRect> inRects)
{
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

void ClipToPath(DwContextRef inContext, cairo_fill_rule_t inRule)
{
    if (inContext == nullptr)
        return;
    inContext->state.clip.Intersect(inContext->path, inRule, inContext->state.antialias);
    inContext->path.Clear();
}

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
    const bool strokes = inMode >= kDwPathStroke && Inverse(state.toCanvas);
    const bool isEvenOdd = inMode == kDwPathEOFill || inMode == kDwPathEOFillStroke;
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
{
    if (inContext != nullptr)
        inContext->path.Clear();
}

void DwContextMoveToPoint(DwContextRef inContext, float inX, float inY)
{
    if (inContext != nullptr)
        inContext->path.MoveTo(inContext->state.toCanvas, { inX, inY });
}

void DwContextAddLineToPoint(DwContextRef inContext, float inX, float inY)
{
    if (inContext != nullptr)
        inContext->path.LineTo(inContext->state.toCanvas, { inX, inY });
}

void DwContextAddCurveToPoint(DwContextRef inContext, float inControl1X, float inControl1Y, float inControl2X,
    float inControl2Y, float inX, float inY)
{
    if (inContext != nullptr)
        inContext->path.CurveTo(
            inContext->state.toCanvas, { inControl1X, inControl1Y }, { inControl2X, inControl2Y }, { inX, inY });
}

void DwContextAddRect(DwContextRef inContext, DwRect inRect)
{
    if (inContext != nullptr)
        inContext->path.AddRect(inContext->state.toCanvas, inRect);
}

void DwContextAddArc(DwContextRef inContext, float inX, float inY, float inRadius, float inStartAngle, float inEndAngle,
    bool inClockwise)
{
    if (inContext != nullptr)
        inContext->path.AddArc(
            inContext->state.toCanvas, { inX, inY }, inRadius, inStartAngle, inEndAngle, inClockwise);
}

void DwContextClosePath(DwContextRef inContext)
{
    if (inContext != nullptr)
        inContext->path.Close();
}

void DwContextAddLines(DwContextRef inContext, const DwPoint* inPoints, size_t inCount)
{
    for (size_t index = 0; inPoints != nullptr && index < inCount; ++index)
        (index == 0 ? DwContextMoveToPoint : DwContextAddLineToPoint)(inContext, inPoints[index].x, inPoints[index].y);
}

void DwContextAddRects(DwContextRef inContext, const DwRect* inRects, size_t inCount)
{
    for (size_t index = 0; inRects != nullptr && index < inCount; ++index)
        DwContextAddRect(inContext, inRects[index]);
}

bool DwContextIsPathEmpty(DwContextRef inContext)
{
    return inContext == nullptr || inContext->path.IsEmpty();
}

void DwContextDrawPath(DwContextRef inContext, DwPathDrawingMode inMode)
{
    if (inContext == nullptr)
        return;
    inContext->DrawPath(inContext->path, inMode);
    inContext->path.Clear();
}

void DwContextFillPath(DwContextRef inContext)
{
    DwContextDrawPath(inContext, kDwPathFill);
}
void DwContextStrokePath(DwContextRef inContext)
{
    DwContextDrawPath(inContext, kDwPathStroke);
}
void DwContextStrokeRect(DwContextRef inContext, DwRect inRect)
{
    DrawShape(inContext, &Path::AddRect, inRect, kDwPathStroke);
}

void DwContextFillRect(DwContextRef inContext, DwRect inRect)
{
    if (inContext == nullptr || !KeepsAxes(inContext->state.toCanvas))
        return DrawShape(inContext, &Path::AddRect, inRect, kDwPathFill);
    if (const std::optional<Box> box = MapRect(inContext->state.toCanvas, inRect))
        inContext->Render(box->Enclosing(),
            [&](const Painter& inPainter) { inPainter.FillBox(*box, inContext->InkOf(inContext->state.fill)); });
}

void DwContextStrokeRectWithWidth(DwContextRef inContext, DwRect inRect, float inWidth)
{
    const float savedWidth = DwContextGetLineWidth(inContext);
    DwContextSetLineWidth(inContext, inWidth);
    DwContextStrokeRect(inContext, inRect);
    DwContextSetLineWidth(inContext, savedWidth);
}

void DwContextClearRect(DwContextRef inContext, DwRect inRect)
{
    if (inContext == nullptr)
        return;
    const Path& path = PathOfShapes(*inContext, &Path::AddRect, { &inRect, 1 });
    if (!path.IsDrawable())
        return;
    inContext->RenderPlain(path.Bounds().Enclosing(), [&](Painter inPainter) {
        inPainter.operation = kDwCompositeClear;
        inPainter.Fill(path, CAIRO_FILL_RULE_WINDING, {});
    });
}

void DwContextClip(DwContextRef inContext)
{
    ClipToPath(inContext, CAIRO_FILL_RULE_WINDING);
}
void DwContextEOClip(DwContextRef inContext)
{
    ClipToPath(inContext, CAIRO_FILL_RULE_EVEN_ODD);
}

void DwContextClipToRect(DwContextRef inContext, DwRect inRect)
{
    if (inContext == nullptr)
        return;
    const std::optional<Box> box = MapRect(inContext->state.toCanvas, inRect);
    if (box && KeepsAxes(inContext->state.toCanvas) && box->IsAligned())
        inContext->state.clip.Intersect(box->Rounded());
    else
        DwContextClipToRects(inContext, &inRect, 1);
}

void DwContextClipToRects(DwContextRef inContext, const DwRect* inRects, size_t inCount)
{
    if (inContext == nullptr)
        return;
    const Path& path = PathOfShapes(*inContext, &Path::AddRect, { inRects, inRects != nullptr ? inCount : 0 });
    inContext->state.clip.Intersect(path, CAIRO_FILL_RULE_WINDING, inContext->state.antialias);
}

void Dwend::ClipToPixels(DwContextRef inContext, std::span<const PixelBox> inBoxes)
{
    const int top = inContext->root.Bounds().top;
    if (inBoxes.size() == 1)
        return inContext->state.clip.Intersect(inBoxes.front().Offset(0, top));
    std::vector<PixelBox> boxes(inBoxes.size());
    std::ranges::transform(inBoxes, boxes.begin(), [=](const PixelBox& inBox) { return inBox.Offset(0, top); });
    inContext->state.clip.Intersect(boxes);
}

void DwContextResetClip(DwContextRef inContext)
{
    if (inContext != nullptr)
        inContext->state.clip = {};
}

DwRect DwContextGetClipBoundingBox(DwContextRef inContext)
{
    if (inContext == nullptr || inContext->Visible().IsEmpty())
        return DwRectNull;
    return ToUserRect(*inContext, Box::Of(inContext->Visible()));
}

void DwContextBeginGlyphInk(DwContextRef inContext)
{
    if (inContext != nullptr)
        inContext->glyphInk = PixelBox {};
}

DwRect DwContextEndGlyphInk(DwContextRef inContext)
{
    if (inContext == nullptr || !inContext->glyphInk)
        return DwRectNull;
    const PixelBox ink = *std::exchange(inContext->glyphInk, std::nullopt);
    return ink.IsEmpty() ? DwRectNull : ToUserRect(*inContext, Box::Of(ink));
}
