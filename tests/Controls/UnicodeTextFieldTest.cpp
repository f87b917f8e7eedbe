// The Unicode edit text field: its data, its focus and selection, the keys typed into it and the events it sends, in
// both kinds of window.

#include "Foundation/FailingAllocations.h"
#include "InputTest.h"

#include "Controls/Source/ViewClassSupport.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/Blinking.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <algorithm>
#include <cstddef>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Creates Unicode edit text fields in a window and checks them through the toolbox, running each
// test once per kind of window. A typical test makes a field, gives it the focus, scripts keys or
// clicks on fDesk, runs them, calls Settle, and reads the outcome through control data, pixels or
// the shared fLog. Selections are mostly set after the focus, because focusing applies a waiting
// selection or selects the whole text. Event handlers live in lists of the fixture, since the
// installed callbacks hold pointers into them. Later tests add helpers that play an input method,
// a service or an accessibility client.
class UnicodeTextFieldTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    // The test framework sets the parameter before it constructs the fixture, so the base class
    // can already be told which kind of window to make.
    UnicodeTextFieldTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // Top, left, bottom, right, measured in the window's content: 200 wide and 16 high. Positions
    // on the screen need kContent added.
    static constexpr Rect kField { 20, 20, 36, 220 };

    // Puts the field into the fixture's window straight away. A test that makes one field after
    // another at the same place disposes of each before the next, so that they do not cover each
    // other.
    ControlRef Make(KyStringRef inText, bool inPassword = false, const Rect& inBounds = kField)
    {
        ControlRef control = nullptr;
        EXPECT_EQ(CreateEditUnicodeTextControl(fWindow, &inBounds, inText, inPassword, nullptr, &control), noErr);
        return control;
    }

    /// A focused field of wrapped lines with the caret at the end, settled, so that the text shows its end.
    ControlRef MakeWrappedAtTheEnd(const Rect& inBounds)
    {
        const ControlRef field = Make(KYSTR("several words of text on more lines"), false, inBounds);
        // Turning off the single line is what makes the text wrap in a narrow field.
        EXPECT_EQ(SetViewData(field, kControlEditTextSingleLineTag, Boolean(false)), noErr);
        Focus(field);
        // The text has 35 characters, so { 35, 35 } is the caret behind the last. It is set after
        // the focus, when it takes effect at once.
        EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 35, 35 }), noErr);
        Settle();
        return field;
    }

    // Copies the string out and then releases the reference that the call handed over, so callers
    // have nothing to free. A password's text can be read by giving its tag.
    static std::string TextOf(ControlRef inField, OSType inTag = kControlEditTextKyStringTag)
    {
        KyStringRef text = nullptr;
        EXPECT_EQ(GetViewData(inField, inTag, &text), noErr);
        const std::string result = ToStdString(text);
        KyRelease(text);
        return result;
    }

    static ControlEditTextSelectionRec SelectionOf(ControlRef inField)
    {
        ControlEditTextSelectionRec selection {};
        EXPECT_EQ(GetViewData(inField, kControlEditTextSelectionTag, &selection), noErr);
        return selection;
    }

    // Gives the text part the focus and lets the resulting events run, since a selection or caret
    // read earlier might not show it yet. The name hides the base class's Focus, which is why
    // tests write InputTest::Focus() to ask who has the focus. A failed assertion leaves this
    // helper but not the test that called it.
    void Focus(ControlRef inField)
    {
        ASSERT_EQ(SetKeyboardFocus(fWindow, inField, kControlEditTextPart), noErr);
        Settle();
    }

    // Draws the window's controls and returns the pixels of an area given in window coordinates.
    // Adding the content's origin turns it into the screen area that the desk is read from; the
    // pixels come row after row.
    std::vector<UInt32> Look(const Rect& inBounds)
    {
        DrawControls(fWindow);
        Settle();
        Rect area = inBounds;
        OffsetRect(&area, kContent.left, kContent.top);
        return Desk::Pixels(area);
    }

    // Up to two colours count as blank, for instance a background and one line colour. Smoothed
    // text adds shades between them and so passes the limit.
    static bool Inked(const std::vector<UInt32>& inPixels)
    {
        return std::set(inPixels.begin(), inPixels.end()).size() > 2;
    }

    /// Notes each text-field event that reaches the field, and answers with the function when there is one.
    void NoteFieldEvent(ControlRef inField, UInt32 inKind, std::function<OSStatus(EventRef)> inAnswer = {})
    {
        const std::string word = inKind == kEventTextAccepted ? "accepted"
            : inKind == kEventTextShouldChangeInRange         ? "should"
                                                              : "did";
        // The word is logged before the answer is worked out. Without an answer function the event
        // is reported as not handled, so noting it does not change what the field does.
        InstallHandler(inField, inKind, [this, word, inAnswer](EventRef inEvent) {
            fLog.push_back(word);
            return inAnswer ? inAnswer(inEvent) : OSStatus { eventNotHandledErr };
        });
    }

    // Installs a callable that may capture, which a plain event callback cannot. The callable is
    // stored first, and its address travels as the user data that the small callback turns back
    // into a function.
    EventHandlerRef InstallHandler(ControlRef inField, UInt32 inKind, std::function<OSStatus(EventRef)> inHandler)
    {
        auto& handler = fHandlers.emplace_back(std::move(inHandler));
        const EventTypeSpec type { kEventClassTextField, inKind };
        EventHandlerRef installed = nullptr;
        InstallEventHandler(
            GetControlEventTarget(inField),
            [](EventHandlerCallRef, EventRef inEvent, void* inUserData) {
                return (*static_cast<std::function<OSStatus(EventRef)>*>(inUserData))(inEvent);
            },
            1, &type, &handler, &installed);
        return installed;
    }

    // A list and not a vector: growing a vector would move the functions, and the addresses given
    // to the installed handlers would then point at nothing.
    std::list<std::function<OSStatus(EventRef)>> fHandlers;
    // The text to append to and the letter to append, one pair for each watched button. Its
    // elements must stay in place for the same reason as the handlers.
    std::list<std::pair<std::string*, char>> fPressers;
};

// The two values are false, a window without compositing, and true, one with it.
INSTANTIATE_TEST_SUITE_P(Compositing, UnicodeTextFieldTest, testing::Bool());

TEST_P(UnicodeTextFieldTest, IsOfItsKindAndKeepsItsText)
{
    const ControlRef field = Make(KYSTR("Hello"));
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(field, &kind), noErr);
    EXPECT_EQ(kind.signature, kControlKindSignatureOrvel);
    EXPECT_EQ(kind.kind, kControlKindEditUnicodeText);
    EXPECT_EQ(TextOf(field), "Hello");

    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KyStringRef(KYSTR("Other text"))), noErr);
    EXPECT_EQ(TextOf(field), "Other text");
    UInt32 count = 0;
    EXPECT_EQ(GetViewData(field, kControlEditTextCharCountTag, &count), noErr);
    EXPECT_EQ(count, 10u);

    const char bytes[] = "Legacy";
    // The size of 6 leaves out the terminator of the array, which is 7 bytes long.
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextTextTag, 6, bytes), noErr);
    char read[16] {};
    Size size = 0;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextTextTag, 3, read, &size), noErr);
    // A buffer of 3 is filled with the first three bytes and is no error, while the size reported
    // is that of the whole text. A caller can tell from 6 against 3 that it was cut short.
    EXPECT_EQ(size, 6);
    EXPECT_EQ(std::string(read, 3), "Leg");
}

TEST_P(UnicodeTextFieldTest, AnswersItsTagsWithTheirCodes)
{
    const ControlRef field = Make(KYSTR("abc"));
    UInt8 buffer[32] {};
    const UInt32 count = 9;
    // The count follows from the text and can be read but not set.
    EXPECT_EQ(SetViewData(field, kControlEditTextCharCountTag, count), kDataNotSupportedErr);
    EXPECT_EQ(GetControlData(field, 0, 'zzzz', 4, buffer, nullptr), kDataNotSupportedErr);
    EXPECT_EQ(SetControlData(field, 0, 'zzzz', 4, buffer), kDataNotSupportedErr);
    // A wrong size for the post-update procedure gives paramErr, unlike the switches and the
    // selection below, which give a size mismatch.
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextPostUpdateProcTag, 2, buffer), paramErr);
    // A null pointer with the right size of 1 is accepted, while a good pointer with a size of 4
    // is refused in the line after.
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextSingleLineTag, 1, nullptr), noErr);
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextSingleLineTag, 4, buffer), kDataSizeMismatchErr);
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextSelectionTag, 2, buffer), kDataSizeMismatchErr);
    // Four bytes are half a string reference on 64 bits, so the size is refused before the bytes
    // could be used as a pointer.
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextKyStringTag, 4, buffer), kDataSizeMismatchErr);
    // Only a password field has a password.
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextPasswordTag, 4, buffer, nullptr), kDataNotSupportedErr);
    Size size = 0;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextKeyFilterTag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, Size { sizeof(ControlKeyFilterUPP) });
    // None of the refused calls has touched the text.
    EXPECT_EQ(TextOf(field), "abc");
}

TEST_P(UnicodeTextFieldTest, APasswordFieldKeepsItsTextFromTheTextTags)
{
    const ControlRef field = Make(KYSTR("secret"), true);
    const char bytes[] = "plain";
    // A password field refuses the byte-text tags, both for setting the text and for inserting
    // into it. The password tags and the string tag still work on it.
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextTextTag, 5, bytes), kDataNotSupportedErr);
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextInsertTextBufferTag, 5, bytes), kDataNotSupportedErr);
    EXPECT_EQ(TextOf(field, kControlEditTextPasswordKyStringTag), "secret");
    EXPECT_EQ(SetViewData(field, kControlEditTextPasswordKyStringTag, KyStringRef(KYSTR("other"))), noErr);
    EXPECT_EQ(TextOf(field), "other");
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextPasswordTag, 5, bytes), noErr);
    UniChar characters[8] {};
    Size size = 0;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextPasswordTag, sizeof(characters), characters, &size), noErr);
    // Five single bytes went in, but the password is read back as UTF-16: five units of two bytes
    // make 10.
    EXPECT_EQ(size, 10);
    EXPECT_EQ(characters[0], 'p');
    ControlKeyScriptBehavior behavior = 0;
    EXPECT_EQ(GetViewData(field, kControlEditTextKeyScriptBehaviorTag, &behavior), noErr);
    EXPECT_EQ(behavior, kControlKeyScriptBehaviorPrefersRoman);
}

