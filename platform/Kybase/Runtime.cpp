// Reference counting, runtime types, and the operations that every object has.

#include "Kybase/Runtime.h"
#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <atomic>
#include <cstdio>
#include <forward_list>
#include <limits>
#include <mutex>

using namespace Kybase;

// Wraps each object in a header that holds its class record, count and flags, and serves the
// general calls through that record. KyRetain and KyRelease change the count; the release that
// takes it to zero runs the finalizer and frees the block. KyEqual, KyHash and KyCopyDescription
// use the class's own function where it has one and fall back on identity, address or class name.
// An object with kConstantFlag, such as kNull, passes through the counting untouched.
struct OpaqueKyNull : KyRuntimeBase {
    static constexpr const char* kName = "KyNull";
};

namespace {

constexpr OpaqueKyNull kNull { ConstantHeader<OpaqueKyNull>() };

KyRuntimeBase& Header(KyTypeRef inObject)
{
    return *static_cast<KyRuntimeBase*>(const_cast<void*>(inObject));
}

// A constant may lie in read-only static storage, so its count must not be written and its block
// must never reach std::free.
bool IsCounted(KyTypeRef inObject)
{
    return inObject != nullptr && (Header(inObject).runtimeFlags & kConstantFlag) == 0;
}

bool DropReference(KyRuntimeBase& ioObject)
{
    // Release ordering publishes this thread's writes to the object; acquire lets the thread that
    // drops the last reference see them all before it destroys.
    return std::atomic_ref(ioObject.runtimeCount).fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void Destroy(KyRuntimeBase& ioObject)
{
    const auto finalize = ioObject.runtimeClass->finalize;
    if (finalize != nullptr && (ioObject.runtimeFlags & kFinalizedFlag) == 0) {
        // The finalizer runs under a reference of its own, so whoever it calls may retain and release the object.
        ioObject.runtimeFlags |= kFinalizedFlag;
        std::atomic_ref(ioObject.runtimeCount).store(1, std::memory_order_relaxed);
        finalize(&ioObject);
        // If the finalizer left a reference behind, the object lives on. Its last release comes
        // here again, finds kFinalizedFlag set and goes straight to the free.
        if (!DropReference(ioObject))
            return;
    }
    std::free(&ioObject);
}

}

const KyNullRef kKyNull = &kNull;

KyTypeRef KyRetain(KyTypeRef inObject)
try {
    if (IsCounted(inObject))
        std::atomic_ref(Header(inObject).runtimeCount).fetch_add(1, std::memory_order_relaxed);
    return inObject;
}
PX_CATCH(nullptr)

void KyRelease(KyTypeRef inObject)
try {
    if (IsCounted(inObject) && DropReference(Header(inObject)))
        Destroy(Header(inObject));
}
PX_CATCH()

KyIndex KyGetRetainCount(KyTypeRef inObject)
try {
    if (IsCounted(inObject))
        return std::atomic_ref(Header(inObject).runtimeCount).load(std::memory_order_relaxed);
    return inObject != nullptr ? std::numeric_limits<SInt32>::max() : 0;
}
PX_CATCH(KyIndex {})

KyTypeID KyGetTypeID(KyTypeRef inObject)
try {
    return inObject != nullptr ? reinterpret_cast<KyTypeID>(Header(inObject).runtimeClass) : 0;
}
PX_CATCH(KyTypeID {})

Boolean KyEqual(KyTypeRef inLeft, KyTypeRef inRight)
try {
    if (inLeft == inRight)
        return true;
    if (inLeft == nullptr || inRight == nullptr)
        return false;
    const KyRuntimeClass* type = Header(inLeft).runtimeClass;
    // The types are compared first because an equal function casts both arguments to its own type.
    return type == Header(inRight).runtimeClass && type->equal != nullptr && type->equal(inLeft, inRight);
}
PX_CATCH(false)

KyHashCode KyHash(KyTypeRef inObject)
try {
    const auto hash = inObject != nullptr ? Header(inObject).runtimeClass->hash : nullptr;
    return hash != nullptr ? hash(inObject) : reinterpret_cast<KyHashCode>(inObject);
}
PX_CATCH(KyHashCode {})

KyStringRef KyCopyDescription(KyTypeRef inObject)
try {
    if (inObject == nullptr)
        return KYSTR("(null)");
    // A string describes itself by its text; OpaqueKyString has no Describe, so further down it
    // would show as a class name and address.
    if (KyGetTypeID(inObject) == KyStringGetTypeID())
        return KyStringCreateCopy(nullptr, static_cast<KyStringRef>(inObject));
    const KyRuntimeClass* type = Header(inObject).runtimeClass;
    if (const KyStringRef description = type->copyDebugDesc != nullptr ? type->copyDebugDesc(inObject) : nullptr)
        return description;
    return KyStringCreateWithFormat(nullptr, nullptr, KYSTR("<%s %p>"), type->className, inObject);
}
PX_CATCH(nullptr)

std::string Kybase::Describe(KyTypeRef inObject)
{
    return ToUTF8(Adopted(KyCopyDescription(inObject)));
}

void KyShow(KyTypeRef inObject)
try {
    std::fprintf(stderr, "%s\n", Describe(inObject).c_str());
}
PX_CATCH()

KyTypeID _KyRuntimeRegisterClass(const KyRuntimeClass* inClass)
try {
    static std::mutex sLock;
    static Immortal<std::forward_list<KyRuntimeClass>> sClasses;
    if (inClass == nullptr)
        return 0;
    const std::lock_guard lock(sLock);
    // The record is copied, so the caller's may go away. List nodes do not move, which keeps the
    // address usable as the identifier while other classes are added.
    return reinterpret_cast<KyTypeID>(&sClasses->emplace_front(*inClass));
}
PX_CATCH(KyTypeID {})

KyTypeRef _KyRuntimeCreateInstance(KyAllocatorRef, KyTypeID inType, KyIndex inExtraBytes, const char*)
try {
    const auto* type = reinterpret_cast<const KyRuntimeClass*>(inType);
    if (type == nullptr)
        return nullptr;
    // The extra bytes start as zero, and a negative count adds none. The block comes from the C
    // heap because Destroy gives it to std::free.
    auto* object = static_cast<KyRuntimeBase*>(std::calloc(1, sizeof(KyRuntimeBase) + ToSize(inExtraBytes)));
    if (object == nullptr)
        return nullptr;
    *object = { type, 1, 0 };
    if (type->init != nullptr)
        type->init(object);
    return object;
}
PX_CATCH(nullptr)
