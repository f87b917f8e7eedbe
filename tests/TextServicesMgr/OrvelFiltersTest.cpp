// Requests that input methods send as inter-application events: rewritten into the document's terms on the way,
// routed to the document, and answered back in the input method's.

#include "TextServicesMgr/Fixtures.h"

#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/TSMInternal.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

namespace {

// Requests and replies share these keywords, so the text of an update and the text of an answer
// are both read under kText.
constexpr OvKeyword kText = 'kdat', kScript = 'sclg', kRequest = 'crrq', kLeadingEdge = 'klef', kRange = 'grrg',
                    kRegionClass = 'rgnc', kOffset = 'ofst', kSender = 'srvi', kFixLength = 'fixl';

// Gives the tests hand-made requests and replies, which they pass straight to the filters, and
// ways to read back what the filters changed. The document and the input method's instance come
// from the base class.
class OrvelFiltersTest : public InputMethodTest {
protected:
    /// A request from the test's input method.
    void MakeRequest(OvEventID inID, ScopedDesc& outEvent) const
    {
        // A fatal assertion returns from the helper without a value, which is why the helper is
        // void and hands the event out through a parameter.
        ASSERT_EQ(CreateOrvelEvent(fDocument, inID, &outEvent), noErr);
        ASSERT_EQ(OvPutParamPtr(&outEvent, kSender, typeComponentInstance, &fInstance, sizeof(fInstance)), noErr);
    }

    // Makes an answer with no parameters, so whatever a test finds in it was put there by the test
    // or by the filter.
    static void MakeReply(ScopedDesc& outReply)
    {
        ASSERT_EQ(OvCreateOrvelEvent(kCoreEventClass, kOvAnswer, nullptr, 0, kAnyTransactionID, &outReply), noErr);
    }

    // An empty result means that the parameter could not be read as this type, which keeps absence
    // distinct from a value of zero. T has to be a plain type, as its bytes are overwritten
    // directly.
    template<typename T>
    static std::optional<T> Get(const OvRecord* inRecord, OvKeyword inKeyword, DescType inType)
    {
        T value {};
        if (OvGetParamPtr(inRecord, inKeyword, inType, nullptr, &value, sizeof(value), nullptr) != noErr)
            return std::nullopt;
        return value;
    }

    /// A parameter's bytes as it stands, with its type.
    static std::pair<DescType, std::string> Bytes(const OvRecord* inRecord, OvKeyword inKeyword)
    {
        DescType type = 0;
        Size size = 0;
        if (OvSizeOfParam(inRecord, inKeyword, &type, &size) != noErr)
            return { 0, "<none>" };
        std::string bytes(static_cast<size_t>(size), '\0');
        OvGetParamPtr(inRecord, inKeyword, type, nullptr, bytes.data(), size, nullptr);
        return { type, bytes };
    }

    // Gives the text's bytes in the machine's own order, to compare with Bytes: "abc" becomes 6
    // bytes.
    static std::string Utf16(std::u16string_view inText)
    {
        return std::string(reinterpret_cast<const char*>(inText.data()), inText.size() * sizeof(char16_t));
    }
};

}

