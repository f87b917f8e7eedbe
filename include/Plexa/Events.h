// Events: counted records with a class, a kind, a time and named, typed parameters.
#pragma once

#include <Platform/DwSEventRecord.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    eventAlreadyPostedErr = -9860,
    eventClassInvalidErr = -9862,
    eventClassAlreadyRegisteredErr = -9863,
    eventClassIncorrectErr = -9864,
    eventHandlerAlreadyInstalledErr = -9866,
    eventInternalErr = -9868,
    eventKindIncorrectErr = -9869,
    eventParameterNotFoundErr = -9870,
    eventNotHandledErr = -9874,
    eventLoopTimedOutErr = -9875,
    eventLoopQuitErr = -9876,
    eventNotInQueueErr = -9877,
    eventTargetRefusedErr = -9880,
};

typedef UInt32 EventAttributes;
enum PX_TYPED(EventAttributes) {
    kEventAttributeNone = 0,
    kEventAttributeUserEvent = 1 << 0,
    kEventAttributeFocusEvent = 1 << 1,        ///< Carried by key, text and command events.
    kEventAttributeSendToAllHandlers = 1 << 2, ///< The dispatcher hands the event to every handler.
    kEventAttributeMonitored = 1 << 3,         ///< Input that was meant for another process. Only the library sets it.
};

typedef SInt16 EventPriority;
enum PX_TYPED(EventPriority) {
    kEventPriorityLow = 0,
    kEventPriorityStandard = 1,
    kEventPriorityHigh = 2,
};

typedef EventTime EventTimeout;
#define kEventDurationForever (-1.0)
#define kEventDurationNoWait 0.0

typedef struct EventTypeSpec {
    OSType eventClass;
    UInt32 eventKind;
} EventTypeSpec;

/// The number of entries in an array of event types.
#define GetEventTypeCount(array) ((UInt32)(sizeof(array) / sizeof(EventTypeSpec)))

/// Creates an event, which the caller releases. A time of 0 means now.
/// Fails with paramErr for attributes other than the first three.
PLEXA_EXPORT OSStatus CreateEvent(KyAllocatorRef inAllocator, OSType inClass, UInt32 inKind, EventTime inWhen,
    EventAttributes inAttributes, EventRef* outEvent);

/// Copies an event and its parameters. The copy is in no queue; the caller releases it.
PLEXA_EXPORT EventRef CopyEvent(EventRef inEvent);

/// As CopyEvent, with another class and kind and without the window server's record.
PLEXA_EXPORT EventRef CopyEventAs(KyAllocatorRef inAllocator, EventRef inEvent, OSType inClass, UInt32 inKind);

/// Count the references to an event, from any thread.
PLEXA_EXPORT EventRef RetainEvent(EventRef inEvent);
PLEXA_EXPORT void ReleaseEvent(EventRef inEvent);
PLEXA_EXPORT UInt32 GetEventRetainCount(EventRef inEvent);

/// The plain fields of an event; each is 0 for NULL.
PLEXA_EXPORT OSType GetEventClass(EventRef inEvent);
PLEXA_EXPORT UInt32 GetEventKind(EventRef inEvent);
PLEXA_EXPORT EventAttributes GetEventAttributes(EventRef inEvent);
PLEXA_EXPORT UInt32 GetEventPriority(EventRef inEvent);
PLEXA_EXPORT EventTime GetEventTime(EventRef inEvent);

/// Changes an event's time.
PLEXA_EXPORT OSStatus SetEventTime(EventRef inEvent, EventTime inTime);

/// Copies out the window server's record that the event was made from; false when there is none.
PLEXA_EXPORT Boolean GetEventPlatformEventRecord(EventRef inEvent, DwSEventRecord* outRecord);

/// Stores a copy of a value under a name, in place of any earlier one.
/// An object, a menu, a shape or an event is retained until it is replaced or the event goes.
PLEXA_EXPORT OSStatus SetEventParameter(
    EventRef inEvent, EventParamName inName, EventParamType inType, UInt32 inSize, const void* inDataPtr);

/// Reads a parameter, converted to the type asked for. Any two of the three outputs may be NULL.
/// A short buffer gets the first bytes, and the actual size tells the whole. References are only lent.
/// Fails with eventParameterNotFoundErr, or with the status of a conversion that cannot be made.
PLEXA_EXPORT OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
    EventParamType* outActualType, UInt32 inBufferSize, UInt32* outActualSize, void* ioBuffer);

/// The time on the clock of events: seconds since the system started.
PLEXA_EXPORT EventTime GetCurrentEventTime(void);

PX_END_C
