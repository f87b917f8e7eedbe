// The compositor's own drawing of a layer on the pixel grid, against what cairo draws of the same layer.

#include "WindowServer/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace WindowServer;

constexpr int kScreenWidth = 260, kScreenHeight = 220;
constexpr int kImageWidth = 120, kImageHeight = 90;
constexpr int kLeft = 37, kTop = 29;

/// Rows of every kind: real ones with translucent pixels, bands of one colour that memory does not hold, clear ones.
std::shared_ptr<Surface> MakePicture(int inWidth, int inHeight, UInt32 inSeed)
{
    auto picture = Surface::Create(inWidth, inHeight);
    picture->Fill({ 0, 8, inWidth, 24 }, 0xFF3060C0 ^ (inSeed & 0xFFFFFF));
    picture->Fill({ 0, 24, inWidth, 28 }, 0x80400020);
    for (int y = 40; y < inHeight - 8; ++y) {
        UInt32* const row = picture->RealRow(y);
        for (int x = 0; x < inWidth; ++x) {
            const UInt32 alpha = UInt32(x * 7 + y * 3 + inSeed) % 256;
            const UInt32 value = alpha * UInt32((x + y + inSeed) % 5) / 4;
            row[x] = alpha << kAlphaShift | value << 16 | (alpha - value) << 8 | value / 2;
        }
    }
    return picture;
}

/// A layer with a shape that is no rectangle, a backing over part of it, and an image that runs past its corner.
Layer MakeLayer(bool inHasKept, float inAlpha)
{
    constexpr int kRadius = 9;
    std::vector<PixelBox> outline;
    for (int y = 0; y < kImageHeight + 10; ++y) {
        // Rounded top corners, and a notch out of the right edge.
        const int inset = y < kRadius ? kRadius - int(std::sqrt(kRadius * kRadius - (kRadius - y) * (kRadius - y))) : 0;
        const int right = y >= 50 && y < 62 ? kImageWidth - 30 : kImageWidth + 5;
        outline.push_back({ inset, y, right - inset, y + 1 });
    }
    Layer layer { .image = MakePicture(kImageWidth, kImageHeight, 11),
        .shape = Region(outline),
        .backed = Region(PixelBox { 4, 30, 70, 58 }) | Region(PixelBox { 20, 80, 110, 100 }),
        .backing = { 0.2, 0.45, 0.7 },
        .alpha = inAlpha,
        .shadowStyle = { .spread = 6, .density = 0.8f, .offsetX = 3, .offsetY = 8, .hasRim = true } };
    if (inHasKept) {
        layer.kept.push_back({ { 10, 5, 60, 45 }, MakePicture(50, 40, 3) });
        layer.kept.push_back({ { 40, 20, 130, 70 }, MakePicture(90, 50, 7) });
    }
    layer.PlaceAt(kLeft, kTop);
    return layer;
}

/// Opaque pixels that differ from row to row and column to column, as a screen's do.
std::shared_ptr<Surface> MakeScreen()
{
    auto screen = Surface::Create(kScreenWidth, kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            screen->Row(y)[x] =
                0xFF000000 | UInt32(x * 3 & 0xFF) << 16 | UInt32(y & 0xFF) << 8 | UInt32((x ^ y) & 0xFF);
    }
    return screen;
}

std::vector<UInt32> PixelsOf(const Surface& inSurface)
{
    std::vector<UInt32> pixels;
    for (int y = 0; y < inSurface.Height(); ++y)
        pixels.insert(pixels.end(), inSurface.Row(y), inSurface.Row(y) + inSurface.Width());
    return pixels;
}

void ClipTo(cairo_t* inCanvas, const Region& inRegion)
{
    for (const PixelBox& box : inRegion.Boxes())
        cairo_rectangle(inCanvas, box.left, box.top, box.Width(), box.Height());
    cairo_clip(inCanvas);
}

