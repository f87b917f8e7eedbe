// What any view tells accessibility clients of itself. Parts, which have other identifiers than 0, are its class's
// affair.
#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Source/PxViewInternal.h"
#include "HelpTags/HelpContent.h"
#include "Support/KyValues.h"

#include <Platform/Memory.h>
#include <Plexa/WindowTransitions.h>
#include <Plexa/Windows.h>

namespace {

/// Null for a null object.
OSStatus CopyElement(const void* inObjectRef, AXUIElementRef* outElement)
{
    *outElement = nullptr;
    // The status is success here, so a caller has to look at the element as well; AnswerWindow
    // turns a null one into eventNotHandledErr.
    if (inObjectRef == nullptr)
        return noErr;
    *outElement = AXUIElementCreateWithPxObjectAndIdentifier(AsObjectRef(const_cast<void*>(inObjectRef)), 0);
    return *outElement != nullptr ? noErr : memFullErr;
}

template<typename T>
OSStatus AnswerValue(EventRef ioEvent, const T& inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, inValue);
}

/// The element of a containment override comes before the window's own.
OSStatus AnswerWindow(EventRef ioEvent, AXUIElementRef inOverride, WindowRef inWindow)
{
    // The override is borrowed, while CopyElement hands over a reference. Retaining the first lets
    // the Ref release either in the same way.
    Ref<AXUIElementRef> element = Retained(inOverride);
    if (element == nullptr)
        PX_PROPAGATE(CopyElement(inWindow, element.Out()));
    return element != nullptr ? AnswerValue(ioEvent, element) : eventNotHandledErr;
}

WindowClass ClassOfWindow(WindowRef inWindow)
{
    // Stays 0, which matches no case in AccessibleWindowOf, when there is no window.
    WindowClass windowClass = 0;
    if (inWindow != nullptr)
        GetWindowClass(inWindow, &windowClass);
    return windowClass;
}

/// Sheets and drawers count as parts of the window that they hang on, and a menu is no window at all.
WindowRef AccessibleWindowOf(WindowRef window)
{
    // The parent that is found is not looked at again: a sheet that hangs on a drawer gives the
    // drawer, not the drawer's own parent.
    switch (ClassOfWindow(window)) {
    case kSheetWindowClass:
        PX_VERIFY_AS(GetSheetWindowParent(window, &window), "GetSheetWindowParent( window, &window ) == 0 ");
        return window;
    case kDrawerWindowClass: return GetDrawerParent(window);
    case kMenuWindowClass: return nullptr;
    default: return window;
    }
}

/// The view's help text, its first or else its second: null when the view has none, memFullErr when memory runs short
/// for it.
OSStatus CopyHelpTextOf(const PxView& inView, Ref<KyStringRef>& outText)
{
    // CreateHelpText gives null both for no text and for a lack of memory. The watch has to be in
    // place before the first call, because it is what tells the two apart at the end.
    const MemoryShortageWatch shortage;
    HMHelpContentRec help {};
    // Other failures than a lack of memory count as having no help: the answer is success, with
    // outText left as it was.
    if (const OSStatus status = HMGetControlHelpContent(inView.GetControlRef(), &help); status != noErr)
        return status == memFullErr ? status : OSStatus(noErr);
    outText = Adopted(CreateHelpText(&help, kHMMinimumContentIndex));
    if (outText == nullptr)
        outText = Adopted(CreateHelpText(&help, kHMMaximumContentIndex));
    return outText == nullptr && shortage.Happened() ? OSStatus(memFullErr) : OSStatus(noErr);
}

// Gives the value's place in its range: with a minimum of 10, a maximum of 30 and a value of 15 it
// is (15 - 10) / 20 = 0.25. An empty or reversed range gives 0, which also avoids a division by
// zero.
OSStatus AnswerFraction(const PxView& inView, EventRef ioEvent)
{
    const auto minimum = static_cast<float>(inView.GetMinimum());
    // The subtraction is made in floating point, since the distance between two SInt32 values may
    // not fit in an SInt32.
    const float range = static_cast<float>(inView.GetMaximum()) - minimum;
    return AnswerAccessibleFloat(ioEvent, range > 0 ? (static_cast<float>(inView.GetValue()) - minimum) / range : 0.f);
}

