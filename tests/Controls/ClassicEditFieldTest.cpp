// The classic edit text field: its data, its password bullets, focus, keys, commands, layout and drawing, in both
// kinds of window.

#include "Foundation/FailingAllocations.h"
#include "InputTest.h"

#include "Controls/Source/ViewClassSupport.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Rect lists top, left, bottom, right, so this field is 20 high and 200 wide. The layout and drag
// tests work out their expected positions from these edges.
constexpr Rect kField { 20, 20, 40, 220 };
// The byte a password field shows for one character when its font is Roman. Read back as a string
// it becomes U+2022.
constexpr UInt8 kBullet = 0xA5;
/// What fills a caller's buffer that a get must leave alone.
constexpr UInt8 kUntouched = 0xEE;

// Runs every test against a real window. The parameter picks the kind: true gives a compositing
// window, false a port-based one, in which a control's coordinates differ. The helpers check their
// own calls with EXPECT, so a failed call marks the test as failed but lets it run on.
class ClassicEditFieldTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    ClassicEditFieldTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // Creates the field in the fixture's window. A null inText passes on a null string reference,
    // which is not the same as an empty string. If creation fails the result is null.
    ControlRef Make(const char* inText, bool inPassword = false, const Rect& inBounds = kField,
        const ControlFontStyleRec* inStyle = nullptr)
    {
        ControlRef control = nullptr;
        const Ref<KyStringRef> text = inText != nullptr ? MakeString(inText) : Ref<KyStringRef> {};
        EXPECT_EQ(CreateEditTextControl(fWindow, &inBounds, text, inPassword, false, inStyle, &control), noErr);
        return control;
    }

    // Reads a variable-length tag in two calls, first its size and then exactly that many bytes.
    // What comes back is in the encoding of the field's font, not UTF-8, so tests compare it with
    // raw byte values. For a password field the default tag gives the bullets.
    static std::string Bytes(ControlRef inControl, OSType inTag = kControlEditTextTextTag)
    {
        Size size = 0;
        EXPECT_EQ(GetControlDataSize(inControl, 0, inTag, &size), noErr);
        std::string bytes(static_cast<size_t>(size), '\0');
        EXPECT_EQ(GetControlData(inControl, 0, inTag, size, bytes.data(), &size), noErr);
        return bytes;
    }

    // The length travels with the bytes, so no terminator is sent. A password field refuses the
    // default tag and has to be set through kControlEditTextPasswordTag.
    static void SetBytes(ControlRef inControl, const std::string& inBytes, OSType inTag = kControlEditTextTextTag)
    {
        EXPECT_EQ(SetControlData(inControl, 0, inTag, static_cast<Size>(inBytes.size()), inBytes.data()), noErr);
    }

    static ControlEditTextSelectionRec Selection(ControlRef inControl)
    {
        ControlEditTextSelectionRec selection {};
        EXPECT_EQ(GetViewData(inControl, kControlEditTextSelectionTag, &selection), noErr);
        return selection;
    }

    // Gives the field's own TextEdit record, not a copy, so tests can look at state that they read
    // no other way: the caret state, the destination rectangle, the port and the font size. The
    // field keeps ownership, so callers must not dispose of it.
    static TEHandle Record(ControlRef inControl)
    {
        TEHandle record = nullptr;
        EXPECT_EQ(GetViewData(inControl, kControlEditTextTEHandleTag, &record), noErr);
        return record;
    }

    // Works as a toggle: on a field that already has the focus, asking for its part takes the
    // focus away again. Several tests call it a second time for just that purpose.
    void FocusOn(ControlRef inControl) { EXPECT_EQ(SetKeyboardFocus(fWindow, inControl, kControlEditTextPart), noErr); }

    // Hands a key straight to the control, without the event loop and without regard to who has
    // the focus. The character comes first here because most calls need no key code. The result is
    // kControlEditTextPart when the field used or swallowed the key, and kControlNoPart when it
    // did not.
    static ControlPartCode Key(ControlRef inControl, SInt16 inCharacter, UInt16 inModifiers = 0, SInt16 inCode = 0)
    {
        return HandleControlKey(inControl, inCode, inCharacter, inModifiers);
    }
};

// Runs each test twice, once for each kind of window.
INSTANTIATE_TEST_SUITE_P(Compositing, ClassicEditFieldTest, testing::Bool());

TEST_P(ClassicEditFieldTest, IsOfItsKindAndAnswersItsTags)
{
    const ControlRef field = Make("Twenty-five bytes of text");
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(field, &kind), noErr);
    EXPECT_EQ(kind.signature, kControlKindSignatureOrvel);
    EXPECT_EQ(kind.kind, kControlKindEditText);

    // The text has 25 bytes and the buffer room for 10: the get still succeeds, fills the buffer
    // with the first 10 and reports the full 25. No terminator is added, hence the string built
    // with an explicit length.
    char buffer[10] {};
    Size size = 0;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextTextTag, sizeof(buffer), buffer, &size), noErr);
    EXPECT_EQ(size, 25);
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), "Twenty-fiv");

    KyStringRef text = nullptr;
    // The string handed out belongs to the caller, who has to release it.
    ASSERT_EQ(GetViewData(field, kControlEditTextKyStringTag, &text), noErr);
    EXPECT_EQ(ToStdString(text), "Twenty-five bytes of text");
    KyRelease(text);
    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KYSTR("Other")), noErr);
    EXPECT_EQ(Bytes(field), "Other");

    Handle handle = nullptr;
    // The text handle is the one inside the record, so a change made through it would change the
    // field's text itself.
    ASSERT_EQ(GetViewData(field, kControlEditTextTextHandleTag, &handle), noErr);
    EXPECT_EQ(handle, TEGetText(Record(field)));

    UInt8 any[32] {};
    EXPECT_EQ(SetControlData(field, 0, 'what', 4, any), kDataNotSupportedErr);
    EXPECT_EQ(GetControlData(field, 0, 'what', 4, any, nullptr), kDataNotSupportedErr);
    // The record can be read through its tag but not replaced, even with data of the right size.
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextTEHandleTag, sizeof(TEHandle), any), kDataNotSupportedErr);
    const struct {
        OSType tag;
        Size size;
    } wrongSizes[] = { { kControlEditTextLockedTag, 2 }, { kControlEditTextStyleTag, 8 },
        { kControlEditTextKeyScriptBehaviorTag, 2 }, { kControlEditTextKyStringTag, 2 },
        { kControlEditTextKeyFilterTag, 2 }, { kControlEditTextValidationProcTag, 2 },
        { kControlEditTextInlinePreUpdateProcTag, 2 }, { kControlEditTextInlinePostUpdateProcTag, 2 } };
    // Each of these tags takes data of one fixed size. A wrong size has to be refused before the
    // data is used, since the bytes given here are no valid style, string or procedure.
    for (const auto& wrong : wrongSizes)
        EXPECT_EQ(SetControlData(field, 0, wrong.tag, wrong.size, any), kDataSizeMismatchErr) << wrong.tag;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextLockedTag, 2, any, nullptr), kDataSizeMismatchErr);
    EXPECT_EQ(GetControlData(field, 0, kControlKindTag, 4, any, nullptr), kDataSizeMismatchErr);
}

