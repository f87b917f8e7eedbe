// The browser view as a drop target: content drops on the root, the content highlight in both kinds of window,
// and auto-scrolling after a pause near an edge. In a port-based window the highlight is painted straight onto the
// port over the pixels saved under it, which are put back to remove it.
#include "DataBrowser/View/BrowserView.h"

#include "DataBrowser/Core/RenderContext.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/PxShape.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

namespace {

// Keeps one translucent band for port-based windows in three shared variables: the drag, the
// band's region and the pixels saved beneath it. Showing fills in all three and hiding clears
// them, while auto-scrolling puts the pixels back first, then scrolls, then saves and paints anew.
// In a compositing window the view uses none of these, but keeps a flag and marks the band's area
// for display when it changes. The pause and auto-scroll flags carry the state from one DragWithin
// call to the next, and DragLeave resets them.
constexpr UInt8 kDragHiliteWidth = 3;
constexpr UInt8 kWidestDragHilite = 5;
constexpr RGBColor kDragHiliteWeight { 0x8000, 0x8000, 0x8000 };
constexpr SInt16 kBlendMode = 32;
constexpr SInt32 kScrollPauseTicks = 30;

// Shared by the whole file, not held per view, so there is at most one port-based band at a time.
DragRef sCurrentDrag = nullptr;
RgnHandle sDragHiliteRgn = nullptr;
SkRegionBitsRef sDragRgnBits = nullptr;

bool NothingShown()
{
    return sCurrentDrag == nullptr && sDragHiliteRgn == nullptr && sDragRgnBits == nullptr;
}

bool ShownFor(DragRef inDrag)
{
    return sCurrentDrag == inDrag && sDragHiliteRgn != nullptr && sDragRgnBits != nullptr;
}

bool HoldsFor(DragRef inDrag)
{
    return NothingShown() || ShownFor(inDrag);
}

void CheckInvariant(DragRef inDrag)
{
    PX_CHECK_AS(HoldsFor(inDrag),
        "((sCurrentDrag == NULL) && (sDragHiliteRgn == NULL) && (sDragRgnBits == NULL)) || ((sCurrentDrag == "
        "theDrag) && sDragHiliteRgn && sDragRgnBits)");
}

/// The same condition, in the words with which an update reports it.
void CheckInvariantForUpdate(DragRef inDrag)
{
    PX_CHECK_AS(HoldsFor(inDrag),
        "( (sCurrentDrag == NULL) && (sDragHiliteRgn == NULL) && (sDragRgnBits == NULL) ) || ( (sCurrentDrag == "
        "theDrag) && sDragHiliteRgn && sDragRgnBits)");
}

// Frees the state without touching the screen, so a band still painted must be taken off with
// RestoreScreenBits first.
void DisposeHiliteState()
{
    if (sDragHiliteRgn != nullptr)
        DisposeRgn(sDragHiliteRgn);
    SkDisposeRegionBits(sDragRgnBits);
    sDragHiliteRgn = nullptr;
    sDragRgnBits = nullptr;
    sCurrentDrag = nullptr;
}

/// The band inside the frame; a frame too thin for a band with a hole is the band itself. Parts outside every
/// screen are cut off.
void ComputeDragHilite(RgnHandle inBoundsRgn, bool inInside, UInt8 inWidth)
{
    PX_CHECK(sDragHiliteRgn != NULL);
    const auto width = static_cast<SInt16>(inInside ? inWidth : -inWidth);
    CopyRgn(inBoundsRgn, sDragHiliteRgn);
    // With a width of 3, a frame of 100 by 50 leaves a hole of 94 by 44. A frame only 6 high
    // leaves nothing, and the whole frame becomes the band. A negative width grows the region
    // instead, so the difference is then taken the other way round.
    InsetRgn(sDragHiliteRgn, width, width);
    if (EmptyRgn(sDragHiliteRgn))
        CopyRgn(inBoundsRgn, sDragHiliteRgn);
    else if (inInside)
        DiffRgn(inBoundsRgn, sDragHiliteRgn, sDragHiliteRgn);
    else
        DiffRgn(sDragHiliteRgn, inBoundsRgn, sDragHiliteRgn);
    // The desktop region is in global coordinates and the band in those of the current port, so
    // the band is moved to global for the cut and back by the same amount.
    Point origin { 0, 0 };
    LocalToGlobal(&origin);
    OffsetRgn(sDragHiliteRgn, origin.h, origin.v);
    if (RgnHandle desktop = GetGrayRgn(); desktop != nullptr)
        SectRgn(sDragHiliteRgn, desktop, sDragHiliteRgn);
    OffsetRgn(sDragHiliteRgn, static_cast<SInt16>(-origin.h), static_cast<SInt16>(-origin.v));
}

// The pen mixes with the pixels already there, so a second pass over the same spot would deepen
// the band. It must go over pixels that do not hold the band yet.
void PaintDragHilite()
{
    const StSaveColorPenState colors;
    PX_CHECK(sDragHiliteRgn != NULL);
    OpColor(&kDragHiliteWeight);
    PenMode(kBlendMode);
    SetThemePen(kThemeBrushDragHilite, kBrowserDrawingDepth, true);
    PaintRgn(sDragHiliteRgn);
}

// The caller allocates the band's region beforehand and disposes of the state on failure. A width
// of 0 or above 5 is refused before the region is changed.
OSStatus ShowDragHilight(RgnHandle inBoundsRgn, bool inInside, UInt8 inWidth)
{
    if (inBoundsRgn == nullptr || inWidth == 0 || inWidth > kWidestDragHilite)
        return paramErr;
    ComputeDragHilite(inBoundsRgn, inInside, inWidth);
    // Saved before painting; afterwards the pixels would include the band, and restoring them
    // could not remove it.
    sDragRgnBits = SkSaveRegionBits(sDragHiliteRgn);
    if (sDragRgnBits == nullptr)
        return memFullErr;
    PaintDragHilite();
    return noErr;
}

OSStatus CopyScreenBits()
{
    if (sDragHiliteRgn == nullptr)
        return paramErr;
    SkDisposeRegionBits(sDragRgnBits);
    sDragRgnBits = SkSaveRegionBits(sDragHiliteRgn);
    return sDragRgnBits != nullptr ? noErr : memFullErr;
}

// Drops the saved pixels whatever the status, so they are not put back twice, but keeps the region
// and the drag, from which a band can be saved and painted again after a scroll.
OSStatus RestoreScreenBits()
{
    const OSStatus status = SkRestoreRegionBits(sDragHiliteRgn, sDragRgnBits);
    PX_CHECK_AS(status == noErr, "err == 0 ", "unable to restore region bits");
    sDragRgnBits = nullptr;
    return status;
}

} // namespace

