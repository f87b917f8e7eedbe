// What accessibility clients see of a combo box: the box itself (identifier 0), its disclosure button (28), its text
// field, which also speaks with the box's role, attributes and actions, and, while the list is shown, an adapter that
// stands for the list as a group above the list window.

#include "Controls/Definitions/Text/ComboBox.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/StandardControl.h"
#include "Controls/Definitions/Text/UnicodeTextAccessibility.h"

#include <Platform/AXElement.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Private/AccessibilityPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/Windows.h>

namespace {

// Identifiers tell apart the elements that share one object. The text field and the list adapter
// are objects of their own, so their main element has identifier 0 as well; the object decides
// which one is meant.
constexpr UInt64 kComboBoxIdentifier = 0;
constexpr UInt64 kButtonIdentifier = kComboBoxDisclosurePart;
// Attribute IDs from this value up are left to the text's own handler by GetTextFieldAttribute: 19
// still reaches its switch, 20 does not. AXExpanded is answered before that test.
constexpr UInt32 kFirstUnsharedAttribute = 20;
const KyStringRef kComboBoxRole = KYSTR("AXComboBox");

// The requests that the box intercepts on the text's accessibility object. HandleTextFieldEvent
// has a branch for each kind, so a kind added here needs one there, or it falls through to
// eventNotHandledErr.
constexpr EventTypeSpec kComboBoxTextAccessibilityEvents[] = {
    { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
    { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
    { kEventClassAccessibility, kEventAccessibleSetNamedAttribute },
    { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
    { kEventClassAccessibility, kEventAccessibleGetAllActionNames },
    { kEventClassAccessibility, kEventAccessiblePerformNamedAction },
};

// The conversion to Boolean matters: the parameter is tagged typeBoolean, so the stored value must
// have that type and size.
OSStatus AnswerValue(EventRef ioEvent, bool inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeBoolean, Boolean(inValue));
}

/// The identifier of the element that an accessibility event is about.
OSStatus ReadElementIdentifier(EventRef inEvent, UInt64* outIdentifier)
{
    // Without the element parameter the error goes back to the caller and outIdentifier stays
    // untouched.
    AXUIElementRef element = nullptr;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleObject, typeAccessibleObjectRef, element));
    AXUIElementGetIdentifier(element, outIdentifier);
    return noErr;
}

// Takes a freshly created element and passes its ownership out through outElement; nothing here
// releases it. A null element means that creation failed: the output is then null and the result
// memFullErr.
OSStatus AnswerElement(AXUIElementRef inElement, AXUIElementRef* outElement)
{
    *outElement = inElement;
    PX_REQUIRE(inElement != nullptr, "CantCreateChild", OSStatus { memFullErr });
    return noErr;
}

/// The element of an object, appended to an array.
OSStatus AppendElement(KyMutableArrayRef ioArray, PxObjectRef inObject, UInt64 inIdentifier)
{
    // The local reference is released at the end of the scope, so the element lives on through the
    // array's own retain. On failure the array is left as it was.
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(inObject, inIdentifier));
    PX_REQUIRE(element != nullptr, "CantCreateChild", OSStatus { memFullErr });
    KyArrayAppendValue(ioArray, element.Get());
    return noErr;
}

/// The open list, presented as a group between the combo box and its list window.
class TComboBoxMenuAccessibility : public PxObject {
public:
    using PxObject::PxObject;
    static KyStringRef GetClassID()
    {
        return RegisteredClassID<TComboBoxMenuAccessibility>(KYSTR("orvel.TComboBoxMenuAccessibility"));
    }

    // To be called once per adapter, before any accessibility request reaches it, as the other
    // methods use fComboBox without a null test.
    void SetComboBox(PxComboBox* inComboBox, WindowRef inListWindow);
    /// Leaves the list window, which may outlive the adapter.
    void DetachList();

    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    KyStringRef GetAccessibleRoleSelf(UInt64) override { return KYSTR("AXGroup"); }
    KyStringRef CopyAccessibleRoleDescriptionSelf(UInt64) override { return _AXCopyRoleDescription(KYSTR("AXGroup")); }

private:
    static OSStatus ClassEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    OSStatus EventHandler(EventRef inEvent);

