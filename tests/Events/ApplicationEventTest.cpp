// Application and system events: which kinds are made and how, launch data, show and hide, display updates.

#include "EventFixtures.h"

#include "Events/Application/ApplicationInternal.h"
#include "Events/StandardEventClasses.h"
#include "Support/ScopeGuard.h"

#include <Platform/DwSInjection.h>
#include <Plexa/SystemUIMode.h>

#include <cstdlib>

// Each row gives a kind, the status its making must return and the attributes of the event that
// comes of it. Three of the kinds are refused with paramErr though they have constants of their
// own, so having a name does not mean that a kind can be made.
TEST(ApplicationEventTest, OnlyKnownKindsAreMadeAndNotificationsGoToEveryHandler)
{
    const struct {
        UInt32 kind;
        OSStatus status;
        EventAttributes attributes;
    } cases[] = {
        { kEventAppActivated, noErr, kEventAttributeSendToAllHandlers },
        { kEventAppQuit, noErr, kEventAttributeNone },
        { kEventAppFrontSwitched, noErr, kEventAttributeSendToAllHandlers },
        { kEventAppFocusDrawer, noErr, kEventAttributeNone },
        { kEventAppGetQuayloTileMenu, paramErr, 0 },
        { kEventAppIsEventInInstantMouser, noErr, kEventAttributeNone },
        { kEventAppGetWindowToActivateOnResume, paramErr, 0 },
        { kEventAppShown, noErr, kEventAttributeSendToAllHandlers },
        { kEventAppActiveWindowChanged, paramErr, 0 },
    };
    for (const auto& c : cases) {
        // Null again for each row, so that a refused kind leaves it null. The check below relies
        // on that: the 0 that stands as attributes beside paramErr is filler and is not compared.
        EventRef made = nullptr;
        EXPECT_EQ(CreateApplicationEvent(c.kind, 0, &made), c.status) << c.kind;
        const TestEvent event(made);
        if (made != nullptr) {
            EXPECT_EQ(GetEventAttributes(event), c.attributes) << c.kind;
        }
    }
    // The kind was accepted in the table above, so these two refusals can only come from the
    // negative time and from the missing place for the result.
    EventRef event = nullptr;
    EXPECT_EQ(CreateApplicationEvent(kEventAppQuit, -1, &event), paramErr);
    EXPECT_EQ(CreateApplicationEvent(kEventAppQuit, 0, nullptr), paramErr);
}

TEST(ApplicationEventTest, LaunchDataComesOnlyFromALaunchNotification)
{
    const ProcessSerialNumber process { 0, 42 };
    int refCon = 0;
    EventRef made = nullptr;
    // The launch error is data that the event carries and not a failure to make it: the call
    // answers noErr while -43 travels inside.
    ASSERT_EQ(CreateApplicationAsyncLaunchEvent(-43, &process, &refCon, &made), noErr);
    const TestEvent launch(made);

    // The outputs start with values other than the expected ones, noErr against -43, 0 against 42
    // and null against the address of refCon, so an output left unwritten fails the test.
    OSStatus launchErr = noErr;
    ProcessSerialNumber launched {};
    void* launchRefCon = nullptr;
    EXPECT_EQ(GetApplicationEventLaunchData(launch, &launchErr, &launched, &launchRefCon), noErr);
    EXPECT_EQ(launchErr, -43);
    EXPECT_EQ(launched.lowLongOfPSN, 42U);
    EXPECT_EQ(launchRefCon, &refCon);
    // Every output is optional: a caller may pass null for each and learn only whether the event
    // is a launch notification.
    EXPECT_EQ(GetApplicationEventLaunchData(launch, nullptr, nullptr, nullptr), noErr);

    // The three refusals have a status each: the right class with another kind, another class, and
    // no event at all.
    EXPECT_EQ(
        GetApplicationEventLaunchData(TestEvent(kEventAppLaunched, kEventClassApplication), nullptr, nullptr, nullptr),
        eventKindIncorrectErr);
    EXPECT_EQ(GetApplicationEventLaunchData(TestEvent(), nullptr, nullptr, nullptr), eventClassIncorrectErr);
    EXPECT_EQ(GetApplicationEventLaunchData(nullptr, nullptr, nullptr, nullptr), paramErr);
}

