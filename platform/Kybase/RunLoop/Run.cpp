// One run of a run loop: its passes over observers, sources and timers, and the wait between them.

#include "Kybase/RunLoop/Clock.h"
#include "Kybase/RunLoop/RunLoop.h"
#include "Support/CallGuard.h"

#include <Platform/KyDate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>

using namespace Kybase;

struct KyRunLoopPassClock {
    std::optional<UInt64> fReading;
};

namespace {

using Source = OpaqueKyRunLoopSource;
using Timer = OpaqueKyRunLoopTimer;
using Observer = OpaqueKyRunLoopObserver;
using Lock = std::unique_lock<std::mutex>;

constexpr KyTimeInterval kForever = std::numeric_limits<float>::max();
/// How long a loop that is about to sleep first looks out for a wake-up. Another thread that hands it work and waits
/// for the answer then finds it awake, and neither pays for being woken; an idle loop still sleeps right after. While
/// the thread that woke the loop last shares its processor, the look-out yields the processor between its pauses, so
/// that such a thread can run.
constexpr std::chrono::microseconds kLookBeforeSleeping { 50 };
constexpr int kPausesPerLook = 16;
/// After this many look-outs in a row that came to nothing, the loop looks out only once in so many sleeps. Work that
/// comes seldom then costs no look-out, and neither does a thread that could only run once this one sleeps, as on a
/// processor that the two share.
constexpr int kMostFruitlessLookOuts = 4;
constexpr int kSleepsBetweenTrials = 64;
/// A loop that shares its processor with the thread that wakes it sleeps, in place of the look-out, the first time and
/// once in so many: its wake-up then lets the system give one of the two a processor of its own where one is free,
/// which yielding to each other in turn never does.
constexpr int kSharedLookOutsBetweenSleeps = 64;
/// A run that finds work without sleeping, in its pass or in a look-out, reads the file descriptors only once in so
/// many times: a stream of hand-overs then costs no poll each, and still cannot keep them waiting for long.
constexpr int kWakeUpsBetweenReadings = 64;

void PauseBriefly()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// The first date of the timer's series that is still to come.
KyAbsoluteTime NextInSeries(const Timer& inTimer, KyAbsoluteTime inNow)
{
    return inNow + inTimer.fInterval - std::fmod(inNow - inTimer.fFireDate, inTimer.fInterval);
}

// An endless run ends at no date, which the clock need not be read for.
KyAbsoluteTime DeadlineAfter(KyTimeInterval inSeconds)
{
    return inSeconds >= kForever ? kForever : KyAbsoluteTimeGetCurrent() + inSeconds;
}

KyAbsoluteTime Now(KyRunLoopPassClock& ioClock)
{
    return AbsoluteTimeAt(_KyRunLoopPassClockRead(&ioClock));
}

// Whether a timer of the loop may be due; when none is set, without reading the clock.
bool MayHaveDueTimer(const OpaqueKyRunLoop& inLoop, KyRunLoopPassClock& ioClock)
{
    const KyAbsoluteTime earliest = inLoop.fEarliestFireDate.load(std::memory_order_acquire);
    return earliest < kForever && earliest <= Now(ioClock);
}

bool MayHaveDueTimer(const OpaqueKyRunLoop& inLoop)
{
    KyRunLoopPassClock clock;
    return MayHaveDueTimer(inLoop, clock);
}

/// The items that a pass is about to call, each held. A few fit inside, so that a pass mostly allocates nothing; the
/// room is made only as far as it is used, since most passes collect one item or none.
template<typename T>
class Collected {
public:
    Collected() { }
    Collected(const Collected&) = delete;
    ~Collected() { std::destroy_n(fRoom, std::min(fCount, kRoom)); }

    Ref<T*>* begin() { return fMore.empty() ? fRoom : fMore.data(); }
    Ref<T*>* end() { return begin() + fCount; }
    size_t size() const { return fCount; }

