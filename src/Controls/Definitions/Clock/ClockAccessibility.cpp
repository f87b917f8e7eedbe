// The clock as accessibility clients see it: a date or time field, with a text field for each of its fields and,
// when it can be edited, an incrementor of two buttons. An entry that memory cannot add to a list throws
// std::bad_alloc, and the request answers the failure: a client takes a list short of an entry for the truth.

#include "Controls/Definitions/Clock/PxClockView.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Support/Ref.h"

#include <Platform/AXElement.h>
#include <Plexa/Controls.h>

namespace {

// Answers accessibility requests about one view as though it were a small tree: the clock at the
// root, its fields and an incrementor below it, and two buttons below the incrementor. The
// identifier alone tells these elements apart; the handlers branch on it and fall back on PxView.
// The tree itself is not stored: IsEditable, HasField and fSelPart are consulted at each request,
// so the handlers that list, describe and change an element have to agree on them. Setting a
// field's value and pressing a button both end in MyToggleDate, which edits whatever part fSelPart
// selects, not the part named in the request.
constexpr UInt64 kClockElement = 0;
constexpr UInt64 kIncrementButton = kControlPartClockUpButton;
constexpr UInt64 kDecrementButton = kControlPartClockDownButton;
// Has to differ from the part codes of the fields and the buttons. Elements are told apart by
// value, and GetAccessibleRoleSelf tests those codes first, so a clash would make the incrementor
// a text field or a button.
constexpr UInt64 kIncrementor = 15;
// FieldNames is read with the same index as this array, so the two must keep one order. It is also
// the order in which the fields are listed as children of the clock.
constexpr UInt64 kFieldIdentifiers[] = { kControlClockHourDayPart, kControlClockMinuteMonthPart,
    kControlClockSecondYearPart, kControlClockAMPMPart };

/// The attribute ids for the fields, by field, as the time types and the date types name them.
constexpr struct {
    UInt64 field;
    UInt32 timeAttribute;
    UInt32 dateAttribute;
    const char* label;
} kFieldAttributes[] = {
    { kControlClockHourDayPart, kAXAttributeHourField, kAXAttributeDayField, "CantCreateHourDayOfClock" },
    { kControlClockMinuteMonthPart, kAXAttributeMinuteField, kAXAttributeMonthField, "CantCreateMinuteMonthOfClock" },
    { kControlClockSecondYearPart, kAXAttributeSecondField, kAXAttributeYearField, "CantCreateSecondYearOfClock" },
    { kControlClockAMPMPart, kAXAttributeAMPMField, kAXAttributeAMPMField, "CantCreateAMPMOfClock" },
};

// Gives one name for each entry of kFieldIdentifiers, in the same order. The fourth name is the
// same for dates and times; the caller drops the names whose field fails HasField.
std::array<KyStringRef, 4> FieldNames(bool inIsDate)
{
    if (inIsDate)
        return { KYSTR("AXDayField"), KYSTR("AXMonthField"), KYSTR("AXYearField"), KYSTR("AXAMPMField") };
    return { KYSTR("AXHourField"), KYSTR("AXMinuteField"), KYSTR("AXSecondField"), KYSTR("AXAMPMField") };
}

/// What every part of the clock answers, but for the clock itself.
std::array<KyStringRef, 5> PartNames()
{
    return { KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"), KYSTR("AXSize"),
        KYSTR("AXEnabled") };
}

bool IsButton(UInt64 inIdentifier)
{
    return inIdentifier == kIncrementButton || inIdentifier == kDecrementButton;
}

bool IsOneOf(UInt32 inID, std::initializer_list<UInt32> inIDs)
{
    return std::ranges::find(inIDs, inID) != inIDs.end();
}

bool IsCommonPartAttribute(UInt32 inID)
{
    return IsOneOf(inID,
        { kAXAttributeEnabled, kAXAttributeWindow, kAXAttributePosition, kAXAttributeSize,
            kAXAttributeTopLevelUIElement });
}

void AppendAll(KyMutableArrayRef ioNames, std::span<const KyStringRef> inNames)
{
    for (const KyStringRef name : inNames)
        AppendOrThrow(ioNames, name);
}

}

bool PxClockView::IsFieldIdentifier(UInt64 inIdentifier) const
{
    // A range test, so it holds only while the codes from the hour or day part up to the AM/PM
    // part belong to fields and to nothing else.
    return inIdentifier >= kControlClockHourDayPart && inIdentifier <= kControlClockAMPMPart;
}

