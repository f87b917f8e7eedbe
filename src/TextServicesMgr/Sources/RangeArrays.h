// The range and offset arrays that inline-input requests carry, checked against the bytes that hold them.
#pragma once

#include <Platform/Base.h>

#include <span>

/// Whether a range array or an offset array holds no more entries than its bytes have room for.
bool IsWholeRangeArray(std::span<const UInt8> inBytes);
bool IsWholeOffsetArray(std::span<const UInt8> inBytes);
