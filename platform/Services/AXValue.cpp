// The object that wraps a point, a size, a rectangle or a range.

#include <Platform/AXElement.h>
#include <Platform/AXValue.h>
#include <Platform/DwGeometry.h>

#include "Support/CallGuard.h"
#include "Support/RuntimeType.h"
#include <algorithm>
#include <cstring>

// Boxes one of a few plain structures as a runtime object by copying its bytes in and out. SizeOf
// is the single list of supported types: AXValueCreate refuses what it gives no size for, and both
// copies take their length from it. A value is not changed after its creation, and it can be read
// back only under the type it was made with.
struct __AXValue {
    KyRuntimeBase base;
    AXValueType type;
    // Sized for the largest supported structures; a new type in SizeOf must fit in here, or the
    // copy in AXValueCreate would run past the end.
    UInt8 bytes[std::max(sizeof(DwRect), sizeof(KyRange))];
};

namespace {

size_t SizeOf(AXValueType inType)
{
    switch (inType) {
    case kAXValueDwPointType: return sizeof(DwPoint);
    case kAXValueDwSizeType: return sizeof(DwSize);
    case kAXValueDwRectType: return sizeof(DwRect);
    case kAXValueKyRangeType: return sizeof(KyRange);
    case kAXValueAXErrorType: return sizeof(AXError);
    default: return 0;
    }
}

Boolean AreEqual(KyTypeRef inLeft, KyTypeRef inRight)
{
    const auto left = static_cast<AXValueRef>(inLeft);
    const auto right = static_cast<AXValueRef>(inRight);
    // Compares the whole array as raw bytes, including the tail that a small structure such as a
    // point does not fill.
    return left->type == right->type && std::ranges::equal(left->bytes, right->bytes);
}

// Hashing by type alone keeps equal values on equal hashes; all the points in a set share one hash
// and are told apart by AreEqual.
constexpr KyRuntimeClass kValueClass {
    .className = "AXValue",
    .equal = AreEqual,
    .hash = [](KyTypeRef inValue) -> KyHashCode { return static_cast<AXValueRef>(inValue)->type; },
};

}

KyTypeID AXValueGetTypeID()
try {
    static RuntimeType sType(kValueClass);
    return sType.ID();
}
PX_CATCH(KyTypeID {})

AXValueRef AXValueCreate(AXValueType inType, const void* inValue)
try {
    if (SizeOf(inType) == 0 || inValue == nullptr)
        return nullptr;
    auto* value = static_cast<__AXValue*>(const_cast<void*>(
        _KyRuntimeCreateInstance(nullptr, AXValueGetTypeID(), sizeof(__AXValue) - sizeof(KyRuntimeBase), nullptr)));
    if (value == nullptr)
        return nullptr;
    value->type = inType;
    std::memcpy(value->bytes, inValue, SizeOf(inType));
    return value;
}
PX_CATCH(nullptr)

AXValueType AXValueGetType(AXValueRef inValue)
try {
    return KyGetTypeID(inValue) == AXValueGetTypeID() ? inValue->type : kAXValueIllegalType;
}
PX_CATCH(AXValueType {})

Boolean AXValueGetValue(AXValueRef inValue, AXValueType inType, void* outValue)
try {
    // AXValueGetType answers kAXValueIllegalType for a foreign object, so a request for that very
    // type would otherwise match and report success.
    if (inType == kAXValueIllegalType || AXValueGetType(inValue) != inType)
        return false;
    std::memcpy(outValue, inValue->bytes, SizeOf(inType));
    return true;
}
PX_CATCH(false)
