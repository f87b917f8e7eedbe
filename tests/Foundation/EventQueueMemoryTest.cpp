// Flushing a queue, and letting it go, while allocations fail: every event is queued or released, never lost.

#include "Events/EventsCore/EventQueueInternal.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <vector>

#include <Platform/KyRunLoop.h>

namespace {

/// More than a queue's flush holds without memory of its own.
constexpr size_t kManyEvents = 100;

std::vector<Ref<EventRef>> PostMany(EventQueueRef inQueue)
{
    std::vector<Ref<EventRef>> events(kManyEvents);
    for (UInt32 kind = 0; Ref<EventRef> & event : events) {
        EXPECT_EQ(CreateEvent(nullptr, 'test', ++kind, 0, kEventAttributeNone, event.Out()), noErr);
        EXPECT_EQ(PostEventToQueue(inQueue, event, kEventPriorityStandard), noErr);
    }
    return events;
}

}

TEST(EventQueueMemoryTest, AFlushWithoutMemoryLeavesEveryEventQueuedAndAQueueThatGoesReleasesThemAll)
{
    Ref<EventQueue> queue = EventQueue::Create(KyRunLoopGetCurrent());
    const std::vector<Ref<EventRef>> events = PostMany(queue->Reference());

    OSStatus status = noErr;
    {
        const FailingAllocations failing;
        status = FlushEventQueue(queue->Reference());
    }
    EXPECT_EQ(status, memFullErr);
    EXPECT_EQ(GetNumEventsInQueue(queue->Reference()), kManyEvents);
    for (const Ref<EventRef>& event : events)
        EXPECT_EQ(GetEventRetainCount(event), 2U) << "the queue holds its own reference";

    {
        const FailingAllocations failing;
        queue = nullptr;
    }
    for (const Ref<EventRef>& event : events)
        EXPECT_EQ(GetEventRetainCount(event), 1U) << "the queue let go of each";
}
