// The scrolling text box: its resource text, its scroll bar, its tags and its own scrolling, in both kinds of window.

#include "InputTest.h"

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Definitions/Text/ScrollingTextBox.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Foundation/FailingAllocations.h"
#include "Support/ByteStream.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <string>

namespace {

// Top, left, bottom, right: a box 200 wide and 40 high, too low for the twenty lines of the long
// text.
constexpr Rect kBox { 20, 20, 60, 220 };
// The styled id gets a style resource but no text, which the contents tag has to cope with.
constexpr SInt16 kLongText = 700, kShortText = 701, kStyledText = 702, kOtherShortText = 703;

void AddResource(ResType inType, SInt16 inID, const std::string& inBytes)
{
    const RMResourceEntry entry { inType, inID, nullptr, inBytes.data(), static_cast<Size>(inBytes.size()) };
    RMAddSystemResource(&entry);
}

// Each line ends with a carriage return, the line break of TextEdit. Twenty lines make 10 * 7 + 10
// * 8 = 150 characters.
std::string Lines(int inCount)
{
    std::string text;
    for (int line = 0; line < inCount; ++line)
        text += "Line " + std::to_string(line) + "\r";
    return text;
}

// The tests look into the box's private record through State and Record, as its scroll position
// and its timer have no public getter. Time passes only where a test waits on the desk and then
// calls Settle, so each loop below moves the animation on by about a tick a round.
class ScrollingTextBoxTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    ScrollingTextBoxTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // Runs once for the whole suite, as the resources are registered for the system and not for
    // one window.
    static void SetUpTestSuite()
    {
        AddResource('TEXT', kLongText, Lines(20));
        AddResource('TEXT', kShortText, "Fits");
        AddResource('TEXT', kOtherShortText, "Also fits");
        // A style scrap is stored big-endian: the number of runs, then for each run its first
        // character, line height, ascent, font, face, size and colour. The size of 24 is what the
        // tag test reads back.
        BigEndianWriter style;
        style.Write<UInt16>(1).Write<SInt32>(0).Write<SInt16>(30).Write<SInt16>(24).Write<SInt16>(0);
        style.Write<UInt8>(1).Write<UInt8>(0).Write<SInt16>(24).Write<RGBColor>({ 0xFFFF, 0, 0 });
        const auto bytes = style.Take();
        AddResource('styl', kStyledText, std::string(bytes.begin(), bytes.end()));
    }

    // With the default delay of 0 before scrolling, a box never moves by itself, even when
    // automatic scrolling is asked for.
    ControlRef Make(SInt16 inID, bool inAutoScroll, UInt32 inBefore = 0, UInt32 inBetween = 0, UInt16 inAmount = 1)
    {
        ControlRef box = nullptr;
        EXPECT_EQ(
            CreateScrollingTextBoxControl(fWindow, &kBox, inID, inAutoScroll, inBefore, inBetween, inAmount, &box),
            noErr);
        return box;
    }

    // Follows the handle afresh on each call. Use the reference at once and do not keep it over
    // calls to the control, which may change or move the record.
    static ScrollTextBoxPrivateDataRec& State(ControlRef inBox)
    {
        return **reinterpret_cast<ScrollTextBoxPrivateData>(GetControlDataHandle(inBox));
    }

    static TEHandle Record(ControlRef inBox) { return State(inBox).text; }

    /// How far the text is scrolled up.
    static SInt16 Scrolled(ControlRef inBox)
    {
        // Scrolling moves the text's destination rectangle up while the view rectangle stays: a
        // view top of 20 and a destination top of 10 mean 10 pixels scrolled.
        return static_cast<SInt16>((**Record(inBox)).viewRect.top - (**Record(inBox)).destRect.top);
    }

    // Calls the bar's action directly, as tracking a held mouse button would, so that no mouse is
    // needed and each call is exactly one step.
    static void Press(ControlRef inBar, ControlPartCode inPart) { GetControlAction(inBar)(inBar, inPart); }
};

INSTANTIATE_TEST_SUITE_P(Compositing, ScrollingTextBoxTest, testing::Bool());

