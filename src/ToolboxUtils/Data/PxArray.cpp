// The growable array with slack at both ends.

#include "ToolboxUtils/Data/PxArray.h"

#include "Support/Report.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

// Keeps fixed-size items as raw bytes in one block, with the live items in a run that may start
// past the first slot. Item indexes count from fStartItem and storage indexes from the block's
// beginning; fStartItem plus fCurrentCount never passes fMaximumCount. Public operations check
// their arguments, make room with Reserve, shift neighbours with MoveSlots and write with Store.
// Any call that adds items may reallocate or shift the block, so item pointers obtained earlier
// must not be used afterwards.
PxArray::PxArray(Size inItemSize, UInt32 inStartingCapacity, UInt32 inGrowthFactor, UInt32 inFlags)
    : fItemSize(inItemSize)
    , fMaximumCount(inStartingCapacity)
    , fGrowthFactor(inGrowthFactor)
    , fFlags(inFlags)
{
    // A size of zero or less would make every byte offset meaningless, so one byte stands in for
    // it.
    if (!PX_CHECK(fItemSize > 0))
        fItemSize = 1;
    PX_CHECK(fGrowthFactor > 0);
    // Reported but accepted: Reserve can grow from a capacity of zero, and it treats a growth
    // factor of zero as one.
    PX_CHECK(fMaximumCount != 0);
    fStorage.resize(BytesOf(fMaximumCount));
}

void PxArray::SetItemSize(Size inNewItemSize)
{
    PX_REQUIRE(fCurrentCount == 0, nullptr);
    PX_REQUIRE(inNewItemSize > 0, nullptr);
    // The storage first: a size that memory refuses leaves the old one, which the storage still fits.
    fStorage.resize(size_t { fMaximumCount } * static_cast<size_t>(inNewItemSize));
    fStartItem = 0;
    fItemSize = inNewItemSize;
}

void PxArray::AppendValueByPtr(const void* inItemPtr)
{
    // Front slack is used up before the storage grows. With capacity 8, start 4 and count 4, the
    // items slide to slot 2 and leave two slots free at the end, or to slot 0 and leave four when
    // compacting fully. The new item must lie outside the array, since the slide may overwrite it
    // before it is stored.
    if (fStartItem != 0 && fStartItem + fCurrentCount == fMaximumCount) {
        const UInt32 newStart = (fFlags & kPxArrayCompactFully) != 0 ? 0 : fStartItem / 2;
        MoveSlots(fStartItem, newStart, fCurrentCount);
        fStartItem = newStart;
    }
    Reserve(size_t { fStartItem } + fCurrentCount + 1);
    Store(fCurrentCount++, inItemPtr);
}

void PxArray::InsertValueByPtr(UInt32 inInsertPosition, const void* inItemPtr)
{
    PX_REQUIRE(inInsertPosition <= fCurrentCount, nullptr);
    // The start is left out on purpose: one free slot at either end is enough, as the branch below
    // shifts towards whichever end has it.
    Reserve(size_t { fCurrentCount } + 1);

    const UInt32 after = fCurrentCount - inInsertPosition;
    // The shorter side moves if it has room. With start 3 and count 10, inserting at 2 moves two
    // items down a slot, and the new one lands in slot 4. If the end is full, the front moves
    // whatever its length.
    if (fStartItem != 0 && (inInsertPosition < after || fStartItem + fCurrentCount == fMaximumCount)) {
        MoveSlots(fStartItem, fStartItem - 1, inInsertPosition);
        --fStartItem;
    } else {
        MoveSlots(fStartItem + inInsertPosition, fStartItem + inInsertPosition + 1, after);
    }
    ++fCurrentCount;
    Store(inInsertPosition, inItemPtr);
}

void PxArray::SetValueByPtr(UInt32 inSetPosition, const void* inItemPtr)
{
    PX_REQUIRE(inSetPosition < fCurrentCount, nullptr);
    // Null is refused here, whereas append and insert store zeros for it.
    PX_REQUIRE(inItemPtr != NULL, nullptr);
    Store(inSetPosition, inItemPtr);
}

