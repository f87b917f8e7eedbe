// The order of a queue, its limit, and its use from several threads.

#include "Events/EventFixtures.h"
#include "Events/EventsCore/EventIterator.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"

#include <Platform/DwSInjection.h>

#include <atomic>
#include <cerrno>
#include <thread>

using Kinds = std::vector<UInt32>;

// Checks the order, limit and filters of event queues, who owns an event that is looked at or
// taken, and what happens when several threads post, wait or run out of memory. TakeAll empties
// the main queue by taking the first event until there is none, and returns the kinds in the order
// they came out, which most order checks compare with a list. The fixture flushes that queue
// before each test and restores its limit afterwards. The thread tests use either that queue or
// the one that belongs to a thread they start, and join the thread before its results are judged.
static Kinds TakeAll()
{
    Kinds kinds;
    while (const TestEvent event { AcquireEventFromQueue(GetMainEventQueue(), 0, nullptr, true) })
        kinds.push_back(GetEventKind(event));
    return kinds;
}

// Starts from an empty queue and puts back the limit that the process had.
class EventQueueTest : public testing::Test {
protected:
    void SetUp() override { FlushEventQueue(GetMainEventQueue()); }
    void TearDown() override { _EventQueueSetEventLimit(GetMainEventQueue(), fLimit); }

    // Read when the fixture is constructed, before the test body can change the limit.
    const UInt32 fLimit = _EventQueueGetEventLimit(GetMainEventQueue());
};

TEST_F(EventQueueTest, EventsComeOutByPriorityThenInOrder)
{
    UInt32 kind = 0;
    // Kinds 1 to 7 get these priorities in turn. Kind 7 with -1 goes ahead of everything, then
    // come 3 and 6 with 2, and 2 and 5 with 1. Kind 1 with -2 is queued as if it had 0, so it
    // stands before kind 4, which was posted later.
    for (const EventPriority priority : { -2, 1, 2, 0, 1, 2, -1 })
        Post(TestEvent(++kind), priority);
    const TestEvent last(8);
    Post(last, kEventPriorityLow);
    // The refused second post must not queue the event again: 8 appears once in the list.
    EXPECT_EQ(Post(last), eventAlreadyPostedErr);
    EXPECT_EQ(TakeAll(), (Kinds { 7, 3, 6, 2, 5, 1, 4, 8 }));
    EXPECT_EQ(RemoveEventFromQueue(GetMainEventQueue(), last), eventNotInQueueErr);
    // Both the queue and TakeAll have given up their references, which leaves the one held by
    // last.
    EXPECT_EQ(GetEventRetainCount(last), 1U);
}

TEST_F(EventQueueTest, AFullQueueDropsItsLastEventOnlyWhenItIsStale)
{
    // Merging mouse motion, which starts with the window server's events, raises the limit for good.
    EXPECT_EQ(fLimit, IsMouseCoalescingEnabled() ? 1000U : 200U);
    _EventQueueSetEventLimit(GetMainEventQueue(), 2);
    UInt32 kind = 0;
    // Staleness is judged by the event at the front. The third post finds the queue full but the
    // front just 10 seconds older, so the queue grows past its limit to three. For the fourth the
    // front is 10.5 seconds older, and the last event, kind 3, makes way.
    for (const EventTime when : { 1.0, 2.0, 11.0, 11.5 })
        Post(TestEvent(++kind, kTestClass, when));
    EXPECT_EQ(TakeAll(), (Kinds { 1, 2, 4 }));
}

TEST_F(EventQueueTest, AWalkFollowsWhatIsPostedAndRemovedMeanwhile)
{
    // Static because the callback is a plain function without captures. It is cleared first, since
    // it would keep its contents if the test ran again.
    static Kinds sMet;
    sMet.clear();
    for (const UInt32 kind : { 1, 2, 3 })
        Post(TestEvent(kind));
    const auto flushOdd = [](EventRef inEvent, void*) -> Boolean {
        // The changes happen once, while the walk stands at kind 1: kind 2 is removed ahead of it,
        // kind 4 is added at the end and kind 5 at the front.
        if (sMet.emplace_back(GetEventKind(inEvent)) == 1) {
            const EventTypeSpec second { kTestClass, 2 };
            FlushEventsMatchingListFromQueue(GetMainEventQueue(), 1, &second);
            Post(TestEvent(4));
            Post(TestEvent(5), kEventPriorityHigh);
        }
        // Odd kinds are flushed, even ones stay.
        return GetEventKind(inEvent) % 2;
    };
    FlushSpecificEventsFromQueue(GetMainEventQueue(), flushOdd, nullptr);
    // The walk misses 2, which is gone, and 5, which was queued behind its back, but meets 4. It
    // flushes 1 and 3, so 5 and 4 remain.
    EXPECT_EQ(sMet, (Kinds { 1, 3, 4 }));
    EXPECT_EQ(TakeAll(), (Kinds { 5, 4 }));
}

