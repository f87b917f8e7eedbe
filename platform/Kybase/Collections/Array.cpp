// Arrays.

#include "Kybase/Collections/CallBacks.h"
#include "Support/CallGuard.h"

#include <Platform/KyArray.h>

#include <span>
#include <vector>

using namespace Kybase;

using Values = std::span<const void* const>;

struct OpaqueKyArray : KyRuntimeBase {
    static constexpr const char* kName = "KyArray";

    OpaqueKyArray(const CallBacks& inCallBacks, Values inValues)
        : fCallBacks(inCallBacks)
        , fValues(RetainAll(inValues))
    {
    }

    ~OpaqueKyArray() { ReleaseAll(std::exchange(fValues, {})); }

    std::vector<const void*> RetainAll(Values inValues) const
    {
        std::vector<const void*> values(inValues.begin(), inValues.end());
        for (const void*& value : values)
            value = fCallBacks.Retain(value);
        return values;
    }

    void ReleaseAll(Values inValues) const
    {
        for (const void* value : inValues)
            fCallBacks.Release(value);
    }

    /// Room for more values comes before their retains, so that running out of memory leaves the array and the values
    /// as they were.
    void MakeRoom(size_t inMore)
    {
        if (fValues.size() + inMore > fValues.capacity())
            fValues.reserve(std::max(fValues.capacity() * 2, fValues.size() + inMore));
    }

    bool Equals(const OpaqueKyArray& inOther) const
    {
        const auto equal = [this](
                               const void* inLeft, const void* inRight) { return fCallBacks.Equal(inLeft, inRight); };
        return fCallBacks.ComparesLike(inOther.fCallBacks) && std::ranges::equal(fValues, inOther.fValues, equal);
    }

    KyHashCode Hash() const { return fValues.size(); }

    std::string Describe() const
    {
        std::string text;
        for (const void* value : fValues)
            text += (text.empty() ? "" : ", ") + fCallBacks.Describe(value);
        return '(' + text + ')';
    }

    const CallBacks fCallBacks;
    std::vector<const void*> fValues;
};

namespace {

KyRange ClampedTo(KyArrayRef inArray, KyRange inRange)
{
    return Clamped(inRange, KyArrayGetCount(inArray));
}

Values ValuesIn(KyArrayRef inArray, KyRange inRange)
{
    const KyRange range = ClampedTo(inArray, inRange);
    return inArray != nullptr ? Values(inArray->fValues).subspan(range.location, range.length) : Values();
}

bool HasIndex(KyArrayRef inArray, KyIndex inIndex)
{
    return inIndex >= 0 && inIndex < KyArrayGetCount(inArray);
}

}

const KyArrayCallBacks kKyTypeArrayCallBacks = kObjectValueCallBacks;

KyTypeID KyArrayGetTypeID()
try {
    return TypeIDOf<OpaqueKyArray>();
}
PX_CATCH(KyTypeID {})

KyArrayRef KyArrayCreate(
    KyAllocatorRef, const void* const* inValues, KyIndex inCount, const KyArrayCallBacks* inCallBacks)
try {
    return New<OpaqueKyArray>(inCallBacks, Values(inValues, ToSize(inCount)));
}
PX_CATCH(nullptr)

KyMutableArrayRef KyArrayCreateMutable(KyAllocatorRef, KyIndex, const KyArrayCallBacks* inCallBacks)
try {
    return New<OpaqueKyArray>(inCallBacks, Values());
}
PX_CATCH(nullptr)

KyArrayRef KyArrayCreateCopy(KyAllocatorRef inAllocator, KyArrayRef inArray)
try {
    return KyArrayCreateMutableCopy(inAllocator, 0, inArray);
}
PX_CATCH(nullptr)

KyMutableArrayRef KyArrayCreateMutableCopy(KyAllocatorRef, KyIndex, KyArrayRef inArray)
try {
    return inArray != nullptr ? New<OpaqueKyArray>(inArray->fCallBacks, inArray->fValues) : nullptr;
}
PX_CATCH(nullptr)

