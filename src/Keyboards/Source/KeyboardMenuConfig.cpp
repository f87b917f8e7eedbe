// Each script's keyboard-layout configuration: opened from the keyboard-menu preference, checked against the
// installed layouts and made again when they changed, with the default layout settled, a layout enabled or
// disabled, and written back.

#include "Keyboards/Source/KeyboardMenuConfig.h"

#include "InputSources/InputSourcePrefs.h"
#include "Keyboards/Source/InternationalPrefs.h"
#include "Keyboards/Source/ScriptManagerRecord.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/InputSources.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/KeyboardLayouts.h>

#include <Platform/KyDate.h>
#include <Platform/Memory.h>

#include <new>
#include <ranges>

namespace {

constexpr const char* kKeyboardMenuPrefName = "Keyboard Menu";
constexpr OSType kConfigTag = 'kcfg';
constexpr size_t kConfigHeaderSize = 4;
constexpr size_t kConfigEntrySize = 4;
constexpr UInt32 kConfigVersion = 0;
constexpr ScriptCode kFirstIntlScript = smRoman;
constexpr ScriptCode kLastBitScript = 31;

// With the restriction on, only layouts whose kind is uchr alone count; others are treated as if
// they were not installed.
bool Considered(const SystemKCHRInfo& inInfo, ScriptCode inScript, bool inRestricted)
{
    return inInfo.scriptID == inScript && (!inRestricted || inInfo.isUchrOnly);
}

// The property call writes a pointer-sized value even for a number, so it is received in an
// intptr_t and narrowed afterwards. An empty result means that the property could not be read,
// which callers can tell from a value of 0.
template<typename T>
std::optional<T> LayoutProperty(KeyboardLayoutRef inLayout, KLPropertyTag inTag)
{
    intptr_t value = 0;
    if (!PX_CHECK_AS(KLGetKeyboardLayoutProperty(inLayout, inTag, reinterpret_cast<const void**>(&value)) == noErr,
            "status == 0 ", "KeyboardLayoutFailed"))
        return std::nullopt;
    return static_cast<T>(value);
}

// Drops the flags that serve only while a record is being worked on. It runs once a stored record
// has passed its check and again before a record is written.
void CleanConfigFlags(std::vector<ConfigEntry>& ioEntries)
{
    for (ConfigEntry& entry : ioEntries)
        entry.flags &= kConfigLastingFlags;
}

// Checks both ways: each installed layout that counts must have an entry, and each entry must
// belong to such a layout. With 5 and 6 stored but 5 and 7 installed, 7 has no entry and 6 stays
// unmarked, so the record fails. The loop goes on after the first miss, because
// CopyFlagsToNewConfigHandle needs the mark on 5.
bool VerifyConfigResource(
    ScriptCode inScript, std::vector<ConfigEntry>& ioEntries, const SystemKCHRList& inCache, bool inRestricted)
{
    bool valid = true;
    for (const SystemKCHRInfo& info : inCache) {
        if (!Considered(info, inScript, inRestricted))
            continue;
        const auto found = std::ranges::find(ioEntries, info.layoutID, &ConfigEntry::kchrID);
        if (found == ioEntries.end())
            valid = false;
        else
            found->flags |= kConfigPresent;
    }
    return valid && std::ranges::all_of(ioEntries, [](const ConfigEntry& inEntry) {
        return (inEntry.flags & kConfigPresent) != 0;
    });
}

// Relies on the marks left by VerifyConfigResource, so that must have run on the old entries
// first. Layouts that are still installed keep their lasting flags; a newly installed one keeps 0
// and so starts out disabled.
void CopyFlagsToNewConfigHandle(const std::vector<ConfigEntry>& inOld, std::vector<ConfigEntry>& ioNew)
{
    for (const ConfigEntry& old : inOld) {
        if ((old.flags & kConfigPresent) == 0)
            continue;
        const auto found = std::ranges::find(ioNew, old.kchrID, &ConfigEntry::kchrID);
        if (found != ioNew.end())
            found->flags = old.flags & kConfigLastingFlags;
    }
}

// Makes one entry for each layout that counts, in the order of the cache, then carries over the
// old flags when there is an old record. With no layout for the script it gives no record at all,
// not an empty one.
std::optional<std::vector<ConfigEntry>> CreateConfigurationHandle(
    ScriptCode inScript, const SystemKCHRList& inCache, const std::vector<ConfigEntry>* inOld, bool inRestricted)
{
    std::vector<ConfigEntry> entries;
    for (const SystemKCHRInfo& info : inCache) {
        if (Considered(info, inScript, inRestricted))
            entries.push_back({ info.layoutID, 0 });
    }
    PX_REQUIRE_AS(
        !entries.empty(), "newConfigEntries > 0", "NoKeyboardsForMenu", std::optional<std::vector<ConfigEntry>> {});
    LMGetIntlSpec()->smgrReservedG = 1;
    if (inOld != nullptr)
        CopyFlagsToNewConfigHandle(*inOld, entries);
    return entries;
}

// Looks at the enabled bit alone, so a layout that is enabled but marked invisible is counted too.
SInt16 CountEnabled(const std::vector<ConfigEntry>& inEntries)
{
    return static_cast<SInt16>(std::ranges::count_if(
        inEntries, [](const ConfigEntry& inEntry) { return (inEntry.flags & kConfigEnabled) != 0; }));
}

// Asks for the size first, then for the data. No record, a failed read and a record too short for
// its header all give the same empty result; GetConfigurationHandle tells a memory shortage apart
// with its own watch.
std::optional<std::vector<ConfigEntry>> ReadStoredConfig(ScriptCode inScript)
{
    UInt32 size = 0;
    if (GetKeyboardMenuPref(kKeyboardMenuPrefs, kConfigTag, inScript, &size, nullptr) != noErr)
        return std::nullopt;
    std::vector<UInt8> bytes(size);
    if (GetKeyboardMenuPref(kKeyboardMenuPrefs, kConfigTag, inScript, &size, bytes.data()) != noErr)
        return std::nullopt;
    // The second call may report another size than the first. The buffer is cut to a smaller one
    // but never grown, so no bytes are taken as data that were not read.
    bytes.resize(std::min<size_t>(size, bytes.size()));
    return UnflattenConfig(bytes);
}

bool IsUserLanguageJapanese()
{
    const auto language = Adopted(CopyPreferredLanguage());
    if (language == nullptr)
        return false;
    // The language is brought to its canonical form before the comparison, so that different
    // spellings of it compare alike. If either step gives nothing, the answer is no.
    const auto canonical = Adopted(KyLocaleCreateCanonicalLocaleIdentifierFromString(nullptr, language));
    return canonical != nullptr && ToStdString(canonical) == "ja";
}

/// The id of the default ASCII-capable layout when it belongs to the script.
std::optional<SInt16> DefaultAsciiLayoutOfScript(ScriptCode inScript)
{
    const KeyboardLayoutRef layout = TSMGetDefaultAsciiCapableKeyboardLayout();
    if (layout == nullptr)
        return std::nullopt;
    const auto group = LayoutProperty<SInt32>(layout, kKLGroupIdentifier);
    const auto id = LayoutProperty<SInt32>(layout, kKLIdentifier);
    if (!group || !id || *group != inScript)
        return std::nullopt;
    return static_cast<SInt16>(*id);
}

}

