// The two handlers that keep a drawer in step with its parent: one on the parent and one on the drawer.

#include "Accessibility/AccessibilityInternal.h"
#include "Events/EventParameters.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "Windows/Animation/AttachedWindows.h"
#include "Windows/Animation/Drawers.h"
#include "Windows/Geometry/MoveTogether.h"
#include "Windows/Geometry/ScreenConstraints.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowSystemProperties.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowModality.h>

#include <algorithm>

namespace {

/// The size of a drawer's structure before the user began to resize it.
constexpr WindowProperty<Point> kSizeBeforeResize { 'wdsz' };

/// The way in which a drawer slides out. Along it, coordinates grow away from the parent.
struct Outward {
    // The member defaults describe the bottom edge, so the default case has nothing to assign. The
    // other edges replace all four members through the private constructor.
    explicit Outward(WindowEdge inEdge)
    {
        switch (inEdge) {
        case kWindowEdgeLeft: *this = { &Rect::right, &Rect::left, &Point::h, -1 }; break;
        case kWindowEdgeRight: *this = { &Rect::left, &Rect::right, &Point::h, 1 }; break;
        case kWindowEdgeTop: *this = { &Rect::bottom, &Rect::top, &Point::v, -1 }; break;
        default: break;
        }
    }

    // With the sign applied, larger always means further from the parent. A left drawer from 100
    // to 300 has Inner -300, Outer -100 and Depth 200; a right drawer from 300 to 500 has 300, 500
    // and 200.
    SInt32 Inner(const Rect& inRect) const { return sign * inRect.*inner; }
    SInt32 Outer(const Rect& inRect) const { return sign * inRect.*outer; }
    SInt32 Depth(const Rect& inRect) const { return Outer(inRect) - Inner(inRect); }
    // The sign is 1 or -1, so multiplying by it again turns an outward value back into a plain
    // coordinate.
    void SetInner(Rect& ioRect, SInt32 inValue) const { ioRect.*inner = static_cast<SInt16>(sign * inValue); }
    void SetOuter(Rect& ioRect, SInt32 inValue) const { ioRect.*outer = static_cast<SInt16>(sign * inValue); }

