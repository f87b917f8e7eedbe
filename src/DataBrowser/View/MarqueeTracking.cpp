// Selection by rectangle: the marquee loop in its two forms, the view's member for composited windows, which marks
// areas for display, and the general routine for port-based ones, which paints a translucent marquee through two
// offscreen worlds, and the view's step and procedures for them.
#include "DataBrowser/View/BrowserView.h"

#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Events/Tracking/MouseTracking.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Events.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Views.h>

namespace {

constexpr RGBColor kMarqueeOpColor { 0x3FC0, 0x3FC0, 0x3FC0 };
constexpr RGBColor kMarqueeSelectColor { 0x8888, 0x8888, 0x8888 };
constexpr SInt16 kBlendMode = 32;
constexpr SInt16 kOpenSideOutset = 2;
constexpr Rect kEmptyRect {};

/// The geometry that both forms of the loop share: the start, the last and the current point in scroll space, the
/// visible part of it, the mouse, and the marquee in view coordinates.
class MarqueeLoop {
public:
    MarqueeLoop(Point inStart, const Rect& inLimitRect, const UPoint32& inInitialOffset)
        : fLimit(inLimitRect)
        , fStartTime(GetCurrentEventTime())
    {
        mousePt = Clamp(inStart);
        fViewPort = URect32(0, 0, static_cast<UInt32>(static_cast<SInt16>(fLimit.bottom - fLimit.top)),
            static_cast<UInt32>(static_cast<SInt16>(fLimit.right - fLimit.left)));
        OffsetRect(fViewPort, static_cast<SInt32>(inInitialOffset.h), static_cast<SInt32>(inInitialOffset.v));
        startPt = ToScrollSpace(mousePt);
        currentPt = startPt;
    }

    /// Takes the auto-scroll flags and the mouse; whether a step is due.
    bool Advance(UInt32 inScrollFlags)
    {
        scrollFlags = inScrollFlags;
        mousePt = Clamp(mousePt);
        lastPt = currentPt;
        currentPt = ToScrollSpace(mousePt);
        return scrollFlags != 0 || currentPt != lastPt;
    }

    /// After a step that scrolled by the offset: the marquee in view coordinates, open on the sides where the
    /// selection goes on beyond the visible part.
    Rect Marquee(Point inOffset)
    {
        OffsetRect(fViewPort, -inOffset.h, -inOffset.v);
        URect32 selection {};
        Pt2Rect(startPt, currentPt, selection);
        URect32 visible {};
        SectRect(selection, fViewPort, visible);
        visible -= fViewPort.TopLeft();
        Rect marquee { static_cast<SInt16>(static_cast<SInt16>(visible.top) + fLimit.top),
            static_cast<SInt16>(static_cast<SInt16>(visible.left) + fLimit.left),
            static_cast<SInt16>(static_cast<SInt16>(visible.bottom) + fLimit.top),
            static_cast<SInt16>(static_cast<SInt16>(visible.right) + fLimit.left) };
        if (startPt.v > fViewPort.bottom || currentPt.v > fViewPort.bottom)
            marquee.bottom = static_cast<SInt16>(marquee.bottom + kOpenSideOutset);
        else if (startPt.v < fViewPort.top || currentPt.v < fViewPort.top)
            marquee.top = static_cast<SInt16>(marquee.top - kOpenSideOutset);
        if (startPt.h > fViewPort.right || currentPt.h > fViewPort.right)
            marquee.right = static_cast<SInt16>(marquee.right + kOpenSideOutset);
        else if (startPt.h < fViewPort.left || currentPt.h < fViewPort.left)
            marquee.left = static_cast<SInt16>(marquee.left - kOpenSideOutset);
        return marquee;
    }

    /// How long to wait for the mouse: passes speed up while the drag lasts.
    EventTimeout Timeout() const { return CalculateDecayedScrollDelay(fStartTime, GetCurrentEventTime()); }

    UPoint32 startPt {};
    UPoint32 lastPt {};
    UPoint32 currentPt {};
    Point mousePt {};
    UInt32 scrollFlags = 0;

private:
    Point Clamp(Point inPoint) const
    {
        if (inPoint.v < fLimit.top)
            inPoint.v = fLimit.top;
        if (inPoint.h < fLimit.left)
            inPoint.h = fLimit.left;
        if (inPoint.h > fLimit.right)
            inPoint.h = fLimit.right;
        if (inPoint.v > fLimit.bottom)
            inPoint.v = fLimit.bottom;
        return inPoint;
    }

    UPoint32 ToScrollSpace(Point inPoint) const
    {
        return MakeUPoint32(static_cast<UInt32>(inPoint.v - fLimit.top) + fViewPort.top,
            static_cast<UInt32>(inPoint.h - fLimit.left) + fViewPort.left);
    }

