// The input services' preferences and property-list pasteboards with values of any type: a property list from
// outside is stored under one of their keys, or published as the per-context-input or override mirror, and every
// reader and writer of them runs over it.

#include "FuzzTarget.h"

#include "InputServices/InputServices.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/TextInputGlobals.h"
#include "Support/KyValues.h"
#include "TextServicesMgr/Sources/TSMInternal.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>

namespace {

constexpr const char* kKeys[] = { "OrvelEnabledInputMethodsOfClass", "OrvelInputMethods",
    "OrvelSelectedInputMethodsOfClass", "OrvelDefaultInputMethodOfClass", "OrvelInputMethod", "OrvelDefaultInputMode",
    "OrvelEnabledInputModes", "OrvelScrivaClassEnabled", "OrvelGlobalTextInputProperties" };
constexpr const char* kMirrors[][2] = { { "OrvelPerContextInputPasteboard", "OrvelPerContextInputFlavor" },
    { "OrvelKeyboardLayoutOverridePasteboard", "OrvelKeyboardLayoutOverrideFlavor" } };
constexpr UInt8 kName[] = { 4, 'K', 'a', 'n', 'a' };

ComponentResult Entry(ComponentParameters*, Handle)
{
    return noErr;
}

/// Two text services, registered once for the process, so that names in the preferences can be found.
void RegisterTextServices()
{
    struct Service {
        const char* name;
        OSType subType;
        UInt32 script;
    };
    static constexpr Service kServices[] = { { "Kana", 'inpm', 1 }, { "Palette", 'cplt', 0 } };
    static const bool sRegistered = [] {
        for (const Service& service : kServices) {
            const ComponentDescription description { kTextServiceComponentType, service.subType, 'fuzz',
                0x8000u | service.script << 8, 0 };
            std::vector<UInt8> name { UInt8(std::strlen(service.name)) };
            name.insert(name.end(), service.name, service.name + name[0]);
            Handle handle = NewHandle(0);
            PtrToXHand(name.data(), handle, Size(name.size()));
            RegisterComponent(&description, Entry, 0, handle, nullptr, nullptr);
            DisposeHandle(handle);
        }
        return true;
    }();
    (void)sRegistered;
}

void RunReaders()
{
    const TextServiceClass inpm = kKeyboardInputMethodClass;
    InvalidateEnabledInputMethodsOfClass(inpm);
    GetEnabledInputMethodsOfClass(inpm);
    ValidateEnabledInputMethodsPrefs();
    AdjustEnabledInputMethodsOfClass(inpm, kName, true);
    _InvalidateSelectedInputMethodsPasteboard();
    KyArrayRef selected = nullptr;
    ReadSelectedInputMethodsOfClass(0, &selected);
    if (selected != nullptr)
        KyRelease(selected);
    InsertSpecificSelectedInputMethodOfClass(inpm, 1);
    RemoveSpecificSelectedInputMethodOfClass(inpm, 1);
    for (const ScriptCode script : { ScriptCode(0), ScriptCode(1), ScriptCode(3) }) {
        TSMComponentID id = 0;
        ReadDefaultInputMethodOfClass(script, inpm, &id);
        KyStringRef mode = nullptr;
        CopyDefaultInputMode(script, &mode, &id);
        if (mode != nullptr)
            KyRelease(mode);
    }
    WriteDefaultInputMethodOfClass(1, inpm, 1);
    UpdateDefaultInputModeDict();
    KyArrayRef modes = nullptr;
    CopyEnabledInputModesForComponent(1, &modes);
    if (modes != nullptr)
        KyRelease(modes);
    auto descriptors = MakeMutableArray();
    ReadAllSelectedInputMethodsIntoInputSourceArray(descriptors);
    KyArrayRef names = nullptr;
    ReadAllEnabledInputMethodsIntoInputSourceArray(descriptors, &names);
    ReadAllEnabledInputModesIntoInputSourceArray(descriptors, names);
    if (names != nullptr)
        KyRelease(names);
    InvalidateScrivaClassEnabledSwitch();
    TSMGetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput);
    TSMGetKeyboardLayoutOverride_Internal();
}

/// The first byte picks where the property list goes: a preference key, or one of the two mirrors.
void Run(ByteSpan inInput)
{
    if (inInput.empty())
        return;
    RegisterTextServices();
    SetTSMSimulatedFrontMostState(true);
    const size_t where = inInput[0] % (std::size(kKeys) + std::size(kMirrors));
    const auto data = MakeData(inInput.data() + 1, inInput.size() - 1);
    if (where < std::size(kKeys)) {
        const auto value = Adopted(KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr));
        KyPreferencesSetValue(MakeString(kKeys[where]), value, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser,
            kKyPreferencesCurrentHost);
        isPrefsInvalidateGlobalTextInputProperties();
    } else {
        const auto& mirror = kMirrors[where - std::size(kKeys)];
        KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, MakeString(mirror[0]));
        PublishPasteboardData(pasteboard, 'KbdM', MakeString(mirror[1]), data, nullptr);
    }
    RunReaders();
}

std::vector<UInt8> Seed(UInt8 inWhere, KyTypeRef inValue)
{
    const auto xml = Adopted(KyPropertyListCreateXMLData(nullptr, inValue));
    std::vector<UInt8> seed { inWhere };
    seed.insert(seed.end(), KyDataGetBytePtr(xml), KyDataGetBytePtr(xml) + KyDataGetLength(xml));
    return seed;
}

std::vector<std::vector<UInt8>> Seeds()
{
    auto names = MakeMutableArray();
    KyArrayAppendValue(names, KYSTR("Kana"));
    auto byClass = MakeMutableDictionary();
    KyDictionarySetValue(byClass, KYSTR("inpm"), names);
    auto entry = MakeMutableArray();
    KyArrayAppendValue(entry, KYSTR("Kana"));
    KyArrayAppendValue(entry, KYSTR("...tsvcinpmfuzz"));
    KyArrayAppendValue(entry, MakeNumber<SInt32>(0x8100));
    auto entries = MakeMutableArray();
    KyArrayAppendValue(entries, entry);
    auto selected = MakeMutableDictionary();
    KyDictionarySetValue(selected, KYSTR("inpm"), entries);
    auto byScript = MakeMutableDictionary();
    KyDictionarySetValue(byScript, KYSTR("smJapanese"), entry);
    auto defaults = MakeMutableDictionary();
    KyDictionarySetValue(defaults, KYSTR("inpm"), byScript);
    auto mode = MakeMutableArray();
    KyArrayAppendValue(mode, KYSTR("orvel.inputmethod.Japanese"));
    KyArrayAppendValue(mode, KYSTR("smJapanese"));
    KyArrayAppendValue(mode, KYSTR("Kana"));
    auto modes = MakeMutableArray();
    KyArrayAppendValue(modes, mode);
    auto defaultModes = MakeMutableDictionary();
    KyDictionarySetValue(defaultModes, KYSTR("smJapanese"), mode);
    auto override = MakeMutableDictionary();
    KyDictionarySetValue(override, KYSTR("KeyboardLayoutOverrideIDKey"), MakeNumber<SInt32>(0));
    return { Seed(0, byClass), Seed(1, names), Seed(2, selected), Seed(3, defaults), Seed(4, byScript),
        Seed(5, defaultModes), Seed(6, modes), Seed(7, kKyBooleanTrue), Seed(9, kKyBooleanFalse), Seed(10, override) };
}

}

PLEXA_FUZZ_TARGET(InputServicesPreferences, Run, Seeds);
