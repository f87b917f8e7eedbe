// The harness of the built-in performance tests: it repeats an operation until its timings agree.
#pragma once

#include <Plexa/Private/PerformancePrivate.h>

#include <span>

/// The operation to be timed.
class PxPerfIterator {
public:
    virtual ~PxPerfIterator() = default;
    virtual OSStatus Begin() { return noErr; }
    virtual void Step() = 0;
    virtual void End() { }
};

class PxPerfMedianIterationCalculator {
public:
    enum ReportingLevel {
        kReportingLevelNone,
        kReportingLevelMinimal,
        kReportingLevelFull
    };

    /// To be raised from a debugger.
    static inline ReportingLevel kReportingLevel = kReportingLevelNone;

    PxPerfMedianIterationCalculator(PxPerfIterator* inIterator, double inTolerance)
        : fIterator(inIterator)
        , fErrThreshold(inTolerance)
    {
    }

    /// Runs passes of `inIterCount` steps, easing the tolerance after each that misses it. A pass whose Begin fails
    /// ends the run with that status, and the measurements are left as they were.
    OSStatus TestAndCollectData(SInt32 inIterCount, PxPerfResults* outMeasurements);

    /// The order of two durations: -1 when the first is the shorter, 1 when it is the longer, else 0.
    static int dblCmp(const double* inFirst, const double* inSecond);

private:
    /// Ends nothing when Begin fails: nothing was begun.
    OSStatus RunPass(std::span<double> outDurations);

    PxPerfIterator* fIterator;
    double fErrThreshold; ///< In percent.
};