/// Whether the field exists: only an editable clock has fields, and only those that its type can select.
bool PxClockView::HasField(UInt64 inIdentifier) const
{
    // The order of the tests matters: IsFieldIdentifier comes before the mapping, so that an
    // identifier such as the incrementor's is never turned into a part index and a bit of the set.
    return IsEditable() && IsFieldIdentifier(inIdentifier)
        && (GetClockSelectablePartSet() & PartBit(MapControlPartCodeToPartIndex(ControlPartCode(inIdentifier)))) != 0;
}

// Answers a request whose value is another element of this view. The new element is held by
// Adopted, which gives up the reference on return; an element that cannot be created answers
// memFullErr and leaves the parameter unset.
OSStatus PxClockView::AnswerElement(EventRef ioEvent, UInt64 inIdentifier, const char* inLabel)
{
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), inIdentifier));
    PX_REQUIRE_AS(element != nullptr, "value != NULL", inLabel, memFullErr);
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(element.Get()));
}

// Takes a rectangle in the view's local coordinates. A size is answered as it is, and any other
// attribute is taken for the position, so callers pass no attribute but these two. For an arrow at
// (100, 2) sized 13 by 11, the size is 13 by 11, while the position is (100, 2) converted to
// global coordinates.
OSStatus PxClockView::AnswerRect(EventRef ioEvent, UInt32 inAttributeID, const PxRect& inRect)
{
    if (inAttributeID == kAXAttributeSize)
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, inRect.size);
    PxPoint global {};
    PX_PROPAGATE(LocalToGlobalPoint(inRect.origin, &global));
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, global);
}

KyStringRef PxClockView::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier == kClockElement) {
        // Tested before the type, so a display-only clock is static text whether it shows a date
        // or a time. An editable clock that is neither gets a null role.
        if (IsDisplayOnly())
            return KYSTR("AXStaticText");
        return IsTime() ? KYSTR("AXTimeField") : IsDate() ? KYSTR("AXDateField") : nullptr;
    }
    if (IsFieldIdentifier(inIdentifier))
        return KYSTR("AXTextField");
    if (IsButton(inIdentifier))
        return KYSTR("AXButton");
    if (inIdentifier == kIncrementor)
        return KYSTR("AXIncrementor");
    return PxView::GetAccessibleRoleSelf(inIdentifier);
}

// Goes down one level at a time: the clock lists the incrementor and its fields, and the
// incrementor lists the buttons. An editable clock whose type selects just hour and minute gives
// the incrementor, the hour and the minute, in that order. A display-only clock leaves the answer
// to PxView.
OSStatus PxClockView::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    const auto add = [&](UInt64 inChild, const char* inLabel) {
        const auto child = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), inChild));
        // Gives false when the element cannot be created, which the callers turn into memFullErr.
        // Children appended before that stay in ioChildren, so the list counts only when the
        // status is noErr.
        PX_REQUIRE_AS(child != nullptr, "child != NULL", inLabel, false);
        AppendOrThrow(ioChildren, child.Get());
        return true;
    };
    if (inIdentifier == kClockElement && IsEditable()) {
        if (!add(kIncrementor, "CantCreateChildOfClock"))
            return memFullErr;
        for (const UInt64 field : kFieldIdentifiers) {
            if (HasField(field) && !add(field, "CantCreateChildOfClock"))
                return memFullErr;
        }
        return noErr;
    }
    if (inIdentifier == kIncrementor) {
        for (const UInt64 button : { kIncrementButton, kDecrementButton }) {
            if (!add(button, "CantCreateChildOfIncrementor"))
                return memFullErr;
        }
        return noErr;
    }
    return PxView::GetAccessibleChildrenSelf(inIdentifier, ioChildren);
}

// The reverse of GetAccessibleChildrenSelf, and the two must change together: fields and
// incrementor lead to the clock, buttons to the incrementor. The caller receives the reference
// made by the create call and has to release it.
OSStatus PxClockView::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    UInt64 parent = 0;
    if (IsFieldIdentifier(inIdentifier) || inIdentifier == kIncrementor)
        parent = kClockElement;
    else if (IsButton(inIdentifier))
        parent = kIncrementor;
    else
        return PxView::GetAccessibleParentSelf(inIdentifier, outParent);
    *outParent = AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), parent);
    return *outParent != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
}

