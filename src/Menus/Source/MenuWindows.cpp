// The windows in which open menus are shown.

#include "Menus/Source/MenuWindows.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Events/EventOwners.h"
#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/Tracking/MenuSelectData.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Displays.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaText.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/Views.h>
#include <Plexa/WindowDefinitions.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

namespace {

/// The room around a classic menu for its frame and its shadow. Its top lies close under the bar.
constexpr SInt16 kClassicFrameMargin = 4;
// Added to the top before the rectangle grows by the margin, so the structure ends up just 1 above
// the menu (3 - 4 = -1), against 4 on each other side.
constexpr SInt16 kClassicTopShift = 3;

// Installed on the window of either kind of menu, with the MenuData as user data.
// MenuWindowHandler relies on that pointer for these kinds.
constexpr EventTypeSpec kWindowEvents[] = {
    { kEventClassWindow, kEventWindowShouldRender },
    { kEventClassWindow, kEventWindowGetClickActivation },
    { kEventClassWindow, kEventWindowBoundsChanged },
    { kEventClassWindow, kEventWindowGetRegion },
};

// Installed only on windows made by CreateViewWindow, the ones that also get the standard handler.
constexpr EventTypeSpec kMouseEvents[] = {
    { kEventClassMouse, kEventMouseMoved },
    { kEventClassMouse, kEventMouseDragged },
    { kEventClassMouse, kEventMouseWheelMoved },
    { kEventClassMouse, kEventMouseUp },
    { kEventClassMouse, kEventMouseDown },
};

// The menu's port is the only record of its window. Clearing the port therefore makes the menu
// windowless for each function below.
WindowRef WindowOfMenu(const MenuData* inMenu)
{
    return inMenu->GetPort() != nullptr ? GetWindowFromPort(inMenu->GetPort()) : nullptr;
}

OSStatus MenuWindowHandler(EventHandlerCallRef, EventRef inEvent, void* inMenu)
{
    // The tracking loop reads the mouse; the standard window handler must not.
    if (GetEventClass(inEvent) == kEventClassMouse)
        return paramErr;

    // Mouse events have left by now with paramErr, which ends their dispatch. The cast is reached
    // by the window events, whose handler was installed with a menu.
    auto* menu = static_cast<MenuData*>(inMenu);
    switch (GetEventKind(inEvent)) {
    // Moving or resizing the window updates the record of the open menu. The event still goes on
    // to other handlers, because the function ends with eventNotHandledErr.
    case kEventWindowBoundsChanged: _UpdateOpenMenuBounds(menu->GetMenuRef()); break;
    case kEventWindowGetClickActivation:
        // A click in a menu must not make its window active, yet it still has to be handled as a
        // click.
        return SetParam(inEvent, kEventParamClickActivation, ClickActivationResult { kDoNotActivateAndHandleClick });
    case kEventWindowGetRegion:
        // Just the opaque region is answered here. Other region codes fall through to the default
        // handling.
        if (GetParam<WindowRegionCode>(inEvent, kEventParamWindowRegionCode) != kWindowOpaqueRgn)
            break;
        // An empty opaque region declares that no part of the window hides what lies behind it.
        if (const auto region = GetParamOrZero<RgnHandle>(inEvent, kEventParamRgnHandle))
            SetEmptyRgn(region);
        return noErr;
    case kEventWindowShouldRender:
        // A size that went stale while the window existed is calculated again before the content
        // is rendered. Rendering itself is left to the next handler.
        if (_IsMenuSizeInvalid(menu))
            _CalcMenuSizeOnDevice(
                menu->GetMenuRef(), static_cast<ThemeMenuType>(menu->GetMenuType()), nullptr, nullptr);
        break;
    }
    return eventNotHandledErr;
}

// Makes a window whose root is the menu's frame view, so the views do the drawing.
// DisposeMenuWindow has to detach that view again before the window goes.
OSStatus CreateViewWindow(MenuData* inMenu, const Rect& inStructure, WindowRef* outWindow)
{
    WindowDefSpec spec { kWindowDefRootView, {} };
    spec.u.rootView = inMenu->GetFrameView();
    PX_PROPAGATE(CreateCustomWindow(&spec, kMenuWindowClass, kViewMenuWindowAttributes, &inStructure, outWindow));
    const EventTargetRef target = GetWindowEventTarget(*outWindow);
    InstallStandardEventHandler(target);
    // Handlers on one target are called with the latest first, so this must follow the standard
    // handler to keep mouse events from it.
    InstallToolboxHandler(target, MenuWindowHandler, kMouseEvents);
    return noErr;
}

// Makes a plain window for a menu that a definition procedure draws. It is marked as not opaque
// and cleared, so that parts outside the drawn background stay transparent.
OSStatus CreateDefinitionWindow(const Rect& inStructure, WindowRef* outWindow)
{
    PX_PROPAGATE(CreateNewWindow(kMenuWindowClass, kWindowNoConstrainAttribute, &inStructure, outWindow));
    PxWindowChangeFeatures(*outWindow, 0, kWindowIsOpaque);
    Ref<DwContextRef> context;
    if (BeginDwSContextForPortWithAlpha(GetWindowPort(*outWindow), context.Out()) == noErr) {
        // The context counts from the window's own corner, so only the size of the global
        // rectangle is used. A window whose context can't be had is still returned, just not
        // cleared.
        DwContextClearRect(context, { {}, ToPxRect(inStructure).size });
        DwContextSynchronize(context);
    }
    return noErr;
}

// Creates the window and gives it the settings that last for its lifetime. What can change between
// two openings, such as level, origin and port, is set by GetMenuWindow.
WindowRef NewMenuWindow(MenuData* inMenu, const Rect& inStructure)
{
    WindowRef window = nullptr;
    const OSStatus err = inMenu->IsBackedByView() ? CreateViewWindow(inMenu, inStructure, &window)
                                                  : CreateDefinitionWindow(inStructure, &window);
    PX_REQUIRE(err == noErr, "exception_GetMenuWindow_CouldntCreateWindow", nullptr);

    // Lets code that has just the window find the menu. The window holds a plain pointer.
    kMenuOfWindowProperty.Set(window, inMenu);
    if (Ref<KyStringRef> title; _CopyMenuTitleAsKyString(inMenu, title.Out()) == noErr && title != nullptr)
        SetWindowTitleWithKyString(window, title);
    PxObjectSetAccessibilityIgnored(reinterpret_cast<PxObjectRef>(window), true);
    HiliteWindow(window, true);
    InstallEventHandler(
        GetWindowEventTarget(window), MenuWindowHandler, std::size(kWindowEvents), kWindowEvents, inMenu, nullptr);

    const DwSConnectionID connection = GetDwSConnectionID();
    const DwSWindowID serverWindow = SkGetNativeWindowFromPort(GetWindowPort(window));
    DwSSetWindowAutofill(connection, serverWindow, false);
    if (PlexkitIsCurrentProcessBackgroundOnly())
        _PxWindowSetPlatformTag(window, kWindowTagOfBackgroundProcess);
    _PxWindowSetPlatformTag(window, kWindowTagMenuSystem);
    DwSSetPreventsActivation(connection, serverWindow, true);
    // Set only for the front process. ReuseMenuWindow takes it back if the same window is opened
    // later from the background.
    if (PlexkitIsCurrentProcessFrontProcess())
        DwSSetHideOnDeact(connection, serverWindow, true);
    return window;
}

// Hiding a menu clears the open-menu tag but keeps the window, so a window that is used again
// needs the tag back.
void ReuseMenuWindow(WindowRef inWindow)
{
    _PxWindowSetPlatformTag(inWindow, kWindowTagOpenMenu);
    // A window made while the process was in front hides on deactivation. In the background that
    // setting would keep the menu from being seen, so it is undone here.
    if (!PlexkitIsCurrentProcessFrontProcess()) {
        _PxWindowClearPlatformTag(inWindow, kWindowTagHiddenInBackground);
        DwSSetHideOnDeact(GetDwSConnectionID(), SkGetNativeWindowFromPort(GetWindowPort(inWindow)), false);
    }
}

void SetLevelOfMenuWindow(const MenuData* inMenu, CGrafPtr inPort)
{
    SInt32 level = _GetMenuWindowLevel(inMenu->GetMenuRef());
    // The base level counts as no choice of a level, and the default for menus takes its place.
    if (level == DwWindowLevelForKey(kDwBaseWindowLevelKey))
        level = _GetDefaultMenuWindowLevel();
    DwSSetWindowLevel(GetDwSConnectionID(), SkGetNativeWindowFromPort(inPort), level);
}

/// The whole of what a definition procedure and the background behind it will cover.
Rect GetDefinitionStructure(MenuData* inMenu, const Rect& inMenuRect, ThemeMenuType inMenuType, RgnHandle outRegion)
{
    // A definition that knows themes gets the exact background region, callout included, and the
    // structure is the bounds of that region. Any other definition gets a plain rectangle.
    if (IsMenuDefThemeSavvy(inMenu)) {
        _GetThemeMenuBackgroundRegionWithCallout(
            &inMenuRect, inMenuType, outRegion, inMenu->GetCallout(), static_cast<SInt16>(inMenu->GetCalloutOffset()));
        return BoundsOf(outRegion);
    }
    // A menu at top 22, left 100, bottom 222, right 300 gives top 21, left 96, bottom 226, right
    // 304.
    Rect structure = inMenuRect;
    structure.top += kClassicTopShift;
    InsetRect(&structure, -kClassicFrameMargin, -kClassicFrameMargin);
    RectRgn(outRegion, &structure);
    return structure;
}

// Compares the new menu with the one being tracked, whose item 0 stands for the whole menu. With
// the tracked menu at left 300, a new one at 120 or at 300 opens to the left and one at 480 to the
// right. With no tracked menu or no bounds the answer is right.
MenuDirection DirectionOfNewMenu(const Rect& inMenuRect)
{
    MenuTrackingData current {};
    Rect bounds {};
    const bool isLeft = GetMenuTrackingData(nullptr, &current) == noErr && current.menu != nullptr
        && GetMenuItemBounds(current.menu, 0, &bounds) == noErr && inMenuRect.left <= bounds.left;
    return isLeft ? kPxMenuLeftDirection : kPxMenuRightDirection;
}

}

