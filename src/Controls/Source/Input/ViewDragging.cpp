// Drag and drop: a drag over a window goes down its tree to the view under the mouse.
#include "Controls/Source/Input/ViewDragging.h"

#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/DefinitionEvents.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Plexa/Drag.h>
#include <Plexa/WindowTypes.h>

namespace {

// This window property does two jobs: it answers whether automatic tracking is on, and it records
// that the two drag handlers are installed.
constexpr WindowProperty<Boolean> kTracksDragsAutomatically { 'cdrg' };

bool HasDragHandlers(WindowRef inWindow)
{
    // A window without the property, or one whose property cannot be read, counts as having no
    // handlers.
    return kTracksDragsAutomatically.Get(inWindow).value_or(false);
}

PxView* RootForDrags(WindowRef inWindow)
{
    // Only a report: if the record is missing, the root is still looked up. A missing root gives
    // null, which both handlers test for.
    PX_CHECK(HasDragHandlers(inWindow));
    PxView* const root = PxView::FindPxView(PxViewGetRoot(inWindow));
    PX_CHECK(root != nullptr);
    return root;
}

OSErr ControlDragTrackingHandler(DragTrackingMessage inMessage, WindowRef inWindow, void*, DragRef inDrag)
{
    // The message selects a pass over the tree, and the root is looked up only once a pass is
    // chosen. Other messages, such as those for entering or leaving the handler itself, return
    // before that.
    void (PxView::*pass)(DragRef, Boolean*) = nullptr;
    switch (inMessage) {
    case kDragTrackingEnterWindow: pass = &PxView::DragEnter; break;
    case kDragTrackingInWindow: pass = &PxView::DragWithin; break;
    case kDragTrackingLeaveWindow: pass = &PxView::DragLeave; break;
    default: return noErr;
    }
    // The drag starts at the root and the passes find their own way down. No acceptance is wanted
    // here, so null goes along and each store must allow for it.
    if (PxView* const root = RootForDrags(inWindow))
        (root->*pass)(inDrag, nullptr);
    return noErr;
}

OSErr ControlDragReceiveHandler(WindowRef inWindow, void*, DragRef inDrag)
{
    PxView* const root = RootForDrags(inWindow);
    // Drag Manager handlers return the 16-bit OSErr, hence the cast. Without a root the drop is
    // refused, so the sender does not take it as delivered.
    return static_cast<OSErr>(root != nullptr ? root->DragReceive(inDrag) : dragNotAcceptedErr);
}

// Sends one drag event to one view. The output is written only after the event succeeded, so a
// view that does not track drags, or whose event fails, leaves the caller's value alone. Callers
// that need a definite answer must set it beforehand.
OSStatus AskAboutDrag(PxView* inView, UInt32 inKind, DragRef inDrag, Boolean* outAccept)
{
    if (!inView->GetTracksDrags())
        return noErr;
    Boolean accepts = false;
    PX_PROPAGATE(SendControlDefDragTrackEvent(inView, inKind, inDrag, &accepts));
    StoreIfWanted(outAccept, accepts);
    return noErr;
}

OSStatus ReadAutomaticTracking(WindowRef inWindow, Boolean* outEnabled)
{
    Boolean enabled = false;
    const OSStatus status =
        GetWindowSystemProperty(inWindow, kTracksDragsAutomatically.tag, sizeof(enabled), nullptr, &enabled);
    // A missing property is the normal state of a window that never turned tracking on, so it
    // reads as false. Other failures are returned, and the output stays untouched.
    if (status != errWindowPropertyNotFound)
        PX_TRY(status, "GetWindowSystemPropertyFailed");
    *outEnabled = enabled;
    return noErr;
}

}

// Enters this view and then the subview under the mouse, and so on down. fDragSubPane links each
// view to the next, and the later passes follow that chain. The acceptance that remains is that of
// the deepest view that answered.
void PxView::DragEnter(DragRef inDrag, Boolean* outAccept)
{
    const ViewWatch self(this);
    DragEnterOne(inDrag, outAccept);
    PxView* const subview = self ? GetDragSubView(inDrag) : nullptr;
    if (self && subview != nullptr) {
        // The link is set before the subview is entered, so a leave or a removal that happens
        // during its handlers finds the chain in place.
        fDragSubPane = subview;
        subview->DragEnter(inDrag, outAccept);
    }
}

// Brings the chain up to date with the mouse, then lets one level act. If the mouse moves from
// subview A to B, A is left, B is entered, and B gets its first within message on the next call.
void PxView::DragWithin(DragRef inDrag, Boolean* outAccept)
{
    const ViewWatch self(this);
    const ViewWatch subview(GetDragSubView(inDrag));
    if (!self)
        return;

    if (subview.Get() != fDragSubPane) {
        // The link is cleared before the old subview is told, so a handler that causes another
        // pass cannot leave it twice. Leaving comes before entering, so the two are never both in
        // the chain.
        if (PxView* const left = std::exchange(fDragSubPane, nullptr))
            left->DragLeave(inDrag, outAccept);
        if (self && subview) {
            fDragSubPane = subview.Get();
            subview->DragEnter(inDrag, outAccept);
        }
    } else if (subview) {
        subview->DragWithin(inDrag, outAccept);
    }
    // Only the end of the chain reacts: a view with an entered subview stays silent, and so does
    // one that did not accept the drag on entry.
    if (self && fDragSubPane == nullptr && fDragEntered)
        DragWithinOne(inDrag, outAccept);
}

