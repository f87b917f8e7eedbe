// The inter-application event calls that need the toolbox. Each starts the event system, and then gives the result of
// the platform's call of the same name.
#pragma once

#include <Platform/OvEvents.h>
#include <Plexa/ClassicEvents.h>

PX_BEGIN_C

/// Hands a high-level event to the handler that is installed for it.
PLEXA_EXPORT OSErr OvProcessOrvelEvent(const EventRecord* inRecord);
PLEXA_EXPORT OSErr OvSend(const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inMode, OvSendPriority inPriority,
    SInt32 inTimeoutTicks, OvIdleUPP inIdleProc, OvFilterUPP inFilterProc);
/// Put off the handling of the current event, and take it up again.
PLEXA_EXPORT OSErr OvSuspendTheCurrentEvent(const OrvelEvent* inEvent);
PLEXA_EXPORT OSErr OvResumeTheCurrentEvent(
    const OrvelEvent* inEvent, const OrvelEvent* inReply, OvEventHandlerUPP inDispatcher, PxRefCon inRefCon);
/// Asks to come to the front, to deal with the user.
PLEXA_EXPORT OSErr OvInteractWithUser(SInt32 inTimeoutTicks, struct NMRec* inNotification, OvIdleUPP inIdleProc);
/// Starts the sender's time-out again.
PLEXA_EXPORT OSErr OvResetTimer(const OrvelEvent* inReply);
/// Whose events may make the application deal with the user.
PLEXA_EXPORT OSErr OvGetInteractionAllowed(OvInteractAllowed* outLevel);
PLEXA_EXPORT OSErr OvSetInteractionAllowed(OvInteractAllowed inLevel);
/// The event that is being handled.
PLEXA_EXPORT OSErr OvSetTheCurrentEvent(const OrvelEvent* inEvent);
PLEXA_EXPORT OSErr OvGetTheCurrentEvent(OrvelEvent* outEvent);

/// Dispatches the message behind a high-level event to its handler, and returns that handler's status.
PLEXA_EXPORT OSErr OvProcessOrvelEvent(const struct EventRecord* inRecord);

PX_END_C
