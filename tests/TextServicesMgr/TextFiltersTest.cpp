// The document's answers to an input method's text queries come back in the input method's encoding.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"
#include "Support/CallGuard.h"
#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

namespace {

// Drives the filters that stand between an input method and a document and checks the encoding
// each side sees. PreFilterTextInputEvent works on an event on its way to the document, completing
// a request or converting an update; PostFilterTextInputEvent converts the answer on its way back,
// so one event carries a whole exchange. Tests below the event level call the converting functions
// directly, often on an inline hole, whose text from the last update is what later offsets are
// mapped in. Tests that need another kind of input method replace the fixture's instance element
// or register a component of their own.
class TextFiltersTest : public InputMethodTest {
protected:
    // The caller owns the event and releases it. A failed creation is recorded without stopping
    // the test, and the result is then null.
    EventRef NewRequest(UInt32 inKind)
    {
        EventRef event = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, kEventClassTextInput, inKind, 0, kEventAttributeNone, &event), noErr);
        return event;
    }

    /// The input method's hole after an update that sent the text; null when the update failed.
    InlineHoleRec* HoleWithText(std::u16string_view inText)
    {
        // The length counts bytes, two for each UniChar, so a text of two characters gives 4. The
        // span borrows the view's memory, which has to last through the update.
        const std::span<const UInt8> bytes { reinterpret_cast<const UInt8*>(inText.data()),
            inText.size() * sizeof(UniChar) };
        if (DoTSMUpdateActiveInputArea(
                bytes, true, kInputMethodSide, 0, {}, 0, fInstance, kNoTextEncoding, kNoTextEncoding, true)
            != noErr)
            return nullptr;
        // The update returns a status and no hole, so the hole is looked up afterwards by the
        // instance that made it. The tests treat the pointer as borrowed and never free it.
        return FindInlineHoleByOwner(fInstance, 0);
    }

    static std::u16string UnicodeReply(EventRef inEvent)
    {
        UInt32 size = 0;
        if (GetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText, nullptr, 0, &size, nullptr)
            != noErr)
            return u"<none>";
        // The size is in bytes: "café" reports 8 and makes a string of 4 characters. A size of 0
        // makes an empty string.
        std::u16string text(size / sizeof(UniChar), u'\0');
        GetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText, nullptr, size, nullptr, text.data());
        return text;
    }
};

}

TEST_F(TextFiltersTest, TheSelectedTextOfALegacyDocumentReachesAUnicodeInputMethodInUnicode)
{
    EventRef request = NewRequest(kEventTextInputGetSelectedText);
    EXPECT_EQ(PreFilterTextInputEvent(request, fInstance), noErr);
    // The request was created without a script. The record read here was added by the pre filter
    // and tells the document which script its answer is taken to be in.
    ScriptLanguageRecord record {};
    EXPECT_EQ(GetEventParameter(request, kEventParamTextInputSendSLRec, typeIntlWritingCode, nullptr, sizeof(record),
                  nullptr, &record),
        noErr);
    EXPECT_EQ(record.fScript, smRoman);
    const char text[] = "caf\x8E";
    // The test plays the document and writes the answer straight into the request. The count of 4
    // leaves out the terminating null, which would otherwise become a fifth character.
    SetEventParameter(request, kEventParamTextInputReplyText, typeChar, 4, text);
    EXPECT_EQ(PostFilterTextInputEvent(request, fInstance), noErr);
    EXPECT_EQ(UnicodeReply(request), u"caf\u00E9");
    ReleaseEvent(request);

    // A document that answers with no text gives the input method an empty one.
    request = NewRequest(kEventTextInputGetSelectedText);
    // No reply was set and the pre filter was not run, so the post filter has to cope with the
    // missing parameter by itself.
    EXPECT_EQ(PostFilterTextInputEvent(request, fInstance), noErr);
    EXPECT_EQ(UnicodeReply(request), u"");
    ReleaseEvent(request);
}

TEST_F(TextFiltersTest, ADocumentsAnswerIsReadInTheLegacyEncodingThatTheRequestGivesAsALong)
{
    // The input method names the document's legacy encoding as a 32-bit number; 0xBE is a Cyrillic letter there,
    // another letter in the script's own encoding.
    constexpr SInt32 kCyrillicEncoding = 7;
    const char legacy[] = "\xBE";
    // Both kinds carry a reply text, so the encoding named in the request has to be honoured for
    // the two of them alike.
    for (const UInt32 kind :
        { UInt32 { kEventTextInputGetSelectedText }, UInt32 { kEventTextInputControlTextRegion } }) {
        EventRef request = NewRequest(kind);
        // The encoding is set before the pre filter runs and is applied to the reply by the post
        // filter, so it has to survive the trip on the same event.
        ASSERT_EQ(
            SetEventParameter(request, 'tssm', typeLongInteger, sizeof(kCyrillicEncoding), &kCyrillicEncoding), noErr);
        EXPECT_EQ(PreFilterTextInputEvent(request, fInstance), noErr);
        SetEventParameter(request, kEventParamTextInputReplyText, typeChar, 1, legacy);
        // The range covers the single byte of the reply. The text region kind is refused without a
        // range, as the next test shows, and the selected text kind accepts one.
        const TextRange range { 0, 1, 0 };
        SetEventParameter(request, kEventParamTextInputReplyTextRegionRange, typeTextRange, sizeof(range), &range);
        EXPECT_EQ(PostFilterTextInputEvent(request, fInstance), noErr) << kind;
        EXPECT_EQ(UnicodeReply(request), u"\u041E") << kind;
        ReleaseEvent(request);
    }
}

