// How an object answers accessibility requests: the dispatch of their events, and the default answers.

#include "Accessibility/AccessibilityInternal.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"

#include <Plexa/Application.h>

#include <new>

namespace {

/// Turns an operation of the object into a handler whose reference constant is the object.
template<auto Operation, typename... Arguments>
OSStatus CallObject(void* inObject, Arguments... inArguments)
{
    return (static_cast<PxObject*>(inObject)->*Operation)(inArguments...);
}

constexpr AccessibilityHandlers kObjectHandlers = {
    CallObject<&PxObject::GetAccessibleChildAtPointSelf>,
    CallObject<&PxObject::GetAccessibleChildAtFocusSelf>,
    CallObject<&PxObject::GetAllAccessibleAttributeNamesSelf>,
    CallObject<&PxObject::GetNamedAccessibleAttributeSelf>,
    CallObject<&PxObject::SetNamedAccessibleAttributeSelf>,
    CallObject<&PxObject::IsNamedAccessibleAttributeSettableSelf>,
    CallObject<&PxObject::GetAllAccessibleActionNamesSelf>,
    CallObject<&PxObject::CopyAccessibleActionDescriptionSelf>,
    CallObject<&PxObject::PerformAccessibleActionSelf>,
};

/// One accessibility event on its way to the handler for its kind.
struct Request {
    OSStatus FindChild() const;
    OSStatus ListNames(
        EventParamName inParameter, decltype(AccessibilityHandlers::GetAllAccessibleActionNames) inHandler) const;
    OSStatus AccessAttribute() const;
    OSStatus PerformAction() const;
    OSStatus DescribeAction() const;

    EventRef event;
    UInt64 identifier;
    const AccessibilityHandlers& handlers;
    void* refCon;
};

OSStatus Request::FindChild() const
{
    Ref<AXUIElementRef> child;
    if (GetEventKind(event) == kEventAccessibleGetChildAtPoint) {
        PxPoint where {};
        PX_PROPAGATE(ReadParam(event, kEventParamMouseLocation, where));
        PX_PROPAGATE(handlers.GetAccessibleChildAtPoint(refCon, identifier, where, child.Out()));
    } else {
        PX_PROPAGATE(handlers.GetAccessibleChildAtFocus(refCon, identifier, child.Out()));
    }
    return child != nullptr ? SetParam(event, kEventParamAccessibleChild, child) : noErr;
}

OSStatus Request::ListNames(
    EventParamName inParameter, decltype(AccessibilityHandlers::GetAllAccessibleActionNames) inHandler) const
{
    KyMutableArrayRef names = nullptr;
    PX_PROPAGATE(ReadParam(event, inParameter, names));
    return inHandler(refCon, identifier, names);
}

OSStatus Request::AccessAttribute() const
{
    KyStringRef name = nullptr;
    PX_PROPAGATE(ReadParam(event, kEventParamAccessibleAttributeName, name));
    const UInt32 attribute = GetAccessibilityAttributeID(name);

    if (GetEventKind(event) == kEventAccessibleGetNamedAttribute)
        return handlers.GetNamedAccessibleAttribute(refCon, identifier, name, attribute, event);
    if (GetEventKind(event) == kEventAccessibleSetNamedAttribute)
        return handlers.SetNamedAccessibleAttribute(refCon, identifier, name, attribute, event);

    Boolean settable = false;
    PX_PROPAGATE(handlers.IsNamedAccessibleAttributeSettable(refCon, identifier, name, attribute, &settable));
    return SetParam(event, kEventParamAccessibleAttributeSettable, settable);
}

OSStatus Request::PerformAction() const
{
    KyStringRef name = nullptr;
    PX_PROPAGATE(ReadParam(event, kEventParamAccessibleActionName, name));
    const bool queued = GetParamOrZero<bool>(event, kEventParamAccessibleEventQueued);
    return handlers.PerformAccessibleAction(refCon, identifier, name, GetAccessibilityActionID(name), queued);
}

OSStatus Request::DescribeAction() const
{
    KyStringRef name = nullptr;
    KyMutableStringRef description = nullptr;
    PX_PROPAGATE(ReadParam(event, kEventParamAccessibleActionName, name));
    PX_PROPAGATE(ReadParam(event, kEventParamAccessibleActionDescription, description));

    Ref<KyStringRef> selfDesc;
    PX_PROPAGATE(handlers.CopyAccessibleActionDescription(
        refCon, identifier, name, GetAccessibilityActionID(name), selfDesc.Out()));
    if (PX_CHECK(selfDesc != NULL))
        KyStringReplaceAll(description, selfDesc);
    return noErr;
}

/// Every role has its description: one that is missing is one that memory was too short to make, and the request
/// answers that failure rather than an attribute that the object lacks.
Ref<KyStringRef> RoleDescription(PxObject& inObject, UInt64 inIdentifier)
{
    auto description = Adopted(inObject.CopyAccessibleRoleDescriptionSelf(inIdentifier));
    if (description == nullptr && inObject.GetAccessibleRoleSelf(inIdentifier) != nullptr)
        throw std::bad_alloc();
    return description;
}

/// The value of one of the four attributes that are texts; null when the object has none, or for any other.
Ref<KyStringRef> TextAttribute(PxObject& inObject, UInt64 inIdentifier, UInt32 inAttributeID)
{
    switch (inAttributeID) {
    case kAXAttributeRole: return Retained(inObject.GetAccessibleRoleSelf(inIdentifier));
    case kAXAttributeSubrole: return Retained(inObject.GetAccessibleSubRoleSelf(inIdentifier));
    case kAXAttributeRoleDescription: return RoleDescription(inObject, inIdentifier);
    case kAXAttributeTitle: return Adopted(inObject.CopyAccessibleTitleSelf(inIdentifier));
    default: return nullptr;
    }
}

KyTypeRef AuxiliaryAttribute(const PxObject& inObject, UInt64 inIdentifier, KyStringRef inName)
{
    const KyDictionaryRef attributes = inObject.GetAuxiliaryAccessibilityAttributesForIdentifier(inIdentifier);
    return attributes != nullptr ? KyDictionaryGetValue(attributes, inName) : nullptr;
}

template<typename Reference>
OSStatus AnswerIfAny(EventRef ioEvent, Reference inValue)
{
    return inValue != nullptr ? SetParam(ioEvent, kEventParamAccessibleAttributeValue, inValue) : eventNotHandledErr;
}

}

