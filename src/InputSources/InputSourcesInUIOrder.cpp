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
#include "Support/ShortageSort.h"

#include <Platform/KyArray.h>
#include <Platform/KyDate.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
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

/// Whether the menus show the source: an enabled, selectable and visible keyboard source.
bool IsInMenuOrder(KyMutableDictionaryRef inElement)
{
    const bool keyboard = KindIs(inElement, kTSMInputSourceKindKeyboardLayout)
        || KindIs(inElement, kTSMInputSourceKindKeyboardInputMode)
        || KindIs(inElement, kTSMInputSourceKindKeyboardInputMethod);
    return keyboard && IsTrue(inElement, kTSMInputSourcePropertyIsEnabled)
        && IsTrue(inElement, kTSMInputSourcePropertyIsSelectable)
        && !IsTrue(inElement, kTSMInputSourcePropertyIsInvisible);
}

KyMutableDictionaryRef ElementAt(std::span<const void* const> inElements, size_t inIndex)
{
    return static_cast<KyMutableDictionaryRef>(const_cast<void*>(inElements[inIndex]));
}

/// What the order compares: the preferred languages and the locale that names them.
struct SortContext {
    Ref<KyArrayRef> languages = AdoptedAs<KyArrayRef>(KyPreferencesCopyValue(
        kOrvelLanguagesKey, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
    Ref<KyLocaleRef> locale = Adopted(KyLocaleCopyCurrent());
};

Ref<KyArrayRef> CreateInputSourcesInUIOrderArray()
{
    const KyArrayRef list = islGetInputSourceList();
    if (list == nullptr)
        return nullptr;
    const SortContext context;
    std::vector<InputSourceSortKey> keys;
    const auto elements = ValuesOfArray(list);
    for (size_t i = 0; i < elements.size(); ++i)
        if (IsInMenuOrder(ElementAt(elements, i)))
            keys.push_back(KeyFor(ElementAt(elements, i), static_cast<KyIndex>(i), context.languages, context.locale));
    // The names are compared as the locale orders them, which needs memory: a comparison that memory fails stops the
    // sort, and no order is made.
    if (!SortUnlessMemoryRunsShort(keys, InputSourceComesBefore))
        return nullptr;
    return SourcesOf(keys);
}

/// Puts this program's own menu sources that the published order lacks where the order places them among the
/// others: a program may have sources that others lack (a text service that it registered, a layout of its screen),
/// and its menus show them without publishing an order of its own over theirs.
void AddOwnSourcesMissingFrom(KyMutableArrayRef ioResolved)
{
    const KyArrayRef list = islGetInputSourceList();
    if (list == nullptr)
        return;
    const auto elements = ValuesOfArray(list);
    std::vector<KyMutableDictionaryRef> resolvedElements;
    for (const KyTypeRef source : ValuesOfArray(ioResolved))
        resolvedElements.push_back(InputSourceElement(static_cast<TSMInputSourceRef>(const_cast<void*>(source))));
    std::optional<SortContext> context;
    std::vector<InputSourceSortKey> keys;
    for (size_t i = 0; i < elements.size(); ++i) {
        const KyMutableDictionaryRef element = ElementAt(elements, i);
        if (!IsInMenuOrder(element) || std::ranges::find(resolvedElements, element) != resolvedElements.end())
            continue;
        if (!context) {
            // The published sources are compared only when this program has one of its own to place among them.
            context.emplace();
            for (const KyMutableDictionaryRef resolved : resolvedElements)
                keys.push_back(KeyFor(resolved, KyArrayGetFirstIndexOfValue(list, WholeRange(list), resolved),
                    context->languages, context->locale));
        }
        InputSourceSortKey key = KeyFor(element, static_cast<KyIndex>(i), context->languages, context->locale);
        PX_REQUIRE_AS(key.source != nullptr, "key.source != NULL", nullptr);
        const auto place = std::ranges::find_if(
            keys, [&key](const InputSourceSortKey& inOther) { return InputSourceComesBefore(key, inOther); });
        KyArrayInsertValueAtIndex(ioResolved, place - keys.begin(), key.source);
        keys.insert(place, std::move(key));
    }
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
    // An order that memory ran short for may lack a source: it is neither kept nor shown to the other processes.
    const MemoryShortageWatch shortage;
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
    if (shortage.Happened()) {
        InvalidateInputSourcesInUIOrder();
        return nullptr;
    }
    const auto data = Adopted(KyPropertyListCreateXMLData(nullptr, sDescriptors));
    // Without data no generation is begun: one would take the order that the other processes have from them.
    PX_REQUIRE_AS(data != nullptr, "data != NULL", "UpdatePBInputSourcesInUIOrder_NoData", sDescriptors.Get());
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, Pasteboard());
    if (begun.error == noErr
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
        // The order is shared by every program of the user, and another one may have sources that this one lacks:
        // those are left out here, and the order stays theirs.
        for (const KyTypeRef value : ValuesOfArray(descriptors)) {
            PX_REQUIRE_AS(value != nullptr, "value != NULL", nullptr, (KyArrayRef) nullptr);
            if (const auto source = Adopted(_CreateUnflattenedInputSource(value)))
                KyArrayAppendValue(resolved, source);
        }
        AddOwnSourcesMissingFrom(resolved);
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
