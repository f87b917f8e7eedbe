// Sorted lists of event types that never change once made, shared by every handler and target that lists the same
// types. The views of one class install the same handlers with the same types, one after another, so each of their
// lists is made once: a change of a list finds its result among the changes made before.
#pragma once

#include "Events/EventsCore/EventClassRegistry.h"

#include "Support/Ref.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <span>
#include <vector>

class EventTypeList;

struct EventTypeCount {
    IndexKey key;
    UInt32 count;
};

inline IndexKey KeyOfEntry(EventTypeSpec inType)
{
    return MakeKey(inType);
}

inline IndexKey KeyOfEntry(const EventTypeCount& inCount)
{
    return inCount.key;
}

/// Whether a list of that many entries can still be kept for good; if so, counts them as kept.
bool KeepsEventTypeEntries(size_t inEntries);

/// A shared list of entries, sorted by decreasing key. Only lists that are kept for good are remembered as the
/// operands and results of changes, since no other list's address stays its own; a change is remembered once it has
/// been made twice from the same list.
template<typename Self, typename Entry>
class SharedTypeList {
public:
    SharedTypeList(const SharedTypeList&) = delete;

    bool IsKept() const { return fKept; }

    /// What the list, its entries and its table of them take.
    size_t AllocatedBytes() const
    {
        return sizeof(Self) + fEntries.capacity() * sizeof(Entry) + fSlots.capacity() * sizeof(Slot);
    }

    void Retain() const { ++fRefCount; }
    void Release() const
    {
        if (--fRefCount == 0)
            delete static_cast<const Self*>(this);
    }

protected:
    enum class Change : UInt8 {
        Add,
        Remove,
    };

    SharedTypeList(std::vector<Entry> inEntries, bool inKept)
        : fEntries(std::move(inEntries))
        , fKept(inKept)
    {
        MakeSlots();
    }
    ~SharedTypeList() = default;

    /// The first entry of the key, or null.
    const Entry* Find(IndexKey inKey) const;

    /// Kept for good when that is wanted and there is room.
    static Ref<const Self> Made(std::vector<Entry> inEntries, bool inKeep)
    {
        const bool kept = inKeep && KeepsEventTypeEntries(inEntries.size());
        auto list = Ref<const Self>::Adopt(new Self(std::move(inEntries), kept));
        // A list that is kept has an owner that never lets go.
        if (kept)
            list->Retain();
        return list;
    }

    /// The result of the change, which inCompute makes when it has not been remembered.
    template<typename Compute>
    Ref<const Self> Changed(Change inChange, const EventTypeList& inOperand, Compute inCompute) const;

    std::vector<Entry> fEntries;

private:
    struct Remembered {
        Change change;
        const EventTypeList* operand;
        const Self* result; ///< Null until the change is made the second time.
    };

    static constexpr size_t kMostRememberedChanges = 64;

    /// An entry's place in the list plus one, or 0 for a free slot.
    using Slot = UInt16;
    /// A shorter list is searched; a longer one has a table of its keys, made with it, at most half full, so that the
    /// targets that ask it of a type again and again find each in a step or two.
    static constexpr size_t kMostSearchedEntries = 8;
    static constexpr size_t kMostSlottedEntries = std::numeric_limits<Slot>::max();

    void MakeSlots();
    size_t SlotOf(IndexKey inKey) const;

    mutable UInt32 fRefCount = 1;
    const bool fKept;
    mutable std::vector<Remembered> fChanges;
    std::vector<Slot> fSlots;
    int fSlotShift = 0;
};

/// The types that a handler takes; a type given twice is held twice.
class EventTypeList : public SharedTypeList<EventTypeList, EventTypeSpec> {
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

    Types Entries() const { return fEntries; }
    bool IsEmpty() const { return fEntries.empty(); }
    bool Contains(EventTypeSpec inType) const { return Find(MakeKey(inType)) != nullptr; }

    /// Whether the event-class registry was found to watch none of its types, and has not changed since; a view's
    /// types are counted with it every time they are installed, to no effect.
    bool IsUnwatched() const { return fUnwatchedIn != 0 && fUnwatchedIn == GlobalRegistryGeneration(); }
    void SetUnwatched(UInt32 inGeneration) const { fUnwatchedIn = inGeneration; }

private:
    friend SharedTypeList;
    using SharedTypeList::SharedTypeList;

