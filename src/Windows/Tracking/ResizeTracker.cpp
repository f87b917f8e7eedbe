// The resize tracker, and the two calls that run it.

#include "Windows/Tracking/ResizeTracker.h"

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WindowBounds.h"

#include <Platform/KyString.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/ThemeMetrics.h>

#include <algorithm>

Rect ResizeConstraints(WindowRef inWindow, const Rect* inConstraints)
{
    PxPoint least { kPxSizeDefaultMinResizeLimit.width, kPxSizeDefaultMinResizeLimit.height };
    PxPoint most { kPxSizeDefaultMaxResizeLimit.width, kPxSizeDefaultMaxResizeLimit.height };
    if (inConstraints != nullptr) {
        least = ToPxPoint(TopLeftOf(*inConstraints));
        most = ToPxPoint(BottomRightOf(*inConstraints));
    } else {
        GetResizeLimit(inWindow, kEventWindowGetMinimumSize, &least);
        GetResizeLimit(inWindow, kEventWindowGetMaximumSize, &most);
    }

    const Point frame = SizeOf(WithFrame({}, StructureWidthsOf(inWindow)));
    const auto framed = [](double inContent, SInt16 inFrame) {
        return std::min<SInt32>(ToSInt32(inContent + inFrame), kSkMaxCoordinate);
    };
    return MakeRect(
        framed(least.x, frame.h), framed(least.y, frame.v), framed(most.x, frame.h), framed(most.y, frame.v));
}

namespace {

ThemeWindowGrowSides GrowSidesAt(WindowData* inWindow, Point inStart)
{
    const ThemeWindowGrowSides sides = WindowDefinitionGetGrowSides(inWindow, inStart);
    return sides != 0 ? sides : kThemeWindowGrowsBottom | kThemeWindowGrowsRight;
}

/// Of a grow region that runs along an edge, only the corner has to stay on the screen.
Rect GripOf(WindowRef inWindow)
{
    const Rect grow = WindowBoundsOf(inWindow, kWindowGrowRgn);
    SInt32 box = 0;
    GetThemeMetric(kThemeMetricResizeControlHeight, &box);
    if (std::max(RectWidth(grow), RectHeight(grow)) <= 2 * box)
        return grow;
    return MakeRect(grow.right - box, grow.bottom - box, grow.right, grow.bottom);
}

/// One dimension of a resize.
struct Dimension {
    bool startMoves;
    bool endMoves;
    SInt32 least;
    SInt32 most;

    /// The edges come in as the window has them now. One that moves starts again from where it was at first.
    void Resize(SInt16& ioStart, SInt16& ioEnd, SInt32 inOriginalStart, SInt32 inOriginalEnd, SInt32 inOffset) const
    {
        if (!startMoves && !endMoves)
            return;
        const bool both = startMoves && endMoves;
        SInt32 start = both ? inOriginalStart - inOffset / 2 : startMoves ? inOriginalStart + inOffset : ioStart;
        SInt32 end = endMoves ? inOriginalEnd + (both ? inOffset / 2 : inOffset) : ioEnd;

        const SInt32 size = end - start;
        const SInt32 allowed = size > most ? most : std::max(size, least);
        if (startMoves)
            start -= both ? (allowed - size) / 2 : allowed - size;
        end = start + allowed;
        ioStart = static_cast<SInt16>(start);
        ioEnd = static_cast<SInt16>(end);
    }
};

void SetTrackingAreaUpdates(WindowData* inWindow, bool inEnabled)
{
    _PxViewSetTrackingAreaUpdatesEnabled(_GetWindowStructureControl(inWindow->GetWindowRef()), inEnabled);
}

/// The new content, unless the user cancels.
std::optional<Rect> TrackResize(WindowData* inWindow, Point inStart, const Rect* inConstraints, bool inApply)
{
    TResizeTracker tracker(inWindow, inStart, inConstraints);
    if (!inApply)
        tracker.SetNoFinalBoundsChange();
    std::optional<LiveResize> liveResize;
    if (tracker.LiveTracking() || !inApply)
        liveResize.emplace(inWindow);

    if (tracker.TrackWindow() != noErr)
        return std::nullopt;
    return WithoutFrame(tracker.GetCurrentBounds(), StructureWidthsOf(inWindow->GetWindowRef()));
}

}

