// The process's list of input sources: built from the enabled sources, grown to the whole cache when asked, and
// never shrunk, so that a position names the same source for the life of the process.

#include "InputSources/InputSourcesPrivate.h"

#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourcePrefs.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Components.h>
#include <Platform/Files.h>
#include <Platform/KyArray.h>
#include <Platform/KyBundle.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyURL.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <unistd.h>

#include <vector>

namespace {

Ref<KyMutableArrayRef> sInputSourceList;
bool sInputSourceListNeedsRebuild = false;
bool sInputSourceListNeedsUnrestrict = false;
bool sIsInputSourceListRestricted = true;
SInt32 sGetInputSourceListLevel = 0;
bool sEnabledInputSourceStateInvalidated = false;
bool sSelectedInputSourceStateInvalidated = false;

void SynchronizePreferences()
{
    KyPreferencesSynchronize(PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
}

void SetCacheIndex(KyMutableDictionaryRef inDict, SInt32 inIndex)
{
    KyDictionarySetValue(inDict, kInputSourceCacheIndexKey, MakeNumber<SInt32>(inIndex));
}

Ref<KyMutableDictionaryRef> CreateInputSourceProperties(SInt32 inIndex, KyDictionaryRef inCacheData)
{
    auto inputSource = MakeMutableDictionary();
    PX_REQUIRE_AS(inputSource != nullptr, "inputSource != NULL", "CreateInputSourceProperties_NULL",
        Ref<KyMutableDictionaryRef>());
    SetCacheIndex(inputSource, inIndex);
    if (inCacheData != nullptr)
        KyDictionarySetValue(inputSource, kInputSourceCacheDataKey, inCacheData);
    return inputSource;
}

SInt32 CacheIndexOf(KyDictionaryRef inCacheData, KyArrayRef* ioContext)
{
    SInt32 index = -1;
    if (inCacheData == nullptr || !islcGetInputSourceCacheIndexFromData(inCacheData, &index, ioContext))
        return -1;
    return index;
}

/// Whether the cache can be had for a growth, with the number of its entries and the form of it that every lookup of
/// the growth uses, made once (none for an empty cache). When memory is too short for the cache or for that form,
/// neither the candidates nor the old elements' places in the cache are known.
bool CacheForLookups(KyIndex& outEntries, Ref<KyArrayRef>& outLookups)
{
    const InputSourceDataCacheHeader* header = nullptr;
    PX_REQUIRE_AS(
        GetInputSourceCacheArray(&header) != nullptr, "cacheArray != NULL", "CreateOrGrowInputSourceList_NULL", false);
    outEntries = header->inputSourceTableCount;
    if (outEntries == 0)
        return true;
    outLookups = Adopted(ConvertWholeInputSourceCacheArray(header));
    PX_REQUIRE_AS(outLookups != nullptr, "kyCacheArray != NULL", "CreateOrGrowInputSourceList_NULL", false);
    return true;
}

/// Grows the list: the old elements keep their places and learn their new cache indices; a candidate that no
/// element covers is appended. When the new array cannot be made, the old list stays, so that the places it gave out
/// still name their sources. `outWhole` says whether every candidate found its place.
///
/// A growth that cannot know its candidates, because memory ran short for the cache or for the enabled set, changes
/// nothing: the old list stays, or there is still none, and the next request grows it. An empty list made then would
/// be taken for a whole one, and a restriction lifted then would be lifted for good.
Ref<KyMutableArrayRef> CreateOrGrowInputSourceList(
    const Ref<KyMutableArrayRef>& inOldList, bool inFirstTime, bool& outWhole)
{
    outWhole = false;
    RegisterInvalidateInputSourceArrayCallback(InvalidateInputSourceArray);
    Ref<KyArrayRef> enabled;
    if (sIsInputSourceListRestricted) {
        if (!inFirstTime)
            SynchronizePreferences();
        bool shortOfMemory = false;
        enabled = Adopted(isPrefsCreateCacheFromEnabledInputSources(&shortOfMemory));
        PX_REQUIRE_AS(!shortOfMemory, "enabledInputSources != NULL", "CreateOrGrowInputSourceList_NULL", inOldList);
        if (enabled == nullptr)
            islUnrestrictInputSourceAccess(false);
    }
    KyIndex entries = 0;
    Ref<KyArrayRef> lookups;
    if (!CacheForLookups(entries, lookups))
        return inOldList;
    const bool restricted = sIsInputSourceListRestricted;
    const KyIndex candidates = restricted ? KyArrayGetCount(enabled) : entries;
    auto list = inOldList != nullptr ? Adopted(KyArrayCreateMutableCopy(nullptr, 0, inOldList))
                                     : Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    PX_REQUIRE_AS(list != nullptr, "kyMutableArray != NULL", "CreateOrGrowInputSourceList_NULL", inOldList);

    std::vector<bool> covered(candidates, false);
    KyArrayRef context = lookups.Get();
    for (const KyTypeRef value : ValuesOfArray(list)) {
        const auto element = static_cast<KyMutableDictionaryRef>(const_cast<void*>(value));
        const auto data = DictionaryValue<KyDictionaryRef>(element, kInputSourceCacheDataKey);
        PX_CHECK_AS(data != nullptr, "exists");
        const SInt32 index = CacheIndexOf(data, &context);
        // An enabled source that left the cache is still the element's: another one made for it would stand twice.
        if (restricted && data != nullptr) {
            const auto equal = [&](KyTypeRef inValue) { return KyEqual(inValue, data); };
            const auto values = ValuesOfArray(enabled);
            PX_CHECK_AS(index < 0 || std::ranges::count_if(values, equal) == 1, "countInPrefs == 1");
            if (const auto found = std::ranges::find_if(values, equal); found != values.end())
                covered[found - values.begin()] = true;
        } else if (index >= 0 && index < candidates) {
            covered[index] = true;
        }
        SetCacheIndex(element, index);
    }
    KyIndex expected = KyArrayGetCount(list);
    for (KyIndex i = 0; i < candidates; ++i) {
        if (covered[i])
            continue;
        ++expected;
        const auto data = restricted ? Retained(KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(enabled, i)))
                                     : Adopted(islcCopyInputSourceDataInCacheAtIndex(static_cast<SInt32>(i)));
        // An element without its cache data could not be told from the candidate at the next growth.
        if (data == nullptr)
            continue;
        const SInt32 index = restricted ? CacheIndexOf(data, &context) : static_cast<SInt32>(i);
        if (const auto element = CreateInputSourceProperties(index, data))
            KyArrayAppendValue(list, element);
    }
    outWhole = KyArrayGetCount(list) == expected;
    // No place has been given out yet: a first list that lacks a source is made whole at the next request, so that
    // its sources stand in their order and a count never answers a list that memory was too short for.
    if (inFirstTime && !outWhole)
        return nullptr;
    return list;
}

void RemoveFromEveryElement(KyStringRef inKey)
{
    const KyArrayRef list = islGetInputSourceList();
    for (const KyTypeRef value : list != nullptr ? ValuesOfArray(list) : std::vector<KyTypeRef>())
        KyDictionaryRemoveValue(static_cast<KyMutableDictionaryRef>(const_cast<void*>(value)), inKey);
}

/// Whether an input mode can be chosen follows the enabled state of its input method, so a change of any element's
/// enabled state makes every element's answer stale.
void InvalidateEnabledStateDependentStateForInputSource(KyMutableDictionaryRef)
{
    RemoveFromEveryElement(kTSMInputSourcePropertyIsSelectable);
}

/// A value the element holds, else one made from its cache entry, else one from its cache descriptor; kept. Both
/// makers answer an owning reference.
template<typename Value>
Value IdentityValue(KyMutableDictionaryRef inDict, KyStringRef inKey, auto inFromEntry, auto inFromDescriptor)
{
    if (inDict == nullptr)
        return nullptr;
    if (const auto held = DictionaryValue<Value>(inDict, inKey))
        return held;
    SInt32 index = -1;
    Ref<KyTypeRef> made;
    if (islGetInputSourceCacheIndex(inDict, &index)) {
        made = inFromEntry(index);
    } else if (const auto data = DictionaryValue<KyDictionaryRef>(inDict, kInputSourceCacheDataKey)) {
        made = inFromDescriptor(data);
    } else {
        PX_REPORT("foundCacheData", nullptr, noErr);
    }
    if (made == nullptr)
        return nullptr;
    KyDictionarySetValue(inDict, inKey, made);
    return DictionaryValue<Value>(inDict, inKey);
}

bool IsKeyboardLayoutElement(KyMutableDictionaryRef inDict)
{
    const KyStringRef inputSourceKind = islGetInputSourceInputKind(inDict);
    return inputSourceKind == nullptr || KyEqual(inputSourceKind, kTSMInputSourceKindKeyboardLayout);
}

OSStatus StoreDescriptor(KyMutableDictionaryRef inDict, void (*inStore)(KyDictionaryRef), const char* inLabel)
{
    const KyDictionaryRef prefsDesc = islGetInputSourcePrefsDescriptor(inDict);
    PX_REQUIRE_AS(prefsDesc != nullptr, "prefsDesc != NULL", inLabel, +paramErr);
    inStore(prefsDesc);
    return noErr;
}

}

