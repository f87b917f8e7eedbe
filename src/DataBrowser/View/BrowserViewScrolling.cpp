// How a browser view moves through its scroll space: absolute positions, pixel amounts with the screen kept in
// step, live scroll-bar tracking, the mouse wheel, automatic scrolling near the edges, and the re-creation of the
// scroll bars when the window changes its drawing mode.
#include "DataBrowser/View/BrowserView.h"

#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Support/Report.h"

#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/EventTargets.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Views.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

/// The largest distance that a scroll moves as pixels.
constexpr SInt32 kMaxPixelMove = 32766;
// The pointer counts as near an edge once it lies on or beyond the content rectangle shrunk by
// this many pixels.
constexpr SInt16 kAutoScrollInset = 5;
constexpr UInt32 kMaxAutoScrollDistance = 4095;
// The mask matches the largest distance, 4095, so a capped distance fills exactly twelve bits.
constexpr UInt32 kAutoScrollDistanceMask = 0xFFF;
// Auto-scroll flags are one packed word: direction in the low four bits, vertical distance in bits
// 8 to 19, horizontal distance in bits 20 to 31. The AutoScrollView overload that packs it and the
// one that unpacks it must agree on this layout.
constexpr int kAutoScrollVShift = 8;
constexpr int kAutoScrollHShift = 20;

// Each direction has its own bit, but the switch that decodes the flags accepts one direction at a
// time; a combination falls into its default case.
enum : UInt32 {
    kAutoScrollUp = 1,
    kAutoScrollDown = 2,
    kAutoScrollLeft = 4,
    kAutoScrollRight = 8,
    kAutoScrollDirections = 0xF,
};

/// The scroll bar parts that a live step reads.
enum : ControlPartCode {
    kScrollUpArrowPart = 20,
    kScrollDownArrowPart = 21,
    kScrollPageUpPart = 22,
    kScrollPageDownPart = 23,
    kScrollUpButtonPart = 28,
    kScrollDownButtonPart = 29,
    kScrollIndicatorPart = 129,
};

bool PartHasVertical(UInt16 inPart)
{
    // A redraw part that names both axes counts for each of them, so this test and the horizontal
    // one can both be true.
    return inPart == kBrowserViewScrolledVerticalPart || inPart == kBrowserViewScrolledBothPart;
}

bool PartHasHorizontal(UInt16 inPart)
{
    return inPart == kBrowserViewScrolledHorizontalPart || inPart == kBrowserViewScrolledBothPart;
}

/// Cuts a scroll amount to what the offset and its maximum allow: a positive amount lowers the offset.
SInt32 ClampScroll(SInt32 inAmount, UInt32 inOffset, UInt32 inMaximum)
{
    // The offset can't go below zero: with an offset of 30, an amount of 50 is cut to 30.
    if (inAmount > 0)
        return static_cast<SInt32>(std::min<UInt64>(static_cast<UInt64>(inAmount), inOffset));
    if (inAmount < 0) {
        // An offset already past its maximum has no room left, and the test keeps the unsigned
        // subtraction from wrapping. With an offset of 90 and a maximum of 100, an amount of -50
        // becomes -10.
        const UInt64 room = inMaximum > inOffset ? inMaximum - inOffset : 0;
        return -static_cast<SInt32>(std::min<UInt64>(static_cast<UInt64>(-static_cast<SInt64>(inAmount)), room));
    }
    return 0;
}

UInt32 MoveOffset(UInt32 inOffset, SInt32 inAmount)
{
    // Nothing is limited here, so the amount must already have gone through ClampScroll, or the
    // result could wrap below zero.
    return static_cast<UInt32>(static_cast<SInt64>(inOffset) - inAmount);
}

/// The distance of a move, taken only while it can be a pixel move.
SInt32 PixelDistance(UInt32 inOld, UInt32 inNew)
{
    // The sign follows the scroll amounts: going from offset 100 to 40 gives 60. Zero stands both
    // for no move and for one beyond the limit, so the caller has to compare the offsets to tell
    // them apart.
    const SInt64 distance = static_cast<SInt64>(inOld) - static_cast<SInt64>(inNew);
    return std::llabs(distance) <= kMaxPixelMove ? static_cast<SInt32>(distance) : 0;
}

}

