// The default input method of each class for a script, and the default input mode of each script: preferences,
// read through the keyboard-menu state and the default-input-modes pasteboard, repaired when the enabled modes or
// input methods change, and applied to the text services manager when a class is switched on or off.

#include "InputServices/InputServices.h"

#include "InputServices/KeyboardMenuServices.h"
#include "InputServices/TextServicesLinks.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Platform/Scripts.h>

namespace {

#define kDefaultInputMethodOfClassKey KYSTR("OrvelDefaultInputMethodOfClass")
#define kOldDefaultInputMethodKey KYSTR("OrvelInputMethod")
#define kDefaultInputModeKey KYSTR("OrvelDefaultInputMode")

constexpr OSStatus kNoDefaultErr = -43;
constexpr KyIndex kEntryItemCount = 3;
constexpr ScriptCode kLastDefaultModeScript = 33;
constexpr ScriptCode kAnyScript = -1;

UInt8 sConvertOldToNewPrefsLevel = 0;

const char* DefaultModeOfScript(ScriptCode inScript)
{
    switch (inScript) {
    case smJapanese: return "orvel.inputmethod.Japanese";
    case smTradChinese: return "orvel.inputmethod.TradChinese";
    case smKorean: return "orvel.inputmethod.Korean";
    case smSimpChinese: return "orvel.inputmethod.SimpChinese";
    default: return nullptr;
    }
}

struct DefaultInputModeIteratorData {
    ScriptCode wantModeScript = kAnyScript;
    ScriptCode compPrimaryScript = 0;
    Str255 componentName {};
    Str255 inputMode {};
    Boolean modeFound = false;
};

struct EntryLabels {
    const char* noArray;
    const char* notEnough;
    const char* wrongData;
    const char* memFull;
};

/// The ID that a default entry names; -50 for an entry of the wrong form, -108 for a name that does not convert.
OSStatus ReadEntry(KyTypeRef inValue, ScriptCode inScript, TextServiceClass inClass, const EntryLabels& inLabels,
    TSMComponentID* outComponent)
{
    const auto entry = KyCast<KyArrayRef>(inValue);
    PX_REQUIRE_AS(
        entry != nullptr, "KyGetTypeID( kyArray ) == KyArrayGetTypeID()", inLabels.noArray, OSStatus { paramErr });
    PX_REQUIRE_AS(KyArrayGetCount(entry) >= kEntryItemCount, "count >= 3", inLabels.notEnough, OSStatus { paramErr });
    const auto name = KyCast<KyStringRef>(KyArrayGetValueAtIndex(entry, 0));
    PX_REQUIRE_AS(
        name != nullptr, "KyGetTypeID( kyName ) == KyStringGetTypeID()", inLabels.wrongData, OSStatus { paramErr });
    Str255 pascal;
    PX_REQUIRE_AS(ComponentNameFromString(name, pascal), "gotName", inLabels.memFull, OSStatus { memFullErr });
    *outComponent = utTSMGetInputMethodComponent(inScript, inClass, pascal);
    return noErr;
}

Ref<KyMutableDictionaryRef> DictionaryOrNew(KyTypeRef inValue, const char* inMessage)
{
    PX_CHECK_MESSAGE(inValue == nullptr || KyCast<KyDictionaryRef>(inValue) != nullptr, "prefs", inMessage);
    return MutableDictionaryCopy(KyCast<KyDictionaryRef>(inValue));
}

/// Adds one stored default mode to the default-input-modes collection, and notes it when it is the wanted one.
void ConvertDefaultInputModeDictToPasteboard_Applier(
    KyTypeRef inKey, KyTypeRef inValue, DefaultInputModeIteratorData* ioContext)
{
    const auto key = KyCast<KyStringRef>(inKey);
    PX_REQUIRE_AS(key != nullptr, "KyGetTypeID( kyScript ) == KyStringGetTypeID()",
        "ConvertDefaultInputModeDictToPasteboard_Applier_NotKyString");
    const ScriptCode script = GetKeyStringScript(key);
    const auto entry = KyCast<KyArrayRef>(inValue);
    PX_REQUIRE_AS(entry != nullptr, "KyGetTypeID( kyArray ) == KyArrayGetTypeID()",
        "ConvertDefaultInputModeDictToPasteboard_Applier_NotKyArray");
    PX_REQUIRE_AS(KyArrayGetCount(entry) >= kEntryItemCount, "count >= 3",
        "ConvertDefaultInputModeDictToPasteboard_Applier_NotEnoughData");
    const auto mode = KyCast<KyStringRef>(KyArrayGetValueAtIndex(entry, 0));
    const auto primary = KyCast<KyStringRef>(KyArrayGetValueAtIndex(entry, 1));
    const auto name = KyCast<KyStringRef>(KyArrayGetValueAtIndex(entry, 2));
    PX_REQUIRE_AS(mode != nullptr && primary != nullptr && name != nullptr, "strings",
        "ConvertDefaultInputModeDictToPasteboard_Applier_WrongData");
    Str255 modeName;
    Str255 componentName;
    ComponentNameFromString(mode, modeName);
    ComponentNameFromString(name, componentName);
    const ScriptCode primaryScript = GetKeyStringScript(primary);
    AddPasteboardDefaultInputModeInfo(script, modeName, primaryScript, componentName);
    if (ioContext != nullptr && ioContext->wantModeScript == script) {
        ioContext->modeFound = true;
        ioContext->compPrimaryScript = primaryScript;
        std::memcpy(ioContext->componentName, componentName, size_t { componentName[0] } + 1);
        std::memcpy(ioContext->inputMode, modeName, size_t { modeName[0] } + 1);
    }
}

void RepublishDefaultModes(KyDictionaryRef inDict, DefaultInputModeIteratorData* ioContext)
{
    ResetPasteboardDefaultInputModeCollection();
    for (const KyTypeRef key : KeysOfDictionary(inDict))
        ConvertDefaultInputModeDictToPasteboard_Applier(key, KyDictionaryGetValue(inDict, key), ioContext);
    SetPasteboardDefaultInputModeCollection();
}

Ref<KyStringRef> StringAt(KyArrayRef inArray, KyIndex inIndex)
{
    return Retained(KyCast<KyStringRef>(KyArrayGetValueAtIndex(inArray, inIndex)));
}

/// Whether a stored mode item is a valid triple whose input method is enabled for the keyboard class.
bool IsUsableModeItem(KyArrayRef inItem, Str255 outName)
{
    if (inItem == nullptr || KyArrayGetCount(inItem) < kEntryItemCount)
        return false;
    return ComponentNameFromString(StringAt(inItem, 2), outName) && StringAt(inItem, 0) != nullptr
        && StringAt(inItem, 1) != nullptr && IsInputMethodOfClassEnabled(kKeyboardInputMethodClass, outName);
}

/// The enabled mode that becomes a script's default: one equal to the script's identifier, else the first that
/// begins with it.
Ref<KyArrayRef> FindDefaultModeItem(KyArrayRef inEnabledModes, const char* inIdentifier)
{
    const auto identifier = MakeString(inIdentifier);
    Ref<KyArrayRef> prefixed;
    for (const KyTypeRef value : ValuesOfArray(inEnabledModes)) {
        const auto item = KyCast<KyArrayRef>(value);
        Str255 name;
        if (!IsUsableModeItem(item, name))
            continue;
        const auto mode = StringAt(item, 0);
        if (KyEqual(mode, identifier))
            return Retained(item);
        if (prefixed == nullptr && KyStringHasPrefix(mode, identifier))
            prefixed = Retained(item);
    }
    return prefixed;
}

void VisitScriptsOfClass(TextServiceClass inClass, const char* inLabel, auto inVisit)
{
    const TextServiceScriptArrays* scripts = GetGlobalCollectionOfClass(inClass);
    PX_REQUIRE_AS(scripts != nullptr, "classDict != NULL", inLabel);
    const auto copy = *scripts;
    for (const auto& [script, ids] : copy) {
        const ScriptLanguageRecord record { script, static_cast<LangCode>(GetScriptVariable(script, smScriptLang)) };
        inVisit(record);
    }
}

}

