// Run loops, ports and the simulated clock.

#include "Foundation/FailingAllocations.h"
#include "Kybase/Fixtures.h"
#include "Support/FreshProcess.h"
#include "Support/ScopeGuard.h"

#include <atomic>
#include <cfloat>
#include <chrono>
#include <functional>
#include <list>
#include <mutex>
#include <new>
#include <ranges>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs a loop through its public calls and checks what it handles, in which order, and why each
// run ends. The base fixture works on the loop of the thread that builds it, keeps a reference to
// whatever a test adds and invalidates it all afterwards. One derived fixture starts a simulated
// clock and logs events by whole seconds since its start. Tests that need the real clock first ask
// whether the simulated one is running and, if so, leave their work to a fresh process. The thread
// fixture passes work between two threads round by round and counts how often the loop's thread
// slept.
class RunLoopFixture : public testing::Test {
protected:
    /// The run loop keeps what a test adds to it for the process's life: the next test must not meet it.
    void TearDown() override
    {
        KyRunLoopSourceInvalidate(fSource);
        for (const auto& source : fSources)
            KyRunLoopSourceInvalidate(source);
        for (const auto& observer : fObservers)
            KyRunLoopObserverInvalidate(observer);
        for (const auto& timer : fTimers)
            KyRunLoopTimerInvalidate(timer);
    }

    // A mode that holds nothing ends its run at once, so this source is what lets a run wait for
    // its time. It has nothing to perform, so signalling it ends a run without any other effect.
    void AddPlaceholder() { KyRunLoopAddSource(fLoop, fSource, kKyRunLoopCommonModes); }

    void Observe(KyRunLoopObserverRef inObserver, KyStringRef inMode)
    {
        // The fixture takes its own reference, so a test may pass a temporary and TearDown can
        // still invalidate it.
        fObservers.push_back(Retained(inObserver));
        KyRunLoopAddObserver(fLoop, inObserver, inMode);
    }

    void Add(KyRunLoopSourceRef inSource, KyStringRef inMode)
    {
        fSources.push_back(Retained(inSource));
        KyRunLoopAddSource(fLoop, inSource, inMode);
    }

    void Add(KyRunLoopTimerRef inTimer, KyStringRef inMode)
    {
        fTimers.push_back(Retained(inTimer));
        KyRunLoopAddTimer(fLoop, inTimer, inMode);
    }

    // Fixed when the fixture is built, so a lambda that runs on another thread still reaches this
    // loop through it, where KyRunLoopGetCurrent would give that thread's own.
    const KyRunLoopRef fLoop = KyRunLoopGetCurrent();
    const Ref<KyRunLoopSourceRef> fSource = Adopted(KyRunLoopSourceCreate(nullptr, 0, nullptr));
    std::vector<Ref<KyRunLoopSourceRef>> fSources;
    std::vector<Ref<KyRunLoopObserverRef>> fObservers;
    std::vector<Ref<KyRunLoopTimerRef>> fTimers;
};

class RunLoopTest : public RunLoopFixture {
protected:
    void SetUp() override
    {
        SimulatedClockStart();
        // Called when a wait cannot come to an end by itself. Returning false makes the run end as
        // stopped, so a test that would hang fails on its result instead, and the count tells how
        // often this happened.
        SimulatedClockSetStallHandler(
            [](void* ioStalls) -> Boolean {
                ++*static_cast<int*>(ioStalls);
                return false;
            },
            &fStalls, kPatience);
        // Read after the simulated clock has started, because timers and log times are both
        // counted from it.
        fStart = KyAbsoluteTimeGetCurrent();
        AddPlaceholder();
    }

    // The delay counts from fStart, not from the moment of the call. The timer's info points at
    // the function inside fActions, which is a list because its elements keep their addresses as
    // it grows. The result is borrowed: fTimers holds the reference that keeps the timer alive.
    KyRunLoopTimerRef AddTimer(double inDelay, double inInterval, std::function<void(KyRunLoopTimerRef)> inAction,
        KyStringRef inMode = kKyRunLoopDefaultMode)
    {
        const KyRunLoopTimerContext context = { .info = &fActions.emplace_back(std::move(inAction)) };
        const auto callBack = [](KyRunLoopTimerRef inTimer, void* inInfo) {
            (*static_cast<decltype(inAction)*>(inInfo))(inTimer);
        };
        const auto timer =
            Adopted(KyRunLoopTimerCreate(nullptr, fStart + inDelay, inInterval, 0, 0, callBack, &context));
        Add(timer.Get(), inMode);
        return timer;
    }

    // Rounds to whole seconds, so an action at 2.0 seconds after the start is logged as its name
    // followed by "@2" and a space.
    void Log(const std::string& inWhat)
    {
        fLog += inWhat + '@' + std::to_string(std::lround(KyAbsoluteTimeGetCurrent() - fStart)) + ' ';
    }

    // The last argument ends the run as soon as one source has been handled, so each call handles
    // one step and its result tells which kind.
    static SInt32 RunFor(double inSeconds, KyStringRef inMode = kKyRunLoopDefaultMode)
    {
        return KyRunLoopRunInMode(inMode, inSeconds, true);
    }

    static constexpr double kPatience = 100;
    KyAbsoluteTime fStart = 0;
    std::list<std::function<void(KyRunLoopTimerRef)>> fActions;
    std::string fLog;
    int fStalls = 0;
};

using RunLoopPassTest = RunLoopFixture;

class RunLoopThreadTest : public RunLoopFixture {
protected:
    /// Another thread hands the loop a source to handle, round after round, and waits each time until it is handled.
    void HandOver(int inRounds)
    {
        AddPlaceholder();
        std::atomic<int> answered = 0;
        std::thread poster([&] {
            EXPECT_FALSE(IsMainThread());
            EXPECT_NE(KyRunLoopGetCurrent(), fLoop);
            for (int round = 0; round < inRounds; ++round) {
                // The signal comes before the wake-up, so a loop that wakes finds the work already
                // marked.
                KyRunLoopSourceSignal(fSource);
                KyRunLoopWakeUp(KyRunLoopGetMain());
                // Sleeps only while the count still equals this round. In round 0 it waits while
                // the count is 0 and goes on at 1; if the answer came first, the values differ and
                // it returns at once, so no notification can be missed.
                answered.wait(round);
            }
        });
        for (int round = 0; round < inRounds; ++round) {
            // There is no time limit in practice, so a lost wake-up shows as a loop that never
            // returns and cannot pass for a time-out.
            EXPECT_EQ(KyRunLoopRunInMode(kKyRunLoopDefaultMode, FLT_MAX, true), kKyRunLoopRunHandledSource);
            ++answered;
            answered.notify_one();
        }
        poster.join();
    }

