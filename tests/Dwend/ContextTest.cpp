// Graphics state, paths, clips and composite operations.

#include "Dwend/DwendTest.h"

#include <numbers>

using ContextTest = DwendTest;
// Draws into small bitmaps and reads single pixels or the inked bounds back, so each check covers
// the whole way from graphics state to stored colour. Tests that go through a table make a fresh
// bitmap for each case, because clips and other state would carry over. Colours are compared as
// 32-bit values with alpha in the highest byte and premultiplied components.
constexpr float kPi = std::numbers::pi_v<float>;

TEST_F(ContextTest, RestoreBringsBackTransformColourAndClip)
{
    // Nothing has been saved yet, so this restore has to be harmless.
    DwContextRestoreGState(fBitmap);
    DwContextSaveGState(fBitmap);
    // Together these flip the bitmap: y becomes 40 - y. The clip from y 0 to 10 therefore inks
    // rows 30 to 39, while its bounding box is still reported in user space.
    DwContextTranslateCTM(fBitmap, 0, 40);
    DwContextScaleCTM(fBitmap, 1, -1);
    DwContextSetRGBFillColor(fBitmap, 1, 0, 0, 1);
    DwContextClipToRect(fBitmap, DwRectMake(2, 0, 5, 10));
    EXPECT_RECT(DwContextGetClipBoundingBox(fBitmap), 2, 0, 5, 10);
    DwContextFillRect(fBitmap, DwRectInfinite);
    EXPECT_RECT(fBitmap.Inked(), 2, 30, 5, 10);
    EXPECT_EQ(fBitmap.At(2, 30), kRed);

    DwContextRestoreGState(fBitmap);
    DwContextFillRect(fBitmap, DwRectMake(0, 0, 1, 1));
    // Black at the corner shows all three restored at once: the red is gone, the corner lay
    // outside the clip, and under the flip the ink would have been at the bottom.
    EXPECT_EQ(fBitmap.At(0, 0), kBlack);
}

TEST_F(ContextTest, ResetsKeepTheBaseTransform)
{
    DwContextSetBaseCTM(fBitmap, DwAffineTransformMakeScale(2, 2));
    DwContextRotateCTM(fBitmap, 1);
    // An empty clip is reported as the null rectangle. No state was saved, so only the reset can
    // undo it.
    DwContextClipToRect(fBitmap, DwRectZero);
    EXPECT_TRUE(DwRectIsNull(DwContextGetClipBoundingBox(fBitmap)));
    DwContextResetCTM(fBitmap);
    DwContextResetClip(fBitmap);
    EXPECT_RECT(DwContextGetClipBoundingBox(fBitmap), 0, 0, 40, 40);
    EXPECT_EQ(DwContextGetBaseCTM(fBitmap).d, 2);
}

TEST_F(ContextTest, BadGeometryDrawsNothingAndDoesNoHarm)
{
    const auto image = MakeQuarters();
    // In turn: null, an origin that is not a number, a negative width, an origin far outside, and
    // an infinite height.
    for (const DwRect rect : { DwRectNull, DwRectMake(NAN, 0, 9, 9), DwRectMake(20, 20, -9, 9),
             DwRectMake(1e30f, 0, 9, 9), DwRectMake(0, 0, 9, INFINITY) }) {
        DwContextFillRect(fBitmap, rect);
        DwContextStrokeRect(fBitmap, rect);
        DwContextDrawImage(fBitmap, rect, image);
    }
    // Neither scale can be inverted, so no further scaling would bring the transform back; the
    // saved state does.
    for (const float scale : { 0.0f, NAN }) {
        DwContextSaveGState(fBitmap);
        DwContextScaleCTM(fBitmap, scale, scale);
        DwContextStrokeRect(fBitmap, kWhole);
        DwContextFillRect(fBitmap, kWhole);
        DwContextDrawImage(fBitmap, kWhole, image);
        DwContextRestoreGState(fBitmap);
    }
    EXPECT_TRUE(DwRectIsNull(fBitmap.Inked()));
    // Ordinary drawing still has to work, so none of the bad calls may leave the context in a
    // failed state.
    DwContextFillRect(fBitmap, DwRectMake(4, 4, 10, 20));
    EXPECT_RECT(fBitmap.Inked(), 4, 4, 10, 20);
}

