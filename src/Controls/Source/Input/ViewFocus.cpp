// The keyboard focus of a window: where it is kept, how it is negotiated, and the order in which it moves.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/SketchaGeometry.h>
#include <Plexa/Accessibility.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <unordered_set>

namespace {

// The window holds references and not view pointers. Each read looks the view up again through
// StoredView, and a window without the property has no focus or no constraint.
constexpr WindowProperty<ControlRef> kWindowFocusControlTag { 'cwfc' };
constexpr WindowProperty<ControlRef> kWindowFocusConstraintTag { 'cwdf' };

/// In place of the part that a view had focused: ask the view.
constexpr ControlPartCode kUnknownFocusPart = -1;

PxView* StoredView(const WindowProperty<ControlRef>& inProperty, WindowRef inWindow)
{
    return inWindow != nullptr ? PxView::FindPxView(inProperty.Get(inWindow).value_or(nullptr)) : nullptr;
}

// Clears the focus of a view whose current part the caller does not know. The negative marker
// makes SetFocusPartInternal ask for it, so that the change is noticed and the window's record is
// cleared.
OSStatus TakeFocusFrom(PxView& ioView)
{
    ControlPartCode resultPart = kControlNoPart;
    PX_PROPAGATE(ioView.SetFocusPartInternal(kControlNoPart, false, true, &resultPart, kUnknownFocusPart));
    // A view that keeps a part although it was told to let go is reported, but the result is still
    // noErr.
    PX_CHECK(resultPart == kControlNoPart);
    return noErr;
}

// Asks the parent for the subview after inStart, or for its first one when inStart is null. The
// status is dropped: a parent that does not answer simply has no candidate.
PxView* NextCandidateIn(PxView* inParent, ControlFocusPart inDirection, PxView* inStart)
{
    PxView* candidate = nullptr;
    SendControlGetNextFocusCandidate(inParent, inDirection, inStart, &candidate);
    return candidate;
}

/// Depth first, a view before its subviews, and round again by way of the constraint.
PxView* GetNextLogicalPane(PxView* inView, PxView* inConstraint, ControlFocusPart inDirection)
{
    if (inView != nullptr && inView->GetIsEmbedder()) {
        if (PxView* const first = NextCandidateIn(inView, inDirection, nullptr))
            return first;
    }
    // Climbs until some ancestor has a further subview. The climb stops at the constraint, so the
    // search cannot leave its subtree. A null start skips both steps and yields the constraint
    // itself.
    for (PxView* view = inView; view != nullptr && view != inConstraint && view->GetParent() != nullptr;
         view = view->GetParent()) {
        if (PxView* const sibling = NextCandidateIn(view->GetParent(), inDirection, view))
            return sibling;
    }
    return inConstraint;
}

bool IsFocusable(const PxView& inView)
{
    if (!inView.IsActive() || !inView.IsEnabled() || !inView.IsVisible())
        return false;
    // A compositing view needs no further test. A port-based one must also overlap its port, so
    // that the focus does not go to a view lying wholly outside it.
    if (inView.IsCompositingEnabled())
        return true;
    const Rect frame = inView.GetSkFrame();
    const Rect portBounds = BoundsOf(inView.GetSkPort());
    Rect shared {};
    return SectRect(&frame, &portBounds, &shared);
}

/// Offers the focus to each view after the given one, which may be null, for one round.
OSStatus OfferFocusAfter(
    const ViewWatch& inStart, const ViewWatch& inConstraint, ControlFocusPart inDirection, bool inFocusEverything)
{
    // Handlers decide the order, so it need not lead back to where it began.
    std::unordered_set<const PxView*> visited;
    ViewWatch view = inStart;
    // If constraint C holds A and B, a start at A offers B, C and then A. With no start the offers
    // are C, A and B, and the second arrival at C ends the round through the visited set. The loop
    // also ends when a handler disposes of the constraint.
    while (inConstraint) {
        view = ViewWatch(GetNextLogicalPane(view.Get(), inConstraint.Get(), inDirection));
        if (!visited.insert(view.Get()).second)
            break;
        // Views that cannot take the focus are passed over but still count as visited.
        // SetFocusPart restores the previous focus on refusal, so a failed offer leaves the window
        // ready for the next one.
        if (IsFocusable(*view.Get()) && view->SetFocusPart(inDirection, inFocusEverything) == noErr)
            return noErr;
        // The starting view is itself offered the focus last, before the round is given up. It may
        // have further parts to offer from the beginning.
        if (view.Get() == inStart.Get())
            break;
    }
    return kCouldNotSetFocusErr;
}

}