    /// Another thread, on those processors, hands the loop a source to handle some time after the loop is about to
    /// wait, round after round. It watches for that and for the answer without giving up its processor: so a loop that
    /// does not look out before it sleeps is asleep when the work comes, however busy the machine is, and one that does
    /// takes it awake.
    void HandOverAsTheLoopWaits(int inRounds, const cpu_set_t& inProcessors)
    {
        // Longer than the loop takes from its observers to its sleep, and well within the time that it looks out.
        static constexpr std::chrono::microseconds kLateness { 20 };
        // The two counts keep both threads in step. In round 0 the observer sets waiting to 1,
        // which lets the poster send its work, and the loop then raises answered to 1, which lets
        // the poster go on to round 1.
        struct Rounds {
            std::atomic<int> answered = 0;
            std::atomic<int> waiting = 0;
        } rounds;
        const KyRunLoopObserverContext context = { .info = &rounds };
        const auto observer = Adopted(KyRunLoopObserverCreate(
            nullptr, kKyRunLoopBeforeWaiting, true, 0,
            [](KyRunLoopObserverRef, KyRunLoopActivity, void* ioRounds) {
                auto& rounds = *static_cast<Rounds*>(ioRounds);
                // Set from the answered count instead of being increased: if the loop is about to
                // wait more than once in a round, the number stays the same and the poster cannot
                // run ahead.
                rounds.waiting = rounds.answered + 1;
            },
            &context));
        Observe(observer, kKyRunLoopDefaultMode);
        AddPlaceholder();
        std::thread poster([&] {
            // Process number 0 means the calling thread, so the poster moves away while the loop's
            // thread stays where it is.
            EXPECT_EQ(sched_setaffinity(0, sizeof(inProcessors), &inProcessors), 0);
            for (int round = 0; round < inRounds; ++round) {
                while (rounds.waiting <= round) { }
                for (const auto start = std::chrono::steady_clock::now();
                     std::chrono::steady_clock::now() - start < kLateness;) { }
                KyRunLoopSourceSignal(fSource);
                KyRunLoopWakeUp(KyRunLoopGetMain());
                while (rounds.answered <= round) { }
            }
        });
        for (int round = 0; round < inRounds; ++round) {
            EXPECT_EQ(KyRunLoopRunInMode(kKyRunLoopDefaultMode, FLT_MAX, true), kKyRunLoopRunHandledSource);
            ++rounds.answered;
        }
        // The poster uses the counts on this stack frame by reference, so it has to end before
        // they do.
        poster.join();
    }

    /// Keeps this thread, and those it starts, on the processor that it runs on, until the scope ends.
    [[nodiscard]] static auto OnOneProcessor()
    {
        cpu_set_t processors;
        EXPECT_EQ(sched_getaffinity(0, sizeof(processors), &processors), 0);
        cpu_set_t current;
        CPU_ZERO(&current);
        CPU_SET(sched_getcpu(), &current);
        // A new thread inherits the processors of the one that starts it, so a poster started
        // after this shares the loop's processor.
        EXPECT_EQ(sched_setaffinity(0, sizeof(current), &current), 0);
        // The old set is captured by value because the local is gone when the scope ends. Dropping
        // the result would restore it immediately, hence the nodiscard.
        return ScopeExit([processors] { sched_setaffinity(0, sizeof(processors), &processors); });
    }

    /// The processors that this thread may run on besides the one that it runs on.
    static cpu_set_t OtherProcessors()
    {
        // Must be asked before OnOneProcessor: afterwards the thread's set holds just its current
        // processor, and the result would be empty. It is also empty on a machine with a single
        // processor.
        cpu_set_t processors;
        EXPECT_EQ(sched_getaffinity(0, sizeof(processors), &processors), 0);
        CPU_CLR(sched_getcpu(), &processors);
        return processors;
    }

    /// A pipe with a byte to read, and a source that reads it.
    class ReadablePipe {
    public:
        ReadablePipe()
        {
            EXPECT_EQ(pipe(fEnds), 0);
            EXPECT_EQ(write(fEnds[1], "x", 1), 1);
            // The source keeps the address of this object, which is why it cannot be copied.
            const KyRunLoopSourceContext context = { .info = this, .perform = Read };
            fSource = Adopted(KyRunLoopSourceCreateWithFileDescriptor(nullptr, 0, fEnds[0], &context));
        }
        ReadablePipe(const ReadablePipe&) = delete;
        ~ReadablePipe()
        {
            // The source goes first, so the loop no longer watches the descriptor when its number
            // is closed and may be given to another file.
            KyRunLoopSourceInvalidate(fSource);
            close(fEnds[0]);
            close(fEnds[1]);
        }

        KyRunLoopSourceRef Source() const { return fSource; }
        bool WasRead() const { return fWasRead; }

    private:
        static void Read(void* inPipe)
        {
            auto* pipe = static_cast<ReadablePipe*>(inPipe);
            char byte;
            // The single byte stays in the pipe until this runs, so the source remains ready
            // however long the loop puts it off.
            pipe->fWasRead = read(pipe->fEnds[0], &byte, 1) == 1;
        }

        int fEnds[2] = { -1, -1 };
        bool fWasRead = false;
        Ref<KyRunLoopSourceRef> fSource;
    };

    /// How often this thread has given up its processor to wait.
    static long Waits()
    {
        // Counts voluntary switches of the calling thread alone; losing the processor to another
        // thread is counted elsewhere. The total covers the thread's whole life, so callers
        // compare two readings.
        rusage usage {};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }
};

/// These tests need the real clock: once an earlier test of the process has started the simulated one, they run in a
/// process of their own.
bool RanOnTheSimulatedClock()
{
    // The order matters: a fresh process is used only where the simulated clock already runs. True
    // means that the test has been run there and the caller must return; false lets the body run
    // here.
    return SimulatedClockIsRunning() && RanInFreshProcess();
}

}

TEST_F(RunLoopTest, ResultSaysWhyTheRunEnded)
{
    // An empty mode ends at once as finished, whatever time it was given.
    EXPECT_EQ(RunFor(1, KYSTR("empty")), kKyRunLoopRunFinished);
    // Stopping a loop that is not running must leave nothing behind, so the next run times out and
    // is not reported as stopped.
    KyRunLoopStop(fLoop);
    EXPECT_EQ(RunFor(0), kKyRunLoopRunTimedOut);
    KyRunLoopSourceSignal(fSource);
    EXPECT_EQ(RunFor(FLT_MAX), kKyRunLoopRunHandledSource);
    EXPECT_EQ(RunFor(2), kKyRunLoopRunTimedOut);
    Log("timed out");
    // The clock stands at 2 after the run before, and the timer is due 5 seconds after the start,
    // so it stops the loop at 5 and not at 7.
    AddTimer(5, 0, [&](auto) { KyRunLoopStop(fLoop); });
    EXPECT_EQ(RunFor(FLT_MAX), kKyRunLoopRunStopped);
    Log("stopped");
    EXPECT_EQ(fLog, "timed out@2 stopped@5 ");
    EXPECT_EQ(fStalls, 0);
}

TEST_F(RunLoopTest, TimersRepeatSkipMissedFiringsAndAreRearmedOrInvalidatedInTheirCallbacks)
{
    int firings = 0;
    // The first firing, at 2, holds the loop until 7. The firings due at 4 and 6 are skipped, not
    // made up for, and the next comes at 8, still in step with the original dates; the third, at
    // 10, ends the timer.
    AddTimer(2, 2, [&](KyRunLoopTimerRef inTimer) {
        Log("repeat");
        if (++firings == 1)
            DelaySeconds(5);
        else if (firings == 3)
            KyRunLoopTimerInvalidate(inTimer);
    });
    // The very long interval keeps the timer valid after it has fired at 1, so its callback can
    // set a new date. At that point nothing has repeated yet, so it moves itself to 9; there the
    // count is 2 and it leaves its date alone.
    AddTimer(1, FLT_MAX, [&](KyRunLoopTimerRef inTimer) {
        Log("once");
        if (firings == 0)
            KyRunLoopTimerSetNextFireDate(inTimer, fStart + 9);
    });
    AddTimer(FLT_MAX, FLT_MAX, [&](auto) { Log("never"); });
    RunFor(30);
    EXPECT_EQ(fLog, "once@1 repeat@2 repeat@8 once@9 repeat@10 ");
}