TEST(ApplicationEventTest, ShowAndHideNeedTheServiceRequest)
{
    int shown = 0;
    // The handler writes to a local variable through its reference, so it must be removed before
    // the test returns.
    const EventHandlerRef counting = InstallFunction(GetApplicationEventTarget(),
        [&](EventHandlerCallRef, EventRef) {
            ++shown;
            return noErr;
        },
        { kEventClassApplication, kEventAppShown });
    // Without the request neither answer can be given, and a confirmation that fails must not
    // announce anything: the count stays 0.
    const TestEvent withoutRequest(kEventAppShow, kEventClassApplication);
    EXPECT_EQ(ConfirmAppShowHideEvent(withoutRequest, true), eventParameterNotFoundErr);
    EXPECT_EQ(RejectAppShowHideEvent(withoutRequest), eventParameterNotFoundErr);
    EXPECT_EQ(shown, 0);

    const TestEvent request(kEventAppShow, kEventClassApplication);
    request.Set(typeServiceRequest, TPSServiceRequest { .id = 7 }, kEventParamServiceRequest);
    // The same call succeeds once the event carries a request. The count is read directly
    // afterwards, with no event loop run in between, so the shown notification has to reach the
    // handlers before the confirmation returns.
    EXPECT_EQ(ConfirmAppShowHideEvent(request, true), noErr);
    EXPECT_EQ(shown, 1);
    // The application's target outlives the count.
    RemoveEventHandler(counting);
}

TEST(ApplicationEventTest, ActivationConvertsToAnOperatingSystemEvent)
{
    // The two activation messages differ in the lowest bit only, which is 1 for coming forward and
    // 0 for going back. Quit has no counterpart among the old events and must come out as a null
    // event.
    const struct {
        UInt32 kind;
        EventKind what;
        UInt32 message;
    } cases[] = {
        { kEventAppActivated, osEvt, 0x01000001 },
        { kEventAppDeactivated, osEvt, 0x01000000 },
        { kEventAppQuit, nullEvent, 0 },
    };
    for (const auto& c : cases) {
        EventRecord record {};
        // The conversion's result says whether there was a counterpart: true for the two
        // activation rows, false for quit.
        EXPECT_EQ(
            ConvertEventRefToEventRecord(TestEvent(c.kind, kEventClassApplication), &record), c.what != nullEvent);
        EXPECT_EQ(record.what, c.what) << c.kind;
        EXPECT_EQ(record.message, c.message) << c.kind;
    }
}

TEST(ApplicationEventTest, AModeChangeIsRecordedEvenWhenNoEventCanBeMade)
{
    // The recorded mode is the process's; the later tests want the normal one.
    const ScopeExit normal([] { CreateSystemUIModeChangedEvent(0, kUIModeNormal, nullptr); });
    // With no place for the event the call fails, but the mode has been recorded all the same. The
    // guard above depends on this very rule, since it also passes null to go back to the normal
    // mode.
    EXPECT_EQ(CreateSystemUIModeChangedEvent(0, kUIModeContentHidden, nullptr), paramErr);
    // Starts as a mode other than the expected one, so the answer has to be written by the call.
    SystemUIMode mode = kUIModeNormal;
    EXPECT_EQ(_GetActiveSystemUIMode(&mode), noErr);
    EXPECT_EQ(mode, kUIModeContentHidden);

    EventRef made = nullptr;
    ASSERT_EQ(CreateSystemUIModeChangedEvent(0, kUIModeAllHidden, &made), noErr);
    const TestEvent changed(made);
    EXPECT_EQ(changed.Get<UInt32>(typeUInt32, kEventParamSystemUIMode), UInt32 { kUIModeAllHidden });
    EXPECT_EQ(_GetActiveSystemUIMode(&mode), noErr);
    EXPECT_EQ(mode, kUIModeAllHidden);
}