ThemeMenuType GetMenuTypeAndActivation(MenuRef inMenu)
{
    const ThemeMenuType type = TrackedMenuTypeOrPullDown(inMenu);
    // The inactive flag is a bit on top of the type, so code that compares types has to mask it
    // off.
    return IsMenuItemEnabled(inMenu, 0) ? type : type | kThemeMenuTypeInactive;
}

// Gets the window, clips its port, draws the background of a definition's menu, and last records
// the menu as open.
OSStatus PrepareMenuWindow(MenuData* inMenu, const Rect& inMenuRect, GrafPtr* outPort)
{
    const MenuRef menu = inMenu->GetMenuRef();
    Rect structure = inMenuRect;
    // An empty rectangle gets no window and leaves the output untouched, but the menu is still
    // recorded as open.
    if (!EmptyRect(&structure)) {
        const ThemeMenuType type = GetMenuTypeAndActivation(menu);
        const OwnedRegion region;
        PX_REQUIRE(region != nullptr, "exception_PrepareMenuWindow_CouldntAllocateRegion", memFullErr);
        // A view's window has exactly the menu's rectangle. A definition's window must also hold
        // the frame around it, and this call fills the clip region as well.
        if (!inMenu->IsBackedByView())
            structure = GetDefinitionStructure(inMenu, inMenuRect, type, region);

        // A menu without a window fails and is not recorded as open: it would stay open with nothing shown.
        const CGrafPtr port = GetMenuWindow(inMenu, structure);
        if (port == nullptr)
            return memFullErr;
        // The port becomes current only after the window is known to exist, so a failure above
        // leaves the caller's port in place.
        SetPort(port);
        SetClip(region);
        StoreIfWanted(outPort, port);
        if (PlexkitGetEnvironmentVariable(KYSTR("PlexkitShowMenusEarly")) != 0)
            ShowMenuWindow(inMenu, nullptr);
        // The background has to be there before the definition procedure draws its items over it.
        if (!inMenu->IsBackedByView())
            DrawMenuBackground(menu, structure, inMenuRect, type, false, inMenu->GetContext());
    }
    return _AddOpenMenu(menu, inMenuRect, structure, DirectionOfNewMenu(inMenuRect));
}

