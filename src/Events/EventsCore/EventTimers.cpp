// Event-loop timers and idle timers, over the run loop's timers.

#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventThread.h"
#include "Menus/Source/MenuTrackingMode.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <utility>
#include <vector>

/// Its run-loop timer holds it until that is invalidated and has left its callback.
struct OpaqueEventLoopTimerRef {
    void Retain() { ++refCount; }
    void Release()
    {
        if (--refCount == 0)
            delete this;
    }

    std::atomic<UInt32> refCount = 1;
    Ref<KyRunLoopTimerRef> kyTimer;
    EventLoopTimerUPP timerProc = nullptr;
    EventLoopIdleTimerUPP idleProc = nullptr; ///< Set in place of timerProc.
    void* timerData = nullptr;
    EventTimerInterval idleDelay = 0;
    bool isIdling = false;
    bool runsDuringActivity = false;
};

namespace {

using Timer = OpaqueEventLoopTimerRef;

constinit std::mutex sTimerListLock;

/// How many tracking loops hold the idle timers back. Like the list of those timers, it is the main thread's.
constinit UInt32 sIdleLevel = 0;

RefTable<EventLoopTimerRef, Timer>& ValidTimers()
{
    static RefTable<EventLoopTimerRef, Timer> sTimers;
    return sTimers;
}

std::vector<Timer*>& IdleTimers()
{
    static Immortal<std::vector<Timer*>> sIdleTimers;
    return *sIdleTimers;
}

Ref<Timer> FindTimer(EventLoopTimerRef inTimer)
{
    const std::lock_guard lock(sTimerListLock);
    return Retained(ValidTimers().Find(inTimer));
}

/// As FindTimer; of all who ask, only one gets it.
Ref<Timer> WithdrawTimer(EventLoopTimerRef inTimer)
{
    const std::lock_guard lock(sTimerListLock);
    Ref<Timer> timer = Retained(ValidTimers().Find(inTimer));
    if (timer != nullptr)
        ValidTimers().Remove(inTimer);
    return timer;
}

KyAbsoluteTime DateAfter(EventTimerInterval inDelay)
{
    return KyAbsoluteTimeGetCurrent() + RunLoopInterval(inDelay);
}

void Arm(Timer& ioTimer, EventTimerInterval inDelay)
{
    KyRunLoopTimerSetNextFireDate(ioTimer.kyTimer, DateAfter(inDelay));
}

void TimerFired(KyRunLoopTimerRef, void* inTimer)
{
    auto* timer = static_cast<Timer*>(inTimer);
    if (timer->idleProc == nullptr)
        return timer->timerProc(timer, timer->timerData);
    const bool wasIdling = std::exchange(timer->isIdling, true);
    timer->idleProc(timer, wasIdling ? kEventLoopIdleTimerIdling : kEventLoopIdleTimerStarted, timer->timerData);
}

/// The modes that an installer's argument stands for; nothing when it is neither a string nor an array of strings.
std::optional<std::vector<KyTypeRef>> ModesOf(KyTypeRef inMode)
{
    std::vector<KyTypeRef> modes { inMode };
    if (inMode == nullptr) {
        modes = { kKyRunLoopDefaultMode, WindowFadingRunLoopMode() };
        if (const KyStringRef tracking = _GetDefaultMenuTrackingRunLoopMode())
            modes.push_back(tracking);
    } else if (const auto array = KyCast<KyArrayRef>(inMode)) {
        modes = ValuesOfArray(array);
    }
    return std::ranges::all_of(modes, KyCast<KyStringRef>) ? std::optional(modes) : std::nullopt;
}

// It always repeats, if only after an endless interval, so that it stays valid and can be armed again.
Ref<KyRunLoopTimerRef> CreateRunLoopTimer(Timer* inTimer, EventTimerInterval inDelay, EventTimerInterval inInterval)
{
    const KyRunLoopTimerContext context {
        .info = inTimer,
        .retain = [](const void* inInfo) -> const void* {
            return Retained(static_cast<Timer*>(const_cast<void*>(inInfo))).Leak();
        },
        .release = [](const void* inInfo) { static_cast<Timer*>(const_cast<void*>(inInfo))->Release(); },
    };
    const KyTimeInterval interval = inInterval > 0 ? inInterval : kEndlessInterval;
    return Adopted(KyRunLoopTimerCreate(nullptr, DateAfter(inDelay), interval, 0, 0, TimerFired, &context));
}

OSStatus InstallEventLoopTimerInternal(EventLoopRef inEventLoop, KyTypeRef inMode, EventTimerInterval inFirstFireDelay,
    EventTimerInterval inInterval, const Ref<Timer>& inTimer, EventLoopTimerRef* outTimer)
{
    PX_REQUIRE(inEventLoop != NULL, "InvalidEventLoop", paramErr);
    // A plain timer without a procedure is refused too: its first fire would call through a null pointer.
    PX_REQUIRE_AS(inTimer->timerProc || inTimer->idleProc, "inProc != NULL", "InvalidProc", paramErr);
    const auto modes = ModesOf(inMode);
    if (!modes)
        return paramErr;

    // Both lists are made at their first use, which can fail too: before anything needs undoing.
    RefTable<EventLoopTimerRef, Timer>& validTimers = ValidTimers();
    std::vector<Timer*>& idleTimers = IdleTimers();
    inTimer->kyTimer = CreateRunLoopTimer(inTimer, inFirstFireDelay, inInterval);
    PX_REQUIRE_AS(inTimer->kyTimer != nullptr, "timer != NULL", "CantAllocTimer", memFullErr);
    // The run-loop timer holds the timer: until both are installed, a failure undoes what was done and invalidates
    // it, which lets both go. The undo runs while an exception may be leaving, so it allocates nothing.
    const EventLoopTimerRef previous = outTimer != nullptr ? *outTimer : nullptr;
    ScopeExit undo([&]() noexcept {
        {
            const std::lock_guard lock(sTimerListLock);
            validTimers.Remove(inTimer);
        }
        std::erase(idleTimers, inTimer.Get());
        KyRunLoopTimerInvalidate(inTimer->kyTimer);
        StoreIfWanted(outTimer, previous);
    });
    if (inTimer->idleProc != nullptr)
        idleTimers.push_back(inTimer);
    {
        const std::lock_guard lock(sTimerListLock);
        validTimers.Add(inTimer, inTimer);
    }
    StoreIfWanted(outTimer, inTimer);

    // Last of all, because the loop may be another thread's and fire at once.
    const KyRunLoopRef runLoop = EventLoop::From(inEventLoop)->RunLoop();
    for (const KyTypeRef mode : *modes)
        KyRunLoopAddTimer(runLoop, inTimer->kyTimer, static_cast<KyStringRef>(mode));
    // A mode that memory was too short to add it to would never fire it, and a caller waiting would wait forever.
    const auto isIn = [&](KyTypeRef inMode) {
        return KyRunLoopContainsTimer(runLoop, inTimer->kyTimer, static_cast<KyStringRef>(inMode));
    };
    if (!std::ranges::all_of(*modes, isIn))
        return memFullErr;
    undo.Dismiss();
    KyRunLoopWakeUp(runLoop);
    return noErr;
}

EventTimerInterval DelayUnlessHeldBack(EventTimerInterval inDelay)
{
    return sIdleLevel == 0 ? inDelay : kEventDurationForever;
}

Ref<Timer> FirstIdlingTimer()
{
    const auto found = std::ranges::find_if(IdleTimers(), &Timer::isIdling);
    return found != IdleTimers().end() ? Retained(*found) : nullptr;
}

}

