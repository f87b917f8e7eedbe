// The tabs view as accessibility clients see it: a tab group of radio buttons, one per tab, and a group for the
// pane, which the subviews name as their parent.

#include "Controls/Definitions/Containers/PxTabbedView.h"

#include "Accessibility/AccessibilityInternal.h"

#include <Platform/AXElement.h>
#include <Plexa/UserFocus.h>

namespace {

// Presents one view to accessibility clients as several elements, told apart by a 64-bit
// identifier: 0 is the view, 1 up to the number of tabs are the tabs, and 0xFFFFFFFF is the pane.
// The overrides sort requests by identifier and build elements on demand through ElementFor, so no
// element is stored. Questions about what the pane holds go to the base class under the view's
// identifier, because the subviews really belong to the view. The handler at the end gives the
// matching answer upwards, naming the pane as a subview's parent.
constexpr UInt64 kViewIdentifier = 0;
constexpr UInt64 kLowWord = 0xFFFFFFFF;

template<typename T>
OSStatus AnswerValue(EventRef ioEvent, const T& inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, inValue);
}

OSStatus AnswerObject(EventRef ioEvent, KyTypeRef inObject)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, inObject);
}

void AppendNames(KyMutableArrayRef ioNames, std::initializer_list<KyStringRef> inNames)
{
    for (const KyStringRef name : inNames)
        AppendOrThrow(ioNames, name);
}

KyStringRef NameOfWindowAttribute(UInt32 inAttributeID)
{
    // Only two attributes may be passed in: whatever is not the window is taken for the top-level
    // element.
    return inAttributeID == kAXAttributeWindow ? KYSTR("AXWindow") : KYSTR("AXTopLevelUIElement");
}

bool IsOneOf(UInt32 inAttributeID, std::initializer_list<UInt32> inIDs)
{
    return std::ranges::find(inIDs, inAttributeID) != inIDs.end();
}

}

OSStatus PxTabbedView::AnswerWindowOfView(UInt32 inAttributeID, EventRef ioEvent)
{
    // The base class is called directly with the view's identifier, so a question about a tab or
    // the pane does not come back to this class's override. The name is rebuilt from the attribute
    // ID to keep the two consistent.
    return PxFocusableView::GetNamedAccessibleAttributeSelf(
        kViewIdentifier, NameOfWindowAttribute(inAttributeID), inAttributeID, ioEvent);
}

Ref<AXUIElementRef> PxTabbedView::ElementFor(UInt64 inIdentifier) const
{
    // The created reference is adopted, so it is released with the Ref unless a caller leaks it
    // into an out parameter. It can be null, which the callers check.
    return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), inIdentifier));
}

bool PxTabbedView::IsKnownIdentifier(UInt64 inIdentifier) const
{
    // The limit to the low word has to come before the cast. Without it, 0x100000001 would be cut
    // to 1 and pass for the first tab. Large values within the word turn negative, as 0xFFFFFFFE
    // becomes -2, and fail the range check.
    return inIdentifier == kViewIdentifier || inIdentifier == kPaneIdentifier
        || (inIdentifier <= kLowWord && IsValidTabIndex(static_cast<SInt32>(inIdentifier)));
}

OSStatus PxTabbedView::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    // The view's inherited children are its subviews, which are shown one level lower, under the
    // pane.
    if (inIdentifier == kPaneIdentifier)
        return PxFocusableView::GetAccessibleChildrenSelf(kViewIdentifier, ioChildren);
    // A tab is a leaf: it succeeds and adds nothing, while an unknown identifier is not handled.
    if (inIdentifier != kViewIdentifier)
        return IsKnownIdentifier(inIdentifier) ? noErr : eventNotHandledErr;
    // The tabs come first and the pane last. With three tabs the children are 1, 2, 3 and
    // 0xFFFFFFFF.
    for (UInt64 tab = 1; tab <= fNumTabs; ++tab) {
        const auto child = ElementFor(tab);
        PX_REQUIRE_AS(child != nullptr, "child != NULL", "CantCreateChildForTab", memFullErr);
        AppendOrThrow(ioChildren, child);
    }
    const auto pane = ElementFor(kPaneIdentifier);
    PX_REQUIRE_AS(pane != nullptr, "child != NULL", "CantCreateChildForGroup", memFullErr);
    AppendOrThrow(ioChildren, pane);
    return noErr;
}

