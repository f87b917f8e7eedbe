// The root object behind every window, view, menu and toolbar, and the classes that objects are made from.
#pragma once

#include <Platform/AXElement.h>
#include <Platform/KyBundle.h>
#include <Platform/KyDictionary.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Types.h>

PX_BEGIN_C

typedef PxObjectClassRef ToolboxObjectClassRef;

enum PX_TYPED(OSStatus) {
    pxObjectEntryPointMissingErr = -2802,
    pxObjectIgnoresArchivingErr = -6783,
    pxObjectClassExistsErr = -22080,
    pxObjectClassHasInstancesErr = -22081,
    pxObjectClassHasSubclassesErr = -22082,
    pxObjectClassIsAbstractErr = -22083,
};

enum PX_TYPED(OSType) {
    kEventClassPxObject = 'pxob',
    kEventClassToolboxObject = 'tbob', ///< The older class of construction events. Only callers send it.
};

enum PX_TYPED(UInt32) {
    /// Goes straight to each class's construct procedure, with the new object as kEventParamPxObjectInstance.
    /// The procedure answers with its instance data under the same name, as typeVoidPtr.
    kEventPxObjectConstruct = 1,
    kEventPxObjectInitialize = 2, ///< Carries the creator's parameters, or kEventParamPxArchive.
    kEventPxObjectDestruct = 3,   ///< Reaches every class, the most derived first.
    kEventPxObjectIsEqual = 4,    ///< Asks for kEventParamResult, given the other object as the direct object.
    kEventPxObjectPrintDebugInfo = 5,
    kEventPxObjectEncode = 6, ///< Carries kEventParamPxArchive.
};

enum PX_TYPED(UInt32) {
    kEventToolboxObjectConstruct = 1
};

enum PX_TYPED(EventParamName) {
    kEventParamPxObjectInstance = 'pxoi',
    kEventParamPxObjectHandler = 'ehan', ///< The handler that was installed for the class under construction.
    kEventParamPxArchive = 'pxac',       ///< As typeKyTypeRef.
    kEventParamToolboxObjectInstance = 'tboi',
};

/// Collection callbacks that retain and release objects and compare them by identity.
PLEXA_EXPORT extern const KyDictionaryKeyCallBacks kPxObjectKyDictKeyCallbacks;
PLEXA_EXPORT extern const KyDictionaryValueCallBacks kPxObjectKyDictValueCallbacks;

/// The keys of custom archive data.
#define kPxObjectCustomDataParameterNamesKey KYSTR("orvel.initparamnames")
#define kPxObjectCustomDataParameterTypesKey KYSTR("orvel.initparamtypes")
#define kPxObjectCustomDataParameterValuesKey KYSTR("orvel.initparamvalues")
#define kPxObjectCustomDataClassIDKey KYSTR("orvel.classid")
#define kPxObjectCustomDataSuperClassIDKey KYSTR("orvel.superclassid")
#define kPxObjectCustomDataCDEFProcIDKey KYSTR("orvel.cdefprocid")

/// Registers a class under a base class (NULL: the root object). The options must be 0. The construct procedure is
/// installed on every instance for the listed events, among which must be the construct and the destruct event;
/// without one the class is abstract. `outClassRef` may be NULL.
PLEXA_EXPORT OSStatus PxObjectRegisterSubclass(KyStringRef inClassID, KyStringRef inBaseClassID, OptionBits inOptions,
    EventHandlerUPP inConstructProc, ItemCount inNumEvents, const EventTypeSpec* inEventList, void* inConstructData,
    PxObjectClassRef* outClassRef);

/// Removes a class. Fails while it has instances or subclasses.
PLEXA_EXPORT OSStatus PxObjectUnregisterClass(PxObjectClassRef inClassRef);

/// Constructs an object, base class first, and sends it the initialize event (NULL: one without parameters).
/// The caller releases the object with KyRelease.
PLEXA_EXPORT OSStatus PxObjectCreate(KyStringRef inClassID, EventRef inEvent, PxObjectRef* outObject);

/// Has the bundle's function "CreatePxObject" make an object, which the caller releases.
PLEXA_EXPORT OSStatus PxObjectCreateFromBundle(KyBundleRef inBundle, PxObjectRef* outObject);

/// The object's event target, borrowed.
PLEXA_EXPORT EventTargetRef PxObjectGetEventTarget(PxObjectRef inObject);

/// Whether the object's class is the named class or derives from it.
PLEXA_EXPORT Boolean PxObjectIsOfClass(PxObjectRef inObject, KyStringRef inClassID);

/// The instance data that the named class made for the object, or NULL.
PLEXA_EXPORT void* PxObjectDynamicCast(PxObjectRef inObject, KyStringRef inClassID);

/// The identifier of the object's own class. The caller releases it.
PLEXA_EXPORT KyStringRef PxObjectCopyClassID(PxObjectRef inObject);

/// Describes the object on standard output.
PLEXA_EXPORT void PxObjectPrintDebugInfo(PxObjectRef inObject);

/// Says whether the object refuses to be archived, as every new object does.
PLEXA_EXPORT OSStatus PxObjectSetArchivingIgnored(PxObjectRef inObject, Boolean inIgnored);

/// Whether the object refuses to be archived.
PLEXA_EXPORT Boolean PxObjectIsArchivingIgnored(PxObjectRef inObject);

/// Retains a dictionary to be archived with the object; NULL removes it.
PLEXA_EXPORT OSStatus PxObjectSetCustomArchiveData(PxObjectRef inObject, KyDictionaryRef inCustomData);

/// The custom archive data, which the caller releases, or NULL.
PLEXA_EXPORT OSStatus PxObjectCopyCustomArchiveData(PxObjectRef inObject, KyDictionaryRef* outCustomData);

/// Says whether accessibility clients see through the object to its children.
PLEXA_EXPORT OSStatus PxObjectSetAccessibilityIgnored(PxObjectRef inObject, Boolean inIgnored);

/// Whether accessibility clients see through the object.
PLEXA_EXPORT Boolean PxObjectIsAccessibilityIgnored(PxObjectRef inObject);

/// Gives the object, or one of its parts, an extra read-only attribute. The value is retained; NULL removes it.
PLEXA_EXPORT OSStatus PxObjectSetAuxiliaryAccessibilityAttribute(
    PxObjectRef inObject, UInt64 inIdentifier, KyStringRef inAttributeName, KyTypeRef inAttributeData);

/// Makes the object appear under another element. A NULL parent ends the override; the other two may be NULL.
PLEXA_EXPORT OSStatus PxObjectOverrideAccessibilityContainment(PxObjectRef inObject, AXUIElementRef inDesiredParent,
    AXUIElementRef inDesiredWindow, AXUIElementRef inDesiredTopLevelUIElement);

/// Registers a class of the older kind, whose instances simply get the handler. The base class may be NULL.
PLEXA_EXPORT OSStatus RegisterToolboxObjectClass(KyStringRef inClassID, ToolboxObjectClassRef inBaseClass,
    ItemCount inNumEvents, const EventTypeSpec* inEventList, EventHandlerUPP inEventHandler, void* inEventHandlerData,
    ToolboxObjectClassRef* outClassRef);

/// Finds a class of any kind by its identifier; the reference is NULL when there is none.
PLEXA_EXPORT OSStatus FindToolboxObjectClass(KyStringRef inClassID, ToolboxObjectClassRef* outClassRef);

/// Removes a class made by RegisterToolboxObjectClass. One that is still in use stays, and that is no error.
PLEXA_EXPORT OSStatus UnregisterToolboxObjectClass(ToolboxObjectClassRef inClass);

PX_END_C
