// Event targets: installing handlers on them, and sending an event along their chain. Main thread only.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

typedef OptionBits EventTargetOptions;
enum PX_TYPED(EventTargetOptions) {
    kEventTargetDontPropagate = 1 << 0,     ///< The event does not go on to the next target.
    kEventTargetSendToAllHandlers = 1 << 1, ///< Every handler runs, and the strongest result is returned.
};

/// What a target is asked or told about itself.
enum PX_TYPED(OSType) {
    kEventClassEventTarget = 'etrg',
};

enum PX_TYPED(UInt32) {
    kEventTargetGetNextTarget = 1, ///< Asks for kEventParamEventTarget, given kEventParamEventRef.
    kEventTargetInstallStandardHandler = 2,
    kEventTargetRemoveStandardHandler = 3,
    kEventTargetHandlerTypesAdded = 4,
    kEventTargetHandlersRemoved = 5,
};

/// Returns eventNotHandledErr to pass the event on, eventTargetRefusedErr to pass it to the next target.
typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
typedef EventHandlerProcPtr EventHandlerUPP;

PLEXA_EXPORT EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeEventHandlerUPP(
    EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData, EventHandlerUPP inUPP);
PLEXA_EXPORT void DisposeEventHandlerUPP(EventHandlerUPP inUPP);

/// Installs a handler that runs before those installed earlier. It goes with its target. outRef may be NULL.
/// Fails with eventHandlerAlreadyInstalledErr when the target has the same procedure with the same user data.
PLEXA_EXPORT OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, UInt32 inNumTypes,
    const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef);

/// Asks the target's owner to install its standard handler, if it has one.
PLEXA_EXPORT OSStatus InstallStandardEventHandler(EventTargetRef inTarget);

/// Removes a handler, even a running one. Fails with paramErr for one that is not installed.
PLEXA_EXPORT OSStatus RemoveEventHandler(EventHandlerRef inRef);

/// Change the types that a handler takes. A type that was added twice must be removed twice.
PLEXA_EXPORT OSStatus AddEventTypesToHandler(EventHandlerRef inHandler, UInt32 inNumTypes, const EventTypeSpec* inList);
PLEXA_EXPORT OSStatus RemoveEventTypesFromHandler(
    EventHandlerRef inHandler, UInt32 inNumTypes, const EventTypeSpec* inList);

/// Changes a handler's user data. Fails with eventHandlerAlreadyInstalledErr as installing does.
PLEXA_EXPORT OSStatus SetEventHandlerUserData(EventHandlerRef inRef, void* inUserData);

/// Gives the reference of the handler that is running.
PLEXA_EXPORT OSStatus GetEventHandlerFromCallRef(EventHandlerCallRef inRef, EventHandlerRef* outHandler);

/// Offers an event to the target's handlers and then to the targets after it, until one takes it.
/// Returns that handler's result, or eventNotHandledErr.
PLEXA_EXPORT OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget);
PLEXA_EXPORT OSStatus SendEventToEventTargetWithOptions(
    EventRef inEvent, EventTargetRef inTarget, EventTargetOptions inOptions);

/// From a handler: runs the rest of the chain now and returns its result. The handler's own result is then final.
PLEXA_EXPORT OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);

PX_END_C
