// The selectable keyboard sources in the order that menus show them, sorted once and published for every process.
//
// The sort reads the preferred languages, the display names and every property it compares once, before sorting.

#include "InputSources/DescriptorPasteboard.h"
#include "InputSources/InputSourceUIOrderKey.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/KyArray.h>
#include <Platform/KyDate.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KyString.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#define kOrvelLanguagesKey KYSTR("OrvelLanguages")
#define kVisibleInputModeOrderedArrayKey KYSTR("tsVisibleInputModeOrderedArrayKey")

namespace {

constexpr const char* kPasteboardName = "OrvelInputSourcesInUIOrderPasteboard";
constexpr const char* kPasteboardFlavor = "OrvelInputSourcesInUIOrderFlavor";

Ref<KyArrayRef> sDescriptors;
Ref<KyArrayRef> sResolved;
KyPasteboardRef sPasteboard = nullptr;
KyIndex sGeneration = -1;

bool IsTrue(KyMutableDictionaryRef inDict, KyStringRef inKey)
{
    const auto value = KyCast<KyBooleanRef>(islGetInputSourceProperty(inDict, inKey));
    return value != nullptr && KyBooleanGetValue(value);
}

bool KindIs(KyMutableDictionaryRef inDict, KyStringRef inKind)
{
    const auto kind = KyCast<KyStringRef>(islGetInputSourceProperty(inDict, kTSMInputSourcePropertyKind));
    return kind != nullptr && KyEqual(kind, inKind);
}

int KindRank(KyMutableDictionaryRef inDict)
{
    if (KindIs(inDict, kTSMInputSourceKindKeyboardInputMode))
        return kInputModeKindRank;
    return KindIs(inDict, kTSMInputSourceKindKeyboardInputMethod) ? kInputMethodKindRank : kLayoutKindRank;
}

std::optional<KyIndex> PositionIn(KyArrayRef inArray, KyStringRef inValue)
{
    if (inArray == nullptr || inValue == nullptr)
        return std::nullopt;
    const KyIndex at = KyArrayGetFirstIndexOfValue(inArray, WholeRange(inArray), inValue);
    return at >= 0 ? std::optional(at) : std::nullopt;
}

/// An input mode takes its input method's language and name.
KyMutableDictionaryRef Describer(KyMutableDictionaryRef inDict)
{
    if (!KindIs(inDict, kTSMInputSourceKindKeyboardInputMode))
        return inDict;
    const KyMutableDictionaryRef parent = islFindParentInputMethodForInputMode(inDict);
    return parent != nullptr ? parent : inDict;
}

std::optional<KyIndex> ModePosition(KyMutableDictionaryRef inDict)
{
    if (!KindIs(inDict, kTSMInputSourceKindKeyboardInputMode))
        return std::nullopt;
    const auto info = Adopted(islCopyInputMethodModeInfo(inDict));
    const auto order = DictionaryValue<KyArrayRef>(info, kVisibleInputModeOrderedArrayKey);
    return PositionIn(order, KyCast<KyStringRef>(islGetInputSourceProperty(inDict, kTSMInputSourcePropertyInputMode)));
}

InputSourceSortKey KeyFor(KyMutableDictionaryRef inDict, KyIndex inIndex, KyArrayRef inLanguages, KyLocaleRef inLocale)
{
    const KyMutableDictionaryRef describer = Describer(inDict);
    InputSourceSortKey key { Adopted(CreateInputSourceForElement(inDict)), inIndex, nullptr, std::nullopt, nullptr,
        false, KindRank(inDict),
        // A keyboard layout has no bundle of its own to be sorted by.
        KindIs(inDict, kTSMInputSourceKindKeyboardLayout)
            ? Ref<KyStringRef>()
            : Retained(KyCast<KyStringRef>(islGetInputSourceProperty(inDict, kTSMInputSourcePropertyBundleID))),
        ModePosition(inDict),
        Retained(KyCast<KyStringRef>(islGetInputSourceProperty(describer, kTSMInputSourcePropertyLocalizedName))) };
    key.language = InputSourceLanguageOfLocale(
        KyCast<KyStringRef>(islGetInputSourceProperty(describer, kTSMInputSourcePropertyISOLanguage)));
    key.languagePosition = PositionIn(inLanguages, key.language);
    if (key.language != nullptr)
        key.languageName = Adopted(KyLocaleCopyLanguageDisplayName(inLocale, key.language));
    key.ascii = key.source != nullptr && TSMIsInputSourceAsciiCapable(key.source);
    return key;
}

/// A new immutable array of the keys' sources in their order, or null when one has no source or there is none.
Ref<KyArrayRef> SourcesOf(const std::vector<InputSourceSortKey>& inKeys)
{
    if (inKeys.empty())
        return nullptr;
    auto sorted = MakeMutableArray();
    for (const InputSourceSortKey& key : inKeys) {
        PX_REQUIRE_AS(key.source != nullptr, "key.source != NULL", nullptr, Ref<KyArrayRef>());
        KyArrayAppendValue(sorted, key.source);
    }
    return Adopted(KyArrayCreateCopy(nullptr, sorted));
}

Ref<KyArrayRef> CreateInputSourcesInUIOrderArray()
{
    const KyArrayRef list = islGetInputSourceList();
    if (list == nullptr)
        return nullptr;
    const auto languages = AdoptedAs<KyArrayRef>(KyPreferencesCopyValue(
        kOrvelLanguagesKey, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
    const auto locale = Adopted(KyLocaleCopyCurrent());
    std::vector<InputSourceSortKey> keys;
    const auto elements = ValuesOfArray(list);
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto element = static_cast<KyMutableDictionaryRef>(const_cast<void*>(elements[i]));
        const bool keyboard = KindIs(element, kTSMInputSourceKindKeyboardLayout)
            || KindIs(element, kTSMInputSourceKindKeyboardInputMode)
            || KindIs(element, kTSMInputSourceKindKeyboardInputMethod);
        if (keyboard && IsTrue(element, kTSMInputSourcePropertyIsEnabled)
            && IsTrue(element, kTSMInputSourcePropertyIsSelectable)
            && !IsTrue(element, kTSMInputSourcePropertyIsInvisible))
            keys.push_back(KeyFor(element, static_cast<KyIndex>(i), languages, locale));
    }
    std::ranges::sort(keys, InputSourceComesBefore);
    return SourcesOf(keys);
}

KyPasteboardRef Pasteboard()
{
    if (sPasteboard == nullptr)
        sPasteboard = KyPasteboardCreate(nullptr, MakeString(kPasteboardName));
    return sPasteboard;
}

}

void InvalidateInputSourcesInUIOrder()
{
    sDescriptors = nullptr;
    sResolved = nullptr;
}

KyArrayRef UpdatePBInputSourcesInUIOrder()
{
    InvalidateInputSourcesInUIOrder();
    sResolved = CreateInputSourcesInUIOrderArray();
    PX_REQUIRE_AS(sResolved != nullptr, "sResolved != NULL", nullptr, (KyArrayRef) nullptr);
    auto descriptors = MakeMutableArray();
    for (const KyTypeRef value : ValuesOfArray(sResolved)) {
        KyDictionaryRef flat = nullptr;
        if (!PX_CHECK(_CreateFlattenedInputSource(static_cast<TSMInputSourceRef>(const_cast<void*>(value)), &flat)))
            break;
        KyArrayAppendValue(descriptors, Adopted(flat));
    }
    sDescriptors = Adopted(KyArrayCreateCopy(nullptr, descriptors));
    const auto data = Adopted(KyPropertyListCreateXMLData(nullptr, sDescriptors));
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, Pasteboard());
    if (data != nullptr && begun.error == noErr
        && KyPasteboardSetData(
               Pasteboard(), begun.generation, kInputSourcePasteboardItem, MakeString(kPasteboardFlavor), data, 0)
            == noErr)
        sGeneration = begun.generation;
    return sDescriptors;
}

