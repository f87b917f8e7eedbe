// Text objects through their calls: data in and out, the selection, lines and their metrics, points and offsets,
// elements, and what an edit asks a compositing client to redraw.

#include "Dozazirudu/Display/Display.h"
#include "SampleImage.h"
#include "Support/Bitmap.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"
#include "TextObjectFixture.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <Platform/Memory.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Drag.h>
#include <Plexa/EventLoop.h>
#include <Plexa/InputState.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// These two repeat the fixture's size at file scope, so that helpers and tests outside the fixture
// class, such as Drawn and OwnPort, measure the same area as its own methods do.
constexpr SInt16 kWidth = TextObjectFixtureBase::kWidth;
constexpr SInt16 kHeight = TextObjectFixtureBase::kHeight;

// The helpers check the status of their calls with EXPECT and not ASSERT, since googletest's
// ASSERT macros return without a value and so fit only functions that return void. A failed call
// is therefore recorded, and the test goes on with whatever value the helper holds.
struct TextObjectFixture : TextObjectFixtureBase {
    ItemCount Count(RUVOffset inStart, RUVOffset inEnd, RUVElementType inType)
    {
        // It starts at a number that differs from the counts of 0, 3 and 7 expected by the
        // callers, so a call that reports success without storing a count still fails their
        // comparison.
        ItemCount count = 99;
        EXPECT_EQ(RUVCountElements(fObject, inStart, inEnd, inType, &count), noErr);
        return count;
    }
    ItemCount Lines()
    {
        ItemCount lines = 0;
        EXPECT_EQ(RUVGetLineCount(fObject, &lines), noErr);
        return lines;
    }
    /// The columns that a range of a text of the length given inks, drawn alone in red and the rest in black.
    std::pair<int, int> InkOf(RUVOffset inStart, RUVOffset inEnd, size_t inLength)
    {
        // The order matters: the whole text is painted black first and the range red after it, so
        // red left over from an earlier call for another range is gone. The text keeps these
        // colours when the helper returns.
        RGBColor black { 0, 0, 0 };
        RGBColor red { 0xFFFF, 0, 0 };
        RUVTypeAttributes colour { kRUVColorAttribute, sizeof(RGBColor), { &black } };
        EXPECT_EQ(RUVSetTypeAttributes(fObject, 1, &colour, 0, static_cast<RUVOffset>(inLength)), noErr);
        // The attribute refers to its colour through a pointer, so pointing it at red is enough to
        // use the same record for the second call.
        colour.data.dataPtr = &red;
        EXPECT_EQ(RUVSetTypeAttributes(fObject, 1, &colour, inStart, inEnd), noErr);
        // Smoothed edges count as well as full red. A half-covered edge of red 0x80 and green 0
        // passes; black fails because its red is not above 64, and white fails because 0xFF is not
        // below 0x7F.
        return ColumnsDrawn([](UInt32 inPixel) {
            const int r = (inPixel >> 16) & 0xFF;
            const int g = (inPixel >> 8) & 0xFF;
            return r > 64 && g < r / 2;
        });
    }
    /// The first and one past the last column of the object drawn whole that hold a pixel that the test takes.
    template<typename Test>
    std::pair<int, int> ColumnsDrawn(Test inTest)
    {
        // A new bitmap for each call keeps what an earlier drawing left out of the result. The
        // object is drawn as it stands, with the focus and selection that the caller gave it, so a
        // highlight or a caret may be among the pixels tested.
        Bitmap bitmap(kWidth, kHeight);
        // The two transforms together send y to kHeight - y, which puts the object's row 0 at the
        // top of a bitmap whose own rows count upwards. The translation has to come before the
        // flip; the other way round, the drawing would land outside the bitmap.
        DwContextTranslateCTM(bitmap, 0, kHeight);
        DwContextScaleCTM(bitmap, 1, -1);
        const Rect all { 0, 0, kHeight, kWidth };
        RUVRedraw(fObject, bitmap, &all);
        // The pair starts inside out, so when no pixel passes the test it comes back as { kWidth,
        // -1 }. Callers rely on this: they assert that first is less than second, or compare
        // second with -1 to prove that nothing was drawn.
        std::pair<int, int> columns { kWidth, -1 };
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The range is half-open: a single passing pixel in column 5 gives { 5, 6 }. It
                // can thus be compared directly with a pair of carets, which stand on the edges
                // between columns.
                if (inTest(bitmap.At(x, y)))
                    columns = { std::min(columns.first, x), std::max(columns.second, x + 1) };
            }
        }
        return columns;
    }
};

}

TEST_F(TextObjectFixture, UnicodeTextGoesInAndComesOutAsItWasWithoutAByteOrderMark)
{
    // The mark U+FEFF goes in as the first character and is missing from what comes out, while the
    // accented letter and the character beyond the 16-bit range, stored as two units, come back
    // unchanged.
    ASSERT_EQ(Set(u"\uFEFFh\u00E9llo \U0001F600"), noErr);
    EXPECT_EQ(Text(), u"h\u00E9llo \U0001F600");
    // Only the first mark goes: a second one is a character of the text.
    ASSERT_EQ(Set(u"\uFEFF\uFEFFmarked"), noErr);
    EXPECT_EQ(Text(), u"\uFEFFmarked");
    ASSERT_EQ(Set(u"\uFEFFh\u00E9llo \U0001F600"), noErr);
    // The size is in bytes, two for each UTF-16 unit. Here the text has 8 units (five letters, a
    // space and the two halves of the last character), so 16 bytes are expected, with nothing for
    // the mark.
    EXPECT_EQ(RUVDataSize(fObject), 2 * Text().size());
    // With a range of 0 to 1 the data replaces the first character alone, and the rest of the text
    // must stay.
    ASSERT_EQ(Set(u"J", 0, 1), noErr);
    EXPECT_EQ(Text(), u"J\u00E9llo \U0001F600");
    // The next two calls give a size of 2 bytes with a missing object and with missing data.
    // Missing data is refused because the size is not zero: elsewhere in these tests a null
    // pointer with a size of 0 deletes a range.
    EXPECT_EQ(RUVSetData(nullptr, 'utxt', u"x", 2, 0, 0), paramErr);
    EXPECT_EQ(RUVSetData(fObject, 'utxt', nullptr, 2, 0, 0), paramErr);
}

TEST_F(TextObjectFixture, DataForOffsetsOutOfOrderIsRefusedAndReportedAsTheCallsOwn)
{
    ASSERT_EQ(Set(u"0123456789"), noErr);
    // The log is made after the text is set, just before the refused call, so that what it holds
    // at the end belongs to that call.
    const ReportLog reports;
    // The start, 5, lies after the end, 2. The call must neither swap them nor replace part of the
    // text, as the comparison after it shows.
    EXPECT_EQ(RUVSetData(fObject, 'utxt', u"x", 2, 5, 2), paramErr);
    EXPECT_EQ(Text(), u"0123456789");
    // This has to be an ASSERT: calling back() on an empty vector is undefined, so the test must
    // stop here when nothing was reported.
    ASSERT_FALSE(reports.Reports().empty());
    EXPECT_EQ(reports.Reports().back().label, "ruvSetData_paramErr");
    EXPECT_EQ(reports.Reports().back().text, "Plexa: status == 0 ");
}

TEST_F(TextObjectFixture, TheSelectionReachesTheEndAndItsOffsetsMustBeInOrder)
{
    ASSERT_EQ(Set(u"0123456789"), noErr);
    // The end constant stands for the length of the text, so reading the selection back gives the
    // real offset, 10, and not the constant.
    ASSERT_EQ(RUVSetSelection(fObject, 5, kRUVEndOffset), noErr);
    RUVOffset start = 0;
    RUVOffset end = 0;
    RUVGetSelection(fObject, &start, &end);
    EXPECT_EQ(start, 5U);
    EXPECT_EQ(end, 10U);
    // The constant is resolved before the order is checked or compares as a large number; either
    // way it lies after 5, and the pair is refused.
    EXPECT_EQ(RUVSetSelection(fObject, kRUVEndOffset, 5), paramErr);
}

// Ranges are half-open and the returns belong to the paragraphs that they end: in the text used
// here the paragraphs are 0 to 4, 4 to 8 and 8 to 13. An object without text has no paragraph at
// all, not one empty one.
TEST_F(TextObjectFixture, ElementsAreCountedOverTheRange)
{
    EXPECT_EQ(Count(0, kRUVEndOffset, kRUVParagraphElement), 0U);
    ASSERT_EQ(Set(u"one\rtwo\rthree"), noErr);
    EXPECT_EQ(Count(0, kRUVEndOffset, kRUVParagraphElement), 3U);
    // Characters are counted by their offsets, 9 - 2 = 7, and the returns at 3 and 7 count like
    // letters.
    EXPECT_EQ(Count(2, 9, kRUVCharacterElement), 7U);
    // An empty range holds no element, even where it stands at the very start of a paragraph.
    EXPECT_EQ(Count(4, 4, kRUVParagraphElement), 0U);
    EXPECT_EQ(Count(0, kRUVEndOffset, kRUVLineElement), Lines());
    RUVOffset start = 0;
    RUVOffset end = 0;
    // The index counts from 0, so index 1 is the second paragraph. Its end, 8, lies past its
    // return at offset 7.
    ASSERT_EQ(RUVFindElementByIndex(fObject, 0, kRUVEndOffset, kRUVParagraphElement, 1, &start, &end), noErr);
    EXPECT_EQ(start, 4U);
    EXPECT_EQ(end, 8U);
}

TEST_F(TextObjectFixture, TheLastLineHasMetricsAndTheLineCountHasNone)
{
    ASSERT_EQ(Set(u"abc\rdef"), noErr);
    const ItemCount lines = Lines();
    ASSERT_EQ(lines, 2U);
    Fixed width = 0;
    Fixed height = 0;
    // Lines are numbered from 0, so the last one is the count less one, and the count itself is
    // the first number to be refused.
    ASSERT_EQ(RUVGetLineMetrics(fObject, static_cast<UInt32>(lines - 1), &width, &height), noErr);
    EXPECT_GT(width, 0);
    Fixed unused = 0;
    EXPECT_EQ(RUVGetLineMetrics(fObject, static_cast<UInt32>(lines), &unused, &unused), paramErr);
    // As a signed 32-bit number this index would be negative and would pass a plain comparison
    // with the line count. It must be refused like one that is too large.
    EXPECT_EQ(RUVGetLineMetrics(fObject, 0x80000000U, &unused, &unused), paramErr);

    // A line is as high as its ascent and descent.
    CDozazirudu* engine = fObject->fDozazirudu;
    UInt32 relative = 0;
    // Offset 4 is the "d" that begins the second line. The call also stores where that offset lies
    // within the layout, and the measurement below starts from there and not from 4, since a
    // layout need not begin at the start of the text.
    RunaTextLayout layout = engine->GetRunaTextLayout(4, &relative, nullptr, true, false);
    ASSERT_NE(layout, nullptr);
    RunaTextMeasurement before = 0, after = 0, ascent = 0, descent = 0;
    ASSERT_EQ(RunaGetUnjustifiedBounds(layout, relative, 3, &before, &after, &ascent, &descent), noErr);
    // Both sides are 16.16 fixed-point numbers, and dividing by 65536 turns them into pixels. Up
    // to a pixel of difference is allowed for rounding of the line's height.
    EXPECT_NEAR(height / 65536.0, (ascent + descent) / 65536.0, 1.0);
}

// The echo stands in for every letter: while it is on, a line is as wide as the echo characters that it shows, as its
// last caret says, and once it is off, as wide as its own letters again.
TEST_F(TextObjectFixture, AnEchoedLineIsAsWideAsTheEchoCharactersItShows)
{
    constexpr RUVOffset kLength = 5;
    // The line's width as the metrics give it, to be held against the distance between its carets.
    // The two come from different calls, so agreement shows that both follow the echo.
    const auto width = [&] {
        Fixed lineWidth = 0;
        Fixed lineHeight = 0;
        EXPECT_EQ(RUVGetLineMetrics(fObject, 0, &lineWidth, &lineHeight), noErr);
        return lineWidth / 65536.0;
    };
    // The distance from the first caret to the last is used, not the last position alone, so any
    // indent at the start of the line drops out.
    const auto lastCaret = [&] {
        Point first {};
        Point last {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, 0, &first), noErr);
        EXPECT_EQ(RUVOffsetToPoint(fObject, kLength, &last), noErr);
        return last.h - first.h;
    };
    // A caret stands on a whole pixel, a width need not.
    constexpr double kCaretRounding = 1;
    ASSERT_EQ(Set(u"iiiii"), noErr);
    const double ownWidth = width();
    ASSERT_NEAR(ownWidth, lastCaret(), kCaretRounding);
    // One echo is a Latin letter far wider than the "i" it replaces, the other a bullet outside
    // Basic Latin, so both a common and a less common character are measured.
    for (const UniChar echo : { u'W', u'\u25CF' }) {
        ASSERT_EQ(RUVEchoMode(fObject, echo, kTextEncodingUnicodeDefault, true), noErr);
        // This guards the check after it: had the echo left the carets where they were, a width
        // that ignored the echo would agree with them just as well, and the test would prove
        // nothing.
        ASSERT_GT(std::abs(lastCaret() - ownWidth), kCaretRounding) << "echo " << echo;
        EXPECT_NEAR(width(), lastCaret(), kCaretRounding) << "echo " << echo;
        ASSERT_EQ(RUVEchoMode(fObject, echo, kTextEncodingUnicodeDefault, false), noErr);
        // With the echo off the same letters are measured again, so the width must be exactly the
        // old one, with no allowance for rounding.
        EXPECT_EQ(width(), ownWidth) << "echo " << echo;
    }
}