CGrafPtr GetMenuWindow(MenuData* inMenu, const Rect& inStructure)
{
    PX_REQUIRE(GetDwSConnectionID() != 0, "NewMenuWindow_CantGetConnection", nullptr);
    // The rectangle stored at the last call tells whether a definition's window still fits. If
    // not, it is thrown away and made anew, while a view's window is simply moved.
    const Rect oldStructure = inMenu->GetMenuRect();
    if (!inMenu->IsBackedByView() && !EqualRect(&oldStructure, &inStructure))
        DisposeMenuWindow(inMenu);

    WindowRef window = WindowOfMenu(inMenu);
    if (window != nullptr) {
        ReuseMenuWindow(window);
        // Even to the same rectangle: scrolling may have grown the window since it was stored.
        if (inMenu->IsBackedByView())
            SetWindowBounds(window, kWindowContentRgn, &inStructure);
    } else if (window = NewMenuWindow(inMenu, inStructure); window == nullptr) {
        return nullptr;
    }

    const CGrafPtr port = GetWindowPort(window);
    const SavedPort saved(port);
    // With the origin at the structure's corner, local coordinates equal global ones. For a
    // structure at left 96, top 21, the port's first pixel is (96, 21), and global menu rectangles
    // can be drawn unchanged.
    SetOrigin(inStructure.left, inStructure.top);
    TextFont(0);
    SetLevelOfMenuWindow(inMenu, port);
    inMenu->SetPort(port);
    // Keep this in step with the window, because the next call compares against it.
    inMenu->SetMenuRect(inStructure);
    // A context from an earlier opening is kept with its window. DisposeMenuWindow releases it
    // with the same options that it is created with here.
    if (inMenu->GetContext() == nullptr && (!inMenu->IsBackedByView() || ShouldUseMDEFContextForCustomMenuDrawing())) {
        DwContextRef context = nullptr;
        PX_VERIFY(_PxThemeCreatePortContext(port, kPortContextUsualOptions, &context));
        inMenu->SetContext(context);
    }
    return port;
}