TEST_P(ClassicEditFieldTest, AGetIntoASmallerBufferWritesNothing)
{
    const ControlRef field = Make("text");
    const ControlRef password = Make("secret", true, { 50, 20, 70, 220 });
    FocusOn(field);
    // Taking the array by reference keeps its length in the type, so the lambda accepts only a
    // full 16-byte buffer. All 16 bytes must still hold the fill value.
    const auto untouched = [](const UInt8(&inBuffer)[16]) {
        return std::count(std::begin(inBuffer), std::end(inBuffer), kUntouched) == 16;
    };
    // Values of a fixed size are given whole or not at all: with room for 2 bytes the get fails
    // and must not leave part of a pointer or of a selection behind. Text differs, as it may be
    // cut short.
    for (const OSType tag : { kControlEditTextSelectionTag, kControlEditTextTextHandleTag, kControlEditTextTEHandleTag,
             kControlEditTextKeyFilterTag, kControlEditTextValidationProcTag, kControlEditTextInlinePreUpdateProcTag,
             kControlEditTextInlinePostUpdateProcTag }) {
        UInt8 buffer[16];
        std::memset(buffer, kUntouched, sizeof(buffer));
        EXPECT_EQ(GetControlData(field, 0, tag, 2, buffer, nullptr), kDataSizeMismatchErr) << tag;
        EXPECT_TRUE(untouched(buffer)) << tag;
    }
    // A buffer of no room, or of a negative size, takes none of the text, which still gives its length.
    const struct {
        // Negative room is the risky case: converted to an unsigned count it would become a huge
        // length to copy. The get has to treat it like zero room and still succeed, so that a
        // caller can ask for the length alone.
        ControlRef field;
        OSType tag;
        Size room;
        Size length;
    } texts[] = { { field, kControlEditTextTextTag, -1, 4 }, { field, kControlEditTextFixedTextTag, -2, 4 },
        { field, kControlEditTextTextTag, 0, 4 }, { password, kControlEditTextPasswordTag, -1, 6 } };
    for (const auto& text : texts) {
        UInt8 buffer[16];
        std::memset(buffer, kUntouched, sizeof(buffer));
        Size size = 0;
        EXPECT_EQ(GetControlData(text.field, 0, text.tag, text.room, buffer, &size), noErr) << text.tag;
        EXPECT_EQ(size, text.length) << text.tag;
        EXPECT_TRUE(untouched(buffer)) << text.tag;
    }
}

TEST_P(ClassicEditFieldTest, ShowsOneBulletForEachPasswordCharacter)
{
    const ControlRef field = Make("secret", true);
    // The two tags see two separate texts: the text tag gives one bullet for each character, and
    // the password tag gives the characters themselves.
    EXPECT_EQ(Bytes(field), std::string(6, char(kBullet)));
    EXPECT_EQ(Bytes(field, kControlEditTextPasswordTag), "secret");

    KyStringRef password = nullptr;
    ASSERT_EQ(GetViewData(field, kControlEditTextPasswordKyStringTag, &password), noErr);
    EXPECT_EQ(ToStdString(password), "secret");
    KyRelease(password);

    // The visible text of a password field cannot be set, as the bullets are derived from the
    // password. The error depends on the form: bytes give kDataNotSupportedErr, a string gives
    // kDataSizeMismatchErr.
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextTextTag, 3, "abc"), kDataNotSupportedErr);
    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KYSTR("abc")), kDataSizeMismatchErr);
    // Setting the password replaces the old one and rebuilds the bullets, so the count goes from 6
    // to 7.
    EXPECT_EQ(SetViewData(field, kControlEditTextPasswordKyStringTag, KYSTR("hidden!")), noErr);
    EXPECT_EQ(Bytes(field), std::string(7, char(kBullet)));

    // Nobody set this behaviour: a password field starts out preferring Roman.
    ControlKeyScriptBehavior behavior = 0;
    EXPECT_EQ(GetViewData(field, kControlEditTextKeyScriptBehaviorTag, &behavior), noErr);
    EXPECT_EQ(behavior, kControlKeyScriptBehaviorPrefersRoman);

    const ControlRef plain = Make("plain", false, { 50, 20, 70, 220 });
    // A marker that no real string has as its address. Asked for a password string, a plain field
    // answers noErr but leaves the caller's variable alone, so callers must initialise it and
    // cannot rely on the status. The same question for bytes is refused with an error.
    KyStringRef untouched = reinterpret_cast<KyStringRef>(uintptr_t { 1 });
    EXPECT_EQ(GetViewData(plain, kControlEditTextPasswordKyStringTag, &untouched), noErr);
    EXPECT_EQ(untouched, reinterpret_cast<KyStringRef>(uintptr_t { 1 }));
    char buffer[8] {};
    EXPECT_EQ(
        GetControlData(plain, 0, kControlEditTextPasswordTag, sizeof(buffer), buffer, nullptr), kDataNotSupportedErr);
}

