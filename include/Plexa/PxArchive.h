// Keyed archives, which objects encode themselves into and are made again from. They are released with KyRelease.
#pragma once

#include <Platform/KyNumber.h>
#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    pxArchiveTypeMismatchErr = -6780,     ///< An encoding call on a decoding archive, or the reverse.
    pxArchiveKeyNotAvailableErr = -6781,  ///< No value under the key, or none that can be read as asked.
    pxArchiveEncodingCompleteErr = -6782, ///< The encoded data has been taken.
};

enum PX_TYPED(OptionBits) {
    /// An object with custom archive data is made as the superclass which that data names, and keeps the data.
    kPxArchiveDecodeSuperclassForUnregisteredObjects = 1,
};

/// The Kybase type of archives.
PLEXA_EXPORT KyTypeID PxArchiveGetTypeID(void);

/// Makes an archive to write into, which the caller releases.
PLEXA_EXPORT OSStatus PxArchiveCreateForEncoding(PxArchiveRef* outEncoder);

/// Writes a Boolean under a key.
PLEXA_EXPORT OSStatus PxArchiveEncodeBoolean(PxArchiveRef inEncoder, KyStringRef inKey, Boolean inBoolean);

/// Writes a number of the given type under a key.
PLEXA_EXPORT OSStatus PxArchiveEncodeNumber(
    PxArchiveRef inEncoder, KyStringRef inKey, KyNumberType inNumberType, const void* inNumberValue);

/// Writes a PxObjectRef, a property-list value or a collection of either under a key. An object that is named twice
/// is written once. The result is the first failure among the value's objects.
PLEXA_EXPORT OSStatus PxArchiveEncodeKyType(PxArchiveRef inEncoder, KyStringRef inKey, KyTypeRef inKyType);

/// Ends the encoding and gives its data, which the caller releases.
PLEXA_EXPORT OSStatus PxArchiveCopyEncodedData(PxArchiveRef inEncoder, KyDataRef* outData);

/// Makes an archive that reads encoded data. The caller releases it.
PLEXA_EXPORT OSStatus PxArchiveCreateForDecoding(KyDataRef inData, OptionBits inOptions, PxArchiveRef* outDecoder);

/// Reads the Boolean under a key. On failure nothing is stored.
PLEXA_EXPORT OSStatus PxArchiveDecodeBoolean(PxArchiveRef inDecoder, KyStringRef inKey, Boolean* outBoolean);

/// Reads the number under a key as the given type. On failure nothing is stored.
PLEXA_EXPORT OSStatus PxArchiveDecodeNumber(
    PxArchiveRef inDecoder, KyStringRef inKey, KyNumberType inNumberType, void* outNumberValue);

/// Reads the value under a key, making the objects in it. The caller releases it.
PLEXA_EXPORT OSStatus PxArchiveCopyDecodedKyType(PxArchiveRef inDecoder, KyStringRef inKey, KyTypeRef* outKyType);

PX_END_C