// The port-based highlight

Boolean DragHasHilightNonCompositing(DragRef inDrag)
{
    CheckInvariant(inDrag);
    return ShownFor(inDrag);
}

OSStatus ShowDragHilightNonCompositing(DragRef inDrag, RgnHandle inHiliteFrame, Boolean inInside)
{
    // Takes off a band still showing; otherwise the new region would overwrite the old one and its
    // saved pixels.
    HideDragHilightNonCompositing(inDrag);
    sDragHiliteRgn = NewRgn();
    const OSStatus status = ShowDragHilight(inHiliteFrame, inInside != 0, kDragHiliteWidth);
    if (status != noErr) {
        PX_CHECK_AS(false, "unable to show drag hilite");
        DisposeHiliteState();
        return status;
    }
    // Set only once the band is painted, so a failed attempt leaves all three variables empty.
    sCurrentDrag = inDrag;
    return noErr;
}

OSStatus HideDragHilightNonCompositing(DragRef inDrag)
{
    OSStatus status = noErr;
    // Saved pixels are the sign of a painted band. Without them there is nothing to restore, and
    // the checks below expect the other two variables to be empty as well.
    if (sDragRgnBits != nullptr) {
        PX_CHECK(sDragHiliteRgn != NULL);
        PX_CHECK_AS(inDrag == sCurrentDrag, "theDrag == sCurrentDrag");
        status = RestoreScreenBits();
        DisposeHiliteState();
    }
    PX_CHECK(sDragRgnBits == NULL);
    PX_CHECK(sCurrentDrag == NULL);
    PX_CHECK(sDragHiliteRgn == NULL);
    return status;
}