TEST_P(UnicodeTextFieldTest, ItsBestSizeIsItsTextsAndOnlyOneLineHasABaseline)
{
    struct Best {
        SInt16 width, height, baseline;
    };
    const auto best = [&](KyStringRef inText) {
        const ControlRef field = Make(inText);
        // With a single line the returns in the second text would not break it into three lines.
        EXPECT_EQ(SetViewData(field, kControlEditTextSingleLineTag, Boolean(false)), noErr);
        Rect rect {};
        // The 99 would survive a call that never set the baseline, and the checks for negative and
        // zero would both fail.
        SInt16 baseline = 99;
        EXPECT_EQ(GetBestControlRect(field, &rect, &baseline), noErr);
        return Best { SInt16(rect.right - rect.left), SInt16(rect.bottom - rect.top), baseline };
    };
    const Best one = best(KYSTR("three"));
    EXPECT_GT(one.width, 10);
    // The baseline lies above the bottom by the line's descent.
    EXPECT_LT(one.baseline, 0);
    EXPECT_GT(one.baseline, -one.height / 2);

    const Best three = best(KYSTR("one\rtwo\rthree"));
    // "three" is the widest of the three lines and is also the text measured before, so the two
    // widths must match exactly.
    EXPECT_EQ(three.width, one.width) << "the widest line";
    EXPECT_EQ(three.height, 3 * one.height);
    // Several lines have no one baseline to align with, which is reported as 0.
    EXPECT_EQ(three.baseline, 0);
}

TEST_P(UnicodeTextFieldTest, ItsCallsLeaveTheCurrentPortAsTheyFoundIt)
{
    const ControlRef field = Make(KYSTR("Hello"));
    Focus(field);
    // Another window's port is current, with text and pen of its own.
    const WindowRef other = NewWindow();
    ASSERT_NE(other, nullptr);
    SetPortWindowPort(other);
    // The text size of 30, the bold face and the 3 by 4 pen are set to stand out, so that a call
    // which draws or measures with its own settings and does not put these back is noticed.
    TextSize(30);
    constexpr Style kBold = 1;
    TextFace(kBold);
    PenSize(3, 4);
    GrafPtr before = nullptr;
    GetPort(&before);

    // The calls under test run while the other window's port is current; creating and focusing the
    // field came before, so they are not part of the comparison.
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 1, 3 }), noErr);
    EXPECT_EQ(SelectionOf(field).selEnd, 3);
    Rect best {};
    SInt16 baseline = 0;
    EXPECT_EQ(GetBestControlRect(field, &best, &baseline), noErr);

    GrafPtr after = nullptr;
    GetPort(&after);
    // Getting the same port back is not enough: the lines below also check the settings inside it.
    EXPECT_EQ(after, before);
    EXPECT_EQ(GetPortTextSize(after), 30);
    EXPECT_EQ(GetPortTextFace(after), kBold);
    PenState pen {};
    GetPenState(&pen);
    EXPECT_EQ(pen.pnSize.h, 3);
    EXPECT_EQ(pen.pnSize.v, 4);
    DisposeWindow(other);
}

TEST_P(UnicodeTextFieldTest, TheSelectionWaitsForTheFocusAndAFieldRefocusedSelectsAll)
{
    const ControlRef field = Make(KYSTR("Hello world"));
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 2, 5 }), noErr);
    // While the field is unfocused the selection reads as 0, 0, although 2 to 5 has been accepted
    // and is waiting.
    EXPECT_EQ(SelectionOf(field).selStart, 0);
    EXPECT_EQ(SelectionOf(field).selEnd, 0);
    Focus(field);
    EXPECT_EQ(SelectionOf(field).selStart, 2);
    EXPECT_EQ(SelectionOf(field).selEnd, 5);
    // The waiting selection is used once. The second focus finds none and selects the whole text,
    // 0 to 11.
    ClearKeyboardFocus(fWindow);
    Focus(field);
    EXPECT_EQ(SelectionOf(field).selStart, 0);
    EXPECT_EQ(SelectionOf(field).selEnd, 11);
}

TEST_P(UnicodeTextFieldTest, TypedKeysGoIntoTheFocusedFieldAndShow)
{
    const ControlRef field = Make(KYSTR(""));
    const auto empty = Look(kField);
    Focus(field);
    fDesk.Type("Typed").Run();
    Settle();
    EXPECT_EQ(TextOf(field), "Typed");
    EXPECT_NE(Look(kField), empty);
    EXPECT_TRUE(Inked(Look(kField)));
}

// A field that holds one paragraph of right-to-left text starts at its right: the left arrow goes on through every
// place of every line to the end and stays there, and the right arrow comes back over all of them to the start.
TEST_P(UnicodeTextFieldTest, TheArrowsCrossAFieldOfRightToLeftTextEachWayOverEveryPlace)
{
    const KyStringRef hebrew = KYSTR("\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5 \u05D6\u05D7\u05D8 \u05D9\u05DB "
                                     "\u05DC\u05DE\u05E0 \u05E1\u05E2");
    // The text has 21 characters, so there are 22 places for the caret, counting both ends.
    const SInt16 length = static_cast<SInt16>(KyStringGetLength(hebrew));
    for (const bool wrapped : { false, true }) {
        SCOPED_TRACE(wrapped ? "wrapped" : "one line");
        // 50 wide and 80 high, too narrow for the words to stand on one line but with room for
        // several lines.
        const Rect bounds = wrapped ? Rect { 20, 20, 100, 70 } : kField;
        const ControlRef field = Make(hebrew, false, bounds);
        ASSERT_EQ(SetViewData(field, kControlEditTextSingleLineTag, Boolean(!wrapped)), noErr);
        Focus(field);
        ASSERT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 0, 0 }), noErr);
        const auto walk = [&](UInt16 inKey) {
            // A set, so a place that is skipped leaves it too small while one that is visited
            // twice adds nothing. It begins with the starting place, and the path keeps the order
            // for the failure message.
            std::set<SInt16> passed { SelectionOf(field).selStart };
            std::string path = std::to_string(SelectionOf(field).selStart);
            // Runs 22 steps, one more than the 21 needed to get from end to end. The extra key
            // shows that the caret stays at the end and does not wrap or turn back.
            for (SInt16 step = 0; step <= length; ++step) {
                fDesk.Key(inKey).Run();
                Settle();
                passed.insert(SelectionOf(field).selStart);
                path += " " + std::to_string(SelectionOf(field).selStart);
            }
            return std::pair { passed.size(), path };
        };
        // In right-to-left text the left arrow goes forward, so this walk must rise from 0 to 21.
        const auto [intoTheText, into] = walk(kVirtualKeyLeftArrow);
        EXPECT_EQ(SelectionOf(field).selStart, length) << into;
        EXPECT_EQ(intoTheText, size_t(length) + 1) << into;
        const auto [backOver, back] = walk(kVirtualKeyRightArrow);
        EXPECT_EQ(SelectionOf(field).selStart, 0) << back;
        EXPECT_EQ(backOver, size_t(length) + 1) << back;
        // The next round puts its field in the same window, where this one would otherwise lie
        // over part of it.
        DisposeControl(field);
    }
}

TEST_P(UnicodeTextFieldTest, TheCaretBlinksAtTheCaretTimeUntilTheFocusGoes)
{
    if (!GetParam())
        GTEST_SKIP() << "only in a composited window is each blink a drawing of the view";
    const ControlRef field = Make(KYSTR("ab"));
    int draws = 0;
    // Counting must not replace the drawing, so the handler reports the event as not handled and
    // the view still draws itself.
    On(field, kEventControlDraw, [&](EventRef) {
        ++draws;
        return OSStatus { eventNotHandledErr };
    });
    Focus(field);
    ASSERT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 2, 2 }), noErr);
    Settle();
    constexpr double kTicksPerSecond = 60;
    // The caret time comes in ticks of a sixtieth of a second: 30 ticks, for example, would make a
    // period of 0.5 seconds and the wait for six periods 3 seconds.
    const double period = GetCaretTime() / kTicksPerSecond;
    constexpr int kPeriods = 6;
    // Counted from here, so the drawings caused by focusing and selecting are left out.
    draws = 0;
    fDesk.Wait(kPeriods * period).Run();
    // Between 4 and 8 drawings pass for six periods, because the wait need not begin or end
    // together with a blink.
    EXPECT_GE(draws, kPeriods - 2);
    EXPECT_LE(draws, kPeriods + 2);
    ClearKeyboardFocus(fWindow);
    // Losing the focus redraws the field. Settling first keeps that drawing out of the count,
    // which must then stay at 0.
    Settle();
    draws = 0;
    fDesk.Wait(3 * period).Run();
    EXPECT_EQ(draws, 0) << "the timer waits for the focus";
}

TEST_P(UnicodeTextFieldTest, TheCaretShowsAfterTheTypedTextAndBlinksOnlyWhileFocused)
{
    const ControlRef field = Make(KYSTR(""));
    Focus(field);
    fDesk.Type("abc").Run();
    Rect onScreen = kField;
    OffsetRect(&onScreen, kContent.left, kContent.top);
    // Two different pictures mean one with the caret and one without. A still field gives a single
    // picture, as expected below once the focus has gone.
    EXPECT_EQ(PicturesWhileTheCaretBlinks(fDesk, onScreen).size(), 2u) << "no caret blinks in the field";
    ClearKeyboardFocus(fWindow);
    Settle();
    EXPECT_EQ(PicturesWhileTheCaretBlinks(fDesk, onScreen).size(), 1u) << "a caret blinks without the focus";
}

