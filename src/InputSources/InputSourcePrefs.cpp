// The enabled and selected input sources, the single stored sources and the global text-input properties, read
// from the library's own preference domain, repaired, cached and written back.

#include "InputSources/InputSourcePrefs.h"

#include "InputServices/InputServices.h"
#include "InputSources/InputMethodDiscovery.h"
#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Components.h>
#include <Platform/Files.h>
#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr OSStatus kNoBundleIDErr = -43;
constexpr size_t kClassKeyLength = sizeof(OSType);

Ref<KyMutableArrayRef> sEnabledInputSourcesArray;
/// What the conversion of the older per-class preferences gave while nothing was stored. The conversion runs once
/// in a process, so an invalidation before the first change would otherwise leave no enabled source at all.
Ref<KyArrayRef> sUnstoredCompatibilityArray;
Ref<KyArrayRef> sSelectedInputSourcesArray;
Ref<KyArrayRef> sCompatibilitySelectedInputSourcesArray;
/// The same for the selected input methods of each class, which would otherwise be left unselected.
Ref<KyArrayRef> sUnstoredSelectedCompatibilityArray;
bool sCompatibilitySelectedRead = false;
Ref<KyDictionaryRef> sGlobalTextInputPropertiesDict;

/// The stored value, or none. `outShortOfMemory`, when given, says whether memory was too short to read it: none then
/// is not the want of a value.
Ref<KyTypeRef> CopyPreference(KyStringRef inKey, KyStringRef inUser, bool* outShortOfMemory = nullptr)
{
    const MemoryShortageWatch shortage;
    auto value = Adopted(KyPreferencesCopyValue(inKey, PlexkitGetBundleIDName(), inUser, kKyPreferencesCurrentHost));
    StoreIfWanted(outShortOfMemory, value == nullptr && shortage.Happened());
    return value;
}

bool IsEmpty(KyArrayRef inArray)
{
    return inArray == nullptr || KyArrayGetCount(inArray) == 0;
}

