// The base of the buttons and images that are one part, which a click or a typed space presses.
#pragma once

#include "Controls/Definitions/General/PxFocusableView.h"
#include "Controls/Definitions/StandardControl.h"

#include <Platform/KyString.h>

/// What the classes call the behaviour with which they take clicks in an inactive window.
constexpr UInt32 kBehaviorClickThrough = kControlInvertsUpDownMeaning;

// Builds a pressable control out of the kind and two parts fixed at construction: hits, accessible
// presses and focus all use fPart, while fFocusRingPart goes along to the focus code. A subclass
// must supply GetRole, which the accessibility answer calls, and may override the rest.
class PxPressableView : public PxFocusableView {
public:
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, fKind }; }
    // A point outside the bounds does not yield fPart; there are no smaller parts to tell apart.
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override { return PartIfInBounds(*this, inPoint, fPart); }
    ControlPartCode GetAccessiblePressActionPartSelf() override { return fPart; }

    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override
    {
        return SetFocusPartSimple(inDesired, inFocusEverything, false, fPart, fFocusRingPart, outActual);
    }
    bool AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef) override
    {
        return AcceptTextInputSimple(inChar, inModifiers);
    }
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override
    {
        // Identifier 0 stands for the view itself and gets the subclass's role; other identifiers
        // are left to PxObject.
        return inIdentifier == 0 ? GetRole() : PxObject::GetAccessibleRoleSelf(inIdentifier);
    }

protected:
    // Joins the three state flags so that a subclass can name them at once.
    static constexpr UInt32 kOnAnyState = kOnActivation | kOnHilite | kOnEnabling;

    PxPressableView(PxObjectRef inRef, OSType inKind, ControlPartCode inPart, ControlPartCode inFocusRingPart)
        : PxFocusableView(inRef)
        , fKind(inKind)
        , fPart(inPart)
        , fFocusRingPart(inFocusRingPart)
    {
        SetArchivingIgnored(false);
        SetAccessibilityFocusPart(inPart);
    }

    virtual KyStringRef GetRole() = 0;

    ControlPartCode PressablePart() const { return fPart; }
    // Any focused part counts, not fPart alone.
    bool HasFocus() { return GetFocusPartSelf() != kControlNoPart; }

private:
    const OSType fKind;
    const ControlPartCode fPart;
    const ControlPartCode fFocusRingPart;
};
