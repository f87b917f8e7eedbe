// The harness of the built-in performance tests.

#include "ToolboxUtils/Process/ToolboxPerformance.h"

#include "Support/Report.h"

#include <Plexa/Events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kWholePercent = 100;
constexpr double kToleranceGrowth = 1.1;

/// A tolerance of 0 would never grow, and the passes never end.
constexpr double kSmallestTolerance = 0.01;

double Median(std::span<const double> inSorted)
{
    return inSorted[inSorted.size() / 2];
}

/// The distance from the 10th to the 90th percentile, in percent of the median.
double Spread(std::span<const double> inSorted)
{
    const size_t lower = (inSorted.size() + 9) / 10;
    const size_t upper = std::max(inSorted.size() * 9 / 10, lower);
    // Over a median of 0 the spread would be endless, and so would the passes that wait for it to narrow.
    return Median(inSorted) != 0 ? (inSorted[upper] - inSorted[lower]) * kWholePercent / Median(inSorted) : 0;
}

double StandardDeviation(std::span<const double> inSorted)
{
    double squares = 0;
    for (const double duration : inSorted)
        squares += std::pow(duration - Median(inSorted), 2);
    return std::sqrt(squares / inSorted.size());
}

void PrintDurations(std::span<const double> inSorted)
{
    std::fprintf(stderr, "time = {\t%2.12f\t%3.1f%%", Median(inSorted), Spread(inSorted));
    for (const double duration : inSorted)
        std::fprintf(stderr, "\t%2.12f", duration);
    std::fprintf(stderr, "\t}\n");
}

}

OSStatus PxPerfMedianIterationCalculator::TestAndCollectData(SInt32 inIterCount, PxPerfResults* outMeasurements)
{
    PX_REQUIRE(fIterator != NULL, "TestAndCollect_NoIterator", paramErr);
    PX_REQUIRE(outMeasurements != NULL, "TestAndCollect_InvalidParam", paramErr);
    PX_REQUIRE(inIterCount >= 2, "TestAndCollect_InvalidParam", paramErr);

    std::vector<double> durations(inIterCount);
    SInt32 tries = 0;
    for (double error = kWholePercent; error > fErrThreshold; ++tries) {
        PX_TRY(RunPass(durations), "TestAndCollect_CantBeginPass");
        error = std::abs(Spread(durations));
        if (error <= fErrThreshold)
            continue;
        if (kReportingLevel != kReportingLevelNone)
            std::fprintf(stderr, "\t- error range %1.1f%% outside of threshold %1.1f%%.  Repeating test...\n", error,
                fErrThreshold);
        if (kReportingLevel == kReportingLevelFull)
            PrintDurations(durations);
        fErrThreshold = std::max(fErrThreshold * kToleranceGrowth, kSmallestTolerance);
    }

    const double median = Median(durations);
    *outMeasurements = median != 0 ? PxPerfResults { median, 1 / median, StandardDeviation(durations) / median, tries }
                                   : PxPerfResults { .tries = tries };
    if (kReportingLevel == kReportingLevelFull)
        PrintDurations(durations);
    return noErr;
}

OSStatus PxPerfMedianIterationCalculator::RunPass(std::span<double> outDurations)
{
    // A pass that could not be prepared would time something other than the operation, so the run ends with it.
    PX_PROPAGATE(fIterator->Begin());
    for (double& duration : outDurations) {
        const EventTime start = GetCurrentEventTime();
        fIterator->Step();
        duration = GetCurrentEventTime() - start;
    }
    fIterator->End();
    std::ranges::sort(outDurations, [](double inFirst, double inSecond) { return dblCmp(&inFirst, &inSecond) < 0; });
    return noErr;
}

int PxPerfMedianIterationCalculator::dblCmp(const double* inFirst, const double* inSecond)
{
    if (*inFirst < *inSecond)
        return -1;
    return *inFirst > *inSecond ? 1 : 0;
}
