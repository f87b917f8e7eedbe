// Dragging a window by its title bar, of which a little always stays on the screen.

#include "Windows/Tracking/DragTracker.h"

#include "Events/EventDispatcher.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Geometry/ScreenConstraints.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/Displays.h>
#include <Platform/KyString.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowOrder.h>

#include <algorithm>

namespace {

constexpr SInt32 kLeastVisibleTitle = 7;
constexpr SInt16 kAssumedTitleHeight = 22;

/// Empty for a window that has no extent at all.
Rect TitleAreaOf(WindowRef inWindow)
{
    for (const WindowRegionCode code : { kWindowTitleBarRgn, kWindowDragRgn, kWindowStructureRgn }) {
        const Rect area = WindowBoundsOf(inWindow, code);
        if (EmptyRect(&area))
            continue;
        return code == kWindowTitleBarRgn ? area
                                          : MakeRect(area.left, area.top, area.right, area.top + kAssumedTitleHeight);
    }
    return {};
}

/// Narrows a bar to the click, or near an end of it to as much as has to stay in sight.
void NarrowToClick(SInt16& ioStart, SInt16& ioEnd, SInt32 inClick)
{
    const SInt32 start = inClick - std::max(0, kLeastVisibleTitle - (ioEnd - inClick));
    const SInt32 end = inClick + std::max(0, kLeastVisibleTitle - (inClick - ioStart));
    ioStart = static_cast<SInt16>(start);
    ioEnd = static_cast<SInt16>(std::max(end, start + 1));
}

const Rect* CheckForScreenBitsBounds(const Rect* inLimit)
{
    return inLimit == nullptr || ShouldIgnoreDragWindowBoundsRect() || IsLimitWholeScreen(*inLimit) ? nullptr : inLimit;
}

}

TDragTracker::TDragTracker(WindowData* inWindow, Point inStart, const Rect* inLimit)
    : TWindowTracker(inWindow, inStart,
        { kEventWindowDragStarted, kEventWindowDragCompleted, KYSTR("AXWindowMoved"), kWindowBoundsChangeUserDrag,
            kTrackMouseLocationOptionDontConsumeMouseUp, false },
        inLimit)
{
    CalcWindowDragSound(false);
    fGrip = TitleAreaOf(fWindow);
    if (EmptyRect(&fGrip))
        return;
    if (RectWidth(fGrip) > RectHeight(fGrip))
        NarrowToClick(fGrip.left, fGrip.right, inStart.h);
    else
        NarrowToClick(fGrip.top, fGrip.bottom, inStart.v);
}

Point TDragTracker::PinMouse(Point inMouse)
{
    const bool overMenuBar = GetWindowLevelFromWindow(fWindowObject) > DwWindowLevelForKey(kDwMainMenuWindowLevelKey);
    return overMenuBar ? inMouse : TWindowTracker::PinMouse(inMouse);
}

Rect TDragTracker::BoundsForOffset(Point inOffset) const
{
    return MovedBy(fBounds.original, inOffset.h, inOffset.v);
}

void DragWindow(WindowRef inWindow, Point inStart, const Rect* inLimit)
try {
    static bool sRunning = false;
    PX_REQUIRE(!sRunning, "exception_DragWindow_ReenteredIncapableRoutine");
    const ScopedValue running(sRunning, true);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_DragWindow_InvalidWindowPtr");
    PX_CHECK(IsWindowVisible(inWindow));

    const WindowWatch watch(data);
    if ((GetCurrentKeyModifiers() & cmdKey) == 0) {
        WindowRef modalWindow = nullptr;
        SelectWindow(IsWindowModalTarget(inWindow, &modalWindow) ? modalWindow : inWindow);
    }
    if (!watch.IsGone())
        TDragTracker(data, inStart, CheckForScreenBitsBounds(inLimit)).TrackWindow();
}
PX_CATCH()