    // Not retained. The box owns the adapter, and a retain in the other direction would keep both
    // alive for good.
    PxComboBox* fComboBox = nullptr;
    WindowRef fListWindow = nullptr;
    EventHandlerRef fListHandler = nullptr;
};

void TComboBoxMenuAccessibility::SetComboBox(PxComboBox* inComboBox, WindowRef inListWindow)
{
    // A second call would overwrite fListHandler and lose the reference needed to remove the first
    // handler.
    PX_CHECK(fComboBox == nullptr);
    fComboBox = inComboBox;
    fListWindow = inListWindow;
    // One event kind is enough: the list window keeps its own behavior, and just the attributes
    // that tie it to the combo box are answered differently.
    static constexpr EventTypeSpec kEvents[] = { { kEventClassAccessibility, kEventAccessibleGetNamedAttribute } };
    PX_VERIFY(InstallEventHandler(
        GetWindowEventTarget(inListWindow), ClassEventHandler, std::size(kEvents), kEvents, this, &fListHandler));
}

void TComboBoxMenuAccessibility::DetachList()
{
    // The handler's user data is this adapter, so it has to go before the adapter is released, or
    // the window would call into freed memory. Clearing the reference makes a second call
    // harmless.
    if (fListHandler != nullptr)
        RemoveEventHandler(fListHandler);
    fListHandler = nullptr;
}

OSStatus TComboBoxMenuAccessibility::GetAccessibleChildrenSelf(UInt64, KyMutableArrayRef ioChildren)
{
    // The window is itself the accessible object, with identifier 0 for its main element.
    // EventHandler gives the matching upward link from the window to this adapter, and the two
    // have to agree for clients to walk the tree both ways.
    return AppendElement(ioChildren, reinterpret_cast<PxObjectRef>(fListWindow), 0);
}

OSStatus TComboBoxMenuAccessibility::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    // The adapter presents a single element, with identifier 0; a request for another one is
    // declined.
    if (inIdentifier != 0)
        return eventNotHandledErr;
    return AnswerElement(AXUIElementCreateWithPxObjectAndIdentifier(fComboBox->GetEncodedRef(), 0), outParent);
}

OSStatus TComboBoxMenuAccessibility::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    // The inherited names come first and the list's four are appended. Each of the four has a case
    // in GetNamedAccessibleAttributeSelf, so the two lists must change together.
    PX_PROPAGATE(PxObject::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    if (inIdentifier == 0)
        for (const KyStringRef name :
            { KYSTR("AXEnabled"), KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"), KYSTR("AXContents") })
            KyArrayAppendValue(ioNames, name);
    return noErr;
}

OSStatus TComboBoxMenuAccessibility::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier != 0) {
        PX_REPORT("inIdentifier == 0", "NotIntendedForMe", noErr);
        return PxObject::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
    }
    switch (inAttributeID) {
    // The group counts as enabled exactly while the list is shown.
    case kAXAttributeEnabled: return AnswerValue(ioEvent, fComboBox->IsListVisible());
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement:
        // The combo box answers for its own window, so clients see the group as part of the window
        // that holds the box, not of the floating list window.
        return fComboBox->GetNamedAccessibleAttributeSelf(kComboBoxIdentifier, inName, inAttributeID, ioEvent);
    case kAXAttributeContents: {
        const auto contents = Adopted(KyArrayCreateMutable(nullptr, 1, &kKyTypeArrayCallBacks));
        PX_REQUIRE(contents != nullptr, "CantCreateArray", OSStatus { kybaseUnknownErr });
        // The contents are the data browser inside the list, whereas the group's child is the list
        // window around it. A failure returns before the event parameter is set, and the array is
        // released by its holder.
        PX_PROPAGATE(AppendElement(contents, reinterpret_cast<PxObjectRef>(fComboBox->GetDataBrowserView()), 0));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(contents.Get()));
    }
    }
    return PxObject::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus TComboBoxMenuAccessibility::ClassEventHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData)
{
    auto* const adapter = static_cast<TComboBoxMenuAccessibility*>(inUserData);
    // User data and event kind are tested before the cast pointer is used; anything unexpected is
    // declined, so the window's other handlers still see it.
    PX_REQUIRE(adapter != nullptr && IsEvent(inEvent, kEventClassAccessibility, kEventAccessibleGetNamedAttribute),
        nullptr, OSStatus { eventNotHandledErr });
    return adapter->EventHandler(inEvent);
}

