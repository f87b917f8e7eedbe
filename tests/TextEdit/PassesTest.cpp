// The passes of an edit record's text hook as a caller meets them: the offset under a point and its edge, the
// segments handed to a draw hook, the rectangles handed to a highlight hook, extending by a click and scrolling
// into view.

#include "TextEditTest.h"

#include "Support/ReportLog.h"
#include "TextEdit/TextEditInternal.h"

#include <vector>

namespace {

// The edge is in the high byte of clikStuff, so 0x0100 is a leading edge and 0x00FF is not. It
// describes the last point looked up, which is why it is read straight after TEGetOffset.
bool LeadingEdgeOf(TEHandle inTE)
{
    return (static_cast<UInt16>((**inTE).clikStuff) >> 8) != 0;
}

// One call of the draw hook. The text pointer is kept as a distance from the start of the text,
// because the block that holds the text may have moved by the time the test looks.
struct DrawnSegment {
    UInt16 offset;
    UInt16 length;
    ptrdiff_t from;
};
std::vector<DrawnSegment> gSegments;

void RecordingDrawHook(UInt16 inOffset, UInt16 inLength, Ptr inText, TEPtr inTE, TEHandle)
{
    gSegments.push_back({ inOffset, inLength, inText - *inTE->hText });
}

std::vector<Rect> gHilites;

// Keeps the rectangles in the order in which they arrive and inverts nothing on screen.
void RecordingHighHook(const Rect* inRect, TEPtr)
{
    gHilites.push_back(*inRect);
}

}

TEST_F(TextEditTest, AnOffsetUnderAPointKeepsItsLineThroughItsEdge)
{
    // A first paragraph that wraps, then one that a return ends, then a last line.
    const std::string text = "alpha beta gamma delta epsilon zeta eta theta iota\rkappa\rlambda";
    const OwnedTE record = Make(text);
    ASSERT_GE((**record).nLines, 4);
    // This one offset is both the end of the first line and the start of the second. Only the edge
    // tells a caller which of the two the point was on.
    const SInt16 wrappedEnd = (**record).lineStarts[1];
    // The case needs a line that ended by wrapping. After a return, a point to the right would
    // give the offset before the return.
    ASSERT_NE(text[wrappedEnd - 1], '\r');
    const SInt16 line = (**record).lineHeight;
    // Lines are counted from 0, and half a line height keeps the point well away from both
    // neighbours.
    const auto middleOf = [&](SInt16 inLine) { return static_cast<SInt16>(kDest.top + inLine * line + line / 2); };
    const SInt16 kappaLine = static_cast<SInt16>((**record).nLines - 2);
    const SInt16 kappa = (**record).lineStarts[kappaLine];
    const struct {
        const char* what;
        Point where;
        SInt16 offset;
        // False ties the offset to the character before it, and so to the end of the wrapped line.
        // True ties it to the character after it, such as the return that follows "kappa".
        bool leadingEdge;
    } cases[] = {
        { "left of a line", { middleOf(0), static_cast<SInt16>(kDest.left - 5) }, 0, true },
        { "right of a wrapped line", { middleOf(0), static_cast<SInt16>(kDest.right + 5) }, wrappedEnd, false },
        { "right of a line a return ends", { middleOf(kappaLine), static_cast<SInt16>(kDest.right + 5) },
            static_cast<SInt16>(kappa + 5), true },
        { "above the text", { static_cast<SInt16>(kDest.top - 5), 50 }, 0, false },
        { "below the text", { static_cast<SInt16>(kDest.bottom + 50), 50 }, static_cast<SInt16>(text.size()), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TEGetOffset(c.where, record), c.offset);
        EXPECT_EQ(LeadingEdgeOf(record), c.leadingEdge);
    }
}

TEST_F(TextEditTest, AReplacedDrawHookIsHandedEachSegmentFromItsStart)
{
    // The line between the two holds only a return, which is not drawn.
    const std::string text = "hello\r\rworld";
    const OwnedTE record = Make(text);
    void* hook = reinterpret_cast<void*>(RecordingDrawHook);
    // The variable holds the former hook after this call, so passing it again at the end of the
    // test restores the record.
    TECustomHook(teHookDraw, &hook, record);
    gSegments.clear();
    TEUpdate(&kView, record);
    // The entries are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(gSegments.size(), 2u);
    EXPECT_EQ(gSegments[0].offset, 0);
    EXPECT_EQ(gSegments[0].from, 0);
    // The offset counts from the text pointer handed over with it and not from the start of the
    // whole text. For "world" the pointer is already 7 characters in, past "hello" and two
    // returns, so the offset is 0 again.
    EXPECT_EQ(gSegments[1].offset, 0);
    EXPECT_EQ(gSegments[1].from, 7);
    EXPECT_EQ(gSegments[1].length, 5);
    TECustomHook(teHookDraw, &hook, record);
}