TEST_F(TextFiltersTest, ATextRegionRequestIsCompletedAndItsFourthKindMakesAHole)
{
    EventRef request = NewRequest(kEventTextInputControlTextRegion);
    EXPECT_EQ(PreFilterTextInputEvent(request, fInstance), noErr);
    UInt32 kind = 0;
    // The test set no kind, so the 1 read here is the default that the pre filter filled in.
    EXPECT_EQ(GetTextInputEventControlTextRegionRequest(request, &kind), noErr);
    EXPECT_EQ(kind, 1u);
    // Starting from false, the flag can become true only through the parameter that the pre filter
    // added.
    Boolean leadingEdge = false;
    EXPECT_EQ(GetEventParameter(request, kEventParamTextInputSendLeadingEdge, typeBoolean, nullptr, sizeof(leadingEdge),
                  nullptr, &leadingEdge),
        noErr);
    EXPECT_TRUE(leadingEdge);
    // Without the reply's range the answer is refused.
    EXPECT_NE(PostFilterTextInputEvent(request, fInstance), noErr);
    ReleaseEvent(request);

    request = NewRequest(kEventTextInputControlTextRegion);
    SetTextInputEventControlTextRegionRequest(request, 4);
    // For kind 4 the pre filter answers with an error and makes no hole yet. The hole comes from
    // the post filter, which returns noErr, so the second call is needed even though the first one
    // did not succeed.
    EXPECT_NE(PreFilterTextInputEvent(request, fInstance), noErr);
    EXPECT_EQ(FindInlineHoleByOwner(fInstance, 0), nullptr);
    EXPECT_EQ(PostFilterTextInputEvent(request, fInstance), noErr);
    // A fatal check, since the next line reads through the pointer.
    ASSERT_NE(FindInlineHoleByOwner(fInstance, 0), nullptr);
    EXPECT_EQ(FindInlineHoleByOwner(fInstance, 0)->fInlineHoleKind, HoleKind::TextRegion);
    ReleaseEvent(request);
}

TEST(KeyConvertersTest, TheProcessConvertersAreMadeOnceForAScriptAndRefusedForNone)
{
    TextToUnicodeInfo toUnicode = nullptr;
    UnicodeToTextInfo fromUnicode = nullptr;
    // These checks are fatal because the converters are used below, and a null one must not reach
    // the conversion.
    ASSERT_EQ(PrepTextToUnicodeConverter(smRoman, langEnglish, &toUnicode), noErr);
    ASSERT_EQ(PrepUnicodeToTextConverter(smRoman, langEnglish, &fromUnicode), noErr);
    ASSERT_NE(toUnicode, nullptr);
    ASSERT_NE(fromUnicode, nullptr);
    const UInt8 accented = 0x8E;
    UniChar unicode = 0;
    ByteCount read = 0;
    ByteCount length = 0;
    // One byte goes in and there is room for one UniChar, two bytes, to come out. No offsets are
    // asked for, hence the zero count and the null arrays.
    EXPECT_EQ(ConvertFromTextToUnicode(
                  toUnicode, 1, &accented, 0, 0, nullptr, nullptr, nullptr, sizeof(unicode), &read, &length, &unicode),
        noErr);
    EXPECT_EQ(unicode, u'\u00E9');
    TextToUnicodeInfo again = nullptr;
    EXPECT_EQ(PrepTextToUnicodeConverter(smRoman, langEnglish, &again), noErr);
    // The same pointer comes back for the same script, so the converter is shared within the
    // process. The test therefore does not dispose of it: that would take it away from the other
    // users.
    EXPECT_EQ(again, toUnicode);
    constexpr ScriptCode kNoSuchScript = 99;
    EXPECT_NE(PrepTextToUnicodeConverter(kNoSuchScript, 0, &again), noErr);
    // The variable still held the good converter before the refused call. Null shows that a
    // failure clears the output, so a caller cannot go on with a converter for another script.
    EXPECT_EQ(again, nullptr);
}

