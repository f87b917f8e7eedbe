// Requests of text services reach documents that take only inter-application events in that form, and their
// answers come back into the text input events.

#include "TextServicesMgr/Fixtures.h"

#include "TextServicesMgr/Sources/TSMInternal.h"

namespace {

OvEventID gReceivedID = 0;
std::vector<OvKeyword> gReceivedKeywords;
std::map<OvKeyword, DescType> gTypes;
std::map<OvKeyword, Size> gSizes;

void Record(const OrvelEvent* inEvent, std::initializer_list<OvKeyword> inKeywords)
{
    OvGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &gReceivedID, sizeof(gReceivedID), nullptr);
    for (const OvKeyword keyword : inKeywords) {
        DescType type = 0;
        Size size = 0;
        if (OvSizeOfParam(inEvent, keyword, &type, &size) == noErr) {
            gReceivedKeywords.push_back(keyword);
            gTypes[keyword] = type;
            gSizes[keyword] = size;
        }
    }
}

OSErr UnicodeTextHandler(const OrvelEvent* inEvent, OrvelEvent*, PxRefCon)
{
    Record(inEvent, { 'srvi', 'refc', 'sclg', 'kdat', 'tevr', 'tevt' });
    return noErr;
}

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
    OrvelConversionTest()
    {
        gReceivedID = 0;
        gReceivedKeywords.clear();
        OvInstallEventHandler('tsvc', 'unim', UnicodeTextHandler, 0, false);
        OvInstallEventHandler('tsvc', 'gtxt', GetTextHandler, 0, false);
    }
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
    fDesk.Wait(0.5).Then([&] { EXPECT_EQ(ActivateTSMDocument(document), noErr); }).Type("a").Run();
    EXPECT_EQ(gReceivedID, 'unim');
    EXPECT_EQ(gReceivedKeywords, (std::vector<OvKeyword> { 'srvi', 'refc', 'sclg', 'kdat', 'tevr', 'tevt' }));
    EXPECT_EQ(gTypes['kdat'], typeUnicodeText);
    EXPECT_EQ(gSizes['srvi'], static_cast<Size>(sizeof(ComponentInstance)));
    EXPECT_EQ(gSizes['refc'], static_cast<Size>(sizeof(PxRefCon)));
    EXPECT_EQ(gSizes['tevt'], static_cast<Size>(sizeof(EventRecord)));
}

TEST_F(OrvelConversionTest, ARequestThatNoHandlerTakesIsAnsweredByTheInterApplicationHandler)
{
    EventRef event = nullptr;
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
    EXPECT_EQ(gReceivedKeywords, (std::vector<OvKeyword> { 'srvi', 'refc', 'klef' }));
    UInt32 holeID = 0;
    char16_t text[2] {};
    EXPECT_EQ(GetEventParameter(
                  event, kEventParamTextInputReplyInlineHoleID, typeUInt32, nullptr, sizeof(holeID), nullptr, &holeID),
        noErr);
    GetEventParameter(event, kEventParamTextInputReplyText, typeUnicodeText, nullptr, sizeof(text), nullptr, text);
    EXPECT_EQ(holeID, 7u);
    EXPECT_EQ(std::u16string(text, 2), u"hi");
    ReleaseEvent(event);
}

TEST_F(TextServicesTest, TextThatADocumentOfInterApplicationEventsDoesNotTakeIsNotHandled)
{
    const TSMDocumentID document = NewDocument({ kTSMDocumentInterAppUnicodePropertyTag });
    EventRef key = nullptr;
    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 'a', 0, 0, &key), noErr);
    const UniChar text[] = { u'a' };
    EXPECT_EQ(
        SendUnicodeTextOvToUnicodeDoc(document, smRoman, sizeof(text), text, 0, nullptr, key), eventNotHandledErr);
    ReleaseEvent(key);
}

TEST_F(TextServicesTest, ADocumentOfInterApplicationEventsThatRefusesAnOffsetStillGivesItsPositionBack)
{
    static constexpr Point kFound { 40, 70 };
    static constexpr OSErr kInvalidOffset = -1800;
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
    EXPECT_EQ(SendTSMEvent(document, event, true, false), kInvalidOffset);
    Point point {};
    EXPECT_EQ(GetEventParameter(event, kEventParamTextInputReplyPoint, 'Skpt', nullptr, sizeof(point), nullptr, &point),
        noErr);
    EXPECT_EQ(std::make_pair(point.v, point.h), std::make_pair(kFound.v, kFound.h));
    ReleaseEvent(event);
    OvRemoveEventHandler('tsvc', 'st2p', nullptr, false);
}
