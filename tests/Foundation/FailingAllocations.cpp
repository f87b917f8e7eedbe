// The test program's allocation functions, which fail on request on the thread that asked.

#include "Foundation/FailingAllocations.h"
#include "Support/Footprint.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

namespace {

// Replaces the global operator new and delete so that a test can make allocations fail after a
// chosen count. The forms of new come down to Allocate, which asks Refuses before it takes a
// block, and the forms of delete give the block back with free. The count and its settings are
// thread-local, so other threads go on allocating while one runs out. The FailingAllocations
// constructor arms this state, the destructor disarms it, and Record gathers the reports made in
// between.
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

/// How many more allocations this thread may make; `kNever` when they never fail.
thread_local std::size_t tAllowed = kNever;
thread_local bool tRefused = false;
/// Whether the allocations go on succeeding after the one that failed.
thread_local bool tOnce = false;
/// Whether only the C++ allocator fails.
thread_local bool tCxxOnly = false;

// Takes one from the count, or refuses once it is spent. From 2, two calls answer true and leave 1
// and then 0, and the third answers false. With tOnce the count then becomes kNever and the fourth
// succeeds; without it the count stays 0 and later calls fail too.
bool MayAllocate()
{
    // Ungated allocations pass before the count is touched, so they neither use it up nor set
    // tRefused.
    if (tAllowed == kNever || footprint_detail::AreAllocationsUngated())
        return true;
    if (tAllowed > 0) {
        --tAllowed;
        return true;
    }
    tRefused = true;
    if (tOnce)
        tAllowed = kNever;
    return false;
}

// The C allocator is the test program's own, which asks MayAllocate while it is the gate; a sanitiser keeps its own.
// Where only the C++ allocator fails, nothing is the gate.
bool Refuses()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return !MayAllocate();
#else
    // When both allocators fail, the malloc in Allocate asks MayAllocate itself; asking here as
    // well would count one new twice.
    return tCxxOnly && !MayAllocate();
#endif
}

void* Allocate(std::size_t inSize, std::size_t inAlignment = alignof(std::max_align_t))
{
    if (Refuses())
        return nullptr;
    // malloc may answer null for zero bytes, which AllocateOrThrow would take for a failure.
    const std::size_t size = inSize == 0 ? 1 : inSize;
    if (inAlignment <= alignof(std::max_align_t))
        return std::malloc(size);
    // aligned_alloc wants a multiple of the alignment: 100 bytes aligned to 64 become 163 / 64 *
    // 64 = 128.
    return std::aligned_alloc(inAlignment, (size + inAlignment - 1) / inAlignment * inAlignment);
}

void* AllocateOrThrow(std::size_t inSize, std::size_t inAlignment = alignof(std::max_align_t))
{
    void* const block = Allocate(inSize, inAlignment);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

}

void* operator new(std::size_t inSize)
{
    return AllocateOrThrow(inSize);
}

void* operator new[](std::size_t inSize)
{
    return AllocateOrThrow(inSize);
}

void* operator new(std::size_t inSize, std::align_val_t inAlignment)
{
    return AllocateOrThrow(inSize, static_cast<std::size_t>(inAlignment));
}

void* operator new[](std::size_t inSize, std::align_val_t inAlignment)
{
    return AllocateOrThrow(inSize, static_cast<std::size_t>(inAlignment));
}

void* operator new(std::size_t inSize, const std::nothrow_t&) noexcept
{
    return Allocate(inSize);
}

void* operator new[](std::size_t inSize, const std::nothrow_t&) noexcept
{
    return Allocate(inSize);
}

void* operator new(std::size_t inSize, std::align_val_t inAlignment, const std::nothrow_t&) noexcept
{
    return Allocate(inSize, static_cast<std::size_t>(inAlignment));
}

void* operator new[](std::size_t inSize, std::align_val_t inAlignment, const std::nothrow_t&) noexcept
{
    return Allocate(inSize, static_cast<std::size_t>(inAlignment));
}

void operator delete(void* inBlock) noexcept
{
    std::free(inBlock);
}

void operator delete[](void* inBlock) noexcept
{
    std::free(inBlock);
}

void operator delete(void* inBlock, std::size_t) noexcept
{
    std::free(inBlock);
}

void operator delete[](void* inBlock, std::size_t) noexcept
{
    std::free(inBlock);
}

void operator delete(void* inBlock, std::align_val_t) noexcept
{
    std::free(inBlock);
}

void operator delete[](void* inBlock, std::align_val_t) noexcept
{
    std::free(inBlock);
}

void operator delete(void* inBlock, std::size_t, std::align_val_t) noexcept
{
    std::free(inBlock);
}

void operator delete[](void* inBlock, std::size_t, std::align_val_t) noexcept
{
    std::free(inBlock);
}

// What a constructor that throws out of a new that does not throw gives its memory back through.
void operator delete(void* inBlock, const std::nothrow_t&) noexcept
{
    std::free(inBlock);
}

void operator delete[](void* inBlock, const std::nothrow_t&) noexcept
{
    std::free(inBlock);
}

void operator delete(void* inBlock, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(inBlock);
}

void operator delete[](void* inBlock, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(inBlock);
}

FailingAllocations::FailingAllocations(std::size_t inAllowed, Failures inFailures, Allocators inAllocators)
{
    tOnce = inFailures == Failures::kOne;
    tCxxOnly = inAllocators == Allocators::kCxxOnly;
    InstallDebugAssertOutputHandler(Record, this);
    if (!tCxxOnly)
        footprint_detail::SetAllocationGate(MayAllocate);
    tRefused = false;
    // The count is set last, so that nothing allocated while the handler and the gate are
    // installed is counted or refused.
    tAllowed = inAllowed;
}

// Lifts the limit before anything else, so that the calls that follow can allocate. The handler
// and the gate go back to none, not to earlier ones, so two of these must not overlap on a thread:
// the end of either stops the failures of both.
FailingAllocations::~FailingAllocations()
{
    tAllowed = kNever;
    tCxxOnly = false;
    footprint_detail::SetAllocationGate(nullptr);
    InstallDebugAssertOutputHandler(nullptr, nullptr);
}

void FailingAllocations::LoadTheUnwinder()
{
    try {
        std::once_flag once;
        std::call_once(once, [] { throw std::bad_alloc(); });
    } catch (const std::bad_alloc&) {
    }
}

bool FailingAllocations::Refused() const
{
    return tRefused;
}

void FailingAllocations::Record(const DebugAssertInfo* inInfo, void* inSelf)
{
    auto* const self = static_cast<FailingAllocations*>(inSelf);
    ++self->fReports;
    self->fLastLabel = inInfo->label;
    self->fLastMessage = inInfo->message;
    // At most 127 bytes are copied, so the last byte keeps its initial zero and ends the text;
    // strncpy's padding clears what a longer earlier text left.
    std::strncpy(self->fLastText, inInfo->text != nullptr ? inInfo->text : "", sizeof self->fLastText - 1);
    const auto matches = [&](const char* inSaid) {
        return self->fWatched != nullptr && inSaid != nullptr && std::strcmp(inSaid, self->fWatched) == 0;
    };
    // The whole text is compared, not the cut copy, and a later report that does not match leaves
    // the flag set.
    if (matches(inInfo->text) || matches(inInfo->label) || matches(inInfo->message))
        self->fWatchedReported = true;
}
