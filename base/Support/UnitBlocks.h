// UTF-16 text read eight units at a time, for the scans that a long text takes on every change.
#pragma once

#include <Platform/Base.h>

#include <bit>
#include <cstddef>
#include <cstring>

namespace UnitBlocks {

/// Eight units in one vector of the compiler's: arithmetic works lane by lane, and a comparison gives each lane all
/// ones where it holds and zero where it does not.
using Block = UInt16 __attribute__((vector_size(16)));
using Mask = SInt16 __attribute__((vector_size(16)));
constexpr size_t kUnitsPerBlock = sizeof(Block) / sizeof(UInt16);

/// Every lane the value.
constexpr Block Each(UInt16 inValue)
{
    return Block {} + inValue;
}

template<typename Unit>
Block Load(const Unit* inUnits)
{
    static_assert(sizeof(Unit) == sizeof(UInt16));
    Block block;
    std::memcpy(&block, inUnits, sizeof(block));
    return block;
}

/// Writes the block to memory of any alignment.
inline void Store(Block inBlock, void* outUnits)
{
    std::memcpy(outUnits, &inBlock, sizeof(inBlock));
}

/// The first lane that holds, or the lane count where none does.
inline size_t FirstLane(Mask inMask)
{
    constexpr size_t kHalves = sizeof(Mask) / sizeof(UInt64);
    constexpr size_t kLanesPerHalf = kUnitsPerBlock / kHalves;
    constexpr int kBitsPerLane = 8 * sizeof(UInt16);
    UInt64 halves[kHalves];
    std::memcpy(halves, &inMask, sizeof(halves));
    for (size_t half = 0; half < kHalves; ++half) {
        if (halves[half] == 0)
            continue;
        // The first unit in memory is the lowest lane of the first half on a little-endian host, its highest on a
        // big-endian one.
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(halves[half])
                                                                   : std::countl_zero(halves[half]);
        return half * kLanesPerHalf + static_cast<size_t>(bit / kBitsPerLane);
    }
    return kUnitsPerBlock;
}

/// Which lanes lie in the closed range: one comparison, below the low bound each unit wraps to the top.
constexpr Mask Within(Block inBlock, UInt16 inLow, UInt16 inHigh)
{
    return inBlock - Each(inLow) <= Each(UInt16(inHigh - inLow));
}

/// The index of the first of the units for which the test holds, or the count where none does. The block test tells
/// of eight units at once which of them may pass: the scan moves on to the first of those, and past a block where
/// none may.
template<typename Unit, typename BlockTest, typename UnitTest>
size_t FindFirst(const Unit* inUnits, size_t inCount, BlockTest inMayHold, UnitTest inHolds)
{
    size_t index = 0;
    while (index + kUnitsPerBlock <= inCount) {
        const size_t lane = FirstLane(inMayHold(Load(inUnits + index)));
        index += lane;
        if (lane == kUnitsPerBlock)
            continue;
        if (inHolds(inUnits[index]))
            return index;
        ++index;
    }
    for (; index < inCount; ++index)
        if (inHolds(inUnits[index]))
            return index;
    return inCount;
}

}