namespace {

/// The legacy codes of the text in the script; empty when it cannot be converted.
std::vector<UInt8> CodesOf(std::u16string_view inText, ScriptCode inScript)
{
    // Room for eight codes, which is plenty for the single characters that the tests convert. A
    // longer text would not fit.
    UInt8 codes[8] {};
    UInt32 count = 0;
    const auto* unicode = reinterpret_cast<const UniChar*>(inText.data());
    // The language is the script's own, read from its variables, so callers name the script alone.
    // The text's length is passed in bytes: 2 for one character.
    if (GetCharCodesFromUnicode(inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)), 0,
            static_cast<UInt32>(inText.size() * sizeof(UniChar)), unicode, sizeof(codes), &count, codes)
        != noErr)
        return {};
    return { codes, codes + count };
}

// The text that the codes stand for in the script. The status is not looked at: a failure sets the
// byte count to 0, as the test below checks, and so gives an empty string.
std::u16string TextOf(std::vector<UInt8> inCodes, ScriptCode inScript)
{
    // The call is given no size for this buffer, so the codes passed have to be few enough for
    // sixteen characters. The tests pass one.
    UniChar unicode[16] {};
    UInt32 byteCount = 0;
    GetUnicodeFromCharCodes(inCodes.data(), static_cast<UInt32>(inCodes.size()), inScript,
        static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)), 0, &byteCount, unicode, false);
    // The count is in bytes, so a count of 2 ends the string after one character.
    return { unicode, unicode + byteCount / sizeof(UniChar) };
}

}

TEST(KeyConvertersTest, ThePairFollowsTheScriptThereAndBackAndAFailureLeavesItUsable)
{
    const std::vector<UInt8> romanAcute { 0x8E };
    const std::vector<UInt8> greekAlpha { 0xE1 };
    // The order of the scripts matters: Roman, Greek, then Roman again in each direction. A pair
    // that stayed with an earlier script would fail here, because 0x8E and 0xE1 mean other
    // characters in the other script.
    EXPECT_EQ(CodesOf(u"\u00E9", smRoman), romanAcute);
    EXPECT_EQ(CodesOf(u"\u03B1", smGreek), greekAlpha);
    EXPECT_EQ(TextOf(greekAlpha, smGreek), u"\u03B1");
    EXPECT_EQ(CodesOf(u"\u00E9", smRoman), romanAcute);
    EXPECT_EQ(TextOf(romanAcute, smRoman), u"\u00E9");

    // A script without an encoding makes nothing of the pair, and the next request is served.
    constexpr ScriptCode kNoSuchScript = 99;
    UnicodeToTextInfo converter = nullptr;
    EXPECT_NE(PrepUnicodeToTextConverter(kNoSuchScript, 0, &converter), noErr);
    EXPECT_EQ(converter, nullptr);
    // Greek and Roman are both asked for after the refusal, so the pair has to be set up afresh
    // and then switched once more.
    EXPECT_EQ(CodesOf(u"\u03B1", smGreek), greekAlpha);
    EXPECT_EQ(CodesOf(u"\u00E9", smRoman), romanAcute);

    // Codes that cannot be converted give no text; the override answers noErr for a failure of either step.
    const struct {
        ScriptCode script;
        UInt8 code;
    } failures[] = { { kNoSuchScript, 'a' }, { smJapanese, 0x81 } };
    // The two rows fail at different steps. The first script has no encoding, so there is no
    // converter to be had; the second has one, but 0x81 alone is just the first half of a two-byte
    // Japanese character and the conversion itself fails.
    for (const auto& failure : failures) {
        for (const Boolean overrideError : { false, true }) {
            UniChar unicode[16] {};
            // Starts at a value that no result here has, so the 0 expected below must have been
            // written by the call.
            UInt32 byteCount = 99;
            const OSStatus status =
                GetUnicodeFromCharCodes(&failure.code, 1, failure.script, 0, 0, &byteCount, unicode, overrideError);
            // The status is noErr exactly when the override is on. The byte count is 0 either way,
            // so with the override it is the count, not the status, that tells a caller there is
            // no text.
            EXPECT_EQ(status == noErr, overrideError) << failure.script << " override " << int(overrideError);
            EXPECT_EQ(byteCount, 0U) << failure.script;
        }
    }
}

