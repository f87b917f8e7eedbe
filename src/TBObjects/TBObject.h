// Minimal counted objects, for records that are neither a PxObject nor a Kybase type.
#pragma once

#include <Platform/KyBase.h>

#include <atomic>

using TBObjectClassID = UInt32;
using TBObjectHashValue = uintptr_t;

/// The start of every instance. The count is atomic, so any thread may retain and release.
struct TBObjectBase {
    std::atomic<UInt32> refCount; ///< The references beyond the first.
    TBObjectClassID classID;
    UInt32 attributes;
    KyAllocatorRef allocator;
};

using TBObjectRef = TBObjectBase*;

/// A class lives as long as the process. It may leave out any procedure that it does not need.
struct TBObjectClass {
    const char* name;
    UInt32 size; ///< Of one instance, with its TBObjectBase.
    void (*init)(TBObjectRef inObject);
    TBObjectRef (*create_copy)(KyAllocatorRef inAllocator, TBObjectRef inObject, Boolean inMutable);
    Boolean (*is_equal)(TBObjectRef inObject1, TBObjectRef inObject2);
    TBObjectHashValue (*get_hash_value)(TBObjectRef inObject);
    KyStringRef (*copy_description)(TBObjectRef inObject);
    void (*destructor)(TBObjectRef inObject);
    void (*assert)(TBObjectRef inObject);
    /// Of one instance, when it must be more than the heap's: the instance then has whole cache lines to itself.
    UInt32 alignment = 0;
};

/// Each class is registered once.
TBObjectClassID RegisterTBObjectClass(const TBObjectClass* inClass);

/// A new instance that the class has initialized, or null. Here and below a null allocator is the default one.
TBObjectRef TBObjectAllocate(KyAllocatorRef inAllocator, TBObjectClassID inClassID, bool inMutable);
TBObjectRef TBObjectRetain(TBObjectRef inObject);
void TBObjectRelease(TBObjectRef inObject);

TBObjectRef TBObjectCreateCopy(KyAllocatorRef inAllocator, TBObjectRef inObject);
TBObjectRef TBObjectCreateMutableCopy(KyAllocatorRef inAllocator, TBObjectRef inObject);

bool TBObjectIsEqual(TBObjectRef inObject1, TBObjectRef inObject2);
TBObjectHashValue TBObjectGetHashValue(TBObjectRef inObject);
KyStringRef TBObjectCopyDescription(TBObjectRef inObject);
KyStringRef TBObjectCopyClassIDDescription(TBObjectClassID inClassID);

TBObjectClassID TBObjectGetClassID(TBObjectRef inObject);
KyAllocatorRef TBObjectGetAllocator(TBObjectRef inObject);
bool TBObjectIsMutable(TBObjectRef inObject);

/// The references beyond the first.
UInt32 TBObjectGetRetainCount(TBObjectRef inObject);