OSStatus TBrowserView::SetScrollPosition(const UPoint32& inPosition, bool inRedrawNow, bool inConstrain)
{
    // The old offset is needed later for measuring the move and for handing it over to Scroll.
    const UPoint32 old = fOffset;
    UInt16 redraw = 0;
    if (inPosition.h != fOffset.h) {
        // The test above compares the position as requested, while the stored one may be cut to
        // the maximum. A request can therefore set a redraw part although the offset ends up
        // unchanged.
        fOffset.h = inConstrain ? std::min(inPosition.h, fMaxOffset.h) : inPosition.h;
        PostHScrollUpdate();
        redraw = kBrowserViewScrolledHorizontalPart;
    }
    if (inPosition.v != fOffset.v) {
        fOffset.v = inConstrain ? std::min(inPosition.v, fMaxOffset.v) : inPosition.v;
        PostVScrollUpdate();
        redraw = redraw == 0 ? kBrowserViewScrolledVerticalPart : kBrowserViewScrolledBothPart;
    }
    if (redraw == 0)
        return noErr;
    if (fOffset.h != old.h || fOffset.v != old.v)
        ScrollPositionChanged(fOffset.h != old.h, fOffset.v != old.v);
    // A deferred redraw only signals the parts. The scroll bars are left out while live scrolling
    // is under way.
    if (!inRedrawNow) {
        SignalRedraw(redraw);
        if (!LiveScrolling()) {
            if (PartHasVertical(redraw))
                SignalRedraw(kBrowserViewVScrollBarPart);
            if (PartHasHorizontal(redraw))
                SignalRedraw(kBrowserViewHScrollBarPart);
        }
        return noErr;
    }
    SInt32 dh = PixelDistance(old.h, fOffset.h);
    SInt32 dv = PixelDistance(old.v, fOffset.v);
    // PixelDistance returned zero although the offset changed, which means the move was too long
    // for pixels.
    const bool farMove = (dh == 0 && old.h != fOffset.h) || (dv == 0 && old.v != fOffset.v);
    // With compositing on, the checks below on view size and pending updates are skipped, and only
    // a far move prevents pixel scrolling.
    bool movePixels = Browser().CompositingEnabled();
    if (!movePixels) {
        const Rect whole = Bounds(kBrowserViewWholeViewPart);
        const TRegion pending;
        GetWindowRegion(Browser().GetWindow(), kWindowUpdateRgn, pending);
        // The window's update region is in global coordinates, whereas the view bounds are
        // compared in the port's local ones, so it is converted first.
        GlobalToLocalRegion(GetWindowPort(Browser().GetWindow()), pending);
        Rect touched {};
        // Moving pixels pays only if part of the old picture stays in view, and it needs a view
        // without pending updates. Otherwise the view is drawn again.
        movePixels = static_cast<UInt32>(std::abs(dh)) < ViewWidth() && static_cast<UInt32>(std::abs(dv)) < ViewHeight()
            && !SectRegionAndRect(pending, &whole, &touched);
    }
    if (movePixels && !farMove) {
        // Scroll applies the distance to the current offset, so the old one must be restored first
        // or the move would count twice. From 100 to 40, the offset goes back to 100 and Scroll
        // subtracts 60.
        fOffset = old;
        Scroll(dh, dv);
        return noErr;
    }
    // A move too far to be a pixel move is shown by drawing the view again at its new offset.
    if (Browser().CompositingEnabled()) {
        SignalRedraw(kBrowserViewWholeViewPart);
        return noErr;
    }
    Draw(nullptr, redraw, nullptr);
    if (!LiveScrolling()) {
        if (PartHasVertical(redraw))
            Draw(nullptr, kBrowserViewVScrollBarPart, nullptr);
        if (PartHasHorizontal(redraw))
            Draw(nullptr, kBrowserViewHScrollBarPart, nullptr);
    }
    return noErr;
}

