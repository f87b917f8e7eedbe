// What a text object answers an input method: Unicode text typed for a key, inline input with its ranges, the
// selected text and the document's characters, each offset and count held to the text and to what was sent.

#include "TextObjectFixture.h"

#include "SampleImage.h"

#include "Dozazirudu/Document/TalvinEventHandler.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <gtest/gtest.h>

#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/Windows.h>

#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Platform/TextEncodings.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A text object whose handler sits on a window's target, as a view's object is.
struct InputFixture : TextObjectFixtureBase {
    void SetUp() override
    {
        TextObjectFixtureBase::SetUp();
        const Rect bounds { 100, 100, 300, 400 };
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &fHolder), noErr);
        ASSERT_EQ(RUVSetEventTarget(fObject, reinterpret_cast<PxObjectRef>(fHolder)), noErr);
        RUVFocus(fObject, true);
    }
    void TearDown() override
    {
        TextObjectFixtureBase::TearDown();
        DisposeWindow(fHolder);
    }
    OSStatus Send(EventRef inEvent) { return SendEventToEventTarget(inEvent, GetWindowEventTarget(fHolder)); }
    /// Unconfirmed text from an input method, raw all over, none of it fixed.
    OSStatus Compose(std::u16string_view inText, SInt16 inStyle = kTSMHiliteRawText);
    /// Text from an input method, all of it confirmed.
    OSStatus Confirm(std::u16string_view inText)
    {
        NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
        SetEventParameter(
            update, kEventParamTextInputSendText, typeUnicodeText, inText.size() * sizeof(char16_t), inText.data());
        update.With(kEventParamTextInputSendFixLen, typeLongInteger, SInt32 { -1 });
        return Send(update);
    }
    /// Puts that text and its highlight in an update that is still to be sent.
    static void Composition(NewEvent& ioUpdate, std::u16string_view inText, SInt16 inStyle = kTSMHiliteRawText);
    /// Text typed for a key whose own character may differ from the text.
    OSStatus TypeForKey(std::u16string_view inText, char inKeyCharacter)
    {
        NewEvent key(kEventClassKeyboard, kEventRawKeyDown);
        key.With(kEventParamKeyKivCharCodes, inKeyCharacter);
        NewEvent input(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
        SetEventParameter(
            input, kEventParamTextInputSendText, typeUnicodeText, inText.size() * sizeof(char16_t), inText.data());
        input.With(kEventParamTextInputSendKeyboardEvent, key.Get());
        return Send(input);
    }

    WindowRef fHolder = nullptr;
};

std::vector<UInt8> Ranges(SInt16 inCount, std::initializer_list<TextRange> inRanges)
{
    std::vector<UInt8> bytes(offsetof(TextRangeArray, fRange) + inRanges.size() * sizeof(TextRange));
    auto* array = reinterpret_cast<TextRangeArray*>(bytes.data());
    array->fNumOfRanges = inCount;
    size_t index = 0;
    for (const TextRange& range : inRanges)
        array->fRange[index++] = range;
    return bytes;
}

void InputFixture::Composition(NewEvent& ioUpdate, std::u16string_view inText, SInt16 inStyle)
{
    const SInt32 bytes = static_cast<SInt32>(inText.size() * sizeof(char16_t));
    const std::vector<UInt8> hilite = Ranges(1, { { 0, bytes, inStyle } });
    SetEventParameter(ioUpdate, kEventParamTextInputSendText, typeUnicodeText, bytes, inText.data());
    ioUpdate.With(kEventParamTextInputSendFixLen, typeLongInteger, SInt32 { 0 });
    SetEventParameter(ioUpdate, kEventParamTextInputSendHiliteRng, typeTextRangeArray, hilite.size(), hilite.data());
}

OSStatus InputFixture::Compose(std::u16string_view inText, SInt16 inStyle)
{
    NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
    Composition(update, inText, inStyle);
    return Send(update);
}

}

TEST_F(InputFixture, TextTypedForAKeyIsOneUndoableRunAndAControlCharacterStandsForPrintableText)
{
    EXPECT_EQ(TypeForKey(u"h", 'h'), noErr);
    // The key's own character is a control character, but the text is printable: the text is typed.
    EXPECT_EQ(TypeForKey(u"i", 0x1F), noErr);
    EXPECT_EQ(Text(), u"hi");
    EXPECT_EQ(TypeForKey(u"\b", 8), noErr);
    EXPECT_EQ(Text(), u"h");
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"");

    // An inactive object takes only what its own input-method document sends.
    RUVFocus(fObject, false);
    EXPECT_EQ(TypeForKey(u"x", 'x'), eventNotHandledErr);
    NewEvent input(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    const char16_t ownText = u'y';
    SetEventParameter(input, kEventParamTextInputSendText, typeUnicodeText, sizeof(ownText), &ownText);
    input.With(kEventParamTextInputSendRefCon, typeLongInteger, reinterpret_cast<PxRefCon>(fObject->fDozazirudu));
    EXPECT_EQ(Send(input), noErr);
    EXPECT_EQ(Text(), u"y");
}

