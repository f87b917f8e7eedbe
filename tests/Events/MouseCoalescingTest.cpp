// Mouse events that come while the previous one still waits in the main queue: which are merged into it.

#include "Events/EventParameters.h"
#include "Events/Server/ServerInternal.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/EventRoutingPrivate.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr UInt16 kPenButton = 0x1;
/// A kind of tablet data that is neither a point nor a proximity.
constexpr UInt32 kOtherTabletKind = 3;

/// A mouse-moved event, with tablet data of the kind when one is given.
Ref<EventRef> MouseMoved(std::optional<UInt32> inTabletKind)
{
    Ref<EventRef> event;
    CreateEvent(nullptr, kEventClassMouse, kEventMouseMoved, 0, kEventAttributeNone, event.Out());
    const Point where { 10, 20 }, delta { 1, 1 };
    SetEventParameter(event, kEventParamMouseLocation, typeSkPoint, sizeof where, &where);
    SetEventParameter(event, kEventParamMouseDelta, typeSkPoint, sizeof delta, &delta);
    if (inTabletKind)
        SetEventParameter(event, kEventParamTabletEventType, typeUInt32, sizeof *inTabletKind, &*inTabletKind);
    return event;
}

/// Whether an event with this tablet data is merged into a plain one that waits in the main queue.
bool MergedIntoTheWaitingOne(std::optional<UInt32> inTabletKind)
{
    const Ref<EventRef> waiting = MouseMoved(std::nullopt);
    EXPECT_FALSE(CoalesceMouseEvent(waiting));
    EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), waiting, kEventPriorityStandard), noErr);
    const bool merged = CoalesceMouseEvent(MouseMoved(inTabletKind));
    RemoveEventFromQueue(GetMainEventQueue(), waiting);
    return merged;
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
