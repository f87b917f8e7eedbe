// The enabled input modes of the input methods that have modes: kept in the preferences and on the
// enabled-input-modes pasteboard, given the default-on modes of an input method the first time it is asked about,
// and changed one at a time; the same entry point enables and disables a keyboard layout.

#include "InputServices/InputServices.h"

#include "InputServices/KeyboardMenuServices.h"
#include "InputServices/TextServicesLinks.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Files.h>
#include <Platform/KyBundle.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>

#include <map>
#include <new>

namespace {

#define kEnabledInputModesKey KYSTR("OrvelEnabledInputModes")
#define kComponentInputModeDictKey KYSTR("ComponentInputModeDict")
#define kInputModeListKey KYSTR("tsInputModeListKey")
#define kInputModeDefaultStateKey KYSTR("tsInputModeDefaultStateKey")
#define kInputModeIsVisibleKey KYSTR("tsInputModeIsVisibleKey")

constexpr KyIndex kItemCount = 3;

struct ModesState {
    std::map<TSMComponentID, Ref<KyDictionaryRef>> componentModes;
    SInt32 enableInputModeLevel = 0;
    SInt32 copyEnabledLevel = 0;
};

ModesState& TheState()
{
    static auto* const state = new ModesState;
    return *state;
}

/// The three strings of a stored item; nothing for an item of another form.
struct ModeItem {
    KyStringRef mode;
    KyStringRef scriptKey;
    KyStringRef name;
};

std::optional<ModeItem> ItemOf(KyTypeRef inValue)
{
    const auto item = KyCast<KyArrayRef>(inValue);
    if (item == nullptr || KyArrayGetCount(item) < kItemCount)
        return std::nullopt;
    ModeItem result { KyCast<KyStringRef>(KyArrayGetValueAtIndex(item, 0)),
        KyCast<KyStringRef>(KyArrayGetValueAtIndex(item, 1)), KyCast<KyStringRef>(KyArrayGetValueAtIndex(item, 2)) };
    if (result.mode == nullptr || result.scriptKey == nullptr || result.name == nullptr)
        return std::nullopt;
    return result;
}

/// The labels that a reader reports an item of three elements with, when one of them is no string.
struct BadItemLabels {
    const char* mode;
    const char* component;
};

/// An item of the stored array; one of at least three elements that are not all strings is reported by the first
/// that is not, and none is given for it.
std::optional<ModeItem> CheckedItemOf(KyTypeRef inValue, const BadItemLabels& inLabels)
{
    const auto item = KyCast<KyArrayRef>(inValue);
    if (item == nullptr || KyArrayGetCount(item) < kItemCount)
        return std::nullopt;
    const auto isString = [&](KyIndex inIndex) { return KyCast<KyStringRef>(KyArrayGetValueAtIndex(item, inIndex)); };
    if (!PX_CHECK_AS(isString(0), "KyGetTypeID( kyInputModeName ) == KyStringGetTypeID()", inLabels.mode)
        || !PX_CHECK_AS(isString(1), "KyGetTypeID( kyScript ) == KyStringGetTypeID()", inLabels.mode)
        || !PX_CHECK_AS(isString(2), "KyGetTypeID( kyComponentName ) == KyStringGetTypeID()", inLabels.component))
        return std::nullopt;
    return ItemOf(item);
}

bool NameIs(KyStringRef inString, ConstStringPtr inName)
{
    Str255 name;
    return ComponentNameFromString(inString, name) && ComponentNamesEqual(name, inName);
}

bool Matches(const ModeItem& inItem, KyStringRef inMode, ScriptCode inScript, ConstStringPtr inName)
{
    return KyStringCompare(inItem.mode, inMode, 0) == kKyCompareEqualTo
        && GetKeyStringScript(inItem.scriptKey) == inScript && NameIs(inItem.name, inName);
}

/// Null when memory is too short for the item, or for one of its strings.
Ref<KyArrayRef> MakeItem(KyStringRef inMode, KyStringRef inScriptKey, KyStringRef inName)
{
    auto item = MakeMutableArray();
    if (inMode == nullptr || inScriptKey == nullptr || inName == nullptr || !AppendValue(item, inMode)
        || !AppendValue(item, inScriptKey) || !AppendValue(item, inName))
        return nullptr;
    return item;
}

/// Adds an item to the collection, and answers whether the collection's one-byte strings could carry it.
bool AddItemToCollection(const ModeItem& inItem)
{
    Str255 mode;
    Str255 name;
    const bool carried = ComponentNameFromString(inItem.mode, mode) && ComponentNameFromString(inItem.name, name);
    AddPasteboardEnabledInputModeInfo(mode, GetKeyStringScript(inItem.scriptKey), name);
    return carried;
}

/// Publishes the collection of the items added. One that the collection could not carry would be read there as an
/// empty mode, which ends the list: the collection is withdrawn instead, and readers take the preference.
void PublishCollection(bool inCarriedAll)
{
    if (inCarriedAll)
        SetPasteboardEnabledInputModeCollection();
    else
        WithdrawPasteboardEnabledInputModeCollection();
}

Ref<KyArrayRef> ReadFromPasteboard()
{
    PasteboardInputModeIterator* iterator = nullptr;
    if (!CreatePasteboardEnabledInputModeIterator(&iterator))
        return nullptr;
    auto items = MakeMutableArray();
    Str255 mode;
    Str255 name;
    ScriptCode script = 0;
    // A list that memory cuts short is not given: the reader goes to the preference, not to a list short of modes.
    bool whole = items != nullptr;
    while (whole && GetNextPasteboardEnabledInputMode(iterator, mode, &script, name) && mode[0] != 0) {
        const KyStringRef scriptKey = GetScriptKeyString(script);
        if (scriptKey == nullptr)
            continue;
        const auto item = MakeItem(MakeComponentNameString(mode), scriptKey, MakeComponentNameString(name));
        whole = item != nullptr && AppendValue(items, item);
    }
    DisposePasteboardEnabledInputModeIterator(iterator);
    return whole ? Adopted(KyArrayCreateCopy(nullptr, items)) : nullptr;
}

/// Who a mode declaration's default-on modes are enabled for.
struct CreateInputModePrefsIteratorData {
    Component component;
    ScriptCode componentPrimaryScript;
    ConstStringPtr componentName;
};

/// Enables one mode of a declaration when it is on by default and visible, and records it when its input source
/// takes it.
void CreateInputModePrefsIterator(KyTypeRef inMode, KyTypeRef inInfo, const CreateInputModePrefsIteratorData& inContext)
{
    const auto mode = KyCast<KyStringRef>(inMode);
    const auto info = KyCast<KyDictionaryRef>(inInfo);
    const auto isDefault = DictionaryValue<KyBooleanRef>(info, kInputModeDefaultStateKey);
    const auto isVisible = DictionaryValue<KyBooleanRef>(info, kInputModeIsVisibleKey);
    if (mode == nullptr || isDefault == nullptr || isVisible == nullptr || !KyBooleanGetValue(isDefault)
        || !KyBooleanGetValue(isVisible))
        return;
    TSMInputSourceRef source = _CreateInputSourceRefForParams(
        static_cast<SInt32>(GetComponentID(inContext.component)), kKeyboardInputMethodClass, mode);
    if (source == nullptr)
        return;
    if (TSMEnableInputSource(source) == noErr)
        AdjustEnabledInputModes(mode, inContext.componentPrimaryScript, inContext.componentName, true);
    KyRelease(source);
}

void EnableDefaultModes(Component inComponent, ScriptCode inScript, ConstStringPtr inName, KyDictionaryRef inModes)
{
    const auto list = DictionaryValue<KyDictionaryRef>(inModes, kInputModeListKey);
    const CreateInputModePrefsIteratorData context { inComponent, inScript, inName };
    for (const KyTypeRef key : KeysOfDictionary(list))
        CreateInputModePrefsIterator(key, KyDictionaryGetValue(list, key), context);
}

enum class NameSeen {
    No,
    Yes
};

bool LookUp(KyStringRef inMode, ScriptCode inScript, ConstStringPtr inName, NameSeen& outSeen)
{
    outSeen = NameSeen::No;
    const auto items = Adopted(ReadEnabledInputModes());
    for (const KyTypeRef value : ValuesOfArray(items)) {
        const auto item = ItemOf(value);
        if (!item)
            continue;
        if (NameIs(item->name, inName))
            outSeen = NameSeen::Yes;
        if (Matches(*item, inMode, inScript, inName))
            return true;
    }
    return false;
}

}