OSStatus UpdateDragHilightNonCompositing(DragRef inDrag, RgnHandle inUpdateRgn)
{
    CheckInvariantForUpdate(inDrag);
    if (inUpdateRgn == nullptr)
        return paramErr;
    GrafPtr port = nullptr;
    GetPort(&port);
    // Limits the blending to the updated area, so that the rest of the band is not painted over
    // itself.
    const TClipRegionSetter clip(reinterpret_cast<CGrafPtr>(port), inUpdateRgn);
    if (sDragHiliteRgn != nullptr)
        PaintDragHilite();
    return noErr;
}

OSStatus DragHilightPreScrollNonCompositing(DragRef inDrag)
{
    PX_CHECK_AS(inDrag == sCurrentDrag, "theDrag == sCurrentDrag");
    if (sDragRgnBits == nullptr)
        return noErr;
    PX_CHECK(sDragHiliteRgn != NULL);
    return RestoreScreenBits();
}

// Only saves the pixels anew and paints nothing; the band stays off until the scrolling ends.
OSStatus DragHilightScrollUpdateNonCompositing(DragRef inDrag)
{
    PX_CHECK_AS(inDrag == sCurrentDrag, "theDrag == sCurrentDrag");
    const OSStatus status = CopyScreenBits();
    PX_CHECK_AS(status == noErr, "err == 0 ", "unable to copy screen bits");
    return status;
}

OSStatus DragHilightPostScrollNonCompositing(DragRef inDrag)
{
    PX_CHECK_AS(inDrag == sCurrentDrag, "theDrag == sCurrentDrag");
    // A band painted over no saved pixels could never be taken off again: without them the drag shows none.
    if (PX_CHECK_AS(CopyScreenBits() == noErr, "err == 0 ", "unable to copy screen bits"))
        PaintDragHilite();
    else
        DisposeHiliteState();
    return noErr;
}

// The view as a drop target

void TBrowserView::InvalidateDragHiliteRegion() const
{
    PX_CHECK(Browser().CompositingEnabled());
    PxShapeRef shape = CopyDragHiliteShape();
    if (!PX_CHECK_AS(shape != nullptr, "dragHiliteShape != NULL", nullptr, "CantCopyDragHiliteShape"))
        return;
    PxViewSetNeedsDisplayInShape(reinterpret_cast<PxViewRef>(Browser().GetControlRef()), shape, true);
    // The shape is a copy owned here, so it is released once the view has been marked.
    KyRelease(shape);
}

void TBrowserView::UpdateDragHilight(DragRef inDrag, bool inPassThrough)
{
    // For a drag that began in this view, the browser is asked only when the caller insists, as
    // DragEnter does; otherwise the earlier answer stands.
    if (inPassThrough || DragOriginatedElsewhere(inDrag))
        AcceptContentDrops(Browser().AcceptDrag(Root(), kDataBrowserNoProperty, inDrag, nullptr) != 0);
    // The band is off while the view scrolls; the answer above is still kept up to date.
    if (fFlags.IsFlagOn(kAutoScrolling))
        return;
    const bool show = HiliteContentDrop(inDrag) && AcceptContentDrops() && AcceptAsContentDrop(inDrag);
    if (Browser().CompositingEnabled()) {
        if (show != static_cast<bool>(fDrawDragHilite)) {
            InvalidateDragHiliteRegion();
            fDrawDragHilite = show;
        }
        return;
    }
    if (!show) {
        HideDragHilightNonCompositing(inDrag);
        return;
    }
    // A band already shown is left alone, since showing it again would first remove it and then
    // repaint it on every call.
    if (!DragHasHilightNonCompositing(inDrag)) {
        const TRegion frame(Bounds(kBrowserViewContentOnlyPart));
        ShowDragHilightNonCompositing(inDrag, frame, true);
    }
}

