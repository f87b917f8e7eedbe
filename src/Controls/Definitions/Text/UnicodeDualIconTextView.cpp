// The dual-icon text view, and the adapter through which its text's accessibility object stands for the whole field
// and its icons appear as that object's children.

#include "Controls/Definitions/Text/UnicodeDualIconTextView.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/StandardControl.h"
#include "Controls/Source/ViewPortDrawing.h"

#include <Platform/AXElement.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/PxObject.h>

namespace {

constexpr UInt32 kDualIconBehaviors = 0x00800374;
constexpr UInt32 kFeatureNoFocusNotification = 0x40000000;
constexpr UInt32 kAllAutoInvalidation = 15;
constexpr EventTypeSpec kDualIconTextInputEvents[] = { { kEventClassTextField, kEventTextAccepted } };
/// What the accessibility bridge answers to have an action posted and delivered again from the queue.
constexpr OSStatus kDeferActionErr = -9865;
// Compared with the ID looked up for the requested action's name in PerformAction.
constexpr UInt32 kConfirmActionID = 4;

/// The adapter between a dual-icon view and its text's accessibility object: it answers for the field as a whole on
/// the text's element, and is itself the object of the two icon elements.
class TDualIconTextViewAccessibility : public PxObject {
public:
    using PxObject::PxObject;
    static KyStringRef GetClassID()
    {
        return RegisteredClassID<TDualIconTextViewAccessibility>(KYSTR("orvel.TDualIconTextViewAccessibility"));
    }

    // May be called once, with a view that is not null. The pointer is stored without being
    // retained.
    void SetParent(PxDualIconTextView* inParent)
    {
        PX_CHECK(fParentView == nullptr && inParent != nullptr);
        fParentView = inParent;
    }
    PxDualIconTextView* GetParent() const { return fParentView; }
    void SetTextAccessibilityObject(PxObjectRef inTextAXObject);

    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    KyStringRef CopyAccessibleRoleDescriptionSelf(UInt64 inIdentifier) override;

private:
    static OSStatus ClassEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    OSStatus EventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);
    OSStatus GetTextAttribute(
        EventHandlerCallRef inCallRef, EventRef ioEvent, UInt64 inIdentifier, KyStringRef inName, UInt32 inAttribute);
    OSStatus AnswerIconByName(EventRef ioEvent, KyStringRef inName);
    OSStatus AnswerIconChildren(EventHandlerCallRef inCallRef, EventRef ioEvent);
    OSStatus AnswerChildAtPoint(EventRef ioEvent, UInt64 inIdentifier);
    OSStatus AnswerActionNames(EventHandlerCallRef inCallRef, EventRef ioEvent, UInt64 inIdentifier);
    OSStatus PerformAction(EventRef inEvent, UInt64 inIdentifier);
    OSStatus AnswerGeometry(EventRef ioEvent, UInt32 inAttribute, const PxRect& inBounds);
    // The part code doubles as the element's identifier. It comes back as inIdentifier in the Self
    // methods below, which is how they tell the left icon from the right.
    Ref<AXUIElementRef> IconElement(ControlPartCode inPart)
    {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), static_cast<UInt64>(inPart)));
    }

    PxDualIconTextView* fParentView = nullptr;
    PxObjectRef fTextAccessibility = nullptr;
};

