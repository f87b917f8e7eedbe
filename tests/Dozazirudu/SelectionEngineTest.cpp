// The selection of a Unicode engine: arrow keys by cluster, word and line, vertical moves at the ends, and clicks
// counted into characters, words, lines and paragraphs.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/Desk.h"
#include "Support/PortFixture.h"
#include "UnicodeEngineFixture.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/DwSInjection.h>
#include <Platform/SketchaCursors.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/InputState.h>

#include <set>
#include <string>
#include <vector>

namespace {

/// The engine's selection, with its click ranges in reach.
class OpenSelection : public CSelection {
public:
    Boolean ClickRange(Point inWhere, SInt8 inCount, TCharOffsetRange* outRange)
    {
        return GetClickRange(inWhere, inCount, outRange);
    }
    void DrawInactive(const Rect* inRect) { DrawInactivSelection(inRect); }
    TCharOffsetRange Paragraph(SInt32 inOffset) const
    {
        TCharOffsetRange range {};
        ParagraphAt(inOffset, &range);
        return range;
    }
};

struct SelectionEngineFixture : UnicodeEngineFixture {
    void SetUp() override
    {
        fFrames = new CMonoFrame;
        fFrames->IMonoFrame();
        fSelection = new OpenSelection;
        fSelection->ISelection();
        MakeWith(fFrames, fSelection);
        SetWidth(kWideFrame);
        fSelection->Focus(true, true);
    }

    void Select(SInt32 inStart, SInt32 inEnd)
    {
        const TCharOffsetRange range { inStart, inEnd };
        fSelection->SetSelectionRange(range, true, false);
        fSelection->UpdateAnchors(range, true, true);
    }
    TCharOffsetRange Selected() const
    {
        TCharOffsetRange range {};
        fSelection->GetSelectionRange(&range);
        return range;
    }
    /// A point inside the character at the offset, in drawing coordinates.
    Point Inside(SInt32 inOffset)
    {
        SInt16 height = 0;
        const Point start = fEngine->GetDisplayHandler()->CharToPoint(TCharOffset(inOffset, false), &height);
        return { static_cast<SInt16>(start.v + height / 2), static_cast<SInt16>(start.h + 2) };
    }

    OpenSelection* fSelection = nullptr;
};

}

TEST_F(SelectionEngineFixture, ArrowsMoveByClusterAndCollapseASelection)
{
    ASSERT_EQ(SetText(u"ae\u0301b\ncd"), noErr);
    Select(1, 1);
    fSelection->ArrowKey(kLRArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 3) << "a letter and its mark are one step";
    fSelection->ArrowKey(kLRArrowCharacterCode, kSelectionShiftKey);
    EXPECT_EQ(Selected(), TCharOffsetRange(3, 4, true, true));
    fSelection->ArrowKey(kRLArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 3) << "left collapses to the start";
    EXPECT_TRUE(Selected().IsEmpty());

    Select(0, 0);
    fSelection->ArrowKey(kLRArrowCharacterCode, kSelectionCommandKey);
    EXPECT_EQ(Selected().Start(), 4) << "the line's end is before its line feed";
    fSelection->ArrowKey(kLRArrowCharacterCode, 0);
    EXPECT_EQ(Selected(), TCharOffsetRange(5, 5)) << "after a line feed the caret leads the next line";
    fSelection->ArrowKey(kDownArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 7) << "down on the last line goes to its end";
    fSelection->ArrowKey(kUpArrowCharacterCode, kSelectionCommandKey);
    EXPECT_EQ(Selected().Start(), 0);
    fSelection->ArrowKey(kUpArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 0) << "up on the first line goes to its start";
}

// A command-clicked address reaches out to the spaces, separators, controls and spacing marks around it, past the
// punctuation inside it.
TEST_F(SelectionEngineFixture, AnAddressReachesToTheSpacesAndSeparatorsAroundIt)
{
    // 0 "one", 3 space, 4 the address to 24, 24 tab, 25 "a", 26 no-break space, 27 "b", 28 line separator,
    // 29 "c", 30 paragraph separator, 31 "d", 32 a spacing mark, 33 "e".
    ASSERT_EQ(SetText(u"one http://a.org/x?y=1#z\ta\u00A0b\u2028c\u2029d\u0903e"), noErr);
    const struct {
        SInt32 from;
        bool forward;
        SInt32 reached;
    } cases[] = {
        { 10, true, 24 },
        { 10, false, 4 },
        { 4, false, 4 },
        { 24, true, 24 },
        { 25, true, 26 },
        { 27, true, 28 },
        { 29, true, 30 },
        { 31, true, 32 },
        { 33, false, 33 },
        { 2, false, 0 },
        { 33, true, 34 },
        { 34, true, 34 },
    };
    for (const auto& c : cases) {
        TCharOffset offset(c.from, false);
        fSelection->FindWhiteSpaceBoundaries(&offset, c.forward);
        EXPECT_EQ(offset.offset, c.reached) << "from " << c.from << (c.forward ? " forward" : " back");
    }
}

