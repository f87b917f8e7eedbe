// The engine's coordinate conversions, its pool of temporary regions, clipping and scrolling.

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Common/TempRegions.h"
#include "Support/FreshProcess.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <gtest/gtest.h>

#include <Platform/Runa.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/UnicodeTextObjects.h>

#include <array>
#include <set>

namespace {

// Coordinate conversions, temporary object pools, clipping, scrolling and style comparison are
// checked against real ports, regions and styles. The tests that clip or scroll run in a port of
// their own, which the fixture makes current and later replaces with the saved one. Rectangles are
// written top, left, bottom, right. Bounds and Same compare only the extent of a region, so
// EqualRgn is used where its shape matters.
Rect Bounds(RgnHandle inRegion)
{
    Rect bounds {};
    GetRegionBounds(inRegion, &bounds);
    return bounds;
}

bool Same(const Rect& inFirst, const Rect& inSecond)
{
    return inFirst.top == inSecond.top && inFirst.left == inSecond.left && inFirst.bottom == inSecond.bottom
        && inFirst.right == inSecond.right;
}

struct PortFixture : ::testing::Test {
    void SetUp() override
    {
        fPort = CreateNewPort();
        // The current port has to be fetched before SetPort replaces it, or TearDown would have
        // nothing to go back to.
        GetPort(&fSaved);
        SetPort(fPort);
        // PortSize works on the current port, so it comes after SetPort; the port becomes 200 wide
        // and 100 high.
        PortSize(200, 100);
    }
    void TearDown() override
    {
        // The saved port is made current first, so that the port disposed of next is no longer the
        // current one.
        SetPort(fSaved);
        DisposePort(fPort);
    }
    CGrafPtr fPort = nullptr;
    GrafPtr fSaved = nullptr;
};

}

TEST(DrawingRoutinesTest, LegacyCoordinatesFlipAgainstTheBoundsHeight)
{
    const Rect bounds { 0, 0, 100, 200 };
    Rect flipped {};
    SkToDwCoordinates(bounds, { 10, 5, 30, 50 }, &flipped);
    // Each y becomes 100 - y and each x stays: top 10 turns into 90 and bottom 30 into 70, so the
    // flipped top is the larger number.
    EXPECT_TRUE(Same(flipped, { 90, 5, 70, 50 }));
    SInt16 x = 7, y = 20;
    SkToDwCoordinates(&x, &y, bounds);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 80);

    // Without bounds the origin keeps the top, 10, and the width is 50 - 5 = 45. With bounds the
    // origin is the lower edge measured from below, 100 - 30 = 70, and the height is 30 - 10 = 20.
    DwRect plain {}, fromBottom {};
    ConvertSkRectToDwRect({ 10, 5, 30, 50 }, &plain);
    EXPECT_EQ(plain.origin.y, 10);
    EXPECT_EQ(plain.size.width, 45);
    ConvertSkRectToDwRect({ 10, 5, 30, 50 }, bounds, &fromBottom);
    EXPECT_EQ(fromBottom.origin.y, 70);
    EXPECT_EQ(fromBottom.size.height, 20);
}

TEST(DrawingRoutinesTest, TheRegionPoolLendsFiveAndDisposesOfASixth)
{
    CTempRegions pool;
    pool.ITempRegions();
    std::vector<RgnHandle> lent;
    for (int index = 0; index < 6; ++index)
        lent.push_back(pool.GetRegion());
    // All six are out at the same time, so six different handles show that none was lent twice,
    // even past the pool's five places.
    EXPECT_EQ(std::set<RgnHandle>(lent.begin(), lent.end()).size(), 6u);
    for (RgnHandle region : lent)
        pool.DoneWithRegion(region);
    EXPECT_EQ(pool.GetRegion(), lent[0]);
    pool.Free();
}

TEST(DrawingRoutinesTest, APooledObjectHandedBackTwiceStaysInThePool)
{
    struct CountingPool : CTempReferences {
        // The objects are addresses in the pool's own array, so nothing is allocated and the two
        // counters show what the base class asks for; at() throws if more are made than the array
        // holds.
        void* CreateNewReference() override { return &fObjects.at(fMade++); }
        void FreeReference(void* /*inReference*/) override { ++fFreed; }
        std::array<int, kTempReferenceCount + 1> fObjects {};
        int fMade = 0, fFreed = 0;
    } pool;
    pool.ITempReferences();
    void* const first = pool.Get();
    pool.Done(first);
    // The second return must neither free the object nor take up another place: the next Get lends
    // the same one, and fMade stays at 1.
    pool.Done(first);
    EXPECT_EQ(pool.fFreed, 0);
    EXPECT_EQ(pool.Get(), first);
    EXPECT_EQ(pool.fMade, 1);
}

TEST(DrawingRoutinesTest, TheRegionPoolIsMadeWhenTheEngineStarts)
{
    // The pool lasts as long as the process, so the test needs one where no engine has started yet.
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(gTempRegions, nullptr);
    const PxRect frame { { 0, 0 }, { 100, 50 } };
    RUVObject object = nullptr;
    // Creating the first text object starts the engine, and the pool has to be there once the call
    // returns.
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask, &object), noErr);
    EXPECT_NE(gTempRegions, nullptr);
    RUVDeleteObject(object);
}