TEST_F(TextFiltersTest, AnUpdateForALegacyDocumentHasItsTextAndEveryOffsetConverted)
{
    // The input method counts offsets in bytes of UTF-16, so character n begins at 2n.
    constexpr SInt32 kBytes = sizeof(UniChar);
    const std::u16string text = u"\u00E9t\u00E9";
    // The record has a header followed by as many ranges as its count says, so the size is taken
    // up to the first range and the three ranges are added to it.
    std::vector<UInt8> hilite(offsetof(TextRangeArray, fRange) + 3 * sizeof(TextRange));
    auto* ranges = reinterpret_cast<TextRangeArray*>(hilite.data());
    ranges->fNumOfRanges = 3;
    ranges->fRange[0] = { 0, kBytes, kTSMHiliteConvertedText };
    ranges->fRange[1] = { kBytes, 3 * kBytes, kTSMHiliteRawText };
    // The caret is an empty range at the very end, 6 to 6 in a text of 6 bytes. The end of the
    // text is a valid offset and has to be mapped to 3, not refused.
    ranges->fRange[2] = { 3 * kBytes, 3 * kBytes, kTSMHiliteCaretPosition };
    std::vector<UInt8> clauses(offsetof(OffsetArray, fOffset) + 2 * sizeof(SInt32));
    auto* offsets = reinterpret_cast<OffsetArray*>(clauses.data());
    offsets->fNumOfOffsets = 2;
    offsets->fOffset[0] = 0;
    // A clause boundary after two characters: byte 4 before the conversion, byte 2 after it.
    offsets->fOffset[1] = 2 * kBytes;
    const SInt32 fix = kBytes;
    EventRef event = NewRequest(kEventTextInputUpdateActiveInputArea);
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText,
        static_cast<UInt32>(text.size() * sizeof(UniChar)), text.data());
    SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(fix), &fix);
    SetEventParameter(event, kEventParamTextInputSendHiliteRng, typeTextRangeArray, static_cast<UInt32>(hilite.size()),
        hilite.data());
    SetEventParameter(
        event, kEventParamTextInputSendClauseRng, typeOffsetArray, static_cast<UInt32>(clauses.size()), clauses.data());
    // The parameters are replaced on the event itself, and all of them have to change together:
    // new text with old offsets would put ranges past its end.
    ASSERT_EQ(PreFilterTextInputEvent(event, fInstance), noErr);

    // One byte a character in the document's encoding: each offset is now counted in those bytes.
    char converted[8] {};
    UInt32 size = 0;
    GetEventParameter(event, kEventParamTextInputSendText, typeChar, nullptr, sizeof(converted), &size, converted);
    // The string is built from the reported size, so a stray byte after the text would show up in
    // the comparison.
    EXPECT_EQ(std::string(converted, size), "\x8Et\x8E");
    SInt32 fixAfter = 0;
    GetEventParameter(
        event, kEventParamTextInputSendFixLen, typeLongInteger, nullptr, sizeof(fixAfter), nullptr, &fixAfter);
    EXPECT_EQ(fixAfter, 1);
    // The number of ranges does not change in the conversion, just their values, so the buffer
    // that was sent is large enough to read them back.
    GetEventParameter(event, kEventParamTextInputSendHiliteRng, typeTextRangeArray, nullptr,
        static_cast<UInt32>(hilite.size()), nullptr, hilite.data());
    ranges = reinterpret_cast<TextRangeArray*>(hilite.data());
    const std::vector<std::pair<SInt32, SInt32>> expected { { 0, 1 }, { 1, 3 }, { 3, 3 } };
    for (size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(std::make_pair(ranges->fRange[index].fStart, ranges->fRange[index].fEnd), expected[index]) << index;
    GetEventParameter(event, kEventParamTextInputSendClauseRng, typeOffsetArray, nullptr,
        static_cast<UInt32>(clauses.size()), nullptr, clauses.data());
    offsets = reinterpret_cast<OffsetArray*>(clauses.data());
    EXPECT_EQ(offsets->fOffset[0], 0);
    EXPECT_EQ(offsets->fOffset[1], 2);
    ReleaseEvent(event);
}