TEST_F(EventQueueTest, AWalkThatHasEndedOrIsResetStartsAgainAtTheFront)
{
    for (const UInt32 kind : { 1, 2, 3 })
        Post(TestEvent(kind));
    Kinds met;
    EventIterator walk(GetMainEventQueue());
    // Five steps over three events: the fourth finds the end, noted as 0, and the fifth is back at
    // the first event.
    for (int step = 0; step < 5; ++step) {
        const EventRef event = walk.Next();
        met.push_back(event != nullptr ? GetEventKind(event) : 0);
    }
    EXPECT_EQ(met, (Kinds { 1, 2, 3, 0, 1 }));

    // An event posted ahead of where the walk stands is met only once the walks of the queue start over.
    Post(TestEvent(9), kEventPriorityHigh);
    EXPECT_EQ(GetEventKind(walk.Next()), 2U);
    // Takes the queue, not the walk, and still makes the existing iterator begin again at the
    // front.
    ResetEventQueueIterators(GetMainEventQueue());
    EXPECT_EQ(GetEventKind(walk.Next()), 9U);
}

TEST_F(EventQueueTest, AFlushByListTakesTheFirstMatchOnlyWhenAskedAndNeedsATypeToMatch)
{
    for (const UInt32 kind : { 2, 1, 3, 1 })
        Post(TestEvent(kind));
    const EventTypeSpec first { kTestClass, 1 };
    // A count of 0 and a missing list are each refused before anything is removed, as the count of
    // four below shows.
    EXPECT_EQ(FlushEventsMatchingListFromQueueWithOptions(GetMainEventQueue(), 0, &first, 0), paramErr);
    EXPECT_EQ(FlushEventsMatchingListFromQueueWithOptions(GetMainEventQueue(), 1, nullptr, 0), paramErr);
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 4U);
    const auto acceptsNone = [](EventRef, void*) -> Boolean { return false; };
    EXPECT_EQ(FindSpecificEventInQueue(GetMainEventQueue(), acceptsNone, nullptr), nullptr);
    // With the first-match option the earlier of the two events of kind 1 goes and the later one
    // stays. The other option leaves input at the window server where it is.
    EXPECT_EQ(FlushEventsMatchingListFromQueueWithOptions(
                  GetMainEventQueue(), 1, &first, kEventFlushFirstMatchOnly | kEventFlushSkipPreFlush),
        noErr);
    EXPECT_EQ(TakeAll(), (Kinds { 2, 3, 1 }));
}

TEST_F(EventQueueTest, AFlushOfTheMainQueueAlsoTakesMatchingInputStillAtTheWindowServerUnlessAskedNotTo)
{
    const EventTypeSpec press { kEventClassMouse, kEventMouseDown };
    for (const OptionBits options : { OptionBits { 0 }, OptionBits { kEventFlushSkipPreFlush } }) {
        // The press is now at the window server and not yet in the queue, which is the case the
        // two options treat differently.
        DwSInjectMouseButton(0, true, 1);
        EXPECT_EQ(FlushEventsMatchingListFromQueueWithOptions(GetMainEventQueue(), 1, &press, options), noErr);
        // Looking also brings in what the server has sent. A press that the flush left there is
        // therefore found now, while one that it took is gone.
        const TestEvent waiting(AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 1, &press, 0));
        EXPECT_EQ(waiting != nullptr, options != 0) << options;
        // Lets the button go, so that the next round starts with a fresh press.
        DwSInjectMouseButton(0, false, 0);
        FlushEventQueue(GetMainEventQueue());
    }
}

TEST_F(EventQueueTest, TheRoomLeftEndsAtTheLimitAndAQuietPostIsQueuedAllTheSame)
{
    const EventQueueRef queue = GetMainEventQueue();
    _EventQueueSetEventLimit(queue, 3);
    EXPECT_EQ(GetNumAvailSlotsInEventQueue(queue), 3U);
    // The temporary event is released at the end of the statement, so the queue has to hold a
    // reference of its own.
    EXPECT_EQ(PostEventToQueueNoSignal(queue, TestEvent(1), kEventPriorityStandard), noErr);
    // The quiet post does not accept the front priority, and the refused event takes no room: two
    // of the three places stay free.
    EXPECT_EQ(PostEventToQueueNoSignal(queue, TestEvent(2), kEventPriorityFront), paramErr);
    EXPECT_EQ(GetNumAvailSlotsInEventQueue(queue), 2U);
    for (const UInt32 kind : { 3, 4, 5 })
        Post(TestEvent(kind));
    EXPECT_EQ(GetNumEventsInQueue(queue), 4U);
    // Four events stand against a limit of 3. The room left is unsigned and must stop at 0, since
    // 3 - 4 would wrap to a huge number.
    EXPECT_EQ(GetNumAvailSlotsInEventQueue(queue), 0U);
    EXPECT_EQ(GetNumAvailSlotsInEventQueue(nullptr), 0U);
    EXPECT_EQ(TakeAll(), (Kinds { 1, 3, 4, 5 }));
}

