// The store from definition resource ids to definition records; windows, controls, menus and lists each keep one.
#pragma once

#include <Platform/Base.h>

using DefRegistryRef = Collection;

/// What the definition records of all four families begin with.
struct GenericDefSpec {
    UInt32 defType;
    union {
        UniversalProcPtr defProc;
    } u;
};

OSStatus TBCreateDefinitionRegistry(DefRegistryRef* outRegistry);

/// Copies a record in. An id that has one already is refused with paramErr.
OSStatus TBRegisterDefinition(DefRegistryRef registry, SInt16 resID, const void* inRecord, Size inSize);
OSStatus TBUnregisterDefinition(DefRegistryRef registry, SInt16 resID);

/// Copies out as many bytes as were registered.
bool TBFindDefinition(DefRegistryRef registry, SInt16 resID, void* outRecord);

/// Registers the procedure of a record that must be of the given type. A null record unregisters the id.
OSStatus TBRegisterStdDefSpec(DefRegistryRef registry, UInt32 defSpecType, SInt16 resID, const GenericDefSpec* defSpec);
bool TBFindStdDefSpec(DefRegistryRef registry, SInt16 resID, ProcPtr* outProc);
