// The unit in which processors hand memory to one another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

/// What one processor's write takes from the caches of all others. Data that threads write in turn is laid out by
/// this, so that each step of theirs costs the other as few misses as it can.
inline constexpr std::size_t kCacheLineSize = 64;

/// Asks for every line of an object ahead of its use, to be written: where another processor wrote them last, they then
/// come over together, and alongside whatever else is being fetched, rather than one after another as the code reaches
/// each. Only a hint: memory that is no longer the object's, or no longer mapped, costs nothing but the asking.
inline void FetchLinesToWrite(const void* inStart, std::size_t inSize)
{
    constexpr auto kLineMask = ~static_cast<std::uintptr_t>(kCacheLineSize - 1);
    const auto start = reinterpret_cast<std::uintptr_t>(inStart);
    for (std::uintptr_t line = start & kLineMask; line < start + inSize; line += kCacheLineSize)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
}

/// Heap memory aligned beyond what the heap itself promises, as a type that lies on lines of its own asks; freed with
/// std::free. Null when there is none.
inline void* AllocateAligned(std::size_t inSize, std::size_t inAlignment)
{
    return std::aligned_alloc(inAlignment, (inSize + inAlignment - 1) / inAlignment * inAlignment);
}
