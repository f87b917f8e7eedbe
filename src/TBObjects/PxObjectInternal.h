// The root class of every window, view, menu and toolbar, and how a C++ subclass of it is registered.
#pragma once

#include "Events/EventOwners.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"

#include <Platform/AXElement.h>
#include <Plexa/Events.h>
#include <Plexa/Types.h>

#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

class PxDebugLog;
class PxObjectClass;
class PxView;
class WindowData;
struct EventTypeSpec;

/// What answers the nine accessibility requests. Each procedure gets the dispatcher's reference constant.
struct AccessibilityHandlers {
    OSStatus (*GetAccessibleChildAtPoint)(
        void* inRefCon, UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild);
    OSStatus (*GetAccessibleChildAtFocus)(void* inRefCon, UInt64 inIdentifier, AXUIElementRef* outChild);
    OSStatus (*GetAllAccessibleAttributeNames)(void* inRefCon, UInt64 inIdentifier, KyMutableArrayRef ioNames);
    OSStatus (*GetNamedAccessibleAttribute)(
        void* inRefCon, UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent);
    OSStatus (*SetNamedAccessibleAttribute)(
        void* inRefCon, UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent);
    OSStatus (*IsNamedAccessibleAttributeSettable)(
        void* inRefCon, UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable);
    OSStatus (*GetAllAccessibleActionNames)(void* inRefCon, UInt64 inIdentifier, KyMutableArrayRef ioNames);
    OSStatus (*CopyAccessibleActionDescription)(
        void* inRefCon, UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription);
    OSStatus (*PerformAccessibleAction)(
        void* inRefCon, UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued);
};

class PxObject {
public:
    /// Makes an object over a reference that exists already, or over a new one when that is null.
    using Factory = PxObject* (*)(PxObjectRef inRef);

    explicit PxObject(PxObjectRef inRef);
    PxObject(const PxObject&) = delete;
    PxObject& operator=(const PxObject&) = delete;
    virtual ~PxObject();

    /// The root has no class of its own. Each subclass hides this with its identifier; see RegisteredClassID.
    static KyStringRef GetClassID() { return nullptr; }

    /// Registers a class that the factory builds, unless the identifier is registered already. Returns the class.
    static PxObjectClassRef RegisterSubclass(
        KyStringRef inClassID, Factory inFactory, KyStringRef inBaseClassID = nullptr);

