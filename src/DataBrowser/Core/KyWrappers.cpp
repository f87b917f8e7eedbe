/*
 * Boxes numbers and booleans into platform objects, stores them in a mutable array or dictionary,
 * and unboxes them again with a type check. A typed setter makes the object first and then hands
 * it to the untyped setter of the same class, so a failed creation leaves the container as it was.
 * A typed getter goes the other way: it fetches the lent object, compares its type, and answers
 * false when the object is missing or of another kind. Array positions are signed 32-bit, and the
 * methods differ in whether they refuse an index out of range or clamp it.
 */
#include "DataBrowser/Core/KyWrappers.h"

#include "Support/KyValues.h"
#include "Support/Report.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

constexpr SInt32 kMaxIndex = std::numeric_limits<SInt32>::max();

/// The number's value in the type and whether that was exact; false for what is not a number.
bool NumberIn(KyTypeRef inValue, KyNumberType inType, void* outValue)
{
    const KyNumberRef number = KyCast<KyNumberRef>(inValue);
    return number != nullptr && KyNumberGetValue(number, inType, outValue);
}

/// The object that a wrapper owns; a wrapper without one would take every value in silence and hold none of them.
template<typename Object>
Ref<Object> Made(Ref<Object> inObject)
{
    // The constructors call this in their initialiser lists, so the throw ends construction before
    // a method could meet a null object.
    if (inObject == nullptr)
        throw std::bad_alloc();
    return inObject;
}

} // namespace

// The bytes are copied rather than borrowed, so that a key never outlives the caller's buffer.
TKyKey::TKyKey(const char* inKey, KyStringEncoding inEncoding)
    : _kykey(Made(Adopted(KyStringCreateWithCString(nullptr, inKey, inEncoding))))
{
}

// Arrays

TKyArray::TKyArray(KyArrayRef inArray)
    : _array(Made(inArray != nullptr ? Adopted(KyArrayCreateMutableCopy(nullptr, 0, inArray)) : MakeMutableArray()))
{
}

SInt32 TKyArray::NumElements() const
{
    return static_cast<SInt32>(KyArrayGetCount(_array));
}

bool TKyArray::GetData(SInt32 inIndex, KyTypeRef* outElement) const
{
    PX_REQUIRE(outElement != nullptr, nullptr, false);
    if (inIndex < 0 || inIndex >= NumElements())
        return false;
    *outElement = KyArrayGetValueAtIndex(_array, inIndex);
    // A null element is reported but still answered with true: the result says that the index was
    // in range, not that the element can be used.
    PX_CHECK(*outElement != nullptr);
    return true;
}

void TKyArray::SetData(SInt32 inIndex, KyTypeRef inElement)
{
    PX_REQUIRE(inElement != nullptr, nullptr);
    PX_REQUIRE(inIndex >= 0 && inIndex <= NumElements(), nullptr);
    // The index just past the end appends: with 3 elements, index 3 makes a fourth, while index 4
    // is refused above.
    if (inIndex == NumElements()) {
        KyArrayAppendValue(_array, inElement);
        return;
    }
    KyArrayReplaceValues(_array, KyRange { inIndex, 1 }, &inElement, 1);
}

void TKyArray::InsertData(SInt32 inIndex, KyTypeRef inElement)
{
    PX_REQUIRE(inElement != nullptr, nullptr);
    const SInt32 count = NumElements();
    // Unlike SetData, this refuses no index: with 3 elements, -2 inserts at the front and 9 at
    // position 3, the end.
    KyArrayInsertValueAtIndex(_array, std::clamp(inIndex, 0, count), inElement);
    PX_CHECK(NumElements() == count + 1);
}

void TKyArray::AppendData(KyTypeRef inElement)
{
    InsertData(NumElements(), inElement);
}

SInt32 TKyArray::CutCount(SInt32 inCount, SInt32 inIndex)
{
    // A negative count becomes 0. At index 5 the greatest count is 2147483642, so the sum just
    // reaches the largest SInt32; taking a negative index as 0 keeps the subtraction itself from
    // overflowing.
    return std::clamp(inCount, 0, kMaxIndex - std::max(inIndex, 0));
}

SInt32 TKyArray::AddElements(SInt32 inCount, SInt32 inIndex, KyTypeRef inElement)
{
    PX_REQUIRE(inElement != nullptr, nullptr, 0);
    // The start is clamped before the count is cut, because the cut depends on the position really
    // used.
    const SInt32 start = std::clamp(inIndex, 0, NumElements());
    const SInt32 count = CutCount(inCount, start);
    const SInt32 before = NumElements();
    // Inserting at the same position each time pushes the earlier copies and the old elements up;
    // as the copies are the same object, their order does not matter.
    for (SInt32 added = 0; added < count; ++added)
        KyArrayInsertValueAtIndex(_array, start, inElement);
    PX_CHECK(NumElements() == before + count);
    return count;
}

SInt32 TKyArray::RemoveElements(SInt32 inCount, SInt32 inIndex)
{
    if (inIndex < 0 || inIndex >= NumElements())
        return 0;
    // With 5 elements, a count of 10 at index 3 becomes 2, the number left from there. A negative
    // count becomes 0 and removes nothing.
    const SInt32 count = std::min(CutCount(inCount, inIndex), NumElements() - inIndex);
    const SInt32 before = NumElements();
    // Replacing the range with no values deletes it and closes the gap in one step.
    KyArrayReplaceValues(_array, KyRange { inIndex, count }, nullptr, 0);
    PX_CHECK(NumElements() == before - count);
    return count;
}

