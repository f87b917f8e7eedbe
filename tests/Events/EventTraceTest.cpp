// Tracing of chosen event types, the queue switch, the event log and the class registry's debug aids.

#include "EventFixtures.h"

#include "Events/EventsCore/EventClassRegistry.h"
#include "Events/StandardEventClasses.h"
#include "Foundation/FailingAllocations.h"

#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

std::string PostedAndRemovedTrace(EventRef inEvent)
{
    testing::internal::CaptureStdout();
    Post(inEvent);
    RemoveEventFromQueue(GetMainEventQueue(), inEvent);
    return testing::internal::GetCapturedStdout();
}

std::string TracedList()
{
    testing::internal::CaptureStdout();
    PrintTracedEvents();
    return testing::internal::GetCapturedStdout();
}

}

TEST(EventTraceTest, ATypeTracedByNameIsListedOnceUntilUntraced)
{
    _SetEventTraceEnabled(false);
    _RegisterStandardEventClasses();
    const TestEvent keyUp(kEventRawKeyUp, kEventClassKeyboard);
    const TestEvent keyDown(kEventRawKeyDown, kEventClassKeyboard);

    _TraceEventByName(KYSTR("kEventRawKeyUp"), true);
    _TraceEventByName(KYSTR("kEventRawKeyUp"), true);
    _TraceEventByName(KYSTR("kNoSuchEvent"), true);
    EXPECT_EQ(TracedList(), "kEventRawKeyUp\n");
    EXPECT_NE(PostedAndRemovedTrace(keyUp).find("Event Posted: Queue: "), std::string::npos);
    EXPECT_EQ(PostedAndRemovedTrace(keyDown), "");

    _TraceEventByName(KYSTR("kEventRawKeyUp"), false);
    EXPECT_EQ(TracedList(), "There are no events being traced\n");
    EXPECT_EQ(PostedAndRemovedTrace(keyUp), "");
}

TEST(EventTraceTest, QueueTracingShowsEveryQueueOperation)
{
    _SetEventTraceEnabled(false);
    const TestEvent event;
    EXPECT_FALSE(_IsQueueTraceEnabled());
    _SetQueueTraceEnabled(true);
    EXPECT_TRUE(_IsQueueTraceEnabled());
    const std::string trace = PostedAndRemovedTrace(event);
    EXPECT_NE(trace.find("Event Posted: Queue: "), std::string::npos) << trace;
    EXPECT_NE(trace.find("Event Removed: Queue: "), std::string::npos) << trace;

    // The queue's reference is the last one: the removal is traced before it goes.
    TestEvent onlyQueued(7);
    Post(onlyQueued);
    EventRef queued = onlyQueued.release();
    ReleaseEvent(queued);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RemoveEventFromQueue(GetMainEventQueue(), queued), noErr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Event Removed: Queue: "), std::string::npos);

    _SetQueueTraceEnabled(false);
    EXPECT_FALSE(_IsQueueTraceEnabled());
    _SetEventTraceEnabled(true);
    EXPECT_TRUE(_IsQueueTraceEnabled());
    _SetEventTraceEnabled(false);
}

TEST(EventTraceTest, TheEventLogWritesOnlyWhileOpenAndLeavesStandardOutputUsable)
{
    testing::internal::CaptureStdout();
    WriteToEventLog("lost ");
    EXPECT_FALSE(IsEventLogOpen());
    OpenEventLog();
    EXPECT_TRUE(IsEventLogOpen());
    WriteToEventLog("kept ");
    WriteToEventLogFmt("%d of %s", 3, "these");
    CloseEventLog();
    EXPECT_FALSE(IsEventLogOpen());
    WriteToEventLogFmt("%s", " lost");
    std::printf(".");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "kept 3 of these.");
}

TEST(EventClassRegistryTest, TerminatingEmptiesTheRegistryAndItCanBeFilledAgain)
{
    EXPECT_EQ(DebugOSTypeFromChars("keyb"), kEventClassKeyboard);
    _RegisterStandardEventClasses();
    ASSERT_NE(GetEventClassRef(kEventClassMouse), nullptr);

    TerminateEventClassRegistry();
    EXPECT_EQ(GetEventClassRef(kEventClassMouse), nullptr);
    EXPECT_EQ(GetEventClassRef(kEventClassKeyboard), nullptr);

    EXPECT_EQ(_RegisterStandardEventClasses(), noErr);
    EXPECT_NE(GetEventClassRef(kEventClassMouse), nullptr);
}

