// Sets of whole pixels: their boxes in bands, and the operations on them.

#include "Dwend/PixelRegion.h"

#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

using Dwend::Overlap;
using Dwend::PixelBox;
using Dwend::PixelRegion;

namespace {

// Far enough out to cut none of the boxes here, while the width, 2 to the power of 30, still fits
// in an int.
constexpr PixelBox kNoLimit { -(1 << 29), -(1 << 29), 1 << 29, 1 << 29 };

PixelRegion Made(std::vector<PixelBox> inBoxes)
{
    return PixelRegion(inBoxes, kNoLimit);
}

// Copies the boxes into a vector, so that a comparison checks their order as well and a failure
// prints them.
std::vector<PixelBox> BoxesOf(const PixelRegion& inRegion)
{
    return { inRegion.Boxes().begin(), inRegion.Boxes().end() };
}

}

namespace Dwend {

// GoogleTest finds this by the type of its argument, so it has to be in the namespace of PixelBox.
void PrintTo(const PixelBox& inBox, std::ostream* outStream)
{
    *outStream << "{ " << inBox.left << ", " << inBox.top << ", " << inBox.right << ", " << inBox.bottom << " }";
}

}

TEST(PixelRegionTest, SetOperationsGiveBandsOfTheLeastBoxes)
{
    // A box gives left, top, right and bottom, and the last two are outside it. Expected boxes go
    // from top to bottom and, within a band, from left to right. Boxes of one band share top and
    // bottom, so the overlapping squares are cut at 5 and 10 into three bands.
    const struct {
        const char* name;
        // The expected lists are exact. In "spans that join", 0 to 10, 5 to 25 and 20 to 30 merge
        // into 0 to 30; the band below has the same span, so both become the single box { 0, 0,
        // 30, 12 }.
        std::vector<PixelBox> first, second, both, common, firstOnly, secondOnly;
    } cases[] = {
        { "overlapping squares", { { 0, 0, 10, 10 } }, { { 5, 5, 15, 15 } },
            { { 0, 0, 10, 5 }, { 0, 5, 15, 10 }, { 5, 10, 15, 15 } }, { { 5, 5, 10, 10 } },
            { { 0, 0, 10, 5 }, { 0, 5, 5, 10 } }, { { 10, 5, 15, 10 }, { 5, 10, 15, 15 } } },
        { "a hole", { { 0, 0, 30, 30 } }, { { 10, 10, 20, 20 } }, { { 0, 0, 30, 30 } }, { { 10, 10, 20, 20 } },
            { { 0, 0, 30, 10 }, { 0, 10, 10, 20 }, { 20, 10, 30, 20 }, { 0, 20, 30, 30 } }, {} },
        { "a notch", { { 0, 0, 10, 5 }, { 0, 5, 4, 10 }, { 6, 5, 10, 10 } }, { { 2, 2, 8, 8 } },
            { { 0, 0, 10, 8 }, { 0, 8, 4, 10 }, { 6, 8, 10, 10 } }, { { 2, 2, 8, 5 }, { 2, 5, 4, 8 }, { 6, 5, 8, 8 } },
            { { 0, 0, 10, 2 }, { 0, 2, 2, 8 }, { 8, 2, 10, 8 }, { 0, 8, 4, 10 }, { 6, 8, 10, 10 } },
            { { 4, 5, 6, 8 } } },
        { "spans that join", { { 0, 0, 10, 10 }, { 20, 0, 30, 10 } }, { { 5, 0, 25, 10 }, { 0, 10, 30, 12 } },
            { { 0, 0, 30, 12 } }, { { 5, 0, 10, 10 }, { 20, 0, 25, 10 } }, { { 0, 0, 5, 10 }, { 25, 0, 30, 10 } },
            { { 10, 0, 20, 10 }, { 0, 10, 30, 12 } } },
        { "touching", { { 0, 0, 10, 10 } }, { { 10, 0, 20, 10 }, { 0, 10, 10, 20 } },
            { { 0, 0, 20, 10 }, { 0, 10, 10, 20 } }, {}, { { 0, 0, 10, 10 } },
            { { 10, 0, 20, 10 }, { 0, 10, 10, 20 } } },
        { "four corners", { { 0, 0, 4, 4 }, { 8, 0, 12, 4 }, { 0, 8, 4, 12 }, { 8, 8, 12, 12 } }, { { 2, 2, 10, 10 } },
            { { 0, 0, 4, 2 }, { 8, 0, 12, 2 }, { 0, 2, 12, 4 }, { 2, 4, 10, 8 }, { 0, 8, 12, 10 }, { 0, 10, 4, 12 },
                { 8, 10, 12, 12 } },
            { { 2, 2, 4, 4 }, { 8, 2, 10, 4 }, { 2, 8, 4, 10 }, { 8, 8, 10, 10 } },
            { { 0, 0, 4, 2 }, { 8, 0, 12, 2 }, { 0, 2, 2, 4 }, { 10, 2, 12, 4 }, { 0, 8, 2, 10 }, { 10, 8, 12, 10 },
                { 0, 10, 4, 12 }, { 8, 10, 12, 12 } },
            { { 4, 2, 8, 4 }, { 2, 4, 10, 8 }, { 4, 8, 8, 10 } } },
        { "nothing", {}, { { 1, 2, 3, 4 } }, { { 1, 2, 3, 4 } }, {}, {}, { { 1, 2, 3, 4 } } },
    };
    for (const auto& c : cases) {
        const PixelRegion first = Made(c.first), second = Made(c.second);
        EXPECT_EQ(BoxesOf(first | second), c.both) << c.name;
        // Union and intersection must not depend on which side comes first, down to the same boxes
        // in the same order.
        EXPECT_EQ(BoxesOf(second | first), c.both) << c.name;
        EXPECT_EQ(BoxesOf(first & second), c.common) << c.name;
        EXPECT_EQ(BoxesOf(second & first), c.common) << c.name;
        EXPECT_EQ(BoxesOf(first - second), c.firstOnly) << c.name;
        EXPECT_EQ(BoxesOf(second - first), c.secondOnly) << c.name;
        // What is only in the first and what is in both make up the first again. Equality holds
        // only if the pieces are joined back into the same bands.
        EXPECT_TRUE(((first - second) | (first & second)) == first) << c.name;
        // In the last case the first region is empty, and its bounds must not stretch the union
        // towards the origin.
        EXPECT_EQ((first | second).Bounds(), first.Bounds().Union(second.Bounds())) << c.name;
    }
}

