// The entry points for inter-application events, and the callbacks that the platform's library gets from the toolbox.

#include "Events/Application/ApplicationInternal.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"

#include <Platform/OvDescriptors.h>
#include <Platform/OvEvents.h>
#include <Platform/Processes.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/EventQueue.h>
#include <Plexa/Events.h>
#include <Plexa/Notifications.h>
#include <Plexa/OrvelEvents.h>
#include <Plexa/Private/StandardEventsPrivate.h>

namespace {

bool gDidInitOv = false;

template<typename Function>
ProcPtr AsProc(Function* inFunction)
{
    return reinterpret_cast<ProcPtr>(reinterpret_cast<void*>(inFunction));
}

template<typename Function, typename... Arguments>
OSErr Forward(Function inFunction, Arguments... inArguments)
{
    if (!gDidInitOv)
        CheckEventsInited();
    return inFunction(inArguments...);
}

}

void INIT_OrvelEvents()
{
    if (std::exchange(gDidInitOv, true))
        return;
    OvFrameworkHelpers helpers {};
    helpers.fVersion = 1;
    helpers.CopyBits = AsProc(CopyBits);
    helpers.SetRect = AsProc(SetRect);
    helpers.NMInstall = AsProc(NMInstall);
    helpers.NMRemove = AsProc(NMRemove);
    helpers.EventAvail = AsProc(EventAvail);
    helpers.WaitNextEvent = AsProc(_OvWNE);
    helpers.SetFrontProcess = AsProc(SetFrontProcess);
    helpers.CreateHighLevelEvent = AsProc(CreateHighLevelEvent);
    helpers.GetHighLevelEventData = AsProc(GetHighLevelEventData);
    helpers.GetMainEventQueue = AsProc(GetMainEventQueue);
    helpers.ReleaseEvent = AsProc(ReleaseEvent);
    helpers.InitializeHighLevelEvents = AsProc(InitializeHighLevelEvents);
    helpers.PostEventToQueue = AsProc(PostEventToQueue);
    ovInitializeFromPlexa(&helpers);
}

OSErr OvProcessOrvelEvent(const EventRecord* inRecord)
try {
    return Forward(ovProcessOrvelEvent, inRecord);
}
PX_CATCH(memFullErr)

OSErr OvSend(const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inMode, OvSendPriority inPriority,
    SInt32 inTimeoutTicks, OvIdleUPP inIdleProc, OvFilterUPP inFilterProc)
try {
    return Forward(ovSend, inEvent, outReply, inMode, inPriority, inTimeoutTicks, inIdleProc, inFilterProc);
}
PX_CATCH(memFullErr)

OSErr OvSuspendTheCurrentEvent(const OrvelEvent* inEvent)
try {
    return Forward(ovSuspendTheCurrentEvent, inEvent);
}
PX_CATCH(memFullErr)

OSErr OvResumeTheCurrentEvent(
    const OrvelEvent* inEvent, const OrvelEvent* inReply, OvEventHandlerUPP inDispatcher, PxRefCon inRefCon)
try {
    return Forward(ovResumeTheCurrentEvent, inEvent, inReply, inDispatcher, inRefCon);
}
PX_CATCH(memFullErr)

OSErr OvInteractWithUser(SInt32 inTimeoutTicks, NMRec* inNotification, OvIdleUPP inIdleProc)
try {
    return Forward(ovInteractWithUser, inTimeoutTicks, inNotification, inIdleProc);
}
PX_CATCH(memFullErr)

OSErr OvResetTimer(const OrvelEvent* inReply)
try {
    return Forward(ovResetTimer, inReply);
}
PX_CATCH(memFullErr)

OSErr OvGetInteractionAllowed(OvInteractAllowed* outLevel)
try {
    return Forward(ovGetInteractionAllowed, outLevel);
}
PX_CATCH(memFullErr)

OSErr OvSetInteractionAllowed(OvInteractAllowed inLevel)
try {
    return Forward(ovSetInteractionAllowed, inLevel);
}
PX_CATCH(memFullErr)

OSErr OvSetTheCurrentEvent(const OrvelEvent* inEvent)
try {
    return Forward(ovSetTheCurrentEvent, inEvent);
}
PX_CATCH(memFullErr)

OSErr OvGetTheCurrentEvent(OrvelEvent* outEvent)
try {
    return Forward(ovGetTheCurrentEvent, outEvent);
}
PX_CATCH(memFullErr)
