// The line object: runs cut at control characters, alignment and justification, offsets to pixels, highlight
// spans and the password echo.

#include "Dozazirudu/Display/Line.h"
#include "SampleRuns.h"

#include <gtest/gtest.h>

#include <Platform/Memory.h>

#include <string>

namespace {

// A Fixed number keeps its whole part in the upper 16 bits, so this is 10 pixels, and a full line
// holds 20 such characters.
constexpr Fixed kCharWidth = 10 << 16;
constexpr SInt16 kLineWidth = 200;

// Opens the protected arrays of the storage, so that a test can put in characters and their run
// directly, with no engine around them.
class SampleStorage : public CStyledText {
public:
    void Insert(SInt32 inOffset, std::u16string_view inText, CRunObject* inRun)
    {
        fTextChars->InsertElements(static_cast<SInt32>(inText.size()), inText.data(), inOffset);
        // Characters and runs must cover the same length, so each insertion goes into both at the
        // same offset.
        fRunsRanges->ReplaceRange(inOffset, 0, static_cast<SInt32>(inText.size()), inRun, false);
    }
};

struct LineFixture : ::testing::Test {
    void SetUp() override
    {
        fText.IStyledText(nullptr, SampleRun::MakeWide(kCharWidth), nullptr, kLargeTablesHint);
        // The rulers are built over the text's characters and the line over both, which fixes this
        // order. TearDown frees them in reverse.
        fRulers.IRulersRanges(fText.GetCharArray(), CBasicRuler::Make());
        fLine.ILine(&fText, kDirectionLeftToRight, &fRulers, kLargeTablesHint);
    }
    void TearDown() override
    {
        fLine.Free();
        fRulers.Free();
        fText.Free();
    }
    // Meant for a text that is still empty: it inserts at 0 and lays a single ruler over the
    // length of the new text. The defaults go in before the justification, so that they cannot
    // replace it.
    void SetText(std::u16string_view inText, char inJust = kJustLeft)
    {
        fText.Insert(0, inText, SampleRun::MakeWide(kCharWidth));
        CBasicRuler* ruler = CBasicRuler::Make();
        ruler->SetDefaults(0, nullptr);
        ruler->SetAttributeValue(kAttrJustification, &inJust);
        fRulers.ReplaceRange(0, 0, static_cast<SInt32>(inText.size()), ruler, false);
    }
    void Layout(SInt32 inStart, SInt32 inLength, Boolean inDrawing = false)
    {
        // Some tests lay out the same line object twice, so the earlier layout is dropped before
        // the new one is made.
        fLine.Invalid();
        fLine.DoLineLayout(inStart, inLength, kLineWidth, 0, inDrawing);
    }

    SampleStorage fText;
    CRulersRanges fRulers;
    CLine fLine;
};

}

TEST_F(LineFixture, ControlCharactersAreRunsOfTheirOwnAndTabsAreNot)
{
    // The tab at offset 2 stays inside the first run of four. The vertical tab, code 11, at 4 and
    // the CR, code 13, at 7 each stand alone, with "de" between them.
    SetText(u"ab\tc\vde\r");
    Layout(0, 8);
    ASSERT_EQ(fLine.CountRuns(), 4);
    const struct {
        SInt32 offset;
        SInt32 length;
        char ctrl;
    } expected[] = { { 0, 4, 0 }, { 4, 1, 11 }, { 5, 2, 0 }, { 7, 1, 13 } };
    for (SInt32 index = 0; index < 4; ++index) {
        EXPECT_EQ(fLine.RunAt(index).runOffset, expected[index].offset) << index;
        EXPECT_EQ(fLine.RunAt(index).runLen, expected[index].length) << index;
        EXPECT_EQ(fLine.RunAt(index).runCtrlChar, expected[index].ctrl) << index;
    }
    // The vertical tab ends a record; the closing CR stays with the rest.
    ASSERT_EQ(fLine.GetRunaRunsArray()->CountElements(), 2);
    // The first record takes the four characters and the vertical tab that ends it, 4 + 1 = 5.
    EXPECT_EQ(fLine.RunaRunAt(0).runaRunLen, 5U);
    EXPECT_EQ(fLine.RunaRunAt(0).runaRunCtrlChar, 11);
    EXPECT_EQ(fLine.RunaRunAt(1).runaRunCtrlChar, 13);
    EXPECT_TRUE(fLine.RunaRunAt(1).runaFlagBits & kLineEndsParagraph);
}

