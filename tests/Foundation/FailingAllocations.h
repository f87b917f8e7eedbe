// Makes the allocations of the current thread fail, to show that a call of the C interface answers a failure and
// leaves its state as it was. The global allocation functions of the test program that holds it are replaced; they
// fail only on the thread that asked, and only while one of these lives.
#pragma once

#include "Support/Footprint.h"

#include <Platform/Debug.h>

#include <cstddef>
#include <optional>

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
};