TEST_F(InputFixture, ADeletionWithNothingToDeleteIsTakenAndOtherKeysThatDoNothingPassOn)
{
    EXPECT_EQ(TypeForKey(u"\b", 8), noErr);
    EXPECT_EQ(TypeForKey(u"\x7F", 127), noErr);
    EXPECT_EQ(TypeForKey(u"\x1B", 0x1B), eventNotHandledErr);
    EXPECT_EQ(Text(), u"");
}

TEST_F(InputFixture, AReadOnlyObjectMovesItsCaretForAnArrowAndTypesNothingForOtherKeys)
{
    ASSERT_EQ(RUVSetData(fObject, 'utxt', u"abc", 3 * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    RUVSetSelection(fObject, 1, 1);
    const RUVControlTag tag = kRUVIOPrivilegesTag;
    RUVControlData readOnly {};
    readOnly.uValue = kRUVReadOnly;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &readOnly), noErr);
    TypeForKey(u"x", 'x');
    TypeForKey(u"\b", 8);
    EXPECT_EQ(Text(), u"abc");
    TypeForKey(u"\x1D", 0x1D);
    RUVOffset start = 0;
    RUVOffset end = 0;
    RUVGetSelection(fObject, &start, &end);
    EXPECT_EQ(start, 2U);
    EXPECT_EQ(end, 2U);
}

TEST_F(InputFixture, AnEchoedCharacterOfTwoUnitsIsOneStopForTheArrowsAClickAndADeletion)
{
    // A letter, one character outside the basic plane (two units, 1 and 2), a letter.
    const std::u16string text = u"W\U0001F600x";
    ASSERT_EQ(Set(text), noErr);
    ASSERT_EQ(RUVEchoMode(fObject, u'\u2022', kTextEncodingUnicodeDefault, true), noErr);
    RUVSetSelection(fObject, 4, 4);
    std::vector<RUVOffset> stops;
    for (int key = 0; key < 3; ++key) {
        TypeForKey(u"\x1C", 0x1C);
        RUVOffset start = 0, end = 0;
        RUVGetSelection(fObject, &start, &end);
        stops.push_back(start);
    }
    EXPECT_EQ(stops, (std::vector<RUVOffset> { 3, 1, 0 }));
    // A click on the character's middle lands on one of its edges.
    PxPoint first {}, second {};
    ASSERT_EQ(RUVOffsetToPxPoint(fObject, 1, &first), noErr);
    ASSERT_EQ(RUVOffsetToPxPoint(fObject, 3, &second), noErr);
    const Point middle { static_cast<SInt16>(first.y + 2), static_cast<SInt16>((first.x + second.x) / 2) };
    RUVOffset hit = 0;
    RUVPointToOffset(fObject, middle, &hit);
    EXPECT_TRUE(hit == 1 || hit == 3) << hit;
    RUVSetSelection(fObject, 3, 3);
    TypeForKey(u"\b", 8);
    EXPECT_EQ(Text(), u"Wx");
}

TEST_F(InputFixture, TabsAndReturnsAreTypedAndTextOfMoreThanTwentyFiveUnitsGoesInAsConfirmedInput)
{
    EXPECT_EQ(TypeForKey(u"\t", '\t'), noErr);
    EXPECT_EQ(TypeForKey(u"\r", '\r'), noErr);
    EXPECT_EQ(Text(), u"\t\r");
    const std::u16string typed(25, u'a'), confirmed(26, u'b');
    EXPECT_EQ(TypeForKey(typed, 'a'), noErr);
    EXPECT_EQ(TypeForKey(confirmed, 'b'), noErr);
    EXPECT_EQ(Text(), u"\t\r" + typed + confirmed);
    // The confirmed input is a change of its own; the typed keys are one typing.
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"\t\r" + typed);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"");
}

TEST(TextObjectInputInAPort, TheOffsetsPlaceIsFoundWithThePortsOriginAtItsCornerAndTheOriginStaysAsItWas)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    RUVObject object = nullptr;
    ASSERT_EQ(RUVNewObject(nullptr, window, nullptr, 0, 0, 0, 0, &object, nullptr, nullptr), noErr);
    RUVFocus(object, true);
    const char16_t text[] = u"some text";
    ASSERT_EQ(RUVSetData(object, 'utxt', text, sizeof(text) - sizeof(char16_t), 0, kRUVEndOffset), noErr);
    // The offset is counted from the selection's start.
    RUVSetSelection(object, 0, 0);
    const auto placeOf = [&](SInt32 inOffset) {
        NewEvent event(kEventClassTextInput, kEventTextInputOffsetToPos);
        event.With(kEventParamTextInputSendTextOffset, typeLongInteger, SInt32 { inOffset * 2 });
        EXPECT_EQ(event.Send(GetWindowEventTarget(window)), noErr);
        return GetParam<Point>(event, kEventParamTextInputReplyPoint, typeSkPoint).value_or(Point { -1, -1 });
    };
    const Point atCorner = placeOf(5);

    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(GetWindowPort(window));
    SetOrigin(30, 40);
    SetPort(saved);
    const Point moved = placeOf(5);
    EXPECT_EQ(std::make_pair(moved.v, moved.h), std::make_pair(atCorner.v, atCorner.h));
    Rect port {};
    GetPortBounds(GetWindowPort(window), &port);
    EXPECT_EQ(std::make_pair(port.top, port.left), std::make_pair(SInt16 { 40 }, SInt16 { 30 }));
    RUVDeleteObject(object);
    DisposeWindow(window);
}

