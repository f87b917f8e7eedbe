// Running and quitting event loops.

#include "Events/EventRouting.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventThread.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/RefTable.h"
#include "Windows/Platform/DwSPlatform.h"

#include <cstdio>

KyStringRef WindowFlushRunLoopMode()
{
    return KYSTR("orvel.plexa.windows.flushmode");
}

KyStringRef WindowFadingRunLoopMode()
{
    return KYSTR("orvel.plexa.windows.windowfadingmode");
}

KyStringRef WindowTransitionRunLoopMode()
{
    return KYSTR("orvel.plexa.windows.transitionmode");
}

// The start-up is marked as under way first, because it may itself run the loop. Whichever loop runs first starts the
// event system: a program whose helper thread waits for events before the main thread does still gets its input. A
// start-up that memory was too short for is taken up again by the next run.
void CheckEventsInited()
{
    enum class Start {
        kNotYet,
        kUnderWay,
        kDone
    };
    static std::atomic<Start> sStart = Start::kNotYet;
    if (sStart.load(std::memory_order_acquire) == Start::kDone)
        return;
    if (Start expected = Start::kNotYet; sStart.compare_exchange_strong(expected, Start::kUnderWay))
        sStart.store(StartEvents() ? Start::kDone : Start::kNotYet, std::memory_order_release);
}

EventLoop* EventLoop::From(EventLoopRef inRef)
{
    return RecodeRef<EventLoop*>(inRef);
}

EventLoopRef EventLoop::Reference() const
{
    return RecodeRef<EventLoopRef>(this);
}

EventLoop::~EventLoop()
{
    KyRunLoopSourceInvalidate(fSource);
}

void EventLoop::Release()
{
    if (--fRefCount == 0)
        delete this;
}

// The source gives a run something to wait for. It also carries a quit from another thread into a run
// that had already looked at the flag but could not be stopped yet.
void EventLoop::SetRunLoop(KyRunLoopRef inRunLoop)
{
    if (inRunLoop == fRunLoop)
        return;
    if (fSource != nullptr)
        KyRunLoopSourceInvalidate(fSource);

    const auto stopIfQuit = [](void* inLoop) {
        if (const auto* loop = static_cast<EventLoop*>(inLoop); loop->fQuitFlag)
            KyRunLoopStop(loop->fRunLoop);
    };
    const KyRunLoopSourceContext context { .info = this, .perform = stopIfQuit };
    fRunLoop = Retained(inRunLoop);
    fSource = Adopted(KyRunLoopSourceCreate(nullptr, 0, &context));
    KyRunLoopAddSource(fRunLoop, fSource, kKyRunLoopCommonModes);
}

SInt32 EventLoop::RunBetweenObservers(EventTimeout inTimeout, KyStringRef inMode, OptionBits inOptions, Pass inPass)
{
    const bool flushes = (inTimeout == kEventDurationNoWait && (inOptions & kEventLoopFlushWindows) != 0)
        || (inMode != kKyRunLoopDefaultMode && KyEqual(inMode, WindowFlushRunLoopMode()));
    // Window flushing belongs to the main run loop: another thread's run in the flush mode leaves the window layer
    // alone.
    const bool touchesWindows = flushes && fRunLoop == GetMainRunLoop();

    if (KyRunLoopGetCurrent() != fRunLoop)
        _KyRunLoopSetCurrent(fRunLoop);
    _NotifyEventLoopObservers(kEventLoopObserveBeforeRun, nullptr);
    if (fQuitFlag)
        inTimeout = kEventDurationNoWait;

    const bool wasRequired = touchesWindows && SwapPlatformFlushRequired(true);
    const SInt32 result = inPass == Pass::Pending
        ? _KyRunLoopRunPendingInMode(inMode)
        : KyRunLoopRunInMode(inMode, RunLoopInterval(inTimeout), (inOptions & kEventLoopReturnAfterSource) != 0);
    if (touchesWindows)
        SwapPlatformFlushRequired(wasRequired);

    _NotifyEventLoopObservers(kEventLoopObserveAfterRun, nullptr);
    return result;
}

OSStatus EventLoop::Run(EventTimeout inTimeout, KyStringRef inMode, OptionBits inOptions, Pass inPass)
{
    CheckEventsInited();
    const SInt32 result = fQuitFlag
        ? kKyRunLoopRunStopped
        : RunBetweenObservers(inTimeout, inMode != nullptr ? inMode : kKyRunLoopDefaultMode, inOptions, inPass);

    if (result == kKyRunLoopRunStopped || fQuitFlag) {
        const std::lock_guard lock(fQuitLock);
        fQuitFlag = false;
        return eventLoopQuitErr;
    }
    return result == kKyRunLoopRunTimedOut ? eventLoopTimedOutErr : noErr;
}