TEST(SystemEventTest, OneDisplayUpdateEventServesEveryNotificationWhileSomeoneListens)
{
    // With nobody listening there is no event to hand out. This holds only while no earlier test
    // has left a handler for display updates installed.
    EXPECT_EQ(CopyDisplayUpdateEvent(1.0), nullptr);
    const EventHandlerRef listener = InstallFunction(GetApplicationEventTarget(),
        [](EventHandlerCallRef, EventRef) { return noErr; }, { kEventClassSystem, kEventSystemDisplayUpdateCompleted });
    const ScopeExit remove([&] { RemoveEventHandler(listener); });
    const TestEvent first(CopyDisplayUpdateEvent(1.0));
    const TestEvent second(CopyDisplayUpdateEvent(2.5));
    ASSERT_NE(first.get(), nullptr);
    // Both calls return the same event, and the second one moves its time from 1.0 to 2.5. Whoever
    // still holds the first therefore reads the later time too.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(second.Get<EventTime>(typeEventTime, kEventParamNextUpdateTime), 2.5);
    // The event lasts the process: the dispatcher's marks tell of the updates that earlier listeners were sent.
    constexpr EventAttributes kGivenAttributes = kEventAttributeUserEvent | kEventAttributeFocusEvent
        | kEventAttributeSendToAllHandlers | kEventAttributeMonitored;
    EXPECT_EQ(GetEventAttributes(second) & kGivenAttributes, kEventAttributeNone);
}

TEST(FullKeyboardAccessTest, AModePreferenceThatIsGoneOrNotANumberKeepsTheModeInForce)
{
    const Boolean wasEnabled = _IsFullTabbingEnabled();
    const ScopeExit restore { [&] { _SetFullTabbingEnabled(wasEnabled); } };
    const auto key = KYSTR("OrvelKeyboardUIMode");
    // The mode is turned on first, so that falling back to off on an unusable preference would
    // show.
    ASSERT_EQ(_SetFullTabbingEnabled(true), noErr);
    ASSERT_TRUE(_IsFullTabbingEnabled());

    // First a string where a number belongs, then null, which removes the value. The null comes
    // last, so the string does not stay behind in the preferences.
    for (KyPropertyListRef stored : { static_cast<KyPropertyListRef>(KYSTR("two")), KyPropertyListRef {} }) {
        KyPreferencesSetAppValue(key, stored, kKyPreferencesAnyApplication);
        ASSERT_EQ(BroadcastToolboxMessage(kToolboxMessageKeyboardUIModeChanged, nullptr), noErr);
        EXPECT_TRUE(_IsFullTabbingEnabled()) << (stored ? "a string" : "no value");
    }

    // Turning the mode off directly still works, which shows that the mode stayed on above because
    // it was kept and not because it was stuck.
    ASSERT_EQ(_SetFullTabbingEnabled(false), noErr);
    EXPECT_FALSE(_IsFullTabbingEnabled());
}

TEST(ApplicationEventTest, TheStandardHandlerEndsItsLoopOnAQuitThatNoApplicationHandlerTakes)
{
    EXPECT_EQ(GetStandardApplicationEventHandler(), GetStandardApplicationEventHandler());
    bool running = true;
    // The handler is given the address of the flag and clears it on a quit, so the flag must live
    // until the handler is removed at the end.
    const EventHandlerRef standard = InstallStandardApplicationHandler(&running);
    ASSERT_NE(standard, nullptr);
    const auto sendQuit = [] {
        EventRef made = nullptr;
        EXPECT_EQ(CreateApplicationEvent(kEventAppQuit, 0, &made), noErr);
        const TestEvent quit(made);
        return SendEventToEventTarget(quit, GetApplicationEventTarget());
    };

    // An application handler comes first, even one installed after the standard handler.
    const EventTypeSpec quitType { kEventClassApplication, kEventAppQuit };
    const auto takeQuit = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; };
    EventHandlerRef taker = nullptr;
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), takeQuit, 1, &quitType, nullptr, &taker), noErr);
    EXPECT_EQ(sendQuit(), noErr);
    EXPECT_TRUE(running);
    RemoveEventHandler(taker);

    // With the taker gone the same kind of event reaches the standard handler, which takes it and
    // clears the flag.
    EXPECT_EQ(sendQuit(), noErr);
    EXPECT_FALSE(running);
    EXPECT_EQ(RemoveEventHandler(standard), noErr);
}

