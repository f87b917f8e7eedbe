// Scrolling text objects: their own scroll bars beside the frame, following the text and scrolling it when clicked,
// the client's scroll information, RUVScroll by pixels, lines and views, the scroll keys, and points in floating
// coordinates.

#include "Events/EventParameters.h"
#include "Support/EventCounter.h"
#include "Support/ReportLog.h"
#include "TextObjectFixture.h"

#include <gtest/gtest.h>

#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>

#include <Plexa/Controls.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// These part codes stand in for real clicks: the tests pass them straight to TrackScrollBarAction.
// The thumb code carries no distance, so a test sets the bar's value before using it.
constexpr SInt16 kThumbPart = 129;
constexpr SInt16 kDownArrowPart = 21;
constexpr SInt16 kPageDownPart = 23;

// Every line ends with a return, the last one included: ManyLines(2, u"ab") gives "ab\rab\r". All
// lines hold the same text, so tests can expect equal line heights. A count of zero gives an empty
// string.
std::u16string ManyLines(int inCount, std::u16string_view inLine = u"a line of text")
{
    std::u16string text;
    for (int line = 0; line < inCount; ++line) {
        text += inLine;
        text += u'\r';
    }
    return text;
}

// Each test gets its own window with one text object in it, made without a frame rectangle of its
// own. The tests expect that object to span the 300 by 200 content area. Position is read from the
// object's frames and from the bar controls separately, so that a test can tell when the two
// disagree.
struct ScrollingFixture : ::testing::Test {
    static constexpr SInt16 kWidth = 300;
    static constexpr SInt16 kHeight = 200;

    void SetUp() override { Make(kRUVWantVScrollBarMask | kRUVWantHScrollBarMask); }
    // Separate from SetUp so that a test can start again with other options. It overwrites fWindow
    // and fObject, so the old pair must be deleted before a second call.
    void Make(RUVFrameOptions inOptions)
    {
        // A Rect lists top, left, bottom, right, so the height goes with the first pair: { 100,
        // 100, 300, 400 } is 200 high and 300 wide.
        const Rect bounds { 100, 100, 100 + kHeight, 100 + kWidth };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fWindow), noErr);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, inOptions, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
    }
    void TearDown() override
    {
        // The object lives in the window, so it goes first, while its window still exists.
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }
    OSStatus Set(std::u16string_view inText)
    {
        // The size is in bytes, not characters: u"short" passes 10. The range from 0 to
        // kRUVEndOffset replaces the whole text, so repeated calls don't add up.
        return RUVSetData(fObject, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset);
    }
    /// The text, shown from its start.
    void Fill(std::u16string_view inText)
    {
        ASSERT_EQ(Set(inText), noErr);
        // Replacing the text can leave the selection and the view elsewhere. The caret is put at
        // the start and shown, and the check below makes zero the origin for every distance
        // measured later.
        ASSERT_EQ(RUVSetSelection(fObject, 0, 0), noErr);
        RUVShowSelection(fObject, false);
        ASSERT_EQ(VerticalScrolled(), 0);
    }
    // Taken from the text's frames and not from the bar, so comparing it with the bar's value is a
    // real check.
    SInt32 VerticalScrolled() const { return fObject->fDozazirudu->GetFrames()->GetVScrolledPix(); }
    SInt32 HorizontalScrolled() const { return fObject->fDozazirudu->GetFrames()->GetHScrolledPix(); }
    SInt32 ScrollLines(SInt32 inLines)
    {
        // The delta goes in as lines and comes back as the pixels actually scrolled, with the sign
        // of the direction. At the end of the text a request for 3 therefore returns 0. The null
        // last argument leaves the horizontal position alone.
        SInt32 delta = inLines;
        EXPECT_EQ(RUVScroll(fObject, kRUVScrollByLines, kRUVScrollByPixels, &delta, nullptr), noErr);
        return delta;
    }
    SInt32 LastLineBottom() { return fObject->fDozazirudu->GetFrames()->GetTotalHeight(); }

    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
};

}

