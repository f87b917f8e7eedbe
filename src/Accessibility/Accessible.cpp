// Asking an object about its accessibility, and passing over the objects that are ignored.

#include "Accessibility/Accessible.h"

#include "Events/Application/PxApplication.h"
#include "Events/EventsCore/ParameterConversion.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"

#include <Platform/AXValue.h>
#include <Plexa/Private/AccessibilityPrivate.h>

namespace {

PxObject* ObjectOf(AXUIElementRef inElement)
{
    return PxObject::Find(AXUIElementGetPxObject(inElement));
}

bool IsIgnored(AXUIElementRef inElement)
{
    const PxObject* object = ObjectOf(inElement);
    return object != nullptr && object->IsAccessibilityIgnored();
}

bool IsPropertyListAnArrayOfAccessibleObjects(KyTypeRef inPropertyList)
{
    const auto array = KyCast<KyArrayRef>(inPropertyList);
    return array != nullptr && KyArrayGetCount(array) > 0 && IsAXUIElement(KyArrayGetValueAtIndex(array, 0));
}

OSStatus SetEventParameterWithPropertyList(EventRef inEvent, EventParamName inName, KyTypeRef inPropertyList)
{
    return SetParam(inEvent, inName, inPropertyList);
}

/// What an ignored object answers to the same question stands in its place: its parent, or its children.
OSStatus TransformAccessibleObjectIntoElement(
    AXUIElementRef inElement, KyStringRef inName, KyTypeRef inParameter, KyTypeRef* outValue)
{
    if (IsIgnored(inElement))
        return Accessible(inElement).GetNamedAttributeData(inName, inParameter, outValue);
    *outValue = KyRetain(inElement);
    return noErr;
}

OSStatus AppendElements(KyMutableArrayRef ioElements, KyArrayRef inMore)
{
    for (const KyTypeRef element : ValuesOfArray(inMore)) {
        if (!AppendValue(ioElements, element))
            return memFullErr;
    }
    return noErr;
}

OSStatus TransformAccessibleObjectsIntoElements(
    KyArrayRef inArray, KyStringRef inName, KyTypeRef inParameter, Ref<KyTypeRef>& outArray)
{
    const auto elements = MakeMutableArray();
    PX_REQUIRE(elements != nullptr, "CantCreateOutgoingArray", OSStatus(kybaseUnknownErr));
    for (const KyTypeRef value : ValuesOfArray(inArray)) {
        if (!IsAXUIElement(value))
            continue;
        Ref<KyTypeRef> standIn;
        const OSStatus status = TransformAccessibleObjectIntoElement(
            static_cast<AXUIElementRef>(value), inName, inParameter, standIn.Out());
        if (RanShort(status))
            return status;
        if (status != noErr)
            continue;
        if (standIn == value) {
            if (!AppendValue(elements, value))
                return memFullErr;
        } else if (IsPropertyListAnArrayOfAccessibleObjects(standIn)) {
            PX_PROPAGATE(AppendElements(elements, KyCast<KyArrayRef>(standIn)));
        }
    }
    outArray = elements;
    return noErr;
}

/// A value of a plain type: none when the answer cannot be read as one; `kybaseUnknownErr` when memory could not make
/// the object that stands for it, which clients must not take for an answer that is missing.
struct PlainValue {
    Ref<KyTypeRef> value;
    OSStatus status = noErr;
};

PlainValue Made(Ref<KyTypeRef> inValue)
{
    const bool made = inValue != nullptr;
    return { std::move(inValue), made ? OSStatus(noErr) : OSStatus(kybaseUnknownErr) };
}

/// A text that could not be read: for want of memory to convert it, or because it is no text.
PlainValue Unread(OSStatus inStatus)
{
    return { nullptr, inStatus == memFullErr ? inStatus : OSStatus(noErr) };
}

PlainValue TextOfParameter(EventRef inEvent, EventParamName inName)
{
    UInt32 size = 0;
    if (const OSStatus status = GetEventParameter(inEvent, inName, typeUnicodeText, nullptr, 0, &size, nullptr);
        status != noErr)
        return Unread(status);
    std::vector<UniChar> text(size / sizeof(UniChar));
    if (!text.empty()) {
        if (const OSStatus status =
                GetEventParameter(inEvent, inName, typeUnicodeText, nullptr, size, nullptr, text.data());
            status != noErr)
            return Unread(status);
    }
    return Made(Adopted(KyStringCreateWithCharacters(nullptr, text.data(), std::ssize(text))));
}

template<typename Geometry>
PlainValue GeometryOfParameter(EventRef inEvent, EventParamName inName, AXValueType inType)
{
    const auto value = GetParam<Geometry>(inEvent, inName);
    return value ? Made(Adopted(AXValueCreate(inType, &*value))) : PlainValue {};
}

template<typename Stored>
PlainValue NumberOfParameter(EventRef inEvent, EventParamName inName)
{
    const auto value = GetParam<Stored>(inEvent, inName);
    return value ? Made(MakeNumber(SInt64 { *value })) : PlainValue {};
}

PlainValue PlainValueOfParameter(EventRef inEvent, EventParamName inName, EventParamType inType)
{
    switch (inType) {
    case typePxPoint:
    case typeSkPoint: return GeometryOfParameter<PxPoint>(inEvent, inName, kAXValueDwPointType);
    case typePxSize: return GeometryOfParameter<PxSize>(inEvent, inName, kAXValueDwSizeType);
    case typeBoolean: return { Retained(BooleanObject(GetParamOrZero<bool>(inEvent, inName))) };
    case typeUInt32: return NumberOfParameter<UInt32>(inEvent, inName);
    case typeSInt16: return NumberOfParameter<SInt16>(inEvent, inName);
    case typeSInt32: return NumberOfParameter<SInt32>(inEvent, inName);
    case typeSInt64: return NumberOfParameter<SInt64>(inEvent, inName);
    case typeChar:
    case typeUnicodeText: return TextOfParameter(inEvent, inName);
    }
    return {};
}

OSStatus GetEventParameterAsPropertyList(
    EventRef inEvent, KyStringRef inAttribute, KyTypeRef inParameter, KyTypeRef* outValue)
{
    constexpr EventParamName kName = kEventParamAccessibleAttributeValue;
    EventParamType type = 0;
    UInt32 size = 0;
    PX_PROPAGATE(GetEventParameter(inEvent, kName, typeWildCard, &type, 0, &size, nullptr));

    Ref<KyTypeRef> value;
    if (IsKyDataType(type) && size == sizeof(KyTypeRef)) {
        value = Retained(GetParam<KyTypeRef>(inEvent, kName, type).value_or(nullptr));
    } else {
        PlainValue plain = PlainValueOfParameter(inEvent, kName, type);
        PX_PROPAGATE(plain.status);
        value = std::move(plain.value);
    }
    if (IsAXUIElement(value))
        return TransformAccessibleObjectIntoElement(
            static_cast<AXUIElementRef>(value.Get()), inAttribute, inParameter, outValue);
    if (IsPropertyListAnArrayOfAccessibleObjects(value))
        PX_PROPAGATE(
            TransformAccessibleObjectsIntoElements(KyCast<KyArrayRef>(value), inAttribute, inParameter, value));
    *outValue = value.Leak();
    return *outValue != nullptr ? OSStatus(noErr) : eventParameterNotFoundErr;
}

/// A new string of the same characters, every one of them, which no byte encoding would keep.
Ref<KyStringRef> CopyOfCharacters(KyStringRef inString)
{
    const KyIndex length = KyStringGetLength(inString);
    if (const UniChar* direct = KyStringGetCharactersPtr(inString); direct != nullptr || length == 0)
        return Adopted(KyStringCreateWithCharacters(nullptr, direct, length));
    std::vector<UniChar> units(static_cast<size_t>(length));
    KyStringGetCharacters(inString, WholeRange(inString), units.data());
    return Adopted(KyStringCreateWithCharacters(nullptr, units.data(), length));
}

/// The element itself or, if that is ignored, its nearest ancestor that is not; null when there is none.
AXUIElementRef CopyNearestShown(AXUIElementRef inElement)
{
    Ref<KyTypeRef> shown;
    TransformAccessibleObjectIntoElement(inElement, KYSTR("AXParent"), nullptr, shown.Out());
    return IsAXUIElement(shown) ? static_cast<AXUIElementRef>(shown.Leak()) : nullptr;
}

}