// Unwinds the chain from the deepest view up to this one. Views that refused the drag pass the
// leave on to their subviews but get no event of their own.
void PxView::DragLeave(DragRef inDrag, Boolean* outAccept)
{
    const ViewWatch self(this);
    if (PxView* const left = std::exchange(fDragSubPane, nullptr))
        left->DragLeave(inDrag, outAccept);
    if (self && fDragEntered)
        DragLeaveOne(inDrag, outAccept);
}

OSStatus PxView::DragReceive(DragRef inDrag)
{
    PxView* const target = GetBestDragTarget();
    return target != nullptr ? target->DragReceiveOne(inDrag) : dragNotAcceptedErr;
}

// Walks the whole chain and keeps the last view that accepted. With a root that refused, a group
// that accepted and a button that refused, the drop goes to the group.
PxView* PxView::GetBestDragTarget()
{
    PxView* best = nullptr;
    for (PxView* view = this; view != nullptr; view = view->fDragSubPane) {
        if (view->fDragEntered)
            best = view;
    }
    return best;
}

OSStatus PxView::DragEnterOne(DragRef inDrag, Boolean* outAccept)
{
    if (!fTracksDrags)
        return noErr;
    const ViewWatch self(this);
    Boolean accepts = false;
    // A failed event leaves fDragEntered as it was, so the view is not made a drop target by an
    // unanswered question.
    PX_PROPAGATE(AskAboutDrag(this, kEventControlDragEnter, inDrag, &accepts));
    // This flag is what makes the view eligible for within and leave events and for the drop, so
    // it is raised only on acceptance and only if the view survived its handler.
    if (self && accepts)
        fDragEntered = true;
    StoreIfWanted(outAccept, accepts);
    return noErr;
}

OSStatus PxView::DragWithinOne(DragRef inDrag, Boolean* outAccept)
{
    return AskAboutDrag(this, kEventControlDragWithin, inDrag, outAccept);
}

OSStatus PxView::DragLeaveOne(DragRef inDrag, Boolean* outAccept)
{
    // Lowered before the event is sent: the handler may dispose of the view, and the view must
    // stop being a drop target whatever it answers.
    fDragEntered = false;
    return AskAboutDrag(this, kEventControlDragLeave, inDrag, outAccept);
}

OSStatus PxView::DragReceiveOne(DragRef inDrag)
{
    return fTracksDrags ? SendControlDefDragReceive(this, inDrag) : dragNotAcceptedErr;
}

OSStatus PxView::DragReceiveSelf(DragRef)
{
    return dragNotAcceptedErr;
}

// Asks the view which of its subviews the drag is over. A failed or unanswered question gives
// null, which ends the chain at this view.
PxView* PxView::GetDragSubView(DragRef inDrag)
{
    DefinitionEvent event(this, kEventControlGetSubviewForDrag);
    if (event.With("CantStuffDrag", kEventParamDragRef, inDrag).AskQuietly() != noErr)
        return nullptr;
    // Only a subview's removal lets go of the drag, so a view named further away would be held after it was gone.
    PxView* const subview = FindPxView(GetParamOrZero<ControlRef>(event, kEventParamControlSubview));
    return subview != nullptr && subview->fParentPane == this ? subview : nullptr;
}

// Looks up the direct subview at the pinned mouse position, converted from screen to view
// coordinates. Deeper levels are found as each subview is asked in turn.
PxView* PxView::GetDragSubviewSelf(DragRef inDrag)
{
    Point mouse {}, pinned {};
    if (GetDragMouse(inDrag, &mouse, &pinned) != noErr)
        return nullptr;
    PxPoint where {};
    return GlobalToLocalPoint(ToPxPoint(pinned), &where) == noErr ? FindSubPaneHit(where) : nullptr;
}

void InstallControlOwningWindowDragHandlers(WindowRef inWindow)
{
    PX_REQUIRE_AS(inWindow != nullptr, "theWindow != NULL", nullptr);
    // The record is written before the handlers go in, and without it nothing is installed. A
    // second call would otherwise not know about the first and would install both handlers again.
    if (HasDragHandlers(inWindow)
        || PX_VERIFY(kTracksDragsAutomatically.Set(inWindow, true), "SetWindowSystemPropertyFailed") != noErr)
        return;
    PX_VERIFY(InstallTrackingHandler(ControlDragTrackingHandler, inWindow, nullptr));
    PX_VERIFY(InstallReceiveHandler(ControlDragReceiveHandler, inWindow, nullptr));
}

