// Minimising a window to the launcher bar and restoring it, with the activation and the focus kept right.

#include "Menus/Source/SystemUIMode.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/ControlTypes.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/SystemUIMode.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowOrder.h>

#include <memory>
#include <new>
#include <ranges>
#include <span>

namespace {

/// A definition that does not draw with views may give a collapsed window another frame.
void MarkCollapsed(WindowData* ioWindow, bool inCollapsed)
{
    ioWindow->SetCollapsed(inCollapsed);
    if (!ioWindow->IsBackedByView())
        CalculateWindowRegions(ioWindow, true);
}

WindowClass VisualClassOf(const WindowData* inWindow)
{
    WindowClass visualClass = 0;
    GetWindowVisualClass(inWindow->GetWindowRef(), &visualClass);
    return visualClass;
}

void PassActivationOn(WindowData* inWindow)
{
    const WindowData* const next = GetNextWindowOnScreen(inWindow);
    if (next != nullptr && VisualClassOf(next) == VisualClassOf(inWindow) && !IsSingleDocumentModeEnabled()) {
        SelectWindow(next->GetWindowRef());
        return;
    }
    HiliteAndActivateWindow(inWindow, false, true, false);
    GetCurrentWindowContext()->SetActiveWindow(nullptr);
    SetFrontPlatformWindow(nullptr, true);
}

OSStatus Minimize(WindowData* ioWindow)
{
    const WindowRef window = ioWindow->GetWindowRef();
    const WindowRef active = ActiveNonFloatingWindow();
    const bool wasActive = active != nullptr && (window == active || SharedActivation(window, active));

    HideOwnedWindows(window);
    HideGroupedWindows(window);
    MarkCollapsed(ioWindow, true);
    if (const OSStatus status = MinimizeToQuaylo(ioWindow, true); status != noErr) {
        PX_REPORT("outStatus == 0 ", "exception_CollapseWindow_CantMinimizeToQuaylo", status);
        MarkCollapsed(ioWindow, false);
        // The window stays on screen, so the windows it owns and those grouped with it come back rather than stay
        // hidden while it is still there.
        ShowGroupedWindows(window);
        ShowOwnedWindows(window);
        return status;
    }

    if (wasActive)
        PassActivationOn(ioWindow);
    if (GetUserFocusWindow() == window)
        SetUserFocusWindow(kUserFocusAuto);
    return noErr;
}

OSStatus Restore(WindowData* ioWindow, bool inForSelect)
{
    const WindowWatch previouslyActive(ioWindow->GetContext()->GetActiveWindow());
    MarkCollapsed(ioWindow, false);
    if (const OSStatus status = RestoreFromQuaylo(ioWindow, true, inForSelect); status != noErr) {
        PX_REPORT("outStatus == 0 ", "exception_CollapseWindow_CantRestoreFromQuaylo", status);
        MarkCollapsed(ioWindow, true);
        return status;
    }
    AdjustActivationOnOrderIn(ioWindow, previouslyActive.Get());
    return noErr;
}

/// Expands the collapsed ones among the visible windows of every group, from the back, and answers the status of
/// fetching them.
OSStatus ExpandAllWindows()
{
    constexpr WindowGroupContentOptions kVisibleWindowsOfAllGroups =
        kWindowGroupContentsReturnWindows | kWindowGroupContentsRecurse | kWindowGroupContentsVisible;
    const WindowGroupRef all = GetWindowGroupOfClass(kAllWindowClasses);
    const ItemCount count = CountWindowGroupContents(all, kVisibleWindowsOfAllGroups);
    if (count == 0)
        return noErr;
    const std::unique_ptr<void*[]> windows(new (std::nothrow) void*[count]);
    PX_REQUIRE_AS(windows != nullptr, "array != NULL", "CantAllocateArray", memFullErr);
    ItemCount fetched = 0;
    const OSStatus status = GetWindowGroupContents(all, kVisibleWindowsOfAllGroups, count, &fetched, windows.get());
    for (void* const item : std::span(windows.get(), fetched) | std::views::reverse) {
        // A handler of an earlier window may have disposed of this one.
        const auto window = static_cast<WindowRef>(item);
        if (IsValidWindowPtr(window) && IsWindowCollapsed(window))
            CollapseWindow(window, false);
    }
    return status;
}

}

Boolean IsWindowCollapsable(WindowRef inWindow)
try {
    WindowAttributes attributes = 0;
    if (GetWindowAttributes(inWindow, &attributes) != noErr)
        return false;
    UInt32 features = 0;
    return (attributes & kWindowCollapseBoxAttribute) != 0
        || (GetWindowFeatures(inWindow, &features) == noErr && (features & kWindowCanCollapse) != 0);
}
PX_CATCH(false)

Boolean _PxWindowIsCollapsingAllowed()
try {
    SystemUIMode mode = kUIModeNormal;
    return _GetActiveSystemUIMode(&mode) == noErr && mode != kUIModeContentHidden && mode != kUIModeAllHidden;
}
PX_CATCH(false)

bool IsWindowCollapsableNow(WindowRef inWindow, bool inCollapse)
{
    return IsWindowCollapsable(inWindow) && (!inCollapse || _PxWindowIsCollapsingAllowed());
}

OSStatus CollapseWindowInternal(WindowRef inWindow, bool inCollapse, bool inForSelect)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_CollapseWindow_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE_AS(IsWindowCollapsableNow(inWindow, inCollapse), "IsWindowCollapsableNow( window, collapseIt )",
        "exception_CollapseWindow_WindowNotCollapsable", kMessageNotSupportedErr);
    PX_REQUIRE_AS(data->IsCollapsed() != inCollapse, "isCollapsed != NormalizeBoolean( collapseIt )",
        "exception_CollapseWindow_WindowIsAlreadyInDesiredState", noErr);
    if (!inCollapse && IsSingleDocumentModeEnabled() && !PlexkitIsCurrentProcessFrontProcess())
        return noErr;

    const Ref<WindowData> hold = HoldWindow(data);
    SendSimpleWindowEvent(
        data, inCollapse ? kEventWindowCollapsing : kEventWindowExpanding, kEventTargetSendToAllHandlers);
    if (data->IsVisible())
        PX_PROPAGATE(inCollapse ? Minimize(data) : Restore(data, inForSelect));
    else
        MarkCollapsed(data, inCollapse);
    SendSimpleWindowEvent(
        data, inCollapse ? kEventWindowCollapsed : kEventWindowExpanded, kEventTargetSendToAllHandlers);
    UpdateRotatableWindowList(data, inCollapse ? kWindowListCollapsed : kWindowListExpanded);
    return noErr;
}

OSStatus CollapseWindow(WindowRef inWindow, Boolean inCollapse)
try {
    return CollapseWindowInternal(inWindow, inCollapse, false);
}
PX_CATCH(memFullErr)

OSStatus CollapseAllWindows(Boolean inCollapse)
try {
    return inCollapse ? MinimizeAllWindowsToQuaylo(true) : ExpandAllWindows();
}
PX_CATCH(memFullErr)
