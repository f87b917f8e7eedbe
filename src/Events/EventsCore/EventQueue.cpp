// The list of an event queue: posting by priority, taking, flushing, and the walks that survive all three.

#include "Events/EventsCore/EventIterator.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/EventsCore/EventTrace.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <algorithm>
#include <new>

namespace {

constexpr KyIndex kSourceOrder = -5;

/// A full queue drops an event only when its first one has waited this many seconds.
constexpr EventTime kOverflowAge = 10;

constinit std::atomic<EventTime> gLastUserEventTime = 0;

struct QueueObject : TBObjectBase {
    EventQueue queue;
};

EventQueue* QueueOf(TBObjectRef inObject)
{
    return &static_cast<QueueObject*>(inObject)->queue;
}

constexpr TBObjectClass kQueueClass {
    .name = "EventQueue",
    .size = sizeof(QueueObject),
    .init = [](TBObjectRef inObject) { std::construct_at(QueueOf(inObject), inObject); },
    .copy_description = [](TBObjectRef) { return KYSTR("Event Queue"); },
    .destructor = [](TBObjectRef inObject) { std::destroy_at(QueueOf(inObject)); },
    .alignment = alignof(QueueObject),
};

bool Matches(EventRef inEvent, const EventQueue::Filter& inFilter)
{
    return !inFilter
        || std::ranges::find(*inFilter, EventTypeSpec { inEvent->classID, inEvent->kind }) != inFilter->end();
}

void Trace(const char* inMessage, EventQueueRef inQueue, EventRef inEvent)
{
    if (IsEventTraceEnabled()) [[unlikely]]
        PrintEventTraceQueue(inMessage, inQueue, inEvent, true);
}

UInt32 StoredPriority(EventPriority inPriority)
{
    switch (inPriority) {
    case kEventPriorityFront: return kEventPriorityHigh;
    case kEventPriorityBack: return kEventPriorityLow;
    default: return inPriority;
    }
}

}

Ref<EventQueue> EventQueue::Create(KyRunLoopRef inRunLoop)
{
    static const TBObjectClassID sClassID = RegisterTBObjectClass(&kQueueClass);
    const TBObjectRef object = TBObjectAllocate(nullptr, sClassID, true);
    if (object == nullptr)
        throw std::bad_alloc();
    Ref<EventQueue> queue = Adopted(QueueOf(object));
    queue->SetRunLoop(inRunLoop);
    return queue;
}

EventQueue* EventQueue::From(EventQueueRef inRef)
{
    return RecodeRef<EventQueue*>(inRef);
}

EventQueue::EventQueue(TBObjectRef inObject)
    : fHeader { &fHighPriorityTail, &fStandardPriorityTail, true }
    , fHighPriorityTail { &fStandardPriorityTail, &fHeader, true }
    , fStandardPriorityTail { &fHeader, &fHighPriorityTail, true }
    , fObject(inObject)
    , fRef(RecodeRef<EventQueueRef>(this))
{
}

// Nothing else holds the queue any more, so its events go one at a time, which takes no memory.
EventQueue::~EventQueue()
{
    while (const EventRef event = EventAfter(&fHeader)) {
        Unlink(event);
        _NotifyEventLoopObservers(kEventLoopObserveEventDequeued, Adopted(event));
    }
    DropSource();
}

// The source has no callback: its signal only ends the wait, after which the waiter looks at the queue. It serves
// every common mode, not the default mode alone: a tracking loop waits in a mode of its own that it makes common, and a
// wake-up without a signalled source of that mode would leave it waiting for its time-out.
void EventQueue::SetRunLoop(KyRunLoopRef inRunLoop)
{
    PX_REQUIRE_AS(inRunLoop != nullptr, "rl != NULL", nullptr);
    if (inRunLoop == fRunLoop)
        return;
    DropSource();
    fRunLoop = Retained(inRunLoop);
    Attach();
}

// A source that memory was too short to make or to add is made or added again at the next try. Threads that share the
// queue may try together: one source is kept, and the run loop adds it once however often it is added.
void EventQueue::Attach()
{
    if (fRunLoop == nullptr)
        return;
    KyRunLoopSourceRef source = fSource.load(std::memory_order_acquire);
    if (source == nullptr) {
        Ref<KyRunLoopSourceRef> made = Adopted(KyRunLoopSourceCreate(nullptr, kSourceOrder, nullptr));
        if (made != nullptr && fSource.compare_exchange_strong(source, made.Get(), std::memory_order_acq_rel))
            source = made.Leak();
    }
    KyRunLoopAddSource(fRunLoop, source, kKyRunLoopCommonModes);
    const bool isAttached = KyRunLoopContainsSource(fRunLoop, source, kKyRunLoopCommonModes);
    fIsAttached.store(isAttached, std::memory_order_relaxed);
    PX_REQUIRE_AS(isAttached, "queue->source != NULL", nullptr);
}