NewEvent Accessible::CreateAccessibilityEvent(UInt32 inKind) const
{
    NewEvent event(kEventClassAccessibility, inKind);
    event.With(kEventParamAccessibleObject, typeKyTypeRef, fObject);
    return event;
}

OSStatus Accessible::SendEvent(const NewEvent& inEvent) const
{
    PxObject* object = ObjectOf(fObject);
    if (object == nullptr)
        return kAXErrorInvalidUIElement;
    // The target is made at the object's first event: an object without one is an object that memory ran out for.
    const EventTargetRef target = object->GetEventTarget();
    return target != nullptr ? inEvent.Send(target, kEventTargetDontPropagate) : OSStatus(memFullErr);
}

OSStatus Accessible::GetAllNames(ElementType inType, KyArrayRef* outNames) const
{
    constexpr std::pair<UInt32, EventParamName> kRequests[] = {
        { kEventAccessibleGetAllAttributeNames, kEventParamAccessibleAttributeNames },
        { kEventAccessibleGetAllParameterizedAttributeNames, kEventParamAccessibleAttributeNames },
        { kEventAccessibleGetAllActionNames, kEventParamAccessibleActionNames },
    };
    *outNames = nullptr;
    const auto [kind, parameter] = kRequests[static_cast<size_t>(inType)];
    auto names = MakeMutableArray();
    PX_REQUIRE(names != nullptr, "CantAllocateArray", memFullErr);
    if (const OSStatus status = SendEvent(CreateAccessibilityEvent(kind).With(parameter, names));
        status != eventNotHandledErr)
        PX_TRY(status, "CantGetAllNames");
    *outNames = names.Leak();
    return noErr;
}