TEST_F(SelectionEngineFixture, OptionArrowsMoveByWord)
{
    ASSERT_EQ(SetText(u"one two three"), noErr);
    Select(0, 0);
    fSelection->ArrowKey(kLRArrowCharacterCode, kSelectionOptionKey);
    const SInt32 afterFirst = Selected().Start();
    EXPECT_TRUE(afterFirst == 3 || afterFirst == 4) << afterFirst;
    fSelection->ArrowKey(kLRArrowCharacterCode, kSelectionOptionKey);
    EXPECT_GT(Selected().Start(), afterFirst);
    fSelection->ArrowKey(kRLArrowCharacterCode, kSelectionOptionKey);
    EXPECT_LE(Selected().Start(), afterFirst + 1);
}

TEST_F(SelectionEngineFixture, ClickCountsSelectCharacterWordLineAndParagraph)
{
    ASSERT_EQ(SetText(u"one two three\rnext"), noErr);
    const Point inTwo = Inside(5);
    const struct {
        SInt8 count;
        SInt32 start, end;
    } cases[] = {
        { kSelCharClicks, 5, 5 },
        { kSelWordClicks, 4, 7 },
        { kSelLineClicks, 0, 14 },
        { kSelParagClicks, 0, 14 },
        { 7, 0, 14 },
    };
    for (const auto& c : cases) {
        TCharOffsetRange range {};
        ASSERT_TRUE(fSelection->ClickRange(inTwo, c.count, &range)) << int(c.count);
        EXPECT_EQ(range.Start(), c.start) << int(c.count);
        EXPECT_EQ(range.End(), c.end) << int(c.count);
    }
    TCharOffsetRange next {};
    ASSERT_TRUE(fSelection->ClickRange(Inside(15), kSelParagClicks, &next));
    EXPECT_EQ(next.Start(), 14);
    EXPECT_EQ(next.End(), 18);
}

// A removed line feed stays in the text's spare room past its end, where a paragraph must not look.
TEST_F(SelectionEngineFixture, AParagraphEndingTheTextInACarriageReturnEndsThere)
{
    ASSERT_EQ(SetText(u"one\rtwo\r\n"), noErr);
    ASSERT_EQ(Replace(8, 9, u""), noErr);
    ASSERT_EQ(Text(), u"one\rtwo\r");
    const struct {
        SInt32 offset, start, end;
    } cases[] = {
        { 8, 8, 8 },
        { 7, 4, 8 },
        { 2, 0, 4 },
    };
    for (const auto& c : cases) {
        const TCharOffsetRange range = fSelection->Paragraph(c.offset);
        EXPECT_EQ(range.Start(), c.start) << c.offset;
        EXPECT_EQ(range.End(), c.end) << c.offset;
    }
}

TEST_F(SelectionEngineFixture, ArrowsMoveVisuallyThroughRightToLeftText)
{
    // "ab " then three Hebrew letters shown right to left, then " cd".
    ASSERT_EQ(SetText(u"ab \u05D0\u05D1\u05D2 cd"), noErr);
    const auto caretAt = [&](SInt32 inOffset) {
        SInt16 height = 0;
        return fEngine->GetDisplayHandler()->CharToPoint(TCharOffset(inOffset, false), &height).h;
    };
    // Between the first and second letters: the first is on the right.
    ASSERT_LT(caretAt(5), caretAt(4));
    Select(4, 4);
    fSelection->ArrowKey(kLRArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 3) << "right moves toward the run's logical start";
    Select(4, 4);
    fSelection->ArrowKey(kRLArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 5) << "left moves on through the run";
    // In the left-to-right words either side the arrows keep their sense.
    Select(1, 1);
    fSelection->ArrowKey(kLRArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 2);
}