void RecordKeyScriptOnPasteboard(ScriptCode inScript)
{
    constexpr UInt32 kHalfMask = 0xFFFF;
    constexpr UInt32 kLayoutShift = 16;
    const auto layoutID = static_cast<UInt32>(GetScriptVariable(inScript, smScriptKeys)) & kHalfMask;
    SetPasteboardKeyScript(
        static_cast<SInt32>((layoutID << kLayoutShift) | (static_cast<UInt32>(inScript) & kHalfMask)));
}

OSStatus ReadDefaultInputMethodOfClass(ScriptCode inScript, TextServiceClass inClass, TSMComponentID* outComponent)
{
    PX_REQUIRE_AS(outComponent != nullptr, "outComponent != NULL", "ReadDefaultInputMethodOfClass_NoDescNoName",
        OSStatus { paramErr });
    *outComponent = 0;
    if (IsPasteboardKeyboardMenuStateAvailable()
        && GetPasteboardDefaultInputMethodOfClass(inScript, inClass, outComponent))
        return *outComponent != 0 ? OSStatus { noErr } : kNoDefaultErr;
    OSStatus status = kNoDefaultErr;
    const auto dict =
        CopyInputServicesDictionary(kDefaultInputMethodOfClassKey, "ReadDefaultInputMethodOfClass_NoBundle");
    const KyTypeRef classValue = KyDictionaryGetValue(dict, MakeClassKey(inClass));
    const auto classDict = KyCast<KyDictionaryRef>(classValue);
    PX_CHECK_AS(classValue == nullptr || classDict != nullptr, "KyGetTypeID( theClassDict ) == KyDictionaryGetTypeID()",
        "ReadDefaultInputMethodOfClass_WrongData");
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    const KyTypeRef entry = scriptKey != nullptr ? KyDictionaryGetValue(classDict, scriptKey) : nullptr;
    if (entry != nullptr) {
        status = ReadEntry(entry, inScript, inClass,
            { "ReadDefaultInputMethodOfClass_NoKyArray", "ReadDefaultInputMethodOfClass_NotEnoughData",
                "ReadDefaultInputMethodOfClass_WrongData", "ReadDefaultInputMethodOfClass_MemFullErr" },
            outComponent);
        if (status == noErr)
            SetPasteboardDefaultInputMethodOfClass(inScript, inClass, *outComponent);
        return status;
    }
    if (classDict != nullptr)
        SetPasteboardDefaultInputMethodOfClass(inScript, inClass, 0);
    if (inClass != kKeyboardInputMethodClass || gKeyboardMenuDontWrite != 0)
        return status;
    status = ReadDefaultInputMethod(inScript, outComponent);
    if (status == noErr && sConvertOldToNewPrefsLevel == 0) {
        ++sConvertOldToNewPrefsLevel;
        RemoveDefaultInputMethod(inScript, true);
        WriteDefaultInputMethodOfClass(inScript, kKeyboardInputMethodClass, *outComponent);
        --sConvertOldToNewPrefsLevel;
    }
    return status;
}

