// The process's input-source list when memory runs out while it grows: the growth is made at the next request; and
// the shared cache when memory runs out while it is built: it is built again, never kept without a layout.

#include "Foundation/FailingAllocations.h"
#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourceListeners.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSourcesPrivate.h"
#include "LayoutFiles.h"
#include "StoredSources.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <new>
#include <string>

namespace {

constexpr std::size_t kMostGrowthAllocations = 1 << 20;
constexpr ResID kFirstNewID = 400;
constexpr std::size_t kMostBuildAllocations = 1 << 16;
constexpr std::size_t kMostFirstListAllocations = 1 << 16;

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

/// The message data of a toolbox message that another process sent.
void* FromAnotherProcess()
{
    return reinterpret_cast<void*>(intptr_t(getpid() + 1));
}

/// Another process installed a layout: this one drops its cache, and its next request grows the list.
void AnotherProcessInstalls(ResID inID)
{
    InstallLayoutCopy("layout" + std::to_string(inID) + ".rsrc", inID, ("Layout " + std::to_string(inID)).c_str());
    InputSourceToolboxListener(kToolboxMessageInstalledInputSourcesChanged, FromAnotherProcess(), nullptr);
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

/// Makes the call while the process's first list is made, with memory ever later running out, until the list is
/// made: a call that found no list answers memFullErr and leaves its output empty, and one of them says so.
template<typename Call, typename Output>
void SweepTheFirstList(const char* inLabel, Call inCall, const Output& inOutput, Output inEmpty,
    FailingAllocations::Allocators inAllocators = FailingAllocations::Allocators::kBoth)
{
    bool reported = false;
    SweepFailingAllocations(
        "the first list", kMostFirstListAllocations,
        [&](FailingRun& inRun) {
            inRun.Watch(inLabel);
            const OSStatus status = inRun.During(inCall);
            reported = reported || inRun.WatchedWasReported();
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                EXPECT_EQ(inOutput, inEmpty) << "after " << inRun.Allowed();
            }
            return status == noErr;
        },
        FailingAllocations::Failures::kAll, inAllocators);
    EXPECT_TRUE(reported) << inLabel;
}

/// Installs a second layout and stores the enabled set: that layout, and the built-in one when it is asked for.
/// Answers the number of enabled sources stored.
KyIndex StoreEnabledLayouts(bool inWithBuiltIn)
{
    InstallLayoutCopy("second.rsrc", kFirstNewID, "Second");
    auto enabled = MakeMutableArray();
    KyArrayAppendValue(enabled, LayoutDescriptor(kFirstNewID, "Second"));
    if (inWithBuiltIn)
        KyArrayAppendValue(enabled, LayoutDescriptor(0, "Plexa Standard"));
    Store(kOrvelEnabledInputSourcesKey, enabled);
    return KyArrayGetCount(enabled);
}

/// Counts while the process's first list is made with memory ever later running out: the first count that answers
/// holds every candidate, and so does the list from then on, restricted as it was to be. A failed count makes the
/// report `inLabel`.
void CountTheFirstListShortOfMemory(bool inRestricted, const char* inLabel, FailingAllocations::Allocators inAllocators)
{
    KyIndex count = 0;
    SweepTheFirstList(
        inLabel, [&] { return TSMGetInputSourceCount(&count); }, count, KyIndex { 0 }, inAllocators);
    const auto enabled = Adopted(isPrefsCreateCacheFromEnabledInputSources());
    EXPECT_EQ(count, inRestricted ? KyArrayGetCount(enabled) : islcGetInputSourceCountInCache());
    EXPECT_GT(count, 0);
    EXPECT_EQ(Count(), count);
    EXPECT_EQ(TSMIsInputSourceAccessUnrestricted(), !inRestricted);
}

}

TEST(InputSourceListMemoryTest, ACountWithoutAListIsReportedAndAnswersMemFull)
{
    // The list is made at the process's first request.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    KyIndex count = 0;
    SweepTheFirstList(
        "TSMGetInputSourceCount_NoList", [&] { return TSMGetInputSourceCount(&count); }, count, KyIndex { 0 });
    EXPECT_GT(count, 0);
}

TEST(InputSourceListMemoryTest, AnObjectWithoutAListIsReportedAndAnswersMemFull)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    TSMInputSourceRef source = nullptr;
    SweepTheFirstList(
        "TSMCreateInputSourceRefForIndex_NoList", [&] { return TSMCreateInputSourceRefForIndex(0, &source); }, source,
        TSMInputSourceRef { nullptr });
    EXPECT_NE(Adopted(source), nullptr);
}

