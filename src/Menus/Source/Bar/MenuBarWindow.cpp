// The menu bar's window: making it, drawing it, and keeping it out of the desktop's region.

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventOwners.h"
#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/MenuWindows.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/KeyboardMenuMode.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaText.h>
#include <Plexa/Appearance.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/Private/WindowGeometryPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/Views.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

namespace {

constexpr SInt16 kRoundedScreenAttribute = 5;
constexpr SInt16 kScreenCornerSize = 16;
constexpr ThemeMenuBarShape kSquareMenuBarShape = 1;

WindowRef sMenuBarWindowRef = nullptr;
DwSWindowID sMenuBarWindow = kDwSNullWindowID;
PxViewRef sMainView = nullptr;
bool gMenuBarObscured = true;

/// A window that processes share is drawn only by the one that owns the bar.
OSStatus MenuBarHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    const bool isOwner = IsCurrentProcessMenuBarOwner();
    if (GetEventKind(inEvent) == kEventWindowShouldRender)
        return SetParam(inEvent, kEventParamResult, isOwner);
    return isOwner ? OSStatus { eventNotHandledErr } : OSStatus { noErr };
}

/// The server readies the shared window for every process that draws the bar: no autofill, and the bar's tags.
void CheckSharedWindow(DwSWindowID inServerWindow)
{
    Boolean autofills = true;
    PX_CHECK(DwSGetWindowAutofill(GetDwSConnectionID(), inServerWindow, &autofills) == kDwSErrorSuccess && !autofills);
    constexpr UInt32 kBarTags = 1u << kWindowTagMenuSystem | 1u << kWindowTagMenuBar;
    UInt32 tags = 0;
    PX_CHECK(DwSGetWindowTags(GetDwSConnectionID(), inServerWindow, &tags, kDwSNumBitsInMask) == kDwSErrorSuccess
        && (tags & kBarTags) == kBarTags);
}

OSStatus WrapSharedWindow(DwSWindowID inServerWindow, WindowRef* outWindow)
{
    static constexpr EventTypeSpec kEvents[] = { { kEventClassWindow, kEventWindowPaint },
        { kEventClassWindow, kEventWindowShouldRender } };
    PX_PROPAGATE(
        _PxWindowCreateWithDwWindow(kMenuBarWindowClass, kViewMenuWindowAttributes, inServerWindow, outWindow));
    sMenuBarWindow = inServerWindow;
    PX_VERIFY(InstallToolboxHandler(GetWindowEventTarget(*outWindow), MenuBarHandler, kEvents));
    CheckSharedWindow(inServerWindow);
    return noErr;
}

OSStatus CreateOwnWindow(WindowRef* outWindow)
{
    const Rect bounds = GetMenuBarRect();
    PX_PROPAGATE(CreateNewWindow(kMenuBarWindowClass, kViewMenuWindowAttributes, &bounds, outWindow));
    sMenuBarWindow = SkGetNativeWindowFromPort(GetWindowPort(*outWindow));
    DwSSetWindowAutofill(GetDwSConnectionID(), sMenuBarWindow, false);
    _PxWindowSetBackingStoreReleasedOnHide(*outWindow, false);
    _PxWindowSetPlatformTag(*outWindow, kWindowTagMenuSystem);
    _PxWindowSetPlatformTag(*outWindow, kWindowTagMenuBar);
    return noErr;
}

void MenuBarDisplayNotifyProc(UInt32 inMessage, void*)
{
    if (!(inMessage & kNotifyScreenResolutionChanged))
        return;
    const Rect bounds = GetMenuBarRect();
    PX_VERIFY(InvalidateCachedMenuInfoCommon());
    SetWindowBounds(sMenuBarWindowRef, kWindowStructureRgn, &bounds);
    // The window code, told of display changes since the process's first window, has by now rebuilt the desktop
    // region over the whole of every screen.
    AdjustDesktopRgnForMenuBar(GetGrayRgn());
    if (UseSharedMenuBar() ? IsCurrentProcessMenuBarOwner() : !IsWindowVisible(sMenuBarWindowRef)) {
        InvalMenuBar();
        DrawMenuBar();
    }
}

void CreateMenuBarWindow()
{
    // Making a window can ask for the bar.
    static bool sIsCreating = false;
    if (sIsCreating)
        return;
    const ScopedValue creating(sIsCreating, true);

    DwSWindowID shared = 0;
    if (UseSharedMenuBar())
        PX_VERIFY(DwSGetSystemWindow(GetDwSConnectionID(), kDwSMenuBarSystemWindow, &shared));
    WindowRef window = nullptr;
    if (PX_VERIFY(
            shared != 0 ? WrapSharedWindow(shared, &window) : CreateOwnWindow(&window), "GetMenuBarPort_CantCreate")
        != noErr)
        return;
    sMenuBarWindowRef = window;
    PxViewFindByID(PxViewGetRoot(window), kPxViewWindowContentID, &sMainView);

    _PxWindowSetNeedsSkPrepWhenDrawingViews(window, false);
    const SavedPort saved(GetWindowPort(window));
    TextFont(0);
    PX_VERIFY(SkRegisterPlexkitCallback(kNotifyScreenResolutionChanged, MenuBarDisplayNotifyProc, nullptr));
    InitializeMenuBarValidationLate();
    _SetWindowDwOrderingEnabled(window, false);
    PxObjectSetAccessibilityIgnored(reinterpret_cast<PxObjectRef>(window), true);
}

