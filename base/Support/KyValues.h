// Kybase values from C++: checked casts, numbers, strings, and loops over collections.
#pragma once

#include "Support/ByteStream.h"
#include "Support/Ref.h"

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyDate.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

template<typename Reference>
constexpr auto kTypeIDGetter = nullptr;
template<>
inline constexpr auto kTypeIDGetter<KyStringRef> = KyStringGetTypeID;
template<>
inline constexpr auto kTypeIDGetter<KyArrayRef> = KyArrayGetTypeID;
template<>
inline constexpr auto kTypeIDGetter<KyDictionaryRef> = KyDictionaryGetTypeID;
template<>
inline constexpr auto kTypeIDGetter<KyDataRef> = KyDataGetTypeID;
template<>
inline constexpr auto kTypeIDGetter<KyNumberRef> = KyNumberGetTypeID;
template<>
inline constexpr auto kTypeIDGetter<KyBooleanRef> = KyBooleanGetTypeID;
template<>
inline constexpr auto kTypeIDGetter<KyDateRef> = KyDateGetTypeID;

/// The value if it is of the type, else null: `KyCast<KyStringRef>(value)`.
template<typename Reference>
Reference KyCast(KyTypeRef inValue)
{
    return KyGetTypeID(inValue) == kTypeIDGetter<Reference>() ? static_cast<Reference>(inValue) : nullptr;
}

/// Takes over the result of a Copy call if it is of the type, and releases it if not.
template<typename Reference>
Ref<Reference> AdoptedAs(KyTypeRef inValue)
{
    return Retained(KyCast<Reference>(Adopted(inValue)));
}

/// The borrowed value under a key if it is of the type. The dictionary may be null.
template<typename Reference>
Reference DictionaryValue(KyDictionaryRef inDictionary, KyTypeRef inKey)
{
    return inDictionary != nullptr ? KyCast<Reference>(KyDictionaryGetValue(inDictionary, inKey)) : nullptr;
}

/// Whether a call failed for want of memory, or because the object library had none to make an object.
constexpr bool RanShort(OSStatus inStatus)
{
    return inStatus == memFullErr || inStatus == kybaseUnknownErr;
}

/// Sets a pair and answers whether the dictionary now holds it: one that cannot grow drops the pair without a word.
/// memFullErr for a pair dropped, and for a null dictionary, which memory was too short to make.
inline OSStatus StoreValue(KyMutableDictionaryRef ioDictionary, const void* inKey, const void* inValue)
{
    KyDictionarySetValue(ioDictionary, inKey, inValue);
    const void* stored = nullptr;
    return KyDictionaryGetValueIfPresent(ioDictionary, inKey, &stored) && stored == inValue ? noErr : memFullErr;
}

/// The number type of a signed integer or a floating-point type.
template<typename T>
constexpr KyNumberType NumberTypeOf()
{
    static_assert(std::is_signed_v<T>);
    if (std::is_floating_point_v<T>)
        return sizeof(T) == sizeof(Float32) ? kKyNumberFloat32Type : kKyNumberFloat64Type;
    switch (sizeof(T)) {
    case sizeof(SInt8): return kKyNumberSInt8Type;
    case sizeof(SInt16): return kKyNumberSInt16Type;
    case sizeof(SInt32): return kKyNumberSInt32Type;
    default: return kKyNumberSInt64Type;
    }
}

template<typename T>
Ref<KyNumberRef> MakeNumber(T inValue)
{
    return Adopted(KyNumberCreate(nullptr, NumberTypeOf<T>(), &inValue));
}

/// The value of a number, converted as well as it can be; nothing for what is not a number.
template<typename T>
std::optional<T> NumberValue(KyTypeRef inValue)
{
    const KyNumberRef number = KyCast<KyNumberRef>(inValue);
    if (number == nullptr)
        return std::nullopt;
    T value {};
    KyNumberGetValue(number, NumberTypeOf<T>(), &value);
    return value;
}

inline KyBooleanRef BooleanObject(bool inValue)
{
    return inValue ? kKyBooleanTrue : kKyBooleanFalse;
}

Ref<KyStringRef> MakeString(std::string_view inText, KyStringEncoding inEncoding = kKyStringEncodingUTF8);

/// What the encoding cannot hold becomes a question mark. A null string is empty, and so is any string in an encoding
/// that the platform lacks. Throws std::bad_alloc when memory is too short to convert it whole.
std::string ToStdString(KyStringRef inString, KyStringEncoding inEncoding = kKyStringEncodingUTF8);

/// The string, or its start when it is longer than that many units: cut before the composed character that would
/// pass them.
Ref<KyStringRef> CopyLeadingPart(KyStringRef inString, KyIndex inMostUnits);

template<typename... Arguments>
Ref<KyStringRef> FormatString(KyStringRef inFormat, Arguments... inArguments)
{
    static_assert((std::is_scalar_v<Arguments> && ...), "Pass a Ref through Get");
    return Adopted(KyStringCreateWithFormat(nullptr, nullptr, inFormat, inArguments...));
}

inline bool IsNullOrEmpty(KyStringRef inString)
{
    return inString == nullptr || KyStringGetLength(inString) == 0;
}

inline KyRange WholeRange(KyStringRef inString)
{
    return { 0, KyStringGetLength(inString) };
}

inline KyRange WholeRange(KyArrayRef inArray)
{
    return { 0, KyArrayGetCount(inArray) };
}

inline Ref<KyDataRef> MakeData(const void* inBytes, size_t inSize)
{
    return Adopted(KyDataCreate(nullptr, static_cast<const UInt8*>(inBytes), static_cast<KyIndex>(inSize)));
}

inline ByteSpan BytesOfData(KyDataRef inData)
{
    return { KyDataGetBytePtr(inData), static_cast<size_t>(KyDataGetLength(inData)) };
}

/// Empty collections that retain Kybase objects.
Ref<KyMutableArrayRef> MakeMutableArray();
Ref<KyMutableDictionaryRef> MakeMutableDictionary();

/// Appends the value and answers whether the array grew: appending answers nothing itself, and an array without room
/// for the value keeps its count.
bool AppendValue(KyMutableArrayRef ioArray, KyTypeRef inValue);

/// For code that unwinds when memory runs out: a null value, which memory could not make, or one that the collection
/// did not take throws, so that nothing is handed on short of it. The key may be a number, null among them.
void StoreOrThrow(KyMutableDictionaryRef ioDictionary, KyTypeRef inKey, KyTypeRef inValue);
void AppendOrThrow(KyMutableArrayRef ioArray, KyTypeRef inValue);

/// The borrowed contents of a collection, which may be null, as they are now.
std::vector<KyTypeRef> ValuesOfArray(KyArrayRef inArray);
std::vector<KyTypeRef> KeysOfDictionary(KyDictionaryRef inDictionary);