/// Answers whether the preference now holds the value: the store answers nothing, and a value that memory was too
/// short to copy in leaves the old one in place.
bool WritePreference(KyStringRef inKey, KyTypeRef inValue, bool inSync = true)
{
    const KyStringRef domain = PlexkitGetBundleIDName();
    KyPreferencesSetValue(inKey, inValue, domain, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    const bool kept = KyEqual(CopyPreference(inKey, kKyPreferencesCurrentUser), inValue);
    if (inSync)
        KyPreferencesSynchronize(domain, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    return kept;
}

KyStringRef KindOf(KyTypeRef inDescriptor)
{
    return DictionaryValue<KyStringRef>(KyCast<KyDictionaryRef>(inDescriptor), kInpSrcPrefsKindKey);
}

bool KindIs(KyTypeRef inDescriptor, KyStringRef inKind)
{
    const KyStringRef kind = KindOf(inDescriptor);
    return kind != nullptr && KyEqual(kind, inKind);
}

bool IsKeyboardSource(KyTypeRef inDescriptor)
{
    return KindIs(inDescriptor, kInpSrcPrefsKeyboardLayoutKind)
        || KindIs(inDescriptor, kInpSrcPrefsKeyboardInputMethodKind) || KindIs(inDescriptor, kInpSrcPrefsInputModeKind);
}

bool Contains(KyArrayRef inArray, KyTypeRef inValue)
{
    return inArray != nullptr && KyArrayContainsValue(inArray, WholeRange(inArray), inValue);
}

/// A stored array made valid: the invalid descriptors dropped. A value that is not an array gives none.
Ref<KyArrayRef> ValidArray(const Ref<KyTypeRef>& inValue)
{
    const auto array = KyCast<KyArrayRef>(inValue);
    if (array == nullptr)
        return nullptr;
    KyArrayRef repaired = nullptr;
    if (!IsInputSourceArrayValid(array, &repaired))
        return Adopted(repaired);
    return Retained(array);
}

/// The stored array at the current user, a wrong type there removed; else the any-user one. None, with
/// `outShortOfMemory`, when memory was too short to read it: the any-user array must not stand in for the user's own.
Ref<KyArrayRef> ReadDescriptorArray(KyStringRef inKey, bool inOneKeyboardSource, bool& outShortOfMemory)
{
    const auto stored = CopyPreference(inKey, kKyPreferencesCurrentUser, &outShortOfMemory);
    if (outShortOfMemory)
        return nullptr;
    if (stored != nullptr && KyCast<KyArrayRef>(stored) == nullptr)
        WritePreference(inKey, nullptr);
    auto array = ValidArray(stored);
    if (array != nullptr && inOneKeyboardSource) {
        auto kept = Adopted(KyArrayCreateMutableCopy(nullptr, 0, array));
        outShortOfMemory = kept == nullptr;
        if (outShortOfMemory) {
            NoteMemoryShortage();
            return nullptr;
        }
        bool keyboardKept = false;
        for (KyIndex i = KyArrayGetCount(kept) - 1; i >= 0; --i) {
            if (!IsKeyboardSource(KyArrayGetValueAtIndex(kept, i)))
                continue;
            if (keyboardKept)
                KyArrayRemoveValueAtIndex(kept, i);
            keyboardKept = true;
        }
        array = Ref<KyArrayRef>(kept);
    }
    if (array == nullptr)
        array = ValidArray(CopyPreference(inKey, kKyPreferencesAnyUser, &outShortOfMemory));
    return array;
}

KyArrayRef CheckCreateDefaultEnabledInputModes(KyArrayRef inPrefsArray, KyDictionaryRef inPrefsDescriptor)
{
    if (!KindIs(inPrefsDescriptor, kInpSrcPrefsKeyboardInputMethodKind)
        && !KindIs(inPrefsDescriptor, kInpSrcPrefsInputModeKind))
        return nullptr;
    const KyStringRef bundleID = DictionaryValue<KyStringRef>(inPrefsDescriptor, kInpSrcPrefsBundleIDKey);
    for (const KyTypeRef value : ValuesOfArray(inPrefsArray)) {
        const KyStringRef other = DictionaryValue<KyStringRef>(KyCast<KyDictionaryRef>(value), kInpSrcPrefsBundleIDKey);
        if (KindIs(value, kInpSrcPrefsInputModeKind) && other != nullptr && bundleID != nullptr
            && KyEqual(other, bundleID))
            return nullptr;
    }
    Component component = nullptr;
    PX_REQUIRE_AS(islcGetComponentFromBundleID(bundleID, &component), "gotComponent", nullptr, (KyArrayRef) nullptr);
    // The library's own text services declare no input modes, and have no bundle on disk to read them from.
    if (GetComponentBuiltInInfo(component) != nullptr)
        return nullptr;
    FSRef file {};
    PX_REQUIRE_AS(_GetComponentFSRef(component, &file) == noErr, "status == 0 ", nullptr, (KyArrayRef) nullptr);
    const auto url = Adopted(KyURLCreateFromFSRef(nullptr, &file));
    PX_REQUIRE_AS(url != nullptr, "url != NULL", nullptr, (KyArrayRef) nullptr);
    const auto modes = Adopted(islcCopyInputModeInfo_NoLoad(url, bundleID));
    auto defaults = MakeMutableArray();
    for (const KyTypeRef mode : KeysOfDictionary(modes)) {
        const auto info = DictionaryValue<KyDictionaryRef>(modes, mode);
        if (KyCast<KyStringRef>(mode) == nullptr
            || DictionaryValue<KyBooleanRef>(info, KYSTR("tsInputModeDefaultStateKey")) != kKyBooleanTrue)
            continue;
        auto descriptor = MakeMutableDictionary();
        KyDictionarySetValue(descriptor, kInpSrcPrefsKindKey, kInpSrcPrefsInputModeKind);
        KyDictionarySetValue(descriptor, kInpSrcPrefsInputModeKey, mode);
        KyDictionarySetValue(descriptor, kInpSrcPrefsBundleIDKey, bundleID);
        KyArrayAppendValue(defaults, descriptor);
    }
    return KyArrayGetCount(defaults) > 0 ? defaults.Leak() : nullptr;
}

Ref<KyArrayRef> CreateCompatibilityEnabledInputSources(KyArrayRef inPrefsArray)
{
    const MemoryShortageWatch shortage;
    auto converted = Adopted(CreateCompatibilityEnabledInputSourcesArray());
    if (converted == nullptr || KyArrayGetCount(converted) == 0)
        return nullptr;
    // The conversion is made once: one that memory runs short for on the way is made again at the next read.
    ScopeExit convertAgain([] { _BumpCompatibilityPrefsReadLevel(); });
    for (bool changed = true; changed;) {
        changed = false;
        const KyIndex count = KyArrayGetCount(converted);
        for (KyIndex i = 0; i < count; ++i) {
            const auto modes = Adopted(CheckCreateDefaultEnabledInputModes(
                converted, KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(converted, i))));
            if (modes != nullptr) {
                converted = Adopted(static_cast<KyArrayRef>(CreateMergedPrefsDescriptorArrays(converted, modes, 0)));
                changed = true;
            }
        }
    }
    if (converted == nullptr || shortage.Happened())
        throw std::bad_alloc();
    const auto values = ValuesOfArray(converted);
    convertAgain.Dismiss();
    if (std::ranges::all_of(values, [&](KyTypeRef inValue) { return Contains(inPrefsArray, inValue); }))
        return nullptr;
    return converted;
}

/// The conversion's result, or the one kept in `ioKept` from an earlier read while nothing is stored yet. Once a set
/// is stored it is the truth, and the conversion is merged into it only when it runs.
Ref<KyArrayRef> KeptWhileUnstored(bool inStored, Ref<KyArrayRef> inConverted, Ref<KyArrayRef>& ioKept)
{
    if (inStored)
        ioKept = nullptr;
    else if (inConverted != nullptr)
        ioKept = inConverted;
    else
        return ioKept;
    return inConverted;
}

bool ReadLayoutID(KyDictionaryRef inDescriptor, SInt32& outID)
{
    const auto id = NumberValue<SInt32>(KyDictionaryGetValue(inDescriptor, kInpSrcPrefsLayoutIDKey));
    if (!id)
        return false;
    outID = *id;
    return true;
}

/// Keeps a layout whose id still has its name, finds it again by name when it was renumbered, and drops input
/// methods and modes that the cache no longer has.
void ValidateEnabledInputSourceIDs(KyMutableArrayRef ioPrefs)
{
    for (KyIndex i = KyArrayGetCount(ioPrefs) - 1; i >= 0; --i) {
        const auto descriptor = KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(ioPrefs, i));
        const KyStringRef bundleID = DictionaryValue<KyStringRef>(descriptor, kInpSrcPrefsBundleIDKey);
        if (KindIs(descriptor, kInpSrcPrefsKeyboardLayoutKind)) {
            const KyStringRef name = DictionaryValue<KyStringRef>(descriptor, kInpSrcPrefsLayoutNameKey);
            SInt32 id = 0;
            if (name == nullptr || !ReadLayoutID(descriptor, id)) {
                KyArrayRemoveValueAtIndex(ioPrefs, i);
            } else if (!islcDoesKeyboardLayoutNameFromIDMatchName(id, name)) {
                SInt32 found = 0;
                if (!islcFindKeyboardLayoutIDFromName(name, &found)) {
                    KyArrayRemoveValueAtIndex(ioPrefs, i);
                    continue;
                }
                auto repaired = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, descriptor));
                KyDictionarySetValue(repaired, kInpSrcPrefsLayoutIDKey, MakeNumber<SInt32>(found));
                KyArrayRemoveValueAtIndex(ioPrefs, i);
                KyArrayInsertValueAtIndex(ioPrefs, i, Adopted(KyDictionaryCreateCopy(nullptr, repaired)));
            }
        } else if (KindIs(descriptor, kInpSrcPrefsKeyboardInputMethodKind)
            || KindIs(descriptor, kInpSrcPrefsNonKeyboardInputMethodKind)) {
            SInt32 index = 0;
            if (bundleID == nullptr || !islcFindInputMethodFromBundleID(bundleID, nullptr, &index)
                || !islcCanLoadInputMethodFromBundleID(bundleID, index))
                KyArrayRemoveValueAtIndex(ioPrefs, i);
        }
    }
    for (KyIndex i = KyArrayGetCount(ioPrefs) - 1; i >= 0; --i) {
        const auto descriptor = KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(ioPrefs, i));
        if (!KindIs(descriptor, kInpSrcPrefsInputModeKind))
            continue;
        const KyStringRef bundleID = DictionaryValue<KyStringRef>(descriptor, kInpSrcPrefsBundleIDKey);
        const KyStringRef mode = DictionaryValue<KyStringRef>(descriptor, kInpSrcPrefsInputModeKey);
        SInt32 index = 0;
        if (bundleID == nullptr || mode == nullptr || !islcFindInputMethodFromBundleID(bundleID, mode, &index))
            KyArrayRemoveValueAtIndex(ioPrefs, i);
    }
}

