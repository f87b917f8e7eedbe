// Which clients observe which notifications of which elements.
#pragma once

#include "Accessibility/AccessibilityInternal.h"

/// Tells the source's observers of something that happened to the target.
void AXNotificationPxObjectNotifyForObject(KyStringRef inNotification, PxObjectRef inSource, UInt64 inSourceIdentifier,
    PxObjectRef inTarget, UInt64 inTargetIdentifier);
void AXNotificationAXUIElementNotifyForAXUIElement(
    KyStringRef inNotification, AXUIElementRef inSource, AXUIElementRef inTarget);

/// An element without data is the application's, whose observers hear of every object.
AXError TalvinAddObserverCallback(
    KyDataRef inElementData, OSType inType, KyTypeRef inClientID, KyStringRef inNotification, void* inUserData);
AXError TalvinRemoveObserverCallback(
    KyDataRef inElementData, OSType inType, KyTypeRef inClientID, KyStringRef inNotification, void* inUserData);
void TalvinObserverClientDiedCallback(KyTypeRef inClientID, void* inUserData);
