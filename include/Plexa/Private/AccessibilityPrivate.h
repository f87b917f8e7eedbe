// Accessibility calls for sibling libraries.
#pragma once

#include <Plexa/Accessibility.h>

PX_BEGIN_C

/// The object that an element's parent stands for, which the caller releases, or NULL.
PLEXA_EXPORT PxObjectRef _AXUIElementCopyParentPxObject(AXUIElementRef inElement);

/// The table through which the client library reaches this library's elements.
PLEXA_EXPORT const AXUIElementServerCallbacks* GetTalvinAccessibilityCallbacks(void);

/// Elements under an older name.
typedef AXUIElementRef PxAccessibleObjectRef;
PLEXA_EXPORT PxAccessibleObjectRef _PxAccessibleObjectCreateWithPxObjectAndIdentifier(
    PxObjectRef inPxObject, UInt64 inIdentifier);
PLEXA_EXPORT PxObjectRef _PxAccessibleObjectGetPxObject(PxAccessibleObjectRef inPxAccObj);
PLEXA_EXPORT void _PxAccessibleObjectGetIdentifier(PxAccessibleObjectRef inPxAccObj, UInt64* outIdentifier);
PLEXA_EXPORT KyTypeID _PxAccessibleObjectGetTypeID(void);

PX_END_C