TEST_F(RunLoopTest, ATimerThatRunsOutOfMemoryFiresAgainAndTheOthersStillFire)
{
    // The exception leaves the callback and has to be stopped by the loop. The timer keeps its
    // interval of 2, so it fires at 1 and 3, and the run ends at 3.5, before the firing due at 5.
    AddTimer(1, 2, [&](auto) {
        Log("failing");
        throw std::bad_alloc();
    });
    AddTimer(2, FLT_MAX, [&](auto) { Log("other"); });
    EXPECT_EQ(RunFor(3.5), kKyRunLoopRunTimedOut);
    EXPECT_EQ(fLog, "failing@1 other@2 failing@3 ");
}

TEST_F(RunLoopTest, ASourceInvalidatedWhileMemoryRunsOutLeavesEveryModeAndIsToldOfEach)
{
    struct Told {
        size_t cancels = 0;
        int releases = 0;
    } told;
    // The retain callback hands back the same pointer without counting, so the counts show just
    // what invalidation does: one cancel for each mode and a single release.
    KyRunLoopSourceContext context {
        .info = &told,
        .retain = [](const void* inInfo) { return inInfo; },
        .release = [](const void* inInfo) { ++static_cast<Told*>(const_cast<void*>(inInfo))->releases; },
        .cancel = [](void* inInfo, KyRunLoopRef, KyStringRef) { ++static_cast<Told*>(inInfo)->cancels; },
    };
    const KyStringRef modes[] = { kKyRunLoopDefaultMode, KYSTR("first private"), KYSTR("second private") };
    const auto source = Adopted(KyRunLoopSourceCreate(nullptr, 0, &context));
    for (const KyStringRef mode : modes)
        Add(source, mode);
    {
        // Invalidation has to manage without new memory here. The enclosing scope ends before the
        // checks, which may allocate again.
        const FailingAllocations failing(0);
        KyRunLoopSourceInvalidate(source);
    }
    for (size_t index = 0; index < std::size(modes); ++index)
        EXPECT_FALSE(KyRunLoopContainsSource(fLoop, source, modes[index])) << "mode " << index;
    EXPECT_EQ(told.cancels, std::size(modes));
    EXPECT_EQ(told.releases, 1);
}

TEST_F(RunLoopTest, ModesServeOnlyWhatTheyHoldShareOrCarry)
{
    // A mode that is made common stays so for the loop's life: each run of the test takes a mode of its own.
    static int sRuns = 0;
    const auto name = Adopted(KyStringCreateWithFormat(nullptr, nullptr, KYSTR("private %d"), ++sRuns));
    const KyStringRef mode = name.Get();
    // Without a source of its own the mode would be empty, and the runs below would finish at once
    // instead of taking their 2 seconds each.
    Add(fSource, mode);
    AddTimer(1, 0, [&](auto) { Log("default"); });
    AddTimer(
        1, 0, [&](auto) { Log("common"); }, kKyRunLoopCommonModes);
    RunFor(2, mode);
    // The timer in the common modes has been due since 1, but the mode was not yet common during
    // the first run. It now fires as soon as the next run starts, at 2.
    KyRunLoopAddCommonMode(fLoop, mode);
    RunFor(2, mode);
    // Carrying the default mode brings its timer along as well, so that one fires at 4, when the
    // third run begins.
    _KyRunLoopAddModeToMode(fLoop, kKyRunLoopDefaultMode, mode);
    RunFor(2, mode);
    _KyRunLoopRemoveModeFromMode(fLoop, kKyRunLoopDefaultMode, mode);
    // Added to the default mode after the private mode has stopped carrying it, so although it is
    // already due, the last run must not fire it.
    AddTimer(1, 0, [&](auto) { Log("late"); });
    RunFor(2, mode);
    EXPECT_EQ(fLog, "common@2 default@4 ");
}

TEST_F(RunLoopTest, ObserversAreToldWhileTheirModeIsServedAndFromTheirArrival)
{
    // The callbacks are plain functions and cannot capture, so they write to a static log.
    static std::string sLog;
    const KyStringRef mode = KYSTR("private");
    Add(fSource, mode);
    const auto later = Adopted(KyRunLoopObserverCreate(
        nullptr, kKyRunLoopExit, true, 0, [](KyRunLoopObserverRef, KyRunLoopActivity, void*) { sLog += 'x'; },
        nullptr));
    const KyRunLoopObserverContext context = { .info = later.Get() };
    // On entry this one adds the other observer while the run is under way, and that one must
    // still be told of the exit of the same run.
    const auto entry = Adopted(KyRunLoopObserverCreate(
        nullptr, kKyRunLoopEntry, true, 0,
        [](KyRunLoopObserverRef, KyRunLoopActivity, void* inLater) {
            sLog += 'e';
            KyRunLoopAddObserver(KyRunLoopGetCurrent(), static_cast<KyRunLoopObserverRef>(inLater), KYSTR("private"));
        },
        &context));
    Observe(entry, kKyRunLoopDefaultMode);

    // Named by a string of its own, the mode is still the same.
    const auto runAndLog = [&] {
        RunFor(0, String("private"));
        // Hands over the log and leaves it empty, so every step below is compared by itself.
        return std::exchange(sLog, {});
    };
    // The entry observer stands in the default mode, which the private mode does not carry yet.
    EXPECT_EQ(runAndLog(), "");
    _KyRunLoopAddModeToMode(fLoop, kKyRunLoopDefaultMode, mode);
    EXPECT_EQ(runAndLog(), "ex");
    KyRunLoopObserverInvalidate(later);
    // The entry callback adds the invalidated observer again, which must have no effect, so only
    // the entry is logged.
    EXPECT_EQ(runAndLog(), "e");
    _KyRunLoopRemoveModeFromMode(fLoop, kKyRunLoopDefaultMode, mode);
    EXPECT_EQ(runAndLog(), "");
}

TEST_F(RunLoopTest, ManyObserversAreToldInTheirOrderButNotOnceInvalidatedByAnEarlierOne)
{
    constexpr int kObservers = 12;
    constexpr int kInvalidator = 2;
    constexpr int kInvalidated = 9;
    struct Watch {
        int index;
        std::string* log;
        KyRunLoopObserverRef later;
    };
    // Sized before the loop because the observers keep pointers to the elements, and a vector that
    // grew would move them.
    std::vector<Watch> watches(kObservers);
    std::vector<Ref<KyRunLoopObserverRef>> observers(kObservers);
    // Made from last to first for two reasons: the observers are added in the reverse of the order
    // they must be told in, and number 9 already exists when number 2 needs it.
    for (int index = kObservers - 1; index >= 0; --index) {
        watches[index] = { index, &fLog, index == kInvalidator ? observers[kInvalidated].Get() : nullptr };
        const KyRunLoopObserverContext context = { .info = &watches[index] };
        observers[index] = Adopted(KyRunLoopObserverCreate(
            nullptr, kKyRunLoopEntry, true, index,
            [](KyRunLoopObserverRef, KyRunLoopActivity, void* inWatch) {
                const auto* watch = static_cast<Watch*>(inWatch);
                *watch->log += std::to_string(watch->index) + ' ';
                // Number 2 ends number 9 in the middle of the notification that both are waiting
                // for, so 9 must be missing from the log although it was valid when the
                // notification began.
                if (watch->later != nullptr)
                    KyRunLoopObserverInvalidate(watch->later);
            },
            &context));
        Observe(observers[index], kKyRunLoopDefaultMode);
    }
    RunFor(0);
    EXPECT_EQ(fLog, "0 1 2 3 4 5 6 7 8 10 11 ");
}