TEST_F(EventQueueTest, TakingPassesOverABusyEventAndAQueueThatFiltersTabletEventsDropsThem)
{
    const EventQueueRef queue = GetMainEventQueue();
    const TestEvent busy(1);
    Post(busy);
    Post(TestEvent(2));
    // A busy event keeps its place in the queue but is passed over, so taking everything yields
    // kind 2 alone. Once the mark is cleared, kind 1 can be taken.
    SetEventBusy(busy, true);
    EXPECT_EQ(TakeAll(), (Kinds { 2 }));
    SetEventBusy(busy, false);
    EXPECT_EQ(TakeAll(), (Kinds { 1 }));

    const TestEvent tablet(kEventTabletPoint, kEventClassTablet);
    SetEventQueueFilterTabletEvents(queue, true);
    // The post reports success although the filter drops the event. It is neither queued nor
    // retained, so a caller cannot tell from the status.
    EXPECT_EQ(Post(tablet), noErr);
    EXPECT_FALSE(IsEventInQueue(queue, tablet));
    EXPECT_EQ(GetEventRetainCount(tablet), 1U);
    // The filter belongs to the queue, not to the post, and would go on dropping tablet events if
    // it stayed on.
    SetEventQueueFilterTabletEvents(queue, false);
    EXPECT_EQ(Post(tablet), noErr);
    EXPECT_EQ(TakeAll(), (Kinds { kEventTabletPoint }));
}

TEST_F(EventQueueTest, AReceivedEventIsLentUnlessItIsPulledOrAcquired)
{
    using Receive = OSStatus (*)(UInt32, const EventTypeSpec*, EventTimeout, Boolean, EventRef*);
    // pull says whether the event leaves the queue, owned whether the caller gets a reference that
    // it has to release.
    const struct {
        Receive receive;
        Boolean pull;
        bool owned;
    } cases[] = {
        { ReceiveNextEvent, false, false },
        { ReceiveNextEvent, true, true },
        { _AcquireNextEvent, false, true },
        { _AcquireNextEvent, true, true },
    };
    const EventQueueRef queue = GetMainEventQueue();
    const TestEvent event;
    for (const auto& c : cases) {
        // The rows that do not pull leave the event queued for the next row, and posting it again
        // would be refused.
        if (!IsEventInQueue(queue, event.get()))
            Post(event.get());
        EventRef received = nullptr;
        ASSERT_EQ(c.receive(1, &kTestType, kEventDurationNoWait, c.pull, &received), noErr);
        EXPECT_EQ(received, event.get());
        EXPECT_EQ(IsEventInQueue(queue, event.get()), !c.pull);
        // One reference is the test's, one is the queue's while the event is in it, and one is the
        // caller's if it owns the result. So a plain look through ReceiveNextEvent gives 2 and one
        // through _AcquireNextEvent gives 3.
        EXPECT_EQ(GetEventRetainCount(event.get()), 1U + (c.pull ? 0 : 1) + (c.owned ? 1 : 0)) << c.pull;
        if (c.owned)
            ReleaseEvent(received);
    }

    // Without a place for the event it can only be looked at.
    Post(event.get());
    EXPECT_EQ(ReceiveNextEvent(1, &kTestType, kEventDurationNoWait, true, nullptr), paramErr);
    EXPECT_EQ(ReceiveNextEvent(1, &kTestType, kEventDurationNoWait, false, nullptr), noErr);
    // Pulling without a place for the event is refused here too, and so is a count of 2 without a
    // list. The last form looks, finds the event and leaves it queued with its count unchanged.
    EXPECT_FALSE(BlockUntilNextEventMatchingListInMode(1, &kTestType, kEventDurationNoWait, nullptr, true, nullptr));
    EXPECT_FALSE(BlockUntilNextEventMatchingListInMode(2, nullptr, kEventDurationNoWait, nullptr, false, nullptr));
    EXPECT_TRUE(BlockUntilNextEventMatchingListInMode(1, &kTestType, kEventDurationNoWait, nullptr, false, nullptr));
    EXPECT_TRUE(IsEventInQueue(queue, event.get()));
    EXPECT_EQ(GetEventRetainCount(event.get()), 2U);
}

