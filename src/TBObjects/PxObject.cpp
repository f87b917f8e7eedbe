// The root object: its reference, its construction and destruction, and its root event handler.

#include "TBObjects/PxObjectInternal.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventsCore/EventTrace.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/RuntimeType.h"
#include "Support/ScopeGuard.h"
#include "TBObjects/PxDebugLog.h"
#include "TBObjects/PxObjectClass.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <Plexa/Application.h>
#include <Plexa/Private/PxObjectPrivate.h>
#include <Plexa/PxArchive.h>

/// The Kybase object that counts the references. It may be there before its object, and after it.
struct OpaquePxObjectRef {
    KyRuntimeBase base;
    PxObject* object;
};

namespace {

constexpr EventTypeSpec kRootEvents[] = {
    { kEventClassPxObject, kEventPxObjectInitialize },
    { kEventClassPxObject, kEventPxObjectDestruct },
    { kEventClassPxObject, kEventPxObjectIsEqual },
    { kEventClassPxObject, kEventPxObjectPrintDebugInfo },
    { kEventClassPxObject, kEventPxObjectEncode },
    { kEventClassAccessibility, kEventAccessibleGetChildAtPoint },
    { kEventClassAccessibility, kEventAccessibleGetFocusedChild },
    { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
    { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
    { kEventClassAccessibility, kEventAccessibleSetNamedAttribute },
    { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
    { kEventClassAccessibility, kEventAccessibleGetAllActionNames },
    { kEventClassAccessibility, kEventAccessiblePerformNamedAction },
    { kEventClassAccessibility, kEventAccessibleGetNamedActionDescription },
    { kEventClassMouse, kEventMouseScroll },
};

bool RootHandlerTakes(EventTypeSpec inType)
{
    // Most questions are of other classes.
    const bool ofItsClasses = inType.eventClass == kEventClassPxObject || inType.eventClass == kEventClassAccessibility
        || inType.eventClass == kEventClassMouse;
    return ofItsClasses && std::ranges::find(kRootEvents, inType) != std::end(kRootEvents);
}

RefTable<const void*, PxObject>& LiveObjects()
{
    static RefTable<const void*, PxObject> sTable;
    return sTable;
}

PxObjectRef AsReference(KyTypeRef inInstance)
{
    return static_cast<PxObjectRef>(const_cast<void*>(inInstance));
}

/// Takes an object apart and deletes it, even when its class's teardown runs out of memory half way: what is left is
/// then taken apart as a root object, which tells the handlers of its class levels and deletes it. An object kept
/// alive would outlive its reference, which the runtime frees once finalized.
void DestructWhole(PxObject* inObject)
{
    const PxObjectRef ref = inObject->GetEncodedRef();
    const auto stillThere = [&] { return ref->object == inObject; };
    const auto teardown = [&] { return inObject->Destruct(); };
    const auto rootTeardown = [&] { return inObject->PxObject::Destruct(); };
    CallGuarded("Destruct", teardown, OSStatus { memFullErr });
    if (stillThere())
        CallGuarded("Destruct", rootTeardown, OSStatus { memFullErr });
    if (stillThere())
        delete inObject;
}

void FinalizeReference(KyTypeRef inInstance)
{
    if (PxObject* object = AsReference(inInstance)->object)
        DestructWhole(object);
}

/// Destroys an object whose creation has failed. A reference that the creator supplied stays the creator's.
void Abandon(PxObject* inObject, PxObjectRef inSuppliedRef)
{
    const PxObjectRef ref = inObject->GetEncodedRef();
    DestructWhole(inObject);
    if (ref != inSuppliedRef)
        KyRelease(ref);
}

OSStatus ConstructDirectly(const PxObjectClass& inClass, PxObject** outObject, PxObjectRef inRef)
{
    // The construct procedure is called, never sent to, so for a class of the library's own no one would read the
    // event but its factory.
    if (inClass.GetConstructor() == PxObject::ConstructHandler) {
        const auto factory = reinterpret_cast<PxObject::Factory>(inClass.GetConstructorData());
        *outObject = PxObject::MakeWithRef(factory, inRef);
        // Not eventNotHandledErr as for a construct procedure: every factory makes its object with a new that does
        // not throw, so an object that is not made is memory that ran out.
        return *outObject != nullptr ? noErr : memFullErr;
    }

    const NewEvent event(kEventClassPxObject, kEventPxObjectConstruct);
    PX_PROPAGATE(event.Status());
    if (inRef != nullptr) {
        PX_TRY_AS(SetParam(event, kEventParamPxObjectInstance, inRef), "result == 0 ",
            "PxObjectConstruct_CantSetSelfParameter");
    }
    PX_PROPAGATE(inClass.GetConstructor()(nullptr, event, inClass.GetConstructorData()));
    return ReadParam(event, kEventParamPxObjectInstance, typePxObjectInstance, *outObject);
}

/// Adds a client class's handler and instance data to an object whose base classes are built.
OSStatus ConstructLevel(const PxObjectClass& inClass, PxObject& ioObject)
{
    OwnedEventHandler handler;
    if (inClass.GetNumEvents() > 0) {
        PX_PROPAGATE(ioObject.MakeDestructEvent());
        const EventTargetRef target = ioObject.GetEventTarget();
        if (target == nullptr)
            return memFullErr;
        PX_PROPAGATE(InstallEventHandler(target, inClass.GetConstructor(), inClass.GetNumEvents(),
            inClass.GetEventList(), inClass.GetConstructorData(), handler.Out()));
    }

    NewEvent event(kEventClassPxObject, kEventPxObjectConstruct);
    event.With(kEventParamPxObjectInstance, ioObject.GetEncodedRef())
        .WithIf(handler != nullptr, kEventParamPxObjectHandler, typeEventHandlerRef, handler);
    PX_PROPAGATE(event.Status());
    PX_PROPAGATE(inClass.GetConstructor()(nullptr, event, inClass.GetConstructorData()));

    const EventHandlerRef installed = handler.Leak();
    if (const auto data = GetParam<void*>(event, kEventParamPxObjectInstance)) {
        // The handler has the data first: it frees the data as the object goes, should storing it run out of memory.
        // A handler that has it already keeps it: giving a handler the data that it has is refused.
        if (installed != nullptr && *data != inClass.GetConstructorData())
            SetEventHandlerUserData(installed, *data);
        ioObject.StoreInstanceDataForClass(*data, &inClass);
    }
    return noErr;
}

/// A step of creation that runs out of memory half way answers memFullErr: the object is then undone as after any
/// failure.
template<typename Step>
OSStatus StatusOfStep(Step&& inStep)
{
    try {
        return inStep();
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}

bool CheckObjectEvent(EventRef inEvent)
{
    return PX_CHECK_AS(
        GetEventClass(inEvent) == kEventClassPxObject, "GetEventClass( inEvent ) == kEventClassPxObject", "BadEvent");
}

}

PxObject::PxObject(PxObjectRef inRef)
    : fEncodedRef(inRef != nullptr ? inRef : NewRef())
{
    // Entered in the table first: a reference whose object could not be entered points at nothing, and goes with it
    // when it was made here.
    ScopeExit unentered([&] {
        if (inRef == nullptr)
            KyRelease(fEncodedRef);
    });
    LiveObjects().Add(fEncodedRef, this);
    unentered.Dismiss();
    fEncodedRef->object = this;
}

PxObject::~PxObject()
{
    RemoveAssociatedAccessibilityData();
    _SetClass(nullptr);
    if (fTarget != nullptr)
        ReleaseOwnEventTarget(fTarget);
    LiveObjects().Remove(fEncodedRef);
    fEncodedRef->object = nullptr;
}

KyTypeID PxObject::GetTypeID()
{
    static constexpr KyRuntimeClass kClass = {
        .className = "PxObject",
        .finalize = FinalizeReference,
        .equal = [](KyTypeRef inLeft,
                     KyTypeRef inRight) { return _PxObjectIsEqual(AsReference(inLeft), AsReference(inRight)); },
        .copyDebugDesc = [](KyTypeRef inInstance) { return _PxObjectCopyDescription(AsReference(inInstance)); },
    };
    static RuntimeType sType(kClass);
    return sType.ID();
}

PxObjectRef PxObject::AllocateRef()
{
    constexpr KyIndex kExtraBytes = sizeof(OpaquePxObjectRef) - sizeof(KyRuntimeBase);
    return AsReference(_KyRuntimeCreateInstance(nullptr, GetTypeID(), kExtraBytes, nullptr));
}

PxObjectRef PxObject::NewRef()
{
    const PxObjectRef ref = AllocateRef();
    if (ref == nullptr)
        throw std::bad_alloc();
    return ref;
}

PxObject* PxObject::MakeWithRef(Factory inFactory, PxObjectRef inRef)
{
    const PxObjectRef ref = inRef != nullptr ? inRef : AllocateRef();
    if (ref == nullptr)
        return nullptr;
    PxObject* object = nullptr;
    try {
        object = inFactory(ref);
    } catch (const std::bad_alloc&) {
        object = nullptr;
    }
    if (object == nullptr && ref != inRef)
        KyRelease(ref);
    return object;
}

PxObjectClassRef PxObject::RegisterSubclass(KyStringRef inClassID, Factory inFactory, KyStringRef inBaseClassID)
{
    if (const PxObjectClass* existing = PxObjectClass::Lookup(inClassID, false))
        return existing->GetEncodedRef();

    PxObjectClassRef classRef = nullptr;
    PX_VERIFY(_PxObjectRegisterDirectSubclass(
        inClassID, inBaseClassID, 0, ConstructHandler, reinterpret_cast<void*>(inFactory), &classRef));
    return classRef;
}

OSStatus PxObject::ConstructHandler(EventHandlerCallRef, EventRef inEvent, void* inFactory)
{
    CheckObjectEvent(inEvent);
    PX_CHECK_AS(GetEventKind(inEvent) == kEventPxObjectConstruct, "GetEventKind( inEvent ) == kEventPxObjectConstruct");

    const auto factory = reinterpret_cast<Factory>(inFactory);
    PxObject* const object = MakeWithRef(factory, GetParamOrZero<PxObjectRef>(inEvent, kEventParamPxObjectInstance));
    if (object == nullptr)
        return eventNotHandledErr;
    return SetParam(inEvent, kEventParamPxObjectInstance, typePxObjectInstance, object);
}

OSStatus PxObject::Create(KyStringRef inClassID, EventRef inEvent, PxObject** outObject)
{
    PX_REQUIRE(inClassID != NULL, "InvalidClass", paramErr);
    if (inEvent != nullptr) {
        if (!CheckObjectEvent(inEvent))
            return paramErr;
        PX_REQUIRE_AS(GetEventKind(inEvent) == kEventPxObjectInitialize,
            "GetEventKind( inEvent ) == kEventPxObjectInitialize", "BadEvent", paramErr);
    }

    PxObjectClass* const theClass = PxObjectClass::Lookup(inClassID, true);
    PX_REQUIRE(theClass != NULL, "InvalidClassID", paramErr);
    PX_REQUIRE(theClass->GetConstructor() != NULL, "ClassIsAbstract", pxObjectClassIsAbstractErr);

    Ref<EventRef> event = Retained(inEvent);
    if (event == nullptr) {
        PX_TRY_AS(NewEvent(kEventClassPxObject, kEventPxObjectInitialize).HandOver(event.Out()), "err == 0 ",
            "CouldntCreateInitEvent");
    }

    const auto suppliedRef = GetParamOrZero<PxObjectRef>(event, kEventParamPxObjectInstance);
    PxObject* object = nullptr;
    PX_TRY_AS(Construct(theClass, &object, suppliedRef), "err == 0 ", "NotConstructed");
    object->_SetClass(theClass);

    OSStatus status = StatusOfStep([&] { return object->SendInitialize(event); });
    // Whatever initialization answered, a target that memory ran out for lacks what was to be installed on it.
    if (object->fTargetRequestFailed)
        status = memFullErr;
    if (status == noErr)
        *outObject = object;
    else
        Abandon(object, suppliedRef);
    return status;
}

OSStatus PxObject::Construct(PxObjectClass* inClass, PxObject** outObject, PxObjectRef inRef)
{
    const bool isAbstract = inClass->GetConstructor() == nullptr;
    if ((inClass->GetAttributes() & kPxObjectClassIsDirect) != 0 && !isAbstract)
        return ConstructDirectly(*inClass, outObject, inRef);

    PxObject* object = nullptr;
    if (inClass->GetBaseClass() != nullptr)
        PX_PROPAGATE(Construct(inClass->GetBaseClass(), &object, inRef));
    else
        object = MakeWithRef(ConstructObject<PxObject>, inRef);
    if (object == nullptr)
        return memFullErr;

    const OSStatus status = isAbstract ? noErr : StatusOfStep([&] { return ConstructLevel(*inClass, *object); });
    if (status == noErr)
        *outObject = object;
    else
        Abandon(object, inRef);
    return status;
}

OSStatus PxObject::MakeDestructEvent()
{
    if (fDestructEvent != nullptr)
        return noErr;
    return NewEvent(kEventClassPxObject, kEventPxObjectDestruct).HandOver(fDestructEvent.Out());
}

OSStatus PxObject::Destruct()
{
    // An object that goes has mostly been left alone since it was made: the table slots that its destruction removes
    // are loaded while it is taken apart.
    LiveObjects().Prefetch(fEncodedRef);
    if (fTarget != nullptr)
        PrefetchOwnEventTargetRelease(fTarget);
    AXNotificationPxObjectDied(fEncodedRef);

    // Whoever watches sending sees the destruction of a created object sent, whether or not anyone has asked for its
    // target since.
    if (fTarget == nullptr && fClass != nullptr && IsAnySendObserved())
        GetEventTarget();
    // The root handler is the last to see the event, and deletes the object.
    const PxObjectRef ref = fEncodedRef;
    if (fTarget != nullptr && !IsRootHandlerAlone(kEventPxObjectDestruct)) {
        // Taken out of the object, which goes while the event is sent.
        const Owned<EventRef, ReleaseEvent> made(fDestructEvent.Leak());
        if (made != nullptr)
            SendEventToEventTargetWithOptions(made, fTarget, kEventTargetDontPropagate | kEventTargetSendToAllHandlers);
        else
            NewEvent(kEventClassPxObject, kEventPxObjectDestruct).Notify(fTarget);
    }
    if (ref->object != nullptr)
        delete this;
    return noErr;
}

bool PxObject::IsRootHandlerAlone(UInt32 inKind) const
{
    const EventTypeSpec type = { kEventClassPxObject, inKind };
    if (fTarget == nullptr)
        return !IsAnySendObserved() && RootHandlerTakes(type) && !OwnHandlersTake(type);
    return GetSendAudience(fHandler, type, true) == SendAudience::HandlerAlone;
}

OSStatus PxObject::MakeOwnHandlers(EventTargetRef)
{
    return noErr;
}

bool PxObject::OwnHandlersTake(EventTypeSpec) const
{
    return false;
}

SendAudience PxObject::OwnHandlerAudienceBeforeTarget(EventTypeSpec inType, bool inToEveryHandler) const
{
    if (IsAnySendObserved())
        return SendAudience::Others;
    const bool rootTakes = RootHandlerTakes(inType);
    if (!OwnHandlersTake(inType))
        return rootTakes ? SendAudience::Others : SendAudience::Nobody;
    // The root handler is the target's lowest: it sees only a send to every handler.
    return inToEveryHandler && rootTakes ? SendAudience::Others : SendAudience::HandlerAlone;
}

bool PxObject::IsTargetInterestedIn(EventTypeSpec inType) const
{
    if (fTarget != nullptr)
        return IsOwnEventTargetInterestedIn(fTarget, inType);
    return IsSpecificEventBeingTraced(inType.eventClass, inType.eventKind) || RootHandlerTakes(inType)
        || OwnHandlersTake(inType);
}

OSStatus PxObject::SendInitialize(EventRef inEvent)
{
    // A constructor that installed a handler on the target while memory ran out has left the object without it.
    if (fTargetRequestFailed)
        return memFullErr;
    if (!IsRootHandlerAlone(kEventPxObjectInitialize)) {
        const EventTargetRef target = GetEventTarget();
        if (target == nullptr)
            return memFullErr;
        return SendEventToEventTargetWithOptions(inEvent, target, kEventTargetDontPropagate);
    }
    // As the dispatch would leave it.
    const OSStatus status = HandleClassPxObject(inEvent);
    return status == eventTargetRefusedErr ? eventNotHandledErr : status;
}

PxObject* PxObject::GetPxObjectFromRef(PxObjectRef inRef)
{
    PX_REQUIRE(inRef != NULL, nullptr, nullptr);
    return inRef->object;
}

PxObject* PxObject::Find(const void* inRef)
{
    return LiveObjects().Find(inRef);
}

bool PxObject::IsRefValid(PxObjectRef inRef)
{
    PX_REQUIRE(inRef != NULL, "PxObjectRefIsNULL", false);
    return Find(inRef) != nullptr;
}

PxObject* PxObject::Retain()
{
    KyRetain(fEncodedRef);
    return this;
}

void PxObject::Release()
{
    KyRelease(fEncodedRef);
}

KyIndex PxObject::GetRetainCount() const
{
    return KyGetRetainCount(fEncodedRef);
}

void PxObject::_SetClass(PxObjectClass* inClass)
{
    if (inClass != nullptr)
        inClass->AddInstance();
    if (PxObjectClass* old = std::exchange(fClass, inClass))
        old->RemoveInstance();
}

bool PxObject::IsOfClass(const PxObjectClass* inClass) const
{
    return fClass != nullptr && fClass->IsOfClass(inClass);
}

bool PxObject::IsOfClass(KyStringRef inClassID) const
{
    const PxObjectClass* const theClass = PxObjectClass::Lookup(inClassID, true);
    PX_REQUIRE(theClass != NULL, "InvalidClassID", false);
    return IsOfClass(theClass);
}

bool PxObject::IsOfClassRef(PxObjectClassRef inClassRef) const
{
    const PxObjectClass* const theClass = PxObjectClass::FindRegisteredRef(inClassRef);
    return theClass != nullptr && IsOfClass(theClass);
}

void* PxObject::DynamicCast(const PxObjectClass* inClass) const
{
    const auto found = std::ranges::find(fClassData, inClass, &ClassData::objectClass);
    return found != fClassData.end() ? found->data : nullptr;
}

void PxObject::StoreInstanceDataForClass(void* inData, const PxObjectClass* inClass)
{
    // Room is made first, so that a store that memory runs out for changes nothing.
    try {
        fClassData.reserve(fClassData.size() + 1);
    } catch (const std::bad_alloc&) {
        PX_CHECK_AS(false, "fClassDataDict != NULL");
        throw;
    }
    std::erase_if(fClassData, [&](const ClassData& inEntry) { return inEntry.objectClass == inClass; });
    fClassData.push_back({ inClass, inData });
}

EventTargetRef PxObject::CreateTarget()
{
    // A target without the root handler would answer for an object that never hears its events: memory that runs
    // out leaves neither, and the next request tries again.
    OwnedEventTarget target(CreateEventTarget());
    const bool rooted = target != nullptr
        && PX_VERIFY(InstallOwnToolboxHandler(target, RootHandler, kRootEvents, this, &fHandler)) == noErr;
    if (rooted)
        SetOwnHandlerDebugName(fHandler, KYSTR("orvel.plexa.pxobject.base"));
    if (!rooted || MakeOwnHandlers(target) != noErr) {
        fTargetRequestFailed = true;
        return nullptr;
    }
    fTarget = target.Leak();
    return fTarget;
}

OSStatus PxObject::RegisterForEvent(UInt32 inClass, UInt32 inKind)
{
    const EventTypeSpec type = { inClass, inKind };
    return RegisterForEvents(1, &type);
}

OSStatus PxObject::RegisterForEvents(ItemCount inCount, const EventTypeSpec* inList)
{
    GetEventTarget();
    return AddOwnHandlerTypes(fHandler, inList != nullptr ? EventTypes(inList, inCount) : EventTypes());
}

OSStatus PxObject::UnregisterForEvent(UInt32 inClass, UInt32 inKind)
{
    GetEventTarget();
    const EventTypeSpec type = { inClass, inKind };
    return RemoveOwnHandlerTypes(fHandler, { &type, 1 });
}

OSStatus PxObject::RootHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inObject)
{
    auto* const object = static_cast<PxObject*>(inObject);
    switch (GetEventClass(inEvent)) {
    case kEventClassAccessibility: return object->HandleClassAccessible(inEvent);
    case kEventClassPxObject: return object->HandleClassPxObject(inEvent);
    default: return object->HandleEvent(inCall, inEvent);
    }
}

OSStatus PxObject::HandleClassPxObject(EventRef ioEvent)
{
    PxArchiveRef archive = nullptr;
    switch (GetEventKind(ioEvent)) {
    case kEventPxObjectInitialize:
        if (ReadParam(ioEvent, kEventParamPxArchive, typeKyTypeRef, archive) == noErr)
            return InitializeFromArchive(ioEvent, archive);
        return Initialize(ioEvent);

    case kEventPxObjectDestruct: delete this; return noErr;

    case kEventPxObjectIsEqual:
        SetParam(
            ioEvent, kEventParamResult, IsEqual(Find(GetParamOrZero<PxObjectRef>(ioEvent, kEventParamDirectObject))));
        return noErr;

    case kEventPxObjectPrintDebugInfo: {
        PxDebugLog log;
        PrintDebugInfo(log);
        return noErr;
    }

    case kEventPxObjectEncode:
        if (fArchivingIgnored)
            return pxObjectIgnoresArchivingErr;
        PX_PROPAGATE(ReadParam(ioEvent, kEventParamPxArchive, typeKyTypeRef, archive));
        return Encode(archive);

    default:
        PX_CHECK_MESSAGE(false, "false", "PxObject got kEventClassPxObject event it doesn't know how to handle");
        return eventNotHandledErr;
    }
}

OSStatus PxObject::HandleEvent(EventHandlerCallRef, EventRef inEvent)
{
    // A scroll event may hold the older wheel event that it stands for, for the handlers that only know that one.
    if (!IsEvent(inEvent, kEventClassMouse, kEventMouseScroll) || fTarget == GetEventDispatcherTarget())
        return eventNotHandledErr;
    const auto inner = GetParam<EventRef>(inEvent, kEventParamEventRef);
    return inner ? SendEventToEventTargetWithOptions(*inner, fTarget, kEventTargetDontPropagate) : eventNotHandledErr;
}

bool PxObject::IsEqual(PxObject* inOther)
{
    return inOther == this;
}

KyStringRef PxObject::CopyDescription()
{
    // The whole reference is printed, at least eight digits: one cut to 32 bits would name another object.
    return FormatString(KYSTR("PxObjectRef 0x%08lx"), reinterpret_cast<uintptr_t>(fEncodedRef)).Leak();
}

void PxObject::PrintDebugInfo(PxDebugLog& ioLog)
{
    const PxDebugLog::Section section(ioLog, "PxObject");
    ioLog.WriteProperty("Ref count", "%ld", static_cast<long>(GetRetainCount()));
    ioLog.WriteProperty("Event Target", "%p", static_cast<void*>(fTarget));
    ioLog.WriteProperty("Event Handler", "%p", static_cast<void*>(fHandler.Get()));
}

OSStatus PxObject::Initialize(EventRef)
{
    return noErr;
}

OSStatus PxObject::InitializeFromArchive(EventRef, PxArchiveRef)
{
    return noErr;
}

OSStatus PxObject::Encode(PxArchiveRef inArchive)
{
    if (fCustomArchiveData != nullptr) {
        PX_TRY_AS(PxArchiveEncodeKyType(inArchive, kPxObjectCustomDataArchiveKey, fCustomArchiveData), "err == 0 ",
            "PxViewEncode_CantEncodeCustomArchiveData");
    }
    return noErr;
}