// Names come only from the table of a class of the second version; any other kind is its class's four characters
// and its signed number, and a name listed by two classes belongs to the one registered last.
TEST(EventClassRegistryTest, AKindIsNamedByItsClassTableOrElseByItsCodeAndNumber)
{
    static constexpr EventDebugNameMap kFirstNames[] = { { 1, "kNamedFirst" }, { 2, "kNamedTwice" } };
    static constexpr EventDebugNameMap kLaterNames[] = { { 5, "kNamedTwice" } };
    static constexpr EventDebugNameMap kUnreadNames[] = { { 1, "kNamedInVersionOne" } };
    const EventClassInfo classes[] = {
        { .version = kEventClassVersionTwo, .classID = 'tnm1', .debugNameMap = kFirstNames, .debugNameMapSize = 2 },
        { .version = kEventClassVersionTwo, .classID = 'tnm2', .debugNameMap = kLaterNames, .debugNameMapSize = 1 },
        { .version = kEventClassVersionOne, .classID = 'tnm3', .debugNameMap = kUnreadNames, .debugNameMapSize = 1 },
    };
    std::vector<EventClassRef> registered;
    const ScopeExit unregister([&] {
        for (const EventClassRef ref : registered)
            UnregisterEventClass(ref);
    });
    for (const EventClassInfo& info : classes) {
        EventClassRef ref = nullptr;
        ASSERT_EQ(RegisterEventClass(&info, &ref), noErr);
        registered.push_back(ref);
    }
    EventClassInfo unknownVersion = classes[0];
    unknownVersion.version = kEventClassVersionTwo + 1;
    unknownVersion.classID = 'tnm4';
    EventClassRef refused = registered.front();
    EXPECT_EQ(RegisterEventClass(&unknownVersion, &refused), paramErr);
    EXPECT_EQ(refused, nullptr);

    const struct {
        EventTypeSpec type;
        const char* name;
    } names[] = {
        { { 'tnm1', 1 }, "kNamedFirst" },
        { { 'tnm1', 7 }, "tnm1 7" },
        { { 'zzzz', 7 }, "zzzz 7" },
        { { 'zzzz', 0xFFFFFFFF }, "zzzz -1" },
        { { 'tnm3', 1 }, "tnm3 1" },
    };
    for (const auto& c : names) {
        char name[256];
        std::memset(name, 'x', sizeof(name));
        GetEventNameByTypeSpec(&c.type, name);
        EXPECT_STREQ(name, c.name);
    }

    const struct {
        const char* name;
        std::optional<EventTypeSpec> found;
    } lookups[] = {
        { "kNamedFirst", EventTypeSpec { 'tnm1', 1 } },
        { "kNamedTwice", EventTypeSpec { 'tnm2', 5 } },
        { "knamedfirst", std::nullopt },
        { "kNamedInVersionOne", std::nullopt },
    };
    for (const auto& c : lookups) {
        EventTypeSpec type { 'keep', 99 };
        EXPECT_EQ(GetEventTypeSpecByName(c.name, &type), c.found.has_value()) << c.name;
        const EventTypeSpec expected = c.found.value_or(EventTypeSpec { 'keep', 99 });
        EXPECT_EQ(type.eventClass, expected.eventClass) << c.name;
        EXPECT_EQ(type.eventKind, expected.eventKind) << c.name;
    }
}

// A name that memory cuts short still leaves the caller a terminated text, empty when nothing could be made.
TEST(EventClassRegistryTest, ANameThatCannotBeMadeLeavesAnEmptyText)
{
    _RegisterStandardEventClasses();
    ASSERT_NE(GetEventClassRef(kEventClassMouse), nullptr);
    const EventTypeSpec dragged { kEventClassMouse, kEventMouseDragged };
    SweepFailingAllocations("GetEventNameByTypeSpec", 10, [&](FailingRun& ioRun) {
        char name[256];
        std::memset(name, 'x', sizeof(name));
        ioRun.During([&] { GetEventNameByTypeSpec(&dragged, name); });
        ASSERT_NE(std::memchr(name, 0, sizeof(name)), nullptr) << "after " << ioRun.Allowed() << " allocations";
        EXPECT_STREQ(name, ioRun.Refused() ? "" : "kEventMouseDragged");
    });
}

