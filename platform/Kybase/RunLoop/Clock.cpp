// The real clock and the simulated one.

#include "Kybase/RunLoop/Clock.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyDate.h>
#include <Platform/Threads.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

using namespace Kybase;

namespace {

// Time comes from the kernel's boot clock or, once the simulation has started, from a counter that
// moves when it is read or when a wait carries it forward. Waits on the main thread then go
// through SimulateWaitUntil, which jumps to the wanted time or to the next scheduled action,
// whichever is sooner, and runs what is due. Other threads really sleep and afterwards bring the
// counter up to the time they waited for. One lock guards the scheduled actions and the stall
// handler, and it is released before either is called.
constexpr UInt64 kNanosecondsPerSecond = 1'000'000'000;
constexpr UInt64 kNanosecondsPerMicrosecond = 1'000;
// Limiting waits to this also keeps them convertible: 1e9 seconds are 1e18 nanoseconds, which fit
// in 64 bits.
constexpr double kEndlessWait = 1e9;
constexpr double kNever = std::numeric_limits<double>::infinity();

// More than the precision of an absolute time, so that a date that was jumped to has always passed.
constexpr UInt64 kReadingStep = 2 * kNanosecondsPerMicrosecond;
constexpr double kPollStep = 0.001;

std::atomic<bool> gIsSimulated = false;
std::atomic<UInt64> gSimulatedTime = 0;

struct Action {
    SimulatedClockAction proc;
    void* context;
};

struct Script {
    std::mutex lock;
    // Actions with the same time stay in the order in which they were scheduled.
    std::multimap<double, Action> actions;
    SimulatedClockStallProc stallProc = nullptr;
    void* stallContext = nullptr;
    double patience = kNever;
    // The time from which patience is counted: the last action taken, the last stall, the setting
    // of the handler or the start of the clock.
    double lastActivity = 0;
};

Script& TheScript()
{
    static Immortal<Script> sScript;
    return *sScript;
}

UInt64 ReadKernelClock(clockid_t inClock)
{
    timespec time;
    clock_gettime(inClock, &time);
    return time.tv_sec * kNanosecondsPerSecond + time.tv_nsec;
}

double ToSeconds(UInt64 inNanoseconds)
{
    return static_cast<double>(inNanoseconds) / kNanosecondsPerSecond;
}

// Moves the counter forward, never back. A failed exchange reloads the current value, so the loop
// also ends when another thread has gone past the target. For 2.0 seconds the target is
// 2,000,002,000 nanoseconds.
void AdvanceTo(double inTime)
{
    const UInt64 target = static_cast<UInt64>(std::max(inTime, 0.0) * kNanosecondsPerSecond) + kReadingStep;
    UInt64 now = gSimulatedTime;
    while (now < target && !gSimulatedTime.compare_exchange_weak(now, target)) { }
}

// The action is removed under the lock but run by the caller without it, so an action may itself
// schedule or cancel others.
std::optional<Action> TakeDueAction()
{
    Script& script = TheScript();
    const std::lock_guard lock(script.lock);
    const double now = SimulatedClockPeek();
    if (script.actions.empty() || script.actions.begin()->first > now)
        return std::nullopt;
    script.lastActivity = now;
    return script.actions.extract(script.actions.begin()).mapped();
}

void SleepFor(double inSeconds)
{
    timespec rest = *ToTimespec(std::min(inSeconds, kEndlessWait));
    // An interrupted sleep leaves the remaining time in the same variable, and the next round
    // sleeps only for that.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) { }
}

}

KyAbsoluteTime Kybase::StartupTime()
{
    // Computed once, so that a later change of the wall clock does not shift absolute times
    // against the boot clock.
    static const KyAbsoluteTime sTime = ToSeconds(ReadKernelClock(CLOCK_REALTIME)) - kKyAbsoluteTimeIntervalSince1970
        - ToSeconds(ReadKernelClock(CLOCK_BOOTTIME));
    return sTime;
}

KyAbsoluteTime Kybase::AbsoluteTimeAt(UInt64 inKernelTime)
{
    return StartupTime() + ToSeconds(inKernelTime);
}

double Kybase::SecondsAt(UInt64 inKernelTime)
{
    return ToSeconds(inKernelTime);
}

UInt64 Kybase::KernelTimeAfter(UInt64 inKernelTime, double inSeconds)
{
    // Negative and NaN waits both fail the comparison and count as zero.
    const double seconds = inSeconds > 0 ? std::min(inSeconds, kEndlessWait) : 0;
    return inKernelTime + static_cast<UInt64>(seconds * kNanosecondsPerSecond);
}

std::optional<timespec> Kybase::ToTimespec(double inSeconds)
{
    if (inSeconds > kEndlessWait)
        return std::nullopt;
    // Rounded up so that a wait does not end early: 0.4 nanoseconds become 1, not a wait of zero.
    const UInt64 nanoseconds = inSeconds > 0 ? std::ceil(inSeconds * kNanosecondsPerSecond) : 0;
    return timespec { static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
        static_cast<SInt32>(nanoseconds % kNanosecondsPerSecond) };
}

bool Kybase::WaitsAreSimulated()
{
    return SimulatedClockIsRunning() && IsMainThread();
}

void Kybase::RunDueActions()
{
    if (!WaitsAreSimulated())
        return;
    // Actions are taken one by one, so one that is scheduled by another and already due runs in
    // this same pass.
    while (const auto action = TakeDueAction())
        action->proc(action->context);
}