TEST_P(ClassicEditFieldTest, TextBeyondASCIIIsKeptInTheEncodingOfTheFieldsFont)
{
    // The field's font is a Roman one: its bytes are those of the Roman encoding, and a character that the encoding
    // lacks becomes the loss byte 1.
    const ControlRef field = Make("");
    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KYSTR("Caf\u00E9 \u03A9\u20AC \u4E2D")), noErr);
    EXPECT_EQ(Bytes(field), "Caf\x8E \xBD\xDB \x01");
    KyStringRef text = nullptr;
    ASSERT_EQ(GetViewData(field, kControlEditTextKyStringTag, &text), noErr);
    // The loss is permanent. The field keeps only the bytes, so the last character reads back as
    // character 1 and not as the one that was set.
    EXPECT_EQ(ToStdString(text), "Caf\u00E9 \u03A9\u20AC \x01");
    KyRelease(text);

    const ControlRef password = Make("", true, { 50, 20, 70, 220 });
    EXPECT_EQ(SetViewData(password, kControlEditTextPasswordKyStringTag, KYSTR("h\u00E9llo")), noErr);
    EXPECT_EQ(Bytes(password), std::string(5, char(kBullet)));
    EXPECT_EQ(Bytes(password, kControlEditTextPasswordTag), "h\x8Ello");
    ASSERT_EQ(GetViewData(password, kControlEditTextPasswordKyStringTag, &text), noErr);
    EXPECT_EQ(ToStdString(text), "h\u00E9llo");
    KyRelease(text);
    ASSERT_EQ(GetViewData(password, kControlEditTextKyStringTag, &text), noErr);
    EXPECT_EQ(ToStdString(text), "\u2022\u2022\u2022\u2022\u2022") << "the bullets read as bullets";
    KyRelease(text);
}

TEST_P(ClassicEditFieldTest, APasswordThatMemoryIsShortForTheBulletsOfIsTakenAndTheBulletsStay)
{
    FailingAllocations::LoadTheUnwinder();
    const ControlRef field = Make("old", true);
    // Forty characters against three: the lengths differ, so the old and the new bullets cannot be
    // mistaken for one another.
    const std::string password(40, 'n'), oldBullets(3, char(kBullet)), newBullets(password.size(), char(kBullet));
    bool sawBulletsLeft = false;
    // Repeats the body with allocations failing at different points. Only what runs inside During
    // is subject to the failures; the setting up and the reading back around it must work
    // normally.
    SweepFailingAllocations(
        "Setting a password", 3000,
        [&](FailingRun& ioRun) {
            // An earlier run may have left the new password in place, so each run begins again
            // from the old one.
            SetBytes(field, "old", kControlEditTextPasswordTag);
            const OSStatus status = ioRun.During([&] {
                return SetControlData(field, 0, kControlEditTextPasswordTag, Size(password.size()), password.data());
            });
            const std::string hidden = Bytes(field, kControlEditTextPasswordTag), shown = Bytes(field);
            EXPECT_TRUE(hidden == "old" || hidden == password) << ioRun.Allowed();
            // Three states are allowed: both old, both new, or the new password under the old
            // bullets. New bullets over the old password would show a text that was not taken.
            EXPECT_TRUE(shown == oldBullets || (shown == newBullets && hidden == password)) << ioRun.Allowed();
            // Once the password is taken the call reports success, even when the bullets could not
            // be brought up to date. An error would tell the caller that the old password is still
            // in force.
            if (hidden == password) {
                EXPECT_EQ(status, noErr) << ioRun.Allowed();
            }
            // This label marks the one failure the test is about: the password is already stored
            // when the memory for its bullets runs out. Then 40 characters stand behind 3 bullets.
            if (ioRun.LastLabel() != nullptr && std::string(ioRun.LastLabel()) == "SyncBulletsToPassword_CantMalloc") {
                sawBulletsLeft = true;
                EXPECT_EQ(hidden, password) << ioRun.Allowed();
                EXPECT_EQ(shown, oldBullets) << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    // Without this check the sweep could pass without having met that failure at all.
    EXPECT_TRUE(sawBulletsLeft);
}

TEST_P(ClassicEditFieldTest, ATextThatMemoryCannotHoldIsRefusedAndTheOldOneStays)
{
    FailingAllocations::LoadTheUnwinder();
    const ControlRef plain = Make("old");
    const ControlRef password = Make("old", true, { 50, 20, 70, 220 });
    const std::string text = "new text";
    const Ref<KyStringRef> string = MakeString(text.c_str());
    // A string is set by passing the address of a variable that holds the reference, so the
    // reference needs a variable of its own. The table below keeps this address and the one of the
    // text's bytes, so both must outlive the loop.
    const KyStringRef given = string;
    // Covers each way of setting a text, as a string and as bytes, for both kinds of field. The
    // tag to read back is kept apart from the tag to set, because the result is compared as bytes
    // in either case.
    const struct {
        const char* name;
        ControlRef field;
        OSType tag;
        Size size;
        const void* data;
        OSType readBack;
    } sets[] = {
        { "a string", plain, kControlEditTextKyStringTag, sizeof(given), &given, kControlEditTextTextTag },
        { "bytes", plain, kControlEditTextTextTag, Size(text.size()), text.data(), kControlEditTextTextTag },
        { "a password string", password, kControlEditTextPasswordKyStringTag, sizeof(given), &given,
            kControlEditTextPasswordTag },
        { "password bytes", password, kControlEditTextPasswordTag, Size(text.size()), text.data(),
            kControlEditTextPasswordTag },
    };
    for (const auto& set : sets) {
        SweepFailingAllocations(set.name, 3000, [&](FailingRun& ioRun) {
            SetBytes(
                set.field, "old", set.readBack == kControlEditTextPasswordTag ? set.readBack : kControlEditTextTextTag);
            const OSStatus status =
                ioRun.During([&] { return SetControlData(set.field, 0, set.tag, set.size, set.data); });
            const std::string now = Bytes(set.field, set.readBack);
            // The set is all or nothing. Success means the whole new text is there, and a failure
            // means memFullErr with "old" untouched; a partly copied text fails either branch.
            if (status == noErr) {
                EXPECT_EQ(now, text) << set.name << ", " << ioRun.Allowed() << " allowed";
            } else {
                EXPECT_EQ(status, memFullErr) << set.name << ", " << ioRun.Allowed() << " allowed";
                EXPECT_EQ(now, "old") << set.name << ", " << ioRun.Allowed() << " allowed";
            }
        });
    }
    // The other direction: making a string of the text also needs memory. Running out has to give
    // memFullErr, and success must come with a real string.
    for (const auto& [field, tag] : { std::pair { plain, kControlEditTextKyStringTag },
             std::pair { password, kControlEditTextPasswordKyStringTag } }) {
        SweepFailingAllocations("a string of the text", 3000, [&](FailingRun& ioRun) {
            KyStringRef copy = nullptr;
            const OSStatus status =
                ioRun.During([&] { return GetControlData(field, 0, tag, sizeof(copy), &copy, nullptr); });
            if (status == noErr) {
                EXPECT_NE(copy, nullptr) << tag << ", " << ioRun.Allowed() << " allowed";
            } else {
                EXPECT_EQ(status, memFullErr) << tag << ", " << ioRun.Allowed() << " allowed";
            }
            // Releases whatever came back, whatever the status was, so that repeated runs do not
            // pile up strings.
            if (copy != nullptr)
                KyRelease(copy);
        });
    }
}

TEST_P(ClassicEditFieldTest, ShowsWholeTwoByteBulletsInATwoByteScript)
{
    constexpr SInt16 kJapaneseFont = 0x4000;
    ControlFontStyleRec style { .flags = kControlUseFontMask, .font = kJapaneseFont };
    const ControlRef field = Make(nullptr, true, kField, &style);
    // Ten bytes that make five characters in this script. Each bullet is two bytes as well, so the
    // visible text is ten bytes long again.
    SetBytes(field, "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8", kControlEditTextPasswordTag);
    const std::string bullets = Bytes(field);
    // Has to stop the test on failure, because the code below takes the first two bytes apart.
    ASSERT_EQ(bullets.size(), 10u);
    // The test does not fix which character serves as the bullet. It takes the first pair of bytes
    // and requires the other four pairs to match it, which would fail if a bullet were cut in
    // half.
    const std::string bullet = bullets.substr(0, 2);
    EXPECT_GE(UInt8(bullet[0]), 0x80);
    std::string expected;
    for (int count = 0; count < 5; ++count)
        expected += bullet;
    EXPECT_EQ(bullets, expected);
}

TEST_P(ClassicEditFieldTest, TakesAndGivesUpTheFocus)
{
    const ControlRef field = Make("Hello");
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 1, 3 }), noErr);
    EXPECT_EQ(Selection(field).selEnd, 0) << "the selection waits for the focus";

    // Taking the focus selects the whole text, 0 to 5, and not the 1 to 3 asked for before. A
    // caller who wants another selection must set it after the focus has arrived.
    FocusOn(field);
    EXPECT_EQ(Focus(), field);
    EXPECT_EQ(Selection(field).selStart, 0);
    EXPECT_EQ(Selection(field).selEnd, 5);
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 1, 3 }), noErr);
    EXPECT_EQ(Selection(field).selStart, 1);
    EXPECT_EQ(Selection(field).selEnd, 3);

    FocusOn(field);
    EXPECT_EQ(Focus(), nullptr) << "asking a focused field for its part takes the focus away";
    EXPECT_EQ(Selection(field).selEnd, 0);

    // A locked field refuses the focus whether it is asked for by a call or by a click, and it
    // leaves a key that is handed to it directly unused.
    EXPECT_EQ(SetViewData(field, kControlEditTextLockedTag, Boolean { true }), noErr);
    FocusOn(field);
    EXPECT_EQ(Focus(), nullptr);
    EXPECT_EQ(Key(field, 'x'), kControlNoPart);
    EXPECT_EQ(Bytes(field), "Hello");
    ControlTrackingRec click { { 30, 60 }, 0, nullptr };
    EXPECT_EQ(SendControlMessage(field, kControlMsgHandleTracking, &click), 0);
    EXPECT_EQ(Focus(), nullptr);
}

