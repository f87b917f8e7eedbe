// The two allocators: the C heap, and the one that does nothing.

#include "Kybase/Runtime.h"
#include "Support/CallGuard.h"

using namespace Kybase;

// Offers two constant allocators that are told apart by address alone: the inert one neither gives
// nor frees memory, and any other reference, null included, means the C heap.
struct OpaqueKyAllocator : KyRuntimeBase {
    static constexpr const char* kName = "KyAllocator";
};

namespace {

constexpr OpaqueKyAllocator kHeap { ConstantHeader<OpaqueKyAllocator>() };
constexpr OpaqueKyAllocator kInert { ConstantHeader<OpaqueKyAllocator>() };

}

const KyAllocatorRef kKyAllocatorDefault = nullptr;
const KyAllocatorRef kKyAllocatorSystemDefault = &kHeap;
const KyAllocatorRef kKyAllocatorMalloc = &kHeap;
const KyAllocatorRef kKyAllocatorNull = &kInert;

KyAllocatorRef KyAllocatorGetDefault()
{
    return &kHeap;
}

void* KyAllocatorAllocate(KyAllocatorRef inAllocator, KyIndex inSize, KyOptionFlags)
try {
    // Sizes not above zero give null without asking malloc, whose answer for zero varies.
    return inAllocator != &kInert && inSize > 0 ? std::malloc(inSize) : nullptr;
}
PX_CATCH(nullptr)

void KyAllocatorDeallocate(KyAllocatorRef inAllocator, void* inBlock)
try {
    // A heap block passed with the inert allocator stays allocated.
    if (inAllocator != &kInert)
        std::free(inBlock);
}
PX_CATCH()