void PxArray::ReplaceValuesByPtr(KyRange inRange, const void* inItemsPtr, UInt32 inItemsCount, bool inSingleSourceItem)
{
    PX_REQUIRE(inRange.location >= 0, nullptr);
    PX_REQUIRE(inRange.length >= 0, nullptr);
    PX_REQUIRE_AS(inRange.location <= fCurrentCount, "(UInt32)inRange.location <= fCurrentCount", nullptr);
    // The location has already been checked against the count, so this subtraction cannot go below
    // zero.
    PX_REQUIRE_AS(inRange.length <= fCurrentCount - inRange.location,
        "(UInt32)inRange.location + (UInt32)inRange.length <= fCurrentCount", nullptr);
    PX_CHECK(inItemsCount > 0 || inItemsPtr == NULL);
    // The source may not lie in the storage, slack included, because making room can free or
    // overwrite it before it is copied.
    PX_REQUIRE_AS(inItemsPtr < GetStoragePositionPtr(0) || inItemsPtr >= GetStoragePositionPtr(fMaximumCount),
        "inItemsPtr < GetStoragePositionPtr( 0 ) || inItemsPtr >= GetStoragePositionPtr( fMaximumCount )", nullptr);

    const auto first = static_cast<UInt32>(inRange.location);
    const auto end = static_cast<UInt32>(inRange.location + inRange.length);
    const UInt32 following = fCurrentCount - end;
    Reserve(size_t { fStartItem } + first + inItemsCount + following);
    // The items after the range move before anything is written. Replacing {2, 3} of six items by
    // one moves item 5 to index 3 and leaves a count of 4.
    MoveSlots(fStartItem + end, fStartItem + first + inItemsCount, following);
    fCurrentCount = first + inItemsCount + following;

    if (inItemsCount == 0)
        return;
    if (inItemsPtr == nullptr)
        std::memset(GetValuePtr(first), 0, BytesOf(inItemsCount));
    else if (!inSingleSourceItem)
        std::memmove(GetValuePtr(first), inItemsPtr, BytesOf(inItemsCount));
    else
        Repeat(first, inItemsPtr, inItemsCount);
}

void PxArray::AppendUnwrittenValues(UInt32 inItemsCount)
{
    // Front slack is not reclaimed here, so the storage may grow even when there are free slots
    // before the first item.
    Reserve(size_t { fStartItem } + fCurrentCount + inItemsCount);
    fCurrentCount += inItemsCount;
}

void PxArray::Repeat(UInt32 inFirst, const void* inItemPtr, UInt32 inCount)
{
    Store(inFirst, inItemPtr);
    // Each copy doubles the run of copies made so far.
    for (UInt32 done = 1; done < inCount;) {
        // Never more than is already done, so source and target cannot overlap and memcpy is
        // allowed. Five copies are made as 1, then 1, 2 and 1 more.
        const UInt32 now = std::min(done, inCount - done);
        std::memcpy(GetValuePtr(inFirst + done), GetValuePtr(inFirst), BytesOf(now));
        done += now;
    }
}

void PxArray::RemoveValue(UInt32 inIndex)
{
    PX_REQUIRE(inIndex < fCurrentCount, nullptr);
    const UInt32 after = fCurrentCount - inIndex - 1;
    // The shorter side closes the gap. Removing index 1 of five moves one item up and leaves a
    // free slot in front; removing index 3 moves one item down.
    if (inIndex < after) {
        MoveSlots(fStartItem, fStartItem + 1, inIndex);
        ++fStartItem;
    } else {
        MoveSlots(fStartItem + inIndex + 1, fStartItem + inIndex, after);
    }
    // An empty array starts again at slot 0, so its front slack becomes room for appending.
    if (--fCurrentCount == 0)
        fStartItem = 0;
}

void PxArray::RemoveAllValues()
{
    fCurrentCount = 0;
    fStartItem = 0;
}

void PxArray::MoveValues(KyRange inRange, UInt32 inDestination)
{
    if (!IsValidMove(inRange, inDestination))
        return;
    const auto at = [&](KyIndex inIndex) { return static_cast<UInt8*>(GetValuePtr(static_cast<UInt32>(inIndex))); };
    const KyIndex end = inRange.location + inRange.length;
    // Rotating the span from the lower start to the higher end moves both groups in place. For A B
    // C D E, moving {1, 2} to 2 rotates B C D into D B C and gives A D B C E.
    if (inRange.location < inDestination)
        std::rotate(at(inRange.location), at(end), at(inDestination + inRange.length));
    else
        std::rotate(at(inDestination), at(inRange.location), at(end));
}

