// The system class: power, the clock, display updates and the user session.

#include "Events/EventParameters.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/DwSConnection.h>
#include <Plexa/Application.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/SystemEvents.h>

namespace {

// Turns notices from the toolbox and the window server into events of the system class. Handlers
// drive it: when they come or go for a watched type, HandlerStatusChanged sets up the source
// behind that type. Clock and session messages arrive in SystemEventListenerProc and are posted;
// display updates arrive at a port and are sent straight to the application target.
// sUserSessionActive and sWantsDisplayUpdateEvent hold the state between calls.
constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventSystemPowerOff),
    PX_EVENT_NAME(kEventSystemTimeDateChanged),
    PX_EVENT_NAME(kEventSystemDisplaysAsleep),
    PX_EVENT_NAME(kEventSystemDisplaysAwake),
    PX_EVENT_NAME(kEventSystemDisplayUpdateCompleted),
    PX_EVENT_NAME(kEventSystemUserSessionActivated),
    PX_EVENT_NAME(kEventSystemUserSessionDeactivated),
};

// HandlerStatusChanged takes any kind but the display update and the clock for a session event, so
// a type added here needs a branch there.
constexpr EventTypeSpec kWatchedTypes[] = {
    { kEventClassSystem, kEventSystemDisplayUpdateCompleted },
    { kEventClassSystem, kEventSystemTimeDateChanged },
    { kEventClassSystem, kEventSystemUserSessionActivated },
    { kEventClassSystem, kEventSystemUserSessionDeactivated },
};

constinit bool sWantsDisplayUpdateEvent = false;
constinit bool sUpdateHintPortExists = false;
constinit bool sUserSessionActive = true;

void SystemEventListenerProc(ToolboxMessage inMessage, void*, void*)
{
    UInt32 kind = kEventSystemTimeDateChanged;
    // A clock message leaves sUserSessionActive alone; any other is read as a session message.
    if (inMessage != kToolboxMessageSystemTimeChanged) {
        sUserSessionActive = inMessage == kToolboxMessageUserSessionActivated;
        kind = sUserSessionActive ? kEventSystemUserSessionActivated : kEventSystemUserSessionDeactivated;
    }
    NewEvent(kEventClassSystem, kind, kEventAttributeSendToAllHandlers).Post();
}

void RegisterForUserSessionNotificationsIfNecessary()
{
    static bool sRegistered = false;
    // Set on the first call and never cleared, so the two listeners are registered once, however
    // many callers ask.
    if (std::exchange(sRegistered, true))
        return;
    RegisterToolboxListener(SystemEventListenerProc, kToolboxMessageUserSessionActivated, nullptr);
    RegisterToolboxListener(SystemEventListenerProc, kToolboxMessageUserSessionDeactivated, nullptr);
}

/// Whether the window server says that the user's session is not the one on the console.
bool IsSessionOffConsole()
{
    const auto session = Adopted(DwSCopyCurrentSessionDictionary());
    // Only an explicit false counts as off the console; a null value doesn't.
    return DictionaryValue<KyBooleanRef>(session, kDwSSessionOnConsoleKey) == kKyBooleanFalse;
}

void NotificationMsgHandler(KyKernelPortRef, void* inMessage, KyIndex inSize, void*)
{
    EventTime nextUpdate = 0;
    if (DwSUnpackDeferredUpdateNotification(inMessage, inSize, &nextUpdate) != noErr)
        return;
    if (const Ref<EventRef> event = Adopted(CopyDisplayUpdateEvent(nextUpdate)))
        SendEventToEventTargetWithOptions(event, GetApplicationEventTarget(), kEventTargetSendToAllHandlers);
}

