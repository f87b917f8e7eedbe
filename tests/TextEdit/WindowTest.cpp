// An edit record in a window on the screen: typed, styled, copied and pasted, scrolled and clicked.

#include "Support/Desk.h"
#include "TextEditTest.h"

#include <algorithm>
#include <functional>

namespace {

// A Rect lists top, left, bottom, right: the content is 160 high and 320 wide, and the text keeps
// 8 pixels free at the left, top and right and 10 at the bottom.
constexpr Rect kContent { 100, 100, 260, 420 };
constexpr Rect kText { 8, 8, 150, 312 };

bool IsRed(UInt32 inPixel)
{
    // The shift binds tighter than the mask, so each channel comes out as 0 to 255 and the top
    // byte is ignored.
    const UInt32 red = inPixel >> 16 & 0xFF, green = inPixel >> 8 & 0xFF, blue = inPixel & 0xFF;
    // The limits leave room for blended edges of letters, while white fails on its green and blue.
    return red > 160 && green < 120 && blue < 120;
}

bool IsDark(UInt32 inPixel)
{
    // Pure red fails here on its red channel, so a pixel cannot be both red and dark.
    return (inPixel >> 16 & 0xFF) < 100 && (inPixel >> 8 & 0xFF) < 100 && (inPixel & 0xFF) < 100;
}

Rect OnScreen(Rect inLocal)
{
    // OffsetRect takes the horizontal distance first, hence left before top. A local top of 8
    // becomes 108 on the screen.
    OffsetRect(&inLocal, kContent.left, kContent.top);
    return inLocal;
}

class WindowTest : public ::testing::Test {
protected:
    static std::pair<SInt16, SInt16> Selection(TEHandle inTE) { return { (**inTE).selStart, (**inTE).selEnd }; }

    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &fWindow), noErr);
        ShowWindow(fWindow);
        // The port must be the window's before the record is made, since a new edit record takes
        // the current port as its own.
        SetPortWindowPort(fWindow);
        fRecord = OwnedTE(TEStyleNew(&kText, &kText));
        TEFeatureFlag(teFeatureWhiteBackground, kTEFeatureSet, fRecord);
        TEActivate(fRecord);
    }

    void TearDown() override
    {
        // Assigning an empty owner disposes of the record now, while the window it draws in still
        // exists. Left to the destructor, that would happen after DisposeWindow.
        fRecord = OwnedTE();
        DisposeWindow(fWindow);
    }

    // Sends the event straight to the application's target, so a test can begin and end menu
    // tracking without opening a menu.
    static void SendMenuTracking(UInt32 inKind)
    {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassMenu, inKind, 0, kEventAttributeNone, &event);
        SendEventToEventTarget(event, GetApplicationEventTarget());
        ReleaseEvent(event);
    }

    // Draws the record, flushes the port to the window and lets the desk run, so that a later
    // reading of pixels sees the result.
    void Show()
    {
        TEUpdate(&kText, fRecord);
        SkFlushPortBuffer(GetWindowPort(fWindow), nullptr);
        fDesk.Run();
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    OwnedTE fRecord;
};

}

TEST_F(WindowTest, TypedTextStyledCopiedPastedAndScrolledIsDrawn)
{
    for (const char character : std::string_view("Typing into a classic edit record.\rThese words are red and bold: "))
        TEKey(static_cast<UInt8>(character), fRecord);
    // The length before typing is the offset of the first styled letter, and the six letters of
    // the word follow it.
    const SInt16 styledStart = (**fRecord).teLength;
    for (const char character : std::string_view("styled"))
        TEKey(static_cast<UInt8>(character), fRecord);
    TESetSelect(styledStart, styledStart + 6, fRecord);
    TextStyle style {};
    style.tsFace = kFaceBold;
    style.tsColor = { 0xFFFF, 0, 0 };
    // Only the face and colour bits are passed, so the zero font and size in the style are not
    // applied.
    TESetStyle(kTEStyleFace | kTEStyleColor, &style, true, fRecord);
    TECopy(fRecord);
    // An offset beyond the end is cut to the text's length, which puts the caret at the end.
    TESetSelect(32767, 32767, fRecord);
    // All zero means no bold and black.
    TextStyle plain {};
    TESetStyle(kTEStyleFace | kTEStyleColor, &plain, true, fRecord);
    TEKey('\r', fRecord);
    for (const char character : std::string_view("Pasted: "))
        TEKey(static_cast<UInt8>(character), fRecord);
    TEStylePaste(fRecord);
    // The caret now stands behind red text, so the plain style is set again before the filler
    // lines are typed.
    TESetStyle(kTEStyleFace | kTEStyleColor, &plain, true, fRecord);
    for (int line = 0; line < 12; ++line) {
        for (const char character : std::string_view("\rmore lines to scroll"))
            TEKey(static_cast<UInt8>(character), fRecord);
    }
    TESetSelect(0, 0, fRecord);
    const auto line = static_cast<SInt16>(TEGetHeight(1, 1, fRecord));
    // A negative distance moves the text up, by one line here.
    TEPinScroll(0, static_cast<SInt16>(-line), fRecord);
    EXPECT_EQ((**fRecord).destRect.top, kText.top - line);
    Show();

    // Typing after the plain style set at the caret is black; the pasted word keeps its red.
    Rect pastedLine = OnScreen(kText);
    // The pasted word is on the third line. With one line scrolled away it is the second in view,
    // one line height below the top.
    pastedLine.top = static_cast<SInt16>(pastedLine.top + line);
    // Counts from the top just moved, so the strip is exactly one line high.
    pastedLine.bottom = static_cast<SInt16>(pastedLine.top + line);
    const std::vector<UInt32> pixels = Desk::Pixels(pastedLine);
    EXPECT_TRUE(std::ranges::any_of(pixels, IsRed));
    EXPECT_TRUE(std::ranges::any_of(pixels, IsDark));
    Rect lastLine = OnScreen(kText);
    // Two line heights at the bottom of the view, where only the black filler lines may show.
    lastLine.top = static_cast<SInt16>(lastLine.bottom - 2 * line);
    EXPECT_FALSE(std::ranges::any_of(Desk::Pixels(lastLine), IsRed));
    Rect below = OnScreen(kText);
    below.top = below.bottom;
    // Four rows just under the view, still inside the window's content: red here would mean
    // drawing outside the view.
    below.bottom = static_cast<SInt16>(below.top + 4);
    EXPECT_FALSE(std::ranges::any_of(Desk::Pixels(below), IsRed));
}

