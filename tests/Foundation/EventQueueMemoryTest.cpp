// Flushing a queue, letting it go and taking an event from it the classic way, while allocations fail: every event
// is queued, released or handed back, never lost.

#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <vector>

#include <Platform/KyRunLoop.h>
#include <Plexa/Application.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/EventQueue.h>

namespace {

/// A key-down message: key code 0x26, character "a".
constexpr UInt32 kKeyMessage = 0x2661;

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

TEST(EventQueueMemoryTest, AKeyThatNoDispatcherCouldBeMadeForIsHandedBackByAClassicTake)
{
    // The dispatcher is made at its first use in a process.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(PostEvent(keyDown, kKeyMessage), noErr);

    EventRecord record {};
    Boolean taken = false;
    {
        const FailingAllocations failing;
        taken = GetNextEvent(keyDownMask, &record);
    }
    EXPECT_TRUE(taken);
    EXPECT_EQ(record.what, keyDown);
    EXPECT_EQ(record.message, kKeyMessage);
    EXPECT_NE(GetEventDispatcherTarget(), nullptr) << "made once memory is back";
}

TEST(EventQueueMemoryTest, AClassicPostThatMemoryRunsShortForAnswersMemFullErrAndQueuesNothing)
{
    // The main queue is made at its first use in a process, here by the first post.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // A record released to the pool makes the next event without memory: only the queue then needs any.
    EventRef spare = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, 'test', 1, 0, kEventAttributeNone, &spare), noErr);
    ReleaseEvent(spare);
    ASSERT_EQ(GetMainEventQueueNoCreateThreadUnsafe(), nullptr);
    for (const EventKind kind : { keyDown, mouseDown }) {
        SweepFailingAllocations("PostEvent", 200, [&](FailingRun& inRun) {
            const OSStatus status = inRun.During([&] { return PostEvent(kind, kKeyMessage); });
            EXPECT_TRUE(status == noErr || status == memFullErr) << status << " with " << inRun.Allowed() << " allowed";
            const EventQueueRef queue = GetMainEventQueue();
            EXPECT_EQ(GetNumEventsInQueue(queue), status == noErr ? 1U : 0U) << inRun.Allowed();
            FlushEventQueue(queue);
        });
    }
}