OSStatus Accessible::GetNamedAttributeData(KyStringRef inName, KyTypeRef inParameter, KyTypeRef* outValue) const
{
    *outValue = nullptr;
    NewEvent event = CreateAccessibilityEvent(kEventAccessibleGetNamedAttribute);
    event.With(kEventParamAccessibleAttributeName, inName)
        .WithIf(inParameter != nullptr, kEventParamAccessibleAttributeParameter, inParameter);
    PX_PROPAGATE(SendEvent(event));
    const OSStatus status = GetEventParameterAsPropertyList(event, inName, inParameter, outValue);
    return status == eventParameterNotFoundErr ? status : PX_VERIFY(status, "CantCreatePropertyList");
}

OSStatus Accessible::GetNamedAttributeData(
    KyStringRef inName, SInt32 inStart, SInt32 inMaxValues, KyArrayRef* outValues) const
{
    Ref<KyTypeRef> value;
    if (const OSStatus status = GetNamedAttributeData(inName, nullptr, value.Out()); status != noErr)
        return status == eventParameterNotFoundErr ? status : PX_VERIFY(status, "CantGetNamedAttributeData");
    const auto array = KyCast<KyArrayRef>(value);
    auto range = MakeMutableArray();
    PX_REQUIRE(range != nullptr, "CantCreateValueArray", OSStatus(kybaseUnknownErr));
    if (inMaxValues > 0 && array == nullptr) {
        if (!AppendValue(range, value))
            return memFullErr;
    } else if (inMaxValues > 0) {
        const KyIndex count = KyArrayGetCount(array);
        if (inStart < 0 || inStart >= count)
            return kAXErrorIllegalArgument;
        if (inStart == 0 && inMaxValues >= count) {
            *outValues = static_cast<KyArrayRef>(KyRetain(array));
            return noErr;
        }
        for (KyIndex index = inStart; index < count && index - inStart < inMaxValues; ++index) {
            if (!AppendValue(range, KyArrayGetValueAtIndex(array, index)))
                return memFullErr;
        }
    }
    *outValues = range.Leak();
    return noErr;
}