OSStatus PxTabbedView::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    if (inIdentifier == kViewIdentifier || !IsKnownIdentifier(inIdentifier))
        return PxFocusableView::GetAccessibleParentSelf(inIdentifier, outParent);
    *outParent = ElementFor(kViewIdentifier).Leak();
    // The reference now belongs to the caller, and only a failed creation remains to be reported.
    PX_REQUIRE_AS(*outParent != nullptr, "*outParentObject != NULL", "CantCreateParent", memFullErr);
    return noErr;
}

OSStatus PxTabbedView::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    // The point is still global here, as the base class expects it in the same form as this method
    // does.
    if (inIdentifier == kPaneIdentifier)
        return PxFocusableView::GetAccessibleChildAtPointSelf(kViewIdentifier, inGlobalPoint, outChild);
    if (inIdentifier != kViewIdentifier) {
        *outChild = nullptr;
        return IsKnownIdentifier(inIdentifier) ? noErr : eventNotHandledErr;
    }
    PxPoint where {};
    // Hit shapes and the pane's rectangle are in the view's own coordinates, so the point is
    // converted once for both.
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &where));
    *outChild = nullptr;
    // This has to stand before the loop: it brings the entries, and so fNumTabs, in line with the
    // maximum, and it sets the font in which the names are measured for the layout.
    const Measuring measuring(*this);
    for (SInt32 tab = 1; tab <= fNumTabs; ++tab) {
        Shape shape;
        PX_PROPAGATE(GetTabHitShape(static_cast<ControlPartCode>(tab), measuring.font, shape));
        // The tabs are tried before the pane and in rising order, so where shapes overlap a tab
        // wins over the pane and the lower number over the higher.
        if (shape.Contains(where)) {
            *outChild = ElementFor(static_cast<UInt64>(tab)).Leak();
            PX_REQUIRE_AS(*outChild != nullptr, "*outChildObject != NULL", "CantCreateTabObject", memFullErr);
            return noErr;
        }
    }
    if (DwRectContainsPoint(GetTabPaneRect(), where)) {
        *outChild = ElementFor(kPaneIdentifier).Leak();
        PX_REQUIRE_AS(*outChild != nullptr, "*outChildObject != NULL", "CantCreateGroupObject", memFullErr);
    }
    // A point on neither a tab nor the pane is a success with a null child.
    return noErr;
}

OSStatus PxTabbedView::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    if (inIdentifier == kPaneIdentifier)
        return PxFocusableView::GetAccessibleChildAtFocusSelf(kViewIdentifier, outChild);
    if (inIdentifier != kViewIdentifier) {
        *outChild = nullptr;
        return IsKnownIdentifier(inIdentifier) ? noErr : eventNotHandledErr;
    }
    // A focused subview is looked for before the view's own focus part. It is reported as the
    // pane, not as itself, because the pane is the view's direct child; a client that then asks
    // the pane gets the subview from the branch above.
    Ref<AXUIElementRef> inherited;
    PX_TRY_AS(PxFocusableView::GetAccessibleChildAtFocusSelf(kViewIdentifier, inherited.Out()), "err == 0 ",
        "CantGetInheritedFocusedChild");
    *outChild = nullptr;
    if (inherited != nullptr) {
        *outChild = ElementFor(kPaneIdentifier).Leak();
        PX_REQUIRE_AS(*outChild != nullptr, "*outChildObject != NULL", "CantCreateGroupObject", memFullErr);
        return noErr;
    }
    // The part code of a focused tab is also its identifier. Any other part, including none,
    // leaves the child null.
    if (const ControlPartCode focus = GetFocusPartSelf(); IsValidTabIndex(focus)) {
        *outChild = ElementFor(static_cast<UInt64>(focus)).Leak();
        // A focused tab without its element would read as no focus at all.
        PX_REQUIRE_AS(*outChild != nullptr, "*outChildObject != NULL", "CantCreateTabObject", memFullErr);
    }
    return noErr;
}

