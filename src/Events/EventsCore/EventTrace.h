// Tracing of events to standard output. All of it is off unless EventDebug or a call switches it on.
#pragma once

#include <Plexa/Private/EventsPrivate.h>

/// Whether anything at all is traced.
bool IsEventTraceEnabled();
bool IsSpecificEventBeingTraced(OSType inClass, UInt32 inKind);
bool IsEventBeingTraced(EventRef inEvent);

/// Prints one line at the current indent.
[[gnu::format(printf, 1, 2)]] void PrintEventTrace(const char* inFormat, ...);

/// Print a message and the event's description, if the event is traced; for a queue, also if queues are.
void PrintEventTraceEvent(const char* inMessage, EventRef inEvent, bool inShowAll);
void PrintEventTraceQueue(const char* inMessage, EventQueueRef inQueue, EventRef inEvent, bool inShowAll);

void IncrementEventTraceIndent();
void DecrementEventTraceIndent();