OSStatus PxClockView::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    // An element answers with its direct child, not with the deepest one. Over the up arrow the
    // clock answers the incrementor, and the incrementor, asked about the same point, answers the
    // up button.
    const bool asClock = inIdentifier == kClockElement && IsEditable();
    if (!asClock && inIdentifier != kIncrementor)
        return PxView::GetAccessibleChildAtPointSelf(inIdentifier, inGlobalPoint, outChild);
    PxPoint local {};
    // The hit test below works in local coordinates, while the client's point is global.
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &local));
    ControlPartCode part = kControlNoPart;
    IsHitByPointSelfGuts(local, &part);
    UInt64 child = 0;
    // A field counts only when the clock itself is asked. An incrementor asked about a point over
    // a field finds no child, because the field is not below it.
    if (asClock && IsFieldIdentifier(UInt64(part)))
        child = UInt64(part);
    else if (IsButton(UInt64(part)))
        child = asClock ? kIncrementor : UInt64(part);
    *outChild = nullptr;
    // Hitting nothing is a valid answer: noErr with a null child. Only an element that cannot be
    // created is an error.
    if (child == 0)
        return noErr;
    *outChild = AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), child);
    return *outChild != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
}

OSStatus PxClockView::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    if (inIdentifier != kClockElement || !IsEditable())
        return PxView::GetAccessibleChildAtFocusSelf(inIdentifier, outChild);
    *outChild = nullptr;
    // The focused child is derived from fSelPart, the part that typing and the arrows act on. With
    // no part selected, the clock answers noErr and a null child.
    const ControlPartCode selected = MapPartIndexToControlPartCode(fSelPart);
    if (selected == kControlNoPart)
        return noErr;
    *outChild = AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), UInt64(selected));
    return *outChild != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
}

OSStatus PxClockView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    // The inherited names come first and the status of the call is dropped; the branches below
    // decide the result, down to eventNotHandledErr for an identifier that is none of the clock's.
    PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
    if (inIdentifier == kClockElement) {
        AppendOrThrow(ioNames, KYSTR("AXValue"));
        // A display-only clock has a value but neither fields nor incrementor, so it must not name
        // them.
        if (!IsEditable())
            return noErr;
        AppendOrThrow(ioNames, KYSTR("AXIncrementor"));
        const auto names = FieldNames(IsDate());
        // One index reads both arrays. On a date clock, index 1 pairs the minute or month part
        // with AXMonthField; on a time clock it pairs the same part with AXMinuteField.
        for (size_t field = 0; field < std::size(kFieldIdentifiers); ++field) {
            if (HasField(kFieldIdentifiers[field]))
                AppendOrThrow(ioNames, names[field]);
        }
        return noErr;
    }
    if (inIdentifier == kIncrementor || IsButton(inIdentifier) || IsFieldIdentifier(inIdentifier)) {
        AppendAll(ioNames, PartNames());
        if (inIdentifier == kIncrementor)
            AppendAll(ioNames, std::array { KYSTR("AXIncrementButton"), KYSTR("AXDecrementButton") });
        if (IsFieldIdentifier(inIdentifier))
            AppendAll(ioNames, std::array { KYSTR("AXFocused"), KYSTR("AXValue") });
        return noErr;
    }
    return eventNotHandledErr;
}

