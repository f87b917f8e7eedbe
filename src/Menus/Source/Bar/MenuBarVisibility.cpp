// Showing and hiding the menu bar, at once or with a slide.

#include "Events/EventOwners.h"
#include "Events/StandardEventClasses.h"
#include "Menus/Source/Bar/BarState.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ServerUpdateHold.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Animation/Transition.h"
#include "Windows/Platform/PlatformWindow.h"

#include <Platform/Displays.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSWindows.h>
#include <Platform/KyBundle.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/EventLoop.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

constexpr EventTimerInterval kFrameInterval = 1 / 58.8;
constexpr double kSlowSlideFactor = 4;

std::optional<bool> gMenuBarVisible;
bool sMenuBarWindowVisible = false;
SInt16 gSavedMenuBarHeight = 0;

struct BarAnimationData {
    DwSWindowID window;
    DwRect startBounds;
    DwRect endBounds;
    EventTime totalTime;
    EventTime startTime = GetCurrentEventTime();
    bool done = false;
};

void ClipWindow(DwSWindowID inWindow, const DwRect& inClip)
{
    OwnedServerRegion shape;
    DwSNewRegionWithRect(&inClip, shape.Out());
    DwSSetWindowClipShape(GetDwSConnectionID(), inWindow, shape);
}

void BarAnimationTimer(EventLoopTimerRef, void* ioData)
{
    auto& slide = *static_cast<BarAnimationData*>(ioData);
    const EventTime elapsed = GetCurrentEventTime() - slide.startTime;
    DwRect bounds = slide.endBounds;
    if (elapsed < slide.totalTime) {
        const float start = slide.startBounds.origin.y;
        const double percentDone = _BzHooke1Transform(elapsed / slide.totalTime);
        bounds.origin.y = static_cast<float>(std::trunc(start + (bounds.origin.y - start) * percentDone));
    } else {
        slide.done = true;
        QuitEventLoop(GetCurrentEventLoop());
    }

    // Clipped, so that it does not show on a screen above the main one.
    const DwRect onScreen = DwRectIntersection(bounds, DwDisplayBounds(DwMainDisplayID()));
    const ServerUpdateHold hold(GetDwSConnectionID());
    ClipWindow(slide.window,
        DwRectIsEmpty(onScreen) ? DwRectZero : DwRectOffset(onScreen, -bounds.origin.x, -bounds.origin.y));
    DwSMoveWindow(GetDwSConnectionID(), slide.window, &bounds.origin);
}

void CombineGrayRgnWithBar(decltype(UnionRgn)* inOperation)
{
    const OwnedRegion bar;
    MBarMenuRgn(0, bar);
    inOperation(GetGrayRgn(), bar, GetGrayRgn());
}

void OrderBarWindow(WindowRef inWindow, bool inShow, bool inAnimate, bool inFast)
{
    const DwSWindowID serverWindow = SkGetNativeWindowFromPort(GetWindowPort(inWindow));
    if (inAnimate)
        AnimateBar(serverWindow, inShow, inFast);
    else
        DwSOrderWindow(GetDwSConnectionID(), serverWindow, inShow ? kDwSOrderAbove : kDwSOrderOut, 0);
}

void ShowMenuBarWindow(WindowRef inWindow, bool inAnimate, bool inMustDraw)
{
    ClearMenuBarObscured();
    SetMenuBarLimits();
    CombineGrayRgnWithBar(DiffRgn);
    if (inMustDraw || UseSharedMenuBar() || IsMenuBarInvalid(nullptr))
        DrawMenuBar();
    else
        _SetWindowPrerendered(inWindow, true);

    const bool isSessionStart = !RegisterMenuBar() && PlexkitIsTillo();
    // Marked first, as the slide runs the event loop.
    if (!std::exchange(sMenuBarWindowVisible, true))
        OrderBarWindow(inWindow, true, inAnimate || isSessionStart, !isSessionStart);
    if (sMenuBarWindowVisible)
        ShowWindow(inWindow);
}

}

