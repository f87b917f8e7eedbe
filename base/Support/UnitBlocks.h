// UTF-16 text read eight units at a time, for the scans that a long text takes on every change.
#pragma once

#include <Platform/Base.h>

#include <algorithm>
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

/// Whether some lane holds.
inline bool Any(Mask inMask)
{
    UInt64 halves[sizeof(Mask) / sizeof(UInt64)];
    std::memcpy(halves, &inMask, sizeof(halves));
    return (halves[0] | halves[1]) != 0;
}

/// Which lanes lie in the closed range: one comparison, below the low bound each unit wraps to the top.
constexpr Mask Within(Block inBlock, UInt16 inLow, UInt16 inHigh)
{
    return inBlock - Each(inLow) <= Each(UInt16(inHigh - inLow));
}

/// The index of the first of the units for which the test holds, or the count where none does. The block test tells
/// of eight units at once which of them may pass; a block where none may is passed over whole.
template<typename Unit, typename BlockTest, typename UnitTest>
size_t FindFirst(const Unit* inUnits, size_t inCount, BlockTest inMayHold, UnitTest inHolds)
{
    size_t index = 0;
    while (index < inCount) {
        if (index + kUnitsPerBlock <= inCount && !Any(inMayHold(Load(inUnits + index)))) {
            index += kUnitsPerBlock;
            continue;
        }
        for (const size_t end = std::min(index + kUnitsPerBlock, inCount); index < end; ++index)
            if (inHolds(inUnits[index]))
                return index;
    }
    return inCount;
}

}
