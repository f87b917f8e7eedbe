// Repainting a window: who draws its frame, who erases its content, and when an update is posted for the rest.

#include "Windows/Source/WindowPaint.h"

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Runtime/Runtime.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/KyString.h>
#include <Platform/SketchaDevices.h>
#include <Plexa/Private/WindowGeometryPrivate.h>
#include <Plexa/Views.h>

namespace {

// Paints windows and works out what the application still has to draw. A composited window gets a
// paint event only; any other is painted through its structure port, where a handler may take over
// or the default erases the content, posts an update and draws the frame. Regions change
// coordinates on the way, from global to window to port and back, and are converted in place, so
// functions work on copies of what callers pass. An application's paint procedure can replace the
// erasing, and what it leaves is erased by the views.
constexpr UInt32 kPaintFlashTicks = 8;

// Declared early because this function and ClientWindowPaintProc call each other. Passing true for
// inNoUserProc on the way back keeps the procedure from being run again.
bool EraseWindowRegionInternal(WindowData* inWindow, RgnHandle eraseRgn, bool inNoUserProc);

OSStatus SendPaintEvent(UInt32 inKind, WindowData* inWindow, RgnHandle inRegion = nullptr)
{
    return NewEvent(kEventClassWindow, inKind)
        .With(kEventParamDirectObject, inWindow->GetWindowRef())
        .WithIf(inRegion != nullptr, kEventParamRgnHandle, inRegion)
        .Send(inWindow->GetEventTarget());
}

void SetWindowStructureNeedsDisplayInRegion(PxView* inView, RgnHandle inRegion)
{
    const ControlID id = inView->GetID();
    // The content view and all below it are left out, so only the views of the frame are marked.
    if (id.signature == kPxViewWindowContentID.signature && id.id == kPxViewWindowContentID.id)
        return;
    PxViewSetNeedsDisplayInRegion(inView->GetPxViewRef(), inRegion, true);
    for (PxView* child = inView->GetFirstSubview(); child != nullptr; child = child->GetNextView())
        SetWindowStructureNeedsDisplayInRegion(child, inRegion);
}

/// Runs the application's procedure on a region in the current port's coordinates, and sees to what it leaves.
OSStatus ClientWindowPaintProc(WindowData* inWindow, RgnHandle inClobbered)
{
    const WorkRegion remainingRgn;
    PX_REQUIRE(remainingRgn != NULL, "exception_UserWindowPaintProc_CannotAllocateRemainingRgn", memFullErr);
    const WorkRegion workRgn(inClobbered);
    PX_REQUIRE(workRgn != NULL, "exception_UserWindowPaintProc_CannotAllocateWorkRgn", memFullErr);

    const GrafPtr port = GetSkGlobalsThePort();
    const SavedPort savedPort;
    const StSaveColorPenState savedPen;
    inWindow->CalculateVisibleRegion();
    if (EmptyRgn(workRgn))
        return noErr;

    // The procedure gets a copy of the region to paint and an empty region in which to report what
    // it did not paint.
    inWindow->GetClientPaintProc()(
        GetMainDevice(), port, inWindow->GetWindowRef(), workRgn, remainingRgn, inWindow->GetClientPaintRefCon());
    // The procedure may have left another port current.
    SetPort(port);

    // What was asked for less what remains is what the procedure drew. That part is validated in
    // the content view, so that the views do not draw over it.
    DiffRgn(workRgn, remainingRgn, workRgn);
    LocalToWindowRegion(inWindow, port, workRgn);
    if (PxView* const content = inWindow->GetContentControl()) {
        content->ConvertRegionFromView(workRgn, inWindow->GetStructureControl());
        // What memory is too short to take off stays invalid: the views draw it again, which leaves nothing undrawn.
        content->Validate(workRgn.Get());
    }
    if (!EmptyRgn(remainingRgn)) {
        LocalToWindowRegion(inWindow, port, remainingRgn);
        // The part left over is erased without the procedure, and an update is posted so that the
        // application draws there. This is why the caller is told that nothing is left to post.
        EraseWindowRegionInternal(inWindow, remainingRgn, true);
        PostUpdateEvent(inWindow, remainingRgn);
    }
    return noErr;
}

void EraseThroughViews(WindowData* inWindow, RgnHandle inRegion, DwContextRef inContext)
{
    PxView* const root = inWindow->GetStructureControl();
    PxView* const content = inWindow->GetContentControl();
    if (root == nullptr || content == nullptr)
        return;
    // The conversion changes the region in place, and the caller still needs its own in window
    // coordinates.
    const WorkRegion region(inRegion);
    content->ConvertRegionFromView(region, root);
    content->Invalidate(region.Get());
    // Rendering starts at the root, so the frame's views are drawn along with the content.
    root->Render(kDrawControlOptionsValidateDraw, inContext);
}

/// The region is in window coordinates. Returns whether the application has still to draw there.
bool EraseWindowRegionInternal(WindowData* inWindow, RgnHandle eraseRgn, bool inNoUserProc)
{
    PX_CHECK(eraseRgn != NULL);
    const StSaveColorPenState savedPen;
    const Ref<DwContextRef> context = Retained(inWindow->GetDwContext());
    const SavedGState savedState(context);

    const bool usesProc = !inNoUserProc && inWindow->GetClientPaintProc() != nullptr;
    bool painted = false;
    if (usesProc) {
        const WorkRegion local(eraseRgn);
        WindowToLocalRegion(inWindow, GetSkGlobalsThePort(), local);
        SetClip(local);
        painted = PX_VERIFY_AS(ClientWindowPaintProc(inWindow, local), "theStatus == 0 ") == noErr;
    }
    // A procedure that failed counts as not having painted, so the views erase in its place.
    if (context != nullptr && !painted)
        EraseThroughViews(inWindow, eraseRgn, context);
    if (inWindow->GetShadowNeedsUpdate())
        AdjustPlatformWindowShadows(inWindow, inWindow->IsHighlighted());
    // With a procedure installed the answer is false, because the procedure's path posts its own
    // update for what it left. Without one, the caller has to ask for the content.
    return !usesProc;
}

void RequestContent(WindowData* inWindow, RgnHandle inRegion, PaintReason inReason)
{
    // A window being shown gets the chance to draw its content at once. An update is posted only
    // if no handler took the event.
    if (inReason == kPaintReasonShow) {
        const SavedPort savedPort(inWindow->GetGrafPort());
        if (SendPaintEvent(kEventWindowDrawContent, inWindow) != eventNotHandledErr)
            return;
    }
    PostUpdateEvent(inWindow, inRegion);
    if (PlexkitGetEnvironmentVariable(KYSTR("FlashWindowPaintUpdate")) != 0)
        _FlashWindowRegion(inWindow->GetWindowRef(), kWindowUpdateRgn);
}

void PaintFrameAndContent(WindowData* inWindow, RgnHandle ioRegion, PaintReason inReason, bool inPostUpdate)
{
    // This narrows the caller's region to the content. An empty result skips the erasing, and only
    // the definition draws.
    SectRgn(ioRegion, inWindow->GetContentRegion(), ioRegion);
    if (!EmptyRgn(ioRegion)) {
        // The erasing stands first in the condition so that it happens even when no update is
        // wanted.
        if (EraseWindowRegionInternal(inWindow, ioRegion, false) && inPostUpdate)
            RequestContent(inWindow, ioRegion, inReason);
        // Erasing has rendered the views, the frame's among them.
        if (inWindow->IsBackedByView())
            return;
    }
    NormalizeColorAndPen();
    DrawWindowDefinitionInCurrentPort(inWindow, wNoHit);
}

void PaintThroughPort(WindowData* inWindow, RgnHandle inRegion, PaintReason inReason, bool inPostUpdate)
{
    const CGrafPtr port = inWindow->GetStructurePort();
    // A null region stands for the whole structure. It is copied because the conversions below
    // would otherwise change the window's own region.
    const WorkRegion region(inRegion != nullptr ? inRegion : inWindow->GetStructureRegion());
    const SavedPort savedPort(port);
    if (inWindow->IsBackedByView() && (inReason == kPaintReasonInvalidate || inReason == kPaintReasonShow))
        SetWindowStructureNeedsDisplayInRegion(inWindow->GetStructureControl(), region);

    const SavedDrawingState savedState;
    // The paint event carries the region in the port's coordinates, while the default painting
    // expects window coordinates. Hence the conversion here and the reverse one once no handler
    // has taken the event.
    WindowToLocalRegion(inWindow, port, region);
    SetClip(region);
    SetPortVisibleRegion(port, region);
    if (PlexkitGetEnvironmentVariable(KYSTR("FlashWindowPaint")) != 0)
        FlashPortRegion(region, kPaintFlashTicks);

    if (SendPaintEvent(kEventWindowPaint, inWindow, region) == eventNotHandledErr) {
        LocalToWindowRegion(inWindow, port, region);
        PaintFrameAndContent(inWindow, region, inReason, inPostUpdate);
    }
    // A handler may have changed the port. As the locals go, savedState is undone first and
    // savedPort after it, so this port has to be current again by then.
    SetPort(port);
}

void PaintGlobalRegion(WindowData* inWindow, RgnHandle inClobbered, PaintReason inReason)
{
    if (!IsWindowVisibleInContext(inWindow))
        return;
    // Null means the whole window and needs no conversion from global coordinates.
    if (inClobbered == nullptr)
        return PaintWindow(inWindow, nullptr, inReason, true);
    const WorkRegion region(inClobbered);
    GlobalToWindowRegion(inWindow, region);
    PaintWindow(inWindow, region, inReason, true);
}

}