TEST_F(InputFixture, InlineInputWithARangeListLongerThanItsBytesIsTakenAsFarAsItGoes)
{
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVSetSelection(fObject, 3, 3);
    const std::u16string composing = u"xyz";
    // The count claims four ranges; only one came.
    const std::vector<UInt8> hilite = Ranges(4, { { 0, 6, kTSMHiliteRawText } });
    NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
    SetEventParameter(
        update, kEventParamTextInputSendText, typeUnicodeText, composing.size() * sizeof(char16_t), composing.data());
    update.With(kEventParamTextInputSendFixLen, typeLongInteger, SInt32 { 0 });
    SetEventParameter(update, kEventParamTextInputSendHiliteRng, typeTextRangeArray, hilite.size(), hilite.data());
    EXPECT_EQ(Send(update), noErr);
    EXPECT_EQ(Text(), u"abcxyz");

    // The whole text fixed (-1 stays -1 through the conversion) confirms it.
    NewEvent fix(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
    SetEventParameter(
        fix, kEventParamTextInputSendText, typeUnicodeText, composing.size() * sizeof(char16_t), composing.data());
    fix.With(kEventParamTextInputSendFixLen, typeLongInteger, SInt32 { -1 });
    EXPECT_EQ(Send(fix), noErr);
    EXPECT_EQ(Text(), u"abcxyz");
    EXPECT_FALSE(static_cast<CTSMDozazirudu*>(fObject->fDozazirudu)->IsInlineInputActive());

    // A read-only object refuses inline input.
    ASSERT_EQ(SetPrivileges(1), noErr);
    EXPECT_EQ(Send(update), eventNotHandledErr);
}

TEST_F(InputFixture, UpdateRangesThatCannotBeReadAreReportedAndHighlightRangesAreNot)
{
    ASSERT_EQ(Set(u"abc"), noErr);
    RUVSetSelection(fObject, 3, 3);
    const std::u16string composing = u"xy";
    const struct {
        EventParamName list;
        bool reported;
    } cases[] = { { kEventParamTextInputSendUpdateRng, true }, { kEventParamTextInputSendHiliteRng, false } };
    for (const auto& c : cases) {
        const ReportLog log;
        NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
        SetEventParameter(update, kEventParamTextInputSendText, typeUnicodeText, composing.size() * sizeof(char16_t),
            composing.data());
        update.With(kEventParamTextInputSendFixLen, typeLongInteger, SInt32 { 0 });
        // A list of another type cannot be read as ranges: the update goes on without it.
        update.With(c.list, typeLongInteger, SInt32 { 1 });
        EXPECT_EQ(Send(update), noErr);
        ASSERT_EQ(log.Reports().size(), c.reported ? 1U : 0U);
        if (c.reported) {
            EXPECT_EQ(log.Reports()[0].text, "Plexa: status == noErr");
        }
    }
    EXPECT_EQ(Text(), u"abcxy");
}

TEST_F(InputFixture, AnUpdateReplacesTheCharacterRangeItSends)
{
    // Ranges travel as 'kyrn', in characters, anywhere in the text.
    constexpr OSType kRangeType = 'kyrn';
    ASSERT_EQ(typeKyRange, kRangeType);
    const struct {
        KyRange replace;
        std::u16string text;
    } cases[] = {
        { { 2, 3 }, u"abXYZfghij" },
        { { 5, 2 }, u"abcdeXYZhij" },
        { { 9, 1 }, u"abcdefghiXYZ" },
    };
    const std::u16string fixed = u"XYZ";
    for (const auto& c : cases) {
        ASSERT_EQ(Set(u"abcdefghij"), noErr);
        RUVSetSelection(fObject, 0, 0);
        NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
        SetEventParameter(
            update, kEventParamTextInputSendText, typeUnicodeText, fixed.size() * sizeof(char16_t), fixed.data());
        update.With(kEventParamTextInputSendFixLen, typeLongInteger, SInt32 { -1 });
        update.With('tsrp', kRangeType, c.replace);
        EXPECT_EQ(Send(update), noErr) << c.replace.location;
        EXPECT_EQ(Text(), c.text) << c.replace.location;
    }
}

TEST_F(InputFixture, UnconfirmedTextSentForARangeStaysOpenForTheNextCandidate)
{
    // Reconversion: the input method replaces a word with unconfirmed text, then offers another candidate for it.
    ASSERT_EQ(Set(u"hello world"), noErr);
    RUVSetSelection(fObject, 11, 11);
    NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
    Composition(update, u"HELLO");
    update.With('tsrp', typeKyRange, KyRange { 0, 5 });
    ASSERT_EQ(Send(update), noErr);
    EXPECT_EQ(Text(), u"HELLO world");
    RUVOffset start = 0;
    RUVOffset end = 0;
    RUVGetSelection(fObject, &start, &end);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 11);

    EXPECT_EQ(Compose(u"HELLO2"), noErr);
    EXPECT_EQ(Text(), u"HELLO2 world");
}