    SInt16 Rect::*inner = &Rect::top;
    SInt16 Rect::*outer = &Rect::bottom;
    SInt16 Point::*axis = &Point::v;
    SInt32 sign = 1;

private:
    Outward(SInt16 Rect::*inInner, SInt16 Rect::*inOuter, SInt16 Point::*inAxis, SInt32 inSign)
        : inner(inInner)
        , outer(inOuter)
        , axis(inAxis)
        , sign(inSign)
    {
    }
};

// A drawer that is still opening or closing does not count as closed.
bool IsClosed(const DrawerWindowDef* inDrawer)
{
    return inDrawer->GetDrawerState() == kWindowDrawerClosed;
}

// Worked out afresh from the parent's present bounds on each call, so it also tells where a drawer
// should be after the parent has changed.
Rect OpenPositionOf(DrawerWindowDef* inDrawer)
{
    return GetDrawerOpenPosition(inDrawer, inDrawer->GetCurrentEdge());
}

// Puts the drawer back at its open position after the parent's bounds changed in a way the window
// group did not carry over.
void FollowParent(DrawerWindowDef* inDrawer, UInt32 inAttributes)
{
    // The group carries the drawer through a plain move, unless it is broken up while a sheet pushes the parent.
    const bool plainMove = (inAttributes & kWindowBoundsChangeStructureOriginChanged) != 0
        && (inAttributes & kWindowBoundsChangeStructureSizeChanged) == 0;
    // A sliding drawer's group does not move together either, but only a fully open one counts
    // here: during a slide a plain move of the parent is left alone.
    const bool leftBehind = inDrawer->GetDrawerState() == kWindowDrawerOpen
        && !TestWindowGroupAttributes(inDrawer->GetGroup(), kWindowGroupAttrMoveTogether);
    if (IsClosed(inDrawer) || (plainMove && !leftBehind))
        return;

    const Rect open = OpenPositionOf(inDrawer);
    // An unchanged position ends here, which spares the drawer a needless round of bounds events.
    if (open == StructureBoundsOf(inDrawer->GetWindowRef()))
        return;
    const MovingApart apart(inDrawer->GetGroup());
    // The user resize attribute brings ConstrainUserResize into play, which passes over changes
    // that lack it.
    _SetWindowBoundsWithOptions(inDrawer->GetWindowRef(), kWindowStructureRgn, &open, kWindowBoundsChangeUserResize);
}

// Lets the other handlers settle the parent's new bounds first, then enlarges them if the drawer's
// least length and its two offsets would not fit along its edge. It applies to a closed drawer
// too.
OSStatus KeepParentLargeEnough(EventHandlerCallRef inCall, EventRef ioEvent, DrawerWindowDef* inDrawer)
{
    const OSStatus status = CallNextEventHandler(inCall, ioEvent);
    if (!MayGoOnAfter(status))
        return status;

    // Built at the origin since only its width and height are used: the drawer's least content
    // size plus its frame.
    const Rect least = WithFrame(
        RectAt({}, GetDrawerSizeLimit(inDrawer, kEventWindowGetMinimumSize)), inDrawer->WindowData::GetFrameMetrics());
    const SInt32 offsets = ToCoordinate(inDrawer->GetLeadingOffset() + inDrawer->GetTrailingOffset());
    const auto proposed = GetParamOrZero<Rect>(ioEvent, kEventParamCurrentBounds);
    if (RectHeight(proposed) >= RectHeight(least) + offsets && RectWidth(proposed) >= RectWidth(least) + offsets)
        return status;

    Rect bounds = proposed;
    // For a closed drawer this call works out the edge it would open on, where the stored edge may
    // be out of date.
    const WindowEdge edge = GetDrawerCurrentEdge(inDrawer->GetWindowRef());
    // A drawer at the left or right needs height, one at the top or bottom needs width. With a
    // least height of 120, offsets of 20 in total and a parent proposed from 50 to 150, the bottom
    // becomes 50 + 120 + 20 = 190. The top left corner never moves.
    if (edge == kWindowEdgeLeft || edge == kWindowEdgeRight)
        bounds.bottom = std::max(bounds.bottom, static_cast<SInt16>(bounds.top + RectHeight(least) + offsets));
    else
        bounds.right = std::max(bounds.right, static_cast<SInt16>(bounds.left + RectWidth(least) + offsets));
    return bounds == proposed ? status : SetParam(ioEvent, kEventParamCurrentBounds, bounds);
}

// Shrinks the parent's ideal zoomed bounds on the drawer's side, so that the open drawer still
// fits on the screen.
OSStatus LeaveRoomWhenZoomed(EventHandlerCallRef inCall, EventRef ioEvent, DrawerWindowDef* inDrawer)
{
    // The ideal bounds must already be in the event, so any result other than noErr ends the work
    // here.
    PX_PROPAGATE(CallNextEventHandler(inCall, ioEvent));
    if (IsClosed(inDrawer))
        return noErr;

    const Outward way(inDrawer->GetCurrentEdge());
    const Rect parentFrame = GetWindowData(inDrawer->GetParent())->GetFrameMetrics();
    const auto content = GetParamOrZero<Rect>(ioEvent, kEventParamBounds);
    // What sticks out beyond the parent: the drawer's whole depth less the frame on its inner
    // side, which lies under the parent when open.
    const SInt32 shown =
        way.Depth(StructureBoundsOf(inDrawer->GetWindowRef())) - inDrawer->WindowData::GetFrameMetrics().*way.inner;

    // The screen limit applies to the parent's outer frame, so the content bounds are widened by
    // the frame here and narrowed again below.
    Rect ideal = WithFrame(content, parentFrame);
    // With the screen ending at 1440 and 200 of a right drawer showing, an ideal right side of
    // 1440 becomes 1240. A side already further in stays put.
    way.SetOuter(ideal, std::min(way.Outer(ideal), way.Outer(GetScreenWithMostOf(content)) - shown));
    // A drawer too deep for the room on the screen hangs off it rather than take the parent below its least size.
    Rect roomy = WithoutFrame(ideal, parentFrame);
    PxPoint limit {};
    GetResizeLimit(inDrawer->GetParent(), kEventWindowGetMinimumSize, &limit);
    const Point least = ToSkPoint(limit);
    // If the limit left the parent 150 wide where its least width is 300, its outer side moves
    // back out to 300 from the inner one.
    way.SetOuter(roomy, std::max(way.Outer(roomy), way.Inner(roomy) + least.*way.axis));
    SetParam(ioEvent, kEventParamBounds, roomy);
    return noErr;
}

// Adds the open drawer to the parent's accessibility children. The next handlers run first, as
// they supply the array that is added to.
OSStatus AddDrawerToChildren(EventHandlerCallRef inCall, EventRef ioEvent, DrawerWindowDef* inDrawer)
{
    PX_PROPAGATE(CallNextEventHandler(inCall, ioEvent));
    const auto name = GetParamOrZero<KyStringRef>(ioEvent, kEventParamAccessibleAttributeName);
    if (IsClosed(inDrawer) || name == nullptr || GetAccessibilityAttributeID(name) != kAXAttributeChildren)
        return noErr;

    const auto children = GetParamOrZero<KyTypeRef>(ioEvent, kEventParamAccessibleAttributeValue);
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(inDrawer->GetEncodedRef(), 0));
    // The element goes into the very array that the event carries, so the parameter need not be
    // set again; the array has to be a mutable one.
    if (PX_CHECK(children != NULL) && element != nullptr)
        KyArrayAppendValue(static_cast<KyMutableArrayRef>(const_cast<void*>(children)), element);
    return noErr;
}

