// The typed-data registry, and the procedures of the types that the library knows itself.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/DwImage.h>
#include <Platform/Icons.h>
#include <Plexa/Events.h>
#include <Plexa/International.h>
#include <Plexa/Private/PxObjectPrivate.h>
#include <Plexa/Private/PxTypePrivate.h>

#include <cstring>
#include <map>

namespace {

// Maps type codes to records of procedures, and applies those procedures to values passed as a
// type, a size and a pointer to bytes. A call checks its arguments, looks up the record in the one
// shared table and runs the matching procedure. Where a record has none, retain, release and copy
// succeed without doing anything, and a description is null. Clients add and remove records, and
// the library's own types join at the first lookup that misses.
constexpr OSType kCountedTypes[] = { typeKyTypeRef, typeKyStringRef, typeKyMutableStringRef, typeKyArrayRef,
    typeKyMutableArrayRef, typeKyDictionaryRef, typeKyMutableDictionaryRef, typeAccessibleObjectRef, typeIconRef,
    typeDwImageRef, typePxObjectRef, typeMenuElementRef, typeControlRef, typeWindowRef, typeMenuRef, typeEventRef };
// These hold no reference, so they get a description procedure only.
constexpr OSType kPlainTypes[] = { typeBoolean, typeChar, typeUInt8, typeUInt16, typeSInt16, typeUInt32 };

/// A value's bytes need not be aligned. Those that are missing read as zeros.
template<typename T>
T ValueAt(const void* inData, UInt32 inSize)
{
    T value {};
    // A short value is not read in part: 2 bytes read as a UInt32 give 0, whatever they hold. Of a
    // longer one, the first sizeof(T) bytes count.
    if (inSize >= sizeof(T))
        std::memcpy(&value, inData, sizeof(T));
    return value;
}

OSStatus StandardRefCount(Boolean inRetain, OSType inType, UInt32 inSize, const void* inData, void*)
{
    // inData points to the reference and is not the reference itself. A null reference is a valid
    // value with nothing to count.
    void* const reference = ValueAt<void*>(inData, inSize);
    if (reference == nullptr)
        return noErr;

    // The last parameter serves only to name the type that the void pointer is cast to, since each
    // pair of procedures takes its own.
    const auto count = [&]<typename Reference>(auto inRetainProc, auto inReleaseProc, Reference) {
        if (inRetain)
            inRetainProc(static_cast<Reference>(reference));
        else
            inReleaseProc(static_cast<Reference>(reference));
    };
    switch (inType) {
    case typeIconRef: count(AcquireIconRef, ReleaseIconRef, IconRef {}); break;
    case typeDwImageRef: count(DwImageRetain, DwImageRelease, DwImageRef {}); break;
    case typeEventRef: count(RetainEvent, ReleaseEvent, EventRef {}); break;
    // Every other counted type goes through KyRetain and KyRelease, including objects, controls,
    // menus and windows.
    default: count(KyRetain, KyRelease, KyTypeRef {}); break;
    }
    return noErr;
}

OSStatus StandardCopy(Boolean inDeep, OSType inType, UInt32 inSize, void* ioData, void* inRefCon)
{
    // A shallow copy keeps the same bytes and adds a reference to what they point to. A deep one
    // is refused before anything is counted.
    return inDeep ? memFullErr : StandardRefCount(true, inType, inSize, ioData, inRefCon);
}

Ref<KyStringRef> DescribeValue(OSType inType, UInt32 inSize, const void* inData)
{
    // Serves as the null test for strings and as the number printed for icons, images and events.
    // For a type smaller than a pointer it is 0 and not used.
    const auto address = ValueAt<uintptr_t>(inData, inSize);
    switch (inType) {
    case typeMenuElementRef:
    case typePxObjectRef:
    case typeControlRef:
    case typeMenuRef:
    case typeWindowRef: return Adopted(_PxObjectCopyDescription(ValueAt<PxObjectRef>(inData, inSize)));
    case typeKyStringRef:
        return Adopted(address != 0 ? KyStringCreateCopy(nullptr, ValueAt<KyStringRef>(inData, inSize)) : nullptr);
    // The constants are not the caller's to give away, so they are retained, while the results of
    // Copy and Create calls are adopted. Either way the Ref owns one reference.
    case typeBoolean: return Retained(ValueAt<Boolean>(inData, inSize) ? KYSTR("true") : KYSTR("false"));
    // Takes all the bytes as text, so a value of 5 bytes is described by all five and not just the
    // first.
    case typeChar: return MakeString({ static_cast<const char*>(inData), inSize }, GetApplicationTextEncoding());
    case typeUInt8: return FormatString(KYSTR("%u"), ValueAt<UInt8>(inData, inSize));
    case typeUInt16: return FormatString(KYSTR("%u"), ValueAt<UInt16>(inData, inSize));
    case typeSInt16: return FormatString(KYSTR("%d"), ValueAt<SInt16>(inData, inSize));
    // Padded to eight digits: 255 becomes 0x000000FF.
    case typeUInt32: return FormatString(KYSTR("0x%08X"), ValueAt<UInt32>(inData, inSize));
    case typeIconRef: return FormatString(KYSTR("IconRef %08lX"), address);
    case typeDwImageRef: return FormatString(KYSTR("DwImageRef %08lX"), address);
    case typeEventRef: return FormatString(KYSTR("EventRef %08lX"), address);
    // Arrays, dictionaries, mutable strings and the other types not named above have no
    // description.
    default: return nullptr;
    }
}

KyStringRef StandardCopyDescription(OSType inType, UInt32 inSize, const void* inData, void*)
{
    // The caller receives the reference and has to release it.
    return DescribeValue(inType, inSize, inData).Leak();
}

class TypeManager {
public:
    static TypeManager& Shared()
    {
        static Immortal<TypeManager> sShared;
        return *sShared;
    }