/// How a source that only the current user keeps is reported when what is stored is not one.
struct BadSourceReport {
    const char* typeText;
    const char* validText;
    const char* label;
};

constexpr BadSourceReport kBadPreviousSource { PX_REPORT_PREFIX
    "KyGetTypeID( previousInputSource ) == KyDictionaryGetTypeID()",
    PX_REPORT_PREFIX "IsInputSourceDictValid( previousInputSource )", "isPrefsGetPreviousInputSource_BadData" };
constexpr BadSourceReport kBadSavedSource { PX_REPORT_PREFIX
    "KyGetTypeID( savedCurrentInputSource ) == KyDictionaryGetTypeID()",
    PX_REPORT_PREFIX "IsInputSourceDictValid( savedCurrentInputSource )",
    "isPrefsCopySavedCurrentInputSource_BadData" };

/// The stored source of the current user, else (with no report) of any user; a source that only the current user
/// keeps is reported when what is stored is not one.
Ref<KyDictionaryRef> CopySingleSource(
    KyStringRef inKey, const BadSourceReport* inCurrentUserOnly, const char* inNoDomainLabel)
{
    PX_REQUIRE_AS(PlexkitGetBundleIDName() != nullptr, "bundleIDName != NULL", inNoDomainLabel, nullptr);
    for (const KyStringRef user : { kKyPreferencesCurrentUser, kKyPreferencesAnyUser }) {
        const auto value = CopyPreference(inKey, user);
        const auto dict = KyCast<KyDictionaryRef>(value);
        if (dict != nullptr && IsInputSourceDictValid(value))
            return Retained(dict);
        if (inCurrentUserOnly != nullptr) {
            if (value != nullptr)
                ReportFailure(dict == nullptr ? inCurrentUserOnly->typeText : inCurrentUserOnly->validText,
                    inCurrentUserOnly->label, nullptr, __FILE__, __LINE__, noErr);
            break;
        }
    }
    return nullptr;
}