OSStatus TComboBoxMenuAccessibility::EventHandler(EventRef inEvent)
{
    KyStringRef name = nullptr;
    // Unread, the request goes on to the list window's older handlers.
    PX_REQUIRE_AS(ReadParam(inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, name) == noErr,
        "err == noErr", "NoAccessibleAttributeName", OSStatus { eventNotHandledErr });
    const UInt32 attribute = GetAccessibilityAttributeID(name);
    // Gives the list window this adapter as its parent. Going up from the window, a client then
    // meets the adapter and, through GetAccessibleParentSelf, the combo box.
    if (attribute == kAXAttributeParent) {
        // The event parameter gets the value under typeAccessibleObjectRef, and the local
        // reference is released on return.
        const auto parent = Adopted(_PxAccessibleObjectCreateWithPxObjectAndIdentifier(GetEncodedRef(), 0));
        PX_REQUIRE(parent != nullptr, "CantCreateAccessibleObject", OSStatus { memFullErr });
        return PX_VERIFY(SetParam(inEvent, kEventParamAccessibleAttributeValue, typeAccessibleObjectRef,
                             reinterpret_cast<AXUIElementRef>(parent.Get())),
            "CantSetParent");
    }
    // Redirected to the combo box, as in the adapter's own attributes, so the list window reports
    // the same containing window as the group above it.
    if (attribute == kAXAttributeWindow || attribute == kAXAttributeTopLevelUIElement)
        return fComboBox->GetNamedAccessibleAttributeSelf(kComboBoxIdentifier, name, attribute, inEvent);
    // Declining is the normal outcome here: all other attributes of the window keep their usual
    // answers.
    return eventNotHandledErr;
}

}

// The combo box's own elements.

AXUIElementRef PxComboBox::CreateElement(PxObjectRef inObject, UInt64 inIdentifier) const
{
    return AXUIElementCreateWithPxObjectAndIdentifier(inObject, inIdentifier);
}

void PxComboBox::ReleaseAdapter()
{
    if (fAdapter == nullptr)
        return;
    // Detaching comes before the release, because the handler on the list window holds a plain
    // pointer to the adapter.
    if (auto* const adapter = FindObject<TComboBoxMenuAccessibility>(fAdapter))
        adapter->DetachList();
    KyRelease(fAdapter);
    // Besides preventing a second release, null lets SetupAccessibilityForDisclosureList make a
    // new adapter later.
    fAdapter = nullptr;
}

void PxComboBox::SetupAccessibilityForDisclosureList(WindowRef inListWindow)
{
    // An existing adapter stays tied to the window it was made with. To follow another list
    // window, ReleaseAdapter has to run first.
    if (fAdapter != nullptr)
        return;
    // If creation fails the list still works; GetAccessibleChildrenSelf tests fAdapter and leaves
    // the group out.
    PX_REQUIRE(CreateObjectOfOwnClass(TComboBoxMenuAccessibility::GetClassID(), nullptr, &fAdapter) == noErr,
        "CantCreateAdapter");
    auto* const adapter = FindObject<TComboBoxMenuAccessibility>(fAdapter);
    PX_REQUIRE(adapter != nullptr, "CantCreateAdapter");
    adapter->SetComboBox(this, inListWindow);
}