namespace {

/// The preference's name for its one kind; null for any other.
const char* KeyboardMenuPrefName(SInt32 inKind)
{
    return inKind == kKeyboardMenuPrefs ? kKeyboardMenuPrefName : nullptr;
}

}

OSErr GetKeyboardMenuPrefString(SInt32 inKind, const char** outName)
{
    *outName = KeyboardMenuPrefName(inKind);
    return *outName != nullptr ? noErr : paramErr;
}

// A null outData asks only for the size, as ReadStoredConfig does. As in the three functions that
// follow, an unknown kind gives paramErr before any preference is touched.
OSStatus GetKeyboardMenuPref(SInt32 inKind, OSType inTag, SInt32 inID, UInt32* ioSize, void* outData)
{
    const char* name = KeyboardMenuPrefName(inKind);
    return name ? TBGetToolboxPreference(kKyPreferencesCurrentHost, name, inTag, inID, ioSize, outData) : paramErr;
}

OSStatus SetKeyboardMenuPref(SInt32 inKind, OSType inTag, SInt32 inID, UInt32 inSize, const void* inData)
{
    const char* name = KeyboardMenuPrefName(inKind);
    return name ? TBSetToolboxPreference(kKyPreferencesCurrentHost, name, inTag, inID, inSize, inData) : paramErr;
}

OSStatus GetKeyboardMenuPrefHandle(SInt32 inKind, OSType inTag, SInt32 inID, Handle ioData)
{
    const char* name = KeyboardMenuPrefName(inKind);
    return name ? TBGetToolboxPrefHandle(kKyPreferencesCurrentHost, name, inTag, inID, ioData) : paramErr;
}

