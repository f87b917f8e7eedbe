// The pictures that the server draws itself.

#include "WindowServer/Artwork.h"

#include "Dwend/RasterComposite.h"
#include "Dwend/RasterCoverage.h"
#include "Dwend/RasterSource.h"

namespace WindowServer {

namespace {

/// The crest of a dune: its height, as a fraction of the screen's, at the left, at two points between and at the right.
struct Dune {
    // Each height is measured down from the top, so a smaller number is a taller dune. The two
    // middle ones are control points of a curve: they pull the crest towards them, but it need not
    // pass through them.
    double heights[4];
    Color tint;
};

constexpr Color kSkyTop { 0.27, 0.42, 0.60 };
constexpr Color kSkyBottom { 0.56, 0.70, 0.77 };
// Painted in this order, each tint over the sky and the dunes before it, so reordering them
// changes the colours where they overlap.
constexpr Dune kDunes[] = {
    { { 0.66, 0.42, 0.78, 0.50 }, { 1.00, 1.00, 1.00, 0.09 } },
    { { 0.70, 0.92, 0.52, 0.72 }, { 0.16, 0.33, 0.48, 0.20 } },
    { { 0.90, 0.68, 1.00, 0.82 }, { 0.12, 0.26, 0.42, 0.24 } },
};

constexpr int kLabelHeight = 22;
constexpr int kLabelInset = 9;
constexpr int kLabelBaseline = 15;

Dwend::Rgba ToRgba(const Color& inColor)
{
    return { float(inColor.red), float(inColor.green), float(inColor.blue), float(inColor.alpha) };
}

void SelectLabelFont(const Canvas& inCanvas)
{
    constexpr double kSize = 12;
    Cairo::cairo_select_font_face(inCanvas, "Inter", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    Cairo::cairo_set_font_size(inCanvas, kSize);
}

}

Backdrop::Backdrop(int inWidth, int inHeight)
    : fWidth(inWidth)
    , fRows(inHeight)
{
    // Painted a band at a time, so that the whole picture is never held as pixels.
    constexpr int kBandHeight = 32;
    // One surface serves for every band, since each band is encoded into runs before the next is
    // painted over it.
    const auto band = Surface::Create(inWidth, kBandHeight);
    for (int top = 0; top < inHeight; top += kBandHeight) {
        Paint(*band, top, inWidth, inHeight);
        // The last band can reach past the picture: at a height of 100 it starts at 96, and just
        // its first 4 rows are kept.
        for (int y = top; y < std::min(top + kBandHeight, inHeight); ++y)
            fRows[y] = Encode(std::span(band->Row(y - top), inWidth));
    }
}

void Backdrop::Paint(const Surface& ioBand, int inTop, double inWidth, double inHeight)
{
    using namespace Dwend;
    // The band's place in the whole picture. Sky and dunes are laid out in picture coordinates, so
    // neighbouring bands join without a seam.
    const PixelBox band = ioBand.Bounds().Offset(0, inTop);
    // Turns a row of the picture into one of the band: with a top of 64, row 70 is the band's row
    // 6.
    const auto rowOf = [&](int inY) { return std::span(ioBand.Row(inY - inTop), size_t(band.Width())); };
    const LinearSource sky { { 0, 0 }, { 0, inHeight }, { { 0, ToRgba(kSkyTop) }, { 1, ToRgba(kSkyBottom) } } };
    for (int y = band.top; y < band.bottom; ++y)
        sky.Fetch(0, y, rowOf(y));

    for (const auto& [heights, tint] : kDunes) {
        Path dune;
        dune.MoveTo(kIdentity, { 0, heights[0] * inHeight });
        dune.CurveTo(kIdentity, { inWidth / 3, heights[1] * inHeight }, { inWidth * 2 / 3, heights[2] * inHeight },
            { inWidth, heights[3] * inHeight });
        dune.LineTo(kIdentity, { inWidth, inHeight });
        dune.LineTo(kIdentity, { 0, inHeight });
        // Cut to the band, because rowOf can only reach rows that the band holds.
        const Coverage coverage =
            CoverageOf(dune, CAIRO_FILL_RULE_WINDING, dune.Bounds().Enclosing().Intersection(band));
        const UInt32 pixel = SolidPixel(ToRgba(tint));
        for (int y = coverage.box.top; y < coverage.box.bottom; ++y)
            CompositeSolidRow(kDwCompositeSourceOver,
                rowOf(y).subspan(size_t(coverage.box.left), size_t(coverage.box.Width())), pixel,
                coverage.At(coverage.box.left, y));
    }
}

// A run stores no length: it ends where the next one starts, or at the row's end. The pixels A A B
// give runs at 0 and 2. The first run of a row starts at 0, which CopyTo needs to find a run for
// any left edge.
std::vector<Backdrop::Run> Backdrop::Encode(std::span<const UInt32> inRow)
{
    std::vector<Run> runs;
    for (int x = 0; x < std::ssize(inRow); ++x) {
        if (runs.empty() || runs.back().pixel != inRow[x])
            runs.push_back({ inRow[x], x });
    }
    return runs;
}

// The box is in screen coordinates and must lie within the picture, as its rows index fRows
// directly. The surface's first pixel stands for the point (inLeft, inTop) of the screen, hence
// the subtractions.
void Backdrop::CopyTo(const Surface& ioScreen, const PixelBox& inBox, int inLeft, int inTop) const
{
    for (int y = inBox.top; y < inBox.bottom; ++y) {
        const std::vector<Run>& runs = fRows[y];
        UInt32* const row = ioScreen.Row(y - inTop);
        // The run that holds the box's left edge is the last to start at or before it.
        auto run = std::ranges::upper_bound(runs, inBox.left, {}, &Run::start) - 1;
        for (int x = inBox.left; x < inBox.right; ++run) {
            // The last run has no successor, so the box's edge ends it. With runs at 0, 5 and 9
            // and a box from 3 to 7, the first fills 3 and 4, the second 5 and 6.
            const int end = std::min(run + 1 == runs.end() ? inBox.right : (run + 1)->start, inBox.right);
            std::fill(row + (x - inLeft), row + (end - inLeft), run->pixel);
            x = end;
        }
    }
}

void DrawApplicationTile(const Surface& ioSurface)
{
    // Fixed pixel places, which are not scaled to the surface's size.
    constexpr PixelBox kPlate { 8, 8, 120, 120 }, kBackPane { 28, 32, 84, 76 }, kFrontPane { 46, 52, 102, 96 };
    constexpr double kPlateRadius = 24, kPaneRadius = 7;
    constexpr Color kPlateTop { 0.36, 0.62, 0.90 }, kPlateBottom { 0.17, 0.38, 0.72 }, kBackPaneColor { 1, 1, 1, 0.5 };

    const Canvas canvas(ioSurface);
    canvas.Clear();
    canvas.AddRoundedBox(kPlate, kPlateRadius);
    canvas.SetVerticalGradient(kPlate.top, kPlateTop, kPlate.bottom, kPlateBottom);
    Cairo::cairo_fill(canvas);
    // The back pane comes first, so that the opaque front one covers it where they overlap.
    for (const auto& [pane, color] : { std::pair(kBackPane, kBackPaneColor), std::pair(kFrontPane, kWhite) }) {
        canvas.AddRoundedBox(pane, kPaneRadius);
        canvas.SetColor(color);
        Cairo::cairo_fill(canvas);
    }
}

// The edge's colour fills the whole box and the glass is laid over it one pixel further in, so the
// edge shows alone as a thin rim. The smaller inner radius keeps the rim even round the corners.
void DrawShelf(const Canvas& inCanvas, const PixelBox& inBox)
{
    constexpr double kRadius = 12;
    constexpr Color kEdge { 1, 1, 1, 0.25 }, kGlass { 0.88, 0.92, 0.96, 0.45 };
    inCanvas.AddRoundedBox(inBox, kRadius);
    inCanvas.SetColor(kEdge);
    Cairo::cairo_fill(inCanvas);
    inCanvas.AddRoundedBox(inBox.Outset(-1), kRadius - 1);
    inCanvas.SetColor(kGlass);
    Cairo::cairo_fill(inCanvas);
}

PixelBox MeasureLabel(const Canvas& inCanvas, const std::string& inText, int inMaximumWidth)
{
    cairo_text_extents_t extents {};
    // The same font as DrawLabelText selects; otherwise the measured width would not suit the
    // drawn text.
    SelectLabelFont(inCanvas);
    Cairo::cairo_text_extents(inCanvas, inText.c_str(), &extents);
    // An advance of 50 gives a width of 68, with an inset of 9 on either side. Text wider than the
    // maximum is not shortened here; DrawLabel's clip cuts it off.
    return { 0, 0, std::min(ToPixel(extents.x_advance) + 2 * kLabelInset, inMaximumWidth), kLabelHeight };
}

void DrawLabelText(const Canvas& inCanvas, const std::string& inText, const PixelBox& inBox, const Color& inColor)
{
    SelectLabelFont(inCanvas);
    inCanvas.SetColor(inColor);
    Cairo::cairo_move_to(inCanvas, inBox.left + kLabelInset, inBox.top + kLabelBaseline);
    Cairo::cairo_show_text(inCanvas, inText.c_str());
    // Showing text leaves a current point behind it, which a later path would otherwise start
    // from.
    Cairo::cairo_new_path(inCanvas);
}

void DrawLabel(const Canvas& inCanvas, const std::string& inText, const PixelBox& inBox)
{
    constexpr Color kPlate { 0.10, 0.14, 0.20, 0.82 };
    // A clip can only be narrowed, so restoring the saved state is what lifts it for later
    // drawing.
    Cairo::cairo_save(inCanvas);
    // Half the label's height as radius makes the ends half circles.
    inCanvas.AddRoundedBox(inBox, kLabelHeight / 2.0);
    Cairo::cairo_clip(inCanvas);
    inCanvas.SetColor(kPlate);
    Cairo::cairo_paint(inCanvas);
    DrawLabelText(inCanvas, inText, inBox, kWhite);
    Cairo::cairo_restore(inCanvas);
}

}
