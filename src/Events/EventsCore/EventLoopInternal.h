// What the rest of the library needs of event loops, queues and input beyond their exported calls.
#pragma once

#include <Plexa/ClassicEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>

/// The private run-loop modes of the window code.
KyStringRef WindowFlushRunLoopMode();
KyStringRef WindowFadingRunLoopMode();
KyStringRef WindowTransitionRunLoopMode();

/// Both are lent.
KyRunLoopRef GetMainRunLoop();
KyRunLoopRef GetCurrentRunLoop();

/// Runs the current loop as RunCurrentEventLoop does.
OSStatus BlockEventLoop(EventTimeout inTimeout);

/// Runs the current loop in a mode that also carries the sources and timers of the default mode for the run.
OSStatus RunCurrentEventLoopInSpecialMode(EventTimeout inTimeout, KyStringRef inMode);

/// Stops only the run of that mode, as QuitEventLoopMode does.
OSStatus QuitEventLoopSpecialMode(EventLoopRef inEventLoop, KyStringRef inMode);

/// Runs the start-up of the event system, unless it has run.
void CheckEventsInited();

/// Turns the input that waits in the window server into events of the main queue. Only the main loop's thread does.
void PullPendingInput();

/// Null until the main queue has been asked for.
EventQueueRef GetMainEventQueueNoCreateThreadUnsafe();

/// While this is on, tablet events that are posted to the queue are dropped.
void SetEventQueueFilterTabletEvents(EventQueueRef inQueue, Boolean inFilter);

/// Makes every walk of the queue that is under way start again from the front.
void ResetEventQueueIterators(EventQueueRef inQueue);

/// Whether the event is input of the user's that was meant for this process.
inline bool IsUserInputEvent(EventRef inEvent)
{
    return (GetEventAttributes(inEvent) & (kEventAttributeUserEvent | kEventAttributeMonitored))
        == kEventAttributeUserEvent;
}

/// False while the application is inside a call that only peeks, and must not be called back.
Boolean IsSafeToCallApplication();

/// The engine of the classic interface. Events without a classic form, and those in the dispatch mask, are offered to
/// the dispatcher first. Returns noErr, eventLoopTimedOutErr or eventLoopQuitErr.
OSStatus GetNextEventMatchingMask(EventMask inMask, EventMask inDispatchMask, EventRecord* outEvent,
    RgnHandle inMouseRgn, Boolean inPullEvent, EventTimeout inTimeout, KyStringRef inMode, Boolean inAllowMouseMoves);

/// WaitNextEvent for the inter-application event library: activation is not deferred, and only the mask is dispatched.
Boolean _OvWNE(EventMask inMask, EventRecord* outEvent, UInt32 inSleep, RgnHandle inMouseRgn);

/// To the nearest tick.
UInt32 EventTimeToTicks(EventTime inTime);

/// The double-click time in seconds and distance in pixels. Either output may be null.
void GetDoubleClickParameters(double* outTime, SInt16* outDistance);

/// In seconds. A new setting is read back only after FlushKeyboardParameters.
double GetKeyRepeatThreshold();
double GetKeyRepeatInterval();
void SetKeyRepeatThreshold(double inValue);
void SetKeyRepeatInterval(double inValue);

/// Forget the cached settings, when the window server says that they have changed.
void FlushDoubleClickParameters();
void FlushKeyboardParameters();
