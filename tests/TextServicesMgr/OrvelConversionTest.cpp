// Requests of text services reach documents that take only inter-application events in that form, and their
// answers come back into the text input events.

#include "TextServicesMgr/Fixtures.h"

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/TSMInternal.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

namespace {

// What a handler saw of the event it was given, left here for the test body, since a handler
// returns nothing but an error code. The keywords stand in the order in which they were looked
// for, and the two maps hold the type and the size under each keyword found.
OvEventID gReceivedID = 0;
std::vector<OvKeyword> gReceivedKeywords;
std::map<OvKeyword, DescType> gTypes;
std::map<OvKeyword, Size> gSizes;

// Looks for each listed keyword and notes those present, so the recorded order is that of the list
// and not that of the parameters in the event. An absent keyword leaves no entry. Entries are
// appended, so a second event within one test would repeat them and fail a comparison with an
// exact list.
void Record(const OrvelEvent* inEvent, std::initializer_list<OvKeyword> inKeywords)
{
    OvGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &gReceivedID, sizeof(gReceivedID), nullptr);
    for (const OvKeyword keyword : inKeywords) {
        DescType type = 0;
        Size size = 0;
        // Asks for the type and size without reading the data, so no buffer has to fit the
        // parameter.
        if (OvSizeOfParam(inEvent, keyword, &type, &size) == noErr) {
            gReceivedKeywords.push_back(keyword);
            gTypes[keyword] = type;
            gSizes[keyword] = size;
        }
    }
}

// Accepts the text as a document would: noErr with the reply left untouched.
OSErr UnicodeTextHandler(const OrvelEvent* inEvent, OrvelEvent*, PxRefCon)
{
    Record(inEvent, { 'srvi', 'refc', 'sclg', 'kdat', 'tevr', 'tevt' });
    return noErr;
}

// Answers with two UTF-16 units, four bytes without a terminator, and with 7 as the hole's number,
// values that the test can recognise once they come back as event parameters.
OSErr GetTextHandler(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon)
{
    Record(inEvent, { 'srvi', 'refc', 'klef', 'sclg' });
    OvPutParamPtr(ioReply, 'kdat', typeUnicodeText, u"hi", 4);
    const UInt32 holeID = 7;
    OvPutParamPtr(ioReply, 'ihid', typeUInt32, &holeID, sizeof(holeID));
    return noErr;
}

class OrvelConversionTest : public TextServicesTest {
protected:
    // The records are globals that outlive the fixture, which is made anew for each test, so the
    // ID and the keywords are reset before the handlers can write to them.
    OrvelConversionTest()
    {
        gReceivedID = 0;
        gReceivedKeywords.clear();
        OvInstallEventHandler('tsvc', 'unim', UnicodeTextHandler, 0, false);
        OvInstallEventHandler('tsvc', 'gtxt', GetTextHandler, 0, false);
    }
    // Takes the handlers out again so that tests on the plain fixture do not meet them. Removal
    // names the class and ID but no handler, which also covers the 'gtxt' handler that the last
    // test puts in place of the fixture's and does not remove itself.
    ~OrvelConversionTest() override
    {
        OvRemoveEventHandler('tsvc', 'unim', nullptr, false);
        OvRemoveEventHandler('tsvc', 'gtxt', nullptr, false);
    }

    Desk fDesk;
};

}

TEST_F(OrvelConversionTest, ADocumentOfInterApplicationEventsReceivesTypedTextWithItsKeyEvent)
{
    const TSMDocumentID document = NewDocument({ kTSMDocumentInterAppUnicodePropertyTag });
    // The document is activated inside the desk's sequence, after the wait and ahead of the key,
    // because the typed text has to find it active.
    fDesk.Wait(0.5).Then([&] { EXPECT_EQ(ActivateTSMDocument(document), noErr); }).Type("a").Run();
    EXPECT_EQ(gReceivedID, 'unim');
    // The whole list is compared, so a parameter lost in the conversion fails here as surely as a
    // second delivery of the same text, which would double the entries.
    EXPECT_EQ(gReceivedKeywords, (std::vector<OvKeyword> { 'srvi', 'refc', 'sclg', 'kdat', 'tevr', 'tevt' }));
    EXPECT_EQ(gTypes['kdat'], typeUnicodeText);
    // The sizes are checked against the C types because a handler reads these parameters straight
    // into variables of those types.
    EXPECT_EQ(gSizes['srvi'], static_cast<Size>(sizeof(ComponentInstance)));
    EXPECT_EQ(gSizes['refc'], static_cast<Size>(sizeof(PxRefCon)));
    EXPECT_EQ(gSizes['tevt'], static_cast<Size>(sizeof(EventRecord)));
}