// A tab takes the room to its stop: a line that holds tabs is as wide as its last caret says, and so is the text's
// rectangle that a client sizes its view by.
TEST_F(TextObjectFixture, ALineWithTabsIsAsWideAsTheRoomItsTabsTake)
{
    // A caret stands on a whole pixel, a width need not.
    constexpr double kCaretRounding = 1;
    // The first text holds no tab and shows that the two measures agree without one. The second
    // has a tab between letters, and the third has three in a row, where each tab's room starts at
    // the stop that the one before it reached.
    for (const std::u16string_view text : { u"abcde", u"ab\tcde", u"a\t\t\tb" }) {
        ASSERT_EQ(Set(text), noErr);
        Point first {};
        Point last {};
        ASSERT_EQ(RUVOffsetToPoint(fObject, 0, &first), noErr);
        ASSERT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(text.size()), &last), noErr);
        const int lastCaret = last.h - first.h;
        Fixed width = 0;
        Fixed height = 0;
        ASSERT_EQ(RUVGetLineMetrics(fObject, 0, &width, &height), noErr);
        EXPECT_NEAR(width / 65536.0, lastCaret, kCaretRounding) << text.size();
        PxRect rect {};
        ASSERT_EQ(RUVGetPxRect(fObject, kRUVTextRectKey, &rect), noErr);
        EXPECT_NEAR(rect.size.width, lastCaret, kCaretRounding) << text.size();
    }
}

// A picture selected alone is framed around its box in the drawing of a compositing object, black while the object
// has the focus and grey while it has not, and nothing frames it once the caret stands beside it.
TEST_F(TextObjectFixture, APictureSelectedAloneIsFramedInTheObjectsDrawing)
{
    // The picture goes into an empty object and takes up one offset, so the carets at 0 and 1
    // stand at the two sides of its box.
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 0, 0), noErr);
    RUVActivate(fObject, 0, true);
    RUVFocus(fObject, true);
    Point before {};
    Point after {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 0, &before), noErr);
    ASSERT_EQ(RUVOffsetToPoint(fObject, 1, &after), noErr);
    // A pixel counts as grey when it is opaque, its red lies within the bounds and neighbouring
    // channels differ by less than 16. Blended edges and the red of the picture fall outside this.
    const auto grey = [](UInt32 inPixel, int inLow, int inHigh) {
        const int a = (inPixel >> 24) & 0xFF, r = (inPixel >> 16) & 0xFF, g = (inPixel >> 8) & 0xFF, b = inPixel & 0xFF;
        return a == 0xFF && r >= inLow && r <= inHigh && std::abs(r - g) < 16 && std::abs(g - b) < 16;
    };
    const auto black = [&](UInt32 inPixel) { return grey(inPixel, 0, 48); };
    const auto middleGrey = [&](UInt32 inPixel) { return grey(inPixel, 96, 160); };
    // The left caret is the first column of the box and the right caret is one past its last, the
    // same half-open form that ColumnsDrawn returns, so the two pairs can be compared exactly.
    const std::pair<int, int> box { before.h, after.h };
    ASSERT_EQ(RUVSetSelection(fObject, 0, 1), noErr);
    EXPECT_EQ(ColumnsDrawn(black), box) << "active";
    RUVFocus(fObject, false);
    EXPECT_EQ(ColumnsDrawn(middleGrey), box) << "inactive";
    RUVFocus(fObject, true);
    ASSERT_EQ(RUVSetSelection(fObject, 1, 1), noErr);
    // A second value of -1 means that no pixel passed. The selection at 1 to 1 is empty and no
    // longer holds the picture, so the frame has to be gone.
    EXPECT_EQ(ColumnsDrawn(middleGrey).second, -1) << "a caret beside it";
}

TEST_F(TextObjectFixture, TextPutOverTheFinalReturnLeavesNoEmptyLineAfterIt)
{
    // Worked through: "ab\r" with 2 to 3 replaced by "x" becomes "abx", one line, since the return
    // that made an empty second line is gone. With "\n" in its place the text ends in a terminator
    // again and keeps two lines. In the fourth case the end, 7, lies past the 6 characters, and
    // the call still succeeds, leaving "ab\rcd\nyz" with three lines.
    const struct {
        std::u16string_view text;
        RUVOffset start, end;
        std::u16string_view replacement;
        ItemCount lines;
    } cases[] = {
        { u"ab\r", 2, 3, u"x", 1 },
        { u"ab\r", 2, 3, u"xy", 1 },
        { u"ab\r", 1, 3, u"x\ny", 2 },
        { u"ab\rcd\r", 5, 7, u"\nyz", 3 },
        { u"ab\r", 2, 3, u"\n", 2 },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(c.text), noErr);
        ASSERT_EQ(Set(c.replacement, c.start, c.end), noErr);
        EXPECT_EQ(Lines(), c.lines) << c.start << ".." << c.end;
        Fixed unused = 0;
        // The line count is checked against the metrics too: a stale empty line might be left out
        // of the count and yet still answer here.
        EXPECT_EQ(RUVGetLineMetrics(fObject, static_cast<UInt32>(c.lines), &unused, &unused), paramErr);
    }
}

TEST_F(TextObjectFixture, PointsMapToClusterBoundariesAndBelowTheTextToItsEnd)
{
    // Each "e" is followed by a combining accent, so the letters take offsets 0, 2 and 4, their
    // marks 1, 3 and 5, and the space begins at 6. An odd offset below 6 would split a letter from
    // its mark.
    const std::u16string text = u"e\u0301e\u0301e\u0301 abc";
    ASSERT_EQ(Set(text), noErr);
    std::vector<RUVOffset> hits;
    for (SInt16 h = 0; h < 60; ++h) {
        RUVOffset offset = 0;
        ASSERT_EQ(RUVPointToOffset(fObject, Point { 5, h }, &offset), noErr) << h;
        EXPECT_TRUE(offset % 2 == 0 || offset >= 6) << "between a letter and its mark at " << h;
        hits.push_back(offset);
    }
    // Without this a call that stored 0 for every point would pass the loop above, because 0 is a
    // valid boundary.
    EXPECT_GT(hits.back(), hits.front());

    RUVOffset offset = 0;
    // Point takes its vertical coordinate first, so this lies 200 pixels down and 10 across. The
    // call returns an error and still stores an offset: callers may use the nearest place even
    // when the point misses the text.
    EXPECT_EQ(RUVPointToOffset(fObject, Point { 200, 10 }, &offset), kRUVPointOutsideLineErr);
    EXPECT_EQ(offset, text.size());
    EXPECT_EQ(
        RUVPointToOffset(fObject, Point { 5, static_cast<SInt16>(kWidth + 50) }, &offset), kRUVPointOutsideFrameErr);
    // A point above the first line is the start of the text, wherever along the line it lies.
    EXPECT_EQ(RUVPointToOffset(fObject, Point { -5, 30 }, &offset), kRUVPointOutsideFrameErr);
    EXPECT_EQ(offset, 0U);

    Point point {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 0, &point), noErr);
    EXPECT_EQ(point.v, 0);
    EXPECT_EQ(point.h, 0);
    // The length of the text is itself a valid caret, the one after the last character; the first
    // offset refused is one beyond it.
    EXPECT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(text.size() + 1), &point), paramErr);
}

TEST_F(TextObjectFixture, AClickPastTheEndOfALineLandsBeforeWhatEndsIt)
{
    // In the first three texts the answer, 3, lies before the terminator. A carriage return with a
    // line feed counts as one ending, so the hit may not fall between the two at offset 4. The
    // last text has no terminator, and its end is also 3.
    const struct {
        std::u16string text;
        RUVOffset expected;
    } cases[] = {
        { u"abc\rdef", 3 },
        { u"abc\ndef", 3 },
        { u"abc\r\ndef", 3 },
        { u"abc", 3 },
    };
    for (const auto& item : cases) {
        ASSERT_EQ(Set(item.text), noErr);
        Point first {};
        ASSERT_EQ(RUVOffsetToPoint(fObject, 0, &first), noErr);
        RUVOffset hit = 99;
        // The status is not looked at, since a point beside the letters may return an error and
        // store an offset as well. The point is taken 2 pixels below the top of the line and 5
        // inside the right edge, well past three letters.
        RUVPointToOffset(fObject, Point { static_cast<SInt16>(first.v + 2), static_cast<SInt16>(kWidth - 5) }, &hit);
        EXPECT_EQ(hit, item.expected) << item.text.size();
    }
}

TEST_F(TextObjectFixture, TheCaretAfterATypedReturnStandsAtTheStartOfTheNewLine)
{
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVFocus(fObject, true);
    ASSERT_EQ(RUVSetSelection(fObject, 3, 3), noErr);
    const UniChar typed = u'\r';
    // The size is in bytes, not characters, so one UniChar gives 2.
    ASSERT_EQ(RUVPsuedoUnicodeKeyDown(fObject, nullptr, &typed, sizeof typed), noErr);
    ASSERT_EQ(Text(), u"abc\r");
    Point point {};
    // Offset 4 is the end of "abc\r", a place on a second line that holds no character. There is
    // no letter there to measure, so the caret must come from the line itself: as far down as the
    // first line is high, and at its left.
    ASSERT_EQ(RUVOffsetToPoint(fObject, 4, &point), noErr);
    Fixed width = 0;
    Fixed height = 0;
    ASSERT_EQ(RUVGetLineMetrics(fObject, 0, &width, &height), noErr);
    EXPECT_NEAR(point.v, height / 65536.0, 1.0);
    EXPECT_EQ(point.h, 0);
}

TEST_F(TextObjectFixture, TheCaretAtTheEndOfALineCutByControlCharactersSitsAfterItsLastCharacter)
{
    // Each cut line ends in three equal letters: the last step is as wide as the one before.
    for (const std::u16string text : { u"ab\vccc", u"ab\tccc", u"a\vb\vccc" }) {
        ASSERT_EQ(Set(text), noErr);
        // Gives the horizontal place of the caret alone; the last steps of the line are compared
        // through it.
        const auto at = [&](size_t inOffset) {
            Point point {};
            EXPECT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(inOffset), &point), noErr);
            return point.h;
        };
        const size_t end = text.size();
        // For "ab\vccc" the carets at 4, 5 and 6 are compared. The last is the end of the line's
        // final piece, where leaving out or repeating the width of an earlier piece would show up
        // as a step of another size than the one before.
        EXPECT_NEAR(at(end) - at(end - 1), at(end - 1) - at(end - 2), 1) << end;
    }
}

TEST_F(TextObjectFixture, TheCaretAfterAControlCharacterCountsItsWidthOnce)
{
    ASSERT_EQ(Set(u"ab\vcd"), noErr);
    Point before {};
    // Offset 4 lies between "c" and "d", in the piece after the control character, so its caret
    // adds up the width of the first piece and part of the second.
    ASSERT_EQ(RUVOffsetToPoint(fObject, 4, &before), noErr);
    // A control character measures nothing here: the line's first piece is given one 20 pixels wide, as the line
    // records one, in the piece's width and beside it.
    constexpr Fixed kControlWidth = 20 << 16;
    CArray* pieces = fObject->fDozazirudu->GetRunaRunsArray();
    ASSERT_NE(pieces, nullptr);
    ASSERT_GT(pieces->CountElements(), 1);
    // GetElementPtr gives the address of the piece within the engine's own array, so the changes
    // made below alter the line that the next caret is computed from. No edit may come between, as
    // it could lay the line out again.
    auto* first = static_cast<RunaRunInfo*>(pieces->GetElementPtr(0));
    ASSERT_EQ(first->runaRunCtrlChar, u'\v');
    // The piece's width includes the control character's width, which is also recorded by itself.
    // Both fields have to be changed together to keep that relation.
    first->runaRunWidth += kControlWidth;
    first->runaCtrlWidth = kControlWidth;
    Point after {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 4, &after), noErr);
    // The shift must be exactly 20 pixels. It would be 40 if the separate width were added to a
    // piece width that already includes it, and 0 if the piece's width were left out.
    EXPECT_EQ(after.h - before.h, kControlWidth >> 16);
}

TEST_F(TextObjectFixture, TextAfterAControlCharacterHasItsCaretAndItsHitsWhereItIsDrawn)
{
    const std::u16string text = u"abcdef\vxyz";
    ASSERT_EQ(Set(text), noErr);
    const auto caret = [&](size_t inOffset) {
        Point point {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(inOffset), &point), noErr);
        return point;
    };
    Bitmap bitmap(kWidth, kHeight);
    DwContextTranslateCTM(bitmap, 0, kHeight);
    DwContextScaleCTM(bitmap, 1, -1);
    const Rect all { 0, 0, kHeight, kWidth };
    RUVRedraw(fObject, bitmap, &all);
    // The bounds of everything inked are in the bitmap's coordinates. The drawing is only turned
    // over vertically, so horizontal positions can be compared with the carets as they are.
    const DwRect ink = bitmap.Inked();
    ASSERT_FALSE(DwRectIsNull(ink));
    EXPECT_NEAR(caret(text.size()).h, ink.origin.x + ink.size.width, 2) << "the caret at the end stands after the ink";
    // For each character the way is gone there and back: its caret is asked for, and a click one
    // pixel to the right of it must find the same offset. The loop stops before the end of the
    // text, since the caret of offset + 1 is needed too.
    for (size_t offset = 0; offset < text.size(); ++offset) {
        const Point at = caret(offset);
        RUVOffset hit = 0;
        RUVPointToOffset(fObject, Point { at.v, static_cast<SInt16>(at.h + 1) }, &hit);
        // A control character measures nothing here: just right of its caret lies the character after it.
        const bool sameCaret = caret(offset + 1).h == at.h;
        EXPECT_TRUE(hit == offset || (sameCaret && hit == offset + 1))
            << hit << " just right of the caret of " << offset;
    }
}