TEST_F(RunLoopTest, ATimerThatFallsDueDuringAPassFiresInIt)
{
    const KyRunLoopObserverContext context = { .info = this };
    // The pass begins at 0, when the timer due at 1 is not due. This observer delays the entry
    // until 2, so the pass must look at the time after telling its observers, not before.
    const auto slow = Adopted(KyRunLoopObserverCreate(
        nullptr, kKyRunLoopEntry, true, 0, [](KyRunLoopObserverRef, KyRunLoopActivity, void*) { DelaySeconds(2); },
        &context));
    Observe(slow, kKyRunLoopDefaultMode);
    AddTimer(1, 0, [&](auto) { Log("fired"); });
    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
    EXPECT_EQ(fLog, "fired@2 ");
}

TEST_F(RunLoopTest, RunsNestAndStoppingAModeLeavesTheOthersRunning)
{
    const KyStringRef inner = KYSTR("inner");
    // As a common mode, the inner one also serves the timer below and the placeholder source, so
    // the nested run has something to wait for.
    KyRunLoopAddCommonMode(fLoop, inner);
    // Fires at 1 and runs the inner mode until 5. Its further firings, due from 2 on, must not
    // enter the callback again while it is still running, so "enter" is logged once.
    AddTimer(
        1, 1,
        [&](auto) {
            Log("enter");
            EXPECT_EQ(RunFor(4, inner), kKyRunLoopRunTimedOut);
        },
        kKyRunLoopCommonModes);
    // Fires at 2 inside the nested run but stops the default mode. The inner run still lasts its
    // full 4 seconds, and the outer one ends as soon as control returns to it, at 5.
    AddTimer(
        2, 0, [&](auto) { _KyRunLoopStopMode(fLoop, kKyRunLoopDefaultMode); }, inner);
    EXPECT_EQ(RunFor(FLT_MAX), kKyRunLoopRunStopped);
    Log("end");
    EXPECT_EQ(fLog, "enter@1 end@5 ");
}

TEST_F(RunLoopTest, ASignalSentJustBeforeTheWaitIsNotLost)
{
    static std::vector<KyRunLoopActivity> sSeen;
    sSeen.clear();
    const KyRunLoopObserverContext context = { .info = fSource.Get() };
    const auto observer = Adopted(KyRunLoopObserverCreate(
        nullptr, kKyRunLoopEntry | kKyRunLoopBeforeWaiting | kKyRunLoopExit, true, 0,
        [](KyRunLoopObserverRef, KyRunLoopActivity inActivity, void* inSource) {
            sSeen.push_back(inActivity);
            // The signal is sent after the loop has looked for work and just before it sleeps, so
            // it must look once more. Otherwise this run would stall, and its result would not be
            // a handled source.
            if (inActivity == kKyRunLoopBeforeWaiting)
                KyRunLoopSourceSignal(static_cast<KyRunLoopSourceRef>(inSource));
        },
        &context));
    Observe(observer, kKyRunLoopCommonModes);
    EXPECT_EQ(RunFor(FLT_MAX), kKyRunLoopRunHandledSource);
    // A single entry for waiting shows that the run ended without going round a second time.
    EXPECT_EQ(sSeen, (std::vector<KyRunLoopActivity> { kKyRunLoopEntry, kKyRunLoopBeforeWaiting, kKyRunLoopExit }));
}

TEST_F(RunLoopTest, EachSignalledSourceIsHandledOnceInTurn)
{
    static std::string sLog;
    sLog.clear();
    const auto log = [](void* inLetter) { sLog += *static_cast<const char*>(inLetter); };
    static constexpr char kLetters[] = "ab";
    std::vector<Ref<KyRunLoopSourceRef>> sources;
    // The view leaves out the terminating zero, and the references point into the static array, so
    // the addresses given to the sources stay valid.
    for (const char& letter : std::string_view(kLetters)) {
        const KyRunLoopSourceContext context = { .info = const_cast<char*>(&letter), .perform = log };
        Add(sources.emplace_back(Adopted(KyRunLoopSourceCreate(nullptr, 0, &context))), kKyRunLoopDefaultMode);
    }
    KyRunLoopSourceSignal(sources[0]);
    KyRunLoopSourceSignal(sources[1]);
    // The first source is still waiting from its earlier signal, so this one adds nothing: two
    // runs handle one source each, and the third times out.
    KyRunLoopSourceSignal(sources[0]);
    EXPECT_EQ(RunFor(0), kKyRunLoopRunHandledSource);
    EXPECT_EQ(RunFor(0), kKyRunLoopRunHandledSource);
    EXPECT_EQ(RunFor(0), kKyRunLoopRunTimedOut);
    KyRunLoopSourceSignal(sources[1]);
    EXPECT_EQ(RunFor(0), kKyRunLoopRunHandledSource);
    EXPECT_EQ(sLog, "abb");
}

// More sources than a loop's word has bits for, one of them signalled before it had a loop.
TEST_F(RunLoopTest, EachOfManySourcesIsHandledOnceHoweverOftenSignalled)
{
    constexpr int kSources = 100;
    std::vector<int> performed(kSources);
    std::vector<Ref<KyRunLoopSourceRef>> sources;
    // The vector has its full size already, so the address of each count stays valid for its
    // source.
    for (int& count : performed) {
        const KyRunLoopSourceContext context = { .info = &count,
            .perform = [](void* ioCount) { ++*static_cast<int*>(ioCount); } };
        sources.push_back(Adopted(KyRunLoopSourceCreate(nullptr, 0, &context)));
    }
    KyRunLoopSourceSignal(sources.front());
    for (const auto& source : sources)
        Add(source, kKyRunLoopDefaultMode);
    // The first source is signalled three times in all and the others twice, in the reverse of the
    // order they were added in. Signals do not add up, so 100 runs handle them all.
    for (int round = 0; round < 2; ++round) {
        for (const auto& source : sources | std::views::reverse)
            KyRunLoopSourceSignal(source);
    }
    int handled = 0;
    // Each run handles one source, and the first that times out shows that none is left.
    while (RunFor(0) == kKyRunLoopRunHandledSource)
        ++handled;
    EXPECT_EQ(handled, kSources);
    EXPECT_EQ(std::ranges::count(performed, 1), kSources);
}

