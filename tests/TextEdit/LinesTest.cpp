// Lines broken to the width, aligned, found from points, and recalculated after edits as a full pass would.

#include "TextEditTest.h"

#include <random>
#include <span>

// The rectangles are only as wide as a measured piece of text plus a pixel or two, because a line
// starts one pixel inside the left edge of its destination. The expected vectors hold the start of
// each line and, as their last entry, the length of the text.
TEST_F(TextEditTest, LinesWrapAtWordsAndCutOverlongOnes)
{
    const std::string text = "aaa bbb ccc";
    const SInt16 width = static_cast<SInt16>(Width("aaa bbb") + 2);
    const Rect dest { 10, 10, 200, static_cast<SInt16>(10 + width) };
    const OwnedTE record = Make(text, false, dest, dest);
    // "aaa bbb" fits and "ccc" does not, so the second line starts at 8. The space at offset 7 was
    // not counted in the width, yet it stays at the end of the first line.
    EXPECT_EQ(LinesOf(record), (std::vector<SInt16> { 0, 8, 11 }));

    // A word that crosses the edge goes whole to the next line.
    const Rect narrow { 10, 10, 200, static_cast<SInt16>(10 + Width("aaa bb") + 1) };
    const OwnedTE crossing = Make(text, false, narrow, narrow);
    // One letter of "bbb" is over the edge, so the break moves back to 4. "bbb ccc" is then too
    // wide as well, which gives a third line at 8.
    EXPECT_EQ(LinesOf(crossing), (std::vector<SInt16> { 0, 4, 8, 11 }));

    const Rect tiny { 10, 10, 200, static_cast<SInt16>(10 + Width("abcd") + 2) };
    const OwnedTE cut = Make("abcdefghij", false, tiny, tiny);
    // With no space to break at, the word is cut wherever the width runs out: four letters, four
    // more, then the two that are left.
    EXPECT_EQ(LinesOf(cut), (std::vector<SInt16> { 0, 4, 8, 10 }));
}

TEST_F(TextEditTest, ReturnsEndLinesAndOnlyReturnsWhenWrappingIsOff)
{
    // Only the return is a line end. The line feed at offset 5 stays inside the second line, which
    // runs from 3 to 9, and the return at the very end opens no empty third line in the table.
    const OwnedTE record = Make("ab\rcd\nef\r");
    EXPECT_EQ(LinesOf(record), (std::vector<SInt16> { 0, 3, 9 }));
    const Rect tiny { 10, 10, 200, 30 };
    const OwnedTE unwrapped = Make("a long line that does not wrap\rnext", false, tiny, tiny);
    (**unwrapped).crOnly = -1;
    // Setting crOnly changes nothing by itself, since Make has already broken the text to the
    // 20-pixel width. The full pass breaks it again, now at returns alone: 30 characters and the
    // return put the second line at 31.
    TECalText(unwrapped);
    EXPECT_EQ(LinesOf(unwrapped), (std::vector<SInt16> { 0, 31, 35 }));
}

TEST_F(TextEditTest, AlignmentPlacesLinesInDestRect)
{
    // The three trailing spaces are there to be ignored. The expected positions use the width of
    // "word" alone, so a line measured with its spaces would land too far left when it is centred
    // or flush right.
    const OwnedTE record = Make("word   ");
    const SInt16 w = Width("word");
    const SInt16 frame = kDest.right - kDest.left;
    const struct {
        SInt16 just;
        // Expected horizontal position of offset 0. The left and centred cases include the
        // one-pixel inset and the flush right case does not. With a frame of 200 and a word 30
        // wide, centring gives (170 >> 1) + 1 = 86 from the left edge, and flush right gives 170.
        SInt16 left;
    } cases[] = {
        { teFlushLeft, static_cast<SInt16>(kDest.left + 1) },
        { teFlushDefault, static_cast<SInt16>(kDest.left + 1) },
        { teFlushRight, static_cast<SInt16>(kDest.left + frame - w) },
        { teCenter, static_cast<SInt16>(kDest.left + ((frame - w) >> 1) + 1) },
    };
    for (const auto& c : cases) {
        TESetAlignment(c.just, record);
        EXPECT_EQ(TEGetPoint(0, record).h, c.left) << c.just;
    }
    // The vertical part of a point is the bottom of its line, not the top, so the first line
    // already answers with one line height. Other tests here subtract a few pixels from it to get
    // a point inside the line.
    EXPECT_EQ(TEGetPoint(0, record).v, kDest.top + (**record).lineHeight);
}

