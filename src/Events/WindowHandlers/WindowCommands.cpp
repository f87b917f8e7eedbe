// The standard window commands: their actions, and the status of their menu items.

#include "Events/EventDispatcher.h"
#include "Events/EventParameters.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Events/WindowHandlers/WindowHandlerSteps.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/LauncherBar.h>
#include <Platform/Processes.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/Sound.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuTypes.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Types.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTransitions.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

namespace {

constexpr WindowProperty<Rect> kBoundsBeforeZoomAll { 'user' };

/// A copy of the list, as handlers may reorder windows or dispose of them.
std::vector<WindowRef> VisibleWindowsOfClass(WindowClass inClass)
{
    std::vector<WindowRef> windows;
    for (WindowRef window = GetFrontWindowOfClass(inClass, true); window != nullptr;
         window = GetNextWindowOfClass(window, inClass, true))
        windows.push_back(window);
    return windows;
}

WindowRef IfMinimizable(WindowRef inWindow)
{
    if (inWindow != nullptr && ClassOfWindow(inWindow) == kSheetWindowClass) {
        if (WindowRef parent = nullptr; GetSheetWindowParent(inWindow, &parent) == noErr)
            inWindow = parent;
    }
    return inWindow != nullptr && IsWindowCollapsable(inWindow) && !IsWindowCollapsed(inWindow) ? inWindow : nullptr;
}

WindowRef IfZoomable(WindowRef inWindow)
{
    return inWindow != nullptr && _TestWindowAttribute(inWindow, kWindowFullZoomAttribute) ? inWindow : nullptr;
}

WindowRef FrontCollapsableWindow()
{
    return FindWindowFrom(GetWindowList(), [](WindowRef inWindow) {
        return IsWindowVisible(inWindow) && IsWindowCollapsable(inWindow) && !IsWindowCollapsed(inWindow);
    });
}

OSStatus SendIfAny(WindowRef inWindow, UInt32 inKind)
{
    return inWindow != nullptr ? SendWindowEvent(inWindow, inKind) : eventNotHandledErr;
}

void ArrangeAllWindows()
{
    std::vector<WindowRef> documents;
    for (WindowRef window = GetFrontWindowOfClass(kDocumentWindowClass, true); window != nullptr;
         window = GetNextWindow(window)) {
        if (ClassOfWindow(window) == kDocumentWindowClass)
            documents.push_back(window);
    }
    WindowRef previous = nullptr;
    for (auto window = documents.rbegin(); window != documents.rend(); previous = *window++)
        RepositionWindow(*window, previous,
            previous != nullptr ? kWindowCascadeStartAtParentWindowScreen : kWindowCascadeOnMainScreen);
}

void RotateFloatingWindows(const PxCommand& inCommand, EventRef inEvent)
{
    const OptionBits direction =
        inCommand.commandID == kPxCommandRotateFloatingWindowsBackward ? +kRotateWindowsBackward : 0;
    WindowRef rotated = nullptr;
    _RotateWindows(inCommand.attributes & kPxCommandFromWindow ? inCommand.window : nullptr,
        kRotateFloatingWindows | direction, &rotated);
    if (rotated != nullptr) {
        SetUserFocusWindow(rotated);
        SendWindowFocusContent(rotated, inEvent);
    }
}

OSStatus SelectWindowForCommand(const PxCommand& inCommand, WindowRef inWindow, EventRef inEvent)
{
    WindowPartCode part = inContent;
    UInt32 modifiers = 0;
    if (inCommand.attributes & kPxCommandFromMenu) {
        inWindow = GetWindowFromWindowMenu(inCommand.menu.menuRef, inCommand.menu.menuItemIndex);
    } else if (inCommand.attributes & kPxCommandFromWindow) {
        // Such a command carries a window part where a menu's carries its item.
        if (const MenuItemIndex carried = inCommand.menu.menuItemIndex; carried >= inContent && carried <= inStructure)
            part = static_cast<WindowPartCode>(carried);
        modifiers = ModifiersOf(inEvent);
    }
    if (inWindow == nullptr)
        return eventNotHandledErr;

    WindowModality modality = kWindowModalityNone;
    const PxModalClickResult result = GetWindowClickModality(inWindow, part, modifiers, nullptr, nullptr, &modality);
    if (result == 0 || modality == kWindowModalityWindowModal) {
        SelectWindow(inWindow);
        if (PlexkitIsTillo())
            CoreQuayloRevealWindowForShowDesktop(GetNativeWindowFromWindowRef(inWindow));
    } else if ((result & kPxModalClickIsModal) && (result & kPxModalClickRaiseWindow)) {
        BringToFront(inWindow);
    } else if (IsWindowCollapsed(inWindow)) {
        CollapseWindow(inWindow, false);
    } else if (result & kPxModalClickAnnounce) {
        SysBeep(kRefusalBeep);
    }
    return noErr;
}

OSStatus ProcessWindowCommand(const PxCommand& inCommand, EventRef inEvent)
{
    const WindowRef window = inCommand.attributes & kPxCommandFromWindow ? inCommand.window : ActiveNonFloatingWindow();
    switch (inCommand.commandID) {
    case kPxCommandRotateWindowsForward: _RotateWindows(nullptr, 0, nullptr); return noErr;
    case kPxCommandRotateWindowsBackward: _RotateWindows(nullptr, kRotateWindowsBackward, nullptr); return noErr;
    case kPxCommandRotateFloatingWindowsForward:
    case kPxCommandRotateFloatingWindowsBackward: RotateFloatingWindows(inCommand, inEvent); return noErr;
    case kPxCommandMinimizeAll: return SendIfAny(FrontCollapsableWindow(), kEventWindowCollapseAll);
    case kPxCommandMinimizeWindow: return SendIfAny(IfMinimizable(window), kEventWindowCollapse);
    case kPxCommandArrangeInFront:
    case kPxCommandBringAllToFront:
        if (PlexkitIsCurrentProcessFrontProcess())
            SetFrontProcess(&kThisProcess);
        if (inCommand.commandID == kPxCommandArrangeInFront)
            ArrangeAllWindows();
        return noErr;
    case kPxCommandClose: return SendIfAny(window, kEventWindowClose);
    case kPxCommandZoomWindow: return SendIfAny(IfZoomable(window), kEventWindowZoom);
    case kPxCommandSelectWindow: return SelectWindowForCommand(inCommand, window, inEvent);
    default: return eventNotHandledErr;
    }
}

UInt8 MarkOfWindow(WindowRef inWindow)
{
    if (inWindow == nullptr)
        return kNullCharCode;
    if (IsWindowCollapsed(inWindow))
        return kDiamondCharCode;
    if (inWindow == ActiveNonFloatingWindow())
        return kCheckCharCode;
    return DoesWindowCloseBoxShowModified(inWindow) ? kBulletCharCode : kNullCharCode;
}

bool HasWindowBesidesDesktop()
{
    WindowRef window = ActiveNonFloatingWindow();
    if (window != nullptr && _IsDesktopWindow(window))
        window = FrontNonFloatingWindow();
    return window != nullptr && !_IsDesktopWindow(window);
}

std::optional<bool> IsCommandEnabled(UInt32 inCommandID)
{
    switch (inCommandID) {
    case kPxCommandRotateWindowsForward:
    case kPxCommandRotateWindowsBackward: return _CountRotatableWindows(0) > 1;
    case kPxCommandRotateFloatingWindowsForward:
    case kPxCommandRotateFloatingWindowsBackward: return _CountRotatableWindows(kRotateFloatingWindows) > 1;
    case kPxCommandArrangeInFront:
    case kPxCommandBringAllToFront: return HasWindowBesidesDesktop();
    case kPxCommandMinimizeWindow:
        return IfMinimizable(ActiveNonFloatingWindow()) != nullptr && _PxWindowIsCollapsingAllowed();
    case kPxCommandMinimizeAll: return FrontCollapsableWindow() != nullptr && _PxWindowIsCollapsingAllowed();
    case kPxCommandZoomWindow: return IfZoomable(ActiveNonFloatingWindow()) != nullptr;
    case kPxCommandSelectWindow: return true;
    default: return std::nullopt;
    }
}

OSStatus UpdateWindowCommandStatus(const PxCommand& inCommand, EventRef inEvent)
{
    const auto enabled =
        inCommand.attributes & kPxCommandFromMenu ? IsCommandEnabled(inCommand.commandID) : std::nullopt;
    if (!enabled)
        return eventNotHandledErr;
    const auto [menu, item] = inCommand.menu;
    if (*enabled)
        EnableMenuItem(menu, item);
    else
        DisableMenuItem(menu, item);

    constexpr UInt32 kUnseenContexts = kMenuContextKeyMatching | kMenuContextMenuEnabling | kMenuContextCommandIDSearch;
    if (inCommand.commandID == kPxCommandSelectWindow
        && !(GetParamOrZero<UInt32>(inEvent, kEventParamMenuContext) & kUnseenContexts))
        SetItemMark(menu, item, MarkOfWindow(GetWindowFromWindowMenu(menu, item)));
    return noErr;
}

Point DefaultIdealSize(WindowRef inWindow)
{
    constexpr Point kWithoutScreen = MakePoint(800, 1000);
    Rect screen {};
    if (GetWindowGreatestAreaDevice(inWindow, kWindowContentRgn, nullptr, &screen) != noErr)
        return kWithoutScreen;
    Rect frame {};
    GetWindowStructureWidths(inWindow, &frame);
    return MakePoint(RectWidth(screen) - frame.left - frame.right, RectHeight(screen) - frame.top - frame.bottom);
}

void ZoomAndRememberBounds(WindowRef inWindow)
{
    Rect before {};
    Rect after {};
    GetWindowBounds(inWindow, kWindowGlobalPortRgn, &before);
    SendWindowEvent(inWindow, kEventWindowZoom);
    if (GetWindowBounds(inWindow, kWindowGlobalPortRgn, &after) == noErr && !EqualRect(&before, &after))
        kBoundsBeforeZoomAll.Set(inWindow, before);
}

}

