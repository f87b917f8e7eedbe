// The rules by which a view with one focusable part gains and loses the focus.

#include "Controls/Definitions/General/PxFocusableView.h"

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Plexa/WindowPainting.h>

// Decides whether a view's single part takes or gives up the focus, and updates the view to match.
// SetFocusPartSimple works out the new part and calls MoveFocusRing only when it differs from the
// current one. AcceptTextInputSimple relies on the same focus part to turn a space into a click.
PxFocusableView::PxFocusableView(PxObjectRef inRef)
    : PxView(inRef)
{
    ActivateInterface(Interface::kKeyboardFocus);
}

bool PxFocusableView::SetFocusPartSimple(ControlFocusPart inDesiredFocus, bool inFocusEverything, bool inAlwaysFocuses,
    ControlPartCode inFocusablePart, ControlPartCode inPartForRegionGeneration, ControlPartCode* outActualFocus)
{
    const OwnedRegion dirty;
    PX_REQUIRE_AS(dirty.Get() != nullptr, "dirtyRegion != NULL", "CantAllocateDirtyRegion", false);
    const bool mayFocus = inFocusEverything || inAlwaysFocuses;
    const ControlPartCode current = GetFocusPartSelf();
    // With one part, next and previous act alike: they enter the part when nothing has the focus
    // and leave it when it has.
    const bool steps = inDesiredFocus == kControlFocusNextPart || inDesiredFocus == kControlFocusPrevPart;
    const bool focuses = mayFocus && (steps ? current == kControlNoPart : inDesiredFocus == inFocusablePart);
    const ControlPartCode focus = focuses ? inFocusablePart : ControlPartCode(kControlNoPart);
    // A view that may not focus and has no focus to give up returns false, with outActualFocus
    // untouched.
    if (focus != current)
        MoveFocusRing(focus, inPartForRegionGeneration, dirty);
    else if (!mayFocus)
        return false;
    *outActualFocus = focus;
    return true;
}

void PxFocusableView::MoveFocusRing(ControlPartCode inNewFocus, ControlPartCode inRingPart, RgnHandle ioDirty)
{
    if (IsCompositingEnabled()) {
        SetCachedFocusPart(inNewFocus);
        return ReshapeStructure();
    }

    // The ring is part of the shape only while the view has the focus.
    if (inNewFocus != kControlNoPart)
        SetCachedFocusPart(inNewFocus);
    // Measured with the focus set in both cases: already given when gaining it, not yet cleared
    // when losing it. The region thus includes the ring to be drawn or removed.
    GetPartRegionOrShapeSelf(inRingPart, ioDirty, nullptr);
    SetCachedFocusPart(inNewFocus);

    const WindowRef window = GetWindowRef();
    if (window == nullptr)
        return;
    InvalWindowRgn(window, ioDirty);
    // Only a lost focus asks for erasing, since the old ring has to disappear.
    if (constexpr Boolean kErase = true; inNewFocus == kControlNoPart)
        SetWindowSystemProperty(window, kWindowEraseForFocusTag, sizeof(kErase), &kErase);
}

bool PxFocusableView::AcceptTextInputSimple(UniChar inChar, UInt32 inModifiers)
{
    const ControlPartCode part = GetFocusPartSelf();
    // Other characters, a view without focus and a failed click all give false.
    return inChar == ' ' && part != kControlNoPart && SimulateClick(part, inModifiers, nullptr) == noErr;
}
