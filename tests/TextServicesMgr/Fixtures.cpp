// The text service of the tests.

#include "TextServicesMgr/Fixtures.h"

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