TEST_F(TextFiltersTest, AConverterFailureIsReturnedWithTheConvertersStatusAndHandsNoTextOut)
{
    // A legacy input method in a Unicode document: each of its texts goes through a converter.
    const TSMDocumentID unicodeDocument = NewDocument({ kTSMDocumentUnicodePropertyTag });
    // The element is counted per opening: each change replaces the one opening, so that tear-down leaves none.
    const auto useLegacyMethod = [&](ScriptCode inScript) {
        RemoveComponentInstanceElem(fInstance);
        const ScriptLanguageRecord record { inScript, LangCode(inScript == smJapanese ? langJapanese : langEnglish) };
        // A fatal check inside a lambda leaves the lambda and not the test, so a failure here is
        // recorded and the test goes on.
        ASSERT_EQ(SetComponentInstanceElemInfo(fInstance, fService.GetComponent(), record, TextServiceTextType::Legacy,
                      unicodeDocument, kKeyboardInputMethodClass),
            noErr);
    };

    // The application's text holds a character that the input method's script cannot write.
    useLegacyMethod(smRoman);
    // The first character could be converted and the second could not. The call must not hand out
    // the first one alone.
    const std::u16string unmappable = u"a\u4E2D";
    // Filled beforehand, so that finding it empty shows that the failing call cleared it.
    std::vector<UInt8> out { 1, 2, 3 };
    EXPECT_EQ(CvtGetRgnFromAppToIMEncodings({ reinterpret_cast<const UInt8*>(unmappable.data()), 2 * sizeof(UniChar) },
                  out, fInstance, kNoTextEncoding, kTextEncodingUnicodeDefault, nullptr),
        kTECUnmappableElementErr);
    EXPECT_TRUE(out.empty());
    const std::u16string mappable = u"caf\u00E9";
    // A good text straight after the failure shows that nothing of the failed one is left in the
    // way: four characters give four bytes.
    EXPECT_EQ(CvtGetRgnFromAppToIMEncodings({ reinterpret_cast<const UInt8*>(mappable.data()), 4 * sizeof(UniChar) },
                  out, fInstance, kNoTextEncoding, kTextEncodingUnicodeDefault, nullptr),
        noErr);
    EXPECT_EQ(std::string(out.begin(), out.end()), "caf\x8E");

    // The input method's update ends inside a two-byte character.
    useLegacyMethod(smJapanese);
    InlineHoleRec hole;
    // A hole made by hand has to be given converters for the instance before it can take an
    // update. The element is looked up again because the lambda has just replaced it.
    ASSERT_EQ(
        SetUpHoleConverters(hole, *FindComponentInstanceElem(fInstance), kNoTextEncoding, kTextEncodingUnicodeDefault),
        noErr);
    // In the Japanese encoding 0x82 opens a two-byte character, and its second byte is absent.
    static constexpr UInt8 kCutCharacter[] = { 'a', 0x82 };
    SInt32 fixLength = 0;
    ScriptLanguageRecord script {};
    // The output still holds the four bytes of the earlier success, so the check for emptiness
    // again proves that the failure cleared it. The whole 'a' before the cut is not handed out
    // either.
    EXPECT_EQ(CvtUpdateFromIMToAppEncodings(kCutCharacter, true, out, fixLength, script, {}, hole), kTECPartialCharErr);
    EXPECT_TRUE(out.empty());
}

TEST_F(TextFiltersTest, AnUpdateWithoutTextLeavesNoTextForOffsetsToBeMappedIn)
{
    InlineHoleRec* hole = HoleWithText(u"\u00E9\u00E9");
    ASSERT_NE(hole, nullptr);
    SInt32 offset = 2 * sizeof(UniChar);
    // Each two-byte character is one byte in the document's encoding.
    EXPECT_EQ(CvtGetO2PFromIMToAppEncodings(offset, *hole), noErr);
    EXPECT_EQ(offset, 2);

    // The hole found above stays in use after this update, which replaces its text with none.
    ASSERT_EQ(DoTSMUpdateActiveInputArea(
                  {}, false, kInputMethodSide, 0, {}, 0, fInstance, kNoTextEncoding, kNoTextEncoding, false),
        noErr);
    // Set anew, since the mapping above overwrote it with 2. Were the old text still kept, 4 would
    // map to 2 once more instead of being refused.
    offset = 2 * sizeof(UniChar);
    EXPECT_EQ(CvtGetO2PFromIMToAppEncodings(offset, *hole), paramErr) << "the offset lies past the empty text";
    EXPECT_EQ(offset, 2 * SInt32(sizeof(UniChar)));
}

TEST_F(TextFiltersTest, AnOffsetIntoTextThatTheDocumentsEncodingCannotHoldIsRefusedWithTheConvertersStatus)
{
    // The update succeeds although the document's encoding lacks the second character. The failure
    // comes up later, when an offset has to be mapped.
    InlineHoleRec* hole = HoleWithText(u"a\u4E2D");
    ASSERT_NE(hole, nullptr);
    SInt32 offset = sizeof(UniChar);
    // Offset 2 lies just behind the 'a', which could be converted. The mapping is refused all the
    // same, because the text as a whole cannot be.
    EXPECT_EQ(CvtGetO2PFromIMToAppEncodings(offset, *hole), kTECUnmappableElementErr);
    EXPECT_EQ(offset, SInt32(sizeof(UniChar))) << "an offset that could not be mapped is left as it was";
}

