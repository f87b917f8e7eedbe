// The international cache: each script's copies of its international resources, which the script services above
// lay their customisations over, and the block in which a process hands the whole cache to the others.
//
// The block is in native byte order: a header (magic, version, entry count), then per entry the script, the
// resource type, the size and the bytes. A block is taken only when every entry lies inside it and names a known
// script and type.

#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"
#include "System/Text/ScriptSystems.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace {

constexpr UInt32 kBlockMagic = 'ItlC';
constexpr UInt16 kBlockVersion = 1;
constexpr ResType kCachedTypes[] = { 'itl0', 'itl1', 'itlb', 'itlc' };
/// Larger than any of the four resources needs to be.
constexpr size_t kLargestCopy = 4096;
constexpr size_t kMostEntries = (smUninterp + 2) * std::size(kCachedTypes);
constexpr size_t kNumberIDOffset = 0;
constexpr size_t kDateIDOffset = 2;
/// The general-flags byte of an 'itlc', which the script manager's general flags carry as their high byte.
constexpr size_t kGeneralFlagsOffset = 7;
constexpr unsigned kGeneralFlagsShift = 24;
constexpr UInt32 kGeneralFlagsLowBits = (UInt32 { 1 } << kGeneralFlagsShift) - 1;

#pragma pack(push, 2)
struct BlockHeader {
    UInt32 magic;
    UInt16 version;
    UInt16 count;
};
struct EntryHeader {
    SInt16 script;
    UInt16 reserved;
    ResType type;
    UInt32 size;
};
#pragma pack(pop)
static_assert(sizeof(BlockHeader) == 8 && sizeof(EntryHeader) == 12);

using Key = std::pair<ScriptCode, ResType>;

struct Cache {
    std::recursive_mutex lock;
    std::map<Key, ByteVector> copies;
    /// The scripts whose copies were taken from the resources, or came in a block.
    std::map<ScriptCode, bool> filled;
    bool initDone = false;
    std::optional<ScriptHLProcs> procs;
};

Cache& TheCache()
{
    static Immortal<Cache> sCache;
    return *sCache;
}

bool IsCachedType(ResType inType)
{
    return std::ranges::count(kCachedTypes, inType) != 0;
}

bool IsCachedScript(ScriptCode inScript)
{
    return (inScript >= smRoman && inScript <= smUninterp) || inScript == smUnicodeScript;
}

std::optional<ByteVector> ResourceBytes(ResType inType, ResID inID)
{
    const Handle resource = GetResource(inType, inID);
    if (resource == nullptr)
        return std::nullopt;
    LoadResource(resource);
    const ByteSpan bytes = HandleBytes(resource);
    if (bytes.empty() || bytes.size() > kLargestCopy)
        return std::nullopt;
    return ToVector(bytes);
}

void Fill(Cache& ioCache, ScriptCode inScript)
{
    if (ioCache.filled[inScript])
        return;
    ioCache.filled[inScript] = true;
    GetIntlResource(0);
    const std::optional<ByteVector> bundle = ResourceBytes('itlb', inScript);
    if (bundle) {
        BigEndianReader reader(*bundle);
        reader.Seek(kNumberIDOffset);
        const auto numberID = reader.Read<SInt16>();
        reader.Seek(kDateIDOffset);
        const auto dateID = reader.Read<SInt16>();
        ioCache.copies[{ inScript, 'itlb' }] = *bundle;
        if (reader.Ok()) {
            if (auto formats = ResourceBytes('itl0', numberID))
                ioCache.copies[{ inScript, 'itl0' }] = std::move(*formats);
            if (auto dates = ResourceBytes('itl1', dateID))
                ioCache.copies[{ inScript, 'itl1' }] = std::move(*dates);
        }
    }
    if (auto configuration = ResourceBytes('itlc', 0))
        ioCache.copies[{ inScript, 'itlc' }] = std::move(*configuration);
}

