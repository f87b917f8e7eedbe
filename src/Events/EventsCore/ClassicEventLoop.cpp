// The classic waits and polls. What they pass over is offered to the dispatcher; only what nobody took comes back.

#include "Events/EventRouting.h"
#include "Events/EventsCore/Deadline.h"
#include "Events/EventsCore/EventIterator.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventTrace.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Clock.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/InputState.h>

namespace {

// A press or a release of the button, whichever is queued first, tells StillDown that the press
// being tracked has ended.
constexpr EventTypeSpec kButtonEvents[] = { { kEventClassMouse, kEventMouseDown },
    { kEventClassMouse, kEventMouseUp } };
constexpr EventTypeSpec kMouseUpEvent { kEventClassMouse, kEventMouseUp };

// Set for the length of EventAvail, StillDown and WaitMouseUp, which promise only to look. While
// it is set, IsSafeToCallApplication answers false, and ExamineEvent offers nothing to the
// dispatcher.
constinit bool gApplicationIsPeeking = false;

// With these, one mouse-moved record is handed back for each change of the location or the region. The first
// location is one that the mouse never reaches.
constexpr SInt16 kNoCoordinate = -32767;
constinit Point gLastMouseMove { kNoCoordinate, kNoCoordinate };
constinit RgnHandle gLastMouseRgn = nullptr;

// What one walk of the queue may do: mask picks the events handed back, dispatchMask the classic
// events that handlers are offered first. Without pulls nothing is offered and nothing leaves the
// queue. Without allowsMouseMoves, moves and drags count as having no classic form.
struct Scan {
    EventMask mask;
    EventMask dispatchMask;
    bool pulls;
    bool allowsMouseMoves;
};

void MakeNullEvent(EventRecord& outEvent)
{
    outEvent = { .what = nullEvent, .when = TickCount() };
    outEvent.modifiers = static_cast<EventModifiers>(GetCurrentKeyModifiers());
    // The bit is set while the button is up, hence the negation.
    SetBits(outEvent.modifiers, btnState, !Button());
    GetGlobalMouse(&outEvent.where);
}

bool IsMouseMovedRecord(const EventRecord& inEvent)
{
    return inEvent.what == osEvt && inEvent.message >> kOSMessageShift == mouseMovedMessage;
}

bool HasClassicForm(EventRef inEvent, const Scan& inScan)
{
    const bool isMove =
        IsEvent(inEvent, kEventClassMouse, kEventMouseMoved) || IsEvent(inEvent, kEventClassMouse, kEventMouseDragged);
    return IsEventInMask(inEvent, everyEvent) && (inScan.allowsMouseMoves || !isMove);
}

/// Whether a handler took the event, or took it out of the queue. An event that stays queued is offered only once.
bool TryEventDispatcher(EventQueueRef inQueue, EventRef inEvent)
{
    if ((GetEventAttributes(inEvent) & kEventAttributeOffered) != 0)
        return false;
    // Marked and made busy before the dispatch, since a handler may run a wait of its own: the
    // inner scan passes over busy events, and so neither hands this one back nor offers it again.
    ChangeEventAttributes(inEvent, kEventAttributeOffered, 0);
    SetEventBusy(inEvent, true);
    const OSStatus status = ToolboxEventDispatcher(inEvent);
    SetEventBusy(inEvent, false);

    if (status != eventNotHandledErr)
        RemoveEventFromQueue(inQueue, inEvent);
    // A handler may decline the event and still have removed it from the queue. That counts as
    // taken too, or the caller would hand back an event that is no longer queued.
    return status != eventNotHandledErr || !IsEventInQueue(inQueue, inEvent);
}

/// Whether this is the event to hand back.
bool ExamineEvent(EventQueueRef inQueue, EventRef inEvent, const Scan& inScan, EventRecord& outEvent)
{
    const bool isClassic = HasClassicForm(inEvent, inScan);
    // Events without a classic form are offered whatever the dispatch mask says, since no record
    // could deliver them. Classic ones need their bit: with a dispatch mask of keyDownMask, a
    // mouse-down that the other mask lacks as well is neither offered nor returned, and stays
    // queued.
    const bool isOffered =
        inScan.pulls && IsSafeToCallApplication() && (!isClassic || IsEventInMask(inEvent, inScan.dispatchMask));
    const bool isHandled = isOffered && TryEventDispatcher(inQueue, inEvent);
    if (!isHandled && IsEventInMask(inEvent, inScan.mask)) {
        ConvertEventRefToEventRecord(inEvent, &outEvent);
        if (inScan.pulls) {
            RemoveEventFromQueue(inQueue, inEvent);
            PrintEventTraceEvent("Event Pulled (C):", inEvent, true);
        }
        // A move that the scan does not allow has been pulled by now if the scan pulls. Answering
        // false swallows it, and the walk goes on to the next event, which overwrites the record.
        return inScan.allowsMouseMoves || !IsMouseMovedRecord(outEvent);
    }
    // An event that a handler took is out of the queue already, and is traced as discarded all the same.
    if (isOffered && !isClassic) {
        // Nobody took it and it has no record form, so left in the queue it would be walked over
        // by every later scan.
        RemoveEventFromQueue(inQueue, inEvent);
        PrintEventTraceEvent("Event Discarded:", inEvent, true);
    }
    return false;
}

bool GetOrPeekEvent(const Scan& inScan, EventRecord& outEvent)
{
    // A scan only looks: it never makes the queue.
    const EventQueueRef queue = GetMainEventQueueNoCreateThreadUnsafe();
    if (PX_CHECK_AS(queue != nullptr, "mainQueue != NULL")) {
        for (EventIterator walk(queue); const EventRef event = walk.Next();) {
            if (!IsEventBusy(event) && ExamineEvent(queue, event, inScan, outEvent))
                return true;
        }
    }
    // Callers rely on this when nothing is found: GetNextEventMatchingMask reads the mouse
    // location from it to decide on a mouse-moved record.
    MakeNullEvent(outEvent);
    return false;
}

/// Whether the mouse is outside the region, and that has not been said for this location and region.
bool IsNewMouseMove(Point inWhere, RgnHandle inMouseRgn)
{
    if (inMouseRgn == nullptr || PtInRgn(inWhere, inMouseRgn))
        return false;
    // The mouse resting at one place outside an unchanged region is news once. Moving it, or
    // passing a different region, makes it news again. Before any region has been remembered, only
    // the location is compared.
    return PackPoint(inWhere) != PackPoint(gLastMouseMove)
        || (gLastMouseRgn != nullptr && !EqualRgn(gLastMouseRgn, inMouseRgn));
}

/// Whether a record is kept. A mouse-moved record that is no news becomes a null event.
bool FilterMouseMovedEvents(EventRecord& ioEvent, RgnHandle inMouseRgn)
{
    if (!IsMouseMovedRecord(ioEvent))
        return true;

    // Must come before the two updates below: compared after them, every move would match itself
    // and none would be kept.
    const bool isKept = IsNewMouseMove(ioEvent.where, inMouseRgn);
    gLastMouseMove = ioEvent.where;
    if (inMouseRgn != nullptr) {
        if (gLastMouseRgn == nullptr)
            gLastMouseRgn = NewRgn();
        // The contents are copied, as the caller may reshape its region between calls. The one
        // region made here is reused from then on.
        CopyRgn(inMouseRgn, gLastMouseRgn);
    }
    if (!isKept) {
        ioEvent.what = nullEvent;
        ioEvent.message = 0;
    }
    return isKept;
}

OSStatus WaitForRecord(const Scan& inScan, EventTimeout inTimeout, KyStringRef inMode, EventRecord& outEvent)
{
    const Deadline deadline(inTimeout);
    while (true) {
        const OSStatus status = RunCurrentEventLoopInMode(deadline.Remaining(), inMode, kEventLoopReturnAfterSource);
        // The queue is scanned even when the run timed out, so that an event that arrived at the
        // last moment is still returned. Only a quit skips the scan.
        if (status != eventLoopQuitErr && GetOrPeekEvent(inScan, outEvent))
            return noErr;
        PX_PROPAGATE(status);
        // Sources may go on firing without bringing a matching event, with no run ever timing out.
        // This check ends the wait then.
        if (deadline.HasPassed())
            return eventLoopTimedOutErr;
    }
}

bool WNEInternal(
    EventMask inMask, EventMask inDispatchMask, EventRecord* outEvent, UInt32 inSleep, RgnHandle inMouseRgn)
{
    // Converted before the division, so that fractions of a second survive: at 60 ticks a second,
    // a sleep of 30 gives 0.5, not 0.
    EventTimeout timeout = static_cast<EventTimeout>(inSleep) / kTicksPerSecond;
    const Deadline deadline(timeout);
    while (GetNextEventMatchingMask(
               inMask, inDispatchMask, outEvent, inMouseRgn, true, timeout, kKyRunLoopDefaultMode, true)
        == noErr) {
        if (FilterMouseMovedEvents(*outEvent, inMouseRgn))
            return true;
        // After a move that was no news, the wait goes on with what is left of the sleep, so that
        // a stream of moves cannot prolong it. When the time is up, the record is the null event
        // that the filter made.
        timeout = deadline.Remaining();
        if (timeout == kEventDurationNoWait)
            break;
    }
    return false;
}

}