    const Rect fLimit;
    URect32 fViewPort {};
    const EventTime fStartTime;
};

/// Follows the marquee's region with the scrolled content: the old region moved by the offset, joined with the new
/// one. The new one replaces the old for the next pass; answers the union.
TRegion FollowMarquee(TRegion& ioMarquee, const Rect& inMarqueeRect, Point inOffset)
{
    const TRegion fresh(inMarqueeRect);
    OffsetRgn(ioMarquee, inOffset.h, inOffset.v);
    TRegion both;
    UnionRgn(ioMarquee, fresh, both);
    ioMarquee = fresh;
    return both;
}

/// The offscreen worlds and the clip of the port-based loop, for its scope.
class MarqueePainter {
public:
    MarqueePainter(bool inDrawMarquee, const Rect& inScrollRect, const Rect& inLimitRect)
        : fDraw(inDrawMarquee)
        , fThePort(reinterpret_cast<CGrafPtr>(GetSkGlobalsThePort()))
        , fLimit(inLimitRect)
        , fClientOffscreen(inDrawMarquee ? inScrollRect : kEmptyRect, true)
        , fTempOffscreen(inDrawMarquee ? inScrollRect : kEmptyRect, false)
        , fDrawPort(PortOf(fClientOffscreen, fThePort))
        , fTempPort(PortOf(fTempOffscreen, fDrawPort))
    {
        if (static_cast<CGrafPtr>(fClientOffscreen) != nullptr)
            fClientOffscreen.CopyFrom(fThePort, nullptr);
        SetPort(reinterpret_cast<GrafPtr>(fDrawPort));
    }
    MarqueePainter(const MarqueePainter&) = delete;

    /// Without a client offscreen the changed area is redrawn through the caller, without the marquee.
    bool Fallback() const { return fDraw && fDrawPort == fThePort; }

    void Paint(const Rect& inMarqueeRect) const
    {
        if (!fDraw)
            return;
        CGrafPtr target = fTempPort;
        const bool composed = static_cast<CGrafPtr>(fTempOffscreen) != nullptr;
        if (composed) {
            fTempOffscreen.CopyFrom(fDrawPort, nullptr);
        } else if (fDrawPort != fThePort) {
            fClientOffscreen.CopyTo(fThePort);
            target = fThePort;
        }
        {
            const TGrafPortSetter port(target);
            const TClipRegionSaver clip(target);
            ClipRect(&fLimit);
            const StSaveColorPenState colors;
            PenMode(kBlendMode);
            OpColor(&kMarqueeOpColor);
            RGBForeColor(&kMarqueeSelectColor);
            PaintRect(&inMarqueeRect);
        }
        if (composed)
            fTempOffscreen.CopyTo(fThePort);
    }

    CGrafPtr DrawPort() const { return fDrawPort; }

private:
    static CGrafPtr PortOf(const TOffscreenGWorld& inWorld, CGrafPtr inOtherwise)
    {
        const CGrafPtr port = inWorld;
        return port != nullptr ? port : inOtherwise;
    }

    const bool fDraw;
    const CGrafPtr fThePort;
    const Rect fLimit;
    TOffscreenGWorld fClientOffscreen;
    TOffscreenGWorld fTempOffscreen;
    const CGrafPtr fDrawPort;
    const CGrafPtr fTempPort;
};

/// The caller answers for a mouse point of its own port, whatever port the loop draws into meanwhile.
UInt32 AskScrollFlags(TrackSelectionScrollProc inScrollProc, Point inMousePt, void* inData, GrafPtr inCallerPort)
{
    if (inScrollProc == nullptr)
        return 0;
    const TGrafPortSetter port(reinterpret_cast<CGrafPtr>(inCallerPort));
    return inScrollProc(inMousePt, inData);
}

/// Redraws an area through the caller, with the port's clip set to it.
void RefreshThrough(TrackSelectionRefreshProc inRefreshProc, RgnHandle inRegion, void* inData, CGrafPtr inDrawPort)
{
    if (EmptyRgn(inRegion))
        return;
    PX_CHECK_AS(reinterpret_cast<GrafPtr>(inDrawPort) == GetSkGlobalsThePort(), "drawPort == GetSkGlobalsThePort()");
    const TClipRegionSetter clip(inDrawPort, inRegion);
    inRefreshProc(inRegion, inData);
}

} // namespace

