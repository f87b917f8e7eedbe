// Events as classic records: which have such a form, converting them, and posting and flushing by code.

#include "Events/EventOwners.h"
#include "Events/EventsCore/EventIterator.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Clock.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/SystemEvents.h>

#include <cmath>

namespace {

// A type without a row is in no mask, not even everyEvent, and so counts as having no classic
// form. Several types may share a mask, but each type has one row.
constexpr struct {
    EventTypeSpec type;
    EventMask mask;
} kClassicTypes[] = {
    { { kEventClassKeyboard, kEventRawKeyDown }, keyDownMask },
    { { kEventClassKeyboard, kEventRawKeyRepeat }, autoKeyMask },
    { { kEventClassKeyboard, kEventRawKeyUp }, keyUpMask },
    { { kEventClassMouse, kEventMouseDown }, mDownMask },
    { { kEventClassMouse, kEventMouseUp }, mUpMask },
    { { kEventClassMouse, kEventMouseMoved }, osMask },
    { { kEventClassMouse, kEventMouseDragged }, osMask },
    { { kEventClassApplication, kEventAppActivated }, osMask },
    { { kEventClassApplication, kEventAppDeactivated }, osMask },
    { { kEventClassOrvelEvent, kEventOrvelEvent }, highLevelEventMask },
    { { kEventClassWindow, kEventWindowUpdate }, updateMask },
    { { kEventClassWindow, kEventWindowActivated }, activMask },
    { { kEventClassWindow, kEventWindowDeactivated }, activMask },
    { { kEventClassWindow, kEventWindowCursorChange }, osMask },
};

// FlushEvents strips these from both of its masks: flushing everyEvent leaves them queued, and
// none of them can stop a flush.
constexpr EventMask kNeverFlushed = updateMask | activMask | highLevelEventMask | osMask;

constinit EventMask sSystemEventMask = everyEvent;

/// The main queue is made by the first post: memory that runs out for it is no fault of the caller's.
OSStatus PostToMainQueue(const NewEvent& inEvent)
{
    // An event that could not be built is reported with its own error, before the queue is asked
    // for.
    PX_PROPAGATE(inEvent.Status());
    const EventQueueRef queue = GetMainEventQueue();
    return queue != nullptr ? inEvent.Post(kEventPriorityStandard, queue) : OSStatus { memFullErr };
}

OSStatus PostMouseEvent(UInt32 inKind)
{
    // Only the kind comes from the poster: location and modifiers are those of the moment of
    // posting, and it is a single click of the primary button.
    Point where;
    GetGlobalMouse(&where);
    return PostToMainQueue(NewEvent(kEventClassMouse, inKind)
                               .With(kEventParamMouseLocation, where)
                               .With(kEventParamKeyModifiers, GetCurrentKeyModifiers())
                               .With(kEventParamMouseButton, kEventMouseButtonPrimary)
                               .With(kEventParamClickCount, UInt32 { 1 }));
}

/// The key carries the character that its poster gave. Like the keys that the library makes from text, it is marked
/// so: the text services, which translate every other queued key from its key code, leave its character alone.
OSStatus PostKeyEvent(UInt32 inKind, UInt32 inMessage)
{
    // The message packs both values: with the key code in the second byte and the character in the
    // lowest, 0x0B62 gives key code 0x0B and the character 0x62, 'b'. The cast to char drops the
    // higher bits.
    return PostToMainQueue(NewEvent(kEventClassKeyboard, inKind)
                               .With(kEventParamRawKeyFromText, true)
                               .With(kEventParamKeyModifiers, GetCurrentKeyModifiers())
                               .With(kEventParamKeyCode, (inMessage & keyCodeMask) >> kKeyCodeShift)
                               .With(kEventParamKeyKivCharCodes, static_cast<char>(inMessage)));
}

}