/// Stores a source, or removes it for none; nothing is written without the library's domain.
void WriteSingleSource(KyStringRef inKey, KyDictionaryRef inPrefsDescriptor, const char* inNoDomainLabel)
{
    PX_REQUIRE_AS(PlexkitGetBundleIDName() != nullptr, "bundleIDName != NULL", inNoDomainLabel);
    WritePreference(inKey, inPrefsDescriptor);
}

Ref<KyDictionaryRef> ReadGlobalProperties(bool inAnyUserToo)
{
    for (const KyStringRef user : { kKyPreferencesCurrentUser, kKyPreferencesAnyUser }) {
        if (const auto value = CopyPreference(kOrvelGlobalTextInputPropertiesKey, user);
            KyCast<KyDictionaryRef>(value) != nullptr)
            return Retained(KyCast<KyDictionaryRef>(value));
        if (!inAnyUserToo)
            break;
    }
    return nullptr;
}

}

KyMutableArrayRef CreateMergedPrefsDescriptorArrays(
    KyArrayRef inEnabledPrefs, KyArrayRef inCompatibilityPrefs, KyIndex inSlop)
{
    if (IsEmpty(inEnabledPrefs) && IsEmpty(inCompatibilityPrefs))
        return inSlop != 0 ? KyArrayCreateMutable(nullptr, inSlop, &kKyTypeArrayCallBacks) : nullptr;
    if (IsEmpty(inEnabledPrefs))
        return KyArrayCreateMutableCopy(nullptr, KyArrayGetCount(inCompatibilityPrefs) + inSlop, inCompatibilityPrefs);
    // Held until it is whole: a step that runs short of memory on the way throws, and takes the copy with it.
    auto merged = Adopted(KyArrayCreateMutableCopy(nullptr,
        KyArrayGetCount(inEnabledPrefs) + (IsEmpty(inCompatibilityPrefs) ? 0 : KyArrayGetCount(inCompatibilityPrefs))
            + inSlop,
        inEnabledPrefs));
    if (merged == nullptr)
        return nullptr;
    for (const KyTypeRef value :
        IsEmpty(inCompatibilityPrefs) ? std::vector<KyTypeRef>() : ValuesOfArray(inCompatibilityPrefs)) {
        if (!Contains(inEnabledPrefs, value))
            KyArrayAppendValue(merged.Get(), value);
    }
    return merged.Leak();
}

KyArrayRef GetInputSourceEnabledPrefs()
{
    if (sEnabledInputSourcesArray != nullptr)
        return sEnabledInputSourcesArray;
    PX_REQUIRE_AS(PlexkitGetBundleIDName() != nullptr, "bundleIDName != NULL", "GetInputSourceEnabledPrefs_Fatal",
        (KyArrayRef) nullptr);
    // A set that memory was too short to read or to merge is not an empty one, which would lift the restriction of
    // the input-source list: none is answered and nothing is cached, so that the next call reads it again. Nor is a
    // set kept that memory ran short for on the way, short of a source it could not add or check.
    const MemoryShortageWatch shortage;
    bool shortOfMemory = false;
    const auto stored = ReadDescriptorArray(kOrvelEnabledInputSourcesKey, false, shortOfMemory);
    if (shortOfMemory)
        return nullptr;
    // An empty enabled set is never stored.
    const auto converted = CreateCompatibilityEnabledInputSources(stored);
    // The conversion is made once: one that a set not kept would have taken is made again at the next read.
    ScopeExit convertAgain([&converted] {
        if (converted != nullptr)
            _BumpCompatibilityPrefsReadLevel();
    });
    const auto compatibility = KeptWhileUnstored(!IsEmpty(stored), converted, sUnstoredCompatibilityArray);
    auto merged = Adopted(CreateMergedPrefsDescriptorArrays(stored, compatibility, 0));
    if (merged == nullptr && IsEmpty(stored) && IsEmpty(compatibility))
        merged = MakeMutableArray();
    if (merged != nullptr)
        ValidateEnabledInputSourceIDs(merged);
    if (merged == nullptr || shortage.Happened()) {
        NoteMemoryShortage();
        return nullptr;
    }
    convertAgain.Dismiss();
    sEnabledInputSourcesArray = merged;
    return sEnabledInputSourcesArray;
}

