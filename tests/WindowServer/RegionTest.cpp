// The window server's regions.

#include "WindowServer/ServerTest.h"

// Regions are built from rectangles, combined, and compared by equality, by points and by the area
// of the rectangles they enumerate. Where a result has no simple shape to compare with, it is
// built a second way through other operations, and the two must be equal. The inputs include
// fractional, empty, inverted, NaN and far too large rectangles, each of which has a defined
// result.
TEST(ServerRegionTest, SetOperationsGiveCanonicalResults)
{
    const RegionRef left = MakeRegion(Box(0, 0, 10, 10)), right = MakeRegion(Box(10, 0, 10, 10)),
                    hole = MakeRegion(Box(5, 2, 10, 4));
    RegionRef both, pierced, restored, apart;
    DwSUnionRegion(left, right, both.Out());
    EXPECT_TRUE(DwSRegionIsRectangular(both));

    DwSDiffRegion(both, hole, pierced.Out());
    // A region holds its left and top edges, so the hole's corner at (5, 2) is out of the pierced
    // region and a point just left of it is in.
    const DwPoint inHole = At(5, 2), beside = At(4.9f, 2);
    EXPECT_FALSE(DwSPointInRegion(pierced, &inHole));
    EXPECT_TRUE(DwSPointInRegion(pierced, &beside));
    float area = 0;
    const Owned<DwSRegionEnumeratorObj, DwSReleaseRegionEnumerator> rects(DwSRegionEnumerator(pierced));
    while (const DwRect* rect = DwSNextRect(rects))
        area += rect->size.width * rect->size.height;
    // Two squares of 100 less the hole of 10 by 4.
    EXPECT_EQ(area, 160);

    DwSUnionRegion(pierced, hole, restored.Out());
    EXPECT_TRUE(DwSRegionsEqual(restored, both));
    // The squares share just the edge at x 10, which has no area, so the result equals the empty
    // region.
    DwSIntersectRegion(right, left, apart.Out());
    EXPECT_TRUE(DwSRegionsEqual(apart, MakeRegion({})));
}

TEST(ServerRegionTest, ARectangleMeetsAnAreaInWhatBothHold)
{
    // An area of two bands, the lower with a gap, that touch.
    RegionRef area, lower, right;
    // 10 by 10 above; below it, from y 10 to 15, x 0 to 4 and x 6 to 10.
    DwSUnionRegion(MakeRegion(Box(0, 0, 10, 10)), MakeRegion(Box(0, 10, 4, 5)), lower.Out());
    DwSUnionRegion(lower, MakeRegion(Box(6, 10, 4, 5)), area.Out());
    // An empty meeting with a heldArea of 0 means that nothing is shared. With a larger heldArea
    // it means that the result is no single rectangle. Through the gap, 4 by 2 above and two
    // pieces of 1 by 2 below make 12.
    const struct {
        DwRect rectangle;
        DwRect meeting;
        float heldArea;
    } cases[] = {
        { Box(5, 2, 10, 4), Box(5, 2, 5, 4), 20 },
        { Box(0.5f, 0.25f, 3, 3), Box(0.5f, 0.25f, 3, 3), 9 },
        { Box(10, 0, 10, 10), {}, 0 },
        { Box(0, 15, 10, 10), {}, 0 },
        { Box(4, 10, 2, 5), {}, 0 },
        // Through the gap: the bands above and below keep different spans.
        { Box(3, 8, 4, 4), {}, 12 },
        // Beside the gap: what it holds of both bands is one rectangle.
        { Box(0, 5, 2, 10), Box(0, 5, 2, 10), 20 },
    };
    for (const auto& c : cases) {
        const RegionRef rectangle = MakeRegion(c.rectangle);
        RegionRef meeting, beyond, held, turned;
        DwSIntersectRegion(area, rectangle, meeting.Out());
        DwSIntersectRegion(rectangle, area, turned.Out());
        // The same area by the bands of a difference: what of the area lies outside the part beyond the rectangle.
        DwSDiffRegion(area, rectangle, beyond.Out());
        DwSDiffRegion(area, beyond, held.Out());
        const std::string name = std::to_string(c.rectangle.origin.x) + ", " + std::to_string(c.rectangle.origin.y);
        EXPECT_TRUE(DwSRegionsEqual(meeting, held)) << name;
        EXPECT_TRUE(DwSRegionsEqual(turned, held)) << name;
        // Passes over the case through the gap, which has no rectangle to compare with.
        if (c.meeting.size.width > 0 || c.heldArea == 0) {
            EXPECT_TRUE(DwSRegionsEqual(meeting, MakeRegion(c.meeting))) << name;
        }
        float heldArea = 0;
        const Owned<DwSRegionEnumeratorObj, DwSReleaseRegionEnumerator> rects(DwSRegionEnumerator(meeting));
        while (const DwRect* rect = DwSNextRect(rects))
            heldArea += rect->size.width * rect->size.height;
        EXPECT_EQ(heldArea, c.heldArea) << name;
    }
}