TEST_P(UnicodeTextFieldTest, InactiveTextDrawsAtAboutSixTenthsOfItsInk)
{
    if (!GetParam())
        GTEST_SKIP() << "the text is dimmed through the view's context, which only a composited window gives";
    const ControlRef field = Make(KYSTR("MMMM WWWW"));
    // The brightness of a pixel is taken as its strongest channel, and the least of these is
    // returned. 0x202020 counts as 0x20, while pure red counts as 0xFF, so a strong colour is not
    // mistaken for dark ink.
    const auto darkest = [&] {
        UInt32 least = 0xFF;
        for (const UInt32 pixel : Look(kField))
            least = std::min(least, std::max({ pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF }));
        return least;
    };
    // The active text has to be nearly black first; the range tested afterwards says something
    // about dimming only when measured against that.
    EXPECT_LT(darkest(), 0x30u);
    DeactivateControl(field);
    // Black at 0.6235 over white leaves 0x60.
    const UInt32 dimmed = darkest();
    // 255 x (1 - 0.6235) is 96, or 0x60. Eight levels either way leave room for rounding and for
    // strokes that do not cover a pixel fully.
    EXPECT_GE(dimmed, 0x58u);
    EXPECT_LE(dimmed, 0x68u);
}
}

namespace {

// Counts the calls of a validation procedure. That procedure is a plain function pointer and
// cannot capture a local counter. The count outlives a test, so each one that uses it sets it to 0
// first.
int sValidations = 0;

TEST_P(UnicodeTextFieldTest, DialogKeysGoToTheWindowAndReturnAcceptsTheText)
{
    const ControlRef field = Make(KYSTR("ab"));
    NoteFieldEvent(field, kEventTextAccepted);
    Focus(field);
    // The Tab may move the focus out of the field, which is why the field is focused again before
    // Return is pressed.
    fDesk.Key(kVirtualKeyTab).Run();
    EXPECT_EQ(TextOf(field).find('\t'), std::string::npos);

    // Without buttons Return is typed; with a default button it is refused. Both accept the text.
    Focus(field);
    ControlRef button = nullptr;
    fDesk.Key(kVirtualKeyReturn).Run();
    EXPECT_EQ(TakeLog(), (Log { "accepted" }));
    // Whatever the first Return left in the text is the reference: once there is a default button,
    // a further Return must not change it, though it is still logged as accepted.
    const std::string typed = TextOf(field);
    const Rect buttonBounds { 100, 20, 120, 100 };
    ASSERT_EQ(CreatePushButtonControl(fWindow, &buttonBounds, KYSTR("OK"), &button), noErr);
    SetWindowDefaultButton(fWindow, button);
    fDesk.Key(kVirtualKeyReturn).Run();
    EXPECT_EQ(TextOf(field), typed);
    EXPECT_EQ(TakeLog(), (Log { "accepted" }));
}

TEST_P(UnicodeTextFieldTest, TheKeyFilterAndTheEditShortcutsComeBeforeTheText)
{
    const ControlRef field = Make(KYSTR("abc"));
    Focus(field);
    // Sees a key before the text does. Typing "xyx" behind "abc" loses both x's and gives "abcy".
    const ControlKeyFilterUPP swallowX = [](ControlRef, SInt16*, SInt16* ioCharCode, EventModifiers*) {
        return *ioCharCode == 'x' ? ControlKeyFilterResult { kControlKeyFilterBlockKey }
                                  : ControlKeyFilterResult { kControlKeyFilterPassKey };
    };
    ASSERT_EQ(SetViewData(field, kControlEditTextKeyFilterTag, swallowX), noErr);
    sValidations = 0;
    const ControlEditTextValidationUPP validate = [](ControlRef) { ++sValidations; };
    ASSERT_EQ(SetViewData(field, kControlEditTextValidationProcTag, validate), noErr);
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 3, 3 }), noErr);
    fDesk.Type("xyx").Run();
    EXPECT_EQ(TextOf(field), "abcy");

    fDesk.Key(kVirtualKeyA, kDwSFlagCommand).Run();
    EXPECT_EQ(SelectionOf(field).selEnd, 4);
    fDesk.Key(kVirtualKeyC, kDwSFlagCommand).Run();
    // Still 0: neither typing the y nor selecting and copying counts as an edit to validate.
    EXPECT_EQ(sValidations, 0);
    fDesk.Key(kVirtualKeyV, kDwSFlagCommand).Run();
    // Pasting the copied "abcy" over the selected "abcy" leaves the same text but still validates,
    // so it is the paste that counts and not a difference in the text.
    EXPECT_EQ(sValidations, 1);
    EXPECT_EQ(TextOf(field), "abcy");
}

TEST_P(UnicodeTextFieldTest, ReturnEnterAndEscapeGoToTheButtonsAndAFieldEditorNeverTypesThem)
{
    const ControlRef field = Make(KYSTR("ab"));
    NoteFieldEvent(field, kEventTextAccepted);
    std::string pressed;
    // Makes a push button that appends its letter to the shared string when hit, then lets the hit
    // go on as not handled. The address of the stored pair is the handler's user data.
    const auto button = [&](SInt16 inTop, char inName) {
        const Rect bounds { inTop, 20, SInt16(inTop + 20), 100 };
        ControlRef made = nullptr;
        EXPECT_EQ(CreatePushButtonControl(fWindow, &bounds, KYSTR("B"), &made), noErr);
        static constexpr EventTypeSpec kHit { kEventClassControl, kEventControlHit };
        const auto note = [](EventHandlerCallRef, EventRef, void* ioName) -> OSStatus {
            auto& [text, name] = *static_cast<std::pair<std::string*, char>*>(ioName);
            *text += name;
            return eventNotHandledErr;
        };
        InstallEventHandler(
            GetControlEventTarget(made), note, 1, &kHit, &fPressers.emplace_back(&pressed, inName), nullptr);
        return made;
    };
    SetWindowDefaultButton(fWindow, button(100, 'd'));
    SetWindowCancelButton(fWindow, button(130, 'c'));
    Focus(field);
    // The waits let the hit caused by one key finish before the next key arrives.
    fDesk.Key(kVirtualKeyReturn).Wait(1).Key(kVirtualKeyKeypadEnter).Wait(1).Key(kVirtualKeyEscape).Wait(1).Run();
    // Return and Enter press the default button, d twice, and Escape the cancel button, c. The two
    // entries in the log show that Escape does not accept the text.
    EXPECT_EQ(pressed, "ddc");
    EXPECT_EQ(TextOf(field), "ab");
    EXPECT_EQ(TakeLog(), (Log { "accepted", "accepted" }));

    // A field editor keeps the dialog keys out of its text though the window has no buttons.
    SetWindowDefaultButton(fWindow, nullptr);
    SetWindowCancelButton(fWindow, nullptr);
    ASSERT_EQ(PxViewChangeAttributes(field, kPxViewAttributeIsFieldEditor, 0), noErr);
    fDesk.Key(kVirtualKeyReturn).Key(kVirtualKeyKeypadEnter).Key(kVirtualKeyEscape).Run();
    EXPECT_EQ(TextOf(field), "ab");
    EXPECT_EQ(TakeLog(), (Log { "accepted", "accepted" }));
    // The buttons still exist but are no longer the window's default and cancel buttons, so the
    // keys add no letter.
    EXPECT_EQ(pressed, "ddc");
}

TEST_P(UnicodeTextFieldTest, TheEditKeysRunTheirCommandsAndThoseThatChangeTheTextValidate)
{
    const ControlRef field = Make(KYSTR("abc"));
    sValidations = 0;
    const ControlEditTextValidationUPP validate = [](ControlRef) { ++sValidations; };
    ASSERT_EQ(SetViewData(field, kControlEditTextValidationProcTag, validate), noErr);
    Focus(field);
    // Sends a command straight to the field with no menu and no key, for commands that the table
    // of keys does not reach.
    const auto command = [field](UInt32 inCommand) {
        PxCommand process {};
        process.commandID = inCommand;
        return NewEvent(kEventClassCommand, kEventCommandProcess)
            .With(kEventParamDirectObject, typePxCommand, process)
            .Send(GetControlEventTarget(field));
    };
    // The rows build on each other. Focusing has selected the whole text, so the first cut empties
    // it. Undo brings it back, select all and F3 change nothing, F2 cuts, F4 pastes and F1 undoes
    // the paste. Cut, paste and undo raise the count by one each; select all and copy leave it at
    // 2.
    const struct {
        UInt16 key;
        DwSEventFlags modifiers;
        const char* text;
        int validations;
    } keys[] = {
        { kVirtualKeyX, kDwSFlagCommand, "", 1 },
        { kVirtualKeyZ, kDwSFlagCommand, "abc", 2 },
        { kVirtualKeyA, kDwSFlagCommand, "abc", 2 },
        { kVirtualKeyF3, kDwSFlagFunction, "abc", 2 },
        { kVirtualKeyF2, kDwSFlagFunction, "", 3 },
        { kVirtualKeyF4, kDwSFlagFunction, "abc", 4 },
        { kVirtualKeyF1, kDwSFlagFunction, "", 5 },
    };
    for (const auto& key : keys) {
        fDesk.Key(key.key, key.modifiers).Run();
        EXPECT_EQ(TextOf(field), key.text) << key.key;
        EXPECT_EQ(sValidations, key.validations) << key.key;
    }
    // Redo puts back the paste that F1 undid and validates like the other edits, making 6.
    EXPECT_EQ(command('redo'), noErr);
    EXPECT_EQ(TextOf(field), "abc");
    EXPECT_EQ(sValidations, 6);
    fDesk.Key(kVirtualKeyA, kDwSFlagCommand).Run();
    EXPECT_EQ(command(kPxCommandClear), noErr);
    EXPECT_EQ(TextOf(field), "");
    EXPECT_EQ(sValidations, 7);

    // A key filter that passes the event on keeps the key out of the text.
    const ControlKeyFilterUPP passQ = [](ControlRef, SInt16*, SInt16* ioCharCode, EventModifiers*) {
        return *ioCharCode == 'q' ? ControlKeyFilterResult { kControlKeyFilterPassEvent }
                                  : ControlKeyFilterResult { kControlKeyFilterPassKey };
    };
    ASSERT_EQ(SetViewData(field, kControlEditTextKeyFilterTag, passQ), noErr);
    fDesk.Type("pqr").Run();
    EXPECT_EQ(TextOf(field), "pr");
}

