// Keeping a target's handlers by event type: the index of handler stacks, the stack pool, and each handler's list.

#include "Events/HandlerIndex.h"

#include "Events/EventTargetRec.h"
#include "Support/Report.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

static_assert(offsetof(HandlerStackPoolEntry, inlineEntries) == sizeof(HandlerStack),
    "a stack's inline entries follow its header");

namespace {

constexpr UInt16 kInlineIndexEntries = 2;
constexpr UInt16 kInlinePoolEntries = 2;
constexpr UInt8 kMostInstallations = 0xFF;
constexpr HandlerRank kApplicationRankBit = HandlerRank { 1 } << 63;

/// Decreasing by class, then by kind: -1 when the element is greater than the key, 1 when it is smaller.
SInt32 CompareKeys(IndexKey inKey, IndexKey inElement)
{
    if (inElement == inKey)
        return 0;
    return inElement > inKey ? -1 : 1;
}

SInt32 HandlerKindIndexEntryComparison(const void* inKey, const void* inElement, void*)
{
    return CompareKeys(*static_cast<const IndexKey*>(inKey), static_cast<const HandlerKindIndexEntry*>(inElement)->key);
}

HandlerKindIndexEntry* FindIndexEntry(HandlerKindIndex* inIndex, IndexKey inKey)
{
    UInt32 position = 0;
    if (!FPListSearch<HandlerKindIndexEntry>(inIndex, inKey, HandlerKindIndexEntryComparison, &position))
        return nullptr;
    return &HandlerKindIndexEntries(inIndex)[position];
}

/// The entry of the type, made with no stack when it is missing; null when the index cannot grow.
HandlerKindIndexEntry* FindOrAddIndexEntry(HandlerKindIndex* ioIndex, IndexKey inKey)
{
    UInt32 position = 0;
    if (!FPListSearch<HandlerKindIndexEntry>(ioIndex, inKey, HandlerKindIndexEntryComparison, &position)) {
        const UInt16 before = FPListGetCount(ioIndex);
        FPListInsert(
            ioIndex, HandlerKindIndexEntry { kInvalidHandlerStackIndex, inKey }, static_cast<UInt16>(position));
        if (FPListGetCount(ioIndex) == before)
            return nullptr;
    }
    return &HandlerKindIndexEntries(ioIndex)[position];
}

HandlerStack* StackInPool(HandlerStackPool* inPool, SInt32 inStackIndex)
{
    if (inStackIndex == kInvalidHandlerStackIndex)
        return nullptr;
    auto* entry = static_cast<HandlerStackPoolEntry*>(
        FPListGetEntry(inPool, sizeof(HandlerStackPoolEntry), static_cast<UInt16>(inStackIndex)));
    return entry != nullptr ? &entry->stack : nullptr;
}

/// A new empty stack at the end of the pool: its position, or the invalid index when the pool cannot grow.
SInt32 AppendStack(HandlerStackPool* ioPool)
{
    HandlerStackPoolEntry fresh {};
    FPListInitListWithDefaults(&fresh.stack, 0, kHandlerStackInlineEntries, nullptr);
    const UInt16 position = FPListGetCount(ioPool);
    FPListInsert(ioPool, fresh, position);
    return FPListGetCount(ioPool) > position ? SInt32 { position } : kInvalidHandlerStackIndex;
}

std::span<HandlerEntry> EntriesOf(HandlerStack* inStack)
{
    return FPListEntries<HandlerEntry>(inStack);
}

/// Application handlers go on top; any other just above the topmost one that is not an application's.
UInt16 PlaceForNewEntry(HandlerStack* inStack, const HandlerRec& inHandler, SInt32 inTopmostOther)
{
    if (inHandler.kind == EventHandlerKind::Application)
        return FPListGetCount(inStack);
    return static_cast<UInt16>(inTopmostOther + 1);
}

enum class Push {
    Counted,
    Added,
    Full, ///< The handler was there as often as its count can say: nothing changed.
    Failed,
};

Push HandlerKindIndexEntryPushHandler(HandlerStack* ioStack, HandlerRec& ioHandler)
{
    const std::span<HandlerEntry> entries = EntriesOf(ioStack);
    SInt32 topmostOther = kInvalidHandlerStackIndex;
    for (SInt32 position = HandlerStackTop(ioStack); !HandlerStackEnd(position);
         position = HandlerStackNextPosition(position)) {
        HandlerEntry& entry = entries[static_cast<size_t>(position)];
        if (entry.handler == &ioHandler) {
            if (entry.installCount == kMostInstallations)
                return Push::Full;
            ++entry.installCount;
            return Push::Counted;
        }
        if (topmostOther == kInvalidHandlerStackIndex && entry.handler->kind != EventHandlerKind::Application)
            topmostOther = position;
    }
    const UInt16 before = FPListGetCount(ioStack);
    FPListInsert(ioStack, HandlerEntry { &ioHandler, 1 }, PlaceForNewEntry(ioStack, ioHandler, topmostOther));
    return FPListGetCount(ioStack) > before ? Push::Added : Push::Failed;
}

/// The registry hears of every installation that goes, as of every one that comes, so that a class learns when the
/// last handler of a type has gone however it went.
void UncountInstallations(EventTypeSpec inType, UInt32 inInstallations)
{
    for (UInt32 installation = 0; installation < inInstallations; ++installation)
        GlobalRegistryEventUnregistered(inType);
}

void CallHook(EventTargetHandlerHook inHook, EventTargetRef inTarget, IndexKey inKey)
{
    const EventTypeSpec type = TypeOfKey(inKey);
    if (inHook != nullptr)
        inHook(inTarget, nullptr, type.eventClass, type.eventKind);
}

OSStatus HandlerKindIndexAddHandler(EventTargetRef inTarget, HandlerRec& ioHandler, IndexKey inKey)
{
    HandlerKindIndexEntry* entry = FindOrAddIndexEntry(inTarget->index, inKey);
    if (entry == nullptr)
        return memFullErr;
    if (entry->stackIndex == kInvalidHandlerStackIndex) {
        const SInt32 stackIndex = AppendStack(inTarget->stackPool);
        if (stackIndex == kInvalidHandlerStackIndex)
            return memFullErr;
        entry->stackIndex = stackIndex;
    }
    HandlerStack* stack = StackInPool(inTarget->stackPool, entry->stackIndex);
    const bool wasEmpty = FPListGetCount(stack) == 0;
    const Push push = HandlerKindIndexEntryPushHandler(stack, ioHandler);
    if (push == Push::Failed)
        return memFullErr;
    if (push == Push::Added && wasEmpty)
        CallHook(inTarget->handlerInstalledHook, inTarget, inKey);
    if (push != Push::Full)
        GlobalRegistryEventRegistered(TypeOfKey(inKey));
    return noErr;
}

Boolean HandlerKindIndexEntryRemoveHandler(
    EventTargetRef inTarget, const HandlerRec& inHandler, IndexKey inKey, Boolean inRemoveAll)
{
    const HandlerKindIndexEntry* entry = FindIndexEntry(inTarget->index, inKey);
    HandlerStack* stack = entry != nullptr ? StackInPool(inTarget->stackPool, entry->stackIndex) : nullptr;
    if (stack == nullptr)
        return false;

    const std::span<HandlerEntry> entries = EntriesOf(stack);
    SInt32 position = HandlerStackTop(stack);
    while (!HandlerStackEnd(position) && entries[static_cast<size_t>(position)].handler != &inHandler)
        position = HandlerStackNextPosition(position);
    if (HandlerStackEnd(position))
        return false;
    HandlerEntry& installed = entries[static_cast<size_t>(position)];
    const UInt8 leaving = inRemoveAll ? installed.installCount : UInt8 { 1 };
    installed.installCount -= leaving;
    UncountInstallations(TypeOfKey(inKey), leaving);
    if (installed.installCount != 0)
        return false;

    FPListRemove<HandlerEntry>(stack, static_cast<UInt16>(position));
    if (FPListGetCount(stack) == 0)
        CallHook(inTarget->handlerRemovedHook, inTarget, inKey);
    return true;
}

Boolean HandlerKindIndexRemoveHandler(
    EventTargetRef inTarget, const HandlerRec& inHandler, IndexKey inKey, Boolean inRemoveAll)
{
    return HandlerKindIndexEntryRemoveHandler(inTarget, inHandler, inKey, inRemoveAll);
}

/// The key of a type, as a projection that the set operations can inline.
constexpr auto kKeyOf = [](EventTypeSpec inType) { return MakeKey(inType); };

}