TEST_F(ScrollingFixture, BarsSitBesideTheFrameAndOverhangItByOnePixel)
{
    Rect vertical {};
    Rect horizontal {};
    ASSERT_TRUE(fObject->fVScroll.HasControl());
    ASSERT_TRUE(fObject->fHScroll.HasControl());
    GetControlBounds(fObject->fVScroll, &vertical);
    GetControlBounds(fObject->fHScroll, &horizontal);
    const SInt16 adjust = OpaqueRUVObject::GetScrollbarWidthAdjust();
    // The adjust is the theme's scroll bar width less one: 14 for the built-in theme's 15.
    SInt32 metric = 0;
    ASSERT_EQ(GetThemeMetric(kThemeMetricScrollBarWidth, &metric), noErr);
    EXPECT_EQ(adjust, metric - 1);
    // With a 15 pixel theme bar the adjust is 14, so the vertical control runs from 286 to 301 in
    // a 300 wide frame. Its bottom is one more than the horizontal bar's top, and as a Rect's
    // bottom is exclusive, the two share one row of pixels.
    EXPECT_EQ(vertical.right - vertical.left, adjust + 1);
    EXPECT_EQ(vertical.top, -1);
    EXPECT_EQ(vertical.right, kWidth + 1);
    // The vertical bar stops above the horizontal one, which runs the full width.
    EXPECT_EQ(vertical.bottom, horizontal.top + 1);
    EXPECT_EQ(horizontal.bottom - horizontal.top, adjust + 1);
    EXPECT_EQ(horizontal.left, -1);
    EXPECT_EQ(horizontal.right, kWidth + 1);

    PxRect rect {};
    ASSERT_EQ(RUVGetPxRect(fObject, kRUVVerticalScrollBarRectKey, &rect), noErr);
    // Unlike the control's bounds, this rectangle leaves out the overhang: it starts at 300 - 14 =
    // 286 and is 14 wide, ending at the frame's edge.
    EXPECT_EQ(rect.origin.x, static_cast<float>(kWidth - adjust));
    EXPECT_EQ(rect.size.width, static_cast<float>(adjust));
    ASSERT_EQ(RUVGetPxRect(fObject, kRUVHorizontalScrollBarRectKey, &rect), noErr);
    EXPECT_EQ(rect.origin.y, static_cast<float>(kHeight - adjust));
}

TEST_F(ScrollingFixture, TheBarsAreDrawnOnlyWhenTheClipMeetsTheFrame)
{
    ShowWindow(fWindow);
    int draws = 0;
    // Counting draw events tells whether the bar was asked to draw at all; looking at pixels could
    // not, since the clip would hide them either way.
    ASSERT_EQ(
        InstallEventCounter(GetControlEventTarget(fObject->fVScroll), kEventClassControl, kEventControlDraw, &draws),
        noErr);
    Rect frame {};
    fObject->GetFrameRect(&frame);
    // A clip over the one column by which the vertical bar overhangs the frame.
    const Rect overhang { frame.top, frame.right, frame.bottom, static_cast<SInt16>(frame.right + 1) };
    const struct {
        Rect clip;
        bool drawn;
    } cases[] = { { overhang, false }, { frame, true } };
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(fWindow);
    for (const auto& c : cases) {
        // The counter only adds up, so draws from before this case must be dropped.
        draws = 0;
        ClipRect(&c.clip);
        EXPECT_EQ(RUVDrawObject(fObject, nullptr, kRUVDrawScrollBarsMask), noErr);
        EXPECT_EQ(draws > 0, c.drawn) << c.clip.left << ", " << c.clip.top;
    }
    const Rect everything { -32767, -32767, 32767, 32767 };
    // ClipRect acts on the current port, so the clip is opened up again before the saved port
    // comes back. The other way round, the window would keep the last case's clip.
    ClipRect(&everything);
    SetPort(saved);
}

TEST_F(ScrollingFixture, TheBarFollowsTheTextAndItsScrolledPosition)
{
    Fill(ManyLines(60));
    Rect view {};
    fObject->fDozazirudu->GetViewRect(&view);
    const SInt32 max = GetControl32BitMaximum(fObject->fVScroll);
    // The range is the part of the text that doesn't fit: for instance, 960 pixels of text in a
    // 180 pixel view leave 780 to scroll.
    EXPECT_EQ(max, LastLineBottom() - (view.bottom - view.top));
    EXPECT_GT(max, 0);
    const SInt32 moved = ScrollLines(3);
    EXPECT_GT(moved, 0);
    EXPECT_EQ(GetControl32BitValue(fObject->fVScroll), moved);
    EXPECT_EQ(ScrollLines(-3), -moved);
    EXPECT_EQ(GetControl32BitValue(fObject->fVScroll), 0);

    // A text shorter than the view: no range on the bar, a negative maximum for the client.
    ASSERT_EQ(Set(u"short"), noErr);
    // The bar's maximum stops at 0, while the figure from the document stays negative and so still
    // tells that there is room to spare.
    EXPECT_EQ(GetControl32BitMaximum(fObject->fVScroll), 0);
    EXPECT_LT(fObject->GetMaxScrollValueFromDocument(true), 0);
}

