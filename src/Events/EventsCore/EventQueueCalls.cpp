// The calls on event queues: they check their arguments and leave the work to the queue.

#include "Events/EventsCore/EventIterator.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#define REQUIRE_QUEUE(label, ...) PX_REQUIRE_AS(inQueue != nullptr, "queue != NULL", label __VA_OPT__(, ) __VA_ARGS__)

namespace {

OSStatus PostWithPublicPriority(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority, bool inSignal)
{
    PX_REQUIRE(inQueue != NULL, "PostEventToQueue_InvalidQueue", paramErr);
    PX_REQUIRE_AS(inPriority >= kEventPriorityLow && inPriority <= kEventPriorityHigh,
        "VALID_PUBLIC_PRIORITY( inPriority )", "PostEventToQueue_InvalidPriority", paramErr);
    return PostEventToQueueInternal(inQueue, inEvent, inPriority, inSignal);
}

}

OSStatus PostEventToQueue(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority)
try {
    return PostWithPublicPriority(inQueue, inEvent, inPriority, true);
}
PX_CATCH(memFullErr)

OSStatus PostEventToQueueNoSignal(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority)
{
    return PostWithPublicPriority(inQueue, inEvent, inPriority, false);
}

OSStatus PostEventToQueueInternal(
    EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority, Boolean inSignalSource)
try {
    if (inQueue == nullptr)
        return paramErr;
    PX_REQUIRE_AS(inEvent != nullptr, "e != NULL", "PostEventToQueue_NilEventPassedIn", paramErr);
    PX_REQUIRE_AS(inPriority >= kEventPriorityBack && inPriority <= kEventPriorityHigh,
        "VALID_PRIVATE_PRIORITY( inPriority )", "PostEventToQueue_InvalidPriority", paramErr);
    return EventQueue::From(inQueue)->Post(inEvent, inPriority, inSignalSource);
}
PX_CATCH(memFullErr)

OSStatus _PostEventToTarget(EventQueueRef inQueueRef, EventRef inEvent, EventPriority inPriority,
    EventTargetRef inTargetRef, EventTargetOptions inOptions)
try {
    PX_REQUIRE(inQueueRef != NULL, "PostEventToTarget_NoQueue", paramErr);
    PX_REQUIRE(inTargetRef != NULL || inOptions != 0, "PostEventToTarget_NoQueue", paramErr);
    if (inTargetRef != nullptr)
        PX_TRY(SetParam(inEvent, kEventParamPostTarget, inTargetRef), "PostEventToTarget_CantSetParameter");
    if (inOptions != 0)
        PX_TRY(SetParam(inEvent, kEventParamPostOptions, inOptions), "PostEventToTarget_CantSetParameter");
    return PostEventToQueue(inQueueRef, inEvent, inPriority);
}
PX_CATCH(memFullErr)

EventRef AcquireEventFromQueue(EventQueueRef inQueue, UInt32 inNumTypes, const EventTypeSpec* inList, Boolean inRemove)
try {
    REQUIRE_QUEUE("NULLQueue", nullptr);
    return EventQueue::From(inQueue)->Acquire(MakeFilter(inNumTypes, inList), inRemove);
}
PX_CATCH(nullptr)

EventRef AcquireFirstMatchingEventInQueue(
    EventQueueRef inQueue, UInt32 inNumTypes, const EventTypeSpec* inList, OptionBits inOptions)
try {
    PX_REQUIRE(
        (inNumTypes == 0 && inList == NULL) || (inNumTypes > 0 && inList != NULL), "InvalidListParameters", nullptr);
    PX_REQUIRE(inOptions == kEventQueueOptionsNone, "InvalidOptions", nullptr);
    PullPendingInput();
    return AcquireEventFromQueue(inQueue, inNumTypes, inList, false);
}
PX_CATCH(nullptr)

OSStatus RemoveEventFromQueue(EventQueueRef inQueue, EventRef inEvent)
try {
    REQUIRE_QUEUE("RemoveEventFromQueue_NilQueuePassedIn", paramErr);
    PX_REQUIRE_AS(inEvent != nullptr, "e != NULL", "RemoveEventFromQueue_NilEventPassedIn", paramErr);
    return EventQueue::From(inQueue)->Remove(inEvent);
}
PX_CATCH(memFullErr)

