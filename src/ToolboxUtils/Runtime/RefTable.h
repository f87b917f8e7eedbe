// What stands between a reference and its object: the per-process encoder and the tables of live references.
#pragma once

#include <Platform/KyBase.h>

#include <unordered_map>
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

/// The live references of one kind, with the most used ones cached in front. It is not locked.
struct ToolboxRefTable {
    struct RefCacheEntry {
        const void* ref = nullptr;
        void* object = nullptr;
        UInt32 useCount = 0;
    };

    std::vector<RefCacheEntry> cache;
    std::unordered_map<const void*, void*> dict;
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
