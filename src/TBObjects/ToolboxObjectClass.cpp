// Toolbox object classes: the older kind of class, whose instances simply get one event handler.

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectClass.h"

#include <memory>
#include <new>
#include <span>

namespace {

/// The construct data of the object class that stands for a toolbox class.
struct PlexkitObjectClass {
    // These three fields are what InstallEventHandler gets for each new instance.
    EventHandlerUPP handlerProc;
    void* handlerData;
    // Holds its own copy, so the caller's array may go once registration returns.
    std::vector<EventTypeSpec> eventList;
};

constexpr EventTypeSpec kConstructEvents[] = {
    { kEventClassPxObject, kEventPxObjectConstruct },
    { kEventClassPxObject, kEventPxObjectDestruct },
};

/// Null when memory is short.
std::unique_ptr<PlexkitObjectClass> MakeRecord(
    EventHandlerUPP inHandler, void* inHandlerData, std::span<const EventTypeSpec> inEvents)
try {
    return std::make_unique<PlexkitObjectClass>(
        inHandler, inHandlerData, std::vector<EventTypeSpec>(inEvents.begin(), inEvents.end()));
} catch (const std::bad_alloc&) {
    return nullptr;
}

PlexkitObjectClass* ToolboxRecordOf(const PxObjectClass* inClass)
{
    // The attribute has to be checked before the cast, as the constructor data of another kind of
    // class is not this record. Null is let through so that callers can pass a lookup's result
    // straight in.
    if (inClass == nullptr || (inClass->GetAttributes() & kPxObjectClassIsToolboxClass) == 0)
        return nullptr;
    return static_cast<PlexkitObjectClass*>(inClass->GetConstructorData());
}

/// Runs for each level of an instance, the base first, so that the most derived handler is the newest.
OSStatus ConstructToolboxObject(EventHandlerCallRef, EventRef inEvent, void* inRecord)
{
    // The class is registered for the destruct event too, which needs no work here.
    if (GetEventKind(inEvent) != kEventPxObjectConstruct)
        return noErr;

    const auto& record = *static_cast<const PlexkitObjectClass*>(inRecord);
    const EventTargetRef target =
        PxObjectGetEventTarget(GetParamOrZero<PxObjectRef>(inEvent, kEventParamPxObjectInstance));
    // No handler reference is asked for, so nothing here can remove the handler later.
    const OSStatus err = InstallEventHandler(target, record.handlerProc, static_cast<UInt32>(record.eventList.size()),
        record.eventList.data(), record.handlerData, nullptr);
    PX_VERIFY_AS(err, "err == 0 ");
    // A handler that could not be installed does not stop the construction of the object.
    return noErr;
}

}

OSStatus RegisterToolboxObjectClass(KyStringRef inClassID, ToolboxObjectClassRef inBaseClass, ItemCount inNumEvents,
    const EventTypeSpec* inEventList, EventHandlerUPP inEventHandler, void* inEventHandlerData,
    ToolboxObjectClassRef* outClassRef)
try {
    PX_REQUIRE(inClassID != NULL, "RegisterToolboxObjectClass_InvalidClassID", paramErr);
    PX_REQUIRE(inNumEvents > 0 && inEventList != NULL, "RegisterToolboxObjectClass_InvalidEventParams", paramErr);
    PX_REQUIRE(outClassRef != NULL, "RegisterToolboxObjectClass_InvalidOutputParam", paramErr);

    // A null base is allowed and means none. A reference that is not null must lead to a toolbox
    // class, or the next check refuses it.
    const PxObjectClass* const base = PxObjectClass::FindRegisteredRef(inBaseClass);
    PX_REQUIRE_AS(inBaseClass == nullptr || ToolboxRecordOf(base) != nullptr, "baseClass != NULL",
        "RegisterToolboxObjectClass_InvalidBaseClass", paramErr);
    // Only a toolbox class counts as a duplicate here. For another kind of class under the same ID
    // the record is null, and the decision is left to Register.
    const PlexkitObjectClass* const test = ToolboxRecordOf(PxObjectClass::Lookup(inClassID, false));
    PX_REQUIRE(test == NULL, "RegisterToolboxObjectClass_ClassIDExists", pxObjectClassExistsErr);

    auto theClass = MakeRecord(inEventHandler, inEventHandlerData, { inEventList, inNumEvents });
    PX_REQUIRE(theClass != NULL, "RegisterToolboxObjectClass_CantAllocateClass", memFullErr);
    PxObjectClass* objectClass = nullptr;
    // The base is named by its class ID, not by its reference. On an error the macro returns while
    // theClass still owns the record, which is then freed.
    PX_PROPAGATE(PxObjectClass::Register(inClassID, base != nullptr ? base->GetClassID() : nullptr,
        kPxObjectClassIsToolboxClass, ConstructToolboxObject, GetEventTypeCount(kConstructEvents), kConstructEvents,
        theClass.get(), &objectClass));

    // The registered class now points to the record, so it must outlive this call.
    // UnregisterToolboxObjectClass deletes it.
    theClass.release();
    *outClassRef = objectClass->GetEncodedRef();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus FindToolboxObjectClass(KyStringRef inClassID, ToolboxObjectClassRef* outClassRef)
try {
    PX_REQUIRE(inClassID != NULL, "NilClassID", paramErr);
    const PxObjectClass* const found = PxObjectClass::Lookup(inClassID, true);
    // The result is optional. An ID that is not found gives null with noErr, so a caller has to
    // test the reference and not the status.
    if (outClassRef != nullptr)
        *outClassRef = found != nullptr ? found->GetEncodedRef() : nullptr;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus UnregisterToolboxObjectClass(ToolboxObjectClassRef inClass)
try {
    PX_REQUIRE(inClass != NULL, "UnregisterToolboxObjectClass_InvalidClassParam", paramErr);
    PxObjectClass* const theClass = PxObjectClass::FindRegisteredRef(inClass);
    // Fetched before Unregister, after which theClass may no longer be there to ask.
    const PlexkitObjectClass* const record = ToolboxRecordOf(theClass);
    PX_REQUIRE(record != NULL, "UnregisterToolboxObjectClass_InvalidClassParam", paramErr);

    // While the class stays registered, its construct handler still reads the record, so it is
    // deleted only after success.
    if (theClass->Unregister() == noErr)
        delete record;
    return noErr;
}
PX_CATCH(memFullErr)