Boolean IsEventInQueue(EventQueueRef inQueue, EventRef inEvent)
try {
    REQUIRE_QUEUE("IsEventInQueue_NilQueuePassedIn", false);
    PX_REQUIRE_AS(inEvent != nullptr, "e != NULL", "IsEventInQueue_NilEventPassedIn", false);
    return inEvent->queue == inQueue;
}
PX_CATCH(false)

UInt32 GetNumEventsInQueue(EventQueueRef inQueue)
try {
    return inQueue != nullptr ? EventQueue::From(inQueue)->Count() : 0;
}
PX_CATCH(UInt32 {})

UInt32 GetNumAvailSlotsInEventQueue(EventQueueRef inQueue)
{
    const EventQueue* queue = EventQueue::From(inQueue);
    if (queue == nullptr)
        return 0;
    const UInt32 count = queue->Count();
    const UInt32 limit = queue->Limit();
    return count < limit ? limit - count : 0;
}

UInt32 _GetEventQueueHighWaterMark(EventQueueRef inQueue)
try {
    return inQueue != nullptr ? EventQueue::From(inQueue)->HighWaterMark() : 0;
}
PX_CATCH(UInt32 {})

UInt32 _EventQueueGetEventLimit(EventQueueRef inQueue)
try {
    return inQueue != nullptr ? EventQueue::From(inQueue)->Limit() : 0;
}
PX_CATCH(UInt32 {})

OSStatus _EventQueueSetEventLimit(EventQueueRef inQueue, UInt32 inLimit)
try {
    REQUIRE_QUEUE("InvalidQueue", paramErr);
    EventQueue::From(inQueue)->SetLimit(inLimit);
    return noErr;
}
PX_CATCH(memFullErr)

void SetEventQueueFilterTabletEvents(EventQueueRef inQueue, Boolean inFilter)
{
    REQUIRE_QUEUE("InvalidQueue");
    EventQueue::From(inQueue)->SetFiltersTabletEvents(inFilter);
}

void ResetEventQueueIterators(EventQueueRef inQueue)
{
    if (EventQueue* queue = EventQueue::From(inQueue))
        queue->ResetIterators();
}

EventRef FindSpecificEventInQueue(EventQueueRef inQueue, EventComparatorUPP inComparator, void* inCompareData)
try {
    if (inComparator == nullptr)
        return nullptr;
    for (EventIterator walk(inQueue); const EventRef event = walk.Next();) {
        if (inComparator(event, inCompareData))
            return event;
    }
    return nullptr;
}
PX_CATCH(nullptr)

OSStatus FlushSpecificEventsFromQueue(EventQueueRef inQueue, EventComparatorUPP inComparator, void* inCompareData)
try {
    if (inQueue == nullptr || inComparator == nullptr)
        return paramErr;
    EventQueue* queue = EventQueue::From(inQueue);
    queue->PrepareToFlush();
    for (EventIterator walk(inQueue); const EventRef event = walk.Next();) {
        if (inComparator(event, inCompareData))
            queue->Remove(event);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus FlushEventsMatchingListFromQueueWithOptions(
    EventQueueRef inQueue, UInt32 inNumTypes, const EventTypeSpec* inList, OptionBits inOptions)
try {
    if (inQueue == nullptr)
        return paramErr;
    PX_REQUIRE(inNumTypes > 0, "FlushEventsMatchingListFromQueue_ZeroNumTypesPassed", paramErr);
    PX_REQUIRE(inList != 0, "FlushEventsMatchingListFromQueue_NilTypeSpecListPassed", paramErr);

    EventQueue* queue = EventQueue::From(inQueue);
    if ((inOptions & kEventFlushSkipPreFlush) == 0)
        queue->PrepareToFlush();
    queue->Flush(MakeFilter(inNumTypes, inList), (inOptions & kEventFlushFirstMatchOnly) != 0);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus FlushEventsMatchingListFromQueue(EventQueueRef inQueue, UInt32 inNumTypes, const EventTypeSpec* inList)
try {
    return FlushEventsMatchingListFromQueueWithOptions(inQueue, inNumTypes, inList, 0);
}
PX_CATCH(memFullErr)

OSStatus FlushEventQueue(EventQueueRef inQueue)
try {
    REQUIRE_QUEUE("FlushEventQueue_InvalidQueue", paramErr);
    EventQueue* queue = EventQueue::From(inQueue);
    queue->PrepareToFlush();
    queue->Flush(std::nullopt, false);
    return noErr;
}
PX_CATCH(memFullErr)
