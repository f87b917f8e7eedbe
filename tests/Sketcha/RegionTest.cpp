// Regions: their algebra, and the ways of making them.
#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"

#include <gtest/gtest.h>

using namespace PortTest;

namespace {

// Tries region algebra and moves on one figure, a 30 by 30 square with a 10 by 10 hole, then makes
// regions from recorded drawing, bit masks and stencils. Ring() builds a new region at each call,
// so a test may change its own in place. Points are written vertical first, rectangles left first.
OwnedRegion Ring()
{
    OwnedRegion ring(MakeRect(0, 0, 30, 30));
    DiffRgn(ring, OwnedRegion(MakeRect(10, 10, 20, 20)), ring);
    return ring;
}

TEST(RegionTest, AResultMayBeAnOperand)
{
    const OwnedRegion ring = Ring();
    EXPECT_FALSE(PtInRgn({ 15, 15 }, ring));
    const OwnedRegion other(MakeRect(0, 0, 30, 30));
    // The square without the ring leaves the hole, 10 to 20; the hole joined to the ring then
    // fills the square again.
    XorRgn(ring, other, other);
    EXPECT_TRUE(Same(BoundsOf(other), MakeRect(10, 10, 20, 20)));
    UnionRgn(other, ring, ring);
    EXPECT_TRUE(IsRegionRectangular(ring));
    DiffRgn(ring, ring, ring);
    EXPECT_TRUE(EqualRgn(ring, OwnedRegion()));
}

TEST(RegionTest, InsetMovesTheEdgesOfHolesToo)
{
    const OwnedRegion ring = Ring();
    InsetRgn(ring, 2, 3);
    // The hole grows as the outside shrinks: its left goes from 10 to 8, its top from 10 to 7.
    const OwnedRegion expected(MakeRect(2, 3, 28, 27));
    DiffRgn(expected, OwnedRegion(MakeRect(8, 7, 22, 23)), expected);
    EXPECT_TRUE(EqualRgn(ring, expected));
    InsetRgn(ring, -2, -3);
    EXPECT_TRUE(EqualRgn(ring, Ring()));
}

TEST(RegionTest, OffsetMovesAnEmptyRegionButNotAWideOpenOne)
{
    const OwnedRegion empty, open(kWideOpenRect);
    // Whatever failed before, the move answers its own status.
    OffsetRgn(nullptr, 1, 1);
    // An error must stand here first, or the noErr after the next move would prove nothing.
    ASSERT_NE(SkError(), noErr);
    OffsetRgn(empty, 7, 9);
    EXPECT_EQ(SkError(), noErr);
    OffsetRgn(open, 7, 9);
    EXPECT_TRUE(Same(BoundsOf(OwnedRegion::CopyOf(empty)), MakeRect(7, 9, 7, 9)));
    EXPECT_TRUE(Same(BoundsOf(open), kWideOpenRect));
}

// A move asks for no memory, also where the plane's edge cuts the region and bands become one; so it cannot fail.
TEST(RegionTest, AMoveNeedsNoMemoryAndCutsWhatLeavesThePlane)
{
    FailingAllocations::LoadTheUnwinder();
    OwnedRegion moved = Ring();
    const auto moveDuringAShortage = [&](SInt16 inDH, SInt16 inDV) {
        // Lasts until the lambda returns, after SkError() is read, so the comparisons outside may
        // allocate.
        const FailingAllocations failing;
        OffsetRgn(moved, inDH, inDV);
        return SkError();
    };

    EXPECT_EQ(moveDuringAShortage(5, -7), noErr);
    const OwnedRegion expected(MakeRect(5, -7, 35, 23));
    DiffRgn(expected, OwnedRegion(MakeRect(15, 3, 25, 13)), expected);
    EXPECT_TRUE(EqualRgn(moved, expected));

    // What is left right of the hole, once the hole's right edge lies on the plane's left edge, is one rectangle.
    constexpr SInt16 kTowardTheEdge = -32760;
    constexpr int kHoleRight = 20;
    EXPECT_EQ(moveDuringAShortage(-5, 7), noErr);
    EXPECT_EQ(moveDuringAShortage(kTowardTheEdge, 0), noErr);
    // The whole way, -32788, does not fit an SInt16, hence two moves: the first puts the hole's
    // right edge at -32740, the remaining -28 at -32768.
    EXPECT_EQ(moveDuringAShortage(SInt16(INT16_MIN - kHoleRight - kTowardTheEdge), 0), noErr);
    EXPECT_TRUE(IsRegionRectangular(moved));
    EXPECT_TRUE(Same(BoundsOf(moved), MakeRect(INT16_MIN, 0, INT16_MIN + 10, 30)));
}

TEST(RegionTest, RecordingCollectsFramesAndLinesAndDrawsNothing)
{
    const World world;
    OpenRgn();
    FrameRgn(OwnedRegion(MakeRect(0, 0, 30, 30)));
    MoveTo(10, 10);
    // Right, down, left and up again: a closed square inside the frame, which becomes the hole.
    for (const Point step : { Point { 0, 10 }, { 10, 0 }, { 0, -10 }, { -10, 0 } })
        Line(step.h, step.v);
    const OwnedRegion recorded;
    CloseRgn(recorded);
    EXPECT_TRUE(EqualRgn(recorded, Ring()));
    EXPECT_TRUE(EmptyRgn(Marked()));
    EXPECT_EQ(GetPortPenVisibility(world.port), 0);
}

TEST(RegionTest, MasksMayHaveOddRowsAndBeCutByStencils)
{
    // Three bytes make a row of 24 pixels. The first row sets columns 0 and 23, at 10 and 33
    // across; the second sets 8 to 15, at 18 to 25.
    UInt8 rows[] = { 0x80, 0x00, 0x01, 0x00, 0xFF, 0x00 };
    BitMap bits { reinterpret_cast<Ptr>(rows), 3, MakeRect(10, 20, 34, 22) };
    const OwnedRegion region;
    ASSERT_EQ(BitMapToRegion(region, &bits), noErr);
    EXPECT_TRUE(PtInRgn({ 20, 10 }, region) && PtInRgn({ 20, 33 }, region) && PtInRgn({ 21, 18 }, region));
    EXPECT_FALSE(PtInRgn({ 21, 17 }, region));

    // The offset 1, 4 starts at the mask's second row and fifth column, so its columns 8 to 13
    // land at 4 to 9. The stencil without a mask counts whole.
    const SkStencil stencils[] = { { MakeRect(0, 0, 10, 1), { 1, 4 }, &bits }, { MakeRect(4, 1, 10, 3) }, {} };
    ASSERT_EQ(SkStencilListToRegion(3, stencils, region), noErr);
    EXPECT_TRUE(EqualRgn(region, OwnedRegion(MakeRect(4, 0, 10, 3))));
}

TEST(RegionTest, TheWalkTakesTheAskedDirection)
{
    const auto collect = [](UInt16 inMessage, RgnHandle, const Rect* inRect, void* inList) -> OSStatus {
        // Top plus a tenth of left tells the rectangles apart: the piece right of the hole, at top
        // 10 and left 20, gives 12.
        if (inMessage == kSkRegionToRectsMsgParse)
            static_cast<std::vector<int>*>(inList)->push_back(inRect->top + inRect->left / 10);
        return noErr;
    };
    std::vector<int> down, up;
    SkRegionToRects(Ring(), kSkParseRegionFromTopLeft, collect, &down);
    SkRegionToRects(Ring(), kSkParseRegionFromBottomRight, collect, &up);
    EXPECT_EQ(down, (std::vector { 0, 10, 12, 20 }));
    EXPECT_EQ(up, (std::vector { 20, 12, 10, 0 }));
}

}