TEST_F(OrvelConversionTest, ARequestThatNoHandlerTakesIsAnsweredByTheInterApplicationHandler)
{
    EventRef event = nullptr;
    // No document is made for this request: the event goes straight to the dispatcher, and with no
    // text input handler installed by the test it ends at the 'gtxt' handler of the fixture.
    ASSERT_EQ(CreateTextInputEvent(kEventTextInputGetSelectedText, 0, &event), noErr);
    const ComponentInstance instance = nullptr;
    const PxRefCon refCon = 5;
    const Boolean leading = true;
    SetEventParameter(
        event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(instance), &instance);
    SetEventParameter(event, kEventParamTextInputSendRefCon, typeLongInteger, sizeof(refCon), &refCon);
    SetEventParameter(event, kEventParamTextInputSendLeadingEdge, typeBoolean, sizeof(leading), &leading);
    EXPECT_EQ(SendEventToEventTarget(event, GetEventDispatcherTarget()), noErr);
    EXPECT_EQ(gReceivedID, 'gtxt');
    // The three parameters set above arrive under their inter-application keywords. The handler
    // also looks for 'sclg', but the request was given no script, so none is recorded.
    EXPECT_EQ(gReceivedKeywords, (std::vector<OvKeyword> { 'srvi', 'refc', 'klef' }));
    UInt32 holeID = 0;
    char16_t text[2] {};
    // The reply is read from the very event that was sent: the answer has been written back into
    // it.
    EXPECT_EQ(GetEventParameter(
                  event, kEventParamTextInputReplyInlineHoleID, typeUInt32, nullptr, sizeof(holeID), nullptr, &holeID),
        noErr);
    // The result is not compared here, but the buffer starts zeroed, so a read that failed would
    // leave two zero units and fail the comparison with "hi" below.
    GetEventParameter(event, kEventParamTextInputReplyText, typeUnicodeText, nullptr, sizeof(text), nullptr, text);
    EXPECT_EQ(holeID, 7u);
    // The text has no terminator, so the string is built from an explicit length of two units.
    EXPECT_EQ(std::u16string(text, 2), u"hi");
    ReleaseEvent(event);
}

// Runs on the plain fixture on purpose of its result: the derived one installs a 'unim' handler,
// which would take the text.
TEST_F(TextServicesTest, TextThatADocumentOfInterApplicationEventsDoesNotTakeIsNotHandled)
{
    const TSMDocumentID document = NewDocument({ kTSMDocumentInterAppUnicodePropertyTag });
    EventRef key = nullptr;
    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 'a', 0, 0, &key), noErr);
    const UniChar text[] = { u'a' };
    // The length is given in bytes, here 2 for the one UniChar. The answer must be
    // eventNotHandledErr, which tells the caller that nobody took the text, as opposed to a
    // handler that took it and failed.
    EXPECT_EQ(
        SendUnicodeTextOvToUnicodeDoc(document, smRoman, sizeof(text), text, 0, nullptr, key), eventNotHandledErr);
    ReleaseEvent(key);
}

TEST_F(TextServicesTest, ADocumentOfInterApplicationEventsThatRefusesAnOffsetStillGivesItsPositionBack)
{
    // Both constants are static so that the lambda below can use them, even by address, without a
    // capture; a lambda with captures would not convert to the plain function pointer that a
    // handler is.
    static constexpr Point kFound { 40, 70 };
    static constexpr OSErr kInvalidOffset = -1800;
    // Puts the position into the reply first and then returns an error, so the sender has both a
    // failure and a usable answer to carry back.
    const auto answer = [](const OrvelEvent*, OrvelEvent* ioReply, PxRefCon) -> OSErr {
        OvPutParamPtr(ioReply, 'gpos', 'Skpt', &kFound, sizeof(kFound));
        return kInvalidOffset;
    };
    ASSERT_EQ(OvInstallEventHandler('tsvc', 'st2p', answer, 0, false), noErr);
    const TSMDocumentID document = NewDocument({ kTSMDocumentInterAppUnicodePropertyTag });
    EventRef event = nullptr;
    ASSERT_EQ(CreateTextInputEvent(kEventTextInputOffsetToPos, 0, &event), noErr);
    const ComponentInstance instance = nullptr;
    const PxRefCon refCon = 5;
    const SInt32 offset = 9;
    SetEventParameter(
        event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(instance), &instance);
    SetEventParameter(event, kEventParamTextInputSendRefCon, typeLongInteger, sizeof(refCon), &refCon);
    SetEventParameter(event, kEventParamTextInputSendTextOffset, typeLongInteger, sizeof(offset), &offset);
    // The handler's own error code has to come out unchanged, and the reply must be copied into
    // the event in spite of it. Code that stopped at the first error would lose the point read
    // next.
    EXPECT_EQ(SendTSMEvent(document, event, true, false), kInvalidOffset);
    Point point {};
    EXPECT_EQ(GetEventParameter(event, kEventParamTextInputReplyPoint, 'Skpt', nullptr, sizeof(point), nullptr, &point),
        noErr);
    EXPECT_EQ(std::make_pair(point.v, point.h), std::make_pair(kFound.v, kFound.h));
    ReleaseEvent(event);
    // The fixture knows nothing of this handler, so the test removes it itself.
    OvRemoveEventHandler('tsvc', 'st2p', nullptr, false);
}