void TBrowserView::RepaintDragHilightWithinRegion(DragRef inDrag, RgnHandle inRegion)
{
    PX_CHECK_AS(!Browser().CompositingEnabled(), "not Browser().CompositingEnabled()");
    if (DragHasHilightNonCompositing(inDrag) && fFlags.IsFlagOff(kAutoScrolling))
        UpdateDragHilightNonCompositing(inDrag, inRegion);
}

bool TBrowserView::DragEnter(DragRef inDrag)
{
    CancelEditSession(false);
    // DragLeave resets all of these, so each drag starts from a clean state.
    PX_CHECK(!Browser().GetDragStateFlags());
    PX_CHECK(fFlags.IsFlagOff(kAutoScrolling));
    PX_CHECK(fFlags.IsFlagOff(kDragScrollPause));
    // A drag from this view keeps the selection.
    if (DragOriginatedElsewhere(inDrag))
        ClearSelection();
    UpdateDragHilight(inDrag, true);
    return true;
}

bool TBrowserView::DragWithin(DragRef inDrag)
{
    Point where {};
    Point pinned {};
    if (GetDragMouse(inDrag, &where, &pinned) != noErr)
        return true;
    Browser().GlobalToViewPoint(&where);
    ClickItem(where);
    const bool compositing = Browser().CompositingEnabled();
    const UInt32 flags = AutoScrollView(where, true, true);
    // Away from the edges the pause is forgotten, so coming back to one starts a new wait. If
    // scrolling was under way, the band returns.
    if (flags == 0) {
        fFlags.SetFlagOff(kDragScrollPause);
        if (fFlags.IsFlagOn(kAutoScrolling)) {
            fFlags.SetFlagOff(kAutoScrolling);
            if (!compositing)
                DragHilightPostScrollNonCompositing(inDrag);
        }
        return true;
    }
    // Scrolling takes at least three calls near an edge: the first starts the clock, one made
    // after more than 30 ticks removes the band and sets the flag, and the next one scrolls.
    if (fFlags.IsFlagOn(kAutoScrolling)) {
        if (compositing && fDrawDragHilite)
            InvalidateDragHiliteRegion();
        else if (!compositing)
            DragHilightScrollUpdateNonCompositing(inDrag);
        Point offset {};
        AutoScrollView(where, flags, &offset);
        if (offset.h != 0)
            PostHScrollUpdate();
        if (offset.v != 0)
            PostVScrollUpdate();
    } else if (fFlags.IsFlagOff(kDragScrollPause)) {
        fFlags.SetFlagOn(kDragScrollPause);
        Browser().UpdateClickTime();
    } else if (static_cast<UInt32>(Browser().ElapsedTime()) > kScrollPauseTicks) {
        // The band must be off before the first scroll, or its pixels would move along with the
        // content.
        if (!compositing)
            DragHilightPreScrollNonCompositing(inDrag);
        fFlags.SetFlagOn(kAutoScrolling);
    }
    return true;
}

bool TBrowserView::DragLeave(DragRef inDrag)
{
    const bool compositing = Browser().CompositingEnabled();
    fFlags.SetFlagOff(kDragScrollPause);
    // Ending the scroll first saves pixels and paints the band again, which the hide below needs:
    // without saved pixels it would leave the region and the drag set.
    if (fFlags.IsFlagOn(kAutoScrolling)) {
        fFlags.SetFlagOff(kAutoScrolling);
        if (!compositing)
            DragHilightPostScrollNonCompositing(inDrag);
    }
    Browser().SetDragStateFlags(0);
    if (compositing) {
        if (fDrawDragHilite) {
            InvalidateDragHiliteRegion();
            fDrawDragHilite = false;
        }
    } else {
        HideDragHilightNonCompositing(inDrag);
    }
    LastClickValid(false);
    return true;
}