// Runs on the parent's events, but its user data is the drawer, so each drawer of a parent has a
// handler of its own.
OSStatus DrawerParentHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inDrawer)
{
    auto* const data = static_cast<DrawerWindowDef*>(inDrawer);
    // Keeps the drawer's data until the handler returns, as the calls below can detach the drawer
    // and run other handlers.
    const Ref<WindowData> hold = HoldWindow(data);
    const WindowRef drawer = data->GetWindowRef();
    // Event kinds are numbered within their class, so the class has to be told apart before the
    // switch on the kind.
    if (GetEventClass(inEvent) == kEventClassAccessibility)
        return AddDrawerToChildren(inCall, inEvent, data);

    switch (GetEventKind(inEvent)) {
    case kEventWindowBoundsChanging: return KeepParentLargeEnough(inCall, inEvent, data);
    case kEventWindowGetIdealStandardState: return LeaveRoomWhenZoomed(inCall, inEvent, data);
    case kEventWindowBoundsChanged: FollowParent(data, GetParamOrZero<UInt32>(inEvent, kEventParamAttributes)); break;
    case kEventWindowHidden:
        // The drawer state is left as it is, and that is how the shown event knows to bring the
        // drawer back. When the parent is hidden along with the whole application, the drawer is
        // not hidden one by one.
        if (!IsClosed(data) && GetWindowData(data->GetParent())->GetLatentVisible() != kWindowLatentVisibleAppHidden)
            ShowHide(drawer, false);
        break;
    case kEventWindowShown:
        if (!IsClosed(data))
            ShowHide(drawer, true);
        break;
    // This also removes the handler that is now running, through LeaveParent.
    case kEventWindowClosed: SetDrawerParent(drawer, nullptr); break;
    case kEventWindowSheetOpened: DisableActivates(drawer); break;
    case kEventWindowSheetClosed: EnableActivates(drawer); break;
    default: break;
    }
    // The parent's other handlers still get to see the event.
    return eventNotHandledErr;
}

