// The application's main event loop, and the handlers that are in place while it runs.

#include "Events/Application/ApplicationInternal.h"
#include "Events/EventDispatcher.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventsCore/EventThread.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/OvDescriptors.h>
#include <Platform/OvEvents.h>
#include <Plexa/AboutBox.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/FontPanel.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/Types.h>
#include <Plexa/UserFocus.h>

namespace {

constexpr EventTypeSpec kStandardApplicationEvents[] = {
    { kEventClassApplication, kEventAppActivated },
    { kEventClassApplication, kEventAppDeactivated },
    { kEventClassApplication, kEventAppQuit },
    { kEventClassCommand, kEventCommandProcess },
    { kEventClassOrvelEvent, kEventOrvelEvent },
};

SInt32 sQuitHandlerInstallCount = 0;

OSErr OvQuitHandler(const OrvelEvent*, OrvelEvent*, PxRefCon inRefCon)
{
    if (inRefCon != PxRefCon(kOvQuitApplication))
        return errOvEventNotHandled;
    QuitApplicationEventLoop();
    return noErr;
}

OSStatus HandleStandardCommand(EventRef inEvent)
{
    switch (GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID) {
    case kPxCommandAbout: PxAboutBox(nullptr); return noErr;
    case kPxCommandQuit: {
        const OSStatus status = SendCoreOvToSelf(kOvQuitApplication);
        return status == errOvEventNotHandled ? eventNotHandledErr : status;
    }
    case kPxCommandShowHideFontPanel: FPShowHideFontPanel(); return eventNotHandledErr;
    default: return eventNotHandledErr;
    }
}

/// Each loop has a handler of its own, so the newest one takes the quit event.
OSStatus StandardApplicationEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* ioRunning)
{
    switch (GetEventClass(inEvent)) {
    case kEventClassCommand: return HandleStandardCommand(inEvent);
    case kEventClassOrvelEvent: CallNextEventHandler(inCall, inEvent); return ProcessHighLevelEvent(inEvent);
    default:
        if (GetEventKind(inEvent) != kEventAppQuit)
            return eventNotHandledErr;
        *static_cast<bool*>(ioRunning) = false;
        return noErr;
    }
}

}

EventHandlerUPP GetStandardApplicationEventHandler()
{
    static const EventHandlerUPP sHandler = NewEventHandlerUPP(StandardApplicationEventHandler);
    return sHandler;
}

EventHandlerRef InstallStandardApplicationHandler(bool* ioRunning)
{
    const EventTargetRef application = GetApplicationEventTarget();
    EventHandlerRef handler = nullptr;
    if (application != nullptr)
        InstallToolboxHandler(
            application, GetStandardApplicationEventHandler(), kStandardApplicationEvents, ioRunning, &handler);
    return handler;
}

OSStatus RunApplicationEventLoop()
try {
    bool running = true;
    // Without its handler nothing could end the loop, so the loop does not begin. The application's target is made at
    // its first use, which memory may be too short for.
    const EventHandlerRef handler = InstallStandardApplicationHandler(&running);
    if (handler == nullptr)
        return memFullErr;
    InstallStandardMenuBarHandler();
    // The platform keeps one handler for a class and an id: the outermost loop installs it, and removes it as it ends,
    // so that a nested loop that ends first leaves it to the loops around it.
    if (sQuitHandlerInstallCount++ == 0)
        PX_VERIFY(OvInstallEventHandler(
            kCoreEventClass, kOvQuitApplication, OvQuitHandler, PxRefCon(kOvQuitApplication), true));

    DispatchEventsWhile(running);

    if (--sQuitHandlerInstallCount == 0)
        OvRemoveEventHandler(kCoreEventClass, kOvQuitApplication, OvQuitHandler, true);
    RemoveStandardMenuBarHandler();
    return RemoveEventHandler(handler);
}
PX_CATCH(memFullErr)

OSStatus QuitApplicationEventLoop()
try {
    Ref<EventRef> event;
    PX_PROPAGATE(CreateApplicationEvent(kEventAppQuit, 0, event.Out()));
    SendEventToEventTarget(event, GetApplicationEventTarget());
    return QuitEventLoop(GetCurrentEventLoop());
}
PX_CATCH(memFullErr)