TEST_F(OrvelFiltersTest, TheSelectedTextOfALegacyDocumentComesBackInUnicodeAndAnEmptyOneStaysAsItIs)
{
    ScopedDesc request, reply;
    MakeRequest('gtxt', request);
    EXPECT_EQ(PreFilterTSMOvEvent(&request, fInstance), noErr);
    // The request was made without a script, so the one found here was added by the filter.
    EXPECT_EQ(Get<ScriptLanguageRecord>(&request, kScript, typeIntlWritingCode)->fScript, smRoman);

    MakeReply(reply);
    // Four Mac Roman bytes, the last of them an accented e. In Unicode the same text is four
    // units, or 8 bytes.
    OvPutParamPtr(&reply, kText, typeChar, "caf\x8E", 4);
    EXPECT_EQ(PostFilterTSMOvEvent(&request, &reply, fInstance), noErr);
    EXPECT_EQ(Bytes(&reply, kText), std::make_pair(DescType { typeUnicodeText }, Utf16(u"caf\u00E9")));
    // The text's encoding has changed, so the reply must now name its script too; MakeReply put
    // none in.
    EXPECT_TRUE(Get<ScriptLanguageRecord>(&reply, kScript, typeIntlWritingCode).has_value());

    ScopedDesc empty;
    MakeReply(empty);
    OvPutParamPtr(&empty, kText, typeChar, "", 0);
    EXPECT_EQ(PostFilterTSMOvEvent(&request, &empty, fInstance), noErr);
    EXPECT_EQ(Bytes(&empty, kText), std::make_pair(DescType { typeChar }, std::string()));
}

TEST_F(OrvelFiltersTest, ATextRegionRequestWithoutAKindIsTheFirstKindAndTheFourthMakesAHole)
{
    ScopedDesc request, reply;
    MakeRequest('crgn', request);
    // Neither the kind nor the leading edge was put into the request; the filter fills in 1 and
    // true.
    EXPECT_EQ(PreFilterTSMOvEvent(&request, fInstance), noErr);
    EXPECT_EQ(Get<SInt16>(&request, kRequest, typeSInt16), SInt16 { 1 });
    EXPECT_EQ(Get<Boolean>(&request, kLeadingEdge, typeBoolean), Boolean { true });
    // The answer needs the region's range.
    MakeReply(reply);
    // The same reply is filtered again once it has the range, so this refusal must not spoil it
    // for the second attempt.
    EXPECT_NE(PostFilterTSMOvEvent(&request, &reply, fInstance), noErr);
    const TextRange range { 0, 3, 0 };
    OvPutParamPtr(&reply, kRange, typeTextRange, &range, sizeof(range));
    OvPutParamPtr(&reply, kText, typeChar, "abc", 3);
    EXPECT_EQ(PostFilterTSMOvEvent(&request, &reply, fInstance), noErr);
    EXPECT_EQ(Bytes(&reply, kText).second, Utf16(u"abc"));

    ScopedDesc makeHole, holeReply;
    MakeRequest('crgn', makeHole);
    const UInt32 newHole = 4;
    OvPutParamPtr(&makeHole, kRequest, typeUInt32, &newHole, sizeof(newHole));
    MakeReply(holeReply);
    // This reply has no range and is accepted all the same, unlike the one for the first kind.
    // What counts here is the hole that the call leaves behind for the instance.
    EXPECT_EQ(PostFilterTSMOvEvent(&makeHole, &holeReply, fInstance), noErr);
    ASSERT_NE(FindInlineHoleByOwner(fInstance, 0), nullptr);
    EXPECT_EQ(FindInlineHoleByOwner(fInstance, 0)->fInlineHoleKind, HoleKind::TextRegion);
}

TEST_F(OrvelFiltersTest, APositionOutsideTheInputAreaIsNotConvertedAndItsRequiredAnswersAreChecked)
{
    ScopedDesc request;
    MakeRequest('p2st', request);
    const struct {
        // An empty optional means that the parameter is left out of the reply, not that it is
        // zero. By the rows, the region class is required, class 1 needs no offset, class 2 fails
        // without one, and class 3 is the one for which the filter adds the sender.
        std::optional<SInt32> regionClass;
        std::optional<SInt32> offset;
        OSStatus expected;
        bool senderPut;
    } kCases[] = {
        { std::nullopt, 5, errOvDescNotFound, false },
        { 1, std::nullopt, noErr, false },
        { 2, std::nullopt, errOvDescNotFound, false },
        { 2, 5, noErr, false },
        { 3, 5, noErr, true },
    };
    for (const auto& test : kCases) {
        // The reply is new for each row because the filter may write into it, as the last row
        // shows; a sender left from one row would upset the next.
        ScopedDesc reply;
        MakeReply(reply);
        if (test.regionClass)
            OvPutParamPtr(&reply, kRegionClass, typeLongInteger, &*test.regionClass, sizeof(SInt32));
        if (test.offset)
            OvPutParamPtr(&reply, kOffset, typeLongInteger, &*test.offset, sizeof(SInt32));
        EXPECT_EQ(PostFilterTSMOvEvent(&request, &reply, fInstance), test.expected) << test.regionClass.value_or(0);
        EXPECT_EQ(Get<ComponentInstance>(&reply, kSender, typeComponentInstance).has_value(), test.senderPut);
    }
}