OSStatus PxTabbedView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    if (!IsKnownIdentifier(inIdentifier))
        return PxFocusableView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
    // The base class's status counts for the view alone. For the pane and the tabs it is dropped,
    // so their names are added and the result is noErr whatever the base class returned.
    const OSStatus status = PxFocusableView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
    if (inIdentifier == kViewIdentifier) {
        PX_PROPAGATE(status);
        AppendNames(ioNames, { KYSTR("AXValue"), KYSTR("AXTabs"), KYSTR("AXContents") });
    } else if (inIdentifier == kPaneIdentifier) {
        AppendNames(ioNames,
            { KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"), KYSTR("AXSize"),
                KYSTR("AXContents") });
    } else {
        AppendNames(ioNames,
            { KYSTR("AXFocused"), KYSTR("AXValue"), KYSTR("AXEnabled"), KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"),
                KYSTR("AXPosition"), KYSTR("AXSize") });
    }
    return noErr;
}

OSStatus PxTabbedView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    // eventNotHandledErr is the sign to go on to the base class. Any other result, a real error
    // included, ends the request here.
    OSStatus status = eventNotHandledErr;
    if (inIdentifier == kViewIdentifier)
        status = GetViewAttribute(inAttributeID, ioEvent);
    else if (inIdentifier == kPaneIdentifier)
        status = GetPaneAttribute(inAttributeID, ioEvent);
    else if (IsKnownIdentifier(inIdentifier))
        status = GetTabAttribute(static_cast<ControlPartCode>(inIdentifier), inAttributeID, ioEvent);
    if (status != eventNotHandledErr)
        return status;
    return PxFocusableView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxTabbedView::GetViewAttribute(UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeValue: {
        // With no tab selected there is no element to name, so the question passes to the base
        // class.
        if (GetValue() == 0)
            return eventNotHandledErr;
        // The view's value is an element and not a number: with the second tab selected it is the
        // element with identifier 2, while that tab's own value is 1.
        const auto value = ElementFor(static_cast<UInt64>(GetValue()));
        PX_REQUIRE_AS(value != nullptr, "value != NULL", "CantCreateValueOfTabGroup", memFullErr);
        return AnswerObject(ioEvent, value.Get());
    }
    case kAXAttributeTabs: {
        const auto tabs = MakeMutableArray();
        PX_REQUIRE_AS(tabs != nullptr, "array", "CantCreateTabsArrayOfTabGroup", kybaseUnknownErr);
        for (UInt64 tab = 1; tab <= fNumTabs; ++tab) {
            const auto element = ElementFor(tab);
            PX_REQUIRE_AS(element != nullptr, "tab != NULL", "CantCreateTabElementOfTabGroup", memFullErr);
            AppendOrThrow(tabs, element);
        }
        // Unlike the children, this list leaves out the pane.
        return AnswerObject(ioEvent, tabs);
    }
    case kAXAttributeContents: {
        const auto contents = MakeMutableArray();
        PX_REQUIRE_AS(contents != nullptr, "array != NULL", "CantCreateContentsArrayOfTabGroup", kybaseUnknownErr);
        const auto pane = ElementFor(kPaneIdentifier);
        PX_REQUIRE_AS(pane != nullptr, "group != NULL", "CantCreateTabElement", memFullErr);
        AppendOrThrow(contents, pane);
        return AnswerObject(ioEvent, contents);
    }
    }
    return eventNotHandledErr;
}

OSStatus PxTabbedView::GetPaneAttribute(UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement: return AnswerWindowOfView(inAttributeID, ioEvent);
    case kAXAttributePosition: {
        PxPoint position {};
        // Only the origin needs converting to global coordinates; the size is answered as it is.
        PX_PROPAGATE(LocalToGlobalPoint(GetTabPaneRect().origin, &position));
        return AnswerValue(ioEvent, position);
    }
    case kAXAttributeSize: return AnswerValue(ioEvent, GetTabPaneRect().size);
    case kAXAttributeContents: {
        const auto contents = MakeMutableArray();
        PX_REQUIRE_AS(contents != nullptr, "array != NULL", "CantCreateContentsArrayOfGroup", kybaseUnknownErr);
        // Asking for the pane's children through the override keeps the contents and the children
        // the same list.
        PX_TRY_AS(GetAccessibleChildrenSelf(kPaneIdentifier, contents), "err == 0 ", "CantGetChildrenOfGroup");
        return AnswerObject(ioEvent, contents);
    }
    }
    return eventNotHandledErr;
}