TEST_P(UnicodeTextFieldTest, AShouldChangeHandlerDecidesWhatIsTyped)
{
    const ControlRef field = Make(KYSTR(""));
    // The answer depends on the letter typed. An error of "not handled" lets the key in, noErr
    // without a replacement and a cancel both keep it out, and noErr with a replacement puts that
    // in instead.
    NoteFieldEvent(field, kEventTextShouldChangeInRange, [](EventRef inEvent) -> OSStatus {
        const std::string candidate = ToStdString(GetParamOrZero<KyStringRef>(inEvent, kEventParamCandidateText));
        if (candidate == "n")
            return noErr;
        if (candidate == "c")
            return userCanceledErr;
        if (candidate == "u") {
            const UniChar three[] = { 'U', 'V', 'W' };
            // The size is in bytes, 6 for three characters, while the string answers further down
            // pass the size of a reference.
            SetEventParameter(inEvent, kEventParamReplacementText, typeUnicodeText, sizeof(three), three);
            return noErr;
        }
        // A string answer, empty or of characters beyond ASCII and beyond the basic plane.
        if (candidate == "e" || candidate == "w") {
            const KyStringRef replacement = candidate == "e" ? KYSTR("") : KYSTR("\u00E9\u4E2D\U0001F600");
            SetEventParameter(inEvent, kEventParamReplacementText, typeKyStringRef, sizeof(replacement), &replacement);
            return noErr;
        }
        return eventNotHandledErr;
    });
    NoteFieldEvent(field, kEventTextDidChange);
    Focus(field);
    fDesk.Type("ancuew").Run();
    // From "ancuew" the a is typed, n and c are kept out, u becomes UVW, e becomes nothing and w
    // becomes three characters, the last of which takes two UTF-16 units.
    EXPECT_EQ(TextOf(field), "aUVW\u00E9\u4E2D\U0001F600");
    const Log log = TakeLog();
    // One question for each of the six keys, including those that end up typing nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "should"), 6);
    EXPECT_EQ(log.back(), "did");

    // Text set through the tags sends neither.
    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KyStringRef(KYSTR("set"))), noErr);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_P(UnicodeTextFieldTest, AReplacementThatMemoryIsShortForLeavesTheCandidate)
{
    // The engine's buffer comes from the C allocator, which fails only where the test program keeps it.
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the C allocator cannot be made to fail here";
    // Done before anything is made to fail, so that this work is not what the failure hits.
    FailingAllocations::LoadTheUnwinder();
    // Static, so the captureless functions in the table can use it.
    static const UniChar kReplacement[] = { 'U', 'V', 'W' };
    const struct {
        const char* name;
        std::function<void(EventRef)> answer;
    } answers[] = {
        { "characters",
            [](EventRef inEvent) {
                SetEventParameter(
                    inEvent, kEventParamReplacementText, typeUnicodeText, sizeof(kReplacement), kReplacement);
            } },
        { "a string",
            [](EventRef inEvent) {
                const KyStringRef replacement = KYSTR("UVW");
                SetEventParameter(
                    inEvent, kEventParamReplacementText, typeKyStringRef, sizeof(replacement), &replacement);
            } },
    };
    // Declared outside the handler: the failure is started inside it but must last until the field
    // has dealt with the answer, and the test ends it afterwards.
    std::optional<FailingAllocations> failing;
    for (const auto& answer : answers) {
        const ControlRef field = Make(KYSTR(""));
        bool failsNext = true;
        NoteFieldEvent(field, kEventTextShouldChangeInRange, [&](EventRef inEvent) -> OSStatus {
            answer.answer(inEvent);
            // The first allocation after this answer fails, and no other.
            if (std::exchange(failsNext, false))
                failing.emplace(0, FailingAllocations::Failures::kOne);
            return noErr;
        });
        Focus(field);
        fDesk.Type("u").Run();
        // Makes sure that an allocation was really refused; without it the test would pass even if
        // the field never allocated.
        EXPECT_TRUE(failing && failing->Refused()) << answer.name;
        // Ended before the text is read, because reading it allocates too.
        failing.reset();
        EXPECT_EQ(TextOf(field), "u") << answer.name;
        fDesk.Type("u").Run();
        // The first u stayed as typed, and the second became UVW behind it.
        EXPECT_EQ(TextOf(field), "uUVW") << answer.name;
        // The handler refers to failsNext and answer of this round, so the field must go before
        // they do.
        DisposeControl(field);
    }
}

TEST_P(UnicodeTextFieldTest, AHandlerInstalledLaterHearsOfChangesAtOnceAndFocusLossAcceptsOnce)
{
    const ControlRef field = Make(KYSTR(""));
    Focus(field);
    fDesk.Type("a").Run();
    // Installed after the a has been typed, to show that the field does not settle early on
    // whether anyone listens. Typing the b then logs one change and no acceptance.
    NoteFieldEvent(field, kEventTextDidChange);
    NoteFieldEvent(field, kEventTextAccepted);
    fDesk.Type("b").Run();
    EXPECT_EQ(TakeLog(), (Log { "did" }));
    ClearKeyboardFocus(fWindow);
    EXPECT_EQ(TakeLog(), (Log { "accepted" }));
    Focus(field);
    // Nothing was typed since the last acceptance, so losing the focus again logs nothing.
    ClearKeyboardFocus(fWindow);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_P(UnicodeTextFieldTest, TheRoundAndSearchLooksAndTheCancelPart)
{
    const ControlRef field = Make(KYSTR("find"));
    const Boolean shown = true;
    // The cancel part belongs to the search look and cannot be asked for before that look is on.
    EXPECT_EQ(SetViewData(field, kControlEditUnicodeTextCancelSearchTag, UInt32 { 1 }), kDataNotSupportedErr);
    EXPECT_EQ(SetViewData(field, kControlEditUnicodeTextSearchTag, UInt32 { 1 }), noErr);
    Boolean round = false;
    EXPECT_EQ(GetViewData(field, kControlEditUnicodeTextRoundTag, &round), noErr);
    // The search look brings the round one with it, though the round tag was never set.
    EXPECT_TRUE(round);
    // The cancel part is hit where its image goes, shown or not.
    PxRect structure {};
    PxViewGetBounds(field, &structure);
    // Three points in from the right edge, where the part number is 30 in the search look.
    const PxPoint nearRightEdge { structure.origin.x + structure.size.width - 3, structure.origin.y + 4 };
    PxViewPartCode part = 0;
    PxViewGetPartHit(field, &nearRightEdge, &part);
    EXPECT_EQ(part, 30);
    EXPECT_EQ(SetViewData(field, kControlEditUnicodeTextCancelSearchTag, shown), noErr);
    // Turning the round look off ends the search look as well: the cancel tag is refused again,
    // and the same point belongs to the text.
    EXPECT_EQ(SetViewData(field, kControlEditUnicodeTextRoundTag, Boolean(false)), noErr);
    EXPECT_EQ(SetViewData(field, kControlEditUnicodeTextCancelSearchTag, shown), kDataNotSupportedErr);
    PxViewGetPartHit(field, &nearRightEdge, &part);
    EXPECT_EQ(part, kControlEditTextPart);
}

TEST_P(UnicodeTextFieldTest, ALockedFieldTakesNoFocus)
{
    const ControlRef field = Make(KYSTR("locked"));
    Focus(field);
    EXPECT_EQ(InputTest::Focus(), field);
    EXPECT_EQ(SetViewData(field, kControlEditTextLockedTag, Boolean(true)), noErr);
    EXPECT_EQ(InputTest::Focus(), nullptr);
    // The result is not checked; what matters is that the focus stays empty.
    SetKeyboardFocus(fWindow, field, kControlEditTextPart);
    EXPECT_EQ(InputTest::Focus(), nullptr);
}

// The lock keeps the user's edits out, by command, key or menu, while the program still sets the text.
TEST_P(UnicodeTextFieldTest, ALockedFieldTakesNoEditsFromTheUser)
{
    const ControlRef field = Make(KYSTR(""));
    Focus(field);
    // Typed and not set, so there is something to undo and the undo item can be enabled.
    fDesk.Type("abc").Run();
    ClearCurrentScrap();
    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    // One UTF-16 character of 2 bytes, so that paste has something to offer.
    PutScrapFlavor(scrap, 'utxt', kScrapFlavorMaskNone, 2, u"x");
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(200, 0, &menu), noErr);
    // The order matches the letters XCPDAUR used below: cut, copy, paste, clear, select all, undo,
    // redo.
    const UInt32 commands[] = { kPxCommandCut, kPxCommandCopy, kPxCommandPaste, kPxCommandClear, 'sall', 'undo',
        'redo' };
    for (const UInt32 command : commands)
        AppendMenuItemTextWithKyString(menu, KYSTR("Item"), 0, command, nullptr);
    // Which items the field leaves enabled, one letter a command, with all of its text selected.
    const auto enabled = [&] {
        EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 0, 3 }), noErr);
        std::string items;
        for (MenuItemIndex item = 1; item <= std::size(commands); ++item) {
            // Each item is enabled before the field is asked, so a disabled one shows the field's
            // own answer and not what an earlier round left.
            EnableMenuItem(menu, item);
            const PxCommand command { kPxCommandFromMenu, commands[item - 1], { menu, item } };
            NewEvent(kEventClassCommand, kEventCommandUpdateStatus)
                .With(kEventParamDirectObject, typePxCommand, command)
                .Send(GetControlEventTarget(field));
            // Menu items count from 1 and the letters from 0. A dash stands for a disabled item.
            items += IsMenuItemEnabled(menu, item) ? "XCPDAUR"[item - 1] : '-';
        }
        return items;
    };
    const auto process = [field](UInt32 inCommand) {
        const PxCommand command { 0, inCommand };
        return NewEvent(kEventClassCommand, kEventCommandProcess)
            .With(kEventParamDirectObject, typePxCommand, command)
            .Send(GetControlEventTarget(field));
    };
    // Redo alone is off, because nothing has been undone yet.
    EXPECT_EQ(enabled(), "XCPDAU-");

    ASSERT_EQ(SetViewData(field, kControlEditTextLockedTag, Boolean(true)), noErr);
    // The field is no longer focused, and keeps its selection for the next time it is: there is none to copy.
    EXPECT_EQ(enabled(), "----A--");
    const UInt32 edits[] = { 'undo', kPxCommandCut, kPxCommandClear, kPxCommandPaste };
    for (const UInt32 edit : edits) {
        // The commands are sent in spite of the disabled items, since the lock must hold even when
        // a command does not come through the menu. The result is left open and the text is what
        // counts.
        process(edit);
        EXPECT_EQ(TextOf(field), "abc") << edit;
    }
    // Hands the key directly to the control, past the focus that a locked field can no longer
    // have.
    HandleControlKey(field, kVirtualKeyX, 'x', 0);
    EXPECT_EQ(TextOf(field), "abc");
    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KyStringRef(KYSTR("set"))), noErr);
    EXPECT_EQ(TextOf(field), "set");

    // Unlocked, it is the user's again.
    ASSERT_EQ(SetViewData(field, kControlEditTextLockedTag, Boolean(false)), noErr);
    Focus(field);
    // Focusing has selected "set", so the d replaces it, and undoing that gives "set" back and not
    // the text of before the lock.
    fDesk.Type("d").Run();
    EXPECT_EQ(TextOf(field), "d");
    EXPECT_EQ(process('undo'), noErr);
    EXPECT_EQ(TextOf(field), "set");
    DisposeMenu(menu);
}