OSStatus PxObject::HandleClassAccessible(EventRef ioEvent)
{
    // A request that a client posted passes the dispatcher on its way to the target that it names, where the
    // dispatcher's default handler sends it: it is not the dispatcher's own.
    if (fTarget == GetEventDispatcherTarget())
        return eventNotHandledErr;
    AXUIElementRef element = nullptr;
    PX_TRY_AS(ReadParam(ioEvent, kEventParamAccessibleObject, element), "err == 0 ",
        "HandleClassAccessible_CantGetAccessibleObject");

    const PxObjectRef ourObject = AXUIElementGetPxObject(element);
    PX_CHECK(ourObject != NULL);
    PX_CHECK_AS(ourObject == fEncodedRef, "ourObject == object->GetEncodedRef()");
    return DispatchAccessibilityEvent(ioEvent, IdentifierOfElement(element));
}

OSStatus PxObject::DispatchAccessibilityEvent(EventRef ioEvent, UInt64 inIdentifier)
{
    return DispatchAccessibilityEvent(ioEvent, inIdentifier, kObjectHandlers, this);
}

OSStatus PxObject::DispatchAccessibilityEvent(
    EventRef ioEvent, UInt64 inIdentifier, const AccessibilityHandlers& inHandlers, void* inRefCon)
{
    const Request request { ioEvent, inIdentifier, inHandlers, inRefCon };
    switch (GetEventKind(ioEvent)) {
    case kEventAccessibleGetChildAtPoint:
    case kEventAccessibleGetFocusedChild: return request.FindChild();
    case kEventAccessibleGetAllAttributeNames:
        return request.ListNames(kEventParamAccessibleAttributeNames, inHandlers.GetAllAccessibleAttributeNames);
    case kEventAccessibleGetNamedAttribute:
    case kEventAccessibleSetNamedAttribute:
    case kEventAccessibleIsNamedAttributeSettable: return request.AccessAttribute();
    case kEventAccessibleGetAllActionNames:
        return request.ListNames(kEventParamAccessibleActionNames, inHandlers.GetAllAccessibleActionNames);
    case kEventAccessiblePerformNamedAction: return request.PerformAction();
    case kEventAccessibleGetNamedActionDescription: return request.DescribeAction();
    default:
        PX_CHECK_MESSAGE(false, "false", "PxObject got kEventClassAccessibility event it doesn't know how to handle");
        return eventNotHandledErr;
    }
}

OSStatus PxObject::GetAccessibleChildrenSelf(UInt64, KyMutableArrayRef)
{
    return eventNotHandledErr;
}

OSStatus PxObject::GetAccessibleParentSelf(UInt64, AXUIElementRef*)
{
    return eventNotHandledErr;
}

OSStatus PxObject::GetAccessibleChildAtPointSelf(UInt64, const PxPoint&, AXUIElementRef*)
{
    return eventNotHandledErr;
}

OSStatus PxObject::GetAccessibleChildAtFocusSelf(UInt64, AXUIElementRef*)
{
    return eventNotHandledErr;
}

