// Shared, sorted lists of event types, and the changes between them that have been made before.

#include "Events/EventTypeList.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

/// Lists that are kept for good, so that they can be found again, are bounded in length and in all: a program that
/// makes ever new lists, as one target that gains thousands of handlers does, makes the rest as lists of their own.
constexpr size_t kLongestKeptList = 256;
constexpr size_t kMostKeptEntries = size_t { 1 } << 15;
constexpr size_t kMostRememberedChanges = 64;

size_t sKeptEntries = 0;

/// A change made from a list before: its result once it has been made twice, null after the first time. Only what
/// recurs is kept, so that a target whose handlers come and go in an order of its own keeps nothing.
template<typename Remembered, typename Change>
Remembered* FindChange(std::vector<Remembered>& ioChanges, Change inChange, const EventTypeList& inOperand)
{
    const auto found = std::ranges::find_if(ioChanges, [&](const Remembered& inRemembered) {
        return inRemembered.change == inChange && inRemembered.operand == &inOperand;
    });
    return found != ioChanges.end() ? &*found : nullptr;
}

/// Notes a change the first time, and keeps its result the second.
template<typename Remembered, typename Result>
void RememberChange(std::vector<Remembered>& ioChanges, Remembered* ioSeen, Remembered inChange, const Result& inResult)
{
    if (ioSeen != nullptr && inResult.IsKept())
        ioSeen->result = &inResult;
    else if (ioSeen == nullptr && ioChanges.size() < kMostRememberedChanges)
        ioChanges.push_back(inChange);
}

constexpr auto kKeyOf = [](EventTypeSpec inType) { return MakeKey(inType); };

UInt64 HashOf(EventTypeList::Types inTypes)
{
    constexpr UInt64 kOffsetBasis = 0xCBF29CE484222325;
    constexpr UInt64 kPrime = 0x100000001B3;
    UInt64 hash = kOffsetBasis;
    for (const EventTypeSpec type : inTypes)
        hash = (hash ^ MakeKey(type)) * kPrime;
    return hash;
}

/// A list as a caller gave it, and the same types sorted.
struct KeptSorting {
    std::vector<EventTypeSpec> given;
    Ref<const EventTypeList> sorted;
};

std::unordered_multimap<UInt64, KeptSorting>& Sortings()
{
    static auto* sSortings = new std::unordered_multimap<UInt64, KeptSorting>;
    return *sSortings;
}

bool SameTypes(EventTypeList::Types inFirst, EventTypeList::Types inSecond)
{
    return inFirst.size() == inSecond.size() && std::memcmp(inFirst.data(), inSecond.data(), inFirst.size_bytes()) == 0;
}

/// The sortings last found for the places that types were given from: the library gives its lists from constant
/// tables, so that most are found by their address, and only compared.
constexpr size_t kPlacesRemembered = 64;

struct Place {
    const EventTypeSpec* given = nullptr;
    const KeptSorting* sorting = nullptr;
};

Place& PlaceOf(const EventTypeSpec* inGiven)
{
    static Place sPlaces[kPlacesRemembered];
    return sPlaces[reinterpret_cast<uintptr_t>(inGiven) / sizeof(EventTypeSpec) % kPlacesRemembered];
}

}

bool SharedTypeListBase::Keeps(size_t inEntries)
{
    if (inEntries > kLongestKeptList || sKeptEntries + inEntries > kMostKeptEntries)
        return false;
    sKeptEntries += inEntries;
    return true;
}

EventTypeList::EventTypeList(std::vector<EventTypeSpec> inTypes, bool inKept)
    : SharedTypeListBase(inKept)
    , fTypes(std::move(inTypes))
{
}

Ref<const EventTypeList> EventTypeList::Empty()
{
    static const Ref<const EventTypeList> sEmpty = Made({}, true);
    return sEmpty;
}

Ref<const EventTypeList> EventTypeList::Made(std::vector<EventTypeSpec> inTypes, bool inKeep)
{
    const bool kept = inKeep && Keeps(inTypes.size());
    auto list = Ref<const EventTypeList>::Adopt(new EventTypeList(std::move(inTypes), kept));
    // A list that is kept has an owner that never lets go.
    if (kept)
        list->Retain();
    return list;
}

Ref<const EventTypeList> EventTypeList::Sorted(Types inTypes)
{
    if (inTypes.empty())
        return Empty();
    Place& place = PlaceOf(inTypes.data());
    if (place.given == inTypes.data() && SameTypes(place.sorting->given, inTypes))
        return place.sorting->sorted;
    const UInt64 hash = HashOf(inTypes);
    auto& sortings = Sortings();
    for (auto [kept, end] = sortings.equal_range(hash); kept != end; ++kept) {
        if (SameTypes(kept->second.given, inTypes)) {
            place = { inTypes.data(), &kept->second };
            return kept->second.sorted;
        }
    }

    std::vector<EventTypeSpec> types(inTypes.begin(), inTypes.end());
    std::ranges::sort(types, std::greater(), kKeyOf);
    Ref<const EventTypeList> sorted = Made(std::move(types), true);
    if (sorted->IsKept() && Keeps(inTypes.size())) {
        const auto kept = sortings.emplace(hash, KeptSorting { { inTypes.begin(), inTypes.end() }, sorted });
        place = { inTypes.data(), &kept->second };
    }
    return sorted;
}