// A locked field is never its window's focus, so its text hears nothing of the window's focus; an event of that kind
// sent to the field by hand still wakes the text, and the click that reaches the field then moves no caret.
TEST_P(UnicodeTextFieldTest, AClickInALockedFieldMovesNoCaretEvenWhenItsTextIsAwake)
{
    const ControlRef field = Make(KYSTR("alpha beta gamma delta"));
    ASSERT_EQ(SetViewData(field, kControlEditTextLockedTag, Boolean(true)), noErr);
    // Sent to the field alone; without the option the event could travel on to the views around it
    // and the window.
    NewEvent(kEventClassWindow, kEventWindowFocusAcquired)
        .Send(GetControlEventTarget(field), kEventTargetDontPropagate);
    Settle();
    const ControlEditTextSelectionRec awake = SelectionOf(field);
    // The awakened text has selected its 22 characters, so a click that placed a caret would be
    // plain to see.
    EXPECT_EQ(awake.selEnd, 22);
    // The centre of the field, 120 across and 28 down. Dividing by a float keeps halves that
    // integer division would drop.
    const float middle = (kField.left + kField.right) / 2.0F, row = (kField.top + kField.bottom) / 2.0F;
    fDesk.Wait(1).Click(At(middle, row)).Run();
    Settle();
    EXPECT_EQ(SelectionOf(field).selStart, awake.selStart);
    EXPECT_EQ(SelectionOf(field).selEnd, awake.selEnd);
    EXPECT_EQ(InputTest::Focus(), nullptr);
}

TEST_P(UnicodeTextFieldTest, AnArchiveKeepsTheSwitchesAndNoPassword)
{
    const ControlRef field = Make(KYSTR("kept"));
    EXPECT_EQ(SetViewData(field, kControlEditTextSingleLineTag, Boolean(true)), noErr);
    // Writes the field to an archive and reads it back as a second object, so the checks below are
    // on the copy and not on the original.
    const auto copy = RoundTrip(field);
    const ControlRef restored = AsControl(copy);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(TextOf(restored), "kept");
    Boolean singleLine = false;
    EXPECT_EQ(GetViewData(restored, kControlEditTextSingleLineTag, &singleLine), noErr);
    EXPECT_TRUE(singleLine);

    const ControlRef password = Make(KYSTR("secret"), true);
    const auto passwordCopy = RoundTrip(password);
    const ControlRef restoredPassword = AsControl(passwordCopy);
    ASSERT_NE(restoredPassword, nullptr);
    // The password tag is answered with an empty string: the field comes back, its text does not.
    EXPECT_EQ(TextOf(restoredPassword, kControlEditTextPasswordKyStringTag), "");
}

}

namespace {

/// The field's one child: the element of its text.
Ref<AXUIElementRef> TextElementOf(ControlRef inField)
{
    const auto field = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inField), 0));
    Ref<KyTypeRef> children;
    EXPECT_EQ(AXUIElementCopyAttributeValue(field, KYSTR("AXChildren"), children.Out()), noErr);
    const auto array = static_cast<KyArrayRef>(children.Get());
    // Anything but exactly one child gives null, which callers check before they use the element.
    if (array == nullptr || KyArrayGetCount(array) != 1)
        return nullptr;
    // The array owns the element and is released on return, so the element needs a reference of
    // its own.
    return Retained(static_cast<AXUIElementRef>(const_cast<void*>(KyArrayGetValueAtIndex(array, 0))));
}

TEST_P(UnicodeTextFieldTest, ItsTextSpeaksForItAndAPasswordOnlyAsBullets)
{
    const ControlRef field = Make(KYSTR("Hello world"));
    // Lies 30 below the first field, so neither covers the other.
    const ControlRef password = Make(KYSTR("abc"), true, { 50, 20, 66, 220 });
    Settle();
    const auto text = TextElementOf(field);
    ASSERT_NE(text, nullptr);
    Ref<KyTypeRef> value;
    ASSERT_EQ(AXUIElementCopyAttributeValue(text, KYSTR("AXRole"), value.Out()), noErr);
    EXPECT_EQ(ToStdString(static_cast<KyStringRef>(value.Get())), "AXTextField");
    ASSERT_EQ(AXUIElementCopyAttributeValue(text, KYSTR("AXValue"), value.Out()), noErr);
    EXPECT_EQ(ToStdString(static_cast<KyStringRef>(value.Get())), "Hello world");

    // Location and length, not start and end: three characters from offset 2 of "Hello world" are
    // "llo".
    const KyRange range = KyRangeMake(2, 3);
    const auto rangeValue = Adopted(AXValueCreate(kAXValueKyRangeType, &range));
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXSelectedTextRange"), rangeValue), noErr);
    ASSERT_EQ(AXUIElementCopyAttributeValue(text, KYSTR("AXSelectedText"), value.Out()), noErr);
    EXPECT_EQ(ToStdString(static_cast<KyStringRef>(value.Get())), "llo");
    // A range that starts before the text is refused.
    const KyRange overflowing = KyRangeMake(-1, 3);
    const auto badRange = Adopted(AXValueCreate(kAXValueKyRangeType, &overflowing));
    EXPECT_NE(AXUIElementSetAttributeValue(text, KYSTR("AXSelectedTextRange"), badRange), noErr);
    const SInt32 number = 5;
    // A number where a string belongs is refused too, and the text stays as it was.
    const auto notText = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &number));
    EXPECT_NE(AXUIElementSetAttributeValue(text, KYSTR("AXValue"), notText), noErr);
    EXPECT_EQ(TextOf(field), "Hello world");

    const auto secret = TextElementOf(password);
    ASSERT_NE(secret, nullptr);
    ASSERT_EQ(AXUIElementCopyAttributeValue(secret, KYSTR("AXValue"), value.Out()), noErr);
    // One bullet for each of the three characters, so the length shows but not the letters.
    EXPECT_EQ(ToStdString(static_cast<KyStringRef>(value.Get())), "\u2022\u2022\u2022");
    ASSERT_EQ(AXUIElementCopyAttributeValue(secret, KYSTR("AXSelectedText"), value.Out()), noErr);
    EXPECT_EQ(ToStdString(static_cast<KyStringRef>(value.Get())), "");
}

}

namespace {

/// Where an input method is told that the text's offset (in characters) stands, in global coordinates.
Point ScreenPointOf(ControlRef inField, SInt32 inOffset)
{
    EventRef event = nullptr;
    EXPECT_EQ(CreateEvent(nullptr, kEventClassTextInput, kEventTextInputOffsetToPos, 0, 0, &event), noErr);
    // Input methods count in bytes: character 6 is sent as 12.
    const SInt32 byteOffset = inOffset * SInt32(sizeof(UniChar));
    SetEventParameter(event, kEventParamTextInputSendTextOffset, typeSInt32, sizeof(byteOffset), &byteOffset);
    // The send returns once the event has been handled, so the reply can be read from the same
    // event straight after.
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(inField)), noErr);
    Point where { -1, -1 };
    EXPECT_EQ(
        GetEventParameter(event, kEventParamTextInputReplyPoint, typeSkPoint, nullptr, sizeof(where), nullptr, &where),
        noErr);
    ReleaseEvent(event);
    return where;
}

/// The region class of a point over the text, outside any active input area.
constexpr SInt32 kOverTheText = 2;

