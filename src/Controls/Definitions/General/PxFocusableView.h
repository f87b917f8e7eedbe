// The base of the views that take the keyboard focus on one part at a time and draw a ring around it.
#pragma once

#include "Controls/Source/PxViewInternal.h"

class PxFocusableView : public PxView {
public:
    explicit PxFocusableView(PxObjectRef inRef);

protected:
    /// For SetFocusPartSelf. The shape of the last part has to take in the ring while the view has the focus.
    bool SetFocusPartSimple(ControlFocusPart inDesiredFocus, bool inFocusEverything, bool inAlwaysFocuses,
        ControlPartCode inFocusablePart, ControlPartCode inPartForRegionGeneration, ControlPartCode* outActualFocus);

    /// For AcceptTextInputSelf: a space presses the focused part.
    bool AcceptTextInputSimple(UniChar inChar, UInt32 inModifiers);

private:
    /// Moves the ring, gathering in ioDirty the area that it leaves or comes to.
    void MoveFocusRing(ControlPartCode inNewFocus, ControlPartCode inRingPart, RgnHandle ioDirty);
};