// Hooks the adapter into an object it did not create. Handlers installed later run first, so the
// adapter sees these events before the text's own handlers and can reach those through
// CallNextEventHandler.
void TDualIconTextViewAccessibility::SetTextAccessibilityObject(PxObjectRef inTextAXObject)
{
    PX_CHECK(fTextAccessibility == nullptr && inTextAXObject != nullptr);
    fTextAccessibility = inTextAXObject;
    static const EventTypeSpec kTextFieldEvents[] = {
        { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
        { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleSetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleGetChildAtPoint },
        { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
        { kEventClassAccessibility, kEventAccessibleGetAllActionNames },
        { kEventClassAccessibility, kEventAccessiblePerformNamedAction },
    };
    // The adapter itself is the user data, as a plain pointer, so it has to stay alive for as long
    // as the text's object can deliver events.
    PX_VERIFY(InstallEventHandler(PxObjectGetEventTarget(fTextAccessibility), ClassEventHandler,
        std::size(kTextFieldEvents), kTextFieldEvents, this, nullptr));
}

OSStatus TDualIconTextViewAccessibility::ClassEventHandler(
    EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData)
{
    auto* const adapter = static_cast<TDualIconTextViewAccessibility*>(inUserData);
    // Without a parent view no question can be answered, so the event is left to the next handler.
    PX_REQUIRE(adapter != NULL && adapter->fParentView != NULL, nullptr, OSStatus { eventNotHandledErr });
    return adapter->EventHandler(inCallRef, inEvent);
}

OSStatus TDualIconTextViewAccessibility::EventHandler(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    AXUIElementRef element = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleObject, typeAccessibleObjectRef, element),
        "RUVAXHandler_CantGetAccessibleObject");
    // Identifier 0 is the text element itself. The variable starts at 0 and the result of the call
    // is not looked at, so an element that yields no identifier is treated as the text.
    UInt64 identifier = 0;
    AXUIElementGetIdentifier(element, &identifier);
    // Action and hit-test events carry no attribute name. For them the attribute stays unknown,
    // and the cases that need a name check for it themselves.
    const auto name = GetParam<KyStringRef>(inEvent, kEventParamAccessibleAttributeName);
    const UInt32 attribute = name ? GetAccessibilityAttributeID(*name) : UInt32 { kAXAttributeUnknown };
    switch (GetEventKind(inEvent)) {
    case kEventAccessibleGetAllAttributeNames: {
        // The text's own handler goes first so that its names are already in the array; the names
        // below are then added to the same array in place.
        CallNextEventHandler(inCallRef, inEvent);
        KyMutableArrayRef names = nullptr;
        PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names),
            "RUVAXHandler_CantGetParam");
        for (const KyStringRef added :
            { KYSTR("AXParent"), KYSTR("AXWindow"), KYSTR("AXRole"), KYSTR("AXRoleDescription"), KYSTR("AXPosition"),
                KYSTR("AXSize"), KYSTR("AXTopLevelUIElement"), KYSTR("AXChildren") })
            KyArrayAppendValue(names, added);
        const auto appendIf = [names](bool inWanted, KyStringRef inName) {
            if (inWanted && inName != nullptr)
                KyArrayAppendValue(names, inName);
        };
        // These two always pass true for inWanted and rely on the null test instead: a missing
        // title or subrole turns into a null name, which is dropped.
        appendIf(true, fParentView->GetAccessibilityTitle() != nullptr ? KYSTR("AXTitle") : nullptr);
        appendIf(true, fParentView->GetAccessibleSubRoleSelf(identifier) != nullptr ? KYSTR("AXSubrole") : nullptr);
        // An icon's convenience name is listed when the icon exists and the name is not null, the
        // same two conditions under which AnswerIconByName can find it.
        appendIf(fParentView->HasLeftIcon(), fParentView->GetAccessibilityLeftIconConvenienceAttributeName());
        appendIf(fParentView->HasRightIcon(), fParentView->GetAccessibilityRightIconConvenienceAttributeName());
        return noErr;
    }
    case kEventAccessibleGetNamedAttribute:
        PX_REQUIRE(name.has_value(), "CantGetAttribute", OSStatus { eventNotHandledErr });
        return GetTextAttribute(inCallRef, inEvent, identifier, *name, attribute);
    case kEventAccessibleSetNamedAttribute: {
        // Focus is the one attribute set here. For the others eventNotHandledErr lets the text's
        // own handler decide.
        if (attribute != kAXAttributeFocused)
            return eventNotHandledErr;
        Boolean focused = false;
        PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeBoolean, focused), "CantGetAttribute");
        // Setting focus to true goes through the window, asking for the edit text part of this
        // view's control. Setting it to false succeeds without moving the focus.
        return focused
            ? SetKeyboardFocus(fParentView->GetWindowRef(), fParentView->GetControlRef(), kControlEditTextPart)
            : OSStatus { noErr };
    }
    case kEventAccessibleGetChildAtPoint: return AnswerChildAtPoint(inEvent, identifier);
    case kEventAccessibleIsNamedAttributeSettable:
        // These describe the field as a whole and are reported as not settable. Anything else, the
        // focus included, is left to the text's own handler.
        switch (attribute) {
        case kAXAttributeEnabled:
        case kAXAttributeWindow:
        case kAXAttributePosition:
        case kAXAttributeSize:
        case kAXAttributeTopLevelUIElement:
            return SetParam(inEvent, kEventParamAccessibleAttributeSettable, typeBoolean, Boolean(false));
        }
        return eventNotHandledErr;
    case kEventAccessibleGetAllActionNames: return AnswerActionNames(inCallRef, inEvent, identifier);
    case kEventAccessiblePerformNamedAction: return PerformAction(inEvent, identifier);
    }
    return eventNotHandledErr;
}

// Cases that can answer return at once. Those that break out, as well as unlisted attributes, go
// on to the icon names, and when no icon matches, the event ends as not handled and passes to the
// text's handler.
OSStatus TDualIconTextViewAccessibility::GetTextAttribute(
    EventHandlerCallRef inCallRef, EventRef ioEvent, UInt64 inIdentifier, KyStringRef inName, UInt32 inAttribute)
{
    PxDualIconTextView& view = *fParentView;
    switch (inAttribute) {
    case kAXAttributeRole:
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, KYSTR("AXTextField"));
    // The copied description is adopted, so it is released when the scope ends, after the event
    // has been given the value.
    case kAXAttributeRoleDescription: {
        const auto description = Adopted(view.CopyAccessibilityRoleDescription());
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, description.Get());
    }
    case kAXAttributeTitle:
        if (const KyStringRef title = view.GetAccessibilityTitle())
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, title);
        break;
    case kAXAttributeEnabled: return view.GetNamedAccessibleAttribute(inIdentifier, inName, inAttribute, ioEvent);
    // Any focused part counts, so the field reports itself focused while the keyboard focus is on
    // one of its icons too.
    case kAXAttributeFocused:
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeBoolean,
            Boolean(view.GetFocusPartSelf() != kControlNoPart));
    // The view's own element is named as parent, which mirrors GetAccessibleChildrenSelf, where
    // the view lists the text's element as its child. The two must stay in step for the tree to be
    // walked both ways.
    case kAXAttributeParent: {
        const auto parent = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(view.GetEncodedRef(), 0));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeAccessibleObjectRef, parent.Get());
    }
    case kAXAttributeChildren: return AnswerIconChildren(inCallRef, ioEvent);
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement:
        if (inIdentifier == 0)
            return view.GetNamedAccessibleAttribute(0, inName, inAttribute, ioEvent);
        break;
    // Uses the bounds of the whole view, icons and frame included, and not those of the text
    // field, because this element stands for all of it.
    case kAXAttributePosition:
    case kAXAttributeSize: return AnswerGeometry(ioEvent, inAttribute, view.GetBounds());
    case kAXAttributeSubrole:
        if (const KyStringRef subrole = view.GetAccessibleSubRoleSelf(inIdentifier))
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, subrole);
        break;
    }
    return AnswerIconByName(ioEvent, inName);
}