void ShowMenuWindow(MenuData* inMenu, const MenusToHide* inMenusToHide)
{
    PX_REQUIRE(GetDwSContext() != 0, "NoContext");
    const WindowRef shown = inMenu != nullptr ? WindowOfMenu(inMenu) : nullptr;
    std::vector<WindowRef> windows;
    for (const auto& menu : inMenusToHide != nullptr ? *inMenusToHide : MenusToHide {}) {
        // The menu to be shown may also be in the list. Skipping it keeps its window from being
        // hidden and shown in the same call.
        if (const WindowRef window = WindowOfMenu(menu); window != nullptr && window != shown) {
            _PxWindowClearPlatformTag(window, kWindowTagOpenMenu);
            windows.push_back(window);
        }
    }
    // Runs parallel to the windows. Two menus to hide and one to show give false, false, true.
    std::vector<Boolean> visibilities(windows.size(), false);
    if (shown != nullptr) {
        BringToFront(shown);
        _SetWindowPrerendered(shown, true);
        windows.push_back(shown);
        visibilities.push_back(true);
    }
    if (!windows.empty())
        _ShowHideWindows(static_cast<ItemCount>(windows.size()), windows.data(), visibilities.data());
    // The focus moves after the window has become visible. The port is not null here, since the
    // window was found through it.
    if (shown != nullptr)
        DwSSetMouseFocusWindow(GetDwSContext(), SkGetNativeWindowFromPort(inMenu->GetPort()));
}

// The window and its port stay with the menu, ready for GetMenuWindow to use again.
void HideMenuWindow(MenuData* inMenu)
{
    if (const WindowRef window = WindowOfMenu(inMenu)) {
        HideWindow(window);
        _PxWindowClearPlatformTag(window, kWindowTagOpenMenu);
    }
}

// Without hiding, the window stays on the screen although the menu no longer counts as open.
void CloseMenuWindow(MenuData* inMenu, bool inHideWindow)
{
    if (inHideWindow)
        HideMenuWindow(inMenu);
    _RemoveOpenMenu(inMenu->GetMenuRef());
}

void DisposeMenuWindow(MenuData* inMenu)
{
    // Must be read before the port is cleared, because the window is found through the port.
    const WindowRef window = WindowOfMenu(inMenu);
    if (window == nullptr)
        return;
    inMenu->SetPort(nullptr);
    if (const DwContextRef context = inMenu->GetContext())
        _PxThemeReleasePortContext(context, kPortContextUsualOptions);
    inMenu->SetContext(nullptr);

    // The frame view stays for the menu's next window.
    if (const PxViewRef frame = inMenu->_GetFrameView(); frame != nullptr && frame == PxViewGetRoot(window)) {
        // The view is the window's root, so it is retained and cut loose from port and window
        // before the window is released. Otherwise it would keep pointing at both after they are
        // gone.
        KyRetain(frame);
        _PxViewSetSkPort(frame, nullptr);
        _PxViewSetWindow(frame, nullptr);
    }
    ReleaseWindow(window);
}

void DisposeAllMenuWindows()
{
    if (GetMenuTrackingMode() != kMenuTrackingModeNone)
        return;
    ForEachMenuDo(
        [](MenuData* inMenu, void*) {
            // A menu that has no window is passed over, and the walk gets noErr either way.
            DisposeMenuWindow(inMenu);
            return SInt32 { noErr };
        },
        nullptr);
}
