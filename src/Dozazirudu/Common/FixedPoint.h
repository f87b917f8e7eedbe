// The 16.16 fixed point in which the text engine measures: a value of whole pixels and back.
#pragma once

#include <Platform/Base.h>

#include <algorithm>
#include <cstdint>

constexpr int kFixedShift = 16;
constexpr Fixed kFixedOne = Fixed { 1 } << kFixedShift;

/// The whole pixels of a value, rounded down.
constexpr SInt16 WholePixels(Fixed inValue)
{
    return static_cast<SInt16>(inValue >> kFixedShift);
}

/// A count of pixels that a fixed value can hold.
constexpr Fixed ToFixed(SInt32 inPixels)
{
    return static_cast<Fixed>(inPixels * kFixedOne);
}

/// A count of pixels, or a difference of fixed values, held to what a fixed value can hold.
constexpr Fixed ClampedFixed(SInt64 inValue)
{
    return static_cast<Fixed>(std::clamp<SInt64>(inValue, INT32_MIN, INT32_MAX));
}

/// A count of pixels as a fixed value; one past what it can hold is held at the largest or the smallest.
constexpr Fixed PixelsToFixed(SInt32 inPixels)
{
    return ClampedFixed(SInt64 { inPixels } * kFixedOne);
}