TEST_F(LineFixture, OnlyAParagraphTerminatorMarksTheLineAsEndingItsParagraph)
{
    const struct {
        std::u16string_view text;
        bool endsParagraph;
    } cases[] = {
        { u"ab\r", true },
        { u"ab\n", true },
        { u"ab\u2029", true },
        // A line separator breaks the line inside its paragraph.
        { u"ab\u2028", false },
        { u"abc", false },
    };
    for (const auto& item : cases) {
        // The set-up is run again by hand for each case. Taking down first keeps the calls paired
        // with those that the framework makes around the test.
        TearDown();
        SetUp();
        SetText(item.text);
        Layout(0, 3);
        ASSERT_GT(fLine.GetRunaRunsArray()->CountElements(), 0);
        EXPECT_EQ((fLine.RunaRunAt(0).runaFlagBits & kLineEndsParagraph) != 0, item.endsParagraph)
            << int(item.text.back());
    }
}

TEST_F(LineFixture, AlignmentMovesTheLineAndJustificationSpreadsTheBlank)
{
    // Four characters take 40 of the 200 pixels, which leaves 160. Right alignment puts all of it
    // before the line, centring puts half, and full justification adds it to the run's width
    // instead.
    const struct {
        char just;
        Fixed leftEdge;
        Fixed extra;
    } cases[] = {
        { kJustLeft, 0, 0 },
        { kJustRight, 160 << 16, 0 },
        { kJustCenter, 80 << 16, 0 },
        { kJustFull, 0, 160 << 16 },
    };
    for (const auto& item : cases) {
        TearDown();
        SetUp();
        // Two lines of one paragraph: the first is the one laid out.
        SetText(u"abcdefgh", item.just);
        Layout(0, 4);
        EXPECT_EQ(fLine.GetLeftEdge(), item.leftEdge) << int(item.just);
        EXPECT_EQ(fLine.RunAt(0).runExtraWidth, item.extra) << int(item.just);
        Fixed width = 0;
        fLine.GetLineWidth(&width);
        EXPECT_EQ(width, (40 << 16) + item.extra);
    }
}

TEST_F(LineFixture, TheLastLineOfAParagraphIsNeverStretched)
{
    SetText(u"abcd\rxy", kJustFull);
    // This line ends with the CR, and the next one ends with the text. Both count as a last line,
    // so their runs get no extra width.
    Layout(0, 5);
    EXPECT_EQ(fLine.RunAt(0).runExtraWidth, 0);
    Layout(5, 2);
    EXPECT_EQ(fLine.RunAt(0).runExtraWidth, 0);
    EXPECT_EQ(fLine.GetLeftEdge(), 0);
}