bool PxObject::HasAccessibleChildrenSelf(UInt64 inIdentifier)
{
    // Children that memory was too short to list are not none: the names offered from this answer would lack one.
    const auto children = MakeMutableArray();
    if (children == nullptr || RanShort(GetAccessibleChildrenSelf(inIdentifier, children)))
        throw std::bad_alloc();
    return KyArrayGetCount(children) > 0;
}

OSStatus PxObject::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    const WholeNames names(ioNames);
    const auto text = [&](UInt32 inAttributeID) { return TextAttribute(*this, inIdentifier, inAttributeID); };

    names.OfferIf(!IsNullOrEmpty(text(kAXAttributeRole)), KYSTR("AXRole"));
    names.OfferIf(!IsNullOrEmpty(text(kAXAttributeRoleDescription)), KYSTR("AXRoleDescription"));
    names.OfferIf(!IsNullOrEmpty(text(kAXAttributeSubrole)), KYSTR("AXSubrole"));
    names.OfferIf(HasAccessibleChildrenSelf(inIdentifier), KYSTR("AXChildren"));
    names.OfferIf(true, KYSTR("AXParent"));
    names.OfferIf(text(kAXAttributeTitle) != nullptr, KYSTR("AXTitle"));
    for (const KyTypeRef name : KeysOfDictionary(GetAuxiliaryAccessibilityAttributesForIdentifier(inIdentifier)))
        names.OfferIf(true, name);
    names.ThrowIfShort();
    return noErr;
}

OSStatus PxObject::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeRole:
    case kAXAttributeSubrole:
    case kAXAttributeRoleDescription:
    case kAXAttributeTitle: return AnswerIfAny(ioEvent, TextAttribute(*this, inIdentifier, inAttributeID).Get());

    case kAXAttributeParent: {
        Ref<AXUIElementRef> parent;
        PX_PROPAGATE(GetAccessibleParentSelf(inIdentifier, parent.Out()));
        return AnswerIfAny(ioEvent, parent.Get());
    }

    case kAXAttributeChildren: {
        const auto children = MakeMutableArray();
        if (children == nullptr)
            return memFullErr;
        PX_PROPAGATE(GetAccessibleChildrenSelf(inIdentifier, children));
        return AnswerIfAny<KyTypeRef>(ioEvent, children);
    }

    default: return AnswerIfAny(ioEvent, AuxiliaryAttribute(*this, inIdentifier, inName));
    }
}

OSStatus PxObject::SetNamedAccessibleAttributeSelf(UInt64, KyStringRef, UInt32, EventRef)
{
    return eventNotHandledErr;
}

OSStatus PxObject::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    bool present = true;
    switch (inAttributeID) {
    case kAXAttributeRole:
    case kAXAttributeSubrole:
    case kAXAttributeRoleDescription:
    case kAXAttributeTitle: present = TextAttribute(*this, inIdentifier, inAttributeID) != nullptr; break;
    case kAXAttributeChildren: present = HasAccessibleChildrenSelf(inIdentifier); break;
    case kAXAttributeParent: break;
    default: present = AuxiliaryAttribute(*this, inIdentifier, inName) != nullptr; break;
    }

    if (!present)
        return eventNotHandledErr;
    *outSettable = false;
    return noErr;
}

KyStringRef PxObject::GetAccessibleRoleSelf(UInt64)
{
    return KYSTR("AXUnknown");
}

KyStringRef PxObject::CopyAccessibleRoleDescriptionSelf(UInt64 inIdentifier)
{
    const KyStringRef role = GetAccessibleRoleSelf(inIdentifier);
    return role != nullptr ? PxCopyAccessibilityRoleDescription(role, GetAccessibleSubRoleSelf(inIdentifier)) : nullptr;
}

KyStringRef PxObject::GetAccessibleSubRoleSelf(UInt64)
{
    return nullptr;
}

KyStringRef PxObject::CopyAccessibleTitleSelf(UInt64)
{
    return nullptr;
}

OSStatus PxObject::GetAllAccessibleActionNamesSelf(UInt64, KyMutableArrayRef)
{
    return eventNotHandledErr;
}

OSStatus PxObject::CopyAccessibleActionDescriptionSelf(UInt64, KyStringRef inName, UInt32, KyStringRef* outDescription)
{
    *outDescription = PxCopyAccessibilityActionDescription(inName);
    if (*outDescription == nullptr)
        return eventNotHandledErr;
    return noErr;
}

OSStatus PxObject::PerformAccessibleActionSelf(UInt64, KyStringRef, UInt32, bool)
{
    return eventNotHandledErr;
}

void PxObject::NoLongerAccessible(UInt64 inIdentifier)
{
    // An object says so as it goes, from destructors too, some of them run while a failure unwinds: a notice that
    // memory is too short for is not sent, rather than thrown a second time, which would end the process.
    try {
        AXNotificationPxObjectNotify(KYSTR("AXUIElementDestroyed"), fEncodedRef, inIdentifier);
    } catch (const std::bad_alloc&) {
    }
}