TEST_F(RunLoopTest, ScriptedActionsRunInWaitsAndAWaitWithNothingToComeStalls)
{
    const auto signal = [](void* inSource) { KyRunLoopSourceSignal(static_cast<KyRunLoopSourceRef>(inSource)); };
    // Ticks are compared as well, to show that they follow the same simulated time: the run takes
    // 3 seconds, however long it really lasts.
    const UInt32 ticks = TickCount();
    SimulatedClockSchedule(SimulatedClockPeek() + 3, signal, fSource);
    SimulatedClockSchedule(SimulatedClockPeek() + 3.5, signal, fSource);
    EXPECT_EQ(RunFor(FLT_MAX), kKyRunLoopRunHandledSource);
    EXPECT_EQ(TickCount() - ticks, 3 * kTicksPerSecond);
    // Moves the clock from 3 to 4, past the action scheduled for 3.5. That action runs within the
    // delay, so the run of no length that follows finds its signal.
    Delay(kTicksPerSecond, nullptr);
    EXPECT_EQ(RunFor(0), kKyRunLoopRunHandledSource);

    // Nothing is scheduled and no timer is set, so this wait stalls at once and takes no simulated
    // time.
    EXPECT_EQ(RunFor(FLT_MAX), kKyRunLoopRunStopped);
    // A timer that repeats without ending the run must not keep it alive for ever: the second
    // stall comes after kPatience seconds, which puts the clock near 104.
    AddTimer(0, 0.5, [](auto) {});
    EXPECT_EQ(RunFor(FLT_MAX), kKyRunLoopRunStopped);
    EXPECT_EQ(fStalls, 2);
    EXPECT_NEAR(KyAbsoluteTimeGetCurrent() - fStart, 4 + kPatience, 1);
}

TEST_F(RunLoopTest, APortDeliversItsMessagesInOrderAndLetsGoWhenInvalid)
{
    const KyKernelPortContext context = { .info = &fLog };
    const auto port = Adopted(KyKernelPortCreate(
        nullptr,
        [](KyKernelPortRef, void* inMessage, KyIndex inSize, void* ioLog) {
            static_cast<std::string*>(ioLog)->append(static_cast<char*>(inMessage), inSize);
        },
        &context, nullptr));
    // Sent before the port has a source in the loop, so the message must be kept until one is
    // added.
    KernelPortSend(KyKernelPortGetPort(port), "ab", 2);
    Add(Adopted(KyKernelPortCreateRunLoopSource(nullptr, port, 0)), kKyRunLoopCommonModes);
    KernelPortSend(KyKernelPortGetPort(port), "c", 1);
    // The bar marks the end of a run, so the log shows that each run delivers one message and does
    // not join the two.
    while (RunFor(1) == kKyRunLoopRunHandledSource)
        fLog += '|';
    EXPECT_EQ(fLog, "ab|c|");
    KyKernelPortInvalidate(port);
    // A count of 1 is the reference held by this test: the invalid port is no longer kept by its
    // source.
    EXPECT_EQ(KyGetRetainCount(port), 1);
    EXPECT_FALSE(KernelPortSend(0, "", 0));
}

TEST_F(RunLoopTest, APortTellsOfItsEndOnceAndAtOnceToALateListener)
{
    const KyKernelPortContext context = { .info = &fLog };
    const auto port = Adopted(KyKernelPortCreate(nullptr, nullptr, &context, nullptr));
    const KyKernelPortInvalidationCallBack note = [](KyKernelPortRef, void* ioLog) {
        *static_cast<std::string*>(ioLog) += "ended ";
    };
    KyKernelPortSetInvalidationCallBack(port, note);
    EXPECT_TRUE(KyKernelPortIsValid(port));
    EXPECT_EQ(fLog, "");
    KyKernelPortInvalidate(port);
    // A second invalidation must not call the listener again.
    KyKernelPortInvalidate(port);
    EXPECT_FALSE(KyKernelPortIsValid(port));
    EXPECT_EQ(fLog, "ended ");
    // This listener comes after the end, which it could otherwise never learn of, so it is called
    // while it is being set.
    KyKernelPortSetInvalidationCallBack(port, note);
    EXPECT_EQ(fLog, "ended ended ");
}

TEST_F(RunLoopTest, ADescriptorSourceIsHandledOnlyWhileReadable)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const KyRunLoopSourceContext context = { .info = ends, .perform = [](void* inEnds) {
                                                char byte;
                                                EXPECT_EQ(read(*static_cast<int*>(inEnds), &byte, 1), 1);
                                            } };
    const auto source = Adopted(KyRunLoopSourceCreateWithFileDescriptor(nullptr, 0, ends[0], &context));
    Add(source, kKyRunLoopDefaultMode);
    // Two bytes are written and the callback reads one at a time, so the descriptor is still
    // readable in the second run. The third finds the pipe empty and waits out its second.
    ASSERT_EQ(write(ends[1], "xy", 2), 2);
    EXPECT_EQ(RunFor(FLT_MAX), kKyRunLoopRunHandledSource);
    EXPECT_EQ(RunFor(0), kKyRunLoopRunHandledSource);
    EXPECT_EQ(RunFor(1), kKyRunLoopRunTimedOut);
    KyRunLoopSourceInvalidate(source);
    close(ends[0]);
    close(ends[1]);
}

TEST_F(RunLoopPassTest, APassThatLeavesDescriptorsCallsAllElseThatAPassCalls)
{
    if (RanOnTheSimulatedClock())
        return;
    static std::string sLog;
    const auto log = [](void* inLetter) { sLog += *static_cast<const char*>(inLetter); };
    const auto observer = Adopted(KyRunLoopObserverCreate(
        nullptr, kKyRunLoopAllActivities, true, 0,
        [](KyRunLoopObserverRef, KyRunLoopActivity inActivity, void*) {
            constexpr std::pair<KyRunLoopActivity, char> kLetters[] = { { kKyRunLoopEntry, 'E' },
                { kKyRunLoopBeforeTimers, 'T' }, { kKyRunLoopBeforeSources, 'S' }, { kKyRunLoopBeforeWaiting, 'W' },
                { kKyRunLoopAfterWaiting, 'A' }, { kKyRunLoopExit, 'X' } };
            sLog += std::ranges::find(kLetters, inActivity, &std::pair<KyRunLoopActivity, char>::first)->second;
        },
        nullptr));
    Observe(observer, kKyRunLoopDefaultMode);

    static constexpr char kSignalled = 's';
    const KyRunLoopSourceContext signalled = { .info = const_cast<char*>(&kSignalled), .perform = log };
    const auto source = Adopted(KyRunLoopSourceCreate(nullptr, 0, &signalled));
    Add(source, kKyRunLoopDefaultMode);
    KyRunLoopSourceSignal(source);

    static constexpr char kFired = 't';
    const KyRunLoopTimerContext timer = { .info = const_cast<char*>(&kFired) };
    // Due a second ago, so the first pass fires it, and with no interval it does not fire in later
    // ones.
    const auto due = Adopted(KyRunLoopTimerCreate(
        nullptr, KyAbsoluteTimeGetCurrent() - 1, 0, 0, 0,
        [](KyRunLoopTimerRef, void* inLetter) { sLog += *static_cast<const char*>(inLetter); }, &timer));
    Add(due, kKyRunLoopDefaultMode);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    static constexpr char kRead = 'd';
    const KyRunLoopSourceContext readable = { .info = const_cast<char*>(&kRead), .perform = log };
    Add(Adopted(KyRunLoopSourceCreateWithFileDescriptor(nullptr, 0, ends[0], &readable)), kKyRunLoopDefaultMode);
    ASSERT_EQ(write(ends[1], "x", 1), 1);

    // Each letter stands for one call: entry, before timers, before sources, the signalled source,
    // the timer, exit. There is no "d", because this kind of pass leaves descriptors alone, and no
    // "W" or "A", because it does not wait.
    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunHandledSource);
    EXPECT_EQ(std::exchange(sLog, {}), "ETSstX");
    // The pipe is still readable, yet the pass reports a time-out. It is made all the same, since
    // the observer asks to be told.
    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
    EXPECT_EQ(std::exchange(sLog, {}), "ETSX");
    EXPECT_EQ(_KyRunLoopRunPendingInMode(KYSTR("empty")), kKyRunLoopRunFinished);
    // An ordinary run of no length does look at descriptors, so the byte left waiting is noticed
    // here.
    EXPECT_EQ(KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true), kKyRunLoopRunHandledSource);
    EXPECT_EQ(std::exchange(sLog, {}), "ETSdX");
    close(ends[0]);
    close(ends[1]);
}