// Memory too short to map an offset, or to convert the document's text, fails the request: what the other side got
// would be in the wrong encoding, and taken for one in its own.
TEST_F(TextFiltersTest, AnOffsetOrATextThatMemoryIsTooShortToConvertFailsTheRequestInsteadOfGoingOnUnconverted)
{
    constexpr std::size_t kMostAllowed = 400;
    FailingAllocations::LoadTheUnwinder();
    // The offset is mapped in the text of this hole, so the hole has to exist before the sweep
    // begins.
    ASSERT_NE(HoleWithText(u"\u00E9\u00E9"), nullptr);
    // The filters run inside the exported call, whose catch answers what throws.
    const auto filtered = [&](auto inFilter, EventRef inRequest) {
        // An allocation failure may come out of the filter as an exception. The guard turns it
        // into memFullErr, so a run ends with a status whichever way the failure travels.
        return CallGuarded(
            "the filter", [&] { return inFilter(inRequest, fInstance); }, OSStatus { memFullErr });
    };
    // Set once some run fails and kept from then on. If it were still false after the sweep, the
    // shortage would have missed the code under test and the passing runs would prove nothing.
    bool failed = false;
    SweepFailingAllocations("mapping an offset", kMostAllowed, [&](FailingRun& ioRun) {
        EventRef request = NewRequest(kEventTextInputOffsetToPos);
        const SInt32 sent = 2 * sizeof(UniChar);
        SetEventParameter(request, kEventParamTextInputSendTextOffset, typeLongInteger, sizeof(sent), &sent);
        // The request is built before this call and read after it, so that the filter alone meets
        // the shortage.
        const OSStatus status = ioRun.During([&] { return filtered(PreFilterTextInputEvent, request); });
        SInt32 offset = -1;
        GetEventParameter(
            request, kEventParamTextInputSendTextOffset, typeLongInteger, nullptr, sizeof(offset), nullptr, &offset);
        ReleaseEvent(request);
        failed = failed || status != noErr;
        // A run may succeed or fail, but success requires the converted offset. The 4 that was
        // sent, returned with noErr, is the outcome this test rules out.
        if (status == noErr)
            EXPECT_EQ(offset, 2) << "the offset goes on unconverted after " << ioRun.Allowed();
        else
            EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
    });
    EXPECT_TRUE(failed) << "no shortage reached the mapping";

    // Both sweeps share the flag. Without the reset, a failure in the first would hide a second
    // sweep that never failed.
    failed = false;
    SweepFailingAllocations("converting the selected text", kMostAllowed, [&](FailingRun& ioRun) {
        EventRef request = NewRequest(kEventTextInputGetSelectedText);
        const char text[] = "caf\x8E";
        SetEventParameter(request, kEventParamTextInputReplyText, typeChar, 4, text);
        const OSStatus status = ioRun.During([&] { return filtered(PostFilterTextInputEvent, request); });
        // Read before the event is released and outside the shortage, so the reading itself is not
        // made to fail.
        const std::u16string reply = UnicodeReply(request);
        ReleaseEvent(request);
        failed = failed || status != noErr;
        if (status == noErr)
            EXPECT_EQ(reply, u"caf\u00E9") << "the text goes on unconverted after " << ioRun.Allowed();
        else
            EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
    });
    EXPECT_TRUE(failed) << "no shortage reached the conversion";
}

TEST_F(TextFiltersTest, AnUpdateWhoseOffsetTableCannotGrowAnswersTheMemoryErrorNotABadClause)
{
    constexpr std::size_t kMostAllowed = 50;
    FailingAllocations::LoadTheUnwinder();
    static constexpr UInt8 kText[] = { 'a', 'b', 'c', 'd' };
    std::vector<UInt8> clauses(offsetof(OffsetArray, fOffset) + 3 * sizeof(SInt32));
    auto* offsets = reinterpret_cast<OffsetArray*>(clauses.data());
    // The clauses are ascending and end exactly at the text's 4 bytes, so they are valid, and a
    // complaint about them could only be a memory failure wrongly reported.
    offsets->fNumOfOffsets = 3;
    offsets->fOffset[0] = 0;
    offsets->fOffset[1] = 2;
    offsets->fOffset[2] = 4;
    UpdateRanges ranges;
    // The ranges point at the vector and do not copy it, so it has to outlive the sweep.
    ranges.clauses = &clauses;
    bool failed = false;
    SweepFailingAllocations("entering the clauses", kMostAllowed, [&](FailingRun& ioRun) {
        // A fresh hole and output for each run: tables that had already grown in an earlier run
        // could need no further memory, and the shortage would go unnoticed.
        InlineHoleRec hole;
        std::vector<UInt8> out;
        SInt32 fixLength = -1;
        ScriptLanguageRecord script {};
        const OSStatus status = ioRun.During([&] {
            return CallGuarded(
                "the update",
                [&] { return CvtUpdateFromIMToAppEncodings(kText, true, out, fixLength, script, ranges, hole); },
                OSStatus { memFullErr });
        });
        failed = failed || status != noErr;
        // Any third status fails the test, including one that blames the clauses.
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << ioRun.Allowed();
    });
    EXPECT_TRUE(failed) << "no shortage reached the offset table";
}

