// The state that every part of the browser shares: flags, click times, scroll-bar metrics, the client's
// procedures, and the frame with the invalidation and pixel moves of the control.
#include "DataBrowser/Browser/Browser.h"

#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/ContentObjects.h"
#include "DataBrowser/View/BrowserView.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Clock.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/InputState.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/Views.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstdlib>

namespace {

/// Frame and content move together, so the frame's one-pixel edges are repainted after a move.
constexpr SInt16 kFrameEdge = 1;
constexpr ControlDefProcMessage kBrowserFontChangedMessage = kDataBrowserViewInstalledMsg;

PxViewRef ViewOf(ControlRef inControl)
{
    return reinterpret_cast<PxViewRef>(inControl);
}

/// Marks where a rectangle meets the bounds as needing display.
void InvalidateWithin(const IBrowser& inBrowser, const Rect& inStrip, const Rect& inBounds)
{
    Rect area {};
    if (SectRect(&inStrip, &inBounds, &area))
        inBrowser.InvalidateRect(area);
}

/// The one-pixel edges of a rectangle across the axis of a move.
void InvalidateFrameEdges(const IBrowser& inBrowser, const Rect& inFrame, bool inHorizontal, const Rect& inBounds)
{
    const Rect first = inHorizontal ? MakeRect(inFrame.left, inFrame.top, inFrame.left + kFrameEdge, inFrame.bottom)
                                    : MakeRect(inFrame.left, inFrame.top, inFrame.right, inFrame.top + kFrameEdge);
    const Rect second = inHorizontal
        ? MakeRect(inFrame.right - kFrameEdge, inFrame.top, inFrame.right, inFrame.bottom)
        : MakeRect(inFrame.left, inFrame.bottom - kFrameEdge, inFrame.right, inFrame.bottom);
    InvalidateWithin(inBrowser, first, inBounds);
    InvalidateWithin(inBrowser, second, inBounds);
}

}

SInt32 ListBoxFrameSize()
{
    return ThemeMetricValue(kThemeMetricListBoxFrameOutset);
}

SInt32 FocusRingSize()
{
    return ThemeMetricValue(kThemeMetricFocusRectOutset);
}

SInt32 FrameBoxSize()
{
    return std::max(ListBoxFrameSize(), FocusRingSize());
}

OSStatus IBrowser::ActiveItems(bool inActive)
{
    fFlags.SetFlag(kBrowserActiveItems, inActive);
    return noErr;
}

OSStatus IBrowser::HasFrame(bool inHasFrame)
{
    fFlags.SetFlag(kBrowserNoFrame, !inHasFrame);
    if (CompositingEnabled())
        PxViewReshapeStructure(ViewOf(fControl));
    else
        DrawFrame();
    return noErr;
}

bool IBrowser::CompositingEnabled() const
{
    return _IsControlCompositingEnabled(fControl) == 1;
}

void IBrowser::UpdateClickTime()
{
    fLastClickTime = static_cast<SInt32>(TickCount());
}

SInt32 IBrowser::ElapsedTime() const
{
    // Subtracted as tick counts are, modulo 2^32, so that the count coming round changes nothing.
    return static_cast<SInt32>(TickCount() - static_cast<UInt32>(fLastClickTime));
}

bool IBrowser::EditTextIdleTimeElapsed() const
{
    // Read unsigned: a stamp ahead of the tick count is a click from before the count came round, long past.
    return static_cast<UInt32>(ElapsedTime()) >= GetDblTime();
}

bool IBrowser::DoubleClick(Point inWhere, SInt32 inWhen) const
{
    double time = 0;
    SInt16 distance = 0;
    GetDoubleClickParameters(&time, &distance);
    const SInt32 moved = std::abs(inWhere.h - fLastClickLoc.h) + std::abs(inWhere.v - fLastClickLoc.v);
    return inWhen - fLastClickTime <= static_cast<SInt32>(GetDblTime()) && moved <= distance;
}

void IBrowser::AutoEditStartWaiting(BrowserItemID inItem, BrowserPropertyID inProperty)
{
    fFlags.SetFlagOn(kBrowserAutoEditWaiting);
    fAutoEditItem = inItem;
    fAutoEditProperty = inProperty;
}

void IBrowser::AutoEditStopWaiting()
{
    fFlags.SetFlagOff(kBrowserAutoEditWaiting);
}

OSStatus IBrowser::BackgroundBrush(ThemeBrush inBrush)
{
    fBkgndBrush = inBrush;
    return noErr;
}

OSStatus IBrowser::KeyFilter(ControlKeyFilterUPP inFilter)
{
    fKeyFilterProc = inFilter;
    return noErr;
}

OSStatus IBrowser::Validation(ControlEditTextValidationUPP inProc)
{
    fValidationProc = inProc;
    return noErr;
}

