// A surface's bands: pixels of one colour that memory need not hold, read and drawn on as the pixels they stand for.

#include "Dwend/Surface.h"
#include "Dwend/DwendTest.h"

namespace {

using Dwend::PixelBox;
using Dwend::Surface;

constexpr int kWidth = 40;
constexpr int kHeight = 5 * Surface::kBandRows + 3;
constexpr int kBand = Surface::kBandRows;

/// Every pixel as it reads without making anything real, row after row.
std::vector<UInt32> Read(const Surface& inSurface)
{
    std::vector<UInt32> pixels(size_t(inSurface.Width()) * inSurface.Height());
    for (int y = 0; y < inSurface.Height(); ++y)
        inSurface.ReadPixels(0, y, std::span(pixels).subspan(size_t(y) * inSurface.Width(), inSurface.Width()));
    return pixels;
}

/// Every pixel once all are real.
std::vector<UInt32> Real(const Surface& inSurface)
{
    const UInt32* pixels = inSurface.Pixels();
    return { pixels, pixels + size_t(inSurface.Width()) * inSurface.Height() };
}

/// A surface drawn with its bands, beside one whose pixels were all handed out first and so are drawn flat.
class SurfaceTest : public testing::Test {
protected:
    SurfaceTest() { fFlat->Pixels(); }

    /// Draws the same on both, through a context of each.
    template<typename Function>
    void Draw(Function inDraw)
    {
        for (const auto& surface : { fBanded, fFlat }) {
            const auto context = Adopted(Dwend::CreateContext(surface));
            inDraw(context.Get());
        }
    }

    /// Compares the pixels as they read, and then, if asked, once they are real, which keeps them so.
    void ExpectSame(const char* inWhat, bool inMakesReal = true)
    {
        EXPECT_EQ(Read(*fBanded), Real(*fFlat)) << inWhat << ", read as bands";
        if (inMakesReal) {
            EXPECT_EQ(Real(*fBanded), Real(*fFlat)) << inWhat << ", made real";
        }
    }

    const std::shared_ptr<Surface> fBanded = Surface::Create(kWidth, kHeight);
    const std::shared_ptr<Surface> fFlat = Surface::Create(kWidth, kHeight);
};

/// A rectangle in a context's coordinates, whose origin is the bottom left, from rows of the surface.
DwRect Rows(int inTop, int inBottom, float inLeft = 0, float inRight = kWidth)
{
    return { { inLeft, float(kHeight - inBottom) }, { inRight - inLeft, float(inBottom - inTop) } };
}

void Fill(DwContextRef inContext, const DwRect& inRect, UInt32 inColor)
{
    const auto channel = [&](int inShift) { return UInt8(inColor >> inShift) / 255.0f; };
    DwContextSetRGBFillColor(inContext, channel(16), channel(8), channel(0), channel(24));
    DwContextFillRect(inContext, inRect);
}

}

TEST_F(SurfaceTest, AFillOfWholeBandsKeepsTheirColourWithoutMakingThemReal)
{
    Draw([](DwContextRef inContext) { Fill(inContext, Rows(kBand / 2, 3 * kBand), kRed); });

    EXPECT_EQ(fBanded->SolidColor(kBand / 2), std::nullopt) << "the band that the fill covers in part";
    EXPECT_EQ(fBanded->SolidColor(kBand), kRed);
    EXPECT_EQ(fBanded->SolidColor(3 * kBand - 1), kRed);
    EXPECT_EQ(fBanded->SolidColor(3 * kBand), 0u) << "the cleared band below";
    EXPECT_EQ(fBanded->EndOfRun(kBand), 3 * kBand);
    EXPECT_EQ(fFlat->SolidColor(kBand), std::nullopt);
    EXPECT_EQ(Read(*fBanded), Real(*fFlat));

    // The last band is shorter than the others, and a fill to the bottom takes it whole.
    Draw([](DwContextRef inContext) { Fill(inContext, Rows(5 * kBand, kHeight), kBlue); });
    EXPECT_EQ(fBanded->SolidColor(kHeight - 1), kBlue);
    ExpectSame("fills of whole bands");
}