KyArrayRef islGetInputSourceList()
{
    PX_REQUIRE_AS(sGetInputSourceListLevel == 0, "sGetInputSourceListLevel == 0", "GetInputSourceList_Recursive",
        (KyArrayRef) nullptr);
    const ScopedValue building(sGetInputSourceListLevel, sGetInputSourceListLevel + 1);
    if (sInputSourceList == nullptr || sInputSourceListNeedsRebuild || sInputSourceListNeedsUnrestrict) {
        const bool firstTime = sInputSourceList == nullptr;
        // The flags go first: building may learn of changes that call for another growth. A growth that memory ran
        // short for, even one that kept the old list, is made again at the next request.
        sInputSourceListNeedsRebuild = false;
        sInputSourceListNeedsUnrestrict = false;
        ScopeExit growAgain([] { sInputSourceListNeedsRebuild = true; });
        bool whole = false;
        if (auto grown = CreateOrGrowInputSourceList(sInputSourceList, firstTime, whole))
            sInputSourceList = grown;
        else
            PX_REPORT("sInputSourceList != NULL", "GetInputSourceList_NULL", noErr);
        if (whole)
            growAgain.Dismiss();
    }
    return sInputSourceList;
}

void InvalidateInputSourceArray()
{
    sInputSourceListNeedsRebuild = true;
}