PxView* PxView::GetFocusForWindow(WindowRef inWindow)
{
    return StoredView(kWindowFocusControlTag, inWindow);
}

OSStatus PxView::SetFocusForWindow(WindowRef inWindow, PxView* inView)
{
    return kWindowFocusControlTag.Set(inWindow, RefOfView(inView));
}

PxView* PxView::GetDefaultFocusConstraintForWindow(WindowRef inWindow)
{
    return StoredView(kWindowFocusConstraintTag, inWindow);
}

OSStatus PxView::SetDefaultFocusConstraintForWindow(WindowRef inWindow, PxView* inView)
{
    if (inView == GetDefaultFocusConstraintForWindow(inWindow))
        return noErr;
    // The reference is taken now because clearing the focus runs handlers before the constraint is
    // stored.
    const ControlRef constraint = RefOfView(inView);
    PxView* const focus = GetFocusForWindow(inWindow);
    // A focus outside the new constraint is given up before the constraint is recorded. If that
    // fails, the old constraint stays in force. Removing the constraint with null leaves the focus
    // alone.
    if (inView != nullptr && focus != nullptr && !inView->SubtreeContainsKeyboardFocus(false))
        PX_TRY(TakeFocusFrom(*focus), "CantClearUnconstrainedFocus");
    return kWindowFocusConstraintTag.Set(inWindow, constraint);
}

OSStatus PxView::GetFocusPart(ControlPartCode* outPart)
{
    return SendControlDefGetFocusPart(this, outPart);
}

// A failed question gives no part, so callers cannot tell it from a view without focus.
ControlPartCode PxView::GetFocusPart()
{
    ControlPartCode part = kControlNoPart;
    GetFocusPart(&part);
    return part;
}

// Moves the window's focus to this view: the previous holder lets go, this view is asked, and on
// refusal the holder gets its part back. Accessibility is told at the end. The part may also be a
// direction, which the view turns into an actual part.
OSStatus PxView::SetFocusPart(ControlFocusPart inPart, bool inFocusEverything)
{
    const WindowRef window = GetWindowRef();
    PX_REQUIRE_AS(window != nullptr, "window != NULL", nullptr, kCouldNotSetFocusErr);
    const ViewWatch self(this);
    const ViewWatch previous(GetFocusForWindow(window));
    const bool hadFocus = previous.Get() == this;
    // Remembered before anything changes, since after the previous view has let go it can no
    // longer say which part to restore.
    const ControlPartCode previousPart = previous ? previous->GetFocusPart() : ControlPartCode { kControlNoPart };
    // The window's record is made before any view is asked, so that keeping the outcome needs no more memory.
    PX_PROPAGATE(SetFocusForWindow(window, previous.Get()));
    // The result is not looked at, so a previous view that refuses to let go does not stop this
    // one from being asked.
    if (previous && !hadFocus)
        previous->SetFocusPartInternal(kControlNoPart, inFocusEverything, true, nullptr, previousPart);

    // A view that did not have the focus starts from no part. Passing that on spares a question
    // and makes any part it takes count as a change.
    const ControlPartCode originalPart = hadFocus ? previousPart : ControlPartCode { kControlNoPart };
    if (!self || SetFocusPartInternal(inPart, inFocusEverything, true, nullptr, originalPart) != noErr) {
        // No part is given as the original here, so the restored part differs from it and the
        // window's record is written back to the previous view.
        if (previous)
            previous->SetFocusPartInternal(previousPart, inFocusEverything, true, nullptr, kControlNoPart);
        return kCouldNotSetFocusErr;
    }

    // Only the window with the user focus announces the change; in other windows the keyboard is
    // not affected yet.
    if (!self || window != GetUserFocusWindow())
        return noErr;
    // When the focus was cleared, the window itself is announced as the focused element. Otherwise
    // it is this view, unless its feature flag says that it posts no such notification.
    if (inPart == kControlNoPart)
        AXNotificationPxObjectNotify(KYSTR("AXFocusedUIElementChanged"), AsObjectRef(window), 0);
    else if (!HasFeature(kPxViewPostsNoFocusNotification))
        AXNotificationPxObjectNotify(KYSTR("AXFocusedUIElementChanged"), GetEncodedRef(), 0);
    return noErr;
}