void RemoveControlOwningWindowDragHandlers(WindowRef inWindow)
try {
    PX_CHECK_AS(inWindow != nullptr, "theWindow != NULL");
    // A window without the record is left alone, so the call can be repeated and does no harm
    // where nothing was installed.
    if (!HasDragHandlers(inWindow))
        return;
    kTracksDragsAutomatically.Set(inWindow, false);
    RemoveTrackingHandler(ControlDragTrackingHandler, inWindow);
    RemoveReceiveHandler(ControlDragReceiveHandler, inWindow);
}
PX_CATCH()

void InstallControlOwningWindowDragHandlersAsNecessary(PxView* inView, WindowRef inWindow)
{
    // Whether a window hands drags to its views is the application's choice, so only a broken window is noticed here.
    Boolean automatic = false;
    // Reads the setting and drops it; no handler is installed here. The read is made only for a
    // view that tracks drags and has the classic drag feature, and it serves to report a failure.
    if (inWindow != nullptr && inView->GetTracksDrags() && inView->HasClassicFeature(kControlSupportsDragAndDrop))
        PX_VERIFY(ReadAutomaticTracking(inWindow, &automatic), "WindowTracksFailure");
}

OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef inWindow, Boolean inEnabled)
try {
    // Both calls do nothing when the window is already in the wanted state, so the setting may be
    // made repeatedly.
    inEnabled ? InstallControlOwningWindowDragHandlers(inWindow) : RemoveControlOwningWindowDragHandlers(inWindow);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IsAutomaticControlDragTrackingEnabledForWindow(WindowRef inWindow, Boolean* outEnabled)
try {
    PX_REQUIRE(outEnabled != nullptr, "TracksIsNULL", paramErr);
    return ReadAutomaticTracking(inWindow, outEnabled);
}
PX_CATCH(memFullErr)

OSStatus PxWindowSetAutomaticViewTracking(WindowRef inWindow, Boolean inEnabled)
try {
    PX_REQUIRE(inWindow != nullptr, "InvalidWindow", paramErr);
    return SetAutomaticControlDragTrackingEnabledForWindow(inWindow, inEnabled);
}
PX_CATCH(memFullErr)

OSStatus PxWindowIsAutomaticViewDragTrackingEnabled(WindowRef inWindow, Boolean* outEnabled)
try {
    PX_REQUIRE(inWindow != nullptr, "InvalidWindow", paramErr);
    PX_REQUIRE(outEnabled != nullptr, "InvalidTracks", paramErr);
    return ReadAutomaticTracking(inWindow, outEnabled);
}
PX_CATCH(memFullErr)

OSStatus SetControlDragTrackingEnabled(ControlRef inControl, Boolean inTracks)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", paramErr);
    // The flag must be set first, because the next call looks at it to decide whether the window
    // concerns this view at all.
    view->SetTracksDrags(inTracks);
    InstallControlOwningWindowDragHandlersAsNecessary(view, view->GetWindowRef());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IsControlDragTrackingEnabled(ControlRef inControl, Boolean* outTracks)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", paramErr);
    PX_REQUIRE(outTracks != nullptr, "TracksIsNULL", paramErr);
    *outTracks = view->GetTracksDrags();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus HandleControlDragTracking(ControlRef inControl, SInt16 inMessage, DragRef inDrag, Boolean* outLikesDrag)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kInvalidViewErr);
    // Cleared up front because AskAboutDrag writes only on success. A view that does not track
    // drags, or whose event goes unhandled, thus reports that it does not like the drag.
    StoreIfWanted(outLikesDrag, false);
    if (!view->GetTracksDrags())
        return noErr;

    OSStatus status = noErr;
    // The calls reach this one view and do not go down to its subviews. Enter and leave still
    // maintain fDragEntered, just as in a drag that comes through the window.
    switch (inMessage) {
    case kDragTrackingEnterWindow: status = view->DragEnterOne(inDrag, outLikesDrag); break;
    case kDragTrackingInWindow: status = view->DragWithinOne(inDrag, outLikesDrag); break;
    case kDragTrackingLeaveWindow: status = view->DragLeaveOne(inDrag, outLikesDrag); break;
    default: PX_REPORT("false", "InvalidDragTrackingMessage", paramErr); return paramErr;
    }
    // A view without a handler for the message is no error to the caller; other failures are
    // reported and returned.
    return status == eventNotHandledErr ? noErr : PX_VERIFY(status, "SendControlDefDragEventFailed");
}
PX_CATCH(memFullErr)

OSStatus HandleControlDragReceive(ControlRef inControl, DragRef inDrag)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kInvalidViewErr);
    // A view that does not track drags answers noErr, whereas one that does but leaves the drop
    // unhandled answers dragNotAcceptedErr below.
    if (!view->GetTracksDrags())
        return noErr;
    const OSStatus status = SendControlDefDragReceive(view, inDrag);
    return PX_VERIFY(status == eventNotHandledErr ? dragNotAcceptedErr : status, "SendControlDefDragReceiveFailed");
}
PX_CATCH(memFullErr)
