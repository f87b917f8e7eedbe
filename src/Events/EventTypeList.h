// Sorted lists of event types that never change once made, shared by every handler and target that lists the same
// types. The views of one class install the same handlers with the same types, one after another, so each of their
// lists is made once: a change of a list finds its result among the changes made before.
#pragma once

#include "Events/EventsCore/EventClassRegistry.h"

#include "Support/Ref.h"

#include <span>
#include <vector>

/// What a shared list needs: a count of its owners, and whether it is kept for good. Only lists that are kept are
/// remembered as the operands and results of changes, since no other list's address stays its own. A change is
/// remembered once it has been made twice from the same list.
class SharedTypeListBase {
public:
    SharedTypeListBase(const SharedTypeListBase&) = delete;

    bool IsKept() const { return fKept; }

protected:
    enum class Change : UInt8 {
        Add,
        Remove,
    };

    /// Whether a list of that many entries can still be kept for good; if so, counts them as kept.
    static bool Keeps(size_t inEntries);

    explicit SharedTypeListBase(bool inKept)
        : fKept(inKept)
    {
    }
    ~SharedTypeListBase() = default;

    mutable UInt32 fRefCount = 1;

private:
    const bool fKept;
};

/// The types that a handler takes, sorted by decreasing key; a type given twice is held twice.
class EventTypeList : public SharedTypeListBase {
public:
    using Types = std::span<const EventTypeSpec>;

    /// The list without types.
    static Ref<const EventTypeList> Empty();

    /// The types, sorted.
    static Ref<const EventTypeList> Sorted(Types inTypes);

    /// This list with the other's types added.
    Ref<const EventTypeList> Merged(const EventTypeList& inOther) const;

    /// This list with one listing of each of the other's types taken out; a type that it lacks is passed over.
    Ref<const EventTypeList> Without(const EventTypeList& inOther) const;

    Types Entries() const { return fTypes; }
    bool IsEmpty() const { return fTypes.empty(); }

    void Retain() const { ++fRefCount; }
    void Release() const
    {
        if (--fRefCount == 0)
            delete this;
    }

private:
    friend class EventTypeCounts;

    struct Remembered {
        Change change;
        const EventTypeList* operand;
        const EventTypeList* result;
    };

    EventTypeList(std::vector<EventTypeSpec> inTypes, bool inKept);

    /// Kept for good when that is wanted and there is room.
    static Ref<const EventTypeList> Made(std::vector<EventTypeSpec> inTypes, bool inKeep);
    Ref<const EventTypeList> Changed(Change inChange, const EventTypeList& inOperand) const;

    std::vector<EventTypeSpec> fTypes;
    mutable std::vector<Remembered> fChanges;
};

/// How many listings of each type a target's handlers have, sorted by decreasing key: a target with thousands of
/// handlers for one type holds one count.
class EventTypeCounts : public SharedTypeListBase {
public:
    static Ref<const EventTypeCounts> None();

    /// These counts with the list's types counted in, or out.
    Ref<const EventTypeCounts> Plus(const EventTypeList& inList) const;
    Ref<const EventTypeCounts> Minus(const EventTypeList& inList) const;

    bool Contains(EventTypeSpec inType) const;

    void Retain() const { ++fRefCount; }
    void Release() const
    {
        if (--fRefCount == 0)
            delete this;
    }

private:
    struct Count {
        IndexKey key;
        UInt32 count;
    };

    struct Remembered {
        Change change;
        const EventTypeList* operand;
        const EventTypeCounts* result;
    };

    EventTypeCounts(std::vector<Count> inCounts, bool inKept);

    static Ref<const EventTypeCounts> Made(std::vector<Count> inCounts, bool inKeep);
    Ref<const EventTypeCounts> Changed(Change inChange, const EventTypeList& inOperand) const;

    std::vector<Count> fCounts;
    mutable std::vector<Remembered> fChanges;
};