OSStatus TDualIconTextViewAccessibility::AnswerIconByName(EventRef ioEvent, KyStringRef inName)
{
    PxDualIconTextView& view = *fParentView;
    // The null test comes before the comparison because a view may give no name for an icon.
    const auto matches = [inName](KyStringRef inIconName) {
        return inIconName != nullptr && KyStringCompare(inName, inIconName, 0) == kKyCompareEqualTo;
    };
    ControlPartCode part = kControlNoPart;
    // The left name is tried first. If it matches while there is no left icon, the part stays
    // kControlNoPart and the right name is not tried.
    if (matches(view.GetAccessibilityLeftIconConvenienceAttributeName()))
        part = view.HasLeftIcon() ? PxDualIconTextView::kLeftIconPart : ControlPartCode { kControlNoPart };
    else if (matches(view.GetAccessibilityRightIconConvenienceAttributeName()) && view.HasRightIcon())
        part = PxDualIconTextView::kRightIconPart;
    if (part == kControlNoPart)
        return eventNotHandledErr;
    const auto icon = IconElement(part);
    PX_REQUIRE(icon != nullptr, "CantCreateChild", OSStatus { memFullErr });
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeAccessibleObjectRef, icon.Get());
}

// The next handler may already have put the text's children into the event. If the value is an
// array, the icons are appended to it; otherwise a new array is made to hold them.
OSStatus TDualIconTextViewAccessibility::AnswerIconChildren(EventHandlerCallRef inCallRef, EventRef ioEvent)
{
    CallNextEventHandler(inCallRef, ioEvent);
    KyTypeRef value = GetParamOrZero<KyTypeRef>(ioEvent, kEventParamAccessibleAttributeValue);
    Ref<KyMutableArrayRef> made;
    auto children = value != nullptr && KyGetTypeID(value) == KyArrayGetTypeID()
        ? static_cast<KyMutableArrayRef>(const_cast<void*>(value))
        : nullptr;
    if (children == nullptr) {
        made = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
        children = made;
    }
    // The left icon is added before the right, which fixes their order among the children. A
    // missing icon is skipped.
    for (const auto& [has, part] : { std::pair { fParentView->HasLeftIcon(), PxDualIconTextView::kLeftIconPart },
             std::pair { fParentView->HasRightIcon(), PxDualIconTextView::kRightIconPart } }) {
        if (!has)
            continue;
        const auto icon = IconElement(part);
        PX_REQUIRE(icon != nullptr, "CantCreateChild", OSStatus { memFullErr });
        KyArrayAppendValue(children, icon.Get());
    }
    // An array taken from the event was extended in place and needs no storing. A newly made one
    // has to be set as the event's value.
    if (made != nullptr)
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(made.Get()));
    return noErr;
}

OSStatus TDualIconTextViewAccessibility::AnswerChildAtPoint(EventRef ioEvent, UInt64 inIdentifier)
{
    // The hit test below covers the whole field, so it is done for the text element alone.
    if (inIdentifier != 0) {
        PX_REPORT("identifier == 0", "NotForMe", eventNotHandledErr);
        return eventNotHandledErr;
    }
    PxPoint where {};
    PX_PROPAGATE(ReadParam(ioEvent, kEventParamMouseLocation, typePxPoint, where));
    PxPoint local {};
    // The event gives a global point, while GetPartHitSelf compares against bounds in the view's
    // own coordinates.
    PX_PROPAGATE(fParentView->GlobalToLocalPoint(where, &local));
    // The hit test answers with the view's own part codes, so they are translated before being
    // compared with the fixed constants. A hit on the text, or on nothing, is left to the next
    // handler.
    const ControlPartCode part = fParentView->RationalizeDualIconTextPart(fParentView->GetPartHitSelf(local));
    if (part != PxDualIconTextView::kLeftIconPart && part != PxDualIconTextView::kRightIconPart)
        return eventNotHandledErr;
    const auto icon = IconElement(part);
    PX_REQUIRE(icon != nullptr, "CantCreateChild", OSStatus { memFullErr });
    return SetParam(ioEvent, kEventParamAccessibleChild, typeAccessibleObjectRef, icon.Get());
}

OSStatus TDualIconTextViewAccessibility::AnswerActionNames(
    EventHandlerCallRef inCallRef, EventRef ioEvent, UInt64 inIdentifier)
{
    // The next handler runs first and fills the array. Its status is what gets returned, even
    // after a name has been added.
    const OSStatus status = CallNextEventHandler(inCallRef, ioEvent);
    if (inIdentifier != 0) {
        PX_REPORT("identifier == 0", "NotMe", status);
        return status;
    }
    KyMutableArrayRef names = nullptr;
    PX_TRY(ReadParam(ioEvent, kEventParamAccessibleActionNames, typeKyMutableArrayRef, names), "CantGetArray");
    KyArrayAppendValue(names, KYSTR("AXConfirm"));
    return status;
}

// Confirming takes two deliveries. The first has no queued flag, reads as 0 and is answered with
// kDeferActionErr; the second arrives with the flag set and sends the text accepted event. The
// action therefore runs from the queue and not inside the accessibility request.
OSStatus TDualIconTextViewAccessibility::PerformAction(EventRef inEvent, UInt64 inIdentifier)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    KyStringRef action = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleActionName, typeKyStringRef, action), "CantGetAction");
    // Other actions stay with the text's own handler, whose names AnswerActionNames left in the
    // list.
    if (GetAccessibilityActionID(action) != kConfirmActionID)
        return eventNotHandledErr;
    if (GetParamOrZero<Boolean>(inEvent, kEventParamAccessibleEventQueued) == 0)
        return kDeferActionErr;
    return fParentView->GetTextObject()->SendTextAcceptedEvent();
}