// Both amounts are cut in place, so the caller reads back how far the view really moved. The
// offset is updated before any drawing, and an axis without a scroll bar doesn't move.
void TBrowserView::Scroll(SInt32& ioHoriz, SInt32& ioVert)
{
    UInt16 redraw = 0;
    // The requests are remembered before clamping, because the redraw part is chosen from what was
    // asked, not from what was left after the cut.
    const bool askedH = ioHoriz != 0;
    const bool askedV = ioVert != 0;
    ioHoriz = HasHScrollBar() ? ClampScroll(ioHoriz, fOffset.h, fMaxOffset.h) : 0;
    fOffset.h = MoveOffset(fOffset.h, ioHoriz);
    if (askedH)
        redraw = kBrowserViewScrolledHorizontalPart;
    ioVert = HasVScrollBar() ? ClampScroll(ioVert, fOffset.v, fMaxOffset.v) : 0;
    fOffset.v = MoveOffset(fOffset.v, ioVert);
    if (askedV)
        redraw = redraw != 0 ? kBrowserViewScrolledBothPart : kBrowserViewScrolledVerticalPart;
    if (ioHoriz != 0 || ioVert != 0)
        ScrollPositionChanged(ioHoriz != 0, ioVert != 0);
    // A hidden view keeps its new offset and has had its change notice by now; only the screen
    // work is skipped.
    if (!Browser().Visible() || (ioHoriz == 0 && ioVert == 0))
        return;
    const TRegion uncovered;
    ScrollView(Bounds(kBrowserViewWholeViewPart), ioHoriz, ioVert, uncovered);
    // Under compositing nothing is drawn directly: the uncovered region is marked as needing
    // display and the scroll bars are reset.
    if (Browser().CompositingEnabled()) {
        if (!EmptyRgn(uncovered))
            PxViewSetNeedsDisplayInRegion(reinterpret_cast<PxViewRef>(Browser().GetControlRef()), uncovered, true);
        ResetCompositedScrollBars();
        return;
    }
    // Outside live tracking, the bar of each moved axis joins the uncovered region, so the single
    // Draw call below covers it too.
    if (!LiveScrolling()) {
        if (ioVert != 0) {
            const TRegion bar(Bounds(kBrowserViewVScrollBarPart));
            UnionRgn(uncovered, bar, uncovered);
        }
        if (ioHoriz != 0) {
            const TRegion bar(Bounds(kBrowserViewHScrollBarPart));
            UnionRgn(uncovered, bar, uncovered);
        }
    }
    Draw(nullptr, redraw, uncovered);
}

void TBrowserView::ScrollView(const Rect& inRect, SInt32 inHoriz, SInt32 inVert, RgnHandle ioUpdateRgn) const
{
    PX_CHECK_AS(inHoriz != 0 || inVert != 0, "horiz != 0 || vert != 0");
    const Rect content = Bounds(kBrowserViewContentPart);
    Rect area {};
    // Only the content area moves, even when the caller passes the whole view, so the scroll bars
    // and anything else outside it stay in place. A draw constraint, if there is one, narrows the
    // area further.
    SectRect(&inRect, &content, &area);
    Rect constraint {};
    if (GetDrawConstrainRect(&constraint))
        SectRect(&area, &constraint, &area);
    Browser().ScrollRect(area, static_cast<SInt16>(inHoriz), static_cast<SInt16>(inVert), ioUpdateRgn);
}

