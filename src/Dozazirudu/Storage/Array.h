// CArray, the growable array of fixed-size elements behind every table of the text engine, and CLongTagArray,
// whose elements begin with a signed 32-bit key kept in ascending order.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"

class CArray : public DozaziruduBaseObject {
public:
    CArray() = default;
    virtual ~CArray() = default;

    /// Leaves the array without a block when none can be had; every later resize then fails.
    void IArray(SInt16 arrayElementSize, SInt16 moreElementsCount);
    virtual void Free();
    /// Closes the gap, may shrink the block, and returns the new count.
    virtual SInt32 RemoveElements(SInt32 removeIndex, SInt32 countToRemove);

    SInt32 CountElements() const { return fLogicalCount; }
    SInt16 GetElementSize() const { return fElementSize; }
    /// A size of 0 is ignored; the block is not resized. Returns the size in force.
    SInt16 SetElementSize(SInt16 inSize);
    /// No bounds check; valid until the block next moves or changes size.
    void* GetElementPtr(SInt32 inIndex) const { return *fHandle + static_cast<ptrdiff_t>(inIndex) * fElementSize; }
    void* GetLastElementPtr() const { return GetElementPtr(fLogicalCount - 1); }
    Handle GetElementHandle() const { return fHandle; }

    /// Locking nests; the block cannot move while it is locked. Returns the address of element 0.
    void* LockArray(Boolean moveHi);
    void UnlockArray();

    /// Source and destination may overlap.
    void SetElementsVal(SInt32 inIndex, const void* inSource, SInt32 inCount);
    void GetElementsVal(SInt32 inIndex, void* outDestination, SInt32 inCount) const;

    /// A negative index appends; null values leave the new elements unset. Returns the first new element, or null
    /// with the array unchanged when memory runs out.
    void* InsertElements(SInt32 countToInsert, const void* newElementsVal, SInt32 insertIndex);
    OSStatus ReplaceElements(SInt32 oldCount, SInt32 newCount, SInt32 replaceIndex, const void* newElements);
    OSStatus SetElementsCount(SInt32 newCount);
    /// Makes room for more elements without changing the count.
    OSStatus Reserve(SInt32 extraCount);
    /// Sets up the other array as a copy of this one: memFullErr, with the copy empty, when memory is too short.
    OSStatus CopyElementsTo(CArray& outCopy) const;
    /// Trades elements with another array of elements of the same size, asking for no memory. Each array keeps its
    /// lock level, and a pointer taken from a locked one must be taken again.
    void SwapElements(CArray& ioOther);
    OSStatus Compact();

protected:
    OSStatus SetArraySize(SInt32 newElementsCount);
    void CheckUnusedCount();
    /// Locks or unlocks the block as the lock level says.
    void FollowLockLevel();

    SInt32 fLogicalCount = 0;
    SInt16 fElementSize = 0;
    Handle fHandle = nullptr;
    SInt16 fLockLevel = 0;
    SInt16 fMoreElementsCount = 1;
    SInt32 fPhysicalCount = 0;
};

/// The first 32 bits of an element of a CLongTagArray.
inline SInt32 ElementKey(const void* inElement)
{
    return *static_cast<const SInt32*>(inElement);
}

class CLongTagArray : public CArray {
public:
    /// The index of the first element whose key is not less than the value, and the key found there: 0 and -1 when
    /// empty, the count and the last key when every key is smaller.
    SInt32 Search(SInt32 val, SInt32* foundVal) const;
    /// The index of the first element whose key is greater than the value, held to the last index; -1 when empty.
    SInt32 SearchBigger(SInt32 val) const;

protected:
    SInt32 KeyAt(SInt32 inIndex) const { return ElementKey(GetElementPtr(inIndex)); }

private:
    /// Whether the element is the first whose key is greater than the value, as SearchBigger finds it.
    bool IsFirstBigger(SInt32 inIndex, SInt32 inValue) const;

    /// The index that SearchBigger found last. A text is mostly read in order, so the next value asked for lies at
    /// it or just after it; it is only a guess, tried before searching.
    mutable SInt32 fLastBigger = 0;
};
