// A flattened collection given to the unflattener; then every item read, the whole flattened again, and a window
// made from it as a stored window would be.

#include "FuzzTarget.h"

#include <Platform/Collections.h>
#include <Plexa/Windows.h>

namespace {

// Flattened serves both ends of the target: Run calls it to put the writer through whatever the
// reader accepted and drops the bytes, while Seeds calls it to produce inputs in the very format
// that Run unflattens. Run goes on to the items and the window only when unflattening succeeds,
// but disposes of the collection and the handle either way. Seeds refills a single collection,
// emptying it before the window and again before the many items.
std::vector<UInt8> Flattened(Collection inCollection)
{
    const Handle flattened = NewHandle(0);
    FlattenCollectionToHdl(inCollection, flattened);
    return TakeHandleBytes(flattened);
}

void ReadEveryItem(Collection inCollection)
{
    // Item indexes count from 1, so the last one equals the count.
    for (SInt32 index = 1; index <= CountCollectionItems(inCollection); ++index) {
        SInt32 size = 0;
        if (GetIndexedCollectionItemInfo(inCollection, index, nullptr, nullptr, &size, nullptr) != noErr)
            continue;
        // The first call gave only the size, which sets the room for the second to fill.
        std::vector<UInt8> bytes(static_cast<size_t>(size));
        GetIndexedCollectionItem(inCollection, index, &size, bytes.data());
    }
}

void Run(ByteSpan inInput)
{
    const Handle flattened = NewHandleWith(inInput);
    const Collection collection = NewCollection();
    if (UnflattenCollectionFromHdl(collection, flattened) == noErr) {
        ReadEveryItem(collection);
        Flattened(collection);
        if (WindowRef window = nullptr; CreateWindowFromCollection(collection, &window) == noErr)
            DisposeWindow(window);
    }
    DisposeCollection(collection);
    DisposeHandle(flattened);
}

std::vector<std::vector<UInt8>> Seeds()
{
    std::vector<std::vector<UInt8>> seeds;
    const Collection collection = NewCollection();
    seeds.push_back(Flattened(collection));
    const UInt8 bytes[] = { 1, 2, 3, 4, 5, 6, 7 };
    // Three shapes of item: one with data, one with none under the same tag, and one with a
    // negative ID.
    AddCollectionItem(collection, 'test', 1, sizeof(bytes), bytes);
    AddCollectionItem(collection, 'test', 2, 0, nullptr);
    AddCollectionItem(collection, 'othr', -5, 3, bytes);
    seeds.push_back(Flattened(collection));
    EmptyCollection(collection);
    WindowRef window = nullptr;
    constexpr Rect kBounds { 40, 40, 140, 240 };
    CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, &kBounds, &window);
    StoreWindowIntoCollection(window, collection);
    DisposeWindow(window);
    seeds.push_back(Flattened(collection));
    EmptyCollection(collection);
    // Items without data, alike but for their IDs, make this seed large by its count alone.
    constexpr SInt32 kManyItems = 2000;
    for (SInt32 id = 0; id < kManyItems; ++id)
        AddCollectionItem(collection, 'abcd', id, 0, nullptr);
    seeds.push_back(Flattened(collection));
    DisposeCollection(collection);
    return seeds;
}

}

PLEXA_FUZZ_TARGET(Collection, Run, Seeds);