// With wrapping turned off, 6000 letters stand on one line that is wider than the 32767 a signed
// 16-bit coordinate can hold. The carets must stop there and must not wrap round to negative
// places.
TEST_F(TextObjectFixture, CaretsOfALineWiderThanAPositionHoldsStopAtTheLimit)
{
    const RUVControlTag tag = kRUVWordWrapStateTag;
    RUVControlData data {};
    data.uValue = kRUVNoAutoWrap;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    constexpr size_t kLength = 6000;
    ASSERT_EQ(Set(std::u16string(kLength, u'm')), noErr);
    const auto caret = [&](size_t inOffset) {
        Point point {};
        PxPoint exact {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(inOffset), &point), noErr);
        EXPECT_EQ(RUVOffsetToPxPoint(fObject, static_cast<RUVOffset>(inOffset), &exact), noErr);
        // The whole-number call and the floating-point call must give the same place, although the
        // second could hold a larger one. Code that mixes the two then never sees the caret in two
        // places.
        EXPECT_EQ(exact.x, point.h) << inOffset;
        return SInt32 { point.h };
    };
    // The view shows the caret at the end of the text, so the line's start may lie to its left.
    const SInt32 start = caret(0);
    SInt32 previous = start;
    // Steps of 50 reach 6000 exactly, so after the loop the last position is that of the end of
    // the line. Equal neighbours are allowed, because past the limit the carets coincide.
    for (size_t offset = 50; offset <= kLength; offset += 50) {
        const SInt32 at = caret(offset);
        EXPECT_GE(at, previous) << offset;
        previous = at;
    }
    // The limit applies to the distance from the start of the line and not to the position in the
    // view, which is why the start, possibly negative after scrolling, is subtracted.
    EXPECT_EQ(previous - start, 32767) << "the end of the line lies past what a position holds";
}

TEST_F(TextObjectFixture, AHitInALineWiderThanAPositionHoldsLandsOnTheLastCaretThatItTellsApart)
{
    const RUVControlTag tag = kRUVWordWrapStateTag;
    RUVControlData data {};
    data.uValue = kRUVNoAutoWrap;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    constexpr RUVOffset kLength = 20000;
    ASSERT_EQ(Set(std::u16string(kLength, u'm')), noErr);
    const auto caret = [&](RUVOffset inOffset) {
        PxPoint at {};
        EXPECT_EQ(RUVOffsetToPxPoint(fObject, inOffset, &at), noErr);
        return at;
    };
    // The first offset whose caret stands at the limit, where all the later ones stand too.
    const float limit = caret(kLength).x;
    RUVOffset low = 0;
    RUVOffset high = kLength;
    // A binary search: the offsets before low have carets left of the limit, and the one at high
    // stands at the limit. It needs carets that do not go back along the line, which the test
    // before this one checks. A range of 20000 takes at most 15 rounds.
    while (low < high) {
        const RUVOffset middle = low + (high - low) / 2;
        if (caret(middle).x < limit)
            low = middle + 1;
        else
            high = middle;
    }
    const RUVOffset lastApart = low;
    // Keeps the fixed offsets of the list below, from 4000 up, beyond the last caret that can be
    // told apart. If the letters were narrower, those cases would test something else.
    ASSERT_LT(lastApart, RUVOffset { 4000 });
    // Offsets on both sides of the limit are turned into points and back. Up to lastApart the way
    // back gives the same offset; beyond it the carets share one point, so 12345 comes back as
    // lastApart. That is what std::min expresses.
    for (const RUVOffset offset : { lastApart - 100, lastApart - 1, lastApart, lastApart + 1, RUVOffset { 4000 },
             RUVOffset { 12345 }, kLength }) {
        PxPoint at = caret(offset);
        // A caret's point is the top of its line, so one pixel down puts the point clearly inside
        // the line.
        at.y += 1;
        RUVOffset hit = 0;
        EXPECT_EQ(RUVPxPointToOffset(fObject, &at, &hit), noErr) << offset;
        EXPECT_EQ(hit, std::min(offset, lastApart)) << offset;
    }
    // Farther still, nothing holds the point; the offset stored is still the last one told apart.
    PxPoint beyond = caret(kLength);
    beyond.x += 5000;
    beyond.y += 1;
    RUVOffset hit = 0;
    EXPECT_EQ(RUVPxPointToOffset(fObject, &beyond, &hit), kRUVPointOutsideFrameErr);
    EXPECT_EQ(hit, lastApart);
}

TEST_F(TextObjectFixture, LettersOnEitherSideOfAControlCharacterHaveTheirCaretsAndHitsWhereTheyAreDrawn)
{
    // The flag mixed marks the cases in which some letters run against the direction of their
    // line. In these a caret at the edge of a stretch may belong to either neighbour, so fewer of
    // the checks apply.
    const struct {
        std::u16string_view text;
        SInt32 direction;
        const char* what;
        bool mixed = false;
    } cases[] = {
        { u"abc\vxyz", kRUVLeftToRight, "left to right, a vertical tab" },
        { u"abc\u0003xyz", kRUVLeftToRight, "left to right, an enter character" },
        { u"\u05D0\u05D1\u05D2\v\u05D3\u05D4\u05D5", kRUVRightToLeft, "right to left, a vertical tab" },
        { u"\u05D0\u05D1\u05D2\u0003\u05D3\u05D4\u05D5", kRUVRightToLeft, "right to left, an enter character" },
        { u"abc\u0003\u05D0\u05D1\u05D2\u0003xyz", kRUVLeftToRight,
            "left to right, right-to-left letters between enter characters", true },
        { u"\u05D0\u05D1\u05D2\vxyz", kRUVLeftToRight, "left to right, right-to-left letters before a vertical tab",
            true },
        { u"abc\v\u05D0\u05D1\u05D2", kRUVLeftToRight, "left to right, right-to-left letters after a vertical tab",
            true },
        { u"abc\vxyz", kRUVRightToLeft, "right to left, left-to-right letters on either side of a vertical tab", true },
        { u"\u05D0\u05D1\u05D2\vxyz", kRUVRightToLeft, "right to left, left-to-right letters after a vertical tab",
            true },
        { u"\u05D0\u05D1\u05D2\u0003xyz", kRUVRightToLeft,
            "right to left, left-to-right letters after an enter character", true },
        // The terminator after the last control character is a piece of the line that holds no letter.
        { u"abc\vxyz\v\r", kRUVLeftToRight, "left to right, a vertical tab before the terminator" },
        { u"\u05D0\u05D1\u05D2\v\u05D3\u05D4\u05D5\v\r", kRUVRightToLeft,
            "right to left, a vertical tab before the terminator" },
    };
    // A letter's ink may stand a pixel or two inside its advance.
    constexpr int kBearing = 2;
    // The lambda below is made once, before the loop, and reads the current text through this
    // pointer. It is null until the loop sets it, so the lambda may be used only after that.
    const std::u16string_view* text = nullptr;
    const auto readsRightToLeft = [&](size_t inOffset) {
        // The range is the Hebrew block of Unicode, the only right-to-left letters in these cases.
        // Control characters fall outside it and count as left to right here.
        return (*text)[inOffset] >= u'\u0590' && (*text)[inOffset] <= u'\u05FF';
    };
    const auto caret = [&](size_t inOffset) {
        Point point {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(inOffset), &point), noErr);
        return int { point.h };
    };
    for (const auto& c : cases) {
        // A new object for each case, so that the line direction and the colours of the case
        // before do not carry over.
        MakeObject();
        ASSERT_EQ(Set(c.text), noErr);
        text = &c.text;
        const RUVControlTag tag = kRUVLineDirectionTag;
        RUVControlData data {};
        data.sValue = c.direction;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
        for (size_t offset = 0; offset < c.text.size(); ++offset) {
            // Characters below the space are the control characters and terminators; they leave no
            // ink to compare with a caret.
            if (c.text[offset] < u' ')
                continue;
            // The letter is found by its colour: it alone is red and the text around it black, so
            // its columns are known even where the order on screen differs from the order in the
            // text.
            const auto [left, right] =
                InkOf(static_cast<RUVOffset>(offset), static_cast<RUVOffset>(offset + 1), c.text.size());
            ASSERT_LT(left, right) << c.what << ": letter " << offset << " is drawn";
            const int one = caret(offset);
            // The leading side is where reading enters the letter: its left in Latin, its right in
            // Hebrew. It depends on the letter and not on the direction of the line.
            EXPECT_NEAR(one, readsRightToLeft(offset) ? right : left, kBearing)
                << c.what << ": the caret before letter " << offset << " stands at its leading side";
            // Where the letter ends a stretch of one direction in a line of two, the caret after it is the next
            // character's, which may stand at the far side of another stretch.
            const bool endsStretch = offset + 1 >= c.text.size() || c.text[offset + 1] < u' '
                || readsRightToLeft(offset + 1) != readsRightToLeft(offset);
            // In "abc\v" followed by Hebrew, the letter "c" ends its stretch, and the caret after
            // it belongs to the control character, so only its leading caret is checked. "a" and
            // "b" are followed by a letter of their own direction and get both sides checked.
            if (!c.mixed || !endsStretch) {
                const int other = caret(offset + 1);
                // The smaller and the larger of the two carets are used, since for a right-to-left
                // letter the caret after it stands left of the one before it.
                EXPECT_NEAR(std::min(one, other), left, kBearing) << c.what << ": the left caret of letter " << offset;
                EXPECT_NEAR(std::max(one, other), right, kBearing)
                    << c.what << ": the right caret of letter " << offset;
            }
            RUVOffset hit = 0;
            // The middle of a letter is where rounding to its nearer side may go either way, so
            // both of its offsets are right answers. Any other offset means that the click landed
            // on another letter.
            RUVPointToOffset(fObject, Point { 5, static_cast<SInt16>((left + right) / 2) }, &hit);
            EXPECT_TRUE(hit == offset || hit == offset + 1)
                << c.what << ": a click on letter " << offset << " finds " << hit;
        }
    }
}

TEST_F(TextObjectFixture, TheWordsOfARightToLeftLineThatAControlCharacterCutsStandInTheOrderItReads)
{
    // The first word of each text reads first, from the right.
    const struct {
        std::u16string_view text;
        RUVOffset secondWord;
    } cases[] = {
        { u"\u05D0\u05D1\u05D2\v\u05D3\u05D4\u05D5", 4 },
        { u"\u05D0\u05D1\u05D2\u0003\u05D3\u05D4\u05D5", 4 },
        { u"abc\vxyz", 4 },
        { u"\u05D0\u05D1\u05D2\vxyz", 4 },
    };
    for (const auto& c : cases) {
        MakeObject();
        ASSERT_EQ(Set(c.text), noErr);
        const RUVControlTag tag = kRUVLineDirectionTag;
        RUVControlData data {};
        data.sValue = kRUVRightToLeft;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
        // The control character stands at secondWord - 1, so this range is offsets 0 to 3 and
        // leaves it out. The second range starts at 4, just after it.
        const auto first = InkOf(0, c.secondWord - 1, c.text.size());
        const auto second = InkOf(c.secondWord, static_cast<RUVOffset>(c.text.size()), c.text.size());
        ASSERT_LT(first.first, first.second);
        ASSERT_LT(second.first, second.second);
        // The end of a column range is exclusive, so equality means that the words touch without
        // sharing a column. The order must hold for Latin words too, since the pieces follow the
        // direction of the line.
        EXPECT_GE(first.first, second.second) << "the first word stands right of the second in " << c.secondWord;
        EXPECT_LE(first.second, kWidth) << "the line ends at the right edge";
    }
}

