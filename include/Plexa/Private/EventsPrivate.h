// The private calls on event records, the registry of event classes, and tracing.
#pragma once

#include <Plexa/EventQueue.h>

PX_BEGIN_C

/// The attributes that the library keeps on an event.
enum PX_TYPED(EventAttributes) {
    kEventAttributeBeingSent = 1 << 5,
    kEventAttributeWasSent = 1 << 6,
    kEventAttributeCountedSet = 1 << 7,
    kEventAttributeCountedGet = 1 << 8,
    kEventAttributeOffered = 1 << 30, ///< The classic interface has offered it to the dispatcher.
};

/// Sets and then clears attributes. Equal masks are refused with paramErr.
PLEXA_EXPORT OSStatus ChangeEventAttributes(EventRef inEvent, EventAttributes inSet, EventAttributes inClear);

/// A busy event is passed over by whoever takes events from its queue. Marks nest.
PLEXA_EXPORT void SetEventBusy(EventRef inEvent, Boolean inBusy);
PLEXA_EXPORT Boolean IsEventBusy(EventRef inEvent);

/// Whether the event is in a queue; outQueue may be NULL.
PLEXA_EXPORT Boolean GetEventQueue(EventRef inEvent, EventQueueRef* outQueue);

/// Keeps a copy of the window server's record with the event.
PLEXA_EXPORT void SetEventPlatformEvent(EventRef inEvent, const DwSEventRecord* inPlatEvent);

/// Converts a reading of the kernel's clock to seconds, to the microsecond.
PLEXA_EXPORT EventTime KernelTimeToEventTime(UInt64 inKernelTime);

/// Stores the real value of a promised parameter and returns true, or returns false.
typedef Boolean (*EventParamPromiseProc)(
    EventRef inEvent, EventParamName inName, EventParamType inType, void* inUserData);

/// Promises a parameter whose value is made when it is first read.
PLEXA_EXPORT OSStatus SetEventParameterWithPromise(
    EventRef inEvent, EventParamName inName, EventParamType inType, EventParamPromiseProc inProc, void* inUserData);

/// Remove a parameter, or copy it to another event. A missing name is no error.
PLEXA_EXPORT OSStatus RemoveEventParameter(EventRef inEvent, EventParamName inName);
PLEXA_EXPORT OSStatus CopyEventParameter(EventRef inSource, EventRef inDestination, EventParamName inName);

/// The kind's name, the time and priority if asked for, and what the class says. The caller releases it.
PLEXA_EXPORT KyStringRef CopyEventDescription(EventRef inEvent, Boolean inShowGenericInfo);

typedef struct OpaqueEventClassRef* EventClassRef;

enum PX_TYPED(UInt32) {
    kEventClassVersionOne = 1,
    kEventClassVersionTwo = 2, ///< Has a table of kind names.
};

typedef UInt32 EventClassHandlerAction;
enum PX_TYPED(EventClassHandlerAction) {
    kEventClassFirstHandlerInstalled = 1,
    kEventClassLastHandlerRemoved = 2,
};

typedef UInt32 EventClassDescKind;
enum PX_TYPED(EventClassDescKind) {
    kEventClassDescribeEvent = 2,
};

typedef struct EventDebugNameMap {
    UInt32 eventID;
    const char* eventName;
} EventDebugNameMap;

/// The tables that it points to must last as long as the class is registered.
typedef struct EventClassInfo {
    UInt32 version;
    OSType classID;
    void (*installChanged)(UInt32 inKind, EventClassHandlerAction inAction); ///< Called for the kinds in `events`.
    const EventTypeSpec* events;
    UInt32 eventCount;
    void (*deallocate)(EventRef inEvent);
    KyStringRef (*describe)(EventRef inEvent, EventClassDescKind inKind);
    const EventDebugNameMap* debugNameMap;
    UInt32 debugNameMapSize;
} EventClassInfo;

/// Registers a class. For a code that is taken it gives that class and eventClassAlreadyRegisteredErr.
PLEXA_EXPORT OSStatus RegisterEventClass(const EventClassInfo* inClass, EventClassRef* outRef);

/// Fails with eventClassInvalidErr for a class that is not registered.
PLEXA_EXPORT OSStatus UnregisterEventClass(EventClassRef inToken);

/// Look a class up by its code (NULL when there is none), and its code by the class.
PLEXA_EXPORT EventClassRef GetEventClassRef(OSType inClassID);
PLEXA_EXPORT OSType GetEventClassID(EventClassRef inRef);
PLEXA_EXPORT Boolean IsValidClassRef(EventClassRef inRef);

/// Writes the kind's registered name, or else its class code and number, into a buffer of 256 bytes.
PLEXA_EXPORT void GetEventNameByTypeSpec(const EventTypeSpec* inSpec, char* outName);

/// Finds a kind by its registered name.
PLEXA_EXPORT Boolean GetEventTypeSpecByName(const char* inName, EventTypeSpec* outSpec);

/// Registers the standard classes. Installing the first handler of the process does so.
PLEXA_EXPORT OSStatus _RegisterStandardEventClasses(void);

typedef UInt32 EventThreadLockID;
enum PX_TYPED(EventThreadLockID) {
    kEventThreadLockMainQueue = 0,
};

/// Take and leave one of the process's recursive locks. An unknown one is refused with paramErr; a thread that does
/// not hold the lock cannot leave it, and is answered EPERM.
PLEXA_EXPORT OSStatus _EventThreadLock(EventThreadLockID inLock);
PLEXA_EXPORT OSStatus _EventThreadUnlock(EventThreadLockID inLock);

/// Switches the tracing of every event to standard output, whatever EventDebug says.
PLEXA_EXPORT void _SetEventTraceEnabled(Boolean inEnabled);

/// Switch the tracing of one type of event, given by its class and kind or by its registered name.
PLEXA_EXPORT void _TraceEvent(OSType inClass, UInt32 inKind, Boolean inTrace);
PLEXA_EXPORT void _TraceEventByName(KyStringRef inName, Boolean inTrace);

/// Switches the tracing of every queue operation; queues are traced also while every event is.
PLEXA_EXPORT void _SetQueueTraceEnabled(Boolean inEnabled);
PLEXA_EXPORT Boolean _IsQueueTraceEnabled(void);

/// Add bits to, take bits from and read the set of traced internal functions (0x2: mouse tracking).
PLEXA_EXPORT void _TraceEventFunctions(UInt32 inMask);
PLEXA_EXPORT void _UntraceEventFunctions(UInt32 inMask);
PLEXA_EXPORT UInt32 _GetTracedEventFunctions(void);

/// The event log, for use from a debugger: standard output while open. Writes to a closed log are dropped.
PLEXA_EXPORT void OpenEventLog(void);
PLEXA_EXPORT void CloseEventLog(void);
PLEXA_EXPORT Boolean IsEventLogOpen(void);
PLEXA_EXPORT void WriteToEventLog(const char* inText);
PLEXA_EXPORT void WriteToEventLogFmt(const char* inFormat, ...) __attribute__((format(printf, 1, 2)));

/// The code that four characters spell, first character highest, for use from a debugger.
PLEXA_EXPORT OSType DebugOSTypeFromChars(const char* inChars);

/// Print to standard output, for use from a debugger.
PLEXA_EXPORT void _DebugPrintEvent(EventRef inEvent);
PLEXA_EXPORT void _DebugPrintEventQueue(EventQueueRef inQueue);
PLEXA_EXPORT int GDBPrintEventQueue(void);
PLEXA_EXPORT void PrintTracedEvents(void);

PX_END_C
