// Showing a menu at a point of the screen and tracking it.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "Events/Tracking/MouseTracking.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/SketchaDevices.h>
#include <Plexa/Application.h>
#include <Plexa/MouseTracking.h>

#include <cstdlib>

namespace {

constexpr EventTime kHoldTime = 0.5;
constexpr SInt32 kHoldSlop = 3;

/// Whether the button stays down, and the mouse near the point, for all of that time.
bool WaitMouseTimeout(Point inStart, EventTime inTimeout)
{
    const TMouseCoalescer coalescer;
    if (GetCurrentEventButtonState() == 0)
        return false;
    const EventTime deadline = GetCurrentEventTime() + inTimeout;
    for (;;) {
        Point where {};
        MouseTrackingResult result = 0;
        const EventTime remaining = std::max(deadline - GetCurrentEventTime(), 0.0);
        if (TrackMouseLocationWithOptions(kTrackMouseGlobalPort, 0, remaining, &where, nullptr, &result) != noErr)
            return false;
        if (result == kMouseTrackingTimedOut)
            return true;
        const bool hasLeft = std::abs(where.h - inStart.h) + std::abs(where.v - inStart.v) > kHoldSlop;
        if (result == kMouseTrackingMouseUp || result == kMouseTrackingUserCancelled
            || (result == kMouseTrackingMouseDragged && hasLeft)) {
            return false;
        }
    }
}

/// False when the session was cancelled before the menu was up.
bool ShowPopUp(MenuSelectData& ioData, Point inLocation, MenuItemIndex inItem)
{
    MenuData* menu = ioData.rootData;
    if (_IsMenuSizeInvalidOnDevice(menu, kThemeMenuTypePopUp, ioData.menuDevice, ioData.menuBoundsPtr)
        || ShouldCalculateMenuSizeInPopUpMenuSelect()) {
        _CalcMenuSizeOnDevice(menu, kThemeMenuTypePopUp, ioData.menuDevice, ioData.menuBoundsPtr, true);
        if (ioData.canceled)
            return false;
    }
    if (inItem != 0 && inItem <= _CountLinkedMenuItems(menu))
        _SetMenuSelection(menu, kThemeMenuTypePopUp, inItem);
    ioData.currMenu = ioData.lastMenu = menu;
    return !DrawFirstMenu(inLocation, inItem, ioData);
}

ChosenResult PopUpMenuSelectCore(TrackingRequest inRequest, Point inLocation, MenuItemIndex inItem)
{
    inRequest.popUp = true;
    if (inRequest.device == nullptr)
        inRequest.device = PlexkitGetDeviceFromPoint(inLocation);
    MenuSelectData data;
    if (!SetupMenuTracking(data, inRequest))
        return {};
    if (ShowPopUp(data, inLocation, inItem)) {
        SetMenuBarAvailable(false);
        TrackMenuCommon(data);
        SetMenuBarAvailable(true);
    } else {
        data.ClearResults();
    }
    return EndMenuTracking(data, kNoTopLevelMenu);
}

}

SInt32 PopUpMenuSelect(MenuRef inMenu, SInt16 inTop, SInt16 inLeft, SInt16 inItem)
try {
    PX_REQUIRE_MENU(inMenu, "PopUpMenuSelect", 0);
    TrackingRequest request { .root = menuData };
    if (const auto simulated = SimulateSelection(true, request.options))
        return simulated->Packed();
    request.options = inItem == 0 ? kMenuSelectFirstItemAtPoint | kMenuSelectDontMoveToFit : 0;
    request.StartFrom(nullptr);
    return PopUpMenuSelectCore(request, { inTop, inLeft }, static_cast<MenuItemIndex>(inItem)).Packed();
}
PX_CATCH(SInt32 {})

OSStatus _HandlePopUpMenuSelection5(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions, Point inLocation,
    GDHandle inDevice, const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds,
    const Rect* inExclusionBounds, KyStringRef inMode, MenuRef* outMenu, MenuItemIndex* outItem)
try {
    PX_REQUIRE_MENU(inRootMenu, "HandlePopUpMenuSelection", menuInvalidErr);
    const Ref<MenuData> root = Retained(menuData);
    ChosenResult {}.HandOver(outMenu, outItem);
    if (auto simulated = SimulateSelection(true, inOptions)) {
        simulated->HandOver(outMenu, outItem);
        return noErr;
    }
    TrackingRequest request {
        .root = root,
        .options = inOptions,
        .stickyBounds = inStickyBounds,
        .exclusionBounds = inExclusionBounds,
        .device = inDevice,
        .menuBounds = inMenuBounds,
        .mode = inMode,
    };
    request.StartFrom(inEvent);
    if ((inOptions & kMenuSelectWaitForMouse) != 0 && !WaitMouseTimeout(request.startPoint, kHoldTime))
        return menuNotShownErr;
    PopUpMenuSelectCore(request, inLocation, inItem).HandOver(outMenu, outItem);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _HandlePopUpMenuSelection(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions, Point inLocation,
    const Rect* inMenuBounds, MenuItemIndex inItem, MenuRef* outMenu, MenuItemIndex* outItem)
try {
    return _HandlePopUpMenuSelection3(
        inRootMenu, inEvent, inOptions, inLocation, nullptr, inMenuBounds, inItem, nullptr, outMenu, outItem);
}
PX_CATCH(memFullErr)

OSStatus _HandlePopUpMenuSelection2(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions, Point inLocation,
    const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds, MenuRef* outMenu,
    MenuItemIndex* outItem)
try {
    if (inItem == 0)
        inOptions |= kMenuSelectFirstItemAtPoint;
    return _HandlePopUpMenuSelection3(
        inRootMenu, inEvent, inOptions, inLocation, nullptr, inMenuBounds, inItem, inStickyBounds, outMenu, outItem);
}
PX_CATCH(memFullErr)

OSStatus _HandlePopUpMenuSelection3(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions, Point inLocation,
    GDHandle inDevice, const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds, MenuRef* outMenu,
    MenuItemIndex* outItem)
try {
    return _HandlePopUpMenuSelection4(inRootMenu, inEvent, inOptions, inLocation, inDevice, inMenuBounds, inItem,
        inStickyBounds, nullptr, outMenu, outItem);
}
PX_CATCH(memFullErr)

OSStatus _HandlePopUpMenuSelection4(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions, Point inLocation,
    GDHandle inDevice, const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds, KyStringRef inMode,
    MenuRef* outMenu, MenuItemIndex* outItem)
try {
    return _HandlePopUpMenuSelection5(inRootMenu, inEvent, inOptions, inLocation, inDevice, inMenuBounds, inItem,
        inStickyBounds, nullptr, inMode, outMenu, outItem);
}
PX_CATCH(memFullErr)

OSStatus _HandlePopUpMenuSelection6(MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions, Point inLocation,
    UInt32 inDisplayID, const Rect* inMenuBounds, MenuItemIndex inItem, const Rect* inStickyBounds,
    const Rect* inExclusionBounds, KyStringRef inMode, MenuRef* outMenu, MenuItemIndex* outItem)
try {
    GDHandle device = nullptr;
    DMGetGDeviceByDisplayID(inDisplayID, &device, false);
    return _HandlePopUpMenuSelection5(inRootMenu, inEvent, inOptions, inLocation, device, inMenuBounds, inItem,
        inStickyBounds, inExclusionBounds, inMode, outMenu, outItem);
}
PX_CATCH(memFullErr)