TEST_F(WindowTest, TheCaretTimerBlinksAndRestsWhileMenusTrack)
{
    // The feature is set while the record is inactive, so the activation that follows already
    // finds it.
    TEDeactivate(fRecord);
    TEFeatureFlag(teFeatureIdleTimer, kTEFeatureSet, fRecord);
    TEActivate(fRecord);
    EXPECT_FALSE((**fRecord).caretState & 0xFF00);
    // GetCaretTime counts sixtieths of a second: 30 would give 0.5 s, and a half period of 0.25 s.
    const double half = GetCaretTime() / 60.0 / 2;
    // One and a half half periods end midway between the first firing and the second, so small
    // delays do not change the outcome.
    fDesk.Wait(half * 1.5).Run();
    EXPECT_TRUE((**fRecord).caretState & 0xFF00);
    // With the timer blinking the caret, an idle call must not switch it as well.
    TEIdle(fRecord);
    EXPECT_TRUE((**fRecord).caretState & 0xFF00);

    SendMenuTracking(kEventMenuBeginTracking);
    const SInt16 during = (**fRecord).caretState;
    fDesk.Wait(half * 3).Run();
    EXPECT_EQ((**fRecord).caretState, during);
    SendMenuTracking(kEventMenuEndTracking);
    fDesk.Wait(half * 1.5).Run();
    EXPECT_NE((**fRecord).caretState, during);
}

TEST_F(WindowTest, AnEndOfMenuTrackingWithoutItsBeginKeepsOneCaretTimer)
{
    TEDeactivate(fRecord);
    TEFeatureFlag(teFeatureIdleTimer, kTEFeatureSet, fRecord);
    TEActivate(fRecord);
    const double half = GetCaretTime() / 60.0 / 2;

    // A stray end replaces the timer; the begin that follows must then leave no timer blinking the caret.
    SendMenuTracking(kEventMenuEndTracking);
    SendMenuTracking(kEventMenuBeginTracking);
    const SInt16 during = (**fRecord).caretState;
    // Looks after every half period, because two blinks would restore the state and go unnoticed
    // at the end.
    for (int blink = 0; blink < 4; ++blink) {
        fDesk.Wait(half).Run();
        EXPECT_EQ((**fRecord).caretState, during) << "after " << blink + 1 << " half periods";
    }
}

// Without the outline feature an inactive record hides its selection; with it the selection is framed, and activating
// the record gives back the filled highlight.
TEST_F(WindowTest, AnInactiveRecordFramesItsSelectionOnlyWithTheOutlineFeature)
{
    TESetText("framed words", 12, fRecord);
    // A selection that is not empty shows no caret, so blinking cannot disturb the comparisons of
    // pixels.
    TESetSelect(0, 6, fRecord);
    Show();
    Rect line = OnScreen(kText);
    line.bottom = static_cast<SInt16>(line.top + TEGetHeight(1, 1, fRecord));
    // Reads the first line as it stands, without TEUpdate, so the pictures show what activating
    // and deactivating drew themselves.
    const auto drawn = [&] {
        SkFlushPortBuffer(GetWindowPort(fWindow), nullptr);
        fDesk.Run();
        return Desk::Pixels(line);
    };
    const std::vector<UInt32> active = drawn();

    TEDeactivate(fRecord);
    const std::vector<UInt32> hidden = drawn();
    EXPECT_NE(hidden, active);
    TEActivate(fRecord);
    EXPECT_EQ(drawn(), active);

    TEFeatureFlag(teFeatureOutlineHilite, kTEFeatureSet, fRecord);
    TEDeactivate(fRecord);
    const std::vector<UInt32> framed = drawn();
    EXPECT_NE(framed, hidden);
    EXPECT_NE(framed, active);
    TEActivate(fRecord);
    EXPECT_EQ(drawn(), active);
}