void EventQueue::DropSource()
{
    fIsAttached.store(false, std::memory_order_relaxed);
    if (const auto source = Adopted(fSource.exchange(nullptr, std::memory_order_acq_rel)); source != nullptr)
        KyRunLoopSourceInvalidate(source);
}

void EventQueue::PrepareToFlush() const
{
    if (fPreFlushProc != nullptr)
        fPreFlushProc();
}

EventRef EventQueue::EventAfter(const QueueLink* inLink) const
{
    for (QueueLink* link = inLink->next; link != &fHeader; link = link->next) {
        if (!link->isMarker)
            return static_cast<EventRef>(link);
    }
    return nullptr;
}

EventRef EventQueue::LastEvent() const
{
    for (QueueLink* link = fHeader.prev; link != &fHeader; link = link->prev) {
        if (!link->isMarker)
            return static_cast<EventRef>(link);
    }
    return nullptr;
}

QueueLink* EventQueue::PlaceFor(EventPriority inPriority)
{
    switch (inPriority) {
    case kEventPriorityFront: return fHeader.next;
    case kEventPriorityHigh: return &fHighPriorityTail;
    case kEventPriorityStandard: return &fStandardPriorityTail;
    default: return &fHeader;
    }
}

void EventQueue::Link(EventRef inEvent, QueueLink* inBefore)
{
    inEvent->next = inBefore;
    inEvent->prev = inBefore->prev;
    inBefore->prev->next = inEvent;
    inBefore->prev = inEvent;
    inEvent->queue.store(fRef, std::memory_order_relaxed);

    const UInt32 count = Count() + 1;
    fCount.store(count, std::memory_order_release);
    if (count > HighWaterMark())
        fHighWaterMark.store(count, std::memory_order_relaxed);

    // A walk still meets an event that is posted just ahead of it.
    for (EventIterator* iterator = fIterators; iterator != nullptr; iterator = iterator->fNextIterator) {
        if (iterator->fNext == EventAfter(inEvent))
            iterator->fNext = inEvent;
    }
}

void EventQueue::Unlink(EventRef inEvent)
{
    for (EventIterator* iterator = fIterators; iterator != nullptr; iterator = iterator->fNextIterator) {
        if (iterator->fNext == inEvent)
            iterator->fNext = EventAfter(inEvent);
    }

    inEvent->prev->next = inEvent->next;
    inEvent->next->prev = inEvent->prev;
    if (inEvent->flags & kEventAttributeOffered)
        inEvent->flags &= ~kEventAttributeOffered;
    fCount.store(Count() - 1, std::memory_order_relaxed);
    inEvent->queue.store(nullptr, std::memory_order_release);
}

/// The event that had to go, if any.
Ref<EventRef> EventQueue::MakeRoomFor(EventRef inEvent)
{
    if (Count() < Limit() || Count() == 0
        || !(GetEventTime(inEvent) - GetEventTime(EventAfter(&fHeader)) > kOverflowAge))
        return nullptr;
    const EventRef last = LastEvent();
    Unlink(last);
    return Adopted(last);
}

OSStatus EventQueue::Post(EventRef inEvent, EventPriority inPriority, bool inSignal)
{
    if (inEvent->queue.load(std::memory_order_acquire) != nullptr)
        return eventAlreadyPostedErr;
    if (inEvent->classID == kEventClassTablet && fFiltersTabletEvents) {
        PrintEventTraceEvent("Event Filtered:", inEvent, true);
        return noErr;
    }

    // Once the event is linked, another thread may be working on it.
    inEvent->priority = StoredPriority(inPriority);
    if (IsUserInputEvent(inEvent))
        gLastUserEventTime = GetEventTime(inEvent);
    Trace("Event Posted:", fRef, inEvent);
    RetainEvent(inEvent);

    std::unique_lock lock(fLock);
    const Ref<EventRef> discarded = MakeRoomFor(inEvent);
    Link(inEvent, PlaceFor(inPriority));
    lock.unlock();

    if (discarded != nullptr) {
        Trace("EVENT QUEUE OVERFLOW! Event Discarded:", fRef, discarded);
        _NotifyEventLoopObservers(kEventLoopObserveEventDequeued, discarded);
    }
    if (inSignal) {
        KyRunLoopSourceSignal(fSource.load(std::memory_order_acquire));
        KyRunLoopWakeUp(fRunLoop);
    }
    _NotifyEventLoopObservers(kEventLoopObserveEventPosted, inEvent);
    return noErr;
}

