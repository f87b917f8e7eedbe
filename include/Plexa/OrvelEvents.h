// The entry points for inter-application events. They start the event system, then go to the platform.
#pragma once

#include <Platform/OvEvents.h>

PX_BEGIN_C

/// Sends an event and, if the mode says so, waits for the reply. The two procedures may be NULL.
PLEXA_EXPORT OSErr OvSend(const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inMode, OvSendPriority inPriority,
    SInt32 inTimeOutInTicks, OvIdleUPP inIdleProc, OvFilterUPP inFilterProc);

PX_END_C
