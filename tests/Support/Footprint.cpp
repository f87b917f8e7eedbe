// The heap's bytes in use, counted by allocation calls of the test program's own that stand in for the C library's
// and pass each call on to it. Under a sanitizer, whose allocator stands in already, nothing is counted.

#include "Support/Footprint.h"

#include <atomic>
#include <cerrno>
#include <malloc.h>
#include <unistd.h>

namespace {

// Replaces the C allocation functions with wrappers that meet at two helpers: Taken adds a block
// to the counters and Given subtracts it. Requests first pass Admitted, which asks the gate if one
// is set; freeing is never gated. The counters are atomics shared by all threads, while the
// ungated depth belongs to each thread. That depth is not consulted here, so a gate has to ask
// AreAllocationsUngated itself.
std::atomic<std::ptrdiff_t> sInUse { 0 };
std::atomic<std::ptrdiff_t> sBlocks { 0 };
std::atomic<std::ptrdiff_t> sPeak { 0 };
std::atomic<footprint_detail::AllocationGate> sGate { nullptr };
// A depth rather than a flag, so that nested UngatedAllocations keep the thread ungated until the
// outermost ends.
thread_local int tUngated = 0;

}

namespace footprint_detail {

std::ptrdiff_t BytesInUse()
{
    return sInUse.load(std::memory_order_relaxed);
}

std::ptrdiff_t BlocksInUse()
{
    return sBlocks.load(std::memory_order_relaxed);
}

std::ptrdiff_t PeakBytesInUse()
{
    return sPeak.load(std::memory_order_relaxed);
}

void ResetPeak()
{
    sPeak.store(BytesInUse(), std::memory_order_relaxed);
}

void SetAllocationGate(AllocationGate inGate)
{
    sGate.store(inGate);
}

UngatedAllocations::UngatedAllocations()
{
    ++tUngated;
}

UngatedAllocations::~UngatedAllocations()
{
    --tUngated;
}

bool AreAllocationsUngated()
{
    return tUngated > 0;
}

}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

extern "C" {
// The C library's own entry points: calling malloc from the replacement below would recurse
// without end.
void* __libc_malloc(size_t inSize);
void* __libc_calloc(size_t inCount, size_t inSize);
void* __libc_realloc(void* inBlock, size_t inSize);
void __libc_free(void* inBlock);
void* __libc_memalign(size_t inAlignment, size_t inSize);
}

namespace {

bool Admitted()
{
    // Loaded once, so that a gate cleared by another thread between the test and the call cannot
    // become a call through null.
    const footprint_detail::AllocationGate gate = sGate.load(std::memory_order_relaxed);
    return gate == nullptr || gate();
}

// A block that the gate refuses is refused as the C library refuses one, with the reason in errno.
void* Refused()
{
    errno = ENOMEM;
    return nullptr;
}

void* Taken(void* inBlock)
{
    if (inBlock == nullptr)
        return nullptr;
    ++sBlocks;
    const std::ptrdiff_t now = sInUse += std::ptrdiff_t(malloc_usable_size(inBlock));
    std::ptrdiff_t peak = sPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    while (now > peak && !sPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
    return inBlock;
}

void Given(void* inBlock)
{
    if (inBlock == nullptr)
        return;
    --sBlocks;
    sInUse -= std::ptrdiff_t(malloc_usable_size(inBlock));
}

}

extern "C" {

void* malloc(size_t inSize)
{
    return Admitted() ? Taken(__libc_malloc(inSize)) : Refused();
}

void* calloc(size_t inCount, size_t inSize)
{
    return Admitted() ? Taken(__libc_calloc(inCount, inSize)) : Refused();
}

void* realloc(void* inBlock, size_t inSize)
{
    // A request for no bytes gives memory back, so the gate is not asked.
    if (inSize > 0 && !Admitted())
        return Refused();
    // Read before the call, since the old block may no longer exist after it.
    const size_t old = inBlock != nullptr ? malloc_usable_size(inBlock) : 0;
    void* const moved = __libc_realloc(inBlock, inSize);
    // A failed reallocation keeps the block; one to no bytes frees it.
    if (moved != nullptr || inSize == 0) {
        if (inBlock != nullptr) {
            --sBlocks;
            sInUse -= std::ptrdiff_t(old);
        }
        Taken(moved);
    }
    return moved;
}

void free(void* inBlock)
{
    // Counted first, because the block's size can be read only while it is still allocated.
    Given(inBlock);
    __libc_free(inBlock);
}

void* memalign(size_t inAlignment, size_t inSize)
{
    return Admitted() ? Taken(__libc_memalign(inAlignment, inSize)) : Refused();
}

void* aligned_alloc(size_t inAlignment, size_t inSize)
{
    return memalign(inAlignment, inSize);
}

int posix_memalign(void** outBlock, size_t inAlignment, size_t inSize)
{
    // The alignment must be a power of two and a multiple of the pointer size: 24 passes the first
    // test with 8-byte pointers, but 24 & 23 is 16, so it is refused.
    if (inAlignment % sizeof(void*) != 0 || (inAlignment & (inAlignment - 1)) != 0)
        return EINVAL;
    void* const block = memalign(inAlignment, inSize);
    if (block == nullptr)
        return ENOMEM;
    *outBlock = block;
    return 0;
}

void* valloc(size_t inSize)
{
    return memalign(size_t(sysconf(_SC_PAGESIZE)), inSize);
}

void* pvalloc(size_t inSize)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with pages of 4096, 5000 bytes become 9095 / 4096 = 2 pages, or
    // 8192.
    return memalign(page, (inSize + page - 1) / page * page);
}
}

#endif
