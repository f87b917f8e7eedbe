// What the window server's records of the application's activation become in the main queue, the activation that a
// click forces, and the keys that the debugging entries type.

#include "EventFixtures.h"

#include "Events/Application/PxApplication.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/Server/ServerInternal.h"
#include "Support/Desk.h"
#include "Support/Ref.h"

#include <Platform/DwSEventRecord.h>
#include <Platform/Processes.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/Private/EventRoutingPrivate.h>

#include <algorithm>
#include <vector>

namespace {

constexpr SInt16 kGivesUpMenuBar = 0x40;
constexpr SInt16 kKitDefinedOther = 5;
constexpr UInt64 kNanosecondsPerSecond = 1000000000;
constexpr ProcessSerialNumber kSelf { 0, kCurrentProcess };

DwSEventRecord Record(DwSEventType inType, UInt64 inSeconds, SInt16 inSubtype = 0)
{
    DwSEventRecord record {};
    record.major = kDwSEventRecordVersion;
    record.type = inType;
    record.time = inSeconds * kNanosecondsPerSecond;
    record.data.compound.subtype = inSubtype;
    return record;
}

void Convert(const DwSEventRecord& inRecord)
{
    ConvertPlatformEventRecordAndPostWithOptions(&inRecord, kEventPriorityStandard, false, false);
}

/// The main queue's events, front to back, without taking them out.
std::vector<EventRef> Queued()
{
    std::vector<EventRef> events;
    const auto collect = [](EventRef inEvent, void* ioEvents) -> Boolean {
        static_cast<std::vector<EventRef>*>(ioEvents)->push_back(inEvent);
        return false;
    };
    FindSpecificEventInQueue(GetMainEventQueue(), collect, &events);
    return events;
}

/// Empties the main queue without letting the application act on the activations that it takes out.
void Drain()
{
    for (const EventRef event : Queued()) {
        SetAppEventToIgnore(event);
        RemoveEventFromQueue(GetMainEventQueue(), event);
        SetAppEventToIgnore(nullptr);
    }
}

struct Activation {
    UInt32 kind;
    EventTime time;
    std::optional<UInt32> attributes;

    bool operator==(const Activation&) const = default;
};

std::vector<Activation> QueuedActivations()
{
    std::vector<Activation> found;
    for (const EventRef event : Queued()) {
        if (GetEventClass(event) == kEventClassApplication)
            found.push_back(
                { GetEventKind(event), GetEventTime(event), GetParam<UInt32>(event, kEventParamAttributes) });
    }
    return found;
}

/// Converts a record and takes its event out of the queue, as the application's loop would.
void Take(const DwSEventRecord& inRecord)
{
    Convert(inRecord);
    for (const EventRef event : Queued())
        RemoveEventFromQueue(GetMainEventQueue(), event);
}

class ActivationRecordTest : public testing::Test {
protected:
    ActivationRecordTest() { Drain(); }
    ~ActivationRecordTest() override { Drain(); }
};

}

TEST_F(ActivationRecordTest, AtMostOneActivationAndOneDeactivationWaitAndANewRecordRenewsOrCancelsThem)
{
    const Activation resumed { kEventAppActivated, 2, 0 };
    const struct {
        const char* what;
        DwSEventRecord record;
        std::vector<Activation> queued;
    } steps[] = {
        { "a resume", Record(kDwSEventAppResume, 1), { { kEventAppActivated, 1, 0 } } },
        { "a second resume", Record(kDwSEventAppResume, 2), { resumed } },
        { "a suspend that keeps the menu bar", Record(kDwSEventAppSuspend, 3),
            { resumed, { kEventAppDeactivated, 3, 0 } } },
        { "a resume while the deactivation waits", Record(kDwSEventAppResume, 4), { { kEventAppActivated, 4, 0 } } },
        { "a suspend that gives up the menu bar", Record(kDwSEventAppSuspend, 5, kGivesUpMenuBar),
            { { kEventAppDeactivated, 5, kGivesUpMenuBar } } },
        { "a kit-defined activation", Record(kDwSEventKitDefined, 6, kDwSKitApplicationActivated),
            { { kEventAppActivated, 6, std::nullopt } } },
    };
    for (const auto& step : steps) {
        Convert(step.record);
        EXPECT_EQ(QueuedActivations(), step.queued) << step.what;
    }
}

TEST_F(ActivationRecordTest, RecordsThatTheApplicationsConversionsDoNotTakeArePostedAsTheirPlainEvents)
{
    DwSEventRecord foreignHotKey = Record(kDwSEventSystemDefined, 1, kDwSSystemHotKeyPressed);
    foreignHotKey.data.compound.value = &foreignHotKey;
    for (const DwSEventRecord& record : { Record(kDwSEventKitDefined, 1, kKitDefinedOther), foreignHotKey }) {
        Convert(record);
        const std::vector<EventRef> queued = Queued();
        ASSERT_EQ(queued.size(), 1u) << record.type;
        EXPECT_EQ(GetEventClass(queued.front()), kEventClassWindowServer);
        EXPECT_EQ(GetEventKind(queued.front()), record.type);
        Drain();
    }
}

