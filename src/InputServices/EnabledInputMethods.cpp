// The enabled input methods of each text-service class: the component names that the user has turned on, kept in
// the preferences, mirrored on the enabled-input-methods pasteboard and cached per class in the process.

#include "InputServices/InputServices.h"

#include "InputServices/KeyboardMenuServices.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/KyString.h>

#include <map>
#include <new>

namespace {

#define kEnabledInputMethodsOfClassKey KYSTR("OrvelEnabledInputMethodsOfClass")
#define kOldEnabledInputMethodsKey KYSTR("OrvelInputMethods")

struct EnabledState {
    std::map<TextServiceClass, Ref<KyArrayRef>> enabled;
    std::map<TextServiceClass, IsInputMethodOfClassEnabledHookPtr> isEnabledHooks;
    std::map<TextServiceClass, InvalidateEnabledInputMethodsOfClassHookPtr> invalidateHooks;
    SInt32 compatibilityReadLevel = 1;
};

EnabledState& TheState()
{
    static auto* const state = new EnabledState;
    return *state;
}

struct IsEnabledSpec {
    TextServiceClass tsClass;
    IsInputMethodOfClassEnabledHookPtr hook;
};

struct InvalidateSpec {
    TextServiceClass tsClass;
    InvalidateEnabledInputMethodsOfClassHookPtr hook;
};

constexpr IsEnabledSpec kIsIMOfClassEnabledRegistry[] = { { kKeyboardInputMethodClass,
                                                              IsInputMethodOfClassKeyboardEnabled },
    { kInkInputMethodClass, IsInputMethodOfClassScrivaEnabled } };
constexpr InvalidateSpec kInvalidateEnabledIMOfClassRegistry[] = { { kKeyboardInputMethodClass,
                                                                       InvalidateEnabledInputMethodsOfClassKeyboard },
    { kInkInputMethodClass, InvalidateEnabledInputMethodsOfClassScriva } };

/// Adds a name to the enabled-input-methods collection as one of the class.
void AddToCollection(TextServiceClass inClass, KyStringRef inName)
{
    Str255 name;
    ComponentNameFromString(inName, name);
    AddPasteboardTextServiceComponentInfo(kPBEnabledInputMethods, nullptr, 0, inClass, 0, name);
}

void AddEmptyToCollection(TextServiceClass inClass)
{
    static constexpr UInt8 kEmpty = 0;
    AddPasteboardTextServiceComponentInfo(kPBEnabledInputMethods, nullptr, 0, inClass, 0, &kEmpty);
}

bool NameEquals(KyStringRef inString, ConstStringPtr inName)
{
    Str255 name;
    return ComponentNameFromString(inString, name) && ComponentNamesEqual(name, inName);
}

/// The names of the class from the enabled-input-methods collection; null when it holds none of the class.
Ref<KyArrayRef> ReadEnabledFromPasteboard(TextServiceClass inClass)
{
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    if (!CreatePasteboardTextServiceCollectionIterator(kPBEnabledInputMethods, &iterator))
        return nullptr;
    auto names = MakeMutableArray();
    TextServiceClass tsClass = 0;
    Str255 name;
    bool whole = true;
    while (whole && GetNextPasteboardTextServiceCollection(iterator, nullptr, &tsClass, nullptr, name)) {
        if (tsClass != inClass)
            continue;
        if (name[0] == 0)
            break;
        whole = AppendValue(names, MakeComponentNameString(name));
    }
    DisposePasteboardTextServiceCollectionIterator(iterator);
    // A list that memory cut short would leave out enabled input methods: the preference is read instead.
    if (!whole || KyArrayGetCount(names) == 0)
        return nullptr;
    return Adopted(KyArrayCreateCopy(nullptr, names));
}

}

Boolean IsInputMethodOfClassEnabledCore(TextServiceClass inClass, ConstStringPtr inComponentName)
{
    for (const KyTypeRef value : ValuesOfArray(GetEnabledInputMethodsOfClass(inClass))) {
        if (NameEquals(KyCast<KyStringRef>(value), inComponentName))
            return true;
    }
    return false;
}

IsInputMethodOfClassEnabledHookPtr FindIsInputMethodOfClassEnabledHook(TextServiceClass inClass)
{
    return FindClassHook(kIsIMOfClassEnabledRegistry, inClass);
}

InvalidateEnabledInputMethodsOfClassHookPtr FindInvalidateEnabledInputMethodsHook(TextServiceClass inClass)
{
    return FindClassHook(kInvalidateEnabledIMOfClassRegistry, inClass);
}

