// Dragging the indicator of a view, live or as a ghost, and dragging a whole control.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/Input/ViewTracking.h"
#include "Controls/Source/PxViewInternal.h"
#include "Events/Tracking/MouseTracking.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/AutoreleasePool.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/SketchaDrawing.h>
#include <Plexa/Application.h>
#include <Plexa/EventLoop.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

namespace {

/// The parameter of kControlMsgDrag.
constexpr PxRefCon kDragWholeControl = 0;
constexpr PxRefCon kDragIndicatorOnly = 0xFFFF;

constexpr SInt32 kDefaultDragLockSeconds = 10;
constexpr MouseTrackingResult kTrackingGoesOn = 0;
constexpr Pattern kOutlinePattern { { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 } };

/// The port of a composited view has the window's coordinates.
OwnedRegion InPortOf(PxView* inView, RgnHandle inRegion)
{
    OwnedRegion converted = OwnedRegion::CopyOf(inRegion);
    if (inView->IsCompositingEnabled())
        inView->ConvertRegionToView(converted, nullptr);
    return converted;
}

/// What the two kinds of drag share: the mouse, the drag lock, and the region that follows within the view's limits.
class IndicatorDrag {
public:
    IndicatorDrag(PxView* inView, const PxPoint& inStart, UInt32* ioModifiers, ControlActionUPP inAction,
        const GlyphState* inGlyphState, bool inScrollToHere)
        : fView(inView)
        , fStart(ToSkPoint(inStart))
        , fStartValue(inView->GetValue())
        , fModifiers(ioModifiers)
        , fAction(inAction)
        , fGlyphState(inGlyphState)
        , fJumpsToMouse(inScrollToHere)
    {
    }

protected:
    /// Takes the port's clip, asks the view for its limits, and picks the indicator up.
    void Begin()
    {
        GetClip(fClip);
        SendControlDefGetIndicatorDragConstraint(fView.Get(), ToPxPoint(fStart), *fModifiers, &fConstraint);
        if (fView)
            fView->GetPartRegion(kViewPartIndicator, fRegion);
        if (fView)
            HilitePane(fView.Get(), kViewPartIndicator);
    }

    /// Waits for the next point. False when the drag is over; Cancelled and TimedOut then say how.
    bool NextPoint()
    {
        if (!fView)
            return false;
        if (std::exchange(fJumpsToMouse, false)) {
            PxPoint mouse {};
            _PxViewGetCurrentMouse(fView->GetControlRef(), &mouse);
            fMouse = ToSkPoint(mouse);
            return true;
        }
        fResult = TrackMouseLocation();
        return fView && fResult != kMouseTrackingMouseUp && !Cancelled() && !TimedOut();
    }

    bool Cancelled() const { return fResult == kMouseTrackingUserCancelled; }
    bool TimedOut() const { return fResult == kMouseTrackingTimedOut; }

    /// Moves the region after the mouse. Returns whether it has changed.
    bool FollowMouse()
    {
        const Point pinned = UnpackPoint(static_cast<UInt32>(PinRect(&fConstraint.limitRect, fMouse)));
        const Point last = std::exchange(fLast, pinned);
        const SInt16 dh = fConstraint.axis == kIndicatorAxisVertical ? 0 : pinned.h - last.h;
        const SInt16 dv = fConstraint.axis == kIndicatorAxisHorizontal ? 0 : pinned.v - last.v;
        OffsetRgn(fRegion, dh, dv);
        return (dh != 0 || dv != 0) && !EmptyRgn(fRegion);
    }

    /// The procedure is called as a live drag calls it, with the control and the indicator's part, also for a ghost:
    /// the one procedure of a control serves its arrows and pages too and reads the control it is given, where one
    /// that takes no arguments ignores them. Called without arguments, the first would read whatever lay there.
    void CallAction() const
    {
        if (fView && fAction != nullptr)
            CallControlActionProcGlyphState(fAction, fView->GetControlRef(), kViewPartIndicator, fGlyphState);
    }

    void EndPress() const
    {
        // The thumb's highlight only, so that a view made inactive or disabled during the drag stays so.
        if (fView)
            HilitePane(fView.Get(), kControlNoPart);
        if (fCaptureWindow != 0)
            DwSSetEventCaptureWindowAndMask(GetDwSConnectionID(), fCaptureWindow, 0);
    }