TEST_P(ClassicEditFieldTest, TheCaretBlinksWhileFocusedAndRestsWhileAMenuIsTracked)
{
    const ControlRef field = Make("Hello");
    FocusOn(field);
    // TextEdit shows a caret only for an empty selection, while taking the focus has just selected
    // everything.
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 5, 5 }), noErr);
    Settle();
    constexpr double kTicksPerSecond = 60;
    // GetCaretTime answers in ticks, sixty to the second, while the wait is in seconds: 30 ticks
    // would be 0.5.
    const double period = GetCaretTime() / kTicksPerSecond;
    // How often the caret came or went over some periods.
    const auto blinks = [&] {
        int changes = 0;
        SInt16 state = (**Record(field)).caretState;
        for (int step = 0; step < 6; ++step) {
            fDesk.Wait(period).Run();
            changes += std::exchange(state, (**Record(field)).caretState) != state;
        }
        return changes;
    };
    // Six periods should bring about six changes, but the waits and the timer need not be in step,
    // so half of them is enough. At rest the count must be exactly zero.
    EXPECT_GE(blinks(), 3);

    const auto menu = [](UInt32 inKind) { NewEvent(kEventClassMenu, inKind).Send(GetApplicationEventTarget()); };
    // No menu is opened. The field learns of menu tracking from events sent to the application's
    // target, so sending these two is enough to stop and restart the blinking.
    menu(kEventMenuBeginTracking);
    EXPECT_EQ(blinks(), 0);
    menu(kEventMenuEndTracking);
    EXPECT_GE(blinks(), 3);

    ClearKeyboardFocus(fWindow);
    Settle();
    EXPECT_EQ(blinks(), 0);
    menu(kEventMenuEndTracking);
    EXPECT_EQ(blinks(), 0) << "the end of tracking starts no timer for a field without focus";
}

TEST_P(ClassicEditFieldTest, LockingTheFocusedFieldClearsTheFocus)
{
    const ControlRef field = Make("Hello");
    FocusOn(field);
    // The lock takes effect at once on a field being edited: the window ends up with no focus, and
    // the lock itself still reads back as true.
    EXPECT_EQ(SetViewData(field, kControlEditTextLockedTag, Boolean { true }), noErr);
    EXPECT_EQ(Focus(), nullptr);
    Boolean locked = false;
    EXPECT_EQ(GetViewData(field, kControlEditTextLockedTag, &locked), noErr);
    EXPECT_TRUE(locked);
}