// Serves both the whole field and the icons, so inBounds must be in the view's coordinates. A size
// is passed on as it stands; a position is converted from the local origin to a global point.
OSStatus TDualIconTextViewAccessibility::AnswerGeometry(EventRef ioEvent, UInt32 inAttribute, const PxRect& inBounds)
{
    if (inAttribute == kAXAttributeSize)
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxSize, inBounds.size);
    PxPoint origin {};
    PX_PROPAGATE(fParentView->LocalToGlobalPoint(inBounds.origin, &origin));
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxPoint, origin);
}

// The icon elements.

OSStatus TDualIconTextViewAccessibility::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    // The two icons are the only elements with a parent here. That parent is the text's element
    // and not the view, in agreement with AnswerIconChildren. The created reference is handed to
    // the caller.
    if (inIdentifier != PxDualIconTextView::kLeftIconPart && inIdentifier != PxDualIconTextView::kRightIconPart)
        return eventNotHandledErr;
    *outParent = AXUIElementCreateWithPxObjectAndIdentifier(fTextAccessibility, 0);
    return *outParent != nullptr ? noErr : memFullErr;
}

// Any identifier other than the left icon's is taken as the right one. An icon that displays a
// menu is announced as a menu button, all other behaviours as a plain button.
KyStringRef TDualIconTextViewAccessibility::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    const auto behavior = inIdentifier == PxDualIconTextView::kLeftIconPart ? fParentView->GetLeftIconBehavior()
                                                                            : fParentView->GetRightIconBehavior();
    return behavior == PxDualIconTextView::kDisplayMenu ? KYSTR("AXMenuButton") : KYSTR("AXButton");
}

KyStringRef TDualIconTextViewAccessibility::CopyAccessibleRoleDescriptionSelf(UInt64 inIdentifier)
{
    return _AXCopyRoleDescription(GetAccessibleRoleSelf(inIdentifier));
}

OSStatus TDualIconTextViewAccessibility::GetAllAccessibleAttributeNamesSelf(
    UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    // The base class fills in its names first; the ones added after it are those that
    // GetNamedAccessibleAttributeSelf answers itself.
    PX_PROPAGATE(PxObject::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    for (const KyStringRef name :
        { KYSTR("AXEnabled"), KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"), KYSTR("AXSize") })
        KyArrayAppendValue(ioNames, name);
    return noErr;
}

OSStatus TDualIconTextViewAccessibility::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeEnabled:
        // An icon has no enabled state of its own and reports that of the whole control.
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeBoolean,
            Boolean(IsControlEnabled(fParentView->GetControlRef())));
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement:
        // The view is asked with identifier 0, not the icon's, because the window is the same for
        // the view and its icons.
        return fParentView->GetNamedAccessibleAttribute(0, inName, inAttributeID, ioEvent);
    case kAXAttributePosition:
    case kAXAttributeSize: {
        PxRect icon {};
        if (inIdentifier == PxDualIconTextView::kLeftIconPart)
            fParentView->GetLeftIconBounds(&icon);
        else
            fParentView->GetRightIconBounds(&icon);
        return AnswerGeometry(ioEvent, inAttributeID, icon);
    }
    }
    // The role, the parent and whatever else is not handled above are left to the base class.
    return PxObject::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

}

// The view.

PxDualIconTextView::PxDualIconTextView(PxObjectRef inRef)
    : PxFocusableView(inRef)
{
    ActivateInterface(kKeyboardFocus);
    ChangeAutoInvalidateFlags(kAllAutoInvalidation, 0);
    // The view's own element is ignored for accessibility, and the text's element, given out as
    // its child, speaks in its place.
    SetAccessibilityIgnored(true);
    ChangeFeatures(kFeatureNoFocusNotification, 0);
}

PxDualIconTextView::~PxDualIconTextView()
{
    // The text goes before the adapter. Handlers on the text's accessibility object hold a plain
    // pointer to the adapter, so this view keeps its reference until the text object is gone.
    fTextPtr.reset();
    if (fAccessibility != nullptr)
        KyRelease(fAccessibility);
}

void PxDualIconTextView::PrintDebugInfo(PxDebugLog& ioLog)
{
    // The text may be missing, for instance after a failed InitializeCommon.
    if (fTextPtr != nullptr)
        fTextPtr->DisplayDebugInfo();
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxDualIconTextView::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), "Initialize_CantInitBaseClass");
    // The style is optional. It starts zeroed and the result of the read is ignored, so an event
    // without one gives a style with no flags set, that is, with no field in use.
    ControlFontStyleRec style {};
    ReadParam(inEvent, kEventParamControlFontStyle, typeControlFontStyleRec, style);
    return InitializeCommon(GetParamOrZero<KyStringRef>(inEvent, kEventParamText), style);
}

OSStatus PxDualIconTextView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "Initialize_CantInitBaseClass");
    // Neither text nor style is taken from the archive here; a view that is read back starts with
    // a null text and an empty style.
    return InitializeCommon(nullptr, ControlFontStyleRec {});
}

