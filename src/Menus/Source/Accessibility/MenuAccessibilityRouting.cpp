// The way of an accessibility request to a menu: by its content view, whose handlers may answer first.
#include "Menus/Source/Accessibility/MenuAccessibility.h"

#include "Accessibility/AccessibilityServer.h"

namespace {

MenuData* MenuOf(void* inRefCon)
{
    return static_cast<MenuData*>(inRefCon);
}

OSStatus ContentViewGetNamedAccessibleAttribute(
    void* inMenu, UInt64 inIdentifier, KyStringRef, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inAttributeID != kAXAttributeChildren)
        return HandleGetNamedAccessibleAttribute(MenuOf(inMenu), inIdentifier, inAttributeID, ioEvent);
    const auto children = MakeMutableArray();
    PX_PROPAGATE(HandleGetAccessibleChildren(MenuOf(inMenu), inIdentifier, children));
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, children);
}

OSStatus ContentViewSetNamedAccessibleAttribute(
    void* inMenu, UInt64 inIdentifier, KyStringRef, UInt32 inAttributeID, EventRef inEvent)
{
    const auto value = GetParamOrZero<KyTypeRef>(inEvent, kEventParamAccessibleAttributeValue);
    return value != nullptr ? HandleSetNamedAccessibleAttribute(MenuOf(inMenu), inIdentifier, inAttributeID, value)
                            : OSStatus { paramErr };
}

constexpr AccessibilityHandlers sContentHandlers {
    [](void* inMenu, UInt64 inIdentifier, const PxPoint& inPoint, AXUIElementRef* outChild) {
        return HandleGetAccessibleChildAtPoint(MenuOf(inMenu), inIdentifier, inPoint, outChild);
    },
    [](void* inMenu, UInt64 inIdentifier, AXUIElementRef* outChild) {
        return HandleGetAccessibleChildAtFocus(MenuOf(inMenu), inIdentifier, outChild);
    },
    [](void* inMenu, UInt64 inIdentifier, KyMutableArrayRef ioNames) {
        return HandleGetAllAccessibleAttributeNames(MenuOf(inMenu), inIdentifier, ioNames);
    },
    ContentViewGetNamedAccessibleAttribute,
    ContentViewSetNamedAccessibleAttribute,
    [](void* inMenu, UInt64 inIdentifier, KyStringRef, UInt32 inAttributeID, Boolean* outSettable) {
        return HandleIsNamedAccessibleAttributeSettable(MenuOf(inMenu), inIdentifier, inAttributeID, outSettable);
    },
    [](void* inMenu, UInt64 inIdentifier, KyMutableArrayRef ioNames) {
        return HandleGetAllAccessibleActionNames(MenuOf(inMenu), inIdentifier, ioNames);
    },
    [](void* inMenu, UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription) {
        return HandleCopyAccessibleActionDescription(MenuOf(inMenu), inIdentifier, inName, inActionID, outDescription);
    },
    [](void* inMenu, UInt64 inIdentifier, KyStringRef, UInt32 inActionID, bool) {
        return HandlePerformAccessibleAction(MenuOf(inMenu), inIdentifier, inActionID);
    },
};

/// Makes a request of the content view's element, if that stands in for the menu, and then if need be of the menu.
template<typename OfView, typename OfMenu>
OSStatus Route(MenuData* inMenu, UInt64 inIdentifier, OfView inOfView, OfMenu inOfMenu)
{
    const PxViewRef view = !IsRootMenu(inMenu) && inMenu->IsBackedByView() ? inMenu->GetPrimaryView() : nullptr;
    if (view != nullptr && PxObjectIsAccessibilityIgnored(AsObjectRef(view))) {
        const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObjectRef(view), inIdentifier));
        if (PX_CHECK_AS(element != nullptr, "element != NULL", "CouldntCreateElement")) {
            if (const OSStatus status = inOfView(element.Get()); status != eventNotHandledErr)
                return status;
        }
    }
    return inOfMenu();
}

using NameLister = OSStatus (*)(AXUIElementRef inElement, KyArrayRef* outNames);

OSStatus AppendNames(NameLister inLister, AXUIElementRef inElement, KyMutableArrayRef ioNames)
{
    Ref<KyArrayRef> names;
    PX_PROPAGATE(inLister(inElement, names.Out()));
    for (const KyTypeRef name : ValuesOfArray(names)) {
        if (!KyArrayContainsValue(ioNames, WholeRange(ioNames), name))
            KyArrayAppendValue(ioNames, name);
    }
    return noErr;
}

/// A search that finds nothing deeper answers with the element at which it began, which is no child.
OSStatus KeepIfDeeper(OSStatus inStatus, AXUIElementRef inStart, AXUIElementRef* ioChild)
{
    if (inStatus == noErr && *ioChild != nullptr && KyEqual(*ioChild, inStart))
        KyRelease(std::exchange(*ioChild, nullptr));
    return inStatus;
}

}