OSStatus PxTabbedView::GetTabAttribute(ControlPartCode inTab, UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeValue: return AnswerValue(ioEvent, SInt32 { GetValue() == inTab ? 1 : 0 });
    // The entries count from zero and the tabs from one, so tab 1 reads entry 0. The index is not
    // checked here: the caller has to have passed the identifier through IsKnownIdentifier. A tab
    // counts as enabled only if the whole view is enabled and active as well.
    case kAXAttributeEnabled: return AnswerValue(ioEvent, IsEnabled() && IsActive() && fTabInfo[inTab - 1].hilite == 0);
    case kAXAttributeFocused: return AnswerValue(ioEvent, GetFocusPartSelf() == inTab);
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement: return AnswerWindowOfView(inAttributeID, ioEvent);
    case kAXAttributePosition:
    case kAXAttributeSize: {
        // The font has to be in place before the hit shape is computed, since the layout depends
        // on the widths of the names.
        const Measuring measuring(*this);
        Shape shape;
        PX_PROPAGATE(GetTabHitShape(inTab, measuring.font, shape));
        // Position and size come from the same shape that the hit test uses, so the reported frame
        // encloses the points that find this tab.
        const PxRect bounds = shape.Bounds();
        if (inAttributeID == kAXAttributeSize)
            return AnswerValue(ioEvent, bounds.size);
        PxPoint position {};
        PX_PROPAGATE(LocalToGlobalPoint(bounds.origin, &position));
        return AnswerValue(ioEvent, position);
    }
    }
    return eventNotHandledErr;
}

OSStatus PxTabbedView::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    const bool isTab =
        inIdentifier != kViewIdentifier && inIdentifier != kPaneIdentifier && IsKnownIdentifier(inIdentifier);
    if (!isTab || inAttributeID != kAXAttributeFocused)
        return PxFocusableView::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
    // Focus can be given to a tab but not taken away: a missing value and false are both refused
    // as illegal arguments.
    const auto focused = GetParam<bool>(inEvent, kEventParamAccessibleAttributeValue);
    if (!focused || !*focused)
        return kAXErrorIllegalArgument;
    // The focus is set through the window, with the tab's identifier serving as the focus part.
    return SetKeyboardFocus(GetWindowRef(), GetControlRef(), static_cast<ControlFocusPart>(inIdentifier));
}

OSStatus PxTabbedView::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    // One flag says that the attribute is answered here, the other that it can be set. They differ
    // for most of the list: a tab's size is ours and not settable, and its focus is both. Nothing
    // listed for the view or the pane is settable.
    bool ours = false;
    bool settable = false;
    if (inIdentifier == kViewIdentifier) {
        ours = IsOneOf(inAttributeID, { kAXAttributeTabs, kAXAttributeContents, kAXAttributeValue });
    } else if (inIdentifier == kPaneIdentifier) {
        ours = IsOneOf(inAttributeID,
            { kAXAttributeWindow, kAXAttributePosition, kAXAttributeSize, kAXAttributeTopLevelUIElement,
                kAXAttributeContents });
    } else if (IsKnownIdentifier(inIdentifier)) {
        settable = inAttributeID == kAXAttributeFocused;
        ours = settable
            || IsOneOf(inAttributeID,
                { kAXAttributeTitle, kAXAttributeValue, kAXAttributeEnabled, kAXAttributeWindow, kAXAttributePosition,
                    kAXAttributeSize, kAXAttributeTopLevelUIElement });
    }
    if (!ours)
        return PxFocusableView::IsNamedAccessibleAttributeSettableSelf(
            inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = settable;
    return noErr;
}

KyStringRef PxTabbedView::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier == kViewIdentifier)
        return KYSTR("AXTabGroup");
    if (inIdentifier == kPaneIdentifier)
        return KYSTR("AXGroup");
    return IsKnownIdentifier(inIdentifier) ? KYSTR("AXRadioButton") : KYSTR("AXUnknown");
}