    bool ValueChanged() const { return fView && fView->GetValue() != fStartValue; }

    const ViewWatch fView;
    const Point fStart;
    Point fMouse = fStart;
    Point fLast = fStart; ///< The mouse, pinned, when the region last followed it.
    IndicatorDragConstraint fConstraint { kWideOpenRect, kWideOpenRect, kIndicatorAxisFree };
    const OwnedRegion fRegion;
    const OwnedRegion fClip;

private:
    MouseTrackingResult TrackMouseLocation()
    {
        const EventTimeout timeout =
            fIsLocked ? TBGetNumberPref(KYSTR("OrvelDragLockTimeout"), kDefaultDragLockSeconds) : kEventDurationForever;
        MouseTrackingResult result = kTrackingGoesOn;
        Point inWindow {};
        const OSStatus status = TrackMouseLocationWithOptions(WindowAsTrackingPort(GetWindowForTML(fView.Get())),
            kTrackMouseLocationOptionWindowCoordinates, timeout, &inWindow, fModifiers, &result);
        if (status != noErr || result == kMouseTrackingUserCancelled || !fView)
            return kMouseTrackingUserCancelled;

        PxPoint where {};
        fView->WindowToLocalPoint(ToPxPoint(inWindow), &where);
        fMouse = ToSkPoint(where);
        if (!fIsLocked && result == kMouseTrackingMouseUp && ShouldLock()) {
            fIsLocked = true;
            fCaptureWindow = GetNativeWindowFromWindowRef(fView->GetWindowRef());
            DwSSetEventCaptureWindowAndMask(GetDwSConnectionID(), fCaptureWindow, kDwSAnyMouseDownMask);
            return kTrackingGoesOn;
        }
        if (fIsLocked && result == kMouseTrackingMouseDown) {
            fIsLocked = false;
            return kTrackingGoesOn;
        }
        return result;
    }

    /// With the drag lock on, a quick click picks the indicator up and the next click puts it down.
    bool ShouldLock() const
    {
        EventTime time = 0;
        PxSize distance {};
        PxMouseTrackingGetParameters(kMouseParamsSticky, &time, &distance);
        Rect nearStart { fStart.v, fStart.h, fStart.v, fStart.h };
        InsetRect(&nearStart, ToCoordinate(-distance.width), ToCoordinate(-distance.height));
        return GetCurrentEventTime() - fStartTime < time && PtInRect(fMouse, &nearStart)
            && TBGetNumberPref(KYSTR("OrvelControlDragLock"), 0) != 0;
    }

    const TMouseCoalescer fCoalescer;
    const EventTime fStartTime = GetCurrentEventTime();
    const SInt32 fStartValue;
    UInt32* const fModifiers;
    const ControlActionUPP fAction;
    const GlyphState* const fGlyphState;
    bool fJumpsToMouse;
    bool fIsLocked = false;
    DwSWindowID fCaptureWindow = 0;
    MouseTrackingResult fResult = kTrackingGoesOn;
};

/// The indicator itself moves, and the action runs after each move.
class LiveDrag : public IndicatorDrag {
public:
    using IndicatorDrag::IndicatorDrag;

    bool Run()
    {
        if (!HasRegions())
            return false;
        Begin();
        CopyRgn(fRegion, fOriginal);
        CallAction();
        for (bool dragging = GetCurrentEventButtonState() != 0; dragging;) {
            const ScopedAutoreleasePool pool;
            dragging = NextPoint();
            if (dragging && FollowMouse())
                MoveIndicatorTo(fRegion);
        }
        if (Cancelled()) {
            if (fView && !EqualRgn(fLastRegion, fOriginal))
                MoveIndicatorTo(fOriginal);
            fLast = fStart;
        }
        EndPress();
        return fLast != fStart || ValueChanged();
    }

private:
    /// A drag that memory is too short for ends before the indicator is picked up, and says which region it lacks.
    bool HasRegions() const
    {
        PX_REQUIRE_AS(fClip != nullptr, "saveClip != nil", "cantAllocateSaveClip", false);
        PX_REQUIRE_AS(fRegion != nullptr, "currRgn != nil", "cantAllocateCurrRgn", false);
        PX_REQUIRE_AS(fOriginal != nullptr, "originalRgn != nil", "cantAllocateOriginalRgn", false);
        PX_REQUIRE_AS(fLastRegion != nullptr, "lastRgn != nil", "cantAllocateLastRgn", false);
        return true;
    }

