// The unit in which processors hand memory to one another.
#pragma once

#include <cstddef>
#include <cstdlib>

/// What one processor's write takes from the caches of all others. Data that threads write in turn is laid out by
/// this, so that each step of theirs costs the other as few misses as it can.
inline constexpr std::size_t kCacheLineSize = 64;

/// Heap memory aligned beyond what the heap itself promises, as a type that lies on lines of its own asks; freed with
/// std::free. Null when there is none.
inline void* AllocateAligned(std::size_t inSize, std::size_t inAlignment)
{
    return std::aligned_alloc(inAlignment, (inSize + inAlignment - 1) / inAlignment * inAlignment);
}
