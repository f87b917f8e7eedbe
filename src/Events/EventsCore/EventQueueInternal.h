// The object behind an EventQueueRef.
#pragma once

#include "Events/EventOwners.h"
#include "Events/EventsCore/EventPriv.h"
#include "Support/CacheLine.h"
#include "TBObjects/TBObject.h"

#include <atomic>
#include <mutex>

class EventIterator;

/// One circular list through the events themselves: the header, the high events, a marker, the standard events,
/// a marker, the low events. Observers are told and events are released only after the lock has been left.
class EventQueue {
public:
    /// The types that a search looks for. No list at all matches every event; an empty one matches none.
    using Filter = std::optional<EventTypes>;

    static Ref<EventQueue> Create(KyRunLoopRef inRunLoop);

    /// Null for null. The reference is not validated.
    static EventQueue* From(EventQueueRef inRef);

    explicit EventQueue(TBObjectRef inObject);
    EventQueue(const EventQueue&) = delete;
    ~EventQueue();

    void Retain() { TBObjectRetain(fObject); }
    void Release() { TBObjectRelease(fObject); }

    EventQueueRef Reference() const { return fRef; }
    UInt32 Count() const { return fCount.load(std::memory_order_acquire); }
    UInt32 HighWaterMark() const { return fHighWaterMark; }
    UInt32 Limit() const { return fLimit; }
    void SetLimit(UInt32 inLimit) { fLimit = inLimit; }
    /// Set around every wait, so written only when it changes: posters read the limit on its line.
    void SetFiltersTabletEvents(bool inFilter)
    {
        if (fFiltersTabletEvents.load(std::memory_order_relaxed) != inFilter)
            fFiltersTabletEvents.store(inFilter, std::memory_order_relaxed);
    }

    /// Posting wakes this run loop.
    void SetRunLoop(KyRunLoopRef inRunLoop);
    /// A queue whose source memory kept out of its run loop takes events but wakes no wait: each call tries again, so
    /// that posts wake the run loop once memory is back.
    void AttachIfDetached()
    {
        if (!fIsAttached.load(std::memory_order_relaxed)) [[unlikely]]
            Attach();
    }

    /// The procedure brings in the events that are on their way, so that a flush gets them too.
    void SetPreFlushProc(void (*inProc)()) { fPreFlushProc = inProc; }
    void PrepareToFlush() const;

    OSStatus Post(EventRef inEvent, EventPriority inPriority, bool inSignal);

    /// The first matching event that is not busy, for the caller to release.
    EventRef Acquire(const Filter& inFilter, bool inRemove);

    OSStatus Remove(EventRef inEvent);
    /// Takes out the matching events, or only the first. It may throw before it takes out any.
    void Flush(const Filter& inFilter, bool inFirstOnly);

    void ResetIterators();
    void Print();

private:
    friend class EventIterator;

    static constexpr UInt32 kDefaultLimit = 200;

    // These need the lock. Null stands for the end of the list.
    EventRef EventAfter(const QueueLink* inLink) const;
    EventRef LastEvent() const;
    /// How many events a flush with the filter takes out.
    size_t CountMatching(const Filter& inFilter, bool inFirstOnly) const;
    QueueLink* PlaceFor(EventPriority inPriority);
    void Link(EventRef inEvent, QueueLink* inBefore);
    void Unlink(EventRef inEvent);
    Ref<EventRef> MakeRoomFor(EventRef inEvent);
    void Attach();
    void DropSource();

    // What a post and a take write under the lock fills two cache lines of its own, and the rest, which they only read,
    // the lines after them: a post from another thread moves no more than it has to.
    alignas(kCacheLineSize) std::mutex fLock;
    QueueLink fHeader;
    QueueLink fHighPriorityTail;
    QueueLink fStandardPriorityTail;
    EventIterator* fIterators = nullptr;
    std::atomic<UInt32> fCount = 0;
    std::atomic<UInt32> fHighWaterMark = 0;

    alignas(kCacheLineSize) const TBObjectRef fObject;
    const EventQueueRef fRef;
    std::atomic<UInt32> fLimit = kDefaultLimit;
    std::atomic<bool> fFiltersTabletEvents = false;
    std::atomic<bool> fIsAttached = false;
    void (*fPreFlushProc)() = nullptr;
    Ref<KyRunLoopRef> fRunLoop;
    /// Owned. Posters read it while the queue's thread may still be making it.
    std::atomic<KyRunLoopSourceRef> fSource = nullptr;
};

/// As PostEventToQueue, but the queue's run loop is not woken: a waiter sees the event at its next look.
OSStatus PostEventToQueueNoSignal(EventQueueRef inQueue, EventRef inEvent, EventPriority inPriority);

/// How many events the queue takes before it reaches its limit; 0 at or over the limit, and for null.
UInt32 GetNumAvailSlotsInEventQueue(EventQueueRef inQueue);

inline EventQueue::Filter MakeFilter(UInt32 inNumTypes, const EventTypeSpec* inList)
{
    return inList != nullptr ? EventQueue::Filter({ inList, inNumTypes }) : std::nullopt;
}
