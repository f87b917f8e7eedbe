// Mouse events that come while the previous one still waits in the main queue: which are merged into it.

#include "Events/EventParameters.h"
#include "Events/Server/ServerInternal.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr UInt16 kPenButton = 0x1;
/// A kind of tablet data that is neither a point nor a proximity.
constexpr UInt32 kOtherTabletKind = 3;

/// A mouse event of the kind, with tablet data of the kind when one is given.
Ref<EventRef> MouseEvent(UInt32 inKind, std::optional<UInt32> inTabletKind = std::nullopt, UInt16 inPenButtons = 0)
{
    Ref<EventRef> event;
    CreateEvent(nullptr, kEventClassMouse, inKind, 0, kEventAttributeNone, event.Out());
    const Point where { 10, 20 }, delta { 1, 1 };
    SetEventParameter(event, kEventParamMouseLocation, typeSkPoint, sizeof where, &where);
    SetEventParameter(event, kEventParamMouseDelta, typeSkPoint, sizeof delta, &delta);
    if (inTabletKind)
        SetEventParameter(event, kEventParamTabletEventType, typeUInt32, sizeof *inTabletKind, &*inTabletKind);
    if (inTabletKind == kEventTabletPoint) {
        const TabletPointRec point { .buttons = inPenButtons };
        SetEventParameter(event, kEventParamTabletPointRec, typeTabletPointRec, sizeof point, &point);
    }
    return event;
}

Ref<EventRef> MouseMoved(std::optional<UInt32> inTabletKind)
{
    return MouseEvent(kEventMouseMoved, inTabletKind);
}

/// Whether an event is merged into one of the kind that waits in the main queue.
bool MergedIntoTheWaitingOne(EventRef inEvent, UInt32 inWaitingKind = kEventMouseMoved)
{
    const Ref<EventRef> waiting = MouseEvent(inWaitingKind);
    EXPECT_FALSE(CoalesceMouseEvent(waiting));
    EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), waiting, kEventPriorityStandard), noErr);
    const bool merged = CoalesceMouseEvent(inEvent);
    RemoveEventFromQueue(GetMainEventQueue(), waiting);
    return merged;
}

/// Whether an event with this tablet data is merged into a plain one that waits in the main queue.
bool MergedIntoTheWaitingOne(std::optional<UInt32> inTabletKind)
{
    return MergedIntoTheWaitingOne(MouseMoved(inTabletKind));
}

}

TEST(MouseCoalescingTest, AStateForThePenHoldsForTabletEventsAndLapsesForOthers)
{
    const UInt32 token =
        _PushMouseCoalescingStateWithPenButtons(kMouseCoalescingDisabled | kMouseCoalescingOnlyForPen, kPenButton);
    const struct {
        const char* what;
        std::optional<UInt32> tabletKind;
        bool merged;
    } cases[] = {
        { "an event without tablet data", std::nullopt, true },
        { "a proximity", UInt32 { kEventTabletProximity }, false },
        { "tablet data of another kind", kOtherTabletKind, false },
    };
    for (const auto& test : cases)
        EXPECT_EQ(MergedIntoTheWaitingOne(test.tabletKind), test.merged) << test.what;
    _RemoveMouseCoalescingState(token);
}

TEST(MouseCoalescingTest, TheStateInForceSaysWhichKindsOfMotionMerge)
{
    const struct {
        UInt8 state;
        UInt32 waiting;
        UInt32 next;
        bool merged;
    } cases[] = {
        { 0, kEventMouseMoved, kEventMouseMoved, true },
        { 0, kEventMouseDragged, kEventMouseDragged, true },
        { 0, kEventMouseDragged, kEventMouseMoved, false },
        { 0, kEventMouseMoved, kEventMouseDragged, false },
        { kMouseCoalescingNoMoves, kEventMouseMoved, kEventMouseMoved, false },
        { kMouseCoalescingNoMoves, kEventMouseDragged, kEventMouseDragged, true },
        { kMouseCoalescingNoDrags, kEventMouseMoved, kEventMouseMoved, true },
        { kMouseCoalescingNoDrags, kEventMouseDragged, kEventMouseDragged, false },
        { kMouseCoalescingDisabled, kEventMouseMoved, kEventMouseMoved, false },
        { kMouseCoalescingDisabled, kEventMouseDragged, kEventMouseDragged, false },
    };
    for (const auto& c : cases) {
        const UInt32 token = _PushMouseCoalescingState(c.state);
        EXPECT_EQ(MergedIntoTheWaitingOne(MouseEvent(c.next), c.waiting), c.merged)
            << "state " << int(c.state) << ", kind " << c.next << " after " << c.waiting;
        _RemoveMouseCoalescingState(token);
    }
}

TEST(MouseCoalescingTest, AnEventTakenFromTheQueueTakesNoMoreMotion)
{
    const UInt32 token = _PushMouseCoalescingState(0);
    const Ref<EventRef> first = MouseMoved(std::nullopt);
    EXPECT_FALSE(CoalesceMouseEvent(first));
    ASSERT_EQ(PostEventToQueue(GetMainEventQueue(), first, kEventPriorityStandard), noErr);
    EXPECT_TRUE(CoalesceMouseEvent(MouseMoved(std::nullopt)));
    ASSERT_EQ(RemoveEventFromQueue(GetMainEventQueue(), first), noErr);
    EXPECT_FALSE(CoalesceMouseEvent(MouseMoved(std::nullopt)));
    _RemoveMouseCoalescingState(token);
}

