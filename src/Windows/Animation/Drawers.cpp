// Drawers: their parent, their edge and their place on it, and opening and closing them.

#include "Windows/Animation/Drawers.h"

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "Windows/Animation/AttachedWindows.h"
#include "Windows/Animation/Transition.h"
#include "Windows/Geometry/MoveTogether.h"
#include "Windows/Geometry/ScreenConstraints.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/Scripts.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowOrder.h>

#include <algorithm>

/// Declares `data` as the drawer that a reference names, or reports and returns the last argument.
#define PX_REQUIRE_DRAWER(reference, call, result)                                                                     \
    PX_REQUIRE_WINDOW(windowData, reference, "exception_" call "_InvalidWindow", result);                              \
    auto* const data = dynamic_cast<DrawerWindowDef*>(windowData);                                                     \
    PX_REQUIRE(data != NULL, "exception_" call "_WindowNotADrawer", result)

namespace {

// Exactly one edge, or the default, is accepted; a combination of edges is not.
bool ValidEdge(WindowEdge inEdge)
{
    return inEdge == kWindowEdgeDefault || inEdge == kWindowEdgeTop || inEdge == kWindowEdgeLeft
        || inEdge == kWindowEdgeBottom || inEdge == kWindowEdgeRight;
}

// The right edge, and any value not listed, gives the left one.
WindowEdge OppositeOf(WindowEdge inEdge)
{
    switch (inEdge) {
    case kWindowEdgeTop: return kWindowEdgeBottom;
    case kWindowEdgeBottom: return kWindowEdgeTop;
    case kWindowEdgeLeft: return kWindowEdgeRight;
    default: return kWindowEdgeLeft;
    }
}

// Chooses the edge for a drawer that is to open without one being named: the preferred edge if the
// open drawer fits on the parent's screen there, else the opposite edge if it fits there.
WindowEdge DetermineEdge(DrawerWindowDef* inDrawer)
{
    WindowEdge edge = inDrawer->GetPreferredEdge();
    // A system direction of 0 is left to right, which puts the drawer on the left.
    if (edge == kWindowEdgeDefault)
        edge = GetSysDirection() == 0 ? kWindowEdgeLeft : kWindowEdgeRight;
    // Without a parent there are no positions to try, since both are computed from its bounds.
    if (inDrawer->GetParent() == nullptr)
        return edge;

    const Rect screen = GetScreenWithMostOf(StructureBoundsOf(inDrawer->GetParent()));
    for (const WindowEdge candidate : { edge, OppositeOf(edge) }) {
        if (Covers(screen, GetDrawerOpenPosition(inDrawer, candidate)))
            return candidate;
    }
    // Neither side has room, so the first choice stands and the drawer may reach off the screen.
    return edge;
}

bool IsSliding(const DrawerWindowDef* inDrawer)
{
    return inDrawer->GetDrawerState() == kWindowDrawerOpening || inDrawer->GetDrawerState() == kWindowDrawerClosing;
}

/// The drawer's handler takes the completed event as the end of the opening or the closing.
void CancelSlide(DrawerWindowDef* ioDrawer, bool inKeepVisible)
{
    // FinishSlide reads the flag while the cancelling runs, so it is set before and cleared
    // straight after, lest it affect a later closing.
    ioDrawer->SetKeepVisible(inKeepVisible);
    Transition::CancelForWindow(ioDrawer);
    ioDrawer->SetKeepVisible(false);
}

// Only starts the movement. The change of state at its end comes from DrawerHandler, which
// therefore has to be installed first.
void Slide(DrawerWindowDef* inDrawer, const Rect& inBounds, bool inAsync)
{
    TransitionWindow(inDrawer->GetWindowRef(), kWindowSlideTransitionEffect,
        kWindowMoveTransitionAction | (inAsync ? kAsyncTransitionBit : 0), &inBounds);
}

/// The child of a group in which a window lies; null when it lies directly in the group, or outside it.
WindowGroupRef ChildGroupHolding(WindowGroupRef inGroup, WindowRef inWindow)
{
    // If the window is in C, C in B and B in A, asking for A climbs from C and returns B. A window
    // directly in A starts at A itself, never meets a child of it and climbs on to null.
    WindowGroupRef child = GetWindowGroup(inWindow);
    while (child != nullptr && GetWindowGroupParent(child) != inGroup)
        child = GetWindowGroupParent(child);
    return child;
}

/// Keeps the new group behind the sibling groups that are in front of the parent.
void InsertDrawerGroupIntoHierarchy(WindowGroupRef inGroup, WindowRef inParent, WindowGroupRef inParentGroup)
{
    // Walks forward from the parent past windows that lie directly in its group; the first one
    // from elsewhere shows which sibling group, if any, is in front.
    WindowRef ahead = GetPreviousWindow(inParent);
    while (ahead != nullptr && GetWindowGroup(ahead) == inParentGroup)
        ahead = GetPreviousWindow(ahead);
    const WindowGroupRef sibling = ahead != nullptr ? ChildGroupHolding(inParentGroup, ahead) : nullptr;

    // Done before the ordering, so that the two groups are then children of the same group.
    SetWindowGroupParent(inGroup, inParentGroup);
    if (sibling != nullptr)
        SendWindowGroupBehind(inGroup, sibling);
}

// Binds the drawer to its parent for as long as it is not closed: a shared window group and the
// drawer's own handler. DetachDrawer undoes both.
OSStatus AttachDrawer(DrawerWindowDef* inData)
{
    const WindowRef drawer = inData->GetWindowRef();
    PX_CHECK(inData->GetHandler() == NULL);
    WindowGroupRef group = nullptr;
    PX_TRY(
        JoinCommonGroup(drawer, inData->GetParent(), kWindowGroupAttrSharedActivation | kWindowGroupAttrHideOnCollapse,
            InsertDrawerGroupIntoHierarchy, &group),
        "exception_AttachDrawer_CouldntCreateGroup");
    // Comes after the joining, so a failure there leaves no handler, and DetachDrawer then finds
    // nothing to undo.
    inData->SetHandler(InstallDrawerHandler(inData));

    // Behind the parent, the drawer is covered by it at the start of the slide and comes out from
    // under it.
    SendBehind(drawer, inData->GetParent());
    ChangeWindowGroupAttributes(group, kWindowGroupAttrLayerTogether, 0);
    // A drawer about to slide must move without its parent, while one that was already open when
    // it got this parent follows at once.
    SetMovesTogether(group, inData->GetDrawerState() == kWindowDrawerOpen);
    return noErr;
}

// Needs the old parent still to be set, so SetDrawerParent replaces it only afterwards. The drawer
// is not hidden, and an open one stays open, ready to be attached to the next parent.
void LeaveParent(DrawerWindowDef* data)
{
    DetachDrawer(data, true, false);
    if (PX_CHECK(data->GetParentHandler() != NULL))
        RemoveEventHandler(data->GetParentHandler());
    data->SetParentHandler(nullptr);
    // The old parent may no longer be a valid window, in which case there is no set to leave.
    const WindowData* const oldData = GetWindowDataQuietly(data->GetParent());
    if (oldData != nullptr && PX_CHECK(oldData->GetDrawers() != NULL))
        KySetRemoveValue(oldData->GetDrawers(), data->GetWindowRef());
}

/// The drawer joins the set of its parent, which the parent's handler keeps in step; short of memory for either,
/// it is left without a parent, since nothing would tell it when the parent goes.
OSStatus JoinParent(DrawerWindowDef* ioDrawer, WindowData* ioParent)
{
    const WindowRef drawer = ioDrawer->GetWindowRef();
    // Undoes the joining on every early return or exception, until the set and the handler are
    // both in place.
    ScopeExit orphan([&] {
        if (const KyMutableSetRef drawers = ioParent->GetDrawers())
            KySetRemoveValue(drawers, drawer);
        ioDrawer->SetParent(nullptr);
    });
    if (ioParent->GetDrawers() == nullptr)
        ioParent->SetDrawers(KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks));
    PX_REQUIRE(ioParent->GetDrawers() != NULL, "exception_SetDrawerParent_CouldntCreateSet", OSStatus { memFullErr });
    KySetAddValue(ioParent->GetDrawers(), drawer);
    // Adding to a set reports no failure, so looking the drawer up again is the way to notice one.
    PX_REQUIRE(KySetContainsValue(ioParent->GetDrawers(), drawer), "exception_SetDrawerParent_CouldntAddDrawer",
        OSStatus { memFullErr });
    const EventHandlerRef handler = InstallDrawerParentHandler(ioDrawer);
    PX_REQUIRE(handler != NULL, "exception_SetDrawerParent_CouldntInstallHandler", OSStatus { memFullErr });
    ioDrawer->SetParentHandler(handler);
    orphan.Dismiss();
    // A drawer that was open under its former parent joins the new one's group without opening
    // again, so no opening events are sent.
    if (ioDrawer->GetDrawerState() == kWindowDrawerOpen)
        PX_VERIFY(AttachDrawer(ioDrawer));
    return noErr;
}

}