EventRef EventQueue::Acquire(const Filter& inFilter, bool inRemove)
{
    if (Count() == 0)
        return nullptr;

    std::unique_lock lock(fLock);
    EventRef event = EventAfter(&fHeader);
    while (event != nullptr && (event->busyCount != 0 || !Matches(event, inFilter)))
        event = EventAfter(event);
    if (event == nullptr)
        return nullptr;
    if (!inRemove)
        return RetainEvent(event);
    Unlink(event);
    lock.unlock();

    _NotifyEventLoopObservers(kEventLoopObserveEventDequeued, event);
    Trace("Event Pulled:", fRef, event);
    return event;
}

OSStatus EventQueue::Remove(EventRef inEvent)
{
    // Tested under the lock: another thread may be taking the same event.
    std::unique_lock lock(fLock);
    if (inEvent->queue != fRef)
        return eventNotInQueueErr;
    Unlink(inEvent);
    lock.unlock();

    const Ref<EventRef> removed = Adopted(inEvent);
    _NotifyEventLoopObservers(kEventLoopObserveEventDequeued, removed);
    Trace("Event Removed:", fRef, removed);
    return noErr;
}

void EventQueue::Flush(const Filter& inFilter, bool inFirstOnly)
{
    // Not chained through their own links: an observer may post a flushed event again.
    constexpr UInt32 kUsualCount = 32;
    InlineList<EventRef, kUsualCount> flushed;

    // The room is made before any event leaves the queue, and never under its lock: a flush that memory is too short
    // for leaves every event queued. Other threads may post while the room is made, so it grows at least twofold
    // each time, and a flush that they outrun still ends after a few turns.
    std::unique_lock lock(fLock);
    for (size_t needed; (needed = CountMatching(inFilter, inFirstOnly)) > flushed.Capacity();) {
        lock.unlock();
        flushed.Reserve(std::max(needed, flushed.Capacity() * 2));
        lock.lock();
    }
    for (EventRef next = EventAfter(&fHeader); next != nullptr;) {
        const EventRef event = std::exchange(next, EventAfter(next));
        if (!Matches(event, inFilter))
            continue;
        Unlink(event);
        flushed.Append(event);
        if (inFirstOnly)
            break;
    }
    lock.unlock();

    for (const EventRef event : flushed) {
        if (inFilter)
            Trace("Event Flushed:", fRef, event);
        _NotifyEventLoopObservers(kEventLoopObserveEventDequeued, Adopted(event));
    }
}

size_t EventQueue::CountMatching(const Filter& inFilter, bool inFirstOnly) const
{
    size_t count = 0;
    for (EventRef event = EventAfter(&fHeader); event != nullptr && !(inFirstOnly && count > 0);
         event = EventAfter(event))
        count += Matches(event, inFilter) ? 1 : 0;
    return count;
}

void EventQueue::ResetIterators()
{
    const std::lock_guard lock(fLock);
    for (EventIterator* iterator = fIterators; iterator != nullptr; iterator = iterator->fNextIterator)
        iterator->fNext = EventAfter(&fHeader);
}

EventIterator::EventIterator(EventQueueRef inQueue)
    : fQueue(EventQueue::From(inQueue))
{
    if (fQueue == nullptr)
        return;
    fQueue->Retain();
    const std::lock_guard lock(fQueue->fLock);
    fNext = fQueue->EventAfter(&fQueue->fHeader);
    fNextIterator = std::exchange(fQueue->fIterators, this);
}

EventIterator::~EventIterator()
{
    if (fQueue == nullptr)
        return;
    const Ref<EventQueue> queue = Adopted(fQueue);
    const std::lock_guard lock(queue->fLock);
    EventIterator** link = &queue->fIterators;
    while (*link != this)
        link = &(*link)->fNextIterator;
    *link = fNextIterator;
}

EventRef EventIterator::Next()
{
    if (fQueue == nullptr)
        return nullptr;
    fCurrent.Reset();
    const std::lock_guard lock(fQueue->fLock);
    fCurrent = Retained(fNext);
    fNext = fQueue->EventAfter(fNext != nullptr ? fNext : &fQueue->fHeader);
    return fCurrent;
}

EventTime GetLastUserEventTime()
{
    return gLastUserEventTime;
}