Boolean islInputSourceListRestricted()
{
    return sIsInputSourceListRestricted;
}

Boolean islUnrestrictInputSourceAccess(Boolean inUnrestrictGrowList)
{
    const bool wasRestricted = std::exchange(sIsInputSourceListRestricted, false);
    if (wasRestricted && inUnrestrictGrowList)
        sInputSourceListNeedsUnrestrict = true;
    return wasRestricted;
}

void islInvalidateEnabledInputSourceState()
{
    sEnabledInputSourceStateInvalidated = true;
    isPrefsInvalidateEnabledInputSources();
    InvalidateInputSourceArray();
}

void islInvalidateSelectedInputSourceState()
{
    sSelectedInputSourceStateInvalidated = true;
    isPrefsInvalidateSelectedInputSources();
}

void CheckInputSourceStateInvalidated()
{
    const bool enabled = std::exchange(sEnabledInputSourceStateInvalidated, false);
    const bool selected = std::exchange(sSelectedInputSourceStateInvalidated, false);
    // A removal that memory runs short for is made at the next request, rather than the stale state kept for good.
    ScopeExit again([&] {
        sEnabledInputSourceStateInvalidated |= enabled;
        sSelectedInputSourceStateInvalidated |= selected;
    });
    if (enabled) {
        RemoveFromEveryElement(kTSMInputSourcePropertyIsEnabled);
        InvalidateEnabledStateDependentStateForInputSource(nullptr);
    }
    if (selected)
        RemoveFromEveryElement(kTSMInputSourcePropertyIsSelected);
    again.Dismiss();
    if (enabled || selected)
        SynchronizePreferences();
}

Boolean islGetInputSourceCacheIndex(KyMutableDictionaryRef inDict, SInt32* outCacheIndex)
{
    StoreIfWanted(outCacheIndex, -1);
    if (inDict == nullptr)
        return false;
    if (const auto held = KyDictionaryGetValue(inDict, kInputSourceCacheIndexKey)) {
        const auto index = NumberValue<SInt32>(held);
        PX_CHECK_AS(index.has_value(), "gotCacheIndex");
        StoreIfWanted(outCacheIndex, index.value_or(-1));
        return index.value_or(-1) != -1;
    }
    const auto data = DictionaryValue<KyDictionaryRef>(inDict, kInputSourceCacheDataKey);
    PX_REQUIRE_AS(data != nullptr, "foundCacheData", nullptr, false);
    const SInt32 index = CacheIndexOf(data, nullptr);
    SetCacheIndex(inDict, index);
    StoreIfWanted(outCacheIndex, index);
    return PX_CHECK_AS(index != -1, "foundCacheIndex");
}

static Ref<KyTypeRef> Owning(KyTypeRef inNew)
{
    return Adopted(inNew);
}