TEST_F(WindowTest, OptionDeletesByWordAndShiftExtendsByArrow)
{
    const std::string_view text = "alpha beta gamma";
    TESetText(text.data(), static_cast<SInt32>(text.size()), fRecord);
    TESetSelect(8, 8, fRecord);
    // TEKey is passed no modifiers, so the desk has to run for Option to be down before the key is
    // sent.
    fDesk.KeyDown(kVirtualKeyOption).Run();
    // Backspace from 8, inside "beta", removes 6 to 8 and leaves "alpha ta gamma" with the caret
    // at 6.
    TEKey(8, fRecord);
    EXPECT_EQ(Selection(fRecord).first, 6);
    // Forward delete then takes the remaining "ta", and the spaces on both sides stay.
    TEKey(127, fRecord);
    const Handle left = TEGetText(fRecord);
    EXPECT_EQ(std::string(*left, static_cast<size_t>(GetHandleSize(left))), "alpha  gamma");
    fDesk.KeyUp(kVirtualKeyOption).KeyDown(kVirtualKeyShift).Run();
    // The anchor is 6: two steps right reach 8, and one step left gives 6 to 7.
    TEKey(29, fRecord);
    TEKey(29, fRecord);
    TEKey(28, fRecord);
    EXPECT_EQ(Selection(fRecord), std::make_pair(SInt16(6), SInt16(7)));
    // The first step left empties the selection at 6, and the second carries it past the anchor,
    // to 5 to 6.
    TEKey(28, fRecord);
    TEKey(28, fRecord);
    EXPECT_EQ(Selection(fRecord), std::make_pair(SInt16(5), SInt16(6)));
    fDesk.KeyUp(kVirtualKeyShift).Run();
}

TEST_F(WindowTest, DraggingAfterADoubleClickGrowsByWholeWords)
{
    const std::string_view text = "alpha beta gamma delta";
    TESetText(text.data(), static_cast<SInt32>(text.size()), fRecord);
    const auto spot = [&](SInt16 inOffset) {
        Point local = TEGetPoint(inOffset, fRecord);
        // Lifts the point off the lower edge of the line into the characters.
        local.v = static_cast<SInt16>(local.v - 3);
        return local;
    };
    const auto global = [](Point inLocal) {
        return Point { static_cast<SInt16>(inLocal.v + kContent.top), static_cast<SInt16>(inLocal.h + kContent.left) };
    };
    const Point inBeta = spot(8);
    // The first click of the pair, with no button held. The press that follows makes the second.
    TEClick(inBeta, false, fRecord);
    fDesk.Press(global(inBeta)).Run();
    // The steps play while TEClick tracks the mouse inside Run. "beta", 6 to 10, stays selected
    // throughout: offset 19 in "delta" extends it to 22, and offset 2 in "alpha" turns it round to
    // begin at 0.
    fDesk.MoveTo(global(spot(19)))
        .Wait(0.2)
        .Then([&] { EXPECT_EQ(Selection(fRecord), std::make_pair(SInt16(6), SInt16(22))); })
        .MoveTo(global(spot(2)))
        .Wait(0.2)
        .Release()
        .Run([&] { TEClick(inBeta, false, fRecord); });
    EXPECT_EQ(Selection(fRecord), std::make_pair(SInt16(0), SInt16(10)));
}

namespace {

// A global counter, since the click loop receives only the record.
int sClickLoopCalls = 0;

Boolean CountClickLoop(TEPtr)
{
    ++sClickLoopCalls;
    // True lets the tracking go on; false would end it.
    return true;
}

}