namespace {

/// A text input event of the kind with the sender and the document set, as a text service sends it.
Ref<EventRef> Request(UInt32 inKind)
{
    Ref<EventRef> event;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns one. The new reference goes into the Ref, so callers do not
    // release the event themselves.
    EXPECT_EQ(CreateEvent(nullptr, kEventClassTextInput, inKind, 0, kEventAttributeNone, event.Out()), noErr);
    const ComponentInstance instance = nullptr;
    const PxRefCon refCon = 5;
    SetEventParameter(
        event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(instance), &instance);
    SetEventParameter(event, kEventParamTextInputSendRefCon, typeLongInteger, sizeof(refCon), &refCon);
    return event;
}

// Reads the ID from the event's attributes, where it is kept apart from the keyword parameters.
// The start value of 0 matches none of the IDs expected by the callers.
OvEventID EventIDOf(const OrvelEvent& inEvent)
{
    OvEventID id = 0;
    OvGetAttributePtr(&inEvent, keyEventIDAttr, typeType, nullptr, &id, sizeof(id), nullptr);
    return id;
}

}

TEST(OrvelConversion, TextGoesOverInEitherEncodingAndOnlyKindsWithAnInterApplicationFormConvert)
{
    // Each row gets the same set of parameters, so a different result comes from the kind or the
    // text's type alone. In the third row the text is there, but under 'styl', and counts as not
    // found. The last two rows have valid text and still fail, with eventKindIncorrectErr, because
    // of their kind.
    const struct {
        UInt32 kind;
        DescType textType;
        OSStatus result;
        OvEventID id;
    } cases[] = {
        { kEventTextInputUnicodeForKeyEvent, typeUnicodeText, noErr, 'unim' },
        { kEventTextInputUnicodeForKeyEvent, typeChar, noErr, 'unim' },
        { kEventTextInputUnicodeForKeyEvent, 'styl', eventParameterNotFoundErr, 0 },
        { kEventTextInputControlTextRegion, typeUnicodeText, noErr, 'crgn' },
        { kEventTextInputUnicodeText, typeUnicodeText, eventKindIncorrectErr, 0 },
        { kEventTextInputFilterText, typeUnicodeText, eventKindIncorrectErr, 0 },
    };
    for (const auto& c : cases) {
        Ref<EventRef> event = Request(c.kind);
        const ScriptLanguageRecord script { smRoman, 0 };
        SetEventParameter(event, kEventParamTextInputSendSLRec, typeIntlWritingCode, sizeof(script), &script);
        // The same two bytes serve for each type: two characters as typeChar, a single unit as
        // typeUnicodeText. The checks below look at the type that arrives and not at the content.
        SetEventParameter(event, kEventParamTextInputSendText, c.textType, 2, "hi");
        EventRef key = nullptr;
        CreateKeyboardEvent(kEventRawKeyDown, 0, 'h', 0, 0, &key);
        SetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, sizeof(key), &key);
        const EventRecord record {};
        SetEventParameter(event, kEventParamTextInputSendKeyboardEventRecord, typeEventRecord, sizeof(record), &record);
        ScopedDesc request;
        EXPECT_EQ(ConvertTextInputEventToOv(event, &request, nullptr, true), c.result) << c.kind;
        // Released ahead of the early continue, so that rows expected to fail give up their key
        // event too.
        ReleaseEvent(key);
        // A refused conversion leaves no event to inspect; the ID of 0 in those rows is a filler
        // and is not compared.
        if (c.result != noErr)
            continue;
        EXPECT_EQ(EventIDOf(request), c.id);
        DescType type = 0;
        Size size = 0;
        // The text must keep the type it was sent in: typeChar is not turned into Unicode on the
        // way.
        if (c.kind == kEventTextInputUnicodeForKeyEvent) {
            EXPECT_EQ(OvSizeOfParam(&request, 'kdat', &type, &size), noErr);
            EXPECT_EQ(type, c.textType);
        }
    }
}

