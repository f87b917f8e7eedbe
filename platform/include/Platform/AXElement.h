// The accessibility client library: elements, what a client may ask of them, and observers. Clients live in the
// application's own process, and call from its main thread.
#pragma once

#include <Platform/KyBase.h>
#include <Platform/KyRunLoop.h>

PX_BEGIN_C

typedef SInt32 AXError;
enum PX_TYPED(AXError) {
    kAXErrorIllegalArgument = -25201,
    kAXErrorInvalidUIElement = -25202,
    kAXErrorCannotComplete = -25204, ///< No server is registered.
    kAXErrorAttributeUnsupported = -25205,
    kAXErrorActionUnsupported = -25206,
    kAXErrorNotificationAlreadyRegistered = -25209,
    kAXErrorNotificationNotRegistered = -25210,
    kAXErrorNoValue = -25212,
};

/// A Kybase object: a tag, and bytes that mean something to the server. Elements with the same of both are equal.
typedef const struct __AXUIElement* AXUIElementRef;

/// The tag of the application's element, which has no data.
enum PX_TYPED(OSType) {
    kAXApplicationElementType = 'app '
};

PLEXA_EXPORT KyTypeID AXUIElementGetTypeID(void);

/// The caller releases whatever a Create or Copy call of this header gives.
PLEXA_EXPORT AXUIElementRef AXUIElementCreateApplication(void);
PLEXA_EXPORT AXUIElementRef _AXUIElementCreateWithPtr(const void* inBytes, KyIndex inLength, OSType inType);

/// Lends the data.
PLEXA_EXPORT AXError _AXUIElementGetData(AXUIElementRef inElement, KyDataRef* outData, OSType* outType);

enum PX_TYPED(UInt32) {
    kAXCopyMultipleAttributeOptionStopOnError = 1 << 0
};

/// What answers clients. Each entry gets the element's data and tag first, and an unused pointer last.
typedef struct AXUIElementServerCallbacks {
    AXError (*copyAttributeNames)(KyDataRef, OSType, KyArrayRef* outNames, void*);
    AXError (*copyAttributeValue)(KyDataRef, OSType, KyStringRef inAttribute, KyTypeRef* outValue, void*);
    AXError (*isAttributeSettable)(KyDataRef, OSType, KyStringRef inAttribute, KyBooleanRef* outSettable, void*);
    AXError (*setAttributeValue)(KyDataRef, OSType, KyStringRef inAttribute, KyTypeRef inValue, void*);
    AXError (*copyActionNames)(KyDataRef, OSType, KyArrayRef* outNames, void*);
    AXError (*copyActionDescription)(KyDataRef, OSType, KyStringRef inAction, KyStringRef* outDescription, void*);
    AXError (*performAction)(KyDataRef, OSType, KyStringRef inAction, void*);
    AXError (*copyElementAtPosition)(KyDataRef, OSType, float inX, float inY, AXUIElementRef* outElement, void*);
    AXError (*addObserver)(KyDataRef, OSType, KyTypeRef inClientID, KyStringRef inNotification, void*);
    AXError (*removeObserver)(KyDataRef, OSType, KyTypeRef inClientID, KyStringRef inNotification, void*);
    void (*observerClientDied)(KyTypeRef inClientID, void*);
    AXError (*getAttributeValueCount)(KyDataRef, OSType, KyStringRef inAttribute, SInt32* outCount, void*);
    AXError (*copyAttributeValues)(
        KyDataRef, OSType, KyStringRef inAttribute, SInt32 inIndex, SInt32 inMaxValues, KyArrayRef* outValues, void*);
    AXError (*copyParameterizedAttributeNames)(KyDataRef, OSType, KyArrayRef* outNames, void*);
    AXError (*copyParameterizedAttributeValue)(
        KyDataRef, OSType, KyStringRef inAttribute, KyTypeRef inParameter, KyTypeRef* outValue, void*);
    AXError (*copyMultipleAttributeValues)(
        KyDataRef, OSType, KyArrayRef inAttributes, UInt32 inOptions, KyArrayRef* outValues, void*);
    AXError (*getWindow)(KyDataRef, OSType, void** outWindow, void*);
    void* reserved2;
    void* reserved3;
} AXUIElementServerCallbacks;

/// The table must last as long as the process. The loop and the mode are reserved.
PLEXA_EXPORT AXError _AXUIElementRegisterServerWithRunLoop(
    const AXUIElementServerCallbacks* inCallbacks, KyRunLoopRef inLoop, KyStringRef inMode);

PLEXA_EXPORT AXError AXUIElementCopyAttributeNames(AXUIElementRef inElement, KyArrayRef* outNames);
PLEXA_EXPORT AXError AXUIElementCopyAttributeValue(
    AXUIElementRef inElement, KyStringRef inAttribute, KyTypeRef* outValue);
PLEXA_EXPORT AXError AXUIElementCopyAttributeValues(
    AXUIElementRef inElement, KyStringRef inAttribute, SInt32 inIndex, SInt32 inMaxValues, KyArrayRef* outValues);

/// Unless told to stop at an error, puts an AXValue of it in the value's place.
PLEXA_EXPORT AXError AXUIElementCopyMultipleAttributeValues(
    AXUIElementRef inElement, KyArrayRef inAttributes, UInt32 inOptions, KyArrayRef* outValues);
PLEXA_EXPORT AXError AXUIElementIsAttributeSettable(
    AXUIElementRef inElement, KyStringRef inAttribute, Boolean* outSettable);
PLEXA_EXPORT AXError AXUIElementSetAttributeValue(AXUIElementRef inElement, KyStringRef inAttribute, KyTypeRef inValue);
PLEXA_EXPORT AXError AXUIElementCopyActionNames(AXUIElementRef inElement, KyArrayRef* outNames);
PLEXA_EXPORT AXError AXUIElementPerformAction(AXUIElementRef inElement, KyStringRef inAction);
PLEXA_EXPORT AXError AXUIElementCopyElementAtPosition(
    AXUIElementRef inRoot, float inX, float inY, AXUIElementRef* outElement);

/// A Kybase object, which is also the client id that the server sees. Its callback runs from the main run loop.
typedef const struct __AXObserver* AXObserverRef;
typedef void (*AXObserverCallback)(AXUIElementRef inElement, KyStringRef inNotification, void* inRefCon);

PLEXA_EXPORT AXObserverRef AXObserverCreate(AXObserverCallback inCallback, void* inRefCon);
PLEXA_EXPORT AXError AXObserverAddNotification(
    AXObserverRef inObserver, AXUIElementRef inElement, KyStringRef inNotification);
PLEXA_EXPORT AXError AXObserverRemoveNotification(
    AXObserverRef inObserver, AXUIElementRef inElement, KyStringRef inNotification);

/// Ends all of an observer's registrations, and drops what was still to be delivered to it.
PLEXA_EXPORT void AXObserverInvalidate(AXObserverRef inObserver);

/// Queues a notification. A client id that is no observer is ignored.
PLEXA_EXPORT AXError _AXUIElementPostNotification(
    KyTypeRef inClientID, KyStringRef inNotification, AXUIElementRef inElement);

/// A role or an action in words. NULL for an unknown action; the subrole may be NULL.
PLEXA_EXPORT KyStringRef _AXCopyRoleDescription(KyStringRef inRole);
PLEXA_EXPORT KyStringRef _AXCopyRoleDescriptionWithSubrole(KyStringRef inRole, KyStringRef inSubrole);
PLEXA_EXPORT KyStringRef _AXCopyActionDescription(KyStringRef inAction);

PX_END_C