TEST(InputSourceListMemoryTest, AFirstListThatCxxMemoryRunsShortForIsMadeWholeAtTheNextRequest)
{
    // The preferences list no enabled source: the list covers the whole cache.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // Only the C++ allocator runs out, as under a sanitiser.
    CountTheFirstListShortOfMemory(false, "TSMGetInputSourceCount_NoList", FailingAllocations::Allocators::kCxxOnly);
}

TEST(InputSourceListMemoryTest, AFirstListThatMemoryRunsShortForKeepsItsRestriction)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    StoreEnabledLayouts(false);
    // Reading the preferences throws when C++ memory runs short, and the count answers the failure; with the C
    // allocator failing too, the enabled set may come out empty.
    CountTheFirstListShortOfMemory(true, "TSMGetInputSourceCount", FailingAllocations::Allocators::kBoth);
}

TEST(InputSourceListMemoryTest, AnEnabledSetThatCxxMemoryRunsShortForAfterAnotherProcessChangedItKeepsTheRestriction)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    StoreEnabledLayouts(false);
    const KyIndex restricted = Count();
    ASSERT_FALSE(TSMIsInputSourceAccessUnrestricted());
    // Another process announces a change of the enabled set: the next request reads it again, and memory that runs
    // short while it does never lifts the restriction.
    SweepFailingAllocations(
        "a growth after a change of the enabled set", kMostFirstListAllocations,
        [&](FailingRun& inRun) {
            InputSourceToolboxListener(kToolboxMessageEnabledInputSourcesChanged, FromAnotherProcess(), nullptr);
            CountDuring(inRun);
            EXPECT_FALSE(TSMIsInputSourceAccessUnrestricted()) << "after " << inRun.Allowed();
            EXPECT_EQ(Count(), restricted) << "after " << inRun.Allowed();
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
}

TEST(InputSourceListMemoryTest, AnEnabledSetThatMemoryRunsShortForIsToldFromAnEmptyOne)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const KyIndex whole = StoreEnabledLayouts(true);
    ASSERT_EQ(KyArrayGetCount(Adopted(isPrefsCreateCacheFromEnabledInputSources())), whole);
    // A set made while memory ran short is said to be so, never answered as a part or as none; a sanitiser's C
    // allocator is its own and does not fail.
    for (const auto allocators : { FailingAllocations::Allocators::kCxxOnly, FailingAllocations::Allocators::kBoth }) {
        if (allocators == FailingAllocations::Allocators::kBoth && !FailingAllocations::FailsTheCAllocator())
            continue;
        SweepFailingAllocations(
            "the enabled set", kMostFirstListAllocations,
            [&](FailingRun& inRun) {
                bool shortOfMemory = false;
                // The C++ allocator throws, which the interface answers as memory full.
                const auto made = Adopted(inRun.During([&]() -> KyArrayRef {
                    isPrefsInvalidateEnabledInputSources();
                    try {
                        return isPrefsCreateCacheFromEnabledInputSources(&shortOfMemory);
                    } catch (const std::bad_alloc&) {
                        shortOfMemory = true;
                        return nullptr;
                    }
                }));
                if (!shortOfMemory) {
                    EXPECT_EQ(made != nullptr ? KyArrayGetCount(made) : 0, whole)
                        << "after " << inRun.Allowed()
                        << (allocators == FailingAllocations::Allocators::kBoth ? " of both" : " of C++");
                }
            },
            FailingAllocations::Failures::kAll, allocators);
    }
}

TEST(InputSourceListMemoryTest, AChangeThatMemoryRunsShortForKeepsWhatIsEnabledOrSelected)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const auto layout = LayoutDescriptor(0, "Plexa Standard");
    const auto method =
        Adopted(islCreateInputSourcePrefsDescriptor_Compatibility('scrv', KYSTR("orvel.hand"), nullptr));
    ASSERT_NE(method, nullptr);
    const struct {
        KyStringRef key;
        std::function<void()> change;
    } cases[] = {
        { kOrvelSelectedInputSourcesKey, [&] { isPrefsSetInputSourceSelected(method, true, false); } },
        { kOrvelEnabledInputSourcesKey, [&] { isPrefsSetInputSourceEnabled(method, true); } },
    };
    // A shortage that passes after one allocation: a write after a read or a copy that it cut short would store the
    // change alone, or nothing.
    for (const auto& c : cases) {
        SweepFailingAllocations(
            "a change", kMostFirstListAllocations,
            [&](FailingRun& inRun) {
                auto set = MakeMutableArray();
                KyArrayAppendValue(set, layout);
                Store(c.key, set);
                isPrefsInvalidateSelectedInputSources();
                isPrefsInvalidateEnabledInputSources();
                // The C++ allocator throws, which the interface answers as memory full.
                inRun.During([&] {
                    try {
                        c.change();
                    } catch (const std::bad_alloc&) {
                    }
                    return true;
                });
                const auto stored = Stored(c.key);
                const auto array = KyCast<KyArrayRef>(stored);
                EXPECT_TRUE(array != nullptr && KyArrayContainsValue(array, WholeRange(array), layout))
                    << ToStdString(c.key) << " after " << inRun.Allowed();
            },
            FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    }
}

