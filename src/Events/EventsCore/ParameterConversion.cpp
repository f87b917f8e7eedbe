// The conversions between the types of event parameters.

#include "Events/EventsCore/ParameterConversion.h"

#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/AXElement.h>
#include <Platform/AXValue.h>
#include <Platform/OvDescriptors.h>

namespace {

/// The stored bytes as a T, provided that they have that type and size.
template<typename T>
std::optional<T> StoredAs(const StoredValue& inValue, EventParamType inType = ParamTypeOf<T>::value)
{
    // The size has to match as well as the type, since a shorter value would make the copy read
    // past its end. An empty result lets the callers try another source type.
    if (inValue.type != inType || inValue.size != sizeof(T))
        return std::nullopt;
    T value;
    // The bytes are copied out because the data pointer is untyped and promises no alignment for a
    // T.
    std::memcpy(&value, inValue.data, sizeof(value));
    return value;
}

std::optional<KyTypeRef> AsObject(const StoredValue& inValue)
{
    // Passing the value's own type makes the type test inside StoredAs pass, so a string or menu
    // reference is read as a plain object reference. Only the size is still checked.
    return IsKyDataType(inValue.type) ? StoredAs<KyTypeRef>(inValue, inValue.type) : std::nullopt;
}

KyTypeRef ObjectOrNull(const StoredValue& inValue)
{
    // A value that is no object and a stored null reference look the same from here on: both give
    // null.
    return AsObject(inValue).value_or(nullptr);
}

// T has to be the structure that inType names, because AXValueGetValue writes through an untyped
// pointer. The callers below keep the two paired.
template<typename T>
std::optional<T> AccessibilityValue(const StoredValue& inValue, AXValueType inType)
{
    const auto object = static_cast<AXValueRef>(ObjectOrNull(inValue));
    // Null is ruled out first, so AXValueGetType is only asked about an actual object.
    if (object == nullptr || AXValueGetType(object) != inType)
        return std::nullopt;
    T value {};
    PX_CHECK(AXValueGetValue(object, inType, &value));
    return value;
}

// The forms are tried from the exact one outward: a stored PxPoint is returned as it is, a Point
// is widened, and only then is the value looked at as an accessibility object.
std::optional<PxPoint> AsPxPoint(const StoredValue& inValue)
{
    if (const auto point = StoredAs<PxPoint>(inValue))
        return point;
    if (const auto point = StoredAs<Point>(inValue))
        return ToPxPoint(*point);
    return AccessibilityValue<PxPoint>(inValue, kAXValueDwPointType);
}

std::optional<PxRect> AsPxRect(const StoredValue& inValue)
{
    if (const auto rect = StoredAs<PxRect>(inValue))
        return rect;
    if (const auto rect = StoredAs<Rect>(inValue))
        return ToPxRect(*rect);
    return AccessibilityValue<PxRect>(inValue, kAXValueDwRectType);
}

std::optional<Point> AsSkPoint(const StoredValue& inValue)
{
    const auto point = AsPxPoint(inValue);
    return point ? std::optional(ToSkPoint(*point)) : std::nullopt;
}

// The origin and the size are truncated separately; nothing is rounded outward.
std::optional<Rect> AsSkRect(const StoredValue& inValue)
{
    const auto rect = AsPxRect(inValue);
    if (!rect)
        return std::nullopt;
    const Point origin = ToSkPoint(rect->origin);
    // With an origin of (10.6, 20.6) and a size of 5.6 by 5.6 the edges are 10, 20, 15 and 25: the
    // right edge is 10 + 5, not 16.2 cut to 16.
    return MakeRect(
        origin.h, origin.v, origin.h + ToCoordinate(rect->size.width), origin.v + ToCoordinate(rect->size.height));
}

std::optional<Boolean> AsBoolean(KyTypeRef inObject)
{
    // A true boolean object is asked first; any other object counts as a number, where zero is
    // false and everything else true.
    if (const auto boolean = KyCast<KyBooleanRef>(inObject))
        return KyBooleanGetValue(boolean);
    const auto number = NumberValue<SInt16>(inObject);
    return number ? std::optional<Boolean>(*number != 0) : std::nullopt;
}

std::optional<KyTypeRef> AsAccessibleObject(const StoredValue& inValue)
{
    // This reads only the one parameter type that ParamTypeOf gives for KyTypeRef, where AsObject
    // takes every object type. The type ID then decides whether the object is an accessibility
    // element.
    const KyTypeRef object = StoredAs<KyTypeRef>(inValue).value_or(nullptr);
    return object != nullptr && KyGetTypeID(object) == AXUIElementGetTypeID() ? std::optional(object) : std::nullopt;
}

bool WriteUnicodeText(KyStringRef inString, const ParameterOutput& inOutput)
{
    if (inString == nullptr)
        return false;
    const KyIndex length = KyStringGetLength(inString);
    // The whole length is reported in bytes before anything is copied, so a call with no buffer
    // learns how much room to bring.
    inOutput.Describe(typeUnicodeText, static_cast<UInt32>(length * sizeof(UniChar)));
    if (inOutput.buffer != nullptr) {
        // Only whole characters are copied, and no terminator is added: a 7-byte buffer takes 3
        // characters of a 5-character string, while the reported size stays 10.
        const KyRange fitting { 0, std::min<KyIndex>(length, inOutput.bufferSize / sizeof(UniChar)) };
        KyStringGetCharacters(inString, fitting, static_cast<UniChar*>(inOutput.buffer));
    }
    return true;
}

// False means that nothing was written, and ConvertParameter then turns to Coerce.
bool PerformPxConversion(const StoredValue& inValue, EventParamType inDesiredType, const ParameterOutput& inOutput)
{
    // Writes only when there is a value, under the desired type and not the stored one.
    const auto write = [&]<typename T>(const std::optional<T>& inConverted) {
        if (inConverted)
            inOutput.Write({ inDesiredType, sizeof(T), &*inConverted });
        return inConverted.has_value();
    };
    const KyTypeRef object = ObjectOrNull(inValue);

    switch (inDesiredType) {
    case typeSkPoint: return write(AsSkPoint(inValue));
    case typePxPoint: return write(AsPxPoint(inValue));
    case typePxSize: return write(AccessibilityValue<PxSize>(inValue, kAXValueDwSizeType));
    case typeSkRectangle: return write(AsSkRect(inValue));
    case typePxRect: return write(AsPxRect(inValue));
    case typeSInt16: return write(NumberValue<SInt16>(object));
    case typeSInt32: return write(NumberValue<SInt32>(object));
    // Going through 64 bits keeps numbers above 2147483647, which a signed 32-bit read could not
    // hold. The narrowing keeps the low 32 bits, so -1 comes out as 4294967295.
    case typeUInt32: return write(std::optional<UInt32>(NumberValue<SInt64>(object)));
    case typeSInt64: return write(NumberValue<SInt64>(object));
    case typeFloat32: return write(NumberValue<Float32>(object));
    case typeFloat64: return write(NumberValue<Float64>(object));
    case typeBoolean: return write(AsBoolean(object));
    // The reference is copied out as bytes, with no retain here.
    case typeKyTypeRef: return write(AsObject(inValue));
    case typeAccessibleObjectRef: return write(AsAccessibleObject(inValue));
    case typeUnicodeText: return WriteUnicodeText(KyCast<KyStringRef>(object), inOutput);
    default: return false;
    }
}

// The inter-application library's coercions are part of the process: no scripting library has to be loaded first.
OSStatus Coerce(const StoredValue& inValue, EventParamType inDesiredType, const ParameterOutput& inOutput)
{
    OvDesc result { typeNull, nullptr };
    const auto descriptor = StoredAs<OvDesc>(inValue, typeOvDescriptor);
    // A stored descriptor is coerced as the descriptor it is; any other value goes in as raw bytes
    // with its type.
    PX_PROPAGATE(descriptor
            ? OvCoerceDesc(&*descriptor, inDesiredType, &result)
            : OvCoercePtr(inValue.type, inValue.data, static_cast<Size>(inValue.size), inDesiredType, &result));
    // From here on both ways out, the size query and the copy, dispose of the result.
    const ScopeExit dispose([&] { OvDisposeDesc(&result); });

    const auto size = static_cast<UInt32>(OvGetDescDataSize(&result));
    // The type reported is the one the coercion produced, read from the result itself.
    inOutput.Describe(result.descriptorType, size);
    if (inOutput.buffer == nullptr)
        return noErr;
    // A 12-byte result and an 8-byte buffer give 8 bytes copied and 12 reported.
    return OvGetDescData(&result, inOutput.buffer, static_cast<Size>(std::min(size, inOutput.bufferSize)));
}

}

bool IsKyDataType(EventParamType inType)
{
    // AsObject relies on this list: a type missing here is never read as an object, so none of the
    // conversions from objects apply to it.
    switch (inType) {
    case typeKyTypeRef:
    case typeKyStringRef:
    case typeKyMutableStringRef:
    case typeKyArrayRef:
    case typeKyMutableArrayRef:
    case typeKyDictionaryRef:
    case typeKyMutableDictionaryRef:
    case typeDwImageRef:
    case typeMenuRef:
    case typePxShapeRef:
    case typeAccessibleObjectRef: return true;
    default: return false;
    }
}

OSStatus ConvertParameter(const StoredValue& inValue, EventParamType inDesiredType, const ParameterOutput& inOutput)
{
    return PerformPxConversion(inValue, inDesiredType, inOutput) ? noErr : Coerce(inValue, inDesiredType, inOutput);
}