// A source first held by one loop keeps its signal where that loop looks; once another loop holds it, that loop finds
// the signal too, and only one of them handles it.
TEST_F(RunLoopPassTest, ASignalFollowsItsSourceIntoAnotherThreadsLoop)
{
    std::atomic<int> performed = 0;
    const KyRunLoopSourceContext context = { .info = &performed,
        .perform = [](void* ioCount) { ++*static_cast<std::atomic<int>*>(ioCount); } };
    const auto source = Adopted(KyRunLoopSourceCreate(nullptr, 0, &context));
    Add(source, kKyRunLoopDefaultMode);
    KyRunLoopSourceSignal(source);
    std::thread other([&] {
        // The source was signalled while only the first loop held it, and this loop must find that
        // signal without a new one.
        KyRunLoopAddSource(KyRunLoopGetCurrent(), source, kKyRunLoopDefaultMode);
        EXPECT_EQ(KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true), kKyRunLoopRunHandledSource);
        // Taken out again so that the later signal concerns the first loop alone.
        KyRunLoopRemoveSource(KyRunLoopGetCurrent(), source, kKyRunLoopDefaultMode);
    });
    other.join();
    EXPECT_EQ(performed, 1);
    // The other loop has taken the signal, so the first one must find nothing even though it held
    // the source all along.
    EXPECT_EQ(KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true), kKyRunLoopRunTimedOut);
    KyRunLoopSourceSignal(source);
    EXPECT_EQ(KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true), kKyRunLoopRunHandledSource);
    EXPECT_EQ(performed, 2);
}

// A source with nothing to perform is handled as any other, once a signal, and only in the modes that hold it.
TEST_F(RunLoopPassTest, ASourceWithNothingToPerformIsHandledOnceInTheModesThatHoldIt)
{
    if (RanOnTheSimulatedClock())
        return;
    static int sPerformed = 0;
    const KyRunLoopSourceContext performs = { .perform = [](void*) { ++sPerformed; } };
    const auto performing = Adopted(KyRunLoopSourceCreate(nullptr, 0, &performs));
    // The lower order places this source ahead of the one that performs, so a pass meets it first
    // when both are signalled.
    const auto signalOnly = Adopted(KyRunLoopSourceCreate(nullptr, -1, nullptr));
    Add(performing, kKyRunLoopDefaultMode);
    Add(signalOnly, kKyRunLoopDefaultMode);
    const auto pass = [] { return KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true); };

    // The first round finds the mode changed since; the second goes by what the first found.
    for (int round = 0; round < 2; ++round) {
        KyRunLoopSourceSignal(signalOnly);
        EXPECT_EQ(pass(), kKyRunLoopRunHandledSource);
        EXPECT_EQ(pass(), kKyRunLoopRunTimedOut) << "its signal is taken";
        KyRunLoopSourceSignal(signalOnly);
        KyRunLoopSourceSignal(performing);
        // One pass takes both signals: the source without a callback must not use up the pass and
        // put off the one that has something to perform. The pass after it therefore times out.
        EXPECT_EQ(pass(), kKyRunLoopRunHandledSource);
        EXPECT_EQ(sPerformed, round + 1) << "a source to perform, signalled beside it";
        EXPECT_EQ(pass(), kKyRunLoopRunTimedOut);
    }
    KyRunLoopRemoveSource(fLoop, signalOnly, kKyRunLoopDefaultMode);
    for (int round = 0; round < 2; ++round) {
        KyRunLoopSourceSignal(signalOnly);
        // A signal sent to a source outside the mode must not count as handled, neither right
        // after the removal nor once the loop has looked at the changed mode.
        EXPECT_EQ(pass(), kKyRunLoopRunTimedOut) << "a source that the mode no longer holds";
    }
}

TEST_F(RunLoopPassTest, APendingPassIsLeftOutOnlyWhenItWouldCallNothing)
{
    if (RanOnTheSimulatedClock())
        return;
    static int sCalls = 0;
    // Asks only to be told before a wait. A pending pass does not wait, so this observer is no
    // reason to make one, and the count stays 0.
    const auto observer = Adopted(KyRunLoopObserverCreate(
        nullptr, kKyRunLoopBeforeWaiting, true, 0, [](KyRunLoopObserverRef, KyRunLoopActivity, void*) { ++sCalls; },
        nullptr));
    Observe(observer, kKyRunLoopDefaultMode);
    AddPlaceholder();
    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
    EXPECT_EQ(sCalls, 0);

    const auto due = Adopted(KyRunLoopTimerCreate(
        nullptr, KyAbsoluteTimeGetCurrent(), 0, 0, 0, [](KyRunLoopTimerRef, void*) { ++sCalls; }, nullptr));
    Add(due, kKyRunLoopDefaultMode);
    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
    EXPECT_EQ(sCalls, 1);
    KyRunLoopSourceSignal(fSource);
    // The signalled source has nothing to perform, so the pass calls nothing and yet must report a
    // handled source and take its signal.
    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunHandledSource);
    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
    EXPECT_EQ(sCalls, 1);
}

TEST_F(RunLoopPassTest, APendingPassIsLeftOutWhileTheObserversItWouldCallHaveNothingToDo)
{
    if (RanOnTheSimulatedClock())
        return;
    static bool sIdle = true;
    static int sCalls = 0;
    const auto count = [](KyRunLoopObserverRef, KyRunLoopActivity, void*) { ++sCalls; };
    const auto observer = Adopted(KyRunLoopObserverCreate(nullptr, kKyRunLoopEntry, true, 0, count, nullptr));
    // The test answers for the observer: true says that calling it now would do nothing, so a pass
    // may be left out on its account.
    _KyRunLoopObserverSetIdleTest(observer, [](void*, KyRunLoopPassClock*) -> Boolean { return sIdle; });
    Observe(observer, kKyRunLoopDefaultMode);
    AddPlaceholder();

    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
    EXPECT_EQ(sCalls, 0) << "idle";
    sIdle = false;
    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
    EXPECT_EQ(sCalls, 1) << "busy";
    sIdle = true;
    // The first look finds the mode changed since; the second goes by what the first found.
    for (int look = 0; look < 2; ++look) {
        KyRunLoopSourceSignal(fSource);
        EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunHandledSource);
        EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut) << "its signal is taken";
        EXPECT_EQ(sCalls, 1) << "idle, with a source signalled that has nothing to perform";
    }
    static int sPerformed = 0;
    // A source with a callback forces a real pass, and a real pass tells its observers even when
    // they are idle. The count therefore goes from 1 to 2 and then to 3.
    const KyRunLoopSourceContext performs = { .perform = [](void*) { ++sPerformed; } };
    const auto source = Adopted(KyRunLoopSourceCreate(nullptr, 0, &performs));
    Add(source, kKyRunLoopDefaultMode);
    for (int look = 0; look < 2; ++look) {
        KyRunLoopSourceSignal(source);
        EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunHandledSource);
        EXPECT_EQ(sPerformed, look + 1);
        EXPECT_EQ(sCalls, look + 2) << "idle, in a pass made for a source to perform";
    }

    const auto once = Adopted(KyRunLoopObserverCreate(nullptr, kKyRunLoopEntry, false, 0, count, nullptr));
    _KyRunLoopObserverSetIdleTest(once, [](void*, KyRunLoopPassClock*) -> Boolean { return true; });
    Observe(once, kKyRunLoopDefaultMode);
    // The observer that does not repeat forces this pass although its test says idle. Both
    // observers are called in it, which takes the count from 3 to 5.
    EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
    EXPECT_EQ(sCalls, 5) << "an observer that does not repeat ends when called, so it is never idle";
}

