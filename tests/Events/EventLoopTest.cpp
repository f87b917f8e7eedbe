// Quitting, observers and timers, under the simulated clock.

#include "Events/EventFixtures.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/Server/ServerInternal.h"
#include "Support/Ref.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/KyKernelPort.h>

#include <cstdlib>
#include <thread>

// Runs the main event loop under the simulated clock and checks which timers, observers, quits and
// posts take effect, and in what order. The fixture starts that clock before each test body, so
// runs of several seconds cost little real time and timers fire at predictable moments. Loop,
// queue and observer list outlive a single test, so most tests undo what they installed. The
// EventSourceTest cases cover start-up and process-wide settings, and those that end the process
// do so in a death-test child.
class EventLoopTest : public testing::Test {
protected:
    EventLoopTest() { SimulatedClockStart(); }

    static void Count(EventLoopTimerRef, void* ioCount) { ++*static_cast<int*>(ioCount); }
    // Appends the message as a digit, so a log reads as a sequence: 1 for idling begun, 2 for
    // idling that goes on, 3 for idling ended.
    static void Note(EventLoopTimerRef, EventLoopIdleTimerMessage inMessage, void* ioLog)
    {
        *static_cast<std::string*>(ioLog) += std::to_string(inMessage);
    }

    const EventLoopRef fLoop = GetMainEventLoop();
    EventLoopTimerRef fTimer = nullptr;
};

TEST_F(EventLoopTest, AQuitBeforeARunIsReportedOnce)
{
    QuitEventLoop(fLoop);
    // The quit stays pending until a run reports it. That run uses it up, so the next one lasts
    // its full second and times out.
    EXPECT_EQ(RunCurrentEventLoop(1), eventLoopQuitErr);
    EXPECT_EQ(RunCurrentEventLoop(1), eventLoopTimedOutErr);
}

TEST_F(EventLoopTest, AQuitThatComesWithAnEventIsNotLost)
{
    const auto postAndQuit = [](EventLoopTimerRef inTimer, void*) {
        Post(TestEvent());
        QuitEventLoop(GetMainEventLoop());
        RemoveEventLoopTimer(inTimer);
    };
    // At one second the callback both posts and quits. The wait answers with the event, and the
    // quit must still be there for the run that follows.
    InstallEventLoopTimer(fLoop, 1, 0, postAndQuit, nullptr, nullptr);
    EXPECT_EQ(ReceiveNextEvent(1, &kTestType, 5, false, nullptr), noErr);
    EXPECT_EQ(RunCurrentEventLoop(5), eventLoopQuitErr);
}

TEST_F(EventLoopTest, AQuitInTheFirstPassTakesNoEventAndLeavesItQueued)
{
    FlushEventQueue(GetMainEventQueue());
    const auto postAndQuit = [](EventLoopTimerRef inTimer, void*) {
        Post(TestEvent());
        QuitEventLoop(GetMainEventLoop());
        RemoveEventLoopTimer(inTimer);
    };
    // With no delay the timer fires in the first pass of the wait. Here the quit wins, and the
    // event has to be there for the second call, which does not wait.
    InstallEventLoopTimer(fLoop, 0, 0, postAndQuit, nullptr, nullptr);
    // What the caller's variable held before is not left in it.
    const TestEvent unwritten;
    EventRef event = unwritten;
    EXPECT_EQ(ReceiveNextEvent(1, &kTestType, 5, true, &event), eventLoopQuitErr);
    EXPECT_EQ(event, nullptr);
    ASSERT_EQ(ReceiveNextEvent(1, &kTestType, kEventDurationNoWait, true, &event), noErr);
    ReleaseEvent(event);
}

TEST_F(EventLoopTest, ATimerWithoutAnIntervalFiresOnceEachTimeItIsArmed)
{
    int count = 0;
    // A timer without a callback is refused, and fTimer is first filled by the call after this.
    EXPECT_EQ(InstallEventLoopTimer(fLoop, 1, 0, nullptr, nullptr, &fTimer), paramErr);
    ASSERT_EQ(InstallEventLoopTimer(fLoop, 1, 0, Count, &count, &fTimer), noErr);
    RunCurrentEventLoop(5);
    EXPECT_EQ(count, 1);
    // A timer with an interval of 0 is spent after firing but still installed, so a new fire time
    // arms it for one more round.
    SetEventLoopTimerNextFireTime(fTimer, 0.5);
    RunCurrentEventLoop(5);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(RemoveEventLoopTimer(fTimer), noErr);
    // The timer was removed one line earlier, and a second removal is answered with paramErr.
    EXPECT_EQ(RemoveEventLoopTimer(fTimer), paramErr);
}