/// The region and character offset that an input method is told lie under a global point.
std::pair<SInt32, SInt32> OffsetUnder(ControlRef inField, Point inWhere)
{
    EventRef event = nullptr;
    EXPECT_EQ(CreateEvent(nullptr, kEventClassTextInput, kEventTextInputPosToOffset, 0, 0, &event), noErr);
    SetEventParameter(event, kEventParamTextInputSendCurrentPoint, typeSkPoint, sizeof(inWhere), &inWhere);
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(inField)), noErr);
    // The -1 in the region shows that no reply came. The offset cannot show it, since -1 / 2 is 0
    // in whole numbers.
    SInt32 region = -1, byteOffset = -1;
    GetEventParameter(
        event, kEventParamTextInputReplyRegionClass, typeLongInteger, nullptr, sizeof(region), nullptr, &region);
    GetEventParameter(
        event, kEventParamTextInputReplyTextOffset, typeLongInteger, nullptr, sizeof(byteOffset), nullptr, &byteOffset);
    ReleaseEvent(event);
    // Turns bytes back into characters, 12 into 6. The cast keeps the division signed; with an
    // unsigned size a negative offset would become a huge one.
    return { region, byteOffset / SInt32(sizeof(UniChar)) };
}

TEST_P(UnicodeTextFieldTest, AnInputMethodIsToldWhereTheTextStandsOnTheScreen)
{
    const ControlRef field = Make(KYSTR("alpha"));
    Focus(field);
    // Coordinates relative to the field or the window would come out too small here, as the checks
    // add the content's origin as well as the field's.
    const Point where = ScreenPointOf(field, 0);
    // The start of the text, in global coordinates: within the field as it stands in the window on the screen.
    EXPECT_GE(where.h, kContent.left + kField.left);
    EXPECT_LT(where.h, kContent.left + kField.left + 10);
    EXPECT_GT(where.v, kContent.top + kField.top);
    EXPECT_LE(where.v, kContent.top + kField.bottom);
}

TEST_P(UnicodeTextFieldTest, AnInputMethodIsToldWhichCharacterLiesUnderItsPointWhereverTheMouseIs)
{
    const ControlRef field = Make(KYSTR("alpha beta"));
    Focus(field);
    // The mouse rests in the window, well below the field.
    fDesk.MoveTo(Point { SInt16(kContent.top + kField.bottom + 60), SInt16(kContent.left + kField.left + 5) }).Run();
    // Just after the boundary before "b", a little above the baseline.
    const Point start = ScreenPointOf(field, 6);
    // Offset 6 is the b of "alpha beta". One point to the right leaves the boundary with the
    // space, and three up puts the point among the letters.
    const Point inside { SInt16(start.v - 3), SInt16(start.h + 1) };
    EXPECT_EQ(OffsetUnder(field, inside), std::make_pair(kOverTheText, SInt32 { 6 }));
}

TEST_P(UnicodeTextFieldTest, APasswordAsksForSecureInputOnlyWhileFocused)
{
    const ControlRef password = Make(KYSTR("secret"), true);
    // Creating the password field is not enough; the focus switches secure input on, and losing it
    // switches it off again.
    EXPECT_FALSE(IsSecureEventInputEnabled());
    Focus(password);
    EXPECT_TRUE(IsSecureEventInputEnabled());
    ClearKeyboardFocus(fWindow);
    EXPECT_FALSE(IsSecureEventInputEnabled());
}

TEST_P(UnicodeTextFieldTest, ComposedTextRunsNoEditShortcutOfTheKeyBefore)
{
    const ControlRef field = Make(KYSTR("abc"));
    Focus(field);
    // Command-A would select the text and Command-C would copy it. If the field still took the
    // composed text for the key before, one of these would run and the d would be missing.
    for (const UInt16 key : { kVirtualKeyA, kVirtualKeyC }) {
        // The round before has added a d, so the text is put back first.
        ASSERT_EQ(SetViewData(field, kControlEditTextKyStringTag, KYSTR("abc")), noErr);
        fDesk.Key(key, kDwSFlagCommand).Run();
        // Command-A has left the text selected; without this the d would replace it.
        ASSERT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 3, 3 }), noErr);
        const ReportLog log;
        // An input method confirms a text of its own, with no key of its own.
        EventRef event = nullptr;
        ASSERT_EQ(
            CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUpdateActiveInputArea, 0, 0, &event), noErr);
        const UniChar composed = u'd';
        // A fixed length of -1 confirms the whole text, so nothing stays open for composing.
        const SInt32 allFixed = -1;
        SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, sizeof(composed), &composed);
        SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(allFixed), &allFixed);
        SendEventToEventTarget(event, GetControlEventTarget(field));
        ReleaseEvent(event);
        Settle();
        EXPECT_EQ(TextOf(field), "abcd") << "after the shortcut of key " << key;
        log.ExpectOnly({});
    }
}

TEST_P(UnicodeTextFieldTest, AFieldShorterThanALineScrollsOnlyWhatItShows)
{
    if (!GetParam())
        GTEST_SKIP() << "only a composited window's view is told of the pixels that a scroll moves";
    // The text keeps room for a line, taller than the field: wrapped in a narrow field, it is shown from its end;
    // widened, it needs fewer lines and scrolls back, partly outside the field.
    constexpr Rect kNarrow { 20, 20, 29, 120 };
    // The same height of 9 as the narrow field, but 300 wide instead of 100, so the change of
    // bounds alters the wrapping and nothing else.
    constexpr Rect kWide { 20, 20, 29, 320 };
    const ControlRef field = MakeWrappedAtTheEnd(kNarrow);
    // Started after the field is set up, so it covers just the change of bounds and the scrolling
    // that follows.
    const ReportLog log;
    SetControlBounds(field, &kWide);
    Settle();
    log.ExpectOnly({});
}

TEST_P(UnicodeTextFieldTest, AViewShortenedDuringInlineInputScrollsToTheCaretWithoutAReport)
{
    if (!GetParam())
        GTEST_SKIP() << "only a composited window's view is told of the pixels that a scroll moves";
    // Three lines of wrapped text, shown from their end.
    constexpr Rect kTall { 20, 20, 60, 120 };
    const ControlRef field = MakeWrappedAtTheEnd(kTall);
    const ReportLog log;
    // Plays an input method that is still composing: none of the text is fixed, and one highlight
    // range covers it. Calling it again replaces the composed text.
    const auto compose = [field](std::u16string_view inText) {
        EventRef event = nullptr;
        ASSERT_EQ(
            CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUpdateActiveInputArea, 0, 0, &event), noErr);
        const auto length = SInt32(inText.size() * sizeof(char16_t));
        const SInt32 noneFixed = 0;
        SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, length, inText.data());
        SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(noneFixed), &noneFixed);
        // The record ends in an array, so the buffer is the offset of that array plus one range.
        std::vector<UInt8> ranges(offsetof(TextRangeArray, fRange) + sizeof(TextRange));
        auto* const raw = reinterpret_cast<TextRangeArray*>(ranges.data());
        raw->fNumOfRanges = 1;
        raw->fRange[0] = { 0, length, kTSMHiliteRawText };
        SetEventParameter(event, kEventParamTextInputSendHiliteRng, typeTextRangeArray, ranges.size(), ranges.data());
        SendEventToEventTarget(event, GetControlEventTarget(field));
        ReleaseEvent(event);
    };
    // The inline text asks for the whole view to be redrawn; before it is, the view becomes shorter than that
    // area, and the next update scrolls to the caret.
    compose(u" x");
    constexpr Rect kShort { 20, 20, 26, 120 };
    // No Settle between the two compositions: it would carry out the waiting redraw, and the case
    // of a redraw area taller than the view, 40 against 6, would never arise.
    SetControlBounds(field, &kShort);
    compose(u" xy");
    Settle();
    log.ExpectOnly({});
    // The second composition took the place of the first, so the text ends in " xy" and not in " x
    // xy".
    EXPECT_EQ(TextOf(field), "several words of text on more lines xy");
}

TEST_P(UnicodeTextFieldTest, TheFirstFunctionKeyUndoesTheTyping)
{
    const ControlRef field = Make(KYSTR(""));
    Focus(field);
    fDesk.Type("abc").Run();
    EXPECT_EQ(TextOf(field), "abc");
    fDesk.Key(kVirtualKeyF1, kDwSFlagFunction).Run();
    // One undo takes back the whole run of typing and not just the last letter.
    EXPECT_EQ(TextOf(field), "");
}

TEST_P(UnicodeTextFieldTest, AFieldThatRequiresRomanAllowsOnlyRomanWhileItHasTheFocus)
{
    const ControlRef field = Make(KYSTR("abc"));
    Focus(field);
    EXPECT_EQ(GetScriptManagerVariable(smKeyDisableState), kKeyScriptsAll);
    ASSERT_EQ(SetViewData(field, kControlEditTextKeyScriptBehaviorTag,
                  ControlKeyScriptBehavior { kControlKeyScriptBehaviorRequiresRoman }),
        noErr);
    // Setting the behaviour on a focused field changes the keyboard limit without waiting for the
    // next focus.
    EXPECT_EQ(GetScriptManagerVariable(smKeyDisableState), kKeyScriptsRomanOnly) << "at once, while focused";
    ClearKeyboardFocus(fWindow);
    EXPECT_EQ(GetScriptManagerVariable(smKeyDisableState), kKeyScriptsAll);
    Focus(field);
    EXPECT_EQ(GetScriptManagerVariable(smKeyDisableState), kKeyScriptsRomanOnly);
    // The limit lies outside the field, in the script manager, so the focus is dropped to lift it
    // before the test ends.
    ClearKeyboardFocus(fWindow);
}

/// What the post-update procedure was last told: the whole text and the range still being composed.
struct PostUpdate {
    std::u16string text;
    UniCharArrayOffset hiliteStart = 0;
    UniCharArrayOffset hiliteEnd = 0;
    int calls = 0;
};
// A global, because the procedure is a plain function. The test clears it before use, as the run
// in the other kind of window leaves its values behind.
PostUpdate gPostUpdate;

