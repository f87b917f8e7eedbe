// Collections: blocks of bytes keyed by a tag and an ID. Indexes count from 1, by tag and then by insertion.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef FourCharCode CollectionTag;

enum PX_TYPED(OSStatus) {
    collectionItemLockedErr = -5750,
    collectionItemNotFoundErr = -5751,
    collectionIndexRangeErr = -5752,
    collectionVersionErr = -5753
};

enum PX_TYPED(SInt32) {
    kCollectionNoAttributes = 0,
    kCollectionAllAttributes = -1,
    kCollectionUserAttributes = 0xFFFF,
    kCollectionPersistenceMask = 0x40000000,
    kCollectionLockMask = INT32_MIN,
    kCollectionDefaultAttributes = kCollectionPersistenceMask,
};

/// Makes an empty collection with one owner.
PLEXA_EXPORT Collection NewCollection(void);

/// Adds an owner and returns the same collection; DisposeCollection takes one away, and ignores null.
PLEXA_EXPORT Collection CloneCollection(Collection inCollection);
PLEXA_EXPORT void DisposeCollection(Collection inCollection);

/// Makes inTarget, or a new collection when that is null, an independent copy, and returns it.
PLEXA_EXPORT Collection CopyCollection(Collection inSource, Collection inTarget);

/// The attributes that new items get.
PLEXA_EXPORT void SetCollectionDefaultAttributes(Collection inCollection, SInt32 inMask, SInt32 inAttributes);

PLEXA_EXPORT SInt32 CountCollectionItems(Collection inCollection);

/// Adds a copy of the bytes (zeros for null data). An item with that key keeps its place and attributes and gets
/// the new bytes, unless it is locked (collectionItemLockedErr).
PLEXA_EXPORT OSErr AddCollectionItem(
    Collection inCollection, CollectionTag inTag, SInt32 inID, SInt32 inSize, const void* inData);

/// Copy out at most *ioSize bytes (all of them for a null ioSize) and store the item's true size. outData may be null.
PLEXA_EXPORT OSErr GetCollectionItem(
    Collection inCollection, CollectionTag inTag, SInt32 inID, SInt32* ioSize, void* outData);
PLEXA_EXPORT OSErr GetIndexedCollectionItem(Collection inCollection, SInt32 inIndex, SInt32* ioSize, void* outData);
PLEXA_EXPORT OSErr GetTaggedCollectionItem(
    Collection inCollection, CollectionTag inTag, SInt32 inWhich, SInt32* ioSize, void* outData);

/// Describe an item; every output may be null. A bad index gives collectionIndexRangeErr.
PLEXA_EXPORT OSErr GetCollectionItemInfo(Collection inCollection, CollectionTag inTag, SInt32 inID, SInt32* outIndex,
    SInt32* outSize, SInt32* outAttributes);
PLEXA_EXPORT OSErr GetIndexedCollectionItemInfo(Collection inCollection, SInt32 inIndex, CollectionTag* outTag,
    SInt32* outID, SInt32* outSize, SInt32* outAttributes);
PLEXA_EXPORT OSErr GetTaggedCollectionItemInfo(Collection inCollection, CollectionTag inTag, SInt32 inWhich,
    SInt32* outID, SInt32* outIndex, SInt32* outSize, SInt32* outAttributes);

/// Changes the attributes named by the mask.
PLEXA_EXPORT OSErr SetCollectionItemInfo(
    Collection inCollection, CollectionTag inTag, SInt32 inID, SInt32 inMask, SInt32 inAttributes);

/// Remove items, locked or not.
PLEXA_EXPORT OSErr RemoveCollectionItem(Collection inCollection, CollectionTag inTag, SInt32 inID);
PLEXA_EXPORT OSErr RemoveIndexedCollectionItem(Collection inCollection, SInt32 inIndex);
PLEXA_EXPORT void EmptyCollection(Collection inCollection);

/// Replaces the handle's contents by the persistent items. The items' bytes are stored as they are.
PLEXA_EXPORT OSErr FlattenCollectionToHdl(Collection inCollection, Handle ioFlattened);

/// Adds the flattened items; damaged data gives collectionVersionErr and adds nothing.
PLEXA_EXPORT OSErr UnflattenCollectionFromHdl(Collection inCollection, Handle inFlattened);

PX_END_C
