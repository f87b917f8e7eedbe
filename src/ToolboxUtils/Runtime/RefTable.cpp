// The reference encoder and the reference tables.

#include "ToolboxUtils/Runtime/RefTable.h"

#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Clock.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uintptr_t kEncoderSeed = 0x5C3A91D6;
constexpr SInt32 kDefaultCacheSize = 3;

/// The cache is searched entry by entry, so a larger one could only slow a table down.
constexpr SInt32 kLargestCacheSize = 4096;

std::atomic<SInt64> sDictionaryLookups;

void PrintDictionaryLookups()
{
    std::fprintf(stderr, "GetObjectFromDictionary called %ld times\n", static_cast<long>(sDictionaryLookups));
}

void* GetObjectFromDictionary(const ToolboxRefTable& inTable, const void* inRef)
{
    static const bool sCounting = PlexkitGetEnvironmentVariable(KYSTR("DebugPrintGetObjectCount")) != 0;
    if (sCounting && sDictionaryLookups++ == 0)
        std::atexit(PrintDictionaryLookups);

    const auto found = inTable.dict.find(inRef);
    return found != inTable.dict.end() ? found->second : nullptr;
}

}

uintptr_t PlexkitGetRefEncoder()
{
    // Tools that log allocations can only follow references that are plain pointers.
    static const uintptr_t sEncoder =
        std::getenv("MallocStackLogging") != nullptr ? 0 : (TickCount() ^ kEncoderSeed) | 1;
    return sEncoder;
}

ToolboxRefTable* PlexkitCreateRefTable(KyAllocatorRef)
{
    const SInt32 wanted = PlexkitGetEnvironmentVariable(KYSTR("PlexaRefTableCacheSize"));
    auto* table = new ToolboxRefTable;
    table->cache.resize(wanted == 0 ? kDefaultCacheSize : std::clamp(wanted, 0, kLargestCacheSize));
    return table;
}

void PlexkitAddRefToTable(ToolboxRefTable* table, const void* ref, void* object)
{
    PX_REQUIRE(table != NULL, nullptr);
    PX_REQUIRE(ref != NULL, nullptr);
    PX_REQUIRE(object != NULL, nullptr);
    table->dict.emplace(ref, object);
}

void PlexkitRemoveRefFromTable(ToolboxRefTable* table, const void* ref)
{
    PX_REQUIRE(table != NULL, nullptr);
    PX_REQUIRE(ref != NULL, nullptr);
    table->dict.erase(ref);
    const auto cached = std::ranges::find(table->cache, ref, &ToolboxRefTable::RefCacheEntry::ref);
    if (cached != table->cache.end())
        *cached = {};
}

void* PlexkitSearchRefTable(ToolboxRefTable* table, const void* ref)
{
    PX_REQUIRE(table != NULL, nullptr, nullptr);
    PX_REQUIRE(ref != NULL, nullptr, nullptr);

    ToolboxRefTable::RefCacheEntry* coldest = nullptr;
    for (auto& entry : table->cache) {
        if (entry.ref == ref) {
            ++entry.useCount;
            return entry.object;
        }
        if (coldest == nullptr || entry.useCount <= coldest->useCount)
            coldest = &entry;
    }

    void* const object = GetObjectFromDictionary(*table, ref);
    if (object != nullptr && coldest != nullptr)
        *coldest = { ref, object, 1 };
    return object;
}

void PlexkitForEachRefDo(ToolboxRefTable* table, ToolboxRefApplier applier, void* userData)
{
    PX_REQUIRE(table != NULL, nullptr);
    PX_REQUIRE(applier != NULL, nullptr);

    const auto snapshot = table->dict;
    for (const auto& [ref, object] : snapshot) {
        if (const auto live = table->dict.find(ref); live != table->dict.end())
            applier(ref, live->second, userData);
    }
}