OSStatus SetKeyboardMenuPrefHandle(SInt32 inKind, OSType inTag, SInt32 inID, Handle inData)
{
    const char* name = KeyboardMenuPrefName(inKind);
    return name ? TBSetToolboxPrefHandle(kKyPreferencesCurrentHost, name, inTag, inID, inData) : paramErr;
}

// The stored form is a 4-byte version followed by 4 bytes for each entry, the layout id and then
// its flags, all big-endian. Two entries make 12 bytes. UnflattenConfig must read the same order
// and sizes.
std::vector<UInt8> FlattenConfig(const std::vector<ConfigEntry>& inEntries)
{
    BigEndianWriter writer;
    writer.Write<UInt32>(kConfigVersion);
    for (const ConfigEntry& entry : inEntries)
        writer.Write<SInt16>(entry.kchrID).Write<UInt16>(entry.flags);
    return writer.Take();
}

std::optional<std::vector<ConfigEntry>> UnflattenConfig(ByteSpan inBytes)
{
    if (inBytes.size() < kConfigHeaderSize)
        return std::nullopt;
    BigEndianReader reader(inBytes);
    reader.Skip(kConfigHeaderSize);
    // The number of entries follows from the length: 12 bytes give (12 - 4) / 4 = 2. One to three
    // bytes left over are ignored, and a header alone gives an empty list, which is not the same
    // as no record.
    std::vector<ConfigEntry> entries((inBytes.size() - kConfigHeaderSize) / kConfigEntrySize);
    for (ConfigEntry& entry : entries)
        entry = { reader.Read<SInt16>(), reader.Read<UInt16>() };
    return entries;
}

// Lists the installed layouts of every script in the order of their index, so that one list can
// serve the checks of several scripts. The caller's flags are only added to. A false result with
// an empty list means that the layouts could not be counted or that memory ran short.
bool CreateSysKCHRCache(PerScriptFlags& ioFlags, SystemKCHRList& outCache, ScriptCode& outHighestScript)
{
    // A layout that memory was too short to read would leave its element zero: the built-in layout of Roman.
    const MemoryShortageWatch shortage;
    // Covers each return below, so a list made during a shortage is never handed out. It is
    // declared after the watch and therefore runs while the watch still exists.
    const ScopeExit shortOfMemory([&] {
        if (shortage.Happened())
            outCache.clear();
    });
    outCache.clear();
    outHighestScript = 0;
    SInt32 count = 0;
    PX_REQUIRE_AS(KLGetKeyboardLayoutCount(&count) == noErr, "status == 0 ", "NoKCHRFound", false);
    try {
        outCache.assign(static_cast<size_t>(count), {});
    } catch (const std::bad_alloc&) {
        PX_REPORT("currentKCHRInfo != NULL", "MemFailure", memFullErr);
        return false;
    }
    for (SInt32 index = 0; index < count; ++index) {
        KeyboardLayoutRef layout = nullptr;
        if (!PX_CHECK_AS(KLGetKeyboardLayoutAtIndex(index, &layout) == noErr, "status == 0 ", "KeyboardLayoutFailed"))
            break;
        const auto id = LayoutProperty<SInt32>(layout, kKLIdentifier);
        const auto group = LayoutProperty<SInt32>(layout, kKLGroupIdentifier);
        const auto kind = LayoutProperty<SInt32>(layout, kKLKind);
        if (!id || !group || !kind)
            break;
        SystemKCHRInfo& info = outCache[static_cast<size_t>(index)];
        info = { static_cast<SInt16>(*group), static_cast<SInt16>(*id), *kind == kKLuchrKind };
        // Only scripts 0 to 31 have a place in the flags and count towards the highest script.
        // Layouts of the Unicode script stay in the list but would otherwise push the highest
        // script far past the rest.
        if (info.scriptID != smUnicodeScript && info.scriptID >= kFirstIntlScript && info.scriptID <= kLastBitScript) {
            if (info.isUchrOnly)
                ioFlags[static_cast<size_t>(info.scriptID)] |= kScriptHasUchrOnlyLayout;
            outHighestScript = std::max(outHighestScript, info.scriptID);
        }
    }
    return !shortage.Happened();
}

// Takes no account of the restriction, so a script can be in the cache while GetKCHRCountForScript
// gives 0 for it under the restriction.
bool ScriptInCache(ScriptCode inScript, const SystemKCHRList& inCache)
{
    return std::ranges::any_of(inCache, [&](const SystemKCHRInfo& inInfo) { return inInfo.scriptID == inScript; });
}