    void push_back(Ref<T*> inItem)
    {
        if (fCount < kRoom) {
            std::construct_at(&fRoom[fCount++], std::move(inItem));
            return;
        }
        if (fMore.empty())
            fMore.assign(std::make_move_iterator(fRoom), std::make_move_iterator(fRoom + kRoom));
        fMore.push_back(std::move(inItem));
        ++fCount;
    }

private:
    static constexpr size_t kRoom = 8;
    union {
        Ref<T*> fRoom[kRoom];
    };
    std::vector<Ref<T*>> fMore;
    size_t fCount = 0;
};

// The bits in its loop's word of the sources that the mode serves and that have nothing to perform: a pass only takes
// their signals. The lock is held.
UInt64 SignalOnlyBits(const Mode& inMode)
{
    UInt64 bits = 0;
    inMode.ForEach<Source>([&](const Source& inSource) {
        if (inSource.fContext.perform == nullptr)
            bits |= inSource.BitIn(*inMode.fLoop);
    });
    return bits;
}

/// The signal-only sources of the mode that the thread's last pass looked at under the lock. They hold for as long as
/// the modes of all loops hold what they did then: a pass that finds only those signalled takes their signals without
/// the lock, as it would have handled each of them. A source that leaves the mode while they are taken counts as having
/// left it after the pass.
class SignalOnlySources {
public:
    /// The lock is held.
    void Find(const Mode& inMode)
    {
        fBits = SignalOnlyBits(inMode);
        fMode = &inMode;
        fGeneration = ItemsGeneration();
    }

    /// Whether what was found holds for the mode, and every source of its loop that is signalled is one of them.
    bool HoldAllSignalled(const Mode& inMode) const
    {
        return fGeneration == ItemsGeneration() && fMode == &inMode
            && !Source::AnyOtherIsSignalled(*inMode.fLoop, fBits);
    }

    UInt64 Bits() const { return fBits; }

private:
    UInt64 fGeneration = 0;
    const Mode* fMode = nullptr;
    UInt64 fBits = 0;
};

thread_local __attribute__((tls_model("initial-exec"))) SignalOnlySources tSignalOnly;

/// What the thread's last notification of each activity in a mode of a run that may wait found, where every observer
/// that it would call repeats and has an idle test without information of its own. While the modes of all loops hold
/// what they did then, a later such notification of the activity in the mode asks those tests without the lock, and is
/// left out when each answers that its call would change nothing: a loop that another thread keeps waking then pays
/// for no observer that has nothing to do.
class QuietNotifications {
public:
    /// Whether a notification was found quiet, as the tests are to be asked. The lock may be held.
    bool WasQuiet(const Mode& inMode, KyRunLoopActivity inActivity) const
    {
        const Found* found = FoundFor(inActivity);
        return found != nullptr && found->generation == ItemsGeneration() && found->mode == &inMode;
    }

    /// Whether each observer says that its call would change nothing. The lock is not held.
    bool AreIdle(KyRunLoopActivity inActivity) const
    {
        const Found& found = *FoundFor(inActivity);
        KyRunLoopPassClock clock;
        return std::all_of(found.tests.begin(), found.tests.begin() + found.count,
            [&](KyRunLoopObserverIdleTest inTest) { return inTest(nullptr, &clock) != 0; });
    }

    /// The lock is held, and has been since the generation was read: a test that was set meanwhile, without it, has
    /// counted as a change already.
    template<typename Observers>
    void Remember(UInt64 inGeneration, const Mode& inMode, KyRunLoopActivity inActivity, Observers& inObservers)
    {
        Found* found = FoundFor(inActivity);
        if (found == nullptr)
            return;
        found->generation = 0;
        if (inObservers.size() > kRoom)
            return;
        size_t count = 0;
        for (const auto& observer : inObservers) {
            const KyRunLoopObserverIdleTest test = observer->fIdleTest;
            if (!observer->fRepeats || test == nullptr || observer->fInfo != nullptr)
                return;
            found->tests[count++] = test;
        }
        found->count = count;
        found->mode = &inMode;
        found->generation = inGeneration;
    }

private:
    static constexpr size_t kRoom = 4;
    /// Entry, before timers, before sources, before waiting, after waiting, exit: the bits of the first eight.
    static constexpr int kActivities = 8;

    struct Found {
        UInt64 generation = 0;
        const Mode* mode = nullptr;
        std::array<KyRunLoopObserverIdleTest, kRoom> tests {};
        size_t count = 0;
    };