Boolean CopyInputModeDictFromComponentInfoPlist(TSMComponentID inComponent, Ref<KyDictionaryRef>& outDict)
{
    FSRef file {};
    PX_REQUIRE_AS(
        _GetComponentFSRef(ConvertToComponentID(inComponent), &file) == noErr, "status == 0 ", nullptr, false);
    const auto url = Adopted(KyURLCreateFromFSRef(nullptr, &file));
    const auto bundle = Adopted(url != nullptr ? KyBundleCreate(nullptr, url) : nullptr);
    PX_REQUIRE_AS(bundle != nullptr, "bundleRef != NULL", nullptr, false);
    outDict =
        Retained(KyCast<KyDictionaryRef>(KyBundleGetValueForInfoDictionaryKey(bundle, kComponentInputModeDictKey)));
    return outDict != nullptr;
}

KyArrayRef ReadEnabledInputModes()
{
    if (auto fromPasteboard = ReadFromPasteboard())
        return fromPasteboard.Leak();
    const auto stored = Adopted(CopyInputServicesPreference(kEnabledInputModesKey, "ReadEnabledInputModes_NoBundle"));
    if (stored == nullptr)
        return nullptr;
    const auto array = KyCast<KyArrayRef>(stored);
    PX_REQUIRE_AS(array != nullptr, "KyGetTypeID( kyPrefsArray ) == KyArrayGetTypeID()",
        "ReadEnabledInputModes_NotKyArray", (KyArrayRef) nullptr);
    auto items = MakeMutableArray();
    ResetPasteboardEnabledInputModeCollection();
    bool carriedAll = true;
    for (KyIndex i = KyArrayGetCount(array) - 1; i >= 0; --i) {
        const auto item = CheckedItemOf(KyArrayGetValueAtIndex(array, i),
            { "ReadEnabledInputModes_BadInputMode", "ReadEnabledInputModes_BadComponent" });
        if (!item)
            continue;
        // A list short of a mode would read it as disabled: a shortage fails the read instead.
        const auto copy = MakeItem(item->mode, item->scriptKey, item->name);
        if (copy == nullptr || !AppendValue(items, copy))
            throw std::bad_alloc();
        carriedAll = AddItemToCollection(*item) && carriedAll;
    }
    PublishCollection(carriedAll);
    if (KyArrayGetCount(items) == 0)
        return nullptr;
    return KyArrayCreateCopy(nullptr, items);
}