OSStatus ReadDefaultInputMethod(ScriptCode inScript, TSMComponentID* outComponent)
{
    PX_REQUIRE_AS(
        outComponent != nullptr, "outComponent != NULL", "ReadDefaultInputMethod_NoDescNoName", OSStatus { paramErr });
    *outComponent = 0;
    if (IsPasteboardKeyboardMenuStateAvailable()
        && GetPasteboardDefaultInputMethodOfClass(inScript, kKeyboardInputMethodClass, outComponent)
        && *outComponent != 0)
        return noErr;
    const auto stored =
        Adopted(CopyInputServicesPreference(kOldDefaultInputMethodKey, "ReadDefaultInputMethod_NoBundle"));
    if (stored == nullptr)
        return kNoDefaultErr;
    const auto dict = KyCast<KyDictionaryRef>(stored);
    PX_REQUIRE_AS(dict != nullptr, "KyGetTypeID( thePrefsDict ) == KyDictionaryGetTypeID()",
        "ReadDefaultInputMethod_WrongData", kNoDefaultErr);
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    const KyTypeRef entry = scriptKey != nullptr ? KyDictionaryGetValue(dict, scriptKey) : nullptr;
    if (entry == nullptr) {
        SetPasteboardDefaultInputMethodOfClass(inScript, kKeyboardInputMethodClass, 0);
        return kNoDefaultErr;
    }
    const OSStatus status = ReadEntry(entry, inScript, kKeyboardInputMethodClass,
        { "ReadDefaultInputMethod_NoKyArray", "ReadDefaultInputMethod_NotEnoughData",
            "ReadDefaultInputMethod_WrongData", "ReadDefaultInputMethod_MemFullErr" },
        outComponent);
    if (status == noErr)
        SetPasteboardDefaultInputMethodOfClass(inScript, kKeyboardInputMethodClass, *outComponent);
    return status;
}