SInt16 GetKCHRCountForScript(ScriptCode inScript, const SystemKCHRList& inCache, bool inRestricted)
{
    return static_cast<SInt16>(std::ranges::count_if(
        inCache, [&](const SystemKCHRInfo& inInfo) { return Considered(inInfo, inScript, inRestricted); }));
}

// Callers must tell three results apart. Null means that memory ran short and nothing may be
// written. A context without a record means that no layouts were found for it. Otherwise the
// context holds a record, and validResource says whether it is the stored one or one made again.
// The context then goes through enabling or disabling to WriteConfigurationHandle.
std::unique_ptr<ConfigurationContext> GetConfigurationHandle(
    ScriptCode inScript, const SystemKCHRList* inCache, bool inRestricted)
{
    // Layouts or a stored record that memory was too short to read are not missing ones: a record made without them
    // and written over the stored one would lose every layout that the user enabled. No context is made.
    const MemoryShortageWatch shortage;
    auto context = std::make_unique<ConfigurationContext>();
    SystemKCHRList built;
    if (inCache == nullptr) {
        // The flags and the highest script are of no use here; only the list is wanted.
        PerScriptFlags scratch {};
        ScriptCode highest = 0;
        if (!CreateSysKCHRCache(scratch, built, highest) || built.empty())
            return shortage.Happened() ? nullptr : std::move(context);
        inCache = &built;
    }
    auto stored = ReadStoredConfig(inScript);
    if (!stored && shortage.Happened())
        return nullptr;
    // In this state WriteConfigurationHandle does not store the record unless it is forced to.
    if (!stored)
        context->prefFileState = kConfigNotStored;
    // The check marks the stored entries as it goes. When it succeeds the marks are removed; when
    // it fails they are left, since CreateConfigurationHandle uses them to decide which flags to
    // carry over.
    if (stored && VerifyConfigResource(inScript, *stored, *inCache, inRestricted)) {
        CleanConfigFlags(*stored);
        context->newConfigHandle = std::move(stored);
        context->validResource = true;
    } else {
        context->newConfigHandle =
            CreateConfigurationHandle(inScript, *inCache, stored ? &*stored : nullptr, inRestricted);
    }
    return context;
}

// Settles which layout is the script's default, in four steps: keep the current one if possible,
// else choose another, make sure that it is enabled, and record it in the script variable if it is
// new. It expects the caller to have changed the enabled flags already, because it counts them.
void SetDefaultKCHR(ScriptCode inScript, std::vector<ConfigEntry>& ioEntries, Boolean& ioChanged, bool inRestricted,
    bool inRecordWasCreated, bool inEnablingFirstLayout, bool inDisablingDefaultLayout)
{
    const auto defaultID = static_cast<SInt16>(GetScriptVariable(inScript, smScriptKeys));
    const SInt16 enabledCount = CountEnabled(ioEntries);
    auto candidate = std::ranges::find(ioEntries, defaultID, &ConfigEntry::kchrID);
    const bool enabled = candidate != ioEntries.end() && (candidate->flags & kConfigEnabled) != 0;
    // The current default stays when it has an entry and is enabled, or when nothing is enabled at
    // all. Enabling a first layout or disabling the default forces a new choice. With 5 as the
    // disabled default and 6 enabled, 5 is not kept.
    const bool keep = candidate != ioEntries.end() && !inEnablingFirstLayout && !inDisablingDefaultLayout
        && (enabledCount == 0 || enabled);
    bool skipJapanese = false;
    if (!keep) {
        // The first enabled entry is the new choice. With none enabled, the candidate remains the
        // entry of the old default, if it has one.
        if (enabledCount > 0) {
            candidate = std::ranges::find_if(
                ioEntries, [](const ConfigEntry& inEntry) { return (inEntry.flags & kConfigEnabled) != 0; });
        }
        // The default ASCII-capable layout, when it belongs to this script and is in the list,
        // goes before the first enabled one, even if it is not enabled yet.
        if (const auto ascii = DefaultAsciiLayoutOfScript(inScript)) {
            const auto last = std::ranges::find(ioEntries | std::views::reverse, *ascii, &ConfigEntry::kchrID);
            // The base of a reverse iterator points one past its element, so one step back gives
            // the same entry as a forward iterator. For an entry at index 0, the base is at index
            // 1.
            if (last != ioEntries.rend())
                candidate = std::prev(last.base());
        }
    }
    // A restricted list without a candidate is left with no default. Any other list falls back on
    // its first entry, and the Japanese case below is skipped for it.
    if (candidate == ioEntries.end()) {
        if (inRestricted || ioEntries.empty())
            return;
        PX_REPORT("false", nullptr, noErr);
        candidate = ioEntries.begin();
        skipJapanese = true;
    }
    // For a Japanese user with a stored Roman record in which nothing is enabled, the default is
    // enabled but marked invisible. EnableLayoutInConfig removes that mark once the layout is
    // enabled by request.
    if (!skipJapanese && keep && (candidate->flags & kConfigEnabled) == 0 && inScript == smRoman && !inRecordWasCreated
        && enabledCount == 0 && IsUserLanguageJapanese())
        candidate->flags |= kConfigEnabled | kConfigInvisible;
    // With nothing else to choose, the candidate is still the layout being disabled. Going on
    // would enable it again just below.
    if (inDisablingDefaultLayout && candidate->kchrID == defaultID)
        return;
    candidate->flags |= kConfigDefault;
    // A default must be enabled. Turning it on alters the record, so the caller is told that it
    // needs to be written.
    if ((candidate->flags & kConfigEnabled) == 0) {
        candidate->flags |= kConfigEnabled;
        ioChanged = true;
    }
    if (!keep)
        SetScriptVariable(inScript, smScriptKeys, candidate->kchrID);
}

