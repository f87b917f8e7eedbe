// Frame geometry: conversions, margins and sizes, lines and points, and the frames a rectangle touches.

#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/Engine/EngineGlobals.h"

#include <gtest/gtest.h>

namespace {

constexpr SInt16 kLineHeight = 12;

// Sizes are given vertical first, as in Point and Rect: { 100, 200 } is a frame 100 tall and 200
// wide.
struct MonoFrameFixture : ::testing::Test {
    void SetUp() override
    {
        fFrame.IMonoFrame();
        fFrame.SetTextBoundsSize({ 100, 200 }, nullptr, 0);
    }
    void TearDown() override { fFrame.Free(); }
    void AddLines(SInt32 inCount)
    {
        for (SInt32 line = 0; line < inCount; ++line)
            fFrame.GetFrameFormatter()->InsertLine({ kLineHeight, 9, 0 }, -1, nullptr);
    }

    CMonoFrame fFrame;
};

}

TEST_F(MonoFrameFixture, ConversionsFollowTheOriginsAndTheScroll)
{
    // The origin is given horizontal first, unlike the sizes: 5 becomes 5 + 10 across and 5 + 20
    // down.
    fFrame.SetFramesOrigin(10, 20);
    EXPECT_EQ(fFrame.HAbsToDraw(5), 15);
    EXPECT_EQ(fFrame.VAbsToDraw(5), 25);
    EXPECT_EQ(fFrame.VDrawToAbs(25), 5);
    // 40020 does not fit a 16-bit coordinate and is pinned to the largest one; wrapping round
    // would put it above the frame.
    EXPECT_EQ(fFrame.VAbsToDraw(40000), 32767);

    // The scroll adds to the origin, 5 + 20 - 30 = -5, but is left out while imaging, which gives
    // 25 again.
    fFrame.FramesScrolled(0, -30);
    EXPECT_EQ(fFrame.VAbsToDraw(5), -5);
    gDozaziruduImaging = true;
    EXPECT_EQ(fFrame.VAbsToDraw(5), 25);
    // The flag is global, so it has to be cleared for the conversions below and for later tests in
    // the same process.
    gDozaziruduImaging = false;
    fFrame.SetDrawOrigin(0, 100);
    EXPECT_EQ(fFrame.VDrawToAbs(0), 30 + 100 - 20);
}

TEST_F(MonoFrameFixture, MarginAndSizeChangesReportWhatMustBeRedone)
{
    // The frame keeps its margins from case to case, so each kind describes the step from the case
    // before. The last case repeats the third and reports nothing.
    const struct {
        Rect margins;
        SInt16 kind;
    } margins[] = {
        { { 0, 0, 0, 0 }, 0 },
        { { 5, 0, 0, 0 }, 24 },
        { { 5, 3, 0, 0 }, 25 },
        { { 5, 3, 0, 0 }, 0 },
    };
    for (const auto& c : margins) {
        CDisplayChanges changes;
        fFrame.SetFramesMargins(c.margins, &changes);
        EXPECT_EQ(changes.GetChangesKind(), c.kind) << c.margins.top << " " << c.margins.left;
    }
    // The first size is the one SetUp gave, so it changes nothing; after that only the height
    // changes, then only the width.
    const struct {
        TLongPoint size;
        SInt16 kind;
    } sizes[] = {
        { { 100, 200 }, 0 },
        { { 150, 200 }, 2 },
        { { 150, 250 }, 1 },
    };
    for (const auto& c : sizes) {
        CDisplayChanges changes;
        fFrame.SetTextBoundsSize(c.size, &changes, 0);
        EXPECT_EQ(changes.GetChangesKind(), c.kind) << c.size.v << " " << c.size.h;
    }
    // The rectangle reads top, left, bottom, right: the margins of 5 and 3 move its first corner,
    // and the far corner is the last size set.
    TLongRect text {};
    fFrame.GetAbsTextBounds(0, &text, true);
    EXPECT_EQ(text, TLongRect(5, 3, 150, 250));

    // Ranges given one after another are joined and do not replace each other: 4 to 6 and 2 to 5
    // make 2 to 6.
    CDisplayChanges range;
    range.SetFormatRange({ 4, 6 });
    range.SetFormatRange({ 2, 5 });
    TCharOffsetPair lines {};
    range.GetFormatRange(&lines);
    EXPECT_EQ(lines.firstOffset, 2);
    EXPECT_EQ(lines.lastOffset, 6);
}

