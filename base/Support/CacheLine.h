// The unit in which processors hand memory to one another.
#pragma once

#include <cstddef>

/// What one processor's write takes from the caches of all others. Data that threads write in turn is laid out by
/// this, so that each step of theirs costs the other as few misses as it can.
inline constexpr std::size_t kCacheLineSize = 64;