TEST(ServerRegionTest, OddRectanglesAreDefined)
{
    // A negative size runs back from the origin, so 10 with a width of -4 covers 6 to 10. No
    // width, or a coordinate that is not finite, gives the empty region.
    const struct {
        DwRect given, bounds;
    } cases[] = {
        { Box(0.5f, 0.5f, 2, 2), Box(0.5f, 0.5f, 2, 2) },
        { Box(10, 10, -4, -4), Box(6, 6, 4, 4) },
        { Box(1.5f, 1, 0, 4), {} },
        { Box(NAN, 0, 4, 4), {} },
        { Box(INFINITY, INFINITY, 0, 0), {} },
    };
    for (const auto& c : cases) {
        DwRect bounds;
        DwSGetRegionBounds(MakeRegion(c.given), &bounds);
        EXPECT_EQ(bounds, c.bounds) << "from x " << c.given.origin.x;
    }

    RegionRef moved;
    const DwPoint origin {};
    // Far beyond what a region can hold, so its edges are limited; moving it must not wrap them
    // round past the origin.
    DwSOffsetRegion(MakeRegion(Box(-1e30f, -1e30f, 2e30f, 2e30f)), 1000, -1000, moved.Out());
    EXPECT_TRUE(DwSPointInRegion(moved, &origin));
}

TEST(ServerRegionTest, RectListKeepsOnlyWhatItsRectanglesCover)
{
    // 2 to the power of 29, which a float holds exactly, so the bounds can be compared without
    // rounding.
    constexpr float kFar = 1e30f, kLimit = 1 << 29;
    const DwRect rects[] = { Box(0, 0, 10, 10), Box(4, 4, 0, 20), Box(40, 20, -10, -10), Box(NAN, 0, 5, 5),
        Box(20, -kFar, 5, kFar), Box(-kFar, 30, kFar, 2) };
    testing::internal::CaptureStderr();
    RegionRef listed, pierced, joined = MakeRegion({});
    ASSERT_EQ(DwSNewRegionWithRectList(rects, std::size(rects), listed.Out()), kDwSErrorSuccess);
    // Adding the rectangles one at a time gives the result that the whole list must match.
    for (const DwRect& rect : rects) {
        RegionRef sum;
        DwSUnionRegion(joined, MakeRegion(rect), sum.Out());
        joined = std::move(sum);
    }
    DwSDiffRegion(listed, MakeRegion(Box(5, 5, 20, 20)), pierced.Out());
    // None of the odd rectangles may cause a message on the error stream.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_TRUE(DwSRegionsEqual(listed, joined));
    DwRect bounds;
    DwSGetRegionBounds(listed, &bounds);
    EXPECT_EQ(bounds.origin, At(-kLimit, -kLimit));
    // (35, 15) is in the inverted rectangle, which covers 30 to 40 by 10 to 20. (4, 15) is on the
    // one with no width. (22, -1e8) is in the tall one, within the limit of about -5.4e8 and clear
    // of the piece cut out.
    const DwPoint inInverted = At(35, 15), inEmpty = At(4, 15), inFar = At(22, -1e8f);
    EXPECT_TRUE(DwSPointInRegion(listed, &inInverted));
    EXPECT_FALSE(DwSPointInRegion(listed, &inEmpty));
    EXPECT_TRUE(DwSPointInRegion(pierced, &inFar));
}