OSStatus HandleWindowCommandEvent(EventRef inEvent)
{
    const auto command = GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject);
    return GetEventKind(inEvent) == kEventCommandUpdateStatus ? UpdateWindowCommandStatus(command, inEvent)
                                                              : ProcessWindowCommand(command, inEvent);
}

WindowPartCode GetWindowZoomPart(WindowRef inWindow, Point* outIdealSize)
{
    Point size = DefaultIdealSize(inWindow);
    const auto question = Adopted(BuildWindowEvent(inWindow, kEventWindowGetIdealSize, 0, &size, 0));
    if (PX_CHECK(question != NULL) && SendEventToEventTarget(question, GetWindowEventTarget(inWindow)) == noErr
        && ReadParam(question, kEventParamDimensions, size) != noErr)
        ReadParam(question, kEventParamMouseLocation, size);
    StoreIfWanted(outIdealSize, size);
    return IsWindowInStandardState(inWindow, &size, nullptr) ? inZoomIn : inZoomOut;
}

void ZoomOneWindow(WindowRef inWindow, WindowPartCode inPart)
{
    Point idealSize {};
    const WindowPartCode part = GetWindowZoomPart(inWindow, &idealSize);
    if (inPart == inDesk || inPart == part)
        ZoomWindowIdeal(inWindow, part, &idealSize);
}