TEST_F(EventLoopTest, AnIdleTimerFollowsTheUserAndIsSilentDuringTracking)
{
    std::string log;
    // Idling begins after 2 seconds and repeats each second, so 4.5 seconds log 1 at 2, then 2 at
    // 3 and at 4.
    InstallEventLoopIdleTimer(fLoop, 2, 1, Note, &log, &fTimer);
    RunCurrentEventLoop(4.5);
    _ResetAllIdleTimers();
    // While the activity level is raised the timer stays silent: the 10 seconds that follow add
    // nothing beyond the 3 that the reset brings.
    _IncrementUserActivityLevel();
    RunCurrentEventLoop(10);
    EXPECT_EQ(log, "1223");
    _DecrementUserActivityLevel();
    // With the level back at its old value, the 2-second delay counts again and the 2.5 seconds
    // bring one more 1.
    RunCurrentEventLoop(2.5);
    EXPECT_EQ(log, "12231");
    RemoveEventLoopTimer(fTimer);
}

TEST_F(EventLoopTest, AnIdleTimerThatRunsDuringActivityFiresWhileTrackingUntilItsOptionIsCleared)
{
    std::string log;
    InstallEventLoopIdleTimer(fLoop, 2, 1, Note, &log, &fTimer);
    // With this option the raised activity level no longer silences the timer: 3.5 seconds log 1
    // at 2 and 2 at 3. The reset then adds a 3, and the next 2.5 seconds a new 1.
    ASSERT_EQ(_ChangeEventLoopTimerAttributes(fTimer, kEventLoopTimerRunsDuringActivity, 0), noErr);
    _IncrementUserActivityLevel();
    RunCurrentEventLoop(3.5);
    EXPECT_EQ(log, "12");
    _ResetAllIdleTimers();
    RunCurrentEventLoop(2.5);
    EXPECT_EQ(log, "1231");

    // Clearing the option while the level is still raised stops the timer, so 3 seconds add
    // nothing.
    ASSERT_EQ(_ChangeEventLoopTimerAttributes(fTimer, 0, kEventLoopTimerRunsDuringActivity), noErr);
    RunCurrentEventLoop(3);
    EXPECT_EQ(log, "1231");
    // Arms the timer by hand. The option is then cleared a second time, which changes nothing and
    // so must leave this fire time in place; the timer fires at 0.5 and logs a 2.
    SetEventLoopTimerNextFireTime(fTimer, 0.5);
    ASSERT_EQ(_ChangeEventLoopTimerAttributes(fTimer, 0, kEventLoopTimerRunsDuringActivity), noErr);
    RunCurrentEventLoop(1);
    EXPECT_EQ(log, "12312") << "clearing an option that was clear disarmed the timer";
    // The level is not tied to a timer, so it has to be lowered here or later idle timers would
    // stay silent.
    _DecrementUserActivityLevel();
    RemoveEventLoopTimer(fTimer);
}

TEST_F(EventLoopTest, AnObserverMayRemoveTheNextOne)
{
    // The plus turns the lambda into a plain function pointer, one constant value with which the
    // observer is both installed and removed. A static constant can also be named in the other
    // lambda without a capture.
    static constexpr auto kOlder = +[](EventLoopObserverTime, EventRef, void*) { ADD_FAILURE(); };
    // Observers are told newest first, so this one removes the older one just before its turn. A
    // walk that still reached it would fail the test.
    const auto newer = [](EventLoopObserverTime, EventRef, void*) { _RemoveEventLoopObserver(kOlder); };
    _InstallEventLoopObserver(kOlder, kEventLoopObserveEventPosted, nullptr);
    _InstallEventLoopObserver(newer, kEventLoopObserveEventPosted, nullptr);
    Post(TestEvent());
    EXPECT_EQ(_RemoveEventLoopObserver(kOlder), paramErr);
}