TEST_F(SurfaceTest, DrawingAcrossTheEdgeOfSolidBandsGivesThePixelsOfFlatDrawing)
{
    Draw([](DwContextRef inContext) {
        Fill(inContext, Rows(0, kHeight), kRed);
        // Of the band's own colour, which leaves it as it is; then of another, across two bands' edge.
        Fill(inContext, Rows(4 * kBand + 1, 4 * kBand + 3, 3, 9), kRed);
        Fill(inContext, Rows(2 * kBand - 3, 2 * kBand + 3, 4, 30), kGreen);
        DwContextSetRGBFillColor(inContext, 0, 0, 1, 0.5f);
        DwContextAddArc(inContext, kWidth / 2.0f, float(kHeight - 3 * kBand), kBand / 2.0f + 1, 0, 6.3f, 0);
        DwContextFillPath(inContext);
    });
    EXPECT_EQ(fBanded->SolidColor(4 * kBand + 3), kRed) << "a band filled in part with its own colour";
    EXPECT_EQ(fBanded->SolidColor(2 * kBand), std::nullopt);
    EXPECT_EQ(fBanded->SolidColor(3 * kBand), std::nullopt) << "a band that the path reached";
    EXPECT_EQ(fBanded->SolidColor(0), kRed) << "a band that no drawing reached";
    ExpectSame("fills and a path across bands", false);

    // A fill of whole bands over real ones takes them back; cleared, their memory still holds what was drawn.
    Draw([](DwContextRef inContext) { Fill(inContext, Rows(0, kHeight), kWhite); });
    EXPECT_EQ(fBanded->SolidColor(2 * kBand), kWhite);
    ExpectSame("a fill over real bands", false);
    Draw([](DwContextRef inContext) {
        DwContextClearRect(inContext, Rows(0, kHeight));
        Fill(inContext, Rows(2 * kBand + 1, 2 * kBand + 4, 6, 12), kBlue);
    });
    ExpectSame("a drawing in a cleared band");
}

TEST_F(SurfaceTest, PixelsHandedOutAreKeptRealAndWrittenByEveryFill)
{
    Draw([](DwContextRef inContext) { Fill(inContext, Rows(0, kHeight), kGreen); });
    const UInt32* held = fBanded->Pixels();
    EXPECT_EQ(held[size_t(kHeight - 1) * kWidth], kGreen);

    Draw([](DwContextRef inContext) { Fill(inContext, Rows(0, kHeight), kBlue); });
    EXPECT_EQ(fBanded->SolidColor(kBand), std::nullopt);
    EXPECT_EQ(held[size_t(kBand) * kWidth], kBlue) << "through the pointer handed out before";
    ExpectSame("fills after the pixels were handed out");
}

TEST_F(SurfaceTest, AnImageOfBandsHoldsTheirColours)
{
    Draw([](DwContextRef inContext) {
        Fill(inContext, Rows(0, kHeight), kRed);
        Fill(inContext, Rows(kBand, 2 * kBand, 0, 10), kBlue);
    });
    const auto image = Adopted(Dwend::CreateImage(*fBanded, { 5, kBand - 2, 15, kBand + 2 }));
    const auto copy = Surface::Create(10, 4);
    const auto context = Adopted(Dwend::CreateContext(copy));
    DwContextDrawImage(context, DwRectMake(0, 0, 10, 4), image);

    EXPECT_EQ(fBanded->SolidColor(0), kRed) << "the band read for the image";
    const UInt32* pixels = copy->Pixels();
    EXPECT_EQ(pixels[0], kRed);
    EXPECT_EQ(pixels[2 * 10], kBlue);
    EXPECT_EQ(pixels[2 * 10 + 5], kRed);
}

TEST(SurfaceResizeTest, ShiftedAndFilledBandsGiveThePixelsOfAFlatResize)
{
    const struct {
        int width, height, shiftX, shiftY;
        UInt32 fill;
    } cases[] = {
        { kWidth + 7, kHeight + kBand, 0, 0, 0 },
        { kWidth, kHeight + 2 * kBand, 3, kBand + 5, kGreen },
        { kWidth - 9, kHeight - kBand - 1, -4, -kBand / 2, kBlue },
        { kWidth, 3 * kBand, 0, -2 * kBand, kWhite },
    };
    for (const auto& c : cases) {
        const auto banded = Surface::Create(kWidth, kHeight), flat = Surface::Create(kWidth, kHeight);
        flat->Pixels();
        for (const auto& surface : { banded, flat }) {
            const auto context = Adopted(Dwend::CreateContext(surface));
            Fill(context, Rows(0, 2 * kBand), kRed);
            Fill(context, Rows(kBand / 2, kBand + 3, 5, 20), kBlue);
            ASSERT_TRUE(surface->Resize(c.width, c.height, c.shiftX, c.shiftY, c.fill));
        }
        EXPECT_EQ(
            banded->SolidColor(c.height - 1), c.height - 1 >= kHeight + c.shiftY ? std::optional(c.fill) : std::nullopt)
            << "the bottom band after a shift by " << c.shiftY;
        EXPECT_EQ(Read(*banded), Real(*flat)) << c.width << " by " << c.height << ", read as bands";
        EXPECT_EQ(Real(*banded), Real(*flat)) << c.width << " by " << c.height << ", made real";
    }
}
