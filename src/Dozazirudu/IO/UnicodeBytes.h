// UTF-16 as the engine stores it, big-endian, and as it holds it in memory.
#pragma once

#include <Platform/Base.h>

#include <vector>

/// The units as stored bytes, most significant first.
std::vector<UInt8> StoredUnicode(const UniChar* inUnits, SInt32 inCount);
/// As many units as the stored bytes hold, most significant byte first.
std::vector<UniChar> NativeUnicode(const UInt8* inBytes, SInt32 inCount);
/// Turns stored units, most significant byte first, into units as memory holds them, where they lie.
void NativeUnicodeInPlace(UInt8* ioBytes, SInt32 inUnitCount);
/// Swaps the two bytes of each unit in place.
void SwapUnicodeBytes(UInt8* ioBytes, SInt32 inUnitCount);
