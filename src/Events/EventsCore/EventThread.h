// Event loops, and which loop and queue each thread has.
#pragma once

#include "Events/EventsCore/EventQueueInternal.h"

/// The event system's data of each thread, read on every post and take. Its few bytes fit the reserve that the C
/// library keeps for libraries opened late, so the offset is fixed at load and a read needs no lookup call.
#define PX_EVENT_THREAD_LOCAL thread_local __attribute__((tls_model("initial-exec")))

/// A thread's handle on its run loop.
class EventLoop {
public:
    static Ref<EventLoop> Create(KyRunLoopRef inRunLoop) { return Adopted(new EventLoop(inRunLoop)); }

    /// Null for null. The reference is not validated.
    static EventLoop* From(EventLoopRef inRef);

    void Retain() { ++fRefCount; }
    void Release();

    EventLoopRef Reference() const;
    KyRunLoopRef RunLoop() const { return fRunLoop; }
    void SetRunLoop(KyRunLoopRef inRunLoop);

    enum class Pass {
        Whole,
        /// One pass that does not wait and returns after one source, whatever the time-out and options. It leaves
        /// file descriptors for a later run, and is not made at all when it would call nothing.
        Pending,
    };

    OSStatus Run(EventTimeout inTimeout, KyStringRef inMode, OptionBits inOptions, Pass inPass = Pass::Whole);

    /// A run that does not wait and returns after one source. It mostly leaves file descriptors alone and is made
    /// only when there is something to call: a run that waits, or every so many of these, is whole.
    OSStatus RunPendingWork(KyStringRef inMode);

    void Quit();
    void KeepQuitForNextRun() { fQuitFlag = true; }
    void Print() const;

private:
    explicit EventLoop(KyRunLoopRef inRunLoop) { SetRunLoop(inRunLoop); }
    ~EventLoop();

    SInt32 RunBetweenObservers(EventTimeout inTimeout, KyStringRef inMode, OptionBits inOptions, Pass inPass);

    std::atomic<UInt32> fRefCount = 1;
    Ref<KyRunLoopRef> fRunLoop;
    Ref<KyRunLoopSourceRef> fSource;

    std::mutex fQuitLock; ///< Keeps a quit from being reported before it has stopped the run loop, and so twice.
    std::atomic<bool> fQuitFlag = false;
};

/// A wait or an interval that never ends, as the run loop takes it.
constexpr double kEndlessInterval = std::numeric_limits<float>::max();

constexpr double RunLoopInterval(EventTimeout inTimeout)
{
    return inTimeout == kEventDurationForever ? kEndlessInterval : inTimeout;
}

EventLoop& MainLoop();
EventLoop& CurrentLoop();
EventQueue& CurrentQueue();

/// Makes the queue the calling thread's, which holds it from then on and lets go of the one it had.
void SetCurrentEventQueue(EventQueueRef inQueue);

/// Makes the run loop that of the calling thread's loop, and the one that its queue wakes.
void SetCurrentRunLoop(KyRunLoopRef inRunLoop);

/// Whether an event-loop observer watches for events being sent.
bool IsEventSendingObserved();

/// Whether the calling thread's loop is the main one. It makes no loop.
bool IsOnMainLoop();
