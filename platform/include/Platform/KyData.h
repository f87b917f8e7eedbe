// Byte buffers. A range that reaches outside the data is cut to it.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

PLEXA_EXPORT KyTypeID KyDataGetTypeID(void);
/// Data that holds a copy of the bytes.
PLEXA_EXPORT KyDataRef KyDataCreate(KyAllocatorRef inAllocator, const UInt8* inBytes, KyIndex inLength);
/// Data over the caller's bytes, which must outlive it; the deallocator frees them with it (kKyAllocatorNull: never).
PLEXA_EXPORT KyDataRef KyDataCreateWithBytesNoCopy(
    KyAllocatorRef inAllocator, const UInt8* inBytes, KyIndex inLength, KyAllocatorRef inBytesDeallocator);
/// Copies, and empty mutable data. The capacity is only a hint.
PLEXA_EXPORT KyMutableDataRef KyDataCreateMutable(KyAllocatorRef inAllocator, KyIndex inCapacity);
PLEXA_EXPORT KyMutableDataRef KyDataCreateMutableCopy(KyAllocatorRef inAllocator, KyIndex inCapacity, KyDataRef inData);
/// The number of bytes; 0 for NULL.
PLEXA_EXPORT KyIndex KyDataGetLength(KyDataRef inData);
/// The bytes, valid until the length changes.
PLEXA_EXPORT const UInt8* KyDataGetBytePtr(KyDataRef inData);
PLEXA_EXPORT UInt8* KyDataGetMutableBytePtr(KyMutableDataRef ioData);
/// Edit in place.
PLEXA_EXPORT void KyDataAppendBytes(KyMutableDataRef ioData, const UInt8* inBytes, KyIndex inLength);
PLEXA_EXPORT void KyDataReplaceBytes(KyMutableDataRef ioData, KyRange inRange, const UInt8* inBytes, KyIndex inLength);

PX_END_C
