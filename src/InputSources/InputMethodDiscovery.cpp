// Input methods are components, not files in the Keyboard Layouts folders: while a block is built they are listed
// with the modes that their bundles declare, and a process that watches installations compares them with a block
// that it opens, so that a block that no longer matches is rebuilt.

#include "InputSources/InputMethodDiscovery.h"

#include "InputSources/InputSourceCache.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/Components.h>
#include <Platform/Files.h>
#include <Platform/KyBundle.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyURL.h>
#include <Plexa/TextServices.h>

namespace {

#define kComponentInputModeDictKey KYSTR("ComponentInputModeDict")
#define kInputModeListKey KYSTR("tsInputModeListKey")
#define kBuildKindKey KYSTR("InputSourceKind")
#define kBuildBundleIDKey KYSTR("Bundle ID")
#define kBuildInputModeKey KYSTR("Input Mode")

constexpr UInt32 kTextServiceFlag = 0x8000;

ComponentDescription TextServiceSearchKey()
{
    return { kTextServiceComponentType, 0, 0, kTextServiceFlag, kTextServiceFlag };
}

/// An installed text service with what the cache knows of it.
struct InstalledInputMethod {
    Component component;
    OSType subType;
    Ref<KyStringRef> bundleID;
    Ref<KyURLRef> url;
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
            if (!inVisit(InstalledInputMethod { component, description.componentSubType, std::move(bundleID), {} }))
                return;
            continue;
        }
        FSRef file {};
        if (PX_VERIFY_AS(_GetComponentFSRef(component, &file), "status == 0 ", inLabel) != noErr)
            continue;
        auto url = Adopted(KyURLCreateFromFSRef(nullptr, &file));
        if (url == nullptr)
            continue;
        if (!inVisit(
                InstalledInputMethod { component, description.componentSubType, std::move(bundleID), std::move(url) }))
            return;
    }
}

Ref<KyDictionaryRef> MakeInputMethodEntry(OSType inSubType, KyStringRef inBundleID)
{
    auto entry = MakeMutableDictionary();
    KyDictionarySetValue(entry, kBuildKindKey,
        MakeString(
            inSubType == kKeyboardInputMethodClass ? kCacheKindKeyboardInputMethod : kCacheKindNonKeyboardInputMethod));
    KyDictionarySetValue(entry, kBuildBundleIDKey, inBundleID);
    return entry;
}

Ref<KyDictionaryRef> MakeInputModeEntry(KyStringRef inBundleID, KyStringRef inMode)
{
    auto entry = MakeMutableDictionary();
    KyDictionarySetValue(entry, kBuildKindKey, MakeString(kCacheKindInputMode));
    KyDictionarySetValue(entry, kBuildBundleIDKey, inBundleID);
    KyDictionarySetValue(entry, kBuildInputModeKey, inMode);
    return entry;
}

/// The input-mode entries of every mode-aware input method, grouped by input method.
/// Appends the entry of every mode that one input method declares, in the declaration's order.
void ModeSavvyInputMethodApplier(
    UInt32 inComponentID, KyDictionaryRef inModes, KyMutableArrayRef ioArray, const char* inLabel)
{
    const auto bundleID = Adopted(_CopyComponentBundleIdentifier(GetComponentFromID(inComponentID)));
    if (!PX_CHECK_AS(bundleID != nullptr, "bundleID != NULL", inLabel))
        return;
    for (const KyTypeRef mode : KeysOfDictionary(inModes)) {
        if (const auto name = KyCast<KyStringRef>(mode))
            KyArrayAppendValue(ioArray, MakeInputModeEntry(bundleID, name));
    }
}

void AppendInputModeEntries(const ModeSavvyInputMethods& inModeSavvy, KyMutableArrayRef ioArray, const char* inLabel)
{
    for (const auto& [componentID, modes] : inModeSavvy)
        ModeSavvyInputMethodApplier(componentID, modes, ioArray, inLabel);
}