// Copies the text during the call, so it need not rely on the handle afterwards. The length is in
// characters, as is the highlighted range.
Boolean NotePostUpdate(UniCharArrayHandle inText, UniCharCount inLength, UniCharArrayOffset inHiliteStart,
    UniCharArrayOffset inHiliteEnd, PxRefCon)
{
    gPostUpdate.text.assign(reinterpret_cast<const char16_t*>(*inText), inLength);
    gPostUpdate.hiliteStart = inHiliteStart;
    gPostUpdate.hiliteEnd = inHiliteEnd;
    ++gPostUpdate.calls;
    return true;
}

TEST_P(UnicodeTextFieldTest, ThePostUpdateProcedureFollowsInlineInputUntilItIsConfirmed)
{
    const ControlRef field = Make(KYSTR("ab"));
    Focus(field);
    ASSERT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 2, 2 }), noErr);
    ASSERT_EQ(
        SetViewData(field, kControlEditTextPostUpdateProcTag, EditUnicodePostUpdateUPP { NotePostUpdate }), noErr);
    gPostUpdate = {};
    // Sends one step of inline input. The first inFixedBytes bytes are confirmed and the rest
    // stays open; when the two lengths are equal nothing is open and no highlight is sent.
    const auto compose = [this, field](std::u16string_view inText, SInt32 inFixedBytes) {
        EventRef event = nullptr;
        ASSERT_EQ(
            CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUpdateActiveInputArea, 0, 0, &event), noErr);
        const auto length = SInt32(inText.size() * sizeof(char16_t));
        SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, length, inText.data());
        SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(inFixedBytes), &inFixedBytes);
        if (inFixedBytes != length) {
            std::vector<UInt8> ranges(offsetof(TextRangeArray, fRange) + sizeof(TextRange));
            auto* const raw = reinterpret_cast<TextRangeArray*>(ranges.data());
            raw->fNumOfRanges = 1;
            raw->fRange[0] = { inFixedBytes, length, kTSMHiliteRawText };
            SetEventParameter(
                event, kEventParamTextInputSendHiliteRng, typeTextRangeArray, ranges.size(), ranges.data());
        }
        SendEventToEventTarget(event, GetControlEventTarget(field));
        ReleaseEvent(event);
        Settle();
    };
    // -1 converted to the unsigned offset type, its largest value, which no real offset in these
    // texts reaches.
    constexpr auto kNoHilite = UniCharArrayOffset(-1);
    compose(u"xy", 0);
    EXPECT_EQ(gPostUpdate.calls, 1);
    EXPECT_EQ(gPostUpdate.text, u"abxy");
    // The composition began at the caret behind "ab", so "xy" covers 2 to 4 in "abxy".
    EXPECT_EQ(gPostUpdate.hiliteStart, 2u) << "from where the composition began";
    EXPECT_EQ(gPostUpdate.hiliteEnd, 4u);
    compose(u"xyz", 0);
    EXPECT_EQ(gPostUpdate.text, u"abxyz");
    EXPECT_EQ(gPostUpdate.hiliteStart, 2u);
    EXPECT_EQ(gPostUpdate.hiliteEnd, 5u);
    // Three characters are 6 bytes, so the whole text is confirmed and replaces the open "xyz".
    compose(u"XYZ", 6);
    EXPECT_EQ(gPostUpdate.calls, 3);
    EXPECT_EQ(gPostUpdate.text, u"abXYZ");
    EXPECT_EQ(gPostUpdate.hiliteStart, kNoHilite) << "confirmed text has nothing left to compose";
    EXPECT_EQ(gPostUpdate.hiliteEnd, kNoHilite);
    // Text confirmed at once, with no composition before it, is told of too.
    compose(u"!", 2);
    EXPECT_EQ(gPostUpdate.calls, 4);
    EXPECT_EQ(gPostUpdate.text, u"abXYZ!");
    EXPECT_EQ(gPostUpdate.hiliteStart, kNoHilite);
    EXPECT_EQ(TextOf(field), "abXYZ!");
}

}

namespace {

/// The types the field offers the services menu: copying first, then pasting.
std::pair<KyIndex, KyIndex> ServiceTypeCounts(ControlRef inField)
{
    const auto copyTypes = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    const auto pasteTypes = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassService, kEventServiceGetTypes, 0, 0, &event);
    // The field adds its types to the arrays it finds in the event. These plain references only
    // give the call something to take the address of; the arrays stay owned by the two variables
    // above.
    KyMutableArrayRef copy = copyTypes;
    KyMutableArrayRef paste = pasteTypes;
    SetEventParameter(event, kEventParamServiceCopyTypes, typeKyMutableArrayRef, sizeof(copy), &copy);
    SetEventParameter(event, kEventParamServicePasteTypes, typeKyMutableArrayRef, sizeof(paste), &paste);
    SendEventToEventTarget(event, GetControlEventTarget(inField));
    ReleaseEvent(event);
    return { KyArrayGetCount(copyTypes), KyArrayGetCount(pasteTypes) };
}

TEST_P(UnicodeTextFieldTest, ServicesMayCopyASelectionButNeverAPassword)
{
    const ControlRef field = Make(KYSTR("words"));
    const ControlRef password = Make(KYSTR("secret"), true, { 50, 20, 66, 220 });
    Focus(field);
    // Focusing has selected the text, so there is something to copy as well as a place to paste.
    EXPECT_EQ(ServiceTypeCounts(field), (std::pair<KyIndex, KyIndex> { 1, 1 }));
    Focus(password);
    // A password can be pasted into, but no type is offered for copying it.
    EXPECT_EQ(ServiceTypeCounts(password), (std::pair<KyIndex, KyIndex> { 0, 1 }));
}

// A service copies the selection as UTF-16 and pastes UTF-16 over it, heard as a change; a password is never copied,
// and its scrap keeps what it held.
TEST_P(UnicodeTextFieldTest, ServicesCopyTheSelectionAndPasteOverItButLeaveAPasswordsScrapAlone)
{
    const auto send = [](ControlRef inField, UInt32 inKind, ScrapRef inScrap) {
        Ref<EventRef> event;
        CreateEvent(nullptr, kEventClassService, inKind, 0, kEventAttributeNone, event.Out());
        ::SetParam(event.Get(), kEventParamScrapRef, typeScrapRef, inScrap);
        return SendEventToEventTarget(event, GetControlEventTarget(inField));
    };
    // Reads the UTF-16 text of a scrap, or a marker when it has none. The size goes in as the room
    // in bytes and comes back as what was read, so "world" gives 10 and five characters.
    const auto flavor = [](ScrapRef inScrap) {
        char16_t units[16] {};
        Size size = sizeof(units);
        if (GetScrapFlavorData(inScrap, 'utxt', &size, units) != noErr)
            return std::u16string(u"(none)");
        return std::u16string(units, static_cast<size_t>(size) / sizeof(char16_t));
    };
    const ControlRef field = Make(KYSTR("Hello world"));
    NoteFieldEvent(field, kEventTextDidChange);
    Focus(field);
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 6, 11 }), noErr);
    ScrapRef scrap = nullptr;
    ClearCurrentScrap();
    GetCurrentScrap(&scrap);
    // An older flavour put there on purpose: it must be gone after the copy, which shows that the
    // scrap was cleared and not just added to.
    PutScrapFlavor(scrap, 'TEXT', kScrapFlavorMaskNone, 3, "old");
    EXPECT_EQ(send(field, kEventServiceCopy, scrap), noErr);
    // Clearing the scrap gave it a new reference.
    GetCurrentScrap(&scrap);
    EXPECT_EQ(flavor(scrap), u"world");
    Size legacy = 0;
    EXPECT_NE(GetScrapFlavorSize(scrap, 'TEXT', &legacy), noErr) << "the scrap was cleared first";

    ClearCurrentScrap();
    GetCurrentScrap(&scrap);
    PutScrapFlavor(scrap, 'utxt', kScrapFlavorMaskNone, 10, u"there");
    fLog.clear();
    EXPECT_EQ(send(field, kEventServicePaste, scrap), noErr);
    // The paste replaces 6 to 11, "world", and is logged as one change.
    EXPECT_EQ(TextOf(field), "Hello there");
    EXPECT_EQ(fLog, (std::vector<std::string> { "did" }));

    const ControlRef password = Make(KYSTR("secret"), true, { 50, 20, 66, 220 });
    Focus(password);
    EXPECT_EQ(send(password, kEventServiceCopy, scrap), -22020);
    // The scrap still holds what the paste before had used, so the refused copy did not clear it
    // first.
    EXPECT_EQ(flavor(scrap), u"there");
}

}

namespace {

// A click puts the caret where it falls, though focusing the field selects all of it first, and a drag selects from
// the press to the mouse, also in a field that lies inside another view.
TEST_P(UnicodeTextFieldTest, AClickPlacesTheCaretAndADragSelectsFromThePress)
{
    constexpr Rect kGroup { 60, 60, 160, 360 };
    constexpr Rect kInGroup { 30, 80, 46, 280 };
    ControlRef group = nullptr;
    ASSERT_EQ(CreateGroupBoxControl(fWindow, &kGroup, nullptr, true, &group), noErr);
    const ControlRef alone = Make(KYSTR("alpha beta gamma delta"));
    // A port-based window takes the embedded field's bounds in its own coordinates, a composited one in the group's.
    Rect nestedBounds = kInGroup;
    // The group starts at 60, 60, so the field's left edge is 140 and its top 90 in the window.
    // Clicks need these coordinates whichever way the field was created.
    OffsetRect(&nestedBounds, kGroup.left, kGroup.top);
    const ControlRef nested = Make(KYSTR("alpha beta gamma delta"), false, GetParam() ? kInGroup : nestedBounds);
    ASSERT_EQ(EmbedControl(nested, group), noErr);
    Settle();
    // Both fields hold the same 22 characters, so the same limits serve for the one alone and the
    // one in the group.
    for (const auto& [field, bounds] : { std::pair { alone, kField }, std::pair { nested, nestedBounds } }) {
        const float middle = (bounds.left + bounds.right) / 2.0F, row = (bounds.top + bounds.bottom) / 2.0F;
        fDesk.Wait(1).Click(At(middle, row)).Run();
        Settle();
        const ControlEditTextSelectionRec caret = SelectionOf(field);
        // Focusing alone would leave 0 to 22 selected. Equal ends strictly inside the text show
        // that the click had the last word.
        EXPECT_EQ(caret.selStart, caret.selEnd);
        EXPECT_GT(caret.selStart, 0);
        EXPECT_LT(caret.selStart, 22);

        // Pressed at the same spot, so the selection must start at the caret found before, and
        // dragged past the end of the text, so it must reach 22. The pause at the front keeps the
        // press from joining the click before into a double click; the one before the release
        // leaves time for the drag to be followed.
        fDesk.Wait(1).Press(At(middle, row)).MoveTo(At(bounds.right - 2, row)).Wait(0.2).Release().Run();
        Settle();
        EXPECT_EQ(SelectionOf(field).selStart, caret.selStart);
        EXPECT_EQ(SelectionOf(field).selEnd, 22);
    }
}

}