TEST_F(OrvelFiltersTest, AnUpdateReachesTheDocumentInItsEncodingAndAFixLengthOutsideTheTextIsRefused)
{
    ScopedDesc request;
    MakeRequest('updt', request);
    const std::u16string text = u"\u00E9t\u00E9";
    OvPutParamPtr(&request, kText, typeUnicodeText, text.data(), static_cast<Size>(text.size() * sizeof(char16_t)));
    // The text is three UTF-16 units, or 6 bytes, so 7 lies beyond its end by either count.
    const SInt32 tooLong = 7;
    OvPutParamPtr(&request, kFixLength, typeLongInteger, &tooLong, sizeof(tooLong));
    EXPECT_EQ(PreFilterTSMOvEvent(&request, fInstance), paramErr);
    // The refusal has to come before any hole is made, or a rejected update would leave one
    // behind.
    EXPECT_EQ(FindInlineHoleByOwner(fInstance, 0), nullptr);

    const SInt32 none = 0;
    // Putting the keyword again replaces the value of 7, and the same request now passes.
    OvPutParamPtr(&request, kFixLength, typeLongInteger, &none, sizeof(none));
    EXPECT_EQ(PreFilterTSMOvEvent(&request, fInstance), noErr);
    // Each unit becomes one Mac Roman byte, so 6 bytes shrink to 3.
    EXPECT_EQ(Bytes(&request, kText), std::make_pair(DescType { typeChar }, std::string("\x8Et\x8E")));
    EXPECT_NE(FindInlineHoleByOwner(fInstance, 0), nullptr);

    // Text sent in the legacy type is taken whole, though its Unicode form is longer than what was sent.
    OvPutParamPtr(&request, kText, typeChar, "hello", 5);
    EXPECT_EQ(PreFilterTSMOvEvent(&request, fInstance), noErr);
    EXPECT_EQ(Bytes(&request, kText), std::make_pair(DescType { typeChar }, std::string("hello")));
}

TEST_F(OrvelFiltersTest, AnInputMethodsRequestIsAnsweredByTheApplicationsTextInputHandler)
{
    // The application answers through a text input event handler and in the legacy type, so the
    // request must be converted on its way there and the answer on its way back.
    InstallHandler(
        GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputGetSelectedText }, [](EventRef inEvent) {
            return SetEventParameter(inEvent, kEventParamTextInputReplyText, typeChar, 4, "caf\x8E");
        });
    Desk desk;
    desk.Wait(0.5).Then([this] { EXPECT_EQ(ActivateTSMDocument(fDocument), noErr); }).Run();
    ScopedDesc request, reply;
    MakeRequest('gtxt', request);
    EXPECT_EQ(
        SendOvFromTSMComponent(&request, &reply, kOvWaitReply, kOvNormalPriority, kOvDefaultTimeout, nullptr, nullptr),
        noErr);
    EXPECT_EQ(Bytes(&reply, kText), std::make_pair(DescType { typeUnicodeText }, Utf16(u"caf\u00E9")));
    // The caller's request stays as it was sent.
    EXPECT_FALSE(Get<ScriptLanguageRecord>(&request, kScript, typeIntlWritingCode).has_value());

    // The manager's own request takes the same road.
    ScopedDesc own, ownReply;
    // Built by hand, since MakeRequest would name the input method as the sender, and here the
    // sender is null.
    ASSERT_EQ(CreateOrvelEvent(fDocument, 'gtxt', &own), noErr);
    const ComponentInstance manager = nullptr;
    const PxRefCon refCon = GetTSMDocumentRefCon(fDocument);
    OvPutParamPtr(&own, kSender, typeComponentInstance, &manager, sizeof(manager));
    OvPutParamPtr(&own, 'refc', typeLongInteger, &refCon, sizeof(refCon));
    EXPECT_EQ(SendOrvelEvent(fDocument, &own, &ownReply), noErr);
    // Here the text comes back as the handler gave it, in typeChar, whereas the input method's
    // request above got Unicode.
    EXPECT_EQ(Bytes(&ownReply, kText), std::make_pair(DescType { typeChar }, std::string("caf\x8E")));
    DeactivateTSMDocument(fDocument);
}

