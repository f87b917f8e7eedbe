// The shrink-to-fit edit field: its display window that fits the text, its tags, focus, keys, clicks, edit commands
// and paste, in both kinds of window.

#include "InputTest.h"

#include "Controls/Definitions/Text/ShrinkToFitEditField.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/WindowList.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <algorithm>
#include <string>

namespace {

// Rect fields run top, left, bottom, right, so the view is 20 pixels high and 200 wide. The limits
// in the sizing tests are derived from these numbers.
constexpr Rect kField { 20, 20, 40, 220 };
// The part that a focus request must name, and that the field returns when it takes a key or a
// click.
constexpr ControlPartCode kFieldPart = 5;
// The function keys share this character, so the key code passed beside it is what tells F2, F3
// and F4 apart.
constexpr SInt16 kFunctionKey = 16;
constexpr SInt16 kF2 = 120, kF3 = 99, kF4 = 118;

// Global because the validation callback is a plain function pointer and can't capture anything.
// The test that counts with it sets it to zero first.
int gValidations = 0;

// Each test runs twice, and the parameter picks the window: true for compositing, false for no
// attributes. Expectations therefore have to hold in both.
class ShrinkToFitEditFieldTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    ShrinkToFitEditFieldTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // Builds a field in the fixture's window from a C string. The caller disposes of the field,
    // and gets a null control along with a recorded failure if creation fails.
    ControlRef Make(const char* inText = "", const Rect& inBounds = kField)
    {
        Str255 text {};
        // A Pascal string keeps its length in the first byte, so at most 255 characters fit. The
        // copy below uses this byte as its count and so can't run past the buffer, but a
        // 300-character text would be cut to 44.
        text[0] = static_cast<UInt8>(std::strlen(inText));
        std::memcpy(text + 1, inText, text[0]);
        ControlRef control = nullptr;
        // The display window floats, and shows only while the application is in front.
        Settle();
        EXPECT_EQ(CreateShrinkToFitEditControl(fWindow, &inBounds, text, nullptr, &control), noErr);
        return control;
    }

    // Reads the text through the string tag. The string it gets is the caller's to release, so it
    // is converted first and released afterwards.
    static std::string Text(ControlRef inControl)
    {
        KyStringRef text = nullptr;
        EXPECT_EQ(GetViewData(inControl, kControlEditTextKyStringTag, &text), noErr);
        std::string result = ToStdString(text);
        KyRelease(text);
        return result;
    }

    static void SetText(ControlRef inControl, KyStringRef inText)
    {
        EXPECT_EQ(SetViewData(inControl, kControlEditTextKyStringTag, inText), noErr);
    }

    // The window belongs to the field and goes away with it. After the field is disposed of, the
    // result may only be tested for validity.
    static WindowRef Display(ControlRef inControl)
    {
        WindowRef window = nullptr;
        EXPECT_EQ(GetViewData(inControl, kControlShrinkToFitDisplayWindowTag, &window), noErr);
        return window;
    }

    // These are global coordinates: to compare them with the view's bounds, add the origin of the
    // parent window's content.
    static Rect DisplayBounds(ControlRef inControl)
    {
        Rect bounds {};
        GetWindowBounds(Display(inControl), kWindowContentRgn, &bounds);
        return bounds;
    }

    static ControlEditTextSelectionRec Selection(ControlRef inControl)
    {
        ControlEditTextSelectionRec selection {};
        EXPECT_EQ(GetViewData(inControl, kControlEditTextSelectionTag, &selection), noErr);
        return selection;
    }

    void FocusOn(ControlRef inControl) { EXPECT_EQ(SetKeyboardFocus(fWindow, inControl, kFieldPart), noErr); }

    // Sends the key straight to the control, without the text input events that Input uses. The
    // result is the part that took the key, or kControlNoPart.
    static ControlPartCode Key(ControlRef inControl, SInt16 inCharacter, UInt16 inModifiers = 0, SInt16 inCode = 0)
    {
        return HandleControlKey(inControl, inCode, inCharacter, inModifiers);
    }

    static void Type(ControlRef inControl, const std::string& inText)
    {
        for (const char character : inText)
            Key(inControl, character);
    }