void ZoomAllWindows(WindowRef inWindow)
{
    const WindowClass windowClass = ClassOfWindow(inWindow);
    const bool zoomsAllOut = GetWindowZoomPart(inWindow, nullptr) == inZoomOut && windowClass == kDocumentWindowClass;
    for (const WindowRef window : VisibleWindowsOfClass(windowClass)) {
        if (zoomsAllOut)
            ZoomAndRememberBounds(window);
        else
            SendWindowEvent(window, kEventWindowZoom);
    }
    if (!zoomsAllOut)
        return;

    // Arranging moves the windows, which must not cost them the bounds to zoom back to.
    PxCommand arrange { kPxCommandFromWindow, kPxCommandArrangeInFront, {} };
    arrange.window = inWindow;
    ProcessPxCommand(&arrange);
    for (const WindowRef window : VisibleWindowsOfClass(windowClass)) {
        if (const auto bounds = kBoundsBeforeZoomAll.Get(window)) {
            kBoundsBeforeZoomAll.Remove(window);
            SetWindowUserState(window, &*bounds);
            SetWindowIdealUserState(window, &*bounds);
        }
    }
}

void CloseAllWindows(WindowRef inWindow)
{
    for (const WindowRef window : VisibleWindowsOfClass(ClassOfWindow(inWindow))) {
        if (IsValidWindowPtr(window))
            SendWindowEvent(window, kEventWindowClose);
    }
}
