// The run loop's objects. One lock guards every loop's modes and runs, and every item's places and dates; no callback
// is made while it is held, and signalling a source and waking a loop do without it.
#pragma once

#include "Kybase/Runtime.h"
#include "Support/CacheLine.h"

#include <Platform/KyRunLoop.h>

#include <array>
#include <atomic>
#include <forward_list>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace Kybase {

extern std::mutex gRunLoopLock;

/// Counts the changes of what the modes of all loops hold, carry and ask before a pass, from the first made: a thread
/// that remembers what it found in a mode knows without the lock whether that still holds.
UInt64 ItemsGeneration();
/// The lock is held, except where only an idle test changed.
void NoteItemsChanged();

/// A client's pointer, kept alive by the client's own callbacks for as long as any copy exists.
using Info = std::shared_ptr<void>;
Info HoldInfo(const KyCallBackContext* inContext);

struct Mode;

/// What sources, timers and observers share.
struct Item : KyRuntimeBase {
    enum Kind {
        kSource,
        kTimer,
        kObserver,
        kKindCount,
    };

    Item(Kind inKind, KyIndex inOrder, const KyCallBackContext* inContext);

    void Invalidate();
    /// Makes the loops that hold the item, and belong to other threads, look at it again. The lock is held.
    void WakeLoops() const;

    const Kind fKind;
    const KyIndex fOrder;
    Info fInfo;
    std::vector<Mode*> fModes;
    std::atomic<bool> fIsValid = true;
    /// Keeps a timer or an observer out of the runs that its own callback makes. Set under the lock; cleared without
    /// it, once the callback has returned.
    std::atomic<bool> fIsCallingOut = false;
};

struct Mode {
    /// Visits the items of a kind, with those of the modes that this one carries. An item may come more than once.
    template<typename T, typename Visit>
    void ForEach(Visit inVisit) const
    {
        for (const auto& item : fItems[T::kKind])
            inVisit(*static_cast<T*>(item.Get()));
        for (const Mode* carried : fCarried) {
            for (const auto& item : carried->fItems[T::kKind])
                inVisit(*static_cast<T*>(item.Get()));
        }
    }

    bool Holds(const Item& inItem) const { return std::ranges::count(inItem.fModes, this) != 0; }
    bool Serves(const Item& inItem) const;
    bool HasNothingToWaitFor() const;
    /// Whether an observer that the mode serves watches for one of the activities. It takes no lock.
    bool IsObserved(KyRunLoopActivity inActivities) const { return (fObserved & inActivities) != 0; }

    const KyRunLoopRef fLoop;
    const Ref<KyStringRef> fName;
    /// By kind, lower orders first.
    std::array<std::vector<Ref<Item*>>, Item::kKindCount> fItems;
    std::vector<const Mode*> fCarried;
    bool fIsCommon = false;
    /// What the observers of the mode and of those it carries watch for, kept by RecountObservers.
    std::atomic<KyRunLoopActivity> fObserved = 0;
};

/// Brings every mode's observed activities up to date after an observer or a carried mode came or went. The lock is
/// held.
void RecountObservers(OpaqueKyRunLoop& ioLoop);

/// One call of KyRunLoopRunInMode.
struct RunState {
    const Mode& fMode;
    std::atomic<bool> fIsStopped = false;
};

}

/// Other threads signal a source: its lines are its own, so that the signal moves nothing else that lies beside it.
struct alignas(kCacheLineSize) OpaqueKyRunLoopSource : Kybase::Item {
    static constexpr const char* kName = "KyRunLoopSource";
    static constexpr Kind kKind = kSource;
    static constexpr int kNoDescriptor = -1;

    OpaqueKyRunLoopSource(KyIndex inOrder, int inDescriptor, const KyRunLoopSourceContext& inContext);
    ~OpaqueKyRunLoopSource();

    void Signal();
    /// Whether it was signalled; it is not any more.
    bool TakeSignal();
    /// Whether any source of any loop may be signalled. While none is, a pass has no source to look for.
    static bool AnyIsSignalled();

    const KyRunLoopSourceContext fContext;
    const int fDescriptor;
    std::atomic<bool> fIsSignalled = false;
};

struct OpaqueKyRunLoopTimer : Kybase::Item {
    static constexpr const char* kName = "KyRunLoopTimer";
    static constexpr Kind kKind = kTimer;

    using Item::Item;

    KyCallBackContext fContext {};
    /// Tells the loops that hold the timer of its fire date. The lock is held.
    void NoteFireDate() const;

    KyRunLoopTimerCallBack fCallBack = nullptr;
    KyAbsoluteTime fFireDate = 0;
    KyTimeInterval fInterval = 0;
    bool fWasRearmed = false;
};

struct OpaqueKyRunLoopObserver : Kybase::Item {
    static constexpr const char* kName = "KyRunLoopObserver";
    static constexpr Kind kKind = kObserver;

    using Item::Item;

    KyRunLoopObserverCallBack fCallBack = nullptr;
    KyRunLoopActivity fActivities = 0;
    bool fRepeats = false;
    std::atomic<KyRunLoopObserverIdleTest> fIdleTest = nullptr;
};

/// Its sleep state, which other threads write to wake it, has a cache line of its own.
struct alignas(kCacheLineSize) OpaqueKyRunLoop : KyRuntimeBase {
    static constexpr const char* kName = "KyRunLoop";

    enum class Sleep {
        Awake,
        Asleep,
        /// Asked to take another pass before it sleeps again.
        Woken,
    };

    OpaqueKyRunLoop();
    ~OpaqueKyRunLoop();

    /// The lock is held for both. Modes last as long as their loop.
    Kybase::Mode* FindMode(KyStringRef inName);
    Kybase::Mode& MakeMode(KyStringRef inName);

    /// Whether this is the calling thread's loop.
    bool IsCurrent() const;

    /// Both with the lock held: the first lowers the earliest fire date, the second makes it exact again.
    void NoteFireDate(KyAbsoluteTime inDate);
    void RecountFireDates();

    /// What was added in the common modes is also kept in a mode of that name, which is never run.
    std::forward_list<Kybase::Mode> fModes;
    /// The mode that FindMode found last: a loop is mostly run in one mode after another of the same few.
    Kybase::Mode* fLastFound = nullptr;
    std::vector<Kybase::RunState*> fRuns;
    alignas(kCacheLineSize) std::atomic<Sleep> fSleep = Sleep::Awake;
    /// No timer of the loop falls due before this date, so a pass that comes earlier need not look at its timers.
    alignas(
        kCacheLineSize) std::atomic<KyAbsoluteTime> fEarliestFireDate = std::numeric_limits<KyAbsoluteTime>::infinity();
    const int fWakeDescriptor;
    /// Touched by the loop's own thread only: how many look-outs in a row ended without a wake-up, and how many sleeps
    /// have gone by since the last look-out.
    int fFruitlessLookOuts = 0;
    int fSleepsWithoutLookOut = 0;
    /// How many wake-ups that a look-out saw have gone by without reading the file descriptors.
    int fLookOutsWithoutReading = 0;
};