void TrackSelection(Point inStartPtIn16Bit, bool inDrawMarquee, const Rect* inLimitRect, const Rect* inScrollRect,
    const UPoint32* inInitialOffset, TrackSelectionScrollProc inScrollProc, TrackSelectionRefreshProc inRefreshProc,
    TrackSelectionUpdateProc inUpdateProc, void* inData)
{
    PX_REQUIRE_AS(inLimitRect != nullptr, "limitRect != NULL", nullptr);
    PX_REQUIRE_AS(inScrollRect != nullptr, "scrollRect != NULL", nullptr);
    PX_REQUIRE_AS(inInitialOffset != nullptr, "initialOffset != NULL", nullptr);
    PX_REQUIRE(inRefreshProc != nullptr && inUpdateProc != nullptr, nullptr);
    const TMouseCoalescer coalescer;
    const TGrafPortSaver savedPort;
    const GrafPtr callerPort = GetSkGlobalsThePort();
    const MarqueePainter painter(inDrawMarquee, *inScrollRect, *inLimitRect);
    const TClipRegionSetter loopClip(painter.DrawPort(), TRegion(*inScrollRect));
    MarqueeLoop loop(inStartPtIn16Bit, *inLimitRect, *inInitialOffset);
    TRegion selectionMarquee;
    for (;;) {
        if (loop.Advance(AskScrollFlags(inScrollProc, loop.mousePt, inData, callerPort))) {
            const Point offset = inUpdateProc(loop.startPt, loop.lastPt, loop.currentPt, inData, loop.scrollFlags);
            const Rect marquee = loop.Marquee(offset);
            if (painter.Fallback()) {
                const TRegion both = FollowMarquee(selectionMarquee, marquee, offset);
                RefreshThrough(inRefreshProc, both, inData, painter.DrawPort());
            }
            painter.Paint(marquee);
        }
        MouseTrackingResult result = kMouseTrackingMouseUp;
        Point where = loop.mousePt;
        if (_TrackMouseLocationWithOptions(callerPort, 0, loop.Timeout(), &where, &result) != noErr)
            break;
        if (result != kMouseTrackingTimedOut)
            loop.mousePt = where;
        if (result == kMouseTrackingMouseUp)
            break;
    }
    if (painter.Fallback())
        RefreshThrough(inRefreshProc, selectionMarquee, inData, painter.DrawPort());
}

void TBrowserView::TrackSelection(Point inStart, bool inDrawMarquee, const Rect* inLimitRect, const UPoint32* inOffset)
{
    PX_CHECK(Browser().CompositingEnabled());
    PX_REQUIRE_AS(inLimitRect != nullptr, "limitRect != NULL", nullptr);
    PX_REQUIRE_AS(inOffset != nullptr, "initialOffset != NULL", nullptr);
    const TMouseCoalescer coalescer;
    MarqueeLoop loop(inStart, *inLimitRect, *inOffset);
    TRegion selectionMarquee;
    const auto view = reinterpret_cast<PxViewRef>(Browser().GetControlRef());
    for (MouseTrackingResult result = kMouseTrackingMouseDown; result != kMouseTrackingMouseUp;) {
        if (loop.Advance(AutoScrollView(loop.mousePt, true, true))) {
            const Point offset = UpdateSelectionStep(loop.startPt, loop.lastPt, loop.currentPt, loop.scrollFlags);
            const Rect marquee = loop.Marquee(offset);
            if (inDrawMarquee) {
                const TRegion both = FollowMarquee(selectionMarquee, marquee, offset);
                if (!EmptyRgn(both))
                    PxViewSetNeedsDisplayInRegion(view, both, true);
                fMarqueeRect = marquee;
            }
        }
        Point where {};
        if (TrackMouseLocationWithOptions(kTrackMouseGlobalPort, 0, loop.Timeout(), &where, nullptr, &result) != noErr)
            break;
        if (result != kMouseTrackingTimedOut) {
            Browser().GlobalToViewPoint(&where);
            loop.mousePt = where;
        }
    }
    if (!inDrawMarquee)
        return;
    fMarqueeRect = kEmptyRect;
    if (!EmptyRgn(selectionMarquee))
        PxViewSetNeedsDisplayInRegion(view, selectionMarquee, true);
}

Point TBrowserView::UpdateSelectionStep(
    const UPoint32& inStartPt, const UPoint32& inLastPt, UPoint32& ioCurrentPt, UInt32 inScrollFlags)
{
    Point offset {};
    const Rect content = Bounds(kBrowserViewContentPart);
    const Point where { static_cast<SInt16>(static_cast<SInt16>(ioCurrentPt.v - fOffset.v) + content.top),
        static_cast<SInt16>(static_cast<SInt16>(ioCurrentPt.h - fOffset.h) + content.left) };
    ClickItem(where);
    if (inScrollFlags != 0) {
        AutoScrollView(where, inScrollFlags, &offset);
        ioCurrentPt.v -= static_cast<UInt32>(static_cast<SInt32>(offset.v));
        ioCurrentPt.h -= static_cast<UInt32>(static_cast<SInt32>(offset.h));
    }
    // A scroll that was due but moved nothing, with the mouse at rest, leaves the marquee as it was.
    if (ioCurrentPt != inLastPt)
        UpdateSelection(inStartPt, inLastPt, ioCurrentPt);
    return offset;
}

UInt32 TBrowserView::ScrollSelection(Point inMousePt, void* inView)
{
    return static_cast<TBrowserView*>(inView)->AutoScrollView(inMousePt, true, true);
}

void TBrowserView::RefreshSelection(RgnHandle inRegion, void* inView)
{
    static_cast<TBrowserView*>(inView)->Draw(nullptr, kBrowserViewContentPart, inRegion);
}

Point TBrowserView::UpdateSelection(
    const UPoint32& inStartPt, const UPoint32& inLastPt, UPoint32& ioCurrentPt, void* inView, UInt32 inScrollFlags)
{
    return static_cast<TBrowserView*>(inView)->UpdateSelectionStep(inStartPt, inLastPt, ioCurrentPt, inScrollFlags);
}