/// The copy, filled first, or null; paramErr for what the cache never holds.
OSStatus FindCopy(ScriptCode inScript, ResType inType, ByteVector** outCopy)
{
    *outCopy = nullptr;
    const ScriptCode script = ExplicitScript(inScript);
    if (!IsCachedScript(script) || !IsCachedType(inType))
        return paramErr;
    Cache& cache = TheCache();
    Fill(cache, script);
    const auto found = cache.copies.find({ script, inType });
    if (found == cache.copies.end())
        return resNotFound;
    *outCopy = &found->second;
    return noErr;
}

bool Within(const ByteVector& inCopy, SInt32 inOffset, Size inSize)
{
    return inOffset >= 0 && inSize >= 0 && static_cast<size_t>(inOffset) <= inCopy.size()
        && static_cast<size_t>(inSize) <= inCopy.size() - static_cast<size_t>(inOffset);
}

/// The system script's general-flags byte as the cache holds it, once the cache has a copy of its 'itlc'.
std::optional<UInt8> SystemGeneralFlags(const Cache& inCache)
{
    const auto found = inCache.copies.find({ ExplicitScript(smSystemScript), 'itlc' });
    if (found == inCache.copies.end() || found->second.size() <= kGeneralFlagsOffset)
        return std::nullopt;
    return found->second[kGeneralFlagsOffset];
}

/// The script manager's general flags take the system script's general-flags byte as their high byte, so that a
/// change of the byte (the keyboard-synchronisation switch among them) reaches whoever reads the flags.
void CarryGeneralFlags(std::optional<UInt8> inByte)
{
    if (!inByte)
        return;
    const auto flags = static_cast<UInt32>(GetScriptManagerVariable(smGenFlags));
    SetScriptManagerVariable(
        smGenFlags, static_cast<intptr_t>((flags & kGeneralFlagsLowBits) | (UInt32 { *inByte } << kGeneralFlagsShift)));
}

template<typename Record>
std::optional<Record> ReadRecord(ByteSpan inBlock, size_t& ioPosition)
{
    if (inBlock.size() - ioPosition < sizeof(Record))
        return std::nullopt;
    Record record;
    std::memcpy(&record, inBlock.data() + ioPosition, sizeof record);
    ioPosition += sizeof record;
    return record;
}

/// The copies a block holds, or nothing when it is not a whole block of ours.
std::optional<std::map<Key, ByteVector>> ParseBlock(ByteSpan inBlock)
{
    size_t position = 0;
    const auto header = ReadRecord<BlockHeader>(inBlock, position);
    if (!header || header->magic != kBlockMagic || header->version != kBlockVersion || header->count > kMostEntries)
        return std::nullopt;
    std::map<Key, ByteVector> copies;
    for (UInt16 i = 0; i < header->count; ++i) {
        const auto entry = ReadRecord<EntryHeader>(inBlock, position);
        if (!entry || !IsCachedScript(entry->script) || !IsCachedType(entry->type) || entry->size == 0
            || entry->size > kLargestCopy || entry->size > inBlock.size() - position)
            return std::nullopt;
        const ByteSpan bytes = inBlock.subspan(position, entry->size);
        if (!copies.emplace(Key { entry->script, entry->type }, ToVector(bytes)).second)
            return std::nullopt;
        position += entry->size;
    }
    if (position != inBlock.size())
        return std::nullopt;
    return copies;
}

template<typename Record>
void Append(ByteVector& ioBlock, const Record& inRecord)
{
    const auto* bytes = reinterpret_cast<const UInt8*>(&inRecord);
    ioBlock.insert(ioBlock.end(), bytes, bytes + sizeof inRecord);
}

}

