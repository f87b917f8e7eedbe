// Numbers and Booleans.

#include "Kybase/Runtime.h"
#include "Support/CallGuard.h"

#include <Platform/KyNumber.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Kybase;

namespace {

/// Holds every 64-bit integer and every double exactly.
using Wide = long double;
// Stops the build where long double has too few digits, as where it is a plain double with 53: an
// unsigned 64-bit integer needs 64.
static_assert(std::numeric_limits<Wide>::digits >= std::numeric_limits<UInt64>::digits);

// Calls a function with a zero of the C type that a number type names, and the type that such a number is held as.
// False for an unknown type.
template<typename Function>
bool WithType(KyNumberType inType, Function inFunction)
{
    // Names for the same C type share a case and are stored under one of them, so a number made as
    // kKyNumberIntType later reports kKyNumberSInt32Type.
    switch (inType) {
    case kKyNumberSInt8Type:
    case kKyNumberCharType: return inFunction(SInt8 {}, kKyNumberSInt8Type);
    case kKyNumberSInt16Type:
    case kKyNumberShortType: return inFunction(SInt16 {}, kKyNumberSInt16Type);
    case kKyNumberSInt32Type:
    case kKyNumberIntType: return inFunction(SInt32 {}, kKyNumberSInt32Type);
    case kKyNumberSInt64Type:
    case kKyNumberLongLongType: return inFunction(SInt64 {}, kKyNumberSInt64Type);
    case kKyNumberLongType:
    case kKyNumberKyIndexType: return inFunction(KyIndex {}, kKyNumberSInt64Type);
    case kKyNumberFloat32Type:
    case kKyNumberFloatType: return inFunction(Float32 {}, kKyNumberFloat32Type);
    case kKyNumberFloat64Type:
    case kKyNumberDoubleType: return inFunction(Float64 {}, kKyNumberFloat64Type);
    default: return false;
    }
}

// An integer is first clamped to the signed 64-bit range and only then cut to T, since converting
// a floating value that does not fit is undefined. 3.7 gives 3, 300 as SInt8 keeps its low byte
// and gives 44, and NaN gives 0.
template<typename T>
T Narrowed(Wide inValue)
{
    using Limits = std::numeric_limits<SInt64>;
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(inValue);
    else
        return std::isnan(inValue)
            ? 0
            : static_cast<T>(static_cast<SInt64>(std::clamp<Wide>(inValue, Limits::min(), Limits::max())));
}

// NaN compares unequal even to itself, so it is ordered by whether each side is a number. Two NaNs
// then come out equal, which lets a stored NaN equal itself.
KyComparisonResult Compare(Wide inLeft, Wide inRight)
{
    if (std::isnan(inLeft) || std::isnan(inRight))
        return Order(!std::isnan(inLeft), !std::isnan(inRight));
    return Order(inLeft, inRight);
}

}

struct OpaqueKyNumber : KyRuntimeBase {
    static constexpr const char* kName = "KyNumber";

    OpaqueKyNumber(Wide inValue, KyNumberType inType)
        : fValue(inValue)
        , fType(inType)
    {
    }

    bool Equals(const OpaqueKyNumber& inOther) const { return Compare(fValue, inOther.fValue) == kKyCompareEqualTo; }
    // Equal values give equal hashes, though rounding to double may give two different large
    // integers the same one. NaN needs a fixed value because Equals treats NaNs as equal whatever
    // their bits.
    KyHashCode Hash() const { return std::isnan(fValue) ? 0 : std::hash<double>()(fValue); }

    /// The shortest text that reads back as the same number.
    std::string Describe() const
    {
        char text[32];
        char* end = text;
        // The text is made in the stored type, as the shortest form depends on it: 0.1 held as
        // Float32 prints "0.1", but its value taken as a double would print "0.10000000149011612".
        WithType(fType, [&]<typename T>(T, KyNumberType) {
            end = std::to_chars(text, std::end(text), Narrowed<T>(fValue)).ptr;
            return true;
        });
        return { text, end };
    }

    const Wide fValue;
    const KyNumberType fType;
};

struct OpaqueKyBoolean : KyRuntimeBase {
    static constexpr const char* kName = "KyBoolean";

    std::string Describe() const { return this == kKyBooleanTrue ? "true" : "false"; }
};

namespace {

// There is one object for each truth value, and its address is the value: KyBooleanGetValue and
// Describe compare pointers, so no further KyBoolean may be made.
constexpr OpaqueKyBoolean kTrue { ConstantHeader<OpaqueKyBoolean>() };
constexpr OpaqueKyBoolean kFalse { ConstantHeader<OpaqueKyBoolean>() };

}

const KyBooleanRef kKyBooleanTrue = &kTrue;
const KyBooleanRef kKyBooleanFalse = &kFalse;

KyTypeID KyBooleanGetTypeID()
try {
    return TypeIDOf<OpaqueKyBoolean>();
}
PX_CATCH(KyTypeID {})

Boolean KyBooleanGetValue(KyBooleanRef inBoolean)
{
    return inBoolean == &kTrue;
}

KyTypeID KyNumberGetTypeID()
try {
    return TypeIDOf<OpaqueKyNumber>();
}
PX_CATCH(KyTypeID {})

KyNumberRef KyNumberCreate(KyAllocatorRef, KyNumberType inType, const void* inValue)
try {
    if (inValue == nullptr)
        return nullptr;
    KyNumberRef number = nullptr;
    // The zero passed in sets how many bytes are read from the caller, and memcpy asks no
    // alignment of them. An unknown type does not run the function, so the answer stays null.
    WithType(inType, [&](auto value, KyNumberType inStoredType) {
        std::memcpy(&value, inValue, sizeof(value));
        number = New<OpaqueKyNumber>(value, inStoredType);
        return true;
    });
    return number;
}
PX_CATCH(nullptr)

Boolean KyNumberGetValue(KyNumberRef inNumber, KyNumberType inType, void* outValue)
try {
    if (KyGetTypeID(inNumber) != KyNumberGetTypeID() || outValue == nullptr)
        return false;
    return WithType(inType, [&]<typename T>(T, KyNumberType) {
        // The output is written even when the value does not fit, and the answer then tells of the
        // loss: 3.7 read as SInt32 stores 3 and answers false. An unknown type writes nothing.
        const T value = Narrowed<T>(inNumber->fValue);
        std::memcpy(outValue, &value, sizeof(value));
        return Compare(value, inNumber->fValue) == kKyCompareEqualTo;
    });
}
PX_CATCH(false)

KyNumberType KyNumberGetType(KyNumberRef inNumber)
{
    return inNumber->fType;
}

Boolean KyNumberIsFloatType(KyNumberRef inNumber)
{
    // Two types are enough, because WithType stores kKyNumberFloatType and kKyNumberDoubleType
    // under these.
    return inNumber->fType == kKyNumberFloat32Type || inNumber->fType == kKyNumberFloat64Type;
}