OSStatus WriteDefaultInputMethodOfClass(ScriptCode inScript, TextServiceClass inClass, TSMComponentID inComponent)
{
    if (gKeyboardMenuDontWrite != 0)
        return noErr;
    TSMComponentID current = 0;
    const OSStatus status = ReadDefaultInputMethodOfClass(inScript, inClass, &current);
    if (GetScriptManagerVariable(smKeyScript) == inScript) {
        SetPasteboardDefaultInputMethodOfClass(inScript, inClass, inComponent);
        RecordKeyScriptOnPasteboard(inScript);
    }
    const bool write = (status == kNoDefaultErr && inComponent != 0) || (status == noErr && inComponent != current);
    if (!write)
        return noErr;
    if (inComponent == 0)
        return RemoveDefaultInputMethodOfClass(inScript, inClass);
    static constexpr ComponentEntryLabels kEntryLabels { "WriteDefaultInputMethodOfClass_NULL",
        "WriteDefaultInputMethodOfClass_NULLComponentDesc", "WriteDefaultInputMethodOfClass_NULLComponentFlags",
        "WriteDefaultInputMethodOfClass_NULLArray" };
    const auto entry = CreateComponentEntry(ConvertToComponentID(inComponent), kEntryLabels);
    if (entry == nullptr)
        return memFullErr;
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    PX_REQUIRE_AS(
        scriptKey != nullptr, "scriptKey != NULL", "WriteDefaultInputMethodOfClass_NULL", OSStatus { paramErr });
    constexpr const char* kWrongType =
        "OrvelDefaultInputMethodOfClass contains a wrong KyType. it should be KyDictionary.";
    const auto stored =
        Adopted(CopyInputServicesPreference(kDefaultInputMethodOfClassKey, "WriteDefaultInputMethodOfClass_NoBundle"));
    auto dict = DictionaryOrNew(stored, kWrongType);
    const auto classKey = MakeClassKey(inClass);
    PX_REQUIRE_AS(classKey != nullptr, "classKey != NULL", nullptr, OSStatus { memFullErr });
    auto classDict = DictionaryOrNew(KyDictionaryGetValue(dict, classKey), kWrongType);
    PX_PROPAGATE(StoreValue(classDict, scriptKey, entry));
    PX_PROPAGATE(StoreValue(dict, classKey, classDict));
    return WriteInputServicesPreference(kDefaultInputMethodOfClassKey, dict, "WriteDefaultInputMethodOfClass_NoBundle");
}