TEST_F(EventQueueTest, LookingLeavesTheEventQueuedAndLendsOneMoreReferenceEachTime)
{
    const EventQueueRef queue = GetMainEventQueue();
    const TestEvent event;
    // Posted to the front, so that input which arrives from the window server is queued behind it.
    Post(event, kEventPriorityFront);
    EXPECT_EQ(AcquireEventFromQueue(queue, 0, &kTestType, false), nullptr) << "an empty list matches nothing";
    const TestEvent any(AcquireEventFromQueue(queue, 0, nullptr, false));
    EXPECT_EQ(any.get(), event.get()) << "no list matches everything";
    // The test, the queue and the reference in any make three.
    EXPECT_EQ(GetEventRetainCount(event), 3U);

    // Looking brings in what the window server has sent, which may come before the event.
    for (const UInt32 looks : { 1U, 2U }) {
        // The returned reference is deliberately not wrapped, so the count can be seen to rise to
        // 4 and then 5. The two releases below give these references back.
        EXPECT_EQ(AcquireFirstMatchingEventInQueue(queue, 1, &kTestType, kEventQueueOptionsNone), event.get());
        EXPECT_EQ(GetEventRetainCount(event), 3U + looks);
    }
    ReleaseEvent(event);
    ReleaseEvent(event);

    // Set up before the calls that are to be refused, so that their reports can be found in it.
    const ReportLog log;
    EXPECT_EQ(AcquireFirstMatchingEventInQueue(queue, 0, &kTestType, kEventQueueOptionsNone), nullptr);
    EXPECT_EQ(AcquireFirstMatchingEventInQueue(queue, 1, nullptr, kEventQueueOptionsNone), nullptr);
    EXPECT_TRUE(log.HasLabel("InvalidListParameters"));
    EXPECT_EQ(AcquireFirstMatchingEventInQueue(queue, 1, &kTestType, 1), nullptr);
    EXPECT_TRUE(log.HasLabel("InvalidOptions"));
    // The refused calls have handed out no reference.
    EXPECT_EQ(GetEventRetainCount(event), 3U);
}

TEST_F(EventQueueTest, AnEventQueuedElsewhereStaysThereAndOnlyUserInputTellsTheLastUserTime)
{
    const TestEvent event;
    std::thread([&] {
        // This thread has a queue of its own. An event can be in one queue at a time, so posting
        // it to the main queue fails, and removing it from there does not touch the queue it is
        // in.
        const EventQueueRef other = GetCurrentEventQueue();
        ASSERT_EQ(PostEventToQueue(other, event, kEventPriorityStandard), noErr);
        EXPECT_EQ(Post(event), eventAlreadyPostedErr);
        EXPECT_EQ(RemoveEventFromQueue(GetMainEventQueue(), event), eventNotInQueueErr);
        EXPECT_TRUE(IsEventInQueue(other, event));
        EXPECT_FALSE(IsEventInQueue(GetMainEventQueue(), event));
        EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 0U);
        EXPECT_EQ(GetNumEventsInQueue(other), 1U);
    }).join();

    // A limit of nothing still takes the first event: there is no front event to be stale.
    const EventTime before = GetLastUserEventTime();
    _EventQueueSetEventLimit(GetMainEventQueue(), 0);
    const TestEvent first(1, kTestClass, before);
    EXPECT_EQ(Post(first), noErr);
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1U);

    const auto withAttributes = [](EventAttributes inAttributes, EventTime inWhen) {
        EventRef made = nullptr;
        // The monitored attribute is held back at creation and added afterwards, and the event is
        // wrapped once it is complete.
        CreateEvent(nullptr, kTestClass, 2, inWhen, inAttributes & ~kEventAttributeMonitored, &made);
        ChangeEventAttributes(made, inAttributes & kEventAttributeMonitored, 0);
        return TestEvent(made);
    };
    // A user event that is marked as monitored and an event without the user attribute both leave
    // the last user time alone, although their times are later. The plain user event at 7 seconds
    // moves it.
    Post(withAttributes(kEventAttributeUserEvent | kEventAttributeMonitored, before + 5));
    Post(withAttributes(kEventAttributeNone, before + 6));
    EXPECT_EQ(GetLastUserEventTime(), before);
    Post(withAttributes(kEventAttributeUserEvent, before + 7));
    EXPECT_EQ(GetLastUserEventTime(), before + 7);
}