OSStatus GetNextEventMatchingMask(EventMask inMask, EventMask inDispatchMask, EventRecord* outEvent,
    RgnHandle inMouseRgn, Boolean inPullEvent, EventTimeout inTimeout, KyStringRef inMode, Boolean inAllowMouseMoves)
{
    OptionBits options = kEventLoopReturnAfterSource;
    if (inTimeout == kEventDurationNoWait) {
        PullPendingInput();
        options |= kEventLoopFlushWindows;
    }
    // A first run without waiting lets sources that are ready fire before the queue is scanned,
    // even for a caller that is willing to wait.
    if (RunCurrentEventLoopInMode(kEventDurationNoWait, inMode, options) == eventLoopQuitErr) {
        MakeNullEvent(*outEvent);
        return eventLoopQuitErr;
    }

    const Scan scan { inMask, inDispatchMask, inPullEvent != 0, inAllowMouseMoves != 0 };
    if (GetOrPeekEvent(scan, *outEvent))
        return noErr;
    // No move is queued, but the mouse may already be outside the region, so a record is made up
    // from the null event. Only FilterMouseMovedEvents remembers that it was reported: a caller
    // that does not go through WNEInternal gets it again while the mouse stays outside.
    if (inAllowMouseMoves && inPullEvent && !IsAppSuspended() && IsNewMouseMove(outEvent->where, inMouseRgn)) {
        outEvent->what = osEvt;
        outEvent->message = kMouseMovedOSMessage;
        return noErr;
    }
    return inTimeout == kEventDurationNoWait ? eventLoopTimedOutErr : WaitForRecord(scan, inTimeout, inMode, *outEvent);
}

