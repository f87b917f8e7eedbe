// Small conversions among the ways in which the platform's interfaces pass bytes and results.
#pragma once

#include <Platform/Memory.h>

#include "Support/ByteStream.h"

#include <string>
#include <string_view>

using ByteVector = std::vector<UInt8>;

/// Writes a result that the caller may not have asked for.
template<typename T, typename Value>
void StoreIfWanted(T* outResult, const Value& inValue)
{
    if (outResult != nullptr)
        *outResult = static_cast<T>(inValue);
}

inline ByteSpan BytesOf(const void* inBytes, ptrdiff_t inCount)
{
    return inBytes != nullptr && inCount > 0 ? ByteSpan(static_cast<const UInt8*>(inBytes), inCount) : ByteSpan();
}

inline ByteSpan BytesOf(std::string_view inText)
{
    return BytesOf(inText.data(), inText.size());
}

inline ByteSpan HandleBytes(Handle inHandle)
{
    return inHandle != nullptr ? BytesOf(*inHandle, GetHandleSize(inHandle)) : ByteSpan();
}

inline std::string_view TextOf(ByteSpan inBytes)
{
    return { reinterpret_cast<const char*>(inBytes.data()), inBytes.size() };
}

/// The characters of a counted string, which may be null.
inline ByteSpan CountedBytes(ConstStr255Param inString)
{
    return inString != nullptr ? BytesOf(inString + 1, inString[0]) : ByteSpan();
}

/// Copies as much as there is room for, to a buffer that may be null, and returns how much that was.
inline size_t CopyWhatFits(ByteSpan inBytes, void* outBuffer, ptrdiff_t inRoom)
{
    const size_t count = outBuffer != nullptr ? std::clamp<ptrdiff_t>(inRoom, 0, inBytes.size()) : 0;
    std::copy_n(inBytes.begin(), count, static_cast<UInt8*>(outBuffer));
    return count;
}

inline void StoreCounted(std::string_view inText, StringPtr outString)
{
    if (outString != nullptr)
        outString[0] = static_cast<UInt8>(CopyWhatFits(BytesOf(inText), outString + 1, UINT8_MAX));
}

/// A block in a stored format: a 32-bit length, then the bytes.
inline void WriteBlock(BigEndianWriter& ioWriter, ByteSpan inBytes)
{
    ioWriter.Write<UInt32>(inBytes.size()).WriteBytes(inBytes);
}

inline ByteSpan ReadBlock(BigEndianReader& ioReader)
{
    return ioReader.ReadBytes(ioReader.Read<UInt32>());
}

inline ByteVector ToVector(ByteSpan inBytes)
{
    return { inBytes.begin(), inBytes.end() };
}

constexpr std::string_view kHexadecimalDigits = "0123456789abcdef";

inline std::string HexadecimalDigits(ByteSpan inBytes)
{
    std::string digits;
    for (const UInt8 byte : inBytes)
        digits += { kHexadecimalDigits[byte / kHexadecimalDigits.size()],
            kHexadecimalDigits[byte % kHexadecimalDigits.size()] };
    return digits;
}