TEST_F(TextObjectFixture, TheHighlightOfLettersAfterAControlCharacterLiesUnderThem)
{
    // The offsets select the letters on one side of a control character. In "ab\vcd\vxyz" the
    // range 6 to 9 lies behind two of them, so a width lost or repeated at a piece boundary adds
    // up there.
    const struct {
        std::u16string_view text;
        RUVOffset start, end;
        SInt32 direction = kRUVLeftToRight;
    } cases[] = {
        { u"abc\vxyz", 4, 7 },
        { u"abc\u0003xyz", 4, 7 },
        { u"ab\vcd\vxyz", 6, 9 },
        { u"abc\v\u05D0\u05D1\u05D2", 4, 7 },
        { u"\u05D0\u05D1\u05D2\vxyz", 4, 7 },
        { u"\u05D0\u05D1\u05D2\v\u05D3\u05D4\u05D5", 0, 3, kRUVRightToLeft },
        { u"\u05D0\u05D1\u05D2\v\u05D3\u05D4\u05D5", 4, 7, kRUVRightToLeft },
    };
    // The columns of the line's top row that a selection changes.
    const auto highlighted = [&](RUVOffset inStart, RUVOffset inEnd) {
        const auto topRow = [&](RUVOffset inFrom, RUVOffset inTo) {
            // Without the focus an empty selection draws no caret.
            RUVFocus(fObject, inFrom != inTo);
            RUVSetSelection(fObject, inFrom, inTo);
            Bitmap bitmap(kWidth, kHeight);
            DwContextTranslateCTM(bitmap, 0, kHeight);
            DwContextScaleCTM(bitmap, 1, -1);
            const Rect all { 0, 0, kHeight, kWidth };
            RUVRedraw(fObject, bitmap, &all);
            std::vector<UInt32> row;
            // The bitmap counts its rows from the bottom, so kHeight - 2 is the second row from
            // the top. It lies within the first line, where the highlight reaches.
            for (int x = 0; x < kWidth; ++x)
                row.push_back(bitmap.At(x, kHeight - 2));
            return row;
        };
        const std::vector<UInt32> plain = topRow(0, 0);
        const std::vector<UInt32> selected = topRow(inStart, inEnd);
        std::pair<int, int> columns { kWidth, -1 };
        for (int x = 0; x < kWidth; ++x) {
            // The letters are the same in both drawings, so a column differs only where the
            // selection changed it.
            if (plain[x] != selected[x])
                columns = { std::min(columns.first, x), std::max(columns.second, x + 1) };
        }
        return columns;
    };
    for (const auto& c : cases) {
        MakeObject();
        ASSERT_EQ(Set(c.text), noErr);
        const RUVControlTag tag = kRUVLineDirectionTag;
        RUVControlData data {};
        data.sValue = c.direction;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
        Point start {}, end {};
        ASSERT_EQ(RUVOffsetToPoint(fObject, c.start, &start), noErr);
        ASSERT_EQ(RUVOffsetToPoint(fObject, c.end, &end), noErr);
        const auto [left, right] = highlighted(c.start, c.end);
        ASSERT_LT(left, right) << "a highlight is drawn for " << c.start << ".." << c.end;
        // The two ends are ordered with min and max because in right-to-left text the caret of the
        // start lies right of that of the end, while the columns run from left to right.
        EXPECT_NEAR(left, std::min(start.h, end.h), 1) << c.start << ".." << c.end << " of " << c.text.size();
        EXPECT_NEAR(right, std::max(start.h, end.h), 1) << c.start << ".." << c.end << " of " << c.text.size();
    }
}

// A line cut into pieces by a tab or a control character reads in its direction, piece after piece: right to left,
// its first piece stands at its right end. Each letter is drawn where its leading caret stands (at its left when it
// reads left to right, at its right when it reads right to left, whichever way its line reads), a click on it finds
// it, and the highlight of the letter alone covers it and nothing else.
TEST_F(TextObjectFixture, EachLetterOfALineInPiecesIsDrawnHighlightedAndFoundWhereItsCaretStands)
{
    // The control characters cut these lines into two or three pieces. The pieces that begin with
    // letters of the other direction are the telling ones: their place must follow the line, and
    // the order within them must follow the letters.
    const struct {
        const char* what;
        SInt32 direction;
        std::u16string_view text;
    } cases[] = {
        { "left to right, a tab", kRUVLeftToRight, u"ab\tcd" },
        { "left to right, a vertical tab", kRUVLeftToRight, u"ab\vcd" },
        { "left to right, a piece that begins with Hebrew", kRUVLeftToRight, u"ab\v\u05D0\u05D1\vc" },
        { "right to left, a tab", kRUVRightToLeft, u"\u05D0\u05D1\t\u05D2\u05D3" },
        { "right to left, a vertical tab", kRUVRightToLeft, u"\u05D0\u05D1\v\u05D2\u05D3" },
        { "right to left, a piece that begins with Latin", kRUVRightToLeft, u"\u05D0\u05D1\vab\v\u05D2" },
        { "right to left, a last piece that begins with Latin", kRUVRightToLeft, u"\u05D0\u05D1\vab" },
    };
    // A letter's ink may stand a pixel or two inside its advance.
    constexpr int kBearing = 2;
    using Columns = std::pair<int, int>;
    // Works on a bitmap that has already been drawn, so the same scan serves the red letter and
    // the highlight. Without a match it returns { kWidth, -1 }, which fails the caller's check
    // that left is less than right.
    const auto columnsWhere = [](const Bitmap& inBitmap, auto inTest) {
        Columns columns { kWidth, -1 };
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (inTest(inBitmap.At(x, y)))
                    columns = { std::min(columns.first, x), std::max(columns.second, x + 1) };
            }
        }
        return columns;
    };
    const auto isRed = [](UInt32 inPixel) {
        const int r = (inPixel >> 16) & 0xFF;
        const int g = (inPixel >> 8) & 0xFF;
        return r > 64 && g < r / 2;
    };
    // A highlight pixel is more than half opaque and has some colour. Black letters and their grey
    // edges have three equal channels and are passed over, which is why the letter has to be black
    // again before this test is used.
    const auto isHighlight = [](UInt32 inPixel) {
        const int r = (inPixel >> 16) & 0xFF;
        const int g = (inPixel >> 8) & 0xFF;
        const int b = inPixel & 0xFF;
        return (inPixel >> 24) > 0x80 && !(r == g && g == b);
    };
    const auto redraw = [&](Bitmap& ioBitmap) {
        DwContextTranslateCTM(ioBitmap, 0, kHeight);
        DwContextScaleCTM(ioBitmap, 1, -1);
        const Rect all { 0, 0, kHeight, kWidth };
        RUVRedraw(fObject, ioBitmap, &all);
    };
    const auto colour = [&](const RGBColor& inColour, size_t inStart, size_t inEnd) {
        // The attribute record takes a pointer to changeable data, so the constant colour is
        // copied to a local that lives until the call returns.
        RGBColor copy = inColour;
        RUVTypeAttributes attribute { kRUVColorAttribute, sizeof(RGBColor), { &copy } };
        EXPECT_EQ(RUVSetTypeAttributes(
                      fObject, 1, &attribute, static_cast<RUVOffset>(inStart), static_cast<RUVOffset>(inEnd)),
            noErr);
    };
    const RGBColor black { 0, 0, 0 };
    const RGBColor red { 0xFFFF, 0, 0 };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeObject();
        ASSERT_EQ(Set(c.text), noErr);
        const RUVControlTag tag = kRUVLineDirectionTag;
        RUVControlData data {};
        data.sValue = c.direction;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
        std::vector<Columns> inks;
        for (size_t offset = 0; offset < c.text.size(); ++offset) {
            if (c.text[offset] < u' ')
                continue;
            SCOPED_TRACE(testing::Message() << "letter " << offset);
            colour(black, 0, c.text.size());
            colour(red, offset, offset + 1);
            // Without the focus the picture holds neither a caret nor an active highlight, so the
            // red found is the ink of the letter.
            RUVFocus(fObject, false);
            Bitmap drawn(kWidth, kHeight);
            redraw(drawn);
            const auto [left, right] = columnsWhere(drawn, isRed);
            ASSERT_LT(left, right) << "the letter is drawn";
            inks.push_back({ left, right });
            Point caret {};
            ASSERT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(offset), &caret), noErr);
            const bool readsRightToLeft = c.text[offset] >= u'\u0590' && c.text[offset] <= u'\u05FF';
            EXPECT_NEAR(caret.h, readsRightToLeft ? right : left, kBearing) << "its leading caret";
            RUVOffset hit = 0;
            RUVPointToOffset(fObject, Point { 5, static_cast<SInt16>((left + right) / 2) }, &hit);
            EXPECT_TRUE(hit == offset || hit == offset + 1) << "a click on it finds " << hit;
            // The letter goes back to black before the highlight is looked for: red has unequal
            // channels and would itself be taken for highlight.
            colour(black, 0, c.text.size());
            RUVFocus(fObject, true);
            ASSERT_EQ(
                RUVSetSelection(fObject, static_cast<RUVOffset>(offset), static_cast<RUVOffset>(offset + 1)), noErr);
            Bitmap highlighted(kWidth, kHeight);
            redraw(highlighted);
            const auto [from, to] = columnsWhere(highlighted, isHighlight);
            // Two pairs of bounds close in on each edge. The highlight may stop one pixel short of
            // the ink, and may go beyond it by the bearing of 2 and one pixel of rounding. More
            // than that would mean that it covers a neighbour.
            EXPECT_LE(from, left + 1) << "the highlight covers it";
            EXPECT_GE(to, right - 1) << "the highlight covers it";
            EXPECT_GE(from, left - kBearing - 1) << "the highlight covers nothing left of it";
            EXPECT_LE(to, right + kBearing + 1) << "the highlight covers nothing right of it";
            // Puts the selection back to an empty one at the start, so the next letter is measured
            // without the last one's highlight.
            RUVSetSelection(fObject, 0, 0);
        }
        // Guards the calls of front() below, which need at least one letter. The ranges were
        // stored in the order of the text, so front() is the first letter read.
        ASSERT_FALSE(inks.empty());
        // The first letter begins the line: at its left end left to right, at its right end right to left.
        for (const Columns& ink : inks) {
            if (c.direction == kRUVRightToLeft)
                EXPECT_LE(ink.second, inks.front().second) << "a letter right of the first";
            else
                EXPECT_GE(ink.first, inks.front().first) << "a letter left of the first";
        }
    }
}

TEST_F(TextObjectFixture, AnEditAsksACompositingClientToRedrawOnlyTheChangedLine)
{
    ASSERT_EQ(Set(u"first line\rsecond line\rthird line"), noErr);
    // The invalidation procedure is a plain function pointer, and only a lambda without captures
    // converts to one. The list is therefore static, and it is cleared since it would outlive one
    // run of the test.
    static std::vector<Rect> areas;
    areas.clear();
    fObject->fDozazirudu->SetInvalidationProc([](const Rect* inRect, PxRefCon) { areas.push_back(*inRect); }, 0);
    // Setting the text has already marked an area as invalid. Forgetting it here leaves the area
    // asked for later to come from the inserted letter alone.
    fObject->fDozazirudu->GetDisplayHandler()->ClearInvalidatedArea();
    Fixed width = 0;
    Fixed height = 0;
    ASSERT_EQ(RUVGetLineMetrics(fObject, 1, &width, &height), noErr);
    // "first line" and its return fill offsets 0 to 10, so offset 12 lies in the second line, just
    // after its "s". The edit changes no line break, and the lines below keep their place.
    ASSERT_EQ(Set(u"X", 12, 12), noErr);
    ASSERT_FALSE(areas.empty());
    const Rect& area = areas.back();
    // The area has to be one line high and begin one line down. The lines are equally high, so the
    // height of the second serves for both numbers.
    EXPECT_EQ(area.bottom - area.top, height >> 16);
    EXPECT_EQ(area.top, height >> 16);
}

TEST_F(TextObjectFixture, ATabStopSetAfterTheCaretMovesTheCaretWithItsText)
{
    ASSERT_EQ(Set(u"\tx"), noErr);
    // The caret is put at the place that the new stop will move, before the stop is set. If the
    // object held on to the position of its caret, the old place would come back below.
    ASSERT_EQ(RUVSetSelection(fObject, 1, 1), noErr);
    Point before {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 1, &before), noErr);
    constexpr SInt16 kStop = 120;
    // The first caret must lie well left of the new stop, so that the tab reaches it and its text
    // visibly moves.
    ASSERT_LT(before.h, kStop - 20);
    const RUVControlTag tag = kRUVTabSettingsTag;
    RUVControlData data {};
    data.tabValue = { kStop, kRUVLeftTab, 0 };
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    Point caret {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 1, &caret), noErr);
    // Where the text after the tab now starts: measured with the caret elsewhere.
    ASSERT_EQ(RUVSetSelection(fObject, 0, 0), noErr);
    Point text {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 1, &text), noErr);
    EXPECT_GE(text.h, kStop - 2);
    EXPECT_EQ(caret.h, text.h);
}

TEST_F(TextObjectFixture, ACaretAroundAPictureAfterATabStandsAtThePicturesDrawnEdges)
{
    // With the picture inserted at 2, the offsets are "a", the tab, the picture and "y". The
    // carets at 2 and 3 are then the two sides of the picture's place.
    ASSERT_EQ(Set(u"a\ty"), noErr);
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 2, 2), noErr);
    ASSERT_EQ(RUVSetSelection(fObject, 0, 0), noErr);
    Point before {}, after {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, 2, &before), noErr);
    ASSERT_EQ(RUVOffsetToPoint(fObject, 3, &after), noErr);

    Bitmap bitmap(kWidth, kHeight);
    DwContextTranslateCTM(bitmap, 0, kHeight);
    DwContextScaleCTM(bitmap, 1, -1);
    const Rect all { 0, 0, kHeight, kWidth };
    RUVRedraw(fObject, bitmap, &all);
    constexpr UInt32 kRed = 0xFFFF0000;
    int redLeft = kWidth, redRight = -1;
    // Columns are the outer loop and run from left to right, so the last assignment to redRight is
    // the rightmost red column. It is inclusive, which is why 1 is added to it in the comparison
    // below.
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            if (bitmap.At(x, y) == kRed) {
                redLeft = std::min(redLeft, x);
                redRight = x;
            }
        }
    }
    ASSERT_GE(redRight, redLeft) << "the picture is drawn";
    // The picture's place holds its selection margin on both sides.
    const int margin = redLeft - before.h;
    EXPECT_GE(margin, 0);
    EXPECT_LE(margin, 3);
    // The gap at the right must be the same as at the left. A caret that ignored the tab, or
    // placed the picture's width wrongly, would make the two differ.
    EXPECT_EQ(after.h - (redRight + 1), margin);
}