TEST(OrvelConversion, AConversionThatMemoryRunsShortForAnswersAFailureInEitherDirection)
{
    // Done before the sweep, so that what the unwinder needs is loaded while allocations still
    // succeed.
    FailingAllocations::LoadTheUnwinder();
    Ref<EventRef> event = Request(kEventTextInputUnicodeForKeyEvent);
    const ScriptLanguageRecord script { smRoman, 0 };
    SetEventParameter(event, kEventParamTextInputSendSLRec, typeIntlWritingCode, sizeof(script), &script);
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, 4, u"hi");
    EventRef key = nullptr;
    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 'h', 0, 0, &key), noErr);
    const Ref<EventRef> keyEvent = Adopted(key);
    SetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, sizeof(key), &key);
    const EventRecord record {};
    SetEventParameter(event, kEventParamTextInputSendKeyboardEventRecord, typeEventRecord, sizeof(record), &record);
    constexpr std::size_t kMostAllocations = 400;
    // The event and its parameters are built outside the sweep, and just the two conversions run
    // inside During, so a refused allocation falls on the code under test. The callback returns
    // true when both directions succeeded with nothing refused.
    SweepFailingAllocations("a conversion", kMostAllocations, [&](FailingRun& inRun) {
        ScopedDesc request;
        const OSStatus there = inRun.During([&] { return ConvertTextInputEventToOv(event, &request, nullptr, true); });
        // Without a converted request there is nothing to turn back, so this run ends here with
        // the failure as its acceptable outcome.
        if (there != noErr)
            return false;
        EventRef back = nullptr;
        const OSStatus again = inRun.During([&] { return ConvertOvToTextInputEvent(&request, nullptr, &back, false); });
        // Goes by the pointer and not by the error code, so an event handed out along with a
        // failure would be released as well.
        if (back != nullptr)
            ReleaseEvent(back);
        // Success alone is not enough: a run in which an allocation was refused and yet both calls
        // returned noErr does not count as a clean one.
        return again == noErr && !inRun.Refused();
    });
}

TEST(OrvelConversion, OnlyTheReplySideOfAnAnswerIsCopiedBack)
{
    // The request carries the sender and refCon that Request sets. They must not show up in the
    // answer, which is what the last loop checks.
    Ref<EventRef> event = Request(kEventTextInputGetSelectedText);
    ScopedDesc request;
    ASSERT_EQ(ConvertTextInputEventToOv(event, &request, nullptr, true), noErr);
    ScopedDesc reply;
    ScopedDesc none;
    ASSERT_EQ(OvCreateOrvelEvent('aevt', 'ansr', &none, kAutoGenerateReturnID, kAnyTransactionID, &reply), noErr);
    const ScriptLanguageRecord script { smRoman, 0 };
    const UInt32 holeID = 7;
    const TextRange range { 0, 2, 0 };
    const ComponentInstance owner = nullptr;
    const UInt8 glyphs[4] {};
    OvPutParamPtr(&reply, 'sclg', typeIntlWritingCode, &script, sizeof(script));
    OvPutParamPtr(&reply, 'kdat', typeUnicodeText, u"hi", 4);
    OvPutParamPtr(&reply, 'ihid', typeUInt32, &holeID, sizeof(holeID));
    OvPutParamPtr(&reply, 'grrg', typeTextRange, &range, sizeof(range));
    OvPutParamPtr(&reply, 'srvi', typeComponentInstance, &owner, sizeof(owner));
    OvPutParamPtr(&reply, 'tgia', 'glia', glyphs, sizeof(glyphs));

    Ref<EventRef> answer;
    EventRef made = nullptr;
    // The reply is passed together with true for the last argument, whereas the sweep above
    // converts a bare request with no reply and false.
    ASSERT_EQ(ConvertOvToTextInputEvent(&request, &reply, &made, true), noErr);
    // Adopted takes over the reference that the conversion handed out, so no ReleaseEvent follows.
    answer = Adopted(made);
    for (const EventParamName name : { 'trsl', 'trtx', 'trid', 'trtr', 'trci', 'glph' })
        EXPECT_TRUE(HasParam(answer, name)) << std::string(reinterpret_cast<const char*>(&name), 4);
    for (const EventParamName name : { 'tsci', 'tsrc' })
        EXPECT_FALSE(HasParam(answer, name)) << std::string(reinterpret_cast<const char*>(&name), 4);
}

