// The text service of the tests, and an instance of it in a document.

#include "TextServicesMgr/Fixtures.h"

#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

namespace {

std::vector<TestTextService*>& Services()
{
    static std::vector<TestTextService*> sServices;
    return sServices;
}

}

TestTextService::TestTextService(OSType inClass, ScriptCode inScript, std::vector<ScriptCode> inSupported)
    : fSupported(std::move(inSupported))
{
    const ComponentDescription description { kTextServiceComponentType, inClass, 'test',
        static_cast<UInt32>(inScript) << kTextServiceScriptShift, 0 };
    fComponent = RegisterComponent(&description, Entry, 0, nullptr, nullptr, nullptr);
    Services().push_back(this);
}

TestTextService::~TestTextService()
{
    for (const ComponentInstance instance : std::vector(fOpen))
        CloseComponent(instance);
    UnregisterComponent(fComponent);
    std::erase(Services(), this);
}

ComponentResult TestTextService::Entry(ComponentParameters* inParams, Handle)
{
    const ComponentInstance instance = GetComponentParametersInstance(inParams);
    const Component component = GetComponentFromInstance(instance);
    const auto found =
        std::ranges::find_if(Services(), [&](auto* inService) { return inService->fComponent == component; });
    if (found == Services().end())
        return badComponentSelector;
    TestTextService& service = **found;
    switch (inParams->what) {
    case kComponentOpenSelect: service.fOpen.push_back(instance); return noErr;
    case kComponentCloseSelect: std::erase(service.fOpen, instance); return noErr;
    case kCMGetScriptLangSupport: {
        service.fRequests.push_back(inParams->what);
        if (service.fSupported.empty())
            return tsmUnsupScriptLanguageErr;
        const Size size = sizeof(SInt16) + service.fSupported.size() * sizeof(ScriptLanguageRecord);
        auto support = reinterpret_cast<ScriptLanguageSupportHandle>(NewHandleClear(size));
        (*support)->fScriptLanguageCount = static_cast<SInt16>(service.fSupported.size());
        for (size_t index = 0; index < service.fSupported.size(); ++index)
            (*support)->fScriptLanguageArray[index].fScript = service.fSupported[index];
        *reinterpret_cast<ScriptLanguageSupportHandle*>(inParams->params[0]) = support;
        return noErr;
    }
    case kCMTextServiceEvent:
        service.fRequests.push_back(inParams->what);
        return service.fOnEvent ? service.fOnEvent(reinterpret_cast<EventRef>(inParams->params[0])) : 0;
    default: service.fRequests.push_back(inParams->what); return noErr;
    }
}

std::u16string SentText(EventRef inEvent)
{
    UInt32 size = 0;
    GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr);
    std::u16string text(size / sizeof(UniChar), u'\0');
    GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, size, nullptr, text.data());
    return text;
}

Update UpdateOf(EventRef inEvent)
{
    Update update { SentText(inEvent) };
    GetEventParameter(inEvent, kEventParamTextInputSendFixLen, typeLongInteger, nullptr, sizeof(update.fixLength),
        nullptr, &update.fixLength);
    UInt32 size = 0;
    if (GetEventParameter(inEvent, kEventParamTextInputSendHiliteRng, typeTextRangeArray, nullptr, 0, &size, nullptr)
        != noErr)
        return update;
    std::vector<UInt8> bytes(size);
    GetEventParameter(
        inEvent, kEventParamTextInputSendHiliteRng, typeTextRangeArray, nullptr, size, nullptr, bytes.data());
    const auto* ranges = reinterpret_cast<const TextRangeArray*>(bytes.data());
    for (SInt16 index = 0; index < ranges->fNumOfRanges; ++index)
        update.styles.push_back(ranges->fRange[index].fHiliteStyle);
    return update;
}

std::ostream& operator<<(std::ostream& ioStream, const Update& inUpdate)
{
    ioStream << "{";
    for (const char16_t unit : inUpdate.text)
        ioStream << std::hex << "U+" << static_cast<int>(unit) << std::dec << " ";
    ioStream << "fix " << inUpdate.fixLength << ", styles";
    for (const SInt16 style : inUpdate.styles)
        ioStream << " " << style;
    return ioStream << "}";
}

void InputMethodTest::SetUp()
{
    fDocument = NewDocument({ kTextServiceDocumentInterfaceType });
    fInstance = OpenComponent(fService.GetComponent());
    ASSERT_NE(fInstance, nullptr);
    const ScriptLanguageRecord roman { smRoman, langEnglish };
    ASSERT_EQ(SetComponentInstanceElemInfo(fInstance, fService.GetComponent(), roman,
                  TextServiceTextType::UnicodePrimary, fDocument, kKeyboardInputMethodClass),
        noErr);
}

void InputMethodTest::TearDown()
{
    RemoveAllCompInlineHoles(fInstance);
    RemoveComponentInstanceElem(fInstance);
    // An opening left behind would meet the next test's instance, which may come at the same address.
    EXPECT_EQ(FindComponentInstanceElem(fInstance), nullptr) << "the test left an opening of its input method";
    CloseComponent(fInstance);
}