/// As a fraction, the range runs from 0 to 1, whole numbers; the value between them is a floating-point one.
OSStatus AnswerRange(const PxView& inView, UInt32 inAttributeID, bool inAsFraction, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeMinValue: return AnswerValue(ioEvent, inAsFraction ? SInt32 { 0 } : inView.GetMinimum());
    case kAXAttributeMaxValue: return AnswerValue(ioEvent, inAsFraction ? SInt32 { 1 } : inView.GetMaximum());
    default: return inAsFraction ? AnswerFraction(inView, ioEvent) : AnswerValue(ioEvent, inView.GetValue());
    }
}

/// eventNotHandledErr for the attributes that not every view has.
OSStatus AnswerCommonAttribute(const PxView& inView, UInt32 inAttributeID, EventRef ioEvent)
{
    // Both stay null where the view has no override, and AnswerWindow then falls back to the
    // window.
    AXUIElementRef window = nullptr, topLevelElement = nullptr;
    inView.GetAccessibilityContainmentOverride(nullptr, nullptr, &window, &topLevelElement);
    switch (inAttributeID) {
    // These two differ for a view in a sheet: the window is the one that the sheet hangs on, the
    // top-level element is the sheet itself.
    case kAXAttributeWindow: return AnswerWindow(ioEvent, window, AccessibleWindowOf(inView.GetWindowRef()));
    case kAXAttributeTopLevelUIElement: return AnswerWindow(ioEvent, topLevelElement, inView.GetWindowRef());
    case kAXAttributePosition: {
        PxPoint position {};
        // The origin of the bounds is in the view's own coordinates, and clients are told global
        // ones.
        PX_PROPAGATE(inView.LocalToGlobalPoint(inView.GetBounds().origin, &position));
        return AnswerValue(ioEvent, position);
    }
    case kAXAttributeSize: return AnswerValue(ioEvent, inView.GetBounds().size);
    case kAXAttributeEnabled: return AnswerValue(ioEvent, inView.IsEnabled() && inView.IsActive());
    case kAXAttributeHelp: {
        Ref<KyStringRef> text;
        PX_PROPAGATE(CopyHelpTextOf(inView, text));
        // A view without help leaves the question to PxObject, by way of
        // GetNamedAccessibleAttributeSelf.
        return text != nullptr ? AnswerValue(ioEvent, text) : eventNotHandledErr;
    }
    default: return eventNotHandledErr;
    }
}

bool IsRangeAttribute(UInt32 inAttributeID)
{
    return inAttributeID == kAXAttributeValue || inAttributeID == kAXAttributeMinValue
        || inAttributeID == kAXAttributeMaxValue;
}

// A view with a containment override names its own place in the tree, so the view that holds it
// does not list it among its children. The extra children are looked at without this test.
bool IsAccessibleSubview(const PxView& inSubview)
{
    return inSubview.IsVisible() && !inSubview.HasAccessibilityContainmentOverride();
}

// Looks one level down: the result is the direct child whose subtree has the focus, not the
// focused view itself, and a client goes on by asking that child. Subviews come before the extra
// children, and the first match wins.
PxView* FindChildHoldingFocus(const PxView& inView)
{
    for (PxView* subview = inView.GetFirstSubview(); subview != nullptr; subview = subview->GetNextView()) {
        if (IsAccessibleSubview(*subview) && subview->SubtreeContainsKeyboardFocus(true))
            return subview;
    }
    for (PxObject* const object : inView.GetExtraAccessibleChildren()) {
        if (!PX_CHECK_AS(object != nullptr, "object != NULL"))
            continue;
        // An extra child may be an object that is no view; it cannot hold the focus in this sense
        // and is passed over.
        PxView* const child = dynamic_cast<PxView*>(object);
        if (child != nullptr && child->IsVisible() && child->SubtreeContainsKeyboardFocus(true))
            return child;
    }
    return nullptr;
}

// Makes the calling method return paramErr for a null argument. The name has to be a string
// literal, because it is joined to " != NULL" when compiled.
#define REQUIRE_ARGUMENT(argument, name) PX_REQUIRE_AS(argument != nullptr, name " != NULL", nullptr, paramErr)

}

// The number is sent as an object of the general type KyTypeRef, not as a bare float.
// AnswerFraction relies on this for values between 0 and 1.
OSStatus AnswerAccessibleFloat(EventRef ioEvent, float inValue)
{
    const auto number = MakeNumber(inValue);
    if (number == nullptr)
        return kybaseUnknownErr;
    return PX_VERIFY_AS(AnswerValue<KyTypeRef>(ioEvent, number.Get()), "err == 0 ");
}