TEST_F(WindowTest, AHeldPressIsPolledAndADragOffTheCharacterBreaksTheClickCount)
{
    const std::string_view text = "alpha beta gamma delta";
    TESetText(text.data(), static_cast<SInt32>(text.size()), fRecord);
    const auto global = [&](SInt16 inOffset) {
        const Point local = TEGetPoint(inOffset, fRecord);
        return Point { static_cast<SInt16>(local.v - 3 + kContent.top), static_cast<SInt16>(local.h + kContent.left) };
    };
    Point inBeta = TEGetPoint(8, fRecord);
    inBeta.v = static_cast<SInt16>(inBeta.v - 3);

    // A press held still for 0.4 s is asked after every 0.04 s.
    TESetClickLoop(CountClickLoop, fRecord);
    sClickLoopCalls = 0;
    fDesk.Press(global(8)).Run();
    fDesk.Wait(0.4).Release().Run([&] { TEClick(inBeta, false, fRecord); });
    // 0.4 s at 0.04 s each makes about 10 calls, and the bounds allow for timing.
    EXPECT_GE(sClickLoopCalls, 8);
    EXPECT_LE(sClickLoopCalls, 13);

    // Without a drag, a quick second click on the same character takes its word.
    (**fRecord).clickTime = 0;
    // With clickTime at zero the earlier click is too old to pair with this one, which therefore
    // counts as the first.
    TEClick(inBeta, false, fRecord);
    TEClick(inBeta, false, fRecord);
    EXPECT_EQ(Selection(fRecord), std::make_pair(SInt16(6), SInt16(10)));

    // A press that wanders to another character and back starts the count again.
    (**fRecord).clickTime = 0;
    TEClick(inBeta, false, fRecord);
    fDesk.Press(global(8)).Run();
    // The press begins as a second click on offset 8. Leaving for 19 breaks the pair even though
    // the mouse is released where it started.
    fDesk.MoveTo(global(19)).Wait(0.05).MoveTo(global(8)).Wait(0.05).Release().Run([&] {
        TEClick(inBeta, false, fRecord);
    });
    // Had the count survived, this click would select a word; instead it only places the caret at
    // 8.
    TEClick(inBeta, false, fRecord);
    EXPECT_EQ(Selection(fRecord), std::make_pair(SInt16(8), SInt16(8)));
}

TEST_F(WindowTest, AKeyOrAClickPushesTheNextBlinkHalfAPeriodAhead)
{
    TEDeactivate(fRecord);
    TEFeatureFlag(teFeatureIdleTimer, kTEFeatureSet, fRecord);
    TEActivate(fRecord);
    const double half = GetCaretTime() / 60.0 / 2;
    const std::function<void()> actions[] = {
        [&] { TEKey('a', fRecord); },
        [&] { TEClick(TEGetPoint(0, fRecord), false, fRecord); },
    };
    for (const auto& act : actions) {
        fDesk.Wait(half * 0.7).Run();
        act();
        // Read after the action, which may itself change the caret's state.
        const SInt16 after = (**fRecord).caretState;
        // The firing that was due 0.3 of a half period later does not come.
        fDesk.Wait(half * 0.7).Run();
        EXPECT_EQ((**fRecord).caretState, after);
        // Now 1.3 half periods after the action: past the postponed firing at 1.0, but before the
        // next at 2.0.
        fDesk.Wait(half * 0.6).Run();
        EXPECT_NE((**fRecord).caretState, after);
    }
}

TEST_F(WindowTest, APressHeldBelowTheViewScrollsTheTextUpALineAtATime)
{
    std::string text;
    // Thirty lines are far more than the 142 pixels of the view hold, so there is text to scroll
    // to.
    for (int line = 0; line < 30; ++line)
        text += "line " + std::to_string(line) + "\r";
    TESetText(text.data(), static_cast<SInt32>(text.size()), fRecord);
    TEAutoView(true, fRecord);
    const SInt16 lineHeight = TEGetHeight(1, 1, fRecord);
    const SInt16 top = (**fRecord).destRect.top;
    const SInt16 left = (**fRecord).destRect.left;
    Point inText = TEGetPoint(2, fRecord);
    inText.v = static_cast<SInt16>(inText.v - 3);
    const auto global = [](Point inLocal) {
        return Point { static_cast<SInt16>(inLocal.v + kContent.top), static_cast<SInt16>(inLocal.h + kContent.left) };
    };
    // Five pixels under the view, at 155, which is still within the content's height of 160.
    const Point below { static_cast<SInt16>(kText.bottom + 5), static_cast<SInt16>(kText.left + 20) };
    // Taken before scrolling: the furthest offset this point could select if the text stood still.
    const SInt16 belowBefore = TEGetOffset(below, fRecord);
    fDesk.Press(global(inText)).Run();
    fDesk.MoveTo(global(below)).Wait(0.2).Release().Run([&] { TEClick(inText, false, fRecord); });
    // The destination's top falls as the text moves up, so the difference is positive.
    const SInt16 scrolled = static_cast<SInt16>(top - (**fRecord).destRect.top);
    EXPECT_GT(scrolled, lineHeight);
    EXPECT_EQ(scrolled % lineHeight, 0);
    EXPECT_EQ((**fRecord).destRect.left, left);
    // The selection followed the mouse down into the lines that came into view.
    EXPECT_GT((**fRecord).selEnd, belowBefore);
}