void PaintWindow(WindowData* inWindow, RgnHandle rgnOrNULL, PaintReason inReason, bool inPostUpdate)
{
    // A handler may dispose of the window while its port's state is saved; it goes when the painting is done.
    const Ref<WindowData> hold = HoldWindow(inWindow);

    PxView* const root = inWindow->GetStructureControl();
    if (inWindow->IsComposited()) {
        // Only an explicit invalidation marks the views. For other reasons they draw what was
        // already invalid.
        if (inReason == kPaintReasonInvalidate && root != nullptr) {
            PX_CHECK(rgnOrNULL == NULL);
            root->InvalidateSubtree();
        }
        SendPaintEvent(kEventWindowPaint, inWindow);
    } else {
        PaintThroughPort(inWindow, rgnOrNULL, inReason, inPostUpdate);
    }

    // The shadow is dealt with last, since the painting may have changed the shape that it
    // follows.
    if (inWindow->IsVisible() && inWindow->NeedsAutomaticShadowInvalidation())
        InvalidateWindowShadow(inWindow->GetWindowRef());
}

void PaintOne(WindowRef inWindow, RgnHandle clobberedRgn)
try {
    PX_REQUIRE_AS(IsValidWindowPtr(inWindow), "IsValidWindowPtr( window )", "PaintOne_InvalidWindowRef");
    PX_REQUIRE(clobberedRgn != NULL, "PaintOne_InvalidRegion");
    PaintGlobalRegion(GetWindowData(inWindow), clobberedRgn, kPaintReasonJustBecause);
}
PX_CATCH()

