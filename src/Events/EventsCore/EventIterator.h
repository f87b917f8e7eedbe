// A walk over a queue that stays valid while events are posted and taken, by this thread or by others.
#pragma once

#include "Events/EventParameters.h"

class EventQueue;

/// `for (EventIterator walk(queue); EventRef event = walk.Next();)`
class EventIterator {
public:
    /// The walk of a null queue is empty.
    explicit EventIterator(EventQueueRef inQueue);
    EventIterator(const EventIterator&) = delete;
    ~EventIterator();

    /// The next event, which stays alive until the following step. After the null at the end, the walk starts again.
    EventRef Next();

private:
    friend class EventQueue;

    EventQueue* fQueue;
    Ref<EventRef> fCurrent;
    EventRef fNext = nullptr; ///< The queue keeps this right, under its lock.
    EventIterator* fNextIterator = nullptr;
};
