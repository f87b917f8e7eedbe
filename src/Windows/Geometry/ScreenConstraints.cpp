// The part of a screen that windows may use, and keeping a window inside it.

#include "Windows/Geometry/ScreenConstraints.h"

#include "Menus/Source/MenuBarInternal.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowPorts.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/SketchaRegions.h>
#include <Plexa/MenuBar.h>
#include <Plexa/Private/WindowGeometryPrivate.h>
#include <Plexa/WindowTransitions.h>

#include <algorithm>
#include <span>

namespace {

constexpr SInt16 kMinimumVisible = 7;
constexpr SInt32 kMinimumVisibleArea = 25;

/// The extent of a rectangle along one axis.
struct Span {
    SInt32 start;
    SInt32 end;

    SInt32 Length() const { return end - start; }
};

Span Across(const Rect& inRect)
{
    return { inRect.left, inRect.right };
}

Span Down(const Rect& inRect)
{
    return { inRect.top, inRect.bottom };
}

bool PartialIntersection(const Rect& inRect, const Rect& inVisible)
{
    const auto isEnough = [](Span inWhole, Span inPart) {
        return inWhole.Length() < kMinimumVisible || inPart.Length() >= kMinimumVisible;
    };
    return SInt64 { RectWidth(inVisible) } * RectHeight(inVisible) >= kMinimumVisibleArea
        && isEnough(Across(inRect), Across(inVisible)) && isEnough(Down(inRect), Down(inVisible));
}

bool FitsIn(const Rect& inRect, const Rect& inArea, bool inAllowPartial)
{
    const Rect visible = Intersection(inRect, inArea);
    return visible == inRect || (inAllowPartial && PartialIntersection(inRect, visible));
}

SInt32 CalculateOffsetAmount(Span inIdeal, Span inVisible, Span inArea, SInt32 inScreenStart)
{
    if (inIdeal.start < inArea.start && inIdeal.end > inArea.end)
        return 0;
    if (inVisible.Length() == 0) {
        if (inIdeal.start < inArea.start)
            return inArea.start - inIdeal.start;
        return std::min(inArea.end - inIdeal.end, 0);
    }

    const SInt32 hidden = inIdeal.Length() - inVisible.Length();
    return std::max(inVisible.end < inIdeal.end ? -hidden : hidden, inScreenStart - inIdeal.start);
}

Rect DeviceBounds(GDHandle inDevice)
{
    Rect bounds {};
    GetDeviceBounds(inDevice, &bounds);
    return bounds;
}

Rect LauncherBarBounds()
{
    DwRect bar {};
    GetQuayloRect(&bar);
    Rect bounds {};
    return *ConvertDwSRectToSkRect(&bar, &bounds);
}

void TakeAwayLauncherBar(Rect& ioArea)
{
    const Rect bar = LauncherBarBounds();
    const Point size = SizeOf(bar);
    Rect widths {};
    // Not its shape: a bar of one tile at the bottom is higher than it is wide.
    if (IsQuayloHorizontal())
        (bar.top == ioArea.top ? widths.top : widths.bottom) = size.v;
    else
        (bar.left == ioArea.left ? widths.left : widths.right) = size.h;
    ioArea = WithoutFrame(ioArea, widths);
}

}

Rect GetScreenWithMostOf(const Rect& inRect, GDHandle* outDevice)
{
    GDHandle device = nullptr;
    UInt32 area = 0;
    PlexkitGetGreatestAreaDevice(&inRect, &device, &area);
    if (area == 0)
        PlexkitGetClosestDevice(&inRect, &device);
    StoreIfWanted(outDevice, device);

    Rect available {};
    GetAvailableWindowPositioningBounds(device, &available);
    return available;
}

Rect GetMainScreenRect()
{
    Rect available {};
    GetAvailableWindowPositioningBounds(GetMainDevice(), &available);
    return available;
}

bool IsLimitWholeScreen(const Rect& inLimit)
{
    constexpr SInt16 kTitleAllowance = 30;
    constexpr SInt16 kMargin = 6;

    Rect screen = DeviceBounds(GetMainDevice());
    screen.top = static_cast<SInt16>(screen.top + GetMBarHeight() + kTitleAllowance);
    InsetRect(&screen, kMargin, kMargin);
    return Covers(inLimit, screen);
}