// Gives the least or greatest content size, from the window's resize limits as its event handlers
// amend them.
Point GetDrawerSizeLimit(DrawerWindowDef* inDrawer, UInt32 inEventKind)
{
    PxSize least {};
    PxSize most {};
    GetWindowResizeLimits(inDrawer->GetWindowRef(), &least, &most);
    // A greatest size of zero both ways means that none was set.
    if (most.width == 0 && most.height == 0)
        most = kPxSizeDefaultMaxResizeLimit;
    const PxSize size = inEventKind == kEventWindowGetMinimumSize ? least : most;

    // While the user resizes the drawer, its handler lifts the limits for the tracker.
    PxPoint limit { size.width, size.height };
    const bool resizing = inDrawer->IsResizing();
    // With the flag off, LiftSizeLimit leaves the answer alone. The former value is put back, as
    // this is also called in the middle of a resize.
    inDrawer->SetResizing(false);
    GetResizeLimit(inDrawer->GetWindowRef(), inEventKind, &limit);
    inDrawer->SetResizing(resizing);
    // A Point has 16-bit fields, so larger limits are cut down before the conversion.
    return ToSkPoint({ std::min<float>(limit.x, kSkMaxCoordinate), std::min<float>(limit.y, kSkMaxCoordinate) });
}

