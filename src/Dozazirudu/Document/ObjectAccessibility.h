// The object that accessibility clients reach a text object through when no view owns it.
#pragma once

#include <Plexa/EventTargets.h>
#include <Plexa/PxObject.h>
#include <Plexa/UnicodeTextObjects.h>

/// The instance data of one adapter object: the document it answers for, which it does not own.
class ZorePxObjectAdapter {
public:
    /// Registers the class on first use and makes an object that the document keeps; null on failure.
    static PxObjectRef Create(OpaqueRUVObject* inDocument);
    static OSStatus EventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inInstance);

    void SetRUVObject(OpaqueRUVObject* inDocument) { fdocObject = inDocument; }
    OpaqueRUVObject* GetRUVObject() const { return fdocObject; }

    OSStatus HandleAccessibilityEvent(EventRef ioEvent);
    OSStatus GetAllAccessibleAttributeNames(EventRef inEvent);
    OSStatus GetAllAccessibleParameterizedAttributeNames(EventRef inEvent);
    OSStatus GetAccessibleIsNamedAttributeSettable(EventRef ioEvent);
    OSStatus GetNamedAccessibleAttribute(KyStringRef inName, UInt32 inID, EventRef ioEvent);
    OSStatus GetNamedAccessibleParamrizedAttribute(KyStringRef inName, EventRef ioEvent);
    OSStatus SetNamedAccessibleAttribute(KyStringRef inName, UInt32 inID, EventRef inEvent);

private:
    OSStatus RequireShownSelection() const;
    OSStatus ReplaceWithString(EventRef inEvent, RUVOffset inStart, RUVOffset inEnd);

    OpaqueRUVObject* fdocObject = nullptr;
};