// A later look takes what an earlier one found in the mode for as long as nothing that it holds, carries or asks
// changes.
TEST_F(RunLoopPassTest, APendingPassIsLeftOutOnlyWhileWhatTheModeAsksStaysAsItWas)
{
    if (RanOnTheSimulatedClock())
        return;
    static int sAsked = 0;
    static int sCalls = 0;
    const auto count = [](KyRunLoopObserverRef, KyRunLoopActivity, void*) { ++sCalls; };
    // The count is not zero once it has been raised, so this reports idle and records at the same
    // time that it was asked.
    const auto idle = [](void*, KyRunLoopPassClock*) -> Boolean { return ++sAsked != 0; };
    const auto busy = [](void*, KyRunLoopPassClock*) -> Boolean { return false; };
    const auto observer = Adopted(KyRunLoopObserverCreate(nullptr, kKyRunLoopEntry, true, 0, count, nullptr));
    _KyRunLoopObserverSetIdleTest(observer, idle);
    Observe(observer, kKyRunLoopDefaultMode);
    AddPlaceholder();
    const auto pass = [&] {
        EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
        return sCalls;
    };

    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(sAsked, 2) << "the test is asked on every look";
    _KyRunLoopObserverSetIdleTest(observer, busy);
    EXPECT_EQ(pass(), 1) << "a test that was set since";
    _KyRunLoopObserverSetIdleTest(observer, idle);
    EXPECT_EQ(pass(), 1);

    const KyStringRef carried = KYSTR("carried by the default mode");
    Observe(Adopted(KyRunLoopObserverCreate(nullptr, kKyRunLoopEntry, true, 0, count, nullptr)), carried);
    _KyRunLoopAddModeToMode(fLoop, carried, kKyRunLoopDefaultMode);
    // The pass is made for the carried observer and tells the first one too, so the count rises by
    // 2, from 1 to 3.
    EXPECT_EQ(pass(), 3) << "an observer without a test in a mode carried since";
    _KyRunLoopRemoveModeFromMode(fLoop, carried, kKyRunLoopDefaultMode);
    EXPECT_EQ(pass(), 3);

    Observe(Adopted(KyRunLoopObserverCreate(nullptr, kKyRunLoopEntry, true, 0, count, nullptr)), kKyRunLoopDefaultMode);
    EXPECT_EQ(pass(), 5) << "an observer without a test added since";
    // The last one in the list is the observer without a test that was just added. With both gone
    // from the mode, nothing is left to call or to ask.
    KyRunLoopObserverInvalidate(fObservers.back());
    sAsked = 0;
    KyRunLoopObserverInvalidate(observer);
    EXPECT_EQ(pass(), 5);
    EXPECT_EQ(sAsked, 0) << "the test of an observer that has gone";
}

TEST_F(RunLoopPassTest, TheIdleTestsOfAPendingPassShareOneReadingOfTheClockTakenDuringTheCall)
{
    if (RanOnTheSimulatedClock())
        return;
    static std::vector<UInt64> sReadings;
    // Each of the two observers reads the clock twice, so a pass records four readings, and they
    // must all be the same.
    const auto read = [](void*, KyRunLoopPassClock* ioClock) -> Boolean {
        sReadings.push_back(_KyRunLoopPassClockRead(ioClock));
        sReadings.push_back(_KyRunLoopPassClockRead(ioClock));
        return true;
    };
    for (int index = 0; index < 2; ++index) {
        const auto observer = Adopted(KyRunLoopObserverCreate(
            nullptr, kKyRunLoopEntry, true, 0, [](KyRunLoopObserverRef, KyRunLoopActivity, void*) {}, nullptr));
        _KyRunLoopObserverSetIdleTest(observer, read);
        Observe(observer, kKyRunLoopDefaultMode);
    }
    // An hour away, so the mode holds a timer that does not fall due during the test.
    const auto later = Adopted(KyRunLoopTimerCreate(
        nullptr, KyAbsoluteTimeGetCurrent() + 3600, 0, 0, 0, [](KyRunLoopTimerRef, void*) {}, nullptr));
    Add(later, kKyRunLoopDefaultMode);

    for (int pass = 0; pass < 2; ++pass) {
        sReadings.clear();
        const UInt64 before = KernelAbsoluteTime();
        EXPECT_EQ(_KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode), kKyRunLoopRunTimedOut);
        const UInt64 after = KernelAbsoluteTime();
        ASSERT_EQ(sReadings.size(), 4u);
        EXPECT_EQ(std::ranges::count(sReadings, sReadings.front()), 4) << "one reading for every test of the pass";
        // Equal readings alone could come from an earlier pass. The bounds taken right before and
        // after the call show that the clock was read within it.
        EXPECT_GE(sReadings.front(), before);
        EXPECT_LE(sReadings.front(), after);
    }
}

TEST_F(RunLoopPassTest, ARunThatMayWaitLeavesOutTheObserversOfANotificationWhileTheyHaveNothingToDo)
{
    if (RanOnTheSimulatedClock())
        return;
    static bool sIdle = true;
    static int sCalls = 0;
    const auto count = [](KyRunLoopObserverRef, KyRunLoopActivity, void*) { ++sCalls; };
    const auto observer = Adopted(KyRunLoopObserverCreate(nullptr, kKyRunLoopEntry, true, 0, count, nullptr));
    _KyRunLoopObserverSetIdleTest(observer, [](void*, KyRunLoopPassClock*) -> Boolean { return sIdle; });
    Observe(observer, kKyRunLoopDefaultMode);
    AddPlaceholder();
    // The signal ends the run at once, before it would wait.
    const auto run = [&](KyTimeInterval inSeconds) {
        KyRunLoopSourceSignal(fSource);
        EXPECT_EQ(KyRunLoopRunInMode(kKyRunLoopDefaultMode, inSeconds, true), kKyRunLoopRunHandledSource);
    };
    constexpr KyTimeInterval kMayWait = 60;
    run(kMayWait);
    EXPECT_EQ(sCalls, 1) << "the first notification finds out what the mode's observers are";
    run(kMayWait);
    EXPECT_EQ(sCalls, 1) << "idle";
    sIdle = false;
    run(kMayWait);
    EXPECT_EQ(sCalls, 2) << "busy";
    sIdle = true;
    // With no time to wait, the run makes a plain pass, so the idle observer is called and the
    // count reaches 3.
    run(0);
    EXPECT_EQ(sCalls, 3) << "a pass that does not wait calls it whatever its test says";

    const auto other = Adopted(KyRunLoopObserverCreate(nullptr, kKyRunLoopEntry, true, 0, count, nullptr));
    Observe(other, kKyRunLoopDefaultMode);
    run(kMayWait);
    run(kMayWait);
    // Two runs call two observers each, which adds 4 to the 3 before. One observer without a test
    // is enough for the idle one to be called along with it.
    EXPECT_EQ(sCalls, 7) << "with an observer that has no test, both are called";
}