// Shared by both ways of creating the view, after the base class is ready. It computes the text's
// bounds, creates the text, and only then installs what depends on it.
OSStatus PxDualIconTextView::InitializeCommon(KyStringRef inText, const ControlFontStyleRec& inStyle)
{
    Rect bounds {};
    GetTextFieldBounds(&bounds);
    // The nothrow form gives null when memory runs out, which the next check turns into
    // memFullErr.
    fTextPtr.reset(new (std::nothrow) TControlText);
    PX_REQUIRE_AS(fTextPtr != nullptr, "fTextPtr != NULL", "CantAllocText", OSStatus { memFullErr });
    const OSStatus status =
        PX_VERIFY(fTextPtr->Init(this, bounds, inText, inStyle, kUnicodeTextObjOptionsRefuseReturnEnter),
            "CantInitializeUnicodeTextObj");
    // A text that failed to initialize is dropped at once, so that fTextPtr is never left holding
    // a half-built object. No handler has been installed at this point.
    if (status != noErr) {
        fTextPtr.reset();
        return status;
    }
    // Records the bounds the text was created with, so a first SyncBounds with unchanged geometry
    // does nothing.
    fLastRect = bounds;
    // HandleTextAccepted uses fTextPtr without a null test, so this handler must not be installed
    // before the text exists.
    PX_VERIFY(InstallEventHandler(GetEventTarget(), ClassTextInputEventHandler, std::size(kDualIconTextInputEvents),
        kDualIconTextInputEvents, this, nullptr));
    // The callback receives a plain PxView. The cast is checked, and a view of another class is
    // passed over.
    fTextPtr->SetSyncBoundsProc([](PxView* inView) {
        if (auto* const view = dynamic_cast<PxDualIconTextView*>(inView))
            view->SyncBounds();
    });
    return noErr;
}

OSStatus PxDualIconTextView::Encode(PxArchiveRef inArchive)
{
    // Only the base class writes to the archive, which matches InitializeFromArchive reading no
    // text or style from it.
    PX_TRY(PxView::Encode(inArchive), "PxDualIconTextView_CantEncodeSuperClass");
    return noErr;
}

OSStatus PxDualIconTextView::ClassTextInputEventHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData)
{
    auto* const view = static_cast<PxDualIconTextView*>(inUserData);
    if (view == nullptr || GetEventClass(inEvent) != kEventClassTextField) {
        PX_REPORT("class == kEventClassTextField", "Got called to handle event not registered for", eventNotHandledErr);
        return eventNotHandledErr;
    }
    return GetEventKind(inEvent) == kEventTextAccepted ? view->HandleTextAccepted() : OSStatus { eventNotHandledErr };
}

OSStatus PxDualIconTextView::HandleTextAccepted()
{
    // Once the entry is accepted the whole text is selected, so that typing replaces it. This is
    // limited to an active view whose text has the focus.
    if (TextPartHasFocus() && IsActive())
        PX_VERIFY(fTextPtr->SetSelection(0, kTextEnd));
    return noErr;
}

KyStringRef PxDualIconTextView::CopyAccessibilityRoleDescription()
{
    // Returns null when the view has no role. Otherwise the caller owns the copied string, as
    // GetTextAttribute shows by adopting it.
    const KyStringRef role = GetAccessibilityRole();
    return role != nullptr ? _AXCopyRoleDescription(role) : nullptr;
}

void PxDualIconTextView::DrawTextField(DwContextRef inContext, const PxRect& inLimitBounds)
{
    const Rect limit = ToSkRect(inLimitBounds);
    // The limit concerns the text alone; DrawSelf draws the frame and the icons without it.
    fTextPtr->Draw(inContext, &limit);
}

// Geometry.

void PxDualIconTextView::GetTotalBounds(Rect* outBounds)
{
    // The Rect overloads here get their values from the PxRect ones and convert them. A change of
    // geometry therefore belongs in the PxRect versions, which keeps the two forms in agreement.
    PxRect bounds {};
    GetTotalBounds(&bounds);
    *outBounds = ToSkRect(bounds);
}

void PxDualIconTextView::GetViewFrameBounds(Rect* outBounds)
{
    PxRect bounds {};
    GetViewFrameBounds(&bounds);
    *outBounds = ToSkRect(bounds);
}

void PxDualIconTextView::GetLeftIconBounds(Rect* outBounds)
{
    PxRect bounds {};
    GetLeftIconBounds(&bounds);
    *outBounds = ToSkRect(bounds);
}

void PxDualIconTextView::GetRightIconBounds(Rect* outBounds)
{
    PxRect bounds {};
    GetRightIconBounds(&bounds);
    *outBounds = ToSkRect(bounds);
}

void PxDualIconTextView::GetTextFieldBounds(Rect* outBounds)
{
    PxRect bounds {};
    GetTextFieldBounds(&bounds);
    *outBounds = ToSkRect(bounds);
}

// Translates the part codes the view uses for its icons into the fixed constants, so callers can
// compare against one set of values. Codes that belong to neither icon come back unchanged.
ControlPartCode PxDualIconTextView::RationalizeDualIconTextPart(ControlPartCode inPart)
{
    if (inPart == GetLeftIconPart())
        return kLeftIconPart;
    if (inPart == GetRightIconPart())
        return kRightIconPart;
    return inPart;
}

// True for either icon as well as for the text. Code that is concerned with typing has to ask
// TextPartHasFocus instead.
bool PxDualIconTextView::HasFocus()
{
    const ControlPartCode part = RationalizeDualIconTextPart(GetFocusPartSelf());
    return part == kControlEditTextPart || part == kLeftIconPart || part == kRightIconPart;
}

// Called back by the text object through the procedure set in InitializeCommon. It moves the text
// when the field's bounds differ from the last ones given to it.
void PxDualIconTextView::SyncBounds()
{
    if (fTextPtr == nullptr)
        return;
    Rect text {};
    GetTextFieldBounds(&text);
    // Skipping equal bounds spares the text a needless SetBounds. fLastRect must be updated along
    // with each SetBounds for this test to stay true.
    if (EqualRect(&text, &fLastRect))
        return;
    fTextPtr->SetBounds(text);
    fLastRect = text;
}