TEST_F(ScrollingFixture, ClicksOnTheBarScrollByArrowPageAndThumb)
{
    Fill(ManyLines(80));
    Rect view {};
    fObject->fDozazirudu->GetViewRect(&view);
    ControlRef bar = fObject->fVScroll;
    fObject->TrackScrollBarAction(bar, kDownArrowPart);
    EXPECT_EQ(VerticalScrolled(), 16);
    fObject->TrackScrollBarAction(bar, kPageDownPart);
    // A page is the full height of the view, added to the 16 pixels from the arrow. Eighty lines
    // leave enough text below that neither step is cut short.
    EXPECT_EQ(VerticalScrolled(), 16 + (view.bottom - view.top));

    // The thumb at the bottom goes to the very end, at the top to the very start.
    SetControl32BitValue(bar, GetControl32BitMaximum(bar));
    // Setting the control's value doesn't count as a click; the thumb action is what brings the
    // text to the value the bar now holds.
    fObject->TrackScrollBarAction(bar, kThumbPart);
    EXPECT_EQ(VerticalScrolled(), GetControl32BitMaximum(bar));
    SetControl32BitValue(bar, 0);
    fObject->TrackScrollBarAction(bar, kThumbPart);
    EXPECT_EQ(VerticalScrolled(), 0);
}

TEST_F(ScrollingFixture, RUVScrollAnswersTheDistanceActuallyScrolled)
{
    // With both deltas null there is nothing to scroll, and that is no error, even before any text
    // is set.
    EXPECT_EQ(RUVScroll(fObject, kRUVScrollByLines, kRUVScrollByLines, nullptr, nullptr), noErr);
    Fill(ManyLines(40));
    SInt32 vertical = 1;
    // The 1 goes in as one view and is replaced by that view's height in pixels.
    ASSERT_EQ(RUVScroll(fObject, kRUVScrollByViews, kRUVScrollByPixels, &vertical, nullptr), noErr);
    Rect view {};
    fObject->fDozazirudu->GetViewRect(&view);
    EXPECT_EQ(vertical, view.bottom - view.top);
    // Far more than the text's height, so the scroll is cut at the bar's maximum.
    vertical = 100000;
    ASSERT_EQ(RUVScroll(fObject, kRUVScrollByPixels, kRUVScrollByPixels, &vertical, nullptr), noErr);
    EXPECT_EQ(VerticalScrolled(), GetControl32BitMaximum(fObject->fVScroll));
    // At the bottom already: nothing more.
    EXPECT_EQ(ScrollLines(3), 0);

    // Lines across are 16 pixels each.
    const RUVControlTag tag = kRUVWordWrapStateTag;
    RUVControlData noWrap {};
    noWrap.uValue = kRUVNoAutoWrap;
    // Wrapping has to be off first. Otherwise the 200 character lines would be broken to the
    // frame's width and leave nothing to scroll across.
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &noWrap), noErr);
    ASSERT_EQ(Set(ManyLines(3, std::u16string(200, u'w'))), noErr);
    SInt32 across = 2;
    ASSERT_EQ(RUVScroll(fObject, kRUVScrollByPixels, kRUVScrollByLines, nullptr, &across), noErr);
    EXPECT_EQ(across, 32);
    EXPECT_EQ(HorizontalScrolled(), 32);
    EXPECT_EQ(GetControl32BitValue(fObject->fHScroll), 32);
}

TEST_F(ScrollingFixture, LinesBackFromTheEndCountOnlyTheLinesThereAre)
{
    Fill(ManyLines(40));
    SInt32 toTheEnd = 100000;
    ASSERT_EQ(RUVScroll(fObject, kRUVScrollByPixels, kRUVScrollByPixels, &toTheEnd, nullptr), noErr);
    const SInt32 end = VerticalScrolled();
    // Started only after the jump to the end, so that it covers the scroll back alone; the empty
    // list at the close means no report is expected from it.
    const ReportLog log;
    EXPECT_LT(ScrollLines(-3), 0);
    EXPECT_LT(VerticalScrolled(), end);
    log.ExpectOnly({});
}