TEST_F(ContextTest, RectangleCutsAHoleInAClockwiseOutlineOrUnderEvenOdd)
{
    // Under the winding rule an outline running against the rectangle cancels it inside, 1 - 1 =
    // 0, and leaves a hole; running the same way they add up to 2 and it is filled. Even-odd
    // counts two crossings and leaves a hole either way.
    const struct {
        bool clockwise;
        void (*clip)(DwContextRef);
        bool hasHole;
    } cases[] = { { true, DwContextClip, true }, { false, DwContextClip, false }, { false, DwContextEOClip, true } };
    for (const auto& c : cases) {
        Bitmap bitmap(40, 40);
        DwContextAddArc(bitmap, 20, 20, 18, 0, c.clockwise ? -2 * kPi : 2 * kPi, c.clockwise);
        DwContextAddRect(bitmap, DwRectMake(15, 15, 10, 10));
        c.clip(bitmap);
        // Clipping uses up the path, so the fill below is shaped by the clip alone.
        EXPECT_TRUE(DwContextIsPathEmpty(bitmap));
        DwContextFillRect(bitmap, kWhole);
        EXPECT_EQ(bitmap.At(20, 20), c.hasHole ? 0 : kBlack);
        EXPECT_EQ(bitmap.At(8, 20), kBlack);
        EXPECT_EQ(bitmap.At(3, 3), 0u);
    }
}

TEST_F(ContextTest, ClipOfSeveralRectanglesHoldsForEveryKindOfDrawing)
{
    const DwRect parts[] = { { { 0, 0 }, { 10, 10 } }, { { 5, 5 }, { 10, 10 } }, { { 30, 30 }, { 5, 5 } } };
    for (const bool drawsImage : { false, true }) {
        Bitmap bitmap(40, 40);
        DwContextClipToRects(bitmap, parts, std::size(parts));
        DwContextClipToRect(bitmap, DwRectMake(2, 0, 25, 25));
        // The first two boxes together span 0 to 15 both ways, and the second clip cuts that to x
        // 2 to 15. The third box lies outside it and adds nothing.
        EXPECT_RECT(DwContextGetClipBoundingBox(bitmap), 2, 0, 13, 15);
        drawsImage ? DwContextDrawImage(bitmap, kWhole, MakeQuarters()) : DwContextFillRect(bitmap, kWhole);
        EXPECT_RECT(bitmap.Inked(), 2, 0, 13, 15);
        // This pixel is in both boxes, so overlaps must not cancel each other out. The next one is
        // within the bounding box but in neither box.
        EXPECT_EQ(bitmap.AlphaAt(7, 7), 255);
        EXPECT_EQ(bitmap.AlphaAt(12, 2), 0);
    }
}

TEST_F(ContextTest, ClipOfRectanglesAndAnOutlineHoldsBothForEveryKindOfDrawing)
{
    const DwRect parts[] = { DwRectMake(0, 0, 20, 40), DwRectMake(25, 0, 15, 40) };
    for (const bool drawsImage : { false, true }) {
        Bitmap bitmap(40, 40);
        DwContextClipToRects(bitmap, parts, std::size(parts));
        DwContextAddArc(bitmap, 20, 20, 15, 0, 2 * kPi, false);
        DwContextClip(bitmap);
        drawsImage ? DwContextDrawImage(bitmap, kWhole, MakeQuarters()) : DwContextFillRect(bitmap, kWhole);
        // The first two are in the circle and in a column. The corners are in a column but outside
        // the circle, and the last is in the circle but in the gap from x 20 to 25.
        const struct {
            int x, y;
            UInt8 alpha;
        } pixels[] = { { 10, 20, 255 }, { 30, 20, 255 }, { 2, 2, 0 }, { 38, 38, 0 }, { 22, 20, 0 } };
        for (const auto& p : pixels)
            EXPECT_EQ(bitmap.AlphaAt(p.x, p.y), p.alpha)
                << "at " << p.x << ", " << p.y << (drawsImage ? ", image" : "");
    }
}