KyStringRef PxComboBox::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier == kComboBoxIdentifier)
        return kComboBoxRole;
    if (inIdentifier == kButtonIdentifier)
        return KYSTR("AXButton");
    return PxFocusableView::GetAccessibleRoleSelf(inIdentifier);
}

OSStatus PxComboBox::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    // The button has no children of its own here, so requests for it and for unknown identifiers
    // go to the base class.
    if (inIdentifier != kComboBoxIdentifier)
        return PxFocusableView::GetAccessibleChildrenSelf(inIdentifier, ioChildren);
    // The button is listed first, and the list's group joins it while the list is open: one child
    // when closed, two when open. An adapter kept after the list closes is therefore not shown to
    // clients.
    PX_PROPAGATE(AppendElement(ioChildren, GetEncodedRef(), kButtonIdentifier));
    if (IsListVisible() && fAdapter != nullptr)
        PX_PROPAGATE(AppendElement(ioChildren, fAdapter, 0));
    return noErr;
}

OSStatus PxComboBox::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    // The button is an element of this same object, so its parent is identifier 0 of the object.
    // The parent of the box itself is left to the base class.
    if (inIdentifier != kButtonIdentifier)
        return PxFocusableView::GetAccessibleParentSelf(inIdentifier, outParent);
    return AnswerElement(CreateElement(GetEncodedRef(), kComboBoxIdentifier), outParent);
}

OSStatus PxComboBox::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    if (inIdentifier != kComboBoxIdentifier)
        return PxFocusableView::GetAccessibleChildAtPointSelf(inIdentifier, inGlobalPoint, outChild);
    // Works on a copy, as the conversions write in place: global to window, which can fail, then
    // window to local, the space that GetPartHitSelf expects.
    PxPoint point = inGlobalPoint;
    PX_PROPAGATE(GlobalToWindowPoint(&point));
    WindowToLocalPoint(point, &point);
    const ControlPartCode part = GetPartHitSelf(point);
    // A point on neither part is not an error: the result is noErr and outChild keeps the value
    // the caller gave it.
    if (part != kComboBoxTextPart && part != kComboBoxDisclosurePart)
        return noErr;
    // Part codes double as identifiers here. A hit on the button passes 28, which equals
    // kButtonIdentifier, and a hit on the text passes kComboBoxTextPart, so one method makes both
    // elements.
    return GetAccessibleChildAtFocusSelf(UInt64(part), outChild);
}

OSStatus PxComboBox::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    // The text field belongs to another object, so its element is made from that object with
    // identifier 0, not from this one with the part code. Going through GetTextAXObject also makes
    // sure that the box's handler is installed before a client can query the field.
    if (inIdentifier == kComboBoxTextPart)
        return AnswerElement(CreateElement(GetTextAXObject(), 0), outChild);
    if (inIdentifier == kButtonIdentifier)
        return AnswerElement(CreateElement(GetEncodedRef(), kButtonIdentifier), outChild);
    return noErr;
}

OSStatus PxComboBox::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PX_PROPAGATE(PxFocusableView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    if (inIdentifier == kComboBoxIdentifier) {
        // The box adds one name to the inherited ones. HandleTextFieldEvent calls this with the
        // text's array, so the field gains the name too.
        KyArrayAppendValue(ioNames, KYSTR("AXExpanded"));
    } else if (inIdentifier == kButtonIdentifier) {
        // These five names match the cases of GetButtonAttribute and the read-only cases of
        // IsNamedAccessibleAttributeSettableSelf. A name added here needs an answer in both.
        for (const KyStringRef name : { KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"),
                 KYSTR("AXSize"), KYSTR("AXEnabled") })
            KyArrayAppendValue(ioNames, name);
    }
    return noErr;
}

