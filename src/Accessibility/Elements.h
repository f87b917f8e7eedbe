// The record inside this library's elements, and the way from an element or its data to an object.
#pragma once

#include "Accessibility/AccessibilityInternal.h"

#include <optional>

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

/// All zero for an element of another library; nothing when the element cannot be read.
std::optional<AccessibleRecord> ReadElement(AXUIElementRef inUIElement);
/// All zero for an element that cannot be read, too.
AccessibleRecord RecordOfElement(AXUIElementRef inUIElement);

/// Writes what the data names, and answers memFullErr when that is no object. Does not check that the object still
/// lives. paramErr for a missing argument; kAXErrorInvalidUIElement for data that holds no record.
OSStatus AXUIElementDataGetPxObjectAndIdentifiers(
    KyDataRef inElementData, PxObjectRef* outPxObject, UInt64* outIdentifier, UInt64* outAdditionalIdentifier);

/// A new element for a record that a client sent back; kAXErrorInvalidUIElement unless it names a live object, and
/// memFullErr when the element cannot be made.
OSStatus AXUIElementCreateWithAXUIElementData(KyDataRef inElementData, AXUIElementRef* outAccessible);

/// The element for what a client sent; kAXErrorInvalidUIElement unless that names a live object of this library.
OSStatus CreateElementFromData(KyDataRef inElementData, OSType inType, AXUIElementRef* outElement);

inline bool IsAXUIElement(KyTypeRef inValue)
{
    return KyGetTypeID(inValue) == AXUIElementGetTypeID();
}