OSStatus Accessible::GetNamedAttributeDataCount(KyStringRef inName, SInt32* outCount) const
{
    *outCount = 0;
    Ref<KyTypeRef> value;
    PX_PROPAGATE(GetNamedAttributeData(inName, nullptr, value.Out()));
    const auto array = KyCast<KyArrayRef>(value);
    *outCount = array != nullptr ? static_cast<SInt32>(KyArrayGetCount(array)) : 1;
    return noErr;
}

OSStatus Accessible::SetNamedAttributeData(KyStringRef inName, KyTypeRef inValue) const
{
    NewEvent event = CreateAccessibilityEvent(kEventAccessibleSetNamedAttribute);
    OSStatus status = event.With(kEventParamAccessibleAttributeName, inName).Status();
    if (status == noErr)
        status = SetEventParameterWithPropertyList(event, kEventParamAccessibleAttributeValue, inValue);
    return PX_VERIFY(status == noErr ? SendEvent(event) : status, "CantSendEvent");
}

OSStatus Accessible::IsNamedAttributeSettable(KyStringRef inName, Boolean* outSettable) const
{
    *outSettable = false;
    NewEvent event = CreateAccessibilityEvent(kEventAccessibleIsNamedAttributeSettable);
    if (const OSStatus status = SendEvent(event.With(kEventParamAccessibleAttributeName, inName)); status != noErr)
        return status == eventNotHandledErr ? status : PX_VERIFY(status, "CantSendEvent");
    return PX_VERIFY(
        ReadParam(event, kEventParamAccessibleAttributeSettable, *outSettable), "CantGetSettableFromEvent");
}

OSStatus Accessible::GetNamedActionDescription(KyStringRef inName, KyStringRef* outDescription) const
{
    auto description = Adopted(KyStringCreateMutable(nullptr, 0));
    PX_REQUIRE(description != nullptr, "CantCreateDescription", OSStatus(kybaseUnknownErr));
    NewEvent event = CreateAccessibilityEvent(kEventAccessibleGetNamedActionDescription);
    PX_PROPAGATE(SendEvent(
        event.With(kEventParamAccessibleActionName, inName).With(kEventParamAccessibleActionDescription, description)));
    *outDescription = description.Leak();
    return noErr;
}

OSStatus Accessible::PerformNamedAction(KyStringRef inName) const
{
    // A copy of its own, so that the handler never holds on to the caller's string.
    const auto name = CopyOfCharacters(inName);
    PX_REQUIRE(name != nullptr, "CantCreateActionCopy", OSStatus(kybaseUnknownErr));
    NewEvent event = CreateAccessibilityEvent(kEventAccessiblePerformNamedAction);
    event.With(kEventParamAccessibleActionName, name).With(kEventParamAccessibleEventQueued, false);
    OSStatus status = SendEvent(event);
    if (PxObject* object = ObjectOf(fObject); object != nullptr && status == eventDeferAccessibilityEventErr) {
        status = event.With(kEventParamAccessibleEventQueued, true)
                     .With(kEventParamPostTarget, object->GetEventTarget())
                     .With(kEventParamPostOptions, EventTargetOptions { kEventTargetDontPropagate })
                     .Post(kEventPriorityHigh);
    }
    return PX_VERIFY(status, "CantSendEvent");
}