Boolean isPrefsGetInputSourceIsEnabled(KyDictionaryRef inPrefsDescriptor)
{
    PX_REQUIRE_AS(
        IsInputSourceDictValid(inPrefsDescriptor), "inputSourceValid", "isPrefsGetInputSourceIsEnabled_Fatal", false);
    const KyArrayRef enabled = GetInputSourceEnabledPrefs();
    // Default input modes merged into no set would stand for the whole enabled set.
    if (enabled == nullptr)
        return false;
    if (Contains(enabled, inPrefsDescriptor))
        return true;
    const auto modes = Adopted(CheckCreateDefaultEnabledInputModes(enabled, inPrefsDescriptor));
    if (modes == nullptr)
        return false;
    sEnabledInputSourcesArray = Adopted(CreateMergedPrefsDescriptorArrays(enabled, modes, 0));
    return Contains(modes, inPrefsDescriptor);
}

void isPrefsSetInputSourceEnabled(KyDictionaryRef inPrefsDescriptor, Boolean inEnable)
{
    if (isPrefsGetInputSourceIsEnabled(inPrefsDescriptor) == inEnable)
        return;
    const KyArrayRef enabled = GetInputSourceEnabledPrefs();
    // Without the set that memory was too short to read, the change alone would be stored.
    if (enabled == nullptr && PlexkitGetBundleIDName() != nullptr)
        return;
    auto changed = Adopted(
        KyArrayCreateMutableCopy(nullptr, 0, enabled != nullptr ? enabled : KyArrayRef(MakeMutableArray().Get())));
    // A copy that memory was too short for would remove the enabled set from the preferences.
    if (changed == nullptr)
        return;
    const KyIndex at = KyArrayGetFirstIndexOfValue(changed, WholeRange(changed), inPrefsDescriptor);
    if (inEnable && at < 0)
        KyArrayAppendValue(changed, inPrefsDescriptor);
    else if (!inEnable && at >= 0)
        KyArrayRemoveValueAtIndex(changed, at);
    PX_REQUIRE_AS(PlexkitGetBundleIDName() != nullptr, "bundleIDName != NULL", "isPrefsSetInputSourceEnabled_Fatal");
    // An empty set is removed, not stored, so that the next reader starts from the defaults.
    WritePreference(kOrvelEnabledInputSourcesKey, KyArrayGetCount(changed) > 0 ? KyTypeRef(changed.Get()) : nullptr);
    // The converted sources were written with the rest, or left out on purpose.
    sUnstoredCompatibilityArray = nullptr;
    isPrefsInvalidateEnabledInputSources();
}

void isPrefsInvalidateEnabledInputSources()
{
    sEnabledInputSourcesArray = nullptr;
}

namespace {

/// The selected set, read once and cached. A set that memory was too short to read is none, with
/// `outShortOfMemory`, and is read again by the next call.
KyArrayRef SelectedPrefs(bool& outShortOfMemory)
{
    outShortOfMemory = false;
    if (sSelectedInputSourcesArray != nullptr)
        return sSelectedInputSourcesArray;
    PX_REQUIRE_AS(PlexkitGetBundleIDName() != nullptr, "bundleIDName != NULL", "GetInputSourceSelectedPrefs_Fatal",
        (KyArrayRef) nullptr);
    auto selected = ReadDescriptorArray(kOrvelSelectedInputSourcesKey, true, outShortOfMemory);
    if (outShortOfMemory)
        return nullptr;
    sSelectedInputSourcesArray = selected;
    return sSelectedInputSourcesArray;
}

}

KyArrayRef GetInputSourceSelectedPrefs()
{
    bool shortOfMemory = false;
    return SelectedPrefs(shortOfMemory);
}

KyArrayRef GetCompatibilitySelectedInputSources()
{
    if (sCompatibilitySelectedRead)
        return sCompatibilitySelectedInputSourcesArray;
    // The selected set is read before the conversion, which is made once: a set that memory was too short to read
    // throws before the conversion is used up, and a conversion that runs short throws before it is marked done.
    bool shortOfMemory = false;
    const KyArrayRef selected = SelectedPrefs(shortOfMemory);
    if (shortOfMemory)
        throw std::bad_alloc();
    auto converted = Adopted(CreateCompatibilitySelectedInputSourcesArray());
    if (converted != nullptr && KyArrayGetCount(converted) == 0)
        converted = nullptr;
    // The selected set is stored even when empty.
    converted = KeptWhileUnstored(selected != nullptr, converted, sUnstoredSelectedCompatibilityArray);
    if (converted != nullptr && selected != nullptr
        && std::ranges::all_of(
            ValuesOfArray(converted), [&](KyTypeRef inValue) { return Contains(selected, inValue); }))
        converted = nullptr;
    sCompatibilitySelectedInputSourcesArray = converted;
    sCompatibilitySelectedRead = true;
    return sCompatibilitySelectedInputSourcesArray;
}