TEST_F(TextEditTest, ASplitCaretAtAChangeOfDirectionTakesTheLowerHalfOfTheLine)
{
    constexpr SInt16 kHebrewFamily = 0x4800;
    // Number of the bit in smGenFlags that asks for a split caret, counted from the lowest.
    constexpr int kSplitCaretBit = 30;
    const intptr_t bidirectional = GetScriptManagerVariable(smBidirect);
    const intptr_t flags = GetScriptManagerVariable(smGenFlags);
    SetScriptManagerVariable(smBidirect, 1);
    // Latin letters in the Hebrew font run left to right; Hebrew ones run right to left.
    for (const auto& [text, split] : { std::pair { "abcdef", false }, std::pair { "abcdef", true },
             std::pair { "abc\xE0\xE1\xE2", false }, std::pair { "abc\xE0\xE1\xE2", true } }) {
        SCOPED_TRACE(std::string(text) + (split ? " split" : ""));
        const OwnedTE record = Make(text, true);
        TextStyle hebrew {};
        hebrew.tsFont = kHebrewFamily;
        TESetSelect(3, 6, record);
        TESetStyle(kTEStyleFont, &hebrew, false, record);
        // The flag is set or cleared explicitly each time, so the outcome does not depend on how
        // the system was set up.
        SetScriptManagerVariable(smGenFlags,
            split ? flags | (intptr_t { 1 } << kSplitCaretBit) : flags & ~(intptr_t { 1 } << kSplitCaretBit));
        TESetSelect(3, 3, record);
        {
            // DoCaret is an internal routine, so the test opens the entry that it works under. The
            // inner block closes it again before the rectangles are read.
            const TEEntry entry(record);
            DoCaret(record, 3);
        }
        const Rect primary = (**record).selRect;
        const Rect second = Dispatch(record).fSecondCaret;
        const SInt16 line = TEGetHeight(1, 1, record);
        // Without the flag there is one caret of full line height and the second rectangle is
        // empty, even where the direction changes.
        if (!split) {
            EXPECT_TRUE(EmptyRect(&second));
            EXPECT_EQ(primary.bottom - primary.top, line);
            continue;
        }
        ASSERT_FALSE(EmptyRect(&second));
        EXPECT_EQ(second.right - second.left, 1);
        EXPECT_EQ(second.bottom, kDest.top + line);
        EXPECT_EQ(second.bottom - second.top, line / 2);
        EXPECT_EQ(primary.top, kDest.top);
        EXPECT_EQ(primary.bottom, second.top);
        EXPECT_NE(primary.left, second.left);
    }
    SetScriptManagerVariable(smGenFlags, flags);
    SetScriptManagerVariable(smBidirect, bidirectional);
}

TEST_F(TextEditTest, TheMiddleLinesOfAHighlightAreOneRectangleUnlessInlineInputIsActive)
{
    for (const bool inlineActive : { false, true }) {
        SCOPED_TRACE(inlineActive);
        const OwnedTE record = Make("aa\rbb\rcc\rdd\ree");
        TEActivate(record);
        (**record).highHook = RecordingHighHook;
        TEFeatureFlag(teFeatureInlineInputActive, inlineActive ? kTEFeatureSet : kTEFeatureClear, record);
        gHilites.clear();
        // The lines start at 0, 3, 6, 9 and 12. The selection from 1 to 13 takes part of the first
        // and last ones and the whole of the three between.
        TESetSelect(1, 13, record);
        const SInt16 line = (**record).lineHeight;
        std::vector<SInt16> heights;
        for (const Rect& r : gHilites)
            heights.push_back(static_cast<SInt16>(r.bottom - r.top));
        // Counts rectangles exactly three lines high. With inline input active there must be none,
        // and each middle line must appear as a rectangle of its own.
        const auto block = std::ranges::count(heights, static_cast<SInt16>(3 * line));
        EXPECT_EQ(block, inlineActive ? 0 : 1);
        EXPECT_TRUE(std::ranges::all_of(
            heights, [&](SInt16 inHeight) { return inHeight == line || (!inlineActive && inHeight == 3 * line); }));
        const auto onLine = [&](SInt16 inLine) {
            return std::ranges::any_of(gHilites, [&](const Rect& r) {
                return r.top == kDest.top + inLine * line && r.bottom == kDest.top + (inLine + 1) * line;
            });
        };
        for (const SInt16 middle : { 1, 2, 3 })
            EXPECT_EQ(onLine(middle), inlineActive) << middle;
        (**record).highHook = DefaultHighHook;
    }
}

