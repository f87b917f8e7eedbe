// The geometry and the drawing of one layer of the screen.

#include "WindowServer/Layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ranges>

namespace WindowServer {

namespace {

PixelBox BoxAround(std::span<const DwPoint> inPoints)
{
    PixelBox box;
    for (const DwPoint& point : inPoints)
        box = box.Union(PixelBox {}.Outset(1).Offset(ToPixel(point.x), ToPixel(point.y)));
    return box;
}

/// Maps the unit triangle to the one with these corners.
cairo_matrix_t TriangleBasis(DwPoint inA, DwPoint inB, DwPoint inC)
{
    return { inB.x - inA.x, inB.y - inA.y, inC.x - inA.x, inC.y - inA.y, inA.x, inA.y };
}

void DrawTriangle(const FreshCanvas& inCanvas, cairo_pattern_t* inPicture, const std::array<DwSWarpPoint, 3>& inCorners,
    double inAlpha)
{
    const auto& [a, b, c] = inCorners;
    cairo_matrix_t matrix = TriangleBasis(a.global, b.global, c.global);
    const cairo_matrix_t toLocal = TriangleBasis(a.local, b.local, c.local);
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_matrix_multiply(&matrix, &matrix, &toLocal);
    if (cairo_matrix_t inverse = matrix; cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return;

    const Canvas canvas = inCanvas();
    // Smoothed edges would show as seams between the triangles.
    cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
    for (const DwSWarpPoint& corner : inCorners)
        cairo_line_to(canvas, corner.global.x, corner.global.y);
    cairo_clip(canvas);
    cairo_pattern_set_matrix(inPicture, &matrix);
    cairo_set_source(canvas, inPicture);
    cairo_paint_with_alpha(canvas, inAlpha);
}

void DrawWarped(const FreshCanvas& inCanvas, cairo_pattern_t* inPicture, const Warp& inWarp, double inAlpha)
{
    const auto& points = inWarp.points;
    for (size_t index = 0, below = inWarp.columns; below + 1 < points.size(); ++index, ++below) {
        if ((index + 1) % inWarp.columns == 0)
            continue;
        DrawTriangle(inCanvas, inPicture, { points[index], points[index + 1], points[below] }, inAlpha);
        DrawTriangle(inCanvas, inPicture, { points[index + 1], points[below + 1], points[below] }, inAlpha);
    }
}

/// A canvas of the screen's own for one box of it, clipped to that box alone.
Canvas BoxOf(cairo_surface_t* inScreen, const PixelBox& inBox)
{
    Canvas canvas(inScreen);
    canvas.ClipBox(inBox);
    return canvas;
}

/// Paints a picture placed at a point within one box, a run of the picture's rows at a time: the rows of bands that
/// are not real are painted in their colour, so that showing a window makes none of its pixels real.
void PaintRuns(const FreshCanvas& inCanvas, const Surface& inPicture, const CairoSurface& inStored, int inX, int inY,
    const PixelBox& inBox)
{
    const PixelBox picture = inPicture.Bounds().Offset(inX, inY);
    for (int top = inBox.top; top < inBox.bottom;) {
        const int row = top - inY;
        const int bottom = row < 0      ? std::min(inBox.bottom, inY)
            : row >= inPicture.Height() ? inBox.bottom
                                        : std::min(inBox.bottom, inPicture.EndOfRun(row) + inY);
        const Canvas canvas = inCanvas();
        if (const std::optional<UInt32> color = inPicture.SolidColor(row)) {
            canvas.ClipBox(PixelBox { inBox.left, top, inBox.right, bottom }.Intersection(picture));
            cairo_set_source(canvas, PixelPattern(*color));
        } else {
            canvas.ClipBox({ inBox.left, top, inBox.right, bottom });
            cairo_set_source_surface(canvas, inStored, inX, inY);
        }
        cairo_paint(canvas);
        top = bottom;
    }
}

/// Draws the part of a picture placed at a point that falls in an area of the layer, a box at a time.
void PaintPart(const FreshCanvas& inCanvas, const Surface& inPicture, int inX, int inY, const Region& inArea)
{
    const CairoSurface stored = WrapStoredForCairo(inPicture);
    const bool hasSolidBands = inPicture.HasSolidBands();
    for (const PixelBox& box : inArea.Boxes()) {
        if (hasSolidBands) {
            PaintRuns(inCanvas, inPicture, stored, inX, inY, box);
            continue;
        }
        const Canvas canvas = inCanvas();
        canvas.ClipBox(box);
        cairo_set_source_surface(canvas, stored, inX, inY);
        cairo_paint(canvas);
    }
}

}

double Fade::AlphaAt(double inNow) const
{
    const double progress = IsOver(inNow) ? 1 : std::max(inNow - start, 0.0) / duration;
    return isFadingIn ? progress : 1 - progress;
}

void Layer::PlaceAt(int inX, int inY)
{
    fromScreen.tx = 0 - (fromScreen.a * inX + fromScreen.c * inY);
    fromScreen.ty = 0 - (fromScreen.b * inX + fromScreen.d * inY);
}

DwPoint Layer::FromScreen(DwPoint inPoint) const
{
    const DwAffineTransform& t = fromScreen;
    return { t.a * inPoint.x + t.c * inPoint.y + t.tx, t.b * inPoint.x + t.d * inPoint.y + t.ty };
}

bool Layer::IsOnPixelGrid() const
{
    const DwAffineTransform& t = fromScreen;
    return warp.points.empty() && t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == ToPixel(t.tx)
        && t.ty == ToPixel(t.ty);
}

std::optional<cairo_matrix_t> Layer::ToScreen() const
{
    cairo_matrix_t matrix { fromScreen.a, fromScreen.b, fromScreen.c, fromScreen.d, fromScreen.tx, fromScreen.ty };
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return matrix;
}

PixelBox Layer::ScreenBoxOf(const PixelBox& inBox) const
{
    if (inBox.IsEmpty())
        return {};
    if (IsOnPixelGrid())
        return inBox.Offset(-ToPixel(fromScreen.tx), -ToPixel(fromScreen.ty));

    std::vector<DwPoint> points;
    for (const DwSWarpPoint& point : warp.points)
        points.push_back(point.global);
    if (const auto matrix = ToScreen(); matrix && points.empty()) {
        // Filtering spreads each pixel over its neighbours.
        const PixelBox box = inBox.Outset(1);
        for (const int boxX : { box.left, box.right }) {
            for (const int boxY : { box.top, box.bottom }) {
                double x = boxX, y = boxY;
                cairo_matrix_transform_point(&*matrix, &x, &y);
                points.push_back({ float(x), float(y) });
            }
        }
    }
    return BoxAround(points);
}

Region Layer::Cover() const
{
    if (isHidden || fade || alpha < 1 || !IsOnPixelGrid())
        return {};
    return backed.Offset(-ToPixel(fromScreen.tx), -ToPixel(fromScreen.ty));
}

bool Layer::IsSolidAt(DwPoint inLocal) const
{
    if (backed.Contains(inLocal))
        return true;
    if (!image || !BoxContains(image->Bounds(), inLocal))
        return false;
    const int x = int(inLocal.x), y = int(inLocal.y);
    const auto keep = std::ranges::find_if(kept, [&](const Kept& inKeep) { return BoxContains(inKeep.box, inLocal); });
    UInt32 pixel = 0;
    if (keep != kept.end())
        keep->pixels->ReadPixels(x - keep->box.left, y - keep->box.top, { &pixel, 1 });
    else
        image->ReadPixels(x, y, { &pixel, 1 });
    return pixel >> kAlphaShift != 0;
}

std::shared_ptr<Surface> Layer::ShownImage() const
{
    // The image's bands that are not real are copied as their colour: it may be drawn in while it is shown.
    if (!image || (kept.empty() && !image->HasSolidBands()))
        return image;
    auto shown = Duplicate(*image);
    if (shown) {
        // A box kept later may hold drawing that an earlier one hides.
        for (const Kept& keep : kept | std::views::reverse)
            CopyPixels(*keep.pixels, *shown, keep.pixels->Bounds(), keep.box.left, keep.box.top);
    }
    return shown;
}

// Each box of the area is drawn on canvases of its own (see `FreshCanvas`).
void Layer::Draw(cairo_surface_t* inScreen, const Region& inArea, double inNow)
{
    const double opacity = alpha * (fade ? fade->AlphaAt(inNow) : 1);
    if (isHidden || opacity <= 0 || shape.IsEmpty())
        return;

    if (!warp.points.empty()) {
        const CairoPattern picture = FlatPicture();
        for (const PixelBox& box : inArea.Boxes())
            DrawWarped([&] { return BoxOf(inScreen, box); }, picture, warp, opacity);
    } else if (const auto matrix = ToScreen()) {
        for (const PixelBox& box : inArea.Boxes())
            DrawBox(inScreen, box, *matrix, opacity);
    }
}

void Layer::DrawBox(cairo_surface_t* inScreen, const PixelBox& inBox, const cairo_matrix_t& inToScreen, double inAlpha)
{
    DrawShadow(inScreen, inBox, inToScreen, inAlpha);
    if (inAlpha >= 1) {
        DrawBody([&] {
            Canvas canvas = BoxOf(inScreen, inBox);
            cairo_set_matrix(canvas, &inToScreen);
            return canvas;
        });
        return;
    }
    // The body whole on a surface of its own, then laid on the screen with the alpha.
    const CairoSurface body(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, inBox.Width(), inBox.Height()));
    DrawBody([&] {
        Canvas canvas(body.Get());
        canvas.ClipBox({ 0, 0, inBox.Width(), inBox.Height() });
        cairo_translate(canvas, -inBox.left, -inBox.top);
        cairo_transform(canvas, &inToScreen);
        return canvas;
    });
    const Canvas canvas = BoxOf(inScreen, inBox);
    cairo_set_source_surface(canvas, body, inBox.left, inBox.top);
    cairo_paint_with_alpha(canvas, inAlpha);
}

void Layer::DrawBody(const FreshCanvas& inCanvas) const
{
    const Canvas canvas = inCanvas();
    canvas.Clip(shape);
    canvas.Fill(backed, backing);
    if (image && (!kept.empty() || image->HasSolidBands()) && MapsPixelToPixel(canvas)) {
        DrawImageAndKept(inCanvas);
    } else if (const auto shown = ShownImage()) {
        cairo_set_source_surface(canvas, WrapStoredForCairo(*shown), 0, 0);
        cairo_paint(canvas);
    }
}

// The same pixels as the shown image, without a copy of the whole image: each kept box shows where no box kept before
// it lies, and the image shows elsewhere, all within the shape, its bands that are not real in their colour.
void Layer::DrawImageAndKept(const FreshCanvas& inCanvas) const
{
    Region covered;
    for (const Kept& keep : kept) {
        const Region own =
            Region(keep.pixels->Bounds().Offset(keep.box.left, keep.box.top).Intersection(image->Bounds())) - covered;
        PaintPart(inCanvas, *keep.pixels, keep.box.left, keep.box.top, own & shape);
        covered |= own;
    }
    PaintPart(inCanvas, *image, 0, 0, (Region(image->Bounds()) - covered) & shape);
}

void Layer::DrawShadow(
    cairo_surface_t* inScreen, const PixelBox& inBox, const cairo_matrix_t& inToScreen, double inAlpha)
{
    if (!shadowStyle.IsVisible())
        return;
    const PixelBox bounds = shape.Bounds();
    if (!shadow) {
        const auto coverage = Coverage::Drawn(bounds.Width(), bounds.Height(), [&](const FreshCanvas& inRows) {
            const FreshCanvas local = [&] {
                Canvas canvas = inRows();
                cairo_translate(canvas, -bounds.left, -bounds.top);
                return canvas;
            };
            // Only what is not backed needs its pixels looked at.
            local().Fill(backed, backing);
            for (const PixelBox& box : (shape - backed).Boxes()) {
                DrawBody([&] {
                    Canvas canvas = local();
                    canvas.ClipBox(box);
                    return canvas;
                });
            }
        });
        if (coverage)
            shadow = CreateShadowMask(*coverage, shadowStyle);
    }
    if (!shadow)
        return;

    const PixelBox extent = bounds.Outset(shadowStyle.Margin());
    // On the pixel grid, the shadow is left out where the layer's backing hides it, a box at a time.
    const Region area = IsOnPixelGrid()
        ? (Region(extent) - backed).Offset(-ToPixel(fromScreen.tx), -ToPixel(fromScreen.ty)) & Region(inBox)
        : Region(inBox);
    for (const PixelBox& box : area.Boxes()) {
        shadow->Draw(
            [&] {
                Canvas canvas = BoxOf(inScreen, box);
                cairo_set_matrix(canvas, &inToScreen);
                canvas.SetColor({ .alpha = inAlpha });
                return canvas;
            },
            extent.left, extent.top);
    }
}

CairoPattern Layer::FlatPicture() const
{
    const CairoSurface flat(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, shape.Bounds().right, shape.Bounds().bottom));
    DrawBody([&] {
        Canvas canvas(flat.Get());
        canvas.ClipBox({ 0, 0, shape.Bounds().right, shape.Bounds().bottom });
        return canvas;
    });
    CairoPattern picture(cairo_pattern_create_for_surface(flat));
    cairo_pattern_set_filter(picture, CAIRO_FILTER_BILINEAR);
    return picture;
}

}