// The clock is heard while some handler listens for it; the session is heard for good once a handler asked for it.
TEST(SystemEventTest, TheClockIsHeardWhileAHandlerListensAndTheSessionEvenAfterItsLastHandlerWent)
{
    // Broadcasts a message, then runs the loop with no waiting, one source at a time, until a pass
    // handles none. Whatever the message causes to be posted by then stays in the main queue.
    const auto hear = [](ToolboxMessage inMessage) {
        EXPECT_EQ(BroadcastToolboxMessage(inMessage, nullptr), noErr);
        while (KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true) == kKyRunLoopRunHandledSource) { }
    };
    // Goes on from there to empty the queue through the dispatcher. Each event is pulled out, so
    // it belongs to this loop, which releases it before asking for the next; the empty queue ends
    // the loop with an error status.
    const auto deliver = [&](ToolboxMessage inMessage) {
        hear(inMessage);
        for (EventRef event = nullptr; ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &event) == noErr;
             ReleaseEvent(event))
            SendEventToEventTarget(event, GetEventDispatcherTarget());
    };
    int clockChanges = 0;
    const EventHandlerRef clock = InstallFunction(GetApplicationEventTarget(),
        [&](EventHandlerCallRef, EventRef) {
            ++clockChanges;
            return noErr;
        },
        { kEventClassSystem, kEventSystemTimeDateChanged });
    // Installed and removed at once: having asked a single time is enough for the session changes
    // below to be followed.
    RemoveEventHandler(InstallFunction(GetApplicationEventTarget(), [](EventHandlerCallRef, EventRef) { return noErr; },
        { kEventClassSystem, kEventSystemUserSessionActivated }));

    deliver(kToolboxMessageSystemTimeChanged);
    EXPECT_EQ(clockChanges, 1);
    deliver(kToolboxMessageUserSessionDeactivated);
    EXPECT_FALSE(IsUserSessionActive());
    deliver(kToolboxMessageUserSessionActivated);
    EXPECT_TRUE(IsUserSessionActive());

    RemoveEventHandler(clock);
    // Only hear is used here, since deliver would take out the very event that must not appear.
    // The counts are compared with each other and not with zero because the queue may hold other
    // events.
    const UInt32 queued = GetNumEventsInQueue(GetMainEventQueue());
    hear(kToolboxMessageSystemTimeChanged);
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), queued) << "nobody listens to the clock any more";
}

