// The server's own drawing, which goes straight to cairo.

#include "WindowServer/Canvas.h"

#include "Dwend/RasterSource.h"

#include <numbers>

namespace WindowServer {

CairoSurface WrapForCairo(const Surface& inSurface)
{
    inSurface.Pixels();
    return WrapStoredForCairo(inSurface);
}

CairoSurface WrapStoredForCairo(const Surface& inSurface)
{
    return CairoSurface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(inSurface.StoredRow(0)),
        CAIRO_FORMAT_ARGB32, inSurface.Width(), inSurface.Height(), static_cast<int>(inSurface.RowBytes())));
}

UInt32 PixelOf(const Color& inColor)
{
    return Dwend::SolidPixel(inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

CairoSurface Destination::ForCairo() const
{
    CairoSurface surface = WrapForCairo(pixels);
    cairo_surface_set_device_offset(surface, -left, -top);
    return surface;
}

void CopyPixels(const Surface& inSource, const Surface& ioDestination, const PixelBox& inBox, int inToX, int inToY)
{
    const int shiftX = inToX - inBox.left, shiftY = inToY - inBox.top;
    const PixelBox box =
        inBox.Intersection(inSource.Bounds()).Intersection(ioDestination.Bounds().Offset(-shiftX, -shiftY));
    for (int y = box.top; y < box.bottom && !box.IsEmpty(); ++y)
        inSource.ReadPixels(box.left, y, std::span(ioDestination.Row(y + shiftY) + box.left + shiftX, box.Width()));
}

std::shared_ptr<Surface> Duplicate(const Surface& inSurface)
{
    auto copy = Surface::CreateUncleared(inSurface.Width(), inSurface.Height());
    if (copy)
        CopyPixels(inSurface, *copy, inSurface.Bounds());
    return copy;
}

void AddColorStop(cairo_pattern_t* ioGradient, double inOffset, const Color& inColor)
{
    cairo_pattern_add_color_stop_rgba(ioGradient, inOffset, inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

void Canvas::SetColor(const Color& inColor) const
{
    cairo_set_source_rgba(fContext, inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

void Canvas::SetVerticalGradient(
    double inTop, const Color& inTopColor, double inBottom, const Color& inBottomColor) const
{
    const CairoPattern gradient(cairo_pattern_create_linear(0, inTop, 0, inBottom));
    AddColorStop(gradient, 0, inTopColor);
    AddColorStop(gradient, 1, inBottomColor);
    cairo_set_source(fContext, gradient);
}

void Canvas::AddRegion(const Region& inRegion) const
{
    for (size_t index = 0, count = inRegion.BoxCount(); index < count; ++index) {
        const PixelBox box = inRegion.BoxAt(index);
        cairo_rectangle(fContext, box.left, box.top, box.Width(), box.Height());
    }
}

void Canvas::AddRoundedBox(const PixelBox& inBox, double inRadius) const
{
    constexpr double kQuarter = std::numbers::pi / 2;
    cairo_new_sub_path(fContext);
    cairo_arc(fContext, inBox.right - inRadius, inBox.top + inRadius, inRadius, -kQuarter, 0);
    cairo_arc(fContext, inBox.right - inRadius, inBox.bottom - inRadius, inRadius, 0, kQuarter);
    cairo_arc(fContext, inBox.left + inRadius, inBox.bottom - inRadius, inRadius, kQuarter, 2 * kQuarter);
    cairo_arc(fContext, inBox.left + inRadius, inBox.top + inRadius, inRadius, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(fContext);
}

void Canvas::Clip(const Region& inRegion) const
{
    AddRegion(inRegion);
    cairo_clip(fContext);
}

void Canvas::ClipBox(const PixelBox& inBox) const
{
    cairo_rectangle(fContext, inBox.left, inBox.top, inBox.Width(), inBox.Height());
    cairo_clip(fContext);
}

void Canvas::Fill(const Region& inRegion, const Color& inColor) const
{
    SetColor(inColor);
    AddRegion(inRegion);
    cairo_fill(fContext);
}

void Canvas::Clear() const
{
    cairo_set_operator(fContext, CAIRO_OPERATOR_CLEAR);
    cairo_paint(fContext);
    cairo_set_operator(fContext, CAIRO_OPERATOR_OVER);
}

void Canvas::DrawFitted(const Surface& inImage, const PixelBox& inBox) const
{
    if (inImage.Bounds().IsEmpty())
        return;
    const double scale = std::min(double(inBox.Width()) / inImage.Width(), double(inBox.Height()) / inImage.Height());
    cairo_save(fContext);
    cairo_translate(fContext, ToPixel(inBox.left + (inBox.Width() - inImage.Width() * scale) / 2),
        ToPixel(inBox.top + (inBox.Height() - inImage.Height() * scale) / 2));
    cairo_scale(fContext, scale, scale);
    cairo_set_source_surface(fContext, WrapForCairo(inImage), 0, 0);
    cairo_paint(fContext);
    cairo_restore(fContext);
}

}
