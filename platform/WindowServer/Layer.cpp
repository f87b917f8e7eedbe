// The geometry and the drawing of one layer of the screen.

#include "WindowServer/Layer.h"

#include "Dwend/Cairo.h"
#include "Dwend/RasterComposite.h"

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
    const auto fromGlobal = Dwend::Inverse(TriangleBasis(a.global, b.global, c.global));
    if (!fromGlobal)
        return;
    const cairo_matrix_t matrix = Dwend::operator*(*fromGlobal, TriangleBasis(a.local, b.local, c.local));
    if (!Dwend::Inverse(matrix))
        return;

    const Canvas canvas = inCanvas();
    // Smoothed edges would show as seams between the triangles.
    Cairo::cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
    for (const DwSWarpPoint& corner : inCorners)
        Cairo::cairo_line_to(canvas, corner.global.x, corner.global.y);
    Cairo::cairo_clip(canvas);
    Cairo::cairo_pattern_set_matrix(inPicture, &matrix);
    Cairo::cairo_set_source(canvas, inPicture);
    Cairo::cairo_paint_with_alpha(canvas, inAlpha);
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

/// The boxes of a region that hold pixels of a row.
std::span<const PixelBox> BoxesInRow(std::span<const PixelBox> inBoxes, int inY)
{
    // The boxes are in bands from the top, so their bottoms never decrease.
    const auto first =
        std::ranges::partition_point(inBoxes, [&](const PixelBox& inBox) { return inBox.bottom <= inY; });
    const auto end = std::ranges::partition_point(
        std::ranges::subrange(first, inBoxes.end()), [&](const PixelBox& inBox) { return inBox.top <= inY; });
    return { first, end };
}

/// Paints a row of a picture over pixels from one of its columns on, its bands that are not real in their colour, so
/// that showing a window makes none of its pixels real.
void PaintRow(std::span<UInt32> ioTarget, const Surface& inPicture, int inColumn, int inRow, const UInt8* inCoverage)
{
    if (const std::optional<UInt32> color = inPicture.SolidColor(inRow))
        Dwend::CompositeSolidRow(kDwCompositeSourceOver, ioTarget, *color, inCoverage);
    else
        Dwend::CompositeRow(kDwCompositeSourceOver, ioTarget, inPicture.StoredRow(inRow) + inColumn, inCoverage);
}

