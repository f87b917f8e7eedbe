// The command, control, menu-bar, high-level and volume events.

#include "EventFixtures.h"

#include "Events/StandardEventClasses.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"

#include <Platform/OvEvents.h>
#include <Plexa/OrvelEvents.h>

namespace {

/// The first queued event of the class, taken out.
TestEvent TakeQueued(OSType inClass, UInt32 inKind)
{
    // The filter names one class and one kind, so other queued events are passed over; callers
    // check get() against nullptr before they read the event.
    const EventTypeSpec type { inClass, inKind };
    return TestEvent(AcquireEventFromQueue(GetMainEventQueue(), 1, &type, true));
}

}

TEST(SmallClassesTest, OnlyTheProcessCommandIsMadeAndItIsDescribedByItsID)
{
    // The designated initializer zeroes the fields it doesn't name, so the command carries its ID
    // and no attributes or source.
    const PxCommand command { .commandID = 'quit' };
    EventRef made = nullptr;
    // Each refused call differs from the accepted one below in a single argument: the kind, a
    // negative time, or a null command. A paramErr therefore points at that argument.
    EXPECT_EQ(CreateCommandEvent(kEventCommandUpdateStatus, 0, &command, &made), paramErr);
    EXPECT_EQ(CreateCommandEvent(kEventCommandProcess, -1, &command, &made), paramErr);
    EXPECT_EQ(CreateCommandEvent(kEventCommandProcess, 0, nullptr, &made), paramErr);
    ASSERT_EQ(CreateCommandEvent(kEventCommandProcess, 0, &command, &made), noErr);
    const TestEvent process(made);
    EXPECT_EQ(GetEventAttributes(process), kEventAttributeFocusEvent);
    EXPECT_EQ(process.Get<PxCommand>(typePxCommand, kEventParamDirectObject).commandID, UInt32 { 'quit' });

    // The classes are registered here so that the description doesn't depend on an earlier test
    // having installed a handler.
    _RegisterStandardEventClasses();
    const Ref<KyStringRef> description = Adopted(CopyEventDescription(process, false));
    EXPECT_EQ(ToStdString(description), "kEventCommandProcess, 'quit'");
}

TEST(SmallClassesTest, AControlEventNeedsALiveControl)
{
    EventRef made = nullptr;
    EXPECT_EQ(CreateControlEvent(kEventControlHit, 0, nullptr, &made), paramErr);
    // The variable starts out null, so this shows that the refused call handed out no event.
    EXPECT_EQ(made, nullptr);
}

TEST(SmallClassesTest, AHighLevelEventKeepsTheClassicRecordAndItsMessage)
{
    // The time is the largest 32-bit tick count. At 60 ticks a second it must become 4294967295 /
    // 60 = 71582788.25 seconds; read as a signed number it would be -1 tick and give a negative
    // time. The two halves of the point differ by one, so exchanging them would show too.
    const EventRecord classic {
        .what = kHighLevelEvent, .message = 'aevt', .when = 0xFFFFFFFF, .where = { 0x6F64, 0x6F63 }, .modifiers = 0x0900
    };
    EventRef made = nullptr;
    ASSERT_EQ(CreateHighLevelEvent(&classic, 77, &made), noErr);
    const TestEvent event(made);
    EXPECT_DOUBLE_EQ(GetEventTime(event), 4294967295.0 / 60);

    EventRecord record {};
    EXPECT_TRUE(ConvertEventRefToEventRecord(event, &record));
    EXPECT_EQ(record.what, kHighLevelEvent);
    EXPECT_EQ(record.message, classic.message);
    EXPECT_EQ(record.where.v, classic.where.v);
    EXPECT_EQ(record.where.h, classic.where.h);
    EXPECT_EQ(record.modifiers, classic.modifiers);
    // The event's class parameter comes from the record's message field, not from the 77 passed
    // beside the record.
    EXPECT_EQ(event.Get<OSType>(typeType, kEventParamOvEventClass), OSType { 'aevt' });

    UInt32 message = 0;
    EXPECT_EQ(GetHighLevelEventData(event, &message), noErr);
    EXPECT_EQ(message, 77U);
    // With the parameter gone the getter must report it as missing and leave the caller's variable
    // alone, so the 5 survives. A default TestEvent, below, fails earlier on its class, with a
    // different error.
    RemoveEventParameter(event, kEventParamHighLevelEventData);
    message = 5;
    EXPECT_EQ(GetHighLevelEventData(event, &message), eventParameterNotFoundErr);
    EXPECT_EQ(message, 5U);
    EXPECT_EQ(GetHighLevelEventData(TestEvent(), &message), eventClassIncorrectErr);
}