TEST_P(ScrollingTextBoxTest, IsOfItsKindAndAnswersItsTags)
{
    // Three different values, so that tags which were mixed up would show.
    const ControlRef box = Make(kLongText, true, 30, 2, 3);
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(box, &kind), noErr);
    EXPECT_EQ(kind.kind, kControlKindScrollingTextBox);

    UInt32 delay = 0;
    EXPECT_EQ(GetViewData(box, kControlScrollTextBoxDelayBeforeAutoScrollTag, &delay), noErr);
    EXPECT_EQ(delay, 30u);
    EXPECT_EQ(GetViewData(box, kControlScrollTextBoxDelayBetweenAutoScrollTag, &delay), noErr);
    EXPECT_EQ(delay, 2u);
    UInt16 amount = 0;
    EXPECT_EQ(GetViewData(box, kControlScrollTextBoxAutoScrollAmountTag, &amount), noErr);
    EXPECT_EQ(amount, 3);
    EXPECT_EQ(SetViewData(box, kControlScrollTextBoxAnimatingTag, UInt8 { 7 }), noErr);
    Boolean animating = false;
    EXPECT_EQ(GetViewData(box, kControlScrollTextBoxAnimatingTag, &animating), noErr);
    EXPECT_TRUE(animating);

    Size size = 0;
    EXPECT_EQ(GetControlDataSize(box, 0, kControlScrollTextBoxAutoScrollAmountTag, &size), noErr);
    EXPECT_EQ(size, 2);
    UInt8 any[8] {};
    // Four bytes for a value of two is refused, as are two bytes for a value of four below.
    EXPECT_EQ(SetControlData(box, 0, kControlScrollTextBoxAutoScrollAmountTag, 4, any), kDataSizeMismatchErr);
    EXPECT_EQ(
        GetControlData(box, 0, kControlScrollTextBoxDelayBeforeAutoScrollTag, 2, any, nullptr), kDataSizeMismatchErr);
    EXPECT_EQ(SetControlData(box, 0, kControlScrollTextBoxContentsTag, 4, any), kDataSizeMismatchErr);
    // The contents can be set but not read, and that answer comes even though the size is right.
    EXPECT_EQ(GetControlData(box, 0, kControlScrollTextBoxContentsTag, 2, any, nullptr), kDataNotSupportedErr);

    EXPECT_EQ((**Record(box)).teLength, SInt16(Lines(20).size()));
    // The four characters of "Fits" replace the 150 of the long text.
    EXPECT_EQ(SetViewData(box, kControlScrollTextBoxContentsTag, kShortText), noErr);
    EXPECT_EQ((**Record(box)).teLength, 4);
    EXPECT_EQ(SetViewData(box, kControlScrollTextBoxContentsTag, kStyledText), noErr);
    EXPECT_EQ((**Record(box)).teLength, 4) << "an id without text keeps the text and takes the style";
    TextStyle style {};
    SInt16 lineHeight = 0, ascent = 0;
    TEGetStyle(0, &style, &lineHeight, &ascent, Record(box));
    EXPECT_EQ(style.tsSize, 24);
}

TEST_P(ScrollingTextBoxTest, TheBarScrollsTheTextByArrowsAndPages)
{
    const ControlRef box = Make(kLongText, false);
    const ControlRef bar = State(box).scrollBar;
    ASSERT_NE(bar, nullptr);
    Rect boxBounds {}, barBounds {};
    GetControlBounds(box, &boxBounds);
    GetControlBounds(bar, &barBounds);
    EXPECT_EQ(barBounds.right - barBounds.left, 16);
    const SInt32 maximum = GetControl32BitMaximum(bar);
    const SInt32 page = GetControlViewSize(bar);
    EXPECT_EQ(page, (**Record(box)).viewRect.bottom - (**Record(box)).viewRect.top);
    // The range is the height of all lines less the visible part, so at the maximum the last line
    // stands at the bottom.
    EXPECT_EQ(maximum, TEGetHeight((**Record(box)).nLines, 1, Record(box)) - page);

    // An arrow moves 10 pixels and a page moves the full visible height, so the two steps together
    // end at 10 + page.
    Press(bar, kViewPartDownButton);
    EXPECT_EQ(GetControl32BitValue(bar), 10);
    EXPECT_EQ(Scrolled(box), 10);
    Press(bar, kViewPartPageDown);
    EXPECT_EQ(GetControl32BitValue(bar), 10 + page);
    // Three pixels before the end a step of 10 would overshoot, so it has to stop at the maximum.
    SetControl32BitValue(bar, maximum - 3);
    Press(bar, kViewPartDownButton);
    EXPECT_EQ(GetControl32BitValue(bar), maximum) << "the arrow stops at the end";
    EXPECT_EQ(Scrolled(box), maximum);
    // One pixel less than a page: paging up would lead to -1 and has to stop at 0.
    SetControl32BitValue(bar, page - 1);
    Press(bar, kViewPartPageUp);
    EXPECT_EQ(GetControl32BitValue(bar), 0);
    EXPECT_EQ(Scrolled(box), 0);

    const ControlRef fits = Make(kShortText, false);
    // A text that fits leaves no range; the maximum may even be negative, so the test does not ask
    // for exactly 0.
    EXPECT_LE(GetControl32BitMaximum(State(fits).scrollBar), 0);
}

