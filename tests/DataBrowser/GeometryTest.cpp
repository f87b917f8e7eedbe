// The scroll space's conversions to 16 bits and back, its intersections, offsets and cell order.

#include "DataBrowser/Core/Geometry32.h"

#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <gtest/gtest.h>

// Pins down the edge cases of the geometry helpers: where values clamp, saturate or wrap, when
// shapes that merely touch count as meeting, and what becomes of the destination when they do not.
// Points are written vertical first and rectangles as top, left, bottom, right. Destinations are
// preset to odd values where a test has to tell a written result from one left alone.
TEST(Geometry32Test, ConversionsClampAtTheSixteenBitLimits)
{
    EXPECT_EQ(ToPoint(MakeUPoint32(40000, 5)), (Point { 32767, 5 }));
    EXPECT_EQ(MakeUPoint32(Point { -3, 12 }, true), MakeUPoint32(0, 12));
    EXPECT_EQ(static_cast<Rect>(URect32(100, 0, 70000, 50)), (Rect { 100, 0, 32767, 50 }));
    EXPECT_EQ(static_cast<Rect>(URect32(40000, 40000, 50000, 50000)), (Rect { 32767, 32767, 32767, 32767 }));
    // Each edge is clamped by itself, so the result can be inverted: right goes from -1 to 0 while
    // left stays at 7.
    EXPECT_EQ(URect32(Rect { -5, 7, 20, -1 }, true), URect32(0, 7, 20, 0));
}

TEST(Geometry32Test, TouchingRectanglesIntersectValidlyAndDisjointOnesZeroTheDestination)
{
    URect32 section(1, 1, 1, 1);
    EXPECT_TRUE(SectRect(URect32(0, 0, 10, 20), URect32(0, 20, 10, 30), section));
    EXPECT_EQ(section, URect32(0, 20, 10, 20));
    // Sharing the edge at 20 is enough to meet, so a true result does not promise a section with
    // any area.
    EXPECT_EQ(section.width(), 0u);

    section = URect32(1, 1, 1, 1);
    EXPECT_FALSE(SectRect(URect32(0, 0, 10, 20), URect32(0, 21, 10, 30), section));
    EXPECT_EQ(section, URect32());
    EXPECT_FALSE(SectRect(URect32(0, 0, 10, 20), URect32(0, 21, 10, 30), nullptr));

    Rect small { 9, 9, 9, 9 };
    EXPECT_TRUE(SectRect(URect32(100, 0, 70000, 50), Rect { 32000, 10, 32767, 20 }, small));
    EXPECT_EQ(small, (Rect { 32000, 10, 32767, 20 }));
}

TEST(Geometry32Test, OffsetsSaturateEdgeByEdge)
{
    URect32 rect(10, 10, 20, 20);
    OffsetRect(rect, -15, 0);
    // The left edge stops at 0 while the right one moves the full 15, from 20 to 5, so the width
    // shrinks from 10 to 5.
    EXPECT_EQ(rect, URect32(10, 0, 20, 5));

    URect32 nearEnd(0, 0xFFFFFFF0u, 5, 0xFFFFFFFAu);
    OffsetRect(nearEnd, 10, 0);
    EXPECT_EQ(nearEnd, URect32(0, 0xFFFFFFFAu, 5, 0xFFFFFFFFu));

    URect32 moved(10, 10, 20, 20);
    moved -= MakeUPoint32(15, 4);
    // Subtracting a point keeps the size instead: top stops at 0 and bottom becomes 10, not 5, so
    // the height is still 10.
    EXPECT_EQ(moved, URect32(0, 6, 10, 16));

    Rect view { 0, 0, 10, 32760 };
    OffsetRect(view, MakeUPoint32(0, 100), 1);
    EXPECT_EQ(view, (Rect { 0, 100, 10, 32767 }));
    Rect back { 0, -32700, 10, 0 };
    OffsetRect(back, MakeUPoint32(0, 100), -1);
    // The last argument is the direction: -32700 - 100 is held at -32768, while the right edge
    // goes to -100.
    EXPECT_EQ(back, (Rect { 0, -32768, 10, -100 }));

    Point point { 32767, 1 };
    OffsetPt(&point, 1, 1);
    EXPECT_EQ(point, (Point { -32768, 2 })) << "points wrap without a limit";
}

TEST(Geometry32Test, CellsOrderByRowAndCompareComponentwise)
{
    EXPECT_TRUE(Cell32(2, 7) < Cell32(3, 1));
    // Less-than looks at the row first, but less-or-equal needs both parts to hold, and column 7
    // is beyond 1. The one therefore does not imply the other.
    EXPECT_FALSE(Cell32(2, 7) <= Cell32(3, 1));
    EXPECT_TRUE(Cell32(3, 1) > Cell32(2, 7));
    EXPECT_TRUE(Cell32(2, 1) <= Cell32(3, 1));
    EXPECT_TRUE(Cell32(3, 1) == Cell32(3, 1));
}

TEST(Geometry32Test, EmptyRectanglesAreLeftOutOfAUnion)
{
    const Rect empty { 100, 100, 100, 100 };
    const Rect square { 0, 0, 10, 10 };
    Rect joined {};
    UnionRectEmptyIsValid(&empty, &square, &joined);
    // Had the empty rectangle counted, the union would have reached out to 100.
    EXPECT_EQ(joined, square);
    const Rect other { 5, 5, 20, 30 };
    UnionRectEmptyIsValid(&square, &other, &joined);
    EXPECT_EQ(joined, (Rect { 0, 0, 20, 30 }));
}

TEST(Geometry32Test, RegionBoundsThatTouchARectangleMeetIt)
{
    const OwnedRegion region(Rect { 0, 0, 10, 10 });
    Rect section { 1, 1, 1, 1 };
    const Rect below { 10, 0, 20, 10 };
    const Rect apart { 11, 0, 20, 10 };
    EXPECT_TRUE(SectRegionAndRect(region, &below, &section));
    EXPECT_EQ(section, (Rect { 10, 0, 10, 10 }));
    // Preset again so that an untouched destination shows; SectRect above zeroes its destination
    // in the same situation.
    section = { 1, 1, 1, 1 };
    EXPECT_FALSE(SectRegionAndRect(region, &apart, &section));
    EXPECT_EQ(section, (Rect { 1, 1, 1, 1 })) << "left alone when they do not meet";
}

TEST(Geometry32Test, OutlinesLieInsideForPositiveAmountsAndAroundForNegativeOnes)
{
    const struct {
        SInt16 amount;
        Point inOutline, notInOutline;
    } cases[] = {
        { 1, { 0, 0 }, { 1, 1 } },
        { 1, { 9, 5 }, { 10, 5 } },
        { -1, { -1, -1 }, { 0, 0 } },
        { -1, { 10, 5 }, { 9, 5 } },
    };
    for (const auto& c : cases) {
        // The outline replaces the region it is given, so each case starts from a fresh square.
        // Its last row is 9, which is why row 10 is inside only for the outline drawn around it.
        const OwnedRegion region(Rect { 0, 0, 10, 10 });
        OutlineOfRegion(region, c.amount, c.amount);
        EXPECT_TRUE(PtInRgn(c.inOutline, region)) << c.amount;
        EXPECT_FALSE(PtInRgn(c.notInOutline, region)) << c.amount;
    }
}
