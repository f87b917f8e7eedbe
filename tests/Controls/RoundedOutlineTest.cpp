// The rounded outline and the arcs of a textured window's background.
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
    appendBezierPathWithArcWithCenter(inBitmap, kCentre, kRadius, inFrom, inTo, inClockwise);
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
    appendBezierPathWithArcWithCenter(bitmap, kCentre, kRadius, 0, 400, false);
    appendBezierPathWithArcWithCenter(bitmap, kCentre, kRadius, -361, 0, true);
    EXPECT_TRUE(DwContextIsPathEmpty(bitmap));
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