TEST_F(InputFixture, AnUpdateThatRunsOutOfMemoryLeavesTheAreaOverItsOwnTextOnly)
{
    constexpr std::size_t kMostAllocations = 2000;
    // The update draws through the drawing library's contexts, which the C allocator failing under them corrupts.
    SweepFailingAllocations(
        "an update", kMostAllocations,
        [&](FailingRun& inRun) {
            EXPECT_EQ(Set(u"hello world"), noErr);
            RUVSetSelection(fObject, 5, 5);
            EXPECT_EQ(Compose(u"AB"), noErr);
            NewEvent longer(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
            Composition(longer, u"ABCD");
            const OSStatus status = inRun.During([&] { return Send(longer); });
            // Confirming replaces only the input method's text: the area that it kept, or nothing once the update gave
            // the area up and left its text in.
            EXPECT_EQ(Confirm(u"ABCDE"), noErr) << inRun.Allowed();
            const std::u16string text = Text();
            EXPECT_TRUE(text == u"helloABCDE world" || text == u"helloABABCDE world") << inRun.Allowed();
            return status == noErr;
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
}

TEST_F(InputFixture, InlineInputThatRunsOutOfMemoryLeavesTheWindowsOriginAndClip)
{
    // An object drawn in the window's own port, whose origin is moved away from (0, 0).
    RUVDeleteObject(fObject);
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, 0, &fObject), noErr);
    ASSERT_EQ(RUVAttachObjectToWindowRef(fObject, fHolder), noErr);
    RUVFocus(fObject, true);
    CGrafPtr port = GetWindowPort(fHolder);
    const Rect clip { 35, 25, 90, 150 };
    constexpr SInt16 kOriginH = 20;
    constexpr SInt16 kOriginV = 30;
    // Before any region was pooled, and again once the pools hold theirs.
    for (const bool pooled : { false, true }) {
        for (std::size_t allowed = 0;; ++allowed) {
            ASSERT_EQ(Set(u"hello world"), noErr);
            RUVSetSelection(fObject, 5, 5);
            SetPort(port);
            SetOrigin(kOriginH, kOriginV);
            ClipRect(&clip);
            NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
            Composition(update, u"ABCD");
            OSStatus status = noErr;
            {
                // The update draws, as above, through contexts that a failing C allocator corrupts.
                const FailingAllocations failing(
                    allowed, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
                status = Send(update);
            }
            Rect bounds {};
            GetPortBounds(port, &bounds);
            EXPECT_EQ(bounds.top, kOriginV) << pooled << allowed;
            EXPECT_EQ(bounds.left, kOriginH) << pooled << allowed;
            const OwnedRegion after;
            GetPortClipRegion(port, after);
            const Rect kept = BoundsOf(after);
            EXPECT_TRUE(EqualRect(&kept, &clip)) << pooled << allowed;
            EXPECT_EQ(Confirm(u"ABCD"), noErr) << pooled << allowed;
            SetOrigin(0, 0);
            if (status == noErr)
                break;
        }
    }
}

// A line of tabs, of both directions and with inline input is measured, drawn and underlined in pieces: a piece that
// memory runs short for is reported and left out, and the drawing answers a shortage or success and keeps nothing.
TEST_F(InputFixture, DrawingTabsBothDirectionsAndInlineInputWhileMemoryRunsShortKeepsNothing)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    constexpr std::size_t kMostAllowed = 3000;
    RUVDeleteObject(fObject);
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    ASSERT_EQ(RUVCreateObject(&frame, 0, &fObject), noErr);
    ASSERT_EQ(RUVAttachObjectToWindowRef(fObject, fHolder), noErr);
    RUVFocus(fObject, true);
    ASSERT_EQ(Set(u"one\ttwo \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd three\tfour"), noErr);
    RUVSetSelection(fObject, 8, 8);
    NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
    const std::u16string_view composed = u"abc\u05d0\u05d1";
    const std::vector<UInt8> clauses =
        Ranges(2, { { 0, 6, kTSMHiliteSelectedConvertedText }, { 6, 10, kTSMHiliteRawText } });
    SetEventParameter(
        update, kEventParamTextInputSendText, typeUnicodeText, composed.size() * sizeof(char16_t), composed.data());
    update.With(kEventParamTextInputSendFixLen, typeLongInteger, SInt32 { 0 });
    SetEventParameter(update, kEventParamTextInputSendHiliteRng, typeTextRangeArray, clauses.size(), clauses.data());
    ASSERT_EQ(Send(update), noErr);
    ASSERT_TRUE(static_cast<CTSMDozazirudu*>(fObject->fDozazirudu)->IsInlineInputActive());

    const auto draw = [&] { return RUVDrawObject(fObject, nullptr, kRUVDrawTextWithSelectionMask); };
    ASSERT_EQ(draw(), noErr);
    const std::u16string text = Text();
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a drawing", kMostAllowed,
            [&](FailingRun& inRun) {
                const std::ptrdiff_t before = footprint_detail::BlocksInUse();
                const OSStatus status = inRun.During(draw);
                EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
                // What a drawing with memory makes again, such as a paragraph's analysis, is there as before.
                ASSERT_EQ(draw(), noErr);
                EXPECT_EQ(footprint_detail::BlocksInUse(), before) << "after " << inRun.Allowed();
                EXPECT_EQ(Text(), text) << "after " << inRun.Allowed();
            },
            failures, FailingAllocations::Allocators::kCxxOnly);
    }
}

