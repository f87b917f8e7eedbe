// Tracing of events to standard output. All of it is off unless EventDebug or a call switches it on.
#pragma once

#include <Plexa/Private/EventsPrivate.h>

#include <atomic>

/// The traced-functions bit of the mouse-tracking loop.
constexpr UInt32 kTraceMouseTrackingFunctions = 1 << 1;

/// The switches of tracing, read on every send and post; while EventDebug is unread, that bit is set.
extern std::atomic<UInt32> gEventTraceFlags;
constexpr UInt32 kEventTraceEnvironmentUnread = 1 << 3;

/// The switches, once EventDebug has been read.
UInt32 EventTraceFlags();

/// Whether anything at all is traced.
inline bool IsEventTraceEnabled()
{
    const UInt32 flags = gEventTraceFlags.load(std::memory_order_relaxed);
    if ((flags & kEventTraceEnvironmentUnread) != 0) [[unlikely]]
        return EventTraceFlags() != 0;
    return flags != 0;
}

/// Switches the tracing of every event; from then on EventDebug is no longer read.
void SetEventTraceEnabled(bool inEnabled);

/// Add or remove one type of the traced list; a name that no class lists changes nothing.
void TraceEvent(OSType inClass, UInt32 inKind);
void UntraceEvent(OSType inClass, UInt32 inKind);
void TraceEventByName(const char* inName);
void UntraceEventByName(const char* inName);
bool IsSpecificEventBeingTraced(OSType inClass, UInt32 inKind);

inline bool IsEventBeingTraced(EventRef inEvent)
{
    return IsEventTraceEnabled() && IsSpecificEventBeingTraced(GetEventClass(inEvent), GetEventKind(inEvent));
}

/// Prints one line at the current indent.
[[gnu::format(printf, 1, 2)]] void PrintEventTrace(const char* inFormat, ...);

/// Print a message and the event's description, if the event is traced; for a queue, also if queues are.
void PrintEventTraceEvent(const char* inMessage, EventRef inEvent, bool inShowAll);
void PrintEventTraceQueue(const char* inMessage, EventQueueRef inQueue, EventRef inEvent, bool inShowAll);

void IncrementEventTraceIndent();
void DecrementEventTraceIndent();

/// Writes the blanks of the current indent.
void PrintEventTraceIndent();

/// Marks the entry to or exit from a traced function. It writes nothing: the indent shows the nesting.
void PrintEventFunctionTrace(const char* inFunction, bool inEntering);
