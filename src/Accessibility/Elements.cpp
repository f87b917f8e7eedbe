// Making elements and reading them back.

#include "Accessibility/Elements.h"

#include "Events/Application/PxApplication.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/Private/AccessibilityPrivate.h>

#include <cstring>
#include <optional>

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

namespace {

bool HoldsRecord(KyDataRef inElementData)
{
    return inElementData != NULL && KyDataGetLength(inElementData) == sizeof(AccessibleRecord);
}

AccessibleRecord CopyRecord(KyDataRef inElementData)
{
    AccessibleRecord record;
    std::memcpy(&record, KyDataGetBytePtr(inElementData), sizeof(record));
    return record;
}

}

OSStatus AXUIElementDataGetPxObjectAndIdentifiers(
    KyDataRef inElementData, PxObjectRef* outPxObject, UInt64* outIdentifier, UInt64* outAdditionalIdentifier)
{
    PX_REQUIRE(inElementData != NULL && outPxObject != NULL && outIdentifier != NULL && outAdditionalIdentifier != NULL,
        "BadParam", paramErr);
    PX_REQUIRE(HoldsRecord(inElementData), "IncorrectDataLength", kAXErrorInvalidUIElement);
    const AccessibleRecord record = CopyRecord(inElementData);
    *outPxObject = record.object;
    *outIdentifier = record.identifier;
    *outAdditionalIdentifier = record.additionalIdentifier;
    PX_REQUIRE(record.object != NULL, "CantCreatePxObject", memFullErr);
    return noErr;
}

OSStatus AXUIElementCreateWithAXUIElementData(KyDataRef inElementData, AXUIElementRef* outAccessible)
{
    PX_REQUIRE(HoldsRecord(inElementData), "IncorrectDataLength", kAXErrorInvalidUIElement);
    const AccessibleRecord record = CopyRecord(inElementData);
    // A client may hold on to an element for longer than its object lives.
    PX_REQUIRE(PxObject::Find(record.object) != nullptr, "InvalidPxObjectRef", kAXErrorInvalidUIElement);
    *outAccessible =
        AXUIElementCreateWithPxObjectAndTwoIdentifiers(record.object, record.identifier, record.additionalIdentifier);
    PX_REQUIRE(*outAccessible != NULL, "CantCreateAccessible", memFullErr);
    return noErr;
}

OSStatus CreateElementFromData(KyDataRef inElementData, OSType inType, AXUIElementRef* outElement)
{
    if (inType == kTalvinElementType)
        return AXUIElementCreateWithAXUIElementData(inElementData, outElement);
    if (inType != kAXApplicationElementType)
        return kAXErrorInvalidUIElement;
    *outElement = AXUIElementCreateWithPxObjectAndIdentifier(PxApplication::GetApplication(), 0);
    PX_REQUIRE(*outElement != NULL, "CantCreateAccessible", memFullErr);
    return noErr;
}

std::optional<AccessibleRecord> ReadElement(AXUIElementRef inUIElement)
{
    PX_REQUIRE(inUIElement != NULL, "BadParam", std::optional<AccessibleRecord> {});
    KyDataRef data = nullptr;
    OSType type = 0;
    if (PX_VERIFY(_AXUIElementGetData(inUIElement, &data, &type), "CantGetData") != noErr)
        return std::nullopt;
    AccessibleRecord record;
    if (type == kAXApplicationElementType) {
        record.object = PxApplication::GetApplication();
    } else if (type == kTalvinElementType) {
        PX_REQUIRE_AS(HoldsRecord(data), "KyDataGetLength( data ) == sizeof( accessibleRecord )", "IncorrectDataLength",
            std::optional<AccessibleRecord> {});
        record = CopyRecord(data);
    }
    return record;
}

AccessibleRecord RecordOfElement(AXUIElementRef inUIElement)
{
    return ReadElement(inUIElement).value_or(AccessibleRecord {});
}

PxObjectRef AXUIElementGetPxObject(AXUIElementRef inUIElement)
try {
    return RecordOfElement(inUIElement).object;
}
PX_CATCH(nullptr)

void AXUIElementGetIdentifier(AXUIElementRef inUIElement, UInt64* outIdentifier)
try {
    PX_REQUIRE(inUIElement != NULL, "BadParam");
    PX_REQUIRE(outIdentifier != NULL, "BadParam");
    if (const auto record = ReadElement(inUIElement))
        *outIdentifier = record->identifier;
}
PX_CATCH()

void AXUIElementGetAdditionalIdentifier(AXUIElementRef inUIElement, UInt64* outAdditionalIdentifier)
{
    PX_REQUIRE(inUIElement != NULL, "BadParam");
    PX_REQUIRE(outAdditionalIdentifier != NULL, "BadParam");
    if (const auto record = ReadElement(inUIElement))
        *outAdditionalIdentifier = record->additionalIdentifier;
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
