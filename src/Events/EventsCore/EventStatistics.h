// Counts of how events are used, kept when PlexkitRecordEventStats is set and printed when the process exits.
#pragma once

#include "Events/EventsCore/EventPriv.h"

enum class EventStatistic {
    Sent,
    SentToUninterested,
    SentNotHandled,
    SetWhileSending,
    ReadAfterSending,
    UnreadAfterSending,
};

/// Reads the environment, and arranges for the counts to be printed if it asks for them.
bool StartEventStatistics();

inline bool AreEventStatisticsOn()
{
    static const bool sRecordStats = StartEventStatistics();
    return sRecordStats;
}

void CountEvent(EventStatistic inStatistic, const EventPriv& inEvent);

/// Counts an event that is in a state, and marks it so that it counts once for each send.
inline void CountEventOnce(
    EventStatistic inStatistic, EventPriv& ioEvent, EventAttributes inState, EventAttributes inMark)
{
    if (AreEventStatisticsOn() && (ioEvent.flags & (inState | inMark)) == inState) [[unlikely]] {
        CountEvent(inStatistic, ioEvent);
        ioEvent.flags |= inMark;
    }
}

inline void RecordSetParam(EventPriv& ioEvent)
{
    CountEventOnce(EventStatistic::SetWhileSending, ioEvent, kEventAttributeBeingSent, kEventAttributeCountedSet);
}

inline void RecordGetParam(EventPriv& ioEvent)
{
    CountEventOnce(EventStatistic::ReadAfterSending, ioEvent, kEventAttributeWasSent, kEventAttributeCountedGet);
}

inline void RecordUnreadEvent(EventPriv& ioEvent)
{
    CountEventOnce(EventStatistic::UnreadAfterSending, ioEvent, kEventAttributeWasSent, kEventAttributeCountedGet);
}
