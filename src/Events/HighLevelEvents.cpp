// The high-level class: inter-application messages on their way through the event queue.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/Clock.h>
#include <Plexa/OrvelEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/SystemEvents.h>

namespace {

constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventOrvelEvent),
};

struct HighLevelEventData {
    OSType msgClass;
    OSType targetID;
    UInt32 options;
    UInt32 msgData; ///< The number by which the inter-application event library knows the message.
};

OSStatus ReadData(EventRef inEvent, HighLevelEventData& outData)
{
    return ReadParam(inEvent, kEventParamHighLevelEventData, typeHighLevelEventData, outData);
}

KyStringRef CopyDescription(EventRef inEvent, EventClassDescKind inKind)
{
    if (inKind != kEventClassDescribeEvent)
        return nullptr;
    const FourCharText eventClass(GetParam<OSType>(inEvent, kEventParamOvEventClass, typeType).value_or(0));
    const FourCharText eventID(GetParam<OSType>(inEvent, kEventParamOvEventID, typeType).value_or(0));
    return FormatString(KYSTR("'%4.4s', '%4.4s'"), eventClass.chars, eventID.chars).Leak();
}

/// However an event leaves its queue, the library gets its message back.
void EventObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    HighLevelEventData data {};
    if (GetEventClass(inEvent) == kEventClassOrvelEvent && ReadData(inEvent, data) == noErr)
        pushHighLevelEvent(data.msgData);
}

}

void InitializeHighLevelEvents()
{
    PX_VERIFY(RegisterStandardEventClass({ kEventClassOrvelEvent, kNames, CopyDescription }));
    _InstallEventLoopObserver(EventObserver, kEventLoopObserveEventDequeued, nullptr);
}

void TerminateHighLevelEvents()
{
    UnregisterStandardEventClass(kEventClassOrvelEvent, kOnlyIfRegistered);
}

OSStatus CreateHighLevelEvent(const EventRecord* inRecord, UInt32 inMsgData, EventRef* outEvent)
try {
    const HighLevelEventData data { static_cast<OSType>(inRecord->message), PackPoint(inRecord->where),
        inRecord->modifiers, inMsgData };
    const EventTime when = static_cast<EventTime>(inRecord->when) / kTicksPerSecond;
    return NewEvent(kEventClassOrvelEvent, kEventOrvelEvent, kEventAttributeNone, when)
        .With(kEventParamHighLevelEventData, typeHighLevelEventData, data)
        .With(kEventParamOvEventID, typeType, data.targetID)
        .With(kEventParamOvEventClass, typeType, data.msgClass)
        .HandOver(outEvent);
}
PX_CATCH(memFullErr)

OSStatus GetHighLevelEventData(EventRef inEvent, UInt32* outData)
try {
    if (GetEventClass(inEvent) != kEventClassOrvelEvent)
        return eventClassIncorrectErr;
    HighLevelEventData data {};
    PX_TRY_AS(ReadData(inEvent, data), "err == 0 ", nullptr);
    *outData = data.msgData;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ProcessHighLevelEvent(EventRef inEvent)
{
    if (GetEventClass(inEvent) != kEventClassOrvelEvent)
        return eventNotHandledErr;
    HighLevelEventData data {};
    PX_PROPAGATE(ReadData(inEvent, data));
    if (GetEventQueue(inEvent, nullptr))
        pushHighLevelEvent(data.msgData);

    EventRecord record;
    ConvertEventRefToEventRecord(inEvent, &record);
    const OSStatus status = OvProcessOrvelEvent(&record);

    // Without its data, the event does not hand the message back again when it leaves the queue.
    RemoveEventParameter(inEvent, kEventParamHighLevelEventData);
    return status;
}

void ConvertHighLevelEventToEventRecord(EventRef inEvent, EventRecord* ioRecord)
{
    HighLevelEventData data {};
    PX_REQUIRE_AS(ReadData(inEvent, data) == noErr, "err == noErr", "ConvertToEventRecord_CantGetHLEData");
    ioRecord->what = kHighLevelEvent;
    ioRecord->message = data.msgClass;
    ioRecord->where = UnpackPoint(data.targetID);
    ioRecord->modifiers = static_cast<EventModifiers>(data.options);
}