OSStatus PxView::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    REQUIRE_ARGUMENT(ioChildren, "inChildArray");
    if (inIdentifier != 0)
        return eventNotHandledErr;

    // A child that memory cannot add throws std::bad_alloc, and the request answers the failure: a client takes a list
    // short of a child for the whole.
    OSStatus status = noErr;
    // The first failure ends the walk. A subview that is not accessible is skipped without harm,
    // as the status is then not assigned and stays noErr.
    for (const PxView* subview = fFirstSubPane; subview != nullptr && status == noErr; subview = subview->fNextPane) {
        if (Ref<AXUIElementRef> element;
            IsAccessibleSubview(*subview) && (status = CopyElement(subview->GetControlRef(), element.Out())) == noErr)
            AppendOrThrow(ioChildren, element);
    }
    // The extra children follow the subviews, and are asked for only when no subview failed.
    return status != noErr ? status : AddExtraAccessibleChildren(ioChildren, true);
}

// Tries the override, then the parent view, then the window. Whichever is found, the caller gets a
// reference of its own to release. A view with neither parent nor window answers success with a
// null parent.
OSStatus PxView::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    REQUIRE_ARGUMENT(outParent, "outParentObject");
    if (inIdentifier != 0)
        return eventNotHandledErr;

    AXUIElementRef parent = nullptr;
    GetAccessibilityContainmentOverride(&parent, nullptr, nullptr, nullptr);
    if (parent != nullptr) {
        *outParent = Retained(parent).Leak();
        return noErr;
    }
    return fParentPane != nullptr ? CopyElement(fParentPane->GetControlRef(), outParent)
                                  : CopyElement(GetWindowRef(), outParent);
}

OSStatus PxView::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    REQUIRE_ARGUMENT(outChild, "outChildObject");
    if (inIdentifier != 0)
        return eventNotHandledErr;
    // The hit test works in the view's own coordinates, so the point has to be converted first; a
    // failed conversion ends the request.
    PxPoint where {};
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &where));
    return CopyElement(RefOfView(FindSubPaneHitCore(where, true)), outChild);
}

OSStatus PxView::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    REQUIRE_ARGUMENT(outChild, "outChildObject");
    return inIdentifier == 0 ? CopyElement(RefOfView(FindChildHoldingFocus(*this)), outChild) : eventNotHandledErr;
}

// Offers each name under a condition on the view's state, so that a client is not led to ask for
// what the view lacks. A new attribute needs its place here as well as in the methods that answer
// it and tell whether it can be set.
OSStatus PxView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    REQUIRE_ARGUMENT(ioNames, "inNamesArray");
    // The superclass adds its names before the identifier is looked at, so the array may have
    // grown even when the result for a part is eventNotHandledErr.
    PX_PROPAGATE(PxObject::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    if (inIdentifier != 0)
        return eventNotHandledErr;

    const WholeNames names(ioNames);
    const auto offerIf = [&](bool inPresent, std::initializer_list<KyStringRef> inNames) {
        for (const KyStringRef name : inNames)
            names.OfferIf(inPresent, name);
    };
    const WindowRef window = GetWindowRef();
    // A view in a menu, or in no window, offers neither of these names.
    offerIf(window != nullptr && ClassOfWindow(window) != kMenuWindowClass,
        { KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement") });
    offerIf(true, { KYSTR("AXPosition"), KYSTR("AXSize"), KYSTR("AXEnabled") });
    // The three go together under one bit, the same that GetNamedAccessibleAttributeSelf tests
    // before it answers them.
    offerIf((fAccessibilityAttributeBits & kAAValueMinMax) != 0,
        { KYSTR("AXValue"), KYSTR("AXMinValue"), KYSTR("AXMaxValue") });
    offerIf(fAccessibilityFocusPart != kControlNoPart, { KYSTR("AXFocused") });
    // The text is made only to learn whether there is one. A lack of memory fails the whole
    // request, so that the name is not silently left out.
    Ref<KyStringRef> help;
    PX_PROPAGATE(CopyHelpTextOf(*this, help));
    offerIf(help != nullptr, { KYSTR("AXHelp") });
    // Comes after the last offer, so that it covers all the names.
    names.ThrowIfShort();
    return noErr;
}

// Range and focus are tried first, then the attributes common to views, and PxObject last.
// Questions about parts go straight to PxObject.
OSStatus PxView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    REQUIRE_ARGUMENT(inName, "inAttributeName");
    REQUIRE_ARGUMENT(ioEvent, "inEvent");
    if (inIdentifier == 0) {
        if (IsRangeAttribute(inAttributeID) && (fAccessibilityAttributeBits & kAAValueMinMax) != 0)
            return AnswerRange(
                *this, inAttributeID, (fAccessibilityAttributeBits & kAAValueMinMaxIsZeroToOne) != 0, ioEvent);
        // Focus on whichever part counts as focused here, whereas setting the attribute aims at
        // fAccessibilityFocusPart alone.
        if (inAttributeID == kAXAttributeFocused && fAccessibilityFocusPart != kControlNoPart)
            return AnswerValue(ioEvent, GetFocusPart() != kControlNoPart);
        // Only eventNotHandledErr passes the question on. A real failure is returned, so that
        // PxObject does not cover it with an answer of its own.
        if (const OSStatus status = AnswerCommonAttribute(*this, inAttributeID, ioEvent); status != eventNotHandledErr)
            return status;
    }
    return PxObject::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxView::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    REQUIRE_ARGUMENT(inName, "inAttributeName");
    REQUIRE_ARGUMENT(inEvent, "inEvent");
    if (inIdentifier != 0 || inAttributeID != kAXAttributeFocused || fAccessibilityFocusPart == kControlNoPart)
        return PxObject::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);

    // A client can give the focus, but not take it away.
    if (!GetParamOrZero<bool>(inEvent, kEventParamAccessibleAttributeValue))
        return kAXErrorIllegalArgument;
    // With the focus already on that part there is nothing to change, and SetKeyboardFocus is not
    // called.
    if (GetFocusPart() == fAccessibilityFocusPart)
        return noErr;
    return SetKeyboardFocus(GetWindowRef(), GetControlRef(), fAccessibilityFocusPart);
}