TEST_F(TextEditTest, PointsAndOffsetsAgree)
{
    const OwnedTE record = Make("hello world\rsecond line");
    // The offsets include both sides of the return, 11 at the end of the first line and 12 at the
    // start of the second, and the end of the text at 23.
    for (SInt16 offset : { 0, 3, 11, 12, 15, 23 }) {
        Point point = TEGetPoint(offset, record);
        point.v = static_cast<SInt16>(point.v - 2);
        EXPECT_EQ(TEGetOffset(point, record), offset) << offset;
    }
    // Points are written vertical part first. Above the text the answer is the first offset and
    // below it the last, whatever the horizontal part.
    EXPECT_EQ(TEGetOffset({ 0, 50 }, record), 0);
    EXPECT_EQ(TEGetOffset({ 300, 50 }, record), 23);
    // Right of a line ended by a return: the offset before the return.
    EXPECT_EQ(TEGetOffset({ static_cast<SInt16>(kDest.top + 5), 200 }, record), 11);
}

namespace {

// A width hook has no parameter for a caller's own data, so it reports through a global of this
// type, which the test clears before the calls it wants counted.
struct LineStartCalls {
    int calls = 0;
    int outside = 0; ///< pointers that are not the measured line's own entry of lineStarts
};
LineStartCalls gLineStartCalls;

// A width hook that checks its arguments and then measures with CharToPixel, so that the record
// still gets a real width to work with. The pointer to the line start has to point into the
// record's own table, because a hook may read the entry after it to learn where the line ends.
UInt16 LineStartCheckingWidth(UInt16 inLength, UInt16 inOffset, SInt16 inSlop, SInt16 inDirection, Ptr inText,
    SInt16* inLineStart, TEPtr inTE, TEHandle)
{
    ++gLineStartCalls.calls;
    const SInt16* table = inTE->lineStarts;
    // The last entry allowed is nLines - 1, since the table closes with one more entry and
    // inLineStart[1] has to exist.
    const bool inTable = inLineStart >= table && inLineStart < table + inTE->nLines;
    const Ptr text = *inTE->hText;
    // inTable is tested first, so that a pointer from elsewhere is counted without being read. The
    // measured text must then lie between the line's start and the start of the next.
    if (!inTable || inText < text + inLineStart[0] || inText + inLength > text + inLineStart[1])
        ++gLineStartCalls.outside;
    // The shift turns the whole number of slop pixels into a 16.16 Fixed value, and the two {1, 1}
    // ratios ask for no scaling.
    return static_cast<UInt16>(
        CharToPixel(inText, inLength, static_cast<Fixed>(inSlop) << 16, inOffset, inDirection, 0, { 1, 1 }, { 1, 1 }));
}

}

TEST_F(TextEditTest, TheInRunWidthHookIsHandedItsLinesEntry)
{
    // Plain and styled records are both tried. The lines start at 0, 11 and 23, so offsets 3, 14
    // and 25 need one measurement in each of them, and the selection from 4 to 26 touches all
    // three.
    for (const bool styled : { false, true }) {
        const OwnedTE record = Make("first line\rsecond line\rthird", styled);
        TEActivate(record);
        void* hook = reinterpret_cast<void*>(LineStartCheckingWidth);
        // TECustomHook takes the address of the hook variable and leaves the former hook in it.
        // The hook belongs to this record alone, so nothing has to be put back for the next one.
        TECustomHook(teHookNWidth, &hook, record);
        gLineStartCalls = {};
        for (const SInt16 offset : { 3, 14, 25 })
            TEGetPoint(offset, record);
        TESetSelect(4, 26, record);
        // Without a lower bound on the calls, a hook that was never reached would pass the check
        // below.
        EXPECT_GT(gLineStartCalls.calls, 4) << styled;
        EXPECT_EQ(gLineStartCalls.outside, 0) << styled;
    }
}

TEST_F(TextEditTest, AStyledRecordsPositiveLineHeightPlacesAndFindsEveryLine)
{
    // A styled record normally takes its heights line by line from its styles. A positive
    // lineHeight in the record overrides them, and placing, finding and summing lines must then
    // all use that one number.
    const OwnedTE record = Make("one\rtwo\rthree", true);
    constexpr SInt16 kForced = 30;
    (**record).lineHeight = kForced;
    (**record).fontAscent = 20;
    TECalText(record);
    EXPECT_EQ(TEGetHeight(2, 2, record), kForced);
    // TEGetHeight takes the last line first and counts lines from 1, so (3, 1) is the sum of all
    // three.
    EXPECT_EQ(TEGetHeight(3, 1, record), 3 * kForced);
    for (const SInt16 offset : { 1, 5, 10 }) {
        const Point point = TEGetPoint(offset, record);
        const SInt16 line = offset < 4 ? 0 : offset < 8 ? 1 : 2;
        EXPECT_EQ(point.v, kDest.top + (line + 1) * kForced) << offset;
        EXPECT_EQ(TEGetOffset({ static_cast<SInt16>(point.v - 2), point.h }, record), offset) << offset;
    }
}

