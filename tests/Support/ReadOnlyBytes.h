// A copy of some bytes in memory that cannot be written, so that a call that writes into its input faults.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <span>
#include <sys/mman.h>

class ReadOnlyBytes {
public:
    explicit ReadOnlyBytes(std::span<const unsigned char> inBytes)
        : fSize(inBytes.size())
    {
        void* const pages = mmap(nullptr, Mapped(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) {
            ADD_FAILURE() << "no pages for the bytes";
            return;
        }
        std::memcpy(pages, inBytes.data(), fSize);
        EXPECT_EQ(mprotect(pages, Mapped(), PROT_READ), 0);
        fPages = pages;
    }
    ReadOnlyBytes(const ReadOnlyBytes&) = delete;
    ~ReadOnlyBytes()
    {
        if (fPages != nullptr)
            munmap(fPages, Mapped());
    }

    const void* Data() const { return fPages; }
    std::size_t Size() const { return fSize; }

private:
    std::size_t Mapped() const { return fSize == 0 ? 1 : fSize; }

    std::size_t fSize;
    void* fPages = nullptr;
};
