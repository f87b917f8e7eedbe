// Shared, sorted lists of event types, and the changes between them that have been made before.

#include "Events/EventTypeList.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

/// Lists that are kept for good, so that they can be found again, are bounded in length and in all: a program that
/// makes ever new lists, as one target that gains thousands of handlers does, makes the rest as lists of their own.
constexpr size_t kLongestKeptList = 256;
constexpr size_t kMostKeptEntries = size_t { 1 } << 16;
constexpr size_t kMostRememberedChanges = 64;

size_t sKeptEntries = 0;

bool HasRoomFor(size_t inEntries)
{
    return inEntries <= kLongestKeptList && sKeptEntries + inEntries <= kMostKeptEntries;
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

EventTypeList::EventTypeList(std::vector<EventTypeSpec> inTypes, bool inKept)
    : fTypes(std::move(inTypes))
    , fKept(inKept)
{
}

Ref<const EventTypeList> EventTypeList::Empty()
{
    static const Ref<const EventTypeList> sEmpty = Made({});
    return sEmpty;
}

Ref<const EventTypeList> EventTypeList::Made(std::vector<EventTypeSpec> inTypes)
{
    const size_t size = inTypes.size();
    const bool kept = HasRoomFor(size);
    auto list = Ref<const EventTypeList>::Adopt(new EventTypeList(std::move(inTypes), kept));
    if (kept) {
        // The one reference that is never released.
        sKeptEntries += size;
        list->Retain();
    }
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
    Ref<const EventTypeList> sorted = Made(std::move(types));
    if (sorted->fKept && HasRoomFor(inTypes.size())) {
        sKeptEntries += inTypes.size();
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
    return Changed(Change::Merge, inOther);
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
    const bool remembers = fKept && inOperand.fKept;
    if (remembers) {
        for (const Remembered& change : fChanges) {
            if (change.change == inChange && change.operand == &inOperand)
                return Ref<const EventTypeList>::Retain(change.result);
        }
    }

    std::vector<EventTypeSpec> types;
    if (inChange == Change::Merge) {
        types.reserve(fTypes.size() + inOperand.fTypes.size());
        std::ranges::merge(fTypes, inOperand.fTypes, std::back_inserter(types), std::greater(), kKeyOf, kKeyOf);
    } else {
        types.reserve(fTypes.size());
        std::ranges::set_difference(
            fTypes, inOperand.fTypes, std::back_inserter(types), std::greater(), kKeyOf, kKeyOf);
    }
    if (types.empty())
        return Empty();
    Ref<const EventTypeList> result = Made(std::move(types));
    if (remembers && result->fKept && fChanges.size() < kMostRememberedChanges)
        fChanges.push_back({ inChange, &inOperand, result });
    return result;
}