bool TKyArray::MoveElement(SInt32 inIndex, SInt32 inNewIndex)
{
    KyTypeRef element = nullptr;
    if (inIndex == inNewIndex || !GetData(inIndex, &element))
        return false;
    // The element itself moves: it is held while it is out of the array.
    const Ref<KyTypeRef> held = Retained(element);
    KyArrayRemoveValueAtIndex(_array, inIndex);
    // The new index counts in the array as it is after the removal: moving 0 to 2 in A B C D
    // leaves B C D, then gives B C A D. InsertData clamps it, so a target past the end puts the
    // element last.
    InsertData(inNewIndex, held);
    return true;
}

bool TKyNumberArray::GetValue(SInt32 inIndex, KyNumberType inType, void* outValue) const
{
    KyTypeRef element = nullptr;
    // The number is read only after GetData has found an element, so an index out of range leaves
    // the output alone.
    return GetData(inIndex, &element) && NumberIn(element, inType, outValue);
}

void TKyNumberArray::SetValue(SInt32 inIndex, KyNumberType inType, const void* inValue)
{
    // The local reference ends with this statement; from then on the number lives through the
    // array's own hold on it.
    if (const Ref<KyNumberRef> number = Adopted(KyNumberCreate(nullptr, inType, inValue)))
        SetData(inIndex, number);
}

void TKyNumberArray::InsertValue(SInt32 inIndex, KyNumberType inType, const void* inValue)
{
    if (const Ref<KyNumberRef> number = Adopted(KyNumberCreate(nullptr, inType, inValue)))
        InsertData(inIndex, number);
}

void TKyNumberArray::AppendValue(KyNumberType inType, const void* inValue)
{
    InsertValue(NumElements(), inType, inValue);
}

// Dictionaries

TKyDictionary::TKyDictionary(KyDictionaryRef inDictionary)
    : _dict(Made(inDictionary != nullptr ? Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, inDictionary))
                                         : Adopted(KyDictionaryCreateMutable(nullptr, 0,
                                             &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks))))
{
}

void TKyDictionary::SetProperty(KyStringRef inKey, KyTypeRef inValue)
{
    // The old entry goes first in either case, so a null value needs no branch of its own and a
    // new value is stored as a fresh entry with its own key.
    KyDictionaryRemoveValue(_dict, inKey);
    if (inValue != nullptr)
        KyDictionarySetValue(_dict, inKey, inValue);
}

bool TKyDictionary::GetProperty(KyStringRef inKey, KyTypeRef* outValue) const
{
    const void* value = nullptr;
    if (!KyDictionaryGetValueIfPresent(_dict, inKey, &value))
        return false;
    // The output is optional: a caller may pass null to learn only whether the key is present.
    if (outValue != nullptr)
        *outValue = value;
    return true;
}

void TKyDictionary::RemoveProperty(KyStringRef inKey)
{
    KyDictionaryRemoveValue(_dict, inKey);
}

bool TKyDictionary::HasProperty(KyStringRef inKey) const
{
    return KyDictionaryContainsKey(_dict, inKey);
}

bool TKyDictionary::GetPropertyIfType(KyStringRef inKey, KyTypeID inType, KyTypeRef* outValue) const
{
    KyTypeRef value = nullptr;
    // The null test has to precede KyGetTypeID, which needs an object to ask. On a missing key, a
    // null value or another type the output stays untouched.
    if (!GetProperty(inKey, &value) || value == nullptr || KyGetTypeID(value) != inType)
        return false;
    *outValue = value;
    return true;
}

bool TKyDictionary::GetPropertyWithType(KyStringRef inKey, KyTypeID* outType, KyTypeRef* outValue) const
{
    // Presence alone decides the answer here: a key with a null value gives true, with type 0 and
    // a null output.
    KyTypeRef value = nullptr;
    if (!GetProperty(inKey, &value))
        return false;
    *outType = value != nullptr ? KyGetTypeID(value) : 0;
    *outValue = value;
    return true;
}

void TKyDictionary::SetNumberProperty(KyStringRef inKey, KyNumberType inType, const void* inValue)
{
    // When the number cannot be made, SetProperty is not reached and the key keeps its former
    // value.
    if (const Ref<KyNumberRef> number = Adopted(KyNumberCreate(nullptr, inType, inValue)))
        SetProperty(inKey, number);
}

bool TKyDictionary::GetNumberProperty(KyStringRef inKey, KyNumberType inType, void* outValue) const
{
    KyTypeRef value = nullptr;
    return GetProperty(inKey, &value) && NumberIn(value, inType, outValue);
}

void TKyDictionary::SetBooleanProperty(KyStringRef inKey, Boolean inValue)
{
    // Stored as a boolean object, not as a number, to match the type that GetBooleanProperty asks
    // for; a number 1 under the key would not be read back as a boolean.
    SetProperty(inKey, BooleanObject(inValue));
}

bool TKyDictionary::GetBooleanProperty(KyStringRef inKey, Boolean* outValue) const
{
    KyTypeRef value = nullptr;
    if (!GetPropertyIfType(inKey, KyBooleanGetTypeID(), &value))
        return false;
    *outValue = KyBooleanGetValue(static_cast<KyBooleanRef>(value));
    return true;
}

bool TKyDictionary::GetStringProperty(KyStringRef inKey, KyStringRef* outValue) const
{
    // The string is passed on without being retained, so a caller that needs it beyond the entry's
    // life must retain it.
    KyTypeRef value = nullptr;
    if (!GetPropertyIfType(inKey, KyStringGetTypeID(), &value))
        return false;
    *outValue = static_cast<KyStringRef>(value);
    return true;
}

bool TKyDictionary::GetArrayProperty(KyStringRef inKey, KyArrayRef* outValue) const
{
    KyTypeRef value = nullptr;
    if (!GetPropertyIfType(inKey, KyArrayGetTypeID(), &value))
        return false;
    *outValue = static_cast<KyArrayRef>(value);
    return true;
}
