// Counts of how events are used, kept when PlexkitRecordEventStats is set and printed when the process exits.
#pragma once

#include "Events/EventsCore/EventPriv.h"

#include <new>

enum class EventStatistic {
    Sent,
    SentToUninterested,
    SentNotHandled,
    SetWhileSending,
    ReadAfterSending,
    UnreadAfterSending,
};

/// Statistics that are switched on together, the first time that one of them is recorded, and reported together.
enum class StatisticGroup {
    Sending,
    SetWhileSending,
    ReadAfterSending,
    UnreadAfterSending,
};

constexpr StatisticGroup GroupOf(EventStatistic inStatistic)
{
    switch (inStatistic) {
    case EventStatistic::SetWhileSending: return StatisticGroup::SetWhileSending;
    case EventStatistic::ReadAfterSending: return StatisticGroup::ReadAfterSending;
    case EventStatistic::UnreadAfterSending: return StatisticGroup::UnreadAfterSending;
    default: return StatisticGroup::Sending;
    }
}

/// Reads the environment, and arranges for the group's counts to be printed at exit if it asks for them.
bool StartEventStatistics(StatisticGroup inGroup);

template<StatisticGroup Group>
inline bool AreEventStatisticsOn()
{
    static const bool sRecordStats = StartEventStatistics(Group);
    return sRecordStats;
}

void CountEvent(EventStatistic inStatistic, const EventPriv& inEvent);

/// Counts an event that is in a state, and marks it so that it counts once for each send. A count that runs out of
/// memory is not made: the event that is being released or given a parameter must not be lost to it, and the switch
/// that could not be read is read again the next time.
template<EventStatistic Statistic>
inline void CountEventOnce(EventPriv& ioEvent, EventAttributes inState, EventAttributes inMark)
try {
    if (AreEventStatisticsOn<GroupOf(Statistic)>() && (ioEvent.flags & (inState | inMark)) == inState) [[unlikely]] {
        CountEvent(Statistic, ioEvent);
        ioEvent.flags |= inMark;
    }
} catch (const std::bad_alloc&) {
}

inline void RecordSetParam(EventPriv& ioEvent)
{
    CountEventOnce<EventStatistic::SetWhileSending>(ioEvent, kEventAttributeBeingSent, kEventAttributeCountedSet);
}

inline void RecordGetParam(EventPriv& ioEvent)
{
    CountEventOnce<EventStatistic::ReadAfterSending>(ioEvent, kEventAttributeWasSent, kEventAttributeCountedGet);
}

inline void RecordUnreadEvent(EventPriv& ioEvent)
{
    CountEventOnce<EventStatistic::UnreadAfterSending>(ioEvent, kEventAttributeWasSent, kEventAttributeCountedGet);
}