    OSStatus SetCallbacks(OSType inType, const PxTypeCallBacks& inCallbacks)
    {
        // emplace leaves an existing record as it was, so the first registration of a type wins.
        if (!fTypes.emplace(inType, inCallbacks).second)
            return pxTypeAlreadyRegisteredErr;
        return noErr;
    }

    OSStatus RemoveCallbacks(OSType inType, const PxTypeCallBacks& inCallbacks)
    {
        const auto found = fTypes.find(inType);
        // A type can be removed only with the same three procedures that it was registered with.
        // The refcon is not compared.
        if (found == fTypes.end() || found->second.refcount != inCallbacks.refcount
            || found->second.copy != inCallbacks.copy || found->second.copyDescription != inCallbacks.copyDescription)
            return pxTypeNotRegisteredErr;
        fTypes.erase(found);
        return noErr;
    }

    /// For a type that is not registered, a record without procedures.
    PxTypeCallBacks FindCallbacks(OSType inType)
    {
        // Marked only once all are in: a table that memory ran short for is completed at the next lookup.
        if (!fTypes.contains(inType) && !fHasBuiltInTypes) {
            AddBuiltInTypes();
            fHasBuiltInTypes = true;
        }
        const auto found = fTypes.find(inType);
        // Returned by value, so a procedure that registers or removes types cannot pull the record
        // from under its caller.
        return found != fTypes.end() ? found->second : PxTypeCallBacks {};
    }

private:
    // A type that a client has registered by now stays the client's.
    void AddBuiltInTypes()
    {
        // The status is ignored on purpose: pxTypeAlreadyRegisteredErr is how a client's type is
        // passed over, and how a second run skips what the first one added.
        for (const OSType type : kCountedTypes)
            SetCallbacks(type,
                { .refcount = StandardRefCount, .copy = StandardCopy, .copyDescription = StandardCopyDescription });
        for (const OSType type : kPlainTypes)
            SetCallbacks(type, { .copyDescription = StandardCopyDescription });
    }

