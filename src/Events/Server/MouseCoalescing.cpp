// The merging of mouse motion into the event that still waits in the main queue.

#include "Events/EventParameters.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Server/ServerInternal.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/DwSEvents.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventQueue.h>
#include <Plexa/Events.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>

namespace {

struct CoalescingState {
    UInt32 token;
    UInt16 penButtons;
    UInt8 value;
};

constexpr UInt32 kTokenMask = 'coal';
constexpr UInt32 kQueueLimitWhileCoalescing = 1000;
constexpr DwSEventMask kMotionRecords = DwSEventMaskBit(kDwSEventMouseMoved) | kDwSAnyMouseDraggedMask
    | DwSEventMaskBit(kDwSEventTabletPoint) | DwSEventMaskBit(kDwSEventTabletProximity);

bool sCoalescingEnabled = false;
Immortal<std::vector<CoalescingState>> sCoalescingStack;
UInt32 sTokens = 0;
Immortal<Ref<EventRef>> sLastMouseEvent;
UInt16 sLastTabletButtons = 0;

/// The state that applies to this event, given what its pen is doing.
UInt8 StateForEvent(EventRef inEvent)
{
    UInt16 penButtons = 0;
    const UInt8 state = _GetMouseCoalescingStateWithPenButtons(&penButtons);
    const auto tabletKind = GetParam<UInt32>(inEvent, kEventParamTabletEventType);
    if (tabletKind == kEventTabletProximity)
        return kMouseCoalescingDisabled;
    if (tabletKind == kEventTabletPoint) {
        const UInt16 buttons =
            ExpectedParam<TabletPointRec>(inEvent, kEventParamTabletPointRec, typeTabletPointRec).buttons;
        if (std::exchange(sLastTabletButtons, buttons) != buttons)
            return kMouseCoalescingDisabled;
        return (state & kMouseCoalescingOnlyForPen) && !(buttons & penButtons) ? 0 : state;
    }
    // Tablet data of another kind leaves the state in force; a state for the pen lapses only without tablet data.
    return !tabletKind && (state & kMouseCoalescingOnlyForPen) ? 0 : state;
}

bool CanMerge(EventRef inEvent, EventRef inQueued)
{
    const UInt8 state = StateForEvent(inEvent);
    const UInt32 kind = GetEventKind(inEvent);
    const bool isAllowed = (kind == kEventMouseMoved && !(state & kMouseCoalescingNoMoves))
        || (kind == kEventMouseDragged && !(state & kMouseCoalescingNoDrags));
    if (!isAllowed || (state & kMouseCoalescingDisabled) || kind != GetEventKind(inQueued))
        return false;

    // The queued event keeps its window and its attributes, so they must be right for the new position too.
    return GetParamOrZero<WindowRef>(inEvent, kEventParamWindowRef)
        == GetParamOrZero<WindowRef>(inQueued, kEventParamWindowRef)
        && !((GetEventAttributes(inEvent) ^ GetEventAttributes(inQueued)) & kEventAttributeMonitored);
}

void Merge(EventRef inEvent, EventRef ioQueued)
{
    CopyEventParameter(inEvent, ioQueued, kEventParamMouseLocation);
    CopyEventParameter(inEvent, ioQueued, kEventParamWindowMouseLocation);

    const auto earlier = ExpectedParam<Point>(ioQueued, kEventParamMouseDelta);
    const auto later = ExpectedParam<Point>(inEvent, kEventParamMouseDelta);
    const Point sum = MakePoint(earlier.h + later.h, earlier.v + later.v);
    SetParam(ioQueued, kEventParamMouseDelta, sum);

    if (DwSEventRecord record; GetEventPlatformEventRecord(inEvent, &record)) {
        record.data.mouse.deltaX = sum.h;
        record.data.mouse.deltaY = sum.v;
        SetEventPlatformEvent(ioQueued, &record);
    }
}

}

bool CoalesceMouseEvent(EventRef inEvent)
{
    const EventRef last = *sLastMouseEvent;
    if (last != nullptr && IsEventInQueue(GetMainEventQueue(), last) && CanMerge(inEvent, last)) {
        Merge(inEvent, last);
        return true;
    }
    *sLastMouseEvent = Retained(inEvent);
    return false;
}

OSStatus SetMouseCoalescingEnabled(Boolean inState, Boolean* outOldState)
try {
    // All merging happens here, where a caller can switch it off.
    DwSEventMask mask = 0;
    DwSGetCoalesceEventsMask(GetDwSConnectionID(), &mask);
    DwSCoalesceEventsInMask(GetDwSConnectionID(), mask & ~kMotionRecords);

    const bool wasEnabled = std::exchange(sCoalescingEnabled, inState);
    if (inState && !wasEnabled && _EventQueueGetEventLimit(GetMainEventQueue()) < kQueueLimitWhileCoalescing)
        _EventQueueSetEventLimit(GetMainEventQueue(), kQueueLimitWhileCoalescing);
    StoreIfWanted(outOldState, wasEnabled);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IsMouseCoalescingEnabled()
{
    return sCoalescingEnabled;
}

UInt32 _PushMouseCoalescingState(UInt8 inNewState)
try {
    return _PushMouseCoalescingStateWithPenButtons(inNewState, 0);
}
PX_CATCH(UInt32 {})

UInt32 _PushMouseCoalescingStateWithPenButtons(UInt8 inNewState, UInt16 inPenButtons)
try {
    sCoalescingStack->push_back({ ++sTokens, inPenButtons, inNewState });
    return sTokens ^ kTokenMask;
}
PX_CATCH(UInt32 {})

void _RemoveMouseCoalescingState(UInt32 inToken)
try {
    PX_REQUIRE_AS(sTokens != 0, "sCoalescingStack != NULL", "NoCoalescingStack");
    std::erase_if(
        *sCoalescingStack, [=](const CoalescingState& inState) { return inState.token == (inToken ^ kTokenMask); });
}
PX_CATCH()

UInt8 _GetMouseCoalescingState()
try {
    return _GetMouseCoalescingStateWithPenButtons(nullptr);
}
PX_CATCH(UInt8 {})

UInt8 _GetMouseCoalescingStateWithPenButtons(UInt16* outPenButtons)
try {
    if (sCoalescingStack->empty())
        return sCoalescingEnabled ? 0 : +kMouseCoalescingDisabled;
    StoreIfWanted(outPenButtons, sCoalescingStack->back().penButtons);
    return sCoalescingStack->back().value;
}
PX_CATCH(UInt8 {})