TEST_F(TextEditTest, AnEmptyHighlightRangeIsReported)
{
    const OwnedTE record = Make("abc");
    // Collects reports from here on, so that the one about the empty range can be counted and
    // compared.
    const ReportLog log;
    {
        const TEEntry entry(record);
        DoHilite(record, 1, 1);
    }
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports()[0].text, "Plexa: startOffset != endOffset");
}

TEST_F(TextEditTest, AShiftClickMovesTheEndOfTheSelectionThatTheClickIsNearer)
{
    const std::string text = "alpha beta gamma delta";
    const OwnedTE record = Make(text);
    // A point comes back at the bottom of its line. Three pixels up, it is inside the line that
    // holds the offset.
    const auto at = [&](SInt16 inOffset) {
        Point where = TEGetPoint(inOffset, record);
        where.v = static_cast<SInt16>(where.v - 3);
        return where;
    };
    const struct {
        const char* what;
        std::pair<SInt16, SInt16> selection;
        SInt16 click;
        // The end nearer to the click moves and the other stays. From 4 to 10, a click at 7 is
        // three away from both, and the start is the one that moves.
        std::pair<SInt16, SInt16> extended;
    } cases[] = {
        { "beyond the end", { 5, 10 }, 15, { 5, 15 } },
        { "before the start", { 5, 10 }, 2, { 2, 10 } },
        { "inside, nearer the start", { 5, 10 }, 6, { 6, 10 } },
        { "inside, nearer the end", { 5, 10 }, 9, { 5, 9 } },
        { "inside, halfway", { 4, 10 }, 7, { 7, 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The click time is cleared after this, so that the click does not count as the second one
        // of a double click begun in the case before.
        TESetSelect(c.selection.first, c.selection.second, record);
        (**record).clickTime = 0;
        TEClick(at(c.click), true, record);
        EXPECT_EQ(Selection(record), c.extended);
    }
}

TEST_F(TextEditTest, ATripleClickOnTheLastLineTakesItToTheTextsEnd)
{
    const std::string text = "first line\rlast line";
    const OwnedTE record = Make(text);
    Point where = TEGetPoint(14, record);
    where.v = static_cast<SInt16>(where.v - 3);
    (**record).clickTime = 0;
    // The click time is cleared only before the first click. The others must follow it closely at
    // the same point to be counted together.
    for (int click = 0; click < 3; ++click)
        TEClick(where, false, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(11), static_cast<SInt16>(text.size())));
    // A fourth click stays on the line.
    TEClick(where, false, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(11), static_cast<SInt16>(text.size())));
}

TEST_F(TextEditTest, BringingTheSelectionIntoViewCentresItAcrossAndShowsItsLineAtTheBottom)
{
    // Lines laid out wider than the view; the selection is set while automatic scrolling is off.
    const Rect dest { 10, 10, 110, 2010 };
    std::string text(100, 'm');
    text += "\r1\r2\r3\r4\r5\r6\r7\r8\r9\rten";
    const OwnedTE record = Make(text, false, dest, kView);
    // Automatic scrolling is off while the selection is set, so the selection ends up out of view.
    // TESelView then has to do all the scrolling at once, which needs it switched on again.
    const auto selectAndView = [&](SInt16 inStart, SInt16 inEnd) {
        TEAutoView(false, record);
        TESetSelect(inStart, inEnd, record);
        TEAutoView(true, record);
        TESelView(record);
    };

    // Both ends out of sight to the right: the start comes to the middle of the view.
    ASSERT_GT(TEGetPoint(80, record).h, kView.right);
    selectAndView(80, 80);
    EXPECT_EQ(TEGetPoint(80, record).h, (kView.left + kView.right) >> 1);

    // A line below the view scrolls up until its bottom is the view's bottom.
    TEPinScroll(2000, 0, record);
    const auto last = static_cast<SInt16>(text.size());
    ASSERT_GT(TEGetPoint(last, record).v, kView.bottom);
    selectAndView(last, last);
    EXPECT_EQ(TEGetPoint(last, record).v, kView.bottom);

    // An end in sight: nothing moves.
    const Rect shown = (**record).destRect;
    // Both ends are on the last line, which the step before brought into view, so the destination
    // rectangle must stay as it was.
    selectAndView(static_cast<SInt16>(last - 2), last);
    EXPECT_EQ((**record).destRect.top, shown.top);
    EXPECT_EQ((**record).destRect.left, shown.left);

    // A single line in a view lower than itself keeps its top in sight.
    const Rect low { kView.top, kView.left, static_cast<SInt16>(kView.top + 5), kView.right };
    const OwnedTE field = Make("one line", false, kDest, low);
    // The line must be higher than the 5-pixel view. Only then would aligning its bottom with the
    // view push its top out of sight.
    ASSERT_GT((**field).lineHeight, 5);
    TEAutoView(true, field);
    TESetSelect(1, 1, field);
    EXPECT_EQ((**field).destRect.top, kDest.top);
    // Typing brings the caret into view by itself, and it must follow the same rule as setting the
    // selection.
    TEKey('x', field);
    EXPECT_EQ((**field).destRect.top, kDest.top);
}

