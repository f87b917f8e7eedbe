// The counters behind the event statistics, and their report.

#include "Events/EventsCore/EventStatistics.h"

#include "Events/EventsCore/EventClassRegistry.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <mutex>
#include <vector>

namespace {

/// In the order of EventStatistic.
constexpr std::array kHeadings = {
    "SendEventToEventTargetInternal was called %d times.\n",
    "%d calls were DontPropagate to an uninterested target.\n",
    "%d calls were DontPropagate to a target that returned eventNotHandledErr.\n",
    "%d events were modified with SetEventParameter while being dispatched.\n",
    "%d events were accessed with GetEventParameter after being dispatched.\n",
    "%d events were not accessed with GetEventParameter after being dispatched.\n",
};

// One statistic's tally: the overall count, and a count for each event type under its packed class
// and kind. CountEvent and the printers touch it only while they hold sLock.
struct Counter {
    SInt32 total = 0;
    std::map<IndexKey, UInt32> byType;
};

constinit std::mutex sLock;

std::array<Counter, kHeadings.size()>& Counters()
{
    // CountEvent first makes the counters after StartEventStatistics has registered a printer.
    // Exit undoes both in reverse order, so an ordinary static would be destroyed before that
    // printer read it.
    static Immortal<std::array<Counter, kHeadings.size()>> sCounters;
    return *sCounters;
}

void DumpEventCounts(const Counter& inCounter)
{
    using Count = std::pair<IndexKey, UInt32>;
    std::vector<Count> counts(inCounter.byType.begin(), inCounter.byType.end());
    // Puts the most frequent type first. The sort is stable, so ties stay in the map's key order:
    // counts 3, 7, 3 for ascending keys A, B, C print as B, A, C.
    std::ranges::stable_sort(counts, std::greater(), &Count::second);
    for (const auto& [key, count] : counts)
        std::fprintf(stderr, " %35s:   %ld\n", EventTypeName(TypeOfKey(key)).c_str(), static_cast<long>(count));
}

void PrintStatistics(std::initializer_list<EventStatistic> inStatistics)
{
    const std::lock_guard lock(sLock);
    for (const EventStatistic statistic : inStatistics) {
        // The value indexes both the headings and the counters, which are sized from the headings.
        // A new EventStatistic therefore needs its heading at the same position, or both lookups
        // run past the end.
        const auto i = static_cast<size_t>(statistic);
        std::fprintf(stderr, kHeadings[i], Counters()[i].total);
        DumpEventCounts(Counters()[i]);
    }
}

void PrintSendEventCount()
{
    using enum EventStatistic;
    PrintStatistics({ Sent, SentToUninterested, SentNotHandled });
}

void PrintSetParamCount()
{
    PrintStatistics({ EventStatistic::SetWhileSending });
}

void PrintGetParamCount()
{
    PrintStatistics({ EventStatistic::ReadAfterSending });
}

void PrintUnreadCount()
{
    PrintStatistics({ EventStatistic::UnreadAfterSending });
}

/// In the order of StatisticGroup.
constexpr std::array kPrinters = { PrintSendEventCount, PrintSetParamCount, PrintGetParamCount, PrintUnreadCount };

}

// The C library runs the printers in the reverse order of their registration.
bool StartEventStatistics(StatisticGroup inGroup)
{
    // A zero registers no printer, and AreEventStatisticsOn keeps the false, so the group stays
    // off for the rest of the process.
    if (PlexkitGetEnvironmentVariable(KYSTR("PlexkitRecordEventStats")) == 0)
        return false;
    std::atexit(kPrinters[static_cast<size_t>(inGroup)]);
    return true;
}

void CountEvent(EventStatistic inStatistic, const EventPriv& inEvent)
{
    const std::lock_guard lock(sLock);
    Counter& counter = Counters()[static_cast<size_t>(inStatistic)];
    ++counter.total;
    // A type not seen before is inserted with 0, so its first event makes it 1.
    ++counter.byType[MakeKey({ inEvent.classID, inEvent.kind })];
}