OSStatus InstallEventLoopTimerInMode(EventLoopRef inEventLoop, KyTypeRef inMode, EventTimerInterval inFirstFireDelay,
    EventTimerInterval inInterval, EventLoopTimerUPP inProc, void* inUserData, EventLoopTimerRef* outTimer)
try {
    const Ref<Timer> timer = Adopted(new Timer { .timerProc = inProc, .timerData = inUserData });
    return InstallEventLoopTimerInternal(inEventLoop, inMode, inFirstFireDelay, inInterval, timer, outTimer);
}
PX_CATCH(memFullErr)

OSStatus InstallEventLoopTimer(EventLoopRef inEventLoop, EventTimerInterval inFirstFireDelay,
    EventTimerInterval inInterval, EventLoopTimerUPP inProc, void* inUserData, EventLoopTimerRef* outTimer)
try {
    return InstallEventLoopTimerInMode(
        inEventLoop, nullptr, inFirstFireDelay, inInterval, inProc, inUserData, outTimer);
}
PX_CATCH(memFullErr)

OSStatus InstallEventLoopIdleTimer(EventLoopRef inEventLoop, EventTimerInterval inDelay, EventTimerInterval inInterval,
    EventLoopIdleTimerUPP inProc, void* inUserData, EventLoopTimerRef* outTimer)