bool HandlerListOrder::operator()(HandlerRank inFirst, HandlerRank inSecond) const
{
    if (UsesHandlerIndexMode())
        return (inFirst & ~kApplicationRankBit) > (inSecond & ~kApplicationRankBit);
    return inFirst > inSecond;
}

HandlerRank NextHandlerRank(EventHandlerKind inKind)
{
    static HandlerRank sLastRank = 0;
    return ++sLastRank | (inKind == EventHandlerKind::Application ? kApplicationRankBit : 0);
}

void TEventTypeIndex::AddTypes(UInt32 inCount, const EventTypeSpec* inList)
{
    const std::span<const EventTypeSpec> added { inList, inCount };
    AddTypes(*EventTypeList::Sorted(added), added);
}

void TEventTypeIndex::AddTypes(const EventTypeList& inSorted, std::span<const EventTypeSpec> inGiven)
{
    fIndex = fIndex->Merged(inSorted);
    if (inSorted.IsUnwatched())
        return;
    const UInt32 generation = GlobalRegistryGeneration();
    if (!GlobalRegistryEventsRegistered(inGiven))
        inSorted.SetUnwatched(generation);
}

// A type to remove that the handler does not have stops nothing: the walk passes it.
Boolean TEventTypeIndex::RemoveTypes(
    UInt32 inCount, const EventTypeSpec* inList, EventTypeSpec* outList, UInt32* outListCount)
{
    if (outListCount != nullptr)
        *outListCount = 0;
    const Ref<const EventTypeList> removals = EventTypeList::Sorted({ inList, inCount });
    std::vector<EventTypeSpec> removed;
    std::ranges::set_intersection(
        fIndex->Entries(), removals->Entries(), std::back_inserter(removed), std::greater(), kKeyOf, kKeyOf);
    // The kept list is made before the registry hears of a removal: memory that runs out leaves both as they were.
    Ref<const EventTypeList> kept = fIndex->Without(*removals);
    for (const EventTypeSpec type : removed) {
        GlobalRegistryEventUnregistered(type);
        if (outList != nullptr && outListCount != nullptr)
            outList[(*outListCount)++] = type;
    }
    fIndex = std::move(kept);
    return !removed.empty();
}