Boolean isPrefsGetInputSourceSelected(KyDictionaryRef inPrefsDescriptor)
{
    return Contains(GetInputSourceSelectedPrefs(), inPrefsDescriptor)
        || Contains(GetCompatibilitySelectedInputSources(), inPrefsDescriptor);
}

void isPrefsSetInputSourceSelected(KyDictionaryRef inPrefsDescriptor, Boolean inSelect, Boolean inSyncPrefs)
{
    if (isPrefsGetInputSourceSelected(inPrefsDescriptor) == inSelect
        && GetCompatibilitySelectedInputSources() == nullptr)
        return;
    bool shortOfMemory = false;
    const KyArrayRef selected = SelectedPrefs(shortOfMemory);
    // Without the set that memory was too short to read, the change alone would be stored.
    if (shortOfMemory)
        return;
    auto changed = Adopted(CreateMergedPrefsDescriptorArrays(selected, GetCompatibilitySelectedInputSources(), 1));
    // A copy that memory was too short for would store an empty set in place of the selected one.
    if (changed == nullptr)
        return;
    if (inSelect) {
        PX_REQUIRE_AS(
            KindOf(inPrefsDescriptor) != nullptr, "inpSrcKind != NULL", "isPrefsSetInputSourceSelected_Fatal");
        if (IsKeyboardSource(inPrefsDescriptor)) {
            for (KyIndex i = KyArrayGetCount(changed) - 1; i >= 0; --i) {
                if (IsKeyboardSource(KyArrayGetValueAtIndex(changed, i)))
                    KyArrayRemoveValueAtIndex(changed, i);
            }
            KyArrayAppendValue(changed, inPrefsDescriptor);
        } else if (!Contains(changed, inPrefsDescriptor)) {
            KyArrayAppendValue(changed, inPrefsDescriptor);
        }
    } else if (const KyIndex at = KyArrayGetFirstIndexOfValue(changed, WholeRange(changed), inPrefsDescriptor);
               at >= 0) {
        KyArrayRemoveValueAtIndex(changed, at);
    }
    PX_REQUIRE_AS(PlexkitGetBundleIDName() != nullptr, "bundleIDName != NULL", "isPrefsSetInputSourceSelected_Fatal");
    WritePreference(kOrvelSelectedInputSourcesKey, changed, inSyncPrefs);
    // The converted input methods were written with the rest, or left out on purpose.
    sUnstoredSelectedCompatibilityArray = nullptr;
    isPrefsInvalidateSelectedInputSources();
}

void isPrefsInvalidateSelectedInputSources()
{
    sSelectedInputSourcesArray = nullptr;
    sCompatibilitySelectedInputSourcesArray = nullptr;
    sCompatibilitySelectedRead = false;
}

KyArrayRef isPrefsCreateCacheFromEnabledInputSources(bool* outShortOfMemory)
{
    const KyArrayRef enabled = GetInputSourceEnabledPrefs();
    auto cache = MakeMutableArray();
    // Without a bundle identifier there are no preferences to read; otherwise a set that could not be had, or an
    // array or descriptor that could not be made, is memory running short.
    bool shortOfMemory = cache == nullptr || (enabled == nullptr && PlexkitGetBundleIDName() != nullptr);
    const ScopeExit answer([&] { StoreIfWanted(outShortOfMemory, shortOfMemory); });
    for (const KyTypeRef value :
        enabled != nullptr && !shortOfMemory ? ValuesOfArray(enabled) : std::vector<KyTypeRef>()) {
        const auto descriptor = KyCast<KyDictionaryRef>(value);
        auto made = MakeMutableDictionary();
        if (made == nullptr) {
            shortOfMemory = true;
            break;
        }
        const auto copy = [&](KyStringRef inKey) {
            const KyTypeRef found = descriptor != nullptr ? KyDictionaryGetValue(descriptor, inKey) : nullptr;
            if (found != nullptr)
                KyDictionarySetValue(made, inKey, found);
            return PX_CHECK_AS(found != nullptr, "foundValue", "isPrefsCreateCacheFromEnabledInputSources_GetNext");
        };
        bool complete = false;
        if (KindIs(descriptor, kInpSrcPrefsKeyboardLayoutKind)) {
            KyDictionarySetValue(made, kCacheDescriptorKindKey, KYSTR("Keyboard Layout"));
            complete = copy(kInpSrcPrefsLayoutIDKey) && copy(kInpSrcPrefsLayoutNameKey);
        } else if (KindIs(descriptor, kInpSrcPrefsKeyboardInputMethodKind)) {
            KyDictionarySetValue(made, kCacheDescriptorKindKey, KYSTR("Keyboard Input Method"));
            complete = copy(kInpSrcPrefsBundleIDKey);
        } else if (KindIs(descriptor, kInpSrcPrefsNonKeyboardInputMethodKind)) {
            KyDictionarySetValue(made, kCacheDescriptorKindKey, KYSTR("NonKeyboard Input Method"));
            complete = copy(kInpSrcPrefsBundleIDKey);
        } else if (KindIs(descriptor, kInpSrcPrefsInputModeKind)) {
            auto method = MakeMutableDictionary();
            if (method == nullptr) {
                shortOfMemory = true;
                break;
            }
            KyDictionarySetValue(method, kInpSrcPrefsKindKey, kInpSrcPrefsKeyboardInputMethodKind);
            if (const KyTypeRef bundleID =
                    descriptor != nullptr ? KyDictionaryGetValue(descriptor, kInpSrcPrefsBundleIDKey) : nullptr)
                KyDictionarySetValue(method, kInpSrcPrefsBundleIDKey, bundleID);
            if (!Contains(enabled, method))
                continue;
            KyDictionarySetValue(made, kCacheDescriptorKindKey, KYSTR("Input Mode"));
            complete = copy(kInpSrcPrefsBundleIDKey) && copy(kInpSrcPrefsInputModeKey);
        }
        if (!complete)
            continue;
        const KyIndex count = KyArrayGetCount(cache);
        if (const auto kept = Adopted(KyDictionaryCreateCopy(nullptr, made)))
            KyArrayAppendValue(cache, kept);
        if (KyArrayGetCount(cache) == count) {
            shortOfMemory = true;
            break;
        }
    }
    return KyArrayGetCount(cache) > 0 ? static_cast<KyArrayRef>(cache.Leak()) : nullptr;
}