void RegisterIsInputMethodOfClassEnabledHook(TextServiceClass inClass, IsInputMethodOfClassEnabledHookPtr inHook)
try {
    TheState().isEnabledHooks[inClass] = inHook;
}
PX_CATCH()

void RegisterInvalidateInputMethodsOfClassHook(
    TextServiceClass inClass, InvalidateEnabledInputMethodsOfClassHookPtr inHook)
try {
    TheState().invalidateHooks[inClass] = inHook;
}
PX_CATCH()

Boolean IsInputMethodOfClassEnabled(TextServiceClass inClass, ConstStringPtr inComponentName)
{
    auto& hooks = TheState().isEnabledHooks;
    auto found = hooks.find(inClass);
    if (found == hooks.end() || found->second == nullptr) {
        const auto hook = FindIsInputMethodOfClassEnabledHook(inClass);
        if (hook == nullptr)
            return IsInputMethodOfClassEnabledCore(inClass, inComponentName);
        found = hooks.insert_or_assign(inClass, hook).first;
    }
    return found->second(inClass, inComponentName, IsInputMethodOfClassEnabledCore);
}

void InvalidateEnabledInputMethodsOfClassCore(TextServiceClass inClass)
{
    TheState().enabled.erase(inClass);
}

void InvalidateEnabledInputMethodsOfClass(TextServiceClass inClass)
{
    auto& hooks = TheState().invalidateHooks;
    auto found = hooks.find(inClass);
    if (found == hooks.end() || found->second == nullptr) {
        const auto hook = FindInvalidateEnabledInputMethodsHook(inClass);
        if (hook == nullptr)
            return InvalidateEnabledInputMethodsOfClassCore(inClass);
        found = hooks.insert_or_assign(inClass, hook).first;
    }
    found->second(inClass, InvalidateEnabledInputMethodsOfClassCore);
}

KyArrayRef GetEnabledInputMethodsOfClass(TextServiceClass inClass)
{
    auto& enabled = TheState().enabled;
    if (const auto cached = enabled.find(inClass); cached != enabled.end())
        return cached->second;
    // A list that memory was too short to read is not kept as one without enabled input methods: it throws, and the
    // next call reads it again.
    const MemoryShortageWatch shortage;
    auto list = Adopted(ReadEnabledInputMethodsOfClass(inClass));
    if (list == nullptr && inClass == kKeyboardInputMethodClass) {
        if (auto old = Adopted(ReadEnabledInputMethods())) {
            RemoveEnabledInputMethods();
            WriteEnabledInputMethodsOfClass(inClass, old);
            list = std::move(old);
        }
    }
    if (list == nullptr && !shortage.Happened())
        list = MakeMutableArray();
    if (list == nullptr)
        throw std::bad_alloc();
    return enabled.insert_or_assign(inClass, std::move(list)).first->second;
}

KyArrayRef ReadEnabledInputMethodsOfClass(TextServiceClass inClass)
{
    if (auto names = ReadEnabledFromPasteboard(inClass))
        return names.Leak();
    ResetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    // What memory was too short to read is not marked on the collection as a class without enabled input methods.
    const MemoryShortageWatch shortage;
    const auto stored =
        Adopted(CopyInputServicesPreference(kEnabledInputMethodsOfClassKey, "ReadEnabledInputMethodsOfClass_NoBundle"));
    if (stored == nullptr && shortage.Happened())
        throw std::bad_alloc();
    const auto dict = KyCast<KyDictionaryRef>(stored);
    PX_REQUIRE_AS(stored == nullptr || dict != nullptr, "KyGetTypeID( kyDict ) == KyDictionaryGetTypeID()",
        "ReadEnabledInputMethodsOfClass_NotKyDict", (KyArrayRef) nullptr);
    // With nothing stored the class has no entry, and is marked as one without enabled input methods.
    const KyTypeRef value = dict != nullptr ? KyDictionaryGetValue(dict, MakeClassKey(inClass)) : nullptr;
    const auto array = KyCast<KyArrayRef>(value);
    PX_REQUIRE_AS(value == nullptr || array != nullptr, "KyGetTypeID( kyArray ) == KyArrayGetTypeID()",
        "ReadEnabledInputMethodsOfClass_NotKyArray", (KyArrayRef) nullptr);
    if (KyArrayGetCount(array) == 0) {
        AddEmptyToCollection(inClass);
        SetPasteboardTextServiceCollection(kPBEnabledInputMethods);
        return nullptr;
    }
    auto cleaned = MutableArrayCopy(array);
    if (cleaned == nullptr)
        throw std::bad_alloc();
    for (KyIndex i = KyArrayGetCount(cleaned) - 1; i >= 0; --i) {
        const auto name = KyCast<KyStringRef>(KyArrayGetValueAtIndex(cleaned, i));
        if (name != nullptr)
            AddToCollection(inClass, name);
        else
            KyArrayRemoveValueAtIndex(cleaned, i);
    }
    SetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    return KyArrayCreateCopy(nullptr, cleaned);
}

