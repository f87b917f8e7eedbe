// The exported calls that work on any object.

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectClass.h"
#include "TBObjects/PxObjectInternal.h"

#include <Plexa/Private/PxObjectPrivate.h>

namespace {

// Carries calls that arrive with a plain object reference over to PxObject and PxObjectClass. Most
// calls first turn the reference into a live object through ObjectOf or PxObject::Find, then
// forward to a method or send an event to the object's target. A dead reference ends the call with
// paramErr, null or false. Creation goes through PxObject::Create, or through a function that a
// bundle exports. The function-level try blocks give each such call a plain failure value to
// answer when an exception is caught.
const void* RetainObject(KyAllocatorRef, const void* inObject)
{
    return KyRetain(inObject);
}

void ReleaseObject(KyAllocatorRef, const void* inObject)
{
    KyRelease(inObject);
}

/// Null, with a report, for a reference that is not live.
PxObject* ObjectOf(PxObjectRef inRef)
{
    // Find makes no report of its own, so it is made here. Calls that want no report, or one with
    // another label, use Find directly, as _PxObjectIsEqual does.
    PxObject* const object = PxObject::Find(inRef);
    PX_CHECK(object != NULL, "InvalidObjectRef");
    return object;
}

/// Sets a field of a live object; paramErr, with a report, for a reference that is not live.
template<auto kSet, typename T>
OSStatus SetOnObject(PxObjectRef inRef, T inValue)
{
    PxObject* const object = ObjectOf(inRef);
    if (object == nullptr)
        return paramErr;
    (object->*kSet)(inValue);
    // The setters passed in return nothing, so finding the object is the only step with a status
    // to give. A setter that returned one would have it dropped here.
    return noErr;
}

/// Null, with a report, for an identifier that is not registered.
const PxObjectClass* ClassOf(KyStringRef inClassID)
{
    PX_REQUIRE(inClassID != NULL, "InvalidClassID", nullptr);
    const PxObjectClass* const theClass = PxObjectClass::Lookup(inClassID, true);
    PX_CHECK(theClass != NULL, "InvalidClassID");
    return theClass;
}

}

// A dictionary made with these callbacks holds a reference to each object in it, so an object
// stays alive at least as long as its entry.
const KyDictionaryKeyCallBacks kPxObjectKyDictKeyCallbacks = { 0, RetainObject, ReleaseObject, KyCopyDescription };
const KyDictionaryValueCallBacks kPxObjectKyDictValueCallbacks = { 0, RetainObject, ReleaseObject, KyCopyDescription };