OSStatus MenuData::MenuContentViewAccessibilityHandler(EventHandlerCallRef, EventRef inEvent, void* inMenu)
{
    AXUIElementRef element = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleObject, element),
        "MenuContentViewAccessibilityHandler_CantGetAccessibleObject");
    if (GetEventKind(inEvent) == kEventAccessibleGetAllParameterizedAttributeNames)
        return eventNotHandledErr;
    return DispatchAccessibilityEvent(inEvent, IdentifierOfElement(element), sContentHandlers, inMenu);
}

KyStringRef MenuData::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (IsRootMenu(this))
        return inIdentifier != 0 ? KYSTR("AXMenuBarItem") : KYSTR("AXMenuBar");
    return inIdentifier != 0 ? KYSTR("AXMenuItem") : KYSTR("AXMenu");
}

OSStatus MenuData::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    return HandleGetAccessibleParent(this, inIdentifier, outParent);
}

OSStatus MenuData::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    const auto ofView = [&](AXUIElementRef inView) -> OSStatus {
        Ref<KyTypeRef> children;
        PX_PROPAGATE(PlexkitCopyUIElementAttributeValue(inView, KYSTR("AXChildren"), children.Out()));
        for (const KyTypeRef child : ValuesOfArray(KyCast<KyArrayRef>(children)))
            AppendOrThrow(ioChildren, child);
        return noErr;
    };
    return Route(
        this, inIdentifier, ofView, [&] { return HandleGetAccessibleChildren(this, inIdentifier, ioChildren); });
}

OSStatus MenuData::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    const auto ofView = [&](AXUIElementRef inView) -> OSStatus {
        if (FindMBEntry(this) == nullptr || !ContentViewContainsPoint(inGlobalPoint, nullptr, nullptr))
            return eventNotHandledErr;
        return KeepIfDeeper(PlexkitCopyUIElementAtPosition(inView, &inGlobalPoint, outChild), inView, outChild);
    };
    return Route(this, inIdentifier, ofView,
        [&] { return HandleGetAccessibleChildAtPoint(this, inIdentifier, inGlobalPoint, outChild); });
}

OSStatus MenuData::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    const auto ofView = [&](AXUIElementRef inView) {
        return KeepIfDeeper(PlexkitCopyUIElementAtFocus(inView, outChild), inView, outChild);
    };
    return Route(
        this, inIdentifier, ofView, [&] { return HandleGetAccessibleChildAtFocus(this, inIdentifier, outChild); });
}

OSStatus MenuData::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PX_TRY(PxObject::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames),
        "exception_GetAllAttributeNames_CouldntGetBaseClassNames");
    return Route(
        this, inIdentifier,
        [&](AXUIElementRef inView) { return AppendNames(PlexkitCopyUIElementAttributeNames, inView, ioNames); },
        [&] { return HandleGetAllAccessibleAttributeNames(this, inIdentifier, ioNames); });
}

OSStatus MenuData::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    const OSStatus status = PxObject::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
    // The view's parent is its own, not the menu's.
    if (status != eventNotHandledErr || inAttributeID == kAXAttributeParent)
        return status;
    const auto ofView = [&](AXUIElementRef inView) -> OSStatus {
        Ref<KyTypeRef> value;
        PX_PROPAGATE(PlexkitCopyUIElementAttributeValue(inView, inName, value.Out()));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, value);
    };
    return Route(this, inIdentifier, ofView,
        [&] { return HandleGetNamedAccessibleAttribute(this, inIdentifier, inAttributeID, ioEvent); });
}

OSStatus MenuData::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    const auto value = GetParamOrZero<KyTypeRef>(inEvent, kEventParamAccessibleAttributeValue);
    if (value == nullptr)
        return paramErr;
    return Route(
        this, inIdentifier,
        [&](AXUIElementRef inView) { return PlexkitSetUIElementAttributeValue(inView, inName, value); },
        [&] { return HandleSetNamedAccessibleAttribute(this, inIdentifier, inAttributeID, value); });
}

OSStatus MenuData::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    const OSStatus status =
        PxObject::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    if (status != eventNotHandledErr)
        return status;
    return Route(
        this, inIdentifier,
        [&](AXUIElementRef inView) { return PlexkitIsUIElementAttributeSettable(inView, inName, outSettable); },
        [&] { return HandleIsNamedAccessibleAttributeSettable(this, inIdentifier, inAttributeID, outSettable); });
}

OSStatus MenuData::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    return Route(
        this, inIdentifier,
        [&](AXUIElementRef inView) { return AppendNames(PlexkitCopyUIElementActionNames, inView, ioNames); },
        [&] { return HandleGetAllAccessibleActionNames(this, inIdentifier, ioNames); });
}

OSStatus MenuData::CopyAccessibleActionDescriptionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription)
{
    return Route(
        this, inIdentifier,
        [&](AXUIElementRef inView) { return PlexkitCopyUIElementActionDescription(inView, inName, outDescription); },
        [&] { return HandleCopyAccessibleActionDescription(this, inIdentifier, inName, inActionID, outDescription); });
}

OSStatus MenuData::PerformAccessibleActionSelf(UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool)
{
    return Route(
        this, inIdentifier, [&](AXUIElementRef inView) { return PlexkitPerformUIElementAction(inView, inName); },
        [&] { return HandlePerformAccessibleAction(this, inIdentifier, inActionID); });
}