TEST_P(ClassicEditFieldTest, AFocusedFieldMovedToAnotherWindowIsLeftWithoutTheFocus)
{
    const ControlRef field = Make("Hello");
    FocusOn(field);
    const WindowRef other = NewWindow();
    ControlRef otherRoot = nullptr;
    ASSERT_EQ(GetRootControl(other, &otherRoot), noErr);
    ASSERT_EQ(EmbedControl(field, otherRoot), noErr);
    EXPECT_EQ(GetControlOwner(field), other);
    // The record keeps its own port, so embedding the field elsewhere has to update it. Otherwise
    // the text would still be drawn into the first window.
    EXPECT_EQ((**Record(field)).inPort, GetWindowPort(other)) << "the text is drawn in its new window";
    EXPECT_EQ(Focus(), nullptr) << "the first window keeps no focus on a view it no longer holds";
    // Starts as the edit part, so that a get which wrote nothing would fail the check below.
    PxViewPartCode part = kControlEditTextPart;
    EXPECT_EQ(PxViewGetFocusPart(field, &part), noErr);
    EXPECT_EQ(part, kControlNoPart);
    ControlRef focused = nullptr;
    GetKeyboardFocus(other, &focused);
    EXPECT_EQ(focused, nullptr);
    DisposeWindow(other);
}

TEST_P(ClassicEditFieldTest, TypedKeysGoIntoTheText)
{
    const ControlRef field = Make("");
    FocusOn(field);
    // These keys go in as typed input through the event loop, unlike those sent with Key, so the
    // test has to let the events settle before it reads the text.
    fDesk.Type("Hi there");
    Settle();
    EXPECT_EQ(Bytes(field), "Hi there");

    EXPECT_EQ(Key(field, 'a', cmdKey), kControlEditTextPart);
    EXPECT_EQ(Selection(field).selEnd, 8);
    EXPECT_EQ(Key(field, 'q', cmdKey), kControlEditTextPart) << "other command keys are swallowed";
    EXPECT_EQ(Bytes(field), "Hi there");
    // Character 8 is backspace. Command-A selected all 8 bytes and the swallowed Command-Q left
    // that selection alone, so a single backspace empties the field.
    EXPECT_EQ(Key(field, 8), kControlEditTextPart);
    EXPECT_EQ(Bytes(field), "");
}

// Shows the answers a filter can give. An x is blocked, a return is passed on as an event, and
// other keys go to the field. The character comes as a pointer, so changing it in place, as from u
// to U, changes what the field inserts.
ControlKeyFilterResult BlockX(ControlRef, SInt16*, SInt16* ioCharCode, EventModifiers*)
{
    if (*ioCharCode == 'x')
        return kControlKeyFilterBlockKey;
    if (*ioCharCode == '\r')
        return kControlKeyFilterPassEvent;
    if (*ioCharCode == 'u')
        *ioCharCode = 'U';
    return kControlKeyFilterPassKey;
}

TEST_P(ClassicEditFieldTest, ANegativeFontSizeLeavesTheRecordUnstyled)
{
    ControlFontStyleRec style {};
    style.flags = kControlUseSizeMask;
    // The size flag is set, so the field does look at this value. It has to keep the record in
    // working order: typing still works, and the record's own size must not become negative.
    style.size = -1;
    const ControlRef field = Make("ab", false, kField, &style);
    FocusOn(field);
    EXPECT_EQ(Key(field, 'x'), kControlEditTextPart);
    // Focusing selected "ab", so the typed x replaces both characters.
    EXPECT_EQ(Bytes(field), "x");
    EXPECT_GE((**Record(field)).txSize, 0);
}

TEST_P(ClassicEditFieldTest, TheKeyFilterBlocksAndChangesKeys)
{
    const ControlRef field = Make("");
    EXPECT_EQ(SetViewData(field, kControlEditTextKeyFilterTag, ControlKeyFilterUPP { BlockX }), noErr);
    FocusOn(field);
    EXPECT_EQ(Key(field, 'x'), kControlNoPart);
    EXPECT_EQ(Key(field, 'u'), kControlEditTextPart);
    EXPECT_EQ(Key(field, '\r'), kControlNoPart) << "a key that the filter passes on is left for the window";
    EXPECT_EQ(Bytes(field), "U");
}

TEST_P(ClassicEditFieldTest, ForwardDeleteTakesTheNextCharacter)
{
    const ControlRef plain = Make("abc");
    FocusOn(plain);
    EXPECT_EQ(SetViewData(plain, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 3, 3 }), noErr);
    // Character 127 deletes forwards. It is recognised by the character alone, as the key code
    // here is 0.
    Key(plain, 127);
    EXPECT_EQ(Bytes(plain), "abc") << "nothing follows the end";
    // With the caret between a and b it is the b that goes, where a backspace would take the a.
    EXPECT_EQ(SetViewData(plain, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 1, 1 }), noErr);
    Key(plain, 127);
    EXPECT_EQ(Bytes(plain), "ac");

    // In a password field each edit has to reach both the hidden characters and the bullets at the
    // same offset. From "pass" with the caret at 0, the deletion leaves "ass" and three bullets,
    // and Z then goes in front of it.
    const ControlRef password = Make("pass", true, { 50, 20, 70, 220 });
    FocusOn(password);
    EXPECT_EQ(SetViewData(password, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 0, 0 }), noErr);
    Key(password, 127);
    EXPECT_EQ(Bytes(password, kControlEditTextPasswordTag), "ass");
    EXPECT_EQ(Bytes(password), std::string(3, char(kBullet)));
    Key(password, 'Z');
    EXPECT_EQ(Bytes(password, kControlEditTextPasswordTag), "Zass");
    EXPECT_TRUE(IsSecureEventInputEnabled());
    // The second call gives the focus up, which must also end secure input. That is not a state of
    // the field but of the whole session, so leaving it on would affect other keyboard input.
    FocusOn(password);
    EXPECT_FALSE(IsSecureEventInputEnabled());
}