UInt32 PxDualIconTextView::GetBehaviors()
{
    // Adds to the base class's behaviours and takes none away.
    return PxView::GetBehaviors() | kDualIconBehaviors;
}

// Parts and tracking.

ControlPartCode PxDualIconTextView::GetPartHitSelf(const PxPoint& inPoint)
{
    // The icons are tested before the frame, because a point on an icon that lies inside the frame
    // would otherwise count as text. A point inside the frame but outside the text field, such as
    // in the margin, still counts as the edit text part.
    PxRect area {};
    GetLeftIconBounds(&area);
    if (DwRectContainsPoint(area, inPoint))
        return GetLeftIconPart();
    GetRightIconBounds(&area);
    if (DwRectContainsPoint(area, inPoint))
        return GetRightIconPart();
    GetViewFrameBounds(&area);
    return DwRectContainsPoint(area, inPoint) ? ControlPartCode { kControlEditTextPart }
                                              : ControlPartCode { kControlNoPart };
}

OSStatus PxDualIconTextView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    Rect area {};
    // Translating first lets callers name an icon by the view's own code or by the fixed constant.
    // The edit text part yields the text field's bounds, which may differ from the frame area that
    // GetPartHitSelf accepts for it.
    switch (RationalizeDualIconTextPart(inPart)) {
    case kControlEditTextPart: GetTextFieldBounds(&area); break;
    case kLeftIconPart: GetLeftIconBounds(&area); break;
    case kRightIconPart: GetRightIconBounds(&area); break;
    case kControlStructureMetaPart: GetTotalBounds(&area); break;
    default: return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    }
    return AnswerPartShape(ToPxRect(area), ioRegion, outShape);
}

// The behaviour decides when the press is reported: a menu icon reports it before tracking starts,
// a momentary one after tracking has ended. Other behaviours are tracked without any press.
void PxDualIconTextView::RunIconTracking(bool inLeft, EventRef inEvent, ControlPartCode* outPart, OSStatus* outStatus)
{
    const IconBehavior behavior = inLeft ? GetLeftIconBehavior() : GetRightIconBehavior();
    const ControlPartCode iconPart = inLeft ? GetLeftIconPart() : GetRightIconPart();
    const auto press = [this, inLeft] { inLeft ? LeftIconPressed() : RightIconPressed(); };
    if (behavior == kDisplayMenu)
        press();
    *outStatus = PxView::TrackSelf(inEvent, outPart);
    // Tracking writes the final part to outPart, so a mouse released away from the icon gives
    // another part and no press.
    if (*outPart == iconPart && behavior == kMomentary)
        press();
}

OSStatus PxDualIconTextView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    const PxPoint where = GetParamOrZero<PxPoint>(inEvent, kEventParamMouseLocation);
    // The part is stored for the caller before anything else, so clicks that need no tracking
    // still report where they landed.
    const ControlPartCode part = GetPartHitSelf(where);
    *outPart = part;
    OSStatus status = noErr;
    // A click on locked text takes neither focus nor selection; its part is returned with noErr.
    if (part == kControlEditTextPart && !fLocked) {
        // The focus is moved before the text handles the click, so that the caret or selection it
        // sets belongs to a text that already has the focus.
        if (!TextPartHasFocus())
            SetKeyboardFocus(GetWindowRef(), GetControlRef(), kControlEditTextPart);
        const EventModifiers modifiers =
            static_cast<EventModifiers>(GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers));
        fTextPtr->HandleTracking(ToSkPoint(where), modifiers, nullptr);
    } else if (part != kControlNoPart && part == GetLeftIconPart()) {
        RunIconTracking(true, inEvent, outPart, &status);
    } else if (part != kControlNoPart && part == GetRightIconPart()) {
        RunIconTracking(false, inEvent, outPart, &status);
    }
    return status;
}

// The counterpart of RunIconTracking for hits without a mouse. A menu icon is pressed directly and
// never reaches the base class; a momentary one is pressed after the base class has simulated the
// hit and confirmed the same part.
OSStatus PxDualIconTextView::SimulateIconHit(
    bool inLeft, ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    const IconBehavior behavior = inLeft ? GetLeftIconBehavior() : GetRightIconBehavior();
    const auto press = [this, inLeft] { inLeft ? LeftIconPressed() : RightIconPressed(); };
    if (behavior == kDisplayMenu) {
        press();
        *outPart = inPart;
        return noErr;
    }
    // An icon with any other behaviour cannot be hit this way, and the caller is told so.
    if (behavior != kMomentary)
        return eventNotHandledErr;
    PX_PROPAGATE(PxView::SimulateHitSelf(inPart, inModifiers, outPart));
    if (*outPart == inPart)
        press();
    return noErr;
}

OSStatus PxDualIconTextView::SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    // The icon must exist as well as match. For a missing icon the request goes to the base class,
    // like any other part.
    if (inPart != kControlNoPart && inPart == GetLeftIconPart() && HasLeftIcon())
        return SimulateIconHit(true, inPart, inModifiers, outPart);
    if (inPart != kControlNoPart && inPart == GetRightIconPart() && HasRightIcon())
        return SimulateIconHit(false, inPart, inModifiers, outPart);
    return PxView::SimulateHitSelf(inPart, inModifiers, outPart);
}

// Focus, text input and activation.