OSStatus PxView::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    REQUIRE_ARGUMENT(inName, "inAttributeName");
    REQUIRE_ARGUMENT(outSettable, "outSettable");
    // The switch has no default, so for the range attributes this first value stands. The
    // attributes named below are ours whatever the bits say, except the focus, which needs a part
    // to put it on.
    bool isOurs = IsRangeAttribute(inAttributeID) && (fAccessibilityAttributeBits & kAAValueMinMax) != 0;
    switch (inAttributeID) {
    case kAXAttributeHelp:
    case kAXAttributeEnabled:
    case kAXAttributeWindow:
    case kAXAttributePosition:
    case kAXAttributeSize:
    case kAXAttributeTopLevelUIElement: isOurs = true; break;
    case kAXAttributeFocused: isOurs = fAccessibilityFocusPart != kControlNoPart; break;
    }
    // Past this test the attribute is one that the view answers itself, and of those only the
    // focus can be set.
    if (inIdentifier != 0 || !isOurs)
        return PxObject::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = inAttributeID == kAXAttributeFocused;
    return noErr;
}

KyStringRef PxView::CopyAccessibleTitleSelf(UInt64 inIdentifier)
{
    // Leak hands the reference to the caller, who has to release the title. Null stands both for a
    // part and for a view whose bits do not offer a title.
    return inIdentifier == 0 && (fAccessibilityAttributeBits & kAATitle) != 0 ? CopyTitle().Leak() : nullptr;
}

OSStatus PxView::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    REQUIRE_ARGUMENT(ioNames, "inNamesArray");
    PxObject::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
    if (inIdentifier != 0)
        return eventNotHandledErr;
    // The same bit guards PerformAccessibleActionSelf, so the press is offered just where it is
    // carried out.
    if ((fAccessibilityActionBits & kAAPress) != 0)
        KyArrayAppendValue(ioNames, KYSTR("AXPress"));
    return noErr;
}

OSStatus PxView::CopyAccessibleActionDescriptionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription)
{
    REQUIRE_ARGUMENT(inName, "inActionName");
    REQUIRE_ARGUMENT(outDescription, "outDesc");
    return PxObject::CopyAccessibleActionDescriptionSelf(inIdentifier, inName, inActionID, outDescription);
}

OSStatus PxView::PerformAccessibleActionSelf(UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    REQUIRE_ARGUMENT(inName, "inActionName");
    if (inIdentifier != 0 || inActionID != kAXActionPress || (fAccessibilityActionBits & kAAPress) == 0)
        return PxObject::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    // A press that has not been queued is put off by this status, and the click is made only when
    // the request comes with inQueued set.
    if (!inQueued)
        return eventDeferAccessibilityEventErr;
    SimulateClick(GetAccessiblePressActionPartSelf(), 0, nullptr);
    return noErr;
}