    Found* FoundFor(KyRunLoopActivity inActivity)
    {
        const int bit = std::countr_zero(static_cast<UInt32>(inActivity));
        return bit < kActivities ? &fFound[bit] : nullptr;
    }
    const Found* FoundFor(KyRunLoopActivity inActivity) const
    {
        return const_cast<QuietNotifications*>(this)->FoundFor(inActivity);
    }

    std::array<Found, kActivities> fFound {};
};

thread_local __attribute__((tls_model("initial-exec"))) QuietNotifications tQuietNotifications;

enum class Descriptors {
    Read,
    /// A pass that does not wait leaves them for a later one.
    Unread,
};

// A run's steps take the lock that they are given when it is not held yet, and let it go before they return: what
// they collected may be released only without it.
class Run : private RunState {
public:
    /// The lock is held.
    Run(KyRunLoopRef inLoop, const Mode& inMode, KyTimeInterval inSeconds, bool inReturnAfterSource,
        Descriptors inDescriptors = Descriptors::Read)
        : RunState { inMode }
        , fLoop(Retained(inLoop))
        , fNeverWaits(!(inSeconds > 0))
        , fDeadline(fNeverWaits ? 0 : DeadlineAfter(inSeconds))
        , fReturnsAfterSource(inReturnAfterSource)
        , fReadsDescriptors(inDescriptors == Descriptors::Read)
    {
        fLoop->fRuns.push_back(this);
    }

    ~Run()
    {
        const std::lock_guard lock(gRunLoopLock);
        std::erase(fLoop->fRuns, static_cast<RunState*>(this));
    }

    /// Goes on with the lock that was held for the run's start.
    SInt32 UntilDone(Lock inLock)
    {
        Notify(kKyRunLoopEntry, inLock);
        std::optional<SInt32> result;
        while (!result)
            result = Outcome(Pass());
        Notify(kKyRunLoopExit);
        return *result;
    }

private:
    // Returns whether a source was handled.
    bool Pass()
    {
        fLoop->NoteAwake();
        RunDueActions();
        Notify(kKyRunLoopBeforeTimers);
        Notify(kKyRunLoopBeforeSources);
        bool handled = HandleSignalledSources();
        if (!handled && !fNeverWaits && !fIsStopped) {
            Notify(kKyRunLoopBeforeWaiting);
            Wait();
            Notify(kKyRunLoopAfterWaiting);
        } else if (fReadsDescriptors) {
            if (!handled)
                SimulatedClockPoll();
            if (handled && !fNeverWaits)
                CheckDescriptorsNowAndThen();
            else
                CheckDescriptors();
        }
        FireTimers();

        // A source that woke the loop, or that a timer signalled, counts even when the time is up.
        if (handled && fReturnsAfterSource)
            return true;
        return HandleSignalledSources() || handled;
    }

    std::optional<SInt32> Outcome(bool inHandledSource) const
    {
        if (inHandledSource && fReturnsAfterSource)
            return kKyRunLoopRunHandledSource;
        if (fIsStopped)
            return kKyRunLoopRunStopped;
        if (fNeverWaits || (fDeadline < kForever && KyAbsoluteTimeGetCurrent() >= fDeadline))
            return kKyRunLoopRunTimedOut;
        const std::lock_guard lock(gRunLoopLock);
        return fMode.HasNothingToWaitFor() ? std::optional<SInt32>(kKyRunLoopRunFinished) : std::nullopt;
    }

    /// The lock is held.
    template<typename T, typename List, typename Predicate>
    void Collect(List& ioItems, Predicate inIsWanted) const
    {
        fMode.ForEach<T>([&](T& inItem) {
            if (inIsWanted(inItem)
                && (fMode.fCarried.empty() || std::ranges::count(ioItems, &inItem, &Ref<T*>::Get) == 0))
                ioItems.push_back(Retained(&inItem));
        });
    }

    static void Take(Lock& ioLock)
    {
        if (!ioLock.owns_lock())
            ioLock.lock();
    }

    // An earlier callback of the same pass may have removed the item. The lock is held.
    bool MayCall(const Item& inItem) const { return inItem.fIsValid && !inItem.fIsCallingOut && fMode.Serves(inItem); }