// Works through the clock, then the incrementor and its buttons, then the fields. A part that
// lacks an answer of its own either asks PxView under its own identifier or borrows the clock's
// answer through base(kClockElement).
OSStatus PxClockView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    const auto base = [&](UInt64 inAs) {
        return PxView::GetNamedAccessibleAttributeSelf(inAs, inName, inAttributeID, ioEvent);
    };
    if (inIdentifier == kClockElement) {
        if (inAttributeID == kAXAttributeValue) {
            const auto text = Adopted(CopyClockTimeString());
            if (text == nullptr)
                return memFullErr;
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(text.Get()));
        }
        if (IsEditable() && inAttributeID == kAXAttributeIncrementor)
            return AnswerElement(ioEvent, kIncrementor, "CantCreateIncrementorOfClock");
        // Ids of both families are accepted, since one part serves both: asked for the hour field,
        // a date clock answers its day field, provided that HasField finds it.
        // IsNamedAccessibleAttributeSettableSelf, by contrast, matches just the family of the
        // clock's own type.
        for (const auto& field : kFieldAttributes) {
            const UInt32 wanted = IsDate() ? field.dateAttribute : field.timeAttribute;
            const UInt32 other = IsDate() ? field.timeAttribute : field.dateAttribute;
            if ((inAttributeID == wanted || inAttributeID == other) && HasField(field.field))
                return AnswerElement(ioEvent, field.field, field.label);
        }
        return base(inIdentifier);
    }

    const bool isIncrementor = inIdentifier == kIncrementor;
    if (IsEditable() && (isIncrementor || IsButton(inIdentifier))) {
        if (inAttributeID == kAXAttributeSize || inAttributeID == kAXAttributePosition) {
            // The incrementor covers the area of both arrows, a button the area of its own arrow.
            // If the rectangle cannot be had, the request fails rather than answer the empty one.
            PxRect area {};
            const bool found =
                isIncrementor ? GetArrowsRect(&area) : GetArrowRect(ControlPartCode(inIdentifier), &area);
            return found ? AnswerRect(ioEvent, inAttributeID, area) : OSStatus { memFullErr };
        }
        // A part lies in the same window as its clock, so the question is put again for the
        // clock's identifier.
        if (inAttributeID == kAXAttributeWindow || inAttributeID == kAXAttributeTopLevelUIElement)
            return base(kClockElement);
        if (inAttributeID == kAXAttributeEnabled) {
            // Without a selected part the arrows have nothing to change, so they read as disabled
            // even in an enabled clock. PerformAccessibleActionSelf refuses to step under the same
            // condition.
            if (fSelPart == kNoPartIndex)
                return SetParam(ioEvent, kEventParamAccessibleAttributeValue, Boolean { false });
            return base(kClockElement);
        }
        if (isIncrementor && inAttributeID == kAXAttributeIncrementButton)
            return AnswerElement(ioEvent, kIncrementButton, "CantCreateIncDecButtonOfIncrementor");
        if (isIncrementor && inAttributeID == kAXAttributeDecrementButton)
            return AnswerElement(ioEvent, kDecrementButton, "CantCreateIncDecButtonOfIncrementor");
        return base(inIdentifier);
    }

    if (HasField(inIdentifier)) {
        const auto part = ControlPartCode(inIdentifier);
        // Attributes without a case leave the switch and reach the PxView call at the end, under
        // the field's own identifier.
        switch (inAttributeID) {
        case kAXAttributeValue: {
            const auto text = Adopted(CopyClockPartString(part));
            if (text == nullptr)
                return memFullErr;
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(text.Get()));
        }
        case kAXAttributeEnabled:
        case kAXAttributeWindow:
        case kAXAttributeTopLevelUIElement: return base(kClockElement);
        case kAXAttributeFocused:
            // Asks for the focus part rather than fSelPart, so this depends on what
            // GetFocusPartSelf reports and not directly on the selection.
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, Boolean { GetFocusPartSelf() == part });
        case kAXAttributePosition:
        case kAXAttributeSize: {
            PxRect area {};
            return GetTextPartRect(part, &area) ? AnswerRect(ioEvent, inAttributeID, area) : OSStatus { memFullErr };
        }
        }
    }
    return base(inIdentifier);
}

OSStatus PxClockView::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    // Writes the answer and gives noErr, which lets each branch finish in one return. Attributes
    // that no branch claims reach PxView, which then has to fill outSettable.
    const auto answer = [&](bool inSettable) {
        *outSettable = inSettable;
        return noErr;
    };
    if (inIdentifier == kClockElement) {
        if (inAttributeID == kAXAttributeValue)
            return answer(false);
        if (IsEditable() && inAttributeID == kAXAttributeIncrementor)
            return answer(false);
        for (const auto& field : kFieldAttributes) {
            if (inAttributeID == (IsDate() ? field.dateAttribute : field.timeAttribute) && HasField(field.field))
                return answer(false);
        }
    } else if (inIdentifier == kIncrementor || IsButton(inIdentifier)) {
        const bool buttonAttribute = inIdentifier == kIncrementor
            && (inAttributeID == kAXAttributeIncrementButton || inAttributeID == kAXAttributeDecrementButton);
        if (IsCommonPartAttribute(inAttributeID) || buttonAttribute)
            return answer(false);
    } else if (HasField(inIdentifier)) {
        // The value of a field can be set only while the field is selected, because typing goes to
        // the selected part. SetNamedAccessibleAttributeSelf makes the same test, and the two must
        // stay alike.
        if (inAttributeID == kAXAttributeValue)
            return answer(MapPartIndexToControlPartCode(fSelPart) == ControlPartCode(inIdentifier));
        if (inAttributeID == kAXAttributeFocused)
            return answer(true);
        if (IsCommonPartAttribute(inAttributeID))
            return answer(false);
    }
    return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
}