TEST_F(TextEditTest, LinesWithoutHeightPutEveryPointBelowThem)
{
    // Lines of no height take up no room, so a point 20 pixels down lies below them all. The
    // search has to end and answer with the end of the text, 7, although adding up heights never
    // reaches the point.
    const OwnedTE record = Make("one\rtwo");
    (**record).lineHeight = 0;
    EXPECT_EQ(TEGetOffset({ static_cast<SInt16>(kDest.top + 20), 5 }, record), 7);
}

namespace {

// Asks for each line separately, with the same line as first and last. A total could hide two
// errors that cancel each other out.
std::vector<SInt32> HeightsOf(TEHandle inTE)
{
    std::vector<SInt32> heights;
    for (SInt32 line = 1; line <= (**inTE).nLines; ++line)
        heights.push_back(TEGetHeight(line, line, inTE));
    return heights;
}

/// One random edit: a deletion, an insertion, typed keys with backspaces, or a new size for the selection.
void RandomEdit(TEHandle inTE, std::mt19937& ioRandom, std::span<const std::string> inWords, bool inStyled)
{
    // The added one lets the edit start at the very end of the text and keeps the remainder from
    // dividing by zero once deletions have emptied it.
    const auto length = (**inTE).teLength;
    const auto start = static_cast<SInt32>(ioRandom() % (length + 1));
    // The selection covers up to 11 characters and is cut at the end of the text, so an empty one,
    // a bare insertion point, also occurs.
    const auto end = std::min<SInt32>(start + static_cast<SInt32>(ioRandom() % 12), length);
    TESetSelect(start, end, inTE);
    const std::string& word = inWords[ioRandom() % inWords.size()];
    switch (ioRandom() % 4) {
    case 0: TEDelete(inTE); break;
    case 1: TEInsert(word.data(), static_cast<SInt32>(word.size()), inTE); break;
    // The two backspaces reach back through what was typed. After "bb " one "b" stays, while after
    // a single return the second backspace goes on to the text before it and can join lines.
    case 2:
        for (const char character : word + "\b\b")
            TEKey(static_cast<UInt8>(character), inTE);
        break;
    default:
        // Sizes run from 9 to 28, so line heights change as well as line breaks. In a plain record
        // this case changes only the selection.
        if (inStyled) {
            TextStyle style {};
            style.tsSize = static_cast<SInt16>(9 + ioRandom() % 20);
            TESetStyle(kTEStyleSize, &style, true, inTE);
        }
        break;
    }
}

}

TEST_F(TextEditTest, EditsRecalculateAsAFullPassWould)
{
    const std::string words[] = { "a ", "bb ", "ccc ", "dddd ", "\r", "\r\r",
        "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee ", "ff gg hh ii jj kk ll mm nn oo pp " };
    // The seed is fixed and the sequence of mt19937 is defined by the standard, so the edit number
    // in a failure message leads to the same edit in every run. The generator is not seeded again
    // for the styled record, which gets another text and other edits.
    std::mt19937 random(7);
    for (const bool styled : { false, true }) {
        std::string text;
        for (int i = 0; i < 120; ++i)
            text += words[random() % std::size(words)];
        const OwnedTE record = Make(text, styled);
        for (int edit = 0; edit < 60; ++edit) {
            RandomEdit(record, random, words, styled);
            // Lines and heights are copied before TECalText, which writes its result over the same
            // tables. As the full pass also resets the record for the next edit, each round tests
            // one edit from a correct state.
            const std::vector<SInt16> incremental = LinesOf(record);
            const std::vector<SInt32> heights = HeightsOf(record);
            TECalText(record);
            ASSERT_EQ(incremental, LinesOf(record)) << "edit " << edit << (styled ? " styled" : "");
            ASSERT_EQ(heights, HeightsOf(record)) << "edit " << edit << (styled ? " styled" : "");
        }
    }
}