    // Most activities of a pass have no observer: they then cost one look at the mode.
    void Notify(KyRunLoopActivity inActivity) const
    {
        if (!fMode.IsObserved(inActivity))
            return;
        Lock lock(gRunLoopLock, std::defer_lock);
        Notify(inActivity, lock);
    }

    void Notify(KyRunLoopActivity inActivity, Lock& ioLock) const
    {
        if (!fMode.IsObserved(inActivity)) {
            if (ioLock.owns_lock())
                ioLock.unlock();
            return;
        }
        // A pass that does not wait calls its observers whatever their tests say.
        const bool mayBeQuiet = !fNeverWaits && tQuietNotifications.WasQuiet(fMode, inActivity);
        if (mayBeQuiet) {
            if (ioLock.owns_lock())
                ioLock.unlock();
            if (tQuietNotifications.AreIdle(inActivity))
                return;
        }
        Collected<Observer> observers;
        Take(ioLock);
        const UInt64 generation = ItemsGeneration();
        Collect<Observer>(observers, [&](const Observer& inObserver) { return inObserver.fActivities & inActivity; });
        if (!fNeverWaits && !mayBeQuiet)
            tQuietNotifications.Remember(generation, fMode, inActivity, observers);
        for (const auto& observer : observers) {
            Take(ioLock);
            if (!MayCall(*observer))
                continue;
            CallOut(*observer, ioLock, [&](void* inInfo) {
                if (observer->fCallBack != nullptr)
                    observer->fCallBack(observer, inActivity, inInfo);
                if (!observer->fRepeats)
                    observer->Invalidate();
            });
        }
        if (ioLock.owns_lock())
            ioLock.unlock();
    }

    /// Leaves the lock released: a step takes it again only when it has more to look at.
    template<typename Call>
    static void CallOut(Item& ioItem, Lock& ioLock, Call inCall)
    {
        // The mark is read only under the lock, so neither store needs a fence of its own: the unlock orders the
        // first, and the release the second after all that the callout did.
        ioItem.fIsCallingOut.store(ioItem.fKind != Item::kSource, std::memory_order_relaxed);
        Info info = ioItem.fInfo;
        ioLock.unlock();
        // A callout that runs out of memory ends alone: the loop, its lock and the item go on as after any other.
        CallGuarded("KyRunLoopRunInMode", [&] { inCall(info.get()); });
        info.reset();
        ioItem.fIsCallingOut.store(false, std::memory_order_release);
    }

    bool HandleSignalledSources() const
    {
        if (!Source::AnyIsSignalled(*fLoop))
            return false;
        // Mostly the one signalled is a queue's source, which has nothing to perform.
        if (tSignalOnly.HoldAllSignalled(fMode))
            return fLoop->TakeSignals(tSignalOnly.Bits()) != 0;
        bool handled = false;
        Collected<Source> sources;
        Lock lock(gRunLoopLock);
        tSignalOnly.Find(fMode);
        Collect<Source>(sources, [](const Source& inSource) { return inSource.IsSignalled(); });
        for (const auto& source : sources) {
            Take(lock);
            if (!MayCall(*source) || !source->TakeSignal())
                continue;
            if (source->fContext.perform != nullptr)
                CallOut(*source, lock, source->fContext.perform);
            handled = true;
            if (fReturnsAfterSource && source->fContext.perform != nullptr)
                break;
        }
        if (lock.owns_lock())
            lock.unlock();
        return handled;
    }

    void FireTimers() const
    {
        // Mostly none is due: then neither the lock nor a look at each timer is needed.
        if (!MayHaveDueTimer(*fLoop))
            return;
        std::optional<KyAbsoluteTime> now;
        const auto isDue = [&](const Timer& inTimer) {
            if (!now)
                now = KyAbsoluteTimeGetCurrent();
            return inTimer.fFireDate <= *now;
        };
        Collected<Timer> timers;
        Lock lock(gRunLoopLock);
        Collect<Timer>(timers, isDue);
        if (timers.size() > 1)
            std::ranges::stable_sort(timers, {}, [](const auto& inTimer) { return inTimer->fFireDate; });
        for (const auto& timer : timers) {
            Take(lock);
            if (MayCall(*timer) && isDue(*timer))
                Fire(*timer, lock);
        }
        Take(lock);
        fLoop->RecountFireDates();
        lock.unlock();
    }