TEST(InputSourceListMemoryTest, AnObjectThatMemoryIsTooShortForIsReportedAndAnswersMemFull)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the object is made by the C allocator, which a sanitiser keeps from failing";
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    EXPECT_NE(FirstIdentifier(), -1);
    TSMInputSourceRef source = nullptr;
    FailingRun run(0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kBoth);
    run.Watch("TSMCreateInputSourceRefForIndex_NoMemory");
    EXPECT_EQ(run.During([&] { return TSMCreateInputSourceRefForIndex(0, &source); }), memFullErr);
    EXPECT_TRUE(run.WatchedWasReported());
    EXPECT_EQ(source, nullptr);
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

TEST(InputSourceListMemoryTest, AStateInvalidationThatMemoryRunsShortForIsAppliedAtTheNextRequest)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    InstallLayoutCopy("second.rsrc", kFirstNewID, "Second");
    TSMUnrestrictInputSourceAccess();
    const auto second = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kFirstNewID));
    ASSERT_NE(second, nullptr);
    const auto isSelected = [&] { return TSMGetInputSourceProperty(second, kTSMInputSourcePropertyIsSelected); };
    bool selected = false;
    // Another process selects or deselects the layout each time; memory runs short while the elements drop what they
    // held, and the request after that answers what the preferences now hold.
    SweepFailingAllocations("the invalidation", kMostFirstListAllocations, [&](FailingRun& inRun) {
        ASSERT_EQ(isSelected(), selected ? kKyBooleanTrue : kKyBooleanFalse);
        selected = !selected;
        auto set = MakeMutableArray();
        KyArrayAppendValue(set, LayoutDescriptor(selected ? kFirstNewID : 0, selected ? "Second" : "Plexa Standard"));
        Store(kOrvelSelectedInputSourcesKey, set);
        islInvalidateSelectedInputSourceState();
        // The C++ allocator throws, which the interface answers as memory full.
        inRun.During([] {
            try {
                CheckInputSourceStateInvalidated();
            } catch (const std::bad_alloc&) {
            }
            return true;
        });
        EXPECT_EQ(isSelected(), selected ? kKyBooleanTrue : kKyBooleanFalse) << "after " << inRun.Allowed();
    });
}

TEST(InputSourceListMemoryTest, AStateThatMemoryRunsShortForIsNotKeptAndIsWorkedOutAtTheNextRequest)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    StoreEnabledLayouts(true);
    auto selected = MakeMutableArray();
    KyArrayAppendValue(selected, LayoutDescriptor(kFirstNewID, "Second"));
    Store(kOrvelSelectedInputSourcesKey, selected);
    const auto second = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kFirstNewID));
    ASSERT_NE(second, nullptr);
    for (const KyStringRef tag : { kTSMInputSourcePropertyIsEnabled, kTSMInputSourcePropertyIsSelected }) {
        SCOPED_TRACE(ToStdString(tag));
        SweepFailingAllocations(
            "the state", kMostFirstListAllocations,
            [&](FailingRun& inRun) {
                // Each run reads the preferences afresh, as after another process changed them.
                isPrefsInvalidateEnabledInputSources();
                isPrefsInvalidateSelectedInputSources();
                islInvalidateEnabledInputSourceState();
                islInvalidateSelectedInputSourceState();
                CheckInputSourceStateInvalidated();
                const KyTypeRef answer = inRun.During([&] { return TSMGetInputSourceProperty(second, tag); });
                EXPECT_TRUE(answer == nullptr || answer == kKyBooleanTrue) << "after " << inRun.Allowed();
                EXPECT_EQ(TSMGetInputSourceProperty(second, tag), kKyBooleanTrue) << "after " << inRun.Allowed();
            },
            FailingAllocations::Failures::kOne);
    }
}
