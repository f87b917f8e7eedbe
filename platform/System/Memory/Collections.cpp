// Collections, and their flattened form: a signature, a count, then each item's tag, ID, attributes and block.

#include <Platform/Collections.h>

#include "Support/CallGuard.h"
#include "System/Bytes.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <unordered_map>

namespace {

constexpr FourCharCode kFlatSignature = 'col1';
constexpr size_t kFlatItemHeaderSize = 4 * sizeof(UInt32);

struct Item {
    CollectionTag tag;
    SInt32 id;
    SInt32 attributes;
    ByteVector data;
};

}

struct OpaqueCollection {
    std::vector<Item> items; ///< Sorted by tag; those of one tag in the order of their arrival.
    SInt32 defaultAttributes = kCollectionDefaultAttributes;
    std::atomic<SInt32> owners = 1;
};

namespace {

std::span<Item> AllItems(Collection inCollection)
{
    return inCollection != nullptr ? std::span(inCollection->items) : std::span<Item>();
}

std::span<Item> TaggedItems(Collection inCollection, CollectionTag inTag)
{
    const std::span<Item> items = AllItems(inCollection);
    const auto range = std::ranges::equal_range(items, inTag, {}, &Item::tag);
    return { range.begin(), range.end() };
}

Item* FindItem(Collection inCollection, CollectionTag inTag, SInt32 inID)
{
    const std::span<Item> items = TaggedItems(inCollection, inTag);
    const auto found = std::ranges::find(items, inID, &Item::id);
    return found != items.end() ? &*found : nullptr;
}

Item* NthItem(std::span<Item> inItems, SInt32 inIndex)
{
    return inIndex >= 1 && std::cmp_less_equal(inIndex, inItems.size()) ? &inItems[inIndex - 1] : nullptr;
}

SInt32 IndexOf(Collection inCollection, const Item& inItem)
{
    return &inItem - inCollection->items.data() + 1;
}

Item& FindOrInsertItem(Collection ioCollection, CollectionTag inTag, SInt32 inID)
{
    if (Item* item = FindItem(ioCollection, inTag, inID))
        return *item;
    const auto place = std::ranges::upper_bound(ioCollection->items, inTag, {}, &Item::tag);
    return *ioCollection->items.insert(place, { inTag, inID, ioCollection->defaultAttributes, {} });
}

OSErr CopyOut(const Item* inItem, OSErr inWhenMissing, SInt32* ioSize, void* outData)
{
    if (inItem == nullptr)
        return inWhenMissing;
    CopyWhatFits(inItem->data, outData, ioSize != nullptr ? *ioSize : INT32_MAX);
    StoreIfWanted(ioSize, inItem->data.size());
    return noErr;
}

OSErr Remove(Collection ioCollection, const Item* inItem, OSErr inWhenMissing)
{
    if (inItem == nullptr)
        return inWhenMissing;
    ioCollection->items.erase(ioCollection->items.begin() + IndexOf(ioCollection, *inItem) - 1);
    return noErr;
}

UInt64 KeyOf(const Item& inItem)
{
    return UInt64(inItem.tag) << 32 | UInt32(inItem.id);
}

/// As adding each item in turn would: an item replaces the one of its tag and ID where that stands, and the others
/// follow those of their tag in their order. One look-up each, and one sort, keep it from growing with the square.
void MergeItems(Collection ioCollection, std::vector<Item>&& inItems)
{
    std::vector<Item>& items = ioCollection->items;
    std::unordered_map<UInt64, size_t> places;
    places.reserve(items.size() + inItems.size());
    for (size_t index = 0; index < items.size(); ++index)
        places.emplace(KeyOf(items[index]), index);
    for (Item& item : inItems) {
        const auto [place, isNew] = places.try_emplace(KeyOf(item), items.size());
        if (isNew)
            items.push_back(std::move(item));
        else
            items[place->second] = std::move(item);
    }
    std::ranges::stable_sort(items, {}, &Item::tag);
}

void ChangeBits(SInt32& ioBits, SInt32 inMask, SInt32 inBits)
{
    ioBits = (ioBits & ~inMask) | (inBits & inMask);
}

}