Boolean IsInputModeEnabled_Internal(
    KyStringRef inInputMode, ScriptCode inScript, ConstStringPtr inComponentName, Component inComponent)
{
    NameSeen seen = NameSeen::No;
    if (LookUp(inInputMode, inScript, inComponentName, seen))
        return true;
    if (seen == NameSeen::Yes)
        return false;
    KyDictionaryRef modes = nullptr;
    if (GetComponentInputModeDict(ConvertToTSMID(inComponent), &modes)
        && DictionaryValue<KyDictionaryRef>(modes, kInputModeListKey) != nullptr)
        EnableDefaultModes(inComponent, inScript, inComponentName, modes);
    return LookUp(inInputMode, inScript, inComponentName, seen);
}

Boolean IsInputModeEnabled(KyStringRef inInputMode, Component inComponent)
try {
    CallRegisterSystemComponents();
    ComponentDescription description {};
    Str255 name;
    if (ReadComponentDescriptionAndName(
            inComponent, &description, name, "IsInputModeEnabled_Err", NameHandleReport::kComponentName)
        != noErr)
        return false;
    if (!PX_CHECK_AS(description.componentSubType == kKeyboardInputMethodClass,
            "componentClass == kKeyboardInputMethodClass", "IsInputModeEnabled_Err"))
        return false;
    return IsInputModeEnabled_Internal(
        inInputMode, ScriptOfComponentFlags(description.componentFlags), name, inComponent);
}
PX_CATCH(false)

Boolean CopyEnabledInputModesForComponent(TSMComponentID inComponent, KyArrayRef* outModes)
{
    *outModes = nullptr;
    const Component component = ConvertToComponentID(inComponent);
    ComponentDescription description {};
    Str255 name;
    if (ReadComponentDescriptionAndName(
            component, &description, name, "CopyEnabledInputModesForComponent_Err", NameHandleReport::kComponentName)
        != noErr)
        return false;
    const ScriptCode script = ScriptOfComponentFlags(description.componentFlags);
    auto kept = MakeMutableArray();
    const auto enabledModes = Adopted(ReadEnabledInputModes());
    for (const KyTypeRef value : ValuesOfArray(enabledModes)) {
        const auto item = ItemOf(value);
        if (item && NameIs(item->name, name) && GetKeyStringScript(item->scriptKey) == script)
            KyArrayAppendValue(kept, value);
    }
    auto& level = TheState().copyEnabledLevel;
    if (KyArrayGetCount(kept) == 0 && level == 0) {
        KyDictionaryRef modes = nullptr;
        if (GetComponentInputModeDict(inComponent, &modes)
            && DictionaryValue<KyDictionaryRef>(modes, kInputModeListKey) != nullptr) {
            EnableDefaultModes(component, script, name, modes);
            ScopedValue<SInt32> nested(level, level + 1);
            CopyEnabledInputModesForComponent(inComponent, outModes);
        }
    } else if (KyArrayGetCount(kept) > 0) {
        *outModes = KyArrayCreateCopy(nullptr, kept);
    }
    return *outModes != nullptr;
}