// Moves the pixels, then works out what has to be redrawn: the strip the move uncovered, plus any
// pending update area, which must travel with its pixels. A caller that passes a region gets both
// in it; without one, only the moved update area goes back to the window.
void DBScrollWindowRect(
    WindowRef inWindow, const Rect& inBounds, SInt16 inHPixels, SInt16 inVPixels, RgnHandle ioUpdateRgn)
{
    ScrollRect(&inBounds, inHPixels, inVPixels, nullptr);
    // With neither a window nor a region there is nowhere to record damage, so the pixel move is
    // all that happens.
    if (inWindow == nullptr && ioUpdateRgn == nullptr)
        return;
    CGrafPtr port = nullptr;
    if (inWindow != nullptr)
        port = GetWindowPort(inWindow);
    else
        GetPort(reinterpret_cast<GrafPtr*>(&port));
    // Damage is tracked only where pixels can actually show: the bounds cut by the port's visible
    // region and its clip.
    const TRegion visible(inBounds);
    {
        const TRegion portVisible;
        const TRegion portClip;
        GetPortVisibleRegion(port, portVisible);
        GetPortClipRegion(port, portClip);
        SectRgn(visible, portVisible, visible);
        SectRgn(visible, portClip, visible);
    }
    const TRegion moved;
    if (inWindow != nullptr) {
        GetWindowRegion(inWindow, kWindowUpdateRgn, moved);
        GlobalToLocalRegion(port, moved);
        SectRgn(moved, visible, moved);
        if (!EmptyRgn(moved)) {
            // The old place is validated before the region is shifted, since the stale pixels have
            // left it. With a vertical move of -20, damage at rows 50 to 60 is cleared there and
            // recorded at rows 30 to 40.
            ValidWindowRgn(inWindow, moved);
            OffsetRgn(moved, inHPixels, inVPixels);
            SectRgn(moved, visible, moved);
            // When the caller takes a region, the window isn't invalidated for the moved damage,
            // so the caller must draw what it gets back.
            if (ioUpdateRgn == nullptr)
                InvalWindowRgn(inWindow, moved);
        }
    }
    if (ioUpdateRgn == nullptr)
        return;
    const TRegion shifted(visible.AsConst());
    OffsetRgn(shifted, inHPixels, inVPixels);
    // What the shifted copy no longer covers is the uncovered strip. For visible rows 0 to 100 and
    // a move of -20, the copy spans -20 to 80, leaving 80 to 100. The region's earlier contents
    // are replaced.
    DiffRgn(visible, shifted, ioUpdateRgn);
    UnionRgn(ioUpdateRgn, moved, ioUpdateRgn);
}

void TBrowserView::LiveScroll(
    WhichScrollBar inScrollBar, ControlPartCode inPart, SInt32 inMultiplier, SInt32 inPixels, SInt32& ioValue)
{
    const bool horizontal = inScrollBar == HScrollBar;
    const UInt32 offset = horizontal ? fOffset.h : fOffset.v;
    SInt64 amount = 0;
    // A pixel amount takes precedence: the part and the multiplier then play no role in the
    // distance.
    if (inPixels != 0) {
        amount = inPixels;
    } else {
        const Rect content = Bounds(kBrowserViewContentPart);
        const SInt64 line = horizontal ? HScrollIncrement() : VScrollIncrement();
        const SInt64 page = horizontal ? RectWidth(content) : RectHeight(content);
        switch (inPart) {
        case kScrollUpArrowPart:
        case kScrollUpButtonPart: amount = line; break;
        case kScrollDownArrowPart:
        case kScrollDownButtonPart: amount = -line; break;
        case kScrollPageUpPart: amount = page; break;
        case kScrollPageDownPart: amount = -page; break;
        // The thumb gives an absolute position, so the amount is the difference. At offset 300
        // with a thumb value that maps to 250, the amount is 50 and Scroll lowers the offset to
        // 250.
        case kScrollIndicatorPart: amount = static_cast<SInt64>(offset) - OffsetOfScrollValue(ioValue); break;
        default: break;
        }
        PX_CHECK(inMultiplier != 0);
        amount *= inMultiplier;
    }
    // The product is formed in 64 bits and cut to the 32-bit range that Scroll takes.
    auto clamped = static_cast<SInt32>(std::clamp<SInt64>(amount, INT_MIN, INT_MAX));
    SInt32 none = 0;
    if (horizontal)
        Scroll(clamped, none);
    else
        Scroll(none, clamped);
    // After a thumb step the value stays as the thumb set it. For other parts it is computed from
    // the offset after clamping, so the bar shows where the view really stopped.
    if (inPart != kScrollIndicatorPart)
        ioValue = ScrollValueOfOffset(horizontal ? fOffset.h : fOffset.v);
}

void TBrowserView::MouseWheelScroll(Point, SInt32 inVDelta, SInt32 inHDelta, bool inPixelDeltas)
{
    // Editing ends before the view moves, even if the wheel step turns out to move nothing.
    CancelEditSession(false);
    const auto wheel = [&](WhichScrollBar inWhich, SInt32 inDelta) {
        const ControlRef bar = AcquireScrollBar(inWhich);
        SInt32 value = bar != nullptr ? GetControl32BitValue(bar) : 0;
        // The part carries the direction for line steps, which is why the multiplier is the
        // absolute delta. A delta of -3 with a line of 16 pixels becomes the down arrow times 3,
        // an amount of -48. A pixel delta keeps its own sign.
        const ControlPartCode part = inDelta > 0 ? kScrollUpArrowPart : kScrollDownArrowPart;
        if (inPixelDeltas)
            LiveScroll(inWhich, part, 1, inDelta, value);
        else
            LiveScroll(inWhich, part, std::abs(inDelta), 0, value);
    };
    if (inVDelta != 0) {
        wheel(VScrollBar, inVDelta);
        // The value that LiveScroll returned is local to the lambda and is dropped, so the bar is
        // brought up to date by this posted update.
        PostVScrollUpdate();
    }
    if (inHDelta != 0) {
        wheel(HScrollBar, inHDelta);
        PostHScrollUpdate();
    }
}