OSStatus RemoveDefaultInputMethodOfClass(ScriptCode inScript, TextServiceClass inClass)
{
    const auto dict =
        CopyInputServicesDictionary(kDefaultInputMethodOfClassKey, "RemoveDefaultInputMethodOfClass_NoBundle");
    const auto classKey = MakeClassKey(inClass);
    const auto classDict = DictionaryValue<KyDictionaryRef>(dict, classKey);
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    if (classDict == nullptr || scriptKey == nullptr)
        return noErr;
    auto updatedClass = MutableDictionaryCopy(classDict);
    auto updated = MutableDictionaryCopy(dict);
    PX_REQUIRE_AS(updatedClass != nullptr && updated != nullptr, "copy", nullptr, OSStatus { memFullErr });
    KyDictionaryRemoveValue(updatedClass, scriptKey);
    PX_PROPAGATE(StoreValue(updated, classKey, updatedClass));
    return WriteInputServicesPreference(
        kDefaultInputMethodOfClassKey, updated, "RemoveDefaultInputMethodOfClass_NoBundle");
}

OSStatus RemoveDefaultInputMethod(ScriptCode inScript, Boolean inPurgeWhenEmpty)
{
    const auto dict = CopyInputServicesDictionary(kOldDefaultInputMethodKey, "RemoveDefaultInputMethod_NoBundle");
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    auto updated = MutableDictionaryCopy(dict);
    PX_REQUIRE_AS(updated != nullptr, "copy", nullptr, OSStatus { memFullErr });
    if (scriptKey != nullptr)
        KyDictionaryRemoveValue(updated, scriptKey);
    const bool purge = inPurgeWhenEmpty && KyDictionaryGetCount(updated) == 0;
    return WriteInputServicesPreference(kOldDefaultInputMethodKey,
        purge ? nullptr : static_cast<KyTypeRef>(updated.Get()), "RemoveDefaultInputMethod_NoBundle");
}

OSStatus CopyDefaultInputMode(ScriptCode inScript, KyStringRef* outInputMode, TSMComponentID* outComponent)
{
    PX_REQUIRE_AS(outComponent != nullptr, "outComponent != NULL", "CopyDefaultInputMode_NoComponentParam",
        OSStatus { paramErr });
    PX_REQUIRE_AS(outInputMode != nullptr, "outInputMode != NULL", "CopyDefaultInputMode_NoInputModeParam",
        OSStatus { paramErr });
    *outInputMode = nullptr;
    *outComponent = 0;
    PasteboardInputModeIterator* iterator = nullptr;
    if (CreatePasteboardDefaultInputModeIterator(&iterator)) {
        ScriptCode script = 0;
        ScriptCode primary = 0;
        Str255 mode;
        Str255 name;
        bool found = false;
        while (!found && GetNextPasteboardDefaultInputMode(iterator, &script, mode, &primary, name))
            found = script == inScript;
        DisposePasteboardDefaultInputModeIterator(iterator);
        if (!found)
            return kNoDefaultErr;
        // The mode is handed out last: nothing that throws may come after it.
        auto kyMode = MakeComponentNameString(mode);
        *outComponent = utTSMGetInputMethodComponent(primary, kKeyboardInputMethodClass, name);
        *outInputMode = kyMode.Leak();
        return *outComponent != 0 ? OSStatus { noErr } : kNoDefaultErr;
    }
    auto stored = Adopted(CopyInputServicesPreference(kDefaultInputModeKey, "CopyDefaultInputMode_NoBundle"));
    if (stored == nullptr) {
        UpdateDefaultInputModeDict();
        stored = Adopted(CopyInputServicesPreference(kDefaultInputModeKey, "CopyDefaultInputMode_NoBundle"));
    }
    const auto dict = KyCast<KyDictionaryRef>(stored);
    if (dict == nullptr)
        return kNoDefaultErr;
    DefaultInputModeIteratorData context;
    context.wantModeScript = inScript;
    RepublishDefaultModes(dict, &context);
    if (!context.modeFound)
        return kNoDefaultErr;
    auto kyMode = MakeComponentNameString(context.inputMode);
    *outComponent =
        utTSMGetInputMethodComponent(context.compPrimaryScript, kKeyboardInputMethodClass, context.componentName);
    *outInputMode = kyMode.Leak();
    return *outComponent != 0 ? OSStatus { noErr } : kNoDefaultErr;
}

