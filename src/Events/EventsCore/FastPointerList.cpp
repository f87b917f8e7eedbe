// Growing, shrinking and searching the compact lists of the event model.

#include "Events/EventsCore/FastPointerList.h"

#include "Support/Report.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

constexpr UInt32 kLinearSearchLimit = 4;

std::byte* InlineStorage(FastPointerList* inList)
{
    return reinterpret_cast<std::byte*>(inList + 1);
}

std::byte* Storage(FastPointerList* inList)
{
    return inList->list != nullptr ? static_cast<std::byte*>(inList->list) : InlineStorage(inList);
}

const std::byte* Storage(const FastPointerList* inList)
{
    return Storage(const_cast<FastPointerList*>(inList));
}

bool IsKnownType(FPListGrowShrinkType inType)
{
    return inType == kFPListGrowShrinkTypeGeometric || inType == kFPListGrowShrinkTypeArithmetic;
}

/// The grown capacity, kept to what the count can express.
UInt32 GrownCapacity(UInt32 inCapacity, FPListGrowShrinkType inType, UInt32 inGrowthFactorOrConstant)
{
    const UInt64 grown = inType == kFPListGrowShrinkTypeGeometric ? UInt64 { inCapacity } * inGrowthFactorOrConstant
                                                                  : UInt64 { inCapacity } + inGrowthFactorOrConstant;
    return static_cast<UInt32>(std::min<UInt64>(grown, kFPListMostEntries));
}

/// Moves the entries to storage of the new capacity; the inline room stays allocated and is no longer used.
bool Grow(FastPointerList* ioList, UInt32 inEntrySize, FPListGrowShrinkType inType, UInt32 inGrowthFactorOrConstant)
{
    const UInt32 capacity = GrownCapacity(ioList->maxCount, inType, inGrowthFactorOrConstant);
    PX_REQUIRE_AS(capacity > ioList->maxCount, "newCount > inList->maxCount",
        "exception_FPListInsertEntryInList_CouldntAlloc", false);
    void* newList = ioList->list != nullptr ? std::realloc(ioList->list, size_t { capacity } * inEntrySize)
                                            : std::malloc(size_t { capacity } * inEntrySize);
    PX_REQUIRE(newList != NULL, "exception_FPListInsertEntryInList_CouldntAlloc", false);
    if (ioList->list == nullptr)
        std::memcpy(newList, InlineStorage(ioList), size_t { ioList->currCount } * inEntrySize);
    ioList->list = newList;
    ioList->maxCount = static_cast<UInt16>(capacity);
    return true;
}

bool ReachedShrinkPoint(const FastPointerList* inList, FPListGrowShrinkType inType, UInt32 inGrowthFactorOrConstant)
{
    if (inList->list == nullptr || inList->currCount == 0)
        return false;
    if (inType == kFPListGrowShrinkTypeArithmetic)
        return UInt64 { inList->currCount } + inGrowthFactorOrConstant == inList->maxCount;
    return UInt64 { inList->currCount } * inGrowthFactorOrConstant == inList->maxCount;
}

/// Checks the arguments and starts the position at 0: whether there is anything to search.
bool StartSearch(const void* inKey, const void* inBase, UInt32 inMemberSize, UInt32 inNumEntries, UInt32* outPosition)
{
    if (!PX_CHECK(inKey != NULL) || !PX_CHECK(inMemberSize > 0) || !PX_CHECK(outPosition != NULL))
        return false;
    *outPosition = 0;
    return inNumEntries != 0 && PX_CHECK(inBase != NULL);
}

const void* ElementAt(const void* inBase, UInt32 inMemberSize, UInt32 inIndex)
{
    return static_cast<const std::byte*>(inBase) + size_t { inIndex } * inMemberSize;
}

}

FastPointerList* FPListNewList(UInt32 inListEntrySize, UInt16 inDefaultMinEntries)
{
    auto* list = static_cast<FastPointerList*>(
        std::malloc(sizeof(FastPointerList) + size_t { inListEntrySize } * inDefaultMinEntries));
    PX_REQUIRE(list != NULL, "exception_FPListNewList_CouldntAllocList", nullptr);
    FPListInitListWithDefaults(list, 0, inDefaultMinEntries, nullptr);
    return list;
}

void FPListInitListWithDefaults(FastPointerList* inFPList, UInt16 inNumItems, UInt16 inMaxItems, void* inList)
{
    PX_REQUIRE_AS(inFPList != nullptr, "inList", nullptr);
    *inFPList = { inNumItems, inMaxItems, inList };
}

UInt16 FPListGetCount(const FastPointerList* inList)
{
    PX_REQUIRE_AS(inList != nullptr, "inList", nullptr, UInt16 { 0 });
    return inList->currCount;
}

void* FPListGetEntry(FastPointerList* inList, UInt32 inEntrySize, UInt16 inPosition)
{
    PX_REQUIRE_AS(inList != nullptr, "inList", nullptr, static_cast<void*>(nullptr));
    PX_REQUIRE(inPosition < inList->currCount, nullptr, static_cast<void*>(nullptr));
    return Storage(inList) + size_t { inPosition } * inEntrySize;
}