try {
    PX_REQUIRE(inDelay != kEventDurationForever && inDelay >= 0, "InvalidDelay", paramErr);
    const Ref<Timer> timer = Adopted(new Timer { .idleProc = inProc, .timerData = inUserData, .idleDelay = inDelay });
    return InstallEventLoopTimerInternal(
        inEventLoop, nullptr, DelayUnlessHeldBack(inDelay), inInterval, timer, outTimer);
}
PX_CATCH(memFullErr)

OSStatus InstallIdleTimer(EventLoopRef inEventLoop, EventTimerInterval inDelay, EventTimerInterval inInterval,
    EventLoopTimerUPP inProc, void* inUserData, EventLoopTimerRef* outTimer)
try {
    return InstallEventLoopTimer(inEventLoop, DelayUnlessHeldBack(inDelay), inInterval, inProc, inUserData, outTimer);
}
PX_CATCH(memFullErr)

OSStatus RemoveEventLoopTimer(EventLoopTimerRef inTimer)
try {
    const Ref<Timer> timer = WithdrawTimer(inTimer);
    PX_REQUIRE_AS(timer != nullptr, "IsTimerValid( inTimer )", "RemoveEventLoopTimer_InvalidTimer", paramErr);
    if (timer->idleProc != nullptr)
        std::erase(IdleTimers(), inTimer);
    KyRunLoopTimerInvalidate(timer->kyTimer);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef inTimer, EventTimerInterval inNextFire)
try {
    const Ref<Timer> timer = FindTimer(inTimer);
    if (timer == nullptr)
        return paramErr;
    Arm(*timer, inNextFire);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _ChangeEventLoopTimerAttributes(
    EventLoopTimerRef inTimer, OptionBits inOptionsToSet, OptionBits inOptionsToClear)
try {
    const auto isValid = [](OptionBits inOptions) { return (inOptions & ~kEventLoopTimerRunsDuringActivity) == 0; };
    const Ref<Timer> timer = FindTimer(inTimer);
    PX_REQUIRE_AS(timer != nullptr, "IsTimerValid( inTimer )", "InvalidTimer", paramErr);
    PX_REQUIRE_AS(timer->idleProc != nullptr, "inTimer->idleState != kNone", "InvalidTimer", paramErr);
    PX_REQUIRE_AS(isValid(inOptionsToSet), "valid_el_attrs( inOptionsToSet )", "BadAttributes", paramErr);
    PX_REQUIRE_AS(isValid(inOptionsToClear), "valid_el_attrs( inOptionsToClear )", "BadAttributes", paramErr);
    if (inOptionsToSet == inOptionsToClear)
        return noErr;

    // A bit that is newly set takes effect at the next reset; one that was already clear leaves the timer as it is.
    const bool wasRunningDuringActivity = std::exchange(timer->runsDuringActivity, inOptionsToSet != 0);
    if (wasRunningDuringActivity && !timer->runsDuringActivity && sIdleLevel > 0)
        Arm(*timer, kEventDurationForever);
    return noErr;
}
PX_CATCH(memFullErr)

void _IncrementUserActivityLevel()
try {
    for (Timer* timer : IdleTimers()) {
        if (!timer->runsDuringActivity)
            Arm(*timer, kEventDurationForever);
    }
    ++sIdleLevel;
}
PX_CATCH()

void _DecrementUserActivityLevel()
try {
    if (PX_CHECK(sIdleLevel > 0))
        --sIdleLevel;
    _ResetAllIdleTimers();
}
PX_CATCH()

void _ResetAllIdleTimers()
try {
    // The search starts afresh each time: a procedure may install and remove timers.
    while (const Ref<Timer> timer = FirstIdlingTimer()) {
        timer->isIdling = false;
        timer->idleProc(timer, kEventLoopIdleTimerStopped, timer->timerData);
    }
    for (Timer* timer : IdleTimers()) {
        if (sIdleLevel == 0 || timer->runsDuringActivity)
            Arm(*timer, timer->idleDelay);
    }
}
PX_CATCH()