TEST_P(ScrollingTextBoxTest, ScrollsByItselfToTheEndAndSnapsBack)
{
    const ControlRef box = Make(kLongText, true, 3, 1, 6);
    EXPECT_EQ(State(box).scrollBar, nullptr);
    // Drawing the box is what starts its timer.
    Look(kBox);
    SInt16 deepest = 0;
    bool waitedAtTheEnd = false, returned = false;
    // At most 600 rounds of a sixtieth of a second, about ten seconds, so that a box that never
    // returns fails instead of hanging.
    for (int step = 0; step < 600 && !returned; ++step) {
        fDesk.Wait(1.0 / 60);
        Settle();
        // A position of 0 is left out, as it is either the start or the jump back, the one
        // backward move allowed.
        if (Scrolled(box) != 0) {
            EXPECT_GE(Scrolled(box), deepest) << "until it jumps back it only moves forward";
        }
        deepest = std::max(deepest, Scrolled(box));
        // The time to jump back is set only while the box rests at the end, so seeing it once is
        // remembered for the check after the loop.
        waitedAtTheEnd = waitedAtTheEnd || State(box).snapBackTime != 0;
        returned = deepest > 0 && Scrolled(box) == 0;
    }
    const TEHandle record = Record(box);
    const SInt32 end =
        TEGetHeight((**record).nLines, 1, record) - ((**record).viewRect.bottom - (**record).viewRect.top);
    // Steps of 6 need not land exactly on the end, so going past it is accepted.
    EXPECT_GE(deepest, end) << "it goes to the end";
    EXPECT_TRUE(waitedAtTheEnd);
    EXPECT_TRUE(returned) << "and jumps back to the start";
}

TEST_P(ScrollingTextBoxTest, NoDelayBetweenStepsStepsOnceATick)
{
    // Each step is one pixel, so the distance scrolled is also the number of steps.
    const ControlRef box = Make(kLongText, true, 1, 0, 1);
    Look(kBox);
    for (int tick = 0; tick < 10 && Scrolled(box) == 0; ++tick) {
        fDesk.Wait(1.0 / 60);
        Settle();
    }
    ASSERT_GT(Scrolled(box), 0) << "the text moves";
    const SInt16 first = Scrolled(box);
    const UInt32 start = TickCount();
    for (int wait = 0; wait < 5; ++wait) {
        fDesk.Wait(1.0 / 60);
        Settle();
    }
    const SInt32 ticks = SInt32(TickCount() - start), steps = Scrolled(box) - first;
    EXPECT_GT(ticks, 1);
    // The clock and the text are read one after the other, so one step more or less is allowed.
    EXPECT_NEAR(steps, ticks, 1) << "one step a tick";
}

// The region that a step clips with is made at the first step, so the test runs where none was made yet.
TEST_P(ScrollingTextBoxTest, AStepThatMemoryRanShortForStopsTheAnimationUntilTheNextDraw)
{
    // True where the test has already been run in a process of its own, which leaves nothing to do
    // here.
    if (RanInFreshProcess())
        return;
    const ControlRef box = Make(kLongText, true, 1, 1, 6);
    // Drawn without running the loop, which would run the first step at once.
    Draw1Control(box);
    ASSERT_NE(State(box).animationTimer, nullptr);
    {
        // Refuses from the very first allocation on, and only within this block, so the later draw
        // has memory again.
        const FailingAllocations failing(0);
        ScrollTextBoxAnimationTimer(State(box).animationTimer, box);
        // Without a refusal the step would have met no shortage, and the checks after it would
        // prove nothing.
        EXPECT_TRUE(failing.Refused());
    }
    EXPECT_EQ(State(box).animationTimer, nullptr);

    // Drawing again starts a new timer; the loop then waits at most half a second for the first
    // movement.
    Draw1Control(box);
    for (int step = 0; step < 30 && Scrolled(box) == 0; ++step) {
        fDesk.Wait(1.0 / 60);
        Settle();
    }
    EXPECT_GT(Scrolled(box), 0) << "the text moves again";
}

// The region that invalidation measures with is made at its first use, so the test runs where none was made yet.
TEST_P(ScrollingTextBoxTest, AnInvalidationThatMemoryRanShortForLeavesTheNextOneWhole)
{
    // Asked before the new process is started, so that none is started in vain.
    if (GetParam())
        GTEST_SKIP() << "a composited window marks its views and keeps no update region";
    if (RanInFreshProcess())
        return;
    const ControlRef box = Make(kShortText, false);
    Look(kBox);
    FailingAllocations::During(0, [&] { InvalidateControl(box); });
    // Draws what the failed call may have marked. The update region must be empty from here on, so
    // that anything found later comes from the second invalidation alone.
    Look(kBox);
    const OwnedRegion before;
    ASSERT_EQ(GetWindowRegion(fWindow, kWindowUpdateRgn, before), noErr);
    ASSERT_TRUE(EmptyRgn(before));
    InvalidateControl(box);
    const OwnedRegion after;
    ASSERT_EQ(GetWindowRegion(fWindow, kWindowUpdateRgn, after), noErr);
    EXPECT_FALSE(EmptyRgn(after)) << "the box is to be drawn again";
}