// The inter-application library gets a queued message back however the event goes: processed while it still waits
// in the queue, the processing hands it back and it runs once; flushed unprocessed, the queue's observer hands it back.
TEST(SmallClassesTest, AHighLevelEventsMessageRunsOnceWhetherProcessedInTheQueueOrFlushed)
{
    // The loop runs once without waiting before the flush, so that whatever it still delivers to
    // the queue is cleared as well and can't be mistaken for the message sent here.
    RunCurrentEventLoop(kEventDurationNoWait);
    FlushEventQueue(GetMainEventQueue());
    // The handler is a plain function pointer and can't capture, so its count is static. It is
    // reset because a static keeps its value if the test runs again in the same process.
    static int sHandled = 0;
    sHandled = 0;
    constexpr OvEventID kCounted = 'cnt1';
    const auto count = [](const OrvelEvent*, OrvelEvent*, PxRefCon) -> OSErr {
        ++sHandled;
        return noErr;
    };
    ASSERT_EQ(OvInstallEventHandler(kCoreEventClass, kCounted, count, 0, false), noErr);
    ProcessSerialNumber self {};
    GetCurrentProcess(&self);
    // No reply is requested, so sending doesn't wait for the handler; the message is then looked
    // for in the main queue. The descriptors belong to this function and are disposed of after the
    // send.
    const auto send = [&] {
        OvDesc target {};
        OvDesc event {};
        OvCreateDesc(typeProcessSerialNumber, &self, sizeof self, &target);
        OvCreateOrvelEvent(kCoreEventClass, kCounted, &target, kAutoGenerateReturnID, kAnyTransactionID, &event);
        EXPECT_EQ(OvSendMessage(&event, nullptr, kOvNoReply, kOvDefaultTimeout), noErr);
        OvDisposeDesc(&event);
        OvDisposeDesc(&target);
    };
    const EventTypeSpec type { kEventClassOrvelEvent, kEventOrvelEvent };
    // The same zeroed record serves both halves, so the two results differ because of the waiting
    // message and not because of the record.
    const EventRecord record {};

    send();
    // This finds the event but leaves it in the queue, which is the case under test; it is removed
    // by hand after the processing.
    const TestEvent queued(AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 1, &type, kEventQueueOptionsNone));
    ASSERT_NE(queued.get(), nullptr);
    EXPECT_EQ(ProcessHighLevelEvent(queued), noErr);
    EXPECT_EQ(sHandled, 1);
    RemoveEventFromQueue(GetMainEventQueue(), queued);
    // The message was used up by the first processing, so nothing is outstanding and the count
    // stays at 1.
    EXPECT_EQ(OvProcessOrvelEvent(&record), noOutstandingHLE);

    send();
    // The event is dropped without being processed. The message handed back is then run by the
    // next call, which takes the count from 1 to 2.
    FlushEventQueue(GetMainEventQueue());
    EXPECT_EQ(OvProcessOrvelEvent(&record), noErr);
    EXPECT_EQ(sHandled, 2);
    OvRemoveEventHandler(kCoreEventClass, kCounted, count, false);
}