    /// A key's text as the input method hands it to the field, with the key and its event record.
    static OSStatus Input(ControlRef inControl, SInt16 inCharacter, UInt16 inModifiers = 0, SInt16 inCode = 0)
    {
        NewEvent key(kEventClassKeyboard, kEventRawKeyDown);
        key.With(kEventParamKeyKivCharCodes, static_cast<char>(inCharacter))
            .With(kEventParamKeyCode, UInt32(inCode))
            .With(kEventParamKeyModifiers, UInt32(inModifiers));
        EventRecord record {};
        record.what = keyDown;
        // An event record's message holds the key code in the second byte and the character in the
        // lowest. F2, code 120 and character 16, gives 0x7810.
        record.message = UInt32(inCode) << 8 | UInt8(inCharacter);
        record.modifiers = inModifiers;
        // Going through an unsigned byte keeps a character above 127 from being sign-extended into
        // a different UTF-16 unit.
        const UniChar text = UInt8(inCharacter);
        NewEvent input(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
        SetEventParameter(input, kEventParamTextInputSendText, typeUnicodeText, sizeof(text), &text);
        // The raw key event and the classic record travel inside the text event, so the field can
        // look at the key code and modifiers as well as the text.
        input.With(kEventParamTextInputSendKeyboardEvent, key.Get())
            .With(kEventParamTextInputSendKeyboardEventRecord, typeEventRecord, record);
        // The status belongs to whichever handler took the event. With NoteInputAtTheWindow
        // installed, noErr alone doesn't show that the field used the key, so tests check
        // fPassedOn too.
        return input.Send(GetControlEventTarget(inControl));
    }

    /// Notes the text of the input that the field passes on to its window, which takes it.
    void NoteInputAtTheWindow()
    {
        static constexpr EventTypeSpec kType { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent };
        const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioText) -> OSStatus {
            UniChar text = 0;
            // There is room for one UTF-16 unit, which matches Input, as it sends one character
            // per event.
            GetEventParameter(
                inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, sizeof(text), nullptr, &text);
            static_cast<std::u16string*>(ioText)->push_back(text);
            return noErr;
        };
        // The handler is a plain function without captures, so it reaches the fixture's string
        // through the user data pointer.
        InstallEventHandler(GetWindowEventTarget(fWindow), note, 1, &kType, &fPassedOn, nullptr);
    }

    // Sends a click at v 25, h 30, which lies inside kField, with no action procedure. The result
    // is the part the field reports as hit.
    static PxRefCon Track(ControlRef inControl, UInt16 inModifiers)
    {
        ControlTrackingRec tracking { { 25, 30 }, inModifiers, nullptr };
        return SendControlMessage(inControl, kControlMsgHandleTracking, &tracking);
    }

    static Size ViewWidth() { return kField.right - kField.left; }

    // Collects characters across events until a test clears it, so an unchanged value also proves
    // that nothing more was passed on.
    std::u16string fPassedOn;
};

INSTANTIATE_TEST_SUITE_P(Compositing, ShrinkToFitEditFieldTest, testing::Bool());