OSStatus Accessible::FindDeepest(UInt32 inKind, const PxPoint* inGlobalPoint, Ref<AXUIElementRef>& outElement) const
{
    NewEvent event = CreateAccessibilityEvent(inKind);
    if (inGlobalPoint != nullptr)
        event.With(kEventParamMouseLocation, *inGlobalPoint);
    const OSStatus status = SendEvent(event);
    if (status != eventNotHandledErr)
        PX_TRY(status, "CantSendEvent");

    KyTypeRef child = nullptr;
    if (status == noErr) {
        // No child is an answer; one that cannot be read as an object is a failure of the request.
        const OSStatus read = ReadParam(event, kEventParamAccessibleChild, typeKyTypeRef, child);
        PX_REQUIRE_AS(read == eventParameterNotFoundErr || read == noErr,
            "err == eventParameterNotFoundErr || err == noErr", nullptr, read);
    }
    if (child == nullptr || KyEqual(child, fObject)) {
        outElement = fObject;
        return noErr;
    }
    PX_REQUIRE(IsAXUIElement(child), "AccessibleObjectParameterNotFound", eventParameterNotFoundErr);
    return PX_VERIFY(Accessible(static_cast<AXUIElementRef>(child)).FindDeepest(inKind, inGlobalPoint, outElement),
        inKind == kEventAccessibleGetChildAtPoint ? "CantHitTestChild" : "CantGetChildFocus");
}

OSStatus Accessible::HitTest(PxPoint inGlobalPoint, AXUIElementRef* outElement) const
{
    *outElement = nullptr;
    Ref<AXUIElementRef> deepest;
    PX_PROPAGATE(FindDeepest(kEventAccessibleGetChildAtPoint, &inGlobalPoint, deepest));
    *outElement = CopyNearestShown(deepest);
    return noErr;
}

OSStatus Accessible::InitializeRoot()
{
    const PxObjectRef application = PxApplication::GetApplication();
    PX_REQUIRE(application != NULL, "CantInitializeRoot", kAXErrorInvalidUIElement);
    fObject = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(application, 0));
    return noErr;
}

OSStatus Accessible::GetDeepFocus(AXUIElementRef* outElement) const
{
    *outElement = nullptr;
    Ref<AXUIElementRef> deepest;
    PX_PROPAGATE(FindDeepest(kEventAccessibleGetFocusedChild, nullptr, deepest));
    *outElement = deepest.Leak();
    return noErr;
}

OSStatus Accessible::GetFocus(AXUIElementRef* outElement) const
{
    *outElement = nullptr;
    Ref<AXUIElementRef> deepest;
    PX_TRY(GetDeepFocus(deepest.Out()), "CantGetDeepFocus");
    if (deepest != fObject || !IsIgnored(deepest))
        *outElement = CopyNearestShown(deepest);
    return noErr;
}

OSStatus Accessible::GetDwWindow(void** outWindowID) const
{
    const NewEvent event = CreateAccessibilityEvent(kEventAccessibleGetWindowID);
    PX_PROPAGATE(SendEvent(event));
    *outWindowID = nullptr;
    return GetEventParameter(
        event, kEventParamAccessibleWindowID, typeVoidPtr, nullptr, sizeof(*outWindowID), nullptr, outWindowID);
}

PxObjectRef _AXUIElementCopyParentPxObject(AXUIElementRef inElement)
try {
    const Accessible accessible(inElement);
    NewEvent event = accessible.CreateAccessibilityEvent(kEventAccessibleGetNamedAttribute);
    if (accessible.SendEvent(event.With(kEventParamAccessibleAttributeName, KYSTR("AXParent"))) != noErr)
        return nullptr;
    const KyTypeRef parent = GetParamOrZero<KyTypeRef>(event, kEventParamAccessibleAttributeValue);
    PxObject* object = IsAXUIElement(parent) ? ObjectOf(static_cast<AXUIElementRef>(parent)) : nullptr;
    return object != nullptr ? object->Retain()->GetEncodedRef() : nullptr;
}
PX_CATCH(nullptr)