TEST_P(ClassicEditFieldTest, AFieldThatRequiresRomanAllowsOnlyRomanWhileItHasTheFocus)
{
    const ControlRef field = Make("abc");
    ASSERT_EQ(SetViewData(field, kControlEditTextKeyScriptBehaviorTag,
                  ControlKeyScriptBehavior { kControlKeyScriptBehaviorRequiresRoman }),
        noErr);
    FocusOn(field);
    // The restriction is a global setting of the Script Manager and not part of the field, so
    // losing the focus has to lift it again.
    EXPECT_EQ(GetScriptManagerVariable(smKeyDisableState), kKeyScriptsRomanOnly);
    FocusOn(field);
    EXPECT_EQ(GetScriptManagerVariable(smKeyDisableState), kKeyScriptsAll);
}

// Lies outside the test because the validation procedure is a plain function pointer, made from a
// lambda that can capture nothing. The test runs once for each kind of window, so it resets the
// count itself.
int gValidations = 0;

TEST_P(ClassicEditFieldTest, EditCommandsUseTheClipboardAndValidate)
{
    const ControlRef field = Make("copy me");
    gValidations = 0;
    EXPECT_EQ(SetViewData(field, kControlEditTextValidationProcTag,
                  ControlEditTextValidationUPP { [](ControlRef) { ++gValidations; } }),
        noErr);
    FocusOn(field);
    EXPECT_EQ(Key(field, 'c', cmdKey), kControlEditTextPart);
    EXPECT_EQ(gValidations, 0) << "copying changes nothing";
    EXPECT_EQ(Key(field, 'x', cmdKey), kControlEditTextPart);
    EXPECT_EQ(Bytes(field), "");
    EXPECT_EQ(Key(field, 'v', cmdKey), kControlEditTextPart);
    EXPECT_EQ(Key(field, 'v', cmdKey), kControlEditTextPart);
    EXPECT_EQ(Bytes(field), "copy mecopy me");
    // One cut and two pastes make three. The first paste leaves the caret behind the pasted text,
    // so the second one adds to it instead of replacing it: 7 and 7 make 14 bytes.
    EXPECT_EQ(gValidations, 3);

    // Sends the clear command. After the paste the selection is empty, so there is nothing to
    // remove, yet the validation procedure is still called, as the count further down shows.
    SendControlMessage(field, kControlMsgLastEditCommand, nullptr);
    EXPECT_EQ(Bytes(field), "copy mecopy me") << "clearing an empty selection leaves the text";

    // The function keys of a full keyboard: cut, paste and copy by their key codes; other function keys do nothing.
    constexpr SInt16 kFunctionKey = 16;
    constexpr SInt16 kCutCode = 120, kPasteCode = 118, kCopyCode = 99, kOtherCode = 122;
    EXPECT_EQ(Key(field, 'a', cmdKey), kControlEditTextPart);
    EXPECT_EQ(Key(field, kFunctionKey, 0, kCutCode), kControlEditTextPart);
    EXPECT_EQ(Bytes(field), "");
    EXPECT_EQ(Key(field, kFunctionKey, 0, kPasteCode), kControlEditTextPart);
    EXPECT_EQ(Bytes(field), "copy mecopy me");
    EXPECT_EQ(Key(field, kFunctionKey, 0, kOtherCode), kControlEditTextPart);
    EXPECT_EQ(Bytes(field), "copy mecopy me");
    // Three from before, then one each for the clear, the cut key and the paste key. Selecting all
    // and the unassigned function key add nothing.
    EXPECT_EQ(gValidations, 6) << "clearing, cutting and pasting validate";
    // Selects "copy" and copies it, then moves the caret to the end at 14, so that the paste adds
    // four bytes there and does not replace the selection.
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 0, 4 }), noErr);
    EXPECT_EQ(Key(field, kFunctionKey, 0, kCopyCode), kControlEditTextPart);
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 14, 14 }), noErr);
    EXPECT_EQ(Key(field, 'v', cmdKey), kControlEditTextPart);
    EXPECT_EQ(Bytes(field), "copy mecopy mecopy") << "the copied bytes are pasted";
}

TEST_P(ClassicEditFieldTest, OneLineFieldsLayOutToTheirAlignment)
{
    // A plain one-line field lays its text out in a rectangle twice its width, so that long text
    // can run on without wrapping. The spare 200 lie on the side away from the alignment: flush
    // right reaches from -180 to 220, flush left from 20 to 420. Centred text keeps to the field's
    // own 200.
    const struct {
        SInt16 just;
        SInt16 left, right;
    } cases[] = { { teFlushRight, -180, 220 }, { teFlushLeft, 20, 420 }, { teFlushDefault, 20, 420 },
        { teCenter, 20, 220 } };
    for (const auto& c : cases) {
        ControlFontStyleRec style {};
        style.flags = kControlUseJustMask;
        style.just = c.just;
        // Only 14 high, but with the left and right edges of kField, which is why the expected
        // values can be taken relative to kField.left.
        constexpr Rect kOneLine { 20, 20, 34, 220 };
        const ControlRef field = Make("x", false, kOneLine, &style);
        Rect bounds {};
        PxRect frame {};
        PxViewGetBounds(field, &frame);
        bounds = { SInt16(frame.origin.y), SInt16(frame.origin.x), SInt16(frame.origin.y + frame.size.height),
            SInt16(frame.origin.x + frame.size.width) };
        const Rect destination = (**Record(field)).destRect;
        // Compares distances from the field's left edge, because the record's coordinates begin at
        // the field in one kind of window and at the window in the other. For flush right this is
        // -180 - 20 = -200 on the left and 220 - 20 = 200 on the right.
        EXPECT_EQ(destination.left - bounds.left, c.left - kField.left) << c.just;
        EXPECT_EQ(destination.right - bounds.left, c.right - kField.left) << c.just;
        DisposeControl(field);
    }
    const ControlRef password = Make("x", true, { 20, 20, 34, 220 });
    FocusOn(password);
    // A password field does not get the double width: its rectangle stays at the 200 of the field.
    EXPECT_EQ((**Record(password)).destRect.right - (**Record(password)).destRect.left, 200);
}

