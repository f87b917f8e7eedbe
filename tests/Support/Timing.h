// Times work for the speed checks so that they hold on a busy machine: the processor time that the work takes, not
// the time on the wall, which counts the waits while other programs run; the quickest of several runs, with the
// runs of the pieces of work that a check compares taken in turns.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <limits>

/// The processor time of this process, as a clock: what the work itself costs, whatever else the machine runs.
struct WorkClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<WorkClock>;
    static constexpr bool is_steady = true;

    static time_point now()
    {
        timespec spent {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
        return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
    }
};

/// Runs of each piece of work: enough that a busy machine leaves at least one of them unstalled. Work that takes
/// over a second may ask for fewer.
constexpr int kTimedRuns = 5;

/// The seconds that one run of the work takes.
template<typename Work>
double SecondsOf(Work& ioWork)
{
    const auto start = WorkClock::now();
    ioWork();
    return std::chrono::duration<double>(WorkClock::now() - start).count();
}

/// The seconds of the quickest run of each piece of work, in the order given. The works run in turns (the first,
/// the second, ..., then the first again), so that a stall of the machine falls on the small and the large work
/// alike and a comparison of the two stays fair. A work runs `Runs` times: it must leave what it works on fit for
/// another run.
template<int Runs = kTimedRuns, typename... Works>
std::array<double, sizeof...(Works)> QuickestInTurns(Works&&... ioWorks)
{
    static_assert(Runs > 0);
    std::array<double, sizeof...(Works)> quickest;
    quickest.fill(std::numeric_limits<double>::infinity());
    for (int run = 0; run < Runs; ++run) {
        size_t index = 0;
        ((quickest[index] = std::min(quickest[index], SecondsOf(ioWorks)), ++index), ...);
    }
    return quickest;
}

/// The seconds of the quickest of `Runs` runs of one piece of work.
template<int Runs = kTimedRuns, typename Work>
double Quickest(Work&& ioWork)
{
    return QuickestInTurns<Runs>(ioWork)[0];
}