static Ref<KyTypeRef> Borrowed(KyTypeRef inValue)
{
    return Retained(inValue);
}

KyStringRef islGetInputSourceInputKind(KyMutableDictionaryRef inDict)
{
    const KyStringRef inputKind = IdentityValue<KyStringRef>(
        inDict, kTSMInputSourcePropertyKind,
        [](SInt32 inIndex) { return Owning(islcCreateInputKindFromCacheElem(inIndex)); },
        [](KyDictionaryRef inData) { return Owning(islcCreateInputSourceKindFromCacheDescriptor(inData)); });
    PX_CHECK_AS(inputKind != nullptr, "inputKind != NULL");
    return inputKind;
}

KyNumberRef islGetInputSourceIdentifier(KyMutableDictionaryRef inDict)
{
    return IdentityValue<KyNumberRef>(
        inDict, kTSMInputSourcePropertyIdentifier,
        [](SInt32 inIndex) {
            SInt32 identifier = 0;
            if (!PX_CHECK_AS(islcGetIdentifierFromCacheElem(inIndex, &identifier), "gotID"))
                return Ref<KyTypeRef>();
            return Ref<KyTypeRef>(MakeNumber<SInt32>(identifier));
        },
        [](KyDictionaryRef inData) { return Borrowed(islcGetInputSourceIdentifierFromCacheDescriptor(inData)); });
}

KyStringRef islGetInputSourceInputMode(KyMutableDictionaryRef inDict)
{
    const KyStringRef inputMode = IdentityValue<KyStringRef>(
        inDict, kTSMInputSourcePropertyInputMode,
        [](SInt32 inIndex) { return Owning(islcCreateInputModeFromCacheElem(inIndex)); },
        [](KyDictionaryRef inData) { return Borrowed(islcGetInputSourceModeFromCacheDescriptor(inData)); });
    PX_CHECK_AS(inputMode != nullptr, "inputMode != NULL");
    return inputMode;
}

KyStringRef islGetComponentInputSourceBundleID(KyMutableDictionaryRef inDict)
{
    PX_REQUIRE_AS(!IsKeyboardLayoutElement(inDict),
        "(inputSourceKind != NULL) && ( ! KyEqual( inputSourceKind, kTSMInputSourceKindKeyboardLayout ) )", nullptr,
        (KyStringRef) nullptr);
    return IdentityValue<KyStringRef>(
        inDict, kTSMInputSourcePropertyBundleID,
        [](SInt32 inIndex) { return Owning(islcCreateBundleIDFromCacheElem(inIndex)); },
        [](KyDictionaryRef inData) {
            // An input method that left the cache still names its bundle through the descriptor it was found by.
            PX_REPORT("foundCacheIndex", "islGetComponentInputSourceBundleID_NotFound", noErr);
            return Borrowed(islcGetInputSourceBundleIDFromCacheDescriptor(inData));
        });
}

/// An input method's bundle is its component's file, opened on first request and kept.
KyBundleRef islGetComponentInputSourceBundleRef(KyMutableDictionaryRef inDict)
{
    PX_REQUIRE_AS(!IsKeyboardLayoutElement(inDict),
        "(inputSourceKind != NULL) && ( ! KyEqual( inputSourceKind, kTSMInputSourceKindKeyboardLayout ) )", nullptr,
        (KyBundleRef) nullptr);
    const KyTypeRef held = KyDictionaryGetValue(inDict, kTSMInputSourcePropertyBundleRef);
    if (KyGetTypeID(held) == KyBundleGetTypeID())
        return static_cast<KyBundleRef>(const_cast<void*>(held));
    const auto component = NumberValue<SInt32>(islGetInputSourceIdentifier(inDict));
    PX_REQUIRE_AS(component.has_value(), "kyComponent != NULL", nullptr, (KyBundleRef) nullptr);
    if (GetComponentBuiltInInfo(GetComponentFromID(static_cast<UInt32>(*component))) != nullptr)
        return nullptr;
    FSRef file {};
    const OSStatus status = _GetComponentFSRef(GetComponentFromID(static_cast<UInt32>(*component)), &file);
    PX_REQUIRE_AS(status == noErr, "status == 0 ", nullptr, (KyBundleRef) nullptr);
    const auto url = Adopted(KyURLCreateFromFSRef(nullptr, &file));
    const auto bundle = Adopted(url != nullptr ? KyBundleCreate(nullptr, url) : nullptr);
    if (bundle == nullptr)
        return nullptr;
    KyDictionarySetValue(inDict, kTSMInputSourcePropertyBundleRef, bundle);
    return bundle;
}