TEST_P(ClassicEditFieldTest, TheFocusedRegionIsLarger)
{
    const ControlRef field = Make("Hello");
    const auto widthOf = [&] {
        const OwnedRegion region;
        GetControlRegion(field, kControlStructureMetaPart, region);
        Rect box {};
        GetRegionBounds(region, &box);
        return box.right - box.left;
    };
    const int unfocused = widthOf();
    FocusOn(field);
    SInt32 focusOutset = 0, frameOutset = 0;
    GetThemeMetric(kThemeMetricFocusRectOutset, &focusOutset);
    GetThemeMetric(kThemeMetricEditTextFrameOutset, &frameOutset);
    // Unfocused, the structure reaches beyond the field by the frame's outset; focused, by that of
    // the focus ring. The difference counts on the left and on the right, so outsets of 4 and 1
    // would make the region 6 wider.
    EXPECT_EQ(widthOf() - unfocused, 2 * (focusOutset - frameOutset));
}

TEST_P(ClassicEditFieldTest, DrawsWhiteOrInItsBackColour)
{
    // Both fields are empty, so the squares sampled from their middles hold background alone, with
    // no text and no frame.
    Make("", false, kField);
    ControlFontStyleRec style {};
    style.flags = kControlUseBackColorMask;
    style.backColor = { 0xFFFF, 0, 0 };
    Make("", false, { 60, 20, 80, 220 }, &style);
    const auto white = Look({ 28, 100, 32, 104 });
    const auto red = Look({ 68, 100, 72, 104 });
    // A set of the pixels has one member only if the whole square has one colour.
    EXPECT_EQ(std::set<UInt32>(white.begin(), white.end()).size(), 1u);
    EXPECT_NE(white, red);
    // Masks off the top byte, so that only the 24 bits of colour are compared.
    EXPECT_EQ(white.front() & 0xFFFFFF, 0xFFFFFFu);
}

TEST_P(ClassicEditFieldTest, AccessibilitySetsTheTextAndInsertsAtTheSelection)
{
    const ControlRef field = Make("Hello world");
    FocusOn(field);
    Settle();
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(field), 0));
    EXPECT_EQ(AXUIElementSetAttributeValue(element, KYSTR("AXValue"), KYSTR("Other")), noErr);
    EXPECT_EQ(Bytes(field), "Other");

    // A KyRange is a location and a length, so this is a caret after the second character and not
    // a selection from 2 to 0. Inserting there turns "Other" into "Ot--her".
    const KyRange range { 2, 0 };
    const auto caret = Adopted(AXValueCreate(kAXValueKyRangeType, &range));
    EXPECT_EQ(AXUIElementSetAttributeValue(element, KYSTR("AXSelectedTextRange"), caret.Get()), noErr);
    EXPECT_EQ(AXUIElementSetAttributeValue(element, KYSTR("AXSelectedText"), KYSTR("--")), noErr);
    EXPECT_EQ(Bytes(field), "Ot--her");

    const ControlRef password = Make("", true, { 50, 20, 70, 220 });
    const auto hidden = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(password), 0));
    // Through accessibility the value of a password field can be set, although its text tag
    // refuses that. It goes to the password, and the bullets follow.
    EXPECT_EQ(AXUIElementSetAttributeValue(hidden, KYSTR("AXValue"), KYSTR("secret")), noErr);
    EXPECT_EQ(Bytes(password, kControlEditTextPasswordTag), "secret");
    EXPECT_EQ(Bytes(password), std::string(6, char(kBullet)));
}

TEST_P(ClassicEditFieldTest, ServicesRefuseAPasswordAndATooLongPaste)
{
    const ControlRef password = Make("abc", true);
    // Builds a service event, lets the caller add the parameters that its kind needs, and sends it
    // directly to the control's target, so no other handler comes before the field's own.
    const auto send = [](ControlRef inControl, UInt32 inKind, auto&& inFill) {
        Ref<EventRef> event;
        CreateEvent(nullptr, kEventClassService, inKind, 0, kEventAttributeNone, event.Out());
        inFill(event.Get());
        return SendEventToEventTarget(event, GetControlEventTarget(inControl));
    };
    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    // The copy has to fail, so that neither the password nor its bullets get onto the scrap.
    EXPECT_EQ(send(password, kEventServiceCopy,
                  [&](EventRef inEvent) { ::SetParam(inEvent, kEventParamScrapRef, typeScrapRef, scrap); }),
        paramErr);

    // The sender supplies the two arrays and the field adds its types to them. For a password it
    // offers nothing to copy, but it does accept one type for pasting.
    const auto copyTypes = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    const auto pasteTypes = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    FocusOn(password);
    EXPECT_EQ(send(password, kEventServiceGetTypes,
                  [&](EventRef inEvent) {
                      ::SetParam(inEvent, kEventParamServiceCopyTypes, copyTypes.Get());
                      ::SetParam(inEvent, kEventParamServicePasteTypes, pasteTypes.Get());
                  }),
        noErr);
    EXPECT_EQ(KyArrayGetCount(copyTypes), 0);
    EXPECT_EQ(KyArrayGetCount(pasteTypes), 1);

    const ControlRef plain = Make("", false, { 50, 20, 70, 220 });
    // Ten bytes short of the limit, and ten more are pasted. The sum is exactly kTEMaxLength, so a
    // paste that just reaches the limit is already refused, and the text must stay as long as it
    // was.
    const std::string big(kTEMaxLength - 10, 'x');
    SetBytes(plain, big);
    ClearCurrentScrap();
    // Clearing the scrap makes the earlier reference stale, so it has to be fetched again before
    // anything is put on it.
    GetCurrentScrap(&scrap);
    PutScrapFlavor(scrap, 'TEXT', 0, 10, "0123456789");
    EXPECT_EQ(send(plain, kEventServicePaste,
                  [&](EventRef inEvent) { ::SetParam(inEvent, kEventParamScrapRef, typeScrapRef, scrap); }),
        memFullErr);
    EXPECT_EQ(Bytes(plain).size(), big.size());
    SetBytes(plain, "ab");
    EXPECT_EQ(send(plain, kEventServicePaste,
                  [&](EventRef inEvent) { ::SetParam(inEvent, kEventParamScrapRef, typeScrapRef, scrap); }),
        noErr);
    EXPECT_EQ(Bytes(plain), "ab0123456789");
}