// The arrows pass wrapped lines of either direction one after the other, each from one edge to the other: a paragraph
// of the other direction than the text is passed line by line as its neighbours are, and the edge of a line that a
// run of the other direction ends is a place of its own. In text that runs right to left the left arrow goes on
// through it, and so it does through a single paragraph of right-to-left text in text that runs the other way.
TEST_F(SelectionEngineFixture, TheArrowsPassEveryPlaceOfEveryWrappedLineOfEitherDirection)
{
    const std::u16string runsInside = u"abc \u05D0\u05D1\u05D2\u05D3 \u05D4\u05D5\u05D6\u05D7 \u05D8\u05D9 def ghi jkl";
    const std::u16string paragraphOfTheOther = u"one \u05D0\u05D1 two\r\u05D2\u05D3 three \u05D4\u05D5\rfour";
    const std::u16string leftToRightInside = u"\u05D0\u05D1 \u05D2\u05D3\rabc def ghi jkl\r\u05D4\u05D5 \u05D6\u05D7";
    const std::u16string rightToLeftAlone =
        u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5 \u05D6\u05D7\u05D8 \u05D9\u05DB \u05DC\u05DE";
    const struct {
        const std::u16string& text;
        SInt32 width;
        bool textRunsRightToLeft;
        bool leftGoesOn;
    } cases[] = { { runsInside, 60, false, false }, { runsInside, 90, false, false },
        { paragraphOfTheOther, 60, false, false }, { paragraphOfTheOther, 90, false, false },
        { leftToRightInside, 60, true, true }, { rightToLeftAlone, 60, false, true } };
    for (const auto& c : cases) {
        SetWidth(c.width);
        ASSERT_EQ(SetText(c.text), noErr);
        fEngine->SetDirection(c.textRunsRightToLeft ? kDirectionRightToLeft : kDirectionNotSet, nullptr);
        ASSERT_GE(Lines().CountLines(), 3) << "the text wraps";
        const auto length = static_cast<SInt32>(c.text.size());
        for (const bool onward : { true, false }) {
            const SInt32 from = onward ? 0 : length;
            const SInt32 to = onward ? length : 0;
            const bool right = onward != c.leftGoesOn;
            Select(from, from);
            std::set<SInt32> passed { from };
            std::string path = std::to_string(from);
            for (SInt32 step = 0; step <= 2 * length && Selected().Start() != to; ++step) {
                fSelection->ArrowKey(right ? kLRArrowCharacterCode : kRLArrowCharacterCode, 0);
                passed.insert(Selected().Start());
                path += " " + std::to_string(Selected().Start());
            }
            EXPECT_EQ(Selected().Start(), to) << c.width << " wide: " << path;
            EXPECT_EQ(passed.size(), static_cast<size_t>(length + 1)) << c.width << " wide: " << path;
        }
    }
}

TEST_F(SelectionEngineFixture, TypedAheadKeysMakeOneReplaceOfAtMostFiftyAndStopAtAnEditingKey)
{
    ASSERT_EQ(SetText(u""), noErr);
    FlushEvents(everyEvent, 0);
    const auto key = [](char inCharacter) {
        EventRecord record {};
        record.what = keyDown;
        record.message = static_cast<UInt8>(inCharacter);
        return record;
    };
    // The queue's keys come with their key codes, from which their characters are read again.
    const auto post = [](char inCharacter, UInt16 inKeyCode) {
        PostEvent(keyDown, static_cast<UInt32>(inKeyCode) << 8 | static_cast<UInt8>(inCharacter));
    };
    const std::pair<char, UInt16> letters[] = { { 'a', kVirtualKeyA }, { 'b', kVirtualKeyB }, { 'c', kVirtualKeyC } };
    for (int index = 0; index < 59; ++index)
        post(letters[index % 3].first, letters[index % 3].second);
    TKeyDownParams params {};
    fEngine->CalcKeyDownParams(key('x'), true, &params);
    EXPECT_EQ(params.countNewChars, 50);
    fEngine->KeyDown(key('x'), &params);
    ASSERT_EQ(Text().size(), 50u);
    EXPECT_EQ(Text().substr(0, 4), u"xabc");
    int left = 0;
    for (EventRecord next {}; GetNextEvent(keyDownMask, &next);)
        ++left;
    EXPECT_EQ(left, 10);

    // A backspace waiting behind the typed keys ends them and stays in the queue.
    post('b', kVirtualKeyB);
    post('\b', kVirtualKeyDelete);
    post('c', kVirtualKeyC);
    TKeyDownParams shortRun {};
    fEngine->CalcKeyDownParams(key('a'), true, &shortRun);
    EXPECT_EQ(shortRun.countNewChars, 2);
    EventRecord next {};
    ASSERT_TRUE(EventAvail(keyDownMask, &next));
    EXPECT_EQ(next.message & charCodeMask, static_cast<UInt32>('\b'));
    FlushEvents(everyEvent, 0);
}

