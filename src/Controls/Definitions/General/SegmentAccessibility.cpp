// The segmented view as accessibility clients see it: a group of buttons, radio buttons and check boxes, one for
// each segment, whose identifier is its index.

#include "Controls/Definitions/General/PxSegmentView.h"

#include "Accessibility/AccessibilityInternal.h"

#include <Platform/AXElement.h>
#include <Platform/KyArray.h>
#include <Plexa/Controls.h>

#include <algorithm>

namespace {

constexpr UInt64 kViewIdentifier = 0;

void AppendNames(KyMutableArrayRef ioNames, std::initializer_list<KyStringRef> inNames)
{
    for (const KyStringRef name : inNames)
        KyArrayAppendValue(ioNames, name);
}

bool IsOneOf(UInt32 inAttributeID, std::initializer_list<UInt32> inIDs)
{
    return std::ranges::find(inIDs, inAttributeID) != inIDs.end();
}

template<typename T>
OSStatus AnswerValue(EventRef ioEvent, const T& inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, inValue);
}

}

Ref<AXUIElementRef> PxSegmentView::ElementFor(UInt64 inIdentifier) const
{
    return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), inIdentifier));
}

OSStatus PxSegmentView::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    if (IsSegmentIdentifier(inIdentifier))
        return noErr;
    if (inIdentifier != kViewIdentifier)
        return PxFocusableView::GetAccessibleChildrenSelf(inIdentifier, ioChildren);
    for (UInt64 segment = 1; segment <= fSegmentCount; ++segment) {
        const auto child = ElementFor(segment);
        PX_REQUIRE_AS(child != nullptr, "child != NULL", "CantCreateChildForSegment", OSStatus { memFullErr });
        KyArrayAppendValue(ioChildren, child);
    }
    return PxFocusableView::GetAccessibleChildrenSelf(inIdentifier, ioChildren);
}

OSStatus PxSegmentView::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    if (!IsSegmentIdentifier(inIdentifier))
        return PxFocusableView::GetAccessibleParentSelf(inIdentifier, outParent);
    *outParent = ElementFor(kViewIdentifier).Leak();
    PX_REQUIRE_AS(*outParent != nullptr, "*outParent != NULL", "CantCreateParent", OSStatus { memFullErr });
    return noErr;
}

OSStatus PxSegmentView::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    if (IsSegmentIdentifier(inIdentifier)) {
        *outChild = nullptr;
        return noErr;
    }
    if (inIdentifier == kViewIdentifier) {
        PxPoint where {};
        PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &where));
        ControlPartCode part = kControlNoPart;
        if (IsHitByPointInternal(where, &part, true) && part != kControlNoPart) {
            *outChild = ElementFor(static_cast<UInt64>(part)).Leak();
            PX_REQUIRE_AS(*outChild != nullptr, "*outChild != NULL", "CantCreateChild", OSStatus { memFullErr });
            return noErr;
        }
    }
    return PxFocusableView::GetAccessibleChildAtPointSelf(inIdentifier, inGlobalPoint, outChild);
}

OSStatus PxSegmentView::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    if (IsSegmentIdentifier(inIdentifier)) {
        *outChild = nullptr;
        return noErr;
    }
    if (const ControlPartCode focus = GetFocusPartSelf(); inIdentifier == kViewIdentifier && focus > 0) {
        *outChild = ElementFor(static_cast<UInt64>(focus)).Leak();
        return noErr;
    }
    return PxFocusableView::GetAccessibleChildAtFocusSelf(inIdentifier, outChild);
}

KyStringRef PxSegmentView::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier == kViewIdentifier)
        return KYSTR("AXGroup");
    if (!IsSegmentIdentifier(inIdentifier))
        return nullptr;
    switch (GetSegmentBehavior(static_cast<UInt32>(inIdentifier))) {
    case kPxSegmentBehaviorMomentary: return KYSTR("AXButton");
    case kPxSegmentBehaviorRadio:
    case kPxSegmentBehaviorSticky: return KYSTR("AXRadioButton");
    case kPxSegmentBehaviorToggles: return KYSTR("AXCheckBox");
    }
    return nullptr;
}

KyStringRef PxSegmentView::CopyAccessibleTitleSelf(UInt64 inIdentifier)
{
    if (!IsSegmentIdentifier(inIdentifier))
        return nullptr;
    KyStringRef label = nullptr;
    CopySegmentLabel(static_cast<UInt32>(inIdentifier), &label);
    return label;
}

OSStatus PxSegmentView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    const OSStatus status = PxFocusableView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
    if (!IsSegmentIdentifier(inIdentifier))
        return status;
    AppendNames(ioNames,
        { KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"), KYSTR("AXSize"), KYSTR("AXEnabled"),
            KYSTR("AXFocused") });
    if (GetSegmentBehavior(static_cast<UInt32>(inIdentifier)) != kPxSegmentBehaviorMomentary)
        AppendNames(ioNames, { KYSTR("AXValue"), KYSTR("AXMinValue"), KYSTR("AXMaxValue") });
    return noErr;
}