// Negotiates with one view and records the result in the window. It neither clears another view's
// focus nor notifies accessibility, which is left to SetFocusPart.
OSStatus PxView::SetFocusPartInternal(ControlFocusPart inDesired, bool inFocusEverything, bool,
    ControlPartCode* outNewFocus, ControlPartCode inOriginalFocus)
{
    const ViewWatch self(this);
    // The original part decides below whether anything changed. A negative value means that the
    // caller did not know it, and the compatibility switch has the view asked even if the caller
    // did.
    if (inOriginalFocus < 0 || ShouldAlwaysGetPreviousFocus())
        inOriginalFocus = GetFocusPart();

    ControlPartCode newFocus = kControlNoPart;
    OSStatus status = kCouldNotSetFocusErr;
    if (self) {
        // The clip holds only while the view handles the request, in case it draws its focus
        // there, and is lifted at the end of this block.
        const UsingAggregateClip clip(this, true);
        status = SendControlDefSetFocusPart(this, inDesired, inFocusEverything, &newFocus);
    }
    StoreIfWanted(outNewFocus, newFocus);
    if (status != noErr || !self)
        return status;

    const WindowRef window = GetWindowRef();
    // A view may report no part both before and after while the window still names it. The parts
    // are then equal, but the window's record must be cleared all the same.
    const bool clearsStaleFocus =
        inDesired == kControlNoPart && newFocus == kControlNoPart && GetFocusForWindow(window) == this;
    // Going from part 5 to part 5 writes nothing. Going from 5 to none clears the window's record,
    // and going from none to 5 enters this view.
    if (newFocus != inOriginalFocus || clearsStaleFocus) {
        // A change that the window cannot record is undone in the view, so that both still agree on the focus.
        if (const OSStatus recorded = SetFocusForWindow(window, newFocus != kControlNoPart ? this : nullptr);
            recorded != noErr) {
            ControlPartCode restored = kControlNoPart;
            if (self && newFocus != inOriginalFocus)
                SendControlDefSetFocusPart(this, inOriginalFocus, inFocusEverything, &restored);
            return recorded;
        }
        fFocusPart = newFocus;
    }
    return noErr;
}

// Without containment, the plain view hierarchy decides. With it, the accessibility hierarchy
// does: subviews that override their container are left out here, and views listed as extra
// children are searched where they are listed.
bool PxView::SubtreeContainsKeyboardFocus(bool inConsiderAccessibilityContainment)
{
    const PxView* const focus = GetFocusForWindow(GetWindowRef());
    if (focus == nullptr || !inConsiderAccessibilityContainment)
        return focus != nullptr && ContainsSubview(focus);
    // The search below looks only at children, so the view itself has to be compared first.
    if (focus == this)
        return true;

    for (PxView* subview = fFirstSubPane; subview != nullptr; subview = subview->fNextPane) {
        if (!subview->HasAccessibilityContainmentOverride() && subview->SubtreeContainsKeyboardFocus(true))
            return true;
    }
    return std::ranges::any_of(GetExtraAccessibleChildren(), [](PxObject* inChild) {
        if (!PX_CHECK_AS(inChild != nullptr, "object != NULL"))
            return false;
        // Extra children can be objects of other kinds; those cannot hold a view's focus and are
        // passed over.
        PxView* const child = dynamic_cast<PxView*>(inChild);
        return child != nullptr && child->SubtreeContainsKeyboardFocus(true);
    });
}

// Moves the focus one step within this view. The focused view first gets the chance to move among
// its own parts, and only when it runs out are the following views offered the focus.
OSStatus PxView::AdvanceFocus(bool inForward, bool inFocusEverything)
{
    const WindowRef window = GetWindowRef();
    PX_REQUIRE_AS(window != nullptr, "window != NULL", nullptr, kCouldNotSetFocusErr);
    const ViewWatch self(this);
    ViewWatch focus(GetFocusForWindow(window));
    // A focus outside this view is no starting point for a round inside it. It is taken away, and
    // with an empty watch the round begins at this view.
    if (focus && !ContainsSubview(focus.Get())) {
        PX_TRY(TakeFocusFrom(*focus.Get()), "CantClearOriginalFocus");
        focus = {};
    }

    const ControlFocusPart direction = inForward ? kControlFocusNextPart : kControlFocusPrevPart;
    if (focus) {
        ControlPartCode part = kControlNoPart;
        const OSStatus status =
            focus->SetFocusPartInternal(direction, inFocusEverything, true, &part, kUnknownFocusPart);
        // A part means that the focused view still has the focus, so the step is done. No part
        // means it went past its last one, and the search goes on from there.
        if (part != kControlNoPart)
            return status;
    }
    return OfferFocusAfter(focus, self, direction, inFocusEverything);
}