void FPListInsertEntryInList(FastPointerList* inList, const void* inEntry, UInt32 inEntrySize, UInt16 inPosition,
    FPListGrowShrinkType inType, UInt32 inGrowthFactorOrConstant)
{
    PX_REQUIRE_AS(inList != nullptr, "inList", nullptr);
    PX_REQUIRE(inEntry != NULL, nullptr);
    PX_REQUIRE_AS(inEntrySize > 0, "entrySize > 0", nullptr);
    PX_REQUIRE_AS(inPosition <= inList->currCount, "inPosition <= inList->currCount", nullptr);
    PX_REQUIRE_AS(inList->maxCount > 0, "inList->maxCount > 0", nullptr);
    PX_REQUIRE_AS(IsKnownType(inType),
        "(inType == kFPListGrowShrinkTypeGeometric) || (inType == kFPListGrowShrinkTypeArithmetic)", nullptr);
    if (inList->currCount == inList->maxCount && !Grow(inList, inEntrySize, inType, inGrowthFactorOrConstant))
        return;
    PX_CHECK_AS(inList->maxCount > inList->currCount, "inList->maxCount > inList->currCount");

    std::byte* place = Storage(inList) + size_t { inPosition } * inEntrySize;
    std::memmove(place + inEntrySize, place, (size_t { inList->currCount } - inPosition) * inEntrySize);
    std::memcpy(place, inEntry, inEntrySize);
    ++inList->currCount;
}

void FPListRemoveEntryFromList(FastPointerList* inList, UInt32 inEntrySize, UInt16 inPosition,
    FPListGrowShrinkType inType, UInt32 inGrowthFactorOrConstant)
{
    PX_REQUIRE_AS(inList != nullptr, "inList", nullptr);
    PX_REQUIRE_AS(inEntrySize > 0, "entrySize > 0", nullptr);
    PX_REQUIRE_AS(inPosition < inList->currCount, "inPosition <= inList->currCount", nullptr);
    PX_REQUIRE_AS(IsKnownType(inType),
        "(inType == kFPListGrowShrinkTypeGeometric) || (inType == kFPListGrowShrinkTypeArithmetic)", nullptr);

    std::byte* place = Storage(inList) + size_t { inPosition } * inEntrySize;
    std::memmove(place, place + inEntrySize, (size_t { inList->currCount } - inPosition - 1) * inEntrySize);
    --inList->currCount;

    if (!ReachedShrinkPoint(inList, inType, inGrowthFactorOrConstant))
        return;
    // A block that cannot be made smaller still holds the entries.
    if (void* smaller = std::realloc(inList->list, size_t { inList->currCount } * inEntrySize)) {
        inList->list = smaller;
        inList->maxCount = inList->currCount;
    }
}

OSStatus FPListCopyList(const FastPointerList* inList, UInt32 inEntrySize, FastPointerList** outList)
{
    PX_REQUIRE_AS(inList != nullptr, "inList", nullptr, paramErr);
    PX_REQUIRE(outList != NULL, nullptr, paramErr);
    *outList = FPListNewList(inEntrySize, inList->maxCount);
    if (*outList == nullptr)
        return memFullErr;
    std::memcpy(InlineStorage(*outList), Storage(inList), size_t { inList->currCount } * inEntrySize);
    (*outList)->currCount = inList->currCount;
    return noErr;
}

void FPListTearDownEmbeddedList(FastPointerList* inList)
{
    if (inList == nullptr || inList->list == nullptr)
        return;
    std::free(inList->list);
    *inList = {};
}

void FPListTearDownList(FastPointerList* inList)
{
    FPListTearDownEmbeddedList(inList);
    std::free(inList);
}

size_t FPListGetMallocSize(const FastPointerList* inList, Boolean inFetchHeaderSize)
{
    if (inList == nullptr)
        return 0;
    const size_t separate = inList->list != nullptr ? malloc_usable_size(inList->list) : 0;
    return separate + (inFetchHeaderSize ? malloc_usable_size(const_cast<FastPointerList*>(inList)) : 0);
}

Boolean EntrySearch(const void* inKey, const void* inBase, UInt32 inMemberSize, UInt32 inNumEntries, void* inContext,
    EntryCompareProcPtr inCompare, UInt32* outPosition)
{
    if (inNumEntries < kLinearSearchLimit)
        return LinearSearch(inKey, inBase, inMemberSize, inNumEntries, inContext, inCompare, outPosition);
    return BSearch(inKey, inBase, inMemberSize, inNumEntries, inContext, inCompare, outPosition);
}

Boolean LinearSearch(const void* inKey, const void* inBase, UInt32 inMemberSize, UInt32 inNumEntries, void* inContext,
    EntryCompareProcPtr inCompare, UInt32* outPosition)
{
    if (!StartSearch(inKey, inBase, inMemberSize, inNumEntries, outPosition))
        return false;

    for (UInt32 index = 0; index < inNumEntries; ++index) {
        const SInt32 order = inCompare(inKey, ElementAt(inBase, inMemberSize, index), inContext);
        if (order >= 0) {
            *outPosition = index;
            return order == 0;
        }
    }
    *outPosition = inNumEntries;
    return false;
}

Boolean BSearch(const void* inKey, const void* inBase, UInt32 inMemberSize, UInt32 inNumEntries, void* inContext,
    EntryCompareProcPtr inCompare, UInt32* outPosition)
{
    if (!StartSearch(inKey, inBase, inMemberSize, inNumEntries, outPosition))
        return false;

    SInt64 low = 0;
    SInt64 high = SInt64 { inNumEntries } - 1;
    while (low <= high) {
        const SInt64 middle = (low + high) / 2;
        const SInt32 order = inCompare(inKey, ElementAt(inBase, inMemberSize, static_cast<UInt32>(middle)), inContext);
        if (order == 0) {
            *outPosition = static_cast<UInt32>(middle);
            return true;
        }
        if (order > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    *outPosition = static_cast<UInt32>(high + 1);
    return false;
}