TEST_F(SelectionEngineFixture, TheLinesEndIsBeforeWhateverEndsItsParagraph)
{
    const struct {
        std::u16string text;
        SInt32 end;
    } cases[] = { { u"ab\ncd", 2 }, { u"ab\rcd", 2 }, { u"ab\r\ncd", 2 }, { u"ab\u2029cd", 2 }, { u"abcd", 4 } };
    for (const auto& c : cases) {
        ASSERT_EQ(SetText(c.text), noErr);
        Select(1, 1);
        fSelection->ArrowKey(kLRArrowCharacterCode, kSelectionCommandKey);
        EXPECT_EQ(Selected().Start(), c.end) << "in a text of " << c.text.size() << " characters ending at " << c.end;
    }
}

// The command arrows go to the end of the line that lies that way on the screen: in a paragraph that its text makes
// right to left, the left one to the line's end and the right one to its start, the other way round in the next.
TEST_F(SelectionEngineFixture, CommandArrowsGoToTheLinesEndThatLiesTheirWay)
{
    ASSERT_EQ(SetText(u"\u05D0\u05D1 \u05D2\u05D3\rab cd"), noErr);
    const struct {
        SInt32 from;
        bool right;
        SInt32 to;
    } cases[] = { { 1, false, 5 }, { 4, true, 0 }, { 7, true, 11 }, { 10, false, 6 } };
    for (const auto& c : cases) {
        Select(c.from, c.from);
        fSelection->ArrowKey(c.right ? kLRArrowCharacterCode : kRLArrowCharacterCode, kSelectionCommandKey);
        EXPECT_EQ(Selected().Start(), c.to) << (c.right ? "right from " : "left from ") << c.from;
    }
}

TEST_F(SelectionEngineFixture, TypingHoldsTheCaretsBlink)
{
    Desk desk;
    const double blink = GetCaretTime() / 60.0;
    ASSERT_EQ(SetText(u"ab"), noErr);
    Select(2, 2);
    const auto blinkedAfter = [&](double inBlinks) {
        const SInt8 before = fSelection->GetSelStat();
        desk.Wait(blink * inBlinks).Run();
        fSelection->Idle();
        return fSelection->GetSelStat() != before;
    };
    ASSERT_TRUE(blinkedAfter(1.1));
    // A key typed in the middle of an interval starts the interval again.
    desk.Wait(blink * 0.6).Run();
    EventRecord key {};
    key.what = keyDown;
    key.message = 'c';
    fEngine->KeyDown(key, nullptr);
    EXPECT_FALSE(blinkedAfter(0.6));
    EXPECT_TRUE(blinkedAfter(0.6));
}

TEST_F(SelectionEngineFixture, TheInactiveOutlineIsDrawnInTheHighlightColour)
{
    ASSERT_EQ(SetText(u"some text"), noErr);
    Select(1, 4);
    fSelection->SetDrawInactivSelStat(true);
    const PortTest::World world;
    const Rect all = BoundsOf(world.port.Get());
    EraseRect(&all);
    RGBColor highlight {};
    LMGetHiliteRGB(&highlight);
    const Rect outline { 5, 5, 20, 30 };
    fSelection->DrawInactive(&outline);
    const UInt32 expected = (highlight.red >> 8) << 16 | (highlight.green >> 8) << 8 | highlight.blue >> 8;
    EXPECT_EQ(PortTest::ColorAt(outline.left, 10), expected);
}

TEST_F(SelectionEngineFixture, VerticalMovesKeepTheColumnWhileTheViewIsScrolledSideways)
{
    std::u16string line;
    for (int index = 0; index < 80; ++index)
        line += static_cast<char16_t>(u'a' + index % 26);
    ASSERT_EQ(SetText(line + u"\r" + line + u"\r" + line), noErr);
    CDozaziruduDisplay* display = fEngine->GetDisplayHandler();
    display->SetViewRect({ 0, 0, 300, 200 });
    const auto scrollSideways = [&](SInt32 inPixels) {
        TLongPoint delta(0, inPixels);
        display->Scroll(&delta);
    };
    // The column is kept whether the view moved before or after the caret was placed.
    Select(60, 60);
    scrollSideways(-320);
    fSelection->ArrowKey(kDownArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 141) << "placed before the view moved";
    fSelection->ArrowKey(kUpArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 60);
    scrollSideways(320);
    scrollSideways(-100);
    Select(60, 60);
    scrollSideways(100);
    fSelection->ArrowKey(kDownArrowCharacterCode, 0);
    EXPECT_EQ(Selected().Start(), 141) << "placed while the view was moved";
}

