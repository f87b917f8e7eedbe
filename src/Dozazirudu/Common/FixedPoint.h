// The 16.16 fixed point in which the text engine measures: a value of whole pixels and back.
#pragma once

#include <Platform/Base.h>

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