void MBarDraw()
{
    const WindowRef window = _GetMenuBarWindow(true);
    if (window == nullptr)
        return;
    if (IsWindowVisible(window)) {
        PxWindowFlush(window);
    } else if (IsCurrentProcessMenuBarOwner()) {
        ShowWindow(window);
    } else {
        _DrawWindowContents(window);
        PxViewSetVisible(PxViewGetRoot(window), false);
    }
}

void UnobscureMenuBar()
{
    if (IsMenuBarVisible()) {
        ShowBar(false, true);
    } else if (PlexkitIsCurrentProcessFrontProcess() && !RegisterMenuBar()) {
        HideMenuBarWindow(false);
        if (GetSystemUIMode(nullptr, nullptr) == kUIModeAllSuppressed)
            EnableBarAutoShow();
    }
}

void ObscureMenuBar()
{
    if (!sPreventHidingMenuBar || IsMenuBarVisible()) {
        HideWindow(sMenuBarWindowRef);
    } else {
        sPreventHidingMenuBar = false;
        HideMenuBarWindow(false);
    }
    RemoveTrackingListeners();
}

void UnionEntireMainDeviceRectToDesktopRgn(RgnHandle ioDesktop)
{
    const GDHandle device = GetMainDevice();
    const OwnedRegion screen((*device)->gdRect);
    if (TestDeviceAttribute(device, kRoundedScreenAttribute) && GetThemeMenuBarShape() != kSquareMenuBarShape) {
        const SavedPort saved(GetMenuTrackingPort());
        OpenRgn();
        FrameRoundRect(&(*device)->gdRect, kScreenCornerSize, kScreenCornerSize);
        CloseRgn(screen);
    }
    UnionRgn(ioDesktop, screen, ioDesktop);
}

}

Rect GetMenuBarRect()
{
    SInt16 height = 0;
    PX_VERIFY(GetThemeMenuBarHeight(&height));
    const Rect screen = (*GetMainDevice())->gdRect;
    return MakeRect(screen.left, screen.top, screen.right, screen.top + height);
}

WindowRef _GetMenuBarWindow(bool inCreate)
{
    if (sMenuBarWindowRef == nullptr && inCreate && !GetApplicationIsDaemon())
        CreateMenuBarWindow();
    return sMenuBarWindowRef;
}

CGrafPtr GetMenuBarPort(bool inCreate)
{
    const WindowRef window = _GetMenuBarWindow(inCreate);
    return window != nullptr ? GetWindowPort(window) : nullptr;
}

PxViewRef GetMenuBarView(MenuData* inRoot, bool inCreate)
{
    if (inRoot != nullptr && !IsRootMenu(inRoot))
        return _PxMenuBarViewFindViewForMenu(inRoot->GetMenuRef());
    _GetMenuBarWindow(inCreate);
    return sMainView;
}

void DrawMenuBar()
try {
    if (!IsMenuBarVisible() || !IsMenuBarAvailableInProcess()
        || (UseSharedMenuBar() && !IsCurrentProcessMenuBarOwner()))
        return;
    if (gMenuBarObscured && PlexkitIsCurrentProcessFrontProcess())
        return SetMenuBarObscured(false);

    if (IsOldKeyboardMenuEnabled()) {
        const SavedPort saved(GetMenuBarPort(true));
        KeyScript(kKeyScriptUpdateKeyboardMenu);
    }
    const PxView* view = PxView::FindPxView(sMainView);
    if (view == nullptr || !view->GetNeedsDisplay())
        InvalMenuBar();
    _SetMenuBarValid();
    MBarDraw();
}
PX_CATCH()

bool IsMenuBarObscured()
{
    return gMenuBarObscured;
}

void ClearMenuBarObscured()
{
    gMenuBarObscured = false;
}

void SetMenuBarObscured(bool inObscured)
{
    if (!IsMenuBarAvailableInProcess() || (inObscured == gMenuBarObscured && (inObscured || !UseSharedMenuBar())))
        return;
    if (!inObscured)
        UnobscureMenuBar();
    else if (sMenuBarWindowRef != nullptr)
        ObscureMenuBar();
    gMenuBarObscured = inObscured;
}

OSStatus MBarMenuRgn(SInt16, RgnHandle ioRegion)
{
    // The window is not made just to be measured; until it is, the strip that it will cover stands for it, so that
    // nothing is placed under a bar that has yet to be drawn.
    if (PxView* view = PxView::FindPxView(sMainView)) {
        view->GetPartRegion(kControlStructureMetaPart, ioRegion);
    } else if (!GetApplicationIsDaemon()) {
        const Rect bounds = GetMenuBarRect();
        RectRgn(ioRegion, &bounds);
    }
    return noErr;
}

void AdjustDesktopRgnForMenuBar(RgnHandle ioRegion, bool inCheckContext)
{
    PX_REQUIRE(ioRegion != nullptr, nullptr);
    PX_CHECK(ioRegion == GetGrayRgn());
    if (inCheckContext && !PlexkitIsCurrentProcessFrontProcess())
        return;
    if (!IsMenuBarVisible())
        return UnionEntireMainDeviceRectToDesktopRgn(ioRegion);
    const OwnedRegion bar;
    PX_REQUIRE(bar != nullptr, "exception_AdjustDesktopRgnForMenuBar_NewRgn");
    MBarMenuRgn(0, bar);
    DiffRgn(ioRegion, bar, ioRegion);
}