KyStringRef PxTabbedView::CopyAccessibleTitleSelf(UInt64 inIdentifier)
{
    // This check also guards the index below, which would otherwise run past the entries or, for
    // the view's 0, before them.
    if (inIdentifier == kViewIdentifier || inIdentifier == kPaneIdentifier || !IsKnownIdentifier(inIdentifier))
        return nullptr;
    const KyStringRef name = fTabInfo[inIdentifier - 1].name;
    // The caller receives a copy of its own, so it can release the title without touching the
    // entry's name. A tab without a name has no title.
    return name != nullptr ? KyStringCreateCopy(nullptr, name) : nullptr;
}

OSStatus PxTabbedView::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    // For a tab this status is dropped, so the press is offered even when the base class reports
    // an error.
    const OSStatus status = PxFocusableView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
    if (inIdentifier == kViewIdentifier || inIdentifier == kPaneIdentifier || !IsKnownIdentifier(inIdentifier))
        return status;
    AppendOrThrow(ioNames, KYSTR("AXPress"));
    return noErr;
}

OSStatus PxTabbedView::CopyAccessibleActionDescriptionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription)
{
    const bool isTab =
        inIdentifier != kViewIdentifier && inIdentifier != kPaneIdentifier && IsKnownIdentifier(inIdentifier);
    // The press is the one action described here, and only for tabs; the description itself comes
    // from the system, by the action's name.
    if (!isTab || inActionID != kAXActionPress)
        return PxFocusableView::CopyAccessibleActionDescriptionSelf(inIdentifier, inName, inActionID, outDescription);
    *outDescription = _AXCopyActionDescription(inName);
    return *outDescription != nullptr ? noErr : eventNotHandledErr;
}

OSStatus PxTabbedView::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    const bool isTab =
        inIdentifier != kViewIdentifier && inIdentifier != kPaneIdentifier && IsKnownIdentifier(inIdentifier);
    if (!isTab || inActionID != kAXActionPress)
        return PxFocusableView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    // A direct request is only deferred, and the click happens when the request arrives again from
    // the queue. The client is thus not kept waiting while the click runs.
    if (!inQueued)
        return eventDeferAccessibilityEventErr;
    // The identifier is the part to click, with no modifiers. The part that was hit is not asked
    // for, so the action reports success either way.
    SimulateClick(static_cast<ControlPartCode>(inIdentifier), 0, nullptr);
    return noErr;
}

OSStatus PxTabbedView::SubviewAccessibilityEventHandler(EventHandlerCallRef, EventRef inEvent, void* inTabs)
{
    auto* const tabs = static_cast<PxTabbedView*>(inTabs);
    PX_REQUIRE_AS(tabs != nullptr, "tabs != NULL", nullptr, eventNotHandledErr);
    PX_CHECK_AS(
        GetEventClass(inEvent) == kEventClassAccessibility, "GetEventClass( inEvent ) == kEventClassAccessibility");
    PX_CHECK_AS(GetEventKind(inEvent) == kEventAccessibleGetNamedAttribute,
        "GetEventKind( inEvent ) == kEventAccessibleGetNamedAttribute");
    const auto name = GetParam<KyStringRef>(inEvent, kEventParamAccessibleAttributeName);
    PX_REQUIRE_AS(name.has_value(), "err == 0 ", "CantGetAttributeName", eventNotHandledErr);
    // Of all the attributes only the parent is replaced; the others are left to the subview's own
    // handling.
    if (GetAccessibilityAttributeID(*name) != kAXAttributeParent)
        return eventNotHandledErr;
    const auto target = GetParam<AXUIElementRef>(inEvent, kEventParamAccessibleObject);
    PX_REQUIRE_AS(target.has_value(), "err == 0 ", "CantGetTarget", eventNotHandledErr);
    // Only the subview as a whole, identifier 0, hangs under the pane. Elements inside it keep the
    // parents that it gives them.
    if (IdentifierOfElement(*target) != 0)
        return eventNotHandledErr;
    const auto parent = tabs->ElementFor(kPaneIdentifier);
    PX_REQUIRE_AS(parent != nullptr, "parent != NULL", "CantCreateParent", memFullErr);
    // This mirrors the pane's list of children. Without it a client walking down from the pane to
    // a subview would not get back to the pane by asking for the parent.
    return AnswerObject(inEvent, parent.Get());
}