KyIndex KyArrayGetCount(KyArrayRef inArray)
try {
    return inArray != nullptr ? inArray->fValues.size() : 0;
}
PX_CATCH(KyIndex {})

const void* KyArrayGetValueAtIndex(KyArrayRef inArray, KyIndex inIndex)
try {
    return HasIndex(inArray, inIndex) ? inArray->fValues[inIndex] : nullptr;
}
PX_CATCH(nullptr)

void KyArrayGetValues(KyArrayRef inArray, KyRange inRange, const void** outValues)
try {
    std::ranges::copy(ValuesIn(inArray, inRange), outValues);
}
PX_CATCH()

Boolean KyArrayContainsValue(KyArrayRef inArray, KyRange inRange, const void* inValue)
try {
    return KyArrayGetFirstIndexOfValue(inArray, inRange, inValue) != kKyNotFound;
}
PX_CATCH(false)

KyIndex KyArrayGetFirstIndexOfValue(KyArrayRef inArray, KyRange inRange, const void* inValue)
try {
    const KyRange range = ClampedTo(inArray, inRange);
    for (KyIndex index = range.location; index < range.location + range.length; ++index) {
        if (inArray->fCallBacks.Equal(inValue, inArray->fValues[index]))
            return index;
    }
    return kKyNotFound;
}
PX_CATCH(KyIndex {})

void KyArrayAppendValue(KyMutableArrayRef ioArray, const void* inValue)
try {
    if (ioArray == nullptr)
        return;
    ioArray->MakeRoom(1);
    ioArray->fValues.push_back(ioArray->fCallBacks.Retain(inValue));
}
PX_CATCH()

void KyArrayAppendArray(KyMutableArrayRef ioArray, KyArrayRef inOther, KyRange inRange)
try {
    const Values values = ValuesIn(inOther, inRange);
    KyArrayReplaceValues(ioArray, { KyArrayGetCount(ioArray), 0 }, values.data(), values.size());
}
PX_CATCH()

void KyArrayInsertValueAtIndex(KyMutableArrayRef ioArray, KyIndex inIndex, const void* inValue)
try {
    if (ioArray == nullptr || inIndex < 0 || inIndex > KyArrayGetCount(ioArray))
        return;
    ioArray->MakeRoom(1);
    const void* value = ioArray->fCallBacks.Retain(inValue);
    ioArray->fValues.insert(ioArray->fValues.begin() + inIndex, value);
}
PX_CATCH()

void KyArrayRemoveValueAtIndex(KyMutableArrayRef ioArray, KyIndex inIndex)
try {
    if (!HasIndex(ioArray, inIndex))
        return;
    const void* value = ioArray->fValues[inIndex];
    ioArray->fValues.erase(ioArray->fValues.begin() + inIndex);
    ioArray->fCallBacks.Release(value);
}
PX_CATCH()

void KyArrayReplaceValues(KyMutableArrayRef ioArray, KyRange inRange, const void* const* inValues, KyIndex inCount)
try {
    const auto array = Retained(ioArray);
    if (!array)
        return;
    const KyRange range = ClampedTo(array, inRange);
    // The values are copied before the array grows, as they may be its own.
    const size_t count = ToSize(inCount);
    std::vector<const void*> added(inValues, inValues + count);
    const Values replaced = ValuesIn(array, range);
    const std::vector<const void*> removed(replaced.begin(), replaced.end());
    if (count > removed.size())
        array->MakeRoom(count - removed.size());
    for (const void*& value : added)
        value = array->fCallBacks.Retain(value);
    const auto first = array->fValues.begin() + range.location;
    array->fValues.insert(array->fValues.erase(first, first + range.length), added.begin(), added.end());
    array->ReleaseAll(removed);
}
PX_CATCH()