namespace {

/// What a redraw of the whole object leaves in each column: the red picture's first and last column ((-1, -1)
/// without it), and the columns that dark letters ink.
struct PictureAndLetters {
    std::pair<int, int> picture { -1, -1 };
    // Parentheses, not braces: they make a vector of kWidth entries, all false, where braces would
    // list its elements.
    std::vector<bool> letters = std::vector<bool>(kWidth);
};

PictureAndLetters Drawn(RUVObject inObject)
{
    Bitmap bitmap(kWidth, kHeight);
    DwContextTranslateCTM(bitmap, 0, kHeight);
    DwContextScaleCTM(bitmap, 1, -1);
    const Rect all { 0, 0, kHeight, kWidth };
    RUVRedraw(inObject, bitmap, &all);
    constexpr UInt32 kRed = 0xFFFF0000;
    // Dark means more than half opaque with red, green and blue in their lower half. The picture
    // fails on its red channel, so it is not counted as a letter.
    const auto dark = [](UInt32 inPixel) {
        const auto channel = [inPixel](int inShift) { return (inPixel >> inShift) & 0xFF; };
        return channel(24) > 0x80 && channel(16) < 0x80 && channel(8) < 0x80 && channel(0) < 0x80;
    };
    PictureAndLetters drawn;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            const UInt32 pixel = bitmap.At(x, y);
            if (pixel == kRed) {
                // -1 stands for not found yet. Columns are visited from left to right, so the
                // first one is kept and the second moves on to the last. Unlike the pairs of
                // ColumnsDrawn, this range includes its last column.
                drawn.picture.first = drawn.picture.first < 0 ? x : drawn.picture.first;
                drawn.picture.second = x;
            }
            // The flag is only ever raised: one dark pixel in any row marks the whole column.
            drawn.letters[static_cast<size_t>(x)] = drawn.letters[static_cast<size_t>(x)] || dark(pixel);
        }
    }
    return drawn;
}

}

TEST_F(TextObjectFixture, APictureIsDrawnInItsPlaceBetweenItsLettersAndAgainThereOverAHighlight)
{
    // The picture takes the way of the letters around it, or of its paragraph where they read both ways.
    const struct {
        std::u16string_view text;
        RUVOffset picture;
    } cases[] = {
        { u"HHHH", 2 },
        { u"\u05D0\u05D1\u05D2\u05D3", 2 },
        { u"HH\u05D0\u05D1\u05D2\u05D3HH", 4 },
        { u"HH\u05D0\u05D1HH", 4 },
        { u"\u05D0\u05D1HH\u05D2\u05D3", 2 },
        { u"\u05D0\u05D1HH\u05D2\u05D3", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "picture at " << c.picture << " of " << c.text.size());
        MakeObject();
        ASSERT_EQ(Set(c.text), noErr);
        ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, c.picture, c.picture), noErr);
        const PictureAndLetters unselected = Drawn(fObject);
        // The loop below needs this: without a picture its range is -1 to -1, and -1 would be used
        // as an index.
        ASSERT_GE(unselected.picture.first, 0) << "the picture is drawn";
        for (int x = unselected.picture.first; x <= unselected.picture.second; ++x)
            EXPECT_FALSE(unselected.letters[static_cast<size_t>(x)]) << "a letter under the picture at " << x;
        // The highlight is drawn in its active form once the object has the focus, so this comes
        // before the second drawing.
        RUVFocus(fObject, true);
        // The picture is redrawn over the highlight of the letters around it, where the text put it.
        ASSERT_EQ(RUVSetSelection(fObject, c.picture - 1, c.picture + 2), noErr);
        // The selection reaches from the letter before the picture to the letter after it; for a
        // picture at 2 that is 1 to 4. Its columns must be the same as without a selection, so
        // both ways of drawing have to agree on its place.
        EXPECT_EQ(Drawn(fObject).picture, unselected.picture);
    }
}

TEST_F(TextObjectFixture, APictureAmongLettersOfEitherDirectionIsDrawnBetweenItsCaretsAndAClickNearAnEdgeFindsThatEdge)
{
    // The picture stands at offset 4 of each text.
    const struct {
        std::u16string_view text;
        SInt32 direction;
        const char* what;
    } cases[] = {
        { u"abc xyz", kRUVLeftToRight, "among left-to-right letters" },
        { u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5", kRUVLeftToRight, "among right-to-left letters" },
        { u"\u05E9\u05DC\u05D5 x \u0645\u0631\u062D\u0628\u0627", kRUVLeftToRight,
            "between right-to-left words of different widths" },
        { u"ab \u05D0\u05D1\u05D2 \u05D3 cd", kRUVLeftToRight, "in a right-to-left stretch of a longer line" },
        { u"abc xyz", kRUVRightToLeft, "among left-to-right letters in a right-to-left line" },
        { u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5\u05D6\u05D7\u05D8", kRUVRightToLeft,
            "among right-to-left letters in a right-to-left line" },
    };
    constexpr RUVOffset kPicture = 4;
    constexpr UInt32 kBlue = 0xFF0000FF;
    // Only the horizontal place is needed, as the texts fit on a single line.
    const auto caret = [&](RUVOffset inOffset) {
        Point point {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, inOffset, &point), noErr);
        return int { point.h };
    };
    // The offset starts at a value that no caller expects, so a call that stored nothing would
    // fail the checks. The status is left aside, and the offset is what counts.
    const auto hit = [&](int inH) {
        RUVOffset offset = -1;
        RUVPointToOffset(fObject, Point { 5, static_cast<SInt16>(inH) }, &offset);
        return offset;
    };
    for (const auto& c : cases) {
        MakeObject();
        std::u16string text(c.text);
        // The character at offset 4 gives up its place to the picture: "abc xyz" becomes "abc yz",
        // and the picture goes in between the space and the "y". The offsets of the others stay as
        // they are in the table.
        text.erase(kPicture, 1);
        ASSERT_EQ(Set(text), noErr);
        const RUVControlTag tag = kRUVLineDirectionTag;
        RUVControlData data {};
        data.sValue = c.direction;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
        ASSERT_EQ(RUVSetData(fObject, 'PNGf', kBluePNG, sizeof kBluePNG, kPicture, kPicture), noErr);
        // The caret before the picture is its left edge among left-to-right letters and its right
        // edge among right-to-left ones. Taking the smaller and the larger gives the edges without
        // knowing which applies.
        const int before = caret(kPicture);
        const int after = caret(kPicture + 1);
        const int left = std::min(before, after);
        const int right = std::max(before, after);

        Bitmap bitmap(kWidth, kHeight);
        DwContextTranslateCTM(bitmap, 0, kHeight);
        DwContextScaleCTM(bitmap, 1, -1);
        const Rect all { 0, 0, kHeight, kWidth };
        RUVRedraw(fObject, bitmap, &all);
        int blueLeft = kWidth, blueRight = -1;
        for (int x = 0; x < kWidth; ++x) {
            for (int y = 0; y < kHeight; ++y) {
                if (bitmap.At(x, y) == kBlue) {
                    blueLeft = std::min(blueLeft, x);
                    blueRight = x;
                }
            }
        }
        ASSERT_GE(blueRight, blueLeft) << c.what << ": the picture is drawn";
        EXPECT_GE(blueLeft, left) << c.what << ": the picture is drawn right of its left caret";
        // The comparison is strict because blueRight is a column that holds ink, while the right
        // caret stands on the edge after the last column.
        EXPECT_LT(blueRight, right) << c.what << ": the picture is drawn left of its right caret";

        const RUVOffset nearLeft = hit(left + 1);
        const RUVOffset nearRight = hit(right - 1);
        EXPECT_TRUE(nearLeft == kPicture || nearLeft == kPicture + 1) << c.what << ": finds " << nearLeft;
        EXPECT_TRUE(nearRight == kPicture || nearRight == kPicture + 1) << c.what << ": finds " << nearRight;
        // The offset found is turned back into a caret, which must be the edge that was clicked.
        // Among right-to-left letters the left edge belongs to the offset after the picture, so a
        // fixed offset could not be expected here.
        EXPECT_EQ(caret(nearLeft), left) << c.what << ": a click just inside the left edge";
        EXPECT_EQ(caret(nearRight), right) << c.what << ": a click just inside the right edge";
        // Away from its edges the picture is hit as a whole, and found at its start.
        for (const int h : { left + 4, (left + right) / 2, right - 4 })
            EXPECT_EQ(hit(h), kPicture) << c.what << ": a click on the picture at " << h - left;
    }
}

// An image wider than the frame goes on a line of its own, where it is drawn narrower by what overflows; a wider frame
// gives it back its own width.
TEST_F(TextObjectFixture, AnImageWiderThanItsFrameStandsAloneOnALineAndIsNarrowedToIt)
{
    constexpr SInt16 kNarrow = 100;
    constexpr int kImageWidth = 160;
    // The box of an object holds a margin on each side for its selection frame.
    constexpr int kMargin = 2;
    constexpr UInt32 kBlue = 0xFF0000FF;
    // The frame is 100 pixels wide and the image 160, so the image cannot fit, with or without the
    // text before it.
    MakeObject(PxRect { { 0, 0 }, { kNarrow, kHeight } });
    ASSERT_EQ(Set(u"ab "), noErr);
    constexpr RUVOffset kImage = 3;
    // Offset 3 is the end of "ab ", so the image follows text on its line and has to break away
    // from it.
    ASSERT_EQ(RUVSetData(fObject, 'PNGf', kWideBluePNG, sizeof kWideBluePNG, kImage, kImage), noErr);
    const auto caret = [&](RUVOffset inOffset) {
        Point point {};
        EXPECT_EQ(RUVOffsetToPoint(fObject, inOffset, &point), noErr);
        return point;
    };
    const auto blueColumns = [&] { return ColumnsDrawn([](UInt32 inPixel) { return inPixel == kBlue; }); };
    EXPECT_EQ(Lines(), 2u) << "the line that holds text breaks before the image";
    EXPECT_GT(caret(kImage).v, caret(0).v);
    EXPECT_EQ(caret(kImage).h, 0);
    EXPECT_EQ(caret(kImage + 1).h, kNarrow) << "the image's box is as wide as the line";
    // The box fills the line from 0 to 100 and the margin of 2 comes off on both sides, so blue is
    // expected from column 2 up to, but not including, column 98.
    EXPECT_EQ(blueColumns(), std::make_pair(kMargin, kNarrow - kMargin));

    RUVResizeFrame(fObject, kWidth, kHeight, 0);
    EXPECT_EQ(Lines(), 1u);
    // In the wider frame the image has its own width back: 160 and two margins of 2 make a box of
    // 164. The width it was narrowed to may not have replaced the stored one.
    EXPECT_EQ(caret(kImage + 1).h - caret(kImage).h, kImageWidth + 2 * kMargin);
    const int left = caret(kImage).h + kMargin;
    EXPECT_EQ(blueColumns(), std::make_pair(left, left + kImageWidth));
}

TEST_F(TextObjectFixture, ALongDocumentShowsItsEnd)
{
    std::u16string text;
    for (int line = 0; line < 200; ++line)
        text += u"a line of text\n";
    ASSERT_EQ(Set(text), noErr);
    // Setting the selection at the end is what brings the end into view; no scroll is asked for.
    ASSERT_EQ(RUVSetSelection(fObject, kRUVEndOffset, kRUVEndOffset), noErr);
    // The last line of text; the empty line after the final line feed holds no character.
    Point end {};
    // The offset is that of the last line feed, which belongs to the last line that has text. Its
    // position is relative to the view, so lying between 0 and the height means that it can be
    // seen.
    ASSERT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(text.size() - 1), &end), noErr);
    EXPECT_GE(end.v, 0);
    EXPECT_LT(end.v, kHeight);
}

TEST_F(TextObjectFixture, ARedrawWithoutAContextOrIntoAnEmptyRectangleIsReportedAndDrawsNothing)
{
    ASSERT_EQ(Set(u"some text"), noErr);
    Bitmap bitmap(kWidth, kHeight);
    const Rect all { 0, 0, kHeight, kWidth };
    // Top equals bottom and left equals right, which makes the rectangle empty although its corner
    // lies inside the view.
    const Rect empty { 10, 10, 10, 10 };
    const ReportLog reports;
    RUVRedraw(fObject, nullptr, &all);
    RUVRedraw(fObject, bitmap, &empty);
    // Both refused calls must report, in the order they were made. The size is asserted first
    // because the entries are then read by index.
    ASSERT_EQ(reports.Reports().size(), 2U);
    EXPECT_EQ(reports.Reports()[0].text, "Plexa: iDwContextRef != NULL");
    EXPECT_EQ(reports.Reports()[1].text, "Plexa: !EmptyRect( iRedrawRect )");
    for (const auto& report : reports.Reports())
        EXPECT_EQ(report.label, "EXIT");
    EXPECT_TRUE(DwRectIsNull(bitmap.Inked()));
}