TEST_F(EventQueueTest, APrintedQueueShowsItsCountAndOneLinePerEventWithItsPriorityLetter)
{
    // A queue of its own, which nothing else posts to.
    const TestEvent standard(1), high(2);
    std::string printed;
    std::thread([&] {
        const EventQueueRef queue = GetCurrentEventQueue();
        PostEventToQueue(queue, standard, kEventPriorityStandard);
        PostEventToQueue(queue, high, kEventPriorityHigh);
        // Output is captured around the print call alone. The text is read after the join, so the
        // two threads never use it at once.
        testing::internal::CaptureStdout();
        _DebugPrintEventQueue(queue);
        printed = testing::internal::GetCapturedStdout();
    }).join();
    // Searching backwards from position 0 can match only at the very start of the text, which
    // makes this a test of how the output begins.
    EXPECT_EQ(printed.rfind("\nPrinting event queue ", 0), 0u) << printed;
    EXPECT_NE(printed.find("\nRunLoop: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nCount: 2 Header: "), std::string::npos) << printed;
    const std::string heading = "EventRef Event Kind           Time       P Cnt Desc\n"
                                "-------- -------------------- ---------- - --- --------------------\n";
    const size_t table = printed.find(heading);
    ASSERT_NE(table, std::string::npos) << printed;
    std::vector<std::string> lines;
    // Each turn cuts one line at its newline, and the search ends when none is left. Text without
    // a closing newline is not counted as a line.
    for (size_t start = table + heading.size(), end; (end = printed.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(printed.substr(start, end - start));
    ASSERT_EQ(lines.size(), 2u) << printed;
    // The priority is the letter after the time, the owner count the three digits after it.
    for (const auto& [line, letter] : { std::pair(lines[0], " H 002 "), std::pair(lines[1], " S 002 ") })
        EXPECT_NE(line.find(letter), std::string::npos) << line;
}

TEST_F(EventQueueTest, TabletEventsAreDroppedOnlyWhileAWaitWantsMouseOrKeyEventsWithoutThem)
{
    constexpr EventTimeout kWait = 0.05;
    const EventTypeSpec mouse { kEventClassMouse, kEventMouseMoved }, key { kEventClassKeyboard, kEventRawKeyDown },
        tablet { kEventClassTablet, kEventTabletPoint };
    // Tablet events are dropped when the list asks for mouse or key events and names no tablet
    // event. Naming one keeps them, and so does a list without mouse or key types.
    const struct {
        std::vector<EventTypeSpec> wanted;
        bool kept;
    } cases[] = {
        { { mouse }, false },
        { { key, kTestType }, false },
        { { mouse, tablet }, true },
        { { kTestType }, true },
    };
    const EventQueueRef queue = GetMainEventQueue();
    const TestEvent posted(kEventTabletPoint, kEventClassTablet);
    const auto postTablet = [](EventLoopTimerRef, void* inEvent) { Post(static_cast<EventRef>(inEvent)); };
    for (const auto& c : cases) {
        EventLoopTimerRef timer = nullptr;
        // A timer with no delay posts the event from inside the wait; a post made before the call
        // would come before the filter is on.
        InstallEventLoopTimer(GetCurrentEventLoop(), 0, 0, postTablet, posted.get(), &timer);
        // Only the wait matters here: nothing is pulled and no place for an event is given.
        ReceiveNextEvent(c.wanted.size(), c.wanted.data(), kWait, false, nullptr);
        RemoveEventLoopTimer(timer);
        EXPECT_EQ(IsEventInQueue(queue, posted.get()), c.kept) << c.wanted.size();
        // Where the event was kept it has to leave the queue first, or the next post would be
        // refused as a duplicate.
        FlushEventQueue(queue);
        EXPECT_EQ(Post(posted.get()), noErr);
        EXPECT_TRUE(IsEventInQueue(queue, posted.get())) << "the filter ends with the call";
        FlushEventQueue(queue);
    }
}

// A thread's first wait makes its queue and then its loop: memory that runs out between the two must not leave the
// queue dropping tablet events after the wait has failed.
TEST(EventQueueThreadTest, AWaitThatMemoryCutsShortLeavesTabletEventsQueuedAndAnswersNoEvent)
{
    constexpr std::size_t kMostAllowed = 200;
    const EventTypeSpec mouse { kEventClassMouse, kEventMouseMoved };
    FailingAllocations::LoadTheUnwinder();
    bool refused = true;
    // Each round allows one more allocation than the last, so the failure moves through every step
    // of the wait. The first round in which nothing is refused ends the loop, and the upper bound
    // stops it if that never happens.
    for (std::size_t allowed = 0; refused && allowed < kMostAllowed; ++allowed) {
        // A new thread for each round, since the queue and the loop are made in a thread's first
        // wait.
        std::thread([&] {
            const TestEvent unwritten;
            // Starts out non-null, so the check for null below proves that the failed wait wrote
            // to it.
            EventRef event = unwritten;
            OSStatus status = noErr;
            {
                // Allocations fail inside this block alone. The checks stand after it because they
                // need memory themselves.
                const FailingAllocations failing(allowed);
                status = ReceiveNextEvent(1, &mouse, kEventDurationNoWait, false, &event);
                refused = failing.Refused();
            }
            EXPECT_TRUE(status == eventLoopTimedOutErr || status == memFullErr) << status << " after " << allowed;
            EXPECT_EQ(event, nullptr) << "after " << allowed;
            // If the failed wait had left its filter on, this event would be dropped although the
            // post reports success.
            const TestEvent tablet(kEventTabletPoint, kEventClassTablet);
            EXPECT_EQ(PostEventToQueue(GetCurrentEventQueue(), tablet, kEventPriorityStandard), noErr);
            EXPECT_TRUE(IsEventInQueue(GetCurrentEventQueue(), tablet)) << "after " << allowed;
        }).join();
    }
    EXPECT_FALSE(refused) << "a wait that needs more than " << kMostAllowed << " allocations";
}

static void ExpectAThreadWokenByPostsAfterMemoryCutItsFirstWaitShort(FailingAllocations::Failures inFailures)
{
    constexpr std::size_t kMostAllowed = 200;
    constexpr KyTimeInterval kLongWait = 5.0;
    // Posts from a further thread and then runs this thread's loop, returning after one source is
    // handled. A queue whose source is not in the run loop would let the 5 seconds pass and give
    // another result.
    const auto isWokenByAPostFromAnotherThread = [](EventQueueRef inQueue) {
        const TestEvent posted;
        std::thread([&] { PostEventToQueue(inQueue, posted, kEventPriorityStandard); }).join();
        const bool woken = KyRunLoopRunInMode(kKyRunLoopDefaultMode, kLongWait, true) == kKyRunLoopRunHandledSource;
        FlushEventQueue(inQueue);
        return woken;
    };
    FailingAllocations::LoadTheUnwinder();
    bool refused = true;
    for (std::size_t allowed = 0; refused && allowed < kMostAllowed; ++allowed) {
        std::thread([&] {
            EventQueueRef queue = nullptr;
            bool reported = false;
            {
                FailingAllocations failing(allowed, inFailures);
                // Looks out for the report that a queue has no source. Whether it was made decides
                // which of the two checks below applies.
                failing.Watch("Plexa: queue->source != NULL");
                EventRef none = nullptr;
                ReceiveNextEvent(1, &kTestType, kEventDurationNoWait, false, &none);
                // Fetched while allocations can still fail, so it may be null. Keeping it lets the
                // next check use the queue as the failure left it, without another call that might
                // attach it.
                queue = GetCurrentEventQueue();
                refused = failing.Refused();
                reported = failing.WatchedWasReported();
            }
            if (queue != nullptr && !reported) {
                // No report was made, so the queue must already be able to wake its thread before
                // anything else is done to it.
                EXPECT_TRUE(isWokenByAPostFromAnotherThread(queue)) << "unreported, after " << allowed;
            }
            if (queue != nullptr && reported) {
                // Not yet attached again: the queue still takes events and gives them back.
                const TestEvent posted;
                EXPECT_EQ(PostEventToQueue(queue, posted, kEventPriorityStandard), noErr) << "after " << allowed;
                const TestEvent taken { AcquireEventFromQueue(queue, 1, &kTestType, true) };
                EXPECT_EQ(taken.get(), posted.get()) << "after " << allowed;
            }
            // Memory is available again here, and the loop has to be the thread's own run loop
            // whatever failed before.
            const KyRunLoopRef runLoop = GetKyRunLoopFromEventLoop(GetCurrentEventLoop());
            ASSERT_NE(runLoop, nullptr) << "after " << allowed;
            EXPECT_EQ(runLoop, KyRunLoopGetCurrent()) << "after " << allowed;
            // Asking for the current queue once more is the call that attaches a source left out
            // earlier, so from here a post has to wake the thread in every round.
            EXPECT_TRUE(isWokenByAPostFromAnotherThread(GetCurrentEventQueue())) << "after " << allowed;
        }).join();
    }
    EXPECT_FALSE(refused) << "a wait that needs more than " << kMostAllowed << " allocations";
}

// Memory that runs out in a thread's first wait, or runs short there for a moment, must not leave the thread a loop or
// a queue that nothing wakes: a queue whose source is not in the run loop is reported, and once memory is back, the
// thread's next call attaches it, so that a post from another thread ends a run of the thread's loop at once.
TEST(EventQueueThreadTest, AThreadWhoseFirstWaitMemoryCutsShortIsWokenByPostsAfterwards)
{
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SCOPED_TRACE(
            failures == FailingAllocations::Failures::kAll ? "memory that runs out" : "one allocation refused");
        ExpectAThreadWokenByPostsAfterMemoryCutItsFirstWaitShort(failures);
    }
}

TEST(EventQueueThreadTest, AThreadThatTakesTheMainRunLoopAlsoTakesTheMainQueue)
{
    const TestEvent event;
    // Done on a thread of its own, because the switch to the main run loop would otherwise change
    // the thread that runs the tests.
    std::thread([&] {
        // Gives the thread's first queue an event to hold. The count of 1 after the switch shows
        // that the queue released it.
        PostEventToQueue(GetCurrentEventQueue(), event, kEventPriorityStandard);
        _UseMainRunLoopForCurrentThread();
        EXPECT_EQ(GetCurrentEventQueue(), GetMainEventQueue());
        EXPECT_EQ(GetKyRunLoopFromEventLoop(GetCurrentEventLoop()), GetKyRunLoopFromEventLoop(GetMainEventLoop()));
        EXPECT_EQ(GetEventRetainCount(event), 1U) << "the queue that the thread had went with its events";
    }).join();
}

TEST(EventQueueThreadTest, AThreadsEventsGoWhenItEnds)
{
    const TestEvent event;
    std::thread([&] {
        EXPECT_NE(GetCurrentEventQueue(), GetMainEventQueue());
        PostEventToQueue(GetCurrentEventQueue(), event, kEventPriorityStandard);
    }).join();
    // The queue went with its thread and released the event it still held, which leaves the test's
    // reference.
    EXPECT_EQ(GetEventRetainCount(event), 1U);
}

TEST(EventQueueThreadTest, APostAndAQuitEachEndAWait)
{
    // The other thread waits until no test event is left, so none that an earlier test left may be there.
    FlushEventQueue(GetMainEventQueue());
    const std::jthread other([] {
        Post(TestEvent());
        // The quit is held back until the event has been taken. Sent earlier, it could end the
        // first wait in place of the event.
        while (GetNumEventsInQueue(GetMainEventQueue()) > 0
            && FindSpecificEventInQueue(
                GetMainEventQueue(),
                [](EventRef inEvent, void*) -> Boolean { return GetEventClass(inEvent) == kTestClass; }, nullptr))
            std::this_thread::yield();
        QuitEventLoop(GetMainEventLoop());
    });
    EventRef event = nullptr;
    ASSERT_EQ(ReceiveNextEvent(1, &kTestType, kEventDurationForever, true, &event), noErr);
    ReleaseEvent(event);
    EXPECT_EQ(ReceiveNextEvent(1, &kTestType, kEventDurationForever, true, &event), eventLoopQuitErr);
    // The quit was used up by the call before, so this one finds neither an event nor a quit.
    EXPECT_EQ(ReceiveNextEvent(1, &kTestType, kEventDurationNoWait, true, &event), eventLoopTimedOutErr);
}

// On the real clock: once a test has started the simulated one, which lasts as long as the process, the loop's wait
// would jump to its end before the other thread posts.
TEST(EventQueueThreadTest, APostFromAnotherThreadWakesTheWaitingLoopAtOnce)
{
    if (RanInFreshProcess())
        return;
    constexpr int kRounds = 40;
    constexpr EventTimeout kPatience = 60;
    FlushEventQueue(GetMainEventQueue());
    const KyRunLoopRef mainLoop = GetKyRunLoopFromEventLoop(GetMainEventLoop());
    // Declared before the thread that uses it, so the thread is joined before the counter is
    // destroyed.
    std::atomic<int> taken = 0;
    const std::jthread poster([&] {
        for (int round = 0; round < kRounds; ++round) {
            // Every other time the loop is let fall asleep first; otherwise the post comes while it may still be
            // looking out for one.
            while (round % 2 == 0 && !KyRunLoopIsWaiting(mainLoop))
                std::this_thread::yield();
            Post(TestEvent());
            // Blocks while the counter still equals this round, that is until the main thread has
            // taken the event. In round 0 it waits for the step from 0 to 1.
            taken.wait(round);
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        const EventTime start = GetCurrentEventTime();
        EventRef event = nullptr;
        // Must not return on failure: the poster would wait for the counter for ever and its join
        // would hang. For the same reason the counter is raised even when no event came.
        EXPECT_EQ(ReceiveNextEvent(1, &kTestType, kPatience, true, &event), noErr) << "round " << round;
        // A post that failed to wake the loop would cost the whole 60 seconds. Half of that leaves
        // ample room for a slow machine and still catches it.
        EXPECT_LT(GetCurrentEventTime() - start, kPatience / 2) << "round " << round;
        if (event != nullptr)
            ReleaseEvent(event);
        ++taken;
        taken.notify_one();
    }
}

// A post is taken at once and in its turn whether the loop is asleep, still busy with the event before, or asleep
// until a timer that is far off: a loop that stays awake reads its queue as often as one that was woken.
TEST(EventQueueThreadTest, PostsFromAnotherThreadAreTakenAtOnceAndInOrderWhateverTheLoopIsDoing)
{
    if (RanInFreshProcess())
        return;
    enum class While {
        kAsleep,
        kBusy,
        kAsleepUntilTimer
    };
    constexpr int kRoundsEach = 30;
    constexpr EventTimeout kPatience = 60;
    // A wait that the post did not end would last until the timer fires, and fail the test.
    constexpr EventTimerInterval kFarOff = kPatience / 2;
    FlushEventQueue(GetMainEventQueue());
    const KyRunLoopRef mainLoop = GetKyRunLoopFromEventLoop(GetMainEventLoop());
    for (const While state : { While::kAsleep, While::kBusy, While::kAsleepUntilTimer }) {
        EventLoopTimerRef timer = nullptr;
        const auto nothing = [](EventLoopTimerRef, void*) {};
        if (state == While::kAsleepUntilTimer) {
            // Installed before the poster starts, so a failure here returns with no thread
            // waiting.
            ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), kFarOff, 0, nothing, nullptr, &timer), noErr);
        }
        std::atomic<int> posted = 0;
        std::atomic<int> taken = 0;
        const std::jthread poster([&] {
            for (int round = 0; round < kRoundsEach; ++round) {
                // The busy case skips this, since there the post is meant to come while the loop
                // is not asleep.
                while (state != While::kBusy && !KyRunLoopIsWaiting(mainLoop))
                    std::this_thread::yield();
                // Numbers the event from 1, so that the receiver can check the order; 0 stands for
                // no event there.
                Post(TestEvent().Set(typeUInt32, UInt32(round + 1)));
                // Tells the main thread that the event is in the queue. In the busy case, after
                // round 0 it waits until this goes from 1 to 2, so it does not ask before the
                // second event is there.
                posted = round + 1;
                posted.notify_one();
                taken.wait(round);
            }
        });
        for (int round = 0; round < kRoundsEach; ++round) {
            const EventTime start = GetCurrentEventTime();
            EventRef event = nullptr;
            EXPECT_EQ(ReceiveNextEvent(1, &kTestType, kPatience, true, &event), noErr) << "round " << round;
            EXPECT_LT(GetCurrentEventTime() - start, kFarOff) << "round " << round;
            // Owns the event, or nothing if the wait failed, and is asked for its number only when
            // there is one.
            const TestEvent received(event);
            EXPECT_EQ(received != nullptr ? received.Get<UInt32>(typeUInt32) : 0, UInt32(round + 1))
                << "round " << round;
            ++taken;
            taken.notify_one();
            // The next post comes while this thread is still at work, before it asks for the event.
            if (state == While::kBusy && round + 1 < kRoundsEach)
                posted.wait(round + 1);
        }
        // The timer is set for 30 seconds and normally has not fired, so it has to be removed
        // before the next state is tried.
        if (timer != nullptr)
            RemoveEventLoopTimer(timer);
    }
}

