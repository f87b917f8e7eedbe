// Transparency layers, shadows and focus rings.

#include "Dwend/DwendTest.h"

using StyleTest = DwendTest;

// Checks transparency layers, shadows and focus rings by reading single pixels and the bounds of
// the ink from small bitmaps. The helpers set a ring or a shadow on a context and fill two
// overlapping boxes inside one layer; the tests then ask that fading, ring and shadow treat those
// boxes as one shape. The style or alpha must be set before the layer begins, since it applies to
// the finished layer.
static void SetRing(DwContextRef inContext, DwFocusRingOrdering inOrdering)
{
    const float blue[] = { 0, 0, 1, 1 };
    const DwFocusRingStyle ring { .ordering = inOrdering, .alpha = 1, .radius = 2, .threshold = 0.5f };
    DwContextSetStyle(inContext,
        Adopted(DwStyleCreateFocusRingWithColor(
            &ring, Adopted(DwColorCreate(Adopted(DwColorSpaceCreateDeviceRGB()), blue)))));
}

// A shadow in black at one third.
static void SetShadow(DwContextRef inContext, DwSize inOffset, float inBlur)
{
    const float third[] = { 0, 0, 0, 1 / 3.f };
    DwContextSetShadowWithColor(
        inContext, inOffset, inBlur, Adopted(DwColorCreate(Adopted(DwColorSpaceCreateDeviceRGB()), third)));
}

static void FillTwoHalvesInALayer(DwContextRef inContext)
{
    DwContextBeginTransparencyLayer(inContext, nullptr);
    DwContextFillRect(inContext, DwRectMake(10, 10, 12, 10));
    // Saved inside the layer and not restored: ending the layer has to drop this state as well, or
    // later drawing would start from the wrong one.
    DwContextSaveGState(inContext);
    DwContextFillRect(inContext, DwRectMake(20, 10, 10, 10));
    DwContextEndTransparencyLayer(inContext);
}

TEST_F(StyleTest, LayerIsFadedAsOneAndLeavesTheStateAsItWas)
{
    DwContextSetAlpha(fBitmap, 0.2f);
    FillTwoHalvesInALayer(fBitmap);
    EXPECT_RECT(fBitmap.Inked(), 10, 10, 20, 10);
    // Column 21 lies in both boxes. Fading the layer as one gives 0.2 * 255 = 51 = 0x33; fading
    // each box by itself would add up to about 92 there.
    EXPECT_EQ(fBitmap.At(21, 15), 0x33000000u);
    DwContextFillRect(fBitmap, DwRectMake(0, 0, 5, 5));
    EXPECT_EQ(fBitmap.At(2, 2), 0x33000000u);
}

TEST_F(StyleTest, FocusRingSurroundsALayerAsAWhole)
{
    for (const DwFocusRingOrdering ordering : { kDwFocusRingOrderingNone, kDwFocusRingOrderingAbove }) {
        Bitmap bitmap(40, 40);
        SetRing(bitmap, ordering);
        FillTwoHalvesInALayer(bitmap);
        // The boxes together cover 10 to 30 by 10 to 20, and the ring adds three pixels on each
        // side. The row checked below also crosses the overlap at 20 to 22, where a ring around a
        // single box would show.
        EXPECT_RECT(bitmap.Inked(), 7, 7, 26, 16);
        EXPECT_EQ(bitmap.At(9, 15), kBlue);
        for (int x = 10; x < 30; ++x)
            EXPECT_EQ(bitmap.At(x, 15), ordering == kDwFocusRingOrderingNone ? 0 : kBlack);
    }
}

TEST_F(StyleTest, ShadowFallsInBaseSpace)
{
    DwContextTranslateCTM(fBitmap, 0, 40);
    DwContextScaleCTM(fBitmap, 1, -1);
    // The flip puts the box at 20 to 30 in base space, and the shadow five lower, at 15 to 25. Row
    // 18 shows it at full strength, 255 / 3 = 85, and row 14 only its blur. Had the offset been
    // flipped too, row 30 would be shaded.
    SetShadow(fBitmap, { 0, -5 }, 2);
    DwContextFillRect(fBitmap, DwRectMake(10, 10, 20, 10));
    EXPECT_EQ(fBitmap.At(20, 20), kBlack);
    EXPECT_NEAR(fBitmap.AlphaAt(20, 18), 85, 1);
    EXPECT_GT(fBitmap.AlphaAt(20, 14), 0);
    EXPECT_EQ(fBitmap.AlphaAt(20, 30), 0);
}

TEST_F(StyleTest, DrawingInStripsEqualsDrawingAtOnce)
{
    for (const bool isRing : { false, true }) {
        const auto draw = [=](DwContextRef inContext, DwRect inClip) {
            // Without the save and restore, the strips' clips would intersect, and nothing would
            // be drawn after the first strip.
            DwContextSaveGState(inContext);
            DwContextClipToRect(inContext, inClip);
            isRing ? SetRing(inContext, kDwFocusRingOrderingAbove) : SetShadow(inContext, { 3, -2 }, 3);
            FillTwoHalvesInALayer(inContext);
            DwContextFillRect(inContext, DwRectMake(5, 28, 20, 4));
            DwContextRestoreGState(inContext);
        };
        Bitmap whole(40, 40);
        Bitmap strips(40, 40);
        draw(whole, kWhole);
        for (int x = 0; x < 40; x += 2)
            draw(strips, DwRectMake(x, 0, 2, 40));
        // Holds only if shadow and ring are worked out from the whole shape, including what lies
        // outside the strip's clip.
        EXPECT_EQ(whole.Pixels(), strips.Pixels());
    }
}