Boolean WaitNextEvent(EventMask inMask, EventRecord* outEvent, UInt32 inSleep, RgnHandle inMouseRgn)
try {
    // Normally handlers are also offered the classic events that the caller did not ask for. While
    // the application is suspended, they are offered only those in its mask.
    return WNEInternal(inMask, IsAppSuspended() ? inMask : EventMask { everyEvent }, outEvent, inSleep, inMouseRgn);
}
PX_CATCH(false)

Boolean _OvWNE(EventMask inMask, EventRecord* outEvent, UInt32 inSleep, RgnHandle inMouseRgn)
{
    const ScopeExit restore(
        [wasDeferred = _GetDeferredActivateEnabled()] { _SetDeferredActivateEnabled(wasDeferred); });
    _SetDeferredActivateEnabled(false);
    return WNEInternal(inMask, inMask, outEvent, inSleep, inMouseRgn);
}

Boolean GetNextEvent(EventMask inMask, EventRecord* outEvent)
try {
    // Moves are not allowed here, so that a queued one is swallowed instead of returned, and the
    // null region keeps any from being made up.
    return GetNextEventMatchingMask(inMask, everyEvent, outEvent, nullptr, true, kEventDurationNoWait, nullptr, false)
        == noErr;
}
PX_CATCH(false)

Boolean EventAvail(EventMask inMask, EventRecord* outEvent)
try {
    const ScopedValue peeking(gApplicationIsPeeking, true);
    return GetNextEventMatchingMask(inMask, 0, outEvent, nullptr, false, kEventDurationNoWait, nullptr, false) == noErr;
}
PX_CATCH(false)

Boolean StillDown()
try {
    const ScopedValue peeking(gApplicationIsPeeking, true);
    if (!Button())
        return false;
    // The button may have been released and pressed again since the last call. Button() then still
    // says down, but the queued release shows that the press is over. The event is only looked up
    // and stays queued.
    const bool isChangeWaiting = Adopted(AcquireFirstMatchingEventInQueue(GetMainEventQueue(),
                                     GetEventTypeCount(kButtonEvents), kButtonEvents, kEventQueueOptionsNone))
        != nullptr;
    if (ShouldFlushWhilePeekingButtonState())
        RunCurrentEventLoopInMode(kEventDurationNoWait, WindowFlushRunLoopMode(), kEventLoopReturnAfterSource);
    return !isChangeWaiting;
}
PX_CATCH(false)

Boolean WaitMouseUp()
try {
    const ScopedValue peeking(gApplicationIsPeeking, true);
    if (StillDown())
        return true;
    // The release that ended the press is taken out, so that it does not come back later as an
    // event of its own. Later releases stay.
    FlushEventsMatchingListFromQueueWithOptions(GetMainEventQueue(), 1, &kMouseUpEvent, kEventFlushFirstMatchOnly);
    return false;
}
PX_CATCH(false)

Boolean IsSafeToCallApplication()
{
    return !gApplicationIsPeeking;
}
