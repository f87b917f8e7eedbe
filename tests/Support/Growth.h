// Checks that a reader's time and memory grow no faster than its input: it reads a large input and ten times as
// much, and the costs of the two are compared.
#pragma once

#include "Support/Footprint.h"
#include "Support/Timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

/// How much larger the second input is than the first.
constexpr size_t kTenTimes = 10;
/// What ten times the input may cost at most against the input once, in time and in memory: well under the hundred
/// of a square.
constexpr double kMostGrowth = 20;

/// What the larger input costs against the smaller: times the time, and times the peak memory (0 where memory cannot
/// be measured).
struct Growth {
    double time = 0;
    double memory = 0;
};

/// The peak memory of a run of the work that follows another run of it, so that what a run leaves to be freed later
/// is freed during a run of its own size.
template<typename Work>
size_t PeakBytesOfRepeated(Work& ioWork)
{
    ioWork();
    return PeakBytesOf(ioWork);
}

/// Reads both inputs in turns, timing each, then measures the peak memory of each. A work must leave what it reads
/// into fit for another run. A timed run reads the small input ten times, so that both runs last about as long and a
/// busy machine, which stalls a long run more often than a short one, stalls them alike.
template<int Runs = kTimedRuns, typename Small, typename Large>
Growth GrowthOf(Small&& ioSmall, Large&& ioLarge)
{
    const auto smallTenTimes = [&ioSmall] {
        for (size_t time = 0; time < kTenTimes; ++time)
            ioSmall();
    };
    const auto [smallSeconds, largeSeconds] = QuickestInTurns<Runs>(smallTenTimes, ioLarge);
    Growth growth { largeSeconds * double(kTenTimes) / smallSeconds };
    if (CanMeasureFootprint()) {
        const size_t smallBytes = PeakBytesOfRepeated(ioSmall), largeBytes = PeakBytesOfRepeated(ioLarge);
        growth.memory = double(largeBytes) / double(std::max<size_t>(smallBytes, 1));
    }
    return growth;
}

/// Fails the test when ten times the input costs more than its bound, and records the ratios under the reader's name.
inline void ExpectLinearGrowth(const Growth& inGrowth, const std::string& inReader)
{
    EXPECT_LT(inGrowth.time, kMostGrowth) << inReader << ": ten times the input takes that many times the time";
    EXPECT_LT(inGrowth.memory, kMostGrowth) << inReader << ": ten times the input takes that many times the memory";
    testing::Test::RecordProperty(inReader + " time ratio", std::to_string(inGrowth.time));
    testing::Test::RecordProperty(inReader + " memory ratio", std::to_string(inGrowth.memory));
}