TEST_P(ShrinkToFitEditFieldTest, StartsEmptyAndAnswersItsTags)
{
    // The creation text is there to show that it has no effect: the field still reads back as
    // empty below.
    const ControlRef field = Make("ignored at creation");
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(field, &kind), noErr);
    EXPECT_EQ(kind.signature, kControlKindSignatureOrvel);
    EXPECT_EQ(kind.kind, kControlKindShrinkToFitEditText);
    EXPECT_EQ(Text(field), "");

    EXPECT_EQ(SetControlData(field, 0, kControlEditTextTextTag, 11, "Hello there"), noErr);
    // Shorter than the text on purpose. The call fills the five bytes it has and still reports all
    // 11, so a caller can learn how much room to provide.
    char buffer[5] {};
    Size size = 0;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextTextTag, sizeof(buffer), buffer, &size), noErr);
    EXPECT_EQ(size, 11) << "the full length";
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), "Hello");
    SetText(field, KYSTR("Other"));
    EXPECT_EQ(Text(field), "Other");

    const ControlEditTextSelectionRec selection { 1, 3 };
    // The call succeeds although the selection doesn't take: without focus it reads back as 0 to
    // 0.
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, selection), noErr);
    EXPECT_EQ(Selection(field).selStart, 0) << "an unfocused field has no selection";
    EXPECT_EQ(Selection(field).selEnd, 0);

    EXPECT_NE(Display(field), nullptr);

    UInt8 any[32] {};
    EXPECT_EQ(SetControlData(field, 0, 'what', 4, any), kDataNotSupportedErr);
    EXPECT_EQ(GetControlData(field, 0, 'what', 4, any, nullptr), kDataNotSupportedErr);
    // The display window can be read through its tag but not replaced, so setting it is answered
    // like an unknown tag.
    EXPECT_EQ(
        SetControlData(field, 0, kControlShrinkToFitDisplayWindowTag, sizeof(WindowRef), any), kDataNotSupportedErr);
    // Two bytes is the wrong size for each of these tags. The size error, rather than the
    // unsupported one, also shows that the field knows the tag.
    for (const OSType tag :
        { kControlEditTextKeyFilterTag, kControlEditTextValidationProcTag, kControlEditTextInlinePreUpdateProcTag,
            kControlEditTextInlinePostUpdateProcTag, kControlEditTextSelectionTag, kControlEditTextKeyScriptBehaviorTag,
            kControlEditTextStyleTag, kControlEditTextKyStringTag })
        EXPECT_EQ(SetControlData(field, 0, tag, 2, any), kDataSizeMismatchErr) << tag;
    EXPECT_EQ(GetControlData(field, 0, kControlKindTag, 4, any, nullptr), kDataSizeMismatchErr);
    // The call is told of two bytes, so the third is a marker that must keep its value of 3.
    UInt8 small[4] { 1, 2, 3, 4 };
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextSelectionTag, 2, small, nullptr), kDataSizeMismatchErr);
    EXPECT_EQ(small[2], 3) << "nothing is written past the buffer";
    DisposeControl(field);
}

TEST_P(ShrinkToFitEditFieldTest, TheDisplayWindowFitsTheTextAndNeverPassesTheView)
{
    const ControlRef field = Make();
    // Fetched now because the field can't be asked for it after its disposal, when the last check
    // needs it.
    const WindowRef display = Display(field);
    EXPECT_TRUE(IsWindowVisible(display));
    SetText(field, KYSTR("ab"));
    const Rect small = DisplayBounds(field);
    SetText(field, KYSTR("a much longer line of text"));
    const Rect wider = DisplayBounds(field);
    EXPECT_GT(wider.right - wider.left, small.right - small.left);
    EXPECT_GT(small.bottom - small.top, 0);

    Rect parent {};
    GetWindowBounds(fWindow, kWindowContentRgn, &parent);
    EXPECT_EQ(small.left, parent.left + kField.left) << "over the view's place";
    EXPECT_EQ(small.top, parent.top + kField.top);

    SetText(field, KYSTR("a line that is much too long for the view to hold on one line, far too long indeed"));
    const Rect widest = DisplayBounds(field);
    // The two extra pixels are the frame around the text, so the limits are 202 across and, on the
    // next line, 22 down.
    EXPECT_LE(widest.right - widest.left, ViewWidth() + 2);
    EXPECT_LE(widest.bottom - widest.top, kField.bottom - kField.top + 2);
    DisposeControl(field);
    EXPECT_FALSE(IsValidWindowPtr(display)) << "disposed with the field";
}

