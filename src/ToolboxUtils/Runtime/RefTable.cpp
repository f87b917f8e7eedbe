// The reference encoder and the reference tables.

#include "ToolboxUtils/Runtime/RefTable.h"

#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Clock.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Makes the per-process encoder and maps references to their objects. A search scans a small cache
// with use counts first, then the open-addressed dictionary, and what the dictionary finds
// replaces the least used cache entry. Adding touches only the dictionary, while removing clears
// both, so the cache cannot return an object whose reference is gone. The tables take no lock, so
// callers must keep threads apart.
constexpr uintptr_t kEncoderSeed = 0x5C3A91D6;
constexpr SInt32 kDefaultCacheSize = 3;

/// The cache is searched entry by entry, so a larger one could only slow a table down.
constexpr SInt32 kLargestCacheSize = 4096;

// Shared by all tables, and atomic because different tables may be searched on different threads.
std::atomic<SInt64> sDictionaryLookups;

void PrintDictionaryLookups()
{
    std::fprintf(stderr, "GetObjectFromDictionary called %ld times\n", static_cast<long>(sDictionaryLookups));
}

void* GetObjectFromDictionary(const ToolboxRefTable& inTable, const void* inRef)
{
    static const bool sCounting = PlexkitGetEnvironmentVariable(KYSTR("DebugPrintGetObjectCount")) != 0;
    // Only one call sees the counter at 0, so the printer is registered once.
    if (sCounting && sDictionaryLookups++ == 0)
        std::atexit(PrintDictionaryLookups);

    return inTable.dict.Find(inRef);
}

/// A table grows when it would be more than this share full, so that probes stay short.
constexpr size_t kFullestNumerator = 3;
constexpr size_t kFullestDenominator = 4;
// Must be a power of two: Grow only doubles it, and the masks rely on that.
constexpr size_t kFirstSlots = 16;

}

size_t RefDictionary::PlaceOf(const void* inRef) const
{
    // References are addresses, or addresses combined with the encoder: their low bits vary least.
    constexpr UInt64 kGoldenRatio = 0x9E3779B97F4A7C15;
    // The product's better mixed bits lie high, hence the shift. The mask acts as a modulo: 16
    // slots keep four bits, 0 to 15. An empty block has no valid place, so callers check or grow
    // first.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(inRef) * kGoldenRatio) >> 32) & (fSlots.size() - 1);
}

void* RefDictionary::Find(const void* inRef) const
{
    if (fSlots.empty())
        return nullptr;
    // Ends because Add always leaves at least a quarter of the slots free.
    for (size_t place = PlaceOf(inRef);; place = (place + 1) & (fSlots.size() - 1)) {
        const Pair& slot = fSlots[place];
        if (slot.ref == inRef)
            return slot.object;
        if (slot.ref == nullptr)
            return nullptr;
    }
}

void RefDictionary::Add(const void* inRef, void* inObject)
{
    // Of 16 slots, 12 may fill (48 > 48 is false); the 13th reference gives 52 > 48 and doubles
    // the block. With no slots, 4 > 0 makes the first block.
    if ((fCount + 1) * kFullestDenominator > fSlots.size() * kFullestNumerator)
        Grow();
    size_t place = PlaceOf(inRef);
    for (; fSlots[place].ref != nullptr; place = (place + 1) & (fSlots.size() - 1)) {
        if (fSlots[place].ref == inRef)
            return;
    }
    fSlots[place] = { inRef, inObject };
    ++fCount;
}

void RefDictionary::Prefetch(const void* inRef) const
{
    if (!fSlots.empty())
        __builtin_prefetch(&fSlots[PlaceOf(inRef)]);
}

