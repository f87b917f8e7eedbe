// Turns a request about an element into an event for its object, and the answer into the values that clients take.
// An answer never names an object that accessibility ignores. Whatever is stored is the caller's to release.
#pragma once

#include "Accessibility/Elements.h"

class Accessible {
public:
    enum class ElementType {
        kAttributeNames,
        kParameterizedAttributeNames,
        kActionNames
    };

    explicit Accessible(AXUIElementRef inElement)
        : fObject(Retained(inElement))
    {
    }

    /// An accessible for nothing yet, to be set up by InitializeRoot.
    Accessible() = default;

    /// Makes this the accessible of the application itself.
    OSStatus InitializeRoot();

    OSStatus GetAllNames(ElementType inType, KyArrayRef* outNames) const;

    /// The parameter may be null.
    OSStatus GetNamedAttributeData(KyStringRef inName, KyTypeRef inParameter, KyTypeRef* outValue) const;
    OSStatus GetNamedAttributeData(KyStringRef inName, SInt32 inStart, SInt32 inMaxValues, KyArrayRef* outValues) const;
    OSStatus GetNamedAttributeDataCount(KyStringRef inName, SInt32* outCount) const;
    OSStatus SetNamedAttributeData(KyStringRef inName, KyTypeRef inValue) const;
    OSStatus IsNamedAttributeSettable(KyStringRef inName, Boolean* outSettable) const;

    OSStatus GetNamedActionDescription(KyStringRef inName, KyStringRef* outDescription) const;

    /// An object may ask for the action to be queued, so that the client does not wait for it.
    OSStatus PerformNamedAction(KyStringRef inName) const;

    OSStatus HitTest(PxPoint inGlobalPoint, AXUIElementRef* outElement) const;

    /// Null when nothing has the focus.
    OSStatus GetFocus(AXUIElementRef* outElement) const;
    /// The deepest element that has the focus, or this one when none of its children has it.
    OSStatus GetDeepFocus(AXUIElementRef* outElement) const;
    OSStatus GetDwWindow(void** outWindowID) const;

    NewEvent CreateAccessibilityEvent(UInt32 inKind) const;
    OSStatus SendEvent(const NewEvent& inEvent) const;

private:
    OSStatus FindDeepest(UInt32 inKind, const PxPoint* inGlobalPoint, Ref<AXUIElementRef>& outElement) const;

    Ref<AXUIElementRef> fObject;
};