// Forward runs from the last subview to the first, and backward the other way. A null start yields
// the first candidate in that direction, and null as the result means the end of the list.
PxView* PxView::GetNextFocusCandidateSelf(PxView* inStart, ControlFocusPart inDirection)
{
    if (inDirection == kControlFocusPrevPart)
        return inStart != nullptr ? inStart->fNextPane : fFirstSubPane;
    return inStart != nullptr ? inStart->fPrevPane : fLastSubPane;
}

// Makes inNext the sibling that follows this view in focus order, or removes the follower when
// null. The links run both ways, and a view has at most one predecessor and one follower. All
// checks come before the first change, so a refused call alters nothing.
OSStatus PxView::SetNextFocusOverride(PxView* inNext)
{
    if (inNext == fNextFocusOverride)
        return noErr;
    PX_REQUIRE(fParentPane != nullptr, "CantSetNextFocusOverrideOnOrphan", paramErr);
    if (inNext != nullptr) {
        PX_REQUIRE(inNext->fParentPane == fParentPane, "CantSetNextFocusOverrideOnNonSibling", paramErr);
        // Follows the chain from the new follower. With A before B before C, making A follow C
        // walks A, B and C, meets C itself and refuses. An unbroken loop would leave this walk
        // without an end.
        for (const PxView* follower = inNext; follower != nullptr; follower = follower->fNextFocusOverride)
            PX_REQUIRE(follower != this, "CantFormFocusCycle", paramErr);
        // The parent's first choice must stay at the head of a chain, so it cannot follow a
        // sibling. SetChildFocusOverride keeps the same rule from the other side.
        PX_REQUIRE(inNext != fParentPane->fChildFocusOverride, "CantSetNextFocusToParentChildFocus", paramErr);
        // The new follower may already follow another sibling, which then loses its link.
        // Otherwise two views would name the same follower.
        if (PxView* const predecessor = std::exchange(inNext->fPrevFocusOverride, this))
            predecessor->fNextFocusOverride = nullptr;
    }
    // The old follower is released last and forgets this view as its predecessor, which keeps both
    // directions in agreement.
    if (PxView* const oldNext = std::exchange(fNextFocusOverride, inNext))
        oldNext->fPrevFocusOverride = nullptr;
    return noErr;
}

OSStatus PxView::SetChildFocusOverride(PxView* inChild)
{
    // Null removes the override, and naming the present one again skips the checks.
    if (inChild != nullptr && inChild != fChildFocusOverride) {
        PX_REQUIRE_AS(inChild->fParentPane == this, "this == childFocusOverride->GetParentPane()",
            "CantSetChildFocusOverrideOnNonChild", paramErr);
        PX_REQUIRE_AS(inChild->fPrevFocusOverride == nullptr, "childFocusOverride->fPrevFocusOverride == NULL",
            "CantSetChildFocusToAFollower", paramErr);
    }
    fChildFocusOverride = inChild;
    return noErr;
}

// Compares in reading order: rows first, then left edges. A view at y 30 follows one that spans 10
// to 30, since touching counts as below. If the rows overlap, as with 0 to 20 and 10 to 30, the
// view at x 100 follows the one at x 20.
bool PxView::SpaciallyFollows(const PxView* inOther) const
{
    PX_CHECK_AS(this != inOther, "this != otherControl");
    PX_REQUIRE_AS(inOther != nullptr, "otherControl != NULL", nullptr, false);
    const PxRect& other = inOther->fFrame;
    if (fFrame.origin.y >= other.origin.y + other.size.height)
        return true;
    if (fFrame.origin.y + fFrame.size.height <= other.origin.y)
        return false;
    if (fFrame.origin.x != other.origin.x)
        return fFrame.origin.x > other.origin.x;
    // With overlapping rows and equal left edges, this view follows unless the other is a sibling
    // with a smaller fDepth.
    return !(inOther->fParentPane == fParentPane && inOther->fDepth < fDepth);
}