OSStatus PxClockView::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    const bool selected = MapPartIndexToControlPartCode(fSelPart) == ControlPartCode(inIdentifier);
    // SetFieldValue ignores the identifier and types into the part of fSelPart; without the test
    // for selected, a value meant for the minutes could land in the hours.
    if (HasField(inIdentifier) && inAttributeID == kAXAttributeValue && selected)
        return SetFieldValue(inIdentifier, inEvent);
    if (IsFieldIdentifier(inIdentifier) && inAttributeID == kAXAttributeFocused) {
        Boolean focused = false;
        // Focus can be given but not taken away: false is refused just like a value that cannot be
        // read as a Boolean.
        if (ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeBoolean, focused) != noErr || !focused)
            return kAXErrorIllegalArgument;
        return SetKeyboardFocus(GetWindowRef(), GetControlRef(), ControlPartCode(inIdentifier));
    }
    return PxView::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
}

/// Types the characters of the value into the selected field, one at a time.
OSStatus PxClockView::SetFieldValue(UInt64, EventRef inEvent)
{
    KyTypeRef value = nullptr;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, value));
    // The type is checked before the cast below, since a client may send any kind of object as the
    // value.
    PX_REQUIRE(
        value != nullptr && KyGetTypeID(value) == KyStringGetTypeID(), "CantGetValueAsString", kAXErrorIllegalArgument);
    const PxClockViewIntl0Prep intl;
    if (intl.fIntlRes == nullptr)
        return memFullErr;
    const auto text = static_cast<KyStringRef>(value);
    bool accepted = false;
    // The |= evaluates the call for every character, where || would stop typing after the first
    // one accepted. One accepted character is enough for success: if "7x" has its 7 taken and its
    // x refused, the x beeps and the answer is still noErr. An empty string types nothing and ends
    // in kAXErrorCannotComplete.
    for (KyIndex index = 0; index < KyStringGetLength(text); ++index)
        accepted |= MyToggleDate(intl.Formats(), 0, KyStringGetCharacterAtIndex(text, index)) == toggleOK;
    if (!accepted)
        return kAXErrorCannotComplete;
    InvalidateForAccessibility();
    return noErr;
}

void PxClockView::InvalidateForAccessibility()
{
    if (IsCompositingEnabled())
        Invalidate();
    else
        InvalidateWhole();
}

OSStatus PxClockView::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PxView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
    if (IsButton(inIdentifier))
        AppendOrThrow(ioNames, KYSTR("AXPress"));
    // The four kinds of element are known even when they have no action of their own, so a field
    // answers noErr with just the inherited names.
    const bool known = inIdentifier == kClockElement || IsFieldIdentifier(inIdentifier) || IsButton(inIdentifier)
        || inIdentifier == kIncrementor;
    return known ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}

OSStatus PxClockView::CopyAccessibleActionDescriptionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription)
{
    if (IsButton(inIdentifier) && inActionID == kAXActionPress) {
        *outDescription = _AXCopyActionDescription(KYSTR("AXPress"));
        // A description that cannot be had is not an error yet: PxView gets the chance to supply
        // one. The caller owns the string copied here.
        if (*outDescription != nullptr)
            return noErr;
    }
    return PxView::CopyAccessibleActionDescriptionSelf(inIdentifier, inName, inActionID, outDescription);
}

OSStatus PxClockView::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    // Besides foreign elements and actions, this passes on a press made while no part is selected,
    // when there is nothing to step.
    if (!IsButton(inIdentifier) || inActionID != kAXActionPress || fSelPart == kNoPartIndex)
        return PxView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    ControlPartCode clicked = kControlNoPart;
    if (SimulateClick(ControlPartCode(inIdentifier), 0, &clicked) != noErr)
        return PxView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    const PxClockViewIntl0Prep intl;
    if (intl.fIntlRes == nullptr)
        return memFullErr;
    // A step of 1 or -1 with no character, applied to the selected part. The result is not
    // examined: a refused step has already beeped in MyToggleDate, and the press still answers
    // noErr.
    MyToggleDate(intl.Formats(), inIdentifier == kIncrementButton ? 1 : -1, 0);
    InvalidateForAccessibility();
    return noErr;
}