KyArrayRef ReadPBInputSourcesInUIOrder()
{
    const KyPasteboardRef pasteboard = Pasteboard();
    if (pasteboard != nullptr && KyPasteboardGetGenerationCount(pasteboard) == sGeneration)
        return sDescriptors;
    InvalidateInputSourcesInUIOrder();
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, pasteboard, -1, kInputSourcePasteboardItem, MakeString(kPasteboardFlavor));
    const auto data = Adopted(copied.data);
    if (copied.error != noErr || data == nullptr)
        return nullptr;
    sGeneration = copied.generation;
    const auto list = Adopted(KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr));
    PX_CHECK_AS(list != nullptr, "list != NULL", "ReadPBInputSourcesInUIOrder_BadData");
    sDescriptors = Retained(KyCast<KyArrayRef>(list));
    return sDescriptors;
}

KyArrayRef _TSMCopySelectableInputSourcesInUIOrder()
try {
    CheckIfEnabledStateInvalidated();
    if (sResolved != nullptr)
        return Retained(sResolved.Get()).Leak();
    KyArrayRef descriptors = ReadPBInputSourcesInUIOrder();
    if (descriptors == nullptr)
        descriptors = UpdatePBInputSourcesInUIOrder();
    if (descriptors == nullptr)
        return nullptr;
    if (sResolved == nullptr) {
        auto resolved = MakeMutableArray();
        bool whole = true;
        for (const KyTypeRef value : ValuesOfArray(descriptors)) {
            PX_REQUIRE_AS(value != nullptr, "value != NULL", nullptr, (KyArrayRef) nullptr);
            if (const auto source = Adopted(_CreateUnflattenedInputSource(value)))
                KyArrayAppendValue(resolved, source);
            else
                whole = false;
        }
        // The list is shared by every program of the user, and one on another screen may have sources that this one
        // lacks (a layout made from that display's keymap): this program's own order replaces it.
        if (!whole && UpdatePBInputSourcesInUIOrder() != nullptr)
            return Retained(sResolved.Get()).Leak();
        if (KyArrayGetCount(resolved) > 0)
            sResolved = Adopted(KyArrayCreateCopy(nullptr, resolved));
    }
    return Retained(sResolved.Get()).Leak();
}
PX_CATCH(nullptr)