void PxArray::MoveValuesDestructive(KyRange inRange, UInt32 inDestination)
{
    // Ranges may overlap. The count stays as it is, and source slots outside the destination keep
    // their old bytes.
    if (IsValidMove(inRange, inDestination))
        MoveSlots(fStartItem + static_cast<UInt32>(inRange.location), fStartItem + inDestination,
            static_cast<UInt32>(inRange.length));
}

void PxArray::GetMoveComplement(KyRange inRange, UInt32 inDestination, KyRange* outRange, UInt32* outDestination) const
{
    PX_REQUIRE(outRange != NULL, nullptr);
    PX_REQUIRE(outDestination != NULL, nullptr);
    if (!IsValidMove(inRange, inDestination))
        return;

    // For the move of {1, 2} to 2 the answer is the range {3, 1} with destination 1: the one
    // displaced item goes to where the moved range began. An invalid move leaves both outputs
    // untouched.
    if (inRange.location < inDestination) {
        *outRange = { inRange.location + inRange.length, inDestination - inRange.location };
        *outDestination = static_cast<UInt32>(inRange.location);
    } else {
        *outRange = { inDestination, inRange.location - inDestination };
        *outDestination = inDestination + static_cast<UInt32>(inRange.length);
    }
}

// The vector's own reserve grows geometrically, which keeps additive growth from being quadratic. The capacity is
// worked out wide, so that it cannot wrap, and a count can hold no more than 32 bits: more is refused as memory is.
void PxArray::Reserve(size_t inSlots)
{
    constexpr UInt64 kMostSlots = std::numeric_limits<UInt32>::max();
    if (inSlots > kMostSlots)
        throw std::bad_alloc();
    const UInt64 factor = std::max<UInt64>(fGrowthFactor, 1);
    UInt64 capacity = fMaximumCount;
    // The shortfall is rounded up to whole steps of the factor: from 10 slots with factor 8, a
    // need for 21 adds 16 and gives 26.
    if (capacity < inSlots && (fFlags & kPxArrayMultiplicativeGrowth) == 0)
        capacity += (inSlots - capacity + factor - 1) / factor * factor;
    // Adding at least one slot keeps this loop from standing still when the factor is 1 or the
    // capacity 0.
    while (capacity < inSlots)
        capacity = std::max(capacity * factor, capacity + 1);
    const auto slots = static_cast<UInt32>(std::min(capacity, kMostSlots));
    // Resized before the new capacity is recorded, so a refusal by memory leaves the two in
    // agreement.
    fStorage.resize(BytesOf(slots));
    fMaximumCount = slots;
}

// Takes storage indexes, not item indexes, and leaves the start and count for the caller to
// adjust.
void PxArray::MoveSlots(UInt32 inFrom, UInt32 inTo, UInt32 inCount)
{
    if (inCount > 0)
        std::memmove(GetStoragePositionPtr(inTo), GetStoragePositionPtr(inFrom), BytesOf(inCount));
}

void PxArray::Store(UInt32 inIndex, const void* inItemPtr)
{
    // The move allows for an item that already lies in the array, as when one item is set from
    // another.
    if (inItemPtr != nullptr)
        std::memmove(GetValuePtr(inIndex), inItemPtr, BytesOf(1));
    else
        std::memset(GetValuePtr(inIndex), 0, BytesOf(1));
}

bool PxArray::IsValidMove(KyRange inRange, UInt32 inDestination) const
{
    return PX_CHECK(inRange.location >= 0) && PX_CHECK(inRange.length > 0)
        && PX_CHECK_AS(inRange.location + inRange.length <= fCurrentCount,
            "(UInt32)inRange.location + (UInt32)inRange.length <= fCurrentCount")
        && PX_CHECK_AS(
            inDestination + inRange.length <= fCurrentCount, "inDestination + (UInt32)inRange.length <= fCurrentCount")
        && PX_CHECK_AS(inRange.location != inDestination, "(UInt32)inRange.location != inDestination");
}