// The closed drawer lies wholly behind the parent, its outer side flush with the parent's. Its
// length comes from the parent's side less the offsets, its depth from its own present size.
Rect GetDrawerClosedPosition(DrawerWindowDef* inDrawer, WindowEdge inEdge)
{
    PX_CHECK(inEdge != kWindowEdgeDefault);
    const Rect parent = StructureBoundsOf(inDrawer->GetParent());
    Rect side {};
    // The title bar is left out, so that a side drawer starts below it; failing that, the content
    // bounds serve.
    if (GetWindowBounds(inDrawer->GetParent(), kWindowFrameWithoutTitleBarRgn, &side) != noErr)
        side = WindowBoundsOf(inDrawer->GetParent(), kWindowContentRgn);

    // An empty rectangle grown by the frame has the frame's total thickness as its size.
    const Point frame = SizeOf(WithFrame({}, inDrawer->WindowData::GetFrameMetrics()));
    const Point least = GetDrawerSizeLimit(inDrawer, kEventWindowGetMinimumSize);
    const Point most = GetDrawerSizeLimit(inDrawer, kEventWindowGetMaximumSize);
    // The limits apply to the content, so the frame is taken off and added again. With a frame of
    // 20 and a least size of 100, a size of 90 gives 70, is raised to 100 and returns 120.
    const auto limited = [&](SInt32 inSize, SInt16 Point::*inAxis) {
        return std::min(std::max(inSize - frame.*inAxis, SInt32 { least.*inAxis }), SInt32 { most.*inAxis })
            + frame.*inAxis;
    };
    const Point size = SizeOf(StructureBoundsOf(inDrawer->GetWindowRef()));
    const SInt32 leading = ToCoordinate(inDrawer->GetLeadingOffset());
    const SInt32 trailing = ToCoordinate(inDrawer->GetTrailingOffset());

    if (inEdge == kWindowEdgeLeft || inEdge == kWindowEdgeRight) {
        const SInt32 top = side.top + leading;
        // With a side from 100 to 500 and offsets of 20 and 30, the drawer runs from 120 to 470.
        // If its least length with frame were 400, it would eat into the trailing offset and end
        // at 500, never beyond the side.
        const SInt32 bottom = std::min<SInt32>(top + limited(side.bottom - trailing - top, &Point::v), side.bottom);
        const SInt32 width = limited(size.h, &Point::h);
        // For a parent from 100 to 500 and a width of 200, a left drawer lies at 100 to 300 and a
        // right one at 300 to 500.
        const SInt32 left = inEdge == kWindowEdgeLeft ? parent.left : parent.right - width;
        return MakeRect(left, top, left + width, bottom);
    }
    const SInt32 left = side.left + leading;
    const SInt32 right = std::min<SInt32>(left + limited(side.right - trailing - left, &Point::h), side.right);
    const SInt32 height = limited(size.v, &Point::v);
    const SInt32 top = inEdge == kWindowEdgeTop ? parent.top : parent.bottom - height;
    return MakeRect(left, top, right, top + height);
}

