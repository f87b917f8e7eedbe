// Conversions between numbers that a plain cast would leave undefined or dependent on byte order.
#pragma once

#include <Platform/Base.h>

#include <algorithm>
#include <concepts>
#include <limits>
#include <ranges>
#include <type_traits>

/// Truncates toward zero and saturates; NaN gives the minimum.
constexpr SInt32 ToSInt32(double inValue)
{
    using Limits = std::numeric_limits<SInt32>;
    if (!(inValue > Limits::min()))
        return Limits::min();
    return inValue < Limits::max() ? static_cast<SInt32>(inValue) : Limits::max();
}

/// The one way from floating point to a 16-bit coordinate: the low half of ToSInt32.
constexpr SInt16 ToCoordinate(double inValue)
{
    return static_cast<SInt16>(ToSInt32(inValue));
}

constexpr SInt16 HighHalf(UInt32 inWord)
{
    return static_cast<SInt16>(inWord >> 16);
}

constexpr SInt16 LowHalf(UInt32 inWord)
{
    return static_cast<SInt16>(inWord);
}

constexpr UInt32 PackHalves(SInt32 inHigh, SInt32 inLow)
{
    return static_cast<UInt32>(inHigh) << 16 | static_cast<UInt16>(inLow);
}

/// A point in a word has `v` in the high half.
constexpr UInt32 PackPoint(Point inPoint)
{
    return PackHalves(inPoint.v, inPoint.h);
}

constexpr Point UnpackPoint(UInt32 inWord)
{
    return { HighHalf(inWord), LowHalf(inWord) };
}

constexpr bool operator==(Point inLeft, Point inRight)
{
    return PackPoint(inLeft) == PackPoint(inRight);
}

/// The numbers from first to last, both included, as a narrow index type: `for (const SInt16 index : Through<SInt16>(1,
/// count))`. The walk counts in a wider type, so that a last number at the type's largest ends it rather than wrapping;
/// a last number beyond the largest is taken as the largest.
template<std::integral T>
constexpr auto Through(SInt64 inFirst, SInt64 inLast)
{
    const SInt64 last = std::min<SInt64>(inLast, std::numeric_limits<T>::max());
    return std::views::iota(inFirst, std::max(inFirst, last + 1))
        | std::views::transform([](SInt64 inValue) { return static_cast<T>(inValue); });
}

/// Sets or clears the bits of a mask.
template<typename T>
constexpr void SetBits(T& ioBits, std::type_identity_t<T> inMask, bool inOn)
{
    ioBits = static_cast<T>(inOn ? ioBits | inMask : ioBits & ~inMask);
}

/// Stores into an out parameter that the caller may have left null.
template<typename T>
constexpr void StoreIfWanted(T* outValue, const std::type_identity_t<T>& inValue)
{
    if (outValue != nullptr)
        *outValue = inValue;
}

/// The reference -1, which several calls take as a marker.
template<typename Pointer>
Pointer AllOnes()
{
    return reinterpret_cast<Pointer>(~uintptr_t { 0 });
}

/// A four-character code as a C string, high byte first: `FourCharText(code).chars`.
struct FourCharText {
    constexpr explicit FourCharText(FourCharCode inCode)
        : chars { char(inCode >> 24), char(inCode >> 16), char(inCode >> 8), char(inCode), '\0' }
    {
    }

    char chars[5];
};