TEST_F(TextObjectFixture, ARedrawInksOnlyTheLinesOfItsRectangleTheRightWayUp)
{
    ASSERT_EQ(Set(u"first line\rsecond line\rthird line"), noErr);
    Fixed width = 0;
    Fixed height = 0;
    ASSERT_EQ(RUVGetLineMetrics(fObject, 0, &width, &height), noErr);
    // The shift drops the fraction of the fixed-point height and leaves whole pixels for the
    // rectangle.
    const SInt16 lineHeight = static_cast<SInt16>(height >> 16);
    Bitmap bitmap(kWidth, kHeight);
    // As a view's context: from the top down.
    DwContextTranslateCTM(bitmap, 0, kHeight);
    DwContextScaleCTM(bitmap, 1, -1);
    // Rect lists top, left, bottom and right, so this is the band from one line height to two,
    // across the full width.
    const Rect secondLine { lineHeight, 0, static_cast<SInt16>(2 * lineHeight), kWidth };
    RUVRedraw(fObject, bitmap, &secondLine);
    const DwRect ink = bitmap.Inked();
    ASSERT_FALSE(DwRectIsNull(ink));
    // The bitmap's device space runs upwards: the second line lies one line below the top.
    const float top = kHeight - (ink.origin.y + ink.size.height);
    const float bottom = kHeight - ink.origin.y;
    // One pixel of tolerance on each side allows for smoothed edges and for the dropped fraction.
    // Were the drawing upside down or the clip ignored, the ink would lie in another band.
    EXPECT_GE(top, lineHeight - 1);
    EXPECT_LE(bottom, 2 * lineHeight + 1);
    // The ink has to be as wide as a few letters, so that a stray mark within the band does not
    // pass for the line.
    EXPECT_GT(ink.size.width, 20);
}

namespace {

constexpr SInt16 kViewWidth = 200;
constexpr SInt16 kViewHeight = 100;

/// Gives the object as many short lines as its view holds whole, so that the last one ends near the view's bottom;
/// the height of a line.
int FillTheView(RUVObject inObject)
{
    // The text is set twice: one line first, to learn its height, then as many as fit. With a
    // height of 15 a view of 100 takes 100 / 15 = 6 lines, which fill 90 pixels and leave 10 below
    // the last.
    const std::u16string_view kLine = u"xxxxxxxx";
    const auto set = [inObject](std::u16string_view inText) {
        return RUVSetData(inObject, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset);
    };
    Fixed width = 0;
    Fixed height = 0;
    // A height below one pixel would become 0 after the shift and then divide the view's height.
    // The function returns 0 for this as for a failed call, and the callers assert that the result
    // is greater than 0.
    if (set(kLine) != noErr || RUVGetLineMetrics(inObject, 0, &width, &height) != noErr || height < (1 << 16))
        return 0;
    const int lineHeight = height >> 16;
    std::u16string text(kLine);
    for (int line = 1; line < kViewHeight / lineHeight; ++line)
        text.append(u"\r").append(kLine);
    return set(text) == noErr ? lineHeight : 0;
}

/// A context whose rows run down from the top of its device, as a window's or a view's.
void TurnDown(DwContextRef inContext, SInt16 inHeight)
{
    // Sends y to inHeight - y. Applied twice, the second flip undoes the first and only a shift
    // remains, which one of the tests below uses.
    DwContextTranslateCTM(inContext, 0, inHeight);
    DwContextScaleCTM(inContext, 1, -1);
}

}

TEST_F(TextObjectFixture, AViewAwayFromItsContextsOriginIsRedrawnWholeToItsLastLineAndNoFurther)
{
    constexpr UInt32 kRed = 0xFFFF0000;
    struct Place {
        SInt16 left;
        SInt16 top;
    };
    // Inset in its context, as a field in a window, and partly above and left of it, as a view scrolled away.
    for (const Place place : { Place { 20, 30 }, Place { -20, -30 } }) {
        SCOPED_TRACE(testing::Message() << "a view at " << place.left << ", " << place.top);
        MakeObject(
            PxRect { { static_cast<float>(place.left), static_cast<float>(place.top) }, { kViewWidth, kViewHeight } });
        const int lineHeight = FillTheView(fObject);
        ASSERT_GT(lineHeight, 0);
        // A solid background makes every pixel that the view covers visible, so the inked area
        // shows the extent of the view and not just that of its letters.
        RUVBackground background {};
        background.bgType = kRUVBackgroundColorType;
        background.bg.color = RGBColor { 0xFFFF, 0, 0 };
        ASSERT_EQ(RUVSetBackground(fObject, &background), noErr);

        Bitmap bitmap(kWidth, kHeight);
        TurnDown(bitmap, kHeight);
        // The rectangle reaches beyond the view on all four sides, so it is the view that has to
        // bound what is drawn.
        const Rect everywhere { static_cast<SInt16>(-kHeight), static_cast<SInt16>(-kWidth), kHeight, kWidth };
        RUVRedraw(fObject, bitmap, &everywhere);
        // Rows counted from the top, as the view's.
        const auto at = [&bitmap](int inX, int inRow) { return bitmap.At(inX, kHeight - 1 - inRow); };

        // Only the part of the view inside the bitmap can be seen. For the place -20, -30 the view
        // runs from there to 180 across and 70 down, so the visible part starts at 0, 0.
        const int left = std::max<int>(place.left, 0);
        const int top = std::max<int>(place.top, 0);
        const int right = place.left + kViewWidth;
        const int bottom = place.top + kViewHeight;
        const DwRect ink = bitmap.Inked();
        // The view's rows count down and the bitmap's count up, so the view's bottom becomes the
        // lower edge of the expected rectangle, kHeight - bottom.
        EXPECT_TRUE(DwRectEqualToRect(ink, DwRectMake(left, kHeight - bottom, right - left, bottom - top)))
            << "inked from " << ink.origin.x << ", " << kHeight - (ink.origin.y + ink.size.height) << " to "
            << ink.origin.x + ink.size.width << ", " << kHeight - ink.origin.y;
        for (int row = top; row < bottom; ++row)
            ASSERT_NE(at(right - 1, row), 0U) << "the background of row " << row;
        bool lastLine = false;
        // The search starts at the top of the last whole line. With lines of 15 in a view of 100,
        // 10 rows are left over, so it begins 10 + 15 = 25 rows above the bottom. A pixel that is
        // neither background nor empty belongs to a letter.
        for (int row = bottom - kViewHeight % lineHeight - lineHeight; row < bottom && !lastLine; ++row) {
            for (int x = left; x < right && !lastLine; ++x)
                lastLine = at(x, row) != kRed && at(x, row) != 0;
        }
        EXPECT_TRUE(lastLine) << "the last line's text";
    }
}

// The clip bound that a client asks for lies where the view does; the caret blinks only within it.
TEST(TextObjectWithoutAPort, TheCaretBlinksOnTheLastLineOfAViewAwayFromTheOriginOfTheContextItWasGiven)
{
    const PxRect frame { { 20, 30 }, { kViewWidth, kViewHeight } };
    constexpr SInt16 kTop = 30;
    constexpr SInt16 kMiddle = kTop + kViewHeight / 2;
    constexpr SInt16 kBottom = kTop + kViewHeight;
    // An empty optional means that the clip control is not given at all, which differs from giving
    // an empty rectangle.
    struct Case {
        const char* bound;
        std::optional<Rect> clip;
        bool shown;
    };
    const Case cases[] = {
        { "none", std::nullopt, true },
        { "the lower half", Rect { kMiddle, 20, kBottom, 20 + kViewWidth }, true },
        { "the upper half", Rect { kTop, 20, kMiddle, 20 + kViewWidth }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a clip bound: " << c.bound);
        RUVObject object = nullptr;
        ASSERT_EQ(RUVCreateObject(&frame, kRUVAlwaysWrapAtViewEdgeMask, &object), noErr);
        // The object is deleted however the loop's body is left, including by a failing ASSERT,
        // which returns from the test. It is declared before the bitmap, so the bitmap, whose
        // context the object was given, is destroyed first.
        const std::unique_ptr<OpaqueRUVObject, decltype(&RUVDeleteObject)> owner(object, RUVDeleteObject);
        const int lineHeight = FillTheView(object);
        ASSERT_GT(lineHeight, 0);
        Bitmap bitmap(kWidth, kHeight);
        // The engine draws upwards from the bottom of its view.
        TurnDown(bitmap, kHeight);
        // This second turn cancels the flip of the first and leaves a shift: a point at y lands at
        // kHeight - kViewHeight + y, still counted upwards. The context's origin is thus the lower
        // left corner of a view placed at the top of the bitmap.
        TurnDown(bitmap, kViewHeight);
        Rect clip = c.clip.value_or(Rect {});
        const RUVControlTag tags[] = { kRUVLayoutDrawingContextTag, kRUVClipBoundTag };
        RUVControlData values[2] {};
        values[0].pointerValue = static_cast<DwContextRef>(bitmap);
        values[1].pointerValue = &clip;
        // The count decides how many of the tags are read. Without a bound it is 1, and the empty
        // rectangle behind the second value is not passed on.
        ASSERT_EQ(RUVSetRUVObjectControls(object, false, c.clip ? 2 : 1, tags, values), noErr);
        // The caret goes to the end of the last line, which lies in the lower half of the view:
        // inside the second clip and outside the third.
        ASSERT_EQ(RUVSetSelection(object, kRUVEndOffset, kRUVEndOffset), noErr);
        // Such an object cannot take the focus through the interface; its caret blinks on the object's own timer.
        object->fDozazirudu->Focus(true, true);
        object->InstallIdleProcedure();
        // GetCaretTime answers in ticks, of which there are 60 in a second, while the event loop
        // below takes seconds.
        const double blink = GetCaretTime() / 60.0;
        // Wiped after every blink, the context shows only what the timer drew: the caret again, after it went off.
        DwRect caret = DwRectNull;
        // The caret alternates between shown and hidden, so a single wait might catch it going
        // off. Up to three waits are made, and the loop ends as soon as one leaves ink.
        for (int blinks = 0; blinks < 3 && DwRectIsNull(caret); ++blinks) {
            // The rectangle is much larger than the bitmap, so it covers the bitmap whatever shift
            // the context's transform holds.
            DwContextClearRect(bitmap, DwRectMake(-kWidth, -kHeight, 3 * kWidth, 3 * kHeight));
            // Running the loop a little longer than one blink gives the timer the chance to fire;
            // nothing else in this test would draw the caret.
            RunCurrentEventLoop(blink + 0.05);
            caret = bitmap.Inked();
        }
        if (!c.shown) {
            EXPECT_TRUE(DwRectIsNull(caret)) << "a caret outside the bound";
            continue;
        }
        ASSERT_FALSE(DwRectIsNull(caret)) << "the caret is drawn again";
        // The lines are stacked from the top of the frame. With a line height of 15 there are 6,
        // and the last one begins at 30 + 5 * 15 = 105.
        const int lastLineTop = frame.origin.y + (kViewHeight / lineHeight - 1) * lineHeight;
        EXPECT_GE(kHeight - (caret.origin.y + caret.size.height), lastLineTop);
        EXPECT_LE(kHeight - caret.origin.y, lastLineTop + lineHeight + 1);
    }
}

TEST(TextObjectInAPort, EditsRedrawInThePortAndMoveWhatFollows)
{
    constexpr Rect kBounds { 0, 0, kHeight, kWidth };
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &kBounds, nullptr, nullptr, 0), noErr);
    {
        const PixMapHandle pixels = GetGWorldPixMap(world);
        // All bits set is white in a 32-bit world. The size comes from the row bytes and not from
        // the width, because rows may be padded.
        std::memset(GetPixBaseAddr(pixels), 0xFF, static_cast<size_t>(GetPixRowBytes(pixels)) * kHeight);
    }
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(world);
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, kRUVAlwaysWrapAtViewEdgeMask, &object), noErr);
    CDozazirudu* engine = object->fDozazirudu;
    engine->SetTextPort(world);
    engine->GetDisplayHandler()->SetViewRect(kBounds);
    // Counts the rows that hold at least one dark pixel, judged by a single channel byte whose top
    // bit is clear. The number grows with the lines of text on show, which is all that the
    // comparisons below need.
    auto inkedRows = [world] {
        const PixMapHandle pixels = GetGWorldPixMap(world);
        const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels));
        const SInt32 rowBytes = GetPixRowBytes(pixels);
        int rows = 0;
        for (int y = 0; y < kHeight; ++y) {
            bool inked = false;
            for (int x = 0; x < kWidth && !inked; ++x)
                inked = (base[y * rowBytes + 4 * x + 1] & 0x80) == 0;
            rows += inked ? 1 : 0;
        }
        return rows;
    };
    const std::u16string text = u"first line\rsecond line\rthird line";
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    const int before = inkedRows();
    EXPECT_GT(before, 0);
    // A new line in the middle pushes the rest down; deleting it brings them back.
    ASSERT_EQ(RUVSetData(object, 'utxt', u"\rnew", 4 * sizeof(char16_t), 10, 10), noErr);
    // The return goes in at offset 10, before the one that ends the first line, so "new" becomes a
    // line of its own and the lines after it have to be drawn further down.
    EXPECT_GT(inkedRows(), before);
    // A null pointer with a size of 0 removes the range. The 4 units put in at 10 end at 14, so
    // this restores the text exactly, and any row left inked by the pushed-down lines would change
    // the count.
    ASSERT_EQ(RUVSetData(object, 'utxt', nullptr, 0, 10, 14), noErr);
    EXPECT_EQ(inkedRows(), before);
    RUVDeleteObject(object);
    // The old port becomes current again before the world is disposed of, so that the current port
    // is never one that no longer exists.
    SetPort(saved);
    DisposeGWorld(world);
}

