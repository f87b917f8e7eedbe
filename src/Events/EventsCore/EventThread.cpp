// The main loop and queue, and those that other threads get on first use and lose when they end.

#include "Events/EventsCore/EventThread.h"

#include "Events/EventRouting.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <new>

namespace {

constinit std::atomic<EventQueue*> sMainQueue = nullptr;
constinit std::atomic<_JavaThreadHook> sJavaThreadHook = nullptr;

// Each holds a reference. They are plain pointers so that they can still be read while the thread ends.
constinit PX_EVENT_THREAD_LOCAL EventLoop* sThreadLoop = nullptr;
constinit PX_EVENT_THREAD_LOCAL EventQueue* sThreadQueue = nullptr;

void ReleaseThreadLoopAndQueue(void*)
{
    Adopted(std::exchange(sThreadQueue, nullptr));
    Adopted(std::exchange(sThreadLoop, nullptr));
}

// One cleanup serves both; a thread whose cleanup cannot be kept keeps neither, and the call that asked fails.
void CleanUpWhenThreadEnds()
{
    static const ThreadEndCleanup sCleanup(ReleaseThreadLoopAndQueue);
    sCleanup.Arm(&sCleanup);
}

template<typename Object>
Object& KeepForThread(Object*& ioSlot, Ref<Object> inObject)
{
    CleanUpWhenThreadEnds();
    Adopted(std::exchange(ioSlot, inObject.Leak()));
    return *ioSlot;
}

/// The calling thread's run loop, which memory may be too short to make: a loop kept without one would wake for nothing
/// ever after, so the call that asked fails, and the next makes it.
KyRunLoopRef MadeCurrentRunLoop()
{
    const KyRunLoopRef runLoop = KyRunLoopGetCurrent();
    if (runLoop == nullptr)
        throw std::bad_alloc();
    return runLoop;
}

bool SharesMainLoop()
{
    const _JavaThreadHook hook = sJavaThreadHook;
    return IsMainThread() || (hook != nullptr && hook(CurrentTaskID()));
}

EventQueue& MainQueue()
{
    if (EventQueue* queue = sMainQueue.load(std::memory_order_acquire)) [[likely]]
        return *queue;

    _EventThreadLock(kEventThreadLockMainQueue);
    const ScopeExit unlock([] { _EventThreadUnlock(kEventThreadLockMainQueue); });
    if (sMainQueue == nullptr) {
        Ref<EventQueue> queue = EventQueue::Create(GetMainRunLoop());
        queue->SetPreFlushProc(PullPendingInput);
        sMainQueue = queue.Leak();
    }
    return *sMainQueue;
}

}

EventLoop& MainLoop()
{
    static EventLoop* const sMainLoop = EventLoop::Create(TalvinCoreGetMainRunLoop()).Leak();
    return *sMainLoop;
}

EventLoop& CurrentLoop()
{
    if (sThreadLoop != nullptr) [[likely]]
        return *sThreadLoop;
    return KeepForThread(
        sThreadLoop, SharesMainLoop() ? Retained(&MainLoop()) : EventLoop::Create(MadeCurrentRunLoop()));
}

EventQueue& CurrentQueue()
{
    if (EventQueue* queue = sThreadQueue) [[likely]] {
        queue->AttachIfDetached();
        return *queue;
    }
    return KeepForThread(
        sThreadQueue, SharesMainLoop() ? Retained(&MainQueue()) : EventQueue::Create(GetCurrentRunLoop()));
}

bool IsOnMainLoop()
{
    return sThreadLoop != nullptr ? sThreadLoop == &MainLoop() : SharesMainLoop();
}

// Converting input touches windows and timers, which belong to the main thread.
void PullPendingInput()
{
    if (IsOnMainLoop() || sThreadQueue == &MainQueue())
        PullEventsFromWindowServer();
}

EventLoopRef GetMainEventLoop()
try {
    return MainLoop().Reference();
}
PX_CATCH(nullptr)

EventLoopRef GetCurrentEventLoop()
try {
    return CurrentLoop().Reference();
}
PX_CATCH(nullptr)

KyRunLoopRef GetMainRunLoop()
{
    return MainLoop().RunLoop();
}

KyRunLoopRef GetCurrentRunLoop()
{
    return CurrentLoop().RunLoop();
}

EventQueueRef GetMainEventQueue()
try {
    return MainQueue().Reference();
}
PX_CATCH(nullptr)

EventQueueRef GetMainEventQueueNoCreateThreadUnsafe()
{
    const EventQueue* queue = sMainQueue;
    return queue != nullptr ? queue->Reference() : nullptr;
}

EventQueueRef GetCurrentEventQueue()
try {
    return CurrentQueue().Reference();
}
PX_CATCH(nullptr)

void SetCurrentEventQueue(EventQueueRef inQueue)
{
    EventQueue* queue = EventQueue::From(inQueue);
    if (queue != nullptr && queue != sThreadQueue)
        KeepForThread(sThreadQueue, Retained(queue));
}

void SetCurrentRunLoop(KyRunLoopRef inRunLoop)
{
    EventLoop& loop = CurrentLoop();
    if (inRunLoop == nullptr || inRunLoop == loop.RunLoop())
        return;
    loop.SetRunLoop(inRunLoop);
    CurrentQueue().SetRunLoop(inRunLoop);
    _KyRunLoopSetCurrent(inRunLoop);
}

void _UseMainRunLoopForCurrentThread()
try {
    SetCurrentEventQueue(GetMainEventQueue());
    SetCurrentRunLoop(GetMainRunLoop());
}
PX_CATCH()

void _SetJavaThreadHook(_JavaThreadHook inHook)
{
    sJavaThreadHook = inHook;
}

_JavaThreadHook _GetJavaThreadHook()
{
    return sJavaThreadHook;
}