KyArrayRef _CreateInputModeArrayForInputMethodInUIOrder(TSMInputSourceRef inInputSource)
try {
    const KyMutableDictionaryRef method = InputSourceElement(inInputSource);
    PX_REQUIRE_AS(method != nullptr && KindIs(method, kTSMInputSourceKindKeyboardInputMethod),
        "method != NULL && KindIs(method, kTSMInputSourceKindKeyboardInputMethod)", nullptr, (KyArrayRef) nullptr);
    const KyStringRef bundleID = islGetComponentInputSourceBundleID(method);
    PX_REQUIRE_AS(bundleID != nullptr, "bundleID != NULL", nullptr, (KyArrayRef) nullptr);
    if (islInputSourceListRestricted())
        islUnrestrictInputSourceAccess(true);
    const KyArrayRef list = islGetInputSourceList();
    if (list == nullptr)
        return nullptr;
    std::vector<InputSourceSortKey> keys;
    const auto elements = ValuesOfArray(list);
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto element = static_cast<KyMutableDictionaryRef>(const_cast<void*>(elements[i]));
        const auto modeBundle =
            KyCast<KyStringRef>(islGetInputSourceProperty(element, kTSMInputSourcePropertyBundleID));
        if (!KindIs(element, kTSMInputSourceKindKeyboardInputMode) || modeBundle == nullptr
            || !KyEqual(modeBundle, bundleID) || IsTrue(element, kTSMInputSourcePropertyIsInvisible))
            continue;
        InputSourceSortKey key;
        key.source = Adopted(CreateInputSourceForElement(element));
        key.listIndex = static_cast<KyIndex>(i);
        key.modePosition = ModePosition(element);
        keys.push_back(std::move(key));
    }
    std::ranges::sort(keys, InputModeComesBefore);
    return SourcesOf(keys).Leak();
}
PX_CATCH(nullptr)

Ref<KyStringRef> InputSourceLanguageOfLocale(KyStringRef inLocale)
{
    if (inLocale == nullptr)
        return nullptr;
    // Canonical first, so that "EN" and "ru-RU" compare as the "en" and "ru" of the preferred languages.
    const auto canonical = Adopted(KyLocaleCreateCanonicalLocaleIdentifierFromString(nullptr, inLocale));
    const KyStringRef identifier = canonical != nullptr ? canonical.Get() : inLocale;
    const std::string text = ToStdString(identifier);
    const size_t end = text.find_first_of("_-@");
    return end == std::string::npos ? Retained(identifier) : MakeString(text.substr(0, end));
}

void DebugDumpUIOrderArray(KyArrayRef inSources, const char* inMessage)
{
    if (inMessage != nullptr)
        std::printf("--- %s ----\n", inMessage);
    else
        std::printf("---------------\n");
    for (const KyTypeRef value : inSources != nullptr ? ValuesOfArray(inSources) : std::vector<KyTypeRef>()) {
        const auto source = static_cast<TSMInputSourceRef>(const_cast<void*>(value));
        const auto name = KyCast<KyStringRef>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyLocalizedName));
        std::printf("%s\n", name != nullptr ? ToStdString(name).c_str() : "");
    }
    std::printf("-------------------\n");
}
