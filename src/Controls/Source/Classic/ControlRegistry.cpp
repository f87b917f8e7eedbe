// Making controls of custom definitions, and the registry of those definitions.
#include "Controls/Source/Classic/ControlRegistry.h"

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Source/Classic/ClassicCDEFAdapter.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "TBObjects/PxObjectClass.h"
#include "ToolboxUtils/Data/DefinitionRegistry.h"
#include "ToolboxUtils/Drawing/Geometry.h"

namespace {

constexpr SInt16 kLastSystemDefinitionID = 127;

DefRegistryRef GetControlDefRegistry()
{
    static DefRegistryRef sRegistry;
    if (sRegistry == nullptr)
        TBCreateDefinitionRegistry(&sRegistry);
    return sRegistry;
}

bool IsComplete(const ControlDefSpec* inDefinition)
{
    return inDefinition != nullptr
        && ((inDefinition->defType == kControlDefProcPtr && inDefinition->u.defProc != nullptr)
            || (inDefinition->defType == kControlDefObjectClass && inDefinition->u.classRef != nullptr));
}

/// A class that is registered for custom controls only becomes a class of views when it is first used.
KyStringRef ViewClassIDOf(void* inClassRef)
{
    PxObjectClass* const objectClass = PxObjectClass::FindRegisteredRef(static_cast<PxObjectClassRef>(inClassRef));
    if (objectClass == nullptr)
        return nullptr;
    if (!objectClass->IsOfClass(PxView::GetClassID()))
        objectClass->MakeSubclassOf(PxView::GetClassID());
    return objectClass->GetClassID();
}

}

OSStatus CreatePxViewConstructEvent(
    PxViewRef inParent, const PxRect* inBounds, Collection inInitData, EventRef* outEvent)
try {
    PX_REQUIRE(outEvent != nullptr, "InvalidOutput", paramErr);
    NewEvent event(kEventClassPxObject, kEventPxObjectInitialize);
    PX_TRY(event.Status(), "CantCreateEvent");
    event.WithIf(inParent != nullptr, kEventParamControlRef, inParent);
    if (inBounds != nullptr)
        event.With(kEventParamBounds, *inBounds);
    event.WithIf(inInitData != nullptr, kEventParamInitCollection, inInitData);
    return PX_VERIFY(event.HandOver(outEvent), "CantSetParameter");
}
PX_CATCH(memFullErr)

OSStatus CreateControlConstructEvent(
    ControlRef inParent, const Rect* inBounds, Collection inInitData, EventRef* outEvent)
try {
    const PxRect bounds = inBounds != nullptr ? ToPxRect(*inBounds) : PxRect {};
    return CreatePxViewConstructEvent(inParent, inBounds != nullptr ? &bounds : nullptr, inInitData, outEvent);
}
PX_CATCH(memFullErr)

OSStatus CreateCustomControlInternal(ControlRef inParent, const Rect* inBounds, const ControlDefSpec* inDefinition,
    Collection inInitData, ControlRef* outControl, ControlVariant inVariant)
{
    Ref<EventRef> event;
    PX_PROPAGATE(CreateControlConstructEvent(inParent, inBounds, inInitData, event.Out()));
    const bool isClassic = inDefinition->defType == kControlDefProcPtr;
    if (isClassic) {
        PX_TRY(SetParam(event, kEventParamControlDefSpec, typeControlDefSpec, *inDefinition), "CantSetParameter");
        PX_TRY(SetParam(event, kEventParamControlVariant, inVariant), "CantSetParameter");
    }
    const KyStringRef classID = isClassic ? ClassicCDEFAdapter::GetClassID() : ViewClassIDOf(inDefinition->u.classRef);
    PX_REQUIRE(classID != nullptr, "InvalidDefSpec", paramErr);

    PxObjectRef object = nullptr;
    PX_PROPAGATE(PxObjectCreate(classID, event, &object));
    *outControl = reinterpret_cast<ControlRef>(object);
    SetControlVisibility(*outControl, true, false);
    return noErr;
}

OSStatus PxViewCreateCustom(PxViewRef inParent, const Rect* inBounds, const ControlDefSpec* inDefinition,
    Collection inInitData, ControlRef* outControl)
try {
    PX_REQUIRE(outControl != nullptr, "InvalidOutput", paramErr);
    PX_REQUIRE(IsComplete(inDefinition), "InvalidDefSpec", paramErr);
    *outControl = nullptr;
    return CreateCustomControlInternal(inParent, inBounds, inDefinition, inInitData, outControl);
}
PX_CATCH(memFullErr)

OSStatus CreateCustomControl(WindowRef inWindow, const Rect* inBounds, const ControlDefSpec* inDefinition,
    Collection inInitData, ControlRef* outControl)
try {
    PX_REQUIRE(outControl != nullptr, "InvalidOutput", paramErr);
    PX_REQUIRE(IsComplete(inDefinition), "InvalidDefSpec", paramErr);
    return PxViewCreateCustom(CreateRootIfNotComposited(inWindow), inBounds, inDefinition, inInitData, outControl);
}
PX_CATCH(memFullErr)

std::optional<CustomControlDefinition> FindControlDefinition(SInt16 inID)
{
    CustomControlDefinition record {};
    return TBFindDefinition(GetControlDefRegistry(), inID, &record) ? std::optional(record) : std::nullopt;
}

OSStatus RegisterControlDefinitionInternal(
    SInt16 inID, const ControlDefSpec* inDefinition, ControlCNTLToCollectionUPP inConversionProc)
{
    const DefRegistryRef registry = GetControlDefRegistry();
    PX_REQUIRE(registry != nullptr, "CantCreateRegistry", memFullErr);
    if (inDefinition == nullptr)
        return TBUnregisterDefinition(registry, inID);

    const bool isClassic = inDefinition->defType == kControlDefProcPtr;
    PX_REQUIRE(isClassic || inDefinition->defType == kControlDefObjectClass, "InvalidDefType", paramErr);
    PX_REQUIRE(IsComplete(inDefinition), isClassic ? "ControlDefProcIsNULL" : "ControlClassRefIsNULL", paramErr);
    if (FindControlDefinition(inID))
        TBUnregisterDefinition(registry, inID);
    const CustomControlDefinition record { inID, *inDefinition, inConversionProc };
    return TBRegisterDefinition(registry, inID, &record, sizeof(record));
}

OSStatus RegisterSystemControlDefinition(
    SInt16 inID, const ControlDefSpec* inDefinition, ControlCNTLToCollectionUPP inConversionProc)
try {
    return RegisterControlDefinitionInternal(inID, inDefinition, inConversionProc);
}
PX_CATCH(memFullErr)

OSStatus RegisterControlDefinition(
    SInt16 inCDEFResID, const ControlDefSpec* inDefinition, ControlCNTLToCollectionUPP inConversionProc)
try {
    PX_REQUIRE_AS(inCDEFResID < 0 || inCDEFResID > kLastSystemDefinitionID, "CDEFResID < 0 || CDEFResID > 127",
        "SystemResIDAttempted", paramErr);
    return RegisterSystemControlDefinition(inCDEFResID, inDefinition, inConversionProc);
}
PX_CATCH(memFullErr)
