// A growable array of fixed-size items with slack at both ends, so that a change near the front moves few of them.
#pragma once

#include <Platform/KyBase.h>

#include <vector>

enum PX_TYPED(UInt32) {
    kPxArrayMultiplicativeGrowth = 1, ///< The capacity is multiplied by the growth factor, not added to.
    kPxArrayCompactFully = 2,         ///< An append at the end of the storage takes all front slack, not half.
};

/// Items are raw bytes. An operation whose arguments are out of range is reported and changes nothing.
class PxArray {
public:
    PxArray(Size inItemSize, UInt32 inStartingCapacity, UInt32 inGrowthFactor, UInt32 inFlags);

    UInt32 GetCount() const { return fCurrentCount; }
    Size GetItemSize() const { return fItemSize; }

    /// Only while the array is empty.
    void SetItemSize(Size inNewItemSize);

    void* GetValuePtr(UInt32 inIndex) const { return GetStoragePositionPtr(fStartItem + inIndex); }
    void* GetStoragePositionPtr(UInt32 inStorageIndex) const
    {
        return const_cast<UInt8*>(fStorage.data()) + BytesOf(inStorageIndex);
    }

    /// A null item is one of zeros.
    void AppendValueByPtr(const void* inItemPtr);
    void InsertValueByPtr(UInt32 inInsertPosition, const void* inItemPtr);
    void SetValueByPtr(UInt32 inSetPosition, const void* inItemPtr);

    /// Replaces a range with items from outside the array, or with as many copies of a single one.
    void ReplaceValuesByPtr(KyRange inRange, const void* inItemsPtr, UInt32 inItemsCount, bool inSingleSourceItem);

    /// Appends items whose bytes are whatever the storage held: for a caller that writes each before any is read.
    void AppendUnwrittenValues(UInt32 inItemsCount);

    void RemoveValue(UInt32 inIndex);
    void RemoveAllValues();

    /// Moves a range so that it begins at the destination; the items in its way move into the gap.
    void MoveValues(KyRange inRange, UInt32 inDestination);

    /// Copies a range over the items at the destination.
    void MoveValuesDestructive(KyRange inRange, UInt32 inDestination);

    /// The items that MoveValues displaces, and where they go.
    void GetMoveComplement(KyRange inRange, UInt32 inDestination, KyRange* outRange, UInt32* outDestination) const;

private:
    size_t BytesOf(size_t inCount) const { return inCount * static_cast<size_t>(fItemSize); }
    void Reserve(size_t inSlots);
    void MoveSlots(UInt32 inFrom, UInt32 inTo, UInt32 inCount);
    void Store(UInt32 inIndex, const void* inItemPtr);
    /// Stores copies of one item outside the array from an index on.
    void Repeat(UInt32 inFirst, const void* inItemPtr, UInt32 inCount);
    bool IsValidMove(KyRange inRange, UInt32 inDestination) const;

    std::vector<UInt8> fStorage;
    Size fItemSize;
    UInt32 fStartItem = 0;
    UInt32 fCurrentCount = 0;
    UInt32 fMaximumCount;
    UInt32 fGrowthFactor;
    UInt32 fFlags;
};