TEST_F(InputFixture, TheSelectedTextAndTheDocumentsCharactersAreCopiedWithinTheText)
{
    std::u16string hundred(100, u'q');
    hundred.replace(95, 5, u"abcde");
    ASSERT_EQ(Set(hundred), noErr);
    RUVSetSelection(fObject, 4, 4);
    NewEvent selected(kEventClassTextInput, kEventTextInputGetSelectedText);
    EXPECT_EQ(Send(selected), noErr);
    UInt32 size = 1;
    EXPECT_EQ(
        GetEventParameter(selected, kEventParamTextInputReplyText, typeUnicodeText, nullptr, 0, &size, nullptr), noErr);
    EXPECT_EQ(size, 0U);

    const auto ask = [&](KyIndex inLocation, KyIndex inLength, char16_t* ioBuffer) {
        NewEvent event(kEventClassTSMDocumentAccess, kTSMDocAccessGetCharacters);
        event.With('tdsr', typeKyRange, KyRange { inLocation, inLength });
        event.With('tdsp', typePtr, static_cast<void*>(ioBuffer));
        return Send(event);
    };
    char16_t buffer[10] {};
    EXPECT_EQ(ask(95, 10, buffer), noErr);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    EXPECT_EQ(ask(100, 1, buffer), paramErr);
    EXPECT_EQ(ask(-1, 1, buffer), paramErr);

    NewEvent length(kEventClassTSMDocumentAccess, kTSMDocAccessGetLength);
    EXPECT_EQ(Send(length), noErr);
    EXPECT_EQ(GetParam<KyIndex>(length, 'tdct', typeKyIndex), KyIndex { 100 });
}

TEST_F(InputFixture, TheFontOfARunIsRepliedWithItsSizeAndRangeAsAsked)
{
    ASSERT_EQ(Set(u"some text"), noErr);
    const auto ask = [&](UInt32 inAsked) {
        NewEvent event(kEventClassTSMDocumentAccess, kTSMDocAccessGetFont);
        event.With('tdsi', typeKyIndex, KyIndex { 2 }).With('tdca', typeUInt32, inAsked);
        EXPECT_EQ(Send(event), noErr);
        return std::make_tuple(HasParam(event, 'tdaf'), HasParam(event, 'tdrs'), HasParam(event, 'tder'),
            GetParam<KyRange>(event, 'tder', typeKyRange).value_or(KyRange {}).length);
    };
    // The mask's first bit asks for the size, its second for the run's range.
    EXPECT_EQ(ask(0), std::make_tuple(true, false, false, KyIndex { 0 }));
    EXPECT_EQ(ask(1), std::make_tuple(true, true, false, KyIndex { 0 }));
    EXPECT_EQ(ask(2), std::make_tuple(true, false, true, KyIndex { 9 }));
    EXPECT_EQ(ask(3), std::make_tuple(true, true, true, KyIndex { 9 }));
    for (const UInt32 asked : { 0U, 1U, 2U }) {
        NewEvent glyphs(kEventClassTSMDocumentAccess, kTSMDocAccessGetGlyphInfo);
        glyphs.With('tdsi', typeKyIndex, KyIndex { 2 }).With('tdca', typeUInt32, asked);
        EXPECT_EQ(Send(glyphs), noErr);
        EXPECT_EQ(HasParam(glyphs, 'tder'), asked == 2) << asked;
    }
    // An index past the text is held to its end.
    NewEvent past(kEventClassTSMDocumentAccess, kTSMDocAccessGetFont);
    past.With('tdsi', typeKyIndex, KyIndex { 1000 }).With('tdca', typeUInt32, UInt32 { 0 });
    EXPECT_EQ(Send(past), noErr);
}