    void MoveIndicatorTo(RgnHandle inRegion) const
    {
        fView->DrawIndicator(inRegion, fClip, false);
        CopyRgn(inRegion, fLastRegion);
        CallAction();
    }

    const OwnedRegion fOriginal;   ///< Where the indicator was picked up.
    const OwnedRegion fLastRegion; ///< Where the indicator was last drawn; empty until it is.
};

/// A ghost follows the mouse, drawn by the view or else as an outline, and the value changes on release.
class GhostDrag : public IndicatorDrag {
public:
    using IndicatorDrag::IndicatorDrag;

    bool Run()
    {
        if (!HasRegions())
            return false;
        Begin();
        if (fView && !fViewDrawsGhost)
            DrawOutline();
        while (Step()) { }

        // A drag that was given up leaves no ghost behind, as one that strays from the slop does not.
        if (fView && fIsShown && (Cancelled() || TimedOut()))
            Hide();
        // The outline goes only while it is on screen: drawn again once hidden, it would be left behind.
        else if (fView && fIsShown && !fViewDrawsGhost)
            DrawOutline();
        EndPress();
        if (fLast == fStart || !fIsShown || Cancelled() || TimedOut() || !fView)
            return ValueChanged();
        SendControlDefGhostingFinished(fView.Get(), MakePoint(fLast.h - fStart.h, fLast.v - fStart.v));
        return true;
    }

private:
    /// A drag that memory is too short for ends before the indicator is picked up, and says which region it lacks.
    bool HasRegions() const
    {
        PX_REQUIRE_AS(fRegion != nullptr, "currRgn != nil", "cantAllocateCurrRgn", false);
        PX_REQUIRE_AS(fClip != nullptr, "saveClip != nil", "cantAllocateSaveClip", false);
        PX_REQUIRE_AS(fLastRegion != nullptr, "lastRgn != nil", "cantAllocateLastRgn", false);
        PX_REQUIRE_AS(fScratch != nullptr, "tempRgn != nil", "cantAllocateTempRgn", false);
        return true;
    }

    bool Step()
    {
        const ScopedAutoreleasePool pool;
        if (!NextPoint())
            return false;
        if (PtInRect(fMouse, &fConstraint.slopRect))
            ShowAndMove();
        else if (std::exchange(fIsShown, false))
            Hide();
        CallAction();
        return true;
    }

    void ShowAndMove()
    {
        if (!std::exchange(fIsShown, true))
            DrawGhost();
        CopyRgn(fRegion, fLastRegion);
        if (!fView || !FollowMouse())
            return;

        UnionRgn(fLastRegion, fRegion, fScratch);
        const SavedClip clip(InPortOf(fView.Get(), fScratch));
        if (fViewDrawsGhost)
            fView->DrawIndicator(fRegion, fClip, true);
        else
            fView->DrawClassicIndicator(fLastRegion, fRegion, fClip);
    }

    void DrawGhost() const
    {
        if (fViewDrawsGhost)
            fView->DrawIndicator(fRegion, fClip, true);
        else
            DrawOutline();
    }

    void Hide() const
    {
        SendControlDefGhostingFinished(fView.Get(), Point {});
        if (!fView)
            return;
        if (!fViewDrawsGhost)
            DrawOutline();
        else if (fView->IsCompositingEnabled())
            fView->Invalidate();
        else
            fView->Draw(kViewPartIndicator, fView->GetSkPort(), kDrawControlOptionsDontDrawSubviews);
    }

    /// Drawn twice, the outline is gone again.
    void DrawOutline() const { fView->DrawClassicIndicator(nullptr, fRegion, fClip); }

    const OwnedRegion fLastRegion; ///< Where the ghost was before it last followed the mouse.
    const OwnedRegion fScratch;
    const bool fViewDrawsGhost = fView && fView->HasFeature(kControlSupportsGhosting);
    bool fIsShown = true;
};

/// A classic definition may do the dragging itself.
OSStatus OfferDragToDefinition(PxView* inView, PxRefCon inWhat, bool& outDragged)
{
    PxRefCon answer = 0;
    const OSStatus status = SendControlDefArbitraryMessage(inView, kControlMsgDrag, inWhat, &answer);
    outDragged = answer != 0;
    return status == eventNotHandledErr ? noErr : status;
}

}