Collection NewCollection()
try {
    return new OpaqueCollection;
}
PX_CATCH(nullptr)

Collection CloneCollection(Collection inCollection)
try {
    if (inCollection != nullptr)
        ++inCollection->owners;
    return inCollection;
}
PX_CATCH(nullptr)

void DisposeCollection(Collection inCollection)
try {
    if (inCollection != nullptr && --inCollection->owners == 0)
        delete inCollection;
}
PX_CATCH()

Collection CopyCollection(Collection inSource, Collection inTarget)
try {
    if (inSource == nullptr)
        return nullptr;
    // The items are copied before anything changes, so a copy that runs out of memory leaves the target as it was
    // and makes no collection.
    std::vector<Item> items = inSource->items;
    std::unique_ptr<OpaqueCollection> made;
    if (inTarget == nullptr)
        made = std::make_unique<OpaqueCollection>();
    const Collection copy = inTarget != nullptr ? inTarget : made.get();
    copy->items = std::move(items);
    copy->defaultAttributes = inSource->defaultAttributes;
    made.release();
    return copy;
}
PX_CATCH(nullptr)

void SetCollectionDefaultAttributes(Collection inCollection, SInt32 inMask, SInt32 inAttributes)
try {
    if (inCollection != nullptr)
        ChangeBits(inCollection->defaultAttributes, inMask, inAttributes);
}
PX_CATCH()

SInt32 CountCollectionItems(Collection inCollection)
try {
    return AllItems(inCollection).size();
}
PX_CATCH(SInt32 {})