void TEventTypeIndex::UncountTypes() const
{
    // A list that no class watched when it was last told of, with the registry unchanged since, is told to no class.
    if (fIndex->IsUnwatched())
        return;
    const UInt32 generation = GlobalRegistryGeneration();
    if (!GlobalRegistryEventsUnregistered(Types()))
        fIndex->SetUnwatched(generation);
}

// The search that ClassCompareProc serves, inline: every dispatch in list mode asks it of each handler.
Boolean TEventTypeIndex::ContainsType(OSType inClass, UInt32 inKind) const
{
    return fIndex->Contains({ inClass, inKind });
}

SInt32 TEventTypeIndex::ClassCompareProc(const void* inKey, const void* inElement, void*)
{
    return CompareKeys(
        MakeKey(*static_cast<const EventTypeSpec*>(inKey)), MakeKey(*static_cast<const EventTypeSpec*>(inElement)));
}

HandlerKindIndex* NewHandlerIndex()
{
    return FPListNewList(sizeof(HandlerKindIndexEntry), kInlineIndexEntries);
}

HandlerStackPool* NewHandlerStackPool()
{
    return FPListNewList(sizeof(HandlerStackPoolEntry), kInlinePoolEntries);
}

void DisposeHandlerIndex(HandlerKindIndex* inIndex, HandlerStackPool* inPool)
{
    FPListTearDownList(inIndex);
    DisposeHandlerStackPool(inPool);
}

void DisposeHandlerStackPool(HandlerStackPool* inPool)
{
    for (HandlerStackPoolEntry& entry : FPListEntries<HandlerStackPoolEntry>(inPool))
        FPListTearDownEmbeddedList(&entry.stack);
    if (inPool != nullptr)
        FPListTearDownList(inPool);
}

std::span<HandlerKindIndexEntry> HandlerKindIndexEntries(HandlerKindIndex* inIndex)
{
    return FPListEntries<HandlerKindIndexEntry>(inIndex);
}