SimulatedWait Kybase::SimulateWaitUntil(double inTime)
{
    Script& script = TheScript();
    std::unique_lock lock(script.lock);
    const double now = SimulatedClockPeek();
    const double next = script.actions.empty() ? inTime : std::min(inTime, script.actions.begin()->first);
    // Only an empty script can be overdue. With a patience of 5 and the last activity at 10, that
    // is so once the time is past 15.
    const bool isOverdue = script.actions.empty() && now > script.lastActivity + script.patience;
    if (next - now > kEndlessWait || isOverdue) {
        const SimulatedClockStallProc proc = script.stallProc;
        void* const context = script.stallContext;
        // Counting starts afresh, so the handler is not called for impatience again until another
        // full span has passed.
        script.lastActivity = now;
        // The handler may schedule actions, which takes this same lock.
        lock.unlock();
        return proc == nullptr || proc(context) ? SimulatedWait::MustReallyWait : SimulatedWait::Abandoned;
    }
    lock.unlock();
    AdvanceTo(next);
    RunDueActions();
    return SimulatedWait::Jumped;
}

void Kybase::NoteWaitedUntil(double inTime)
{
    // The bound keeps an infinite time from reaching the conversion to whole nanoseconds.
    if (SimulatedClockIsRunning())
        AdvanceTo(std::min(inTime, SimulatedClockPeek() + kEndlessWait));
}

UInt64 KernelAbsoluteTime()
try {
    // Each simulated reading moves the time by two microseconds, so a loop that only watches the
    // clock still gets to its end: 500 readings make a millisecond.
    return SimulatedClockIsRunning() ? gSimulatedTime += kReadingStep : ReadKernelClock(CLOCK_BOOTTIME);
}
PX_CATCH(UInt64 {})

KernelTimebase KernelGetTimebase()
{
    return { 1, 1 };
}

UInt64 Microseconds()
try {
    return KernelAbsoluteTime() / kNanosecondsPerMicrosecond;
}
PX_CATCH(UInt64 {})

UInt32 TickCount()
try {
    // Multiplying comes first, since dividing to whole seconds first would lose the ticks within a
    // second. The result wraps around at 32 bits.
    return Microseconds() * kTicksPerSecond / (kNanosecondsPerSecond / kNanosecondsPerMicrosecond);
}
PX_CATCH(UInt32 {})

double SecondsSinceStartup()
try {
    return ToSeconds(KernelAbsoluteTime());
}
PX_CATCH(double {})

KyAbsoluteTime KyAbsoluteTimeGetCurrent()
try {
    return AbsoluteTimeAt(KernelAbsoluteTime());
}
PX_CATCH(KyAbsoluteTime {})

void DelaySeconds(double inSeconds)
try {
    const double end = SecondsSinceStartup() + inSeconds;
    if (!WaitsAreSimulated()) {
        SleepFor(inSeconds);
        NoteWaitedUntil(end);
        return;
    }
    // A jump may stop short at a scheduled action, so this repeats until the end is reached. When
    // the clock stalls, the time is carried forward without a real sleep.
    while (SimulatedClockPeek() < end) {
        if (SimulateWaitUntil(end) != SimulatedWait::Jumped)
            NoteWaitedUntil(end);
    }
}
PX_CATCH()

void Delay(UInt32 inTicks, UInt32* outFinalTicks)
try {
    DelaySeconds(static_cast<double>(inTicks) / kTicksPerSecond);
    if (outFinalTicks != nullptr)
        *outFinalTicks = TickCount();
}
PX_CATCH()

void SimulatedClockStart()
try {
    if (SimulatedClockIsRunning())
        return;
    // Starting on a whole second puts the ticks in the same places in every run.
    AdvanceTo(std::ceil(SecondsSinceStartup()));
    // Set after the counter, so that a thread that sees the simulation running does not read a
    // time from before its start.
    gIsSimulated = true;
    const std::lock_guard lock(TheScript().lock);
    TheScript().lastActivity = SimulatedClockPeek();
}
PX_CATCH()

Boolean SimulatedClockIsRunning()
try {
    return gIsSimulated.load(std::memory_order_acquire);
}
PX_CATCH(false)

double SimulatedClockPeek()
try {
    return SimulatedClockIsRunning() ? ToSeconds(gSimulatedTime) : SecondsSinceStartup();
}
PX_CATCH(double {})

void SimulatedClockSchedule(double inTime, SimulatedClockAction inAction, void* inContext)
try {
    const std::lock_guard lock(TheScript().lock);
    // A NaN key would break the ordering of the map.
    if (inAction != nullptr && !std::isnan(inTime))
        TheScript().actions.emplace(inTime, Action { inAction, inContext });
}
PX_CATCH()

void SimulatedClockCancelActions()
try {
    const std::lock_guard lock(TheScript().lock);
    TheScript().actions.clear();
}
PX_CATCH()

void SimulatedClockPoll()
try {
    if (WaitsAreSimulated())
        DelaySeconds(kPollStep);
}
PX_CATCH()

void SimulatedClockSetStallHandler(SimulatedClockStallProc inProc, void* inContext, double inPatience)
try {
    Script& script = TheScript();
    const std::lock_guard lock(script.lock);
    script.stallProc = inProc;
    script.stallContext = inContext;
    // Without a handler the patience is infinite, and the script never counts as overdue.
    script.patience = inProc != nullptr ? inPatience : kNever;
    script.lastActivity = SimulatedClockPeek();
}
PX_CATCH()