OSStatus PxComboBox::GetButtonAttribute(KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    // Both conditions are needed: an enabled box in an inactive state still reports its button as
    // disabled.
    case kAXAttributeEnabled: return AnswerValue(ioEvent, IsEnabled() && IsActive());
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement:
        // Asks again as the box. With the button's identifier the call would come straight back
        // here and recurse without end.
        return GetNamedAccessibleAttributeSelf(kComboBoxIdentifier, inName, inAttributeID, ioEvent);
    case kAXAttributePosition:
    case kAXAttributeSize: {
        PxRect button {};
        // The bounds are local to the view. The size can be reported as it is, but the origin has
        // to be converted to global coordinates, and that conversion can fail, for which its error
        // is returned.
        ThemeData().GetDisclosureWidgetBounds(&button);
        if (inAttributeID == kAXAttributeSize)
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxSize, button.size);
        PxPoint global {};
        PX_PROPAGATE(LocalToGlobalPoint(button.origin, &global));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxPoint, global);
    }
    }
    // Calls the base class by name, since the override would dispatch the button's identifier back
    // to this method.
    return PxFocusableView::GetNamedAccessibleAttributeSelf(kButtonIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxComboBox::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier == kButtonIdentifier)
        return GetButtonAttribute(inName, inAttributeID, ioEvent);
    if (inIdentifier == kComboBoxIdentifier && inAttributeID == kAXAttributeExpanded)
        return AnswerValue(ioEvent, IsListVisible());
    return PxFocusableView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxComboBox::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    // Expansion of the box is the one attribute set here. Focus, though settable on the box, goes
    // to the base class.
    if (inIdentifier != kComboBoxIdentifier || inAttributeID != kAXAttributeExpanded)
        return PxFocusableView::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
    Boolean expanded = false;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeBoolean, expanded));
    // The outcome of SetListVisible is not passed back: once the value could be read, the client
    // gets noErr.
    PX_VERIFY(SetListVisible(expanded != 0));
    return noErr;
}

OSStatus PxComboBox::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    // The answer is a fixed yes and does not depend on whether the box is enabled or the list has
    // items.
    if (inIdentifier == kComboBoxIdentifier
        && (inAttributeID == kAXAttributeFocused || inAttributeID == kAXAttributeExpanded)) {
        *outSettable = true;
        return noErr;
    }
    if (inIdentifier == kButtonIdentifier) {
        switch (inAttributeID) {
        // The button's state and geometry follow from the box, so clients can read but not set
        // them.
        case kAXAttributeEnabled:
        case kAXAttributeWindow:
        case kAXAttributePosition:
        case kAXAttributeSize:
        case kAXAttributeTopLevelUIElement: *outSettable = false; return noErr;
        }
    }
    return PxFocusableView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
}

OSStatus PxComboBox::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PX_PROPAGATE(PxFocusableView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames));
    if (inIdentifier == kComboBoxIdentifier)
        KyArrayAppendValue(ioNames, KYSTR("AXConfirm"));
    else if (inIdentifier == kButtonIdentifier)
        KyArrayAppendValue(ioNames, KYSTR("AXPress"));
    return noErr;
}

OSStatus PxComboBox::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    if (inIdentifier == kComboBoxIdentifier && inActionID == kAXActionConfirm) {
        // Takes the same path as the return key. The client gets noErr whatever ConfirmText
        // reports.
        PX_VERIFY(ConfirmText());
        return noErr;
    }
    // Pressing goes through a simulated click on the button's part, with no modifiers, so it takes
    // the route of a click instead of calling the list directly.
    if (inIdentifier == kButtonIdentifier && inActionID == kAXActionPress)
        return SimulateClick(kComboBoxDisclosurePart, 0, nullptr);
    return PxFocusableView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
}

// The text field's accessibility object.

