// Input methods are components, not files in the Keyboard Layouts folders: while a block is built they are listed
// with the modes that their bundles declare, and a process that watches installations compares them with a block
// that it opens, so that a block that no longer matches is rebuilt.

#include "InputSources/InputMethodDiscovery.h"

#include "InputSources/InputSourceCache.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/Components.h>
#include <Platform/Files.h>
#include <Platform/KyBundle.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyURL.h>
#include <Plexa/TextServices.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

#define kComponentInputModeDictKey KYSTR("ComponentInputModeDict")
#define kInputModeListKey KYSTR("tsInputModeListKey")
#define kBuildKindKey KYSTR("InputSourceKind")
#define kBuildBundleIDKey KYSTR("Bundle ID")
#define kBuildInputModeKey KYSTR("Input Mode")

constexpr UInt32 kTextServiceFlag = 0x8000;

constexpr const char* kBuildFailureLabel = "BuildInputMethodInfoForCache_Err";
constexpr const char* kComponentDiffFailureLabel = "DiffComponentMgrAndInpSrcCache_Err";
constexpr const char* kModeDiffFailureLabel = "DiffInputModesAndInpSrcCache_Err";

ComponentDescription TextServiceSearchKey()
{
    return { kTextServiceComponentType, 0, 0, kTextServiceFlag, kTextServiceFlag };
}

/// An installed text service with what the cache knows of it.
struct InstalledInputMethod {
    Component component;
    OSType subType;
    Ref<KyStringRef> bundleID;
    /// Null for one of the library's own, which has no bundle folder, and for a file whose URL could not be made.
    Ref<KyURLRef> url;
    bool builtIn = false;
};

/// Each text service that has a bundle identifier and a file, in the component manager's order.
template<typename Visitor>
void ForEachInstalledInputMethod(const char* inLabel, Visitor inVisit)
{
    const ComponentDescription key = TextServiceSearchKey();
    for (Component component = FindNextComponent(nullptr, &key); component != nullptr;
         component = FindNextComponent(component, &key)) {
        ComponentDescription description {};
        if (GetComponentInfo(component, &description, nullptr, nullptr, nullptr) != noErr)
            return;
        auto bundleID = Adopted(_CopyComponentBundleIdentifier(component));
        if (!PX_CHECK_AS(bundleID != nullptr, "bundleID != NULL", inLabel))
            continue;
        // The library's own text services have no bundle folder, and declare no input modes.
        if (GetComponentBuiltInInfo(component) != nullptr) {
            if (!inVisit(
                    InstalledInputMethod { component, description.componentSubType, std::move(bundleID), {}, true }))
                return;
            continue;
        }
        FSRef file {};
        if (PX_VERIFY_AS(_GetComponentFSRef(component, &file), "status == 0 ", inLabel) != noErr)
            continue;
        auto url = Adopted(KyURLCreateFromFSRef(nullptr, &file));
        if (!inVisit(
                InstalledInputMethod { component, description.componentSubType, std::move(bundleID), std::move(url) }))
            return;
    }
}

/// A build dictionary with all of its values, or null when one could not be made or set.
Ref<KyDictionaryRef> MakeEntry(std::initializer_list<std::pair<KyStringRef, KyTypeRef>> inValues)
{
    auto entry = MakeMutableDictionary();
    for (const auto& [key, value] : inValues) {
        if (value == nullptr)
            return nullptr;
        KyDictionarySetValue(entry, key, value);
    }
    if (KyDictionaryGetCount(entry) != static_cast<KyIndex>(inValues.size()))
        return nullptr;
    return entry;
}

Ref<KyDictionaryRef> MakeInputMethodEntry(OSType inSubType, KyStringRef inBundleID)
{
    const auto kind = MakeString(
        inSubType == kKeyboardInputMethodClass ? kCacheKindKeyboardInputMethod : kCacheKindNonKeyboardInputMethod);
    return MakeEntry({ { kBuildKindKey, kind }, { kBuildBundleIDKey, inBundleID } });
}

Ref<KyDictionaryRef> MakeInputModeEntry(KyStringRef inBundleID, KyStringRef inMode)
{
    const auto kind = MakeString(kCacheKindInputMode);
    return MakeEntry({ { kBuildKindKey, kind }, { kBuildBundleIDKey, inBundleID }, { kBuildInputModeKey, inMode } });
}