// Moves the closed position outward by the drawer's depth less its inner frame, so that this frame
// stays tucked under the parent. A left drawer closed at 100 to 300 with a right frame of 10 moves
// by -190, to -90 to 110.
Rect GetDrawerOpenPosition(DrawerWindowDef* inDrawer, WindowEdge inEdge)
{
    const Rect closed = GetDrawerClosedPosition(inDrawer, inEdge);
    const Rect widths = StructureWidthsOf(inDrawer->GetWindowRef());
    switch (inEdge) {
    case kWindowEdgeLeft: return MovedBy(closed, widths.right - RectWidth(closed), 0);
    case kWindowEdgeRight: return MovedBy(closed, RectWidth(closed) - widths.left, 0);
    case kWindowEdgeTop: return MovedBy(closed, 0, widths.bottom - RectHeight(closed));
    default: return MovedBy(closed, 0, RectHeight(closed) - widths.top);
    }
}

// Stores the state before telling anyone, so handlers already see the new one. They may refuse
// with userCanceledErr, but putting the state back is up to the caller.
OSStatus SetDrawerState(DrawerWindowDef* inData, WindowDrawerState inState)
{
    PX_CHECK(inData->GetDrawerState() != inState);
    inData->SetDrawerState(inState);
    // Counts on the event kinds being numbered in the same order as the states, beginning with
    // opening.
    const UInt32 kind = kEventWindowDrawerOpening + (inState - kWindowDrawerOpening);
    return SendAttachedWindowNotification(kind, inData->GetWindowRef(), inData->GetParent());
}

// Takes the drawer out of its group and removes its handler; a closing drawer ends up closed,
// while an open one keeps its state. It does nothing to a drawer that is already detached.
void DetachDrawer(DrawerWindowDef* ioDrawer, bool inCancelTransitions, bool inHide)
{
    // Cancelling a closing slide calls this function again through FinishSlide, which does all the
    // work, so the steps below then find no handler and a closed state. The hiding passes through
    // the keep visible flag.
    if (inCancelTransitions && IsSliding(ioDrawer))
        CancelSlide(ioDrawer, !inHide);

    if (const EventHandlerRef handler = ioDrawer->GetHandler()) {
        // Cleared first, so that a call made from within the hiding or the leaving does not detach
        // a second time.
        ioDrawer->SetHandler(nullptr);
        RemoveEventHandler(handler);
        if (inHide)
            HideWindow(ioDrawer->GetWindowRef());
        LeaveCommonGroup(ioDrawer->GetWindowRef(), ioDrawer->GetParent());
    }
    if (ioDrawer->GetDrawerState() == kWindowDrawerClosing)
        SetDrawerState(ioDrawer, kWindowDrawerClosed);
}

