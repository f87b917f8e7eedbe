// Makes the allocations of the current thread fail, to show that a call of the C interface answers a failure and
// leaves its state as it was. The global allocation functions of the test program that holds it are replaced; they
// fail only on the thread that asked, and only while one of these lives.
#pragma once

#include "Support/Footprint.h"
#include "Support/ScopeGuard.h"

#include <Platform/Debug.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

class FailingAllocations {
public:
    /// Whether the allocations after the first that fails fail too, or succeed again as after a passing shortage.
    enum class Failures {
        kAll,
        kOne
    };

    /// Which allocations fail: those of both allocators, or only the C++ one, as under a sanitiser, whose C allocator
    /// is its own. A library in C that fails badly when its own allocations do is reached through the second.
    enum class Allocators {
        kBoth,
        kCxxOnly
    };

    /// From now on, every allocation of this thread fails once `inAllowed` more have been made; or only that one.
    explicit FailingAllocations(
        std::size_t inAllowed = 0, Failures inFailures = Failures::kAll, Allocators inAllocators = Allocators::kBoth);
    FailingAllocations(const FailingAllocations&) = delete;
    ~FailingAllocations();

    /// Whether any allocation was refused.
    bool Refused() const;
    /// The reports made while allocations failed, counted without allocating.
    int Reports() const { return fReports; }
    /// The label and the message of the last report; both borrowed from the code that reported.
    const char* LastLabel() const { return fLastLabel; }
    const char* LastMessage() const { return fLastMessage; }
    /// The text of the last report, copied: a text may be made for the report alone. Cut at the buffer's size.
    const char* LastText() const { return fLastText; }
    /// Notes whether a report with this text, label or message, which the caller keeps, is made, wherever it comes
    /// among the reports.
    void Watch(const char* inText) { fWatched = inText; }
    bool WatchedWasReported() const { return fWatchedReported; }

    /// Whether the C allocator fails too, or only the C++ one: a sanitiser's C allocator is its own.
    static constexpr bool FailsTheCAllocator() { return CanMeasureFootprint(); }

    /// The first exception that leaves a once-only initialiser loads the C library's unwinder, which itself needs
    /// memory: a fresh process that makes allocations fail loads it first.
    static void LoadTheUnwinder();

    /// Runs a call with allocations failing from the `inAllowed`th on, and answers its result.
    template<typename Function>
    static auto During(std::size_t inAllowed, Function&& inFunction)
    {
        const FailingAllocations failing(inAllowed);
        return inFunction();
    }

private:
    static void Record(const DebugAssertInfo* inInfo, void* inSelf);

    int fReports = 0;
    const char* fLastLabel = nullptr;
    const char* fLastMessage = nullptr;
    char fLastText[128] = {};
    const char* fWatched = nullptr;
    bool fWatchedReported = false;
};

/// One run of a sweep (`SweepFailingAllocations`): how many allocations it lets through, and what its call met.
class FailingRun {
public:
    FailingRun(
        std::size_t inAllowed, FailingAllocations::Failures inFailures, FailingAllocations::Allocators inAllocators)
        : fAllowed(inAllowed)
        , fFailures(inFailures)
        , fAllocators(inAllocators)
    {
    }

    std::size_t Allowed() const { return fAllowed; }
    /// Whether an allocation of the call was refused.
    bool Refused() const { return fRefused; }
    /// The label of the call's last report, borrowed from the code that reported; null without one.
    const char* LastLabel() const { return fLastLabel; }
    /// Notes whether the call makes a report with this text, label or message, which the caller keeps, among all its
    /// reports.
    void Watch(const char* inText) { fWatched = inText; }
    bool WatchedWasReported() const { return fWatchedReported; }

    /// Makes the call with the allocations failing as the run says, and answers its result.
    template<typename Function>
    auto During(Function&& inFunction)
    {
        FailingAllocations failing(fAllowed, fFailures, fAllocators);
        failing.Watch(fWatched);
        const ScopeExit noted([this, &failing] {
            fRefused = failing.Refused();
            fLastLabel = failing.LastLabel();
            fWatchedReported = failing.WatchedWasReported();
        });
        return inFunction();
    }

private:
    std::size_t fAllowed;
    FailingAllocations::Failures fFailures;
    FailingAllocations::Allocators fAllocators;
    bool fRefused = false;
    const char* fLastLabel = nullptr;
    const char* fWatched = nullptr;
    bool fWatchedReported = false;
};

/// Allocations that fail from a moment in the middle of a call, such as a handler of an event that the call sends, for
/// an allocation that a sweep from the call's start would need too many runs to reach: the `inAllowed`th counted from
/// `Begin` fails, or it and all after it. The failures end with `End`, or with this.
class FailingAllocationsFrom {
public:
    explicit FailingAllocationsFrom(
        std::size_t inAllowed, FailingAllocations::Failures inFailures = FailingAllocations::Failures::kOne)
        : fAllowed(inAllowed)
        , fFailures(inFailures)
    {
    }

    /// Starts the count; a later call changes nothing.
    void Begin()
    {
        if (!std::exchange(fBegun, true))
            fFailing.emplace(fAllowed, fFailures);
    }
    void End()
    {
        if (fFailing) {
            fRefused = fFailing->Refused();
            fLastLabel = fFailing->LastLabel();
        }
        fFailing.reset();
    }

    bool Begun() const { return fBegun; }
    /// Whether an allocation has been refused.
    bool Refused() const { return fFailing ? fFailing->Refused() : fRefused; }
    /// The label of the last report made since `Begin`, borrowed from the code that reported; null without one.
    const char* LastLabel() const { return fFailing ? fFailing->LastLabel() : fLastLabel; }

private:
    std::size_t fAllowed;
    FailingAllocations::Failures fFailures;
    std::optional<FailingAllocations> fFailing;
    bool fBegun = false;
    bool fRefused = false;
    const char* fLastLabel = nullptr;
};

/// Runs the body once for each count of allocations let through, 0, 1, 2 and so on: the body makes its call through
/// the run's `During` and checks, with memory back, what the call left. The sweep ends after the first run whose call
/// had no allocation refused, or, for a body that answers a Boolean, after the first that answers true. A fatal
/// failure in the body ends it too, and a sweep that has not ended after `inMost` counts fails the test, named by
/// `inWhat`.
template<typename Body>
void SweepFailingAllocations(const char* inWhat, std::size_t inMost, Body&& inBody,
    FailingAllocations::Failures inFailures = FailingAllocations::Failures::kAll,
    FailingAllocations::Allocators inAllocators = FailingAllocations::Allocators::kBoth)
{
    for (std::size_t allowed = 0; allowed < inMost; ++allowed) {
        FailingRun run(allowed, inFailures, inAllocators);
        bool done = false;
        if constexpr (std::is_void_v<std::invoke_result_t<Body&, FailingRun&>>) {
            inBody(run);
            done = !run.Refused();
        } else {
            done = inBody(run);
        }
        if (done || testing::Test::HasFatalFailure())
            return;
    }
    ADD_FAILURE() << inWhat << " needs more than " << inMost << " allocations";
}
