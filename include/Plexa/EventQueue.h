// Event queues: one for each thread, ordered by priority and then by posting. Any thread may use any queue.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

typedef struct OpaqueEventQueueRef* EventQueueRef;

enum PX_TYPED(OptionBits) {
    kEventQueueOptionsNone = 0,
};

typedef Boolean (*EventComparatorProcPtr)(EventRef inEvent, void* inCompareData);
typedef EventComparatorProcPtr EventComparatorUPP;

PLEXA_EXPORT EventComparatorUPP NewEventComparatorUPP(EventComparatorProcPtr inProc);
PLEXA_EXPORT Boolean InvokeEventComparatorUPP(EventRef inEvent, void* inCompareData, EventComparatorUPP inUPP);
PLEXA_EXPORT void DisposeEventComparatorUPP(EventComparatorUPP inUPP);

/// The main thread's queue, which lasts as long as the process.
PLEXA_EXPORT EventQueueRef GetMainEventQueue(void);

/// The calling thread's queue, which goes with its events when the thread ends.
PLEXA_EXPORT EventQueueRef GetCurrentEventQueue(void);

/// Retains an event, queues it and wakes the queue's thread. Fails with eventAlreadyPostedErr if it is in a queue.
PLEXA_EXPORT OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority);

/// The first event of one of the types (of any type, for 0 and NULL). It stays queued, and the caller releases it.
PLEXA_EXPORT EventRef AcquireFirstMatchingEventInQueue(
    EventQueueRef inQueue, UInt32 inNumTypes, const EventTypeSpec* inList, OptionBits inOptions);

/// Takes an event out and drops the queue's reference. Fails with eventNotInQueueErr.
PLEXA_EXPORT OSStatus RemoveEventFromQueue(EventQueueRef inQueue, EventRef inEvent);

/// Whether the event waits in this queue.
PLEXA_EXPORT Boolean IsEventInQueue(EventQueueRef inQueue, EventRef inEvent);

/// How many events wait; 0 for NULL.
PLEXA_EXPORT UInt32 GetNumEventsInQueue(EventQueueRef inQueue);

/// Lends the first event that the comparator accepts, or gives NULL.
PLEXA_EXPORT EventRef FindSpecificEventInQueue(
    EventQueueRef inQueue, EventComparatorUPP inComparator, void* inCompareData);

/// Removes every event that the comparator accepts.
PLEXA_EXPORT OSStatus FlushSpecificEventsFromQueue(
    EventQueueRef inQueue, EventComparatorUPP inComparator, void* inCompareData);

/// Removes every event of the listed types. An empty list is refused with paramErr.
PLEXA_EXPORT OSStatus FlushEventsMatchingListFromQueue(
    EventQueueRef inQueue, UInt32 inNumTypes, const EventTypeSpec* inList);

/// Removes every event.
PLEXA_EXPORT OSStatus FlushEventQueue(EventQueueRef inQueue);

/// The time of the last user input that was posted to any queue.
PLEXA_EXPORT EventTime GetLastUserEventTime(void);

PX_END_C
