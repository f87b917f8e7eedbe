// Shared, sorted lists of event types, and the changes between them that have been made before.

#include "Events/EventTypeList.h"

#include "Support/ScopeGuard.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

/// Lists that are kept for good, so that they can be found again, are bounded in length and in all: a program that
/// makes ever new lists, as one target that gains thousands of handlers does, makes the rest as lists of their own.
constexpr size_t kLongestKeptList = 256;
constexpr size_t kMostKeptEntries = size_t { 1 } << 15;

size_t sKeptEntries = 0;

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
/// tables, so that most are found by their address, and only compared. The places are many and scattered, so that two
/// lists that a view gives each time seldom share one; where they did, each would be looked for by its hash again.
constexpr size_t kPlaceBits = 10;
constexpr size_t kPlacesRemembered = size_t { 1 } << kPlaceBits;

struct Place {
    const EventTypeSpec* given = nullptr;
    const KeptSorting* sorting = nullptr;
};

Place& PlaceOf(const EventTypeSpec* inGiven)
{
    static Place sPlaces[kPlacesRemembered];
    // Tables lie at multiples of their size from one another: the bits are mixed, so that no stride maps them alike.
    constexpr UInt64 kGoldenRatio = 0x9E3779B97F4A7C15;
    return sPlaces[(reinterpret_cast<uintptr_t>(inGiven) * kGoldenRatio) >> (64 - kPlaceBits)];
}

}

bool KeepsEventTypeEntries(size_t inEntries)
{
    if (inEntries > kLongestKeptList || sKeptEntries + inEntries > kMostKeptEntries)
        return false;
    sKeptEntries += inEntries;
    return true;
}

Ref<const EventTypeList> EventTypeList::Empty()
{
    // Never destroyed, so that the list stays held when the process ends.
    static Immortal<const Ref<const EventTypeList>> sEmpty(Made({}, true));
    return *sEmpty;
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
    // The sorting's place is made before the list is kept for good, so that running out of memory never leaves a
    // kept list that nothing can find.
    const auto kept = sortings.emplace(hash, KeptSorting { { inTypes.begin(), inTypes.end() }, Empty() });
    ScopeExit unplace([&] { sortings.erase(kept); });
    Ref<const EventTypeList> sorted = Made(std::move(types), true);
    if (sorted->IsKept() && KeepsEventTypeEntries(inTypes.size())) {
        kept->second.sorted = sorted;
        unplace.Dismiss();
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
    return Changed(Change::Add, inOther, [&] {
        std::vector<EventTypeSpec> types;
        types.reserve(fEntries.size() + inOther.fEntries.size());
        std::ranges::merge(fEntries, inOther.fEntries, std::back_inserter(types), std::greater(), kKeyOf, kKeyOf);
        return types;
    });
}

Ref<const EventTypeList> EventTypeList::Without(const EventTypeList& inOther) const
{
    if (inOther.IsEmpty() || IsEmpty())
        return Ref<const EventTypeList>::Retain(this);
    if (&inOther == this)
        return Empty();
    return Changed(Change::Remove, inOther, [&] {
        std::vector<EventTypeSpec> types;
        types.reserve(fEntries.size());
        std::ranges::set_difference(
            fEntries, inOther.fEntries, std::back_inserter(types), std::greater(), kKeyOf, kKeyOf);
        return types;
    });
}

Ref<const EventTypeCounts> EventTypeCounts::Empty()
{
    static Immortal<const Ref<const EventTypeCounts>> sEmpty(Made({}, true));
    return *sEmpty;
}

Ref<const EventTypeCounts> EventTypeCounts::Plus(const EventTypeList& inList) const
{
    if (inList.IsEmpty())
        return Ref<const EventTypeCounts>::Retain(this);
    return Changed(Change::Add, inList, [&] { return Counted(Change::Add, inList); });
}

Ref<const EventTypeCounts> EventTypeCounts::Minus(const EventTypeList& inList) const
{
    if (inList.IsEmpty())
        return Ref<const EventTypeCounts>::Retain(this);
    return Changed(Change::Remove, inList, [&] { return Counted(Change::Remove, inList); });
}

EventTypeCounts::EventTypeCounts(std::vector<EventTypeCount> inEntries, bool inKept)
    : SharedTypeList(std::move(inEntries), inKept)
{
    for (const EventTypeCount& entry : fEntries)
        fClasses |= ClassBit(TypeOfKey(entry.key).eventClass);
}

UInt64 EventTypeCounts::ClassBit(OSType inClass)
{
    constexpr UInt32 kGoldenRatio = 0x9E3779B1;
    constexpr int kHashShift = 26;
    return UInt64 { 1 } << ((inClass * kGoldenRatio) >> kHashShift);
}

bool EventTypeCounts::Contains(EventTypeSpec inType) const
{
    return MayCount(inType.eventClass) && Find(MakeKey(inType)) != nullptr;
}

UInt32 EventTypeCounts::Count(EventTypeSpec inType) const
{
    if (!MayCount(inType.eventClass))
        return 0;
    const EventTypeCount* const found = Find(MakeKey(inType));
    return found != nullptr ? found->count : 0;
}

// Both run by decreasing key; each run of one type in the list changes its count by the run's length.
std::vector<EventTypeCount> EventTypeCounts::Counted(Change inChange, const EventTypeList& inList) const
{
    std::vector<EventTypeCount> counts;
    counts.reserve(fEntries.size() + (inChange == Change::Add ? inList.Entries().size() : 0));
    auto count = fEntries.begin();
    const auto types = inList.Entries();
    for (auto type = types.begin(); type != types.end();) {
        const IndexKey key = MakeKey(*type);
        const auto next = std::find_if(type, types.end(), [&](EventTypeSpec inType) { return MakeKey(inType) != key; });
        const auto listings = static_cast<UInt32>(next - type);
        type = next;
        while (count != fEntries.end() && count->key > key)
            counts.push_back(*count++);
        const UInt32 had = count != fEntries.end() && count->key == key ? (count++)->count : 0;
        const UInt32 has = inChange == Change::Add ? had + listings : had - std::min(had, listings);
        if (has != 0)
            counts.push_back({ key, has });
    }
    counts.insert(counts.end(), count, fEntries.end());
    return counts;
}
