// Libraries loaded by path, as the leak checker of a sanitised build sees them.

#include "System/Fixtures.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

constexpr std::uintptr_t kPageSize = 4096;
/// A thread-local block that begins this far into a page is one that the leak checker may take for one with its
/// bounds in front of it.
constexpr std::uintptr_t kSuspectOffset = 16;
/// The library's thread-local data, and the heap blocks laid before it, of the same size.
constexpr std::size_t kBlockSize = 2 * sizeof(void*);
constexpr int kAttempts = 8;
constexpr int kMostBlocks = 1 << 16;

std::uintptr_t PageOffset(const void* inAddress)
{
    return reinterpret_cast<std::uintptr_t>(inAddress) % kPageSize;
}

using Block = Owned<void*, std::free>;

/// Lays blocks of the library's size on the heap, which hands them out one after another, up to one that begins the
/// suspect offset before the end of a page: the next of that size begins the suspect offset into the following one.
void LayBlocksBeforeTheSuspectOffset(std::vector<Block>& ioBlocks)
{
    ioBlocks.reserve(ioBlocks.size() + kMostBlocks);
    for (int count = 0; count < kMostBlocks; ++count) {
        if (PageOffset(ioBlocks.emplace_back(std::malloc(kBlockSize)).Get()) == kPageSize - kSuspectOffset)
            return;
    }
}

}
#endif

TEST(LoaderTest, ALibrarysThreadLocalDataLeavesTheLeakCheckerWholeWhereverTheHeapPutsIt)
{
#if defined(__SANITIZE_ADDRESS__)
    std::vector<Block> laid;
    bool placed = false;
    // A library gets its block at its first use in a thread, and only a library of its own file gets another.
    for (int attempt = 0; attempt < kAttempts && !placed; ++attempt) {
        const std::string copy = TestPath("ThreadLocal" + std::to_string(attempt) + ".so");
        std::filesystem::copy_file(THREAD_LOCAL_LIBRARY_PATH, copy);
        void* slots = nullptr;
        ASSERT_EQ(GetLoaderEntryPoint(copy.c_str(), "ThreadLocalSlots", &slots), noErr);
        LayBlocksBeforeTheSuspectOffset(laid);
        placed = PageOffset(reinterpret_cast<void** (*)()>(slots)()) == kSuspectOffset;
    }
    laid.clear();
    ASSERT_TRUE(placed) << "the heap put no library's block at the offset";
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
    GTEST_SKIP() << "the leak checker comes with the address sanitizer";
#endif
}