TEST_P(ShrinkToFitEditFieldTest, TextDrawsWhereTheWindowGrewAfterAnEmptyStart)
{
    // Starting from an empty rectangle makes the display window grow from nothing, so the text has
    // to appear in an area that wasn't there at creation.
    const ControlRef field = Make("", Rect {});
    SetControlBounds(field, &kField);
    SetText(field, KYSTR("WWWWWWWW"));
    Draw1Control(field);
    fDesk.Run();
    const Rect shown = DisplayBounds(field);
    // Makes sure the window really grew. Without this, the pixel count below could fail merely for
    // lack of area.
    ASSERT_GT(shown.right - shown.left, 40);
    const std::vector<UInt32> pixels = Desk::Pixels(shown);
    // A pixel counts as dark when red, green and blue are each below 96. 0x202020 counts, while
    // 0xFF0000 doesn't because of its red.
    const auto dark = std::ranges::count_if(pixels, [](UInt32 inPixel) {
        return ((inPixel >> 16) & 0xFF) < 0x60 && ((inPixel >> 8) & 0xFF) < 0x60 && (inPixel & 0xFF) < 0x60;
    });
    EXPECT_GT(dark, 20) << "the text is drawn, not only the white behind it";
    DisposeControl(field);
}

TEST_P(ShrinkToFitEditFieldTest, WithoutARegionToKeepTheClipInTheFieldStillDraws)
{
    const ControlRef field = Make();
    SetText(field, KYSTR("WWWWWWWW"));
    fDesk.Run();
    const Rect shown = DisplayBounds(field);
    const Rect local { 0, 0, SInt16(shown.bottom - shown.top), SInt16(shown.right - shown.left) };
    const auto white = [&] {
        // The mask drops the top byte, so a white pixel counts whatever its alpha is.
        return std::ranges::count(Desk::Pixels(shown), 0xFFFFFFu, [](UInt32 inPixel) { return inPixel & 0xFFFFFF; });
    };
    GrafPtr before = nullptr;
    GetPort(&before);
    SetPortWindowPort(Display(field));
    // The whole display window is painted over first, so white found at the end can only come from
    // the field drawing again.
    ClipRect(&local);
    PaintRect(&local);
    const Rect corner { 0, 0, 1, 1 };
    // A clip of one pixel makes it visible whether the call below leaves a wider clip behind.
    ClipRect(&corner);
    fDesk.Run();
    ASSERT_EQ(white(), 0) << "painted over";

    const ReportLog reports;
    // The null region stands for the one that would hold the saved clip. The call must report this
    // once and carry on drawing.
    DrawClippedToField(ShrinkToFitGlobalsOf(field), nullptr);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Plexa: savedClip != NULL");
    const OwnedRegion clip;
    GetClip(clip);
    EXPECT_GT(BoundsOf(clip).right, corner.right) << "the clip is not put back";
    // The display window's port must not stay current when the field, and that window with it, is
    // disposed of.
    SetPort(before);
    fDesk.Run();
    EXPECT_GT(white(), 20) << "the field is drawn all the same";
    DisposeControl(field);
}

TEST_P(ShrinkToFitEditFieldTest, ANewFieldHidesTheOlderOnesWindow)
{
    const ControlRef first = Make();
    const ControlRef second = Make();
    EXPECT_FALSE(IsWindowVisible(Display(first)));
    EXPECT_TRUE(IsWindowVisible(Display(second)));
    // Hiding the control has to hide its separate window too, because that window isn't part of
    // the parent's own content.
    SetControlVisibility(second, false, false);
    EXPECT_FALSE(IsWindowVisible(Display(second)));
    SetControlVisibility(second, true, false);
    EXPECT_TRUE(IsWindowVisible(Display(second)));
    DisposeControl(first);
    DisposeControl(second);
    // Read once both fields are gone, the older one first, so neither order of creation nor the
    // remaining field may keep the parent in another group.
    WindowGroupRef group = GetWindowGroup(fWindow);
    EXPECT_EQ(group, GetWindowGroupOfClass(kDocumentWindowClass)) << "the parent is back in its own group";
}