KyDictionaryRef isPrefsCopyCurrentInputSource()
{
    return CopySingleSource(kOrvelCurrentInputSourceKey, nullptr, "isPrefsCopyCurrentInputSource_Fatal").Leak();
}

KyDictionaryRef isPrefsCopyPreviousInputSource()
{
    return CopySingleSource(kOrvelPreviousInputSourceKey, &kBadPreviousSource, nullptr).Leak();
}

KyDictionaryRef isPrefsCopyCurrentAsciiInputSource()
{
    return CopySingleSource(kOrvelCurrentAsciiInputSourceKey, nullptr, "isPrefsCopyCurrentAsciiInputSource_Fatal")
        .Leak();
}

KyDictionaryRef isPrefsCopyDefaultAsciiKeyboardLayout()
{
    return CopySingleSource(kOrvelDefaultAsciiInputSourceKey, nullptr, "isPrefsGetDefaultAsciiInputSource_Fatal")
        .Leak();
}

KyDictionaryRef isPrefsCopySavedCurrentInputSource()
{
    return CopySingleSource(kOrvelSavedCurrentInputSourceKey, &kBadSavedSource, nullptr).Leak();
}

void isPrefsSetCurrentInputSource(KyDictionaryRef inPrefsDescriptor)
{
    WriteSingleSource(kOrvelCurrentInputSourceKey, inPrefsDescriptor, "isPrefsSetCurrentInputSource_Fatal");
}

void isPrefsSetPreviousInputSource(KyDictionaryRef inPrefsDescriptor)
{
    WriteSingleSource(kOrvelPreviousInputSourceKey, inPrefsDescriptor, "isPrefsSetPreviousInputSource_Fatal");
}

void isPrefsSetCurrentAsciiInputSource(KyDictionaryRef inPrefsDescriptor)
{
    WriteSingleSource(kOrvelCurrentAsciiInputSourceKey, inPrefsDescriptor, "isPrefsSetCurrentAsciiInputSource_Fatal");
}

void isPrefsSetDefaultAsciiKeyboardLayout(KyDictionaryRef inPrefsDescriptor)
{
    WriteSingleSource(
        kOrvelDefaultAsciiInputSourceKey, inPrefsDescriptor, "isPrefsSetDefaultAsciiKeyboardLayout_Fatal");
}

void isPrefsSetSavedCurrentInputSource(KyDictionaryRef inPrefsDescriptor)
{
    WriteSingleSource(kOrvelSavedCurrentInputSourceKey, inPrefsDescriptor, "isPrefsSetSavedCurrentInputSource_Fatal");
}

KyTypeRef isPrefsCopyGlobalTextInputProperty(KyStringRef inPropertyKey)
{
    PX_REQUIRE_AS(PlexkitGetBundleIDName() != nullptr, "bundleIDName != NULL",
        "isPrefsCopyGlobalTextInputProperty_Fatal", (KyTypeRef) nullptr);
    const auto properties = ReadGlobalProperties(true);
    return Retained(properties != nullptr ? KyDictionaryGetValue(properties, inPropertyKey) : nullptr).Leak();
}