// The inner notification takes up the changed list before the outer one comes back to it.
TEST_F(EventLoopTest, AWalkGoesOnPastAChangeThatANestedNotificationHasSeen)
{
    static std::string sLog;
    sLog.clear();
    static constexpr auto kOldest = +[](EventLoopObserverTime, EventRef, void*) { sLog += 'o'; };
    static constexpr auto kRemoved = +[](EventLoopObserverTime, EventRef, void*) { sLog += 'x'; };
    static constexpr auto kNewest = +[](EventLoopObserverTime, EventRef, void*) {
        sLog += 'n';
        // Limits the nested post to the first notification; otherwise each post would cause
        // another without end.
        if (sLog.size() == 1) {
            _RemoveEventLoopObserver(kRemoved);
            Post(TestEvent());
        }
    };
    for (const auto observer : { kOldest, kRemoved, kNewest })
        _InstallEventLoopObserver(observer, kEventLoopObserveEventPosted, nullptr);

    Post(TestEvent());
    // The newest logs n, removes the middle one and posts. The inner walk logs n and o, and the
    // outer walk then goes on to the oldest and logs the last o. An x would mean that the removed
    // observer was still told.
    EXPECT_EQ(sLog, "nnoo");
    FlushEventQueue(GetMainEventQueue());
    for (const auto observer : { kOldest, kNewest })
        EXPECT_EQ(_RemoveEventLoopObserver(observer), noErr);
}

