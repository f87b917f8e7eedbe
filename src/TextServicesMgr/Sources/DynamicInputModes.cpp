// Input modes that an input method declares at run time, and the look-up of text-service components by name and
// by bundle.

#include "TextServicesMgr/Sources/DynamicInputModes.h"

#include "InputServices/InputServices.h"
#include "InputServices/KeyboardMenuServices.h"
#include "InputServices/TextServicesLinks.h"
#include "InputSources/InputSourceListeners.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/KyPreferences.h>
#include <Platform/KySet.h>
#include <Platform/Scripts.h>

#include <optional>
#include <vector>

namespace {

#define kComponentInputModeDictKey KYSTR("ComponentInputModeDict")
#define kInputModeListKey KYSTR("tsInputModeListKey")
/// The flag of the components that are text services of a bundle.
constexpr UInt32 kBundledTextServiceFlag = 0x8000;
constexpr size_t kLongestComponentName = 255;

/// The members of a set; none when there is no memory for their list.
std::optional<std::vector<KyTypeRef>> ValuesOfSet(KySetRef inSet)
{
    std::vector<KyTypeRef> values;
    try {
        values.resize(static_cast<size_t>(KySetGetCount(inSet)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!values.empty())
        KySetGetValues(inSet, values.data());
    return values;
}

/// The input-mode strings of a mode dictionary, in a new set; null when it lists none.
Ref<KyMutableSetRef> ModeSetOf(KyDictionaryRef inModes)
{
    KyMutableSetRef set = nullptr;
    if (const auto list = DictionaryValue<KyDictionaryRef>(inModes, kInputModeListKey))
        KyDictionaryApplyFunction(list, CreateInputModeSetIterator, &set);
    return Adopted(set);
}

/// Applies one of the set appliers to every mode of a set.
void ForEachMode(KySetRef inModes, Component inComponent, void (*inApplier)(const void*, void*))
{
    if (inModes == nullptr)
        return;
    for (const KyTypeRef mode : ValuesOfSet(inModes).value_or(std::vector<KyTypeRef>()))
        inApplier(mode, inComponent);
}

/// Whether two mode dictionaries list the same modes.
bool SameModeLists(KyDictionaryRef inA, KyDictionaryRef inB)
{
    const auto a = ModeSetOf(inA);
    const auto b = ModeSetOf(inB);
    if (a == nullptr || b == nullptr)
        return a == b;
    return !DiffNewOldInputModeSets(a, b, nullptr, nullptr);
}

void SetModeSourceEnabled(const void* inMode, void* inComponent, bool inEnable)
{
    const auto component = static_cast<Component>(inComponent);
    const auto source = Adopted(_CreateInputSourceRefForParams(
        static_cast<SInt32>(GetComponentID(component)), kKeyboardInputMethodClass, static_cast<KyStringRef>(inMode)));
    if (source != nullptr)
        inEnable ? TSMEnableInputSource(source) : TSMDisableInputSource(source);
}

}

void CreateInputModeSetIterator(const void* inKey, const void*, void* ioSet)
{
    auto& set = *static_cast<KyMutableSetRef*>(ioSet);
    if (set == nullptr)
        set = KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks);
    if (set != nullptr)
        KySetAddValue(set, inKey);
}

void DeinstallingInputModeSetIterator(const void* inMode, void* inComponent)
{
    SetModeSourceEnabled(inMode, inComponent, false);
}

void InstallingInputModeSetIterator(const void* inMode, void* inComponent)
{
    SetModeSourceEnabled(inMode, inComponent, true);
}

Boolean DiffNewOldInputModeSets(
    KySetRef inCurrent, KySetRef inNew, KyMutableSetRef* outRemoved, KyMutableSetRef* outAdded)
{
    if (!PX_CHECK_AS(inCurrent != nullptr && inNew != nullptr, "curSet != NULL && newSet != NULL",
            "DiffNewOldInputModeSets_NoSet"))
        return false;
    bool differ = false;
    // Answers whether the members could be listed: when they cannot, the comparison stops.
    const auto collect = [&](KySetRef inFrom, KySetRef inAgainst, KyMutableSetRef* outInto) {
        const auto members = ValuesOfSet(inFrom);
        if (!members)
            return false;
        for (const KyTypeRef mode : *members) {
            if (KySetContainsValue(inAgainst, mode))
                continue;
            differ = true;
            if (outInto == nullptr)
                continue;
            if (*outInto == nullptr)
                *outInto = KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks);
            if (*outInto != nullptr)
                KySetAddValue(*outInto, mode);
        }
        return true;
    };
    if (collect(inCurrent, inNew, outRemoved))
        collect(inNew, inCurrent, outAdded);
    return differ;
}