TEST_F(InputFixture, APositionWhoseLineAscentCannotBeRepliedStillRepliesItsRunaFont)
{
    ASSERT_EQ(Set(u"some text"), noErr);
    // The offset is counted from the selection's start.
    RUVSetSelection(fObject, 0, 0);
    constexpr EventParamName kRunaFontReply = 'trfm';
    // Each event has a record of its own, as one from the pool of records would not: a reused record keeps the
    // room that its parameters once took.
    using OwnedEvent = std::unique_ptr<std::remove_pointer_t<EventRef>, decltype(&ReleaseEvent)>;
    const auto ask = [](OSType inFillersBelow) {
        EventRef event = nullptr;
        EXPECT_EQ(
            CreateEvent(kKyAllocatorMalloc, kEventClassTextInput, kEventTextInputOffsetToPos, 0, 0, &event), noErr);
        OwnedEvent owned(event, &ReleaseEvent);
        SetParam(event, kEventParamTextInputSendTextOffset, typeLongInteger, SInt32 { 4 });
        for (OSType name = 'fil0'; name < inFillersBelow; ++name)
            SetParam(event, name, typeLongInteger, SInt32 { 0 });
        return owned;
    };
    const OwnedEvent whole = ask('fil0');
    ASSERT_EQ(Send(whole.get()), noErr);
    ASSERT_TRUE(HasParam(whole.get(), kRunaFontReply));
    int ascentsLost = 0;
    // Parameters that the event already carries move the reply that has to grow its list: for one of these counts
    // it is the line ascent's.
    for (OSType filler = 'fil0'; filler < 'fil8'; ++filler) {
        SweepFailingAllocations(
            "the position of an offset", 300,
            [&](FailingRun& ioRun) {
                const OwnedEvent event = ask(filler);
                ioRun.During([&] { return Send(event.get()); });
                if (HasParam(event.get(), kEventParamTextInputReplyLineHeight)
                    && !HasParam(event.get(), kEventParamTextInputReplyLineAscent)) {
                    ++ascentsLost;
                    EXPECT_TRUE(HasParam(event.get(), kRunaFontReply)) << "after " << ioRun.Allowed() << " allocations";
                }
            },
            FailingAllocations::Failures::kOne);
    }
    EXPECT_GT(ascentsLost, 0);
}

TEST_F(InputFixture, AnObjectDeletedWithInlineInputOpenConfirmsItQuietly)
{
    const ReportLog log;
    std::u16string lines;
    for (int line = 0; line < 60; ++line)
        lines += u"line\r";
    ASSERT_EQ(Set(lines), noErr);
    // Scrolled and drawn again, and the lines are where they are drawn.
    SInt32 down = 30, across = 0;
    ASSERT_EQ(RUVScroll(fObject, kRUVScrollByPixels, kRUVScrollByPixels, &down, &across), noErr);
    const Bitmap bitmap(kWidth, kHeight);
    const Rect all { 0, 0, kHeight, kWidth };
    RUVRedraw(fObject, bitmap, &all);

    RUVSetSelection(fObject, 10, 10);
    ASSERT_EQ(Compose(u"xyz"), noErr);
    ASSERT_EQ(Compose(u"xyz", kTSMHiliteSelectedConvertedText), noErr);
    EXPECT_TRUE(static_cast<CTSMDozazirudu*>(fObject->fDozazirudu)->IsInlineInputActive());
    RUVDeleteObject(std::exchange(fObject, nullptr));
    log.ExpectOnly({});
}

namespace {

/// What the filter saw, and whether it claims what it is offered.
struct OfferedText {
    int calls = 0;
    RUVDataSource source = 0;
    std::u16string text;
    Boolean claim = false;
};
OfferedText gOffered;

Boolean RecordingFilter(RUVDataType, RUVOffset, RUVOffset, RUVObject inObject, UInt32 inReference,
    RUVDataSource inSource, const EventRecord*, RUVObjectRefcon)
{
    ++gOffered.calls;
    gOffered.source = inSource;
    Handle data = nullptr;
    if (RUVGetReferencedData(inObject, inReference, inSource, &data) == noErr && data != nullptr)
        gOffered.text.assign(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t));
    DisposeHandle(data);
    return gOffered.claim;
}

}