TEST_F(LineFixture, ForcedJustificationStretchesTheLastLineAndAnEmptyLineFallsBackToItsDirectionsFlush)
{
    // Two characters take 20 pixels, and the remaining 180 are either added to the run or left
    // before it.
    constexpr Fixed kBlank = (kLineWidth - 20) << 16;
    const struct {
        char just;
        char direction;
        SInt32 length;
        Fixed leftEdge;
        Fixed extra;
    } cases[] = {
        { kJustFull, kDirectionLeftToRight, 2, 0, 0 },
        { kJustFull, kDirectionRightToLeft, 2, kBlank, 0 },
        { kJustForcedFull, kDirectionLeftToRight, 2, 0, kBlank },
        { kJustForcedFull, kDirectionRightToLeft, 2, 0, kBlank },
        { kJustForcedFull, kDirectionLeftToRight, 0, 0, 0 },
        { kJustForcedFull, kDirectionRightToLeft, 0, kLineWidth << 16, 0 },
    };
    for (const auto& item : cases) {
        TearDown();
        SetUp();
        SetText(u"abcd\rxy", item.just);
        // SetUp makes each line left to right, so the direction is set anew in every case, and
        // before the layout that uses it.
        fLine.SetDirection(item.direction);
        // The last line of the text: "xy", or nothing after it.
        Layout(item.length == 0 ? 7 : 5, item.length);
        const std::string what =
            std::to_string(item.just) + " " + std::to_string(item.direction) + " " + std::to_string(item.length);
        EXPECT_EQ(fLine.GetLeftEdge(), item.leftEdge) << what;
        // An empty line has no run to ask for its extra width, so only its left edge is checked.
        if (item.length > 0) {
            EXPECT_EQ(fLine.RunAt(0).runExtraWidth, item.extra) << what;
        }
    }
}

TEST_F(LineFixture, OffsetsMapToTheirRunsAndPixels)
{
    SetText(u"ab\vcd");
    Layout(0, 5);
    // Offset 2 on its trailing edge belongs to the b before it, in run 0, while 3 on its leading
    // edge belongs to the c after it, in run 2.
    EXPECT_EQ(fLine.CharToRun(TCharOffset(2, true), nullptr), 0);
    EXPECT_EQ(fLine.CharToRun(TCharOffset(3, false), nullptr), 2);
    Fixed left = 0;
    EXPECT_EQ(fLine.CharToRun(TCharOffset(4, false), &left), 2);
    // This is where the run starts and not the character: a, b and the vertical tab take 30
    // pixels, while the d itself lies at 40. CharacterToPixel below gives whole pixels, not Fixed.
    EXPECT_EQ(left, 30 << 16);
    EXPECT_EQ(fLine.CharacterToPixel(TCharOffset(1, false), 0, nullptr), 10);
}

TEST_F(LineFixture, AnEmptyLineDrawsNothingAndHitsItsStart)
{
    SetText(u"ab");
    Layout(2, 0);
    EXPECT_EQ(fLine.CountRuns(), 0);
    EXPECT_EQ(fLine.CharacterToPixel(TCharOffset(2, false), 0, nullptr), 0);
    TCharOffsetRange range {};
    EXPECT_EQ(fLine.PixelToCharacter(50 << 16, 0, &range), nullptr);
    // With no characters to hit, the answer is the line's own start, however far to the right the
    // point lies.
    EXPECT_EQ(range, TCharOffsetRange(2, 2));
}

TEST_F(LineFixture, ASelectionGivesOneSpanAndACaretIsClampedToTheLine)
{
    SetText(u"abcdefghijklmnopqrstuvwxyz");
    Layout(0, 20);
    CLineHilitesList spans;
    fLine.GetLineHilites(TCharOffsetRange(2, 5), &spans, false, 0);
    // Two characters of 10 pixels lie before the selection and three inside it. The unused entry
    // that follows marks the end of the spans.
    EXPECT_EQ(spans.LineHilites()[0].leftEdge, 20 << 16);
    EXPECT_EQ(spans.LineHilites()[0].pixWidth, 30 << 16);
    EXPECT_EQ(spans.LineHilites()[1].pixWidth, kUnusedHilite);

    CLineHilitesList caret;
    fLine.GetLineHilites(TCharOffsetRange(20, 20, true, true), &caret, false, 0);
    // The twenty characters fill the line exactly, so the caret would stand at 200, just outside
    // it. It is drawn on the last pixel, 199.
    EXPECT_EQ(caret.LineHilites()[0].leftEdge, (kLineWidth - 1) << 16);
}