TEST(PixelRegionTest, ListOfBoxesKeepsWhatTheyCoverWithinTheLimit)
{
    // Unsorted and overlapping, with an empty and an inverted box.
    const std::vector<PixelBox> boxes { { 5, 5, 15, 15 }, { 0, 0, 10, 10 }, { 3, 3, 3, 9 }, { 20, 0, 25, 3 },
        { 0, 10, 5, 20 }, { 9, 0, 2, 2 } };
    const PixelRegion listed = Made(boxes);
    // From 5 to 10 the spans 0 to 10 and 5 to 15 overlap, and from 10 to 15 the spans 0 to 5 and 5
    // to 15 touch. Both give 0 to 15, so they are one band. The empty and the inverted box add
    // nothing.
    const std::vector<PixelBox> expected { { 0, 0, 10, 3 }, { 20, 0, 25, 3 }, { 0, 3, 10, 5 }, { 0, 5, 15, 15 },
        { 0, 15, 5, 20 } };
    EXPECT_EQ(BoxesOf(listed), expected);
    EXPECT_EQ(listed.Bounds(), (PixelBox { 0, 0, 25, 20 }));

    // The limit cuts the box at the right from 25 to 22 and the second band from 5 to 4; what lies
    // below is dropped.
    const std::vector<PixelBox> limited { { 0, 0, 10, 3 }, { 20, 0, 22, 3 }, { 0, 3, 10, 4 } };
    EXPECT_EQ(BoxesOf(PixelRegion(boxes, { 0, 0, 22, 4 })), limited);
    EXPECT_TRUE(PixelRegion(boxes, { 30, 30, 40, 40 }).IsEmpty());
    EXPECT_TRUE(Made({ { 4, 4, 4, 8 }, { 9, 9, 1, 1 } }).IsEmpty());
}

TEST(PixelRegionTest, PointsAndBoxesAreFoundInTheirBands)
{
    // Its bands are 0 to 3 with two boxes, 3 to 5, 5 to 15 and 15 to 20.
    const PixelRegion region = Made({ { 5, 5, 15, 15 }, { 0, 0, 10, 10 }, { 20, 0, 25, 3 }, { 0, 10, 5, 20 } });
    const struct {
        int x, y;
        // Points on a left or top edge are inside, those on a right or bottom edge outside: (22,
        // 2) is in the small box that ends at 3, and (22, 3) is not.
        bool inside;
    } points[] = { { 0, 0, true }, { 9, 9, true }, { 10, 0, false }, { 14, 14, true }, { 15, 15, false },
        { 2, 15, true }, { 5, 15, false }, { 22, 2, true }, { 22, 3, false }, { -1, 0, false }, { 0, 20, false } };
    for (const auto& p : points)
        EXPECT_EQ(region.Contains(p.x, p.y), p.inside) << p.x << ", " << p.y;

    const struct {
        PixelBox box;
        // A box may be covered by several bands together: 0 to 10 passes through three of them. {
        // 11, 0, 19, 5 } lies within the bounds but in the gap between the boxes, and an empty box
        // overlaps nothing even where the region surrounds it.
        Overlap overlap;
    } boxes[] = { { { 0, 0, 10, 10 }, Overlap::kAll }, { { 2, 2, 4, 4 }, Overlap::kAll },
        { { 9, 9, 16, 16 }, Overlap::kPart }, { { 30, 30, 40, 40 }, Overlap::kNone },
        { { 3, 12, 6, 14 }, Overlap::kAll }, { { 11, 0, 19, 5 }, Overlap::kNone }, { { 2, 2, 2, 4 }, Overlap::kNone } };
    for (const auto& b : boxes)
        EXPECT_EQ(region.OverlapWith(b.box), b.overlap) << testing::PrintToString(b.box);
}

