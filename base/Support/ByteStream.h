// The reader and the writer of every stored or exchanged format. Both are big-endian.
#pragma once

#include <Platform/Base.h>

#include <algorithm>
#include <bit>
#include <span>
#include <type_traits>
#include <vector>

using ByteSpan = std::span<const UInt8>;

/// Never reads past its bytes. The first read that would fails the reader for good, and failed reads give zeros,
/// so a record may be read whole and checked once with Ok.
class BigEndianReader {
public:
    explicit BigEndianReader(ByteSpan inBytes)
        : fBytes(inBytes)
    {
    }
    BigEndianReader(const void* inBytes, size_t inSize)
        : fBytes(static_cast<const UInt8*>(inBytes), inBytes != nullptr ? inSize : 0)
    {
    }

    bool Ok() const { return fOk; }
    size_t Position() const { return fPosition; }
    size_t Remaining() const { return fBytes.size() - fPosition; }

    void Fail()
    {
        fOk = false;
        fPosition = fBytes.size();
    }

    /// Whether a count found in the data is believable; fails the reader if not.
    bool Holds(size_t inCount, size_t inItemSize)
    {
        if (inItemSize != 0 && inCount > Remaining() / inItemSize)
            Fail();
        return fOk;
    }

    ByteSpan ReadBytes(size_t inCount)
    {
        if (!Holds(inCount, 1))
            return {};
        fPosition += inCount;
        return fBytes.subspan(fPosition - inCount, inCount);
    }

    void Skip(size_t inCount) { ReadBytes(inCount); }
    void Align(size_t inBoundary) { Skip(std::min((inBoundary - fPosition % inBoundary) % inBoundary, Remaining())); }

    void Seek(size_t inPosition)
    {
        if (fOk && inPosition <= fBytes.size())
            fPosition = inPosition;
        else
            Fail();
    }

    /// Reads an integer, a float, a Point, a Rect or an RGBColor.
    template<typename T>
    T Read()
    {
        if constexpr (std::is_same_v<T, Point>) {
            return { Read<SInt16>(), Read<SInt16>() };
        } else if constexpr (std::is_same_v<T, Rect>) {
            return { Read<SInt16>(), Read<SInt16>(), Read<SInt16>(), Read<SInt16>() };
        } else if constexpr (std::is_same_v<T, RGBColor>) {
            return { Read<UInt16>(), Read<UInt16>(), Read<UInt16>() };
        } else if constexpr (std::is_floating_point_v<T>) {
            return std::bit_cast<T>(Read<std::conditional_t<sizeof(T) == sizeof(UInt32), UInt32, UInt64>>());
        } else {
            UInt64 value = 0;
            for (const UInt8 byte : ReadBytes(sizeof(T)))
                value = value << 8 | byte;
            return static_cast<T>(value);
        }
    }

    /// Reads a length byte and that many characters.
    void ReadCountedString(Str255 outString)
    {
        const ByteSpan characters = ReadBytes(Read<UInt8>());
        outString[0] = static_cast<UInt8>(characters.size());
        std::ranges::copy(characters, outString + 1);
    }

private:
    ByteSpan fBytes;
    size_t fPosition = 0;
    bool fOk = true;
};

class BigEndianWriter {
public:
    const std::vector<UInt8>& Bytes() const { return fBytes; }
    std::vector<UInt8> Take() { return std::move(fBytes); }
    size_t Position() const { return fBytes.size(); }

    /// Writes what BigEndianReader::Read reads. The width is always spelled out: `Write<UInt16>(count)`.
    template<typename T>
    BigEndianWriter& Write(std::type_identity_t<T> inValue)
    {
        if constexpr (std::is_same_v<T, Point>) {
            Write<SInt16>(inValue.v).template Write<SInt16>(inValue.h);
        } else if constexpr (std::is_same_v<T, Rect>) {
            Write<Point>({ inValue.top, inValue.left }).template Write<Point>({ inValue.bottom, inValue.right });
        } else if constexpr (std::is_same_v<T, RGBColor>) {
            for (const UInt16 component : { inValue.red, inValue.green, inValue.blue })
                Write<UInt16>(component);
        } else if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == sizeof(UInt32), UInt32, UInt64>;
            Write<Bits>(std::bit_cast<Bits>(inValue));
        } else {
            WriteZeros(sizeof(T));
            Patch<T>(fBytes.size() - sizeof(T), inValue);
        }
        return *this;
    }

    /// Overwrites an integer written earlier, such as a length that was not known then.
    template<typename T>
    void Patch(size_t inPosition, std::type_identity_t<T> inValue)
    {
        for (size_t i = 0; i < sizeof(T); ++i)
            fBytes.at(inPosition + i) = static_cast<UInt8>(static_cast<UInt64>(inValue) >> 8 * (sizeof(T) - 1 - i));
    }

    BigEndianWriter& WriteBytes(const void* inBytes, size_t inCount)
    {
        const auto* bytes = static_cast<const UInt8*>(inBytes);
        fBytes.insert(fBytes.end(), bytes, bytes + inCount);
        return *this;
    }

    BigEndianWriter& WriteZeros(size_t inCount)
    {
        fBytes.resize(fBytes.size() + inCount);
        return *this;
    }

    BigEndianWriter& WriteBytes(ByteSpan inBytes) { return WriteBytes(inBytes.data(), inBytes.size()); }
    BigEndianWriter& WriteCountedString(ConstStr255Param inString) { return WriteBytes(inString, inString[0] + 1u); }
    BigEndianWriter& Align(size_t inBoundary)
    {
        return WriteZeros((inBoundary - Position() % inBoundary) % inBoundary);
    }

private:
    std::vector<UInt8> fBytes;
};
