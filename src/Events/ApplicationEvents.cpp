// The application class: its events, and the process notifications that its handlers switch on.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Menus/Source/SystemUIMode.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Processes.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>

namespace {

// Registers the application event class, makes its events, and answers the requests to show or
// hide the application. CreateApplicationEvent is the common way in: the launch, show or hide, and
// system UI mode functions go through it and so share its checks and its choice of attributes.
// While a watched kind has a handler, HandlerStatusChanged keeps the matching process notification
// switched on. NotificationMaskOf serves both that switching and the decision on which events go
// to all handlers.
constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventAppActivated),
    PX_EVENT_NAME(kEventAppDeactivated),
    PX_EVENT_NAME(kEventAppQuit),
    PX_EVENT_NAME(kEventAppLaunchNotification),
    PX_EVENT_NAME(kEventAppLaunched),
    PX_EVENT_NAME(kEventAppTerminated),
    PX_EVENT_NAME(kEventAppFrontSwitched),
    PX_EVENT_NAME(kEventAppFocusMenuBar),
    PX_EVENT_NAME(kEventAppFocusNextDocumentWindow),
    PX_EVENT_NAME(kEventAppFocusNextFloatingWindow),
    PX_EVENT_NAME(kEventAppFocusToolbar),
    PX_EVENT_NAME(kEventAppFocusDrawer),
    PX_EVENT_NAME(kEventAppGetQuayloTileMenu),
    PX_EVENT_NAME(kEventAppHide),
    PX_EVENT_NAME(kEventAppShow),
    PX_EVENT_NAME(kEventAppIsEventInInstantMouser),
    PX_EVENT_NAME(kEventAppGetWindowToActivateOnResume),
    PX_EVENT_NAME(kEventAppHidden),
    PX_EVENT_NAME(kEventAppShown),
    PX_EVENT_NAME(kEventAppSystemUIModeChanged),
    PX_EVENT_NAME(kEventAppAvailableWindowBoundsChanged),
    PX_EVENT_NAME(kEventAppActiveWindowChanged),
};

// The kinds registered along with HandlerStatusChanged. Each has its own case in
// NotificationMaskOf; a kind added here without one would switch on an empty mask.
constexpr EventTypeSpec kWatchedTypes[] = {
    { kEventClassApplication, kEventAppLaunched },
    { kEventClassApplication, kEventAppTerminated },
    { kEventClassApplication, kEventAppFrontSwitched },
    { kEventClassApplication, kEventAppSystemUIModeChanged },
};

/// The notifications of the process services that a kind is made from.
UInt32 NotificationMaskOf(UInt32 inKind)
{
    switch (inKind) {
    case kEventAppLaunched: return kTPSNotifyLaunched;
    case kEventAppTerminated: return kTPSNotifyTerminated;
    case kEventAppFrontSwitched: return kTPSNotifyFrontSwitched;
    case kEventAppSystemUIModeChanged: return kTPSNotifyUIModeMask;
    default: return 0;
    }
}

void HandlerStatusChanged(UInt32 inKind, EventClassHandlerAction inAction)
{
    PlexkitRegisterProcessIfNeeded();
    // Any action but the first installation is taken to mean that no handler is left, so the
    // notification is cleared.
    const bool isHeard = inAction == kEventClassFirstHandlerInstalled;
    if (isHeard)
        TPSSetNotifications(NotificationMaskOf(inKind));
    else
        TPSClearNotifications(NotificationMaskOf(inKind));
    if (inKind == kEventAppSystemUIModeChanged)
        _SetActiveSystemUIModeIsTold(isHeard);
}

// The ranges compare the numeric values of the constants, so a new constant that falls inside one
// becomes creatable with no change here. A kind outside all three gets paramErr from
// CreateApplicationEvent.
bool IsCreatableKind(UInt32 inKind)
{
    return (inKind >= kEventAppActivated && inKind <= kEventAppFocusDrawer)
        || (inKind >= kEventAppHide && inKind <= kEventAppIsEventInInstantMouser)
        || (inKind >= kEventAppHidden && inKind <= kEventAppSystemUIModeChanged);
}

// True for events that report something that has happened and should reach every handler. The
// kinds with a process notification come in through their nonzero mask; kEventAppQuit and the
// focus kinds match nothing here and get no attributes.
bool IsNotification(UInt32 inKind)
{
    return inKind == kEventAppActivated || inKind == kEventAppDeactivated || inKind == kEventAppLaunchNotification
        || inKind == kEventAppHidden || inKind == kEventAppShown || NotificationMaskOf(inKind) != 0;
}

// Answers the process services by the id of the request stored in the event. The return value
// tells whether a request was found, not what was answered: RejectAppShowHideEvent answers
// eventNotHandledErr and still returns noErr.
OSStatus CompleteServiceRequest(EventRef inEvent, OSStatus inResult)
{
    TPSServiceRequest request {};
    PX_PROPAGATE(ReadParam(inEvent, kEventParamServiceRequest, typeServiceRequest, request));
    TPSCompleteServiceReq(request.id, inResult);
    return noErr;
}

}