TEST_F(InputFixture, TypedAndConfirmedTextIsOfferedToTheFilterWhichMayClaimIt)
{
    ASSERT_EQ(RUVSetDataFilter(fObject, RecordingFilter, kRUVFilterKeyboardMask | kRUVFilterInputMethodMask), noErr);
    const auto offered = [](bool inClaim) {
        gOffered = {};
        gOffered.claim = inClaim;
    };
    const auto confirm = [this](std::u16string_view inText) {
        NewEvent fix(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
        SetEventParameter(
            fix, kEventParamTextInputSendText, typeUnicodeText, inText.size() * sizeof(char16_t), inText.data());
        fix.With(kEventParamTextInputSendFixLen, typeLongInteger, SInt32 { -1 });
        return Send(fix);
    };

    offered(true);
    EXPECT_EQ(TypeForKey(u"zz", 'z'), noErr);
    EXPECT_EQ(gOffered.calls, 1);
    EXPECT_EQ(gOffered.source, RUVDataSource { kRUVInputKeyboardSource });
    EXPECT_EQ(gOffered.text, u"zz");
    EXPECT_EQ(Text(), u"");

    // Composed text that the filter claims on confirmation goes, area and all.
    ASSERT_EQ(Compose(u"ab"), noErr);
    offered(true);
    EXPECT_EQ(confirm(u"ab"), noErr);
    EXPECT_EQ(gOffered.source, RUVDataSource { kRUVInputMethodSource });
    EXPECT_EQ(gOffered.text, u"ab");
    EXPECT_EQ(Text(), u"");
    EXPECT_FALSE(static_cast<CTSMDozazirudu*>(fObject->fDozazirudu)->IsInlineInputActive());
    offered(true);
    EXPECT_EQ(confirm(u"xyz"), noErr);
    EXPECT_EQ(gOffered.text, u"xyz");
    EXPECT_EQ(Text(), u"");

    // Text that the filter lets pass is inserted as it came.
    offered(false);
    EXPECT_EQ(TypeForKey(u"q", 'q'), noErr);
    ASSERT_EQ(Compose(u"xy"), noErr);
    EXPECT_EQ(confirm(u"xy"), noErr);
    EXPECT_EQ(gOffered.text, u"xy");
    EXPECT_EQ(Text(), u"qxy");
    EXPECT_EQ(gOffered.calls, 2);
}

// A filter is asked about every confirmation, memory or not: what it claims never goes in past it, and what it lets
// pass goes in where the area was, with the text around it kept.
TEST_F(InputFixture, ConfirmedTextThatMemoryRunsShortForIsStillOfferedToTheFilter)
{
    constexpr std::size_t kMostAllocations = 2000;
    ASSERT_EQ(RUVSetDataFilter(fObject, RecordingFilter, kRUVFilterInputMethodMask), noErr);
    auto* engine = static_cast<CTSMDozazirudu*>(fObject->fDozazirudu);
    for (const Boolean claim : { true, false }) {
        SCOPED_TRACE(claim ? "claimed" : "let pass");
        SweepFailingAllocations(
            "a confirmation", kMostAllocations,
            [&](FailingRun& inRun) {
                ASSERT_EQ(Set(u"12"), noErr);
                RUVSetSelection(fObject, 1, 1);
                ASSERT_EQ(Compose(u"ab"), noErr);
                gOffered = {};
                gOffered.claim = claim;
                inRun.During([&] { return engine->FixActiveInputArea(); });
                // Text that is not confirmed yet is still the area's.
                const bool confirmed = !engine->IsInlineInputActive();
                EXPECT_EQ(Text(), confirmed && claim ? u"12" : u"1ab2") << "after " << inRun.Allowed();
                engine->CleanUpActiveHole();
            },
            FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    }
}

TEST_F(InputFixture, ComposedTextWhoseUndoIsWaitingIsNotTakenAsAlreadyConfirmed)
{
    ASSERT_EQ(Compose(u"ab"), noErr);
    auto* engine = static_cast<CTSMDozazirudu*>(fObject->fDozazirudu);
    ASSERT_TRUE(engine->IsInlineInputActive());
    // The session's undo command is to replace the area with the confirmed text, so that it can be undone.
    EXPECT_FALSE(engine->TakeOptimizationPath(reinterpret_cast<const UniChar*>(u"ab"), 0, 2));
    engine->DropInlineUndoCommand();
    EXPECT_TRUE(engine->TakeOptimizationPath(reinterpret_cast<const UniChar*>(u"ab"), 0, 2));
}

// Confirmed text that is already in place ends the confirmation with what the put-back selected: the area for the
// Unicode engine, the selection that the area held for the engine beneath it.
TEST_F(InputFixture, TextThatTheFilterLetsPassIsPutBackWithTheAreaOrTheCaretInItSelected)
{
    ASSERT_EQ(RUVSetDataFilter(fObject, RecordingFilter, kRUVFilterInputMethodMask), noErr);
    auto* engine = static_cast<CTSMDozazirudu*>(fObject->fDozazirudu);
    const struct {
        bool unicode;
        RUVOffset start, end;
    } cases[] = { { true, 0, 3 }, { false, 1, 1 } };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(u""), noErr);
        gOffered = {};
        NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
        Composition(update, u"xyz");
        const std::vector<UInt8> hilite = Ranges(2, { { 0, 6, kTSMHiliteRawText }, { 2, 2, kTSMHiliteCaretPosition } });
        SetEventParameter(update, kEventParamTextInputSendHiliteRng, typeTextRangeArray, hilite.size(), hilite.data());
        ASSERT_EQ(Send(update), noErr);
        RUVOffset start = 0, end = 0;
        RUVGetSelection(fObject, &start, &end);
        ASSERT_EQ(start, 1U);
        engine->DropInlineUndoCommand();
        const auto* fixed = reinterpret_cast<const UniChar*>(u"xyz");
        EXPECT_EQ(c.unicode ? engine->FixActiveInputAreaEvent(fixed, 3)
                            : engine->CTSMDozazirudu::FixActiveInputAreaEvent(fixed, 3),
            noErr);
        EXPECT_EQ(gOffered.text, u"xyz");
        EXPECT_EQ(Text(), u"xyz");
        EXPECT_FALSE(engine->IsInlineInputActive());
        RUVGetSelection(fObject, &start, &end);
        EXPECT_EQ(start, c.start) << c.unicode;
        EXPECT_EQ(end, c.end) << c.unicode;
    }
}