bool IsInputMethodKind(KyStringRef inKind)
{
    return inKind != nullptr
        && (KyEqual(inKind, MakeString(kCacheKindKeyboardInputMethod))
            || KyEqual(inKind, MakeString(kCacheKindNonKeyboardInputMethod)));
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

void BuildInputMethodInfoForCache(CacheBuildContext& ioContext)
{
    ForEachInstalledInputMethod("BuildInputMethodInfoForCache_GetNext", [&](const InstalledInputMethod& inMethod) {
        if (ioContext.inputSourceArray == nullptr)
            ioContext.inputSourceArray = MakeMutableArray();
        KyArrayAppendValue(ioContext.inputSourceArray, MakeInputMethodEntry(inMethod.subType, inMethod.bundleID));
        if (auto modes = inMethod.url == nullptr
                ? nullptr
                : Adopted(islcCopyInputModeInfo_NoLoad(inMethod.url, inMethod.bundleID)))
            ioContext.modeSavvyInputMethods.emplace_back(GetComponentID(inMethod.component), std::move(modes));
        return true;
    });
}

void BuildInputModeInfoForCache(CacheBuildContext& ioContext)
{
    if (ioContext.modeSavvyInputMethods.empty())
        return;
    if (ioContext.inputSourceArray == nullptr)
        ioContext.inputSourceArray = MakeMutableArray();
    AppendInputModeEntries(
        ioContext.modeSavvyInputMethods, ioContext.inputSourceArray, "ModeSavvyInputMethodApplier_Fatal");
}

Boolean DiffComponentMgrAndInpSrcCache(KyArrayRef inInpSrcArray, CacheCompareContext& ioContext)
{
    auto installed = MakeMutableArray();
    ForEachInstalledInputMethod("DiffComponentMgrAndInpSrcCache_GetNext", [&](const InstalledInputMethod& inMethod) {
        KyArrayAppendValue(installed, inMethod.bundleID);
        if (auto modes = inMethod.url == nullptr
                ? nullptr
                : Adopted(islcCopyInputModeInfo_NoLoad(inMethod.url, inMethod.bundleID)))
            ioContext.modeSavvyInputMethods.emplace_back(GetComponentID(inMethod.component), std::move(modes));
        return true;
    });

    const auto entries = ValuesOfArray(inInpSrcArray);
    const auto inCache = [&](KyStringRef inBundleID) {
        return std::ranges::any_of(entries, [&](KyTypeRef inEntry) {
            const auto entry = KyCast<KyDictionaryRef>(inEntry);
            const auto bundleID = DictionaryValue<KyStringRef>(entry, kBuildBundleIDKey);
            return IsInputMethodKind(DictionaryValue<KyStringRef>(entry, kBuildKindKey)) && bundleID != nullptr
                && KyEqual(bundleID, inBundleID);
        });
    };
    auto newComponents = Adopted(KyArrayCreateMutableCopy(nullptr, 0, installed));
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
    if (!different) {
        different = std::ranges::any_of(entries, [&](KyTypeRef inEntry) {
            const auto entry = KyCast<KyDictionaryRef>(inEntry);
            return IsInputMethodKind(DictionaryValue<KyStringRef>(entry, kBuildKindKey))
                && !ContainsValue(installed, DictionaryValue<KyStringRef>(entry, kBuildBundleIDKey));
        });
    }
    if (different)
        ioContext.modeSavvyInputMethods.clear();
    return different;
}

Boolean DiffInputModesAndInpSrcCache(KyArrayRef inInpSrcArray, CacheCompareContext& ioContext)
{
    auto modes = MakeMutableArray();
    AppendInputModeEntries(ioContext.modeSavvyInputMethods, modes, "DiffModeSavvyInputMethodApplier_Fatal");
    bool different = std::ranges::any_of(
        ValuesOfArray(modes), [&](KyTypeRef inMode) { return !ContainsValue(inInpSrcArray, inMode); });
    if (!different) {
        const auto modeKind = MakeString(kCacheKindInputMode);
        different = std::ranges::any_of(ValuesOfArray(inInpSrcArray), [&](KyTypeRef inEntry) {
            const auto kind = DictionaryValue<KyStringRef>(KyCast<KyDictionaryRef>(inEntry), kBuildKindKey);
            return kind != nullptr && KyEqual(kind, modeKind) && !ContainsValue(modes, inEntry);
        });
    }
    ioContext.modeSavvyInputMethods.clear();
    return different;
}