TEST(SmallClassesTest, VolumeAndMenuBarEventsArePostedForEveryHandlerOfTheApplication)
{
    FlushEventQueue(GetMainEventQueue());
    // The volume number is negative, so the check below also shows that its sign survives as an
    // SInt16.
    EXPECT_EQ(PostVolumeEvent(kEventVolumeMounted, -3), noErr);
    const TestEvent volume = TakeQueued(kEventClassVolume, kEventVolumeMounted);
    ASSERT_NE(volume.get(), nullptr);
    EXPECT_EQ(volume.Get<SInt16>(typeVolumeRefNum, kEventParamDirectObject), -3);
    EXPECT_EQ(volume.Get<EventTargetRef>(typeEventTargetRef, kEventParamPostTarget), GetApplicationEventTarget());
    EXPECT_EQ(
        volume.Get<EventTargetOptions>(typeEventTargetOptions, kEventParamPostOptions), kEventTargetSendToAllHandlers);

    PostMenuBarVisEvent(kEventMenuBarHidden);
    const TestEvent hidden = TakeQueued(kEventClassMenu, kEventMenuBarHidden);
    ASSERT_NE(hidden.get(), nullptr);
    // Here delivery to all handlers is an attribute of the event itself, whereas the volume event
    // carries it as a post option parameter.
    EXPECT_EQ(GetEventAttributes(hidden), kEventAttributeSendToAllHandlers);
    EXPECT_EQ(hidden.Get<EventTargetRef>(typeEventTargetRef, kEventParamPostTarget), GetApplicationEventTarget());
}

// The menus skip building a match-key event while nobody could take one, so the count follows the handlers however
// they go.
TEST(SmallClassesTest, TheMatchKeyCountIsNotZeroExactlyWhileAMatchKeyHandlerIsInstalled)
{
    constexpr EventTypeSpec kMatchKey { kEventClassMenu, kEventMenuMatchKey };
    const auto handle = [](EventHandlerCallRef, EventRef) -> OSStatus { return eventNotHandledErr; };
    const EventTargetRef window = CreateEventTarget();
    EXPECT_EQ(GetMatchKeyInstallCount(), 0u);
    const EventHandlerRef application = InstallFunction(GetApplicationEventTarget(), handle, kMatchKey);
    // The reference to this handler isn't kept, because releasing its target is what must remove
    // it. Two handlers are now installed: removing the first leaves the count nonzero, and
    // releasing the target brings it to 0.
    InstallFunction(window, handle, kMatchKey);
    EXPECT_NE(GetMatchKeyInstallCount(), 0u);
    RemoveEventHandler(application);
    EXPECT_NE(GetMatchKeyInstallCount(), 0u);
    ReleaseEventTarget(window);
    EXPECT_EQ(GetMatchKeyInstallCount(), 0u);
}

// The standard classes are registered together at the first installation of a handler; one whose code is taken
// already is reported by its own file, the mouse and keyboard files in words of their own.
TEST(SmallClassesTest, AStandardClassWhoseCodeIsTakenIsReportedByItsOwnFile)
{
    // Reports are compared by exact text, so the trailing space in the first two entries matters.
    const struct {
        OSType classID;
        const char* file;
        const char* text;
    } cases[] = {
        { kEventClassMouse, "src/Events/MouseEvents.cpp", "Plexa: err == 0 " },
        { kEventClassKeyboard, "src/Events/KeyboardEvents.cpp", "Plexa: err == 0 " },
        { kEventClassMenu, "src/Events/MenuEvents.cpp", "Plexa: err == noErr" },
    };
    for (const auto& c : cases) {
        // A class that is already registered means that the joint registration has happened and
        // won't report again, so there is nothing left to observe.
        if (GetEventClassRef(c.classID) != nullptr)
            GTEST_SKIP() << "the standard classes were registered earlier in this process";
        const EventClassInfo taken { kEventClassVersionTwo, c.classID };
        EventClassRef ref = nullptr;
        ASSERT_EQ(RegisterEventClass(&taken, &ref), noErr);
    }

    // The log is opened after the test's own registrations, so it collects what the installation
    // below reports.
    const ReportLog log;
    const EventTargetRef target = CreateEventTarget();
    InstallFunction(target, [](EventHandlerCallRef, EventRef) -> OSStatus { return eventNotHandledErr; });
    ReleaseEventTarget(target);
    for (const auto& c : cases) {
        const auto reported = std::ranges::count_if(log.Reports(),
            [&](const ReportLog::Report& inReport) { return inReport.file == c.file && inReport.text == c.text; });
        EXPECT_EQ(reported, 1) << c.file;
    }
    // The total equals the number of taken classes, so the remaining standard classes must
    // register without a report.
    EXPECT_EQ(log.Reports().size(), std::size(cases));
}