TEST(EventQueueThreadTest, EachEventLeavesExactlyOnce)
{
    constexpr UInt32 kThreads = 8;
    constexpr UInt32 kEach = 100000;
    // One counter for each of the 8 * 100000 = 800000 kinds. It is static because the observer is
    // a function without captures, and is refilled with 0 in case the test runs again.
    static std::vector<UInt8> sDepartures(kThreads * kEach);
    std::ranges::fill(sDepartures, 0);
    const auto count = [](EventLoopObserverTime, EventRef inEvent, void*) {
        // Other events may leave the main queue meanwhile, and their kinds are no index into this
        // table.
        if (GetEventClass(inEvent) == kTestClass)
            ++sDepartures[GetEventKind(inEvent)];
    };
    _InstallEventLoopObserver(count, kEventLoopObserveEventDequeued, nullptr);

    const EventQueueRef queue = GetMainEventQueue();
    std::atomic<UInt32> running = kThreads;
    std::vector<std::jthread> posters;
    for (UInt32 thread = 0; thread < kThreads; ++thread) {
        posters.emplace_back([&, thread] {
            // The kinds are unique: thread 2 posts 200000 to 299999. The shared time of 1 keeps
            // these events from looking stale beside one another, so a full queue does not drop
            // them, and i % 3 spreads them over three priorities.
            for (UInt32 i = 0; i < kEach; ++i)
                Post(TestEvent(thread * kEach + i, kTestClass, 1), i % 3);
            --running;
        });
    }
    // Takes, removes and flushes while the threads are still posting, so that the three ways out
    // compete with the posts. A thread counts itself out after its last post.
    while (running > 0) {
        const TestEvent taken(AcquireEventFromQueue(queue, 0, nullptr, true));
        // The look yields a reference that seen releases, apart from the one the queue gives up on
        // removal.
        if (const TestEvent seen { AcquireEventFromQueue(queue, 0, nullptr, false) })
            RemoveEventFromQueue(queue, seen);
        FlushEventQueue(queue);
    }
    // The last posts may have come after the final flush in the loop, so one more is needed once
    // no thread is posting.
    FlushEventQueue(queue);
    // Counts the kinds that left exactly once. A lost event would show as 0 and one that left
    // twice as 2, and either makes the total fall short of 800000.
    EXPECT_EQ(std::ranges::count(sDepartures, 1), kThreads * kEach);
    EXPECT_EQ(_RemoveEventLoopObserver(count), noErr);
}

