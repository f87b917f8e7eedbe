// The underlines that inline input is drawn with, through the highlight hook of a hole.

#include "TextEditTest.h"

#include "TextEdit/TextEditInternal.h"

namespace {

/// Rows at the bottom of a line that the underline marks, and whether it is grey.
struct Underline {
    // Counted from the line's bottom row upward, stopping at the first white row. UnderlineOf
    // looks at three rows, one more than the thickest underline expected here, so a line that is
    // too thick shows up as 3.
    int rows;
    // Set as soon as one sampled pixel of the marked rows is neither black nor white.
    bool grey;
};

/// Highlights the first five bytes as a hole with these ranges.
void DrawHoleRanges(std::initializer_list<TextRange> inRanges, TEHandle inTE)
{
    // The block is the array's header followed by one TextRange for each range given, so the size
    // follows the list.
    const Handle ranges =
        NewHandleClear(static_cast<Size>(kTextRangeArrayHeader + inRanges.size() * sizeof(TextRange)));
    // This points into a relocatable block, so it is used just for the count and the copy, before
    // any call that could move memory.
    auto& array = *reinterpret_cast<TextRangeArray*>(*ranges);
    array.fNumOfRanges = static_cast<SInt16>(inRanges.size());
    std::ranges::copy(inRanges, array.fRange);
    TEInlineHoleRec hole {};
    hole.fHiliteRange = ranges;
    // BeginTSMHilite fills this in, and EndTSMHilite needs it back together with the hook that was
    // returned.
    TextRegionRange saved;
    const TEHighHook previous = BeginTSMHilite(inTE, &hole, { 0, 5 }, &saved);
    {
        // The inner scope ends the entry before EndTSMHilite runs.
        const TEEntry entry(inTE);
        CallTEDoHighlight(inTE, 0, 5);
    }
    EndTSMHilite(inTE, previous, saved);
    // The hole refers to this handle while the highlight is drawn, so it is released last.
    DisposeHandle(ranges);
}

// Draws one range of the given style over bytes 0 to 5, then reads the port's pixels back to
// measure the underline.
Underline UnderlineOf(SInt16 inStyle, TEHandle inTE)
{
    DrawHoleRanges({ { 0, 5, inStyle } }, inTE);

    Rect line;
    SInt16 ascent = 0;
    GetLineRect(0, &line, &ascent, inTE);
    // Offset 2 lies well inside the five highlighted bytes, away from both ends of the underline.
    const SInt16 h = static_cast<SInt16>(TEGetPoint(2, inTE).h);
    Underline found { 0, false };
    for (SInt16 v = static_cast<SInt16>(line.bottom - 1); v >= line.bottom - 3; --v) {
        // Two neighbouring columns are read, so a row in which one of them is white still counts
        // as marked.
        const UInt32 left = PortTest::ColorAt(h, v), right = PortTest::ColorAt(h + 1, v);
        if (left == PortTest::kWhite && right == PortTest::kWhite)
            break;
        ++found.rows;
        for (const UInt32 color : { left, right })
            found.grey = found.grey || (color != PortTest::kBlack && color != PortTest::kWhite);
    }
    return found;
}

}

TEST_F(TextEditTest, InlineStylesDrawTheirUnderlines)
{
    const struct {
        SInt16 style;
        int rows;
        bool grey;
    } cases[] = { { 2, 1, true }, { 3, 2, true }, { 4, 1, false }, { 5, 2, false } };
    for (const auto& c : cases) {
        const OwnedTE record = Make("abcdefgh");
        TEActivate(record);
        const Underline underline = UnderlineOf(c.style, record);
        EXPECT_EQ(underline.rows, c.rows) << c.style;
        EXPECT_EQ(underline.grey, c.grey) << c.style;
        // Drawing worked on 0 to 5, but the record's own selection must still be the caret after
        // its eight bytes.
        EXPECT_EQ(Selection(record), std::make_pair(SInt16(8), SInt16(8)));
    }
}

TEST_F(TextEditTest, AClauseThatEndsInsideTheHoleStopsTwoPixelsShort)
{
    const OwnedTE record = Make("abcdefgh");
    TEActivate(record);
    // Two clauses of the same style meet at offset 3, so a gap in the line is the one thing that
    // can show the border between them.
    DrawHoleRanges({ { 0, 3, kTSMHiliteConvertedText }, { 3, 5, kTSMHiliteConvertedText } }, record);
    Rect line;
    SInt16 ascent = 0;
    GetLineRect(0, &line, &ascent, record);
    const auto v = static_cast<SInt16>(line.bottom - 1);
    const auto clauseEnd = static_cast<SInt16>(TEGetPoint(3, record).h);
    // If offset 3 is at h = 40, column 37 is the last black one, 38 and 39 stay white, and the
    // next clause is already black at 41.
    EXPECT_EQ(PortTest::ColorAt(clauseEnd - 3, v), PortTest::kBlack);
    EXPECT_EQ(PortTest::ColorAt(clauseEnd - 2, v), PortTest::kWhite);
    EXPECT_EQ(PortTest::ColorAt(clauseEnd - 1, v), PortTest::kWhite);
    // The next clause starts its line at once.
    EXPECT_EQ(PortTest::ColorAt(clauseEnd + 1, v), PortTest::kBlack);
}

TEST_F(TextEditTest, InlineUnderlinesLeaveThePortsOwnHighlightColour)
{
    const OwnedTE record = Make("abcdefgh");
    TEActivate(record);
    TEFeatureFlag(teFeatureWhiteBackground, kTEFeatureSet, record);
    RGBColor global {};
    LMGetHiliteRGB(&global);
    const RGBColor own { 0x1234, 0x5678, 0x9ABC };
    // With equal colours the checks at the end would pass even if the port had been given the
    // global colour.
    ASSERT_FALSE(own.red == global.red && own.green == global.green && own.blue == global.blue);
    HiliteColor(&own);
    DrawHoleRanges({ { 0, 5, kTSMHiliteConvertedText } }, record);
    GrafPtr port = nullptr;
    GetPort(&port);
    RGBColor after {};
    GetPortHiliteColor(port, &after);
    EXPECT_EQ(after.red, own.red);
    EXPECT_EQ(after.green, own.green);
    EXPECT_EQ(after.blue, own.blue);
}
