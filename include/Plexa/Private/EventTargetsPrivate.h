// What the owner of an event target does with it, and the handlers of the library itself.
#pragma once

#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>

PX_BEGIN_C

/// Told that a target got its first handler for a type, or lost its last. The user data is always NULL.
typedef void (*EventTargetHandlerHook)(EventTargetRef inTarget, void* inUserData, OSType inClass, UInt32 inKind);

/// Names the target that an event goes to next, or NULL.
typedef EventTargetRef (*EventTargetNextTargetHook)(EventTargetRef inTarget, EventRef inEvent, void* inRefCon);

/// Creates a target, which the caller releases. Its handlers go with its last reference.
PLEXA_EXPORT EventTargetRef CreateEventTarget(void);
PLEXA_EXPORT EventTargetRef RetainEventTarget(EventTargetRef inTarget);
PLEXA_EXPORT OSStatus ReleaseEventTarget(EventTargetRef inTarget);
PLEXA_EXPORT UInt32 GetEventTargetRetainCount(EventTargetRef inTarget);

/// Whether the reference names a live target.
PLEXA_EXPORT Boolean IsEventTargetValid(EventTargetRef inTarget);

/// A count that changes whenever the target's handlers do.
PLEXA_EXPORT UInt32 GetEventTargetModificationCount(EventTargetRef inTarget);

/// Sets all three hooks; any may be NULL. Only the last is given the reference constant.
PLEXA_EXPORT OSStatus SetEventTargetHandlerHooks(EventTargetRef inTarget, EventTargetHandlerHook inInstallHook,
    EventTargetHandlerHook inRemoveHook, EventTargetNextTargetHook inNextTargetHook, void* inRefCon);

/// Sets the handler that gets, with a NULL call reference, whatever the others leave.
PLEXA_EXPORT OSStatus SetEventTargetDefaultHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, void* inData);

/// As InstallEventHandler, for a handler that runs after all of the application's.
PLEXA_EXPORT OSStatus InstallToolboxEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, UInt32 inNumTypes,
    const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef);

/// Asks the target's owner to remove its standard handler; eventNotHandledErr when nobody answers.
PLEXA_EXPORT OSStatus RemoveStandardEventHandler(EventTargetRef inTarget);

/// Whether the target has a handler for the type, or the type is being traced.
PLEXA_EXPORT Boolean IsTargetInterestedInEventType(EventTargetRef inTarget, OSType inEventClass, UInt32 inEventKind);

/// Whether another handler of the same target would run first for the type.
PLEXA_EXPORT Boolean IsHandlerOverridden(EventHandlerRef inRef, OSType inEventClass, UInt32 inEventKind);

/// Posts an event with the target and the options that the dispatcher is to send it with.
PLEXA_EXPORT OSStatus _PostEventToTarget(EventQueueRef inQueueRef, EventRef inEvent, EventPriority inPriority,
    EventTargetRef inTargetRef, EventTargetOptions inOptions);

/// Name a handler or a target in traces. The name is copied; NULL clears it.
PLEXA_EXPORT OSStatus SetEventHandlerDebugName(EventHandlerRef inRef, KyStringRef inName);
PLEXA_EXPORT OSStatus SetEventTargetDebugName(EventTargetRef inTarget, KyStringRef inName);

/// Whether traces show what is sent to this target, as they do at first.
PLEXA_EXPORT OSStatus SetEventTargetTraceEnabled(EventTargetRef inTarget, Boolean inEnabled);

/// Interrupts the process whenever a handler takes an event, which stops it in a debugger.
PLEXA_EXPORT void DebugSetBreakOnHandled(Boolean inBreak);

/// Print a target's handlers to standard output.
PLEXA_EXPORT void PrintEventTarget(EventTargetRef inTarget);
PLEXA_EXPORT void PrintEventHandlers(EventTargetRef inTarget, Boolean inShowDetail);

/// Prints to standard output what one target's handlers and the lists that keep them take, or for NULL the totals
/// over every target.
PLEXA_EXPORT void EventTargetPrintMemoryUsage(EventTargetRef inTarget);

PX_END_C