TEST_F(EventLoopTest, ASpecialModeServesTheDefaultModeOnlyForItsRun)
{
    int count = 0;
    const auto fire = [](KyRunLoopTimerRef, void* ioCount) { ++*static_cast<int*>(ioCount); };
    KyRunLoopTimerContext context {};
    context.info = &count;
    const Ref<KyRunLoopTimerRef> timer =
        Adopted(KyRunLoopTimerCreate(nullptr, KyAbsoluteTimeGetCurrent() + 1, 1, 0, 0, fire, &context));
    // Added to the default mode alone, so the count grows only in runs that serve that mode.
    KyRunLoopAddTimer(GetCurrentRunLoop(), timer, kKyRunLoopDefaultMode);
    const Ref<KyStringRef> mode = Adopted(KyStringCreateWithCString(nullptr, "test.special", kKyStringEncodingASCII));
    // A source that nothing signals. It gives the mode something to wait for, so that a run in it
    // lasts its 2.5 seconds.
    const Ref<KyRunLoopSourceRef> keepsTheModeWaiting = Adopted(KyRunLoopSourceCreate(nullptr, 0, nullptr));
    KyRunLoopAddSource(GetCurrentRunLoop(), keepsTheModeWaiting, mode);

    EXPECT_EQ(RunCurrentEventLoopInMode(2.5, mode, 0), eventLoopTimedOutErr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(RunCurrentEventLoopInSpecialMode(2.5, mode), eventLoopTimedOutErr);
    // The timer repeats each second, so 2.5 seconds fire it at least twice. No exact number is
    // asked for, because a firing that fell due during the first run may come on top.
    EXPECT_GE(count, 2);
    const int afterSpecial = count;
    EXPECT_EQ(RunCurrentEventLoopInMode(2.5, mode, 0), eventLoopTimedOutErr);
    EXPECT_EQ(count, afterSpecial);
    // The timer's context points to the local count, so the timer has to leave the run loop before
    // this function returns.
    KyRunLoopTimerInvalidate(timer);
    KyRunLoopSourceInvalidate(keepsTheModeWaiting);
}

TEST_F(EventLoopTest, APostEndsAWaitInAModeThatIsMadeCommon)
{
    const Ref<KyStringRef> mode = Adopted(KyStringCreateWithCString(nullptr, "test.common", kKyStringEncodingASCII));
    KyRunLoopAddCommonMode(GetCurrentRunLoop(), mode);
    const auto post = [](EventLoopTimerRef, void*) { Post(TestEvent()); };
    ASSERT_EQ(InstallEventLoopTimerInMode(fLoop, mode, 1, 0, post, nullptr, &fTimer), noErr);

    const EventTime start = GetCurrentEventTime();
    EventRef event = nullptr;
    EXPECT_EQ(ReceiveNextEventInMode(mode, 1, &kTestType, 10, true, &event), noErr);
    // The event arrives whether the post ended the wait or the queue was read at the time-out, so
    // the status alone proves nothing. The post comes at 1 second and the time-out at 10, which
    // the limit of 2 tells apart.
    EXPECT_LT(GetCurrentEventTime() - start, 2) << "the wait ran to its time-out";
    ReleaseEvent(event);
    RemoveEventLoopTimer(fTimer);
}

TEST_F(EventLoopTest, ObserversAreToldNewestFirstOfWhatTheyWatch)
{
    static std::string sLog;
    static constexpr auto kPosted = +[](EventLoopObserverTime, EventRef, void*) { sLog += 'p'; };
    static constexpr auto kTaken = +[](EventLoopObserverTime, EventRef, void*) { sLog += 't'; };
    static constexpr auto kBoth = +[](EventLoopObserverTime, EventRef, void*) { sLog += 'b'; };
    _InstallEventLoopObserver(kPosted, kEventLoopObserveEventPosted, nullptr);
    _InstallEventLoopObserver(kTaken, kEventLoopObserveEventDequeued, nullptr);
    _InstallEventLoopObserver(kBoth, kEventLoopObserveEventPosted | kEventLoopObserveEventDequeued, nullptr);
    Post(TestEvent());
    // Reads the log and empties it for the next step. The observer of both kinds was installed
    // last and so comes first; the one that watches departures is not told of a post.
    EXPECT_EQ(std::exchange(sLog, {}), "bp");
    const TestEvent taken(AcquireEventFromQueue(GetMainEventQueue(), 1, &kTestType, true));
    EXPECT_EQ(std::exchange(sLog, {}), "bt");
    for (const auto observer : { kPosted, kTaken, kBoth })
        EXPECT_EQ(_RemoveEventLoopObserver(observer), noErr);
}

TEST_F(EventLoopTest, AnEventKeepsTheTimeOfItsCreationThroughTheQueue)
{
    // Events of these kinds that another test left would come before the ones made here.
    FlushEventQueue(GetMainEventQueue());
    constexpr UInt32 kEvents = 3;
    // The clock read just before and just after a creation, which brackets the time that the event
    // may carry.
    struct Made {
        EventTime before, after;
    };
    std::vector<Made> made;
    for (UInt32 kind = 1; kind <= kEvents; ++kind) {
        const EventTime before = GetCurrentEventTime();
        const TestEvent event(kind);
        made.push_back({ before, GetCurrentEventTime() });
        Post(event);
    }
    // Moves the clock on by a second, so an event stamped when it is taken, not when it is made,
    // would fall outside its bracket.
    RunCurrentEventLoop(1);

    const EventTypeSpec types[kEvents] = { { kTestClass, 1 }, { kTestClass, 2 }, { kTestClass, 3 } };
    EventTime previous = 0;
    for (UInt32 kind = 1; kind <= kEvents; ++kind) {
        EventRef taken = nullptr;
        // Asks for the three kinds together, which leaves the order to the queue: the kinds must
        // come back as posted.
        ASSERT_EQ(ReceiveNextEvent(kEvents, types, kEventDurationNoWait, true, &taken), noErr);
        const TestEvent event(taken);
        EXPECT_EQ(GetEventKind(event), kind);
        const EventTime time = GetEventTime(event);
        EXPECT_GE(time, made[kind - 1].before) << kind;
        EXPECT_LE(time, made[kind - 1].after) << kind;
        EXPECT_GT(time, previous) << kind;
        EXPECT_EQ(GetEventTime(event), time);
        previous = time;
    }
}

TEST(EventSourceTest, TheProcessEndsWhenItsWindowServerGoesAway)
{
    // In this style the child runs the test binary anew up to the death statement, so it does not
    // depend on threads that exist in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CheckEventsInited();
    EXPECT_TRUE(KyKernelPortIsValid(DwWindowServerKyKernelPort()));
    // The port is invalidated in the child alone, and the parent keeps its connection to the
    // window server.
    EXPECT_DEATH(KyKernelPortInvalidate(DwWindowServerKyKernelPort()), "");
}

TEST(EventSourceTest, ALaunchTimingRunTellsHowLongTheLaunchTookAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variable is set in the child alone. There CheckEventsInited itself ends the process, and
    // the pattern asks for a digit other than 0, so a launch time of zero would not match.
    EXPECT_EXIT(
        {
            setenv("BzQuitAfterLaunch", "1", true);
            CheckEventsInited();
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "launch time is [0-9.]*[1-9][0-9.e+-]* seconds\n");
}

TEST(EventSourceTest, TheStartUpRunsOnTheFirstRunOfAnyLoop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first run of a loop comes from a second thread, without CheckEventsInited. If the
    // start-up did not end the process there, the join would return and the failure status would
    // be reported.
    EXPECT_EXIT(
        {
            setenv("BzQuitAfterLaunch", "1", true);
            std::thread([] { RunCurrentEventLoop(kEventDurationNoWait); }).join();
            std::exit(EXIT_FAILURE);
        },
        testing::ExitedWithCode(EXIT_SUCCESS), "launch time is");
}

// At once, then each second: the rate of the server's records since the last line, and the highest rate before it.
TEST(EventSourceTest, AnEventRateRunPrintsTheServersRecordsOfEachSecond)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Death tests match standard error, so standard output is sent there. The run of half a second
    // puts the four key events between two lines; 2.5 seconds in all give lines at 0, 1 and 2
    // seconds, with 4.00 in the second one. The pattern is anchored at both ends, so a further
    // line would fail it.
    EXPECT_EXIT(
        {
            setenv("EventRate", "", true);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            SimulatedClockStart();
            CheckEventsInited();
            RunCurrentEventLoop(0.5);
            for (const Boolean isDown : { true, false, true, false })
                DwPostKeyboardEvent(0, kVirtualKeyShift, isDown);
            RunCurrentEventLoop(2);
            std::fflush(stdout);
            std::exit(EXIT_SUCCESS);
        },
        testing::ExitedWithCode(EXIT_SUCCESS),
        "^Event Rate: [0-9]+\\.[0-9]{2}/sec, max 0\\.00/sec\nEvent Rate: 4\\.00/sec, max [0-9]+\\.[0-9]{2}/sec\n"
        "Event Rate: 0\\.00/sec, max [0-9]+\\.[0-9]{2}/sec\n$");
}

TEST(EventSourceTest, WindowsFlushAtAboutHalfTheDisplaysRateOutOfStepWithIt)
{
    // Half the rate plus one: 60 Hz gives 30 + 1 = 31, 75 gives 37 + 1 = 38 and 120 gives 61. A
    // rate of 0 is treated like 60, and the rates of 2 and 1 give one flush a second.
    const struct {
        SInt32 hertz;
        SInt32 flushes;
    } cases[] = { { 60, 31 }, { 0, 31 }, { 75, 38 }, { 120, 61 }, { 2, 1 }, { 1, 1 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FlushTimeoutForRefreshRate(c.hertz), 1.0 / c.flushes) << c.hertz << " Hz";
}

TEST(EventSourceTest, TheIdleDelayIsAtLeastHalfASecondOrOff)
{
    EXPECT_EQ(GetUserIdleDelay(), 1.0);
    // The rows build on one another, since a refused delay leaves the one before in force: 0.4
    // keeps 1.0, then 0.5 is accepted, and -0.5 keeps 0.5.
    const struct {
        double delay;
        OSStatus status;
        double kept;
    } cases[] = { { 0.4, paramErr, 1.0 }, { 0.5, noErr, 0.5 }, { -0.5, paramErr, 0.5 },
        { kEventDurationForever, noErr, kEventDurationForever }, { 3, noErr, 3 } };
    for (const auto& c : cases) {
        EXPECT_EQ(SetUserIdleDelay(c.delay), c.status) << c.delay;
        EXPECT_EQ(GetUserIdleDelay(), c.kept) << c.delay;
    }
    // The delay is the process's: the default comes back for whoever asks next.
    EXPECT_EQ(SetUserIdleDelay(1.0), noErr);
}
