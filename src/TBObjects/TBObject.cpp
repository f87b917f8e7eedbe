// The class table and the instances of the minimal object runtime.

#include "TBObjects/TBObject.h"

#include "Support/CacheLine.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"

#include <Plexa/International.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Keeps a table of registered classes and routes calls on an object to the procedures of its
// class. A class ID is an index into that table, so a class has to be registered before its first
// instance is allocated. An instance starts with one reference and holds its allocator until the
// last release has run the destructor and freed the memory.
constexpr UInt32 kTBObjectIsMutable = 1;

/// Guards the table, as an event queue may be made on any thread.
std::mutex sClassesLock;

std::vector<const TBObjectClass*>& Classes()
{
    static Immortal<std::vector<const TBObjectClass*>> sClasses;
    return *sClasses;
}

const TBObjectClass& ClassOf(TBObjectClassID inClassID)
{
    // Held for the lookup only. The class procedures run unlocked, so they may allocate or release
    // other objects, which takes this lock again. The result outlives the lock because the table
    // stores pointers, and growing it does not move the classes.
    const std::lock_guard lock(sClassesLock);
    return *Classes()[inClassID];
}

KyAllocatorRef OrDefault(KyAllocatorRef inAllocator)
{
    return inAllocator != nullptr ? inAllocator : KyAllocatorGetDefault();
}

TBObjectRef CopyByClass(KyAllocatorRef inAllocator, TBObjectRef inObject, bool inMutable)
{
    const auto copy = ClassOf(inObject->classID).create_copy;
    return copy != nullptr ? copy(OrDefault(inAllocator), inObject, inMutable) : nullptr;
}

// The allocators take from the C heap, or give nothing: aligned memory of the heap is freed as any other.
void* AllocateInstance(KyAllocatorRef inAllocator, const TBObjectClass& inClass)
{
    // With a limit of 16, an alignment of 0 or 16 takes this path and 64 takes the other. The null
    // allocator has to stay here, or it would hand out memory.
    if (inClass.alignment <= alignof(std::max_align_t) || inAllocator == kKyAllocatorNull)
        return KyAllocatorAllocate(inAllocator, inClass.size, 0);
    return AllocateAligned(inClass.size, inClass.alignment);
}

}

TBObjectClassID RegisterTBObjectClass(const TBObjectClass* inClass)
{
    const std::lock_guard lock(sClassesLock);
    Classes().push_back(inClass);
    return static_cast<TBObjectClassID>(Classes().size() - 1);
}

TBObjectRef TBObjectAllocate(KyAllocatorRef inAllocator, TBObjectClassID inClassID, bool inMutable)
{
    const TBObjectClass& objectClass = ClassOf(inClassID);
    // If the memory cannot be had, this reference is dropped on return; otherwise Leak passes it
    // to the object.
    auto allocator = Retained(OrDefault(inAllocator));
    void* const memory = AllocateInstance(allocator, objectClass);
    if (memory == nullptr)
        return nullptr;

    // Cleared before init runs, so a class needs to set only its nonzero fields.
    std::memset(memory, 0, objectClass.size);
    const auto object =
        new (memory) TBObjectBase { 0, inClassID, inMutable ? kTBObjectIsMutable : 0, allocator.Leak() };
    if (objectClass.init != nullptr)
        objectClass.init(object);
    return object;
}

TBObjectRef TBObjectRetain(TBObjectRef inObject)
{
    ++inObject->refCount;
    return inObject;
}

void TBObjectRelease(TBObjectRef inObject)
{
    // Tests the count before the decrement. With two references it goes from 1 to 0 and the object
    // stays; the next release finds 0 and goes on.
    if (inObject->refCount-- != 0)
        return;

    // The decrement wrapped the count to 0xFFFFFFFF. Back at 0, a retain and release inside the
    // destructor go to 1 and 0 and return early; from the wrapped value they would destroy the
    // object twice.
    inObject->refCount = 0;
    // Taken out of the object first, as the allocator must outlast the memory that it frees.
    const auto allocator = Adopted(inObject->allocator);
    if (const auto destructor = ClassOf(inObject->classID).destructor)
        destructor(inObject);
    KyAllocatorDeallocate(allocator, inObject);
}

TBObjectRef TBObjectCreateCopy(KyAllocatorRef inAllocator, TBObjectRef inObject)
{
    // Only an immutable object of the same allocator can be shared in place of a copy.
    if (!TBObjectIsMutable(inObject) && inObject->allocator == OrDefault(inAllocator))
        return TBObjectRetain(inObject);
    return CopyByClass(inAllocator, inObject, false);
}

TBObjectRef TBObjectCreateMutableCopy(KyAllocatorRef inAllocator, TBObjectRef inObject)
{
    return CopyByClass(inAllocator, inObject, true);
}

bool TBObjectIsEqual(TBObjectRef inObject1, TBObjectRef inObject2)
{
    if (inObject1 == inObject2)
        return true;
    const auto isEqual = ClassOf(inObject1->classID).is_equal;
    return inObject1->classID == inObject2->classID && isEqual != nullptr && isEqual(inObject1, inObject2);
}

TBObjectHashValue TBObjectGetHashValue(TBObjectRef inObject)
{
    const auto hash = ClassOf(inObject->classID).get_hash_value;
    // The address suits a class without is_equal, whose instances equal only themselves.
    return hash != nullptr ? hash(inObject) : reinterpret_cast<TBObjectHashValue>(inObject);
}

KyStringRef TBObjectCopyDescription(TBObjectRef inObject)
{
    const auto describe = ClassOf(inObject->classID).copy_description;
    return describe != nullptr ? describe(inObject) : nullptr;
}

KyStringRef TBObjectCopyClassIDDescription(TBObjectClassID inClassID)
{
    return MakeString(ClassOf(inClassID).name, GetApplicationTextEncoding()).Leak();
}

TBObjectClassID TBObjectGetClassID(TBObjectRef inObject)
{
    return inObject->classID;
}

KyAllocatorRef TBObjectGetAllocator(TBObjectRef inObject)
{
    return inObject->allocator;
}

bool TBObjectIsMutable(TBObjectRef inObject)
{
    return (inObject->attributes & kTBObjectIsMutable) != 0;
}

UInt32 TBObjectGetRetainCount(TBObjectRef inObject)
{
    return inObject->refCount;
}
