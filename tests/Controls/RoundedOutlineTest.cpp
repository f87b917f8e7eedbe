// The rounded corners of a textured window's background: the corner images, the rounded outline and its arcs.
#include "Appearance/Widgets/RoundedClip.h"
#include "Controls/Definitions/MetalUtils.h"
#include "Support/Bitmap.h"

#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <gtest/gtest.h>

namespace {

constexpr PxPoint kCentre { 20, 20 };
constexpr float kRadius = 10;

/// Fills what an arc and the chord back to its start enclose.
void FillArc(const Bitmap& inBitmap, float inFrom, float inTo, bool inClockwise)
{
    DwContextBeginPath(inBitmap);
    AppendBezierPathWithArcWithCenter(inBitmap, kCentre, kRadius, inFrom, inTo, inClockwise);
    DwContextClosePath(inBitmap);
    PxDwContextSetRGBFillColor(inBitmap, 0, 0, 0, 1);
    DwContextFillPath(inBitmap);
}

TEST(RoundedOutlineTest, ArcsTurnTheWayAskedAndNoFurther)
{
    const struct {
        float from, to;
        bool clockwise;
        bool centreInked;
    } cases[] = {
        { 0, 360, false, true },   // a whole turn
        { 0, 360, true, false },   // the angles meet at once: only the start point
        { 90, 270, false, false }, // the left half, whose chord runs through the centre
        { 270, 90, false, true },  // round through 0: the right half, which holds the centre's pixel
        { 180, 90, true, false },  // a quarter: its chord cuts the corner off
    };
    for (const auto& row : cases) {
        const Bitmap bitmap(40, 40);
        FillArc(bitmap, row.from, row.to, row.clockwise);
        EXPECT_EQ(bitmap.AlphaAt(20, 20) == 255, row.centreInked) << row.from << " to " << row.to;
    }

    const Bitmap left(40, 40);
    FillArc(left, 90, 270, false);
    EXPECT_EQ(left.AlphaAt(14, 20), 255);
    EXPECT_EQ(left.AlphaAt(26, 20), 0);

    const Bitmap quarter(40, 40);
    FillArc(quarter, 180, 90, true);
    EXPECT_EQ(quarter.AlphaAt(13, 26), 255);
    EXPECT_EQ(quarter.AlphaAt(17, 23), 0);
}

TEST(RoundedOutlineTest, AnArcBeyondATurnAddsNothing)
{
    const Bitmap bitmap(40, 40);
    DwContextBeginPath(bitmap);
    AppendBezierPathWithArcWithCenter(bitmap, kCentre, kRadius, 0, 400, false);
    AppendBezierPathWithArcWithCenter(bitmap, kCentre, kRadius, -361, 0, true);
    EXPECT_TRUE(DwContextIsPathEmpty(bitmap));
}

TEST(RoundedOutlineTest, TheTexturedBackgroundRoundsOnlyTheCornersThatAreNeitherSquareNorAPalettes)
{
    constexpr int kWidth = 60, kHeight = 50;
    const struct {
        bool palette, squareBottom, squareTop;
        bool topCut, bottomCut;
    } cases[] = {
        { false, false, false, true, true },
        { true, false, false, false, false },
        { false, true, false, true, false },
        { false, false, true, false, true },
    };
    for (const auto& row : cases) {
        const Bitmap bitmap(kWidth, kHeight);
        // The frame's coordinates, whose y grows downward.
        DwContextTranslateCTM(bitmap, 0, kHeight);
        DwContextScaleCTM(bitmap, 1, -1);
        DwContextSetCompositeOperation(bitmap, kDwCompositeCopy);
        _DrawMetalWindowBackground({ { 0, 0 }, { kWidth, kHeight } }, kThemeStateActive, row.palette, row.squareBottom,
            row.squareTop, true, kThemeBackgroundMetal, bitmap);
        const auto where = testing::Message()
            << "palette " << row.palette << ", square bottom " << row.squareBottom << ", square top " << row.squareTop;
        for (const int x : { 0, kWidth - 1 }) {
            EXPECT_EQ(bitmap.AlphaAt(x, kHeight - 1) == 0, row.topCut) << where;
            EXPECT_EQ(bitmap.AlphaAt(x, 0) == 0, row.bottomCut) << where;
        }
        EXPECT_EQ(bitmap.AlphaAt(kWidth / 2, kHeight / 2), 255) << where;
        // Left compositing source over, whatever it did before: a half-clear fill keeps the background opaque.
        PxDwContextSetRGBFillColor(bitmap, 0, 0, 0, 0.5);
        DwContextFillRect(bitmap, { { kWidth / 2, kHeight / 2 }, { 1, 1 } });
        EXPECT_EQ(bitmap.AlphaAt(kWidth / 2, kHeight / 2 - 1), 255) << where;
    }
}

TEST(RoundedOutlineTest, TheRoundedClipCutsTheCornersAndTheInterior)
{
    constexpr PxRect kBounds { { 0, 0 }, { 40, 40 } };
    constexpr PxRect kInterior { { 10, 10 }, { 20, 20 } };
    for (const PxRect* interior : { static_cast<const PxRect*>(nullptr), &kInterior }) {
        const Bitmap bitmap(40, 40);
        ClipRounded(bitmap, kBounds, interior);
        PxDwContextSetRGBFillColor(bitmap, 0, 0, 0, 1);
        DwContextFillRect(bitmap, kBounds);
        for (const auto& corner : { PxPoint { 0, 0 }, { 39, 0 }, { 0, 39 }, { 39, 39 } })
            EXPECT_EQ(bitmap.AlphaAt(corner.x, corner.y), 0);
        EXPECT_EQ(bitmap.AlphaAt(5, 20), 255);
        EXPECT_EQ(bitmap.AlphaAt(20, 20), interior == nullptr ? 255 : 0);
    }
}

}