namespace {

// Written by the two hooks below, which get no data of the test's own. A test clears a value
// before the step that it measures.
int gLineBreakWords = 0;
std::pair<SInt16, SInt16> gDrawn;

/// Words run between spaces and returns; counts the words that the line breaker asks for.
void CountingFindWord(UInt16 inPos, SInt16 inCaller, TEPtr inTE, TEHandle, UInt16* outStart, UInt16* outEnd)
{
    if (inCaller == teFindWordLineBreak)
        ++gLineBreakWords;
    const char* text = *inTE->hText;
    const auto inWord = [&](SInt32 inOffset) { return text[inOffset] != ' ' && text[inOffset] != '\r'; };
    // A position just after a word belongs to that word: in "ab cd", position 2 gives 0 to 2 and
    // position 3 gives 3 to 5. Between two spaces, start and end stay equal and the word is empty.
    SInt32 start = inPos, end = inPos;
    while (start > 0 && inWord(start - 1))
        --start;
    while (end < inTE->teLength && inWord(end))
        ++end;
    *outStart = static_cast<UInt16>(start);
    *outEnd = static_cast<UInt16>(end);
}

// Takes the place of the text hook to see which range is to be drawn, and draws nothing. Each draw
// overwrites the range before it, so gDrawn shows the last one. Other selectors leave it alone.
void RecordingDoText(TEPtr, UInt16 inFirst, UInt16 inLast, SInt16 inSelector, GrafPtr* outPort, SInt16* outPosition)
{
    if (inSelector == teDoTextDraw)
        gDrawn = { static_cast<SInt16>(inFirst), static_cast<SInt16>(inLast) };
    // The outputs are filled in for every selector, so that the caller never goes on with an unset
    // port or position.
    GetPort(outPort);
    *outPosition = 0;
}

/// The hooks are the process's own: those that a test sets are put back as they were, for the tests after it.
class RecalcTest : public TextEditTest {
protected:
    // The fields below are initialized when the fixture is constructed, which is before SetUp, so
    // they hold the hooks from before this one was installed.
    void SetUp() override { TESetFindWordHook(CountingFindWord); }
    void TearDown() override
    {
        TESetFindWordHook(fFindWord);
        TESetDoTextHook(fDoText);
    }

private:
    // These must stay plain member initializers. Read any later than SetUp, they would save the
    // test's own hook, and TearDown would leave it in place.
    const TEFindWordHook fFindWord = TEGetFindWordHook();
    const TEDoTextHook fDoText = TEGetDoTextHook();
};

}

TEST_F(RecalcTest, TypingInALongParagraphBreaksOnlyTheLinesNearIt)
{
    // One paragraph of about 8,000 characters without a single return. A recalculation can
    // therefore stop early only by noticing that its lines match the old ones again.
    std::string text;
    for (int word = 0; word < 1500; ++word)
        text += word % 7 == 0 ? "seventh " : "word ";
    for (const bool styled : { false, true }) {
        const OwnedTE record = Make(text, styled);
        ASSERT_GT((**record).nLines, 200);
        // A key that lengthens a full line, or starts a paragraph, pushes words down until the lines line up
        // again, which in a paragraph of one repeated pattern may be its end; it never re-breaks the lines above.
        const struct {
            const char* what;
            std::string keys;
            // Chooses the limit on words looked up for each key: a small constant, or enough to go
            // on to the end of the text.
            bool pushesWordsDown;
        } cases[] = { { "letter", "x", false }, { "space", " ", false }, { "backspace", "\b", false },
            { "word", "wonderful ", true }, { "return", "\r", true }, { "two backspaces", "\b\b", false } };
        for (const auto& c : cases) {
            // Worked out afresh for each case, because the cases type into the same record one
            // after another and each starts from the text that the last one left.
            const SInt16 middleLine = static_cast<SInt16>((**record).nLines / 2);
            const SInt32 middle = (**record).lineStarts[middleLine] + 3;
            TESetSelect(middle, middle, record);
            // Cleared after the selection is set, so that only the typing counts.
            gLineBreakWords = 0;
            Type(record, c.keys);
            const int perKey = c.pushesWordsDown ? (**record).nLines - middleLine + 2 : 6;
            EXPECT_LE(gLineBreakWords, perKey * static_cast<int>(c.keys.size())) << c.what << (styled ? " styled" : "");
            // Zero would mean that the line breaker never went through the counting hook, and the
            // limit above would then prove nothing.
            EXPECT_GT(gLineBreakWords, 0) << c.what << (styled ? " styled" : "");
            const std::vector<SInt16> incremental = LinesOf(record);
            TECalText(record);
            EXPECT_EQ(incremental, LinesOf(record)) << c.what << (styled ? " styled" : "");
        }
    }
}

