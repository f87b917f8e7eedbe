// The pictures that the server draws itself.

#include "WindowServer/Artwork.h"

namespace WindowServer {

namespace {

/// The crest of a dune: its height, as a fraction of the screen's, at the left, at two points between and at the right.
struct Dune {
    double heights[4];
    Color tint;
};

constexpr Color kSkyTop { 0.27, 0.42, 0.60 };
constexpr Color kSkyBottom { 0.56, 0.70, 0.77 };
constexpr Dune kDunes[] = {
    { { 0.66, 0.42, 0.78, 0.50 }, { 1.00, 1.00, 1.00, 0.09 } },
    { { 0.70, 0.92, 0.52, 0.72 }, { 0.16, 0.33, 0.48, 0.20 } },
    { { 0.90, 0.68, 1.00, 0.82 }, { 0.12, 0.26, 0.42, 0.24 } },
};

constexpr int kLabelHeight = 22;
constexpr int kLabelInset = 9;
constexpr int kLabelBaseline = 15;

void SelectLabelFont(const Canvas& inCanvas)
{
    constexpr double kSize = 12;
    cairo_select_font_face(inCanvas, "Inter", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(inCanvas, kSize);
}

}

void DrawBackdrop(const Surface& ioSurface)
{
    const Canvas canvas(ioSurface);
    const double width = ioSurface.Width(), height = ioSurface.Height();
    canvas.SetVerticalGradient(0, kSkyTop, height, kSkyBottom);
    cairo_paint(canvas);

    for (const auto& [heights, tint] : kDunes) {
        cairo_move_to(canvas, 0, heights[0] * height);
        cairo_curve_to(
            canvas, width / 3, heights[1] * height, width * 2 / 3, heights[2] * height, width, heights[3] * height);
        cairo_line_to(canvas, width, height);
        cairo_line_to(canvas, 0, height);
        canvas.SetColor(tint);
        cairo_fill(canvas);
    }
}

void DrawApplicationTile(const Surface& ioSurface)
{
    constexpr PixelBox kPlate { 8, 8, 120, 120 }, kBackPane { 28, 32, 84, 76 }, kFrontPane { 46, 52, 102, 96 };
    constexpr double kPlateRadius = 24, kPaneRadius = 7;
    constexpr Color kPlateTop { 0.36, 0.62, 0.90 }, kPlateBottom { 0.17, 0.38, 0.72 }, kBackPaneColor { 1, 1, 1, 0.5 };

    const Canvas canvas(ioSurface);
    canvas.Clear();
    canvas.AddRoundedBox(kPlate, kPlateRadius);
    canvas.SetVerticalGradient(kPlate.top, kPlateTop, kPlate.bottom, kPlateBottom);
    cairo_fill(canvas);
    for (const auto& [pane, color] : { std::pair(kBackPane, kBackPaneColor), std::pair(kFrontPane, kWhite) }) {
        canvas.AddRoundedBox(pane, kPaneRadius);
        canvas.SetColor(color);
        cairo_fill(canvas);
    }
}

void DrawShelf(const Canvas& inCanvas, const PixelBox& inBox)
{
    constexpr double kRadius = 12;
    constexpr Color kEdge { 1, 1, 1, 0.25 }, kGlass { 0.88, 0.92, 0.96, 0.45 };
    inCanvas.AddRoundedBox(inBox, kRadius);
    inCanvas.SetColor(kEdge);
    cairo_fill(inCanvas);
    inCanvas.AddRoundedBox(inBox.Outset(-1), kRadius - 1);
    inCanvas.SetColor(kGlass);
    cairo_fill(inCanvas);
}

PixelBox MeasureLabel(const Canvas& inCanvas, const std::string& inText, int inMaximumWidth)
{
    cairo_text_extents_t extents {};
    SelectLabelFont(inCanvas);
    cairo_text_extents(inCanvas, inText.c_str(), &extents);
    return { 0, 0, std::min(ToPixel(extents.x_advance) + 2 * kLabelInset, inMaximumWidth), kLabelHeight };
}

void DrawLabelText(const Canvas& inCanvas, const std::string& inText, const PixelBox& inBox, const Color& inColor)
{
    SelectLabelFont(inCanvas);
    inCanvas.SetColor(inColor);
    cairo_move_to(inCanvas, inBox.left + kLabelInset, inBox.top + kLabelBaseline);
    cairo_show_text(inCanvas, inText.c_str());
    cairo_new_path(inCanvas);
}

void DrawLabel(const Canvas& inCanvas, const std::string& inText, const PixelBox& inBox)
{
    constexpr Color kPlate { 0.10, 0.14, 0.20, 0.82 };
    cairo_save(inCanvas);
    inCanvas.AddRoundedBox(inBox, kLabelHeight / 2.0);
    cairo_clip(inCanvas);
    inCanvas.SetColor(kPlate);
    cairo_paint(inCanvas);
    DrawLabelText(inCanvas, inText, inBox, kWhite);
    cairo_restore(inCanvas);
}

}