/// A drawer is blocked whenever its parent is, and never by its parent.
OSStatus ShareParentModality(EventHandlerCallRef inCall, EventRef ioEvent, const DrawerWindowDef* inDrawer)
{
    PX_PROPAGATE(CallNextEventHandler(inCall, ioEvent));
    auto result = GetParamOrZero<PxModalClickResult>(ioEvent, kEventParamModalClickResult);
    // Already blocked by some window other than the parent, the drawer keeps that answer. A block
    // by the parent itself is dropped, and the parent's own sheet is looked for instead.
    if ((result & kPxModalClickIsModal) != 0) {
        if (GetParamOrZero<WindowRef>(ioEvent, kEventParamModalWindow) != inDrawer->GetParent())
            return noErr;
        result = 0;
    }

    // The sheet, not the parent, is named as the modal window, just as for a click on the parent.
    if (WindowRef sheet = nullptr; PxWindowIsDocumentModalTarget(inDrawer->GetParent(), &sheet)) {
        result |= kPxModalClickIsModal | kPxModalClickAnnounce;
        SetParam(ioEvent, kEventParamModalWindow, sheet);
        SetParam(ioEvent, kEventParamWindowModality, WindowModality { kWindowModalityWindowModal });
    }
    // Written even when nothing blocks the drawer, since a block by the parent may have just been
    // cleared.
    return SetParam(ioEvent, kEventParamModalClickResult, result);
}

/// Below its least size the drawer slides in behind the parent, as far as its closed position.
OSStatus ConstrainUserResize(EventHandlerCallRef inCall, EventRef ioEvent, DrawerWindowDef* inDrawer)
{
    // All sizes and bounds here are those of the content, without the frame. The limits come from
    // GetDrawerSizeLimit, which sees the real ones although LiftSizeLimit lifts them for the
    // tracker.
    const OSStatus status = CallNextEventHandler(inCall, ioEvent);
    if (!MayGoOnAfter(status)
        || (GetParamOrZero<UInt32>(ioEvent, kEventParamAttributes) & kWindowBoundsChangeUserResize) == 0)
        return status;

    const Outward way(inDrawer->GetCurrentEdge());
    const SInt32 least = GetDrawerSizeLimit(inDrawer, kEventWindowGetMinimumSize).*way.axis;
    const SInt32 most = GetDrawerSizeLimit(inDrawer, kEventWindowGetMaximumSize).*way.axis;
    const Rect frame = inDrawer->WindowData::GetFrameMetrics();
    const Rect closed = WithoutFrame(GetDrawerClosedPosition(inDrawer, inDrawer->GetCurrentEdge()), frame);
    const Rect open = WithoutFrame(OpenPositionOf(inDrawer), frame);

    auto bounds = GetParamOrZero<Rect>(ioEvent, kEventParamCurrentBounds);
    // Take a right drawer without a frame, with its closed outer side at 500, open inner side at
    // 500, least depth 100 and most 300. Dragged to 480 it takes its closed position. Dragged to
    // 560 its depth of 60 is too small, so the inner side becomes min(460, 500) = 460 and 40 of it
    // slides behind the parent. Dragged back out to 650, the inner side returns to min(550, 500) =
    // 500.
    if (way.Outer(bounds) < way.Outer(closed))
        bounds = closed;
    else if (way.Depth(bounds) < least || way.Inner(bounds) < way.Inner(open))
        way.SetInner(bounds, std::min(way.Outer(bounds) - least, way.Inner(open)));
    // Measured from the open inner side: in the same example a drag to 850 stops at 500 + 300 =
    // 800.
    if (way.Depth(bounds) > most)
        way.SetOuter(bounds, way.Inner(open) + most);
    return SetParam(ioEvent, kEventParamCurrentBounds, bounds);
}