    static void Fire(Timer& ioTimer, Lock& ioLock)
    {
        ioTimer.fWasRearmed = false;
        CallOut(ioTimer, ioLock, [&](void* inInfo) {
            if (ioTimer.fCallBack != nullptr)
                ioTimer.fCallBack(&ioTimer, inInfo);
        });
        ioLock.lock();
        if (ioTimer.fWasRearmed)
            return;
        if (ioTimer.fInterval > 0) {
            ioTimer.fFireDate = NextInSeries(ioTimer, KyAbsoluteTimeGetCurrent());
            ioTimer.NoteFireDate();
            return;
        }
        ioLock.unlock();
        ioTimer.Invalidate();
    }

    // When the wait must end, in seconds since start-up; nothing when there is work to do now.
    std::optional<double> WakeTime() const
    {
        const std::lock_guard lock(gRunLoopLock);
        bool hasWork = fIsStopped || fMode.HasNothingToWaitFor();
        fMode.ForEach<Source>([&](const Source& inSource) { hasWork = hasWork || inSource.IsSignalled(); });
        KyAbsoluteTime date = fDeadline;
        fMode.ForEach<Timer>([&](const Timer& inTimer) {
            if (!inTimer.fIsCallingOut)
                date = std::min(date, inTimer.fFireDate);
        });
        return hasWork ? std::nullopt : std::optional(date - StartupTime());
    }

    void Wait()
    {
        const std::optional<double> time = WakeTime();
        if (!time) {
            CheckDescriptorsNowAndThen();
            return;
        }
        if (WaitsAreSimulated()) {
            if (CheckDescriptors() || fLoop->IsWoken())
                return;
            const SimulatedWait wait = SimulateWaitUntil(*time);
            if (wait == SimulatedWait::Abandoned)
                fIsStopped = true;
            if (wait != SimulatedWait::MustReallyWait)
                return;
        }
        SleepUntil(*time);
    }

    // Whether a wake-up comes before the look-out ends or the time is up.
    bool IsWokenSoon(double inTime) const
    {
        if (SimulatedClockIsRunning() || !ShouldLookOut() || ShouldPartFromWaker())
            return false;
        // One reading of the clock tells both how long the look-out may last and when it began.
        const UInt64 start = KernelAbsoluteTime();
        const double lookOut = std::chrono::duration<double>(kLookBeforeSleeping).count();
        const UInt64 end = KernelTimeAfter(start, std::clamp(inTime - SecondsAt(start), 0.0, lookOut));
        const auto isWoken = [&] { return fLoop->IsWoken(); };
        // A wake-up that came while the loop made ready to wait is taken without giving up the processor.
        while (!isWoken()) {
            if (KernelAbsoluteTime() >= end) {
                ++fLoop->fFruitlessLookOuts;
                return false;
            }
            // A thread that shares the processor has its turn in the yield, and its wake-up is seen at once after it.
            // Another processor's wake-up is seen sooner without one: a yield is a system call, in which the loop
            // looks at nothing, and which gives the processor to any other program that waits for it.
            if (fLoop->SharesProcessorWithWaker())
                std::this_thread::yield();
            for (int pause = 0; pause < kPausesPerLook && !isWoken(); ++pause)
                PauseBriefly();
        }
        fLoop->fFruitlessLookOuts = 0;
        return true;
    }

    bool ShouldLookOut() const
    {
        if (fLoop->fFruitlessLookOuts < kMostFruitlessLookOuts)
            return true;
        if (++fLoop->fSleepsWithoutLookOut < kSleepsBetweenTrials)
            return false;
        fLoop->fSleepsWithoutLookOut = 0;
        return true;
    }

    bool ShouldPartFromWaker() const
    {
        return fLoop->SharesProcessorWithWaker() && fLoop->fSharedLookOuts++ % kSharedLookOutsBetweenSleeps == 0;
    }