Ref<const EventTypeList> EventTypeList::Merged(const EventTypeList& inOther) const
{
    if (inOther.IsEmpty())
        return Ref<const EventTypeList>::Retain(this);
    if (IsEmpty())
        return Ref<const EventTypeList>::Retain(&inOther);
    return Changed(Change::Add, inOther);
}

Ref<const EventTypeList> EventTypeList::Without(const EventTypeList& inOther) const
{
    if (inOther.IsEmpty() || IsEmpty())
        return Ref<const EventTypeList>::Retain(this);
    if (&inOther == this)
        return Empty();
    return Changed(Change::Remove, inOther);
}

Ref<const EventTypeList> EventTypeList::Changed(Change inChange, const EventTypeList& inOperand) const
{
    const bool remembers = IsKept() && inOperand.IsKept();
    Remembered* const seen = remembers ? FindChange(fChanges, inChange, inOperand) : nullptr;
    if (seen != nullptr && seen->result != nullptr)
        return Ref<const EventTypeList>::Retain(seen->result);

    std::vector<EventTypeSpec> types;
    types.reserve(fTypes.size() + (inChange == Change::Add ? inOperand.fTypes.size() : 0));
    if (inChange == Change::Add)
        std::ranges::merge(fTypes, inOperand.fTypes, std::back_inserter(types), std::greater(), kKeyOf, kKeyOf);
    else
        std::ranges::set_difference(
            fTypes, inOperand.fTypes, std::back_inserter(types), std::greater(), kKeyOf, kKeyOf);
    if (types.empty())
        return Empty();
    Ref<const EventTypeList> result = Made(std::move(types), seen != nullptr);
    if (remembers)
        RememberChange(fChanges, seen, { inChange, &inOperand, nullptr }, *result);
    return result;
}

EventTypeCounts::EventTypeCounts(std::vector<Count> inCounts, bool inKept)
    : SharedTypeListBase(inKept)
    , fCounts(std::move(inCounts))
{
}

Ref<const EventTypeCounts> EventTypeCounts::None()
{
    static const Ref<const EventTypeCounts> sNone = Made({}, true);
    return sNone;
}

Ref<const EventTypeCounts> EventTypeCounts::Made(std::vector<Count> inCounts, bool inKeep)
{
    const bool kept = inKeep && Keeps(inCounts.size());
    auto counts = Ref<const EventTypeCounts>::Adopt(new EventTypeCounts(std::move(inCounts), kept));
    if (kept)
        counts->Retain();
    return counts;
}

Ref<const EventTypeCounts> EventTypeCounts::Plus(const EventTypeList& inList) const
{
    return inList.IsEmpty() ? Ref<const EventTypeCounts>::Retain(this) : Changed(Change::Add, inList);
}

Ref<const EventTypeCounts> EventTypeCounts::Minus(const EventTypeList& inList) const
{
    return inList.IsEmpty() ? Ref<const EventTypeCounts>::Retain(this) : Changed(Change::Remove, inList);
}

bool EventTypeCounts::Contains(EventTypeSpec inType) const
{
    return std::ranges::binary_search(fCounts, MakeKey(inType), std::greater(), &Count::key);
}

Ref<const EventTypeCounts> EventTypeCounts::Changed(Change inChange, const EventTypeList& inOperand) const
{
    const bool remembers = IsKept() && inOperand.IsKept();
    Remembered* const seen = remembers ? FindChange(fChanges, inChange, inOperand) : nullptr;
    if (seen != nullptr && seen->result != nullptr)
        return Ref<const EventTypeCounts>::Retain(seen->result);

    // Both run by decreasing key; each run of one type in the list changes its count by the run's length.
    std::vector<Count> counts;
    counts.reserve(fCounts.size() + (inChange == Change::Add ? inOperand.fTypes.size() : 0));
    auto count = fCounts.begin();
    const auto types = inOperand.Entries();
    for (auto type = types.begin(); type != types.end();) {
        const IndexKey key = MakeKey(*type);
        const auto next = std::find_if(type, types.end(), [&](EventTypeSpec inType) { return MakeKey(inType) != key; });
        const auto listings = static_cast<UInt32>(next - type);
        type = next;
        while (count != fCounts.end() && count->key > key)
            counts.push_back(*count++);
        const UInt32 had = count != fCounts.end() && count->key == key ? (count++)->count : 0;
        const UInt32 has = inChange == Change::Add ? had + listings : had - std::min(had, listings);
        if (has != 0)
            counts.push_back({ key, has });
    }
    counts.insert(counts.end(), count, fCounts.end());
    if (counts.empty())
        return None();
    Ref<const EventTypeCounts> result = Made(std::move(counts), seen != nullptr);
    if (remembers)
        RememberChange(fChanges, seen, { inChange, &inOperand, nullptr }, *result);
    return result;
}