OSStatus islSetInputSourceEnabled(KyMutableDictionaryRef inDict, Boolean inEnable, Boolean inNotifyOtherProcesses)
{
    const auto current = KyCast<KyBooleanRef>(islGetInputSourceProperty(inDict, kTSMInputSourcePropertyIsEnabled));
    if (current != nullptr && KyBooleanGetValue(current) == inEnable)
        return noErr;
    KyDictionarySetValue(inDict, kTSMInputSourcePropertyIsEnabled, BooleanObject(inEnable));
    InvalidateEnabledStateDependentStateForInputSource(inDict);
    const KyDictionaryRef prefsDesc = islGetInputSourcePrefsDescriptor(inDict);
    PX_REQUIRE_AS(prefsDesc != nullptr, "prefsDesc != NULL", "islSetInputSourceEnabled_Fatal", +paramErr);
    isPrefsSetInputSourceEnabled(prefsDesc, inEnable);
    if (inNotifyOtherProcesses)
        islBroadcastInputSourceEnabled(inDict);
    return noErr;
}

OSStatus islSetInputSourceSelected(KyMutableDictionaryRef inDict, Boolean inSelect, Boolean inNotifyOtherProcesses)
{
    const auto current = KyCast<KyBooleanRef>(islGetInputSourceProperty(inDict, kTSMInputSourcePropertyIsSelected));
    if (current != nullptr && KyBooleanGetValue(current) == inSelect)
        return noErr;
    KyDictionarySetValue(inDict, kTSMInputSourcePropertyIsSelected, BooleanObject(inSelect));
    const KyDictionaryRef prefsDesc = islGetInputSourcePrefsDescriptor(inDict);
    PX_REQUIRE_AS(prefsDesc != nullptr, "prefsDesc != NULL", "islSetInputSourceSelected_Fatal", +paramErr);
    isPrefsSetInputSourceSelected(prefsDesc, inSelect, inNotifyOtherProcesses);
    if (inNotifyOtherProcesses)
        islBroadcastInputSourceSelected(inDict);
    return noErr;
}

OSStatus islSetCurrentInputSource(KyMutableDictionaryRef inDict, Boolean)
{
    return StoreDescriptor(inDict, isPrefsSetCurrentInputSource, "islSetCurrentInputSource_Fatal");
}

OSStatus islSetPreviousInputSource(KyMutableDictionaryRef inDict, Boolean)
{
    return StoreDescriptor(inDict, isPrefsSetPreviousInputSource, "islSetPreviousInputSource_Fatal");
}

OSStatus islSetCurrentAsciiInputSource(KyMutableDictionaryRef inDict, Boolean)
{
    return StoreDescriptor(inDict, isPrefsSetCurrentAsciiInputSource, "islSetCurrentAsciiInputSource_Fatal");
}

OSStatus islSetDefaultAsciiKeyboardLayoutInputSource(KyMutableDictionaryRef inDict, Boolean)
{
    return StoreDescriptor(
        inDict, isPrefsSetDefaultAsciiKeyboardLayout, "islSetDefaultAsciiKeyboardLayoutInputSource_Fatal");
}

OSStatus islSetSavedCurrentInputSource(KyMutableDictionaryRef inDict, Boolean)
{
    if (inDict == nullptr) {
        isPrefsSetSavedCurrentInputSource(nullptr);
        return noErr;
    }
    return StoreDescriptor(inDict, isPrefsSetSavedCurrentInputSource, "islSetSavedCurrentInputSource_Fatal");
}

void islBroadcastInputSourceEnabled(KyMutableDictionaryRef)
{
    BroadcastToolboxMessage(kToolboxMessageEnabledInputSourcesChanged, reinterpret_cast<void*>(intptr_t(getpid())));
}

void islBroadcastInputSourceSelected(KyMutableDictionaryRef)
{
    BroadcastToolboxMessage(kToolboxMessageSelectedInputSourcesChanged, reinterpret_cast<void*>(intptr_t(getpid())));
}

void DebugDumpInputSourceList()
{
    const KyArrayRef list = islGetInputSourceList();
    PX_REQUIRE_AS(list != nullptr, "list != NULL", nullptr);
    KyShow(list);
}

void DebugDumpInputSourceDict(KyMutableDictionaryRef inDict)
{
    PX_REQUIRE_AS(inDict != nullptr, "inDict != NULL", nullptr);
    KyShow(inDict);
}
