// Assembling the input-source cache's block from what a build found.

#include "InputSources/InputSourceCache.h"

#include "InputSources/InputMethodDiscovery.h"

#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Gathers layouts, strings and resource data in four growing byte blocks, then joins them behind a
// header into the single block handed to the folder cache. A layout's pieces go into the resource
// block first, and its table entry then records their offsets. CreateInputSourceArrayForCache must
// run once the layout table is complete, because it derives one input-source entry from each
// layout before it adds methods and modes. AssembleInputSourceCache comes last and empties the
// shared KeyboardLayoutInitData. Recorded offsets count from the start of a block, so they stay
// right when a block moves as it grows.
constexpr size_t kKeyboardLayoutDefaultTableSize = 200 * sizeof(KeyboardLayoutDataInfo);
constexpr size_t kInputSourceDefaultTableSize = 100 * sizeof(InputSourceDataInfo);
constexpr size_t kDataBlockSlack = 512 * 1024;
constexpr size_t kAlignment = 4;
constexpr size_t kStringBufferSize = 1024;

constexpr SInt32 kFirstResolveID = 16383;
constexpr SInt32 kFirstResolveLimit = 12288;
constexpr SInt32 kGroupResolveStep = 512;
constexpr SInt32 kGroupResolveLimitBase = 15873;
constexpr SInt32 kUnicodeResolveID = -28673;
constexpr SInt32 kUnicodeResolveLimit = -32768;

// A failed reserve leaves the bytes already gathered as they were, and `allocated` turns true only
// once room was really obtained.
bool Reserve(CacheBuildBlock& ioBlock, size_t inCapacity)
{
    try {
        ioBlock.bytes.reserve(inCapacity);
        ioBlock.allocated = true;
        return true;
    } catch (const std::bad_alloc&) {
        // The build that wanted the room does not go on as if it had what it left out.
        NoteMemoryShortage();
        return false;
    }
}

bool AddPiece(ByteSpan inData, CacheBuildBlock& ioBlock, UInt32& outOffset, UInt32& outSize, const char* inLabel)
{
    // Clearing both first means that an empty piece, or one that finds no room, reads as absent:
    // offset 0, size 0.
    outOffset = 0;
    outSize = 0;
    if (inData.empty())
        return true;
    auto& bytes = ioBlock.bytes;
    // Growth is done here rather than left to insert, so that a memory shortage comes back as
    // false. A first piece of 100 bytes asks for (100 + 0) * 2 + 524288 = 524488 bytes.
    if (bytes.size() + inData.size() > bytes.capacity()) {
        PX_REQUIRE_AS(Reserve(ioBlock, (inData.size() + bytes.capacity()) * 2 + kDataBlockSlack), "newBlockPtr != NULL",
            inLabel, false);
    }
    // The old end is a multiple of 4, because the previous piece was padded up to one.
    outOffset = static_cast<UInt32>(bytes.size());
    outSize = static_cast<UInt32>(inData.size());
    bytes.insert(bytes.end(), inData.begin(), inData.end());
    // The padding is not part of outSize. A 5-byte piece at offset 8 ends at 13, is padded to 16,
    // and is still recorded with size 5.
    bytes.resize((bytes.size() + kAlignment - 1) / kAlignment * kAlignment);
    return true;
}

/// A string's UTF-8 bytes with their NUL, at most the buffer's size; empty when it does not convert.
std::vector<UInt8> NulEndedUTF8(KyStringRef inString)
{
    char buffer[kStringBufferSize];
    if (inString == nullptr || !KyStringGetCString(inString, buffer, sizeof(buffer), kKyStringEncodingUTF8))
        return {};
    // The NUL is counted, so an empty string gives one byte and an empty vector can only mean
    // failure.
    return { buffer, buffer + std::strlen(buffer) + 1 };
}

template<typename Entry>
bool AppendEntry(
    CacheBuildBlock& ioTable, const Entry& inEntry, size_t inFirstSize, const char* inGrowthText, const char* inLabel)
{
    auto& bytes = ioTable.bytes;
    if (bytes.size() + sizeof(Entry) > bytes.capacity()) {
        // Reports that a table outgrew its first size, then carries on: the 201st layout takes the
        // request from 12000 bytes to double the capacity.
        PX_CHECK_MESSAGE(!ioTable.allocated, "table growth", inGrowthText);
        PX_REQUIRE_AS(Reserve(ioTable, ioTable.allocated ? bytes.capacity() * 2 : inFirstSize), "newBlockPtr != NULL",
            inLabel, false);
    }
    const auto* entry = reinterpret_cast<const UInt8*>(&inEntry);
    // Entries lie back to back without padding, which lets the assembly work out the count as size
    // / sizeof(Entry).
    bytes.insert(bytes.end(), entry, entry + sizeof(Entry));
    return true;
}

