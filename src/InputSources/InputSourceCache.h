// The input-source cache: one block, shared by every process through the folder cache, that lists the installed
// keyboard layouts with their data, and the input methods and their modes.
//
// The block is in the machine's own byte order: a header, the keyboard-layout table, the input-source table, the
// string block and the resource block, each on a 4-byte boundary. It is read in place and never written once built.
#pragma once

#include <Platform/Base.h>
#include <Platform/FolderCache.h>
#include <Platform/Resources.h>
#include <Plexa/InputSources.h>
#include <Plexa/KeyboardLayouts.h>

#include "Support/ByteStream.h"
#include "Support/Ref.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr UInt32 kInputSourceCacheFormatVersion = 3;
constexpr UInt32 kInputSourceCacheMagicCookie = 'KBDX';
constexpr OSType kInputSourceCacheComponent = 'kbdx';

struct InputSourceDataCacheHeader {
    UInt32 cacheFormatVersion;
    UInt32 magicCookie;
    SInt32 kbLayoutTableCount;
    UInt32 kbLayoutTableOffset;
    SInt32 inputSourceTableCount;
    UInt32 inputSourceTableOffset;
    UInt32 inputSourceDataBlockOffset;
    UInt32 resourceBlockOffset;
};
static_assert(sizeof(InputSourceDataCacheHeader) == 32);

/// Offsets are from the start of the resource block; a piece of size 0 is absent and has offset 0.
struct KeyboardLayoutDataInfo {
    SInt32 identifier;
    SInt32 groupIdentifier;
    SInt32 kind;
    UInt32 kchrOffset;
    UInt32 kchrSize;
    UInt32 uchrOffset;
    UInt32 uchrSize;
    UInt32 iconOffset;
    UInt32 iconSize;
    UInt32 nameOffset; ///< UTF-8 with its NUL.
    UInt32 nameSize;
    UInt32 bundlePathOffset; ///< The bundle's URL string, UTF-8 with its NUL.
    UInt32 bundlePathSize;
    UInt32 itlkOffset;
    UInt32 itlkSize;
};
static_assert(sizeof(KeyboardLayoutDataInfo) == 60);

enum InputSourceCacheKind : SInt32 {
    kInputSourceCacheKeyboardLayout = 1,
    kInputSourceCacheKeyboardInputMethod = 2,
    kInputSourceCacheNonKeyboardInputMethod = 3,
    kInputSourceCacheInputMode = 4,
};

/// Bundle and mode offsets are from the string block; the name's, for a layout, from the resource block.
struct InputSourceDataInfo {
    SInt32 kind;
    UInt32 bundleIDOffset;
    UInt32 bundleIDSize;
    UInt32 inputModeOffset;
    UInt32 inputModeSize;
    UInt32 nameOffset;
    UInt32 nameSize;
    SInt32 identifier;
};
static_assert(sizeof(InputSourceDataInfo) == 32);

/// Whether a block may be read in place: its header, every table, offset and size, and every string's NUL lie
/// within its size, and each layout's key-translation data is whole.
bool IsValidInputSourceCache(ByteSpan inBlock);

// Opening and invalidation.

constexpr UInt32 kInputSourceCacheOpen = 1;
constexpr UInt32 kInputSourceCacheRebuild = 2;
constexpr UInt32 kInputSourceCacheAllRebuildKinds = 3;

using InputSourceCacheRebuildCallback = void (*)(UInt32 inRebuildKindMask);
using InvalidateInputSourceArrayProc = void (*)();

const IntlFCCachedData* GetInputSourceCache();
const InputSourceDataCacheHeader* GetInputSourceCacheHeader();
const IntlFCCachedData* InitializeInputSourceCache(
    UInt32 inUpdateOptions, InputSourceCacheRebuildCallback inCacheRebuildCallback);
const InputSourceDataInfo* GetInputSourceCacheArray(const InputSourceDataCacheHeader** outHeader);
const InputSourceDataInfo* ExtractInputSourceArrayFromCache();

void InputSourceCacheInvalidate_Internal(UInt32 inRebuildKindMask);
void InvalidateInputSourceCachePtr();
void InvalidateInputSourceCacheArray();
void CallbackInputSourceInvalidators(UInt32 inRebuildKindMask);
void RegisterInvalidateInputSourceArrayCallback(InvalidateInputSourceArrayProc inProc);
void islcInputSourceCacheInvalidate();
void islcRebuildInputSourceCache(UInt32 inOptions);
void BroadcastInputSourcesInstalledChanged();

void SetNewComponentArray(KyArrayRef inNewComponentArray);
KyArrayRef GetNewComponentArray();
void ReleaseNewComponentArray();