/// Appends an entry that could be made, and answers whether the array holds it.
bool AppendEntry(KyMutableArrayRef ioArray, KyDictionaryRef inEntry)
{
    return inEntry != nullptr && AppendValue(ioArray, inEntry);
}

/// The input-mode entries of every mode-aware input method, grouped by input method.
/// Appends the entry of every mode that one input method declares, in the declaration's order; answers false when
/// memory ran short, with the entries appended until then.
bool ModeSavvyInputMethodApplier(
    UInt32 inComponentID, KyDictionaryRef inModes, KyMutableArrayRef ioArray, const char* inLabel)
{
    const auto bundleID = Adopted(_CopyComponentBundleIdentifier(GetComponentFromID(inComponentID)));
    if (!PX_CHECK_AS(bundleID != nullptr, "bundleID != NULL", inLabel))
        return true;
    for (const KyTypeRef mode : KeysOfDictionary(inModes)) {
        const auto name = KyCast<KyStringRef>(mode);
        if (name != nullptr && !AppendEntry(ioArray, MakeInputModeEntry(bundleID, name)))
            return false;
    }
    return true;
}

bool AppendInputModeEntries(const ModeSavvyInputMethods& inModeSavvy, KyMutableArrayRef ioArray, const char* inLabel)
{
    return std::ranges::all_of(inModeSavvy, [&](const auto& inMethod) {
        return ModeSavvyInputMethodApplier(inMethod.first, inMethod.second, ioArray, inLabel);
    });
}

bool ContainsValue(KyArrayRef inArray, KyTypeRef inValue)
{
    return inArray != nullptr && KyArrayContainsValue(inArray, WholeRange(inArray), inValue);
}

/// The mode list of a declaration that counts: the input method's own preference replaces the bundle's.
KyDictionaryRef ModeListOf(KyDictionaryRef inInfo, KyStringRef inBundleID)
{
    const auto declared = DictionaryValue<KyDictionaryRef>(inInfo, kComponentInputModeDictKey);
    if (declared == nullptr)
        return nullptr;
    Ref<KyDictionaryRef> chosen = Retained(declared);
    if (inBundleID != nullptr) {
        if (auto own = AdoptedAs<KyDictionaryRef>(KyPreferencesCopyValue(
                kComponentInputModeDictKey, inBundleID, kKyPreferencesAnyUser, kKyPreferencesCurrentHost)))
            chosen = std::move(own);
    }
    return Retained(DictionaryValue<KyDictionaryRef>(chosen, kInputModeListKey)).Leak();
}

}

Boolean islcGetComponentFromBundleID(KyStringRef inBundleID, Component* outComponent)
{
    *outComponent = nullptr;
    PX_REQUIRE_AS(inBundleID != nullptr, "inBundleID != NULL", nullptr, false);
    const ComponentDescription key = TextServiceSearchKey();
    for (Component component = FindNextComponent(nullptr, &key); component != nullptr;
         component = FindNextComponent(component, &key)) {
        const auto bundleID = Adopted(_CopyComponentBundleIdentifier(component));
        if (!PX_CHECK_AS(bundleID != nullptr, "compBundleID != NULL"))
            continue;
        if (KyEqual(bundleID, inBundleID)) {
            *outComponent = component;
            return true;
        }
    }
    return false;
}

Boolean islcCanLoadInputMethodFromBundleID(KyStringRef inBundleID, SInt32)
{
    Component component = nullptr;
    PX_REQUIRE_AS(islcGetComponentFromBundleID(inBundleID, &component), "foundComponent", nullptr, false);
    // A text service that lives in the library has no file to load: it always can.
    if (GetComponentBuiltInInfo(component) != nullptr)
        return true;
    FSRef file {};
    if (_GetComponentFSRef(component, &file) != noErr)
        return false;
    const auto url = Adopted(KyURLCreateFromFSRef(nullptr, &file));
    const auto bundle = Adopted(url != nullptr ? KyBundleCreate(nullptr, url) : nullptr);
    const KyStringRef bundleID = bundle != nullptr ? KyBundleGetIdentifier(bundle) : nullptr;
    PX_REQUIRE_AS(
        bundleID != nullptr && KyEqual(bundleID, inBundleID), "KyEqual( compBundleID, inBundleID )", nullptr, false);
    return true;
}