TEST_F(ScrollingFixture, LinesScrollTheirOwnHeightsFromEitherEndOfTheText)
{
    Fill(ManyLines(40));
    Fixed width = 0;
    Fixed height = 0;
    ASSERT_EQ(RUVGetLineMetrics(fObject, 0, &width, &height), noErr);
    // A Fixed keeps its whole part in the upper 16 bits, so the shift turns 0x00100000 into 16 and
    // drops any fraction.
    const SInt32 line = height >> 16;
    ASSERT_GT(line, 0);
    // From the start, the lines that pass the view's top edge.
    EXPECT_EQ(ScrollLines(3), 3 * line);
    EXPECT_EQ(ScrollLines(-3), -3 * line);
    // From the end, the lines that pass its bottom edge.
    SInt32 toTheEnd = 100000;
    ASSERT_EQ(RUVScroll(fObject, kRUVScrollByPixels, kRUVScrollByPixels, &toTheEnd, nullptr), noErr);
    EXPECT_EQ(ScrollLines(-3), -3 * line);
    EXPECT_EQ(ScrollLines(3), 3 * line);
}

TEST_F(ScrollingFixture, TheWheelScrollsTheOppositeOfItsDeltaInLinesOverTheViewOnly)
{
    Fill(ManyLines(60));
    // The distance of two lines is measured through RUVScroll and then undone, so the wheel is
    // compared with real line heights and not with a fixed number.
    const SInt32 twoLines = ScrollLines(2);
    ScrollLines(-2);
    ASSERT_GT(twoLines, 0);
    RUVFocus(fObject, true);
    Rect content {};
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    // Mouse locations are in global coordinates, hence the window's content bounds. A Point takes
    // the vertical value first, so the outside point lies 20 pixels below the content.
    const Point inside { static_cast<SInt16>(content.top + 20), static_cast<SInt16>(content.left + 20) };
    const Point outside { static_cast<SInt16>(content.bottom + 20), static_cast<SInt16>(content.left + 20) };
    const auto wheel = [&](Point inWhere, EventMouseWheelAxis inAxis, SInt32 inDelta) {
        NewEvent moved(kEventClassMouse, kEventMouseWheelMoved);
        moved.With(kEventParamMouseLocation, typeSkPoint, inWhere)
            .With(kEventParamMouseWheelAxis, typeMouseWheelAxis, inAxis)
            .With(kEventParamMouseWheelDelta, typeSInt32, inDelta);
        return moved.Send(GetWindowEventTarget(fWindow));
    };
    EXPECT_EQ(wheel(inside, kEventMouseWheelAxisY, -2), noErr);
    EXPECT_EQ(VerticalScrolled(), twoLines);
    EXPECT_EQ(wheel(inside, kEventMouseWheelAxisY, 2), noErr);
    EXPECT_EQ(VerticalScrolled(), 0);
    // A wheel turn outside the view must be left unhandled, not just have no effect, so the status
    // is checked as well as the position.
    EXPECT_NE(wheel(outside, kEventMouseWheelAxisY, -2), noErr);
    EXPECT_EQ(VerticalScrolled(), 0);

    // Across, a line is 16 pixels.
    const RUVControlTag tag = kRUVWordWrapStateTag;
    RUVControlData noWrap {};
    noWrap.uValue = kRUVNoAutoWrap;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &noWrap), noErr);
    ASSERT_EQ(Set(ManyLines(3, std::u16string(200, u'w'))), noErr);
    EXPECT_EQ(wheel(inside, kEventMouseWheelAxisX, -3), noErr);
    // The sign is reversed here too: a delta of -3 moves 3 lines of 16 pixels to the right, 48 in
    // all.
    EXPECT_EQ(HorizontalScrolled(), 48);
    EXPECT_EQ(VerticalScrolled(), 0);
}

