// Universally unique identifiers.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

typedef struct KyUUIDBytes {
    UInt8 bytes[16];
} KyUUIDBytes;

/// A new identifier of random bits, unlike any other; the caller releases it.
PLEXA_EXPORT KyUUIDRef KyUUIDCreate(KyAllocatorRef inAllocator);
/// Convert to and from the bytes, and the text of 32 hexadecimal digits in five groups (NULL when it is malformed).
PLEXA_EXPORT KyUUIDBytes KyUUIDGetUUIDBytes(KyUUIDRef inUUID);
PLEXA_EXPORT KyUUIDRef KyUUIDCreateFromString(KyAllocatorRef inAllocator, KyStringRef inText);
PLEXA_EXPORT KyStringRef KyUUIDCreateString(KyAllocatorRef inAllocator, KyUUIDRef inUUID);
/// An identifier that lives as long as the process.
PLEXA_EXPORT KyUUIDRef KyUUIDGetConstantUUIDWithBytes(KyAllocatorRef inAllocator, UInt8 in0, UInt8 in1, UInt8 in2,
    UInt8 in3, UInt8 in4, UInt8 in5, UInt8 in6, UInt8 in7, UInt8 in8, UInt8 in9, UInt8 in10, UInt8 in11, UInt8 in12,
    UInt8 in13, UInt8 in14, UInt8 in15);

PX_END_C