PxObjectRef PxComboBox::GetTextAXObject()
{
    // The cached object also marks the handler as installed. Without this test each call would add
    // another handler, and earlier references in fTextAXHandler would be lost.
    if (fTextAXObject != nullptr)
        return fTextAXObject;
    fTextAXObject = fEditableText.GetAccessibilityPxObject();
    // On failure the member stays null, so the next call tries again.
    PX_REQUIRE(fTextAXObject != nullptr, "GetRUVAXObject_CantGetObject", PxObjectRef {});
    // The handler goes on top of the text's own handlers and sees each listed request first. That
    // order is what lets the box override some answers and leave the rest by returning
    // eventNotHandledErr.
    PX_VERIFY(InstallEventHandler(PxObjectGetEventTarget(fTextAXObject), PxComboBoxTextFieldEventHandler,
        std::size(kComboBoxTextAccessibilityEvents), kComboBoxTextAccessibilityEvents, this, &fTextAXHandler));
    return fTextAXObject;
}

OSStatus PxComboBox::PxComboBoxTextFieldEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData)
{
    auto* const comboBox = static_cast<PxComboBox*>(inUserData);
    PX_REQUIRE(comboBox != nullptr, nullptr, OSStatus { eventNotHandledErr });
    return comboBox->HandleTextFieldEvent(inCallRef, inEvent);
}

OSStatus PxComboBox::GetTextFieldAttribute(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier == kComboBoxIdentifier) {
        // The box is asked first, but its answer ends the request for AXExpanded alone. Other
        // attributes go on to the switch below, which decides who speaks for the field.
        const OSStatus status = GetNamedAccessibleAttributeSelf(kComboBoxIdentifier, inName, inAttributeID, ioEvent);
        if (status != eventNotHandledErr && inAttributeID == kAXAttributeExpanded)
            return status;
    }
    if (inAttributeID >= kFirstUnsharedAttribute)
        return eventNotHandledErr;
    switch (inAttributeID) {
    case kAXAttributeRole:
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, kComboBoxRole);
    case kAXAttributeRoleDescription: {
        // The description is made from the combo box role, so it agrees with the role given above.
        // The copy is released at the end of the scope, after SetParam has used it.
        const auto description = Adopted(_AXCopyRoleDescription(kComboBoxRole));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, description.Get());
    }
    // Focus on whichever part of the box counts as focus of the field.
    case kAXAttributeFocused: return AnswerValue(ioEvent, GetFocusPartSelf() != kControlNoPart);
    case kAXAttributeParent:
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement: {
        // Starts as unhandled so that both identifiers can share the fallback: for 0 the text
        // object is asked first and the box steps in if it declines; for another identifier the
        // box's method is asked at once.
        OSStatus status = eventNotHandledErr;
        if (inIdentifier == kComboBoxIdentifier)
            status = fEditableText.GetNamedAccessibleAttribute(inName, inAttributeID, ioEvent);
        if (status == eventNotHandledErr)
            status = GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
        return status;
    }
    case kAXAttributePosition:
    // The geometry comes from the text object, as the field does not have the bounds of the whole
    // box.
    case kAXAttributeSize: return fEditableText.GetNamedAccessibleAttribute(inName, inAttributeID, ioEvent);
    }
    return eventNotHandledErr;
}

