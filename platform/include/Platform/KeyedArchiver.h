// The keyed archiver: property-list values and a client's objects, stored under keys. Each object has keys of its own.
#pragma once

#include <Platform/Base.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

typedef struct OpaqueBzKeyedArchiver* BzKeyedArchiverRef;
typedef struct OpaqueBzKeyedUnarchiver* BzKeyedUnarchiverRef;

enum PX_TYPED(OSStatus) {
    kBzArchiveKeyNotFoundErr = -6790,
    kBzArchiveCorruptErr = -6791,
    kBzArchiveUnsupportedValueErr = -6792
};

/// Called once for each value, alone or inside an array or dictionary, that is not of a property-list type. It writes
/// the object's keys with BzKeyedArchiverEncode, or answers false for a value that is none of the client's objects.
typedef Boolean (*BzEncodeObjectProcPtr)(KyTypeRef inObject, void* inInfo);

/// Makes an archiver that appends to the data when it is finished; the caller disposes of it.
PLEXA_EXPORT BzKeyedArchiverRef BzKeyedArchiverCreate(
    KyMutableDataRef ioData, BzEncodeObjectProcPtr inEncodeObject, void* inInfo);
PLEXA_EXPORT void BzKeyedArchiverDispose(BzKeyedArchiverRef inArchiver);

/// Stores a value under a key of the object being encoded, or of the archive itself, in place of an earlier one.
/// An object that is met again is stored once.
PLEXA_EXPORT OSStatus BzKeyedArchiverEncode(BzKeyedArchiverRef inArchiver, KyStringRef inKey, KyTypeRef inValue);
PLEXA_EXPORT void BzKeyedArchiverFinish(BzKeyedArchiverRef inArchiver);

typedef struct BzObjectDecoder {
    /// Makes an empty object, whose reference the unarchiver keeps until it is disposed of.
    KyTypeRef (*allocate)(void* inInfo);

    /// Fills the object from its keys, with BzKeyedUnarchiverCopyValue. After false the object is dropped, the
    /// value that holds it gives kBzArchiveCorruptErr, and it is tried afresh when it is next asked for.
    Boolean (*initialize)(KyTypeRef inObject, void* inInfo);
    void* info;
} BzObjectDecoder;

/// Makes an unarchiver, which the caller disposes of; null when the data is damaged.
PLEXA_EXPORT BzKeyedUnarchiverRef BzKeyedUnarchiverCreate(KyDataRef inData, const BzObjectDecoder* inDecoder);
PLEXA_EXPORT void BzKeyedUnarchiverDispose(BzKeyedUnarchiverRef inUnarchiver);

/// The value under a key of the object being decoded, or of the archive itself; the caller releases it.
PLEXA_EXPORT OSStatus BzKeyedUnarchiverCopyValue(
    BzKeyedUnarchiverRef inUnarchiver, KyStringRef inKey, KyTypeRef* outValue);

PX_END_C