TEST(PixelRegionTest, MovedCopiesAndEqualityFollowTheBoxes)
{
    const PixelRegion region = Made({ { 0, 0, 10, 10 }, { 20, 0, 30, 5 } });
    PixelRegion moved = region;
    moved.Translate(-5, 7);
    // The lower part of the first box is a band of its own, since the second box ends at 5. Moved
    // by -5 and 7, the bands start at 7 and 12.
    const std::vector<PixelBox> expected { { -5, 7, 5, 12 }, { 15, 7, 25, 12 }, { -5, 12, 5, 17 } };
    EXPECT_EQ(BoxesOf(moved), expected);
    EXPECT_EQ(moved.Bounds(), (PixelBox { -5, 7, 25, 17 }));
    // The region that was copied has stayed where it was, so moving a copy does not touch it.
    EXPECT_FALSE(moved == region);
    moved.Translate(5, -7);
    EXPECT_TRUE(moved == region);

    // What was moved from is empty, and a rectangle equals the same rectangle made from pieces.
    const PixelRegion taken = std::move(moved);
    EXPECT_TRUE(moved.IsEmpty());
    // The two halves join into one box, so equality does not depend on how a region was put
    // together.
    EXPECT_TRUE(Made({ { 0, 0, 5, 5 }, { 5, 0, 10, 5 } }) == PixelRegion(PixelBox { 0, 0, 10, 5 }));
    EXPECT_TRUE(PixelRegion() == Made({ { 3, 3, 1, 1 } }));
}

// Clipping in place gives what an intersection with the box gives, bands joined where the cut makes them alike, and
// asks for no memory.
TEST(PixelRegionTest, AClipInPlaceEqualsTheIntersectionWithoutAskingForMemory)
{
    // A square of 30 with a hole from 10 to 20, held as three bands with two boxes in the middle
    // one.
    const PixelRegion ring = Made({ { 0, 0, 30, 10 }, { 0, 10, 10, 20 }, { 20, 10, 30, 20 }, { 0, 20, 30, 30 } });
    const PixelBox limits[] = {
        { 20, -5, 40, 40 }, // right of the hole: one rectangle
        { 5, 5, 25, 25 },   // the hole inside a square
        { 12, 12, 18, 18 }, // within the hole: nothing
        { 0, 10, 30, 20 },  // the middle band alone
        { 15, 0, 40, 15 },  // one corner
        { -10, -10, 50, 50 },
    };
    for (const PixelBox& limit : limits) {
        SCOPED_TRACE(testing::Message() << "limit " << testing::PrintToString(limit));
        const PixelRegion expected = ring & PixelRegion(limit);
        // The copy and the expected region are made before allocations start to fail, because they
        // may ask for memory themselves.
        PixelRegion clipped = ring;
        {
            // The inner scope holds the clip alone. An allocation in it would throw and fail the
            // test, while the comparisons after it are free to allocate.
            const FailingAllocations failing(
                0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
            clipped.Clip(limit);
        }
        EXPECT_EQ(BoxesOf(clipped), BoxesOf(expected));
        EXPECT_EQ(clipped.Bounds(), expected.Bounds());
    }
}

TEST(PixelRegionTest, MemoryShortageThrowsAndLeavesTheOperands)
{
    const PixelRegion first = Made({ { 0, 0, 10, 10 }, { 20, 0, 30, 10 } }), second(PixelBox { 5, 5, 25, 25 });
    // Noted before the shortage, since copying the boxes into a vector needs memory.
    const std::vector<PixelBox> before = BoxesOf(first);
    {
        const FailingAllocations failing(
            0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
        // The cast discards the result, as the throw is what counts.
        EXPECT_THROW((void)(first | second), std::bad_alloc);
        EXPECT_THROW((void)(first - second), std::bad_alloc);
        EXPECT_THROW((void)PixelRegion(first), std::bad_alloc);
    }
    // Checked once allocations work again: an operation that failed halfway must not have changed
    // either operand.
    EXPECT_EQ(BoxesOf(first), before);
    EXPECT_EQ(BoxesOf(second), (std::vector<PixelBox> { { 5, 5, 25, 25 } }));
}
