// Accessibility elements, by which clients name an object or one of its parts, and the notifications about them.
#pragma once

#include <Platform/AXElement.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// An element, which the caller releases, for an object (identifier 0) or a part of it. It does not retain the object.
PLEXA_EXPORT AXUIElementRef AXUIElementCreateWithPxObjectAndIdentifier(PxObjectRef inPxObject, UInt64 inIdentifier);

/// The object that an element stands for, borrowed; NULL for an element that is not this library's.
PLEXA_EXPORT PxObjectRef AXUIElementGetPxObject(AXUIElementRef inUIElement);

/// The identifier that an element was made with.
PLEXA_EXPORT void AXUIElementGetIdentifier(AXUIElementRef inUIElement, UInt64* outIdentifier);

/// Posts a notification about an object or a part of it to the clients that asked for it.
PLEXA_EXPORT void AXNotificationPxObjectNotify(KyStringRef inNotification, PxObjectRef inSource, UInt64 inIdentifier);

/// The standard description of a role, with a subrole unless that is NULL. The caller releases it.
PLEXA_EXPORT KyStringRef PxCopyAccessibilityRoleDescription(KyStringRef inRole, KyStringRef inSubrole);

/// The standard description of an action, which the caller releases, or NULL.
PLEXA_EXPORT KyStringRef PxCopyAccessibilityActionDescription(KyStringRef inAction);

PX_END_C