TEST(TextObjectInAPort, AnEditInAnAttachedWorldLeavesWhatAFullRedrawWould)
{
    constexpr Rect kBounds { 0, 0, kHeight, kWidth };
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &kBounds, nullptr, nullptr, 0), noErr);
    const PixMapHandle pixels = GetGWorldPixMap(world);
    const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels));
    const size_t size = static_cast<size_t>(GetPixRowBytes(pixels)) * kHeight;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(world);
    // Fills the world with a grey byte before drawing, so a place that the object fails to paint
    // keeps the filling and shows. The pixels are returned as a copy, because the next drawing
    // overwrites them.
    const auto drawAll = [&](RUVObject inObject) {
        std::memset(GetPixBaseAddr(pixels), 0x40, size);
        RUVDraw(inObject, nullptr);
        return std::vector<UInt8>(base, base + size);
    };
    // The text's lines take 6 offsets each, return included. Deleting 0 to 6 removes the first
    // line whole and moves up the rest; replacing 2 to 9 joins the start of the first line to the
    // end of the second, as "liQ", "R" and "Se2".
    const struct {
        const char* name;
        std::u16string text;
        RUVOffset start, end;
    } cases[] = {
        { "a character", u"X", 3, 3 },
        { "a return", u"\r", 3, 3 },
        { "a deleted line", u"", 0, 6 },
        { "a replace across lines", u"Q\rR\rS", 2, 9 },
    };
    for (const auto& c : cases) {
        RUVObject object = nullptr;
        ASSERT_EQ(RUVCreateObject(nullptr, 0, &object), noErr);
        // Attaching gives the object a drawing context over the world's own pixels.
        ASSERT_EQ(RUVAttachObjectToWindow(object, world, false), noErr);
        const std::u16string text = u"line1\rline2\rline3\rline4";
        ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        // Its result is not needed: it brings the world to a fully drawn state, from which the
        // edit then repaints only what it thinks has changed.
        drawAll(object);
        ASSERT_EQ(RUVSetData(object, 'utxt', c.text.data(), c.text.size() * sizeof(char16_t), c.start, c.end), noErr);
        // The copy has to be taken now, since drawAll paints over the same pixels. Any difference
        // is something that the edit left undrawn or failed to erase.
        const std::vector<UInt8> edited(base, base + size);
        EXPECT_TRUE(edited == drawAll(object)) << c.name;
        RUVDeleteObject(object);
    }
    SetPort(saved);
    DisposeGWorld(world);
}

TEST(TextObjectInAPort, PartOfTheTextDrawsQuietlyAfterAScrollWhileDrawingWasOff)
{
    // The log is made before the object, so a report from any step of the test counts, including
    // its creation.
    const ReportLog log;
    constexpr Rect kBounds { 0, 0, kHeight, kWidth };
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &kBounds, nullptr, nullptr, 0), noErr);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(world);
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, kRUVAlwaysWrapAtViewEdgeMask, &object), noErr);
    object->fDozazirudu->SetTextPort(world);
    CDozaziruduDisplay* display = object->fDozazirudu->GetDisplayHandler();
    display->SetViewRect(kBounds);
    // Sixty short lines, 300 characters in all, make a text long enough to scroll. The 40
    // characters drawn below are the first eight lines.
    std::u16string lines;
    for (int line = 0; line < 60; ++line)
        lines += u"line\r";
    ASSERT_EQ(RUVSetData(object, 'utxt', lines.data(), lines.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    // Scrolled while nothing can be drawn, then scrolled where everything can; neither is drawn in full after.
    display->DisableDrawing();
    TLongPoint down(-30, 0);
    // The same amount is scrolled twice, once with drawing off and once with it on, and each time
    // a part of the text is drawn right after, without a full redraw in between.
    display->Scroll(&down);
    display->EnableDrawing();
    display->DrawChars(0, 40, 0);
    display->Scroll(&down);
    display->DrawChars(0, 40, 0);
    // An empty list means that no report at all is accepted.
    log.ExpectOnly({});
    RUVDeleteObject(object);
    SetPort(saved);
    DisposeGWorld(world);
}

namespace {

/// The pixels of a port of the objects' size; the current port is put back.
std::vector<UInt32> PixelsOf(GrafPtr inPort)
{
    // ColorsIn is given just a rectangle and reads from the current port, so the port has to be
    // switched for the call. Putting it back lets a caller read pixels without disturbing what it
    // set up.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(inPort);
    const std::vector<UInt32> pixels = PortTest::ColorsIn(Rect { 0, 0, kHeight, kWidth });
    SetPort(saved);
    return pixels;
}

bool AllWhite(const std::vector<UInt32>& inPixels)
{
    // An empty list would count as white too, so the tests first assert that a drawing of the text
    // is not white before they rely on this.
    return std::all_of(inPixels.begin(), inPixels.end(), [](UInt32 inPixel) { return inPixel == PortTest::kWhite; });
}

/// A white port of the objects' size that an object is bound to: an offscreen world, or the port of a window.
struct OwnPort {
    explicit OwnPort(bool inWindow)
    {
        if (inWindow) {
            const Rect bounds { 100, 100, 100 + kHeight, 100 + kWidth };
            // Without a grow box, which the object would draw in its own window alone.
            CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window);
        }
        // Clear makes this port the current one and does not put the former back. The tests
        // therefore save the current port before they construct an OwnPort, and restore it before
        // the OwnPort is destroyed.
        Clear();
    }
    ~OwnPort()
    {
        if (window != nullptr)
            DisposeWindow(window);
    }
    // The destructor disposes of the window, so a copy would dispose of the same window a second
    // time.
    OwnPort(const OwnPort&) = delete;
    OwnPort& operator=(const OwnPort&) = delete;

    // The window decides: when there is one its port is used, and the world, which is made in
    // either case, stays idle.
    GrafPtr Port() const { return window != nullptr ? GrafPtr(GetWindowPort(window)) : GrafPtr(world.port.Get()); }
    void Clear() const
    {
        SetPort(Port());
        const Rect all { 0, 0, kHeight, kWidth };
        EraseRect(&all);
    }
    /// A new object bound to the port, drawing the text given; null when it could not be made.
    RUVObject Bind(std::u16string_view inText) const
    {
        // A window is handed over when the object is created, whereas a world is attached to an
        // object that already exists. Both paths end in an object that draws in Port().
        RUVObject object = nullptr;
        const OSStatus made = window != nullptr
            ? RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr)
            : RUVCreateObject(nullptr, 0, &object);
        if (made != noErr)
            return nullptr;
        if ((window == nullptr && RUVAttachObjectToWindow(object, Port(), false) != noErr)
            || RUVSetData(object, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset) != noErr) {
            // When a later step fails the object is deleted here, so null means that nothing is
            // left for the caller to delete. An object that is returned belongs to the caller.
            RUVDeleteObject(object);
            return nullptr;
        }
        return object;
    }

    const PortTest::World world { kWidth, kHeight };
    // Null means that the port is the world's; Port, Bind and the destructor all decide by it.
    WindowRef window = nullptr;
};

}

TEST(TextObjectDrawnInAnotherPort, TheTextDrawsThereAsInItsOwnPortWhichStaysAsItWas)
{
    GrafPtr saved = nullptr;
    GetPort(&saved);
    for (const bool inWindow : { false, true }) {
        SCOPED_TRACE(inWindow ? "bound to a window" : "bound to a world");
        const OwnPort own(inWindow);
        RUVObject object = own.Bind(u"first line\rsecond line");
        ASSERT_NE(object, nullptr);
        RUVDraw(object, nullptr);
        const std::vector<UInt32> drawn = PixelsOf(own.Port());
        // A blank reference would make the comparisons below succeed without any text drawn, so
        // the test stops here if there is none.
        ASSERT_FALSE(AllWhite(drawn));
        // The own port is wiped before the text is drawn elsewhere, so anything that leaks into it
        // shows up against white.
        own.Clear();
        const PortTest::World elsewhere(kWidth, kHeight);
        // The own port is made current just before the call, whatever making the other world did
        // to it, so the check after the call knows which port to expect.
        SetPort(own.Port());
        RUVDraw(object, elsewhere.port);
        GrafPtr current = nullptr;
        GetPort(&current);
        EXPECT_EQ(current, own.Port()) << "the current port is not put back";
        EXPECT_TRUE(PixelsOf(elsewhere.port) == drawn) << "the text is not drawn in the port given";
        EXPECT_TRUE(AllWhite(PixelsOf(own.Port()))) << "the object's own port is drawn in";
        // The object goes on drawing in its own port.
        RUVDraw(object, nullptr);
        EXPECT_TRUE(PixelsOf(own.Port()) == drawn);
        RUVDeleteObject(object);
        SetPort(saved);
    }
}

// Only a system client's selection is drawn into a port not the object's own, and the own port's clip does not cut
// what is drawn there.
TEST(TextObjectDrawnInAnotherPort, ItsSelectionStaysOutAndItsOwnPortsClipDoesNotCutTheText)
{
    GrafPtr saved = nullptr;
    GetPort(&saved);
    for (const bool inWindow : { false, true }) {
        SCOPED_TRACE(inWindow ? "bound to a window" : "bound to a world");
        const OwnPort own(inWindow);
        RUVObject object = own.Bind(u"first line\rsecond line");
        ASSERT_NE(object, nullptr);
        RUVDraw(object, nullptr);
        // The picture without a selection is what the other port has to show later, even though
        // the object will have a selection by then.
        const std::vector<UInt32> plain = PixelsOf(own.Port());
        RUVSetSelection(object, 0, 5);
        RUVFocus(object, true);
        own.Clear();
        RUVDraw(object, nullptr);
        // Shows that the selection is really visible in the own port. Without that, its absence
        // from the other port would mean nothing.
        EXPECT_FALSE(PixelsOf(own.Port()) == plain) << "the selection is not drawn in the object's own port";
        const PortTest::World elsewhere(kWidth, kHeight);
        SetPort(own.Port());
        // An empty clip on the own port would suppress the whole text if it were carried over to
        // the other one.
        const Rect none { 0, 0, 0, 0 };
        ClipRect(&none);
        RUVDraw(object, elsewhere.port);
        EXPECT_TRUE(PixelsOf(elsewhere.port) == plain);
        SetPort(own.Port());
        // Opens the clip again as wide as 16-bit coordinates allow before the object gives up the
        // focus, which may make it draw.
        const Rect all { -32767, -32767, 32767, 32767 };
        ClipRect(&all);
        RUVFocus(object, false);
        RUVDeleteObject(object);
        SetPort(saved);
    }
}

TEST(TextObjectDrawnInAnotherPort, AfterARedrawIntoAContextTheObjectErasesAndDrawsInItsOwnPortAsBefore)
{
    GrafPtr saved = nullptr;
    GetPort(&saved);
    const std::u16string text = u"WWWW wide text\rand a second line";
    for (const bool inWindow : { false, true }) {
        SCOPED_TRACE(inWindow ? "bound to a window" : "bound to a world");
        const OwnPort own(inWindow);
        RUVObject object = own.Bind(text);
        ASSERT_NE(object, nullptr);
        RUVDraw(object, nullptr);
        const std::vector<UInt32> drawn = PixelsOf(own.Port());
        ASSERT_FALSE(AllWhite(drawn));
        Bitmap bitmap(kWidth, kHeight);
        const Rect all { 0, 0, kHeight, kWidth };
        // The redraw goes into a context in between two drawings in the port. What follows checks
        // that the object has gone back to its port for erasing as well as for drawing.
        RUVRedraw(object, bitmap, &all);
        EXPECT_FALSE(DwRectIsNull(bitmap.Inked())) << "the redraw draws nothing";
        // Emptied, the text leaves its port white; given again, it draws as it did.
        ASSERT_EQ(RUVSetData(object, 'utxt', nullptr, 0, 0, kRUVEndOffset), noErr);
        // With no text left this drawing has to erase the old letters. They were drawn before the
        // redraw into the context, so the object must still cover their whole area.
        RUVDraw(object, nullptr);
        EXPECT_TRUE(AllWhite(PixelsOf(own.Port()))) << "the old text is not erased";
        ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        RUVDraw(object, nullptr);
        EXPECT_TRUE(PixelsOf(own.Port()) == drawn) << "the text is not drawn as before";
        RUVDeleteObject(object);
        SetPort(saved);
    }
}

TEST_F(TextObjectFixture, TextDraggedWithinACompositingObjectShowsItsDropCaretWhenRedrawn)
{
    ASSERT_EQ(Set(u"one two"), noErr);
    RUVRegisterMouseLocationProc(
        fObject,
        [](Boolean, Point, PxRefCon inRefCon) {
            // The object asks for the mouse through this procedure, which lets the test decide
            // where the drag is: 5 pixels down and 1 across, near the start of the first line. The
            // lambda cannot capture, so the object comes in as the reference constant.
            RUVSetMouseLocation(reinterpret_cast<RUVObject>(inRefCon), { 5, 1 });
        },
        reinterpret_cast<PxRefCon>(fObject));
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    const std::u16string_view dropped = u"new ";
    ASSERT_EQ(AddDragItemFlavor(drag, 1, 'utxt', dropped.data(), dropped.size() * sizeof(char16_t), 0), noErr);
    // A full redraw into a fresh bitmap, returned as pixels. Comparing whole images finds the drop
    // caret without having to know its colour or exact place.
    const auto redrawn = [&] {
        Bitmap bitmap(kWidth, kHeight);
        DwContextTranslateCTM(bitmap, 0, kHeight);
        DwContextScaleCTM(bitmap, 1, -1);
        const Rect all { 0, 0, kHeight, kWidth };
        RUVRedraw(fObject, bitmap, &all);
        return bitmap.Pixels();
    };
    const std::vector<UInt32> before = redrawn();
    // The text is dragged within its own view.
    fObject->GetDragObject()->SetDragTrackingMode(true);
    // The messages follow the order of a real drag: enter, move within, leave. The caret is
    // expected after the second and must be gone after the third.
    ASSERT_EQ(RUVDragTracker(fObject, 0, kDragTrackingEnterWindow, nullptr, drag, false), noErr);
    ASSERT_EQ(RUVDragTracker(fObject, 0, kDragTrackingInWindow, nullptr, drag, false), noErr);
    EXPECT_NE(redrawn(), before) << "the drop caret is drawn";
    ASSERT_EQ(RUVDragTracker(fObject, 0, kDragTrackingLeaveWindow, nullptr, drag, false), noErr);
    EXPECT_EQ(redrawn(), before) << "and goes with the drag";
    // The mode is turned off before the drag is disposed of, so the object does not go on tracking
    // a drag that no longer exists.
    fObject->GetDragObject()->SetDragTrackingMode(false);
    DisposeDrag(drag);
}