// Only decides and packs the result; the other overload does the scrolling. Zero means that no
// scrolling is due, either because the pointer is inside the zone or because the view can't go
// further that way.
UInt32 TBrowserView::AutoScrollView(Point inMousePt, bool inHScroll, bool inVScroll) const
{
    Rect zone = Bounds(kBrowserViewContentPart);
    InsetRect(&zone, kAutoScrollInset, kAutoScrollInset);
    UInt32 flag = 0;
    UInt32 vDistance = 0;
    UInt32 hDistance = 0;
    if (HasVScrollBar() && inVScroll) {
        // The edge itself counts, with a distance of zero. With content starting at row 0, the
        // zone starts at 5; a pointer at row 2 gives distance 3 and, for a vertical scroll alone,
        // flags of 0x301.
        if (inMousePt.v <= zone.top && fOffset.v != 0) {
            flag = kAutoScrollUp;
            vDistance = static_cast<UInt32>(zone.top - inMousePt.v);
        } else if (inMousePt.v >= zone.bottom && fOffset.v < fMaxOffset.v) {
            flag = kAutoScrollDown;
            vDistance = static_cast<UInt32>(inMousePt.v - zone.bottom);
        }
    }
    if (HasHScrollBar() && inHScroll) {
        if (inMousePt.h <= zone.left && fOffset.h != 0) {
            flag = kAutoScrollLeft;
            hDistance = static_cast<UInt32>(zone.left - inMousePt.h);
        } else if (inMousePt.h >= zone.right && fOffset.h < fMaxOffset.h) {
            flag = kAutoScrollRight;
            hDistance = static_cast<UInt32>(inMousePt.h - zone.right);
        }
    }
    if (flag == 0)
        return 0;
    // Without this cap a large vertical distance would spill into the horizontal bits.
    vDistance = std::min(vDistance, kMaxAutoScrollDistance);
    hDistance = std::min(hDistance, kMaxAutoScrollDistance);
    return flag | vDistance << kAutoScrollVShift | hDistance << kAutoScrollHShift;
}

void TBrowserView::AutoScrollView(Point inMousePt, UInt32 inAutoScrollFlags, Point* outOffset)
{
    // The distance past the edge is multiplied by the line increment, so scrolling speeds up as
    // the pointer moves further out. A distance of 3 with an increment of 16 asks for 48 pixels.
    const auto vDistance =
        static_cast<UInt16>(((inAutoScrollFlags >> kAutoScrollVShift) & kAutoScrollDistanceMask) * VScrollIncrement());
    const auto hDistance =
        static_cast<UInt16>(((inAutoScrollFlags >> kAutoScrollHShift) & kAutoScrollDistanceMask) * HScrollIncrement());
    SInt32 hScroll = 0;
    SInt32 vScroll = 0;
    switch (inAutoScrollFlags & kAutoScrollDirections) {
    case kAutoScrollUp: vScroll = vDistance; break;
    case kAutoScrollDown: vScroll = -vDistance; break;
    case kAutoScrollLeft: hScroll = hDistance; break;
    case kAutoScrollRight: hScroll = -hDistance; break;
    // On flags without a single valid direction the method leaves early and doesn't write the
    // caller's offset.
    default: PX_CHECK_MESSAGE(false, "", "Invalid AutoScrollFlags"); return;
    }
    if (hScroll != 0 || vScroll != 0) {
        Scroll(hScroll, vScroll);
        // The click comes after the scroll so that the pointer position is matched against the
        // items at their new places.
        ClickItem(inMousePt);
    }
    if (outOffset == nullptr)
        return;
    // Scroll has cut these amounts to the real move by now. They are checked because a Point holds
    // only 16-bit coordinates.
    PX_CHECK(hScroll >= SHRT_MIN && hScroll <= SHRT_MAX);
    PX_CHECK(vScroll >= SHRT_MIN && vScroll <= SHRT_MAX);
    outOffset->h = static_cast<SInt16>(hScroll);
    outOffset->v = static_cast<SInt16>(vScroll);
}

