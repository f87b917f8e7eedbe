// The data browser's growable arrays over PxArray.

#include "DataBrowser/Core/TypedArrays.h"

#include "Support/Report.h"

#include <algorithm>

namespace {

constexpr UInt32 kStartingCapacity = 4;
constexpr UInt32 kGrowthFactor = 2;

KyRange RangeOf(UInt32 inStart, UInt32 inCount)
{
    return KyRangeMake(static_cast<KyIndex>(inStart), static_cast<KyIndex>(inCount));
}

} // namespace

PxArrayDBAdapter::PxArrayDBAdapter(UInt32 inElementSize)
    : PxArray(inElementSize, kStartingCapacity, kGrowthFactor, kPxArrayMultiplicativeGrowth)
{
}

void PxArrayDBAdapter::ElementSize(UInt32 inNewElementSize)
{
    SetItemSize(inNewElementSize);
}

UInt32 PxArrayDBAdapter::AddElements(UInt32 inCount, const void* inData)
{
    return AddElements(inCount, NumElements(), inData);
}

UInt32 PxArrayDBAdapter::AddElements(UInt32 inCount, UInt32 inIndex, const void* inData)
{
    if (inCount == 0)
        return 0;
    // The range is empty, so nothing is replaced and the copies go in before the element at that
    // index.
    ReplaceValuesByPtr(RangeOf(std::min(inIndex, NumElements()), 0), inData, inCount, true);
    return inCount;
}

void* PxArrayDBAdapter::AddUnwrittenElements(UInt32 inCount)
{
    const UInt32 first = NumElements();
    AppendUnwrittenValues(inCount);
    // The address is looked up after the append, as growth can move the storage. With nothing
    // added there is no element at first to point to.
    return inCount == 0 ? nullptr : GetValuePtr(first);
}

UInt32 PxArrayDBAdapter::RemoveElements(UInt32 inCount, UInt32 inIndex)
{
    if (!PX_CHECK(inIndex < GetCount() || (inIndex == GetCount() && inCount == 0)))
        return 0;
    // The check above keeps the index within the count, so the subtraction cannot wrap. Removing 5
    // at index 3 of 6 elements removes 3.
    const UInt32 count = std::min(inCount, NumElements() - inIndex);
    if (count > 0)
        ReplaceValuesByPtr(RangeOf(inIndex, count), nullptr, 0, false);
    return count;
}

void PxArrayDBAdapter::RemoveElements()
{
    RemoveAllValues();
}

bool PxArrayDBAdapter::MoveElements(UInt32 inItemsToMove, UInt32 inStartIndex, UInt32 inEndIndex, UInt32 inInstructions)
{
    const UInt32 numElements = NumElements();
    PX_CHECK(inStartIndex < numElements || inItemsToMove == 1);
    // An empty array must leave here, or numElements - 1 below would wrap.
    if (!PX_CHECK(inInstructions == kPreserveAllData || inInstructions == kDiscardMovedData
            || inInstructions == kDiscardDisplacedData)
        || numElements == 0)
        return false;
    const UInt32 startIndex = std::min(inStartIndex, numElements - 1);
    const UInt32 count = std::min(inItemsToMove, numElements - startIndex);
    // The end index is where the run starts after the move, so the whole run has to fit behind it:
    // of 10 elements, 3 moved to index 9 start at 7.
    const UInt32 endIndex = std::min(inEndIndex, numElements - count);
    if (count == 0 || startIndex == endIndex)
        return false;
    const KyRange run = RangeOf(startIndex, count);
    switch (inInstructions) {
    // Only the displaced elements must keep their values, so their move is the one made. When 3
    // elements go from 2 to 7, the five at 5 to 9 go to 2.
    case kDiscardMovedData: {
        KyRange displaced {};
        UInt32 displacedTarget = 0;
        GetMoveComplement(run, endIndex, &displaced, &displacedTarget);
        MoveValuesDestructive(displaced, displacedTarget);
        return true;
    }
    case kDiscardDisplacedData: MoveValuesDestructive(run, endIndex); return true;
    default: MoveValues(run, endIndex); return true;
    }
}
