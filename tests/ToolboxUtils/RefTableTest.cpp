// The tables of live references: what is added is found until it is removed, whatever else comes and goes.

#include "ToolboxUtils/Runtime/RefTable.h"
#include "Support/FreshProcess.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

const void* RefNumber(uintptr_t inNumber)
{
    return reinterpret_cast<const void*>(inNumber);
}

void* ObjectNumber(uintptr_t inNumber)
{
    return reinterpret_cast<void*>(inNumber);
}

}

// Handler references are small serial numbers and object references are addresses: both kinds, in runs that share
// their slots, added and removed at random and checked against a plain map after every step.
TEST(RefTableTest, FindsWhatIsAddedUntilItIsRemovedThroughGrowthAndRemovals)
{
    const std::unique_ptr<ToolboxRefTable> owned(PlexkitCreateRefTable(nullptr));
    ToolboxRefTable* const table = owned.get();
    std::map<uintptr_t, uintptr_t> expected;
    std::mt19937 random(7);
    constexpr uintptr_t kAddressBase = 0x7F3A12340000;
    constexpr uintptr_t kNumbers = 600;
    const auto refOf = [&](uintptr_t inIndex) {
        return inIndex % 2 == 0 ? inIndex / 2 + 1 : kAddressBase + inIndex * 16;
    };
    for (int step = 0; step < 20000; ++step) {
        const uintptr_t ref = refOf(random() % kNumbers);
        if (random() % 3 != 0) {
            PlexkitAddRefToTable(table, RefNumber(ref), ObjectNumber(step + 1));
            expected.emplace(ref, step + 1);
        } else {
            PlexkitRemoveRefFromTable(table, RefNumber(ref));
            expected.erase(ref);
        }
        if (step % 500 != 0)
            continue;
        for (uintptr_t index = 0; index < kNumbers; ++index) {
            const auto found = expected.find(refOf(index));
            EXPECT_EQ(PlexkitSearchRefTable(table, RefNumber(refOf(index))),
                found != expected.end() ? ObjectNumber(found->second) : nullptr)
                << "reference " << refOf(index) << " at step " << step;
        }
    }

    std::map<uintptr_t, uintptr_t> visited;
    const auto visit = [](const void* inRef, void* inObject, void* ioVisited) {
        static_cast<std::map<uintptr_t, uintptr_t>*>(ioVisited)->emplace(
            reinterpret_cast<uintptr_t>(inRef), reinterpret_cast<uintptr_t>(inObject));
    };
    PlexkitForEachRefDo(table, visit, &visited);
    EXPECT_EQ(visited, expected);
}

TEST(RefTableTest, AReferenceKeepsItsFirstObjectAndAnApplierMeetsOnlyThoseStillThere)
{
    const std::unique_ptr<ToolboxRefTable> owned(PlexkitCreateRefTable(nullptr));
    ToolboxRefTable* const table = owned.get();
    PlexkitAddRefToTable(table, RefNumber(1), ObjectNumber(10));
    PlexkitAddRefToTable(table, RefNumber(1), ObjectNumber(11));
    PlexkitAddRefToTable(table, RefNumber(2), ObjectNumber(20));
    EXPECT_EQ(PlexkitSearchRefTable(table, RefNumber(1)), ObjectNumber(10));

    struct Visit {
        ToolboxRefTable* table;
        int count = 0;
    } visit { table };
    const auto removeTheOther = [](const void* inRef, void*, void* ioVisit) {
        auto& visit = *static_cast<Visit*>(ioVisit);
        ++visit.count;
        PlexkitRemoveRefFromTable(visit.table, RefNumber(inRef == RefNumber(1) ? 2 : 1));
    };
    PlexkitForEachRefDo(table, removeTheOther, &visit);
    EXPECT_EQ(visit.count, 1);
}

// The cache in front of the table keeps the most used references: a miss whose object is found takes the slot with
// the lowest use count, the last of equals, and a removed reference leaves its slot empty.
TEST(RefTableTest, AFoundMissTakesTheLastOfTheLeastUsedCacheSlots)
{
    if (std::getenv("PlexaRefTableCacheSize") != nullptr)
        GTEST_SKIP() << "the cache size is set from outside";
    const std::unique_ptr<ToolboxRefTable> owned(PlexkitCreateRefTable(nullptr));
    ToolboxRefTable* const table = owned.get();
    ASSERT_EQ(table->cache.size(), 3u);
    for (uintptr_t number = 1; number <= 4; ++number)
        PlexkitAddRefToTable(table, RefNumber(number), ObjectNumber(number * 10));
    const auto cached = [&] {
        std::vector<std::pair<uintptr_t, UInt32>> slots;
        for (const auto& entry : table->cache)
            slots.emplace_back(reinterpret_cast<uintptr_t>(entry.ref), entry.useCount);
        return slots;
    };
    using Slots = std::vector<std::pair<uintptr_t, UInt32>>;

    for (const uintptr_t number : { 1, 2, 3, 1, 3, 3 })
        EXPECT_EQ(PlexkitSearchRefTable(table, RefNumber(number)), ObjectNumber(number * 10));
    EXPECT_EQ(cached(), (Slots { { 3, 3 }, { 2, 1 }, { 1, 2 } }));

    EXPECT_EQ(PlexkitSearchRefTable(table, RefNumber(4)), ObjectNumber(40));
    EXPECT_EQ(cached(), (Slots { { 3, 3 }, { 4, 1 }, { 1, 2 } }));
    EXPECT_EQ(PlexkitSearchRefTable(table, RefNumber(5)), nullptr);
    EXPECT_EQ(cached(), (Slots { { 3, 3 }, { 4, 1 }, { 1, 2 } }));

    PlexkitRemoveRefFromTable(table, RefNumber(4));
    EXPECT_EQ(cached(), (Slots { { 3, 3 }, { 0, 0 }, { 1, 2 } }));
    EXPECT_EQ(PlexkitSearchRefTable(table, RefNumber(4)), nullptr);
    EXPECT_EQ(PlexkitSearchRefTable(table, RefNumber(2)), ObjectNumber(20));
    EXPECT_EQ(cached(), (Slots { { 3, 3 }, { 2, 1 }, { 1, 2 } }));
}

// The environment is read once: allocation logging leaves references as plain pointers, a cache size of -1 leaves a
// table without a cache, and a variable changed after its first reading keeps its first value.
TEST(RefTableTest, TheEnvironmentIsReadOnceForTheWholeProcess)
{
    setenv("MallocStackLogging", "", true);
    setenv("PlexaRefTableCacheSize", "-1", true);
    setenv("PlexaReadOnce", "12", true);
    const bool ranElsewhere = RanInFreshProcess();
    if (ranElsewhere) {
        for (const char* name : { "MallocStackLogging", "PlexaRefTableCacheSize", "PlexaReadOnce" })
            unsetenv(name);
        return;
    }
    EXPECT_EQ(PlexkitGetRefEncoder(), 0u);
    const std::unique_ptr<ToolboxRefTable> table(PlexkitCreateRefTable(nullptr));
    EXPECT_TRUE(table->cache.empty());
    PlexkitAddRefToTable(table.get(), RefNumber(8), ObjectNumber(80));
    EXPECT_EQ(PlexkitSearchRefTable(table.get(), RefNumber(8)), ObjectNumber(80));

    EXPECT_EQ(PlexkitGetEnvironmentVariable(KYSTR("PlexaReadOnce")), 12);
    setenv("PlexaReadOnce", "13", true);
    EXPECT_EQ(PlexkitGetEnvironmentVariable(KYSTR("PlexaReadOnce")), 12);
}