// The pieces of the block as they lie in the one that is open.

/// The keyboard-layout table of the open block, or empty.
std::span<const KeyboardLayoutDataInfo> KeyboardLayoutTable(const InputSourceDataCacheHeader* inHeader);
/// A piece of the resource block; empty when the size is 0.
ByteSpan ResourceBlockPiece(const InputSourceDataCacheHeader* inHeader, UInt32 inOffset, UInt32 inSize);
/// A NUL-ended string of the string block, without its NUL.
std::string_view StringBlockString(const InputSourceDataCacheHeader* inHeader, UInt32 inOffset, UInt32 inSize);

// The build, which the interrogator runs.

constexpr size_t kResolveIDGroups = 33;

/// One keyboard layout to add. The data pointers stay valid until it has been added.
struct KeyboardLayoutRawDataInfo {
    SInt32 identifier = 0;
    SInt32 groupIdentifier = 0;
    SInt32 kind = kKLKCHRKind;
    ByteSpan kchr;
    ByteSpan uchr;
    ByteSpan icon;
    SInt32 iconRefNum = -1;
    Ref<KyStringRef> name;
    Ref<KyStringRef> bundlePath;
    ByteSpan itlk;
};

/// One input-source entry to add.
struct InputSourceRawDataInfo {
    SInt32 kind = 0;
    Ref<KyStringRef> bundleID;
    Ref<KyStringRef> inputMode;
    SInt32 identifier = 0;
    UInt32 nameOffset = 0;
    UInt32 nameSize = 0;
    bool isKeyboardLayout = false;
};

/// A growing block with the allocation policy of its kind.
struct CacheBuildBlock {
    std::vector<UInt8> bytes;
    bool allocated = false;
};

struct KeyboardLayoutInitData {
    KeyboardLayoutInitData();

    CacheBuildBlock kbLayoutTable;
    CacheBuildBlock resourceData;
    CacheBuildBlock inputSourceTable;
    CacheBuildBlock inputSourceData;
    SInt32 resolveID[kResolveIDGroups];
    SInt32 resolveIDLimit[kResolveIDGroups];
    std::vector<SInt32> identifiers; ///< Taken so far; 0 is an identifier like any other.
};

bool AddDataToCache(ByteSpan inData, CacheBuildBlock& ioResourceData, UInt32& outOffset, UInt32& outSize);
bool AddInputSourceDataToCache(ByteSpan inData, CacheBuildBlock& ioInputSourceData, UInt32& outOffset, UInt32& outSize);
bool AddInputSourceDataInfo(KeyboardLayoutInitData& ioInit, const InputSourceRawDataInfo& inRaw);
void AddInputSourceArrayDataToCache(KeyboardLayoutInitData& ioInit, KyArrayRef inCacheArray);
void CreateInputSourceArrayForCache(KeyboardLayoutInitData& ioInit);

/// Puts the block together, calls the rebuild callback and hands the block to the folder cache.
OSStatus AssembleInputSourceCache(
    KeyboardLayoutInitData& ioInit, InputSourceCacheRebuildCallback inCallback, IntlFCCachedData* outNewCachedData);

// Keyboard-layout discovery.

OSStatus KeyboardLayoutFileInterrogator(void* inRefCon, const IntlFCFileInfo* inFileInfo, UInt32 inNumberOfFileInfo,
    const IntlFCCachedData* inCurrentCachedData, IntlFCCachedData* outNewCachedData);
bool AddKeyboardLayoutDataInfo(KeyboardLayoutInitData& ioInit, KeyboardLayoutRawDataInfo& ioRaw);
OSStatus ResolveKeyboardIDConflict(KeyboardLayoutInitData& ioInit, KeyboardLayoutRawDataInfo& ioRaw);
ScriptCode GetScriptIDFromResID(ResID inResID);
bool IsKeyboardIDUsed(const KeyboardLayoutInitData& inInit, SInt32 inIdentifier);

/// The built-in icon family, a small keyboard.
ByteSpan GetDefaultIconFamily();

/// The name of the built-in layout, which every cache holds as the system's layout 0.
inline constexpr const char* kBuiltInKeyboardLayoutName = "Plexa Standard";

// The entries of the input-source table, their cache descriptors and the lookups that check stored preferences.

/// What a cache descriptor's kind says.
inline constexpr const char* kCacheKindKeyboardLayout = "Keyboard Layout";
inline constexpr const char* kCacheKindKeyboardInputMethod = "Keyboard Input Method";
inline constexpr const char* kCacheKindNonKeyboardInputMethod = "NonKeyboard Input Method";
inline constexpr const char* kCacheKindInputMode = "Input Mode";