bool FitRectOnScreen(
    Rect inRectToFit, const Rect& inScreen, WindowConstrainOptions inOptions, Point inMinSize, Rect* ioStructure)
{
    const bool allowPartial = (inOptions & kWindowConstrainAllowPartial) != 0;
    if (FitsIn(inRectToFit, inScreen, allowPartial))
        return true;

    Rect area = inScreen;
    if ((inOptions & kWindowConstrainMoveMinimum) != 0) {
        const SInt32 spareWidth = std::max(RectWidth(inRectToFit) - inMinSize.h, 0);
        const SInt32 spareHeight = std::max(RectHeight(inRectToFit) - inMinSize.v, 0);
        area = WithFrame(area, MakeRect(spareWidth, spareHeight, spareWidth, spareHeight));
    }

    const Rect visible = Intersection(inRectToFit, inScreen);
    const SInt32 h = CalculateOffsetAmount(Across(inRectToFit), Across(visible), Across(area), inScreen.left);
    const SInt32 v = CalculateOffsetAmount(Down(inRectToFit), Down(visible), Down(area), inScreen.top);
    const Rect moved = MovedBy(inRectToFit, h, v);
    *ioStructure = MovedBy(*ioStructure, h, v);
    if (FitsIn(moved, area, allowPartial))
        return true;
    if ((inOptions & kWindowConstrainMayResize) == 0)
        return false;

    if (RectWidth(moved) > RectWidth(inScreen)) {
        ioStructure->left = static_cast<SInt16>(inScreen.left - (moved.left - ioStructure->left));
        ioStructure->right = static_cast<SInt16>(inScreen.right + (ioStructure->right - moved.right));
    }
    if (RectHeight(moved) > RectHeight(inScreen)) {
        ioStructure->top = static_cast<SInt16>(inScreen.top - (moved.top - ioStructure->top));
        ioStructure->bottom = static_cast<SInt16>(inScreen.bottom + (ioStructure->bottom - moved.bottom));
    }
    return true;
}