TEST_P(ShrinkToFitEditFieldTest, ItsBestSizeIsTheTextAndTheFocusRingAndANarrowerViewLimitTheWindow)
{
    const ControlRef field = Make();
    SetText(field, KYSTR("ab"));
    Rect best {};
    SInt16 baseline = 0;
    ASSERT_EQ(GetBestControlRect(field, &best, &baseline), noErr);
    const Rect unfocused = DisplayBounds(field);
    // The best size leaves out the frame, one pixel on each side, so a display window 32 wide goes
    // with a best width of 30.
    EXPECT_EQ(best.right - best.left, unfocused.right - unfocused.left - 2) << "the line and the frame around it";
    EXPECT_EQ(best.bottom - best.top, unfocused.bottom - unfocused.top - 2);
    // The baseline is given as an offset from the control's bottom edge, so text sitting above
    // that edge gives a negative number.
    EXPECT_LT(baseline, 0);

    // Activation comes before the focus, and the assertion ends the test if it failed, since the
    // four pixels of ring below are expected of an active, focused field.
    ActivateWindow(fWindow, true);
    ASSERT_TRUE(IsControlActive(field));
    FocusOn(field);
    const Rect focused = DisplayBounds(field);
    EXPECT_EQ(focused.right - focused.left, unfocused.right - unfocused.left + 4) << "room for the focus ring";
    EXPECT_EQ(focused.bottom - focused.top, unfocused.bottom - unfocused.top + 4);
    ClearKeyboardFocus(fWindow);
    EXPECT_EQ(DisplayBounds(field).right, unfocused.right);

    constexpr SInt16 kNarrow = 80;
    SizeControl(field, kNarrow, kField.bottom - kField.top);
    SetText(field, KYSTR("a line that is much too long for the narrower view to hold"));
    const Rect narrow = DisplayBounds(field);
    // The text's frame, and the text rectangle that after a resize starts inside the view's new bounds.
    EXPECT_LE(narrow.right - narrow.left, kNarrow + 4);
    // A lower bound of 40 pixels: a window that had collapsed would meet the upper limit without
    // showing the text.
    EXPECT_GT(narrow.right - narrow.left, kNarrow / 2);
    DisposeControl(field);
}

TEST_P(ShrinkToFitEditFieldTest, FocusComesOnlyByItsPart)
{
    const ControlRef field = Make();
    // The part travels by value in the pointer argument. Requests for the next or previous part
    // are refused, so the field must be named by its own part.
    for (const ControlPartCode part : { kControlFocusNextPart, kControlFocusPrevPart })
        EXPECT_EQ(SendControlMessage(field, kControlMsgFocus, reinterpret_cast<void*>(PxRefCon { part })), 0);
    EXPECT_EQ(
        SendControlMessage(field, kControlMsgFocus, reinterpret_cast<void*>(PxRefCon { kFieldPart })), kFieldPart);
    EXPECT_EQ(SendControlMessage(field, kControlMsgFocus, reinterpret_cast<void*>(PxRefCon { kFieldPart })), kFieldPart)
        << "a focused field keeps the focus";
    // A null argument is part 0, which takes the focus away and is answered with 0.
    EXPECT_EQ(SendControlMessage(field, kControlMsgFocus, nullptr), 0);
    DisposeControl(field);
}