OSStatus EventLoop::RunPendingWork(KyStringRef inMode)
{
    // Only a whole pass looks at file descriptors, so a long backlog of events must not put it off for ever.
    constexpr UInt32 kMostSkippedPasses = 64;
    static PX_EVENT_THREAD_LOCAL UInt32 sPasses = 0;

    const bool isDue = sPasses++ % kMostSkippedPasses == 0;
    return Run(kEventDurationNoWait, inMode, kEventLoopReturnAfterSource, isDue ? Pass::Whole : Pass::Pending);
}

void EventLoop::Quit()
{
    const std::lock_guard lock(fQuitLock);
    fQuitFlag = true;
    KyRunLoopStop(fRunLoop);
    if (KyRunLoopGetCurrent() != fRunLoop) {
        KyRunLoopSourceSignal(fSource);
        KyRunLoopWakeUp(fRunLoop);
    }
}

void EventLoop::Print() const
{
    std::fprintf(stderr, "run loop:   %lX\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(fRunLoop.Get())));
    std::fprintf(stderr, "quit flag:  %d\n", fQuitFlag.load());
    std::fprintf(stderr, "ref count:  %lu\n", static_cast<unsigned long>(fRefCount));
}

OSStatus RunCurrentEventLoopInMode(EventTimeout inTimeout, KyStringRef inMode, OptionBits inOptions)
try {
    return CurrentLoop().Run(inTimeout, inMode, inOptions);
}
PX_CATCH(memFullErr)

OSStatus RunCurrentEventLoop(EventTimeout inTimeout)
try {
    return CurrentLoop().Run(inTimeout, nullptr, kEventLoopFlushWindows);
}
PX_CATCH(memFullErr)

OSStatus BlockEventLoop(EventTimeout inTimeout)
{
    return RunCurrentEventLoop(inTimeout);
}

OSStatus RunCurrentEventLoopInSpecialMode(EventTimeout inTimeout, KyStringRef inMode)
{
    const KyRunLoopRef runLoop = GetCurrentRunLoop();
    _KyRunLoopAddModeToMode(runLoop, kKyRunLoopDefaultMode, inMode);
    const OSStatus status = RunCurrentEventLoopInMode(inTimeout, inMode, 0);
    _KyRunLoopRemoveModeFromMode(runLoop, kKyRunLoopDefaultMode, inMode);
    return status;
}

OSStatus QuitEventLoop(EventLoopRef inEventLoop)
try {
    EventLoop* loop = EventLoop::From(inEventLoop);
    PX_REQUIRE(loop != NULL, "QuitEventLoop_InvalidEventLoop", paramErr);
    loop->Quit();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus QuitEventLoopMode(EventLoopRef inEventLoop, KyStringRef inMode)
try {
    PX_REQUIRE(inEventLoop != NULL, "QuitEventLoopMode_InvalidEventLoop", paramErr);
    _KyRunLoopStopMode(EventLoop::From(inEventLoop)->RunLoop(), inMode);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus QuitEventLoopSpecialMode(EventLoopRef inEventLoop, KyStringRef inMode)
{
    return QuitEventLoopMode(inEventLoop, inMode);
}

KyRunLoopRef GetKyRunLoopFromEventLoop(EventLoopRef inEventLoop)
try {
    const EventLoop* loop = EventLoop::From(inEventLoop);
    PX_REQUIRE(loop, "InvalidEventLoop", nullptr);
    return loop->RunLoop();
}
PX_CATCH(nullptr)

OSStatus _GetRunLoopFromEventLoop(EventLoopRef inEventLoop, KyRunLoopRef* outRunLoop)
try {
    const EventLoop* loop = EventLoop::From(inEventLoop);
    PX_REQUIRE(loop, "InvalidEventLoop", paramErr);
    StoreIfWanted(outRunLoop, loop->RunLoop());
    return noErr;
}
PX_CATCH(memFullErr)

void _PrintEventLoop(EventLoopRef inEventLoop)
try {
    if (const EventLoop* loop = EventLoop::From(inEventLoop))
        loop->Print();
    else
        std::fprintf(stderr, "invalid event loop\n");
}
PX_CATCH()
