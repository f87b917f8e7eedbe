// The volume class: the file system's notices of mounts, as events.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/Report.h"

#include <Platform/VolumeNotifications.h>
#include <Plexa/Application.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/SystemEvents.h>

namespace {

// Turns the file system's volume notices into application events, asking for notices only while a
// volume kind has a handler.
constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventVolumeMounted),
    PX_EVENT_NAME(kEventVolumeUnmounted),
};

constexpr EventTypeSpec kWatchedTypes[] = {
    { kEventClassVolume, kEventVolumeMounted },
    { kEventClassVolume, kEventVolumeUnmounted },
};

OSErr VNCallBack(VolumeNoticeBlk* inNotice)
{
    if (inNotice == nullptr)
        return noErr;
    // A mount is posted whatever its result, an unmount only when it succeeded, since after a
    // failed one the volume is still there.
    if (inNotice->VNBNotice == kVolumeNoticeMounted)
        PostVolumeEvent(kEventVolumeMounted, inNotice->VNBVolume);
    else if (inNotice->VNBNotice == kVolumeNoticeUnmounted && inNotice->VNBResult == noErr)
        PostVolumeEvent(kEventVolumeUnmounted, inNotice->VNBVolume);
    return noErr;
}

void HandlerStatusChanged(UInt32, EventClassHandlerAction inAction)
{
    // Counts watched kinds that have handlers, not the handlers themselves. Handlers for both
    // kinds bring it to 2; notices are requested on the step from 0 to 1 and declined on the step
    // back to 0.
    static UInt32 sNumberOfHandlers = 0;
    if (inAction == kEventClassFirstHandlerInstalled) {
        if (sNumberOfHandlers++ == 0)
            RequestVolumeNotification(VNCallBack, kEventClassVolume);
    } else if (--sNumberOfHandlers == 0) {
        DeclineVolumeNotification(VNCallBack, kEventClassVolume);
    }
}

}

OSStatus RegisterVolumeClass()
{
    return PX_VERIFY(
        RegisterStandardEventClass({ kEventClassVolume, kNames, nullptr, kWatchedTypes, HandlerStatusChanged }));
}

OSStatus PostVolumeEvent(UInt32 inKind, SInt16 inVolume)
{
    NewEvent event(kEventClassVolume, inKind);
    PX_TRY_AS(event.With(kEventParamDirectObject, typeVolumeRefNum, inVolume).Status(), "status == 0 ",
        "PostVolumeEvent_CreateEventFailed");
    // Queued rather than sent, so handlers run when the main queue is served and not inside the
    // file system's callback.
    return _PostEventToTarget(
        GetMainEventQueue(), event, kEventPriorityStandard, GetApplicationEventTarget(), kEventTargetSendToAllHandlers);
}