TEST_F(RecalcTest, OnlyChangedLinesAreRedrawnWhenNothingBelowMoves)
{
    // Drawing is only recorded from here on, and TearDown puts the real hook back.
    TESetDoTextHook(RecordingDoText);
    const OwnedTE record = Make("aaa bbb\rccc ddd\reee");
    TESetSelect(1, 1, record);
    TEKey('x', record);
    EXPECT_EQ(LinesOf(record), (std::vector<SInt16> { 0, 9, 17, 20 }));
    // The key goes in at 1 and its line now ends at 9, so the range stops there. The two lines
    // below only have their starts moved up by one, from 8 and 16 to 9 and 17, and look the same
    // on screen.
    EXPECT_EQ(gDrawn, (std::pair<SInt16, SInt16> { 1, 9 }));

    // A new line moves everything below it.
    TEKey('\r', record);
    EXPECT_EQ(LinesOf(record), (std::vector<SInt16> { 0, 3, 10, 18, 21 }));
    // The return splits "axaa bbb" at 2. Each later line is one line lower, so the range has to go
    // on to the end of the text at 21.
    EXPECT_EQ(gDrawn.second, 21);
}

TEST_F(TextEditTest, SelectionRectangleRunsFromTheHigherPoint)
{
    const OwnedTE record = Make("first line\rsecond line");
    // Offset 3 is on the first line and 15 on the second, which starts at 11. The rectangle goes
    // from the top of the higher line to the bottom of the lower one, and its left side is that of
    // the higher point, even if the lower one were further left.
    TESetSelect(3, 15, record);
    const Rect& sel = (**record).selRect;
    EXPECT_EQ(sel.top, kDest.top);
    EXPECT_EQ(sel.bottom, kDest.top + 2 * (**record).lineHeight);
    EXPECT_EQ(sel.left, TEGetPoint(3, record).h);

    // An empty selection leaves a rectangle of no width and one line high at the insertion point.
    TESetSelect(14, 14, record);
    EXPECT_EQ((**record).selRect.right - (**record).selRect.left, 0);
    EXPECT_EQ((**record).selRect.bottom - (**record).selRect.top, (**record).lineHeight);
}

TEST_F(TextEditTest, StyledLinesTakeTheirTallestStyle)
{
    const OwnedTE record = Make("small\rbig and small\rsmall", true);
    const SInt32 plain = TEGetHeight(1, 1, record);
    // Offsets 6 to 9 are the word "big", so only part of the second line grows. The whole line
    // must take the larger height, and its neighbours must keep theirs.
    TESetSelect(6, 9, record);
    TextStyle style {};
    style.tsSize = 36;
    TESetStyle(kTEStyleSize, &style, true, record);
    const SInt32 tall = TEGetHeight(2, 2, record);
    EXPECT_GT(tall, plain);
    EXPECT_EQ(TEGetHeight(1, 1, record), plain);
    EXPECT_EQ(TEGetHeight(3, 3, record), plain);
    EXPECT_EQ(TEGetHeight(3, 1, record), 2 * plain + tall);
    // The third line starts below the tall one, and a point there finds its text.
    const Point third = TEGetPoint(21, record);
    EXPECT_EQ(third.v, kDest.top + 2 * plain + tall);
    EXPECT_EQ(TEGetOffset({ static_cast<SInt16>(third.v - 2), third.h }, record), 21);
}

namespace {

constexpr SInt16 kHookLineHeight = 30;

/// An application's line spacing: the lines stay as they were, every one a fixed height.
void SpacingRecalc(TEPtr inTE, UInt16, SInt16*, SInt16* outFirst, SInt16* outLast)
{
    // The height table hangs off the style record, which only a styled record has. The hook may
    // write one entry for each of the nLines lines.
    LHElement* heights = *(**reinterpret_cast<TEStyleHandle>(inTE->txStyle)).lhTab;
    for (SInt16 line = 0; line < inTE->nLines; ++line)
        heights[line].lhHeight = kHookLineHeight;
    *outFirst = 0;
    *outLast = inTE->teLength;
}

}

TEST_F(TextEditTest, LinesArePlacedByTheHeightsThatAnApplicationsRecalcHookSets)
{
    const OwnedTE record = Make("one\rtwo\rthree", true);
    ASSERT_EQ((**record).nLines, 3);
    // The tops of the lines as they were are known before the hook runs.
    EXPECT_LT(TEGetPoint(8, record).v, kDest.top + 3 * kHookLineHeight);
    // This hook belongs to the process and not to the record, so it is set for one pass only and
    // removed before anything is checked.
    TESetRecalcHook(SpacingRecalc);
    TECalText(record);
    TESetRecalcHook(nullptr);
    for (const SInt16 line : { 1, 2, 3 }) {
        const SInt16 offset = (**record).lineStarts[line - 1];
        EXPECT_EQ(TEGetPoint(offset, record).v, kDest.top + line * kHookLineHeight) << line;
        EXPECT_EQ(TEGetOffset({ static_cast<SInt16>(kDest.top + line * kHookLineHeight - 2), 2 }, record), offset)
            << line;
    }
}