/// The body as cairo draws it in the layer's coordinates: the backing within the shape, the image over it.
void DrawBodyWithCairo(cairo_t* inCanvas, const Layer& inLayer)
{
    ClipTo(inCanvas, inLayer.shape);
    cairo_set_source_rgb(inCanvas, inLayer.backing.red, inLayer.backing.green, inLayer.backing.blue);
    for (const PixelBox& box : inLayer.backed.Boxes())
        cairo_rectangle(inCanvas, box.left, box.top, box.Width(), box.Height());
    cairo_fill(inCanvas);
    const auto shown = inLayer.ShownImage();
    cairo_set_source_surface(inCanvas, WrapForCairo(*shown), 0, 0);
    cairo_paint(inCanvas);
}

/// A layer on the pixel grid as cairo draws it, box by box: its shadow where the backing does not hide it, then its
/// body, on pixels of its own and laid on with the alpha when it has one.
void DrawWithCairo(const Surface& ioScreen, const Layer& inLayer, const Region& inArea)
{
    const CairoSurface screen = WrapForCairo(ioScreen);
    const PixelBox extent = inLayer.shape.Bounds().Outset(inLayer.shadowStyle.Margin());
    for (const PixelBox& box : inArea.Boxes()) {
        {
            const Canvas canvas(screen.Get());
            canvas.ClipBox(box);
            cairo_translate(canvas, kLeft, kTop);
            ClipTo(canvas, Region(extent) - inLayer.backed);
            cairo_set_source_rgba(canvas, 0, 0, 0, inLayer.alpha);
            cairo_mask_surface(canvas, inLayer.shadow->Whole(), extent.left, extent.top);
        }
        if (inLayer.alpha >= 1) {
            const Canvas canvas(screen.Get());
            canvas.ClipBox(box);
            cairo_translate(canvas, kLeft, kTop);
            DrawBodyWithCairo(canvas, inLayer);
            continue;
        }
        const CairoSurface body(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.Width(), box.Height()));
        {
            const Canvas canvas(body.Get());
            cairo_translate(canvas, kLeft - box.left, kTop - box.top);
            DrawBodyWithCairo(canvas, inLayer);
        }
        const Canvas canvas(screen.Get());
        canvas.ClipBox(box);
        cairo_set_source_surface(canvas, body, box.left, box.top);
        cairo_paint_with_alpha(canvas, inLayer.alpha);
    }
}

TEST(LayerTest, TheBodyAndShadowOnThePixelGridAreTheOnesThatCairoDraws)
{
    // Boxes across the shadow, the shape's corners and its notch, and one that holds the whole layer.
    const Region pieces = Region(PixelBox { 20, 15, 110, 70 }) | Region(PixelBox { 120, 60, 200, 140 })
        | Region(PixelBox { 30, 100, 250, 150 });
    const Region whole(PixelBox { 0, 0, kScreenWidth, kScreenHeight });
    const struct {
        bool hasKept;
        float alpha;
        const Region& area;
    } cases[] = {
        { false, 1, pieces },
        { true, 1, pieces },
        { false, 1, whole },
        { true, 0.55f, pieces },
        { false, 0.3f, whole },
    };
    for (const auto& c : cases) {
        Layer layer = MakeLayer(c.hasKept, c.alpha);
        const auto ours = MakeScreen();
        layer.Draw({ *ours }, c.area, 0);
        ASSERT_TRUE(layer.shadow);
        const auto cairos = MakeScreen();
        DrawWithCairo(*cairos, layer, c.area);
        EXPECT_TRUE(PixelsOf(*ours) == PixelsOf(*cairos)) << "kept " << c.hasKept << ", alpha " << c.alpha;
        EXPECT_TRUE(PixelsOf(*ours) != PixelsOf(*MakeScreen())) << "kept " << c.hasKept << ", alpha " << c.alpha;
    }
}