    /// The construct procedure of such classes. Its user data is the factory.
    static OSStatus ConstructHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inFactory);

    /// Constructs and initializes an object, which the caller releases. The event may be null.
    static OSStatus Create(KyStringRef inClassID, EventRef inEvent, PxObject** outObject);
    static OSStatus Construct(PxObjectClass* inClass, PxObject** outObject, PxObjectRef inRef);

    /// The object of a reference that is known to be one.
    static PxObject* GetPxObjectFromRef(PxObjectRef inRef);

    /// The object of any reference that a caller hands in: null, without a report, unless it is live.
    static PxObject* Find(const void* inRef);
    static bool IsRefValid(PxObjectRef inRef);

    static KyTypeID GetTypeID();

    /// A reference with no object in it yet, to be passed to a factory. The caller releases it. Null when memory
    /// runs out.
    static PxObjectRef AllocateRef();
    /// Makes an object with the factory, on the reference given or on a new one, which goes with the object:
    /// null, with no reference left behind, when either cannot be made.
    static PxObject* MakeWithRef(Factory inFactory, PxObjectRef inRef);

    PxObjectRef GetEncodedRef() const { return fEncodedRef; }
    PxObject* Retain();
    void Release();
    KyIndex GetRetainCount() const;

    /// Null until construction has ended.
    PxObjectClass* GetClass() const { return fClass; }
    void _SetClass(PxObjectClass* inClass);
    bool IsOfClass(const PxObjectClass* inClass) const;
    bool IsOfClass(KyStringRef inClassID) const;
    bool IsOfClassRef(PxObjectClassRef inClassRef) const;
    void* DynamicCast(const PxObjectClass* inClass) const;
    void StoreInstanceDataForClass(void* inData, const PxObjectClass* inClass);

    /// The object's target, made at the first request; null only while memory runs out.
    EventTargetRef GetEventTarget() { return fTarget != nullptr ? fTarget : CreateTarget(); }
    /// The target if a request has made it, else null: nothing is made.
    EventTargetRef GetMadeEventTarget() const { return fTarget; }
    /// IsTargetInterestedInEventType of the object's target, which is not made for the question: before it is made,
    /// what the handlers that it would be made with take.
    bool IsTargetInterestedIn(EventTypeSpec inType) const;
    /// Makes ahead the event by which `Destruct` tells the handlers of class levels, once the first of them is to be
    /// installed: an object whose creation runs out of memory is then taken apart without any.
    OSStatus MakeDestructEvent();

    /// Adds to the event types that reach HandleEvent, or takes one away.
    OSStatus RegisterForEvent(UInt32 inClass, UInt32 inKind);
    OSStatus RegisterForEvents(ItemCount inCount, const EventTypeSpec* inList);
    OSStatus UnregisterForEvent(UInt32 inClass, UInt32 inKind);

    void SetArchivingIgnored(bool inIgnored) { fArchivingIgnored = inIgnored; }
    bool IsArchivingIgnored() const { return fArchivingIgnored; }
    void SetCustomArchiveData(KyDictionaryRef inData) { fCustomArchiveData = Retained(inData); }
    KyDictionaryRef CopyCustomArchiveData() const { return Ref(fCustomArchiveData).Leak(); }

    /// The object as a view, or null. Drawing asks this of every view that it meets, where a cast that searches the
    /// class hierarchy costs more than the drawing that it leads to.
    virtual PxView* AsView() { return nullptr; }
    /// The object as a window, or null, for the same reason: the window of a reference is asked for at every turn.
    virtual WindowData* AsWindow() { return nullptr; }
    virtual bool IsEqual(PxObject* inOther);
    virtual KyStringRef CopyDescription();
    virtual void PrintDebugInfo(PxDebugLog& ioLog);
    virtual OSStatus Initialize(EventRef inEvent);
    virtual OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive);
    virtual OSStatus Encode(PxArchiveRef inArchive);

    /// Runs when the last reference goes, or creation fails. The object is deleted when this returns.
    virtual OSStatus Destruct();

    /// Gets the root handler's events, but for those of the object and the accessibility class.
    virtual OSStatus HandleEvent(EventHandlerCallRef inCall, EventRef inEvent);

    // Accessibility. Identifier 0 is the object itself; a class numbers its parts as it likes.
    // An element that is handed out, and the result of a Copy operation, are the caller's to release.
    virtual OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren);
    virtual OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent);
    virtual OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild);
    virtual OSStatus GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild);
    virtual bool HasAccessibleChildrenSelf(UInt64 inIdentifier);
    virtual OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames);
    virtual OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent);
    virtual OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent);
    virtual OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable);
    virtual KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier);
    virtual KyStringRef CopyAccessibleRoleDescriptionSelf(UInt64 inIdentifier);
    virtual KyStringRef GetAccessibleSubRoleSelf(UInt64 inIdentifier);
    virtual KyStringRef CopyAccessibleTitleSelf(UInt64 inIdentifier);
    virtual OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames);
    virtual OSStatus CopyAccessibleActionDescriptionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription);
    virtual OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued);

    /// Unpacks an accessibility event, calls the handler for its kind and stores the answer in the event.
    static OSStatus DispatchAccessibilityEvent(
        EventRef ioEvent, UInt64 inIdentifier, const AccessibilityHandlers& inHandlers, void* inRefCon);

    /// The same, with this object's own operations as the handlers.
    OSStatus DispatchAccessibilityEvent(EventRef ioEvent, UInt64 inIdentifier);

    void SetAccessibilityIgnored(bool inIgnored) { fAccessibilityIgnored = inIgnored; }
    bool IsAccessibilityIgnored() const { return fAccessibilityIgnored; }

    /// Tells accessibility clients that the element of this identifier is gone.
    void NoLongerAccessible(UInt64 inIdentifier);

    /// memFullErr when memory runs short for the attribute, which is then not set.
    OSStatus SetAuxiliaryAccessibilityAttribute(UInt64 inIdentifier, KyStringRef inName, KyTypeRef inAttributeData);
    void RemoveAuxiliaryAccessibilityAttribute(UInt64 inIdentifier, KyStringRef inName);
    KyDictionaryRef GetAuxiliaryAccessibilityAttributesForIdentifier(UInt64 inIdentifier) const;

    /// What is stored is borrowed, and null where there is no override. Any of the pointers may be null.
    void GetAccessibilityContainmentOverride(AXUIElementRef* outParent, PxObject** outParentObject,
        AXUIElementRef* outWindow, AXUIElementRef* outTopLevelElement) const;
    bool HasAccessibilityContainmentOverride() const;
    void AddAccessibilityContainmentOverride(
        AXUIElementRef inParent, AXUIElementRef inWindow, AXUIElementRef inTopLevelElement);
    void RemoveAccessibilityContainmentOverride();

    /// Replaces the override, or with a null parent ends it, and keeps the parents' extra children in step.
    void OverrideAccessibilityContainment(
        AXUIElementRef inParent, AXUIElementRef inWindow, AXUIElementRef inTopLevelElement);

    /// The objects whose containment override names this one as their parent.
    std::span<PxObject* const> GetExtraAccessibleChildren() const;
    void AddExtraAccessibleChild(PxObject* inChild);
    void RemoveExtraAccessibleChild(PxObject* inChild);

    /// Appends an element for each extra child, but for hidden views.
    OSStatus AddExtraAccessibleChildren(KyMutableArrayRef ioChildren, bool inVisibleViewsOnly);

    void RemoveAssociatedAccessibilityData();