void TSMRegisterDynamicInputModes(Component inComponent, KyDictionaryRef inModes)
try {
    if (!PX_CHECK_AS(inComponent != nullptr && KyCast<KyDictionaryRef>(inModes) != nullptr,
            "component != NULL && inputModeDict is a dictionary", "TSMRegisterDynamicInputModes_BadArgs"))
        return;
    const TSMComponentID tsmID = ConvertToTSMID(inComponent);
    const auto bundleID = Adopted(_CopyComponentBundleIdentifier(inComponent));
    Ref<KyDictionaryRef> declared;
    if (!PX_CHECK_AS(bundleID != nullptr && CopyInputModeDictFromComponentInfoPlist(tsmID, declared),
            "bundleID != NULL && bundleModeDict != NULL", "TSMRegisterDynamicInputModes_NoBundle"))
        return;
    KyDictionaryRef current = nullptr;
    if (!GetComponentInputModeDict(tsmID, &current) || current == nullptr)
        return;
    const auto currentSet = ModeSetOf(current);
    const auto newSet = ModeSetOf(inModes);
    Ref<KyMutableSetRef> removed;
    Ref<KyMutableSetRef> added;
    bool changed = false;
    if (currentSet != nullptr && newSet != nullptr)
        changed = DiffNewOldInputModeSets(currentSet, newSet, removed.Out(), added.Out());
    else if (currentSet != nullptr || newSet != nullptr) {
        // One side lists no modes at all: every mode of the other one is what changed.
        changed = true;
        removed = currentSet;
        added = newSet;
    }
    ForEachMode(removed, inComponent, DeinstallingInputModeSetIterator);
    if (changed)
        InvalidateComponentInputModeDict(tsmID);
    const bool asDeclared = SameModeLists(inModes, declared);
    KyPreferencesSetValue(kComponentInputModeDictKey, asDeclared ? nullptr : inModes, bundleID, kKyPreferencesAnyUser,
        kKyPreferencesCurrentHost);
    KyPreferencesSynchronize(bundleID, kKyPreferencesAnyUser, kKyPreferencesCurrentHost);
    if (!changed)
        return;
    RebuildInputModeCache();
    ForEachMode(added, inComponent, InstallingInputModeSetIterator);
}
PX_CATCH()

KyDictionaryRef TSMCopyDynamicInputModes(Component inComponent)
try {
    if (!PX_CHECK_AS(inComponent != nullptr, "component != NULL", "TSMCopyDynamicInputModes_NoComponent"))
        return nullptr;
    KyDictionaryRef modes = nullptr;
    if (!GetComponentInputModeDict(ConvertToTSMID(inComponent), &modes) || modes == nullptr)
        return nullptr;
    return static_cast<KyDictionaryRef>(KyRetain(modes));
}
PX_CATCH(nullptr)

Boolean TSMCopyInputMethodEnabledInputModes(Component inComponent, KyArrayRef* outModes)
try {
    if (!PX_CHECK_AS(outModes != nullptr, "outModes != NULL", "TSMCopyInputMethodEnabledInputModes_NoOutput"))
        return false;
    *outModes = nullptr;
    KyArrayRef modes = nullptr;
    if (!CopyEnabledInputModesForComponent(ConvertToTSMID(inComponent), &modes) || modes == nullptr)
        return false;
    *outModes = modes;
    return true;
}
PX_CATCH(false)

void TSMRegisterTextServiceInstall(KyStringRef)
try {
    RebuildInputMethodCache();
}
PX_CATCH()

Boolean TSMGetComponentFromNameAndClass(
    KyStringRef inName, OSType inClass, ScriptCode inScript, Component* outComponent)
try {
    if (!PX_CHECK_AS(outComponent != nullptr, "outComponent != NULL", "TSMGetComponentFromNameAndClass_NoOutput"))
        return false;
    *outComponent = nullptr;
    const KyStringEncoding encoding = inScript == smUnicodeScript ? kKyStringEncodingUTF8 : KyStringEncoding(inScript);
    Str255 name {};
    if (inName == nullptr || !KyStringGetPascalString(inName, name, kLongestComponentName + 1, encoding))
        return false;
    *outComponent = ConvertToComponentID(utTSMGetInputMethodComponentByNameAndClass(name, inClass));
    return *outComponent != nullptr;
}
PX_CATCH(false)

Component TSMGetComponentForBundle(KyStringRef inBundleID)
try {
    ComponentDescription wanted { kTextServiceComponentType, 0, 0, kBundledTextServiceFlag, kBundledTextServiceFlag };
    CallRegisterSystemComponents();
    for (Component c = FindNextComponent(nullptr, &wanted); c != nullptr; c = FindNextComponent(c, &wanted)) {
        ComponentDescription description {};
        Str255 name {};
        if (ReadComponentDescriptionAndName(c, &description, name) != noErr)
            break;
        if (name[0] == 0)
            continue;
        const auto bundleID = Adopted(_CopyComponentBundleIdentifier(c));
        if (bundleID != nullptr && inBundleID != nullptr && KyEqual(bundleID, inBundleID))
            return c;
    }
    return nullptr;
}
PX_CATCH(nullptr)