TEST_P(ShrinkToFitEditFieldTest, TypedKeysChangeTheTextAndTabIsNotTaken)
{
    const ControlRef field = Make();
    gValidations = 0;
    EXPECT_EQ(SetViewData(field, kControlEditTextValidationProcTag,
                  ControlEditTextValidationUPP { [](ControlRef) { ++gValidations; } }),
        noErr);
    // The refused key must not reach the validation procedure either: the count below is 5, one
    // for each letter of "hello".
    EXPECT_EQ(Key(field, 'x'), kControlNoPart) << "not focused";
    FocusOn(field);
    // Measured after focusing, so that the focus ring is in both sizes and the growth comes from
    // the text alone.
    const Rect before = DisplayBounds(field);
    Type(field, "hello");
    EXPECT_EQ(Text(field), "hello");
    EXPECT_EQ(gValidations, 5);
    EXPECT_GT(DisplayBounds(field).right, before.right);
    EXPECT_EQ(Key(field, kTabCharCode), kControlNoPart);
    for (const SInt16 paging : { kHomeCharCode, kEndCharCode, kPageUpCharCode, kPageDownCharCode })
        EXPECT_EQ(Key(field, paging), kFieldPart);
    EXPECT_EQ(Text(field), "hello");

    // Select-all has to come first, as the F2 below cuts the selection, and the two F4 presses
    // then paste "hello" twice.
    EXPECT_EQ(Key(field, 'a', cmdKey), kFieldPart);
    EXPECT_EQ(Selection(field).selEnd - Selection(field).selStart, 5);
    EXPECT_EQ(Key(field, 'q', cmdKey), kFieldPart);
    EXPECT_EQ(Text(field), "hello") << "other command keys do nothing";
    EXPECT_EQ(Key(field, kFunctionKey, 0, kF2), kFieldPart);
    EXPECT_EQ(Text(field), "");
    EXPECT_EQ(Key(field, kFunctionKey, 0, kF4), kFieldPart);
    EXPECT_EQ(Key(field, kFunctionKey, 0, kF4), kFieldPart);
    EXPECT_EQ(Text(field), "hellohello");
    Key(field, 'a', cmdKey);
    EXPECT_EQ(Key(field, kFunctionKey, 0, kF3), kFieldPart);
    EXPECT_EQ(Text(field), "hellohello");

    static int sFiltered = 0;
    // The initializer of a static runs once per process, but the test runs for both kinds of
    // window, so the count is reset here.
    sFiltered = 0;
    const ControlKeyFilterUPP filter = [](ControlRef, SInt16*, SInt16* ioCharacter, EventModifiers*) {
        ++sFiltered;
        return *ioCharacter == 'z' ? ControlKeyFilterResult { kControlKeyFilterBlockKey }
                                   : ControlKeyFilterResult { kControlKeyFilterPassKey };
    };
    EXPECT_EQ(SetViewData(field, kControlEditTextKeyFilterTag, filter), noErr);
    // A blocked key is reported as not taken and leaves the text alone, though the filter has
    // still been called once.
    EXPECT_EQ(Key(field, 'z'), kControlNoPart);
    EXPECT_EQ(Text(field), "hellohello");
    EXPECT_EQ(sFiltered, 1);
    DisposeControl(field);
}

TEST_P(ShrinkToFitEditFieldTest, TextFromTheInputMethodPassesTabAndFilteredKeysOnAndRunsTheEditKeys)
{
    const ControlRef field = Make();
    NoteInputAtTheWindow();
    Input(field, 'x');
    EXPECT_EQ(fPassedOn, u"x") << "not focused";
    FocusOn(field);
    for (const char character : std::string("hello"))
        EXPECT_EQ(Input(field, character), noErr);
    EXPECT_EQ(Text(field), "hello");
    fPassedOn.clear();
    // The field doesn't take the tab. The noErr comes from the window's handler, which notes the
    // character.
    EXPECT_EQ(Input(field, kTabCharCode), noErr);
    EXPECT_EQ(fPassedOn, u"\t") << "past the text object, to the next target";
    EXPECT_EQ(Text(field), "hello");

    // A capital letter with the command key must work like the small one, as with Caps Lock on.
    EXPECT_EQ(Input(field, 'A', cmdKey), noErr);
    EXPECT_EQ(Selection(field).selEnd - Selection(field).selStart, 5);
    EXPECT_EQ(Input(field, kFunctionKey, 0, kF3), noErr);
    EXPECT_EQ(Text(field), "hello") << "copied";
    EXPECT_EQ(Input(field, kFunctionKey, 0, kF2), noErr);
    EXPECT_EQ(Text(field), "");
    EXPECT_EQ(Input(field, 'k'), noErr);
    EXPECT_EQ(Input(field, 'v', cmdKey), noErr);
    EXPECT_EQ(Input(field, kFunctionKey, 0, kF4), noErr);
    // The typed k is followed by two pastes of the cut "hello", one by command-V and one by F4.
    EXPECT_EQ(Text(field), "khellohello");
    EXPECT_EQ(Input(field, 'a', cmdKey), noErr);
    EXPECT_EQ(Input(field, 'X', cmdKey), noErr);
    EXPECT_EQ(Text(field), "");
    EXPECT_EQ(fPassedOn, u"\t") << "the edit keys are taken";

    // The filter sees the key and modifiers of the event record.
    static std::vector<std::pair<SInt16, EventModifiers>> sFiltered;
    sFiltered.clear();
    const ControlKeyFilterUPP filter = [](ControlRef, SInt16*, SInt16* ioCharacter, EventModifiers* ioModifiers) {
        sFiltered.emplace_back(*ioCharacter, *ioModifiers);
        // Three outcomes are told apart: z is swallowed, p goes on unhandled to the window, and
        // other characters are typed.
        switch (*ioCharacter) {
        case 'z': return ControlKeyFilterResult { kControlKeyFilterBlockKey };
        case 'p': return ControlKeyFilterResult { kControlKeyFilterPassEvent };
        default: return ControlKeyFilterResult { kControlKeyFilterPassKey };
        }
    };
    EXPECT_EQ(SetViewData(field, kControlEditTextKeyFilterTag, filter), noErr);
    fPassedOn.clear();
    EXPECT_EQ(Input(field, 'z', shiftKey), noErr);
    EXPECT_EQ(Input(field, 'p'), noErr);
    EXPECT_EQ(Input(field, 'k'), noErr);
    EXPECT_EQ(Text(field), "k") << "neither a blocked key nor a passed event is typed";
    EXPECT_EQ(fPassedOn, u"p");
    EXPECT_EQ(
        sFiltered, (std::vector<std::pair<SInt16, EventModifiers>> { { 'z', shiftKey }, { 'p', 0 }, { 'k', 0 } }));
    // The last copy replaces what the cut left on the scrap, which holds on to the text's runs until then.
    EXPECT_EQ(Input(field, 'a', cmdKey), noErr);
    EXPECT_EQ(Input(field, 'c', cmdKey), noErr);
    DisposeControl(field);
}

