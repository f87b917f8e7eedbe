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

void DrawTriangle(
    const Canvas& inCanvas, cairo_pattern_t* inPicture, const std::array<DwSWarpPoint, 3>& inCorners, double inAlpha)
{
    const auto& [a, b, c] = inCorners;
    cairo_matrix_t matrix = TriangleBasis(a.global, b.global, c.global);
    const cairo_matrix_t toLocal = TriangleBasis(a.local, b.local, c.local);
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_matrix_multiply(&matrix, &matrix, &toLocal);
    if (cairo_matrix_t inverse = matrix; cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return;

    cairo_save(inCanvas);
    for (const DwSWarpPoint& corner : inCorners)
        cairo_line_to(inCanvas, corner.global.x, corner.global.y);
    cairo_clip(inCanvas);
    cairo_pattern_set_matrix(inPicture, &matrix);
    cairo_set_source(inCanvas, inPicture);
    cairo_paint_with_alpha(inCanvas, inAlpha);
    cairo_restore(inCanvas);
}

/// Draws the part of a picture placed at a point that falls in an area of the layer.
void PaintPart(const Canvas& inCanvas, const Surface& inPicture, int inX, int inY, const Region& inArea)
{
    if (inArea.IsEmpty())
        return;
    cairo_save(inCanvas);
    inCanvas.Clip(inArea);
    cairo_set_source_surface(inCanvas, WrapForCairo(inPicture), inX, inY);
    cairo_paint(inCanvas);
    cairo_restore(inCanvas);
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
    const UInt32 pixel =
        keep != kept.end() ? keep->pixels->Row(y - keep->box.top)[x - keep->box.left] : image->Row(y)[x];
    return pixel >> kAlphaShift != 0;
}

std::shared_ptr<Surface> Layer::ShownImage() const
{
    if (kept.empty() || !image)
        return image;
    auto shown = Duplicate(*image);
    if (shown) {
        // A box kept later may hold drawing that an earlier one hides.
        for (const Kept& keep : kept | std::views::reverse)
            CopyPixels(*keep.pixels, *shown, keep.pixels->Bounds(), keep.box.left, keep.box.top);
    }
    return shown;
}

void Layer::Draw(cairo_surface_t* inScreen, const Region& inArea, double inNow)
{
    const double opacity = alpha * (fade ? fade->AlphaAt(inNow) : 1);
    if (isHidden || opacity <= 0 || shape.IsEmpty())
        return;

    const Canvas canvas(inScreen);
    canvas.Clip(inArea);
    if (!warp.points.empty()) {
        DrawWarped(canvas, opacity);
    } else if (const auto matrix = ToScreen()) {
        cairo_set_matrix(canvas, &*matrix);
        DrawShadow(canvas, opacity);
        DrawBody(canvas, opacity);
    }
}

void Layer::DrawBody(const Canvas& inCanvas, double inAlpha) const
{
    inCanvas.Clip(shape);
    if (inAlpha < 1)
        cairo_push_group(inCanvas);
    inCanvas.Fill(backed, backing);
    if (image && !kept.empty() && MapsPixelToPixel(inCanvas)) {
        DrawImageAndKept(inCanvas);
    } else if (const auto shown = ShownImage()) {
        cairo_set_source_surface(inCanvas, WrapForCairo(*shown), 0, 0);
        cairo_paint(inCanvas);
    }
    if (inAlpha < 1) {
        cairo_pop_group_to_source(inCanvas);
        cairo_paint_with_alpha(inCanvas, inAlpha);
    }
}

// The same pixels as the shown image, without a copy of the whole image: each kept box shows where no box kept before
// it lies, and the image shows elsewhere.
void Layer::DrawImageAndKept(const Canvas& inCanvas) const
{
    Region covered;
    for (const Kept& keep : kept) {
        const Region own =
            Region(keep.pixels->Bounds().Offset(keep.box.left, keep.box.top).Intersection(image->Bounds())) - covered;
        PaintPart(inCanvas, *keep.pixels, keep.box.left, keep.box.top, own);
        covered |= own;
    }
    PaintPart(inCanvas, *image, 0, 0, Region(image->Bounds()) - covered);
}

void Layer::DrawShadow(const Canvas& inCanvas, double inAlpha)
{
    if (!shadowStyle.IsVisible())
        return;
    const PixelBox bounds = shape.Bounds();
    if (!shadow) {
        const auto coverage = Coverage::Drawn(bounds.Width(), bounds.Height(), [&](const Canvas& inCoverage) {
            cairo_translate(inCoverage, -bounds.left, -bounds.top);
            // Only what is not backed needs its pixels looked at.
            inCoverage.Fill(backed, backing);
            inCoverage.Clip(shape - backed);
            DrawBody(inCoverage, 1);
        });
        if (coverage)
            shadow = CreateShadowMask(*coverage, shadowStyle);
    }
    if (!shadow)
        return;

    const PixelBox extent = bounds.Outset(shadowStyle.Margin());
    cairo_save(inCanvas);
    if (IsOnPixelGrid())
        inCanvas.Clip(Region(extent) - backed);
    inCanvas.SetColor({ .alpha = inAlpha });
    shadow->Draw(inCanvas, extent.left, extent.top);
    cairo_restore(inCanvas);
}

void Layer::DrawWarped(const Canvas& inCanvas, double inAlpha) const
{
    const CairoSurface flat(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, shape.Bounds().right, shape.Bounds().bottom));
    DrawBody(Canvas(flat.Get()), 1);
    const CairoPattern picture(cairo_pattern_create_for_surface(flat));
    cairo_pattern_set_filter(picture, CAIRO_FILTER_BILINEAR);

    // Smoothed edges would show as seams between the triangles.
    cairo_set_antialias(inCanvas, CAIRO_ANTIALIAS_NONE);
    const auto& points = warp.points;
    for (size_t index = 0, below = warp.columns; below + 1 < points.size(); ++index, ++below) {
        if ((index + 1) % warp.columns == 0)
            continue;
        DrawTriangle(inCanvas, picture, { points[index], points[index + 1], points[below] }, inAlpha);
        DrawTriangle(inCanvas, picture, { points[index + 1], points[below + 1], points[below] }, inAlpha);
    }
}

}