OSStatus IBrowser::FontStyle(const ControlFontStyleRec& inStyle)
{
    fFontStyleRec = inStyle;
    SendMessage(kBrowserFontChangedMessage, nullptr);
    return noErr;
}

OSStatus IBrowser::StdCallbacks(const DataBrowserCallbacks& inCallbacks)
{
    if (inCallbacks.version != kBrowserCallbacksVersion)
        return paramErr;
    fStandardCallbacks = inCallbacks;
    return noErr;
}

OSStatus IBrowser::CustomCallbacks(const DataBrowserCustomCallbacks& inCallbacks)
{
    if (inCallbacks.version != kBrowserCallbacksVersion)
        return paramErr;
    fCustomCallbacks = inCallbacks;
    return noErr;
}

OSStatus IBrowser::SetScrollBarSize(ControlSize inSize)
{
    SInt32 overlap = 0;
    SInt32 width = 0;
    GetThemeMetric(kThemeMetricScrollBarOverlap, &overlap);
    const ThemeMetric metric =
        inSize == kControlSizeSmall ? kThemeMetricSmallScrollBarWidth : kThemeMetricScrollBarWidth;
    const OSStatus status = GetThemeMetric(metric, &width);
    fScrollBarSize = inSize;
    fScrollBarWidth = static_cast<SInt16>(width);
    fScrollBarOverlap = static_cast<SInt16>(overlap);
    return status;
}

void IBrowser::InvalidateRect(const Rect& inRect) const
{
    if (!CompositingEnabled()) {
        InvalWindowRect(GetWindow(), &inRect);
        return;
    }
    if (inRect.top >= inRect.bottom || inRect.left >= inRect.right)
        return;
    const TRegion region(inRect);
    PxViewSetNeedsDisplayInRegion(ViewOf(fControl), region, true);
}

void IBrowser::ScrollRect(const Rect& inBounds, SInt16 inHPixels, SInt16 inVPixels, RgnHandle ioUpdateRgn) const
{
    if (!CompositingEnabled()) {
        DBScrollWindowRect(GetWindow(), inBounds, inHPixels, inVPixels, ioUpdateRgn);
        return;
    }
    PxRect viewBounds {};
    PxViewGetBounds(ViewOf(fControl), &viewBounds);
    const PxRect area = DwRectIntersection(ToPxRect(inBounds), viewBounds);
    // The view system paints what the move uncovers, and what already needed display moves with the pixels.
    _PxViewScrollRectWithOptions(ViewOf(fControl), &area, inHPixels, inVPixels, kScrollRectOptionMoveInvalidArea);
    if (!HasFrame())
        return;
    Rect frame {};
    GetBounds(frame);
    Rect moved = frame;
    OffsetRect(&moved, inHPixels, inVPixels);
    for (const bool horizontal : { true, false }) {
        if ((horizontal ? inHPixels : inVPixels) == 0)
            continue;
        InvalidateFrameEdges(*this, frame, horizontal, inBounds);
        InvalidateFrameEdges(*this, moved, horizontal, inBounds);
    }
}

void IBrowser::DrawFrame() const
{
    PX_CHECK(!CompositingEnabled());
    const TDeviceRenderer::Context context(false, nullptr, static_cast<RgnHandle>(nullptr));
    DrawFrame(context);
}

void IBrowser::DrawFrame(const TDeviceRenderer::Context& inContext) const
{
    if (!HasFrame() || !Visible())
        return;
    Rect bounds {};
    GetBounds(bounds);
    if (!inContext.RectInUpdateRgn(bounds))
        return;
    PxThemeFrameDrawInfo info {};
    info.version = 0;
    info.kind = kPxThemeFrameListBox;
    info.state = Active() ? kThemeStateActive : kThemeStateInactive;
    info.isFocused = Focused() && !EditingText() && GetUserFocusWindow() == GetWindow();
    const PxRect frame = ToPxRect(bounds);
    if (CompositingEnabled()) {
        PxThemeDrawFrame(&frame, &info, inContext.dwsContext(), kPxThemeOrientationNormal);
        return;
    }
    TRegion outline(bounds);
    const auto frameSize = static_cast<SInt16>(-FrameBoxSize());
    OutlineOfRegion(outline, frameSize, frameSize);
    ControlRef parent = nullptr;
    if (PX_VERIFY_AS(GetSuperControl(fControl, &parent), "::GetSuperControl( GetControlRef(), &parent) == 0 ") == noErr)
        PX_VERIFY_AS(SetUpControlBackground(parent, kBrowserDrawingDepth, true),
            "::SetUpControlBackground( parent, 32, true) == 0 ");
    EraseRgn(outline);
    const TClipRegionSetter clip(inContext.port(), outline);
    PxThemeDrawFrame(&frame, &info, inContext.dwsContext(), kPxThemeOrientationNormal);
}