TEST(MouseCoalescingTest, APenWhoseButtonsChangeIsNotMerged)
{
    const UInt32 token = _PushMouseCoalescingState(0);
    // The first point sets what the pen's buttons were; merged or not, it is not the point of this test.
    MergedIntoTheWaitingOne(MouseEvent(kEventMouseMoved, kEventTabletPoint, kPenButton));
    const struct {
        UInt16 buttons;
        bool merged;
    } points[] = { { kPenButton, true }, { 0, false }, { 0, true }, { kPenButton, false } };
    for (const auto& point : points)
        EXPECT_EQ(MergedIntoTheWaitingOne(MouseEvent(kEventMouseMoved, kEventTabletPoint, point.buttons)), point.merged)
            << "buttons " << point.buttons;
    _RemoveMouseCoalescingState(token);
}

TEST(MouseCoalescingTest, TheNewestStateLeftOnTheStackIsInForce)
{
    const UInt8 base = _GetMouseCoalescingState();
    const UInt32 older = _PushMouseCoalescingState(kMouseCoalescingNoMoves);
    const UInt32 newer = _PushMouseCoalescingStateWithPenButtons(kMouseCoalescingNoDrags, kPenButton);
    UInt16 penButtons = 0;
    EXPECT_EQ(_GetMouseCoalescingStateWithPenButtons(&penButtons), kMouseCoalescingNoDrags);
    EXPECT_EQ(penButtons, kPenButton);
    _RemoveMouseCoalescingState(older);
    EXPECT_EQ(_GetMouseCoalescingState(), kMouseCoalescingNoDrags);
    _RemoveMouseCoalescingState(0);
    EXPECT_EQ(_GetMouseCoalescingState(), kMouseCoalescingNoDrags) << "a token that was never handed out";
    _RemoveMouseCoalescingState(newer);
    EXPECT_EQ(_GetMouseCoalescingState(), base);

    const UInt32 first = _PushMouseCoalescingState(kMouseCoalescingNoMoves);
    const UInt32 second = _PushMouseCoalescingState(kMouseCoalescingNoDrags);
    _RemoveMouseCoalescingState(second);
    EXPECT_EQ(_GetMouseCoalescingState(), kMouseCoalescingNoMoves);
    _RemoveMouseCoalescingState(first);
}

// The waiting move takes the newest position and the sum of the deltas, in 16 bits as the record keeps them, and
// keeps its own time.
TEST(MouseCoalescingTest, AMergedMoveTakesTheNewPositionAndAddsTheDeltas)
{
    const UInt32 token = _PushMouseCoalescingState(0);
    const auto moved = [](SInt16 inH, Point inDelta, EventTime inWhen) {
        Ref<EventRef> event;
        CreateEvent(nullptr, kEventClassMouse, kEventMouseMoved, inWhen, kEventAttributeNone, event.Out());
        const Point where { 10, inH };
        SetEventParameter(event, kEventParamMouseLocation, typeSkPoint, sizeof where, &where);
        SetEventParameter(event, kEventParamMouseDelta, typeSkPoint, sizeof inDelta, &inDelta);
        return event;
    };
    const Ref<EventRef> waiting = moved(1, { 3, 2 }, 5);
    EXPECT_FALSE(CoalesceMouseEvent(waiting));
    ASSERT_EQ(PostEventToQueue(GetMainEventQueue(), waiting, kEventPriorityStandard), noErr);
    EXPECT_TRUE(CoalesceMouseEvent(moved(9, { -4, 30000 }, 8)));
    EXPECT_TRUE(CoalesceMouseEvent(moved(12, { 0, 30000 }, 9)));
    RemoveEventFromQueue(GetMainEventQueue(), waiting);
    _RemoveMouseCoalescingState(token);

    Point where {}, delta {};
    GetEventParameter(waiting, kEventParamMouseLocation, typeSkPoint, nullptr, sizeof where, nullptr, &where);
    GetEventParameter(waiting, kEventParamMouseDelta, typeSkPoint, nullptr, sizeof delta, nullptr, &delta);
    EXPECT_EQ(where.h, 12);
    EXPECT_EQ(delta.v, -1);
    EXPECT_EQ(delta.h, static_cast<SInt16>(60002));
    EXPECT_EQ(GetEventTime(waiting), 5);
}

TEST(MouseCoalescingTest, SwitchingMergingOnMakesRoomInTheMainQueue)
{
    const EventQueueRef queue = GetMainEventQueue();
    Boolean original = false;
    SetMouseCoalescingEnabled(false, &original);
    const UInt32 limit = _EventQueueGetEventLimit(queue);
    _EventQueueSetEventLimit(queue, 200);
    SetMouseCoalescingEnabled(true, nullptr);
    EXPECT_EQ(_EventQueueGetEventLimit(queue), 1000u);
    EXPECT_EQ(_GetMouseCoalescingState(), 0);
    Boolean was = false;
    SetMouseCoalescingEnabled(false, &was);
    EXPECT_TRUE(was);
    EXPECT_EQ(_GetMouseCoalescingState(), kMouseCoalescingDisabled);
    _EventQueueSetEventLimit(queue, limit);
    SetMouseCoalescingEnabled(original, nullptr);
}