/// The keys of a cache descriptor.
#define kCacheDescriptorKindKey KYSTR("InputSourceKind")
#define kCacheDescriptorLayoutIDKey KYSTR("KeyboardLayout ID")
#define kCacheDescriptorLayoutNameKey KYSTR("KeyboardLayout Name")
#define kCacheDescriptorBundleIDKey KYSTR("Bundle ID")
#define kCacheDescriptorInputModeKey KYSTR("Input Mode")

constexpr UInt32 kCacheDescriptorInPlace = 0;
constexpr UInt32 kCacheDescriptorCopied = 1;

SInt32 islcGetInputSourceCountInCache();
const InputSourceDataInfo* islcGetInputSourceDataInCacheAtIndex(
    SInt32 inCacheIndex, const InputSourceDataCacheHeader** outHeader);
/// Each of these answers a new reference, which the caller releases, or null.
KyStringRef islcCreateInputKindFromCacheElem(SInt32 inCacheIndex);
KyStringRef islcCreateInputModeFromCacheElem(SInt32 inCacheIndex);
KyStringRef islcCreateBundleIDFromCacheElem(SInt32 inCacheIndex);
/// A layout's identifier; for an input method, its component's 32-bit id (false when it is not installed).
Boolean islcGetIdentifierFromCacheElem(SInt32 inCacheIndex, SInt32* outID);

KyDictionaryRef CreateInputSourceCacheDescriptorAtIndex(
    SInt32 inCacheIndex, const InputSourceDataCacheHeader* inHeader, UInt32 inOptions);
KyDictionaryRef islcCopyInputSourceDataInCacheAtIndex(SInt32 inCacheIndex);
/// The descriptor of every entry, in order; null for an empty table.
KyArrayRef ConvertInputSourceCacheArraytoKyType(const InputSourceDataCacheHeader* inHeader);
/// The same with every entry or none: memory that ran short for one leaves out those after it, which a comparison or
/// a lookup would take for sources that the block lacks.
KyArrayRef ConvertWholeInputSourceCacheArray(const InputSourceDataCacheHeader* inHeader);
/// Debugging aids, which nothing calls: the descriptors of the whole table, or of one kind of source, shown on
/// standard error.
void DebugDumpInputSourceCache();
void DebugDumpKeyboardLayoutCache();
void DebugDumpInputMethodCache();
void DebugDumpInputModeCache();
/// The folder of the debugging aids' dump file.
constexpr const char* kInputSourceDumpFolder = "/var/tmp";
/// The dump file's path: "InputSourceDump.<effective user id>" in the folder.
std::string InputSourceDumpFilePath(const char* inFolder = kInputSourceDumpFolder);
/// Writes the data to the dump file, made anew and readable by its owner alone; false when it cannot be made or
/// written. A link of that name is removed, never followed.
Boolean WriteInputSourceDumpFile(std::span<const UInt8> inData, const char* inFolder = kInputSourceDumpFolder);
/// The data of the dump file; none when there is no such file of this user's, or it is shorter than it says.
std::optional<std::vector<UInt8>> ReadInputSourceDumpFile(const char* inFolder = kInputSourceDumpFolder);
/// Finds the one entry equal to the descriptor. A context that holds no array is given the one made, which the
/// caller releases after its last lookup; one that holds an array is searched without making another.
Boolean islcGetInputSourceCacheIndexFromData(
    KyDictionaryRef inInputSourceCacheData, SInt32* outIndex, KyArrayRef* ioIndexResolutionContext);

/// Borrowed values of a descriptor, or null; the kind is a new reference.
KyStringRef islcCreateInputSourceKindFromCacheDescriptor(KyDictionaryRef inCacheDescriptor);
KyNumberRef islcGetInputSourceIdentifierFromCacheDescriptor(KyDictionaryRef inCacheDescriptor);
KyStringRef islcGetInputSourceBundleIDFromCacheDescriptor(KyDictionaryRef inCacheDescriptor);
KyStringRef islcGetInputSourceModeFromCacheDescriptor(KyDictionaryRef inCacheDescriptor);

Boolean islcDoesKeyboardLayoutNameFromIDMatchName(SInt32 inKBLayoutID, KyStringRef inLayoutName);
Boolean islcFindKeyboardLayoutIDFromName(KyStringRef inLayoutName, SInt32* outKBLayoutID);
Boolean islcFindInputMethodFromBundleID(KyStringRef inBundleID, KyStringRef inInputMode, SInt32* outInputMethodIndex);

/// The identifier in decimal, and the leading decimal integer of at most the first 15 characters of a string.
KyStringRef KBLayoutIDStringCreate(SInt32 inLayoutID);
SInt32 KBLayoutIDStringGetIntValue(KyStringRef inString);