KyTypeRef isPrefsGetGlobalTextInputProperty(KyStringRef inPropertyKey)
{
    const KyDictionaryRef properties = GetGlobalTextInputProperties();
    return properties != nullptr ? KyDictionaryGetValue(properties, inPropertyKey) : nullptr;
}

bool isPrefsSetGlobalTextInputProperty(KyStringRef inPropertyKey, KyTypeRef inPropertyValue)
{
    PX_REQUIRE_AS(PlexkitGetBundleIDName() != nullptr, "bundleIDName != NULL",
        "isPrefsSetGlobalTextInputProperties_Fatal", false);
    sGlobalTextInputPropertiesDict = nullptr;
    const auto stored = ReadGlobalProperties(false);
    const KyTypeRef old = stored != nullptr ? KyDictionaryGetValue(stored, inPropertyKey) : nullptr;
    const bool valueUnchanged = old != nullptr && inPropertyValue != nullptr && KyEqual(old, inPropertyValue);
    PX_REQUIRE_AS(!valueUnchanged, "! valueUnchanged", "isPrefsSetGlobalTextInputProperties_ValueUnchanged", true);
    auto changed =
        stored != nullptr ? Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, stored)) : MakeMutableDictionary();
    // A dictionary that memory left without the value is not stored: it could drop every other property.
    if (StoreValue(changed, inPropertyKey, inPropertyValue) != noErr)
        return false;
    return WritePreference(kOrvelGlobalTextInputPropertiesKey, changed);
}

KyDictionaryRef GetGlobalTextInputProperties()
{
    sGlobalTextInputPropertiesDict = nullptr;
    PX_REQUIRE_AS(PlexkitGetBundleIDName() != nullptr, "bundleIDName != NULL", "GetGlobalTextInputProperties_Fatal",
        (KyDictionaryRef) nullptr);
    sGlobalTextInputPropertiesDict = ReadGlobalProperties(true);
    return sGlobalTextInputPropertiesDict;
}

void isPrefsInvalidateGlobalTextInputProperties()
{
    sGlobalTextInputPropertiesDict = nullptr;
}

KyTypeRef myKyPreferencesCopyValue(
    KyStringRef inKey, KyStringRef inApplicationID, KyStringRef inUserName, KyStringRef inHostName)
{
    if (const KyTypeRef value = KyPreferencesCopyValue(inKey, inApplicationID, inUserName, inHostName))
        return value;
    return KyPreferencesCopyAppValue(inKey, inApplicationID);
}

Boolean GetBoolean(KyTypeRef inTypeRef, Boolean inDefault)
{
    if (const auto boolean = KyCast<KyBooleanRef>(inTypeRef))
        return KyBooleanGetValue(boolean);
    if (KyCast<KyNumberRef>(inTypeRef) != nullptr) {
        SInt32 value = 0;
        return KyNumberGetValue(KyCast<KyNumberRef>(inTypeRef), kKyNumberSInt32Type, &value) ? value != 0 : inDefault;
    }
    PX_CHECK_MESSAGE(false, "false", "Wrong KyType for Boolean. it should be KyBoolean or KyNumber.");
    return inDefault;
}

Boolean GetBooleanFromKyPrefs(KyStringRef inKeyString, Boolean inDefault)
{
    const KyStringRef domain = PlexkitGetBundleIDName();
    PX_REQUIRE_AS(domain != nullptr, "bundleIDName != NULL", "GetBooleanFromKyPrefs_Failed", inDefault);
    const auto value =
        Adopted(myKyPreferencesCopyValue(inKeyString, domain, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost));
    return value != nullptr ? GetBoolean(value, inDefault) : inDefault;
}

OSStatus SetBooleanToKyPrefs(KyStringRef inKeyString, Boolean inState)
{
    const KyStringRef domain = PlexkitGetBundleIDName();
    PX_REQUIRE_AS(domain != nullptr, "bundleIDName != NULL", "SetBooleanToKyPrefs_Failed", kNoBundleIDErr);
    const auto value =
        Adopted(myKyPreferencesCopyValue(inKeyString, domain, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost));
    if (value == nullptr || GetBoolean(value, inState) != inState)
        WritePreference(inKeyString, BooleanObject(inState));
    return noErr;
}

KyStringRef CreateClassKey(OSType inClass)
{
    return KyStringCreateWithCString(nullptr, FourCharText(inClass).chars, kKyStringEncodingRoman);
}

/// A key of other than four characters names no class.
OSType CreateClassFromKey(KyStringRef inClassKey)
{
    char text[kClassKeyLength + 1] = {};
    if (inClassKey == nullptr || !KyStringGetCString(inClassKey, text, sizeof(text), kKyStringEncodingRoman)
        || std::strlen(text) != kClassKeyLength)
        return 0;
    return OSType(UInt8(text[0])) << 24 | OSType(UInt8(text[1])) << 16 | OSType(UInt8(text[2])) << 8 | UInt8(text[3]);
}
