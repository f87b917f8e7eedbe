// The coverage of filled outlines against cairo's: the same where edges run along pixels, close where they slant or
// curve, and a context's fills and clips of shapes drawn either way.

#include "Dwend/RasterCoverage.h"
#include "Dwend/DwendTest.h"

#include <cairo.h>

#include <numbers>

using namespace Dwend;

namespace {

using Owner = Owned<cairo_surface_t*, cairo_surface_destroy>;
using Context = Owned<cairo_t*, cairo_destroy>;

// Each inner list is one closed outline. It needs at least one point, since the first is read
// without a check and the rest are taken from the second on.
Path Polygon(std::initializer_list<std::initializer_list<Vector>> inOutlines)
{
    Path path;
    for (const auto& outline : inOutlines) {
        path.MoveTo(kIdentity, *outline.begin());
        for (const Vector point : std::span(outline).subspan(1))
            path.LineTo(kIdentity, point);
        path.Close();
    }
    return path;
}

// Takes just the box's width from each row, so that any padding at a row's end stays out of the
// comparison. The result has no gaps: index % width is the column and index / width the row, both
// counted from the box's corner.
std::vector<UInt8> Bytes(const Coverage& inCoverage)
{
    std::vector<UInt8> bytes;
    for (int y = inCoverage.box.top; y < inCoverage.box.bottom; ++y)
        bytes.insert(bytes.end(), inCoverage.At(inCoverage.box.left, y), inCoverage.At(inCoverage.box.right, y));
    return bytes;
}

/// What cairo fills of the path within the box, by the rule, with its smooth edges.
std::vector<UInt8> CairoCoverage(const Path& inPath, cairo_fill_rule_t inRule, const PixelBox& inBox)
{
    // Used here only as a buffer with a row length for cairo to draw into. It is declared before
    // the surface and so outlives it, which cairo needs because it does not copy the bytes.
    Coverage coverage(inBox);
    const Owner target(cairo_image_surface_create_for_data(
        coverage.bytes.data(), CAIRO_FORMAT_A8, inBox.Width(), inBox.Height(), coverage.rowBytes));
    // Moves the box's corner to the surface's first pixel: for a box that starts at -3, -2, that
    // point of the path lands on 0, 0.
    cairo_surface_set_device_offset(target, -inBox.left, -inBox.top);
    const Context cairo(cairo_create(target));
    inPath.SetOn(cairo);
    cairo_set_fill_rule(cairo, inRule);
    cairo_fill(cairo);
    // The bytes are read directly, so cairo must first finish any drawing it still holds back.
    cairo_surface_flush(target);
    return Bytes(coverage);
}

// It starts below zero on both axes, so a mistake that takes the box's corner for the origin shows
// up. It is 24 pixels wide and 21 high.
constexpr PixelBox kBox { -3, -2, 21, 19 };

TEST(RasterCoverageTest, EachPixelGetsItsShareOfTheArea)
{
    constexpr PixelBox kSmall { 0, 0, 4, 4 };
    const Coverage triangle =
        CoverageOf(Polygon({ { { 0, 0 }, { 4, 0 }, { 0, 4 } } }), CAIRO_FILL_RULE_WINDING, kSmall);
    for (int y = 0; y < 4; ++y) {
        // The slanted edge is the line x + y = 4. A pixel whose x + y is below 3 lies wholly on
        // the inner side, one at 3 is cut through its corners into halves, 127.5 rounded to 128,
        // and the others are outside.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(*triangle.At(x, y), x + y < 3 ? 255 : x + y == 3 ? 128 : 0) << x << ", " << y;
    }
    // A box that is empty, or turned inside out by an intersection, has no coverage.
    for (const PixelBox& empty : { PixelBox { 2, 2, 2, 9 }, PixelBox { 5, 6, 1, 2 } })
        EXPECT_TRUE(
            CoverageOf(Polygon({ { { 0, 0 }, { 4, 0 }, { 0, 4 } } }), CAIRO_FILL_RULE_WINDING, empty).bytes.empty());
    const Coverage strip = CoverageOf(
        Polygon({ { { 0.25, 0 }, { 3.75, 0 }, { 3.75, 0.5 }, { 0.25, 0.5 } } }), CAIRO_FILL_RULE_EVEN_ODD, kSmall);
    // The end pixels are covered 0.75 across and 0.5 down, 0.375 * 255 or about 96. Those between
    // are half covered, 128.
    EXPECT_EQ(Bytes(strip), std::vector<UInt8>({ 96, 128, 128, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST(RasterCoverageTest, EdgesAlongPixelsCoverWholePixelsAsCairoDoes)
{
    // The corners are whole numbers and the edges run along pixel borders, so a pixel is either
    // full or empty and the comparison can be exact.
    const struct {
        Path path;
        cairo_fill_rule_t rule;
    } cases[] = {
        { Polygon({ { { 2, 3 }, { 12, 3 }, { 12, 7 }, { 6, 7 }, { 6, 15 }, { 2, 15 } } }), CAIRO_FILL_RULE_WINDING },
        // A square with a hole drawn the same way round, which only the even-odd rule leaves empty.
        { Polygon({ { { 1, 1 }, { 17, 1 }, { 17, 17 }, { 1, 17 } }, { { 5, 5 }, { 9, 5 }, { 9, 9 }, { 5, 9 } } }),
            CAIRO_FILL_RULE_WINDING },
        { Polygon({ { { 1, 1 }, { 17, 1 }, { 17, 17 }, { 1, 17 } }, { { 5, 5 }, { 9, 5 }, { 9, 9 }, { 5, 9 } } }),
            CAIRO_FILL_RULE_EVEN_ODD },
        // Drawn the other way round, the hole is empty by either rule.
        { Polygon({ { { 1, 1 }, { 17, 1 }, { 17, 17 }, { 1, 17 } }, { { 5, 5 }, { 5, 9 }, { 9, 9 }, { 9, 5 } } }),
            CAIRO_FILL_RULE_WINDING },
        // Beyond the box on every side, and left open.
        { Polygon({ { { -9, -7 }, { 30, -7 }, { 30, 4 }, { 8, 4 }, { 8, 40 }, { -9, 40 } } }),
            CAIRO_FILL_RULE_WINDING },
        // Overlapping squares: wound twice where they meet.
        { Polygon({ { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, { { 5, 5 }, { 15, 5 }, { 15, 15 }, { 5, 15 } } }),
            CAIRO_FILL_RULE_EVEN_ODD },
        { Polygon({ { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, { { 5, 5 }, { 15, 5 }, { 15, 15 }, { 5, 15 } } }),
            CAIRO_FILL_RULE_WINDING },
    };
    // Both sides use the same box and rule. The address of the case less that of the array gives
    // its number in the message.
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(CoverageOf(c.path, c.rule, kBox)), CairoCoverage(c.path, c.rule, kBox))
            << "case " << &c - cases;
}

// One arc through the full turn, then closed, so that start and end are joined even if rounding
// sets them slightly apart.
Path Circle(Vector inCentre, double inRadius)
{
    Path path;
    path.AddArc(kIdentity, inCentre, inRadius, 0, 2 * std::numbers::pi, false);
    path.Close();
    return path;
}

// Four quarter turns, beginning at the top right and going on to the bottom right, bottom left and
// top left. The straight sides are not added by name; they join the end of one arc to the start of
// the next. The radius must be at most half the shorter side, or the centres would pass each
// other.
Path RoundedBox(const Box& inBox, double inRadius)
{
    constexpr double kQuarter = std::numbers::pi / 2;
    Path path;
    path.AddArc(kIdentity, { inBox.right - inRadius, inBox.top + inRadius }, inRadius, -kQuarter, 0, false);
    path.AddArc(kIdentity, { inBox.right - inRadius, inBox.bottom - inRadius }, inRadius, 0, kQuarter, false);
    path.AddArc(kIdentity, { inBox.left + inRadius, inBox.bottom - inRadius }, inRadius, kQuarter, 2 * kQuarter, false);
    path.AddArc(
        kIdentity, { inBox.left + inRadius, inBox.top + inRadius }, inRadius, 2 * kQuarter, 3 * kQuarter, false);
    path.Close();
    return path;
}

TEST(RasterCoverageTest, SlantedAndCurvedEdgesStayCloseToCairos)
{
    // cairo samples each pixel's rows at fifteen heights, so where an edge slants it may give a share that is off
    // by a fifteenth of the slope's run across the pixel.
    constexpr int kMostDifference = 255 / 15;
    // Single pixels may differ by 17, but the sums by one part in a hundred at most, so a small
    // error that leans the same way everywhere is caught too.
    constexpr double kMostTotalDifference = 0.01;
    // The five-pointed star crosses itself, so its middle is wound twice: the winding rule fills
    // it and the even-odd rule leaves it empty. The last circle reaches beyond the box at the left
    // and the bottom.
    const struct {
        Path path;
        cairo_fill_rule_t rule;
    } cases[] = {
        { Polygon({ { { 1.5, 2.25 }, { 18.75, 6.5 }, { 7.3, 17.9 } } }), CAIRO_FILL_RULE_WINDING },
        { Polygon({ { { 9, 0 }, { 12, 17 }, { -1, 6 }, { 19, 6 }, { 6, 17 } } }), CAIRO_FILL_RULE_WINDING },
        { Polygon({ { { 9, 0 }, { 12, 17 }, { -1, 6 }, { 19, 6 }, { 6, 17 } } }), CAIRO_FILL_RULE_EVEN_ODD },
        { Circle({ 9.3, 8.6 }, 7.7), CAIRO_FILL_RULE_WINDING },
        { RoundedBox({ 2, 3, 18, 14 }, 4), CAIRO_FILL_RULE_WINDING },
        { Circle({ 0, 20 }, 12), CAIRO_FILL_RULE_WINDING },
    };
    for (const auto& c : cases) {
        const std::vector<UInt8> own = Bytes(CoverageOf(c.path, c.rule, kBox));
        const std::vector<UInt8> cairo = CairoCoverage(c.path, c.rule, kBox);
        double ownTotal = 0, cairoTotal = 0;
        for (size_t index = 0; index < own.size(); ++index) {
            // The bytes are widened to int before the subtraction, so a difference below zero does
            // not wrap round.
            EXPECT_LE(std::abs(own[index] - cairo[index]), kMostDifference)
                << "case " << &c - cases << " at " << index % size_t(kBox.Width()) << ", "
                << index / size_t(kBox.Width());
            ownTotal += own[index];
            cairoTotal += cairo[index];
        }
        EXPECT_NEAR(ownTotal, cairoTotal, cairoTotal * kMostTotalDifference) << "case " << &c - cases;
    }
}

constexpr int kSide = 24;
/// Two shapes of whole pixels that are not rectangles, in a context's space, where y grows upward.
const std::vector<DwPoint> kFilled { { 2, 2 }, { 20, 2 }, { 20, 8 }, { 9, 8 }, { 9, 21 }, { 2, 21 } };
// In y that grows upward, this is 4 to 24 across below 12, and 14 to 24 across above it.
const std::vector<DwPoint> kClip { { 4, 0 }, { 24, 0 }, { 24, 24 }, { 14, 24 }, { 14, 12 }, { 4, 12 } };
// Reaches from 1 to 21 across and from 5 to 20 up, so the clip takes its upper left part and a
// strip at the left.
constexpr DwRect kClippedBox { { 1, 5 }, { 20, 15 } };
// Within this namespace these shares from 0 to 1 hide the packed colours of the same names in
// DwendTest.h.
constexpr float kRed = 0.3f, kGreen = 0.55f, kBlue = 0.9f, kAlpha = 0.7f;

/// A context of pixels of every kind.
void FillWithStripes(const Bitmap& inBitmap)
{
    // The shades repeat after four columns and the transparent stripes after three, so each shade
    // meets both kinds of alpha within twelve columns, and the 24 columns hold every pairing.
    const float shades[] = { 0, 0.25f, 1, 0.5f };
    for (int x = 0; x < kSide; ++x) {
        const float shade = shades[x % std::size(shades)];
        DwContextSetRGBFillColor(inBitmap, shade, 1 - shade, shade / 2, x % 3 == 0 ? 0 : 1);
        DwContextFillRect(inBitmap, DwRectMake(x, 0, 1, kSide));
    }
}

std::vector<UInt32> FilledInContext(DwCompositeOperation inOperation)
{
    const Bitmap bitmap(kSide, kSide);
    // The stripes come before the operation is set, because they are drawn with the bitmap's own
    // default and have to be the same for each operation.
    FillWithStripes(bitmap);
    DwContextSetCompositeOperation(bitmap, inOperation);
    DwContextSetRGBFillColor(bitmap, kRed, kGreen, kBlue, kAlpha);
    DwContextAddLines(bitmap, kFilled.data(), kFilled.size());
    DwContextFillPath(bitmap);
    DwContextAddLines(bitmap, kClip.data(), kClip.size());
    DwContextClip(bitmap);
    DwContextFillRect(bitmap, kClippedBox);
    return bitmap.Pixels();
}

/// The same by cairo alone, each shape as a clip that is painted through.
std::vector<UInt32> FilledByCairo(DwCompositeOperation inOperation)
{
    // Indexed by the operation's number, so the order must follow the values of
    // DwCompositeOperation. A new operation at the end needs its entry here, or the index would
    // run past the array.
    constexpr cairo_operator_t kOperators[] = { CAIRO_OPERATOR_CLEAR, CAIRO_OPERATOR_SOURCE, CAIRO_OPERATOR_OVER,
        CAIRO_OPERATOR_IN, CAIRO_OPERATOR_OUT, CAIRO_OPERATOR_ATOP, CAIRO_OPERATOR_DEST_OVER, CAIRO_OPERATOR_DEST_IN,
        CAIRO_OPERATOR_DEST_OUT, CAIRO_OPERATOR_DEST_ATOP, CAIRO_OPERATOR_XOR, CAIRO_OPERATOR_DARKEN,
        CAIRO_OPERATOR_ADD };
    const Bitmap bitmap(kSide, kSide);
    FillWithStripes(bitmap);
    // Cairo draws straight into this copy of the striped pixels, which is then returned.
    std::vector<UInt32> pixels = bitmap.Pixels();
    const Owner target(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
        CAIRO_FORMAT_ARGB32, kSide, kSide, kSide * int(sizeof(UInt32))));
    const Context cairo(cairo_create(target));
    cairo_set_operator(cairo, kOperators[inOperation]);
    cairo_set_source_rgba(cairo, kRed, kGreen, kBlue, kAlpha);
    const auto addOutline = [&](const std::vector<DwPoint>& inOutline) {
        // Cairo's y grows downward, so each height is taken from 24: a point at 2 goes to 22. The
        // first line of an outline has no point to start from and only sets one.
        for (const DwPoint point : inOutline)
            cairo_line_to(cairo, point.x, kSide - point.y);
        cairo_close_path(cairo);
    };
    // Clips in cairo only ever narrow. Without the restore below, the second shape would be cut by
    // the first as well.
    cairo_save(cairo);
    addOutline(kFilled);
    cairo_clip(cairo);
    // Painting through a clip keeps the effect within the shape. A plain fill with operators such
    // as IN or DEST_IN would also clear pixels outside it.
    cairo_paint(cairo);
    cairo_restore(cairo);
    addOutline(kClip);
    cairo_clip(cairo);
    // Cairo wants the upper edge, 24 - 5 - 15 = 4. The clip that follows is intersected with the
    // outline's, so the paint reaches what lies in both.
    cairo_rectangle(cairo, kClippedBox.origin.x, kSide - kClippedBox.origin.y - kClippedBox.size.height,
        kClippedBox.size.width, kClippedBox.size.height);
    cairo_clip(cairo);
    cairo_paint(cairo);
    cairo_surface_flush(target);
    return pixels;
}

TEST(RasterCoverageTest, AContextFillsShapesAndClipsOfWholePixelsAsCairoDoesByEachOperation)
{
    // Goes through the operations by number from 0 to the last one in the table. The pixels have
    // to be equal exactly, since the shapes cover whole pixels and no smoothed edge can differ.
    for (DwCompositeOperation operation = 0; operation <= kDwCompositePlusLighter; ++operation)
        EXPECT_EQ(FilledInContext(operation), FilledByCairo(operation)) << "operation " << operation;
}

}
