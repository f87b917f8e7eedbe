// The underlines that inline input is drawn with, through the highlight hook of a hole.

#include "TextEditTest.h"

#include "TextEdit/TextEditInternal.h"

namespace {

/// Rows at the bottom of a line that the underline marks, and whether it is grey.
struct Underline {
    int rows;
    bool grey;
};

Underline UnderlineOf(SInt16 inStyle, TEHandle inTE)
{
    const Handle ranges = NewHandleClear(static_cast<Size>(kTextRangeArrayHeader + sizeof(TextRange)));
    auto& array = *reinterpret_cast<TextRangeArray*>(*ranges);
    array.fNumOfRanges = 1;
    array.fRange[0] = { 0, 5, inStyle };
    TEInlineHoleRec hole {};
    hole.fHiliteRange = ranges;
    TextRegionRange saved;
    const TEHighHook previous = BeginTSMHilite(inTE, &hole, { 0, 5 }, &saved);
    {
        const TEEntry entry(inTE);
        CallTEDoHighlight(inTE, 0, 5);
    }
    EndTSMHilite(inTE, previous, saved);
    DisposeHandle(ranges);

    Rect line;
    SInt16 ascent = 0;
    GetLineRect(0, &line, &ascent, inTE);
    const SInt16 h = static_cast<SInt16>(TEGetPoint(2, inTE).h);
    Underline found { 0, false };
    for (SInt16 v = static_cast<SInt16>(line.bottom - 1); v >= line.bottom - 3; --v) {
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
        EXPECT_EQ(Selection(record), std::make_pair(SInt16(8), SInt16(8)));
    }
}