void AdjustEnabledInputModes(
    KyStringRef inInputMode, ScriptCode inScript, ConstStringPtr inComponentName, Boolean inEnable)
{
    ResetPasteboardEnabledInputModeCollection();
    auto items = MutableArrayCopy(CopyInputServicesArray(kEnabledInputModesKey, "AdjustEnabledInputModes_NoBundle"));
    PX_REQUIRE_AS(items != nullptr, "kyMutablePrefsArray != NULL", "AdjustEnabledInputModes_NoMutableArray");
    bool matched = false;
    bool carriedAll = true;
    for (KyIndex i = KyArrayGetCount(items) - 1; i >= 0; --i) {
        const auto item = ItemOf(KyArrayGetValueAtIndex(items, i));
        const bool matches = item && Matches(*item, inInputMode, inScript, inComponentName);
        matched = matched || matches;
        if (!item || (matches && !inEnable))
            KyArrayRemoveValueAtIndex(items, i);
        else
            carriedAll = AddItemToCollection(*item) && carriedAll;
    }
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    if (inEnable && !matched && scriptKey != nullptr) {
        const auto item = MakeItem(inInputMode, scriptKey, MakeComponentNameString(inComponentName));
        PX_REQUIRE_AS(item != nullptr && AppendValue(items, item), "kyMutablePrefsArray != NULL",
            "AdjustEnabledInputModes_NoMutableArray");
        carriedAll = AddItemToCollection(*ItemOf(item)) && carriedAll;
    }
    PublishCollection(carriedAll);
    WriteInputServicesPreference(kEnabledInputModesKey, items, "AdjustEnabledInputModes_NoBundle");
}

OSStatus EnableInputMode(KyStringRef inInputMode, Component inComponent)
try {
    return SetInputModeEnabled(inInputMode, inComponent, true, true);
}
PX_CATCH(memFullErr)

OSStatus DisableInputMode(KyStringRef inInputMode, Component inComponent)
try {
    return SetInputModeEnabled(inInputMode, inComponent, false, true);
}
PX_CATCH(memFullErr)

OSStatus SetInputModeEnabled(KyStringRef inInputMode, Component inComponent, Boolean inEnable, Boolean inNotify)
{
    auto& level = TheState().enableInputModeLevel;
    if (level > 0)
        return noErr;
    ScopedValue<SInt32> raised(level, level + 1);
    TextServiceClass tsClass = kKeyboardLayoutInputClass;
    ScriptCode script = 0;
    Str255 name {};
    if (inInputMode != nullptr) {
        CallRegisterSystemComponents();
        ComponentDescription description {};
        PX_PROPAGATE(ReadComponentDescriptionAndName(
            inComponent, &description, name, "SetInputModeEnabled_Err", NameHandleReport::kComponentName));
        tsClass = description.componentSubType;
        script = ScriptOfComponentFlags(description.componentFlags);
    }
    PX_REQUIRE_AS(tsClass == kKeyboardInputMethodClass || tsClass == kKeyboardLayoutInputClass,
        "( componentClass == kKeyboardInputMethodClass ) || ( componentClass == kKeyboardLayoutInputClass )", nullptr,
        OSStatus { paramErr });
    Boolean before = false;
    Boolean after = true;
    if (tsClass == kKeyboardInputMethodClass) {
        if (inEnable) {
            SetTextServiceEnabled(inComponent, true, false);
            if (!IsInputMethodOfClassEnabled(kKeyboardInputMethodClass, name))
                return noErr;
        }
        before = IsInputModeEnabled_Internal(inInputMode, script, name, inComponent);
        if (before != inEnable) {
            TSMInputSourceRef source = _CreateInputSourceRefForParams(
                static_cast<SInt32>(GetComponentID(inComponent)), kKeyboardInputMethodClass, inInputMode);
            if (source != nullptr) {
                if ((inEnable ? TSMEnableInputSource(source) : TSMDisableInputSource(source)) == noErr)
                    AdjustEnabledInputModes(inInputMode, script, name, inEnable);
                KyRelease(source);
            }
        }
        after = IsInputModeEnabled_Internal(inInputMode, script, name, inComponent);
    } else {
        // Without a mode, the component stands for a keyboard-layout id.
        const auto layoutID = static_cast<SInt32>(reinterpret_cast<intptr_t>(inComponent));
        if (TSMInputSourceRef source = _CreateInputSourceRefForParams(layoutID, kKeyboardLayoutInputClass, nullptr)) {
            inEnable ? TSMEnableInputSource(source) : TSMDisableInputSource(source);
            const KyTypeRef value = TSMGetInputSourceProperty(source, kTSMInputSourcePropertyScriptCode);
            const auto layoutScript = NumberValue<SInt32>(value);
            KyRelease(source);
            PX_REQUIRE_AS(value != nullptr, "kyScriptCode != NULL", nullptr, OSStatus { noErr });
            PX_REQUIRE_AS(layoutScript.has_value(),
                "KyNumberGetValue( kyScriptCode, kKyNumberSInt32Type, (void *) &layoutScript )", nullptr,
                OSStatus { noErr });
            SyncKeyScriptState(inEnable, layoutID, kKeyboardLayoutInputClass, static_cast<ScriptCode>(*layoutScript));
        }
    }
    if (before != after && inNotify)
        NotifyEnabledInputSourcesChanged();
    return noErr;
}