TEST_P(ScrollingTextBoxTest, NewContentsAreShownByTheWindowsOwnDrawing)
{
    const ControlRef box = Make(kShortText, false);
    const std::vector<UInt32> before = Look(kBox);
    ASSERT_EQ(SetViewData(box, kControlScrollTextBoxContentsTag, kOtherShortText), noErr);
    // Only the window's own pending updates run here. Calling Look first would draw the box and
    // hide a missing invalidation.
    Settle();
    Rect area = kBox;
    OffsetRect(&area, kContent.left, kContent.top);
    const std::vector<UInt32> shown = Desk::Pixels(area);
    EXPECT_TRUE(shown != before) << "the old text is gone";
    // Look draws the box afresh, so equal pixels mean that the update left nothing of the old text
    // behind.
    EXPECT_TRUE(shown == Look(kBox)) << "the window shows what drawing the box again shows";
}

TEST_P(ScrollingTextBoxTest, NoDelayOrAStillTextNeverMoves)
{
    // Two reasons to stand still: no delay before scrolling in the first box, and a text that fits
    // in the second.
    const ControlRef still = Make(kLongText, true, 0, 1, 6);
    const ControlRef fits = Make(kShortText, true, 2, 1, 6);
    Look(kBox);
    for (int step = 0; step < 20; ++step) {
        fDesk.Wait(1.0 / 60);
        Settle();
        EXPECT_EQ(Scrolled(still), 0);
        EXPECT_EQ(Scrolled(fits), 0);
        EXPECT_EQ(State(fits).snapBackTime, 0u);
    }
    // The first box does have its timer although it never moves, and switching the animation off
    // has to remove it.
    EXPECT_NE(State(still).animationTimer, nullptr);
    EXPECT_EQ(SetViewData(still, kControlScrollTextBoxAnimatingTag, Boolean { false }), noErr);
    EXPECT_EQ(State(still).animationTimer, nullptr);
}

TEST_P(ScrollingTextBoxTest, AnInactiveBoxGoesOnScrollingByItselfWithoutAReport)
{
    const ControlRef box = Make(kLongText, true, 3, 1, 6);
    DeactivateControl(box);
    Look(kBox);
    // Started after the box was deactivated and drawn, so that only the animation's steps are
    // judged.
    const ReportLog log;
    for (int step = 0; step < 30 && Scrolled(box) == 0; ++step) {
        fDesk.Wait(1.0 / 60);
        Settle();
    }
    EXPECT_GT(Scrolled(box), 0);
    EXPECT_EQ(log.Reports().size(), 0u) << "a step of an inactive box is no failed condition";
    EXPECT_NE(State(box).animationTimer, nullptr);
}

TEST_P(ScrollingTextBoxTest, AnInactiveBoxDrawsGreyText)
{
    const ControlRef box = Make(kShortText, false);
    DeactivateControl(box);
    Look(kBox);
    EXPECT_EQ((**Record(box)).txMode, grayishTextOr);
    ActivateControl(box);
    // The text mode is set while drawing, so the box is drawn again before the mode is read.
    Draw1Control(box);
    EXPECT_EQ((**Record(box)).txMode, srcOr);
}

TEST_P(ScrollingTextBoxTest, ItsRegionHoldsTheFrameAroundItsBoundsSoThatHidingErasesIt)
{
    const ControlRef box = Make(kShortText, false);
    SInt32 outset = 0;
    GetThemeMetric(kThemeMetricEditTextFrameOutset, &outset);
    // With an outset of 0 the region would equal the bounds and the test would show nothing.
    ASSERT_GT(outset, 0);
    const OwnedRegion region;
    ASSERT_EQ(GetControlRegion(box, kControlStructureMetaPart, region), noErr);
    Rect bounds {};
    GetRegionBounds(region, &bounds);
    // The frame lies outside the bounds on both sides, hence twice the outset.
    EXPECT_EQ(bounds.right - bounds.left, kBox.right - kBox.left + 2 * outset);
    EXPECT_EQ(bounds.bottom - bounds.top, kBox.bottom - kBox.top + 2 * outset);

    // The frame's top edge and the background beyond the box.
    const Rect frameEdge { SInt16(kBox.top - 1), 100, kBox.top, 101 };
    // One pixel in the same column but at 150, far below the box's bottom at 60, to learn the bare
    // background.
    const Rect away { 150, 100, 151, 101 };
    const UInt32 background = Look(away).front();
    EXPECT_NE(Look(frameEdge).front(), background);
    // If the region left out the frame, hiding would erase only the inside and this edge would
    // remain.
    SetControlVisibility(box, false, true);
    EXPECT_EQ(Look(frameEdge).front(), background);
}

}