TEST(LineHilitesList, ASeventhSpanMovesTheListToTheHeapWithItsFirstSix)
{
    CLineHilitesList list;
    for (SInt32 index = 0; index < kMaxLineHilites; ++index)
        list.LineHilites()[index].leftEdge = index;
    // Asks for the entry right after the last one. The list doubles, and the pointer that comes
    // back leads into the new memory, so it must be used in place of the one passed in.
    LineHilite* seventh = list.GrowIfNecessary(list.LastLineHilite() + 1, kMaxLineHilites);
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(list.Count(), 2 * kMaxLineHilites);
    EXPECT_EQ(seventh->pixWidth, kUnusedHilite);
    for (SInt32 index = 0; index < kMaxLineHilites; ++index)
        EXPECT_EQ(list.LineHilites()[index].leftEdge, index);
    // An entry that is already within the list comes back as it is, and nothing moves.
    EXPECT_EQ(list.GrowIfNecessary(list.LineHilites() + 3, 3), list.LineHilites() + 3);
}

TEST_F(LineFixture, TheEchoBufferGrowsToTheRunOnlyWhenItNeedsTo)
{
    const std::u16string forty(40, u'x');
    SetText(forty);
    const UInt8 star = '*';
    fLine.SetEchoText(&star, 1, 0, 12, true, true);
    ASSERT_NE(fLine.GetEchoText(), nullptr);
    // The buffer starts at 32 bytes, which is too few for forty characters echoed as one byte
    // each. The layout is what enlarges it, to 40.
    EXPECT_EQ(GetHandleSize(fLine.GetEchoText()->buffer), 32);
    // A run that is not of two-byte characters needs one pattern per character.
    Layout(0, 40);
    EXPECT_EQ(GetHandleSize(fLine.GetEchoText()->buffer), 40);
    // A null pattern takes the echo away altogether, so the line no longer has an echo record.
    fLine.SetEchoText(nullptr, 0, 0, 0, true, false);
    EXPECT_EQ(fLine.GetEchoText(), nullptr);
}

TEST_F(LineFixture, ACaretAtADirectionBoundaryMovesToTheRunThatReadsTheAskedWay)
{
    constexpr SInt16 kOtherAscent = 12;
    fText.Insert(0, u"abc", SampleRun::MakeWide(kCharWidth));
    fText.Insert(3, u"def", SampleRun::Make(kOtherAscent, true, 0, kDirectionRightToLeft));
    CBasicRuler* ruler = CBasicRuler::Make();
    ruler->SetDefaults(0, nullptr);
    fRulers.ReplaceRange(0, 0, 6, ruler, false);
    Layout(0, 6);
    ASSERT_EQ(fLine.CountRuns(), 2);
    const struct {
        TCharOffset offset;
        char direction;
        bool moved;
        TCharOffset expected;
    } cases[] = {
        // The end of the left-to-right run borders the right-to-left run that follows it.
        { TCharOffset(3, true), kDirectionRightToLeft, true, TCharOffset(3, true) },
        // The start of the right-to-left run has nothing after it in visual order: the line's own direction takes
        // the run's start.
        { TCharOffset(3, false), kDirectionLeftToRight, true, TCharOffset(3, true) },
        // The end of the right-to-left run lies towards the run before it.
        { TCharOffset(6, true), kDirectionLeftToRight, true, TCharOffset(0, true) },
        { TCharOffset(3, false), kDirectionRightToLeft, false, TCharOffset(3, false) },
        { TCharOffset(1, false), kDirectionRightToLeft, false, TCharOffset(1, false) },
        // Nothing lies before the first run, and the asked direction is not the line's.
        { TCharOffset(0, false), kDirectionRightToLeft, false, TCharOffset(0, false) },
    };
    for (const auto& item : cases) {
        // The call rewrites the offset it is given, so each case works on a copy. Where nothing is
        // moved, the comparison below also shows that the copy was left alone.
        TCharOffset offset = item.offset;
        EXPECT_EQ(fLine.VisibleToBackOrder(&offset, item.direction), item.moved) << item.offset.offset;
        EXPECT_EQ(offset, item.expected) << item.offset.offset;
    }
}
