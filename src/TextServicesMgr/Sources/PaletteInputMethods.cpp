// The two palette input methods that come with the system: the character palette, which Show Character Palette
// selects, and the 50-on palette of the Japanese script. Each is a text service that a document opens and activates
// like any input method; their palette windows belong to the input-method user-interface server, another process,
// so in the process they take no keys and have no menu.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Support/KyValues.h"

#include <Platform/KyBundle.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>

#include <cstring>

namespace {

/// The character palette's maker and class are the ones the application's Show Character Palette looks for.
constexpr OSType kCharacterPaletteManufacturer = 'oset';
constexpr OSType kFiftyOnPaletteManufacturer = 'plex';
constexpr OSType kPaletteClass = 'cplt';
constexpr UInt32 kBundledTextServiceFlag = 0x8000;
constexpr ComponentResult kNotTaken = 0;

struct PaletteInputMethod {
    OSType manufacturer;
    ScriptCode script;
    LangCode language;
    const char* name;
    const char* bundleID;
    ComponentRoutineProcPtr entry;
};

ComponentResult AnswerPaletteRequest(ComponentParameters* inParams, ScriptLanguageRecord inSupported)
{
    switch (inParams->what) {
    case kComponentCanDoSelect:
        return inParams->params[0] >= kCMGetScriptLangSupport && inParams->params[0] <= kCMHidePaletteWindows;
    case kCMGetScriptLangSupport: return AnswerScriptLanguageSupport(inParams, { &inSupported, 1 });
    case kCMTextServiceEvent: return kNotTaken;
    case kCMGetTextServiceMenu: return tsmTSHasNoMenuErr;
    default: return noErr;
    }
}

ComponentResult CharacterPaletteEntry(ComponentParameters* inParams, Handle)
{
    return AnswerPaletteRequest(inParams, { smUnicodeScript, langEnglish });
}

ComponentResult FiftyOnPaletteEntry(ComponentParameters* inParams, Handle)
{
    return AnswerPaletteRequest(inParams, { smJapanese, langJapanese });
}

constexpr PaletteInputMethod kPalettes[] = {
    { kCharacterPaletteManufacturer, smRoman, langEnglish, "Character Palette", "orvel.CharacterPaletteIM",
        CharacterPaletteEntry },
    { kFiftyOnPaletteManufacturer, smJapanese, langJapanese, "50-On Palette", "orvel.50onPaletteIM",
        FiftyOnPaletteEntry },
};

void RegisterPalette(const PaletteInputMethod& inPalette)
{
    const ComponentDescription description { kTextServiceComponentType, kPaletteClass, inPalette.manufacturer,
        static_cast<UInt32>(inPalette.script) << kTextServiceScriptShift | static_cast<UInt32>(inPalette.language), 0 };
    RegisterBundledTextService(description, inPalette.entry, inPalette.name, inPalette.bundleID);
}

Handle PascalNameHandle(const char* inName)
{
    const size_t length = std::strlen(inName);
    const Handle name = NewHandle(static_cast<Size>(length + 1));
    if (name == nullptr)
        return nullptr;
    (*name)[0] = static_cast<char>(length);
    std::memcpy(*name + 1, inName, length);
    return name;
}

}

Component RegisterBundledTextService(
    ComponentDescription inDescription, ComponentRoutineProcPtr inEntry, const char* inName, const char* inBundleID)
{
    inDescription.componentFlags |= kBundledTextServiceFlag;
    const Handle name = PascalNameHandle(inName);
    const Component component = RegisterComponent(&inDescription, inEntry, 0, name, nullptr, nullptr);
    DisposeHandle(name);
    if (component == nullptr)
        return nullptr;
    const auto info = MakeMutableDictionary();
    KyDictionarySetValue(info, kKyBundleIdentifierKey, MakeString(inBundleID));
    KyDictionarySetValue(info, kKyBundleNameKey, MakeString(inName));
    SetComponentBuiltInInfo(component, info);
    return component;
}

void RegisterOwnPaletteInputMethods()
{
    for (const PaletteInputMethod& palette : kPalettes)
        RegisterPalette(palette);
}
