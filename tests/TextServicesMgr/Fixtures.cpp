// The text service of the tests, and an instance of it in a document.

#include "TextServicesMgr/Fixtures.h"

#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "InputSources/LayoutFiles.h"
#include "InputSources/TextInputGlobals.h"
#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <cstring>
#include <string>

namespace {

// The live services, which the list does not own. The constructor adds a service and the
// destructor takes it out, and Entry searches here because a component call brings no pointer to
// the object. Being local to a function, the list is built on first use.
std::vector<TestTextService*>& Services()
{
    static std::vector<TestTextService*> sServices;
    return sServices;
}

}

TestTextService::TestTextService(OSType inClass, ScriptCode inScript, std::vector<ScriptCode> inSupported)
    : fClass(inClass)
    , fSupported(std::move(inSupported))
{
    // Named and flagged as installed, so that the script's default can be chosen among them.
    const ComponentDescription description { kTextServiceComponentType, inClass, 'test',
        kTextServiceHandlesAllScriptsMask | static_cast<UInt32>(inScript) << kTextServiceScriptShift, 0 };
    // The count runs on for the whole process, so no two services share a name. Enable relies on
    // this, as it picks a service by class and name.
    static int sCount = 0;
    const std::string name = "Test Service " + std::to_string(++sCount);
    // The name is a Pascal string: a length byte, then the characters without a terminator. "Test
    // Service 1" has 14 characters, so the handle takes 15 bytes and the first one holds 14.
    const Handle nameHandle = NewHandle(static_cast<Size>(name.size() + 1));
    (*nameHandle)[0] = static_cast<char>(name.size());
    std::memcpy(*nameHandle + 1, name.data(), name.size());
    fComponent = RegisterComponent(&description, Entry, 0, nameHandle, nullptr, nullptr);
    DisposeHandle(nameHandle);
    // Listed only after fComponent is set, since Entry finds a service by comparing that field.
    Services().push_back(this);
}

TestTextService::~TestTextService()
{
    // Walks a copy, because closing an instance calls Entry, which erases it from fOpen and would
    // invalidate the loop's iterators. The service must still be in the list at this point, or
    // Entry could not find it.
    for (const ComponentInstance instance : std::vector(fOpen))
        CloseComponent(instance);
    UnregisterComponent(fComponent);
    std::erase(Services(), this);
}

void TestTextService::Enable() const
{
    ComponentDescription description {};
    Str255 name {};
    // A failed assertion returns from this method only; the calling test goes on with the service
    // not enabled.
    ASSERT_EQ(ReadComponentDescriptionAndName(fComponent, &description, name), noErr);
    AdjustEnabledInputMethodsOfClass(fClass, name, true);
}

// One entry point serves all the services: the instance leads to its component, and the component
// to the object in the list. A component that is not listed gets badComponentSelector.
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
    case kComponentOpenSelect:
        // Only an accepted instance is recorded, so the destructor does not try to close one that
        // was refused.
        if (service.fOpenResult == noErr)
            service.fOpen.push_back(instance);
        return service.fOpenResult;
    case kComponentCloseSelect: std::erase(service.fOpen, instance); return noErr;
    case kCMGetScriptLangSupport: {
        service.fRequests.push_back(inParams->what);
        if (service.fSupported.empty())
            return tsmUnsupScriptLanguageErr;
        const Size size = sizeof(SInt16) + service.fSupported.size() * sizeof(ScriptLanguageRecord);
        // Only the script of each record is filled in, and the cleared memory leaves the rest
        // zero. The handle passes to the caller through the first parameter and is not disposed of
        // here.
        auto support = reinterpret_cast<ScriptLanguageSupportHandle>(NewHandleClear(size));
        (*support)->fScriptLanguageCount = static_cast<SInt16>(service.fSupported.size());
        for (size_t index = 0; index < service.fSupported.size(); ++index)
            (*support)->fScriptLanguageArray[index].fScript = service.fSupported[index];
        *reinterpret_cast<ScriptLanguageSupportHandle*>(inParams->params[0]) = support;
        return noErr;
    }
    case kCMGetTextServiceMenu:
        service.fRequests.push_back(inParams->what);
        if (service.fMenu == nullptr)
            return tsmTSHasNoMenuErr;
        *reinterpret_cast<MenuRef*>(inParams->params[0]) = service.fMenu;
        return noErr;
    case kCMTextServiceEvent:
        service.fRequests.push_back(inParams->what);
        return service.fOnEvent ? service.fOnEvent(reinterpret_cast<EventRef>(inParams->params[0])) : 0;
    default:
        // The selector is recorded before the callback runs, so the callback finds its own request
        // last in fRequests. Selectors unknown to the service end here too and are answered with
        // noErr.
        service.fRequests.push_back(inParams->what);
        if (service.fOnRequest)
            service.fOnRequest(*inParams);
        return noErr;
    }
}