OSStatus GetAvailableWindowPositioningBounds(GDHandle inDevice, Rect* availableRect)
try {
    PX_REQUIRE(availableRect != NULL, "exception_GetAvailableWindowPositionBounds_InvalidRect", paramErr);
    const GDHandle device = inDevice != nullptr ? inDevice : GetMainDevice();
    *availableRect = DeviceBounds(device);
    if (!IsMenuBarVisible())
        return noErr;

    if (device == GetMainDevice())
        availableRect->top = static_cast<SInt16>(availableRect->top + GetMBarHeight());
    if (device == _GetQuayloDevice())
        TakeAwayLauncherBar(*availableRect);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetAvailableWindowPositioningRegion(GDHandle inDevice, RgnHandle ioRgn)
try {
    PX_REQUIRE(ioRgn != NULL, "exception_GetAvailableWindowPositionRegion_InvalidRegion", paramErr);
    const GDHandle device = inDevice != nullptr ? inDevice : GetMainDevice();
    const Rect bounds = DeviceBounds(device);
    RectRgn(ioRgn, &bounds);
    if (!IsMenuBarVisible())
        return noErr;

    const WorkRegion hrgnTemp;
    PX_REQUIRE(hrgnTemp != NULL, "exception_GetAvailableWindowPositionRegion_CouldntGetTempRgn", memFullErr);
    if (device == GetMainDevice()) {
        MBarMenuRgn(GetMBarHeight(), hrgnTemp);
        DiffRgn(ioRgn, hrgnTemp, ioRgn);
    }
    if (device == _GetQuayloDevice()) {
        const Rect bar = LauncherBarBounds();
        RectRgn(hrgnTemp, &bar);
        DiffRgn(ioRgn, hrgnTemp, ioRgn);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowGreatestAreaDevice(
    WindowRef inWindow, WindowRegionCode inRegionCode, GDHandle* outDevice, Rect* outDeviceRect)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowGreatestAreaDevice_InvalidWindowPtr", errInvalidWindowRef);
    StoreIfWanted(outDeviceRect, GetScreenWithMostOf(WindowBoundsOf(inWindow, inRegionCode), outDevice));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ConstrainWindowToScreen(WindowRef inWindow, WindowRegionCode inRegionCode, WindowConstrainOptions inOptions,
    const Rect* inScreenRect, Rect* outStructure)
try {
    const WindowRegionCode codes[] = { inRegionCode, kWindowGrowRgn };
    Rect grow {};
    const bool withGrow = (inOptions & kWindowConstrainIncludeGrowRegion) != 0 && inRegionCode != kWindowGrowRgn
        && GetWindowBounds(inWindow, kWindowGrowRgn, &grow) == noErr && !EmptyRect(&grow);
    return _ConstrainWindowRegionsToScreen(inWindow, withGrow ? 2 : 1, codes, inOptions, inScreenRect, outStructure);
}
PX_CATCH(memFullErr)

OSStatus _ConstrainWindowRegionsToScreen(WindowRef inWindow, ItemCount inRegionCount,
    const WindowRegionCode* inRegionCodes, WindowConstrainOptions inOptions, const Rect* inScreenRect,
    Rect* outStructure)
try {
    PX_REQUIRE_WINDOW(
        windowObject, inWindow, "exception_ConstrainWindowRegionsToScreen_InvalidWindowRef", errInvalidWindowRef);
    PX_REQUIRE(inRegionCount > 0, "exception_ConstrainWindowRegionsToScreen_NoRegions", paramErr);

    std::optional<Rect> all;
    for (const WindowRegionCode code : std::span(inRegionCodes, inRegionCount)) {
        Rect bounds =
            WindowBoundsOf(inWindow, code == kWindowContentRgn ? WindowRegionCode { kWindowGlobalPortRgn } : code);
        if (EmptyRect(&bounds))
            PX_TRY_AS(GetWindowBounds(inWindow, kWindowStructureRgn, &bounds), "outStatus == 0 ",
                "exception_ConstrainWindowRegionsToScreen_GetWindowBoundsFailed");
        if (all)
            UnionRect(&*all, &bounds, &bounds);
        all = bounds;
    }
    return _ConstrainWindowRectToScreen(inWindow, &*all, inOptions, inScreenRect, outStructure);
}
PX_CATCH(memFullErr)

OSStatus _ConstrainWindowRectToScreen(WindowRef inWindow, const Rect* inWindowRect, WindowConstrainOptions inOptions,
    const Rect* inScreenRect, Rect* outStructure)
try {
    PX_REQUIRE_WINDOW(
        windowObject, inWindow, "exception_ConstrainWindowToScreen_InvalidWindowRef", errInvalidWindowRef);
    if (EmptyRect(inWindowRect))
        return noErr;
    if (!windowObject->HasAttribute(kWindowResizableAttribute))
        inOptions &= ~kWindowConstrainMayResize;
    const auto has = [&](WindowConstrainOptions inWanted) { return (inOptions & inWanted) == inWanted; };

    const Rect screen = inScreenRect != nullptr ? *inScreenRect : GetScreenWithMostOf(*inWindowRect);
    const Point minSize = has(kWindowConstrainUseSpecifiedMinimum) && outStructure != nullptr
        ? TopLeftOf(*outStructure)
        : Point { kMinimumVisible, kMinimumVisible };
    Rect structure = StructureBoundsOf(inWindow);
    if (!FitRectOnScreen(*inWindowRect, screen, inOptions, minSize, &structure)
        && !has(kWindowConstrainMoveRegardlessOfFit))
        return errWindowDoesNotFitOnscreen;

    StoreIfWanted(outStructure, structure);
    if (has(kWindowConstrainCalcOnly))
        return noErr;
    if (has(kWindowConstrainUseTransitionWindow))
        TransitionWindow(inWindow, kWindowSlideTransitionEffect, kWindowMoveTransitionAction, &structure);
    else
        SetWindowBounds(inWindow, kWindowStructureRgn, &structure);
    return noErr;
}
PX_CATCH(memFullErr)