TEST_F(ScrollingFixture, ScrollKeysMoveTheViewAndNotTheSelection)
{
    Fill(ManyLines(80));
    fObject->CheckScrollKeys(12);
    EXPECT_GT(VerticalScrolled(), 0);
    fObject->CheckScrollKeys(4);
    EXPECT_EQ(VerticalScrolled(), GetControl32BitMaximum(fObject->fVScroll));
    fObject->CheckScrollKeys(1);
    EXPECT_EQ(VerticalScrolled(), 0);
    // Both start from 9, so a call that left them unset couldn't pass for a selection at 0.
    RUVOffset start = 9;
    RUVOffset end = 9;
    RUVGetSelection(fObject, &start, &end);
    EXPECT_EQ(start, 0U);
    EXPECT_EQ(end, 0U);
}

TEST_F(ScrollingFixture, TypingAtACaretScrolledOutOfViewFollowsTheAutoScrollBehavior)
{
    const struct {
        UInt32 behavior;
        bool scrolls;
    } cases[] = { { 0, true }, { 1, false }, { 2, false }, { 7, true } };
    // Behaviors 0 and 7 bring the caret back into view, 1 and 2 leave the view where it is. Each
    // round goes back to behavior 0 before filling, so the setup never runs under the previous
    // case's setting.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "behavior " << c.behavior);
        const RUVControlTag tag = kRUVAutoScrollBehaviorTag;
        const RUVControlData shows { .uValue = 0 };
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &shows), noErr);
        Fill(ManyLines(80));
        const RUVControlData data { .uValue = c.behavior };
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
        // The caret stays on the first line while the view moves down by up to 600 pixels. Ending
        // more than one frame height away, as checked below, puts that line out of view for
        // certain.
        SInt32 delta = 3 * kHeight;
        ASSERT_EQ(RUVScroll(fObject, kRUVScrollByPixels, kRUVScrollByPixels, &delta, nullptr), noErr);
        const SInt32 away = VerticalScrolled();
        ASSERT_GT(away, kHeight);
        // The current selection is the caret at offset 0, so this inserts the character there, as
        // typing would.
        ASSERT_EQ(RUVSetData(fObject, 'utxt', u"x", sizeof(char16_t), kRUVUseCurrentSelection, kRUVUseCurrentSelection),
            noErr);
        EXPECT_EQ(VerticalScrolled() != away, c.scrolls);
        if (c.scrolls) {
            EXPECT_EQ(VerticalScrolled(), 0) << "the caret on the first line is shown";
        }
    }
}

TEST_F(ScrollingFixture, PageDownWithoutBarOrCallbackDoesNotScroll)
{
    // SetUp has already made an object with bars, and Make would overwrite its handles.
    RUVDeleteObject(fObject);
    DisposeWindow(fWindow);
    Make(0);
    Fill(ManyLines(80));
    fObject->CheckScrollKeys(12);
    EXPECT_EQ(VerticalScrolled(), 0);
    // The same object still scrolls to the end on this key, so the missing bar stops the page key
    // alone and not every scroll key.
    fObject->CheckScrollKeys(4);
    EXPECT_GT(VerticalScrolled(), 0);
}

TEST_F(ScrollingFixture, TheBarsStayActiveOnlyWhenAskedAndNotForAHiddenObject)
{
    RUVFocus(fObject, false);
    EXPECT_FALSE(IsControlActive(fObject->fVScroll));
    // Focus is off by now, so only this request can be what makes the bar active.
    ASSERT_EQ(RUVSetScrollbarState(fObject, true), noErr);
    EXPECT_TRUE(IsControlActive(fObject->fVScroll));
    const RUVControlTag tag = kRUVVisibilityTag;
    // The zeroed value means hidden.
    RUVControlData hidden {};
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &hidden), noErr);
    // The refused call must not store its false: the state set to true above is still there
    // afterwards.
    EXPECT_EQ(RUVSetScrollbarState(fObject, false), paramErr);
    EXPECT_TRUE(fObject->fScrollBarActiveState);
}