protected:
    /// Installs a subclass's own hooks and handlers on the object's target as it is made, after the root handler. A
    /// failure leaves the object without a target, to be made again at the next request.
    virtual OSStatus MakeOwnHandlers(EventTargetRef inTarget);
    /// Whether a handler that MakeOwnHandlers installs takes the type: what a send to a target not yet made would
    /// reach before the root handler.
    virtual bool OwnHandlersTake(EventTypeSpec inType) const;
    /// Who would see a send of the type to the target that is not made yet, with the subclass's own handler in
    /// place of the handler that GetSendAudience is asked about.
    SendAudience OwnHandlerAudienceBeforeTarget(EventTypeSpec inType, bool inToEveryHandler) const;

private:
    /// A new reference for a constructor that was given none; throws `std::bad_alloc` when it cannot be made.
    static PxObjectRef NewRef();

    /// The few objects that have any keep it out of line.
    struct AccessibilityData;
    struct AccessibilityDataDeleter {
        void operator()(AccessibilityData* inData) const;
    };

    struct ClassData {
        const PxObjectClass* objectClass;
        void* data;
    };

    /// Sends the initialize event to the object's own handlers, or hands it to the root handler's code where that is
    /// the only handler of its type and nothing else would see the send.
    OSStatus SendInitialize(EventRef inEvent);
    /// Whether the root handler alone takes the object event, and nothing else would see it sent.
    bool IsRootHandlerAlone(UInt32 inKind) const;

    static OSStatus RootHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inObject);
    EventTargetRef CreateTarget();
    OSStatus HandleClassPxObject(EventRef ioEvent);
    OSStatus HandleClassAccessible(EventRef ioEvent);
    AccessibilityData& NeedAccessibilityData();

    std::vector<ClassData> fClassData;
    EventTargetRef fTarget = nullptr;
    OwnEventHandler fHandler;
    const PxObjectRef fEncodedRef;
    PxObjectClass* fClass = nullptr;
    std::unique_ptr<AccessibilityData, AccessibilityDataDeleter> fAccessibility;
    Ref<KyDictionaryRef> fCustomArchiveData;
    Owned<EventRef, ReleaseEvent> fDestructEvent;
    bool fAccessibilityIgnored = false;
    bool fArchivingIgnored = true;
    /// A request for the target has found too little memory: what was to be installed on it is missing.
    bool fTargetRequestFailed = false;
};

/// A window, view or menu reference as the object reference that it is.
template<typename Opaque>
PxObjectRef AsObjectRef(Opaque* inRef)
{
    return reinterpret_cast<PxObjectRef>(inRef);
}

/// The live object of a reference if it is a Class, else null.
template<typename Class>
Class* FindObject(const void* inRef)
{
    return dynamic_cast<Class*>(PxObject::Find(inRef));
}

/// The factory of a class whose constructor takes the reference and then the given arguments.
template<typename Class, auto... Arguments>
PxObject* ConstructObject(PxObjectRef inRef)
{
    return new (std::nothrow) Class(inRef, Arguments...);
}

/// Registers a class under Base's identifier, the first time, and returns the class's own:
///
///     KyStringRef PxPlacard::GetClassID() { return RegisteredClassID<PxPlacard, PxView>(kPxPlacardClassID); }
template<typename Class, typename Base = PxObject, auto... Arguments>
KyStringRef RegisteredClassID(KyStringRef inClassID)
{
    PxObject::RegisterSubclass(inClassID, ConstructObject<Class, Arguments...>, Base::GetClassID());
    return inClassID;
}

/// Creates an object of one of the library's own classes; `inClassID` is what the class's GetClassID answered. That
/// makes the identifier and registers the class at first use, which memory may be too short for: the answer is then
/// memFullErr, where PxObjectCreate would answer paramErr for an unknown class.
OSStatus CreateObjectOfOwnClass(KyStringRef inClassID, EventRef inEvent, PxObjectRef* outObject);

/// Reports a class that is meant to be built in but that the registry would not find by its identifier. The report's
/// message is the class's name followed by " not in lazy values".
void ReportUnlessBuiltIn(KyStringRef inClassID, std::string_view inClassName);

/// Whether a class is registered under the identifier. A built-in class that is not yet registered is not looked for.
bool IsClassRegistered(KyStringRef inClassID);

/// As RegisteredClassID, for a class that has an entry point (PX_BUILT_IN_CLASS). The call that registers the class
/// also checks that the registry knows the identifier; the class is registered either way. The check goes by
/// identifier, so a class that is registered under two is checked under each.
template<typename Class, typename Base = PxObject, auto... Arguments>
KyStringRef RegisteredBuiltInClassID(KyStringRef inClassID, std::string_view inClassName)
{
    if (IsClassRegistered(inClassID))
        return inClassID;
    RegisteredClassID<Class, Base, Arguments...>(inClassID);
    ReportUnlessBuiltIn(inClassID, inClassName);
    return inClassID;
}

/// Defines the entry point by which the registry finds a built-in class that is asked for by identifier:
///
///     PX_BUILT_IN_CLASS(_PxPlacardViewRegisterClass, PxPlacard)
#define PX_BUILT_IN_CLASS(entryPoint, Class)                                                                           \
    extern "C" PLEXA_EXPORT KyStringRef entryPoint()                                                                   \
    try {                                                                                                              \
        return Class::GetClassID();                                                                                    \
    }                                                                                                                  \
    PX_CATCH(nullptr)