void PaintWindowRange(WindowData* inStartWindow, WindowData* inStopWindow, RgnHandle inClobbered, PaintReason inReason)
{
    PX_REQUIRE(inStartWindow != NULL, nullptr);
    bool isInRange = false;
    ForEachSurvivingWindow([&](WindowData* inWindow) {
        if (!isInRange && inWindow != inStartWindow)
            return;
        // The stop window clears the flag but is still painted, so the range includes it: from W2
        // to W3 in W1, W2, W3, W4 paints W2 and W3. A null stop window paints to the end of the
        // list.
        isInRange = inWindow != inStopWindow;
        PaintGlobalRegion(inWindow, inClobbered, inReason);
    });
    // Still being in range at the end means that the stop window never turned up behind the start.
    PX_CHECK_AS(!isInRange || inStopWindow == nullptr, "(currentWindow != NULL) || (stopWindow == NULL)");
}

void PaintBehind(WindowRef inStartWindow, RgnHandle inClobbered)
try {
    // A null ref starts at the front window. A ref without window data paints nothing.
    if (WindowData* const start = inStartWindow != nullptr ? GetWindowData(inStartWindow) : GetFirstWindowData())
        PaintWindowRange(start, nullptr, inClobbered, kPaintReasonJustBecause);
}
PX_CATCH()