// While the user resizes, replaces the limit along the sliding direction, so that the tracker lets
// the drag go past it and ConstrainUserResize decides what happens. The other dimension keeps its
// limit.
OSStatus LiftSizeLimit(EventHandlerCallRef inCall, EventRef ioEvent, const DrawerWindowDef* inDrawer, float inLimit)
{
    PX_PROPAGATE(CallNextEventHandler(inCall, ioEvent));
    if (!inDrawer->IsResizing())
        return noErr;
    auto limit = GetParamOrZero<PxPoint>(ioEvent, kEventParamDimensions);
    (inDrawer->IsHorizontal() ? limit.x : limit.y) = inLimit;
    return SetParam(ioEvent, kEventParamDimensions, limit);
}

// Decides at the end of a drag whether the drawer closes or slides back to its open position.
void SettleAfterResize(DrawerWindowDef* ioDrawer)
{
    const WindowRef drawer = ioDrawer->GetWindowRef();
    const Outward way(ioDrawer->GetCurrentEdge());
    // Falls back to the present size if no start of the resize was noted.
    const Point oldSize = kSizeBeforeResize.Get(drawer).value_or(SizeOf(StructureBoundsOf(drawer)));
    kSizeBeforeResize.Remove(drawer);
    ioDrawer->SetResizing(false);

    const Rect open = OpenPositionOf(ioDrawer);
    // Only the part of the content inside the open position counts as showing; what was pushed
    // behind the parent falls outside it.
    const Rect shown = Intersection(
        WindowBoundsOf(drawer, kWindowContentRgn), WithoutFrame(open, ioDrawer->WindowData::GetFrameMetrics()));
    // Less than half the least depth closes the drawer. With a least depth of 100, 40 showing
    // gives 80 and closes it, while 60 gives 120 and lets it slide back. If a handler refuses the
    // closing, the drawer slides back as well.
    if (2 * way.Depth(shown) < GetDrawerSizeLimit(ioDrawer, kEventWindowGetMinimumSize).*way.axis
        && CloseDrawer(drawer, false) == noErr) {
        // The next opening takes its depth from the window's size, so the size from before the
        // drag is put back; the position does not matter, as OpenDrawer sets it.
        const Rect restored = RectAt(TopLeftOf(StructureBoundsOf(drawer)), oldSize);
        SetWindowBounds(drawer, kWindowStructureRgn, &restored);
    } else {
        TransitionWindow(drawer, kWindowSlideTransitionEffect, kWindowMoveTransitionAction, &open);
    }
}

// Ends any slide, whether it ran its course or was cancelled. After SettleAfterResize the state is
// still open, so only the moving together is restored.
void FinishSlide(DrawerWindowDef* ioDrawer)
{
    // Whatever else is attached to the parent goes on following it.
    SetMovesTogether(ioDrawer->GetGroup(), true);
    if (ioDrawer->GetDrawerState() == kWindowDrawerOpening) {
        SetDrawerState(ioDrawer, kWindowDrawerOpen);
        AnnounceAttachedWindow(ioDrawer->GetWindowRef(), ioDrawer->GetParent(), KYSTR("AXDrawerCreated"));
    } else if (ioDrawer->GetDrawerState() == kWindowDrawerClosing) {
        // The transition is already over, so there is nothing to cancel. CancelSlide sets the keep
        // visible flag when a closing drawer must stay on screen, as when it is reopened on the
        // same edge.
        DetachDrawer(ioDrawer, false, !ioDrawer->GetKeepVisible());
        AnnounceDetachedWindow(ioDrawer->GetWindowRef());
    }
}

// Turns the selection of the drawer by a click in it into a selection of its parent.
OSStatus HandleDrawerCommandEvent(EventRef inEvent, const DrawerWindowDef* inDrawer)
{
    const auto command = GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject);
    if (command.commandID != kPxCommandSelectWindow || (command.attributes & kPxCommandFromWindow) == 0
        || command.window != inDrawer->GetWindowRef())
        return eventNotHandledErr;

    const bool hasPart = (command.attributes & kPxCommandHasWindowPart) != 0;
    // The window part travels in the menu item index, but only when the attribute says so;
    // otherwise 0 is passed.
    return _RequestWindowSelection(inDrawer->GetParent(),
        static_cast<WindowPartCode>(hasPart ? command.menu.menuItemIndex : 0),
        GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers));
}