KyStringRef StringValue(KyDictionaryRef inDictionary, KyStringRef inKey)
{
    return DictionaryValue<KyStringRef>(inDictionary, inKey);
}

}

// Sets a start and a lower limit for each group's replacement identifiers. The ranges do not
// overlap: group 0 has 16383 to 12288, and the last slot has the negative range -28673 to -32768.
KeyboardLayoutInitData::KeyboardLayoutInitData()
{
    resolveID[0] = kFirstResolveID;
    resolveIDLimit[0] = kFirstResolveLimit;
    for (SInt32 group = 1; group < SInt32(kResolveIDGroups) - 1; ++group) {
        // Group 1 gets 16383 + 512 = 16895 with limit 15873 + 512 = 16385, and group 31 gets 32255
        // with limit 31745.
        resolveID[group] = kFirstResolveID + kGroupResolveStep * group;
        resolveIDLimit[group] = kGroupResolveLimitBase + kGroupResolveStep * group;
    }
    resolveID[kResolveIDGroups - 1] = kUnicodeResolveID;
    resolveIDLimit[kResolveIDGroups - 1] = kUnicodeResolveLimit;
}

bool AddDataToCache(ByteSpan inData, CacheBuildBlock& ioResourceData, UInt32& outOffset, UInt32& outSize)
{
    return AddPiece(inData, ioResourceData, outOffset, outSize, "AddResourceToCacheMemory_err");
}

bool AddInputSourceDataToCache(ByteSpan inData, CacheBuildBlock& ioInputSourceData, UInt32& outOffset, UInt32& outSize)
{
    return AddPiece(inData, ioInputSourceData, outOffset, outSize, "AddInputSourceDataToCache_err");
}

// The order of calls fixes a layout's index, which its input-source entry later shares.
bool AddKeyboardLayoutTableEntry(KeyboardLayoutInitData& ioInit, const KeyboardLayoutDataInfo& inEntry)
{
    return AppendEntry(ioInit.kbLayoutTable, inEntry, kKeyboardLayoutDefaultTableSize,
        "i should increase kKeyboardLayoutDefaultTableDataElements.", "AddKeyboardLayoutDataInfoMem_err");
}

// A layout's name already lies in the resource block, so its entry just repeats that offset and
// size. Other kinds store their own strings in the string block and need a bundle ID.
bool AddInputSourceDataInfo(KeyboardLayoutInitData& ioInit, const InputSourceRawDataInfo& inRaw)
{
    InputSourceDataInfo entry {};
    entry.kind = inRaw.kind;
    if (inRaw.isKeyboardLayout) {
        entry.nameOffset = inRaw.nameOffset;
        entry.nameSize = inRaw.nameSize;
        entry.identifier = inRaw.identifier;
    } else {
        const auto bundleID = NulEndedUTF8(inRaw.bundleID);
        const auto mode = NulEndedUTF8(inRaw.inputMode);
        // The mode may be missing, but one that is given must convert and fit, or the entry is
        // refused. The bundle ID's bytes then stay in the string block with no entry pointing at
        // them.
        const bool stored = !bundleID.empty()
            && AddInputSourceDataToCache(bundleID, ioInit.inputSourceData, entry.bundleIDOffset, entry.bundleIDSize)
            && (inRaw.inputMode == nullptr
                || (!mode.empty()
                    && AddInputSourceDataToCache(
                        mode, ioInit.inputSourceData, entry.inputModeOffset, entry.inputModeSize)));
        PX_REQUIRE_AS(stored, "callStatus", "AddInputSourceDataInfo_err", false);
    }
    return AppendEntry(ioInit.inputSourceTable, entry, kInputSourceDefaultTableSize,
        "i should increase kInputSourceDefaultTableDataElements.", "AddInputSourceDataInfoMem_err");
}

// Layouts are added before the array's sources, so entry i of the input-source table stands for
// layout i. CreateInputSourceCacheDescriptorAtIndex checks this pairing.
void AddInputSourceArrayDataToCache(KeyboardLayoutInitData& ioInit, KyArrayRef inCacheArray)
{
    const auto& table = ioInit.kbLayoutTable.bytes;
    for (size_t offset = 0; offset + sizeof(KeyboardLayoutDataInfo) <= table.size();
         offset += sizeof(KeyboardLayoutDataInfo)) {
        KeyboardLayoutDataInfo layout;
        // Copied out because the table is a plain byte vector, not an array of
        // KeyboardLayoutDataInfo objects.
        std::memcpy(&layout, table.data() + offset, sizeof(layout));
        InputSourceRawDataInfo raw;
        raw.kind = kInputSourceCacheKeyboardLayout;
        raw.isKeyboardLayout = true;
        raw.identifier = layout.identifier;
        raw.nameOffset = layout.nameOffset;
        raw.nameSize = layout.nameSize;
        PX_CHECK_AS(AddInputSourceDataInfo(ioInit, raw), "callStatus");
    }
    for (KyIndex i = 0; inCacheArray != nullptr && i < KyArrayGetCount(inCacheArray); ++i) {
        const auto entry = KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(inCacheArray, i));
        if (entry == nullptr)
            continue;
        InputSourceRawDataInfo raw;
        raw.bundleID = Retained(StringValue(entry, KYSTR("Bundle ID")));
        const KyStringRef kind = StringValue(entry, KYSTR("InputSourceKind"));
        if (kind != nullptr && KyEqual(kind, KYSTR("Keyboard Input Method"))) {
            raw.kind = kInputSourceCacheKeyboardInputMethod;
        } else {
            // A missing or unknown kind counts as an input mode.
            raw.kind = kind != nullptr && KyEqual(kind, KYSTR("NonKeyboard Input Method"))
                ? kInputSourceCacheNonKeyboardInputMethod
                : kInputSourceCacheInputMode;
            raw.inputMode = Retained(StringValue(entry, KYSTR("Input Mode")));
        }
        PX_CHECK_AS(AddInputSourceDataInfo(ioInit, raw), "callStatus");
    }
}