TEST_F(InputFixture, ASaveToAFileOrABundleConfirmsTheInlineInputFirstAndKeepsItsText)
{
    // A bundle holds a document with something embedded.
    RegisterEmbeddedRunPrototypes(kUsageImages);
    const struct {
        RUVDataType type;
        const char* name;
        RUVOffset end;
        RUVOffset readFrom;
        std::u16string_view read;
    } cases[] = { { 'TEXT', "composed.txt", 2, 0, u"abxy" }, { 'RTFD', "composed.rtfd", 3, 2, u"bxy" } };
    for (const auto& c : cases) {
        ASSERT_EQ(Set(u"ab"), noErr);
        if (c.type == 'RTFD') {
            ASSERT_EQ(RUVSetData(fObject, 'PNGf', kRedPNG, sizeof kRedPNG, 1, 1), noErr);
        }
        ASSERT_EQ(RUVSetSelection(fObject, c.end, c.end), noErr);
        ASSERT_EQ(Compose(u"xy"), noErr);
        ASSERT_TRUE(static_cast<CTSMDozazirudu*>(fObject->fDozazirudu)->IsInlineInputActive());
        const std::filesystem::path path = std::filesystem::canonical(TestFolder()) / c.name;
        if (c.type == 'RTFD')
            std::filesystem::create_directory(path);
        else
            std::ofstream { path };
        const KyURLRef url = KyURLCreateFromFileSystemRepresentation(nullptr,
            reinterpret_cast<const UInt8*>(path.c_str()), static_cast<KyIndex>(path.string().size()), c.type == 'RTFD');
        EXPECT_EQ(RUVSaveObjectToKyURLRef(fObject, c.type, url), noErr) << c.name;
        EXPECT_FALSE(static_cast<CTSMDozazirudu*>(fObject->fDozazirudu)->IsInlineInputActive()) << c.name;

        RUVObject read = nullptr;
        ASSERT_EQ(RUVCreateObject(nullptr, 0, &read), noErr);
        EXPECT_EQ(RUVSetDataFromKyURLRef(read, url, 0, 0), noErr) << c.name;
        EXPECT_EQ(RUVDataSize(read), (c.end + 2) * sizeof(UniChar)) << c.name;
        Handle text = nullptr;
        EXPECT_EQ(RUVGetData(read, c.readFrom, kRUVEndOffset, &text), noErr) << c.name;
        if (text != nullptr) {
            EXPECT_EQ(std::u16string_view(reinterpret_cast<const char16_t*>(*text), GetHandleSize(text) / 2), c.read);
        }
        DisposeHandle(text);
        RUVDeleteObject(read);
        KyRelease(url);
    }
}

TEST_F(InputFixture, TextConfirmedAtOnceIsOneChangeThatCanBeUndone)
{
    ASSERT_EQ(Set(u"ab"), noErr);
    RUVSetSelection(fObject, 2, 2);
    const ItemCount before = RUVGetChangeCount(fObject);
    // Thirty units for one key take the input method's road, all confirmed.
    const std::u16string thirty(30, u'k');
    EXPECT_EQ(TypeForKey(thirty, 'k'), noErr);
    EXPECT_EQ(Text(), u"ab" + thirty);
    EXPECT_TRUE(RUVCanUndo(fObject, nullptr));
    EXPECT_EQ(RUVGetChangeCount(fObject), before + 1);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"ab");

    // A session that opens and closes counts one change, and undoes as one.
    const ItemCount opened = RUVGetChangeCount(fObject);
    ASSERT_EQ(Compose(u"xy"), noErr);
    NewEvent fix(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
    const std::u16string_view fixed = u"XY";
    SetEventParameter(
        fix, kEventParamTextInputSendText, typeUnicodeText, fixed.size() * sizeof(char16_t), fixed.data());
    fix.With(kEventParamTextInputSendFixLen, typeLongInteger, SInt32 { -1 });
    EXPECT_EQ(Send(fix), noErr);
    EXPECT_EQ(Text(), u"abXY");
    EXPECT_EQ(RUVGetChangeCount(fObject), opened + 1);
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"ab");
}

TEST_F(InputFixture, AReturnTypedWithAutoIndentKeepsTheLinesIndentation)
{
    const RUVControlTag wrap = kRUVWordWrapStateTag, indent = kRUVAutoIndentStateTag;
    RUVControlData off {}, on {};
    off.uValue = kRUVNoAutoWrap;
    on.uValue = kRUVAutoIndentOn;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &wrap, &off), noErr);
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &indent, &on), noErr);
    ASSERT_EQ(Set(u" \tab"), noErr);
    RUVSetSelection(fObject, 4, 4);
    EXPECT_EQ(TypeForKey(u"\r", '\r'), noErr);
    EXPECT_EQ(TypeForKey(u"c", 'c'), noErr);
    EXPECT_EQ(Text(), u" \tab\r \tc");
}