// Installed only while the drawer is attached, so a closed drawer gets none of this.
OSStatus DrawerHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inDrawer)
{
    auto* const data = static_cast<DrawerWindowDef*>(inDrawer);
    const Ref<WindowData> hold = HoldWindow(data);
    if (GetEventClass(inEvent) == kEventClassCommand)
        return HandleDrawerCommandEvent(inEvent, data);

    switch (GetEventKind(inEvent)) {
    case kEventWindowGetClickModality: return ShareParentModality(inCall, inEvent, data);
    case kEventWindowBoundsChanging: return ConstrainUserResize(inCall, inEvent, data);
    case kEventWindowGetMinimumSize: return LiftSizeLimit(inCall, inEvent, data, 0);
    case kEventWindowGetMaximumSize: return LiftSizeLimit(inCall, inEvent, data, kSkMaxCoordinate);
    case kEventWindowResizeStarted:
        // Noted before the first change of bounds, for SettleAfterResize to restore.
        kSizeBeforeResize.Set(data->GetWindowRef(), SizeOf(StructureBoundsOf(data->GetWindowRef())));
        data->SetResizing(true);
        break;
    case kEventWindowResizeCompleted: SettleAfterResize(data); break;
    // The group must not move together during a slide, or the drawer would drag its parent along.
    // FinishSlide turns it on again.
    case kEventWindowTransitionStarted: SetMovesTogether(data->GetGroup(), false); break;
    case kEventWindowTransitionCompleted: FinishSlide(data); break;
    // A window that is going away is neither hidden nor left in the group; a running slide is
    // cancelled first.
    case kEventWindowClosed: DetachDrawer(data, true, false); break;
    default: break;
    }
    return eventNotHandledErr;
}

}

// Stays installed for as long as the drawer has this parent, open or closed, and is removed by
// LeaveParent. A null result makes JoinParent give the parent up again.
EventHandlerRef InstallDrawerParentHandler(DrawerWindowDef* inDrawer)
{
    static constexpr EventTypeSpec kEvents[] = {
        { kEventClassWindow, kEventWindowGetIdealStandardState },
        { kEventClassWindow, kEventWindowBoundsChanging },
        { kEventClassWindow, kEventWindowBoundsChanged },
        { kEventClassWindow, kEventWindowHidden },
        { kEventClassWindow, kEventWindowShown },
        { kEventClassWindow, kEventWindowClosed },
        { kEventClassWindow, kEventWindowSheetOpened },
        { kEventClassWindow, kEventWindowSheetClosed },
        { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
    };
    EventHandlerRef handler = nullptr;
    PX_VERIFY(InstallEventHandler(GetWindowEventTarget(inDrawer->GetParent()), DrawerParentHandler, std::size(kEvents),
        kEvents, inDrawer, &handler));
    return handler;
}

// AttachDrawer installs this and DetachDrawer removes it. Without it a slide would never be
// finished, since FinishSlide runs from its completed event.
EventHandlerRef InstallDrawerHandler(DrawerWindowDef* inDrawer)
{
    static constexpr EventTypeSpec kEvents[] = {
        { kEventClassWindow, kEventWindowTransitionStarted },
        { kEventClassWindow, kEventWindowTransitionCompleted },
        { kEventClassWindow, kEventWindowGetMinimumSize },
        { kEventClassWindow, kEventWindowGetMaximumSize },
        { kEventClassWindow, kEventWindowBoundsChanging },
        { kEventClassWindow, kEventWindowResizeStarted },
        { kEventClassWindow, kEventWindowResizeCompleted },
        { kEventClassWindow, kEventWindowGetClickModality },
        { kEventClassWindow, kEventWindowClosed },
        { kEventClassCommand, kEventCommandProcess },
    };
    EventHandlerRef handler = nullptr;
    PX_VERIFY(InstallEventHandler(
        inDrawer->GetEventTarget(), DrawerHandler, std::size(kEvents), kEvents, inDrawer, &handler));
    return handler;
}