// Setting null takes the drawer away from its parent. Giving the same parent again leaves it and
// joins it anew.
OSStatus SetDrawerParent(WindowRef inDrawer, WindowRef inParent)
try {
    PX_REQUIRE_DRAWER(inDrawer, "SetDrawerParent", errInvalidWindowRef);
    WindowData* const parent = GetWindowData(inParent);
    PX_REQUIRE(inParent == NULL || parent != NULL, "exception_SetDrawerParent_InvalidWindow", errInvalidWindowRef);

    const Ref<WindowData> hold = HoldWindow(data);
    if (data->GetParent() != nullptr)
        LeaveParent(data);
    // Has to come before JoinParent, whose handler and group are both found through the drawer's
    // parent.
    data->SetParent(inParent);
    if (parent != nullptr)
        PX_PROPAGATE(JoinParent(data, parent));
    else if (data->IsVisible())
        ReshapeCustomWindow(inDrawer);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus OpenDrawer(WindowRef inDrawer, OptionBits inEdge, Boolean inAsync)
try {
    PX_REQUIRE_DRAWER(inDrawer, "OpenDrawer", errInvalidWindowRef);
    const WindowRef parent = data->GetParent();
    PX_REQUIRE(ValidEdge(inEdge), "exception_OpenDrawer_InvalidEdge", paramErr);
    PX_REQUIRE(parent != NULL, "exception_OpenDrawer_NoParent", paramErr);
    PX_REQUIRE(!data->IsCollapsed(), "exception_OpenDrawer_CollapsedParent", paramErr);
    PX_REQUIRE(IsWindowVisible(parent), "exception_OpenDrawer_InvisibleParent", paramErr);
    PX_REQUIRE(!IsWindowCollapsed(parent), "exception_OpenDrawer_CollapsedParent", paramErr);
    // An edge given for a drawer already open or opening is ignored.
    if (data->GetDrawerState() == kWindowDrawerOpen || data->GetDrawerState() == kWindowDrawerOpening)
        return noErr;

    const Ref<WindowData> hold = HoldWindow(data);
    bool reverses = false;
    // Reopening a closing drawer on its current edge turns it round where it is, still visible.
    // Another edge ends the closing, hides the drawer and starts afresh.
    if (data->GetDrawerState() == kWindowDrawerClosing) {
        if (inEdge == kWindowEdgeDefault)
            inEdge = data->GetCurrentEdge();
        reverses = inEdge == data->GetCurrentEdge();
        DetachDrawer(data, true, !reverses);
    }
    data->SetCurrentEdge(inEdge != kWindowEdgeDefault ? inEdge : DetermineEdge(data));

    OSStatus status = PX_VERIFY(SetDrawerState(data, kWindowDrawerOpening), "exception_OpenDrawer_OpenCanceled");
    // A handler of the opening event may have taken the parent away, so it is looked at again.
    if (status == noErr)
        status = PX_VERIFY(data->GetParent() != nullptr ? AttachDrawer(data) : OSStatus { paramErr },
            "exception_OpenDrawer_CouldntAttachDrawer");
    if (status != noErr) {
        // Only a drawer that was turned round is still on screen at this point.
        if (reverses)
            HideWindow(inDrawer);
        SetDrawerState(data, kWindowDrawerClosed);
        return status;
    }

    // A drawer turned round slides from wherever it had got to; any other is first put behind its
    // parent.
    if (!reverses) {
        const Rect closed = GetDrawerClosedPosition(data, data->GetCurrentEdge());
        SetWindowBounds(inDrawer, kWindowStructureRgn, &closed);
    }
    // Computed after the bounds were set, since the open position depends on the window's present
    // size.
    const Rect open = GetDrawerOpenPosition(data, data->GetCurrentEdge());
    ShowWindow(inDrawer);
    Slide(data, open, inAsync);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CloseDrawer(WindowRef inDrawer, Boolean inAsync)
try {
    PX_REQUIRE_DRAWER(inDrawer, "CloseDrawer", errInvalidWindowRef);
    const WindowRef parent = data->GetParent();
    PX_REQUIRE(parent != NULL, "exception_CloseDrawer_NoParent", paramErr);
    if (data->GetDrawerState() == kWindowDrawerClosed || data->GetDrawerState() == kWindowDrawerClosing)
        return noErr;

    const Ref<WindowData> hold = HoldWindow(data);
    // With no parent in view there is nothing to slide behind, so the drawer is hidden at once and
    // its closing event is not sent, which leaves no chance to refuse.
    if (!IsWindowVisible(parent) || IsWindowCollapsed(parent)) {
        DetachDrawer(data, true, true);
        SetDrawerState(data, kWindowDrawerClosed);
        return noErr;
    }

    // The cancelled opening ends as open through FinishSlide, so the closing starts from a settled
    // state.
    if (data->GetDrawerState() == kWindowDrawerOpening)
        CancelSlide(data, false);
    if (PX_VERIFY(SetDrawerState(data, kWindowDrawerClosing), "exception_CloseDrawer_CloseCanceled") != noErr) {
        // A refusal puts the drawer back to open, whose event is sent again.
        SetDrawerState(data, kWindowDrawerOpen);
        return userCanceledErr;
    }
    // The handlers just told may have detached or closed the drawer themselves, and then no slide
    // may start.
    if (data->GetDrawerState() == kWindowDrawerClosing)
        Slide(data, GetDrawerClosedPosition(data, data->GetCurrentEdge()), inAsync);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ToggleDrawer(WindowRef inDrawer)
try {
    PX_REQUIRE_DRAWER(inDrawer, "ToggleDrawer", errInvalidWindowRef);
    // Only a fully open drawer closes. One that is closing turns round, as OpenDrawer keeps its
    // edge for the default, and one that is opening goes on.
    if (data->GetDrawerState() == kWindowDrawerOpen)
        return CloseDrawer(inDrawer, true);
    return OpenDrawer(inDrawer, kWindowEdgeDefault, true);
}
PX_CATCH(memFullErr)

WindowDrawerState GetDrawerState(WindowRef inDrawer)
try {
    PX_REQUIRE_DRAWER(inDrawer, "GetDrawerState", 0);
    return data->GetDrawerState();
}
PX_CATCH(WindowDrawerState {})

OSStatus _GetDrawerParent(WindowRef inDrawer, WindowRef* outParent)
try {
    PX_REQUIRE_DRAWER(inDrawer, "GetDrawerParent", errInvalidWindowRef);
    StoreIfWanted(outParent, data->GetParent());
    return noErr;
}
PX_CATCH(memFullErr)

WindowRef GetDrawerParent(WindowRef inDrawer)
try {
    // Stays null when the call fails, so a bad reference and a drawer without a parent look alike.
    WindowRef parent = nullptr;
    _GetDrawerParent(inDrawer, &parent);
    return parent;
}
PX_CATCH(nullptr)

OSStatus SetDrawerPreferredEdge(WindowRef inDrawer, OptionBits inEdge)
try {
    PX_REQUIRE_DRAWER(inDrawer, "SetDrawerPreferredEdge", errInvalidWindowRef);
    // Moves nothing by itself: DetermineEdge reads it when an edge is next needed.
    data->SetPreferredEdge(inEdge);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _GetDrawerPreferredEdge(WindowRef inDrawer, OptionBits* outEdge)
try {
    PX_REQUIRE_DRAWER(inDrawer, "GetDrawerPreferredEdge", errInvalidWindowRef);
    StoreIfWanted(outEdge, data->GetPreferredEdge());
    return noErr;
}
PX_CATCH(memFullErr)

OptionBits GetDrawerPreferredEdge(WindowRef inDrawer)
try {
    OptionBits edge = kWindowEdgeDefault;
    _GetDrawerPreferredEdge(inDrawer, &edge);
    return edge;
}
PX_CATCH(OptionBits {})

OSStatus _GetDrawerCurrentEdge(WindowRef inDrawer, OptionBits* outEdge)
try {
    PX_REQUIRE_DRAWER(inDrawer, "GetDrawerCurrentEdge", errInvalidWindowRef);
    // The stored edge of a closed drawer is that of its last opening, so the edge it would open on
    // now is worked out instead.
    StoreIfWanted(
        outEdge, data->GetDrawerState() == kWindowDrawerClosed ? DetermineEdge(data) : data->GetCurrentEdge());
    return noErr;
}
PX_CATCH(memFullErr)

OptionBits GetDrawerCurrentEdge(WindowRef inDrawer)
try {
    OptionBits edge = kWindowEdgeDefault;
    _GetDrawerCurrentEdge(inDrawer, &edge);
    return edge;
}
PX_CATCH(OptionBits {})

OSStatus SetDrawerOffsets(WindowRef inDrawer, float inLeading, float inTrailing)
try {
    PX_REQUIRE_DRAWER(inDrawer, "SetDrawerOffsets", errInvalidWindowRef);
    // Each offset can be left as it was. The new values show the next time a position is computed,
    // not at once.
    if (inLeading != kWindowOffsetUnchanged)
        data->SetLeadingOffset(inLeading);
    if (inTrailing != kWindowOffsetUnchanged)
        data->SetTrailingOffset(inTrailing);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetDrawerOffsets(WindowRef inDrawer, float* outLeading, float* outTrailing)
try {
    PX_REQUIRE_DRAWER(inDrawer, "GetDrawerOffsets", errInvalidWindowRef);
    StoreIfWanted(outLeading, data->GetLeadingOffset());
    StoreIfWanted(outTrailing, data->GetTrailingOffset());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _CopyWindowDrawers(WindowRef inWindow, KySetRef* outDrawers)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_CopyWindowDrawers_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE(outDrawers != NULL, nullptr, paramErr);
    *outDrawers = nullptr;
    const KySetRef drawers = data->GetDrawers();
    // A window without drawers gives null and noErr, whether its set was never made or has been
    // emptied.
    if (drawers == nullptr || KySetGetCount(drawers) == 0)
        return noErr;
    *outDrawers = KySetCreateCopy(nullptr, drawers);
    // The caller gets a copy of its own to release, which later changes to the window's drawers do
    // not touch.
    PX_REQUIRE(*outDrawers != NULL, "exception_CopyWindowDrawers_CouldntCopy", OSStatus { memFullErr });
    return noErr;
}
PX_CATCH(memFullErr)
