// Measures how much memory work takes at its peak, for the checks that a reader's memory grows no faster than its
// input. The heap's bytes in use are counted as the work takes and gives them, so memory that the work takes over
// from earlier work counts as well. The sanitizers have allocators of their own, so under them nothing is counted
// and the checks skip.
#pragma once

#include <cstddef>

namespace footprint_detail {

/// The bytes of the heap in use now, and the most since the last reset; from an arbitrary start. A block counts with
/// the room that the C allocator gave it, which for one request may be a step more or less, as the free block that it
/// hands out falls: two counts of the same work may differ by such steps.
std::ptrdiff_t BytesInUse();
/// The blocks of the heap in use now, from an arbitrary start: the same work always leaves the same count.
std::ptrdiff_t BlocksInUse();
std::ptrdiff_t PeakBytesInUse();
/// The most in use becomes what is in use now.
void ResetPeak();

/// Asked before each allocation of the C allocator, while one is set; an allocation that it refuses fails.
using AllocationGate = bool (*)();
void SetAllocationGate(AllocationGate inGate);

/// While one lives, the allocations of this thread pass whatever the gate would say: the test's own machinery, such
/// as the desk that plays a script, takes what it needs while the test makes the application's allocations fail.
class [[nodiscard]] UngatedAllocations {
public:
    UngatedAllocations();
    UngatedAllocations(const UngatedAllocations&) = delete;
    ~UngatedAllocations();
};
/// Whether an UngatedAllocations lives on this thread; a gate asks it first.
bool AreAllocationsUngated();

}

/// The most that refusing an input may take, when what the input asked for would have taken gigabytes.
constexpr size_t kMostBytesOfARefusal = 64 << 20;

/// The bytes by which the heap in use rose at its highest while the work ran.
template<typename Work>
size_t PeakBytesOf(Work&& ioWork)
{
    using namespace footprint_detail;
    ResetPeak();
    const std::ptrdiff_t before = BytesInUse();
    ioWork();
    const std::ptrdiff_t rise = PeakBytesInUse() - before;
    return rise > 0 ? size_t(rise) : 0;
}

/// Whether peak memory can be measured here: no sanitizer's allocator stands in for the system's.
constexpr bool CanMeasureFootprint()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
}