OSStatus PxObjectCreate(KyStringRef inClassID, EventRef inEvent, PxObjectRef* outObject)
try {
    PX_REQUIRE(outObject != NULL, "InvalidOutputParam", paramErr);
    // Create hands over an object that the caller must release. The encoded reference returned
    // below carries that ownership on, so nothing is retained or released here.
    PxObject* object = nullptr;
    PX_TRY_AS(PxObject::Create(inClassID, inEvent, &object), "err == 0 ", "CantCreateObject");
    *outObject = object->GetEncodedRef();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CreateObjectOfOwnClass(KyStringRef inClassID, EventRef inEvent, PxObjectRef* outObject)
try {
    // Both tests come before PxObjectCreate, which would take a class that failed to register for
    // an unknown one.
    if (inClassID == nullptr || PxObjectClass::Lookup(inClassID, true) == nullptr)
        return memFullErr;
    return PxObjectCreate(inClassID, inEvent, outObject);
} catch (const std::bad_alloc&) {
    return memFullErr;
}

OSStatus PxObjectCreateFromBundle(KyBundleRef inBundle, PxObjectRef* outObject)
try {
    PX_REQUIRE(inBundle != NULL, "param_PxObjectCreateFromBundle_NoBundle", paramErr);
    // The null test has to come first, since asking for a type ID needs an object. This test then
    // turns away other Kybase objects passed as a bundle.
    PX_REQUIRE_AS(KyGetTypeID(inBundle) == KyBundleGetTypeID(), "KyGetTypeID( inBundle ) == KyBundleGetTypeID()",
        "param_PxObjectCreateFromBundle_NotABundle", paramErr);
    PX_REQUIRE(outObject != NULL, "param_PxObjectCreateFromBundle_NoOutObject", paramErr);
    *outObject = nullptr;

    using CreateProc = OSStatus (*)(PxObjectRef*);
    // The bundle must export a function of exactly this name and signature; the cast cannot check
    // the signature.
    const auto funcPtr =
        reinterpret_cast<CreateProc>(KyBundleGetFunctionPointerForName(inBundle, KYSTR("CreatePxObject")));
    PX_REQUIRE(funcPtr != NULL, "err_PxObjectCreateFromBundle_NoInitSymbol", pxObjectEntryPointMissingErr);
    // The bundle's function stores the reference itself. As the output was cleared above, a
    // function that fails without touching it leaves null there.
    PX_TRY_AS(funcPtr(outObject), "err == 0 ", "err_PxObjectCreateFromBundle_CantInitializeBundlePxObject");
    return noErr;
}
PX_CATCH(memFullErr)

EventTargetRef PxObjectGetEventTarget(PxObjectRef inObject)
try {
    PxObject* const object = ObjectOf(inObject);
    // The target is made at the first request, so the object cannot be const here. Null means a
    // dead reference, which is reported, or too little memory for the target.
    return object != nullptr ? object->GetEventTarget() : nullptr;
}
PX_CATCH(nullptr)

Boolean PxObjectIsOfClass(PxObjectRef inObject, KyStringRef inClassID)
try {
    const PxObject* const object = ObjectOf(inObject);
    // The class is looked up only for a live object: with both arguments bad, just the reference
    // is reported.
    return object != nullptr && object->IsOfClass(ClassOf(inClassID));
}
PX_CATCH(false)

void* PxObjectDynamicCast(PxObjectRef inObject, KyStringRef inClassID)
try {
    const PxObject* const object = ObjectOf(inObject);
    return object != nullptr ? object->DynamicCast(ClassOf(inClassID)) : nullptr;
}
PX_CATCH(nullptr)

KyStringRef PxObjectCopyClassID(PxObjectRef inObject)
try {
    const PxObject* const object = ObjectOf(inObject);
    // An object has no class until its construction has ended, so a call made during construction
    // gets null without a report.
    if (object == nullptr || object->GetClass() == nullptr)
        return nullptr;
    return KyStringCreateCopy(nullptr, object->GetClass()->GetClassID());
}
PX_CATCH(nullptr)

void PxObjectPrintDebugInfo(PxObjectRef inObject)
try {
    // The request travels as an event, so handlers on the object's target can take part, which a
    // direct call of PrintDebugInfo would not allow.
    if (PxObject* object = ObjectOf(inObject))
        NewEvent(kEventClassPxObject, kEventPxObjectPrintDebugInfo).Notify(object->GetEventTarget());
}
PX_CATCH()

OSStatus PxObjectSetArchivingIgnored(PxObjectRef inObject, Boolean inIgnored)
try {
    return SetOnObject<&PxObject::SetArchivingIgnored>(inObject, inIgnored);
}
PX_CATCH(memFullErr)

Boolean PxObjectIsArchivingIgnored(PxObjectRef inObject)
try {
    const PxObject* const object = ObjectOf(inObject);
    // Objects start out with archiving ignored. False therefore means that it was switched on for
    // this object, or that the reference is dead.
    return object != nullptr && object->IsArchivingIgnored();
}
PX_CATCH(false)

OSStatus PxObjectSetCustomArchiveData(PxObjectRef inObject, KyDictionaryRef inCustomData)
try {
    return SetOnObject<&PxObject::SetCustomArchiveData>(inObject, inCustomData);
}
PX_CATCH(memFullErr)

OSStatus PxObjectCopyCustomArchiveData(PxObjectRef inObject, KyDictionaryRef* outCustomData)
try {
    PX_REQUIRE(outCustomData != NULL, "PxObjectCopyCustomArchiveData_NullParam", paramErr);
    const PxObject* const object = ObjectOf(inObject);
    // The output is written only for a live object, and what it then receives is the caller's to
    // release.
    if (object == nullptr)
        return paramErr;
    *outCustomData = object->CopyCustomArchiveData();
    return noErr;
}
PX_CATCH(memFullErr)

Boolean _PxObjectIsEqual(PxObjectRef inObject1, PxObjectRef inObject2)
try {
    // Dead references are not reported here, they are merely unequal: even a dead reference
    // compared with itself gives false.
    PxObject* const first = PxObject::Find(inObject1);
    const PxObject* const second = PxObject::Find(inObject2);
    if (first == nullptr || second == nullptr || first->GetClass() != second->GetClass())
        return false;
    if (first == second)
        return true;

    // Only the first object is asked, and the event does not propagate beyond its target. An error
    // from the send, or an answer without a result parameter, counts as unequal.
    NewEvent question(kEventClassPxObject, kEventPxObjectIsEqual);
    question.With(kEventParamDirectObject, inObject2);
    return question.Send(first->GetEventTarget(), kEventTargetDontPropagate) == noErr
        && GetParamOrZero<bool>(question, kEventParamResult);
}
PX_CATCH(false)

KyStringRef _PxObjectCopyDescription(PxObjectRef inObject)
try {
    PxObject* const object = ObjectOf(inObject);
    return object != nullptr ? object->CopyDescription() : nullptr;
}
PX_CATCH(nullptr)

OSStatus PxObjectSetAccessibilityIgnored(PxObjectRef inObject, Boolean inIgnored)
try {
    return SetOnObject<&PxObject::SetAccessibilityIgnored>(inObject, inIgnored);
}
PX_CATCH(memFullErr)

Boolean PxObjectIsAccessibilityIgnored(PxObjectRef inObject)
try {
    const PxObject* const object = ObjectOf(inObject);
    return object != nullptr && object->IsAccessibilityIgnored();
}
PX_CATCH(false)

OSStatus PxObjectSetAuxiliaryAccessibilityAttribute(
    PxObjectRef inObject, UInt64 inIdentifier, KyStringRef inAttributeName, KyTypeRef inAttributeData)
try {
    PxObject* const object = PxObject::Find(inObject);
    PX_REQUIRE(object != NULL, "InvalidPxObject", paramErr);
    PX_REQUIRE(inAttributeName != NULL, "InvalidAttributeName", paramErr);
    // Null data means removal, which answers noErr whether or not the attribute was set. Setting
    // can fail with memFullErr.
    if (inAttributeData != nullptr)
        return object->SetAuxiliaryAccessibilityAttribute(inIdentifier, inAttributeName, inAttributeData);
    object->RemoveAuxiliaryAccessibilityAttribute(inIdentifier, inAttributeName);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxObjectOverrideAccessibilityContainment(PxObjectRef inObject, AXUIElementRef inDesiredParent,
    AXUIElementRef inDesiredWindow, AXUIElementRef inDesiredTopLevelUIElement)
try {
    PxObject* const object = PxObject::Find(inObject);
    PX_REQUIRE(object != NULL, "InvalidPxObject", paramErr);
    // This operation also updates the extra children of the old and new parents, which adding or
    // removing an override alone is not documented to do.
    object->OverrideAccessibilityContainment(inDesiredParent, inDesiredWindow, inDesiredTopLevelUIElement);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxObjectOverrideAccessibilityContainment(PxObjectRef inObject, AXUIElementRef inDesiredParent,
    AXUIElementRef inDesiredWindow, AXUIElementRef inDesiredTopLevelUIElement)
try {
    return PxObjectOverrideAccessibilityContainment(
        inObject, inDesiredParent, inDesiredWindow, inDesiredTopLevelUIElement);
}
PX_CATCH(memFullErr)

OSStatus _PxObjectSetAutomaticAccessibilityAttributes()
{
    return unimpErr;
}
