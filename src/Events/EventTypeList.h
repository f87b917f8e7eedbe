// Sorted lists of event types that never change once made, shared by every handler and target that lists the same
// types. The views of one class install the same handlers with the same types, one after another, so each of their
// lists is made once: a change of a list finds its result among the changes made before.
#pragma once

#include "Events/EventsCore/EventClassRegistry.h"

#include "Support/Ref.h"

#include <span>
#include <vector>

class EventTypeList {
public:
    using Types = std::span<const EventTypeSpec>;

    /// The list without types.
    static Ref<const EventTypeList> Empty();

    /// The types, sorted by decreasing key; a type given twice is held twice.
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

    EventTypeList(const EventTypeList&) = delete;

private:
    enum class Change : UInt8 {
        Merge,
        Remove,
    };

    /// A change made before, and the list it gave; both lists are kept for the life of the process.
    struct Remembered {
        Change change;
        const EventTypeList* operand;
        const EventTypeList* result;
    };

    EventTypeList(std::vector<EventTypeSpec> inTypes, bool inKept);
    ~EventTypeList() = default;

    /// The list, kept for good when there is room: only such lists are remembered as the results of changes.
    static Ref<const EventTypeList> Made(std::vector<EventTypeSpec> inTypes);

    Ref<const EventTypeList> Changed(Change inChange, const EventTypeList& inOperand) const;

    std::vector<EventTypeSpec> fTypes;
    mutable UInt32 fRefCount = 1;
    const bool fKept;
    mutable std::vector<Remembered> fChanges;
};
