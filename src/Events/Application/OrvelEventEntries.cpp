// The entry points for inter-application events, and the callbacks that the platform's library gets from the toolbox.

#include "Events/Application/ApplicationInternal.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/StandardEventClasses.h"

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
{
    return Forward(ovProcessOrvelEvent, inRecord);
}

OSErr OvSend(const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inMode, OvSendPriority inPriority,
    SInt32 inTimeoutTicks, OvIdleUPP inIdleProc, OvFilterUPP inFilterProc)
{
    return Forward(ovSend, inEvent, outReply, inMode, inPriority, inTimeoutTicks, inIdleProc, inFilterProc);
}

OSErr OvSuspendTheCurrentEvent(const OrvelEvent* inEvent)
{
    return Forward(ovSuspendTheCurrentEvent, inEvent);
}

OSErr OvResumeTheCurrentEvent(
    const OrvelEvent* inEvent, const OrvelEvent* inReply, OvEventHandlerUPP inDispatcher, PxRefCon inRefCon)
{
    return Forward(ovResumeTheCurrentEvent, inEvent, inReply, inDispatcher, inRefCon);
}

OSErr OvInteractWithUser(SInt32 inTimeoutTicks, NMRec* inNotification, OvIdleUPP inIdleProc)
{
    return Forward(ovInteractWithUser, inTimeoutTicks, inNotification, inIdleProc);
}

OSErr OvResetTimer(const OrvelEvent* inReply)
{
    return Forward(ovResetTimer, inReply);
}

OSErr OvGetInteractionAllowed(OvInteractAllowed* outLevel)
{
    return Forward(ovGetInteractionAllowed, outLevel);
}

OSErr OvSetInteractionAllowed(OvInteractAllowed inLevel)
{
    return Forward(ovSetInteractionAllowed, inLevel);
}

OSErr OvSetTheCurrentEvent(const OrvelEvent* inEvent)
{
    return Forward(ovSetTheCurrentEvent, inEvent);
}

OSErr OvGetTheCurrentEvent(OrvelEvent* outEvent)
{
    return Forward(ovGetTheCurrentEvent, outEvent);
}