/// Paints the part of a picture placed at a point that falls in an area.
void PaintPart(const Destination& ioTarget, const Surface& inPicture, int inX, int inY, const Region& inArea)
{
    for (size_t index = 0, count = inArea.BoxCount(); index < count; ++index) {
        const PixelBox box = inArea.BoxAt(index);
        for (int y = box.top; y < box.bottom; ++y)
            PaintRow(ioTarget.Span(y, box.left, box.right), inPicture, box.left - inX, y - inY, nullptr);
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
    return Dwend::Inverse(Dwend::ToMatrix(fromScreen));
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
                const Dwend::Vector point = Dwend::Apply(*matrix, Dwend::Vector { double(boxX), double(boxY) });
                points.push_back({ float(point.x), float(point.y) });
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

Coverage Layer::BodyCoverage() const
{
    const PixelBox bounds = shape.Bounds();
    // As the body is drawn, a backing that reached beyond the shape would cover it.
    const std::vector<PixelBox> backedBoxes = (backed & Region(bounds)).Boxes(), openBoxes = (shape - backed).Boxes();
    const UInt8 backingAlpha = UInt8(PixelOf(backing) >> kAlphaShift);
    std::vector<UInt32> shown;
    return Coverage::OfRows(bounds.Width(), bounds.Height(), [&](int inY, std::span<UInt8> outRow) {
        const int y = bounds.top + inY;
        for (const PixelBox& box : BoxesInRow(backedBoxes, y))
            std::fill(
                outRow.begin() + (box.left - bounds.left), outRow.begin() + (box.right - bounds.left), backingAlpha);
        for (const PixelBox& box : BoxesInRow(openBoxes, y)) {
            shown.resize(size_t(box.Width()));
            ReadShown(box.left, y, shown);
            std::ranges::transform(shown, outRow.begin() + (box.left - bounds.left),
                [](UInt32 inPixel) { return UInt8(inPixel >> kAlphaShift); });
        }
    });
}

void Layer::ReadShown(int inX, int inY, std::span<UInt32> outPixels) const
{
    std::ranges::fill(outPixels, 0);
    if (!image)
        return;
    const auto read = [&](const Surface& inPicture, const PixelBox& inPlaced) {
        const PixelBox part =
            inPlaced.Intersection(image->Bounds()).Intersection({ inX, inY, inX + int(outPixels.size()), inY + 1 });
        if (!part.IsEmpty())
            inPicture.ReadPixels(part.left - inPlaced.left, inY - inPlaced.top,
                outPixels.subspan(size_t(part.left - inX), size_t(part.Width())));
    };
    read(*image, image->Bounds());
    // A box kept later may hold drawing that an earlier one hides.
    for (const Kept& keep : kept | std::views::reverse)
        read(*keep.pixels, keep.pixels->Bounds().Offset(keep.box.left, keep.box.top));
}

const ShadowMask* Layer::Shadow()
{
    if (!shadow && shadowStyle.IsVisible())
        shadow = CreateShadowMask(BodyCoverage(), shadowStyle);
    return shadowStyle.IsVisible() ? shadow.get() : nullptr;
}

// Each box of the area is drawn on its own, and through cairo on canvases of its own (see `FreshCanvas`).
void Layer::Draw(const Destination& ioScreen, const Region& inArea, double inNow)
{
    const double opacity = alpha * (fade ? fade->AlphaAt(inNow) : 1);
    if (isHidden || opacity <= 0 || shape.IsEmpty())
        return;

    if (IsOnPixelGrid()) {
        const Destination local = ioScreen.Offset(ToPixel(fromScreen.tx), ToPixel(fromScreen.ty));
        for (const PixelBox& box : inArea.Boxes())
            CompositeBox(local, box.Offset(ToPixel(fromScreen.tx), ToPixel(fromScreen.ty)), opacity);
    } else if (!warp.points.empty()) {
        const CairoSurface screen = ioScreen.ForCairo();
        const CairoPattern picture = FlatPicture();
        for (const PixelBox& box : inArea.Boxes())
            DrawWarped([&] { return BoxOf(screen, box); }, picture, warp, opacity);
    } else if (const auto matrix = ToScreen()) {
        const CairoSurface screen = ioScreen.ForCairo();
        for (const PixelBox& box : inArea.Boxes())
            DrawBox(screen, box, *matrix, opacity);
    }
}

void Layer::CompositeBox(const Destination& ioTarget, const PixelBox& inBox, double inAlpha)
{
    CompositeShadow(ioTarget, inBox, inAlpha);
    if (inAlpha >= 1)
        return CompositeBody(ioTarget, inBox);
    // The body whole on pixels of its own, then laid on the target with the alpha.
    const auto body = Surface::Create(inBox.Width(), inBox.Height());
    if (!body)
        return;
    CompositeBody({ *body, inBox.left, inBox.top }, inBox);
    const std::vector<UInt8> fade(size_t(inBox.Width()), UInt8(PixelOf({ .alpha = inAlpha }) >> kAlphaShift));
    for (int y = inBox.top; y < inBox.bottom; ++y)
        PaintRow(ioTarget.Span(y, inBox.left, inBox.right), *body, 0, y - inBox.top, fade.data());
}

void Layer::CompositeBody(const Destination& ioTarget, const PixelBox& inBox) const
{
    const Region area = shape & Region(inBox);
    if (area.IsEmpty())
        return;
    const UInt32 backingPixel = PixelOf(backing);
    for (const PixelBox& box : (backed & area).Boxes()) {
        for (int y = box.top; y < box.bottom; ++y)
            Dwend::CompositeSolidRow(
                kDwCompositeSourceOver, ioTarget.Span(y, box.left, box.right), backingPixel, nullptr);
    }
    if (!image)
        return;
    // Each kept box shows where no box kept before it lies, and the image shows elsewhere.
    Region covered;
    for (const Kept& keep : kept) {
        const Region own =
            Region(keep.pixels->Bounds().Offset(keep.box.left, keep.box.top).Intersection(image->Bounds())) - covered;
        PaintPart(ioTarget, *keep.pixels, keep.box.left, keep.box.top, own & area);
        covered |= own;
    }
    PaintPart(ioTarget, *image, 0, 0, (Region(image->Bounds()) - covered) & area);
}

void Layer::CompositeShadow(const Destination& ioTarget, const PixelBox& inBox, double inAlpha)
{
    const ShadowMask* const mask = Shadow();
    if (mask == nullptr)
        return;
    const PixelBox extent = shape.Bounds().Outset(shadowStyle.Margin());
    const UInt32 ink = PixelOf({ .alpha = inAlpha });
    std::vector<UInt8> row;
    // The shadow is left out where the layer's backing hides it.
    for (const PixelBox& box : ((Region(extent) - backed) & Region(inBox)).Boxes()) {
        row.resize(size_t(box.Width()));
        for (int y = box.top; y < box.bottom; ++y) {
            mask->ReadRow(box.left - extent.left, y - extent.top, row);
            Dwend::CompositeSolidRow(kDwCompositeSourceOver, ioTarget.Span(y, box.left, box.right), ink, row.data());
        }
    }
}

void Layer::DrawBox(cairo_surface_t* inScreen, const PixelBox& inBox, const cairo_matrix_t& inToScreen, double inAlpha)
{
    DrawShadow(inScreen, inBox, inToScreen, inAlpha);
    if (inAlpha >= 1) {
        DrawBody([&] {
            Canvas canvas = BoxOf(inScreen, inBox);
            Cairo::cairo_set_matrix(canvas, &inToScreen);
            return canvas;
        });
        return;
    }
    // The body whole on a surface of its own, then laid on the screen with the alpha.
    const CairoSurface body(Cairo::cairo_image_surface_create(CAIRO_FORMAT_ARGB32, inBox.Width(), inBox.Height()));
    DrawBody([&] {
        Canvas canvas(body.Get());
        canvas.ClipBox({ 0, 0, inBox.Width(), inBox.Height() });
        Cairo::cairo_translate(canvas, -inBox.left, -inBox.top);
        Cairo::cairo_transform(canvas, &inToScreen);
        return canvas;
    });
    const Canvas canvas = BoxOf(inScreen, inBox);
    Cairo::cairo_set_source_surface(canvas, body, inBox.left, inBox.top);
    Cairo::cairo_paint_with_alpha(canvas, inAlpha);
}

void Layer::DrawBody(const FreshCanvas& inCanvas) const
{
    const Canvas canvas = inCanvas();
    canvas.Clip(shape);
    canvas.Fill(backed, backing);
    if (const auto shown = ShownImage()) {
        Cairo::cairo_set_source_surface(canvas, WrapStoredForCairo(*shown), 0, 0);
        Cairo::cairo_paint(canvas);
    }
}

void Layer::DrawShadow(
    cairo_surface_t* inScreen, const PixelBox& inBox, const cairo_matrix_t& inToScreen, double inAlpha)
{
    const ShadowMask* const mask = Shadow();
    if (mask == nullptr)
        return;
    const PixelBox extent = shape.Bounds().Outset(shadowStyle.Margin());
    Canvas canvas = BoxOf(inScreen, inBox);
    Cairo::cairo_set_matrix(canvas, &inToScreen);
    canvas.SetColor({ .alpha = inAlpha });
    mask->Draw(canvas, extent.left, extent.top);
}

// The flat picture is drawn as on the pixel grid, and warped by cairo.
CairoPattern Layer::FlatPicture() const
{
    const int width = shape.Bounds().right, height = shape.Bounds().bottom;
    const CairoSurface flat(Cairo::cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (Cairo::cairo_surface_status(flat) == CAIRO_STATUS_SUCCESS) {
        const auto pixels = Surface::Wrap(Cairo::cairo_image_surface_get_data(flat), width, height,
            size_t(Cairo::cairo_image_surface_get_stride(flat)));
        if (pixels)
            CompositeBody({ *pixels }, pixels->Bounds());
        Cairo::cairo_surface_mark_dirty(flat);
    }
    CairoPattern picture(Cairo::cairo_pattern_create_for_surface(flat));
    Cairo::cairo_pattern_set_filter(picture, CAIRO_FILTER_BILINEAR);
    return picture;
}

}