TEST_P(ClassicEditFieldTest, AServicePasteLeavesTheCaretAfterThePastedBytes)
{
    ScrapRef scrap = nullptr;
    ClearCurrentScrap();
    GetCurrentScrap(&scrap);
    PutScrapFlavor(scrap, 'TEXT', 0, 2, "XY");
    for (const bool password : { false, true }) {
        const ControlRef field = Make("", password);
        SetBytes(field, "abcdefgh", password ? kControlEditTextPasswordTag : kControlEditTextTextTag);
        FocusOn(field);
        // Must follow the focus, which selects the whole text. Without it the paste would replace
        // all eight letters.
        EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 2, 2 }), noErr);
        Ref<EventRef> event;
        CreateEvent(nullptr, kEventClassService, kEventServicePaste, 0, kEventAttributeNone, event.Out());
        ::SetParam(event.Get(), kEventParamScrapRef, typeScrapRef, scrap);
        EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(field)), noErr) << password;
        EXPECT_EQ(Bytes(field, password ? kControlEditTextPasswordTag : kControlEditTextTextTag), "abXYcdefgh");
        const ControlEditTextSelectionRec selection = Selection(field);
        // The caret was at 2 and two bytes came in, so it belongs at 4. Setting the whole text
        // anew without restoring the caret could leave it elsewhere, such as at the end.
        EXPECT_EQ(selection.selStart, 4) << password;
        EXPECT_EQ(selection.selEnd, 4) << password;
        // The next field takes the same place in the same window, so this one has to go first.
        DisposeControl(field);
    }
}

TEST_P(ClassicEditFieldTest, MenuItemsFollowTheTextAndTheSelection)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(300, 0, &menu), noErr);
    // The order matters: the item numbers passed below count from 1 in this list, so Cut is 1 and
    // Select All is 5.
    for (const char* title : { "Cut", "Copy", "Paste", "Clear", "Select All", "Other" })
        AppendMenuItemTextWithKyString(menu, MakeString(title), 0, 0, nullptr);
    const ControlRef field = Make("");
    const auto status = [&](UInt32 inCommand, MenuItemIndex inItem, UInt32 inAttributes = kPxCommandFromMenu) {
        // Enabled beforehand, so that an item found disabled afterwards was disabled by the field.
        EnableMenuItem(menu, inItem);
        Ref<EventRef> event;
        CreateEvent(nullptr, kEventClassCommand, kEventCommandUpdateStatus, 0, kEventAttributeNone, event.Out());
        PxCommand command {};
        // The attribute tells the handler that the command carries a menu and an item. Without it
        // the field has no item to update and leaves the command unhandled.
        command.attributes = inAttributes;
        command.commandID = inCommand;
        command.menu = { menu, inItem };
        ::SetParam(event.Get(), kEventParamDirectObject, command);
        const OSStatus answer = SendEventToEventTarget(event, GetControlEventTarget(field));
        return std::pair { answer, IsMenuItemEnabled(menu, inItem) != 0 };
    };
    // The command counts as handled even though it is unavailable: the field answers noErr and
    // disables the item.
    EXPECT_EQ(status('sall', 5), std::pair(OSStatus { noErr }, false)) << "nothing to select";
    EXPECT_EQ(status('copy', 2), std::pair(OSStatus { noErr }, false)) << "an empty selection";
    EXPECT_EQ(status('sall', 5, 0).first, eventNotHandledErr) << "not from a menu";
    EXPECT_EQ(status('othr', 6).first, eventNotHandledErr);

    SetBytes(field, "words");
    // Focusing selects "words", which gives cut and clear something to work on.
    FocusOn(field);
    EXPECT_TRUE(status('sall', 5).second);
    EXPECT_TRUE(status('cut ', 1).second);
    EXPECT_TRUE(status('clea', 4).second);
    ClearCurrentScrap();
    EXPECT_FALSE(status('past', 3).second) << "an empty clipboard";
    // The copy fills the clipboard that was just emptied, so paste becomes available.
    Key(field, 'c', cmdKey);
    EXPECT_TRUE(status('past', 3).second);
    DisposeMenu(menu);
}

}

// A drag selects from the press to the mouse, also in a field that lies inside another view, whose own coordinates
// are not the window's.
TEST_P(ClassicEditFieldTest, DraggingSelectsFromThePressToTheMouse)
{
    constexpr Rect kGroup { 40, 60, 140, 360 };
    constexpr Rect kInGroup { 50, 80, 70, 280 };
    ControlRef group = nullptr;
    ASSERT_EQ(CreateGroupBoxControl(fWindow, &kGroup, nullptr, true, &group), noErr);
    const ControlRef alone = Make("alpha beta gamma delta");
    const ControlRef nested = Make("alpha beta gamma delta", false, kInGroup);
    ASSERT_EQ(EmbedControl(nested, group), noErr);
    // A port-based window keeps the embedded field's bounds in its own coordinates.
    Rect nestedBounds = kInGroup;
    // In a compositing window the embedded field's bounds count from the group's corner, so the
    // group's 60 across and 40 down are added: the field's top left goes from 80 across and 50
    // down to 140 and 90 in the window.
    if (GetParam())
        OffsetRect(&nestedBounds, kGroup.left, kGroup.top);
    Settle();
    for (const auto& [field, bounds] : { std::pair { alone, kField }, std::pair { nested, nestedBounds } }) {
        const TEHandle record = Record(field);
        // Points of the text in the window's content, from the record's own, which lie in the field's coordinates
        // in a composited window and in the window's otherwise.
        const auto spot = [&](SInt16 inOffset) {
            // The point lies at the foot of the line, at the character's left edge. Moving 3 up
            // puts the mouse inside the line, and 1 to the right puts it just within the
            // character, so the press falls on the intended offset.
            const Point local = TEGetPoint(inOffset, record);
            const bool viewLocal = GetParam();
            return At(local.h + (viewLocal ? bounds.left : 0) + 1, local.v + (viewLocal ? bounds.top : 0) - 3);
        };
        // Offset 6 is the b of "beta" and 16 is the end of "gamma". The stop at 12 lies inside
        // "gamma", so the selection has to grow in steps while its start stays at the press. The
        // mouse rests at 16 for a moment before the release.
        fDesk.Press(spot(6)).MoveTo(spot(12)).MoveTo(spot(16)).Wait(0.2).Release().Run();
        Settle();
        EXPECT_EQ(Selection(field).selStart, 6) << (field == alone ? "alone" : "nested");
        EXPECT_EQ(Selection(field).selEnd, 16) << (field == alone ? "alone" : "nested");
    }
}