namespace {

// The version that the entry point below reports. It is set before each component is opened, and a
// static variable serves because the entry point is a plain function that captures nothing.
SInt32 sAnsweredVersion = 0;

// Answers the version request and returns noErr to all other selectors, which is enough for the
// component to be opened and closed. It keeps no storage of its own.
ComponentResult VersionedInputMethodEntry(ComponentParameters* inParams, Handle)
{
    return inParams->what == kComponentVersionSelect ? sAnsweredVersion : noErr;
}

}

TEST_F(TextFiltersTest, OneOlderInputMethodGetsNoEmptySelectedText)
{
    const struct {
        // The first row alone is denied the empty text. The second differs from it by one in the
        // version, and the third has a lower version but another manufacturer, so neither a low
        // version nor the manufacturer is enough by itself.
        OSType manufacturer;
        SInt32 version;
        OSStatus expected;
    } cases[] = {
        { 'EGB2', 0x000D0000, eventParameterNotFoundErr },
        { 'EGB2', 0x000D0001, noErr },
        { 'test', 0x000C0000, noErr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        sAnsweredVersion = c.version;
        const ComponentDescription description { kTextServiceComponentType, kKeyboardInputMethodClass, c.manufacturer,
            0, 0 };
        const Component component =
            RegisterComponent(&description, VersionedInputMethodEntry, 0, nullptr, nullptr, nullptr);
        const ComponentInstance instance = OpenComponent(component);
        ASSERT_EQ(SetComponentInstanceElemInfo(instance, component, { smRoman, langEnglish },
                      TextServiceTextType::UnicodePrimary, fDocument, kKeyboardInputMethodClass),
            noErr);
        // The document either gives no reply at all or one of length zero. Both count as no text
        // and have to get the same status.
        for (const bool withEmptyText : { false, true }) {
            EventRef request = NewRequest(kEventTextInputGetSelectedText);
            if (withEmptyText)
                SetEventParameter(request, kEventParamTextInputReplyText, typeChar, 0, "");
            EXPECT_EQ(PostFilterTextInputEvent(request, instance), c.expected);
            // When the filter answers with the error it adds no reply. A zero-length one that the
            // document had set can still be read as an empty string, and otherwise there is none.
            EXPECT_EQ(UnicodeReply(request), c.expected == noErr || withEmptyText ? u"" : u"<none>");
            ReleaseEvent(request);
        }
        // Taken down in the reverse order of the making: the element goes while the instance is
        // still open, and the instance is closed before its component is unregistered.
        RemoveComponentInstanceElem(instance);
        CloseComponent(instance);
        UnregisterComponent(component);
    }
}

TEST_F(TextFiltersTest, ALegacyInputMethodsConfirmedTextGoesThroughTheApplicationsFilterInUnicode)
{
    ASSERT_EQ(ActivateTSMDocument(fDocument), noErr);
    // The same input method, now sending legacy text.
    RemoveComponentInstanceElem(fInstance);
    ASSERT_EQ(SetComponentInstanceElemInfo(fInstance, fService.GetComponent(), { smRoman, langEnglish },
                  TextServiceTextType::Legacy, fDocument, kKeyboardInputMethodClass),
        noErr);
    std::vector<std::u16string> filtered;
    // This handler stands for the application's filter. It notes the text it is given and answers
    // with a longer one, so that the fixed length has to change as well.
    InstallHandler(
        GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputFilterText }, [&](EventRef inEvent) {
            filtered.push_back(SentText(inEvent));
            const std::u16string replacement = u"\u00FCx";
            SetEventParameter(inEvent, kEventParamTextInputReplyText, typeUnicodeText,
                static_cast<UInt32>(replacement.size() * sizeof(UniChar)), replacement.data());
            return OSStatus { noErr };
        });
    EventRef event = NewRequest(kEventTextInputUpdateActiveInputArea);
    // The literal is split because b is a hexadecimal digit: written as one, the escape would take
    // it in and no longer mean the byte 0x8E.
    SetEventParameter(event, kEventParamTextInputSendText, typeChar, 2,
        "\x8E"
        "b");
    // One byte of the two is confirmed, so the filter is to see the first character, and the 'b'
    // has to stay behind it untouched.
    const SInt32 fix = 1;
    SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(fix), &fix);
    ASSERT_EQ(PreFilterTextInputEvent(event, fInstance), noErr);
    EXPECT_EQ(filtered, (std::vector<std::u16string> { u"\u00E9" }));
    char text[8] {};
    UInt32 size = 0;
    GetEventParameter(event, kEventParamTextInputSendText, typeChar, nullptr, sizeof(text), &size, text);
    // The replacement's two characters become one byte each in the document's encoding, and the
    // unconfirmed 'b' follows them.
    EXPECT_EQ(std::string(text, size),
        "\x9F"
        "xb");
    SInt32 fixAfter = 0;
    GetEventParameter(
        event, kEventParamTextInputSendFixLen, typeLongInteger, nullptr, sizeof(fixAfter), nullptr, &fixAfter);
    // The confirmed part grew from one byte to two. Had the length stayed 1, the 'x' would count
    // as unconfirmed.
    EXPECT_EQ(fixAfter, 2);
    ReleaseEvent(event);
    DeactivateTSMDocument(fDocument);
}