namespace {

/// Short lines that fit the width, in the vowel given, among paragraphs long enough to wrap: more paragraphs than
/// a text keeps layouts of.
std::u16string MixedDocument(char16_t inVowel)
{
    constexpr int kLines = 300;
    constexpr int kLongEvery = 10;
    constexpr int kLongWords = 40;
    std::u16string text;
    for (int line = 0; line < kLines; ++line) {
        const std::string number = std::to_string(line);
        text.append(u"Line ").append(number.begin(), number.end()).append(u": the quick brown f");
        // The vowel is one UTF-16 unit whichever it is, so two documents that differ in it have
        // the same length, and an offset found in one is the same place in the other.
        text.append(1, inVowel).append(u"x\n");
        if (line % kLongEvery == kLongEvery - 1) {
            for (int word = 0; word < kLongWords; ++word)
                text.append(u"wrapping ");
            text.append(u"end\n");
        }
    }
    return text;
}

void SetSize(RUVObject inObject, Fixed inSize, RUVOffset inStart, RUVOffset inEnd)
{
    RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
    // The size travels in the record itself, as a 16.16 fixed-point number, and not through a
    // pointer as the colours do.
    size.data.dataValue = static_cast<UInt32>(inSize);
    ASSERT_EQ(RUVSetTypeAttributes(inObject, 1, &size, inStart, inEnd), noErr);
}

}

TEST_F(TextObjectFixture, LinesThatNeedNoMeasureAnswerAsMeasuredLinesDo)
{
    // The plain document's short lines past the first are laid out only when asked about; the other's, with a vowel
    // beyond Basic Latin in each, are measured at once. Either way every answer is the same.
    const std::u16string plain = MixedDocument(u'o');
    const std::u16string measured = MixedDocument(u'\u00f6');
    // The offsets are searched for in the plain text and used on both objects, which is right only
    // while the two texts have equal lengths.
    ASSERT_EQ(plain.size(), measured.size());
    RUVObject other = nullptr;
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, &other), noErr);
    const std::vector<RUVObject> objects { fObject, other };
    ASSERT_EQ(Set(plain), noErr);
    ASSERT_EQ(RUVSetData(other, 'utxt', measured.data(), measured.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    // Larger type over whole lines, and over part of one, near the start and far into the text.
    for (const auto& [from, to] : { std::pair(u"Line 3:", u"Line 6:"), std::pair(u"Line 250:", u"Line 253:") }) {
        const auto start = static_cast<RUVOffset>(plain.find(from));
        const auto end = static_cast<RUVOffset>(plain.find(to));
        for (RUVObject object : objects) {
            SetSize(object, 14 << 16, start, end);
            // Two characters in the middle of the next line, the "ne" of "Line", get a still
            // larger size, so a line's height must also follow a part of it.
            SetSize(object, 16 << 16, end + 2, end + 4);
        }
    }

    const auto linesOf = [](RUVObject inObject) {
        ItemCount lines = 0;
        EXPECT_EQ(RUVGetLineCount(inObject, &lines), noErr);
        return lines;
    };
    const ItemCount lines = linesOf(fObject);
    EXPECT_EQ(lines, linesOf(other));
    // Three hundred short lines, thirty paragraphs that wrap, and the empty last line.
    EXPECT_GT(lines, 300U + 2 * 30);

    for (UInt32 line = 0; line < lines; ++line) {
        Fixed width = 0, height = 0, otherHeight = 0;
        ASSERT_EQ(RUVGetLineMetrics(fObject, line, &width, &height), noErr);
        ASSERT_EQ(RUVGetLineMetrics(other, line, &width, &otherHeight), noErr);
        // The heights alone are compared. The width is overwritten by the second call, as the two
        // vowels need not be equally wide.
        EXPECT_EQ(height, otherHeight) << line;
    }
    // Goes from the start of one paragraph to the next. The text ends in a line feed, so the last
    // step gives exactly its size and ends the loop before a search could fail.
    for (size_t start = 0; start < plain.size(); start = plain.find(u'\n', start) + 1) {
        Point top {}, otherTop {};
        ASSERT_EQ(RUVOffsetToPoint(fObject, static_cast<RUVOffset>(start), &top), noErr);
        ASSERT_EQ(RUVOffsetToPoint(other, static_cast<RUVOffset>(start), &otherTop), noErr);
        EXPECT_EQ(top.v, otherTop.v) << start;
        EXPECT_EQ(top.h, otherTop.h) << start;
        // Paragraphs below the view are compared by position alone; the click, 2 pixels down, is
        // tried where it lies inside the view.
        if (top.v < 0 || top.v >= kHeight - 2)
            continue;
        RUVOffset hit = 0, otherHit = 0;
        const Point inside { static_cast<SInt16>(top.v + 2), 1 };
        RUVPointToOffset(fObject, inside, &hit);
        RUVPointToOffset(other, inside, &otherHit);
        // One pixel in from the left is within the first half of the first letter, so the click
        // has to find the start of the paragraph itself.
        EXPECT_EQ(hit, start);
        EXPECT_EQ(otherHit, start);
    }

    // Shown at its end, the last line stands at the same place in the view.
    Point ends[2] {};
    // The selection at the end scrolls both objects. The scroll distance depends on the heights of
    // all the lines above, so a wrong estimate for lines not yet measured would move one of them.
    for (size_t index = 0; index < objects.size(); ++index) {
        ASSERT_EQ(RUVSetSelection(objects[index], kRUVEndOffset, kRUVEndOffset), noErr);
        ASSERT_EQ(RUVOffsetToPoint(objects[index], static_cast<RUVOffset>(plain.size() - 1), &ends[index]), noErr);
    }
    EXPECT_EQ(ends[0].v, ends[1].v);
    EXPECT_GE(ends[0].v, 0);
    EXPECT_LT(ends[0].v, kHeight);
    RUVDeleteObject(other);
}

TEST(TextObjectFarParagraphs, TheCaretAndClicksOfAWrappedParagraphPastTheLayoutCacheFollowItsSoftBreaks)
{
    const PxRect frame { { 0, 0 }, { 400, 300 } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, &object), noErr);
    // Far more paragraphs than the layout cache holds, so that the far ones are laid out first for drawing.
    constexpr int kPairs = 200;
    std::u16string text;
    std::vector<UInt32> wrapped;
    for (int i = 0; i < kPairs; ++i) {
        text += u"Short line one\r";
        // The start of each long paragraph is noted as the text is built. Their words are the same
        // throughout, so they must all wrap at the same distance from their starts.
        wrapped.push_back(static_cast<UInt32>(text.size()));
        text += u"A paragraph long enough to wrap over several lines at this width, with plenty of words in it to be "
                u"sure it wraps twice or more.\r";
    }
    ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    // Walks from caret to caret until the vertical place changes, and returns how far the second
    // line begins from the start of the paragraph, and its point. The limit of 200 offsets ends
    // the walk if the paragraph shows no break.
    const auto secondLineStart = [&](UInt32 inStart) {
        Point start {}, point {};
        EXPECT_EQ(RUVOffsetToPoint(object, inStart, &start), noErr);
        for (UInt32 offset = inStart + 1;; ++offset) {
            EXPECT_EQ(RUVOffsetToPoint(object, offset, &point), noErr);
            if (point.v != start.v || offset > inStart + 200)
                return std::pair { offset - inStart, point };
        }
    };
    // The first long paragraph, near the start of the text, serves as the measure for one in the
    // middle and for the last.
    const auto [nearBreak, nearPoint] = secondLineStart(wrapped.front());
    for (const UInt32 start : { wrapped[kPairs / 2], wrapped.back() }) {
        Point first {};
        ASSERT_EQ(RUVOffsetToPoint(object, start, &first), noErr);
        const auto [farBreak, farPoint] = secondLineStart(start);
        EXPECT_EQ(farBreak, nearBreak);
        EXPECT_EQ(farPoint.h, nearPoint.h);
        RUVOffset hit = 0;
        const Point onSecondLine { static_cast<SInt16>(farPoint.v + 3), static_cast<SInt16>(farPoint.h + 12) };
        ASSERT_EQ(RUVPointToOffset(object, onSecondLine, &hit), noErr);
        // The click lies 3 pixels down and 12 across in the second line, so its offset must lie at
        // or after the soft break. A layout that ignored the break would find a letter of the
        // first line.
        EXPECT_GE(hit - start, nearBreak);
    }
    RUVDeleteObject(object);
}

TEST(TextObjectFarParagraphs, ParagraphsPastTheLayoutCacheStandWhereTheirDirectionAndFlushPutThem)
{
    constexpr int kParagraphs = 300;
    constexpr int kNear = 4;
    constexpr int kFar = 250;
    const struct {
        RUVControlTag tag;
        SInt32 value;
        const char* what;
    } cases[] = {
        { kRUVLineDirectionTag, kRUVRightToLeft, "right to left" },
        { kRUVJustificationTag, kRUVFlushRight, "flush right" },
        { kRUVJustificationTag, kRUVCenter, "centred" },
    };
    for (const auto& c : cases) {
        const PxRect frame { { 0, 0 }, { 400, 300 } };
        RUVObject object = nullptr;
        ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, &object), noErr);
        // The paragraphs are all alike, so under one direction or alignment they must all begin at
        // the same horizontal place, and any near one can serve as the measure for the far ones.
        std::u16string text;
        std::vector<UInt32> starts;
        for (int i = 0; i < kParagraphs; ++i) {
            starts.push_back(static_cast<UInt32>(text.size()));
            text += u"Short line one\r";
        }
        ASSERT_EQ(RUVSetData(object, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        RUVControlData data {};
        data.sValue = c.value;
        ASSERT_EQ(RUVSetRUVObjectControls(object, false, 1, &c.tag, &data), noErr) << c.what;
        // The even paragraphs are asked for first, so that the far ones are laid out long after the cache filled;
        // then the odd ones, each of which takes over the layout of the one before it.
        std::vector<SInt16> placed(kParagraphs);
        for (const int first : { 0, 1 }) {
            for (int i = first; i < kParagraphs; i += 2) {
                Point point {};
                ASSERT_EQ(RUVOffsetToPoint(object, starts[i], &point), noErr);
                placed[i] = point.h;
            }
        }
        // Text that ignored the control would begin at the left edge. More than 100 pixels in
        // shows that the setting took effect on the near paragraph before the far ones are
        // compared with it.
        EXPECT_GT(placed[kNear], 100) << c.what;
        // 250 belongs to the first pass, over even numbers, while 251 and 299 belong to the
        // second, so both ways of getting a layout are checked.
        for (const int far : { kFar, kFar + 1, kParagraphs - 1 })
            EXPECT_EQ(placed[far], placed[kNear]) << c.what << ", paragraph " << far;
        RUVDeleteObject(object);
    }
}

TEST_F(TextObjectFixture, ACaretOnALineOfMoreCharactersThanSixteenBitsCountStandsAfterTheLettersBeforeIt)
{
    // Characters of no width put the letters past offset 32767 on the first line, where they stand from its start.
    constexpr RUVOffset kSpaces = 33000;
    // 33000 zero-width spaces take no room but do count as characters, so the letters begin beyond
    // 32767, the most that a signed 16-bit offset can hold.
    std::u16string text(kSpaces, u'\u200B');
    text += u"WWWW";
    ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    // The letters must share the line with all the characters before them; on a line of their own
    // their distance from its start would be small, and the test would miss its point.
    ASSERT_EQ(Lines(), 1u);
    Point previous {};
    ASSERT_EQ(RUVOffsetToPoint(fObject, kSpaces, &previous), noErr);
    for (RUVOffset offset = kSpaces + 1; offset <= kSpaces + 4; ++offset) {
        Point point {};
        ASSERT_EQ(RUVOffsetToPoint(fObject, offset, &point), noErr);
        // Each letter must move the caret on. An offset cut to 16 bits would measure some other
        // stretch of the line, and the caret would stand still or jump back.
        EXPECT_GT(point.h, previous.h) << "offset " << offset;
        previous = point;
    }
}

TEST_F(TextObjectFixture, APictureOfASizeThatNoHandleHoldsIsRefusedBeforeAByteIsCopied)
{
    // Address space for the largest size a call can give, none of which is read before the refusal.
    constexpr ByteCount kLargest = 0xFFFFFFFF;
    // The mapping is private and not reserved, so it takes up address space and no memory until it
    // is touched. It is readable, so a copy begun by mistake would run through it and not stop at
    // once.
    void* bytes = mmap(nullptr, kLargest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(bytes, MAP_FAILED);
    EXPECT_EQ(RUVSetData(fObject, 'PICT', bytes, kLargest, 0, 0), memFullErr);
    munmap(bytes, kLargest);
    // The refused picture must leave nothing behind, not even an empty place in the text.
    EXPECT_EQ(RUVDataSize(fObject), 0u);
}