OSStatus IntlGetCache(ScriptCode inScript, ResType inType, SInt32 inOffset, Size* ioSize, void* outBuffer)
try {
    if (ioSize == nullptr || outBuffer == nullptr)
        return paramErr;
    const std::lock_guard guard(TheCache().lock);
    ByteVector* copy = nullptr;
    if (const OSStatus status = FindCopy(inScript, inType, &copy); status != noErr)
        return status;
    if (!Within(*copy, inOffset, *ioSize))
        return paramErr;
    std::memcpy(outBuffer, copy->data() + inOffset, static_cast<size_t>(*ioSize));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IntlSetCache(ScriptCode inScript, ResType inType, SInt32 inOffset, Size inSize, const void* inBytes)
try {
    if (inBytes == nullptr && inSize != 0)
        return paramErr;
    std::optional<UInt8> generalFlags;
    {
        const std::lock_guard guard(TheCache().lock);
        ByteVector* copy = nullptr;
        if (const OSStatus status = FindCopy(inScript, inType, &copy); status != noErr)
            return status;
        if (!Within(*copy, inOffset, inSize))
            return paramErr;
        std::memcpy(copy->data() + inOffset, inBytes, static_cast<size_t>(inSize));
        if (inType == 'itlc' && ExplicitScript(inScript) == ExplicitScript(smSystemScript))
            generalFlags = SystemGeneralFlags(TheCache());
    }
    CarryGeneralFlags(generalFlags);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IntlIsInitIntlValueDone()
try {
    Cache& cache = TheCache();
    OSStatus (*initializeHighLevel)() = nullptr;
    OSStatus (*initialize)() = nullptr;
    {
        const std::lock_guard guard(cache.lock);
        if (cache.initDone)
            return true;
        cache.initDone = true;
        if (cache.procs) {
            initializeHighLevel = cache.procs->initialize;
            initialize = cache.procs->initIntlValue;
        }
    }
    // The high-level initialisation asks for the language of the process, which the international values serve.
    if (initializeHighLevel != nullptr)
        initializeHighLevel();
    if (initialize != nullptr)
        initialize();
    return false;
}
PX_CATCH(false)

void IntlGetInitValues(Ptr* outBlock, Size* outSize)
try {
    StoreIfWanted(outBlock, nullptr);
    StoreIfWanted(outSize, 0);
    if (outBlock == nullptr || outSize == nullptr)
        return;
    Cache& cache = TheCache();
    const std::lock_guard guard(cache.lock);
    for (const ScriptCode script : kInstalledScripts)
        Fill(cache, script);
    if (cache.copies.empty())
        return;
    ByteVector block;
    Append(block, BlockHeader { kBlockMagic, kBlockVersion, static_cast<UInt16>(cache.copies.size()) });
    for (const auto& [key, bytes] : cache.copies) {
        Append(block, EntryHeader { key.first, 0, key.second, static_cast<UInt32>(bytes.size()) });
        block.insert(block.end(), bytes.begin(), bytes.end());
    }
    const Ptr pointer = NewPtr(static_cast<Size>(block.size()));
    if (pointer == nullptr)
        return;
    std::memcpy(pointer, block.data(), block.size());
    *outBlock = pointer;
    *outSize = static_cast<Size>(block.size());
}
PX_CATCH()

OSStatus IntlSetInitValues(const void* inBlock, Size inSize)
try {
    auto copies = ParseBlock(BytesOf(inBlock, inSize));
    if (!copies)
        return paramErr;
    Cache& cache = TheCache();
    std::optional<UInt8> generalFlags;
    {
        const std::lock_guard guard(cache.lock);
        cache.copies = std::move(*copies);
        for (const ScriptCode script : kInstalledScripts)
            cache.filled[script] = true;
        cache.filled[smUnicodeScript] = true;
        generalFlags = SystemGeneralFlags(cache);
    }
    CarryGeneralFlags(generalFlags);
    return noErr;
}
PX_CATCH(memFullErr)

void SMRegisterHighLevelProcs(const ScriptHLProcs* inProcs)
try {
    if (inProcs == nullptr)
        return;
    Cache& cache = TheCache();
    const std::lock_guard guard(cache.lock);
    cache.procs = *inProcs;
}
PX_CATCH()

const ScriptHLProcs* SMGetHighLevelProcs()
try {
    const std::lock_guard guard(TheCache().lock);
    return TheCache().procs ? &*TheCache().procs : nullptr;
}
PX_CATCH(nullptr)

UInt32 FOGetFontFamilyScriptFlags()
try {
    // Every family falls back on the others for what it lacks, so each installed script has a font.
    UInt32 flags = 0;
    for (const ScriptCode script : kInstalledScripts)
        flags |= UInt32 { 1 } << script;
    return flags;
}
PX_CATCH(UInt32 {})
