// The window server's regions.

#include "WindowServer/ServerTest.h"

TEST(ServerRegionTest, SetOperationsGiveCanonicalResults)
{
    const RegionRef left = MakeRegion(Box(0, 0, 10, 10)), right = MakeRegion(Box(10, 0, 10, 10)),
                    hole = MakeRegion(Box(5, 2, 10, 4));
    RegionRef both, pierced, restored, apart;
    DwSUnionRegion(left, right, both.Out());
    EXPECT_TRUE(DwSRegionIsRectangular(both));

    DwSDiffRegion(both, hole, pierced.Out());
    const DwPoint inHole = At(5, 2), beside = At(4.9f, 2);
    EXPECT_FALSE(DwSPointInRegion(pierced, &inHole));
    EXPECT_TRUE(DwSPointInRegion(pierced, &beside));
    float area = 0;
    const Owned<DwSRegionEnumeratorObj, DwSReleaseRegionEnumerator> rects(DwSRegionEnumerator(pierced));
    while (const DwRect* rect = DwSNextRect(rects))
        area += rect->size.width * rect->size.height;
    EXPECT_EQ(area, 160);

    DwSUnionRegion(pierced, hole, restored.Out());
    EXPECT_TRUE(DwSRegionsEqual(restored, both));
    DwSIntersectRegion(right, left, apart.Out());
    EXPECT_TRUE(DwSRegionsEqual(apart, MakeRegion({})));
}

TEST(ServerRegionTest, OddRectanglesAreDefined)
{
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
    DwSOffsetRegion(MakeRegion(Box(-1e30f, -1e30f, 2e30f, 2e30f)), 1000, -1000, moved.Out());
    EXPECT_TRUE(DwSPointInRegion(moved, &origin));
}

TEST(ServerRegionTest, RectListKeepsOnlyWhatItsRectanglesCover)
{
    constexpr float kFar = 1e30f, kLimit = 1 << 29;
    const DwRect rects[] = { Box(0, 0, 10, 10), Box(4, 4, 0, 20), Box(40, 20, -10, -10), Box(NAN, 0, 5, 5),
        Box(20, -kFar, 5, kFar), Box(-kFar, 30, kFar, 2) };
    testing::internal::CaptureStderr();
    RegionRef listed, pierced, joined = MakeRegion({});
    ASSERT_EQ(DwSNewRegionWithRectList(rects, std::size(rects), listed.Out()), kDwSErrorSuccess);
    for (const DwRect& rect : rects) {
        RegionRef sum;
        DwSUnionRegion(joined, MakeRegion(rect), sum.Out());
        joined = std::move(sum);
    }
    DwSDiffRegion(listed, MakeRegion(Box(5, 5, 20, 20)), pierced.Out());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_TRUE(DwSRegionsEqual(listed, joined));
    DwRect bounds;
    DwSGetRegionBounds(listed, &bounds);
    EXPECT_EQ(bounds.origin, At(-kLimit, -kLimit));
    const DwPoint inInverted = At(35, 15), inEmpty = At(4, 15), inFar = At(22, -1e8f);
    EXPECT_TRUE(DwSPointInRegion(listed, &inInverted));
    EXPECT_FALSE(DwSPointInRegion(listed, &inEmpty));
    EXPECT_TRUE(DwSPointInRegion(pierced, &inFar));
}