    void SleepUntil(double inTime)
    {
        if (IsWokenSoon(inTime) || !fLoop->FallAsleep()) {
            CheckDescriptorsNowAndThen();
            return;
        }
        const std::optional<timespec> duration = ToTimespec(inTime - SecondsSinceStartup());
        WatchDescriptors();
        fDescriptors.push_back({ fLoop->fWakeDescriptor, POLLIN });
        const int readyCount =
            ppoll(fDescriptors.data(), fDescriptors.size(), duration ? &*duration : nullptr, nullptr);
        fLoop->NoteAwake();
        if (readyCount == 0)
            NoteWaitedUntil(inTime);
        if (eventfd_t count; fDescriptors.back().revents != 0)
            eventfd_read(fLoop->fWakeDescriptor, &count);
        fDescriptors.pop_back();
        SignalReadable();
    }

    // What is watched is gathered only when it is to be read: a wait that a look-out ends mostly reads nothing.
    void WatchDescriptors()
    {
        fWatched.clear();
        {
            const std::lock_guard lock(gRunLoopLock);
            Collect<Source>(
                fWatched, [](const Source& inSource) { return inSource.fDescriptor != Source::kNoDescriptor; });
        }
        fDescriptors.clear();
        for (const auto& source : fWatched)
            fDescriptors.push_back({ source->fDescriptor, POLLIN });
    }

    // Under the simulated clock every time: there nothing comes in while the loop looks elsewhere.
    void CheckDescriptorsNowAndThen()
    {
        if (!WaitsAreSimulated() && ++fLoop->fWakeUpsWithoutReading < kWakeUpsBetweenReadings)
            return;
        fLoop->fWakeUpsWithoutReading = 0;
        CheckDescriptors();
    }

    // Returns whether any is readable.
    bool CheckDescriptors()
    {
        WatchDescriptors();
        if (fDescriptors.empty() || poll(fDescriptors.data(), fDescriptors.size(), 0) <= 0)
            return false;
        SignalReadable();
        return true;
    }

    void SignalReadable() const
    {
        for (size_t index = 0; index < fWatched.size(); ++index) {
            if (fDescriptors[index].revents != 0)
                KyRunLoopSourceSignal(fWatched[index]);
        }
    }

    const Ref<KyRunLoopRef> fLoop;
    const bool fNeverWaits;
    const KyAbsoluteTime fDeadline;
    const bool fReturnsAfterSource;
    const bool fReadsDescriptors;
    std::vector<Ref<Source*>> fWatched;
    std::vector<pollfd> fDescriptors;
};

// The lock is held.
const Mode* RunnableMode(KyRunLoopRef inLoop, KyStringRef inName)
{
    const Mode* mode = inLoop->FindMode(inName);
    return mode != nullptr && mode->fName != kKyRunLoopCommonModes && !mode->HasNothingToWaitFor() ? mode : nullptr;
}

/// The idle tests of the observers that a pass that does not wait would call. Like any callback, each is asked without
/// the lock: it may look at what another thread guards while that thread, holding its own lock, wakes the loop.
class IdleTests {
public:
    IdleTests() { }
    IdleTests(const IdleTests&) = delete;
    ~IdleTests() { std::destroy_n(fTests, fCount); }

    /// Takes the test of each observer that the pass would call; false when one of them has none, or the pass would end
    /// it. The lock is held.
    bool Take(const Mode& inMode)
    {
        constexpr KyRunLoopActivity kPassActivities = ~(kKyRunLoopBeforeWaiting | kKyRunLoopAfterWaiting);
        if (!inMode.IsObserved(kPassActivities))
            return true;
        bool taken = true;
        inMode.ForEach<Observer>([&](const Observer& inObserver) {
            if (!taken || (inObserver.fActivities & kPassActivities) == 0 || !inObserver.fIsValid
                || inObserver.fIsCallingOut)
                return;
            // A call would end an observer that does not repeat.
            const KyRunLoopObserverIdleTest test = inObserver.fIdleTest;
            taken = inObserver.fRepeats && test != nullptr && fCount < kRoom;
            if (taken)
                std::construct_at(&fTests[fCount++], test, inObserver.fInfo);
        });
        return taken;
    }

    /// Whether every observer says that its call would change nothing. The lock is not held.
    bool AllAreIdle(KyRunLoopPassClock& ioClock) const
    {
        return std::all_of(fTests, fTests + fCount,
            [&](const Asked& inTest) { return inTest.test(inTest.info.get(), &ioClock) != 0; });
    }