void EnableLayoutInConfig(ScriptCode inScript, SInt16 inLayoutID, bool inRestricted, ConfigurationContext& ioContext)
{
    if (!ioContext.newConfigHandle || ioContext.newConfigHandle->empty())
        return;
    auto& entries = *ioContext.newConfigHandle;
    for (ConfigEntry& entry : entries) {
        if (entry.kchrID != inLayoutID)
            continue;
        // An invisible layout counts as not yet enabled here, so asking for it makes it visible.
        // The record is marked as changed only if a flag really changes, which spares a needless
        // write.
        if ((entry.flags & kConfigEnabled) == 0 || (entry.flags & kConfigInvisible) != 0) {
            entry.flags = (entry.flags | kConfigEnabled) & ~kConfigInvisible;
            ioContext.resourceChanged = true;
        }
    }
    // A count of 1 after the loop means that this script has a single enabled layout, so the
    // default is chosen again and not kept on a layout that is disabled.
    SetDefaultKCHR(inScript, entries, ioContext.resourceChanged, inRestricted, !ioContext.validResource,
        CountEnabled(entries) == 1, false);
}

// Gives the id of the new default when the layout being disabled was the default, else -1. With 5
// as default and 6 also enabled, disabling 5 leaves a count of 1 and gives 6, provided that the
// default ASCII-capable layout is not in this list. With no record the result is -1 and the count
// 0.
SInt16 DisableLayoutInConfig(
    ScriptCode inScript, SInt16 inLayoutID, bool inRestricted, ConfigurationContext& ioContext, SInt16* outEnabledCount)
{
    *outEnabledCount = 0;
    if (!ioContext.newConfigHandle || ioContext.newConfigHandle->empty())
        return -1;
    auto& entries = *ioContext.newConfigHandle;
    bool isDefault = false;
    // The default is taken from the script's international value here, and not from the script
    // variable that SetDefaultKCHR reads. Without such a value, or with one that does not fit a
    // 16-bit layout id, the layout is not treated as the default.
    if (const auto custom = Adopted(IntlGetValue(inScript, kOrvelItlbKeysKey))) {
        const auto id = NumberValue<SInt32>(custom);
        if (PX_CHECK_AS(id && *id >= INT16_MIN && *id <= INT16_MAX,
                "KyNumberGetValue( kyDefLayout, kKyNumberSInt16Type, (void *) &defLayoutID )",
                "DisableLayoutInConfig_DefLayoutErr"))
            isDefault = *id == inLayoutID;
    }
    const SInt16 enabledBefore = CountEnabled(entries);
    const auto found = std::ranges::find(entries, inLayoutID, &ConfigEntry::kchrID);
    if (found != entries.end()) {
        const bool cjk =
            inScript == smJapanese || inScript == smTradChinese || inScript == smKorean || inScript == smSimpChinese;
        // Outside the four scripts named above, the last enabled layout, when it is the default,
        // is only hidden and stays enabled, so the script is not left without one. In those four
        // it is really disabled, as is any layout that is not the last or not the default.
        if (!cjk && isDefault && enabledBefore == 1 && (found->flags & kConfigEnabled) != 0)
            found->flags |= kConfigInvisible;
        else
            found->flags &= ~(kConfigEnabled | kConfigInvisible);
        ioContext.resourceChanged = true;
    }
    // Runs after the flags are changed, so that the layout just disabled is no longer among the
    // enabled ones to choose from.
    SetDefaultKCHR(
        inScript, entries, ioContext.resourceChanged, inRestricted, !ioContext.validResource, false, isDefault);
    *outEnabledCount = CountEnabled(entries);
    if (!isDefault)
        return -1;
    const auto withDefault =
        std::ranges::find_if(entries, [](const ConfigEntry& inEntry) { return (inEntry.flags & kConfigDefault) != 0; });
    return withDefault != entries.end() ? withDefault->kchrID : SInt16(-1);
}