TEST_F(ContextTest, ClipOfRectanglesReachesAsFarAsCanvasSpaceAndLeavesOutEmptyOnes)
{
    // The second box has no width and the third negative sizes. The fourth runs far past the right
    // edge and still has to paint, while the last ends at x 0 and so just misses the bitmap.
    const DwRect parts[] = { DwRectMake(0, 0, 10, 10), DwRectMake(20, 0, 0, 30), DwRectMake(30, 30, -5, -5),
        DwRectMake(0, 36, 1e30f, 4), DwRectMake(-1e30f, 12, 1e30f, 2) };
    testing::internal::CaptureStderr();
    DwContextClipToRects(fBitmap, parts, std::size(parts));
    DwContextFillRect(fBitmap, kWhole);
    // Such large coordinates must also not make the drawing print complaints.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const struct {
        int x, y;
        UInt8 alpha;
    } pixels[] = { { 5, 5, 255 }, { 20, 5, 0 }, { 15, 15, 0 }, { 39, 38, 255 }, { 0, 13, 0 } };
    for (const auto& p : pixels)
        EXPECT_EQ(fBitmap.AlphaAt(p.x, p.y), p.alpha) << "at " << p.x << ", " << p.y;
}

TEST_F(ContextTest, StrokeFollowsTheWidth)
{
    DwContextScaleCTM(fBitmap, 2, 2);
    DwContextSetRGBStrokeColor(fBitmap, 0, 0, 1, 1);
    DwContextMoveToPoint(fBitmap, 0, 5);
    DwContextAddLineToPoint(fBitmap, 10, 5);
    DwContextStrokePath(fBitmap);
    // The default width of 1 doubles with the scale: the line at y 5 becomes two pixels around 10,
    // rows 9 and 10, and its length 10 becomes 20.
    EXPECT_RECT(fBitmap.Inked(), 0, 9, 20, 2);
    EXPECT_EQ(fBitmap.At(3, 9), kBlue);
    EXPECT_EQ(fBitmap.At(19, 10), kBlue);
}

TEST_F(ContextTest, OperationsActOnlyInsideWhatIsDrawn)
{
    // The source is blue at alpha 0.2, and 0.2 * 255 = 51 = 0x33, so copying gives 0x33000033.
    // Laid over red, 255 - 51 = 204 = 0xCC of the red stays. Adding keeps the full red and caps
    // alpha at 0xFF.
    const struct {
        DwCompositeOperation operation;
        UInt32 result;
    } cases[] = { { kDwCompositeClear, 0 }, { kDwCompositeCopy, 0x33000033 }, { kDwCompositeSourceOver, 0xFFCC0033 },
        { kDwCompositeSourceAtop, 0xFFCC0033 }, { kDwCompositeDestinationIn, 0x33330000 },
        { kDwCompositeDestinationOut, 0xCCCC0000 }, { kDwCompositePlusLighter, 0xFFFF0033 } };
    static constexpr UInt8 kBlueBytes[] = { 0, 0, 255, 255 };
    const auto blue =
        Adopted(DwImageCreate(1, 1, 8, 32, 4, Adopted(DwColorSpaceCreateDeviceRGB()), kDwImageAlphaPremultipliedLast,
            Adopted(DwDataProviderCreateWithData(nullptr, kBlueBytes, sizeof kBlueBytes, nullptr)), nullptr, false,
            kDwRenderingIntentDefault));
    for (const auto& c : cases) {
        Bitmap bitmap(40, 40);
        DwContextSetRGBFillColor(bitmap, 1, 0, 0, 1);
        DwContextFillRect(bitmap, kWhole);
        DwContextSetCompositeOperation(bitmap, c.operation);
        DwContextSetAlpha(bitmap, 0.2f);
        DwContextSetRGBFillColor(bitmap, 0, 0, 1, 1);
        DwContextFillRect(bitmap, DwRectMake(0, 0, 5, 5));
        DwContextDrawImage(bitmap, DwRectMake(10, 0, 5, 5), blue);
        // These are the last pixels inside the filled square and the image. The two after them lie
        // just outside and must stay red, even for operations such as copy that could clear
        // everything the source does not cover.
        EXPECT_EQ(bitmap.At(4, 4), c.result) << c.operation;
        EXPECT_EQ(bitmap.At(14, 4), c.result) << c.operation;
        EXPECT_EQ(bitmap.At(5, 4), kRed) << c.operation;
        EXPECT_EQ(bitmap.At(14, 5), kRed) << c.operation;
    }
}