TEST_P(UnicodeTextFieldTest, AFocusedFieldGoesQuietlyWithItsWindow)
{
    const WindowRef window = NewWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window);
    ControlRef field = nullptr;
    // Created directly and not with Make, which would put the field into the fixture's own window.
    ASSERT_EQ(CreateEditUnicodeTextControl(window, &kField, KYSTR("going"), false, nullptr, &field), noErr);
    DrawControls(window);
    Settle();
    ASSERT_EQ(SetKeyboardFocus(window, field, kControlEditTextPart), noErr);
    Settle();

    // Its text object lets go of the window as it closes; the field loses the focus after that.
    const ReportLog log;
    DisposeWindow(window);
    Settle();
    log.ExpectOnly({});
}

namespace {

// Asking for the next or the previous part toggles the field's one part; the plain round frame is as tall as the
// theme says, whatever the view's height; the lock reports its size with or without a buffer.
TEST_P(UnicodeTextFieldTest, NextAndPreviousToggleTheTextPartAndTheRoundFrameKeepsTheThemesHeight)
{
    const ControlRef field = Make(KYSTR("toggle"));
    // The C++ object behind the control, needed to call the focus method itself without the
    // window's handling around it.
    PxView* const view = PxView::FindPxView(field);
    ASSERT_NE(view, nullptr);
    for (const ControlPartCode request : { kControlFocusNextPart, kControlFocusPrevPart }) {
        ControlPartCode actual = 99;
        EXPECT_TRUE(view->SetFocusPartSelf(request, false, &actual));
        EXPECT_EQ(actual, kControlEditTextPart) << request;
        // The second request turns the part off again, so the loop's next direction also starts
        // without a focus.
        EXPECT_TRUE(view->SetFocusPartSelf(request, false, &actual));
        EXPECT_EQ(actual, kControlNoPart) << request;
    }

    // Measures the height of the structure region of a field switched to the round look. The
    // region is made and disposed of here.
    const auto structureHeight = [&](const Rect& inBounds) {
        const ControlRef round = Make(KYSTR("round"), false, inBounds);
        EXPECT_EQ(SetViewData(round, kControlEditUnicodeTextRoundTag, Boolean(true)), noErr);
        const RgnHandle region = NewRgn();
        EXPECT_EQ(GetControlRegion(round, kControlStructureMetaPart, region), noErr);
        Rect box {};
        GetRegionBounds(region, &box);
        DisposeRgn(region);
        return box.bottom - box.top;
    };
    SInt32 top = 0, bottom = 0, content = 0, ring = 0;
    GetThemeMetric(kThemeMetricRoundTextFieldContentInsetTop, &top);
    GetThemeMetric(kThemeMetricRoundTextFieldContentInsetBottom, &bottom);
    GetThemeMetric(kThemeMetricRoundTextFieldContentHeight, &content);
    GetThemeMetric(kThemeMetricFocusRectOutset, &ring);
    // The two fields are 10 and 60 high, yet the height expected is the same: the two insets, the
    // content, and the focus ring once above and once below.
    EXPECT_EQ(structureHeight({ 60, 20, 70, 200 }), top + content + bottom + 2 * ring);
    EXPECT_EQ(structureHeight({ 80, 20, 140, 200 }), top + content + bottom + 2 * ring);

    Size size = 0;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextLockedTag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, 1);
    // Four bytes for a one-byte value: the call fails and still reports the size of 1, while the 7
    // shows that the buffer was not written.
    UInt32 tooBig = 7;
    size = 0;
    EXPECT_EQ(
        GetControlData(field, 0, kControlEditTextLockedTag, sizeof(tooBig), &tooBig, &size), kDataSizeMismatchErr);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(tooBig, 7u);
}

}

namespace {

// The style's justification places the text: flush right and centred as asked, flush left as the default does, and
// a value that means nothing as the default.
TEST_P(UnicodeTextFieldTest, TheStylesJustificationPlacesTheText)
{
    const ControlRef field = Make(KYSTR("ab"));
    const auto firstInkedColumn = [&](SInt16 inJust) {
        ControlFontStyleRec style {};
        // The flags say which fields of the style count; here that is the justification alone.
        style.flags = kControlUseJustMask;
        style.just = inJust;
        EXPECT_EQ(SetViewData(field, kControlEditTextStyleTag, style), noErr);
        const std::vector<UInt32> pixels = Look(kField);
        const int width = kField.right - kField.left;
        int first = width;
        for (size_t index = 0; index < pixels.size(); ++index) {
            // The top left pixel stands for the background. The remainder by the width is the
            // column: with 200 across, index 405 is column 5 of the third row. If no pixel
            // differs, the result is the width itself.
            if (pixels[index] != pixels[0])
                first = std::min(first, static_cast<int>(index % static_cast<size_t>(width)));
        }
        return first;
    };
    const int left = firstInkedColumn(teFlushLeft);
    const int width = kField.right - kField.left;
    // Ink at the left must begin before column 50, at the right after 150.
    EXPECT_LT(left, width / 4);
    EXPECT_EQ(firstInkedColumn(teFlushDefault), left);
    EXPECT_EQ(firstInkedColumn(5), left);
    EXPECT_GT(firstInkedColumn(teFlushRight), width * 3 / 4);
    const int centre = firstInkedColumn(teCenter);
    EXPECT_GT(centre, width / 3);
    // Two centred letters begin shortly before the middle, so between columns 66 and 100.
    EXPECT_LT(centre, width / 2);
}

}

namespace {

// The search look's best size is its text's between the round insets, as tall as the theme's content between them.
TEST_P(UnicodeTextFieldTest, TheSearchLooksBestSizeIsItsTextBetweenTheRoundInsets)
{
    const auto best = [](ControlRef inField) {
        Rect rect {};
        SInt16 baseline = 0;
        EXPECT_EQ(GetBestControlRect(inField, &rect, &baseline), noErr);
        return std::tuple(rect.right - rect.left, rect.bottom - rect.top, baseline);
    };
    // The same text in a plain field gives the measure to compare with.
    const auto [textWidth, textHeight, textBaseline] = best(Make(KYSTR("find me")));
    // 30 high, unlike the first field, though the size expected below does not depend on the
    // bounds.
    const ControlRef search = Make(KYSTR("find me"), false, { 60, 20, 90, 220 });
    ASSERT_EQ(SetViewData(search, kControlEditUnicodeTextSearchTag, UInt32 { 1 }), noErr);
    const auto metric = [](ThemeMetric inMetric) {
        SInt32 value = 0;
        EXPECT_EQ(GetThemeMetric(inMetric, &value), noErr);
        return value;
    };
    const auto [width, height, baseline] = best(search);
    EXPECT_EQ(width,
        metric(kThemeMetricRoundTextFieldContentInsetLeft) + metric(kThemeMetricRoundTextFieldContentInsetRight)
            + textWidth);
    // The text's own height does not enter here: the theme's content height takes its place, while
    // the width does follow the text.
    EXPECT_EQ(height,
        metric(kThemeMetricRoundTextFieldContentInsetTop) + metric(kThemeMetricRoundTextFieldContentInsetBottom)
            + metric(kThemeMetricRoundTextFieldContentHeight));
    EXPECT_EQ(baseline, textBaseline);
    EXPECT_GT(textHeight, 0);
}

}

namespace {

// Select All follows whether there is text, locked or not, and a command that comes from no menu gets no status.
TEST_P(UnicodeTextFieldTest, SelectAllFollowsTheTextAndOnlyMenuCommandsGetAStatus)
{
    const ControlRef field = Make(KYSTR(""));
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(201, 0, &menu), noErr);
    AppendMenuItemTextWithKyString(menu, KYSTR("Select All"), 0, 'sall', nullptr);
    // Asks the field for the status of its one item. Keeping the event from travelling on makes
    // sure that the answer is the field's and not that of a view around it.
    const auto status = [&](UInt32 inAttributes) {
        const PxCommand command { inAttributes, 'sall', { menu, 1 } };
        return NewEvent(kEventClassCommand, kEventCommandUpdateStatus)
            .With(kEventParamDirectObject, typePxCommand, command)
            .Send(GetControlEventTarget(field), kEventTargetDontPropagate);
    };
    EXPECT_EQ(status(kPxCommandFromMenu), noErr);
    // With no text the field still handles the request, and does so by disabling the item.
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KyStringRef(KYSTR("a"))), noErr);
    EXPECT_EQ(status(0), eventNotHandledErr);
    // There is text by now, so a status would have enabled the item; it is still disabled from the
    // first request.
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1)) << "no status for a command from no menu";
    EXPECT_EQ(SetViewData(field, kControlEditTextLockedTag, Boolean(true)), noErr);
    EXPECT_EQ(status(kPxCommandFromMenu), noErr);
    // The lock does not matter for selecting, since that changes nothing in the text.
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    DisposeMenu(menu);
}

}