TEST_F(SelectionEngineFixture, AKeyThatDoesSomethingHidesThePointerUntilTheMouseMoves)
{
    ASSERT_EQ(SetText(u"ab"), noErr);
    Select(2, 2);
    InitCursor();
    const auto pointerShows = [] {
        Boolean visible = false;
        DwSGetCurrentCursor(GetDwSConnectionID(), nullptr, nullptr, &visible);
        return visible == true;
    };
    const struct {
        char character;
        UInt16 modifiers;
        bool hides;
    } cases[] = { { 'c', 0, true }, { '\b', 0, true }, { 28, 0, true }, { 'x', cmdKey, false } };
    float x = 10;
    for (const auto& c : cases) {
        DwSInjectMouseMove({ x++, 10 });
        ASSERT_TRUE(pointerShows()) << "a move shows it again";
        EventRecord key {};
        key.what = keyDown;
        key.message = static_cast<UInt8>(c.character);
        key.modifiers = c.modifiers;
        fEngine->KeyDown(key, nullptr);
        EXPECT_EQ(!pointerShows(), c.hides) << "key " << int(c.character);
    }
    DwSInjectMouseMove({ x, 10 });
}

TEST_F(SelectionEngineFixture, ARedrawOfPartOfASelectionHighlightsItsEndsAndOnlyTheMiddleLinesThatItCovers)
{
    std::u16string text;
    for (int index = 0; index < 30; ++index)
        text += u"a line\r";
    ASSERT_EQ(SetText(text), noErr);
    CDozaziruduDisplay* display = fEngine->GetDisplayHandler();
    display->SetViewRect({ 0, 0, 600, 400 });
    const SInt32 end = fEngine->CountCharsBytes() - 7;
    Select(0, end);
    const auto inLine = [&](SInt32 inLine) { return Inside(inLine * 7); };
    const auto highlighted = [&](const Rect* inArea) {
        fSelection->ClearRunaiRegion();
        fSelection->SelectRange(Selected(), 1, inArea);
        RgnHandle region = fSelection->GetSelectRgn(false, false);
        fSelection->ClearRunaiRegion();
        return region;
    };
    RgnHandle all = highlighted(nullptr);
    for (SInt32 line : { 0, 5, 12, 28 })
        EXPECT_TRUE(PtInRgn(inLine(line), all)) << "line " << line << " of a whole redraw";
    DisposeRgn(all);
    const Point twelve = inLine(12);
    const Rect area { static_cast<SInt16>(twelve.v - 2), 0, static_cast<SInt16>(twelve.v + 2), 400 };
    RgnHandle part = highlighted(&area);
    const struct {
        SInt32 line;
        bool drawn;
    } cases[] = { { 0, true }, { 5, false }, { 11, true }, { 12, true }, { 13, true }, { 20, false }, { 28, true } };
    for (const auto& c : cases)
        EXPECT_EQ(PtInRgn(inLine(c.line), part) == true, c.drawn) << "line " << c.line;
    DisposeRgn(part);
}

TEST_F(SelectionEngineFixture, OptionArrowsGoToTheFirstOrLastWholeLineInViewAndFromThereAPageOn)
{
    constexpr SInt32 kLineLength = 5, kLinesInView = 5, kFirstInView = 10;
    std::u16string text;
    for (int line = 0; line < 30; ++line)
        text += u"line\r";
    ASSERT_EQ(SetText(text), noErr);
    const SInt32 height = Height(0).lineHeight;
    CDozaziruduDisplay* display = fEngine->GetDisplayHandler();
    display->SetViewRect({ 0, 0, static_cast<SInt16>(kLinesInView * height), 300 });
    TLongPoint scroll(-kFirstInView * height, 0);
    display->Scroll(&scroll);
    Select(12 * kLineLength + 2, 12 * kLineLength + 2);
    const auto press = [&](UInt8 inKey) {
        fSelection->ArrowKey(inKey, kSelectionOptionKey);
        return Selected().Start() / kLineLength;
    };
    // The first press reaches the edge of the view (lines 10 to 14); from the edge each press skips a page, the view's
    // height less a line, and a caret at a line's start counts on that line.
    std::vector<SInt32> lines;
    for (const UInt8 key : { kDownArrowCharacterCode, kDownArrowCharacterCode, kDownArrowCharacterCode,
             kUpArrowCharacterCode, kUpArrowCharacterCode, kUpArrowCharacterCode })
        lines.push_back(press(key));
    EXPECT_EQ(lines, (std::vector<SInt32> { 14, 17, 20, 10, 6, 2 }));
}