TEST_F(TextEditTest, LinesArePlacedByTheHeightsThatAnApplicationWritesIntoTheStyleRecord)
{
    const OwnedTE record = Make("one\rtwo\rthree", true);
    ASSERT_EQ((**record).nLines, 3);
    EXPECT_LT(TEGetPoint(8, record).v, kDest.top + 3 * kHookLineHeight);
    // The heights are written straight into the table and no recalculation follows. The query
    // before this has already placed the third line by the old heights, so the later ones must not
    // answer from anything kept from then.
    LHElement* heights = *(**TEGetStyleHandle(record)).lhTab;
    for (SInt16 line = 0; line < 3; ++line)
        heights[line].lhHeight = kHookLineHeight;
    for (const SInt16 line : { 1, 2, 3 })
        EXPECT_EQ(TEGetPoint((**record).lineStarts[line - 1], record).v, kDest.top + line * kHookLineHeight) << line;
}

TEST_F(TextEditTest, ACaretPlacedAtAWrappedLineStartStaysOnThatLine)
{
    constexpr Rect kNarrow { 10, 10, 110, 70 };
    const OwnedTE record = Make("one two three four five six seven", false, kNarrow, kNarrow);
    TEActivate(record);
    const std::vector<SInt16> lines = LinesOf(record);
    ASSERT_GE(lines.size(), 4U);
    // The offset lines[1] is both the end of the first line and the start of the second. The point
    // is moved up from the bottom of the line and one pixel to the right, so that the click is
    // clearly on the second line, before the middle of its first letter.
    Point start = TEGetPoint(lines[1], record);
    start.v = static_cast<SInt16>(start.v - 3);
    start.h = static_cast<SInt16>(start.h + 1);
    TEClick(start, false, record);
    ASSERT_EQ(Selection(record).first, lines[1]);

    // The caret is drawn at the start of the second line, not at the end of the first.
    const Rect& caret = (**record).selRect;
    EXPECT_EQ(caret.top, kNarrow.top + (**record).lineHeight);
    EXPECT_LE(caret.left, TEGetPoint(lines[1], record).h);

    // A down arrow keeps that column: the start of the next line.
    TEKey(31, record);
    // Had the caret counted as being at the end of the first line, the arrow would have gone down
    // from that line's right end and not from the left edge.
    EXPECT_EQ(Selection(record).first, lines[2]);
}

TEST_F(TextEditTest, BreakingTheLastLineRepairsTheClosingRun)
{
    const OwnedTE record = Make("one two three", true);
    TEStyleHandle styles = TEGetStyleHandle(record);
    ASSERT_NE(styles, nullptr);
    const SInt16 length = (*record)->teLength;
    // The entry after the last run closes the table, and its startChar must be one more than the
    // length of the text. For 13 characters that is 14. It is set too low, to 10, and then too
    // high, to 18, and a full pass has to mend both.
    for (const SInt16 broken : { SInt16(length - 3), SInt16(length + 5) }) {
        SCOPED_TRACE(broken);
        (*styles)->runs[(*styles)->nRuns].startChar = broken;
        TECalText(record);
        EXPECT_EQ((*styles)->runs[(*styles)->nRuns].startChar, length + 1);
        EXPECT_EQ((*record)->nLines, 1);
        EXPECT_EQ((*record)->lineStarts[1], length);
    }
}

TEST_F(TextEditTest, WhenTheLineTableCannotGrowTheLastStoredLineTakesTheRest)
{
    for (const bool styled : { false, true }) {
        SCOPED_TRACE(styled);
        const OwnedTE record = Make("one\rtwo\r", styled);
        // The line starts are stored in the record's own block, while the text has a block of its
        // own. Refusing growth of the first alone lets the insertion succeed with no room for its
        // 200 new lines.
        _RefuseHandleGrowth(reinterpret_cast<Handle>(record.Get()), true);
        std::string more;
        for (int line = 0; line < 200; ++line)
            more += "x\r";
        TESetSelect(8, 8, record);
        TEInsert(more.data(), static_cast<SInt32>(more.size()), record);
        const TERec& te = **record;
        EXPECT_EQ(te.teLength, 8 + 400);
        ASSERT_GT(te.nLines, 0);
        // The 2 lines from before and 200 new ones would make 202. The table must hold fewer, but
        // it still has to end at the length of the text and rise at every step, so that no
        // character is left without a line.
        EXPECT_LT(te.nLines, 202);
        EXPECT_EQ(te.lineStarts[te.nLines], te.teLength);
        for (SInt16 line = 0; line < te.nLines; ++line)
            EXPECT_LT(te.lineStarts[line], te.lineStarts[line + 1]) << line;
        _RefuseHandleGrowth(reinterpret_cast<Handle>(record.Get()), false);
        // Once the block may grow again, a full pass has to find all the lines, with nothing left
        // over from the shortened table.
        TECalText(record);
        EXPECT_EQ((**record).nLines, 202);
    }
}

