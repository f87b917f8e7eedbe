// The process's input-source list when memory runs out while it grows: the growth is made at the next request; and
// the shared cache when memory runs out while it is built: it is built again, never kept without a layout.

#include "Foundation/FailingAllocations.h"
#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourceListeners.h"
#include "LayoutFiles.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

constexpr std::size_t kMostGrowthAllocations = 1 << 20;
constexpr ResID kFirstNewID = 400;
constexpr std::size_t kMostBuildAllocations = 1 << 16;

KyIndex Count()
{
    KyIndex count = 0;
    EXPECT_EQ(TSMGetInputSourceCount(&count), noErr);
    return count;
}

SInt32 FirstIdentifier()
{
    TSMInputSourceRef first = nullptr;
    EXPECT_EQ(TSMCreateInputSourceRefForIndex(0, &first), noErr);
    const auto owned = Adopted(first);
    return NumberValue<SInt32>(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyIdentifier)).value_or(-1);
}

/// Another process installed a layout: this one drops its cache, and its next request grows the list.
void AnotherProcessInstalls(ResID inID)
{
    InstallLayoutCopy("layout" + std::to_string(inID) + ".rsrc", inID, ("Layout " + std::to_string(inID)).c_str());
    InputSourceToolboxListener(
        kToolboxMessageInstalledInputSourcesChanged, reinterpret_cast<void*>(intptr_t(getpid() + 1)), nullptr);
}

OSStatus CountDuring(FailingRun& ioRun)
{
    return ioRun.During([] {
        KyIndex ignored = 0;
        return TSMGetInputSourceCount(&ignored);
    });
}

bool IsSelectable(KyIndex inIndex)
{
    TSMInputSourceRef source = nullptr;
    EXPECT_EQ(TSMCreateInputSourceRefForIndex(inIndex, &source), noErr);
    const auto owned = Adopted(source);
    return TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIsSelectable) == kKyBooleanTrue;
}

}

TEST(InputSourceListMemoryTest, AGrowthThatRunsOutOfMemoryIsMadeAtTheNextRequest)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    TSMUnrestrictInputSourceAccess();
    const SInt32 first = FirstIdentifier();
    KyIndex count = Count();
    ResID id = kFirstNewID;
    const auto grownBy = [&](ResID inID, std::size_t inAllowed) {
        EXPECT_EQ(Count(), ++count) << "after " << inAllowed;
        EXPECT_NE(Adopted(TSMCreateInputSourceForKeyboardLayoutID(inID)), nullptr) << "after " << inAllowed;
        EXPECT_EQ(FirstIdentifier(), first) << "after " << inAllowed;
        EXPECT_TRUE(IsSelectable(0)) << "after " << inAllowed;
    };

    // The cache cannot be opened again while the list would grow: the list keeps its entries in the cache.
    AnotherProcessInstalls(id);
    FailingRun opening(0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kBoth);
    CountDuring(opening);
    ASSERT_TRUE(opening.Refused());
    grownBy(id++, 0);

    // The cache is open and the growth itself runs out of memory, ever later, until it needs no more than it is
    // let have.
    bool refused = true;
    for (std::size_t allowed = 0; refused && allowed < kMostGrowthAllocations; allowed = allowed * 2 + 1, ++id) {
        AnotherProcessInstalls(id);
        ASSERT_NE(GetInputSourceCacheArray(nullptr), nullptr) << "the cache is opened with memory to spare";
        FailingRun run(allowed, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kBoth);
        CountDuring(run);
        refused = run.Refused();
        grownBy(id, allowed);
    }
    EXPECT_FALSE(refused) << "growing the list needs more allocations";
}

TEST(InputSourceListMemoryTest, ACacheThatMemoryRunsShortForIsBuiltAgainAndNeverKeptWithoutALayout)
{
    // The layout folders and the cache are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // A sanitizer's C allocator is its own and does not fail.
    constexpr auto kAllocators = FailingAllocations::FailsTheCAllocator() ? FailingAllocations::Allocators::kBoth
                                                                          : FailingAllocations::Allocators::kCxxOnly;
    AnotherProcessInstalls(kFirstNewID);
    const SInt32 installed = islcGetInputSourceCountInCache();
    SweepFailingAllocations(
        "a rebuild", kMostBuildAllocations,
        [&](FailingRun& inRun) {
            // The same layout written again: the folder changed, and the cache is built again.
            AnotherProcessInstalls(kFirstNewID);
            // One allocation of the rebuild fails: the cache that the next opening finds holds every input source.
            inRun.During([] { return GetInputSourceCacheArray(nullptr) != nullptr; });
            EXPECT_EQ(islcGetInputSourceCountInCache(), installed)
                << "after " << inRun.Allowed() << ", last report "
                << (inRun.LastLabel() != nullptr ? inRun.LastLabel() : "none");
        },
        FailingAllocations::Failures::kOne, kAllocators);
}
