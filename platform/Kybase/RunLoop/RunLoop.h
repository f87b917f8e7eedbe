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
#include <optional>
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

/// A loop's sleep state, and the signals of the sources that no other loop has held: a thread that signals such a
/// source and wakes its loop writes this one line. The loop and the sources that it gave a bit keep it, so that a
/// signal that comes late never lands in freed memory.
struct alignas(kCacheLineSize) LoopSignals {
    /// The low bits, as the loop's thread goes from awake to asleep and others wake it.
    static constexpr UInt64 kAsleep = 1;
    static constexpr UInt64 kWoken = 2;
    static constexpr UInt64 kSleepBits = kAsleep | kWoken;
    static constexpr UInt64 kSourceBits = ~kSleepBits;

    /// The place of a bit of kSourceBits that no source has; nothing when all are given. The lock is held.
    std::optional<UInt8> TakeSourceBit();

    /// The sleep state, and a bit for each such source that is signalled.
    std::atomic<UInt64> fWord = 0;
    /// The bits that sources have, for their life. Given under the lock; given back without it.
    std::atomic<UInt64> fGiven = 0;
    /// The processor that another thread last woke the loop from, or kNoProcessor. Written only when it changes.
    static constexpr int kNoProcessor = -1;
    std::atomic<int> fWakerProcessor = kNoProcessor;
};

/// How many sources are signalled and not yet handled, in all loops, of those that keep their signal in their own flag.
/// It may count one too many for a moment, never one too few once a signal has returned.
/// Written by the threads that signal, on a line of its own: the loops' own flags, which their passes read, lie
/// elsewhere.
struct alignas(kCacheLineSize) SignalledCount {
    std::atomic<int> count = 0;
};
extern SignalledCount gSignalledSources;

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
    bool IsSignalled() const;
    /// Whether it was signalled; it is not any more.
    bool TakeSignal();
    /// Whether a source of the loop may be signalled. While none is, a pass has no source to look for.
    static bool AnyIsSignalled(const OpaqueKyRunLoop& inLoop);
    /// Whether a source of the loop may be signalled other than those whose bits in its word are given.
    static bool AnyOtherIsSignalled(const OpaqueKyRunLoop& inLoop, UInt64 inBits);
    /// Its bit in the loop's word while the loop keeps its signal there; 0 while the source keeps it in its own flag.
    UInt64 BitIn(const OpaqueKyRunLoop& inLoop) const;
    /// The first loop to hold the source keeps its signal in its own word, for as long as no other loop holds it. The
    /// lock is held.
    void NoteHeldBy(const OpaqueKyRunLoop& inLoop);

    const KyRunLoopSourceContext fContext;
    const int fDescriptor;

private:
    void SignalFlag();
    bool TakeFlag();
    void Unfold();

    UInt64 Bit() const { return UInt64 { 1 } << fBitIndex; }

    // What a thread that signals reads lies on the last line, with the context: while the source keeps its signal in
    // the loop's word, the loop writes none of it as it runs.
    std::atomic<bool> fIsSignalled = false;
    /// Its bit in its first loop's word, kept with the word from then on.
    UInt8 fBitIndex = 0;
    bool fWasHeld = false;
    /// That word while no other loop has held the source; null before and after.
    std::atomic<Kybase::LoopSignals*> fFolded = nullptr;
    std::shared_ptr<Kybase::LoopSignals> fFirstLoop;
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

/// Its sleep state, which other threads write to wake it, has a cache line of its own, apart from the loop.
struct alignas(kCacheLineSize) OpaqueKyRunLoop : KyRuntimeBase {
    static constexpr const char* kName = "KyRunLoop";

    explicit OpaqueKyRunLoop(std::shared_ptr<Kybase::LoopSignals> inSignals = std::make_shared<Kybase::LoopSignals>());
    ~OpaqueKyRunLoop();

    /// The lock is held for both. Modes last as long as their loop.
    Kybase::Mode* FindMode(KyStringRef inName);
    Kybase::Mode& MakeMode(KyStringRef inName);

    /// Whether this is the calling thread's loop.
    bool IsCurrent() const;

    /// The loop's own thread goes through these: awake in a pass, asleep in a wait, which other threads end by waking
    /// it. The first answers whether it fell asleep, or was woken and must take another pass.
    bool FallAsleep();
    void NoteAwake();
    bool IsAsleep() const;
    /// Asked to take another pass before it sleeps again.
    bool IsWoken() const;
    /// Answers whether it was asleep.
    bool Wake();
    /// Whether the thread that woke the loop last, from another thread, ran on the calling thread's processor then.
    bool SharesProcessorWithWaker() const;
    /// Another thread notes the processor that it wakes the loop from.
    void NoteWakerProcessor() const;
    /// NoteAwake, taking the signals of the sources that have these bits in the loop's word at the same time; answers
    /// those that were set.
    UInt64 NoteAwakeTakingSignals(UInt64 inSourceBits);
    /// Takes the signals of the sources that have these bits in the loop's word; answers those that were set.
    UInt64 TakeSignals(UInt64 inSourceBits);

    /// Both with the lock held: the first lowers the earliest fire date, the second makes it exact again.
    void NoteFireDate(KyAbsoluteTime inDate);
    void RecountFireDates();

    /// What was added in the common modes is also kept in a mode of that name, which is never run.
    std::forward_list<Kybase::Mode> fModes;
    /// The mode that FindMode found last: a loop is mostly run in one mode after another of the same few.
    Kybase::Mode* fLastFound = nullptr;
    std::vector<Kybase::RunState*> fRuns;
    /// Read by the threads that wake the loop, and never written.
    alignas(kCacheLineSize) const std::shared_ptr<Kybase::LoopSignals> fSignals;
    const int fWakeDescriptor;
    /// No timer of the loop falls due before this date, so a pass that comes earlier need not look at its timers.
    alignas(
        kCacheLineSize) std::atomic<KyAbsoluteTime> fEarliestFireDate = std::numeric_limits<KyAbsoluteTime>::infinity();
    /// Touched by the loop's own thread only: how many look-outs in a row ended without a wake-up, and how many sleeps
    /// have gone by since the last look-out.
    int fFruitlessLookOuts = 0;
    int fSleepsWithoutLookOut = 0;
    /// How many look-outs have found the loop on the processor of the thread that woke it last.
    int fSharedLookOuts = 0;
    /// How many wake-ups that came without a sleep have gone by without reading the file descriptors.
    int fWakeUpsWithoutReading = 0;
};

inline bool OpaqueKyRunLoopSource::AnyIsSignalled(const OpaqueKyRunLoop& inLoop)
{
    return AnyOtherIsSignalled(inLoop, 0);
}

inline bool OpaqueKyRunLoopSource::AnyOtherIsSignalled(const OpaqueKyRunLoop& inLoop, UInt64 inBits)
{
    return (inLoop.fSignals->fWord.load() & Kybase::LoopSignals::kSourceBits & ~inBits) != 0
        || Kybase::gSignalledSources.count.load() != 0;
}

inline UInt64 OpaqueKyRunLoopSource::BitIn(const OpaqueKyRunLoop& inLoop) const
{
    return fFolded.load() == inLoop.fSignals.get() ? Bit() : 0;
}
