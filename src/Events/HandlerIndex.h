// The handlers of a target, and where they are kept by event type: in index mode a target's index of handler stacks,
// in list mode each handler's own sorted list of types.
#pragma once

#include "Events/EventTypeList.h"
#include "Events/EventsCore/EventClassRegistry.h"
#include "Events/EventsCore/FastPointerList.h"

#include <Plexa/EventTargets.h>

#include <span>
#include <vector>

enum class EventHandlerKind : UInt8 {
    Toolbox = 1,
    Application = 2,
};

/// In index mode, which old applications get, a handler takes its place for a type when that type is added to it,
/// and removing a handler tells the hooks. In list mode its place is fixed when it is installed.
bool UsesHandlerIndexMode();

/// Of two handlers the one with the higher rank comes first in list mode: the application's, and within a kind the
/// newer.
using HandlerRank = UInt64;

/// A rank above all that the kind has had so far.
HandlerRank NextHandlerRank(EventHandlerKind inKind);

/// The order of a target's handler list: the order in which they run in list mode, newest first in index mode.
struct HandlerListOrder {
    bool operator()(HandlerRank inFirst, HandlerRank inSecond) const;
};

/// A handler's event types in list mode, sorted as the index is; a type added twice is held twice. Handlers with
/// the same types share one list.
class TEventTypeIndex {
public:
    /// Adds the types and counts each with the event-type registry.
    void AddTypes(UInt32 inCount, const EventTypeSpec* inList);

    /// The same, with the types given sorted as well.
    void AddTypes(const EventTypeList& inSorted, std::span<const EventTypeSpec> inGiven);

    /// Removes one listing of each type, uncounts it, and reports the removed ones when asked.
    Boolean RemoveTypes(UInt32 inCount, const EventTypeSpec* inList, EventTypeSpec* outList, UInt32* outListCount);

    Boolean ContainsType(OSType inClass, UInt32 inKind) const;

    /// Tells the event-type registry that each listing has gone, as when the handler goes whole.
    void UncountTypes() const;

    std::span<const EventTypeSpec> Types() const { return fIndex->Entries(); }
    const EventTypeList& List() const { return *fIndex; }

    static SInt32 ClassCompareProc(const void* inKey, const void* inElement, void* inContext);

private:
    Ref<const EventTypeList> fIndex = EventTypeList::Empty();
};

/// Its target holds it while it is installed, and each dispatch that is about to call it holds it too.
struct HandlerRec {
    void Retain() { ++refCount; }
    void Release()
    {
        if (--refCount == 0)
            delete this;
    }

    EventTargetRef owner; ///< Null once the handler has been removed.
    EventHandlerUPP proc;
    void* userData;
    EventHandlerKind kind;
    HandlerRank rank = NextHandlerRank(kind);
    UInt32 refCount = 1;
    EventHandlerRef externalRef = nullptr; ///< Given out on demand.
    Ref<KyStringRef> debugName;
    TEventTypeIndex fIndex;
};

/// One handler on one type's stack.
struct HandlerEntry {
    HandlerRec* handler;
    UInt8 installCount; ///< How many times the type was added to the handler.
};

/// A FastPointerList of HandlerEntry: position 0 is the bottom, and the top runs first.
using HandlerStack = FastPointerList;

constexpr UInt16 kHandlerStackInlineEntries = 2;

/// An entry of a target's stack pool: a stack's header, with room for its first entries.
struct HandlerStackPoolEntry {
    HandlerStack stack;
    HandlerEntry inlineEntries[kHandlerStackInlineEntries];
};

using HandlerStackPool = FastPointerList;

constexpr SInt32 kInvalidHandlerStackIndex = -1;

/// A type of the index, and its stack's position in the pool.
struct HandlerKindIndexEntry {
    SInt32 stackIndex;
    IndexKey key;
};

using HandlerKindIndex = FastPointerList;

enum HandlerStackAcquireRole : UInt32 {
    kHandlerStackAcquireRoleGet = 0,                ///< the stack in the pool itself
    kHandlerStackAcquireRoleCopy = 1,               ///< a heap copy, freed with HandlerStackReleaseStack
    kHandlerStackAcquireRoleCopyForDispatching = 2, ///< a heap copy as well
};

/// Null without memory. Both are freed with DisposeHandlerIndex.
HandlerKindIndex* NewHandlerIndex();
HandlerStackPool* NewHandlerStackPool();
void DisposeHandlerIndex(HandlerKindIndex* inIndex, HandlerStackPool* inPool);
void DisposeHandlerStackPool(HandlerStackPool* inPool);

/// Pushes the handler on the type's stack of its target, or counts it once more if it is there; memFullErr when
/// no stack can be had.
OSStatus AddHandlerToIndex(EventTargetRef inTarget, HandlerRec* inHandler, OSType inClass, UInt32 inKind);

/// Takes one installation of the handler off the type's stack, or with removeAll all of them; without a type, off
/// every stack. Whether an entry left a stack.
Boolean RemoveHandlerFromIndex(
    EventTargetRef inTarget, HandlerRec* inHandler, const EventTypeSpec* inType, Boolean inRemoveAll);

/// Tells the event-type registry of every installation on the target's stacks, which go with the target.
void UncountIndexInstallations(EventTargetRef inTarget);

/// The type's stack in the pool, valid until the pool changes; null when the type has none.
HandlerStack* GetHandlerStackForEventTypeFromTarget(EventTargetRef inTarget, OSType inClass, UInt32 inKind);

HandlerStack* HandlerKindIndexEntryAcquireHandlerStack(
    const HandlerKindIndexEntry& inEntry, HandlerStackAcquireRole inRole, HandlerStackPool* inPool);
HandlerStack* HandlerKindIndexAcquireHandlerStack(
    HandlerKindIndex* inIndex, IndexKey inKey, HandlerStackAcquireRole inRole, HandlerStackPool* inPool);

/// Describes a copy of the stack, held in the caller's buffer, by the header; null when the buffer is too small.
HandlerStack* HandlerStackCopyStackToBuffer(
    HandlerStack* inStack, HandlerStack* outHeader, void* inBuffer, size_t inBufferSize);

/// A heap copy, null without memory; freed with HandlerStackReleaseStack.
HandlerStack* HandlerStackCopy(HandlerStack* inStack);
void HandlerStackReleaseStack(HandlerStack* inCopy);

/// Positions from the top down; the walk ends below 0.
inline SInt32 HandlerStackTop(const HandlerStack* inStack)
{
    return SInt32 { FPListGetCount(inStack) } - 1;
}
inline SInt32 HandlerStackNextPosition(SInt32 inPosition)
{
    return inPosition - 1;
}
inline bool HandlerStackEnd(SInt32 inPosition)
{
    return inPosition < 0;
}

/// The index's entries, in its order.
std::span<HandlerKindIndexEntry> HandlerKindIndexEntries(HandlerKindIndex* inIndex);
