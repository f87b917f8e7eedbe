// The growable array under every item array of the data browser, and its typed forms.
#pragma once

#include "DataBrowser/Core/HandleArray.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/PxArray.h"

#include <Plexa/DataBrowser.h>

/// Elements of one size; the capacity starts at 4 and doubles, and never shrinks.
class PxArrayDBAdapter : private PxArray {
public:
    explicit PxArrayDBAdapter(UInt32 inElementSize);

    UInt32 NumElements() const { return GetCount(); }
    UInt32 ElementSize() const { return static_cast<UInt32>(GetItemSize()); }
    /// Only while the array is empty.
    void ElementSize(UInt32 inNewElementSize);

    /// Inline, as every comparison of a sort reads two elements.
    void* operator[](UInt32 inIndex)
    {
        PX_CHECK_AS(inIndex < GetCount(), "index < GetCount()");
        return GetValuePtr(inIndex);
    }
    const void* operator[](UInt32 inIndex) const
    {
        PX_CHECK_AS(inIndex < GetCount(), "index < GetCount()");
        return GetValuePtr(inIndex);
    }

    /// Appends copies of the one element at inData.
    UInt32 AddElements(UInt32 inCount, const void* inData);
    /// Inserts copies of the one element at inData; an index past the end appends.
    UInt32 AddElements(UInt32 inCount, UInt32 inIndex, const void* inData);
    /// Appends elements that the caller writes before any is read; returns a pointer to the first.
    void* AddUnwrittenElements(UInt32 inCount);
    /// Returns how many were removed.
    UInt32 RemoveElements(UInt32 inCount, UInt32 inIndex);
    /// Empties the array and keeps its storage.
    void RemoveElements();
    bool MoveElements(UInt32 inItemsToMove, UInt32 inStartIndex, UInt32 inEndIndex, UInt32 inInstructions);
    bool ValidHandle() const { return true; }

    /// Elements in place, for the routines that work on a run of them at once.
    void* Elements() { return NumElements() == 0 ? nullptr : GetValuePtr(0); }
};

/// The typed arrays: each passes its element's size and address on.
template<typename Element>
class TypeSafeArray : public PxArrayDBAdapter {
public:
    TypeSafeArray()
        : PxArrayDBAdapter(sizeof(Element))
    {
    }

    UInt32 AddElements(UInt32 inCount, const Element& inElement)
    {
        return PxArrayDBAdapter::AddElements(inCount, &inElement);
    }
    UInt32 AddElements(UInt32 inCount, UInt32 inIndex, const Element& inElement)
    {
        return PxArrayDBAdapter::AddElements(inCount, inIndex, &inElement);
    }
    Element* operator[](UInt32 inIndex) { return static_cast<Element*>(PxArrayDBAdapter::operator[](inIndex)); }
    const Element* operator[](UInt32 inIndex) const
    {
        return static_cast<const Element*>(PxArrayDBAdapter::operator[](inIndex));
    }
    Element* Elements() { return static_cast<Element*>(PxArrayDBAdapter::Elements()); }
    Element* AddUnwrittenElements(UInt32 inCount)
    {
        return static_cast<Element*>(PxArrayDBAdapter::AddUnwrittenElements(inCount));
    }
};

using TypeSafeArray_BrowserItemID = TypeSafeArray<BrowserItemID>;

/// Opened around work on an array's elements; the storage needs no pinning, so it holds nothing.
class TArrayLock {
public:
    explicit TArrayLock(PxArrayDBAdapter&) { }
    explicit TArrayLock(PxArrayDBAdapter*) { }
    void Lock() { }
    void Unlock() { }
    void Restore() { }
};
