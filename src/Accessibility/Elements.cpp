// Making elements and reading them back.

#include "Accessibility/Elements.h"

#include "Events/Application/PxApplication.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/Private/AccessibilityPrivate.h>

#include <cstring>

AXUIElementRef AXUIElementCreateWithPxObjectAndTwoIdentifiers(
    PxObjectRef inPxObject, UInt64 inIdentifier, UInt64 inAdditionalIdentifier)
{
    PX_REQUIRE(inPxObject != NULL, "BadParam", AXUIElementRef {});
    PX_REQUIRE(inIdentifier != 0 || inAdditionalIdentifier == 0, "BadParam", AXUIElementRef {});
    const AccessibleRecord record { inPxObject, inIdentifier, inAdditionalIdentifier };
    return _AXUIElementCreateWithPtr(&record, sizeof(record), kTalvinElementType);
}

AXUIElementRef AXUIElementCreateWithPxObjectAndIdentifier(PxObjectRef inPxObject, UInt64 inIdentifier)
try {
    return AXUIElementCreateWithPxObjectAndTwoIdentifiers(inPxObject, inIdentifier, 0);
}
PX_CATCH(nullptr)

OSStatus AXUIElementDataGetPxObjectAndIdentifiers(KyDataRef inElementData, AccessibleRecord* outRecord)
{
    PX_REQUIRE(inElementData != NULL && KyDataGetLength(inElementData) == sizeof(AccessibleRecord),
        "IncorrectDataLength", kAXErrorInvalidUIElement);
    std::memcpy(outRecord, KyDataGetBytePtr(inElementData), sizeof(AccessibleRecord));
    return noErr;
}

OSStatus CreateElementFromData(KyDataRef inElementData, OSType inType, AXUIElementRef* outElement)
{
    AccessibleRecord record;
    if (inType == kAXApplicationElementType)
        record.object = PxApplication::GetApplication();
    else if (inType == kTalvinElementType)
        PX_PROPAGATE(AXUIElementDataGetPxObjectAndIdentifiers(inElementData, &record));
    else
        return kAXErrorInvalidUIElement;
    PX_REQUIRE(PxObject::Find(record.object) != nullptr, "InvalidPxObjectRef", kAXErrorInvalidUIElement);
    *outElement =
        AXUIElementCreateWithPxObjectAndTwoIdentifiers(record.object, record.identifier, record.additionalIdentifier);
    PX_REQUIRE(*outElement != NULL, "CantCreateAccessible", memFullErr);
    return noErr;
}

AccessibleRecord RecordOfElement(AXUIElementRef inUIElement)
{
    AccessibleRecord record;
    PX_REQUIRE(inUIElement != NULL, "BadParam", record);
    KyDataRef data = nullptr;
    OSType type = 0;
    PX_VERIFY(_AXUIElementGetData(inUIElement, &data, &type), "CantGetData");
    if (type == kAXApplicationElementType)
        record.object = PxApplication::GetApplication();
    else if (type == kTalvinElementType)
        AXUIElementDataGetPxObjectAndIdentifiers(data, &record);
    return record;
}

PxObjectRef AXUIElementGetPxObject(AXUIElementRef inUIElement)
try {
    return RecordOfElement(inUIElement).object;
}
PX_CATCH(nullptr)

void AXUIElementGetIdentifier(AXUIElementRef inUIElement, UInt64* outIdentifier)
try {
    PX_REQUIRE(inUIElement != NULL && outIdentifier != NULL, "BadParam");
    *outIdentifier = RecordOfElement(inUIElement).identifier;
}
PX_CATCH()

void AXUIElementGetAdditionalIdentifier(AXUIElementRef inUIElement, UInt64* outAdditionalIdentifier)
{
    PX_REQUIRE(inUIElement != NULL && outAdditionalIdentifier != NULL, "BadParam");
    *outAdditionalIdentifier = RecordOfElement(inUIElement).additionalIdentifier;
}

PxAccessibleObjectRef _PxAccessibleObjectCreateWithPxObjectAndIdentifier(PxObjectRef inPxObject, UInt64 inIdentifier)
try {
    return AXUIElementCreateWithPxObjectAndIdentifier(inPxObject, inIdentifier);
}
PX_CATCH(nullptr)

PxObjectRef _PxAccessibleObjectGetPxObject(PxAccessibleObjectRef inPxAccObj)
try {
    return AXUIElementGetPxObject(inPxAccObj);
}
PX_CATCH(nullptr)

void _PxAccessibleObjectGetIdentifier(PxAccessibleObjectRef inPxAccObj, UInt64* outIdentifier)
try {
    AXUIElementGetIdentifier(inPxAccObj, outIdentifier);
}
PX_CATCH()

KyTypeID _PxAccessibleObjectGetTypeID()
try {
    return AXUIElementGetTypeID();
}
PX_CATCH(KyTypeID {})
