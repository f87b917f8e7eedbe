// What stands between a reference and its object: the per-process encoder and the tables of live references.
#pragma once

#include <Platform/KyBase.h>

#include <vector>

/// The value that pointers are combined with to make references. Any thread may ask.
uintptr_t PlexkitGetRefEncoder();

/// Turns a pointer into a reference, or a reference back into its pointer. Null stays null.
template<typename To>
To RecodeRef(const void* inValue)
{
    const auto bits = reinterpret_cast<uintptr_t>(inValue);
    return reinterpret_cast<To>(bits != 0 ? bits ^ PlexkitGetRefEncoder() : 0);
}

/// References and their objects, in one block that is probed from the reference's place: a reference that comes
/// and goes costs no allocation of its own.
class RefDictionary {
public:
    /// The object, or null.
    void* Find(const void* inRef) const;

    /// A reference that is there already keeps its object.
    void Add(const void* inRef, void* inObject);
    void Remove(const void* inRef);

    /// Starts to load the slot where the search for the reference begins, for a Find or Remove that comes soon: the
    /// slots of many references lie far apart, and one that has not been used lately is far from the caches.
    void Prefetch(const void* inRef) const;

    struct Pair {
        const void* ref;
        void* object;
    };

    /// Every pair, in no particular order.
    std::vector<Pair> Pairs() const;

private:
    size_t PlaceOf(const void* inRef) const;
    void Grow();

    std::vector<Pair> fSlots; ///< A null reference marks a free slot; the count is a power of two.
    size_t fCount = 0;
};

/// The live references of one kind, with the most used ones cached in front. It is not locked.
struct ToolboxRefTable {
    struct RefCacheEntry {
        const void* ref = nullptr;
        void* object = nullptr;
        UInt32 useCount = 0;
    };

    std::vector<RefCacheEntry> cache;
    RefDictionary dict;
};

using ToolboxRefApplier = void (*)(const void* inRef, void* inObject, void* inUserData);

/// A new table, which lives as long as the process.
ToolboxRefTable* PlexkitCreateRefTable(KyAllocatorRef inAllocator);

/// A reference that is already in the table keeps its first object.
void PlexkitAddRefToTable(ToolboxRefTable* table, const void* ref, void* object);
void PlexkitRemoveRefFromTable(ToolboxRefTable* table, const void* ref);

/// The object, or null for a reference that is not in the table.
void* PlexkitSearchRefTable(ToolboxRefTable* table, const void* ref);

/// The applier may add and remove references; it meets those that were there at the start and still are.
void PlexkitForEachRefDo(ToolboxRefTable* table, ToolboxRefApplier applier, void* userData);

/// A typed table, to be kept as a function's static: `static RefTable<MenuRef, MenuData> sMenus;`.
template<typename Reference, typename Object>
class RefTable {
public:
    void Add(Reference inRef, Object* inObject) { PlexkitAddRefToTable(fTable, inRef, inObject); }
    void Remove(Reference inRef) { PlexkitRemoveRefFromTable(fTable, inRef); }
    void Prefetch(Reference inRef) const { fTable->dict.Prefetch(inRef); }

    /// Null for a null, stale or foreign reference, without a report.
    Object* Find(Reference inRef) const
    {
        return inRef != nullptr ? static_cast<Object*>(PlexkitSearchRefTable(fTable, inRef)) : nullptr;
    }

    template<typename Function>
    void ForEach(Function inFunction) const
    {
        const auto apply = [](const void*, void* inObject, void* inUserData) {
            (*static_cast<Function*>(inUserData))(*static_cast<Object*>(inObject));
        };
        PlexkitForEachRefDo(fTable, apply, &inFunction);
    }

private:
    ToolboxRefTable* const fTable = PlexkitCreateRefTable(nullptr);
};