TEST(OrvelConversion, APinRangeOfAnotherSizeIsDroppedAndSaidSo)
{
    Ref<EventRef> event = Request(kEventTextInputUpdateActiveInputArea);
    const ScriptLanguageRecord script { smRoman, 0 };
    const SInt32 fixLength = 0;
    SetEventParameter(event, kEventParamTextInputSendSLRec, typeIntlWritingCode, sizeof(script), &script);
    SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(fixLength), &fixLength);
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, 4, u"hi");
    // Four bytes cannot hold a TextRange, although the parameter is labelled as one.
    const UInt8 shortPin[4] {};
    SetEventParameter(event, kEventParamTextInputSendPinRng, typeTextRange, sizeof(shortPin), shortPin);
    // Set up ahead of the conversion, whose report it has to catch.
    ReportLog log;
    ScopedDesc request;
    // The bad range costs just itself: the call succeeds, 'pnrg' is left out, and the text still
    // goes over.
    EXPECT_EQ(ConvertTextInputEventToOv(event, &request, nullptr, true), noErr);
    EXPECT_NE(OvSizeOfParam(&request, 'pnrg', nullptr, nullptr), noErr);
    EXPECT_EQ(OvSizeOfParam(&request, 'kdat', nullptr, nullptr), noErr);
    EXPECT_TRUE(log.HasLabel("ConvertTextInputEventToOv_WrongSize"));
}

namespace {

/// The size of each update's text as a document of inter-application events received it; -1 for none.
std::vector<Size> gUpdateTextSizes;

// Records one entry for each update, so the list gives both the number of updates and their order.
OSErr UpdateHandler(const OrvelEvent* inEvent, OrvelEvent*, PxRefCon)
{
    Size size = -1;
    // Sets the size back to -1 whatever the failed call left in it, which keeps a missing text
    // distinct from an empty one, recorded as 0.
    if (OvSizeOfParam(inEvent, 'kdat', nullptr, &size) != noErr)
        size = -1;
    gUpdateTextSizes.push_back(size);
    return noErr;
}

}

TEST_F(OrvelConversionTest, AnEmptyTextCrossesEitherWayAsAnEmptyParameter)
{
    // The accent that a dead key shows is taken away by an update whose text is empty, but there.
    gUpdateTextSizes.clear();
    ASSERT_EQ(OvInstallEventHandler('tsvc', 'updt', UpdateHandler, 0, false), noErr);
    const TSMDocumentID document = NewDocument({ kTSMDocumentInterAppUnicodePropertyTag });
    constexpr UInt16 kKeyE = 14;
    fDesk.Wait(0.5)
        .Then([&] { EXPECT_EQ(ActivateTSMDocument(document), noErr); })
        .Key(kKeyE, kDwSFlagOption)
        .Then([&] { EXPECT_EQ(DeactivateTSMDocument(document), noErr); })
        .Run();
    // The dead key sends the accent, one UniChar or 2 bytes, and the deactivation then sends the
    // empty text. An entry of -1 in second place would mean that the empty text had been dropped
    // on the way.
    EXPECT_EQ(gUpdateTextSizes, (std::vector<Size> { sizeof(UniChar), 0 }));
    OvRemoveEventHandler('tsvc', 'updt', nullptr, false);

    // An answer of no selected text comes back as no text, and the request as answered.
    OvRemoveEventHandler('tsvc', 'gtxt', nullptr, false);
    const auto answerNothing = [](const OrvelEvent*, OrvelEvent* ioReply, PxRefCon) -> OSErr {
        return OvPutParamPtr(ioReply, 'kdat', typeUnicodeText, u"", 0);
    };
    ASSERT_EQ(OvInstallEventHandler('tsvc', 'gtxt', answerNothing, 0, false), noErr);
    Ref<EventRef> event = Request(kEventTextInputGetSelectedText);
    EXPECT_EQ(SendEventToEventTarget(event, GetEventDispatcherTarget()), noErr);
    EventParamType type = 0;
    // Starts at 1 so that the 0 expected below has to be written by the call.
    UInt32 size = 1;
    // With no buffer and typeWildCard this asks for the type and size as they stand. The noErr
    // matters: it shows a parameter that exists and is empty, where a dropped one would not be
    // found.
    EXPECT_EQ(GetEventParameter(event, kEventParamTextInputReplyText, typeWildCard, &type, 0, &size, nullptr), noErr);
    EXPECT_EQ(type, typeUnicodeText);
    EXPECT_EQ(size, 0u);
}