OSStatus AssembleInputSourceCache(
    KeyboardLayoutInitData& ioInit, InputSourceCacheRebuildCallback inCallback, IntlFCCachedData* outNewCachedData)
{
    // This order must match the order in which the offsets below are added up, since the copy loop
    // places the sections by it.
    const std::vector<UInt8>* sections[] = { &ioInit.kbLayoutTable.bytes, &ioInit.inputSourceTable.bytes,
        &ioInit.inputSourceData.bytes, &ioInit.resourceData.bytes };
    size_t total = 0;
    for (const auto* section : sections)
        total += section->size();
    PX_REQUIRE_AS(
        total > 0, "totalCachedBlockSize > 0", "KeyboardLayoutFileInterrogator_err", +kIntlFCInterrogatorFailed);
    total += sizeof(InputSourceDataCacheHeader);
    // Ownership leaves through outNewCachedData. When the allocation fails, ioInit still holds
    // what was gathered.
    auto* block = static_cast<UInt8*>(std::malloc(total));
    PX_REQUIRE_AS(block != nullptr, "newCachedDataBlock != NULL", nullptr, +kIntlFCInterrogatorFailed);

    InputSourceDataCacheHeader header {};
    header.cacheFormatVersion = kInputSourceCacheFormatVersion;
    header.magicCookie = kInputSourceCacheMagicCookie;
    header.kbLayoutTableOffset = sizeof(header);
    header.kbLayoutTableCount = static_cast<SInt32>(sections[0]->size() / sizeof(KeyboardLayoutDataInfo));
    // With 2 layouts, 3 sources and 40 bytes of strings, the offsets are 32, 32 + 120 = 152, 152 +
    // 96 = 248 and 248 + 40 = 288.
    header.inputSourceTableOffset = header.kbLayoutTableOffset + static_cast<UInt32>(sections[0]->size());
    header.inputSourceTableCount = static_cast<SInt32>(sections[1]->size() / sizeof(InputSourceDataInfo));
    header.inputSourceDataBlockOffset = header.inputSourceTableOffset + static_cast<UInt32>(sections[1]->size());
    header.resourceBlockOffset = header.inputSourceDataBlockOffset + static_cast<UInt32>(sections[2]->size());
    std::memcpy(block, &header, sizeof(header));
    // A section that never had room is left out; the offsets above still place it, empty.
    PX_CHECK_AS(ioInit.kbLayoutTable.allocated, "init.kbLayoutTableBlockPtr != NULL");
    PX_CHECK_AS(ioInit.inputSourceTable.allocated, "init.inputSourceTableBlockPtr != NULL");
    PX_CHECK_AS(ioInit.inputSourceData.allocated, "init.inputSourceDataBlockPtr != NULL");
    PX_CHECK_AS(ioInit.resourceData.allocated, "init.resourceDataBlockPtr != NULL");
    size_t at = sizeof(header);
    for (const auto* section : sections) {
        if (!section->empty())
            std::memcpy(block + at, section->data(), section->size());
        at += section->size();
    }
    // Everything has been copied, so the build's memory is given back before the callback runs.
    // The section pointers now refer to emptied vectors.
    ioInit = KeyboardLayoutInitData();
    // The callback runs before outNewCachedData is filled in, so it cannot count on finding the
    // new block there.
    if (inCallback != nullptr)
        inCallback(kInputSourceCacheAllRebuildKinds);
    *outNewCachedData = { block, static_cast<UInt32>(total), nullptr };
    return noErr;
}

// A context whose array is null still yields the layout entries, as the array loop is then
// skipped.
void CreateInputSourceArrayForCache(KeyboardLayoutInitData& ioInit)
{
    CacheBuildContext context;
    BuildInputMethodInfoForCache(context);
    BuildInputModeInfoForCache(context);
    AddInputSourceArrayDataToCache(ioInit, context.inputSourceArray);
}