TResizeTracker::TResizeTracker(WindowData* inWindow, Point inStart, const Rect* inConstraints)
    : TResizeTracker(inWindow, inStart, inConstraints, GrowSidesAt(inWindow, inStart))
{
}

TResizeTracker::TResizeTracker(
    WindowData* inWindow, Point inStart, const Rect* inConstraints, ThemeWindowGrowSides inSides)
    : TWindowTracker(inWindow, inStart,
        { kEventWindowResizeStarted, kEventWindowResizeCompleted, KYSTR("AXWindowResized"),
            kWindowBoundsChangeUserResize, 0, true },
        nullptr)
    , fGrowSides(inSides)
    , fSizeConstraints(ResizeConstraints(fWindow, inConstraints))
    , fMovingApart(inWindow->GetGroup())
{
    fGrip = GripOf(fWindow);
    fLiveTracking = inWindow->HasAttribute(kWindowLiveResizeAttribute);
    CalcWindowDragSound(true);
}

Rect TResizeTracker::BoundsForOffset(Point inOffset) const
{
    const auto grows = [&](ThemeWindowGrowSides inSide) { return (fGrowSides & inSide) != 0; };
    const Dimension width { grows(kThemeWindowGrowsLeft), grows(kThemeWindowGrowsRight), fSizeConstraints.left,
        fSizeConstraints.right };
    const Dimension height { grows(kThemeWindowGrowsTop), grows(kThemeWindowGrowsBottom), fSizeConstraints.top,
        fSizeConstraints.bottom };

    Rect bounds = fBounds.current;
    width.Resize(bounds.left, bounds.right, fBounds.original.left, fBounds.original.right, inOffset.h);
    height.Resize(bounds.top, bounds.bottom, fBounds.original.top, fBounds.original.bottom, inOffset.v);
    return bounds;
}

LiveResize::LiveResize(WindowData* inWindow)
    : fWindow(inWindow)
{
    fWindow->SetLiveResizing(true);
    SetTrackingAreaUpdates(fWindow, false);
}

LiveResize::~LiveResize()
{
    SetTrackingAreaUpdates(fWindow, true);
    fWindow->SetLiveResizing(false);
}

void GetResizeLimit(WindowRef inWindow, UInt32 inEventKind, PxPoint* ioLimit)
{
    NewEvent event(kEventClassWindow, inEventKind);
    PX_REQUIRE(event.Status() == noErr, "DoResizeWindow_CantCreateEvent");
    if (event.With(kEventParamDirectObject, inWindow).Send(GetWindowEventTarget(inWindow)) == noErr)
        PX_VERIFY(ReadParam(event, kEventParamDimensions, *ioLimit));
}

Boolean ResizeWindow(WindowRef inWindow, Point inStart, const Rect* inConstraints, Rect* outNewContent)
try {
    static bool sRunning = false;
    PX_REQUIRE(!sRunning, "exception_ResizeWindow_ReenteredIncapableRoutine", false);
    const ScopedValue running(sRunning, true);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_ResizeWindow_InvalidWindowPtr", false);

    const std::optional<Rect> content = TrackResize(data, inStart, inConstraints, true);
    if (content)
        StoreIfWanted(outNewContent, *content);
    return content.has_value();
}
PX_CATCH(false)

SInt32 GrowWindow(WindowRef inWindow, Point inStart, const Rect* inConstraints)
try {
    static bool sRunning = false;
    PX_REQUIRE(!sRunning, "exception_GrowWindow_ReenteredIncapableRoutine", 0);
    const ScopedValue running(sRunning, true);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GrowWindow_InvalidWindowPtr", 0);
    return static_cast<SInt32>(PackPoint(SizeOf(TrackResize(data, inStart, inConstraints, false).value_or(Rect {}))));
}
PX_CATCH(SInt32 {})
