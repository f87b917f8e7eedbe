// The record inside this library's elements, and the way from an element or its data to an object.
#pragma once

#include "Accessibility/AccessibilityInternal.h"

constexpr OSType kTalvinElementType = 'talv';

/// The second identifier refines the first, and is 0 when that is.
struct AccessibleRecord {
    PxObjectRef object = nullptr;
    UInt64 identifier = 0;
    UInt64 additionalIdentifier = 0;
};

AXUIElementRef AXUIElementCreateWithPxObjectAndTwoIdentifiers(
    PxObjectRef inPxObject, UInt64 inIdentifier, UInt64 inAdditionalIdentifier);
void AXUIElementGetAdditionalIdentifier(AXUIElementRef inUIElement, UInt64* outAdditionalIdentifier);

/// All zero for an element of another library.
AccessibleRecord RecordOfElement(AXUIElementRef inUIElement);

/// Does not check that the object still lives.
OSStatus AXUIElementDataGetPxObjectAndIdentifiers(KyDataRef inElementData, AccessibleRecord* outRecord);

/// The element for what a client sent; kAXErrorInvalidUIElement unless that names a live object of this library.
OSStatus CreateElementFromData(KyDataRef inElementData, OSType inType, AXUIElementRef* outElement);

inline bool IsAXUIElement(KyTypeRef inValue)
{
    return KyGetTypeID(inValue) == AXUIElementGetTypeID();
}
