// Reference-counted objects and checked pointers.

#include "DataBrowser/Core/SmartPointers.h"

#include "Support/Report.h"

inline constexpr UInt32 kMaxRefCount = 0xFFFFFFFF;

ReferenceCountedObject::~ReferenceCountedObject()
{
    PX_CHECK(refCount == 0);
}

bool ReferenceCountedObject::Retain()
{
    if (refCount == kMaxRefCount)
        return false;
    ++refCount;
    return true;
}

void ReferenceCountedObject::Release()
{
    // A release that no holder owes is reported and changes nothing: counted down, the count would wrap to its
    // greatest value and keep the object for good.
    if (!PX_CHECK(refCount > 0))
        return;
    if (--refCount == 0)
        delete this;
}

const void* RetainReferenceCountedObject(KyAllocatorRef, const void* inValue)
{
    if (PX_CHECK(inValue != NULL))
        PX_CHECK_AS(const_cast<ReferenceCountedObject*>(static_cast<const ReferenceCountedObject*>(inValue))->Retain(),
            "((ReferenceCountedObject*)value)->Retain()");
    return inValue;
}

void ReleaseReferenceCountedObject(KyAllocatorRef, const void* inValue)
{
    if (PX_CHECK(inValue != NULL))
        const_cast<ReferenceCountedObject*>(static_cast<const ReferenceCountedObject*>(inValue))->Release();
}

void _NonOwningSharedPtr::ReportNull()
{
    PX_CHECK_MESSAGE(false, "fPtr != NULL", "Nil pointer dereferenced");
}