// Ends the work on a context. The record is dropped even when nothing was stored or storing
// failed, so a second call returns early, and changes have to be made before this one.
void WriteConfigurationHandle(ScriptCode inScript, ConfigurationContext& ioContext, bool inForce)
{
    if (inForce)
        ioContext.prefFileState = kConfigLookedFor;
    if (!ioContext.newConfigHandle)
        return;
    CleanConfigFlags(*ioContext.newConfigHandle);
    // Stores a record that was made again, or a valid one that was changed. A valid record without
    // changes is not written, and neither is one for a script that had no stored record, unless
    // forced.
    const bool store = ioContext.prefFileState == kConfigLookedFor
        && ((ioContext.validResource && ioContext.resourceChanged) || !ioContext.validResource);
    if (store) {
        const std::vector<UInt8> bytes = FlattenConfig(*ioContext.newConfigHandle);
        PX_CHECK_AS(SetKeyboardMenuPref(
                        kKeyboardMenuPrefs, kConfigTag, inScript, static_cast<UInt32>(bytes.size()), bytes.data())
                == noErr,
            "status == noErr");
        const KyStringRef bundleIDName = PlexkitGetBundleIDName();
        // Carries the change through to the stored preferences, so that other processes can read
        // it.
        if (PX_CHECK(bundleIDName != NULL))
            KyPreferencesSynchronize(bundleIDName, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    }
    ioContext.newConfigHandle.reset();
}

// Gives 0 without reading the preferences when the script is not enabled or its key-script state
// is off, whatever its record says. A script without a stored record also counts as 0.
SInt16 EnabledKeyboardLayoutsForScript(ScriptCode inScript)
{
    if (GetScriptVariable(inScript, smScriptEnabled) == 0 || !GetKeyScriptState(inScript))
        return 0;
    const auto stored = ReadStoredConfig(inScript);
    return stored ? CountEnabled(*stored) : SInt16(0);
}

// Tells whether there is more than one layout to switch between. One Roman and one Japanese layout
// make 2 and give true; a single layout gives false. It stops as soon as the sum passes 1, so the
// records of later scripts are not read.
Boolean AreKBsAvailableInPrefs()
{
    SInt16 sum = 0;
    for (ScriptCode script = smRoman; script <= kLastBitScript; ++script) {
        sum = static_cast<SInt16>(sum + EnabledKeyboardLayoutsForScript(script));
        if (sum > 1)
            return true;
    }
    // The Unicode script's code lies outside the range of the loop, so it is added separately.
    sum = static_cast<SInt16>(sum + EnabledKeyboardLayoutsForScript(smUnicodeScript));
    return sum > 1;
}

Boolean IsIMAvailableInPrefs()
{
    const KyStringRef bundleIDName = PlexkitGetBundleIDName();
    PX_REQUIRE_AS(bundleIDName != nullptr, "bundleIDName != NULL", "IsIMAvailableInPrefs_Err", Boolean(false));
    const auto stored = Adopted(myKyPreferencesCopyValue(
        KYSTR("OrvelEnabledInputMethodsOfClass"), bundleIDName, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost));
    KyIndex count = 0;
    // The stored value groups the enabled input methods in one array for each class, and the
    // lengths are added up. One is enough for a yes, whereas AreKBsAvailableInPrefs needs two
    // layouts.
    for (const KyTypeRef key : KeysOfDictionary(KyCast<KyDictionaryRef>(stored.Get()))) {
        if (const auto array = DictionaryValue<KyArrayRef>(KyCast<KyDictionaryRef>(stored.Get()), key))
            count += KyArrayGetCount(array);
    }
    return count >= 1;
}