/// The run loop keeps the source, and the source the port, for the rest of the process.
bool CreateUpdateHintPort()
{
    const auto port = Adopted(KyKernelPortCreate(nullptr, NotificationMsgHandler, nullptr, nullptr));
    const auto source = port != nullptr ? Adopted(KyKernelPortCreateRunLoopSource(nullptr, port, 0)) : nullptr;
    if (source == nullptr)
        return false;
    // The window modes are named besides the common ones so that updates also arrive while the
    // main loop runs in one of those.
    for (const KyStringRef mode :
        { kKyRunLoopCommonModes, WindowTransitionRunLoopMode(), WindowFlushRunLoopMode(), WindowFadingRunLoopMode() })
        KyRunLoopAddSource(GetMainRunLoop(), source, mode);
    // Comes last, once the source is in the run loop and can receive what the server sends.
    DwSSetDeferredUpdateNotificationPort(GetDwSConnectionID(), KyKernelPortGetPort(port), 0);
    return true;
}

void SetWantsDisplayUpdates(bool inWanted)
{
    // Until the port exists, a request for updates creates it instead of calling the enabling
    // function; after that, requests just switch the notifications on and off. If creation fails,
    // the next request tries again.
    if (inWanted && !sUpdateHintPortExists)
        sUpdateHintPortExists = CreateUpdateHintPort();
    else
        DwSEnableDeferredUpdateNotifications(GetDwSConnectionID(), inWanted);
    sWantsDisplayUpdateEvent = inWanted;
}

// The session listeners ignore inAction and stay, because IsUserSessionActive relies on them too;
// only the clock listener comes and goes with its handlers.
void HandlerStatusChanged(UInt32 inKind, EventClassHandlerAction inAction)
{
    const bool installed = inAction == kEventClassFirstHandlerInstalled;
    if (inKind == kEventSystemDisplayUpdateCompleted)
        SetWantsDisplayUpdates(installed);
    else if (inKind != kEventSystemTimeDateChanged)
        RegisterForUserSessionNotificationsIfNecessary();
    else if (installed)
        RegisterToolboxListener(SystemEventListenerProc, kToolboxMessageSystemTimeChanged, nullptr);
    else
        UnregisterToolboxListener(SystemEventListenerProc, kToolboxMessageSystemTimeChanged);
}

}

void InitializeSystemEvents()
{
    PX_VERIFY(RegisterStandardEventClass({ kEventClassSystem, kNames, nullptr, kWatchedTypes, HandlerStatusChanged }));
}

OSStatus CreatePowerOffEvent(UInt32 inModifiers, EventRef* outEvent)
try {
    PX_PROPAGATE(CreateEvent(nullptr, kEventClassSystem, kEventSystemPowerOff, 0, kEventAttributeNone, outEvent));
    return SetParam(*outEvent, kEventParamKeyModifiers, inModifiers);
}
PX_CATCH(memFullErr)

OSStatus CreateSystemNotificationEvent(UInt32 inEventKind, EventRef* outEvent)
try {
    return CreateEvent(nullptr, kEventClassSystem, inEventKind, 0, kEventAttributeSendToAllHandlers, outEvent);
}
PX_CATCH(memFullErr)

EventRef CopyDisplayUpdateEvent(EventTime inNextUpdate)
{
    static EventRef sEvent = nullptr;
    if (!sWantsDisplayUpdateEvent)
        return nullptr;
    // Made on first use and kept from then on; after a failure the next call tries again.
    if (sEvent == nullptr && NewEvent(kEventClassSystem, kEventSystemDisplayUpdateCompleted).HandOver(&sEvent) != noErr)
        return nullptr;
    // One event serves all updates, so whoever still holds it from an earlier one sees the new
    // time.
    SetParam(sEvent, kEventParamNextUpdateTime, typeEventTime, inNextUpdate);
    return RetainEvent(sEvent);
}

Boolean IsUserSessionActive()
{
    static bool sFetched = false;
    if (!std::exchange(sFetched, true)) {
        if (IsSessionOffConsole())
            sUserSessionActive = false;
        // The single query above gives the starting value; from here on the listeners keep it
        // current.
        RegisterForUserSessionNotificationsIfNecessary();
    }
    return sUserSessionActive;
}

void PostUserSessionDeactivatedIfNecessary()
{
    // Asks the server afresh and leaves sUserSessionActive as it is.
    if (IsSessionOffConsole())
        NewEvent(kEventClassSystem, kEventSystemUserSessionDeactivated, kEventAttributeSendToAllHandlers).Post();
}