OSStatus InstallWindowContentPaintProc(WindowRef inWindow, WindowPaintUPP inProc, OptionBits options, void* inRefCon)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_InstallPaintWindowProc_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(
        options == kWindowPaintProcOptionsNone, "exception_InstallWindowContentPaintProc_UnsupportedOptions", paramErr);
    data->SetClientPaintProc(inProc);
    // Taking the procedure out clears its reference value too, so no stale pointer stays in the
    // window.
    data->SetClientPaintRefCon(inProc != nullptr ? inRefCon : nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus EraseWindowRegion(WindowRef inWindow, RgnHandle inRegion)
try {
    if (inWindow == nullptr || inRegion == nullptr)
        return paramErr;
    // The window is held for the whole call, because the application's paint procedure may run
    // inside it.
    const Ref<WindowData> data = Retained(GetWindowData(inWindow));
    if (data == nullptr)
        return errInvalidWindowRef;
    if (data->GetDwContext() == nullptr)
        return noErr;

    const SavedPort savedPort(data->GetGrafPort());
    const SavedClip savedClip;
    // The caller's region is in the port's coordinates and must stay as it is, so a copy is
    // converted.
    const WorkRegion region(inRegion);
    LocalToWindowRegion(data, data->GetGrafPort(), region);
    EraseWindowRegionInternal(data, region, false);
    DwContextSynchronize(data->GetDwContext());
    return noErr;
}
PX_CATCH(memFullErr)

void DrawWindowPic(WindowRef inWindow)
{
    const WindowData* const data = GetWindowData(inWindow);
    if (data == nullptr)
        return;

    const SavedPort savedPort(data->GetGrafPort());
    const SavedClip savedClip;
    Rect bounds {};
    ClipRect(GetPortBounds(data->GetGrafPort(), &bounds));
    // BeginUpdate limits the drawing to the region that needs an update and clears that region, so
    // the picture itself answers the update. EndUpdate has to follow to restore the visible
    // region.
    BeginUpdate(inWindow);
    DrawPicture(data->GetWindowPic(), SkGetPictureBounds(data->GetWindowPic(), &bounds));
    EndUpdate(inWindow);
}

WindowPaintUPP NewWindowPaintUPP(WindowPaintProcPtr inProc)
{
    // The universal pointer is the procedure pointer itself. Nothing is allocated, which is why
    // disposing of it does nothing and invoking it is a plain call.
    return inProc;
}

void DisposeWindowPaintUPP(WindowPaintUPP) { }

OSStatus InvokeWindowPaintUPP(GDHandle inDevice, GrafPtr inPort, WindowRef inWindow, RgnHandle inClientPaintRgn,
    RgnHandle outSystemPaintRgn, void* inRefCon, WindowPaintUPP inUPP)
{
    return inUPP(inDevice, inPort, inWindow, inClientPaintRgn, outSystemPaintRgn, inRefCon);
}