    /// Whether no observer that was taken has information of its own.
    bool HaveNoInformation() const
    {
        return std::none_of(fTests, fTests + fCount, [](const Asked& inTest) { return inTest.info != nullptr; });
    }

    template<typename Visit>
    void ForEachTest(Visit inVisit) const
    {
        for (size_t index = 0; index < fCount; ++index)
            inVisit(fTests[index].test);
    }

    /// A pass that more observers would be asked about is made without asking them.
    static constexpr size_t kRoom = 4;

private:
    struct Asked {
        KyRunLoopObserverIdleTest test;
        Info info;
    };
    // The room is made only as far as it is used: mostly one observer is asked, or none.
    union {
        Asked fTests[kRoom];
    };
    size_t fCount = 0;
};

/// What the thread's last look before a pass found in a mode that was quiet: the idle tests that it took, and the bits
/// in the loop's word of the sources that have nothing to perform. While the modes of all loops hold, carry and ask
/// what they did then, a later look in the same mode takes the same tests, and asks them without the lock; the signals
/// of those sources it takes as the pass would. Only tests without information of their own are remembered: nothing
/// would keep that alive. The mode's name is the one that the mode keeps, so no other name can take its address while
/// it is known.
class QuietMode {
public:
    /// Whether the mode is quiet and its tests answer idle; nothing when the look must be made under the lock.
    std::optional<bool> IsIdle(KyRunLoopRef inLoop, KyStringRef inMode, KyRunLoopPassClock& ioClock) const
    {
        if (fGeneration != ItemsGeneration() || fLoop != inLoop || fMode != inMode
            || Source::AnyOtherIsSignalled(*inLoop, fSignalsOnly) || MayHaveDueTimer(*inLoop, ioClock))
            return std::nullopt;
        return std::all_of(
            fTests.begin(), fTests.begin() + fCount, [&](auto inTest) { return inTest(nullptr, &ioClock) != 0; });
    }

    /// What the pass that an idle look leaves out answers, once it has taken the signals that it would have. A source
    /// that leaves the mode while they are taken counts as having left it after the pass.
    SInt32 TakeSignals(KyRunLoopRef ioLoop) const
    {
        if ((ioLoop->fSignals->fWord.load() & fSignalsOnly) == 0)
            return kKyRunLoopRunTimedOut;
        return ioLoop->NoteAwakeTakingSignals(fSignalsOnly) != 0 ? kKyRunLoopRunHandledSource : kKyRunLoopRunTimedOut;
    }

    /// The lock is held, and has been since the generation was read: a test that was set meanwhile, without it, has
    /// counted as a change already.
    void Remember(
        UInt64 inGeneration, KyRunLoopRef inLoop, const Mode& inMode, KyStringRef inName, const IdleTests& inTests)
    {
        fGeneration = 0;
        if (inMode.fName != inName || !inTests.HaveNoInformation())
            return;
        fCount = 0;
        inTests.ForEachTest([&](KyRunLoopObserverIdleTest inTest) { fTests[fCount++] = inTest; });
        fSignalsOnly = SignalOnlyBits(inMode);
        fLoop = inLoop;
        fMode = inName;
        fGeneration = inGeneration;
    }

private:
    UInt64 fGeneration = 0;
    KyRunLoopRef fLoop = nullptr;
    KyStringRef fMode = nullptr;
    std::array<KyRunLoopObserverIdleTest, IdleTests::kRoom> fTests {};
    size_t fCount = 0;
    UInt64 fSignalsOnly = 0;
};

thread_local __attribute__((tls_model("initial-exec"))) QuietMode tQuietMode;

/// The signalled sources of a quiet mode that have nothing to perform: a pass would only take their signals, as a
/// queue's source, whose signal just ends a wait, mostly is.
using SignalsOnly = Collected<Source>;

// Whether a pass that does not wait would call no source or timer, file descriptors aside, and only observers that have
// an idle test, which it takes; the sources that it would only take the signals of are collected. The lock is held.
bool IsQuiet(const Mode& inMode, IdleTests& outTests, SignalsOnly& outSignals, KyRunLoopPassClock& ioClock)
{
    bool hasWork = false;
    if (Source::AnyIsSignalled(*inMode.fLoop)) {
        inMode.ForEach<Source>([&](Source& inSource) {
            if (hasWork || !inSource.IsSignalled())
                return;
            hasWork = inSource.fContext.perform != nullptr;
            if (!hasWork && std::ranges::count(outSignals, &inSource, &Ref<Source*>::Get) == 0)
                outSignals.push_back(Retained(&inSource));
        });
    }
    if (!hasWork && MayHaveDueTimer(*inMode.fLoop, ioClock)) {
        KyAbsoluteTime firstDate = kForever;
        inMode.ForEach<Timer>([&](const Timer& inTimer) { firstDate = std::min(firstDate, inTimer.fFireDate); });
        hasWork = firstDate < kForever && firstDate <= Now(ioClock);
    }
    return !hasWork && outTests.Take(inMode);
}

// What the pass of a quiet mode comes to: its observers would change nothing, so it only takes the signals of the
// sources that it would handle, and answers as that pass would. The lock is held.
SInt32 QuietPass(OpaqueKyRunLoop& ioLoop, const Mode& inMode, SignalsOnly& ioSources)
{
    ioLoop.NoteAwake();
    bool handled = false;
    for (const auto& source : ioSources) {
        if (source->fIsValid && inMode.Serves(*source) && source->TakeSignal())
            handled = true;
    }
    return handled ? kKyRunLoopRunHandledSource : kKyRunLoopRunTimedOut;
}

}