TEST_F(ContextTest, PatternStartsAtItsPhaseWhateverTheTransform)
{
    const float opaque = 1;
    DwContextSetFillColorSpace(fBitmap, Adopted(DwColorSpaceCreatePattern(nullptr)));
    DwContextSetFillPattern(
        fBitmap, Adopted(DwPatternCreateWithImage(MakeQuarters(), kDwPatternTilingNoDistortion)), &opaque);
    // The phase moves the tiles one pixel across, and the scale set after it must not touch them:
    // rows 10 and 11 both fall between 3 and 4 in user space, yet differ in colour.
    DwContextSetPatternPhase(fBitmap, { 1, 0 });
    DwContextScaleCTM(fBitmap, 3, 3);
    DwContextFillRect(fBitmap, kWhole);
    EXPECT_EQ(fBitmap.At(11, 10), kBlue);
    EXPECT_EQ(fBitmap.At(11, 11), kRed);
    EXPECT_EQ(fBitmap.At(12, 11), kGreen);
}

TEST(DwFunction, ReleaseHandsTheInfoBackOnceTheLastReferenceGoes)
{
    int releases = 0;
    const DwFunctionCallbacks callbacks { 0, [](void*, const float*, float* outValues) { outValues[0] = 0; },
        [](void* inInfo) { ++*static_cast<int*>(inInfo); } };
    DwFunctionRef function = DwFunctionCreate(&releases, 1, nullptr, 1, nullptr, &callbacks);
    ASSERT_NE(function, nullptr);
    // The count is now two, so the first release must not call back and the second must, exactly
    // once. The function may not be used after that.
    KyRetain(function);
    DwFunctionRelease(function);
    EXPECT_EQ(releases, 0);
    DwFunctionRelease(function);
    EXPECT_EQ(releases, 1);
}

TEST_F(ContextTest, ShadingRunsThroughUserSpaceAndStopsAtAnEndNotExtended)
{
    const DwFunctionCallbacks callbacks { 0,
        [](void*, const float* inValue, float* outValues) { outValues[0] = 0, outValues[1] = *inValue; } };
    const auto function = Adopted(DwFunctionCreate(nullptr, 1, nullptr, 2, nullptr, &callbacks));
    for (const bool extends : { false, true }) {
        Bitmap bitmap(40, 40);
        DwContextScaleCTM(bitmap, 40, 20);
        DwContextDrawShading(bitmap,
            Adopted(DwShadingCreateAxial(
                Adopted(DwColorSpaceCreateDeviceGray()), { 0, 0 }, { 0, 1 }, function, false, extends)));
        // Rows are sampled at their centres over a length of 20: 10.5 / 20 * 255 is about 134, and
        // 19.5 / 20 * 255 about 249.
        EXPECT_NEAR(bitmap.AlphaAt(5, 10), 134, 2);
        EXPECT_NEAR(bitmap.AlphaAt(5, 19), 249, 2);
        // Row 20 is the first past the end: the last value carries on if the shading extends,
        // otherwise nothing is painted.
        EXPECT_EQ(bitmap.AlphaAt(5, 20), extends ? 255 : 0);
    }
}
