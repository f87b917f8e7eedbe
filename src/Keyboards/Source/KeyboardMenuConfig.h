// Each script's configuration of its installed keyboard layouts: which are enabled, which of those are hidden, and
// which is its default, kept as a small big-endian record per script in the keyboard-menu preference.
#pragma once

#include "Support/ByteStream.h"

#include <Platform/Scripts.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

enum : UInt16 {
    kConfigEnabled = 0x1,
    kConfigDefault = 0x2,
    kConfigPresent = 0x4,
    kConfigInvisible = 0x8,
    kConfigLastingFlags = kConfigEnabled | kConfigInvisible
};

struct ConfigEntry {
    SInt16 kchrID = 0;
    UInt16 flags = 0;
};

/// One installed layout, in the order of the layout list.
struct SystemKCHRInfo {
    SInt16 scriptID = 0;
    SInt16 layoutID = 0;
    Boolean isUchrOnly = false;
};
using SystemKCHRList = std::vector<SystemKCHRInfo>;

/// The per-script flags of a gathering: bit 0 an enabled input method, bit 2 a layout with only 'uchr' data.
using PerScriptFlags = std::array<UInt8, 32>;
constexpr UInt8 kScriptHasInputMethod = 0x1;
constexpr UInt8 kScriptHasUchrOnlyLayout = 0x4;

enum : UInt32 {
    kConfigLookedFor = 1,
    kConfigNotStored = 2
};

struct ConfigurationContext {
    UInt32 prefFileState = kConfigLookedFor;
    /// The working record; none when the script has no layouts.
    std::optional<std::vector<ConfigEntry>> newConfigHandle;
    Boolean validResource = false;
    Boolean resourceChanged = false;
};

/// The keyboard-menu preference holds its records by tag and id. Its one kind is 0; any other is refused with
/// paramErr.
enum : SInt32 {
    kKeyboardMenuPrefs = 0
};
OSErr GetKeyboardMenuPrefString(SInt32 inKind, const char** outName);
OSStatus GetKeyboardMenuPref(SInt32 inKind, OSType inTag, SInt32 inID, UInt32* ioSize, void* outData);
OSStatus SetKeyboardMenuPref(SInt32 inKind, OSType inTag, SInt32 inID, UInt32 inSize, const void* inData);
/// The same with a handle, which a read resizes and a write leaves locked or unlocked as it was.
OSStatus GetKeyboardMenuPrefHandle(SInt32 inKind, OSType inTag, SInt32 inID, Handle ioData);
OSStatus SetKeyboardMenuPrefHandle(SInt32 inKind, OSType inTag, SInt32 inID, Handle inData);

/// The record's bytes, and the entries of stored bytes: none under 4 bytes, else (length - 4) / 4 of them.
std::vector<UInt8> FlattenConfig(const std::vector<ConfigEntry>& inEntries);
std::optional<std::vector<ConfigEntry>> UnflattenConfig(ByteSpan inBytes);

/// The installed layouts; the flags get bit 2 for each script that has a 'uchr'-only layout. False when the
/// layouts cannot be counted.
bool CreateSysKCHRCache(PerScriptFlags& ioFlags, SystemKCHRList& outCache, ScriptCode& outHighestScript);
bool ScriptInCache(ScriptCode inScript, const SystemKCHRList& inCache);
SInt16 GetKCHRCountForScript(ScriptCode inScript, const SystemKCHRList& inCache, bool inRestricted);

/// Opens a script's configuration; with no cache given one is built.
std::unique_ptr<ConfigurationContext> GetConfigurationHandle(
    ScriptCode inScript, const SystemKCHRList* inCache, bool inRestricted);
void SetDefaultKCHR(ScriptCode inScript, std::vector<ConfigEntry>& ioEntries, Boolean& ioChanged, bool inRestricted,
    bool inRecordWasCreated, bool inEnablingFirstLayout, bool inDisablingDefaultLayout);
void EnableLayoutInConfig(ScriptCode inScript, SInt16 inLayoutID, bool inRestricted, ConfigurationContext& ioContext);
/// The new default layout id, or -1 when it stays.
SInt16 DisableLayoutInConfig(ScriptCode inScript, SInt16 inLayoutID, bool inRestricted, ConfigurationContext& ioContext,
    SInt16* outEnabledCount);
void WriteConfigurationHandle(ScriptCode inScript, ConfigurationContext& ioContext, bool inForce);

SInt16 EnabledKeyboardLayoutsForScript(ScriptCode inScript);
Boolean AreKBsAvailableInPrefs();
Boolean IsIMAvailableInPrefs();