SInt32 KyRunLoopRunInMode(KyStringRef inMode, KyTimeInterval inSeconds, Boolean inReturnAfterSource)
try {
    const KyRunLoopRef loop = KyRunLoopGetCurrent();
    Lock lock(gRunLoopLock);
    const Mode* mode = RunnableMode(loop, inMode);
    if (mode == nullptr)
        return kKyRunLoopRunFinished;
    Run run(loop, *mode, inSeconds, inReturnAfterSource);
    return run.UntilDone(std::move(lock));
}
PX_CATCH(SInt32 {})

// Under the simulated clock the pass is a whole one: there it also lets time go by, for a program that polls.
SInt32 _KyRunLoopRunPendingInMode(KyStringRef inMode)
try {
    if (SimulatedClockIsRunning())
        return KyRunLoopRunInMode(inMode, 0, true);

    const KyRunLoopRef loop = KyRunLoopGetCurrent();
    // The timers and the tests go by one reading of the clock.
    KyRunLoopPassClock clock;
    const std::optional<bool> isIdle = tQuietMode.IsIdle(loop, inMode, clock);
    if (isIdle == true)
        return tQuietMode.TakeSignals(loop);
    // What the tests and the sources hold is let go after the lock.
    IdleTests tests;
    SignalsOnly signals;
    Lock lock(gRunLoopLock);
    const UInt64 generation = ItemsGeneration();
    const Mode* mode = RunnableMode(loop, inMode);
    if (mode == nullptr)
        return kKyRunLoopRunFinished;
    // A test that the remembered mode asked has answered busy already.
    if (!isIdle.has_value() && IsQuiet(*mode, tests, signals, clock)) {
        tQuietMode.Remember(generation, loop, *mode, inMode, tests);
        lock.unlock();
        const bool allAreIdle = tests.AllAreIdle(clock);
        if (allAreIdle && signals.size() == 0)
            return kKyRunLoopRunTimedOut;
        // The mode may have lost its last item meanwhile, and its sources their place in it.
        lock.lock();
        mode = RunnableMode(loop, inMode);
        if (mode == nullptr)
            return kKyRunLoopRunFinished;
        if (allAreIdle)
            return QuietPass(*loop, *mode, signals);
    }
    Run run(loop, *mode, 0, true, Descriptors::Unread);
    return run.UntilDone(std::move(lock));
}
PX_CATCH(SInt32 {})

UInt64 _KyRunLoopPassClockRead(KyRunLoopPassClock* ioClock)
try {
    if (!ioClock->fReading)
        ioClock->fReading = KernelAbsoluteTime();
    return *ioClock->fReading;
}
PX_CATCH(UInt64 {})

void KyRunLoopRun()
try {
    KyRunLoopRunInMode(kKyRunLoopDefaultMode, kForever, false);
}
PX_CATCH()