OSErr AddCollectionItem(Collection inCollection, CollectionTag inTag, SInt32 inID, SInt32 inSize, const void* inData)
try {
    if (inCollection == nullptr || inSize < 0)
        return paramErr;
    Item* present = FindItem(inCollection, inTag, inID);
    if (present != nullptr && (present->attributes & kCollectionLockMask) != 0)
        return collectionItemLockedErr;
    // Data of the size that the item holds takes the old data's place, so that a record rewritten in place cannot
    // run out of memory.
    if (present != nullptr && present->data.size() == static_cast<size_t>(inSize)) {
        if (inData != nullptr)
            std::ranges::copy(BytesOf(inData, inSize), present->data.begin());
        else
            std::ranges::fill(present->data, 0);
        return noErr;
    }
    ByteVector data = inData != nullptr ? ToVector(BytesOf(inData, inSize)) : ByteVector(inSize);
    FindOrInsertItem(inCollection, inTag, inID).data = std::move(data);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetCollectionItem(Collection inCollection, CollectionTag inTag, SInt32 inID, SInt32* ioSize, void* outData)
try {
    return CopyOut(FindItem(inCollection, inTag, inID), collectionItemNotFoundErr, ioSize, outData);
}
PX_CATCH(memFullErr)

OSErr GetIndexedCollectionItem(Collection inCollection, SInt32 inIndex, SInt32* ioSize, void* outData)
try {
    return CopyOut(NthItem(AllItems(inCollection), inIndex), collectionIndexRangeErr, ioSize, outData);
}
PX_CATCH(memFullErr)

OSErr GetTaggedCollectionItem(
    Collection inCollection, CollectionTag inTag, SInt32 inWhich, SInt32* ioSize, void* outData)
try {
    return CopyOut(NthItem(TaggedItems(inCollection, inTag), inWhich), collectionIndexRangeErr, ioSize, outData);
}
PX_CATCH(memFullErr)

OSErr GetIndexedCollectionItemInfo(Collection inCollection, SInt32 inIndex, CollectionTag* outTag, SInt32* outID,
    SInt32* outSize, SInt32* outAttributes)
try {
    const Item* item = NthItem(AllItems(inCollection), inIndex);
    if (item == nullptr)
        return collectionIndexRangeErr;
    StoreIfWanted(outTag, item->tag);
    StoreIfWanted(outID, item->id);
    StoreIfWanted(outSize, item->data.size());
    StoreIfWanted(outAttributes, item->attributes);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetCollectionItemInfo(
    Collection inCollection, CollectionTag inTag, SInt32 inID, SInt32* outIndex, SInt32* outSize, SInt32* outAttributes)
try {
    const Item* item = FindItem(inCollection, inTag, inID);
    if (item == nullptr)
        return collectionItemNotFoundErr;
    StoreIfWanted(outIndex, IndexOf(inCollection, *item));
    return GetIndexedCollectionItemInfo(
        inCollection, IndexOf(inCollection, *item), nullptr, nullptr, outSize, outAttributes);
}
PX_CATCH(memFullErr)

OSErr GetTaggedCollectionItemInfo(Collection inCollection, CollectionTag inTag, SInt32 inWhich, SInt32* outID,
    SInt32* outIndex, SInt32* outSize, SInt32* outAttributes)
try {
    const Item* item = NthItem(TaggedItems(inCollection, inTag), inWhich);
    if (item == nullptr)
        return collectionIndexRangeErr;
    StoreIfWanted(outIndex, IndexOf(inCollection, *item));
    return GetIndexedCollectionItemInfo(
        inCollection, IndexOf(inCollection, *item), nullptr, outID, outSize, outAttributes);
}
PX_CATCH(memFullErr)

OSErr SetCollectionItemInfo(
    Collection inCollection, CollectionTag inTag, SInt32 inID, SInt32 inMask, SInt32 inAttributes)
try {
    Item* item = FindItem(inCollection, inTag, inID);
    if (item == nullptr)
        return collectionItemNotFoundErr;
    ChangeBits(item->attributes, inMask, inAttributes);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr RemoveCollectionItem(Collection inCollection, CollectionTag inTag, SInt32 inID)
try {
    return Remove(inCollection, FindItem(inCollection, inTag, inID), collectionItemNotFoundErr);
}
PX_CATCH(memFullErr)

OSErr RemoveIndexedCollectionItem(Collection inCollection, SInt32 inIndex)
try {
    return Remove(inCollection, NthItem(AllItems(inCollection), inIndex), collectionIndexRangeErr);
}
PX_CATCH(memFullErr)

void EmptyCollection(Collection inCollection)
try {
    if (inCollection != nullptr)
        inCollection->items.clear();
}
PX_CATCH()

OSErr FlattenCollectionToHdl(Collection inCollection, Handle ioFlattened)
try {
    if (inCollection == nullptr)
        return paramErr;
    const auto persists = [](const Item& inItem) { return (inItem.attributes & kCollectionPersistenceMask) != 0; };
    BigEndianWriter writer;
    writer.Write<FourCharCode>(kFlatSignature).Write<UInt32>(std::ranges::count_if(inCollection->items, persists));
    for (const Item& item : inCollection->items) {
        if (persists(item))
            WriteBlock(
                writer.Write<CollectionTag>(item.tag).Write<SInt32>(item.id).Write<SInt32>(item.attributes), item.data);
    }
    return PtrToXHand(writer.Bytes().data(), ioFlattened, writer.Position());
}
PX_CATCH(memFullErr)

OSErr UnflattenCollectionFromHdl(Collection inCollection, Handle inFlattened)
try {
    if (inCollection == nullptr || inFlattened == nullptr)
        return paramErr;
    BigEndianReader reader(HandleBytes(inFlattened));
    const bool isSigned = reader.Read<FourCharCode>() == kFlatSignature;
    const UInt32 count = reader.Read<UInt32>();
    if (!isSigned || !reader.Holds(count, kFlatItemHeaderSize))
        return collectionVersionErr;

    std::vector<Item> items(count);
    for (Item& item : items)
        item = { reader.Read<CollectionTag>(), reader.Read<SInt32>(), reader.Read<SInt32>(),
            ToVector(ReadBlock(reader)) };
    if (!reader.Ok())
        return collectionVersionErr;
    MergeItems(inCollection, std::move(items));
    return noErr;
}
PX_CATCH(memFullErr)
