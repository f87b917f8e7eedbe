// Value classes over mutable arrays and dictionaries, with typed access to their numbers: what the list view's user
// state is written with and read back from.
#pragma once

#include "Support/Ref.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>

// Each class owns one object, made by its constructor, which throws std::bad_alloc when memory is too short for it.

/// A key made from a NUL-terminated string.
class TKyKey {
public:
    TKyKey(const char* inKey, KyStringEncoding inEncoding);

    operator KyStringRef() const { return _kykey; }

private:
    Ref<KyStringRef> _kykey;
};

/// A mutable array of objects: a copy of the one given, or a new one that retains its values.
class TKyArray {
public:
    explicit TKyArray(KyArrayRef inArray = nullptr);

    KyMutableArrayRef Array() const { return _array; }
    SInt32 NumElements() const;
    /// False for an index outside the array, leaving the output alone.
    bool GetData(SInt32 inIndex, KyTypeRef* outElement) const;
    void SetData(SInt32 inIndex, KyTypeRef inElement);
    void InsertData(SInt32 inIndex, KyTypeRef inElement);
    void AppendData(KyTypeRef inElement);
    /// Inserts the element inCount times; an index past the end appends. Answers the count used.
    SInt32 AddElements(SInt32 inCount, SInt32 inIndex, KyTypeRef inElement);
    /// Answers the count removed, fewer when the array ends first.
    SInt32 RemoveElements(SInt32 inCount, SInt32 inIndex);
    /// False for equal indexes or an element that cannot be read.
    bool MoveElement(SInt32 inIndex, SInt32 inNewIndex);

private:
    /// The count cut so that the index plus the count stays within a signed 32-bit index.
    static SInt32 CutCount(SInt32 inCount, SInt32 inIndex);

    Ref<KyMutableArrayRef> _array;
};

class TKyNumberArray : public TKyArray {
public:
    using TKyArray::TKyArray;

    /// False when there is no number at the index; else whether it converted exactly to the type.
    bool GetValue(SInt32 inIndex, KyNumberType inType, void* outValue) const;
    void SetValue(SInt32 inIndex, KyNumberType inType, const void* inValue);
    void InsertValue(SInt32 inIndex, KyNumberType inType, const void* inValue);
    void AppendValue(KyNumberType inType, const void* inValue);
};

/// Numbers of one width.
template<typename Integer, KyNumberType kType>
class TKyIntegerArray : public TKyNumberArray {
public:
    using TKyNumberArray::TKyNumberArray;

    void Append(Integer inValue) { AppendValue(kType, &inValue); }
    bool GetEntry(SInt32 inIndex, Integer* outValue) const { return GetValue(inIndex, kType, outValue); }
    void SetEntry(SInt32 inIndex, Integer inValue) { SetValue(inIndex, kType, &inValue); }
    void InsertEntry(SInt32 inIndex, Integer inValue) { InsertValue(inIndex, kType, &inValue); }
};

using TKyByteArray = TKyIntegerArray<SInt8, kKyNumberSInt8Type>;
using TKyShortArray = TKyIntegerArray<SInt16, kKyNumberSInt16Type>;
using TKyLongArray = TKyIntegerArray<SInt32, kKyNumberSInt32Type>;

/// A mutable dictionary: a copy of the one given, or a new one with copied string keys and retained values.
class TKyDictionary {
public:
    explicit TKyDictionary(KyDictionaryRef inDictionary = nullptr);

    KyMutableDictionaryRef Dictionary() const { return _dict; }
    /// A null value only removes the key.
    void SetProperty(KyStringRef inKey, KyTypeRef inValue);
    /// The value is lent.
    bool GetProperty(KyStringRef inKey, KyTypeRef* outValue) const;
    void RemoveProperty(KyStringRef inKey);
    bool HasProperty(KyStringRef inKey) const;
    bool GetPropertyIfType(KyStringRef inKey, KyTypeID inType, KyTypeRef* outValue) const;
    bool GetPropertyWithType(KyStringRef inKey, KyTypeID* outType, KyTypeRef* outValue) const;
    void SetNumberProperty(KyStringRef inKey, KyNumberType inType, const void* inValue);
    /// False when the value is not a number; else whether it converted exactly to the type.
    bool GetNumberProperty(KyStringRef inKey, KyNumberType inType, void* outValue) const;
    void SetBooleanProperty(KyStringRef inKey, Boolean inValue);
    bool GetBooleanProperty(KyStringRef inKey, Boolean* outValue) const;
    void SetStringProperty(KyStringRef inKey, KyStringRef inValue) { SetProperty(inKey, inValue); }
    bool GetStringProperty(KyStringRef inKey, KyStringRef* outValue) const;
    void SetArrayProperty(KyStringRef inKey, KyArrayRef inValue) { SetProperty(inKey, inValue); }
    bool GetArrayProperty(KyStringRef inKey, KyArrayRef* outValue) const;
    void SetByteProperty(KyStringRef inKey, SInt8 inValue) { SetNumberProperty(inKey, kKyNumberSInt8Type, &inValue); }
    void SetShortProperty(KyStringRef inKey, SInt16 inValue)
    {
        SetNumberProperty(inKey, kKyNumberSInt16Type, &inValue);
    }
    void SetLongProperty(KyStringRef inKey, SInt32 inValue) { SetNumberProperty(inKey, kKyNumberSInt32Type, &inValue); }
    bool GetByteProperty(KyStringRef inKey, SInt8* outValue) const
    {
        return GetNumberProperty(inKey, kKyNumberSInt8Type, outValue);
    }
    bool GetShortProperty(KyStringRef inKey, SInt16* outValue) const
    {
        return GetNumberProperty(inKey, kKyNumberSInt16Type, outValue);
    }
    bool GetLongProperty(KyStringRef inKey, SInt32* outValue) const
    {
        return GetNumberProperty(inKey, kKyNumberSInt32Type, outValue);
    }

private:
    Ref<KyMutableDictionaryRef> _dict;
};