// Ticks wrap, as the tick count does.
UInt32 EventTimeToTicks(EventTime inTime)
{
    // Rounded to the nearest tick, then cut to 32 bits. Going through a 64-bit integer makes the
    // wrap well defined, as 2^32 + 5 ticks become 5; a floating-point value beyond the range of
    // UInt32 could not be converted directly.
    return static_cast<UInt32>(std::llround(inTime * kTicksPerSecond));
}

Boolean IsEventInMask(EventRef inEvent, EventMask inMask)
try {
    const EventTypeSpec eventType = TypeOfEvent(inEvent);
    for (const auto& [type, mask] : kClassicTypes) {
        // Presses and releases must also come from a button that the classic records know. One
        // from any other button is in no mask, so a pulling scan treats it like an event without a
        // record form: it is offered to handlers, then discarded. Moves and drags are not asked
        // for their button.
        if (type == eventType && (mask & inMask) != 0)
            return (mask & (mDownMask | mUpMask)) == 0 || IsClassicMouseButton(MouseButtonOf(inEvent));
    }
    return false;
}
PX_CATCH(false)

Boolean ConvertEventRefToEventRecord(EventRef inEvent, EventRecord* outEvent)
try {
    PX_REQUIRE(inEvent != NULL, "ConvertEventRefToEventRecord_InvalidEventRef", false);
    PX_REQUIRE(outEvent != NULL, "ConvertEventRefToEventRecord_InvalidEventRecordPtr", false);
    *outEvent = { .what = nullEvent, .when = EventTimeToTicks(GetEventTime(inEvent)) };
    // A default, set before the converters run, so that a converter which has a better location
    // can replace it.
    GetGlobalMouse(&outEvent->where);

    switch (GetEventClass(inEvent)) {
    case kEventClassApplication: ConvertApplicationEventToEventRecord(inEvent, outEvent); break;
    case kEventClassControl: ConvertControlEventToEventRecord(inEvent, outEvent); break;
    case kEventClassOrvelEvent: ConvertHighLevelEventToEventRecord(inEvent, outEvent); break;
    case kEventClassKeyboard: ConvertKeyboardEventToEventRecord(inEvent, outEvent); break;
    case kEventClassMouse: ConvertMouseEventToEventRecord(inEvent, outEvent); break;
    case kEventClassWindow: ConvertWindowEventToEventRecord(inEvent, outEvent); break;
    }
    // The converters return nothing here: success shows in the kind they set. A class without a
    // case, or a converter that leaves the null event in place, gives false, with the time and
    // mouse location still filled in.
    return outEvent->what != nullEvent;
}
PX_CATCH(false)

OSErr PostEvent(EventKind inKind, UInt32 inMessage)
try {
    // Only these four kinds can be posted. Any other, autoKey for one, gets paramErr and queues
    // nothing. The message matters for keys alone.
    switch (inKind) {
    case mouseDown: return PostMouseEvent(kEventMouseDown);
    case mouseUp: return PostMouseEvent(kEventMouseUp);
    case keyDown: return PostKeyEvent(kEventRawKeyDown, inMessage);
    case keyUp: return PostKeyEvent(kEventRawKeyUp, inMessage);
    default: return paramErr;
    }
}
PX_CATCH(memFullErr)

void FlushEvents(EventMask inMask, EventMask inStopMask)
try {
    // Input that has arrived but is not yet queued is brought in first, or it would turn up after
    // the flush.
    PullPendingInput();
    const EventQueueRef queue = GetMainEventQueue();
    for (EventIterator walk(queue); const EventRef event = walk.Next();) {
        // The stop mask is tested first, so an event in both masks ends the flush and stays. With
        // keyDownMask to flush and mDownMask to stop, a queue of key, click, key loses only the
        // first key.
        if (IsEventInMask(event, inStopMask & ~kNeverFlushed))
            return;
        if (IsEventInMask(event, inMask & ~kNeverFlushed))
            RemoveEventFromQueue(queue, event);
    }
}
PX_CATCH()

// Kept for the application's sake only: nothing in the system reads it.
void SetEventMask(EventMask inMask)
{
    sSystemEventMask = inMask;
}