OSStatus PxComboBox::HandleTextFieldEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    // A request that cannot be read is left to the text's own handlers, which run after this one.
    TextAccessibilityRequest request;
    // Read before anything else, because the branches below use the identifier to tell requests
    // about the field itself from those about other elements of the text object.
    PX_REQUIRE_AS(ReadElementIdentifier(inEvent, &request.identifier) == noErr, "err == noErr",
        "RUVAXHandler_CantGetAccessibleObject", OSStatus { eventNotHandledErr });
    const UInt32 kind = GetEventKind(inEvent);
    if (kind == kEventAccessibleGetAllAttributeNames || kind == kEventAccessibleGetAllActionNames) {
        const EventParamName namesParam = kind == kEventAccessibleGetAllAttributeNames
            ? kEventParamAccessibleAttributeNames
            : kEventParamAccessibleActionNames;
        // Lets the text's handlers fill the array first, so the box's names are added to theirs.
        // Action names skip this step: for the field itself they come from the box's method.
        if (kind == kEventAccessibleGetAllAttributeNames)
            CallNextEventHandler(inCallRef, inEvent);
        KyMutableArrayRef names = nullptr;
        PX_TRY(ReadParam(inEvent, namesParam, typeKyMutableArrayRef, names), "RUVAXHandler_CantGetParam");
        // For other identifiers the box adds nothing.
        if (request.identifier != kComboBoxIdentifier)
            return eventNotHandledErr;
        return kind == kEventAccessibleGetAllAttributeNames
            ? GetAllAccessibleAttributeNamesSelf(kComboBoxIdentifier, names)
            : GetAllAccessibleActionNamesSelf(kComboBoxIdentifier, names);
    }
    if (kind == kEventAccessiblePerformNamedAction) {
        KyStringRef action = nullptr;
        PX_REQUIRE_AS(ReadParam(inEvent, kEventParamAccessibleActionName, typeKyStringRef, action) == noErr,
            "err == noErr", "CantGetActionName", OSStatus { eventNotHandledErr });
        // A missing parameter reads as zero, so the action then counts as not queued.
        const Boolean queued = GetParamOrZero<Boolean>(inEvent, kEventParamAccessibleEventQueued);
        if (request.identifier != kComboBoxIdentifier)
            return eventNotHandledErr;
        // The client names the action by string; the lookup turns it into the number that
        // PerformAccessibleActionSelf compares. AXConfirm on the field thus confirms the text just
        // as it does on the box.
        return PerformAccessibleActionSelf(kComboBoxIdentifier, action, GetAccessibilityActionID(action), queued != 0);
    }
    // The remaining kinds all concern one named attribute, so its name and number are read once
    // for the three of them.
    PX_REQUIRE_AS(ReadTextAccessibilityAttribute(inEvent, &request) == noErr, "err == noErr",
        kind == kEventAccessibleIsNamedAttributeSettable ? "CantGetAttributes" : "CantGetName",
        OSStatus { eventNotHandledErr });
    // The names are bound in the order in which TextAccessibilityRequest declares its members;
    // reordering that struct would swap them here.
    const auto [identifier, name, attribute] = request;
    switch (kind) {
    case kEventAccessibleGetNamedAttribute: return GetTextFieldAttribute(identifier, name, attribute, inEvent);
    case kEventAccessibleSetNamedAttribute: {
        OSStatus status = eventNotHandledErr;
        // Opens or closes the list through the box, so the field and the box act alike on
        // AXExpanded.
        if (identifier == kComboBoxIdentifier && attribute == kAXAttributeExpanded)
            status = SetNamedAccessibleAttributeSelf(kComboBoxIdentifier, name, attribute, inEvent);
        // Focus is accepted for whatever identifier the request carries and moves to this view.
        // Other attributes, such as the text's value, stay unhandled and reach the text's own
        // setter.
        if (status == eventNotHandledErr && attribute == kAXAttributeFocused)
            status = FocusFromAccessibility(*this, inEvent);
        return status;
    }
    case kEventAccessibleIsNamedAttributeSettable: {
        // The box answers for the field whatever it knows of itself; the text's own handler knows the rest.
        if (identifier != kComboBoxIdentifier)
            return eventNotHandledErr;
        Boolean settable = false;
        // The flag is written to the event only if the box gives an answer. Otherwise its status
        // is returned as it came, and the parameter is left for a later handler.
        PX_PROPAGATE(IsNamedAccessibleAttributeSettableSelf(kComboBoxIdentifier, name, attribute, &settable));
        return SetParam(inEvent, kEventParamAccessibleAttributeSettable, typeBoolean, settable);
    }
    }
    return eventNotHandledErr;
}