KyArrayRef ReadEnabledInputMethods()
{
    const auto stored =
        Adopted(CopyInputServicesPreference(kOldEnabledInputMethodsKey, "ReadEnabledInputMethods_NoBundle"));
    if (stored == nullptr)
        return nullptr;
    const auto array = KyCast<KyArrayRef>(stored);
    PX_REQUIRE_AS(array != nullptr, "KyGetTypeID( kyArray ) == KyArrayGetTypeID()",
        "ReadEnabledInputMethods_NotKyArray", (KyArrayRef) nullptr);
    if (KyArrayGetCount(array) == 0)
        return Retained(array).Leak();
    auto strings = MakeMutableArray();
    for (const KyTypeRef value : ValuesOfArray(array)) {
        if (KyCast<KyStringRef>(value) != nullptr)
            KyArrayAppendValue(strings, value);
    }
    return KyArrayCreateCopy(nullptr, strings);
}

void RemoveEnabledInputMethods()
{
    WriteInputServicesPreference(kOldEnabledInputMethodsKey, nullptr, "RemoveEnabledInputMethods_NoBundle");
}

void WriteEnabledInputMethodsOfClass(TextServiceClass inClass, KyArrayRef inNames)
{
    const auto stored =
        CopyInputServicesDictionary(kEnabledInputMethodsOfClassKey, "WriteEnabledInputMethodsOfClass_NoBundle");
    const auto key = MakeClassKey(inClass);
    if (KyDictionaryGetValue(stored, key) != nullptr)
        return;
    auto dict = MutableDictionaryCopy(stored);
    // A dictionary without the entry is not written: it would hold nothing new, or nothing at all.
    if (StoreValue(dict, key, inNames) != noErr)
        return;
    WriteInputServicesPreference(kEnabledInputMethodsOfClassKey, dict, "WriteEnabledInputMethodsOfClass_NoBundle");
}

void AdjustEnabledInputMethodsOfClass(TextServiceClass inClass, ConstStringPtr inComponentName, Boolean inInsert)
{
    ResetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    auto dict = MutableDictionaryCopy(
        CopyInputServicesDictionary(kEnabledInputMethodsOfClassKey, "AdjustEnabledInputMethodsOfClass_NoBundle"));
    PX_REQUIRE_AS(dict != nullptr, "kyMutableDict != NULL", "AdjustEnabledInputMethodsOfClass_NoMutableDict");
    const auto key = MakeClassKey(inClass);
    auto names = MutableArrayCopy(DictionaryValue<KyArrayRef>(dict, key));
    PX_REQUIRE_AS(names != nullptr, "kyMutableArray != NULL", "AdjustEnabledInputMethodsOfClass_NoMutableArray");
    bool found = false;
    for (KyIndex i = KyArrayGetCount(names) - 1; i >= 0; --i) {
        const auto name = KyCast<KyStringRef>(KyArrayGetValueAtIndex(names, i));
        const bool equal = name != nullptr && NameEquals(name, inComponentName);
        found = found || equal;
        if (name == nullptr || (equal && !inInsert))
            KyArrayRemoveValueAtIndex(names, i);
        else
            AddToCollection(inClass, name);
    }
    if (inInsert && !found) {
        const auto name = MakeComponentNameString(inComponentName);
        PX_REQUIRE_AS(name != nullptr && AppendValue(names, name), "kyMutableArray != NULL",
            "AdjustEnabledInputMethodsOfClass_NoMutableArray");
        AddToCollection(inClass, name);
    }
    PX_REQUIRE_AS(StoreValue(dict, key, names) == noErr, "kyMutableDict != NULL",
        "AdjustEnabledInputMethodsOfClass_NoMutableDict");
    if (KyArrayGetCount(names) == 0)
        AddEmptyToCollection(inClass);
    SetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    WriteInputServicesPreference(kEnabledInputMethodsOfClassKey, dict, "AdjustEnabledInputMethodsOfClass_NoBundle");
}