// Linear probing without markers: each pair after the removed one that could sit in its slot moves back into it.
void RefDictionary::Remove(const void* inRef)
{
    if (fSlots.empty())
        return;
    const size_t mask = fSlots.size() - 1;
    size_t place = PlaceOf(inRef);
    while (fSlots[place].ref != inRef) {
        if (fSlots[place].ref == nullptr)
            return;
        place = (place + 1) & mask;
    }
    for (size_t next = (place + 1) & mask; fSlots[next].ref != nullptr; next = (next + 1) & mask) {
        // With 16 slots, a hole at 14 and a pair at 1: home 13 gives 4 >= 3, so the pair moves;
        // home 0 gives 1 >= 3, so it stays, as its search never passes 14.
        const size_t home = PlaceOf(fSlots[next].ref);
        // Whether the pair's home lies outside the run from the hole to it, in the ring of slots.
        if (((next - home) & mask) >= ((next - place) & mask)) {
            fSlots[place] = fSlots[next];
            place = next;
        }
    }
    fSlots[place] = {};
    --fCount;
}

void RefDictionary::Grow()
{
    std::vector<Pair> old(std::max(kFirstSlots, fSlots.size() * 2));
    old.swap(fSlots);
    // Add counts the pairs again and places them by the new mask. It cannot grow again here, since
    // the doubled block has ample room.
    fCount = 0;
    for (const Pair& pair : old) {
        if (pair.ref != nullptr)
            Add(pair.ref, pair.object);
    }
}

std::vector<RefDictionary::Pair> RefDictionary::Pairs() const
{
    std::vector<Pair> pairs;
    pairs.reserve(fCount);
    for (const Pair& slot : fSlots) {
        if (slot.ref != nullptr)
            pairs.push_back(slot);
    }
    return pairs;
}

// Fixed at first use, because RecodeRef applies the same XOR both ways and a change would spoil
// the references already given out. The final `| 1` makes it odd, so an even address never turns
// into null.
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
    auto table = std::make_unique<ToolboxRefTable>();
    // Unset and 0 both give 3 entries. A negative value gives none, which sends each search to the
    // dictionary, and 10000 is cut to 4096.
    table->cache.resize(wanted == 0 ? kDefaultCacheSize : std::clamp(wanted, 0, kLargestCacheSize));
    return table.release();
}

void PlexkitAddRefToTable(ToolboxRefTable* table, const void* ref, void* object)
{
    PX_REQUIRE(table != NULL, nullptr);
    PX_REQUIRE(ref != NULL, nullptr);
    PX_REQUIRE(object != NULL, nullptr);
    table->dict.Add(ref, object);
}

void PlexkitRemoveRefFromTable(ToolboxRefTable* table, const void* ref)
{
    PX_REQUIRE(table != NULL, nullptr);
    PX_REQUIRE(ref != NULL, nullptr);
    table->dict.Remove(ref);
    const auto cached = std::ranges::find(table->cache, ref, &ToolboxRefTable::RefCacheEntry::ref);
    // A cleared entry has a use count of 0, so it is among the first to be refilled.
    if (cached != table->cache.end())
        *cached = {};
}

void* PlexkitSearchRefTable(ToolboxRefTable* table, const void* ref)
{
    PX_REQUIRE(table != NULL, nullptr, nullptr);
    // Free cache entries hold a null reference and would match a null one.
    PX_REQUIRE(ref != NULL, nullptr, nullptr);

    ToolboxRefTable::RefCacheEntry* coldest = nullptr;
    for (auto& entry : table->cache) {
        if (entry.ref == ref) {
            ++entry.useCount;
            return entry.object;
        }
        // On a tie the later entry is chosen: counts of 2, 1, 1 give up the third.
        if (coldest == nullptr || entry.useCount <= coldest->useCount)
            coldest = &entry;
    }

    void* const object = GetObjectFromDictionary(*table, ref);
    // Misses are not cached, so a reference added later is not hidden by an old null.
    if (object != nullptr && coldest != nullptr)
        *coldest = { ref, object, 1 };
    return object;
}

void PlexkitForEachRefDo(ToolboxRefTable* table, ToolboxRefApplier applier, void* userData)
{
    PX_REQUIRE(table != NULL, nullptr);
    PX_REQUIRE(applier != NULL, nullptr);

    // Works on a copy, since the applier may move the slots. The fresh lookup skips removed
    // references and passes the current object of one that was added again.
    for (const auto& [ref, object] : table->dict.Pairs()) {
        if (void* const live = table->dict.Find(ref))
            applier(ref, live, userData);
    }
}
