// UTF-16 between its stored and its native form.

#include "Dozazirudu/IO/UnicodeBytes.h"

#include <utility>

std::vector<UInt8> StoredUnicode(const UniChar* inUnits, SInt32 inCount)
{
    std::vector<UInt8> bytes(2 * static_cast<size_t>(inCount));
    for (size_t index = 0; index < static_cast<size_t>(inCount); ++index) {
        bytes[2 * index] = static_cast<UInt8>(inUnits[index] >> 8);
        bytes[2 * index + 1] = static_cast<UInt8>(inUnits[index] & 0xFF);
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

void SwapUnicodeBytes(UInt8* ioBytes, SInt32 inUnitCount)
{
    for (SInt32 index = 0; index < inUnitCount; ++index)
        std::swap(ioBytes[2 * index], ioBytes[2 * index + 1]);
}