ControlPartCode PxDualIconTextView::NextFocusPart(ControlFocusPart inDesired, bool inFocusEverything)
{
    // Works out the part that should get the focus without changing anything. With both icons and
    // inFocusEverything set, going forward runs none, left icon, text, right icon, none, and going
    // back runs the other way. Without inFocusEverything the icons are skipped, so it runs none,
    // text, none. Answering kControlNoPart from the last part lets the focus leave the view.
    const ControlPartCode current = GetFocusPartSelf();
    const bool left = HasLeftIcon() && inFocusEverything;
    const bool right = HasRightIcon() && inFocusEverything;
    switch (inDesired) {
    case kControlEditTextPart: return kControlEditTextPart;
    case kControlFocusNextPart:
        if (current == kControlNoPart)
            return left ? GetLeftIconPart() : ControlPartCode { kControlEditTextPart };
        if (current == GetLeftIconPart())
            return kControlEditTextPart;
        if (current == kControlEditTextPart && right)
            return GetRightIconPart();
        return kControlNoPart;
    case kControlFocusPrevPart:
        if (current == kControlNoPart)
            return right ? GetRightIconPart() : ControlPartCode { kControlEditTextPart };
        if (current == GetRightIconPart())
            return kControlEditTextPart;
        if (current == kControlEditTextPart && left)
            return GetLeftIconPart();
        return kControlNoPart;
    }
    // An icon asked for by its own code is granted whenever it exists, whatever inFocusEverything
    // says. A part the view does not know ends as no focus.
    if ((inDesired == GetLeftIconPart() && HasLeftIcon()) || (inDesired == GetRightIconPart() && HasRightIcon()))
        return inDesired;
    return kControlNoPart;
}

bool PxDualIconTextView::SetFocusPartSelf(
    ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual)
{
    // A locked view refuses every focus change, including one that would clear the focus, and
    // leaves outActual untouched. SetDataSelf depends on the order this imposes.
    if (fLocked)
        return false;
    const ControlPartCode next = NextFocusPart(inDesired, inFocusEverything);
    // Asking for the part that already has the focus repeats neither the notifications nor the
    // drawing, yet still succeeds and reports the part.
    if (next != GetFocusPartSelf()) {
        SetCachedFocusPart(next);
        // The text hears false both when the focus leaves the view and when it moves to an icon,
        // so its caret does not remain active beside a focused icon.
        fTextPtr->HandleFocus(next == kControlEditTextPart);
        TextFocus(next == kControlEditTextPart);
        // The whole view is refreshed, since the focus may have moved between parts. A compositing
        // window redraws later from the invalidated area; otherwise the control is drawn at once.
        if (IsCompositingEnabled()) {
            PxRect total {};
            GetTotalBounds(&total);
            Invalidate(total);
        } else {
            Draw1Control(GetControlRef());
        }
    }
    StoreIfWanted(outActual, next);
    return true;
}

bool PxDualIconTextView::AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef)
{
    // With the focus on the text the character is declined here. With the focus on an icon, or
    // nowhere, it goes to AcceptTextInputSimple.
    if (RationalizeDualIconTextPart(GetFocusPartSelf()) == kControlEditTextPart)
        return false;
    return AcceptTextInputSimple(inChar, inModifiers);
}

void PxDualIconTextView::ActivationChangedSelf()
{
    if (IsCompositingEnabled()) {
        PxRect total {};
        GetTotalBounds(&total);
        Invalidate(total);
    }
    // A text without the focus is not told of the change.
    if (TextPartHasFocus())
        fTextPtr->HandleActivate(IsActive());
}

void PxDualIconTextView::VisibilityChangedSelf()
{
    PX_VERIFY_AS(fTextPtr->SetVisibility(IsVisible()), "fTextPtr->SetVisibility( IsVisible() ) == 0 ");
}

void PxDualIconTextView::HandleEditCommandSelf(ControlDefProcMessage inMessage)
{
    PX_VERIFY_AS(
        fTextPtr->HandleEditCommand(static_cast<SInt16>(inMessage)), "fTextPtr->HandleEditCommand( inMessage ) == 0 ");
}

// Control data.

OSStatus PxDualIconTextView::GetDataSelf(
    OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    // Tags the text object knows are answered by it before the view looks at them. The size starts
    // at 0 and is stored even when the call fails, so the caller does not read a stale value.
    if (TControlText::IsTaggedDataTag(inTag)) {
        SInt32 size = 0;
        const OSStatus status = fTextPtr->GetTaggedData(inTag, static_cast<SInt32>(inSize), &size, outBuffer);
        StoreIfWanted(outSize, Size { size });
        return status;
    }
    if (inTag == kControlEditTextLockedTag)
        return AnswerData(Boolean(fLocked), inSize, outSize, outBuffer);
    return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

OSStatus PxDualIconTextView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    if (TControlText::IsTaggedDataTag(inTag))
        return fTextPtr->SetTaggedData(inTag, static_cast<SInt32>(inSize), inData);
    if (inTag != kControlEditTextLockedTag)
        return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    bool locked = false;
    // Data that cannot be taken returns here, before the focus or the lock has changed.
    PX_PROPAGATE(TakeData(locked, inSize, inData));
    // The focus is cleared while fLocked still has its old value. Once it is true,
    // SetFocusPartSelf refuses all changes, and the focus would be stuck in a locked view.
    if (locked && GetFocusPartSelf() != kControlNoPart)
        ClearKeyboardFocus(GetWindowRef());
    fLocked = locked;
    // Refusing the focus is not enough: commands and keys sent to the view itself must not change its text either.
    fTextPtr->SetLocked(locked);
    return noErr;
}

// Drawing and size.