void AnimateBar(DwSWindowID inServerWindow, bool inShow, bool inFast)
{
    const DwSConnectionID connection = GetDwSConnectionID();
    DwRect shown {};
    DwSGetWindowBounds(connection, inServerWindow, &shown);
    shown.origin.y = 0;
    const DwRect hidden = DwRectOffset(shown, 0, -shown.size.height);
    if (inShow) {
        ClipWindow(inServerWindow, DwRectZero);
        DwSMoveWindow(connection, inServerWindow, &hidden.origin);
        DwSOrderWindow(connection, inServerWindow, kDwSOrderAbove, 0);
    }

    const double factor = inFast ? 1 : kSlowSlideFactor;
    BarAnimationData slide { inServerWindow, inShow ? hidden : shown, inShow ? shown : hidden,
        GetTransitionTimeForDistance(shown.size.height, 0) * factor };
    OwnedEventTimer timer;
    PX_VERIFY(InstallEventLoopTimer(
        GetCurrentEventLoop(), 0, kFrameInterval * factor, BarAnimationTimer, &slide, timer.Out()));
    while (timer != nullptr && !slide.done)
        RunCurrentEventLoop(kEventDurationForever);

    if (!inShow)
        DwSOrderWindow(connection, inServerWindow, kDwSOrderOut, 0);
    DwSMoveWindow(connection, inServerWindow, &shown.origin);
    // No clip at all, as the screen and the bar with it may grow.
    DwSSetWindowClipShape(connection, inServerWindow, nullptr);
}

Boolean IsMenuBarVisible()
try {
    if (!gMenuBarVisible)
        gMenuBarVisible = !IsMenuBarHiddenInMode(GetSystemUIMode(nullptr, nullptr));
    return *gMenuBarVisible;
}
PX_CATCH(false)

bool IsMenuBarWindowOrderedIn()
{
    return sMenuBarWindowVisible;
}

void ShowBar(bool inAnimate, bool inQuiet)
{
    const bool wasVisible = IsMenuBarVisible();
    if ((wasVisible && !IsMenuBarObscured() && !UseSharedMenuBar()) || !IsMenuBarAvailableInProcess())
        return;
    if (GetMBarHeight() == 0)
        LMSetMBarHeight(gSavedMenuBarHeight);
    gMenuBarVisible = true;

    bool appears = !wasVisible;
    const bool mayShow = !UseSharedMenuBar() || IsCurrentProcessMenuBarOwner();
    if (const WindowRef window = mayShow ? _GetMenuBarWindow(true) : nullptr) {
        appears |= !IsMenuBarRegistered();
        ShowMenuBarWindow(window, inAnimate, appears);
        if (!inQuiet)
            PostMenuBarVisEvent(kEventMenuBarShown);
        EnsureTrackingListeners();
    }
    if (appears && IsMenuBarVisible())
        DwSShowBackstopMenuBar(GetDwSConnectionID(), true);
}

void HideBar(bool inAnimate, bool inQuiet)
{
    if (!IsMenuBarVisible() || !IsMenuBarAvailableInProcess())
        return;
    gMenuBarVisible = false;
    if (!sPreventHidingMenuBar)
        HideMenuBarWindow(inAnimate);
    if (!inQuiet && PlexkitIsCurrentProcessFrontProcess())
        PostMenuBarVisEvent(kEventMenuBarHidden);
}

void HideMenuBarWindow(bool inAnimate)
{
    if (GetMBarHeight() == 0)
        return;
    gSavedMenuBarHeight = GetMBarHeight();
    LMSetMBarHeight(0);
    CombineGrayRgnWithBar(UnionRgn);

    const bool wasOrderedIn = std::exchange(sMenuBarWindowVisible, false);
    if (const WindowRef window = _GetMenuBarWindow(false)) {
        OrderBarWindow(window, false, inAnimate && wasOrderedIn, true);
        HideWindow(window);
    }
    DwSShowBackstopMenuBar(GetDwSConnectionID(), false);
}

void ShowMenuBar()
try {
    static const bool sFullScreen =
        KyBundleGetValueForInfoDictionaryKey(KyBundleGetMainBundle(), KYSTR("LqFullScreen")) == kKyBooleanTrue;
    SetSystemUIMode(sFullScreen ? kUIModeContentSuppressed : kUIModeNormal, 0);
}
PX_CATCH()

void HideMenuBar()
try {
    SetSystemUIMode(kUIModeAllHidden, 0);
}
PX_CATCH()

void SetMenuBarHeight(SInt16 inHeight)
try {
    const bool wasVisible = IsMenuBarVisible();
    if (wasVisible)
        HideMenuBar();
    gSavedMenuBarHeight = inHeight;
    if (wasVisible)
        ShowMenuBar();
}
PX_CATCH()
