// Pages in rows with a gutter, columns on pages, and lines broken into pages.

#include "Dozazirudu/Frames/PageFrames.h"

#include <gtest/gtest.h>

namespace {

constexpr SInt16 kLineHeight = 30;

// Sizes are given height first: the text of a page is 300 high and 500 wide, with margins of 10
// around it.
struct PageFramesFixture : ::testing::Test {
    void SetUp() override
    {
        fPages.IColumnarFrames();
        fPages.SetFramesMargins({ 10, 10, 10, 10 }, nullptr);
        fPages.SetTextBoundsSize({ 300, 500 }, nullptr, 0);
    }
    void TearDown() override { fPages.Free(); }

    /// Pages for the lines, as many as they need.
    void AddLines(SInt32 inCount)
    {
        for (SInt32 line = 0; line < inCount; ++line)
            fPages.GetFrameFormatter()->InsertLine({ kLineHeight, 20, 0 }, -1, nullptr);
    }

    CColumnarFrames fPages;
};

}

TEST_F(PageFramesFixture, PagesLieInRowsWithAGutter)
{
    // A page holds ten lines of 30, so thirty lines fill three pages.
    AddLines(30);
    ASSERT_EQ(fPages.GetCountPages(), 3);
    TLongRect text {};
    // Pages repeat every 325: 300 of text, two margins of 10 and a gutter of 5. The text of page 2
    // starts at 2 * 325 + 10 = 660.
    fPages.GetAbsTextBounds(2, &text, true);
    EXPECT_EQ(text.top, 660);
    EXPECT_EQ(text.left, 10);
    EXPECT_EQ(fPages.GetTotalHeight(), 3 * 325);
    EXPECT_EQ(fPages.PointToNearestFrame({ 5000, 20 }), 2);

    // All three pages now share a row, and direction -1 places them from right to left: page 2 is
    // leftmost, and page 0 starts after two widths of 525.
    fPages.SetCountRowPages(3, nullptr);
    fPages.SetDirection(-1);
    EXPECT_EQ(fPages.PointToNearestFrame({ 20, 20 }), 2);
    fPages.GetAbsTextBounds(0, &text, true);
    EXPECT_EQ(text.left, 2 * 525 + 10);
    EXPECT_EQ(fPages.GetTotalWidth(), 3 * 525);
}

TEST_F(PageFramesFixture, ColumnsCutEveryPage)
{
    CDisplayChanges same, changed;
    // These are the values already in force, so no change is reported. Two columns narrow the
    // lines from 500 to (500 - 20) / 2 = 240, which is why all of them must be broken again.
    fPages.SetCoulmnsInfo(1, 0, &same);
    EXPECT_EQ(same.GetChangesKind(), 0);
    fPages.SetCoulmnsInfo(2, 20, &changed);
    EXPECT_EQ(changed.GetChangesKind(), kChangeRebreakAllLines);
    EXPECT_EQ(fPages.GetLineFormatWidth(0), 240);

    // A column holds ten lines, so forty make four frames on two pages. Frames 2 and 3 are the
    // columns of the second page, 240 + 20 = 260 apart.
    AddLines(40);
    TLongRect first {}, fourth {};
    fPages.GetAbsTextBounds(2, &first, false);
    fPages.GetAbsTextBounds(3, &fourth, false);
    EXPECT_EQ(fourth.left - first.left, 260);
    EXPECT_EQ(fourth.right - fourth.left, 240);
    EXPECT_EQ(fPages.GetCountPages(), LongRoundUp(fPages.GetCountFrames(), 2));
    // The vertical 330 is past the first page's 325, and the horizontal 300 lies in the second
    // column, whose text starts at 270.
    EXPECT_EQ(fPages.PointToNearestFrame({ 330, 300 }), 3);

    // The result counts pages, not columns: a bottom of 400 reaches into the second page, so the
    // last one is 1.
    CSectFrames pages;
    fPages.SectPages({ 0, 0, 400, 500 }, &pages);
    EXPECT_EQ(pages.GetFirstFrame(), 0);
    EXPECT_EQ(pages.GetLastFrame(), 1);
}

TEST_F(PageFramesFixture, FormatBreaksLinesIntoPagesOfOneHeight)
{
    AddLines(7);
    // The cast is unchecked, so it relies on these frames using a CPageFormatter.
    auto* formatter = static_cast<CPageFormatter*>(fPages.GetFrameFormatter());
    formatter->SetFrameHeight(0, 100);
    ASSERT_EQ(formatter->Format(), noErr);
    ASSERT_EQ(formatter->GetCountFrames(), 3);
    TCharOffsetPair lines {};
    formatter->GetFrameLineRange(1, &lines);
    EXPECT_EQ(lines.firstOffset, 3);
    EXPECT_EQ(lines.lastOffset, 5);
    EXPECT_EQ(formatter->GetFrameTextHeight(0, false), 90);

    // A page with no height still takes a line each.
    formatter->SetFrameHeight(0, 0);
    ASSERT_EQ(formatter->Format(), noErr);
    EXPECT_EQ(formatter->GetCountFrames(), 7);
}

TEST_F(PageFramesFixture, APageTallerThanSixteenBitsHoldsItsLinesOnOnePage)
{
    AddLines(7);
    auto* formatter = static_cast<CPageFormatter*>(fPages.GetFrameFormatter());
    // The frame height has 16 bits, so these heights must be limited to 32767. Cut to their low 16
    // bits they would be -25536, 4464 and 0. With 4464 the seven lines, 210 high, would still fit
    // one page, so the height is checked as well as the count.
    for (const SInt32 height : { 40000, 70000, 0x40000000 }) {
        fPages.SetTextBoundsSize({ height, 500 }, nullptr, 0);
        EXPECT_EQ(formatter->GetFrameHeight(0), 32767) << height;
        ASSERT_EQ(formatter->Format(), noErr);
        EXPECT_EQ(formatter->GetCountFrames(), 1) << height;
    }
}