TEST_F(TextEditTest, ALineOfManyRunsIsMeasuredWholeWithoutRoomToOrderItsRuns)
{
    // One-byte runs that alternate between left to right and right to left, more than are ordered on the stack.
    constexpr SInt16 kHebrewFamily = 0x4800;
    constexpr SInt16 kRuns = 80;
    // If the family did not belong to the Hebrew script, all the runs would have one direction and
    // the test would show nothing.
    ASSERT_EQ(Font2RealScript(kHebrewFamily), smHebrew);
    const intptr_t bidirectional = GetScriptManagerVariable(smBidirect);
    SetScriptManagerVariable(smBidirect, 1);
    const Rect wide { 10, 10, 110, 2010 };
    const OwnedTE record = Make(std::string(kRuns, 'x'), true, wide, wide);
    TextStyle hebrew {};
    hebrew.tsFont = kHebrewFamily;
    // Every second character gets the Hebrew font, which leaves 80 runs of one byte each. The
    // 2000-pixel width keeps them on one line.
    for (SInt16 offset = 1; offset < kRuns; offset += 2) {
        TESetSelect(offset, offset + 1, record);
        TESetStyle(kTEStyleFont, &hebrew, false, record);
    }
    EXPECT_EQ((**TEGetStyleHandle(record)).nRuns, kRuns);
    EXPECT_EQ((**record).nLines, 1);
    for (const SInt16 offset : { 10, 40, 70, 80 }) {
        const Point ordered = TEGetPoint(offset, record);
        // The same offset is placed twice, the second time with no block able to grow. Growth is
        // allowed again before the comparison, so a failure there leaves nothing refused for later
        // tests.
        _RefuseAllHandleGrowth(true);
        const Point unordered = TEGetPoint(offset, record);
        _RefuseAllHandleGrowth(false);
        EXPECT_EQ(unordered.h, ordered.h) << offset;
    }
    SetScriptManagerVariable(smBidirect, bidirectional);
}

TEST_F(TextEditTest, AnOffsetMovedToTheOtherEndOfItsBlockIsPlacedThereWhateverRunMeetsIt)
{
    // Roman letters, then Hebrew ones, on a right-to-left system: the line starts at its right edge, where the Roman
    // letters end. In storage the Hebrew run begins where the Roman block ends, and comes first on screen.
    constexpr SInt16 kHebrewFamily = 0x4800;
    const intptr_t bidirectional = GetScriptManagerVariable(smBidirect);
    const SInt16 direction = GetSysDirection();
    SetScriptManagerVariable(smBidirect, 1);
    SetSysDirection(-1);
    // A line of Roman letters alone serves as the measure. The same letters with a Hebrew run
    // after them must have their carets in the same places.
    const OwnedTE roman = Make("abc", true);
    const OwnedTE mixed = Make("abc\xE0\xE1\xE2", true);
    TextStyle hebrew {};
    hebrew.tsFont = kHebrewFamily;
    TESetSelect(3, 6, mixed);
    TESetStyle(kTEStyleFont, &hebrew, false, mixed);
    EXPECT_EQ(TEGetPoint(0, roman).h, kDest.right);
    EXPECT_EQ(TEGetPoint(0, mixed).h, kDest.right);
    // Within the Roman letters each offset keeps its place, counted from the right edge as in the Roman line alone.
    for (const SInt16 offset : { 1, 2 })
        EXPECT_EQ(TEGetPoint(offset, mixed).h, TEGetPoint(offset, roman).h) << offset;
    SetSysDirection(direction);
    SetScriptManagerVariable(smBidirect, bidirectional);
}

