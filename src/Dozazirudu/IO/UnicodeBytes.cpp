// UTF-16 between its stored and its native form.

#include "Dozazirudu/IO/UnicodeBytes.h"

#include "Support/UnitBlocks.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

// Converts UTF-16 between big-endian stored bytes and native units, either into a new vector or in
// place. Counts are in units, so a byte buffer holds twice as many bytes.
std::vector<UInt8> StoredUnicode(const UniChar* inUnits, SInt32 inCount)
{
    const auto count = static_cast<size_t>(std::max(inCount, 0));
    std::vector<UInt8> bytes(count * sizeof(UniChar));
    if constexpr (std::endian::native == std::endian::big) {
        std::memcpy(bytes.data(), inUnits, bytes.size());
        return bytes;
    }
    using namespace UnitBlocks;
    constexpr int kByte = 8;
    size_t index = 0;
    for (; index + kUnitsPerBlock <= count; index += kUnitsPerBlock) {
        const Block block = Load(inUnits + index);
        // On a little-endian machine the unit 0x1234 becomes 0x3412 here, which memory then lays
        // out as 12 34.
        Store(Block((block << kByte) | (block >> kByte)), bytes.data() + index * sizeof(UniChar));
    }
    // Takes the units left over after the last whole block, or the whole text when it is shorter
    // than one.
    for (; index < count; ++index) {
        bytes[2 * index] = static_cast<UInt8>(inUnits[index] >> kByte);
        bytes[2 * index + 1] = static_cast<UInt8>(inUnits[index]);
    }
    return bytes;
}

std::vector<UniChar> NativeUnicode(const UInt8* inBytes, SInt32 inCount)
{
    std::vector<UniChar> units(static_cast<size_t>(inCount));
    for (size_t index = 0; index < units.size(); ++index)
        units[index] = static_cast<UniChar>(inBytes[2 * index] << 8 | inBytes[2 * index + 1]);
    return units;
}

void NativeUnicodeInPlace(UInt8* ioBytes, SInt32 inUnitCount)
{
    // On a big-endian machine the stored form is already the native one, so the bytes stay
    // untouched.
    if constexpr (std::endian::native == std::endian::little)
        SwapUnicodeBytes(ioBytes, inUnitCount);
}

void SwapUnicodeBytes(UInt8* ioBytes, SInt32 inUnitCount)
{
    // Working bytewise needs no alignment of the buffer; a second pass restores the original
    // order.
    for (SInt32 index = 0; index < inUnitCount; ++index)
        std::swap(ioBytes[2 * index], ioBytes[2 * index + 1]);
}