    std::map<OSType, PxTypeCallBacks> fTypes;
    // Once set, a miss no longer fills the table, so a built-in type that was unregistered after
    // that does not come back.
    bool fHasBuiltInTypes = false;
};

bool CheckValue(const char* inCall, OSType inType, UInt32 inSize, const void* inData)
{
    // Joins the call and the reason: "CreateCopy" and "_InvalidSize" give
    // "exception_PxTypeCreateCopy_InvalidSize".
    const auto label = [&](const char* inReason) { return std::string("exception_PxType") + inCall + inReason; };
    PX_REQUIRE(inType != 0, label("_InvalidType").c_str(), false);
    PX_REQUIRE(inSize != 0, label("_InvalidSize").c_str(), false);
    PX_REQUIRE(inData != NULL, label("_InvalidData").c_str(), false);
    return true;
}

OSStatus CountValue(const char* inCall, bool inRetain, OSType inType, UInt32 inSize, const void* inData)
{
    if (!CheckValue(inCall, inType, inSize, inData))
        return paramErr;
    const PxTypeCallBacks type = TypeManager::Shared().FindCallbacks(inType);
    // An unregistered type has an empty record, so counting it succeeds and changes nothing.
    return type.refcount != nullptr ? type.refcount(inRetain, inType, inSize, inData, type.refcon) : noErr;
}

OSStatus CopyValue(bool inDeep, OSType inType, UInt32 inSize, void* ioData)
{
    if (!CheckValue("CreateCopy", inType, inSize, ioData))
        return paramErr;
    const PxTypeCallBacks type = TypeManager::Shared().FindCallbacks(inType);
    // The copy is made in place: the procedure gets the caller's bytes and may replace them.
    return type.copy != nullptr ? type.copy(inDeep, inType, inSize, ioData, type.refcon) : noErr;
}

}

OSStatus _PxTypeRegister(ItemCount inCount, const OSType* inDataTypes, const PxTypeCallBacks* inCallbacks)
try {
    PX_REQUIRE(inCount > 0, "exception_PxTypeRegister_NoTypes", paramErr);
    PX_REQUIRE(inDataTypes != NULL, "exception_PxTypeRegister_InvalidType", paramErr);
    PX_REQUIRE(inCallbacks != NULL, "exception_PxTypeRegister_InvalidCallbacks", paramErr);
    PX_REQUIRE(inCallbacks->version == 0, "exception_PxTypeRegister_InvalidCallbackVersion", paramErr);
    // Runs from the last type to the first and stops at the first error. For types A, B and C with
    // B already taken, C is registered, B gives the error and A is not tried.
    while (inCount-- > 0) {
        PX_REQUIRE_AS(inDataTypes[inCount] != 0, "inDataTypes[ inCount ] != 0", nullptr, paramErr);
        PX_PROPAGATE(TypeManager::Shared().SetCallbacks(inDataTypes[inCount], *inCallbacks));
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxTypeUnregister(ItemCount inCount, const OSType* inDataTypes, const PxTypeCallBacks* inCallbacks)
try {
    PX_REQUIRE(inCount > 0, "exception_PxTypeUnregister_NoTypes", paramErr);
    PX_REQUIRE_AS(inDataTypes != nullptr, "inDataTypes != 0", "exception_PxTypeUnregister_InvalidType", paramErr);
    PX_REQUIRE(inCallbacks != NULL, "exception_PxTypeUnregister_InvalidCallbacks", paramErr);
    PX_REQUIRE(inCallbacks->version == 0, "exception_PxTypeUnregister_InvalidCallbackVersion", paramErr);
    // Also runs backwards. The types removed before an error stay removed.
    while (inCount-- > 0)
        PX_PROPAGATE(TypeManager::Shared().RemoveCallbacks(inDataTypes[inCount], *inCallbacks));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxTypeRetain(OSType inType, UInt32 inSize, const void* inData)
try {
    return CountValue("Retain", true, inType, inSize, inData);
}
PX_CATCH(memFullErr)

OSStatus _PxTypeRelease(OSType inType, UInt32 inSize, const void* inData)
try {
    return CountValue("Release", false, inType, inSize, inData);
}
PX_CATCH(memFullErr)

OSStatus _PxTypeCreateCopy(OSType inType, UInt32 inSize, void* inData)
try {
    return CopyValue(false, inType, inSize, inData);
}
PX_CATCH(memFullErr)

OSStatus _PxTypeCreateDeepCopy(OSType inType, UInt32 inSize, void* inData)
try {
    return CopyValue(true, inType, inSize, inData);
}
PX_CATCH(memFullErr)

KyStringRef _PxTypeCopyDescription(OSType inType, UInt32 inSize, const void* inData)
try {
    if (!CheckValue("CopyDescription", inType, inSize, inData))
        return nullptr;
    const PxTypeCallBacks type = TypeManager::Shared().FindCallbacks(inType);
    // The reference comes from the type's own procedure and passes to the caller unchanged.
    return type.copyDescription != nullptr ? type.copyDescription(inType, inSize, inData, type.refcon) : nullptr;
}
PX_CATCH(nullptr)
