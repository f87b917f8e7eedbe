// The store from definition resource ids to definition records.

#include "ToolboxUtils/Data/DefinitionRegistry.h"

#include "Support/Report.h"

#include <Platform/Collections.h>

// Keeps definition records in a Collection, with the resource id as the item's tag and 0 as its
// id, so that an id leads to one record. The standard pair at the end stores just a procedure
// pointer and goes through the general calls. A registry has to be created first; the other calls
// refuse a null one.
OSStatus TBCreateDefinitionRegistry(DefRegistryRef* outRegistry)
{
    *outRegistry = NewCollection();
    return *outRegistry != nullptr ? noErr : memFullErr;
}

OSStatus TBRegisterDefinition(DefRegistryRef registry, SInt16 resID, const void* inRecord, Size inSize)
{
    PX_REQUIRE(registry != NULL, "exception_TBRegisterDefinition_RegistryIsNull", paramErr);
    // With no buffer the lookup only tests for presence. Replacing a record therefore takes an
    // unregistration first.
    PX_REQUIRE_AS(!TBFindDefinition(registry, resID, nullptr),
        "GetCollectionItem( (Collection) registry, resID, 0, NULL, NULL ) == collectionItemNotFoundErr",
        "exception_TBRegisterDefinition_DefinitionAlreadyRegistered", paramErr);
    return AddCollectionItem(registry, resID, 0, inSize, inRecord);
}

OSStatus TBUnregisterDefinition(DefRegistryRef registry, SInt16 resID)
{
    PX_REQUIRE(registry != NULL, "exception_TBUnregisterDefinition_RegistryIsNull", paramErr);
    // The result is dropped, so unregistering an id that has no record still gives noErr.
    RemoveCollectionItem(registry, resID, 0);
    return noErr;
}

bool TBFindDefinition(DefRegistryRef registry, SInt16 resID, void* outRecord)
{
    PX_REQUIRE(registry != NULL, "exception_TBGetDefinitionSpec_RegistryIsNull", false);
    // The record's size is not reported, so the caller's buffer must be as large as what was
    // registered.
    return GetCollectionItem(registry, resID, 0, nullptr, outRecord) == noErr;
}

OSStatus TBRegisterStdDefSpec(DefRegistryRef registry, UInt32 defSpecType, SInt16 resID, const GenericDefSpec* defSpec)
{
    PX_REQUIRE(registry != NULL, "exception_RegisterDefProc_RegistryIsNull", memFullErr);
    // Comes before the checks below, which read through the pointer.
    if (defSpec == nullptr)
        return TBUnregisterDefinition(registry, resID);
    PX_REQUIRE(defSpec->defType == defSpecType, "exception_RegisterDefProc_DefSpecIsNotProcPtr", paramErr);
    PX_REQUIRE(defSpec->u.defProc != NULL, "exception_RegisterDefProc_DefProcIsNull", paramErr);
    // The pointer itself is the record, without its type, which is why TBFindStdDefSpec can copy
    // it straight into a ProcPtr.
    return TBRegisterDefinition(registry, resID, &defSpec->u.defProc, sizeof(defSpec->u.defProc));
}

bool TBFindStdDefSpec(DefRegistryRef registry, SInt16 resID, ProcPtr* outProc)
{
    return TBFindDefinition(registry, resID, outProc);
}
