// A relocatable block with a scope-bound pin, and an array of fixed-size elements kept back to back in one.
#pragma once

#include <Platform/Memory.h>

/// What a move may give up: bit 0 the moved elements, bit 1 the elements that they pass over.
enum MoveInstructions : UInt32 {
    kPreserveAllData = 0,
    kDiscardMovedData = 1,
    kDiscardDisplacedData = 2,
};

inline constexpr UInt32 kWholeElement = 0xFFFFFFFF;

/// Wraps one block; when it owns the block, the block goes with it.
class THandle {
public:
    THandle(Handle inHandle, bool inDispose);
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle();

    ::Size Size() const;
    /// A resize that the memory manager refuses leaves the block as it was.
    void Size(::Size inNewSize);
    /// The first byte; the block must be pinned.
    char* operator*() const;

    bool Locked() const;
    bool Resource() const;
    bool VLocked() const { return fVirtualLock; }
    void VLocked(bool inLocked) { fVirtualLock = inLocked; }
    bool TreatAsLocked() const { return Locked() || VLocked(); }

    void CheckHandle() const;
    void VerifyLock() const;
    void VerifyUnlock() const;

    /// Pins a handle for a scope; nested locks restore what the outer one saw.
    class VirtualLock {
    public:
        explicit VirtualLock(THandle* inHandle);
        VirtualLock(const VirtualLock&) = delete;
        VirtualLock& operator=(const VirtualLock&) = delete;
        ~VirtualLock();

        void Init(THandle* inHandle);

    private:
        THandle* fHandle = nullptr;
        bool fWasVLocked = false;
    };

private:
    Handle fHandle;
    bool fDispose;
    bool fVirtualLock = false;
};

class THandleArray;

/// Pins the data block of an array, or nothing when it is given none.
class THandleArrayLock : public THandle::VirtualLock {
public:
    explicit THandleArrayLock(THandleArray* inArray);
};

/// Elements of one size back to back in one block, which always holds exactly their bytes.
class THandleArray {
public:
    /// An empty array that owns its block.
    explicit THandleArray(UInt32 inElementSize);
    /// An array over a block, owned or not.
    THandleArray(Handle inHandle, UInt32 inElementSize, bool inDispose);

    UInt32 NumElements();
    UInt32 ElementSize() const { return fElementSize; }
    /// Changes the size of every element; widening keeps each element's bytes first and zeroes the rest.
    void ElementSize(UInt32 inNewElementSize);

    /// Inserts copies of the one element at inData; an index past the end appends.
    UInt32 AddElements(UInt32 inCount, UInt32 inIndex, const void* inData);
    /// Returns how many were removed.
    UInt32 RemoveElements(UInt32 inCount, UInt32 inIndex);

    /// Copies bytes inStart up to inEnd (at most the element size) of one element.
    void SetElement(UInt32 inIndex, const void* inData, UInt32 inStart = 0, UInt32 inEnd = kWholeElement);
    void GetElement(UInt32 inIndex, void* outData, UInt32 inStart = 0, UInt32 inEnd = kWholeElement) const;
    /// The address of a byte of an element; the array must be pinned.
    char* GetElement(UInt32 inIndex, UInt32 inStart);

    /// Moves one element to another place, shifting those between by one.
    bool SwapElements(UInt32 inIndex1, UInt32 inIndex2);
    /// Moves a run so that it begins at inEndIndex.
    bool MoveElements(UInt32 inItemsToMove, UInt32 inStartIndex, UInt32 inEndIndex, UInt32 inInstructions);

private:
    friend class THandleArrayLock;

    void Recount();
    bool CopyBytes(UInt32 inIndex, void* ioData, UInt32 inStart, UInt32 inEnd, bool inToArray) const;

    UInt32 fNumElements = 0;
    UInt32 fElementSize;
    THandle fDataHandle;
};