OSStatus WriteDefaultInputMode(
    ScriptCode inScript, KyStringRef inInputMode, ScriptCode inPrimaryScript, TSMComponentID inComponent)
{
    KyStringRef currentMode = nullptr;
    TSMComponentID currentID = 0;
    CopyDefaultInputMode(inScript, &currentMode, &currentID);
    const auto current = Adopted(currentMode);
    bool changed = (inInputMode == nullptr) != (current == nullptr)
        || (inInputMode != nullptr && !KyEqual(inInputMode, current)) || inComponent != currentID;
    if (!changed)
        changed = gKeyboardMenuDontWrite == 0;
    if (!changed)
        return noErr;
    if (inInputMode == nullptr || inComponent == 0)
        return RemoveDefaultInputMode(inScript, false);
    ComponentDescription description {};
    Str255 name;
    const KyStringRef primaryKey = GetScriptKeyString(inPrimaryScript);
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    PX_REQUIRE_AS(ReadComponentDescriptionAndName(ConvertToComponentID(inComponent), &description, name) == noErr
            && primaryKey != nullptr && scriptKey != nullptr,
        "kyComponentName != NULL", "WriteDefaultInputMode_NULL", OSStatus { memFullErr });
    auto entry = MakeMutableArray();
    const auto kyName = MakeComponentNameString(name);
    PX_REQUIRE_AS(kyName != nullptr && AppendValue(entry, inInputMode) && AppendValue(entry, primaryKey)
            && AppendValue(entry, kyName),
        "kyArray != NULL", "WriteDefaultInputMode_NULLArray", OSStatus { memFullErr });
    const auto stored = Adopted(CopyInputServicesPreference(kDefaultInputModeKey, "WriteDefaultInputMode_NoBundle"));
    auto dict = DictionaryOrNew(stored, "OrvelDefaultInputMode has a wrong KyType. it should be KyDictionary.");
    PX_PROPAGATE(StoreValue(dict, scriptKey, entry));
    // Other processes are shown only what the preference holds.
    PX_PROPAGATE(WriteInputServicesPreference(kDefaultInputModeKey, dict, "WriteDefaultInputMode_NoBundle"));
    RepublishDefaultModes(dict, nullptr);
    return noErr;
}

OSStatus RemoveDefaultInputMode(ScriptCode inScript, Boolean inPurgeWhenEmpty)
{
    auto updated =
        MutableDictionaryCopy(CopyInputServicesDictionary(kDefaultInputModeKey, "RemoveDefaultInputMode_NoBundle"));
    PX_REQUIRE_AS(updated != nullptr, "copy", nullptr, OSStatus { memFullErr });
    if (const KyStringRef scriptKey = GetScriptKeyString(inScript))
        KyDictionaryRemoveValue(updated, scriptKey);
    const bool purge = inPurgeWhenEmpty && KyDictionaryGetCount(updated) == 0;
    PX_PROPAGATE(WriteInputServicesPreference(kDefaultInputModeKey,
        purge ? nullptr : static_cast<KyTypeRef>(updated.Get()), "RemoveDefaultInputMode_NoBundle"));
    RepublishDefaultModes(updated, nullptr);
    return noErr;
}