OSStatus AddHandlerToIndex(EventTargetRef inTarget, HandlerRec* inHandler, OSType inClass, UInt32 inKind)
{
    return HandlerKindIndexAddHandler(inTarget, *inHandler, MakeKey({ inClass, inKind }));
}

Boolean RemoveHandlerFromIndex(
    EventTargetRef inTarget, HandlerRec* inHandler, const EventTypeSpec* inType, Boolean inRemoveAll)
{
    if (inType != nullptr)
        return HandlerKindIndexRemoveHandler(inTarget, *inHandler, MakeKey(*inType), inRemoveAll);
    // From the last entry to the first, each time from where the one just done is or would be: a remove hook may
    // change the index, and taking a handler away needs no memory.
    bool removedAny = false;
    for (auto next = static_cast<UInt32>(HandlerKindIndexEntries(inTarget->index).size()); next > 0;) {
        const IndexKey key = HandlerKindIndexEntries(inTarget->index)[next - 1].key;
        removedAny |= HandlerKindIndexRemoveHandler(inTarget, *inHandler, key, true);
        UInt32 position = 0;
        FPListSearch<HandlerKindIndexEntry>(inTarget->index, key, HandlerKindIndexEntryComparison, &position);
        next = position;
    }
    return removedAny;
}

void UncountIndexInstallations(EventTargetRef inTarget)
{
    for (const HandlerKindIndexEntry& entry : HandlerKindIndexEntries(inTarget->index)) {
        if (HandlerStack* stack = StackInPool(inTarget->stackPool, entry.stackIndex)) {
            for (const HandlerEntry& installed : EntriesOf(stack))
                UncountInstallations(TypeOfKey(entry.key), installed.installCount);
        }
    }
}

HandlerStack* GetHandlerStackForEventTypeFromTarget(EventTargetRef inTarget, OSType inClass, UInt32 inKind)
{
    return HandlerKindIndexAcquireHandlerStack(
        inTarget->index, MakeKey({ inClass, inKind }), kHandlerStackAcquireRoleGet, inTarget->stackPool);
}

HandlerStack* HandlerKindIndexEntryAcquireHandlerStack(
    const HandlerKindIndexEntry& inEntry, HandlerStackAcquireRole inRole, HandlerStackPool* inPool)
{
    HandlerStack* stack = StackInPool(inPool, inEntry.stackIndex);
    if (stack == nullptr)
        return nullptr;
    switch (inRole) {
    case kHandlerStackAcquireRoleGet: return stack;
    case kHandlerStackAcquireRoleCopy:
    case kHandlerStackAcquireRoleCopyForDispatching: return HandlerStackCopy(stack);
    }
    PX_REPORT("What HandlerStackAcquireRole are you using?", nullptr, noErr);
    return nullptr;
}

HandlerStack* HandlerKindIndexAcquireHandlerStack(
    HandlerKindIndex* inIndex, IndexKey inKey, HandlerStackAcquireRole inRole, HandlerStackPool* inPool)
{
    const HandlerKindIndexEntry* entry = inIndex != nullptr ? FindIndexEntry(inIndex, inKey) : nullptr;
    return entry != nullptr ? HandlerKindIndexEntryAcquireHandlerStack(*entry, inRole, inPool) : nullptr;
}

HandlerStack* HandlerStackCopyStackToBuffer(
    HandlerStack* inStack, HandlerStack* outHeader, void* inBuffer, size_t inBufferSize)
{
    const UInt16 count = FPListGetCount(inStack);
    if (size_t { count } * sizeof(HandlerEntry) > inBufferSize)
        return nullptr;
    if (count != 0)
        std::memcpy(
            inBuffer, FPListGetEntry(inStack, sizeof(HandlerEntry), 0), size_t { count } * sizeof(HandlerEntry));
    FPListInitListWithDefaults(outHeader, count, count, inBuffer);
    return outHeader;
}

HandlerStack* HandlerStackCopy(HandlerStack* inStack)
{
    HandlerStack* copy = nullptr;
    return FPListCopyList(inStack, sizeof(HandlerEntry), &copy) == noErr ? copy : nullptr;
}

void HandlerStackReleaseStack(HandlerStack* inCopy)
{
    FPListTearDownList(inCopy);
}