// The activation that a click forces comes first, then the click marked as the one that brought the application
// forward; the server's own activation record that follows makes no second activation, but the one after does.
TEST_F(ActivationRecordTest, AForcedActivationQueuesTheClickAsActivationAheadOfTheClickAndSwallowsTheServersRecord)
{
    EventRef made = nullptr;
    ASSERT_EQ(CreateMouseEvent(kEventMouseDown, 0, { 40, 30 }, 0, &made), noErr);
    const TestEvent click(made);
    ASSERT_EQ(ForceActivate(nullptr, click), noErr);

    std::vector<EventRef> queued = Queued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_TRUE(IsEvent(queued[0], kEventClassApplication, kEventAppActivated));
    EXPECT_TRUE(GetEventAttributes(queued[0]) & kEventAttributeSendToAllHandlers);
    const PxPoint where = GetParam<PxPoint>(queued[0], kEventParamMouseLocation).value_or(PxPoint {});
    EXPECT_EQ(where.x, 40);
    EXPECT_EQ(where.y, 30);
    EXPECT_TRUE(IsEvent(queued[1], kEventClassMouse, kEventMouseDown));
    EXPECT_EQ(GetParam<bool>(queued[1], kEventParamMouseForcedActivation), true);
    EXPECT_EQ(GetParam<bool>(click, kEventParamMouseForcedActivation), std::nullopt);

    const auto activations = [] {
        return std::ranges::count_if(
            Queued(), [](EventRef inEvent) { return IsEvent(inEvent, kEventClassApplication, kEventAppActivated); });
    };
    Convert(Record(kDwSEventAppResume, 1));
    EXPECT_EQ(activations(), 1);
    Convert(Record(kDwSEventAppResume, 2));
    EXPECT_EQ(activations(), 2);
}

TEST_F(ActivationRecordTest, TheDebuggingEntriesTypeTheirKeysIntoTheMainQueue)
{
    EXPECT_EQ(DebugTypeHello(), 0);
    EXPECT_EQ(DebugTypeCommandChar('q'), 0);
    const struct {
        char character;
        UInt32 keyCode;
        UInt32 modifiers;
    } typed[] = { { 'H', kVirtualKeyH, 0 }, { 'e', kVirtualKeyE, 0 }, { 'l', kVirtualKeyL, 0 },
        { 'l', kVirtualKeyL, 0 }, { 'o', kVirtualKeyO, 0 }, { 'q', 0, cmdKey } };
    const std::vector<EventRef> queued = Queued();
    ASSERT_EQ(queued.size(), std::size(typed));
    for (size_t index = 0; index < queued.size(); ++index) {
        EXPECT_TRUE(IsEvent(queued[index], kEventClassKeyboard, kEventRawKeyDown)) << index;
        EXPECT_EQ(GetParam<char>(queued[index], kEventParamKeyKivCharCodes), typed[index].character) << index;
        EXPECT_EQ(GetParam<UInt32>(queued[index], kEventParamKeyCode), typed[index].keyCode) << index;
        EXPECT_EQ(GetParam<UInt32>(queued[index], kEventParamKeyModifiers), typed[index].modifiers) << index;
    }
}

// A deactivation that gives up the menu bar gives up the front at once; one that does not leaves the menu bar to the
// application while it still owns it.
TEST_F(ActivationRecordTest, OnlyADeactivationThatGivesUpTheMenuBarLosesTheFrontAtOnce)
{
    // The application watches the queue from its making on.
    ASSERT_NE(GetApplicationEventTarget(), nullptr);
    Take(Record(kDwSEventAppResume, 1));
    ASSERT_FALSE(IsAppSuspended());
    ASSERT_FALSE(IsAppNonForeground());

    Take(Record(kDwSEventKitDefined, 2, kDwSKitApplicationDeactivated));
    EXPECT_TRUE(IsAppSuspended());
    EXPECT_FALSE(IsAppNonForeground());
    Take(Record(kDwSEventAppResume, 3));
    EXPECT_FALSE(IsAppSuspended());

    Take(Record(kDwSEventAppSuspend, 4, kGivesUpMenuBar));
    EXPECT_TRUE(IsAppSuspended());
    EXPECT_TRUE(IsAppNonForeground());
    Take(Record(kDwSEventAppResume, 5));
    EXPECT_FALSE(IsAppSuspended());
    EXPECT_FALSE(IsAppNonForeground());
}

// A deactivation that keeps the menu bar watches for the bar to go: half a second on, the application finds that it no
// longer owns it and gives up the front as well.
TEST_F(ActivationRecordTest, AKeptMenuBarIsLookedAtAgainHalfASecondLaterAndGivenUpWhenAnotherOwnsIt)
{
    ASSERT_NE(GetApplicationEventTarget(), nullptr);
    // The platform's loop alone runs: the server's records of what follows are left unread.
    Desk desk(Desk::Loop::kPlatform);
    Take(Record(kDwSEventAppResume, 1));
    Take(Record(kDwSEventKitDefined, 2, kDwSKitApplicationDeactivated));
    ASSERT_TRUE(IsAppSuspended());
    ASSERT_FALSE(IsAppNonForeground());

    // Hidden, the process loses the menu bar to whatever comes forward.
    const auto answerRequest = [] {
        TPSServiceRequest request {};
        ASSERT_EQ(TPSDequeueServiceReq(&request), noErr);
        EXPECT_EQ(TPSCompleteServiceReq(request.id, noErr), noErr);
    };
    desk.Then([&] {
            TPSPostHideReq(&kSelf);
            answerRequest();
        })
        .Wait(0.2)
        .Then([] { EXPECT_FALSE(IsAppNonForeground()); })
        .Wait(0.5)
        .Run();
    EXPECT_TRUE(IsAppNonForeground());
    TPSPostShowReq(&kSelf);
    answerRequest();
}
