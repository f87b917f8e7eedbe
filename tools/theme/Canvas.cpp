// The canvas, on cairo.

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Each drawing call builds a path in the one cairo context, sets a colour and then fills, strokes
// or clips, which uses the path up, so the next call starts with none. Boxes and dots take their
// shape from AddRoundedBox; lines, arcs and polygons end in Stroke. Pixels leave through Crop or
// WritePNG, which flush the surface first.
constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kChannelMax = 255;

void AddStop(cairo_pattern_t* ioGradient, double inOffset, Color inColor)
{
    cairo_pattern_add_color_stop_rgba(ioGradient, inOffset, inColor.Red() / kChannelMax, inColor.Green() / kChannelMax,
        inColor.Blue() / kChannelMax, inColor.alpha);
}

}

Spot AroundClock(Spot inCenter, double inDistance, double inTurns)
{
    // Y grows downwards, hence the minus: 0 turns is straight up and 0.25 gives { x + distance, y
    // }.
    return { inCenter.x + inDistance * std::sin(inTurns * kTurn), inCenter.y - inDistance * std::cos(inTurns * kTurn) };
}

Bitmap Bitmap::Transposed() const
{
    Bitmap result { { size.height, size.width }, {} };
    // A column of the source becomes a row of the result, so x is the outer loop. Pixels 2 wide
    // and 3 high are read in the order 0, 2, 4, 1, 3, 5.
    for (int x = 0; x < size.width; ++x) {
        for (int y = 0; y < size.height; ++y)
            result.pixels.push_back(pixels[y * size.width + x]);
    }
    return result;
}

Canvas::Canvas(Extent inSize)
    : fBounds { 0, 0, double(inSize.width), double(inSize.height) }
    , fSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, inSize.width, inSize.height))
    , fContext(cairo_create(fSurface))
{
    cairo_set_line_cap(fContext, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(fContext, CAIRO_LINE_JOIN_ROUND);
}

bool Canvas::WritePNG(const std::string& inPath) const
{
    cairo_surface_flush(fSurface);
    return cairo_surface_write_to_png(fSurface, inPath.c_str()) == CAIRO_STATUS_SUCCESS;
}

Bitmap Canvas::Crop(Box inBox) const
{
    cairo_surface_flush(fSurface);
    const auto* pixels = reinterpret_cast<const UInt32*>(cairo_image_surface_get_data(fSurface));
    // Cairo gives the stride in bytes and may pad a row, so the width cannot stand in for it.
    const size_t stride = cairo_image_surface_get_stride(fSurface) / sizeof(UInt32);

    Bitmap result { { int(inBox.width), int(inBox.height) }, {} };
    // The box must lie within the surface and have whole coordinates, or the rows copied may not
    // match the result's size.
    for (int y = int(inBox.y); y < inBox.Bottom(); ++y) {
        const UInt32* row = pixels + y * stride + int(inBox.x);
        result.pixels.insert(result.pixels.end(), row, row + result.size.width);
    }
    return result;
}

void Canvas::Fill(Box inBox, Color inColor, double inRadius)
{
    AddRoundedBox(inBox, inRadius);
    SetColor(inColor);
    cairo_fill(fContext);
}

void Canvas::FillGradient(Box inBox, Color inTop, Color inBottom)
{
    const Owned<cairo_pattern_t*, cairo_pattern_destroy> gradient(
        cairo_pattern_create_linear(0, inBox.y, 0, inBox.Bottom()));
    AddStop(gradient, 0, inTop);
    AddStop(gradient, 1, inBottom);
    AddRoundedBox(inBox, 0);
    cairo_set_source(fContext, gradient);
    cairo_fill(fContext);
}

void Canvas::Outline(Box inBox, Color inColor, double inRadius)
{
    AddRoundedBox(inBox, inRadius);
    // Both boxes wind the same way, so it takes the even-odd rule to leave the inner one empty.
    // Radii of 5 and 4 share their centres, which keeps the ring even round the corners.
    AddRoundedBox(inBox.Inset(1), std::max(inRadius - 1, 0.0));
    SetColor(inColor);
    cairo_set_fill_rule(fContext, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(fContext);
}

void Canvas::Dot(Spot inCenter, double inRadius, Color inColor)
{
    Fill(Box { inCenter.x, inCenter.y }.Inset(-inRadius), inColor, inRadius);
}

void Canvas::Line(std::initializer_list<Spot> inPoints, Color inColor, double inWidth)
{
    for (const Spot point : inPoints)
        cairo_line_to(fContext, point.x, point.y);
    Stroke(inColor, inWidth);
}

void Canvas::Arc(Spot inCenter, double inRadius, double inFromTurns, double inToTurns, Color inColor, double inWidth)
{
    // Cairo measures angles from the right-hand side, a quarter turn past the top.
    cairo_arc(fContext, inCenter.x, inCenter.y, inRadius, (inFromTurns - 0.25) * kTurn, (inToTurns - 0.25) * kTurn);
    Stroke(inColor, inWidth);
}

void Canvas::Polygon(const std::vector<Spot>& inPoints, Color inColor, double inStrokeWidth)
{
    for (const Spot point : inPoints)
        cairo_line_to(fContext, point.x, point.y);
    cairo_close_path(fContext);
    SetColor(inColor);
    // Keeps the path for the stroke, which clears it even at width 0.
    cairo_fill_preserve(fContext);
    Stroke(inColor, inStrokeWidth);
}

void Canvas::Chevron(Spot inCenter, double inReach, Direction inDirection, Color inColor, double inWidth)
{
    cairo_save(fContext);
    cairo_translate(fContext, inCenter.x, inCenter.y);
    // The order of Direction matters: it counts eighths of a turn clockwise from Right, so Down,
    // 2, is a quarter turn.
    cairo_rotate(fContext, static_cast<int>(inDirection) * kTurn / 8);
    Line({ { -inReach / 2, -inReach }, { inReach / 2, 0 }, { -inReach / 2, inReach } }, inColor, inWidth);
    cairo_restore(fContext);
}

void Canvas::Clip(Box inBox, double inRadius)
{
    AddRoundedBox(inBox, inRadius);
    cairo_clip(fContext);
}

void Canvas::AddRoundedBox(Box inBox, double inRadius)
{
    // A radius of 100 on a box 20 by 10 becomes 5.
    const double radius = std::min({ inRadius, inBox.width / 2, inBox.height / 2 });
    const Box centers = inBox.Inset(radius);
    // Keeps the first arc from being joined to an earlier box, as in Outline. The later arcs are
    // joined by straight lines, which draw the sides, so the corners must follow in order.
    cairo_new_sub_path(fContext);
    cairo_arc(fContext, centers.Right(), centers.Bottom(), radius, 0, kTurn / 4);
    cairo_arc(fContext, centers.x, centers.Bottom(), radius, kTurn / 4, kTurn / 2);
    cairo_arc(fContext, centers.x, centers.y, radius, kTurn / 2, kTurn * 3 / 4);
    cairo_arc(fContext, centers.Right(), centers.y, radius, kTurn * 3 / 4, kTurn);
    cairo_close_path(fContext);
}

void Canvas::SetColor(Color inColor)
{
    cairo_set_source_rgba(fContext, inColor.Red() / kChannelMax, inColor.Green() / kChannelMax,
        inColor.Blue() / kChannelMax, inColor.alpha);
}

void Canvas::Stroke(Color inColor, double inWidth)
{
    SetColor(inColor);
    cairo_set_line_width(fContext, inWidth);
    cairo_stroke(fContext);
}