    mutable UInt32 fUnwatchedIn = 0; ///< The registry's generation then, or 0.
};

/// How many listings of each type a target's handlers have: a target with thousands of handlers for one type holds
/// one count.
class EventTypeCounts : public SharedTypeList<EventTypeCounts, EventTypeCount> {
public:
    /// The counts of no listings.
    static Ref<const EventTypeCounts> Empty();

    /// These counts with the list's types counted in, or out.
    Ref<const EventTypeCounts> Plus(const EventTypeList& inList) const;
    Ref<const EventTypeCounts> Minus(const EventTypeList& inList) const;

    bool Contains(EventTypeSpec inType) const;
    /// How many listings of the type there are.
    UInt32 Count(EventTypeSpec inType) const;

private:
    friend SharedTypeList;

    EventTypeCounts(std::vector<EventTypeCount> inEntries, bool inKept);

    /// One bit for each class that may have a count: a target is asked of the notification types after every change
    /// of its handlers, and seldom lists any, so that most questions end here without a search.
    static UInt64 ClassBit(OSType inClass);
    bool MayCount(OSType inClass) const { return (fClasses & ClassBit(inClass)) != 0; }

    std::vector<EventTypeCount> Counted(Change inChange, const EventTypeList& inList) const;

    UInt64 fClasses = 0;
};

template<typename Self, typename Entry>
template<typename Compute>
Ref<const Self> SharedTypeList<Self, Entry>::Changed(
    Change inChange, const EventTypeList& inOperand, Compute inCompute) const
{
    const bool remembers = IsKept() && inOperand.IsKept();
    Remembered* seen = nullptr;
    if (remembers) {
        for (Remembered& remembered : fChanges) {
            if (remembered.change == inChange && remembered.operand == &inOperand) {
                seen = &remembered;
                break;
            }
        }
    }
    if (seen != nullptr && seen->result != nullptr)
        return Ref<const Self>::Retain(seen->result);

    std::vector<Entry> entries = inCompute();
    if (entries.empty())
        return Self::Empty();
    Ref<const Self> result = Made(std::move(entries), seen != nullptr);
    if (seen != nullptr && result->IsKept())
        seen->result = result.Get();
    else if (remembers && seen == nullptr && fChanges.size() < kMostRememberedChanges)
        fChanges.push_back({ inChange, &inOperand, nullptr });
    return result;
}

template<typename Self, typename Entry>
size_t SharedTypeList<Self, Entry>::SlotOf(IndexKey inKey) const
{
    constexpr UInt64 kGoldenRatio = 0x9E3779B97F4A7C15;
    return static_cast<size_t>((inKey * kGoldenRatio) >> fSlotShift);
}

template<typename Self, typename Entry>
void SharedTypeList<Self, Entry>::MakeSlots()
{
    if (fEntries.size() <= kMostSearchedEntries || fEntries.size() > kMostSlottedEntries)
        return;
    constexpr int kKeyBits = 64;
    const size_t slots = std::bit_ceil(2 * fEntries.size());
    fSlotShift = kKeyBits - std::countr_zero(slots);
    fSlots.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t index = 0; index < fEntries.size(); ++index) {
        const IndexKey key = KeyOfEntry(fEntries[index]);
        // A key listed more than once is found at its first listing.
        if (index > 0 && KeyOfEntry(fEntries[index - 1]) == key)
            continue;
        size_t slot = SlotOf(key);
        while (fSlots[slot] != 0)
            slot = (slot + 1) & mask;
        fSlots[slot] = static_cast<Slot>(index + 1);
    }
}

template<typename Self, typename Entry>
const Entry* SharedTypeList<Self, Entry>::Find(IndexKey inKey) const
{
    if (fSlots.empty()) {
        const auto found = std::ranges::lower_bound(
            fEntries, inKey, std::greater(), [](const Entry& inEntry) { return KeyOfEntry(inEntry); });
        return found != fEntries.end() && KeyOfEntry(*found) == inKey ? &*found : nullptr;
    }
    const size_t mask = fSlots.size() - 1;
    for (size_t slot = SlotOf(inKey);; slot = (slot + 1) & mask) {
        const Slot at = fSlots[slot];
        if (at == 0)
            return nullptr;
        const Entry& entry = fEntries[at - 1];
        if (KeyOfEntry(entry) == inKey)
            return &entry;
    }
}