/// Pixels that hold only a part of the screen, from a point of it on, get what that part of the whole screen gets.
TEST(LayerTest, PixelsOfAPartOfTheScreenGetThatPartOfIt)
{
    Layer layer = MakeLayer(true, 1);
    const PixelBox part { 50, 40, 190, 160 };
    const auto whole = MakeScreen();
    layer.Draw({ *whole }, Region(part), 0);
    const auto pixels = Surface::Create(part.Width(), part.Height());
    CopyPixels(*MakeScreen(), *pixels, part, 0, 0);
    layer.Draw({ *pixels, part.left, part.top }, Region(part), 0);
    for (int y = part.top; y < part.bottom; ++y) {
        ASSERT_EQ(std::memcmp(pixels->Row(y - part.top), whole->Row(y) + part.left, part.Width() * sizeof(UInt32)), 0)
            << "row " << y;
    }
}

/// The shadow's coverage is read from the layer's own pixels; it holds what cairo draws of its body in 8 bits.
TEST(LayerTest, TheCoverageIsTheBodyAsCairoDrawsItInEightBits)
{
    for (const bool hasKept : { false, true }) {
        const Layer layer = MakeLayer(hasKept, 1);
        const PixelBox bounds = layer.shape.Bounds();
        const CairoSurface drawn(cairo_image_surface_create(CAIRO_FORMAT_A8, bounds.Width(), bounds.Height()));
        {
            const Canvas canvas(drawn.Get());
            cairo_translate(canvas, -bounds.left, -bounds.top);
            DrawBodyWithCairo(canvas, layer);
        }
        cairo_surface_flush(drawn);
        const auto row = [&](int inY) {
            return cairo_image_surface_get_data(drawn) + inY * cairo_image_surface_get_stride(drawn);
        };
        const Coverage coverage = layer.BodyCoverage();
        ASSERT_EQ(coverage.Width(), bounds.Width());
        ASSERT_EQ(coverage.Height(), bounds.Height());
        for (int y = 0; y < bounds.Height(); ++y) {
            EXPECT_EQ(std::memcmp(coverage.Row(y), row(y), bounds.Width()), 0) << "row " << y << ", kept " << hasKept;
            EXPECT_EQ(coverage.RepeatsRowAbove(y), y > 0 && std::memcmp(row(y), row(y - 1), bounds.Width()) == 0)
                << "row " << y << ", kept " << hasKept;
        }
    }
}

/// The shadow is kept small and read a row at a time; any part of a row is that part of the whole mask, and clear
/// beyond it.
TEST(ShadowMaskTest, ARowReadFromAnyColumnIsThatPartOfTheWholeMask)
{
    const Layer layer = MakeLayer(false, 1);
    const auto mask = CreateShadowMask(layer.BodyCoverage(), layer.shadowStyle);
    ASSERT_TRUE(mask);
    const CairoSurface whole = mask->Whole();
    cairo_surface_flush(whole);
    const auto wholeAt = [&](int inX, int inY) -> int {
        if (inX < 0 || inY < 0 || inX >= mask->Width() || inY >= mask->Height())
            return 0;
        return cairo_image_surface_get_data(whole)[inY * cairo_image_surface_get_stride(whole) + inX];
    };
    const int width = mask->Width();
    const struct {
        int x;
        int count;
    } parts[] = { { 0, width }, { -5, width + 10 }, { 3, 1 }, { width / 2, 7 }, { width - 4, 9 }, { -9, 4 } };
    std::vector<UInt8> row;
    int covered = 0;
    for (int y = -2; y < mask->Height() + 2; ++y) {
        for (const auto& part : parts) {
            row.assign(size_t(part.count), 0xAA);
            mask->ReadRow(part.x, y, row);
            for (int index = 0; index < part.count; ++index) {
                ASSERT_EQ(row[size_t(index)], wholeAt(part.x + index, y)) << part.x + index << ", " << y;
                covered += row[size_t(index)] != 0;
            }
        }
    }
    EXPECT_GT(covered, 0);
}

}