// A line number at or past the line count, one whose top bit is set among them, is refused with paramErr and leaves
// the outputs as they were; the last line is measured.
TEST_F(TextObjectFixtureBase, LineMetricsAreGivenForTheLinesThereAreAndRefusedPastTheLast)
{
    ASSERT_EQ(Set(u"one\rtwo\rthree"), noErr);
    ItemCount lines = 0;
    ASSERT_EQ(RUVGetLineCount(fObject, &lines), noErr);
    ASSERT_EQ(lines, 3U);
    // Three lines have the indexes 0 to 2, so 3 is the first one refused. The two large values
    // would be negative if read as signed and could then slip under a plain comparison with the
    // count.
    const struct {
        UInt32 line;
        OSStatus status;
    } cases[] = { { 2, noErr }, { 3, paramErr }, { 0x80000000U, paramErr }, { 0xFFFFFFFFU, paramErr } };
    // The outputs are preset to values a measurement is unlikely to give, so a refused call that
    // wrote to them would show.
    constexpr Fixed kUntouched = 0x12345;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        Fixed width = kUntouched;
        Fixed height = kUntouched;
        SInt16 ascent = 7;
        EXPECT_EQ(RUVGetAllLineMetrics(fObject, test.line, &width, &height, &ascent, nullptr, nullptr), test.status);
        if (test.status == noErr) {
            EXPECT_GT(width, 0);
            EXPECT_GT(height, 0);
            EXPECT_GT(ascent, 0);
        } else {
            EXPECT_EQ(std::make_tuple(width, height, ascent), std::make_tuple(kUntouched, kUntouched, SInt16 { 7 }));
        }
    }
}

TEST_F(TextObjectFixtureBase, TheClientLearnsOfScrollingWithoutBars)
{
    struct Report {
        SInt32 value;
        SInt32 maximum;
        UInt32 orientation;
    };
    // Static, so that the callback can reach it without capturing anything. It outlives the test
    // body, hence the clear before use.
    static std::vector<Report> reports;
    reports.clear();
    RUVRegisterScrollInfoProc(
        fObject,
        [](SInt32 inValue, SInt32 inMax, UInt32 inOrientation, PxRefCon) {
            reports.push_back({ inValue, inMax, inOrientation });
        },
        0);
    ASSERT_EQ(Set(u"short"), noErr);
    fObject->AdjustControls(false, true);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().orientation, 1U);
    // The short text is lower than the view, and the client gets the negative maximum as it is,
    // not raised to 0.
    EXPECT_LT(reports.front().maximum, 0);

    // Points in floating coordinates are truncated, and outside the frame are refused with the offset stored.
    RUVOffset offset = 99;
    // Truncation makes this the point 1, 2, which falls on the first character.
    const PxPoint inside { 1.9f, 2.5f };
    EXPECT_EQ(RUVPxPointToOffset(fObject, &inside, &offset), noErr);
    EXPECT_EQ(offset, 0U);
    const PxPoint outside { 2.0f, static_cast<float>(kHeight + 40) };
    EXPECT_NE(RUVPxPointToOffset(fObject, &outside, &offset), noErr);
    PxPoint point {};
    // "short" has five characters, so offset 5, just after the last one, still has a point, while
    // 6 is past the end.
    ASSERT_EQ(RUVOffsetToPxPoint(fObject, 5, &point), noErr);
    EXPECT_GT(point.x, 0.0f);
    EXPECT_EQ(RUVOffsetToPxPoint(fObject, 6, &point), paramErr);
}

TEST_F(ScrollingFixture, HidingTheObjectHidesItsBarsAndShowingItShowsThem)
{
    const RUVControlTag tag = kRUVVisibilityTag;
    // The bars start out visible, so hiding comes first; the second round then shows that they
    // come back.
    for (const bool visible : { false, true }) {
        RUVControlData state {};
        state.uValue = visible ? 1 : 0;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &state), noErr);
        EXPECT_EQ(IsControlVisible(fObject->fVScroll), visible) << "visible " << visible;
        EXPECT_EQ(IsControlVisible(fObject->fHScroll), visible) << "visible " << visible;
    }
}

TEST_F(ScrollingFixture, TurningWrapOffAndOnKeepsTheBarsOnTheScrolledPosition)
{
    Fill(ManyLines(60));
    const SInt32 moved = ScrollLines(5);
    ASSERT_GT(moved, 0);
    const RUVControlTag tag = kRUVWordWrapStateTag;
    for (const UInt32 wrap : { UInt32 { kRUVNoAutoWrap }, UInt32 { kRUVAutoWrap } }) {
        RUVControlData state {};
        state.uValue = wrap;
        ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &state), noErr);
        // Laying the text out again may change how far it is scrolled, so the bars are compared
        // with the present position and not with the distance moved before.
        EXPECT_EQ(GetControl32BitValue(fObject->fVScroll), VerticalScrolled()) << "wrap " << wrap;
        EXPECT_EQ(GetControl32BitValue(fObject->fHScroll), HorizontalScrolled()) << "wrap " << wrap;
    }
}