KyDictionaryRef islcCopyInputModeInfo_NoLoad(KyURLRef inURL, KyStringRef inBundleID)
{
    PX_REQUIRE_AS(inURL != nullptr, "inURL != NULL", nullptr, (KyDictionaryRef) nullptr);
    const auto bundle = Adopted(KyBundleCreate(nullptr, inURL));
    if (bundle == nullptr)
        return nullptr;
    return ModeListOf(KyBundleGetInfoDictionary(bundle), inBundleID);
}

KyDictionaryRef islcCopyInputModeInfo(KyBundleRef inBundleRef, KyStringRef inBundleID)
{
    PX_REQUIRE_AS(inBundleRef != nullptr, "inBundleRef != NULL", nullptr, (KyDictionaryRef) nullptr);
    return ModeListOf(KyBundleGetInfoDictionary(inBundleRef), inBundleID);
}

namespace {

/// Enters the input method's mode list, when its bundle declares one, under its component.
void EnterModeList(ModeSavvyInputMethods& ioModeSavvy, const InstalledInputMethod& inMethod)
{
    if (inMethod.builtIn)
        return;
    if (auto modes = Adopted(islcCopyInputModeInfo_NoLoad(inMethod.url, inMethod.bundleID)))
        ioModeSavvy.emplace_back(GetComponentID(inMethod.component), std::move(modes));
}

}

void BuildInputMethodInfoForCache(CacheBuildContext& ioContext)
{
    CallGuarded(kBuildFailureLabel, [&] {
        ForEachInstalledInputMethod("BuildInputMethodInfoForCache_GetNext", [&](const InstalledInputMethod& inMethod) {
            if (ioContext.inputSourceArray == nullptr)
                ioContext.inputSourceArray = MakeMutableArray();
            if (!PX_CHECK_AS(
                    AppendEntry(ioContext.inputSourceArray, MakeInputMethodEntry(inMethod.subType, inMethod.bundleID)),
                    "context->inputSourceArray != NULL", kBuildFailureLabel))
                return false;
            EnterModeList(ioContext.modeSavvyInputMethods, inMethod);
            return true;
        });
    });
}

void BuildInputModeInfoForCache(CacheBuildContext& ioContext)
{
    if (ioContext.modeSavvyInputMethods.empty())
        return;
    CallGuarded(kBuildFailureLabel, [&] {
        if (ioContext.inputSourceArray == nullptr)
            ioContext.inputSourceArray = MakeMutableArray();
        PX_CHECK_AS(AppendInputModeEntries(ioContext.modeSavvyInputMethods, ioContext.inputSourceArray,
                        "ModeSavvyInputMethodApplier_Fatal"),
            "context->inputSourceArray != NULL", kBuildFailureLabel);
    });
}