TEST_P(ShrinkToFitEditFieldTest, AFieldDisposedOfInMidCompositionConfirmsTheTextWhileItCanStillDraw)
{
    const ControlRef field = Make("kept");
    FocusOn(field);
    const std::u16string composing = u"\u65e5\u672c";
    const auto length = SInt32(composing.size() * sizeof(char16_t));
    // Zero bytes are confirmed, so all of the text is still being composed when the field goes
    // away.
    const SInt32 noneFixed = 0;
    // TextRangeArray ends in an array of variable length, so the buffer is sized as the header
    // plus one range.
    std::vector<UInt8> ranges(offsetof(TextRangeArray, fRange) + sizeof(TextRange));
    auto* const raw = reinterpret_cast<TextRangeArray*>(ranges.data());
    raw->fNumOfRanges = 1;
    // Range offsets count bytes, not characters: two UTF-16 units make a range from 0 to 4.
    raw->fRange[0] = { 0, length, kTSMHiliteRawText };
    NewEvent input(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
    SetEventParameter(input, kEventParamTextInputSendText, typeUnicodeText, length, composing.data());
    SetEventParameter(input, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(noneFixed), &noneFixed);
    SetEventParameter(input, kEventParamTextInputSendHiliteRng, typeTextRangeArray, ranges.size(), ranges.data());
    ASSERT_EQ(input.Send(GetControlEventTarget(field)), noErr);

    // The text confirms what is still being composed as it goes, and draws it with the field's context.
    DisposeControl(field);
    EXPECT_FALSE(IsValidControlHandle(field));
}

TEST_P(ShrinkToFitEditFieldTest, AClickSelectsAnUnfocusedFieldAndAShiftClickClearsIt)
{
    const ControlRef field = Make();
    EXPECT_EQ(Track(field, 0), kFieldPart);
    EXPECT_EQ(GetControlHilite(field), kFieldPart);
    // The shift-click only means something after the plain click above, which left the field
    // highlighted.
    EXPECT_EQ(Track(field, shiftKey), 0);
    EXPECT_EQ(GetControlHilite(field), kControlNoPart);
    DisposeControl(field);
}

TEST_P(ShrinkToFitEditFieldTest, EditCommandsAndPaste)
{
    const ControlRef field = Make();
    // An argument of 1 asks whether the command is available now. A null argument, as in the
    // direct calls below, carries it out.
    const auto ask = [field](ControlDefProcMessage inMessage) {
        return SendControlMessage(field, inMessage, reinterpret_cast<void*>(PxRefCon { 1 }));
    };
    constexpr ControlDefProcMessage kCut = 42, kCopy = 43, kPaste = 44, kClear = 45;
    EXPECT_EQ(ask(kPaste), 0) << "no focus";
    FocusOn(field);
    ClearCurrentScrap();
    EXPECT_EQ(ask(kPaste), 1) << "even with an empty scrap";
    // Nothing is selected in the empty field, so these three have nothing to work on, while paste
    // is offered on focus alone.
    for (const ControlDefProcMessage message : { kCut, kCopy, kClear })
        EXPECT_EQ(ask(message), 0) << message;

    ScrapRef scrap = nullptr;
    // Fetched after the scrap was cleared, since clearing makes a new scrap and an older reference
    // would no longer be the current one.
    GetCurrentScrap(&scrap);
    // Three characters and half of a fourth.
    UniChar units[] = { 'u', 'n', 'i', 'x' };
    PutScrapFlavor(scrap, 'TEXT', 0, 4, "text");
    // Seven bytes: three whole units and one stray byte. The plain text is put on the scrap first,
    // so a field that took the first flavor would show "text" instead.
    PutScrapFlavor(scrap, 'utxt', 0, 3 * sizeof(UniChar) + 1, units);
    SendControlMessage(field, kPaste, nullptr);
    EXPECT_EQ(Text(field), "uni") << "Unicode first, and the odd byte dropped";
    Key(field, 'a', cmdKey);
    EXPECT_EQ(ask(kCut), 1);
    SendControlMessage(field, kClear, nullptr);
    EXPECT_EQ(Text(field), "");
    ClearCurrentScrap();
    SendControlMessage(field, kPaste, nullptr);
    EXPECT_EQ(Text(field), "") << "nothing to paste";
    DisposeControl(field);
}

TEST_P(ShrinkToFitEditFieldTest, AFailedCreationLeavesNothingBehind)
{
    const int before = CountListedWindows();
    // Starts as a value that isn't null, to prove that a failed call sets the result to null
    // itself.
    ControlRef field = reinterpret_cast<ControlRef>(1);
    Str255 none {};
    EXPECT_NE(CreateShrinkToFitEditControl(nullptr, &kField, none, nullptr, &field), noErr);
    EXPECT_EQ(field, nullptr);
    // The display window is a window of its own, so one left over from the failed creation would
    // raise this count.
    EXPECT_EQ(CountListedWindows(), before);
    EXPECT_EQ(CreateShrinkToFitEditControl(fWindow, nullptr, none, nullptr, &field), paramErr);
}

}