void InitializeApplicationEvents()
{
    PX_VERIFY(
        RegisterStandardEventClass({ kEventClassApplication, kNames, nullptr, kWatchedTypes, HandlerStatusChanged }));
}

OSStatus CreateApplicationEvent(UInt32 inKind, EventTime inWhen, EventRef* outEvent)
try {
    PX_REQUIRE_AS(
        IsCreatableKind(inKind), "VALID_EVENT_KIND( kind )", "CreateApplicationEvent_InvalidKindParam", paramErr);
    // Zero is accepted, and the callers in this file that have no time of their own pass it.
    PX_REQUIRE_AS(inWhen >= 0, "when >=0", "CreateApplicationEvent_InvalidTimeParam", paramErr);
    PX_REQUIRE(outEvent != NULL, "CreateApplicationEvent_InvalidEventParam", paramErr);
    const EventAttributes attributes = IsNotification(inKind) ? kEventAttributeSendToAllHandlers : kEventAttributeNone;
    return CreateEvent(nullptr, kEventClassApplication, inKind, inWhen, attributes, outEvent);
}
// Closes the try that spans the whole function, with memFullErr as its error.
PX_CATCH(memFullErr)

OSStatus CreateApplicationAsyncLaunchEvent(
    OSStatus inLaunchErr, const ProcessSerialNumber* inProcess, void* inLaunchRefCon, EventRef* outEvent)
try {
    // Must succeed before the parameters are set, since they are written into the event it
    // delivers.
    PX_PROPAGATE(CreateApplicationEvent(kEventAppLaunchNotification, 0, outEvent));
    SetEventParameter(*outEvent, kEventParamProcessID, typeProcessSerialNumber, sizeof(*inProcess), inProcess);
    SetParam(*outEvent, kEventParamLaunchRefCon, typeUInt32, inLaunchRefCon);
    SetParam(*outEvent, kEventParamLaunchErr, typeOSStatus, inLaunchErr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetApplicationEventLaunchData(
    EventRef inEvent, OSStatus* outLaunchErr, ProcessSerialNumber* outProcess, void** outRefCon)
try {
    PX_REQUIRE_AS(inEvent != nullptr, "event != NULL", "GetApplicationEventLaunchData_InvalidEvent", paramErr);
    // The class is tested before the kind, because kind numbers have a meaning only within their
    // class.
    if (GetEventClass(inEvent) != kEventClassApplication)
        return eventClassIncorrectErr;
    if (GetEventKind(inEvent) != kEventAppLaunchNotification)
        return eventKindIncorrectErr;

    // The caller may pass null for whatever it doesn't want. The results of the reads are not
    // passed on, so noErr vouches for the class and kind of the event, not for the presence of
    // each value.
    if (outLaunchErr != nullptr)
        ReadParam(inEvent, kEventParamLaunchErr, typeOSStatus, *outLaunchErr);
    if (outProcess != nullptr)
        ReadParam(inEvent, kEventParamProcessID, *outProcess);
    if (outRefCon != nullptr)
        ReadParam(inEvent, kEventParamLaunchRefCon, typeUInt32, *outRefCon);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ConfirmAppShowHideEvent(EventRef inEvent, Boolean inShow)
try {
    // The request is answered first; if the event holds none, the function returns here and no
    // handler hears of a show or hide.
    PX_PROPAGATE(CompleteServiceRequest(inEvent, noErr));
    Ref<EventRef> event;
    PX_TRY(CreateApplicationEvent(inShow ? kEventAppShown : kEventAppHidden, 0, event.Out()),
        "CantCreateApplicationEvent");
    return SendEventToEventTargetWithOptions(event, GetApplicationEventTarget(), kEventTargetSendToAllHandlers);
}
PX_CATCH(memFullErr)

OSStatus RejectAppShowHideEvent(EventRef inEvent)
try {
    return CompleteServiceRequest(inEvent, eventNotHandledErr);
}
PX_CATCH(memFullErr)

OSStatus CreateSystemUIModeChangedEvent(EventTime inTime, UInt32 inMode, EventRef* outEvent)
try {
    // Stored before the event is made, so the new mode is already in force when a handler gets the
    // event, and stays so even if the event can't be made.
    _SetActiveSystemUIMode(inMode);
    PX_PROPAGATE(CreateApplicationEvent(kEventAppSystemUIModeChanged, inTime, outEvent));
    return SetParam(*outEvent, kEventParamSystemUIMode, inMode);
}
PX_CATCH(memFullErr)

void ConvertApplicationEventToEventRecord(EventRef inEvent, EventRecord* ioRecord)
{
    const UInt32 kind = GetEventKind(inEvent);
    // Other kinds have no classic form here, and the record is left as it came.
    if (kind != kEventAppActivated && kind != kEventAppDeactivated)
        return;
    ioRecord->what = osEvt;
    // Both kinds become the same suspend and resume message; resumeFlag, added for an activation
    // alone, tells them apart. The plain assignment has to come first, as it wipes the old
    // message.
    ioRecord->message = suspendResumeMessage << kOSMessageShift;
    if (kind == kEventAppActivated)
        ioRecord->message |= resumeFlag;
}