TEST(SystemEventTest, ASessionSwitchedAwayFromTheConsoleIsInactiveFromTheFirstQuestion)
{
    // This style runs the test program anew for the child instead of only forking it, so the child
    // does not inherit an answer that an earlier test already asked for.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own, so that the question is the first.
    EXPECT_EXIT(
        {
            DwSInjectSessionOnConsole(false);
            std::exit(IsUserSessionActive() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    // The exit codes are the other way round here: in a new process without the injection the
    // session must be active, and 0 again means the expected answer.
    EXPECT_EXIT(std::exit(IsUserSessionActive() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(SystemEventTest, TheSessionIsReportedDeactivatedOnlyWhileItIsNotOnTheConsole)
{
    constexpr EventTypeSpec kDeactivated { kEventClassSystem, kEventSystemUserSessionDeactivated };
    // Takes out one deactivation at most, without waiting. When there is none the result holds
    // null.
    const auto takeDeactivation = [&] {
        EventRef taken = nullptr;
        ReceiveNextEvent(1, &kDeactivated, kEventDurationNoWait, true, &taken);
        return TestEvent(taken);
    };
    // Events left by earlier tests would otherwise be taken for ones posted here.
    FlushEventsMatchingListFromQueue(GetMainEventQueue(), 1, &kDeactivated);

    PostUserSessionDeactivatedIfNecessary();
    EXPECT_EQ(takeDeactivation().get(), nullptr);

    DwSInjectSessionOnConsole(false);
    const ScopeExit back([] { DwSInjectSessionOnConsole(true); });
    PostUserSessionDeactivatedIfNecessary();
    const TestEvent posted = takeDeactivation();
    ASSERT_NE(posted.get(), nullptr);
    EXPECT_EQ(GetEventPriority(posted), UInt32 { kEventPriorityStandard });
    EXPECT_EQ(GetEventAttributes(posted) & kEventAttributeSendToAllHandlers, kEventAttributeSendToAllHandlers);
    EXPECT_EQ(takeDeactivation().get(), nullptr) << "one event for each call";
}

// The high-level event is processed after the handlers behind the standard one have run, and its processing is the
// answer even where one of them took the event.
TEST(ApplicationEventTest, TheStandardHandlerProcessesAHighLevelEventWhateverTheHandlersBehindItAnswer)
{
    constexpr EventTypeSpec kHighLevel { kEventClassOrvelEvent, kEventOrvelEvent };
    int behind = 0;
    const EventHandlerRef taker = InstallFunction(
        GetApplicationEventTarget(),
        [&](EventHandlerCallRef, EventRef) {
            ++behind;
            return noErr;
        },
        kHighLevel, InstallToolboxEventHandler);
    bool running = true;
    const EventHandlerRef standard = InstallStandardApplicationHandler(&running);
    ASSERT_NE(standard, nullptr);
    const ScopeExit remove([&] {
        RemoveEventHandler(standard);
        RemoveEventHandler(taker);
    });

    // A second event, processed directly, gives the status to expect. It must differ from noErr,
    // or the standard handler's answer could not be told from that of the taker behind it.
    const TestEvent unprocessed(kEventOrvelEvent, kEventClassOrvelEvent);
    const OSStatus processing = ProcessHighLevelEvent(unprocessed);
    ASSERT_NE(processing, noErr);
    const TestEvent event(kEventOrvelEvent, kEventClassOrvelEvent);
    EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), processing);
    EXPECT_EQ(behind, 1);
}

// A user's event is the current one while it is dispatched, unless it is only being watched; the one before is back
// afterwards.
TEST(ApplicationEventTest, OnlyAnUnwatchedUserEventIsTheCurrentEventWhileItIsDispatched)
{
    EventRef seen = nullptr;
    const EventHandlerRef watcher = InstallFunction(GetEventDispatcherTarget(), [&](EventHandlerCallRef, EventRef) {
        seen = GetCurrentEvent();
        return noErr;
    });
    const ScopeExit remove([&] { RemoveEventHandler(watcher); });
    const EventRef before = GetCurrentEvent();
    const struct {
        EventAttributes attributes;
        bool isCurrent;
    } cases[] = {
        { kEventAttributeNone, false },
        { kEventAttributeUserEvent, true },
        { kEventAttributeUserEvent | kEventAttributeMonitored, false },
    };
    for (const auto& c : cases) {
        const TestEvent event;
        // Being watched outweighs being a user's event: the third row has both attributes and must
        // still leave the earlier event as the current one.
        ChangeEventAttributes(event, c.attributes, 0);
        EXPECT_EQ(ToolboxEventDispatcher(event), noErr);
        EXPECT_EQ(seen, c.isCurrent ? event.get() : before) << c.attributes;
        EXPECT_EQ(GetCurrentEvent(), before) << c.attributes;
    }
}