void ReadAllEnabledInputModesIntoInputSourceArray(KyMutableArrayRef ioArray, KyArrayRef inComponentNames)
{
    if (inComponentNames == nullptr)
        return;
    const MemoryShortageWatch shortage;
    const auto stored = Adopted(
        CopyInputServicesPreference(kEnabledInputModesKey, "ReadAllEnabledInputModesIntoInputSourceArray_NoBundle"));
    if (stored == nullptr && shortage.Happened())
        throw std::bad_alloc();
    const auto array = KyCast<KyArrayRef>(stored);
    PX_REQUIRE_AS(stored == nullptr || array != nullptr, "KyGetTypeID( kyPrefsArray ) == KyArrayGetTypeID()",
        "ReadAllEnabledInputModesIntoInputSourceArray_NotKyArray");
    for (KyIndex i = KyArrayGetCount(array) - 1; i >= 0; --i) {
        const auto item = CheckedItemOf(KyArrayGetValueAtIndex(array, i),
            { "ReadAllEnabledInputModesIntoInputSourceArray_BadInputMode",
                "ReadAllEnabledInputModesIntoInputSourceArray_BadComponent" });
        if (!item || !KyArrayContainsValue(inComponentNames, WholeRange(inComponentNames), item->name))
            continue;
        Str255 name;
        ComponentNameFromString(item->name, name);
        // A mode that memory is too short to convert throws, as an input method does, rather than being left out.
        const MemoryShortageWatch shortage;
        const Component component =
            ConvertToComponentID(utTSMGetInputMethodComponentByNameAndClass(name, kKeyboardInputMethodClass));
        const auto bundleID = Adopted(_CopyComponentBundleIdentifier(component));
        if (shortage.Happened())
            throw std::bad_alloc();
        if (bundleID == nullptr)
            continue;
        AppendOrThrow(ioArray,
            Adopted(
                islCreateInputSourcePrefsDescriptor_Compatibility(kKeyboardInputMethodClass, bundleID, item->mode)));
    }
}

Boolean GetComponentInputModeDict(TSMComponentID inComponent, KyDictionaryRef* outDict)
{
    StoreIfWanted(outDict, (KyDictionaryRef) nullptr);
    if (inComponent == 0)
        return false;
    auto& cache = TheState().componentModes;
    auto cached = cache.find(inComponent);
    if (cached == cache.end()) {
        // Modes that memory was too short to read are not kept as none, nor the bundle's in place of the input
        // method's own: the next look reads them again.
        const MemoryShortageWatch shortage;
        Ref<KyDictionaryRef> modes;
        if (CopyInputModeDictFromComponentInfoPlist(inComponent, modes)) {
            const auto bundleID = Adopted(_CopyComponentBundleIdentifier(ConvertToComponentID(inComponent)));
            if (PX_CHECK_AS(bundleID != nullptr, "compBundleID != NULL", "GetComponentInputModeDict_BadComponent")) {
                if (auto own =
                        AdoptedAs<KyDictionaryRef>(KyPreferencesCopyAppValue(kComponentInputModeDictKey, bundleID)))
                    modes = std::move(own);
            } else {
                modes = nullptr;
            }
        }
        if (shortage.Happened())
            return false;
        if (modes == nullptr)
            modes = MakeMutableDictionary();
        cached = cache.emplace(inComponent, std::move(modes)).first;
    }
    if (KyDictionaryGetCount(cached->second) == 0)
        return false;
    StoreIfWanted(outDict, cached->second.Get());
    return true;
}

void InvalidateComponentInputModeDict(TSMComponentID inComponent)
{
    TheState().componentModes.erase(inComponent);
}