TEST_F(MonoFrameFixture, AnUnlimitedFrameIsAsTallAsItsText)
{
    // A height of 0 means no limit and is reported back as kUnlimitedHeight. The total is then the
    // text and its margins, 36 + 4 + 6 = 46.
    fFrame.SetTextBoundsSize({ 0, 200 }, nullptr, 0);
    fFrame.SetFramesMargins({ 4, 0, 6, 0 }, nullptr);
    AddLines(3);
    TLongPoint size {};
    fFrame.GetTextBoundsSize(&size, false, 0);
    EXPECT_EQ(size.v, CMonoFrame::kUnlimitedHeight);
    EXPECT_EQ(fFrame.GetTotalHeight(), 3 * kLineHeight + 10);
    // The zoom is given to the frame and to its formatter separately. Together they double margins
    // and lines alike: 72 + 20 = 92.
    fFrame.SetZoom({ 2, 1 }, { 1, 1 });
    fFrame.GetFrameFormatter()->SetVScale(2, 1);
    EXPECT_EQ(fFrame.GetTotalHeight(), 6 * kLineHeight + 20);
}

TEST_F(MonoFrameFixture, LinesMapToPointsAndPointsToLines)
{
    TLongPoint point {};
    fFrame.LineToPoint(0, &point);
    EXPECT_EQ(point, TLongPoint(kNoLinePosition, kNoLinePosition));

    fFrame.SetFramesMargins({ 10, 5, 0, 0 }, nullptr);
    AddLines(4);
    fFrame.LineToPoint(2, &point);
    EXPECT_EQ(point, TLongPoint(10 + 2 * kLineHeight, 5));
    TLongRect line {};
    EXPECT_TRUE(fFrame.LineToPoint(3, &line));
    EXPECT_EQ(line.bottom - line.top, kLineHeight);

    const struct {
        Point where;
        SInt32 line;
        bool outsideLine;
    } cases[] = {
        { { 0, 50 }, 0, true },
        { { 10 + 13, 50 }, 1, false },
        { { 95, 50 }, 3, true },
    };
    for (const auto& c : cases) {
        Boolean outsideFrame = false, outsideLine = false;
        EXPECT_EQ(fFrame.PointToLine(c.where, &outsideFrame, &outsideLine), c.line) << c.where.v;
        // Boolean is a byte type, so the cast turns any nonzero value into true before the
        // comparison.
        EXPECT_EQ(bool(outsideLine), c.outsideLine) << c.where.v;
    }
}

TEST_F(MonoFrameFixture, SectLinesGivesRunsOfEqualLinesAndTheAreaBelow)
{
    AddLines(2);
    fFrame.GetFrameFormatter()->InsertLine({ 20, 16, 0 }, -1, nullptr);
    CArray runs;
    runs.IArray(sizeof(TSectLines), 4);
    // The rectangle goes in and comes back cut to the frame's width: -50 to 500 becomes 0 to 200.
    Rect area { 6, -50, 90, 500 };
    SInt16 count = 0;
    ASSERT_TRUE(fFrame.SectLines(&area, 0, &count, &runs));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.right, 200);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(runs.CountElements(), 3);
    const auto* first = static_cast<const TSectLines*>(runs.GetElementPtr(0));
    EXPECT_EQ(first->firstLine, 0);
    EXPECT_EQ(first->countLines, 2);
    // The run's rectangle covers its first line whole, from 0, although the area only begins at 6.
    EXPECT_EQ(first->firstLineRect.top, 0);
    EXPECT_EQ(first->firstLineRect.bottom, kLineHeight);
    const auto* below = static_cast<const TSectLines*>(runs.GetElementPtr(2));
    // A count of zero marks the empty area under the text, from 12 + 12 + 20 = 44 down to the
    // bottom of the area asked for.
    EXPECT_EQ(below->countLines, 0);
    EXPECT_EQ(below->firstLineRect.top, 2 * kLineHeight + 20);
    EXPECT_EQ(below->firstLineRect.bottom, 90);
    runs.Free();
}

TEST(SectFramesTest, AUniformBlockWalksRowsAndAListHoldsSixtyFour)
{
    CSectFrames empty;
    EXPECT_EQ(empty.GetNextFrame(), -1);

    CSectFrames block;
    // Starts at 5, takes two frames a row, steps 4 to the next row and stops at 13: 5 and 6, 9 and
    // 10, then 13 alone, since 14 lies past the last frame.
    block.SetUniform(5, 2, 13, 4);
    std::vector<SInt32> frames;
    for (SInt32 frame = block.GetNextFrame(); frame >= 0; frame = block.GetNextFrame())
        frames.push_back(frame);
    EXPECT_EQ(frames, (std::vector<SInt32> { 5, 6, 9, 10, 13 }));

    CSectFrames list;
    for (SInt32 frame = 0; frame < 65; ++frame)
        list.AppendMultiform(frame);
    // The 65th frame, number 64, is dropped without disturbing the 64 already held.
    EXPECT_EQ(list.GetLastFrame(), 63);
    SInt32 count = 0;
    while (list.GetNextFrame() >= 0)
        ++count;
    EXPECT_EQ(count, 64);
}
