// The handlers of a target, and the index that finds those of one event type in the order in which they run.
#pragma once

#include "Events/EventsCore/EventClassRegistry.h"

#include <Plexa/EventTargets.h>

#include <span>
#include <vector>

enum class EventHandlerKind : UInt8 {
    Toolbox = 1,
    Application = 2,
};

/// Of two handlers the one with the higher rank runs first: the application's, and within a kind the newer.
using HandlerRank = UInt64;

/// A rank above all that the kind has had so far.
HandlerRank NextHandlerRank(EventHandlerKind inKind);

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
};

/// One array, sorted by type and then by rank, so that each type's stack is a run of it with the top last.
class HandlerKindIndex {
public:
    struct Entry {
        IndexKey key;
        HandlerRank rank;
        HandlerRec* handler;
        UInt32 installCount;
    };

    enum class Removal {
        Absent,
        CountLowered,
        Left,
    };

    std::span<const Entry> Entries() const { return fEntries; }

    /// Valid until the index changes.
    std::span<const Entry> StackFor(EventTypeSpec inType) const;

    void Reserve(size_t inAdditional);

    /// A handler that is on the stack already keeps its place, and is counted once more.
    void Add(EventTypeSpec inType, HandlerRec& inHandler, HandlerRank inRank);

    /// Undoes one Add.
    Removal Remove(EventTypeSpec inType, const HandlerRec& inHandler);

    /// Takes the handler off every stack, and returns their types.
    std::vector<EventTypeSpec> RemoveAll(const HandlerRec& inHandler);

private:
    using Iterator = std::vector<Entry>::iterator;

    Iterator PlaceOf(IndexKey inKey, HandlerRank inRank);
    Iterator Find(IndexKey inKey, const HandlerRec& inHandler);

    std::vector<Entry> fEntries;
};