namespace {

constexpr const char* kGetNextLabel = "DiffComponentMgrAndInpSrcCache_GetNext";

/// The components' side of the comparison: the bundle identifier of every installed input method, with the mode
/// lists entered in the context. Null when memory ran short.
Ref<KyArrayRef> InstalledBundleIDs(CacheCompareContext& ioContext)
{
    auto installed = MakeMutableArray();
    bool whole = installed != nullptr;
    ForEachInstalledInputMethod(kGetNextLabel, [&](const InstalledInputMethod& inMethod) {
        if (!inMethod.builtIn && !PX_CHECK_AS(inMethod.url != nullptr, "url != NULL", kGetNextLabel))
            return true;
        whole = whole && AppendValue(installed, inMethod.bundleID);
        if (!whole)
            return false;
        EnterModeList(ioContext.modeSavvyInputMethods, inMethod);
        return true;
    });
    return whole ? Ref<KyArrayRef>(installed) : nullptr;
}

/// A comparison that memory ran short of ends at once and answers no difference, with nothing new to enable: a
/// difference would rebuild the block and enable as new the input methods that it missed.
Boolean NoDifferenceForLackOfMemory(CacheCompareContext& ioContext, const char* inLabel)
{
    PX_REPORT("the comparison's lists and dictionaries are made", inLabel, memFullErr);
    ioContext.modeSavvyInputMethods.clear();
    ioContext.newComponentArray = nullptr;
    return false;
}

/// Whether the block lacks an installed input method, with the new-component array of those it lacks, or whether it
/// has one that is no longer installed. Null when memory ran short.
std::optional<bool> CompareComponents(KyArrayRef inInpSrcArray, CacheCompareContext& ioContext)
{
    const auto installed = InstalledBundleIDs(ioContext);
    const auto keyboardKind = MakeString(kCacheKindKeyboardInputMethod);
    const auto otherKind = MakeString(kCacheKindNonKeyboardInputMethod);
    auto newComponents = Adopted(KyArrayCreateMutableCopy(nullptr, 0, installed));
    if (installed == nullptr || keyboardKind == nullptr || otherKind == nullptr || newComponents == nullptr)
        return std::nullopt;
    const auto isInputMethod = [&](KyDictionaryRef inEntry) {
        const auto kind = DictionaryValue<KyStringRef>(inEntry, kBuildKindKey);
        return kind != nullptr && (KyEqual(kind, keyboardKind) || KyEqual(kind, otherKind));
    };
    const auto entries = ValuesOfArray(inInpSrcArray);
    const auto inCache = [&](KyStringRef inBundleID) {
        return std::ranges::any_of(entries, [&](KyTypeRef inEntry) {
            const auto entry = KyCast<KyDictionaryRef>(inEntry);
            const auto bundleID = DictionaryValue<KyStringRef>(entry, kBuildBundleIDKey);
            return isInputMethod(entry) && bundleID != nullptr && KyEqual(bundleID, inBundleID);
        });
    };
    bool different = false;
    for (const KyTypeRef value : ValuesOfArray(installed)) {
        if (!inCache(static_cast<KyStringRef>(value))) {
            different = true;
            continue;
        }
        const KyIndex at = KyArrayGetFirstIndexOfValue(newComponents, WholeRange(newComponents.Get()), value);
        if (at >= 0)
            KyArrayRemoveValueAtIndex(newComponents, at);
    }
    ioContext.newComponentArray = KyArrayGetCount(newComponents) > 0 ? Ref<KyArrayRef>(newComponents) : nullptr;
    if (different)
        return true;
    return std::ranges::any_of(entries, [&](KyTypeRef inEntry) {
        const auto entry = KyCast<KyDictionaryRef>(inEntry);
        return isInputMethod(entry)
            && !ContainsValue(installed, DictionaryValue<KyStringRef>(entry, kBuildBundleIDKey));
    });
}

/// Whether an installed mode is missing from the block, or the block has a mode no longer installed. Null when
/// memory ran short.
std::optional<bool> CompareInputModes(KyArrayRef inInpSrcArray, const CacheCompareContext& inContext)
{
    auto modes = MakeMutableArray();
    const auto modeKind = MakeString(kCacheKindInputMode);
    if (modes == nullptr || modeKind == nullptr
        || !AppendInputModeEntries(inContext.modeSavvyInputMethods, modes, "DiffModeSavvyInputMethodApplier_Fatal"))
        return std::nullopt;
    if (std::ranges::any_of(
            ValuesOfArray(modes), [&](KyTypeRef inMode) { return !ContainsValue(inInpSrcArray, inMode); }))
        return true;
    return std::ranges::any_of(ValuesOfArray(inInpSrcArray), [&](KyTypeRef inEntry) {
        const auto kind = DictionaryValue<KyStringRef>(KyCast<KyDictionaryRef>(inEntry), kBuildKindKey);
        return kind != nullptr && KyEqual(kind, modeKind) && !ContainsValue(modes, inEntry);
    });
}

}

Boolean DiffComponentMgrAndInpSrcCache(KyArrayRef inInpSrcArray, CacheCompareContext& ioContext)
{
    const auto different = CallGuarded(
        kComponentDiffFailureLabel, [&] { return CompareComponents(inInpSrcArray, ioContext); },
        std::optional<bool> {});
    if (!different.has_value())
        return NoDifferenceForLackOfMemory(ioContext, kComponentDiffFailureLabel);
    if (*different)
        ioContext.modeSavvyInputMethods.clear();
    return *different;
}

Boolean DiffInputModesAndInpSrcCache(KyArrayRef inInpSrcArray, CacheCompareContext& ioContext)
{
    const auto different = CallGuarded(
        kModeDiffFailureLabel, [&] { return CompareInputModes(inInpSrcArray, ioContext); }, std::optional<bool> {});
    if (!different.has_value())
        return NoDifferenceForLackOfMemory(ioContext, kModeDiffFailureLabel);
    ioContext.modeSavvyInputMethods.clear();
    return *different;
}