void TBrowserView::TrackScrollCallback(ControlRef inScrollBar, ControlPartCode inPart)
{
    // The control's reference value holds the view, which is how this static callback finds its
    // object.
    auto* view = reinterpret_cast<TBrowserView*>(GetControlReference(inScrollBar));
    if (!PX_CHECK(view != NULL))
        return;
    SInt32 value = GetControl32BitValue(inScrollBar);
    view->LiveScroll(view->GetWhichScrollBar(inScrollBar), inPart, 1, 0, value);
    // LiveScroll takes the value by reference, so this writes back the clamped position after an
    // arrow or page step, and the unchanged value after a thumb step.
    SetControl32BitValue(inScrollBar, value);
}

OSStatus TBrowserView::ScrollBarEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inScrollBar)
{
    const auto bar = static_cast<ControlRef>(inScrollBar);
    auto* view = reinterpret_cast<TBrowserView*>(GetControlReference(bar));
    PX_CHECK_AS(GetEventClass(inEvent) == kEventClassControl, "GetEventClass( inEvent ) == kEventClassControl");
    PX_CHECK_AS(GetEventKind(inEvent) == kEventControlTrack, "GetEventKind( inEvent ) == kEventControlTrack");
    // The value is read before the next handler runs the tracking, so that a click that moved
    // nothing posts no update.
    const SInt32 before = GetControl32BitValue(bar);
    const OSStatus status = CallNextEventHandler(inCall, inEvent);
    if (status == noErr && view != nullptr && GetControl32BitValue(bar) != before) {
        if (view->GetWhichScrollBar(bar) == HScrollBar)
            view->PostHScrollUpdate();
        else
            view->PostVScrollUpdate();
    }
    return status;
}

void TBrowserView::DisposeOldScrollBarDataForCompositingModeChange()
{
    for (ControlRef* bar : { &fHScrollBar, &fVScrollBar }) {
        if (*bar == nullptr)
            continue;
        // A handle that is no longer valid isn't disposed again, but the field is cleared in
        // either case.
        if (IsValidControlHandle(*bar))
            DisposeControl(*bar);
        *bar = nullptr;
    }
}

void TBrowserView::CreateNewScrollBarDataForCompositingModeChange(bool inCompositing)
{
    // Without compositing no bars are made here, and both fields stay null after the disposal
    // step.
    if (!inCompositing)
        return;
    // The pane's frame is reset before the bars are acquired.
    if (fScrollBarUserPane != nullptr)
        ResetScrollBarUserPaneFrame();
    if (HasVScrollBar())
        AcquireScrollBar(VScrollBar);
    if (HasHScrollBar())
        AcquireScrollBar(HScrollBar);
}

void TBrowserView::CompositingModeChanged(bool inCompositing)
{
    // The order matters: disposal clears whatever the two fields hold, so running it second would
    // destroy the new bars.
    DisposeOldScrollBarDataForCompositingModeChange();
    CreateNewScrollBarDataForCompositingModeChange(inCompositing);
}

ControlPartCode TBrowserView::KeyDown(SInt16, SInt16 inCharCode, UInt16)
{
    // Expects that no text edit is in progress, since Return and Enter are used here to start one.
    PX_CHECK(!Browser().EditingText());
    if (inCharCode != kReturnCharCode && inCharCode != kEnterCharCode)
        return kControlNoPart;
    BrowserItemID item = kDataBrowserNoItem;
    BrowserPropertyID property = kDataBrowserNoProperty;
    // Without a selected item and property to edit, the key is reported as not handled, just as
    // when the edit session fails to start.
    if (!GetItemAndPropertyOfSelection(false, &item, &property))
        return kControlNoPart;
    return StartEditSession(item, property) == noErr ? ControlPartCode { kBrowserViewEditTextPart }
                                                     : ControlPartCode { kControlNoPart };
}

// Column resizing has no effect in this class; the call returns at once.
void TBrowserView::TrackColumnResizer(Point, SInt32, UInt16) { }