void PxDualIconTextView::DrawSelf(ControlPartCode, PxShapeRef inLimit, DwContextRef inContext)
{
    if (!IsVisible())
        return;
    // Taken before the background is set up, because that and the erasing change the colours and
    // pen of the port.
    const StSaveColorPenState saved;
    PxRect total {};
    GetTotalBounds(&total);
    // Outside compositing nothing has cleared the area behind the view, so it sets the background
    // and erases its total bounds itself before drawing.
    if (!IsCompositingEnabled()) {
        SetUpControlBackground(GetControlRef(), kViewDrawingDepth, true);
        const Rect erased = ToSkRect(total);
        EraseRect(&erased);
        NormalizeColorAndPen();
    }
    // Without a limiting shape the whole view is the limit.
    PxRect limit = total;
    if (inLimit != nullptr)
        PxShapeGetBounds(inLimit, &limit);
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE_AS(context.Get() != nullptr, "context != NULL", "CantCreateContext");
    // The frame follows whether the view is enabled, not whether its window is active.
    const ThemeDrawState frame = IsEnabled() ? kThemeStateActive : kThemeStateInactive;
    DrawFrame(context, frame);
    const auto iconState = [this, frame](ControlPartCode inIconPart) {
        // A disabled view wins over a pressed icon: the highlight is looked at only when the frame
        // is active.
        if (frame == kThemeStateInactive)
            return ThemeDrawState { kThemeStateInactive };
        return GetSyntheticHilite() == inIconPart ? ThemeDrawState { kThemeStatePressed }
                                                  : ThemeDrawState { kThemeStateActive };
    };
    // The order is the stacking: the icons and text lie over the frame, and the adornment comes
    // last, over everything else.
    DrawLeftIcon(context, iconState(GetLeftIconPart()));
    DrawRightIcon(context, iconState(GetRightIconPart()));
    DrawTextField(context, limit);
    DrawAdornment(context);
}

// Reports the current frame size as the best one, so the view never asks to be resized. Just the
// baseline is taken from the text's own measurements.
bool PxDualIconTextView::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    PxRect frame {};
    GetViewFrameBounds(&frame);
    PxRect text {};
    GetTextFieldBounds(&text);
    SInt16 height = 0;
    SInt16 width = 0;
    SInt16 baseline = 0;
    fTextPtr->GetTextRect(&height, &width, &baseline);
    StoreIfWanted(outSize, frame.size);
    // Shifts the baseline from the bottom of the text field to the bottom of the frame. With a
    // text baseline of -4, a frame ending at 22 and a text field ending at 19, the result is -4 -
    // (22 - 19) = -7.
    StoreIfWanted(outBaseline, float(baseline) - (DwRectGetMaxY(frame) - DwRectGetMaxY(text)));
    return true;
}

// Accessibility: the text's element stands for the view.

PxObjectRef PxDualIconTextView::GetTextAXObject()
{
    // The adapter is made on first use and kept, so its handlers are installed on the text's
    // object once, however often accessibility asks.
    if (fAccessibility == nullptr) {
        PX_REQUIRE(
            CreateObjectOfOwnClass(TDualIconTextViewAccessibility::GetClassID(), nullptr, &fAccessibility) == noErr,
            "CantCreateAdapter", PxObjectRef {});
        auto* const adapter = FindObject<TDualIconTextViewAccessibility>(fAccessibility);
        PX_REQUIRE(adapter != nullptr, "CantCreateAdapter", PxObjectRef {});
        // The parent is set before the handlers are installed, because ClassEventHandler turns
        // events away while there is no parent view.
        adapter->SetParent(this);
        adapter->SetTextAccessibilityObject(fTextPtr->GetAccessibilityPxObject());
    }
    // What callers get is the text's object, not the adapter. The adapter works behind it through
    // the installed handlers.
    return fTextPtr->GetAccessibilityPxObject();
}

// Returns null when the adapter could not be made or the text has no accessibility object; the
// callers report this as memFullErr.
Ref<AXUIElementRef> PxDualIconTextView::CreateTextElement()
{
    const PxObjectRef text = GetTextAXObject();
    return text != nullptr ? Adopted(AXUIElementCreateWithPxObjectAndIdentifier(text, 0)) : nullptr;
}

OSStatus PxDualIconTextView::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    // Identifier 0 is the view itself. Its one child here is the text's element, and the icons
    // come further down, as children of that element.
    if (inIdentifier != 0)
        return PxView::GetAccessibleChildrenSelf(inIdentifier, ioChildren);
    const auto child = CreateTextElement();
    PX_REQUIRE(child != nullptr, "CantCreateChild", OSStatus { memFullErr });
    KyArrayAppendValue(ioChildren, child.Get());
    return noErr;
}

OSStatus PxDualIconTextView::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    if (inIdentifier != 0) {
        PX_REPORT("identifier == 0", "EventNotForMe", eventNotHandledErr);
        return PxView::GetAccessibleChildAtPointSelf(inIdentifier, inGlobalPoint, outChild);
    }
    // The point is not examined, as the text's element covers the entire view. Which icon lies
    // under it is settled at the next level, in AnswerChildAtPoint. Leak passes the reference on
    // to the caller, who has to release it.
    auto child = CreateTextElement();
    PX_REQUIRE(child != nullptr, "CantCreateObject", OSStatus { memFullErr });
    *outChild = child.Leak();
    return noErr;
}

OSStatus PxDualIconTextView::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    if (inIdentifier != 0) {
        PX_REPORT("identifier == 0", "EventNotForMe", eventNotHandledErr);
        return PxView::GetAccessibleChildAtFocusSelf(inIdentifier, outChild);
    }
    // The text's element is given whichever part has the focus, in line with its focused
    // attribute, which is true for icons too. The caller takes over the reference here as well.
    auto child = CreateTextElement();
    PX_REQUIRE(child != nullptr, "CantCreateObject", OSStatus { memFullErr });
    *outChild = child.Leak();
    return noErr;
}