TEST_F(RecalcTest, ARestyleRedrawsBelowOnlyWhenLineHeightsChange)
{
    // The text hook is only recorded here, as what matters is where the redrawn range ends.
    TESetDoTextHook(RecordingDoText);
    const std::string text = "aaa bbb\rccc ddd\reee fff\rggg";
    const struct {
        const char* what;
        SInt16 mode;
        SInt16 size;
        SInt16 face;
        // The restyled characters 9 to 11 are on the second line, which runs from 8 to 16. If its
        // height changes, all text below moves and the range ends at 27, the length of the text.
        // Otherwise it ends with the line, at 16.
        SInt16 drawnTo;
    } cases[] = {
        { "a larger size", kTEStyleSize, 30, 0, static_cast<SInt16>(text.size()) },
        { "a face of the same height", kTEStyleFace, 0, kFaceBold, 16 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OwnedTE record = Make(text, true);
        TextStyle style {};
        style.tsSize = c.size;
        style.tsFace = static_cast<Style>(c.face);
        TESetSelect(9, 11, record);
        // Cleared after the record is made and the selection set, since both may draw.
        gDrawn = {};
        TESetStyle(c.mode, &style, true, record);
        EXPECT_EQ(gDrawn.second, c.drawnTo);
    }
}

TEST_F(TextEditTest, AHebrewRunShowsRightToLeftAndItsCaretsClicksAndInkAgree)
{
    // "abc", then alef, bet and gimel in a Hebrew font.
    constexpr SInt16 kHebrewFamily = 0x4800;
    constexpr SInt16 kFirst = 3, kLast = 6;
    const intptr_t bidirectional = GetScriptManagerVariable(smBidirect);
    const SInt16 direction = GetSysDirection();
    SetScriptManagerVariable(smBidirect, 1);
    // The system direction is 0 for left to right and -1 for right to left. It decides on which
    // side of the run its two outer offsets appear.
    for (const SInt16 system : { 0, -1 }) {
        SCOPED_TRACE(system);
        SetSysDirection(system);
        const OwnedTE record = Make("abc\xE0\xE1\xE2", true);
        TextStyle hebrew {};
        hebrew.tsFont = kHebrewFamily;
        TESetSelect(kFirst, kLast, record);
        TESetStyle(kTEStyleFont, &hebrew, false, record);
        std::vector<SInt16> x;
        for (SInt16 offset = 0; offset <= kLast; ++offset)
            x.push_back(TEGetPoint(offset, record).h);
        TextFont(kHebrewFamily);
        const SInt16 alef = TextWidth("\xE0", 0, 1), bet = TextWidth("\xE1", 0, 1);
        const SInt16 runWidth = TextWidth("\xE0\xE1\xE2", 0, 3);
        // Leftmost of the carets at offsets 3 to 6. It is searched for because which offset stands
        // there depends on the system direction.
        const SInt16 runLeft = *std::min_element(x.begin() + kFirst, x.end());
        const SInt16 runRight = static_cast<SInt16>(runLeft + runWidth);
        // Inside the run the carets run from right to left; alef is at its right edge.
        EXPECT_EQ(x[4], runRight - alef);
        EXPECT_EQ(x[5], runRight - alef - bet);
        if (system == -1) {
            EXPECT_EQ(x[kFirst], runRight);
            EXPECT_EQ(x[kLast], runLeft);
        } else {
            // On a left-to-right system the ends of the run show at its other ends: its start beside "abc".
            EXPECT_EQ(x[kFirst], runLeft);
            EXPECT_EQ(x[kLast], runRight);
            EXPECT_EQ(runLeft, kDest.left + 1 + Width("abc"));
        }
        // A click beside each caret, on one side or the other, gives its offset back.
        const auto clickAt = [&](int inH) { return TEGetOffset({ kDest.top + 5, static_cast<SInt16>(inH) }, record); };
        for (SInt16 offset = kFirst; offset <= kLast; ++offset)
            EXPECT_TRUE(clickAt(x[offset] - 1) == offset || clickAt(x[offset]) == offset) << offset;

        // The run's ink is that of gimel, bet and alef drawn from the left one by one.
        const Rect run { kDest.top, runLeft, kDest.bottom, runRight };
        TEUpdate(&kView, record);
        const std::vector<UInt32> drawn = PortTest::ColorsIn(run);
        // Some pixel must not be white, or two blank pictures would compare as equal below.
        EXPECT_NE(std::ranges::count(drawn, PortTest::kWhite), std::ssize(drawn));
        fWorld.Clear();
        TextStyle style {};
        SInt16 lineHeight = 0, ascent = 0;
        // The size and ascent come from the record, so that the letters drawn by hand have the
        // same height and baseline as its own.
        TEGetStyle(kFirst, &style, &lineHeight, &ascent, record);
        TextFont(kHebrewFamily);
        TextSize(style.tsSize);
        MoveTo(runLeft, static_cast<SInt16>(kDest.top + ascent));
        for (const char* letter : { "\xE2", "\xE1", "\xE0" })
            DrawText(letter, 0, 1);
        EXPECT_EQ(PortTest::ColorsIn(run), drawn);
    }
    // Script and direction settings belong to the whole process, so they are put back for the
    // tests that follow.
    SetSysDirection(direction);
    SetScriptManagerVariable(smBidirect, bidirectional);
}
