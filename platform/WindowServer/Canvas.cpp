// The server's own drawing, which goes straight to cairo.

#include "WindowServer/Canvas.h"

#include "Dwend/RasterSource.h"

#include <numbers>

namespace WindowServer {

// Pixels() is called for its effect alone, before the stored rows are wrapped; WrapStoredForCairo
// leaves that step out.
CairoSurface WrapForCairo(const Surface& inSurface)
{
    inSurface.Pixels();
    return WrapStoredForCairo(inSurface);
}

CairoSurface WrapStoredForCairo(const Surface& inSurface)
{
    // Cairo neither copies nor owns these pixels, so they must outlive the wrapper and anything
    // that still draws with it.
    return CairoSurface(
        Cairo::cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(inSurface.StoredRow(0)),
            CAIRO_FORMAT_ARGB32, inSurface.Width(), inSurface.Height(), static_cast<int>(inSurface.RowBytes())));
}

UInt32 PixelOf(const Color& inColor)
{
    return Dwend::SolidPixel(inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

CairoSurface Destination::ForCairo() const
{
    CairoSurface surface = WrapForCairo(pixels);
    // Lets callers draw in the coordinates that left and top are given in: with a left of 100, x
    // 130 lands in column 30.
    Cairo::cairo_surface_set_device_offset(surface, -left, -top);
    return surface;
}

void CopyPixels(const Surface& inSource, const Surface& ioDestination, const PixelBox& inBox, int inToX, int inToY)
{
    const int shiftX = inToX - inBox.left, shiftY = inToY - inBox.top;
    // Clipped in the source's coordinates, with the destination's bounds shifted back into them.
    // Copying from x 10 to x 4 shifts by -6, so destination column 0 is source column 6, and
    // anything left of that is dropped.
    const PixelBox box =
        inBox.Intersection(inSource.Bounds()).Intersection(ioDestination.Bounds().Offset(-shiftX, -shiftY));
    for (int y = box.top; y < box.bottom && !box.IsEmpty(); ++y)
        inSource.ReadPixels(box.left, y, std::span(ioDestination.Row(y + shiftY) + box.left + shiftX, box.Width()));
}

std::shared_ptr<Surface> Duplicate(const Surface& inSurface)
{
    // Needs no clearing, as the copy covers the whole surface. If none could be created, the null
    // pointer is returned.
    auto copy = Surface::CreateUncleared(inSurface.Width(), inSurface.Height());
    if (copy)
        CopyPixels(inSurface, *copy, inSurface.Bounds());
    return copy;
}

void AddColorStop(cairo_pattern_t* ioGradient, double inOffset, const Color& inColor)
{
    Cairo::cairo_pattern_add_color_stop_rgba(
        ioGradient, inOffset, inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

void Canvas::SetColor(const Color& inColor) const
{
    Cairo::cairo_set_source_rgba(fContext, inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

void Canvas::SetVerticalGradient(
    double inTop, const Color& inTopColor, double inBottom, const Color& inBottomColor) const
{
    const CairoPattern gradient(Cairo::cairo_pattern_create_linear(0, inTop, 0, inBottom));
    AddColorStop(gradient, 0, inTopColor);
    AddColorStop(gradient, 1, inBottomColor);
    // The context takes its own reference to the pattern, so the local one may go at the end of
    // the method.
    Cairo::cairo_set_source(fContext, gradient);
}

void Canvas::AddRegion(const Region& inRegion) const
{
    for (size_t index = 0, count = inRegion.BoxCount(); index < count; ++index) {
        const PixelBox box = inRegion.BoxAt(index);
        Cairo::cairo_rectangle(fContext, box.left, box.top, box.Width(), box.Height());
    }
}

void Canvas::AddRoundedBox(const PixelBox& inBox, double inRadius) const
{
    constexpr double kQuarter = std::numbers::pi / 2;
    // Without a new subpath, cairo would draw a line from the current point to the first arc.
    Cairo::cairo_new_sub_path(fContext);
    // The arcs run clockwise from the top right corner. Cairo joins each to the one before with a
    // straight side, and closing the path adds the top one. The radius should be at most half the
    // shorter side, or the arcs cross.
    Cairo::cairo_arc(fContext, inBox.right - inRadius, inBox.top + inRadius, inRadius, -kQuarter, 0);
    Cairo::cairo_arc(fContext, inBox.right - inRadius, inBox.bottom - inRadius, inRadius, 0, kQuarter);
    Cairo::cairo_arc(fContext, inBox.left + inRadius, inBox.bottom - inRadius, inRadius, kQuarter, 2 * kQuarter);
    Cairo::cairo_arc(fContext, inBox.left + inRadius, inBox.top + inRadius, inRadius, 2 * kQuarter, 3 * kQuarter);
    Cairo::cairo_close_path(fContext);
}

// Narrows the clip already set. An empty region leaves nothing that can be drawn on.
void Canvas::Clip(const Region& inRegion) const
{
    AddRegion(inRegion);
    Cairo::cairo_clip(fContext);
}

void Canvas::ClipBox(const PixelBox& inBox) const
{
    Cairo::cairo_rectangle(fContext, inBox.left, inBox.top, inBox.Width(), inBox.Height());
    Cairo::cairo_clip(fContext);
}

void Canvas::Fill(const Region& inRegion, const Color& inColor) const
{
    SetColor(inColor);
    AddRegion(inRegion);
    Cairo::cairo_fill(fContext);
}

void Canvas::Clear() const
{
    Cairo::cairo_set_operator(fContext, CAIRO_OPERATOR_CLEAR);
    Cairo::cairo_paint(fContext);
    // The operator is set to the usual one, not to what it was before the call.
    Cairo::cairo_set_operator(fContext, CAIRO_OPERATOR_OVER);
}

void Canvas::DrawFitted(const Surface& inImage, const PixelBox& inBox) const
{
    // Also keeps the scale from dividing by zero.
    if (inImage.Bounds().IsEmpty())
        return;
    // The smaller ratio keeps the whole image inside: 200 by 100 in a box of 50 by 50 is scaled by
    // 0.25 to 50 by 25, then centred.
    const double scale = std::min(double(inBox.Width()) / inImage.Width(), double(inBox.Height()) / inImage.Height());
    Cairo::cairo_save(fContext);
    // Moved before scaling, so that the offset counts in the box's pixels, and rounded so that the
    // image starts on a whole one.
    Cairo::cairo_translate(fContext, ToPixel(inBox.left + (inBox.Width() - inImage.Width() * scale) / 2),
        ToPixel(inBox.top + (inBox.Height() - inImage.Height() * scale) / 2));
    Cairo::cairo_scale(fContext, scale, scale);
    Cairo::cairo_set_source_surface(fContext, WrapForCairo(inImage), 0, 0);
    Cairo::cairo_paint(fContext);
    // Also brings back the earlier source, so that the context lets go of the image's wrapper.
    Cairo::cairo_restore(fContext);
}

}
