// Which part, and which view, lies under a point, and which view a mouse event is for.
#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/ViewMessages.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Windows.h>

namespace {

/// Of composited subviews that overlap the frontmost is hit, of port-based ones the one that was linked first.
PxView* FirstToBeHit(const PxView& inParent)
{
    return inParent.IsCompositingEnabled() ? inParent.GetFirstSubPane() : inParent.GetLastSubPane();
}

// Must step in the direction that FirstToBeHit began in. Mixing the two orders would end the walk
// after one subview or skip the rest.
PxView* NextToBeHit(const PxView& inParent, const PxView& inSubview)
{
    return inParent.IsCompositingEnabled() ? inSubview.GetNextPane() : inSubview.GetPrevPane();
}

// The point has to be in the same space as the view's frame: the parent's coordinates for a
// compositing view, its own for a port-based one.
bool ShowsAt(const PxView& inView, const PxPoint& inPointInFrameSpace)
{
    const PxRect frame = inView.GetFrame();
    return inView.IsVisible() && PxRectContainsPoint(&frame, &inPointInFrameSpace);
}

PxView* FindExtraChildHit(const PxView& inView, const PxPoint& inPoint)
{
    for (PxObject* const object : inView.GetExtraAccessibleChildren()) {
        if (!PX_CHECK_AS(object != nullptr, "object != NULL"))
            continue;
        PxView* const child = dynamic_cast<PxView*>(object);
        // The frame is compared in the coordinates of the child's real parent, which may be a
        // different view from this one. A child without a parent offers no such space and is
        // skipped.
        if (child == nullptr || child->GetParent() == nullptr)
            continue;
        PxPoint where = inPoint;
        inView.ConvertPointToView(where, child->GetParent());
        if (ShowsAt(*child, where))
            return child;
    }
    return nullptr;
}

/// The view that takes this one's clicks. A supervisor in another window is forgotten.
PxView* SupervisorOrSelf(PxView* inView)
{
    // Goes one step only: the supervisor's own supervisor is not asked.
    PxView* const supervisor = inView != nullptr ? inView->GetSupervisor() : nullptr;
    if (supervisor == nullptr)
        return inView;
    if (supervisor->GetWindowRef() == inView->GetWindowRef())
        return supervisor;
    inView->SetSupervisor(nullptr);
    return inView;
}

ControlPartCode FindControlPaneHit(PxView* inRoot, PxPoint inPoint, ControlRef* outControl)
{
    PxView* view = inRoot->FindDeepSubPaneHit(inPoint);
    // The root and empty space count as no control, and the caller's output keeps the value it
    // had.
    if (view == nullptr || view->GetIsRoot())
        return kControlNoPart;
    view = SupervisorOrSelf(view);
    *outControl = view->GetControlRef();
    // The part test expects the point in the view's own coordinates. It is converted for the view
    // that takes the click, which may be the supervisor. For a port-based view the point is
    // already usable.
    if (view->IsCompositingEnabled())
        inRoot->ConvertPointToView(inPoint, view);
    // The control was stored before this test, so a caller can get a control together with no
    // part, for instance when the view accepts no input.
    return TestControl(*outControl, ToSkPoint(inPoint));
}

ControlPartCode FindControlInContent(WindowRef inWindow, Point inWhere, ControlRef* outControl)
{
    // A port-based root is preferred, and the content view is searched only when there is none.
    PxView* root = PxView::GetNonCompositedRootForWindow(inWindow);
    if (root == nullptr)
        root = PxView::FindPxView(_GetWindowContentControl(inWindow));
    return root != nullptr ? FindControlPaneHit(root, ToPxPoint(inWhere), outControl)
                           : ControlPartCode { kControlNoPart };
}

// Asks whether the view takes a click away from its subviews; noErr means yes. Propagation is off,
// so that a parent's handler cannot answer for this view.
OSStatus SendControlDefGetClickTarget(PxView* inView, EventRef inMouseEvent)
{
    return NewEvent(kEventClassControl, kEventControlInterceptSubviewClick)
        .With(kEventParamEventRef, inMouseEvent)
        .Send(inView->GetEventTarget(), kEventTargetDontPropagate);
}

}

// The part as the hit test gives it, before the view may replace it. A hidden view, or one that
// accepts no input, has no part and is not asked.
ControlPartCode PxView::GetRawPartHit(const PxPoint& inPoint)
{
    ControlPartCode part = kControlNoPart;
    if (IsVisible() && ShouldAcceptInput())
        SendHitTest(inPoint, &part);
    return part;
}