namespace {

// The copied value belongs to the caller, and the returned Ref holds it. On failure the test
// records the attribute's name and the Ref stays empty.
Ref<KyTypeRef> Attribute(AXUIElementRef inElement, const char* inName)
{
    Ref<KyTypeRef> value;
    EXPECT_EQ(AXUIElementCopyAttributeValue(inElement, MakeString(inName), value.Out()), noErr) << inName;
    return value;
}

TEST_P(ShrinkToFitEditFieldTest, ItsTextStandsForItAsATextField)
{
    const ControlRef field = Make();
    SetText(field, KYSTR("spoken"));
    Settle();
    const Rect shown = DisplayBounds(field);
    Ref<AXUIElementRef> text;
    // Looks up by screen position, five pixels inside the display window, because that separate
    // window is what covers the view there.
    ASSERT_EQ(AXUIElementCopyElementAtPosition(Adopted(AXUIElementCreateApplication()),
                  static_cast<float>(shown.left + 5), static_cast<float>(shown.top + 5), text.Out()),
        noErr);
    ASSERT_NE(text.Get(), nullptr);
    EXPECT_EQ(ToStdString(static_cast<KyStringRef>(Attribute(text, "AXRole").Get())), "AXTextField");
    EXPECT_EQ(Attribute(text, "AXFocused").Get(), kKyBooleanFalse);
    FocusOn(field);
    EXPECT_EQ(Attribute(text, "AXFocused").Get(), kKyBooleanTrue);
    // Focus can't be taken away through accessibility: setting it to false is refused as an
    // illegal argument.
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXFocused"), kKyBooleanFalse), kAXErrorIllegalArgument);
    DisposeControl(field);
}

}