// The window layer's idle test looks at what its own lock guards, and its input thread sends the loop a message while
// it holds that lock: the test must not be asked while the loop's lock is held, or the two wait for each other.
TEST_F(RunLoopThreadTest, AnIdleTestMayWaitForAThreadThatSendsTheLoopAMessageUnderItsLock)
{
    if (RanOnTheSimulatedClock())
        return;
    // Limits how long the idle test tries for the lock, so two threads that wait for each other
    // give a failed check instead of a test that hangs.
    static constexpr std::chrono::seconds kPatience { 2 };
    // The two flags fix the order: the idle test says that it was asked, the sender then takes the
    // lock and says so, and only after that does the idle test try for the lock.
    struct Guarded {
        std::mutex lock;
        std::atomic<bool> asked = false;
        std::atomic<bool> senderHoldsLock = false;
        bool gotLock = false;
    } guarded;
    const KyRunLoopObserverContext context = { .info = &guarded };
    const auto observer = Adopted(KyRunLoopObserverCreate(
        nullptr, kKyRunLoopEntry, true, 0, [](KyRunLoopObserverRef, KyRunLoopActivity, void*) {}, &context));
    _KyRunLoopObserverSetIdleTest(observer, [](void* ioGuarded, KyRunLoopPassClock*) -> Boolean {
        auto& guarded = *static_cast<Guarded*>(ioGuarded);
        guarded.asked = true;
        guarded.asked.notify_one();
        guarded.senderHoldsLock.wait(false);
        const auto end = std::chrono::steady_clock::now() + kPatience;
        // Tries again and again instead of blocking, because a blocking lock could not give up. If
        // the loop held its own lock here, the sender would be stuck in its send and would not
        // release this one before the time is over.
        while (!(guarded.gotLock = guarded.lock.try_lock()) && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        if (guarded.gotLock)
            guarded.lock.unlock();
        return true;
    });
    Observe(observer, kKyRunLoopDefaultMode);
    const auto port = Adopted(KyKernelPortCreate(
        nullptr, [](KyKernelPortRef, void*, KyIndex, void*) {}, nullptr, nullptr));
    Add(Adopted(KyKernelPortCreateRunLoopSource(nullptr, port, 0)), kKyRunLoopDefaultMode);

    std::thread sender([&] {
        guarded.asked.wait(false);
        // Held until the thread's function returns, so the message is sent under the lock, which
        // is the situation that the test is about.
        const std::lock_guard lock(guarded.lock);
        guarded.senderHoldsLock = true;
        guarded.senderHoldsLock.notify_one();
        KernelPortSend(KyKernelPortGetPort(port), "m", 1);
    });
    _KyRunLoopRunPendingInMode(kKyRunLoopDefaultMode);
    sender.join();
    EXPECT_TRUE(guarded.gotLock);
    // The pending pass did not have to deliver the message, so an ordinary run takes it here and
    // shows that it was not lost.
    EXPECT_EQ(KyRunLoopRunInMode(kKyRunLoopDefaultMode, 1, true), kKyRunLoopRunHandledSource) << "the message";
    KyKernelPortInvalidate(port);
}

TEST_F(RunLoopThreadTest, NoWakeUpFromAnotherThreadIsLost)
{
    if (RanOnTheSimulatedClock())
        return;
    // Each side goes on only after the other has answered, so a single lost wake-up in these
    // rounds would stop both.
    HandOver(2000);
}

// The loop looks out for the next hand-over before it sleeps; a thread that shares its processor must get to run
// meanwhile, or every round costs a sleep and a wake-up. Now and then the loop sleeps all the same, so that the system
// may give the two processors of their own as it wakes it.
TEST_F(RunLoopThreadTest, WorkHandedOverOnTheSameProcessorIsTakenWithoutSleeping)
{
    if (RanOnTheSimulatedClock())
        return;
    constexpr int kRounds = 1000;
    constexpr int kRoundsPerSleepAtLeast = 100;
    // Comes before HandOver, which starts its thread later and so on the same processor.
    const auto restore = OnOneProcessor();
    const long waitsBefore = Waits();
    HandOver(kRounds);
    // Sleeping in every round would give about 1,000 waits, and the look-out must keep them below
    // 500. The next check asks for at least 10, one in 100 rounds.
    EXPECT_LT(Waits() - waitsBefore, kRounds / 2);
    EXPECT_GE(Waits() - waitsBefore, kRounds / kRoundsPerSleepAtLeast);
}

// The look-out takes work handed over from another processor too, for which it does not yield between its pauses.
TEST_F(RunLoopThreadTest, WorkHandedOverFromAnotherProcessorIsTakenWithoutSleeping)
{
    if (RanOnTheSimulatedClock())
        return;
    constexpr int kRounds = 1000;
    // Taken before this thread is bound to one processor, while its set still holds the others.
    const cpu_set_t others = OtherProcessors();
    if (CPU_COUNT(&others) == 0)
        GTEST_SKIP() << "one processor";
    const auto restore = OnOneProcessor();
    const long waitsBefore = Waits();
    HandOverAsTheLoopWaits(kRounds, others);
    EXPECT_LT(Waits() - waitsBefore, kRounds / 2);
}

// A loop that hand-overs keep from sleeping still reads its file descriptors now and then.
TEST_F(RunLoopThreadTest, AStreamOfHandOversKeepsNoDescriptorWaiting)
{
    if (RanOnTheSimulatedClock())
        return;
    const ReadablePipe readable;
    // The byte is already in the pipe, so the source is ready from the first round, and the loop
    // has 200 rounds in which to look at it.
    Add(readable.Source(), kKyRunLoopDefaultMode);
    {
        const auto restore = OnOneProcessor();
        HandOver(200);
    }
    EXPECT_TRUE(readable.WasRead());
}

// Nor does work that is always there before the loop would wait, such as a source that signals itself again.
TEST_F(RunLoopThreadTest, WorkThatIsAlwaysThereKeepsNoDescriptorWaiting)
{
    if (RanOnTheSimulatedClock())
        return;
    constexpr int kRuns = 200;
    const ReadablePipe readable;
    Add(readable.Source(), kKyRunLoopDefaultMode);
    // Filled in after the source has been made: the context needs the address of this variable
    // before there is a source to put in it.
    KyRunLoopSourceRef again = nullptr;
    const KyRunLoopSourceContext context = { .info = &again,
        .perform = [](void* inSource) { KyRunLoopSourceSignal(*static_cast<KyRunLoopSourceRef*>(inSource)); } };
    const auto source = Adopted(KyRunLoopSourceCreate(nullptr, 0, &context));
    again = source;
    Add(source, kKyRunLoopDefaultMode);
    // The first signal starts the chain. From then on each call signals the source again, so the
    // next run has work before it would wait.
    KyRunLoopSourceSignal(source);
    // Ends as soon as the byte has been read and gives the loop at most 200 runs to get there.
    // Each run must report a handled source, whichever of the two it was.
    for (int run = 0; run < kRuns && !readable.WasRead(); ++run)
        ASSERT_EQ(KyRunLoopRunInMode(kKyRunLoopDefaultMode, FLT_MAX, true), kKyRunLoopRunHandledSource);
    EXPECT_TRUE(readable.WasRead());
}
