// What clients can ask, offered inside the library too. Whatever is stored is the caller's to release.
#pragma once

#include "Accessibility/AccessibilityInternal.h"

/// Registers the server with the client library, once.
void LazyInitializeAccessibility();

OSStatus PlexkitCopyUIElementAttributeNames(AXUIElementRef inElement, KyArrayRef* outNames);
OSStatus PlexkitCopyUIElementAttributeValue(AXUIElementRef inElement, KyStringRef inAttribute, KyTypeRef* outValue);
OSStatus PlexkitIsUIElementAttributeSettable(AXUIElementRef inElement, KyStringRef inAttribute, Boolean* outSettable);
OSStatus PlexkitSetUIElementAttributeValue(AXUIElementRef inElement, KyStringRef inAttribute, KyTypeRef inValue);
OSStatus PlexkitCopyUIElementActionNames(AXUIElementRef inElement, KyArrayRef* outNames);
OSStatus PlexkitCopyUIElementActionDescription(
    AXUIElementRef inElement, KyStringRef inAction, KyStringRef* outDescription);
OSStatus PlexkitPerformUIElementAction(AXUIElementRef inElement, KyStringRef inAction);
OSStatus PlexkitCopyUIElementAtPosition(
    AXUIElementRef inRootElement, const PxPoint* inPoint, AXUIElementRef* outElement);

/// A null root is the application.
OSStatus PlexkitCopyUIElementAtFocus(AXUIElementRef inRootElement, AXUIElementRef* outElement);

/// Leaves the event alone when nothing has the focus.
OSStatus SetEventParameterWithAccessibilityObjectSpecifierForFocus(EventRef inEvent, EventParamName inName);
bool PlexkitIsUIEnhanced();
