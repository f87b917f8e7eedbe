// The private calls on event queues, loops, timers and input.
#pragma once

#include <Platform/Threads.h>
#include <Plexa/EventQueue.h>
#include <Plexa/EventTimers.h>

PX_BEGIN_C

/// The library's own priorities: ahead of every event, and behind every event.
enum PX_TYPED(EventPriority) {
    kEventPriorityFront = -1,
    kEventPriorityBack = -2,
};

/// Posts at any priority, waking the queue's thread only if asked to.
PLEXA_EXPORT OSStatus PostEventToQueueInternal(
    EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority, Boolean inSignalSource);

/// The first matching event that is not busy, or NULL. The caller releases it, whether it is removed or not.
PLEXA_EXPORT EventRef AcquireEventFromQueue(
    EventQueueRef inQueue, UInt32 inNumTypes, const EventTypeSpec* inList, Boolean inRemove);

enum PX_TYPED(OptionBits) {
    kEventFlushSkipPreFlush = 1 << 0, ///< Leaves the input that still waits in the window server.
    kEventFlushFirstMatchOnly = 1 << 1,
};

/// FlushEventsMatchingListFromQueue, with options.
PLEXA_EXPORT OSStatus FlushEventsMatchingListFromQueueWithOptions(
    EventQueueRef inQueue, UInt32 inNumTypes, const EventTypeSpec* inList, OptionBits inOptions);

/// A queue at its limit drops its last event for a new one that is over ten seconds later than its first.
PLEXA_EXPORT UInt32 _EventQueueGetEventLimit(EventQueueRef inQueue);
PLEXA_EXPORT OSStatus _EventQueueSetEventLimit(EventQueueRef inQueue, UInt32 inLimit);

/// The most events that the queue has held.
PLEXA_EXPORT UInt32 _GetEventQueueHighWaterMark(EventQueueRef inQueue);

enum PX_TYPED(OptionBits) {
    kEventLoopReturnAfterSource = 1 << 0,
    kEventLoopFlushWindows = 1 << 1, ///< Counts only with a time-out of 0.
};

/// As RunCurrentEventLoop, in a mode (NULL is the default one). noErr when it returns after a source.
PLEXA_EXPORT OSStatus RunCurrentEventLoopInMode(EventTimeout inTimeout, KyStringRef inMode, OptionBits inOptions);

/// Ends the run in one mode only; an enclosing run goes on.
PLEXA_EXPORT OSStatus QuitEventLoopMode(EventLoopRef inEventLoop, KyStringRef inMode);

/// GetKyRunLoopFromEventLoop, with a status.
PLEXA_EXPORT OSStatus _GetRunLoopFromEventLoop(EventLoopRef inEventLoop, KyRunLoopRef* outRunLoop);

/// Makes the calling thread share the main queue and the main run loop.
PLEXA_EXPORT void _UseMainRunLoopForCurrentThread(void);

/// A thread for whose task the hook answers true is given the main loop and the main queue.
typedef Boolean (*_JavaThreadHook)(TaskID inTask);
PLEXA_EXPORT void _SetJavaThreadHook(_JavaThreadHook inHook);
PLEXA_EXPORT _JavaThreadHook _GetJavaThreadHook(void);

/// As ReceiveNextEvent, but the caller releases the event even when it stays queued.
PLEXA_EXPORT OSStatus _AcquireNextEvent(
    UInt32 inNumTypes, const EventTypeSpec* inList, EventTimeout inTimeout, Boolean inPullEvent, EventRef* outEvent);

/// ReceiveNextEvent and _AcquireNextEvent, in a run-loop mode.
PLEXA_EXPORT OSStatus ReceiveNextEventInMode(KyStringRef inMode, UInt32 inNumTypes, const EventTypeSpec* inList,
    EventTimeout inTimeout, Boolean inPullEvent, EventRef* outEvent);
PLEXA_EXPORT OSStatus AcquireNextEventInMode(KyStringRef inMode, UInt32 inNumTypes, const EventTypeSpec* inList,
    EventTimeout inTimeout, Boolean inPullEvent, EventRef* outEvent);

typedef UInt32 EventLoopObserverTime;
enum PX_TYPED(EventLoopObserverTime) {
    kEventLoopObserveBeforeRun = 1 << 1,
    kEventLoopObserveAfterRun = 1 << 2,
    kEventLoopObserveEventPosted = 1 << 3,
    kEventLoopObserveEventDequeued = 1 << 4,
    kEventLoopObserveEventSending = 1 << 5,
    kEventLoopObserveEventCoalesced = 1 << 6,
};

typedef void (*EventLoopObserverProcPtr)(EventLoopObserverTime inActivity, EventRef inEvent, void* inUserData);
typedef EventLoopObserverProcPtr EventLoopObserverUPP;

PLEXA_EXPORT EventLoopObserverUPP NewEventLoopObserverUPP(EventLoopObserverProcPtr inProc);
PLEXA_EXPORT void InvokeEventLoopObserverUPP(
    EventLoopObserverTime inActivity, EventRef inEvent, void* inUserData, EventLoopObserverUPP inUPP);
PLEXA_EXPORT void DisposeEventLoopObserverUPP(EventLoopObserverUPP inUPP);

/// Has a procedure told of the activities that happen on the main loop's thread.
PLEXA_EXPORT OSStatus _InstallEventLoopObserver(
    EventLoopObserverUPP inObserver, EventLoopObserverTime inWhen, void* inUserData);

/// Removes the newest installation of a procedure; paramErr when there is none.
PLEXA_EXPORT OSStatus _RemoveEventLoopObserver(EventLoopObserverUPP inObserver);

/// Tells the observers of an activity, newest first. The event may be NULL.
PLEXA_EXPORT void _NotifyEventLoopObservers(EventLoopObserverTime inWhen, EventRef inEvent);

enum PX_TYPED(OptionBits) {
    kEventLoopTimerRunsDuringActivity = 1 << 0,
};

/// Changes the options of an idle timer; paramErr for a plain one.
PLEXA_EXPORT OSStatus _ChangeEventLoopTimerAttributes(
    EventLoopTimerRef inTimer, OptionBits inOptionsToSet, OptionBits inOptionsToClear);

/// Bracket a tracking loop: idle timers are held back in between.
PLEXA_EXPORT void _IncrementUserActivityLevel(void);
PLEXA_EXPORT void _DecrementUserActivityLevel(void);

/// Tells the idle timers that the user has acted, and starts their delays again.
PLEXA_EXPORT void _ResetAllIdleTimers(void);

/// Send all mouse events to one window, wherever the mouse is, and stop doing so.
PLEXA_EXPORT OSStatus _SetMouseCapture(WindowRef inWindow);
PLEXA_EXPORT OSStatus _ReleaseMouseCapture(WindowRef inWindow);
PLEXA_EXPORT OSStatus _CancelMouseCapture(void);

/// Prints a loop to standard error, for use from a debugger.
PLEXA_EXPORT void _PrintEventLoop(EventLoopRef inEventLoop);

PX_END_C