TEST(EventQueueThreadTest, TheMainQueueLockIsLetGoOnlyByTheThreadThatHoldsItAsOftenAsItTookIt)
{
    // Tries the unlock from a thread that does not hold the lock. The join comes before the status
    // is read.
    const auto unlockElsewhere = [] {
        OSStatus status = noErr;
        std::thread([&] { status = _EventThreadUnlock(kEventThreadLockMainQueue); }).join();
        return status;
    };
    ASSERT_EQ(_EventThreadLock(kEventThreadLockMainQueue), noErr);
    // Taken a second time by the same thread, which must not block, so two unlocks are needed.
    // After the first of them the lock is still held and another thread is still refused.
    ASSERT_EQ(_EventThreadLock(kEventThreadLockMainQueue), noErr);
    EXPECT_EQ(unlockElsewhere(), EPERM);
    EXPECT_EQ(_EventThreadUnlock(kEventThreadLockMainQueue), noErr);
    EXPECT_EQ(unlockElsewhere(), EPERM);
    EXPECT_EQ(_EventThreadUnlock(kEventThreadLockMainQueue), noErr);
    EXPECT_EQ(_EventThreadUnlock(kEventThreadLockMainQueue), EPERM) << "the lock is held no more";

    // Once let go, another thread takes it.
    std::thread([] {
        EXPECT_EQ(_EventThreadLock(kEventThreadLockMainQueue), noErr);
        EXPECT_EQ(_EventThreadUnlock(kEventThreadLockMainQueue), noErr);
    }).join();
    // An unknown lock number is a bad parameter for both calls, unlike the EPERM given for a known
    // lock that the caller does not hold.
    EXPECT_EQ(_EventThreadLock(kEventThreadLockMainQueue + 1), paramErr);
    EXPECT_EQ(_EventThreadUnlock(kEventThreadLockMainQueue + 1), paramErr);
}