TEST(EventClassRegistryTest, AStandardClassTerminatesAloneAndOnlyOnce)
{
    _RegisterStandardEventClasses();
    TerminateMouseEvents();
    TerminateCommandEvents();
    TerminateCommandEvents();
    TerminateWindowEvents();
    TerminateWindowEvents();
    EXPECT_EQ(GetEventClassRef(kEventClassMouse), nullptr);
    EXPECT_EQ(GetEventClassRef(kEventClassCommand), nullptr);
    EXPECT_EQ(GetEventClassRef(kEventClassWindow), nullptr);
    EXPECT_NE(GetEventClassRef(kEventClassKeyboard), nullptr);
    EXPECT_NE(GetEventClassRef(kEventClassMenu), nullptr);
}

TEST(EventStatisticsTest, EachCountIsReportedAtExitTheLastSwitchedOnFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("PlexkitRecordEventStats", "1", true);
    const auto useEvents = [] {
        // The order of first use, which the report reverses: set, read, unread, sending.
        {
            const TestEvent unsent(9);
            unsent.Set<UInt32>(typeUInt32, 1);
            unsent.Get<UInt32>(typeUInt32);
        }
        const EventTargetRef target = CreateEventTarget();
        InstallFunction(target, [](EventHandlerCallRef, EventRef inEvent) {
            const UInt32 value = 2;
            SetEventParameter(inEvent, kValue, typeUInt32, sizeof(value), &value);
            return noErr;
        });
        const TestEvent handled(1);
        SendEventToEventTarget(handled, target);
        handled.Get<UInt32>(typeUInt32);
        const TestEvent ignored(2);
        SendEventToEventTargetWithOptions(ignored, target, kEventTargetDontPropagate);
    };
    EXPECT_EXIT(
        {
            useEvents();
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "SendEventToEventTargetInternal was called 2 times\\.\n"
        ".*1 calls were DontPropagate to an uninterested target\\.\n"
        ".*1 calls were DontPropagate to a target that returned eventNotHandledErr\\.\n"
        ".*1 events were not accessed with GetEventParameter after being dispatched\\.\n"
        ".*1 events were accessed with GetEventParameter after being dispatched\\.\n"
        ".*1 events were modified with SetEventParameter while being dispatched\\.\n");
}

TEST(EventClassRegistryTest, MouseAndHighLevelEventsAreDescribedByTheirOwnFields)
{
    _RegisterStandardEventClasses();
    InitializeHighLevelEvents();
    const auto mouse = [](UInt32 inKind, EventMouseButton inButton, std::optional<Point> inDelta) {
        EventRef made = nullptr;
        EXPECT_EQ(CreateMouseEvent(inKind, 0, PxPoint { 10.5, 20.25 }, 0, &made), noErr);
        SetEventParameter(made, kEventParamMouseButton, typeMouseButton, sizeof(inButton), &inButton);
        if (inDelta)
            SetEventParameter(made, kEventParamMouseDelta, typeSkPoint, sizeof(*inDelta), &*inDelta);
        return TestEvent(made);
    };
    EventRecord classic {};
    classic.message = 'aevt';
    classic.where = { 0x6F64, 0x6F63 };
    EventRef message = nullptr;
    ASSERT_EQ(CreateHighLevelEvent(&classic, 1, &message), noErr);

    const struct {
        TestEvent event;
        const char* description;
    } cases[] = {
        { mouse(kEventMouseDown, kEventMouseButtonSecondary, std::nullopt), "x=10.5, y=20.25, button 2" },
        { mouse(kEventMouseDragged, kEventMouseButtonPrimary, Point { -3, 7 }),
            "loc (10.5, 20.25), delta (7, -3), button 1" },
        { mouse(kEventMouseMoved, kEventMouseButtonPrimary, std::nullopt),
            "loc (10.5, 20.25), delta (0, 0), button 1" },
        { mouse(kEventMouseScroll, kEventMouseButtonPrimary, std::nullopt), "x=10.5, y=20.25" },
        { TestEvent(message), "'aevt', 'odoc'" },
    };
    for (const auto& c : cases) {
        const std::string description = ToStdString(Adopted(CopyEventDescription(c.event, false)));
        EXPECT_NE(description.find(std::string(", ") + c.description), std::string::npos) << description;
    }
}