OSStatus UpdateDefaultInputModeDict()
{
    const auto enabledModes =
        CopyInputServicesArray(KYSTR("OrvelEnabledInputModes"), "UpdateDefaultInputModeDict_NoBundle");
    if (enabledModes == nullptr)
        return noErr;
    const auto stored = CopyInputServicesDictionary(kDefaultInputModeKey, "UpdateDefaultInputModeDict_NoBundle");
    bool changed = stored == nullptr;
    auto dict = MutableDictionaryCopy(stored);
    // Without room for the copy there is nothing to repair with: writing it would remove every default mode.
    if (dict == nullptr)
        return noErr;
    for (ScriptCode script = 0; script <= kLastDefaultModeScript; ++script) {
        const KyStringRef scriptKey = GetScriptKeyString(script);
        const auto entry = DictionaryValue<KyArrayRef>(dict, scriptKey);
        if (scriptKey == nullptr || KyDictionaryGetValue(dict, scriptKey) == nullptr)
            continue;
        Str255 name;
        bool survives = IsUsableModeItem(entry, name);
        if (survives) {
            const ScriptCode primary = GetKeyStringScript(StringAt(entry, 1));
            const Component component =
                ConvertToComponentID(utTSMGetInputMethodComponent(primary, kKeyboardInputMethodClass, name));
            survives = IsInputModeEnabled_Internal(StringAt(entry, 0), primary, name, component);
        }
        if (!survives) {
            KyDictionaryRemoveValue(dict, scriptKey);
            changed = true;
        }
    }
    for (ScriptCode script = 0; script <= kLastDefaultModeScript; ++script) {
        const char* identifier = DefaultModeOfScript(script);
        const KyStringRef scriptKey = GetScriptKeyString(script);
        if (identifier == nullptr || scriptKey == nullptr || KyDictionaryGetValue(dict, scriptKey) != nullptr)
            continue;
        if (const auto item = FindDefaultModeItem(enabledModes, identifier)) {
            KyDictionarySetValue(dict, scriptKey, item);
            changed = true;
        }
    }
    if (changed) {
        WriteInputServicesPreference(kDefaultInputModeKey, dict, "UpdateDefaultInputModeDict_NoBundle");
        DefaultInputModeIteratorData context;
        RepublishDefaultModes(dict, &context);
    }
    return noErr;
}

void UpdateDefaultInputModesForDisabledComponent(TSMComponentID inComponent)
{
    const auto dict =
        CopyInputServicesDictionary(kDefaultInputModeKey, "UpdateDefaultInputModesForDisabledComponent_NoBundle");
    for (const KyTypeRef key : KeysOfDictionary(dict)) {
        const auto entry = DictionaryValue<KyArrayRef>(dict, key);
        Str255 name;
        if (entry == nullptr || KyArrayGetCount(entry) < kEntryItemCount
            || !ComponentNameFromString(StringAt(entry, 2), name))
            continue;
        const ScriptCode primary = GetKeyStringScript(StringAt(entry, 1));
        if (utTSMGetInputMethodComponent(primary, kKeyboardInputMethodClass, name) != inComponent)
            continue;
        const ScriptCode script = GetKeyStringScript(KyCast<KyStringRef>(key));
        TSMComponentID current = 0;
        if (ReadDefaultInputMethodOfClass(script, kKeyboardInputMethodClass, &current) == noErr
            && current == inComponent)
            WriteDefaultInputMethodOfClass(script, kKeyboardInputMethodClass, 0);
        const ScriptLanguageRecord record { script, static_cast<LangCode>(GetScriptVariable(script, smScriptLang)) };
        Component recorded = nullptr;
        if (GetDefaultInputMethodOfClass(&recorded, &record, kKeyboardInputMethodClass) == noErr
            && recorded == ConvertToComponentID(inComponent))
            RemoveDefIMInfoElem(script, kKeyboardInputMethodClass);
    }
}

void EstablishDefaultInputMethodsOfClass(TextServiceClass inClass)
{
    VisitScriptsOfClass(inClass, "EstablishDefaultInputMethodsOfClass_Exit", [&](const ScriptLanguageRecord& inRecord) {
        Component component = nullptr;
        if (GetDefaultInputMethodOfClass(&component, &inRecord, inClass) == noErr && component != nullptr)
            SetDefaultInputMethodOfClass(component, &inRecord, inClass);
    });
}

void RemoveDefaultInputMethodsOfClass(TextServiceClass inClass)
{
    VisitScriptsOfClass(inClass, "RemoveDefaultInputMethodsOfClass_Exit",
        [&](const ScriptLanguageRecord& inRecord) { SetDefaultInputMethodOfClass(nullptr, &inRecord, inClass); });
}

void EstablishDefaultInputMethodsOfAllClassesNotIn(const std::vector<TextServiceClass>& inClasses)
{
    for (const TextServiceClass tsClass : GetTextServiceClasses()) {
        if (std::ranges::count(inClasses, tsClass) == 0)
            EstablishDefaultInputMethodsOfClass(tsClass);
    }
}