KeyboardLayoutRef InstallSwappedLayout(ResID inLayoutID, UInt16 inKeyCode, UInt8 inCharacter)
{
    // The modifier bytes lie between two 16-bit fields, and the first character table follows
    // them. A key code indexes that table directly, so it must lie within it; the other tables
    // keep their characters.
    constexpr size_t kPlainTableOffset = sizeof(UInt16) + kKCHRModifierCount + sizeof(UInt16);
    auto kchr = MakeDefaultKeyLayout();
    kchr[kPlainTableOffset + inKeyCode] = inCharacter;
    // The entry points into the bytes of kchr, which therefore has to outlive the writing of the
    // file.
    const RMResourceEntry entry { 'KCHR', inLayoutID, "Swapped", kchr.data(), Size(kchr.size()) };
    if (RMWriteResourceFile((UserLayoutsFolder() / "swapped.rsrc").c_str(), &entry, 1) != noErr)
        return nullptr;
    // Looked up by its identifier only after the file is written. A failed write and a failed
    // look-up both give null.
    KeyboardLayoutRef swapped = nullptr;
    return KLGetKeyboardLayoutWithIdentifier(inLayoutID, &swapped) == noErr ? swapped : nullptr;
}

void UseKeyScript(ScriptCode inScript)
{
    // Input sources kept per document would bring back the current one, which the key script does not change.
    // Shared input also turns off the keyboard's synchronisation, which would force the user's stored key script
    // over the one set here at the next activation: it stays on.
    constexpr intptr_t kKeyboardSyncDisabledFlag = intptr_t { 1 } << 27;
    TSMSetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput, kKyBooleanFalse);
    // Reads the flags and writes them back with the one bit cleared, so the other flags keep their
    // values.
    SetScriptManagerVariable(smGenFlags, GetScriptManagerVariable(smGenFlags) & ~kKeyboardSyncDisabledFlag);
    // The script is enabled before it is made the key script, and the language set with it below
    // is the one that the script itself reports.
    SetScriptVariable(inScript, smScriptEnabled, 1);
    SetScriptManagerVariable(smKeyScript, inScript);
    utSetCurrentScriptInfo(inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)));
    GetPasteboardKeyboardMenuState();
    SetPasteboardPreferredKeyScript(inScript);
}

Ref<TSMInputSourceRef> FindInputSource(const std::function<bool(TSMInputSourceRef)>& inAccepts)
{
    // Access stays unrestricted after the search, as nothing here restores it.
    TSMUnrestrictInputSourceAccess();
    KyIndex count = 0;
    TSMGetInputSourceCount(&count);
    for (KyIndex index = 0; index < count; ++index) {
        TSMInputSourceRef source = nullptr;
        if (TSMCreateInputSourceRefForIndex(index, &source) != noErr)
            continue;
        // Ownership is taken before the test runs, so a rejected source is released at the end of
        // its turn and the accepted one goes to the caller.
        auto owned = Adopted(source);
        if (inAccepts(source))
            return owned;
    }
    return {};
}

std::u16string SentText(EventRef inEvent)
{
    // The first call asks only for the size in bytes, which stays 0 when the event has no text and
    // then gives an empty string. Six bytes make a string of three UTF-16 units.
    UInt32 size = 0;
    GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr);
    std::u16string text(size / sizeof(UniChar), u'\0');
    GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, size, nullptr, text.data());
    return text;
}

Update UpdateOf(EventRef inEvent)
{
    // The fields not named keep their defaults, so an event without a fix length gives 0 and one
    // without hilite ranges gives no styles.
    Update update { SentText(inEvent) };
    GetEventParameter(inEvent, kEventParamTextInputSendFixLen, typeLongInteger, nullptr, sizeof(update.fixLength),
        nullptr, &update.fixLength);
    UInt32 size = 0;
    if (GetEventParameter(inEvent, kEventParamTextInputSendHiliteRng, typeTextRangeArray, nullptr, 0, &size, nullptr)
        != noErr)
        return update;
    // The range array has a variable length, so the buffer takes the size that the event reports
    // and not that of the declared structure.
    std::vector<UInt8> bytes(size);
    GetEventParameter(
        inEvent, kEventParamTextInputSendHiliteRng, typeTextRangeArray, nullptr, size, nullptr, bytes.data());
    const auto* ranges = reinterpret_cast<const TextRangeArray*>(bytes.data());
    for (SInt16 index = 0; index < ranges->fNumOfRanges; ++index)
        update.styles.push_back(ranges->fRange[index].fHiliteStyle);
    return update;
}

// Lets a failed comparison print the update. A text of U+3042 with fix length 0 and one style 2
// reads "{U+3042 fix 0, styles 2}". Decimal output is restored after each unit, or the lengths and
// styles would appear in hexadecimal.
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
    // Ties the open instance to the document, which must therefore be created first. TearDown
    // undoes this before it closes the instance.
    ASSERT_EQ(SetComponentInstanceElemInfo(fInstance, fService.GetComponent(), roman,
                  TextServiceTextType::UnicodePrimary, fDocument, kKeyboardInputMethodClass),
        noErr);
}

void InputMethodTest::TearDown()
{
    // The holes and the record go while the instance is still open. The service is a member of
    // this class and is destroyed before the base class deletes the documents.
    RemoveAllCompInlineHoles(fInstance);
    RemoveComponentInstanceElem(fInstance);
    // An opening left behind would meet the next test's instance, which may come at the same address.
    EXPECT_EQ(FindComponentInstanceElem(fInstance), nullptr) << "the test left an opening of its input method";
    // Closing takes the instance out of the service's fOpen, so the destructor of the service does
    // not close it a second time.
    CloseComponent(fInstance);
}