TEST_F(TextEditTest, AWordStopsWhereTheScriptChangesButNotAtAChangeOfStyle)
{
    constexpr SInt16 kHebrewFamily = 0x4800;
    const OwnedTE record = Make("abcdef ghijkl", true);
    TextStyle hebrew {};
    hebrew.tsFont = kHebrewFamily;
    // Offsets 3 to 6 are the second half of "abcdef", so the change of script falls inside a word.
    // The bold letter at 9 is inside "ghijkl" in the same way, but only its style differs.
    TESetSelect(3, 6, record);
    TESetStyle(kTEStyleFont, &hebrew, false, record);
    TextStyle heavy {};
    heavy.tsFace = kFaceBold;
    TESetSelect(9, 10, record);
    TESetStyle(kTEStyleFace, &heavy, false, record);

    const auto doubleClick = [&](SInt16 inOffset) {
        Point where = TEGetPoint(inOffset, record);
        where.v = static_cast<SInt16>(where.v - 3);
        (**record).clickTime = 0;
        TEClick(where, false, record);
        TEClick(where, false, record);
        return Selection(record);
    };
    // A double click at 1 stops at the change of script, 3, while one at 11 takes all of "ghijkl",
    // from 7 to 13, across the bold letter.
    EXPECT_EQ(doubleClick(1), std::make_pair(SInt16(0), SInt16(3)));
    EXPECT_EQ(doubleClick(11), std::make_pair(SInt16(7), SInt16(13)));
}

namespace {

// A click loop that returns false ends the tracking of the mouse on its first call.
Boolean StopAtOnce(TEPtr)
{
    return false;
}

}

TEST_F(TextEditTest, AClickEndsWithTheSelectionOfItsPressWhenTheClickLoopStopsOrAHoleIsOpen)
{
    const std::string text = "alpha beta gamma";
    const OwnedTE record = Make(text);
    TEActivate(record);
    const auto at = [&](SInt16 inOffset) {
        Point where = TEGetPoint(inOffset, record);
        where.v = static_cast<SInt16>(where.v - 3);
        return where;
    };
    TESetClickLoop(StopAtOnce, record);
    (**record).clickTime = 0;
    TEClick(at(8), false, record);
    // The press alone has already put an insertion point at 8, and that must remain when the loop
    // stops at once.
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(8), SInt16(8)));
    TESetClickLoop(DefaultClickLoop, record);

    // While input is composed in a hole, a click changes nothing.
    TESetSelect(2, 4, record);
    TEInlineHoleRec* hole = nullptr;
    // The hole is opened over a selection from 2 to 4, so a click that was acted on would show as
    // a change to 12.
    ASSERT_EQ(TEStartNewInlineHole(record, nullptr, 0, &hole), noErr);
    (**record).clickTime = 0;
    TEClick(at(12), false, record);
    EXPECT_EQ(Selection(record), std::make_pair(SInt16(2), SInt16(4)));
    TERemoveInlineHole(record, hole);
}

TEST_F(TextEditTest, ScrollingHidesTheCaret)
{
    const OwnedTE record = Make("one\rtwo\rthree");
    TEActivate(record);
    TESetSelect(1, 1, record);
    ASSERT_NE((**record).caretState, 0);
    // Scrolling by nothing must leave the caret as it is. Only a real movement hides it, and a
    // caretState of 0 means that it is not shown.
    TEScroll(0, 0, record);
    EXPECT_NE((**record).caretState, 0);
    TEScroll(0, -5, record);
    EXPECT_EQ((**record).caretState, 0);
}