TEST(OrvelParametersTest, AHandlesBytesArePutWholeAndItsStateIsKept)
{
    ScopedDesc record;
    ASSERT_EQ(OvCreateList(nullptr, 0, true, &record), noErr);
    EXPECT_EQ(OvPutParamHdl(&record, 'data', typeChar, nullptr), paramErr);
    Handle bytes = nullptr;
    ASSERT_EQ(PtrToHand("abc", &bytes, 3), noErr);
    EXPECT_EQ(OvPutParamHdl(&record, 'data', typeChar, bytes), noErr);
    // The handle was not locked before the call, so it must not be locked after it.
    EXPECT_EQ(HGetState(bytes) & kHandleLockedMask, 0);
    char read[4] {};
    Size size = 0;
    EXPECT_EQ(OvGetParamPtr(&record, 'data', typeChar, nullptr, read, sizeof(read), &size), noErr);
    EXPECT_EQ(std::string(read, static_cast<size_t>(size)), "abc");

    Handle copy = nullptr;
    DescType type = 0;
    EXPECT_EQ(OvGetData(&record, 'data', typeChar, &type, &copy, &size), noErr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(*copy, static_cast<size_t>(size)), "abc");
    // The new handle is handed out locked, so its data can be read through the pointer without
    // moving. The caller disposes of it.
    EXPECT_NE(HGetState(copy) & kHandleLockedMask, 0);
    DisposeHandle(copy);
    // Read in another type, the handle holds the whole coerced data and the size handed out is the handle's.
    EXPECT_EQ(OvGetData(&record, 'data', typeUnicodeText, &type, &copy, &size), noErr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(size, GetHandleSize(copy));
    EXPECT_EQ(
        std::u16string(reinterpret_cast<const char16_t*>(*copy), static_cast<size_t>(size) / sizeof(char16_t)), u"abc");
    DisposeHandle(copy);
    // A missing parameter gives no handle.
    EXPECT_EQ(OvGetData(&record, 'none', typeChar, &type, &copy, &size), errOvDescNotFound);
    EXPECT_EQ(copy, nullptr);
    DisposeHandle(bytes);
}

TEST_F(OrvelFiltersTest, TheDocumentTableIsMadeOnFirstUseAndTakesEveryDocument)
{
    DocumentTable* table = GetTSMDocumentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GetTSMDocumentTable(), table);
    // Copied by value, since the table is live and changes with the next document. Counting from
    // here leaves room for documents that exist already.
    const SInt16 before = table->docIDCount;
    const TSMDocumentID another = NewDocument({ kTextServiceDocumentInterfaceType });
    EXPECT_EQ(table->docIDCount, before + 1);
    EXPECT_NE(std::ranges::find(table->docIDStart, another), table->docIDStart.end());
    // The list may have more slots than documents, so its size is a bound and docIDCount is the
    // number in use.
    EXPECT_GE(table->docIDStart.size(), static_cast<size_t>(table->docIDCount));
}