TEST_F(PortFixture, ClipFurtherNarrowsTheClipOrLeavesItWhenNothingShows)
{
    const Rect clip { 0, 0, 50, 50 };
    ClipRect(&clip);
    const TempRegion previous;
    Rect wanted { 20, 20, 80, 80 };
    // The rectangle is cut in place to its overlap with the clip, 20 to 50 both ways. The overlap
    // becomes the port's clip, and the former clip is handed back in the region passed.
    EXPECT_TRUE(ClipFurther(&wanted, previous));
    EXPECT_TRUE(Same(wanted, { 20, 20, 50, 50 }));
    EXPECT_TRUE(Same(Bounds(previous), clip));
    const TempRegion now;
    GetClip(now);
    EXPECT_TRUE(Same(Bounds(now), { 20, 20, 50, 50 }));

    // The clip is still 20 to 50 from the first call, so 60 to 70 misses it altogether.
    Rect outside { 60, 60, 70, 70 };
    EXPECT_FALSE(ClipFurther(&outside, previous));
    GetClip(now);
    EXPECT_TRUE(Same(Bounds(now), { 20, 20, 50, 50 }));
}

TEST_F(PortFixture, AClipOfTwoPiecesIsNotNarrowedButTheRectangleShrinksToWhatShows)
{
    // Two squares that touch at a corner: no rectangle.
    const OwnedRegion pieces;
    const Rect upper { 0, 0, 40, 40 }, lower { 40, 40, 80, 80 };
    RectRgn(pieces, &upper);
    const OwnedRegion second(lower);
    UnionRgn(pieces, second, pieces);
    SetClip(pieces);

    const TempRegion previous;
    // Only the upper square is met: rows 10 to 60 are cut to 10 to 40, and columns 10 to 30 lie
    // wholly inside it. The answer is true although the clip is not changed.
    Rect wanted { 10, 10, 60, 30 };
    EXPECT_TRUE(ClipFurther(&wanted, previous));
    EXPECT_TRUE(Same(wanted, { 10, 10, 40, 30 })) << "the bounds of what shows of it";
    EXPECT_TRUE(EqualRgn(previous, pieces));
    const TempRegion now;
    GetClip(now);
    EXPECT_TRUE(EqualRgn(now, pieces)) << "the port's clip is left as it was";

    // Inside the bounds of the clip, but in neither piece.
    Rect between { 50, 5, 70, 30 };
    // Rows 50 to 70 meet only the lower square and columns 5 to 30 only the upper one, so a test
    // against the bounds, 0 to 80, would wrongly find something to show.
    EXPECT_FALSE(ClipFurther(&between, previous));
    GetClip(now);
    EXPECT_TRUE(EqualRgn(now, pieces));
}

TEST(DrawingRoutinesTest, TheXInterceptIsWhereTheLineMeetsTheAxis)
{
    const auto fixed = [](SInt32 inValue) { return static_cast<Fixed>(inValue * 65536); };
    const struct {
        // The line runs through (x, y) and (x1, y1), and it meets the axis at x1 - y1 / slope; in
        // the first case that is 10 - 0 / 2 = 10.
        SInt32 y, y1, x, x1;
        SInt32 intercept;
    } cases[] = {
        { 10, 0, 15, 10, 10 }, // slope 2: meets y = 0 at 10
        { 30, 10, 20, 10, 5 }, // slope 2 through (10, 10): meets at 5
        { 20, 10, 10, 0, 0 },  // slope 1 through (0, 10): meets at -10, held to 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculateXIntercept(fixed(c.y), fixed(c.y1), fixed(c.x), fixed(c.x1)), fixed(c.intercept))
            << c.y << " " << c.y1 << " " << c.x << " " << c.x1;
}

TEST_F(PortFixture, ScrollingReportsTheUncoveredStrip)
{
    const TempRegion invalid;
    const Rect area { 0, 0, 100, 200 };
    // With no distance to move, or with no port, nothing is scrolled and the answer is false.
    EXPECT_FALSE(DoScrollRect(area, 0, 0, invalid, area, nullptr, false, fPort, nullptr));
    EXPECT_FALSE(DoScrollRect(area, 0, 10, invalid, area, nullptr, false, nullptr, nullptr));
    // Moving the content up by 10 uncovers the last ten of the 100 rows, 90 to 100, over the full
    // width.
    EXPECT_TRUE(DoScrollRect(area, 0, -10, invalid, area, nullptr, false, fPort, nullptr));
    EXPECT_TRUE(Same(Bounds(invalid), { 90, 0, 100, 200 }));
}

TEST(DrawingRoutinesTest, StylesCompareByTheirVariations)
{
    RunaStyle first = nullptr, second = nullptr;
    ASSERT_EQ(RunaCreateStyle(&first), noErr);
    ASSERT_EQ(RunaCreateStyle(&second), noErr);
    EXPECT_TRUE(CompareVariations(first, second));
    const RunaFontVariationAxis axis = 'wght';
    const RunaFontVariationValue weight = 700 << 16, other = 400 << 16;
    RunaSetVariations(first, 1, &axis, &weight);
    EXPECT_FALSE(CompareVariations(first, second));
    RunaSetVariations(second, 1, &axis, &other);
    EXPECT_FALSE(CompareVariations(first, second));
    // Setting the axis again replaces the 400 with 700, so both styles hold the same single
    // variation.
    RunaSetVariations(second, 1, &axis, &weight);
    EXPECT_TRUE(CompareVariations(first, second));
    RunaDisposeStyle(first);
    RunaDisposeStyle(second);
}