OSStatus PxSegmentView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (IsSegmentIdentifier(inIdentifier)) {
        const OSStatus status = GetSegmentAttribute(static_cast<UInt32>(inIdentifier), inAttributeID, ioEvent);
        if (status != eventNotHandledErr)
            return status;
    }
    return PxFocusableView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxSegmentView::GetSegmentAttribute(UInt32 inIndex, UInt32 inAttributeID, EventRef ioEvent)
{
    const bool hasValue = GetSegmentBehavior(inIndex) != kPxSegmentBehaviorMomentary;
    switch (inAttributeID) {
    case kAXAttributeValue:
        return hasValue ? AnswerValue(ioEvent, GetSegmentValue(inIndex)) : OSStatus { eventNotHandledErr };
    case kAXAttributeMinValue: return hasValue ? AnswerValue(ioEvent, SInt32 { 0 }) : OSStatus { eventNotHandledErr };
    case kAXAttributeMaxValue: return hasValue ? AnswerValue(ioEvent, SInt32 { 1 }) : OSStatus { eventNotHandledErr };
    case kAXAttributeEnabled:
        if (!IsSegmentEnabled(inIndex))
            return AnswerValue(ioEvent, false);
        return PxFocusableView::GetNamedAccessibleAttributeSelf(
            kViewIdentifier, KYSTR("AXEnabled"), inAttributeID, ioEvent);
    case kAXAttributeFocused: return AnswerValue(ioEvent, GetFocusPartSelf() == static_cast<ControlPartCode>(inIndex));
    case kAXAttributeWindow:
        return PxFocusableView::GetNamedAccessibleAttributeSelf(
            kViewIdentifier, KYSTR("AXWindow"), inAttributeID, ioEvent);
    case kAXAttributeTopLevelUIElement:
        return PxFocusableView::GetNamedAccessibleAttributeSelf(
            kViewIdentifier, KYSTR("AXTopLevelUIElement"), inAttributeID, ioEvent);
    case kAXAttributePosition: {
        PxPoint position {};
        PX_PROPAGATE(LocalToGlobalPoint(CalcOneSegmentBounds(inIndex).origin, &position));
        return AnswerValue(ioEvent, position);
    }
    case kAXAttributeSize: return AnswerValue(ioEvent, CalcOneSegmentBounds(inIndex).size);
    }
    return eventNotHandledErr;
}

OSStatus PxSegmentView::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    if (!IsSegmentIdentifier(inIdentifier) || inAttributeID != kAXAttributeFocused)
        return PxFocusableView::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
    const auto focused = GetParam<bool>(inEvent, kEventParamAccessibleAttributeValue);
    if (!focused || !*focused)
        return kAXErrorIllegalArgument;
    return SetKeyboardFocus(GetWindowRef(), GetControlRef(), static_cast<ControlFocusPart>(inIdentifier));
}

OSStatus PxSegmentView::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    if (!IsSegmentIdentifier(inIdentifier))
        return PxFocusableView::IsNamedAccessibleAttributeSettableSelf(
            inIdentifier, inName, inAttributeID, outSettable);
    const bool hasValue = GetSegmentBehavior(static_cast<UInt32>(inIdentifier)) != kPxSegmentBehaviorMomentary;
    const bool ours = inAttributeID == kAXAttributeFocused || (hasValue && inAttributeID == kAXAttributeValue)
        || IsOneOf(inAttributeID,
            { kAXAttributeMinValue, kAXAttributeMaxValue, kAXAttributeEnabled, kAXAttributeWindow, kAXAttributePosition,
                kAXAttributeSize, kAXAttributeTopLevelUIElement });
    if (!ours)
        return PxFocusableView::IsNamedAccessibleAttributeSettableSelf(
            inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = inAttributeID == kAXAttributeFocused;
    return noErr;
}

OSStatus PxSegmentView::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    const OSStatus status = PxFocusableView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
    if (!IsSegmentIdentifier(inIdentifier))
        return status;
    KyArrayAppendValue(ioNames, KYSTR("AXPress"));
    return noErr;
}

OSStatus PxSegmentView::CopyAccessibleActionDescriptionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription)
{
    if (!IsSegmentIdentifier(inIdentifier) || inActionID != kAXActionPress)
        return PxFocusableView::CopyAccessibleActionDescriptionSelf(inIdentifier, inName, inActionID, outDescription);
    *outDescription = _AXCopyActionDescription(inName);
    return *outDescription != nullptr ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}

OSStatus PxSegmentView::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    if (!IsSegmentIdentifier(inIdentifier) || inActionID != kAXActionPress)
        return PxFocusableView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    if (!inQueued)
        return eventDeferAccessibilityEventErr;
    return SimulateClick(static_cast<ControlPartCode>(inIdentifier), 0, nullptr);
}