void ValidateEnabledInputMethodsPrefs()
{
    const auto stored = Adopted(
        CopyInputServicesPreference(kEnabledInputMethodsOfClassKey, "ValidateEnabledInputMethodsPrefs_NoBundle"));
    if (stored == nullptr)
        return;
    const auto dict = KyCast<KyDictionaryRef>(stored);
    if (dict == nullptr) {
        WriteInputServicesPreference(
            kEnabledInputMethodsOfClassKey, nullptr, "ValidateEnabledInputMethodsPrefs_NoBundle");
        return;
    }
    auto repaired = MutableDictionaryCopy(dict);
    if (repaired == nullptr)
        return;
    bool changed = false;
    for (const KyTypeRef key : KeysOfDictionary(dict)) {
        const auto array = DictionaryValue<KyArrayRef>(dict, key);
        if (array == nullptr) {
            KyDictionaryRemoveValue(repaired, key);
            changed = true;
            continue;
        }
        auto strings = MakeMutableArray();
        for (const KyTypeRef value : ValuesOfArray(array)) {
            // A repair that memory cuts short is not written: it would lose the names it had no room for.
            if (KyCast<KyStringRef>(value) != nullptr && !AppendValue(strings, value))
                return;
        }
        if (KyArrayGetCount(strings) != KyArrayGetCount(array)) {
            if (StoreValue(repaired, key, strings) != noErr)
                return;
            changed = true;
        }
    }
    if (changed)
        WriteInputServicesPreference(
            kEnabledInputMethodsOfClassKey, repaired, "ValidateEnabledInputMethodsPrefs_NoBundle");
}

void ReadAllEnabledInputMethodsIntoInputSourceArray(KyMutableArrayRef ioArray, KyArrayRef* outNames)
{
    *outNames = nullptr;
    const MemoryShortageWatch shortage;
    const auto dict = CopyInputServicesDictionary(
        kEnabledInputMethodsOfClassKey, "ReadAllEnabledInputMethodsIntoInputSourceArray_NoBundle");
    if (dict == nullptr && shortage.Happened())
        throw std::bad_alloc();
    if (dict == nullptr)
        return;
    // An input method that memory is too short to convert throws rather than being left out: the list is stored
    // with the enabled sources, and one without it would disable it for good.
    Ref<KyMutableArrayRef> names;
    for (const KyTypeRef key : KeysOfDictionary(dict)) {
        const TextServiceClass tsClass = CreateClassFromKey(KyCast<KyStringRef>(key));
        for (const KyTypeRef value : ValuesOfArray(DictionaryValue<KyArrayRef>(dict, key))) {
            Str255 name;
            if (!ComponentNameFromString(KyCast<KyStringRef>(value), name))
                continue;
            const MemoryShortageWatch shortage;
            const Component component = ConvertToComponentID(utTSMGetInputMethodComponentByNameAndClass(name, tsClass));
            const auto bundleID = Adopted(_CopyComponentBundleIdentifier(component));
            if (shortage.Happened())
                throw std::bad_alloc();
            if (bundleID == nullptr)
                continue;
            const auto descriptor =
                Adopted(islCreateInputSourcePrefsDescriptor_Compatibility(tsClass, bundleID, nullptr));
            AppendOrThrow(ioArray, descriptor);
            if (names == nullptr)
                names = MakeMutableArray();
            AppendOrThrow(names, value);
        }
    }
    *outNames = names.Leak();
}

KyArrayRef CreateCompatibilityEnabledInputSourcesArray()
{
    auto& level = TheState().compatibilityReadLevel;
    if (level < 1)
        return nullptr;
    // A list that memory was too short for ends in a throw that keeps the level, so that the next read converts again:
    // a list short of a source would disable it once the enabled sources are stored from it.
    auto array = MakeMutableArray();
    if (array == nullptr)
        throw std::bad_alloc();
    ReadAllEnabledKeyboardLayoutsIntoInputSourceArray(array);
    ValidateEnabledInputMethodsPrefs();
    KyArrayRef names = nullptr;
    ReadAllEnabledInputMethodsIntoInputSourceArray(array, &names);
    const auto ownedNames = Adopted(names);
    ReadAllEnabledInputModesIntoInputSourceArray(array, names);
    --level;
    return array.Leak();
}

void _BumpCompatibilityPrefsReadLevel()
{
    ++TheState().compatibilityReadLevel;
}
