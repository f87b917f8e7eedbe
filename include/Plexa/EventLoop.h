// Event loops: running a thread's run loop, and waiting there for an event.
#pragma once

#include <Platform/KyRunLoop.h>
#include <Plexa/Events.h>

PX_BEGIN_C

typedef struct OpaqueEventLoopRef* EventLoopRef;

/// The main thread's loop.
PLEXA_EXPORT EventLoopRef GetMainEventLoop(void);

/// The calling thread's loop, which goes when the thread ends.
PLEXA_EXPORT EventLoopRef GetCurrentEventLoop(void);

/// Lends the run loop that an event loop stands on.
PLEXA_EXPORT KyRunLoopRef GetKyRunLoopFromEventLoop(EventLoopRef inEventLoop);

/// Runs sources and timers until the time is up (eventLoopTimedOutErr) or the loop is quit (eventLoopQuitErr).
/// It takes no event from the queue: clicks, keys and the application's activation wait there for
/// RunApplicationEventLoop or ReceiveNextEvent. A program that runs no other loop answers no input and counts as in
/// the background, so that its floating windows never appear.
PLEXA_EXPORT OSStatus RunCurrentEventLoop(EventTimeout inTimeout);

/// Makes the loop's present run, or else its next one, return eventLoopQuitErr. Any thread may call it.
PLEXA_EXPORT OSStatus QuitEventLoop(EventLoopRef inEventLoop);

/// Waits for an event of one of the types (of any type, for a NULL list) in the thread's queue.
/// A pulled event is the caller's to release; otherwise it stays queued and is lent, and outEvent may be NULL.
/// Fails with eventLoopTimedOutErr or eventLoopQuitErr. A loop of one's own sends each pulled event to
/// GetEventDispatcherTarget; clicks in the menu bar then track the menus only for a handler on GetMenuBarEventTarget
/// that calls MenuSelect, and the Quit command ends only a loop whose own handler answers it.
PLEXA_EXPORT OSStatus ReceiveNextEvent(
    UInt32 inNumTypes, const EventTypeSpec* inList, EventTimeout inTimeout, Boolean inPullEvent, EventRef* outEvent);

/// As ReceiveNextEvent, in a run-loop mode (NULL is the default one). True when an event was found.
PLEXA_EXPORT Boolean BlockUntilNextEventMatchingListInMode(UInt32 inNumTypes, const EventTypeSpec* inList,
    EventTimeout inTimeout, KyStringRef inMode, Boolean inPullEvent, EventRef* outEvent);

PX_END_C