// Lets the view replace the part found by the hit test with the one its action is to get. If it
// does not answer, the part stays, because the same variable is both input and output.
ControlPartCode PxView::GetPartHit(const PxPoint& inPoint)
{
    const ViewWatch self(this);
    ControlPartCode part = GetRawPartHit(inPoint);
    if (self && part != kControlNoPart)
        SendControlDefGetActionProcPart(this, part, 0, &part, nullptr);
    return part;
}

bool PxView::IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart)
{
    *outPart = GetPartHitSelf(inPoint);
    // The answer is true even when the part is none, so callers have to look at the part.
    return true;
}

PxView* PxView::FindSubPaneHitCore(const PxPoint& inPoint, bool inConsiderAccessibilityContainment)
{
    for (PxView* subview = FirstToBeHit(*this); subview != nullptr; subview = NextToBeHit(*this, *subview)) {
        if (ShowsAt(*subview, inPoint)
            && !(inConsiderAccessibilityContainment && subview->HasAccessibilityContainmentOverride()))
            return subview;
    }
    // Extra children are considered only after the real subviews have missed, and only for
    // accessibility.
    return inConsiderAccessibilityContainment ? FindExtraChildHit(*this, inPoint) : nullptr;
}

// Finds the innermost view by frame and visibility alone, without asking any view for a part. The
// first subview that shows at the point settles the matter: if nothing inside it is hit, it is the
// result itself, and views behind it are not tried.
PxView* PxView::FindDeepSubPaneHit(const PxPoint& inPoint)
{
    for (PxView* subview = FirstToBeHit(*this); subview != nullptr; subview = NextToBeHit(*this, *subview)) {
        // The frame of a port-based view is in its own coordinates.
        PxPoint where = inPoint;
        if (!subview->IsCompositingEnabled())
            ConvertPointToView(where, subview);
        if (!ShowsAt(*subview, where))
            continue;
        // For a compositing view the conversion has to wait until after the frame test, since its
        // frame is in the parent's coordinates. The next level then needs the point in the
        // subview's own.
        if (subview->IsCompositingEnabled())
            ConvertPointToView(where, subview);
        PxView* const deeper = subview->FindDeepSubPaneHit(where);
        return deeper != nullptr ? deeper : subview;
    }
    return nullptr;
}

// Finds the view a mouse event is for by asking the views themselves. This view is asked first
// whether it wants the event and takes it from its subviews; then the subviews are tried, and this
// view is the fallback.
PxView* PxView::GetClickTarget(EventRef inEvent)
{
    const ViewWatch self(this);
    const PxPoint where = MouseInView(*this, inEvent).value_or(PxPoint {});
    bool intercepts = false;
    const bool wanted = SendWantsMouseEvent(inEvent, &intercepts);
    // The watch yields null if the question disposed of the view, so the caller does not get a
    // dead pointer.
    if (!self || (wanted && intercepts))
        return self.Get();

    for (PxView* subview = FirstToBeHit(*this); subview != nullptr; subview = NextToBeHit(*this, *subview)) {
        if (!ShowsAt(*subview, where))
            continue;
        const ViewWatch asked(subview);
        if (PxView* const target = subview->GetClickTarget(inEvent))
            return target;
        // A subview that declines lets the next one be tried. But asking runs handlers, and if the
        // subview has gone or moved to another parent, its links no longer lead through this list.
        if (!self || !asked || subview->fParentPane != this)
            break;
    }
    // Null tells the parent that nothing in here wants the event, and the parent then tries its
    // next subview.
    return wanted ? self.Get() : nullptr;
}

bool PxView::SendWantsMouseEvent(EventRef inEvent, bool* outIntercept)
{
    bool wanted = false;
    bool intercepts = false;
    // The event is sent only when somebody overrides the built-in answer; otherwise the method is
    // called directly. An overriding handler that fails leaves both answers false.
    if (IsOurHandlerOverridden(kOverridesWantsMouseEvent, kEventClassControl, kEventControlWantsMouseEvent)) {
        NewEvent event(kEventClassControl, kEventControlWantsMouseEvent);
        if (event.With(kEventParamMouseEvent, inEvent).Send(GetEventTarget(), kEventTargetDontPropagate) == noErr) {
            wanted = GetParamOrZero<bool>(event, kEventParamResult);
            intercepts = GetParamOrZero<bool>(event, kEventParamIntercept);
        }
    } else {
        wanted = WantsMouseEventSelf(inEvent, &intercepts);
    }
    // Interception without wanting the event means nothing, so callers never see that combination.
    StoreIfWanted(outIntercept, wanted && intercepts);
    return wanted;
}

