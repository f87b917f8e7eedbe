// Numbers and the two Boolean objects.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

typedef KyIndex KyNumberType;
enum PX_TYPED(KyNumberType) {
    kKyNumberSInt8Type = 1,
    kKyNumberSInt16Type = 2,
    kKyNumberSInt32Type = 3,
    kKyNumberSInt64Type = 4,
    kKyNumberFloat32Type = 5,
    kKyNumberFloat64Type = 6,
    kKyNumberCharType = 7,
    kKyNumberShortType = 8,
    kKyNumberIntType = 9,
    /// C's own long, which is as wide as a pointer.
    kKyNumberLongType = 10,
    kKyNumberLongLongType = 11,
    kKyNumberFloatType = 12,
    kKyNumberDoubleType = 13,
    kKyNumberKyIndexType = 14,
    kKyNumberMaxType = 14,
};

PLEXA_EXPORT KyTypeID KyNumberGetTypeID(void);
/// A number read from inValue; NULL for an unknown type.
PLEXA_EXPORT KyNumberRef KyNumberCreate(KyAllocatorRef inAllocator, KyNumberType inType, const void* inValue);
/// Writes the number as inType even when that loses something (integers wrap, fractions are cut), and returns whether
/// it was exact.
PLEXA_EXPORT Boolean KyNumberGetValue(KyNumberRef inNumber, KyNumberType inType, void* outValue);
/// How the number is held: one of the first six types.
PLEXA_EXPORT KyNumberType KyNumberGetType(KyNumberRef inNumber);
PLEXA_EXPORT Boolean KyNumberIsFloatType(KyNumberRef inNumber);

PLEXA_EXPORT extern const KyBooleanRef kKyBooleanTrue;
PLEXA_EXPORT extern const KyBooleanRef kKyBooleanFalse;
PLEXA_EXPORT KyTypeID KyBooleanGetTypeID(void);
/// Whether the object is kKyBooleanTrue.
PLEXA_EXPORT Boolean KyBooleanGetValue(KyBooleanRef inBoolean);

PX_END_C