ControlPartCode PxView::DragIndicator(const PxPoint& inStart, UInt32* ioModifiers, ControlActionUPP inAction,
    const GlyphState* inGlyphState, bool inPlaySound, bool inScrollToHere)
{
    const ViewWatch self(this);
    if (GetPartHit(inStart) >= kControlDisabledPart || !self)
        return kControlNoPart;

    const ControlActionUPP action = IsCallableAction(inAction) ? inAction : nullptr;
    const SInt32 startValue = GetValue();
    bool dragged = false;
    if (PX_VERIFY(
            OfferDragToDefinition(this, kDragIndicatorOnly, dragged), "exception_DragIndicator_CantSendDragCntlMessage")
        != noErr)
        return kControlNoPart;

    ControlPartCode part = kControlNoPart;
    if (self && !dragged && action != nullptr && HasFeature(kControlSupportsLiveFeedback))
        part = DragLiveIndicator(inStart, ioModifiers, action, inGlyphState, inPlaySound, inScrollToHere);
    else if (self && !dragged)
        part = DragShadowIndicator(inStart, ioModifiers, action, inGlyphState, inPlaySound, inScrollToHere);
    return part != kControlNoPart || (self && GetValue() != startValue) ? kViewPartIndicator : kControlNoPart;
}

ControlPartCode PxView::DragLiveIndicator(const PxPoint& inStart, UInt32* ioModifiers, ControlActionUPP inAction,
    const GlyphState* inGlyphState, bool, bool inScrollToHere)
{
    const bool moved = LiveDrag(this, inStart, ioModifiers, inAction, inGlyphState, inScrollToHere).Run();
    return moved ? kViewPartIndicator : kControlNoPart;
}

ControlPartCode PxView::DragShadowIndicator(const PxPoint& inStart, UInt32* ioModifiers, ControlActionUPP inAction,
    const GlyphState* inGlyphState, bool, bool inScrollToHere)
{
    const bool moved = GhostDrag(this, inStart, ioModifiers, inAction, inGlyphState, inScrollToHere).Run();
    return moved ? kViewPartIndicator : kControlNoPart;
}

void PxView::DrawClassicIndicator(RgnHandle inLast, RgnHandle inCurrent, RgnHandle)
{
    PenState pen {};
    GetPenState(&pen);
    PenSize(1, 1);
    PenMode(patXor);
    PenPat(&kOutlinePattern);
    for (const RgnHandle region : { inLast, inCurrent }) {
        if (region != nullptr)
            FrameRgn(InPortOf(this, region));
    }
    SetPenState(&pen);
}

OSStatus PxView::DrawIndicator(RgnHandle inIndicator, RgnHandle, bool inIsGhosting)
{
    return SendControlDefIndicatorMoved(this, inIndicator, inIsGhosting);
}

void DragControl(ControlRef inControl, Point inStart, const Rect* inLimit, const Rect* inSlop, UInt16 inAxis)
try {
    PX_REQUIRE_VIEW(control, inControl, "exception_DragControl_InvalidControl");
    const ViewWatch view(control);
    const SavedPort savedPort(view->GetSkPort());
    bool dragged = false;
    const OSStatus status = OfferDragToDefinition(control, kDragWholeControl, dragged);
    if (PX_VERIFY(status, "exception_DragControl_CantSendDragCntlMessage") != noErr || dragged || !view)
        return;

    const OwnedRegion outline;
    PX_REQUIRE(outline != nullptr, "exception_DragControl_CantAllocateControlRgn");
    view->GetPartRegion(kControlStructureMetaPart, outline);
    PxPoint start = ToPxPoint(inStart);
    if (view->IsWindowCompositing()) {
        SetPort(view->GetTrueRoot()->GetSkPort());
        SetOrigin(0, 0);
        view->ConvertRegionToView(outline, nullptr);
        view->ConvertPointToView(start, nullptr);
    }

    const SInt32 result = DragTheRgn(outline, ToSkPoint(start), inLimit, inSlop, static_cast<SInt16>(inAxis), nullptr);
    if (result == 0 || result == kMouseUpOutOfSlop || !view)
        return;
    const Point offset = UnpackPoint(static_cast<UInt32>(result));
    const Rect frame = view->GetSkFrame();
    MoveControl(inControl, frame.left + offset.h, frame.top + offset.v);
}
PX_CATCH()