bool PxView::WantsMouseEventSelf(EventRef inEvent, bool* outIntercept)
{
    if (HasFeature(kPxViewIgnoresClicks))
        return false;

    const ViewWatch self(this);
    const PxPoint where = MouseInView(*this, inEvent).value_or(PxPoint {});
    ControlPartCode part = kControlNoPart;
    SendHitTest(where, &part);
    // A view wants the event when its hit test finds a part, or when the point lies in its
    // clickable shape, which may cover places where no part is reported.
    const bool wanted = self && (part != kControlNoPart || GetPartShape(kControlClickableMetaPart).Contains(where));
    // Asked only for a wanted event and a caller that cares. The watch is tested again because
    // finding the shape may have run handlers.
    if (wanted && self && outIntercept != nullptr)
        *outIntercept = SendControlDefGetClickTarget(this, inEvent) == noErr;
    return wanted;
}

OSStatus PxViewGetPartHit(PxViewRef inView, const PxPoint* inPoint, PxViewPartCode* outPart)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    // Both pointers are checked before the hit test, so a bad call runs none of the view's
    // handlers. The point is in the view's own coordinates.
    PX_REQUIRE(inPoint != nullptr && outPart != nullptr, "InvalidParameter", paramErr);
    *outPart = view->GetPartHit(*inPoint);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetSubviewHit(PxViewRef inView, const PxPoint* inPoint, Boolean inDeep, PxViewRef* outView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    // Either search may find nothing. The deep one descends to the innermost view, the other stops
    // at the direct subviews.
    PX_REQUIRE(inPoint != nullptr && outView != nullptr, "InvalidParameter", paramErr);
    *outView = RefOfView(inDeep ? view->FindDeepSubPaneHit(*inPoint) : view->FindSubPaneHit(*inPoint));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetViewForMouseEvent(PxViewRef inView, EventRef inEvent, PxViewRef* outView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(inEvent != nullptr, "NoEvent", paramErr);
    PX_REQUIRE(outView != nullptr, "InvalidParameter", paramErr);
    *outView = RefOfView(SupervisorOrSelf(view->GetClickTarget(inEvent)));
    return noErr;
}
PX_CATCH(memFullErr)

ControlPartCode TestControl(ControlRef inControl, Point inWhere)
try {
    PX_REQUIRE_VIEW(view, inControl, "exception_TrackControl_InvalidControlRef", kControlNoPart);
    return view->GetPartHit(ToPxPoint(inWhere));
}
PX_CATCH(ControlPartCode {})

ControlPartCode FindControl(Point inWhere, WindowRef inWindow, ControlRef* outControl)
try {
    // The control is a required output and is cleared before the window is checked, so each later
    // failure leaves it null.
    PX_REQUIRE(outControl != nullptr, "exception_FindControl_outControl_NULL", kControlNoPart);
    *outControl = nullptr;
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_FindControl_window_invalid", kControlNoPart);

    const Rect portBounds = BoundsOf(GetWindowPort(inWindow));
    // A hidden window, or a point outside the window's port, has no control, and no view is asked.
    if (!IsWindowVisible(inWindow) || !PtInRect(inWhere, &portBounds))
        return kControlNoPart;
    // The guard lives until the function returns, so it covers the whole search and the handlers
    // it runs.
    const SavedPort savedPort(GetWindowPort(inWindow));
    return FindControlInContent(inWindow, inWhere, outControl);
}
PX_CATCH(ControlPartCode {})

ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode* outPart)
try {
    // The part is optional and starts as none, so an invalid window leaves a definite answer.
    // Unlike FindControl, this call tests neither the window's visibility nor its port bounds.
    StoreIfWanted(outPart, kControlNoPart);
    PX_REQUIRE(IsValidWindowPtr(inWindow), "badWindowRef", ControlRef {});
    ControlRef control = nullptr;
    // The search also fills in the control, so it has to run even when the caller does not want
    // the part.
    StoreIfWanted(outPart, FindControlInContent(inWindow, inWhere, &control));
    return control;
}
PX_CATCH(nullptr)