TEST_F(TextFiltersTest, ARequestWithoutASenderIsFilteredForAUnicodeReader)
{
    ASSERT_EQ(ActivateTSMDocument(fDocument), noErr);
    bool hadScript = false;
    // This handler plays the document: it notes whether the request arrives with a script record
    // and answers in one-byte text.
    InstallHandler(
        GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputGetSelectedText }, [&](EventRef inEvent) {
            ScriptLanguageRecord record {};
            hadScript = GetEventParameter(inEvent, kEventParamTextInputSendSLRec, typeIntlWritingCode, nullptr,
                            sizeof(record), nullptr, &record)
                == noErr;
            SetEventParameter(inEvent, kEventParamTextInputReplyText, typeChar, 4, "caf\x8E");
            return OSStatus { noErr };
        });
    EventRef request = NewRequest(kEventTextInputGetSelectedText);
    // No input method is named, yet the request goes through both filters: the record is there
    // when the handler runs, and the reply is converted by the time the call returns.
    EXPECT_EQ(SendTextInputEvent(request), noErr);
    EXPECT_TRUE(hadScript);
    EventParamType type = 0;
    // The wildcard reports the type that is stored. Asking for Unicode text would not settle it,
    // since the reply might then be converted in the reading.
    EXPECT_EQ(
        GetEventParameter(request, kEventParamTextInputReplyText, typeWildCard, &type, 0, nullptr, nullptr), noErr);
    EXPECT_EQ(type, typeUnicodeText);
    EXPECT_EQ(UnicodeReply(request), u"caf\u00E9");
    ReleaseEvent(request);
    DeactivateTSMDocument(fDocument);
}

// Three two-byte characters become three one-byte ones: a pin that reaches past the text is clamped into it before
// it is mapped, a highlight end that does so is left as it is, a start of 0 stays 0 and an open fix length stays open.
TEST_F(TextFiltersTest, OffsetsPastTheTextAreClampedForThePinAndLeftAloneForAHighlight)
{
    InlineHoleRec* hole = HoleWithText(u"\u00E9\u00E9\u00E9");
    ASSERT_NE(hole, nullptr);
    const std::u16string text = u"\u00E9t\u00E9";
    const std::span<const UInt8> bytes { reinterpret_cast<const UInt8*>(text.data()), text.size() * sizeof(UniChar) };
    std::vector<UInt8> hilite(offsetof(TextRangeArray, fRange) + 3 * sizeof(TextRange));
    auto* ranges = reinterpret_cast<TextRangeArray*>(hilite.data());
    ranges->fNumOfRanges = 3;
    // The text is 6 bytes long and becomes 3. The first range, 2 to 6, turns into 1 to 3; in the
    // last one the start 4 becomes 2, while the end 8 lies past the text and stays 8.
    ranges->fRange[0] = { 2, 6, kTSMHiliteRawText };
    ranges->fRange[1] = { 0, 6, kTSMHiliteConvertedText };
    ranges->fRange[2] = { 4, 8, kTSMHiliteSelectedRawText };
    // The end 9 is first brought back to the text's 6 bytes and then mapped to 3; the start 2
    // becomes 1.
    TextRange pin { 2, 9, 0 };
    // The length of -1 marks an update with no fixed length given. It is no offset and must come
    // through without being mapped.
    SInt32 fixLength = -1;
    ScriptLanguageRecord script {};
    std::vector<UInt8> converted;
    ASSERT_EQ(CvtUpdateFromIMToAppEncodings(
                  bytes, true, converted, fixLength, script, { nullptr, &hilite, nullptr, &pin }, *hole),
        noErr);
    EXPECT_EQ(std::string(converted.begin(), converted.end()), "\x8Et\x8E");
    EXPECT_EQ(fixLength, -1);
    ranges = reinterpret_cast<TextRangeArray*>(hilite.data());
    const std::vector<std::pair<SInt32, SInt32>> expected { { 1, 3 }, { 0, 3 }, { 2, 8 } };
    for (size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(std::make_pair(ranges->fRange[index].fStart, ranges->fRange[index].fEnd), expected[index]) << index;
    EXPECT_EQ(std::make_pair(pin.fStart, pin.fEnd), std::make_pair(1, 3));

    SInt32 offset = 0;
    EXPECT_EQ(CvtGetO2PFromIMToAppEncodings(offset, *hole), noErr);
    EXPECT_EQ(offset, 0);
}
