// Making the order of the server's windows follow the window list, also when the application is hidden or shown.
#include "Support/CallGuard.h"
#include "Windows/Platform/PlatformWindow.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/Processes.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/WindowOrder.h>

#include <cmath>
#include <optional>

namespace {

SInt32 sDwOrderingSuspensions = 0;

/// Empty until the process services have been asked, or a notice has come.
std::optional<bool> sAppHidden;

bool BelongsOnScreen(const WindowData* inWindow)
{
    return IsWindowOnScreen(inWindow) && inWindow->GetPlatformWindow() != kDwSNullWindowID
        && !EmptyRgn(inWindow->GetStructureRegion())
        && (!IsWindowBufferExternal(inWindow) || inWindow->GetAllowsZOrdering());
}

/// The server window directly behind which a window belongs; none when that is the front of its level.
DwSWindowID FindServerWindowAbove(const WindowData* inWindow, WindowData* inStart, const OrderBatch& inPending = {})
{
    const DwSWindowLevel level = GetWindowLevelFromWindow(inWindow);
    for (WindowData* above = inStart != nullptr ? inStart : inWindow->GetPreviousWindow(); above != nullptr;
         above = above->GetPreviousWindow()) {
        if (IsWindowOnScreen(above) && above->GetClass() != kMenuBarWindowClass
            && GetWindowLevelFromWindow(above) >= level
            && (IsWindowOrderedIn(above) || inPending.OrdersIn(above->GetPlatformWindow())))
            return above->GetPlatformWindow();
    }
    return kDwSNullWindowID;
}

DwSOrderOp OpForWindowAbove(DwSWindowID inAbove)
{
    return inAbove != kDwSNullWindowID ? kDwSOrderBelow : kDwSOrderAbove;
}

DwSError OrderFront(const WindowData* inWindow)
{
    return DwSOrderFrontConditionally(GetDwSConnectionID(), inWindow->GetPlatformWindow(), 0, 0);
}

/// Orders one window of a run, given the window that was ordered before it or that stands in front of the run.
/// A window of a higher level than the one before it does not end the run: the decision, which passes over windows of
/// lower levels, places it among the windows of its own level, and the windows after it are placed in turn. Ending
/// there would leave them where they stood on the server, out of step with the list, while the server keeps every
/// level in front of the lower ones whatever order it is given.
void OrderInRun(WindowData* inWindow, WindowData* inBehind, OrderBatch& ioBatch)
{
    const DwSWindowID window = inWindow->GetPlatformWindow();
    const DwSWindowID above =
        inBehind != nullptr ? FindServerWindowAbove(inWindow, inBehind, ioBatch) : kDwSNullWindowID;
    if (above != kDwSNullWindowID || inWindow->HasAttribute(kWindowUtilityAttribute)
        || GetWindowLevelFromWindow(inWindow) < 0)
        return ioBatch.Add(window, OpForWindowAbove(above), above);

    ioBatch.Send();
    OrderFront(inWindow);
}

bool HidesWithApplication(const WindowData* inWindow)
{
    return !inWindow->IsCollapsed() && !inWindow->HasAttribute(kWindowUtilityAttribute) && !inWindow->IsDesktopWindow();
}

void HideApplicationWindows()
{
    const WindowRef active = ActiveNonFloatingWindow();
    ForEachSurvivingWindow([&](WindowData* ioWindow) {
        if (!ioWindow->IsVisible() || !HidesWithApplication(ioWindow) || ioWindow->GetClass() == kMenuBarWindowClass)
            return;
        const WindowRef window = ioWindow->GetWindowRef();
        ioWindow->ChangeLatentVisible(kWindowLatentVisibleAppHidden, 0);
        ShowHide(window, false);
        if (window == active && IsValidWindowPtr(window))
            HiliteWindow(window, false);
    });
    sAppHidden = true;
}

void ShowApplicationWindows()
{
    const bool wasShown = std::exchange(sAppHidden, false) == false;
    if (wasShown)
        DisableDwOrdering();

    ForEachSurvivingWindow([&](WindowData* ioWindow) {
        if (!HidesWithApplication(ioWindow))
            return;
        if ((ioWindow->GetLatentVisible() & kWindowLatentVisibleAppHidden) != 0) {
            ioWindow->ChangeLatentVisible(0, kWindowLatentVisibleAppHidden);
            if (ioWindow->GetLatentVisible() == 0)
                ShowHide(ioWindow->GetWindowRef(), true);
        } else if (!wasShown && ioWindow->IsVisible()) {
            ReorderPlatformWindow(ioWindow);
        }
    });

    if (wasShown) {
        EnableDwOrdering();
        _ReorderWindowsTogether(kFirstWindowOfClass, kLastWindowOfClass);
    }
}

}

void OrderBatch::Reserve(size_t inCount)
{
    fWindows.reserve(inCount);
    fOps.reserve(inCount);
    fOthers.reserve(inCount);
}

void OrderBatch::Add(DwSWindowID inWindow, DwSOrderOp inOp, DwSWindowID inOther)
{
    fWindows.push_back(inWindow);
    fOps.push_back(inOp);
    fOthers.push_back(inOther);
}

bool OrderBatch::AddInPlace(WindowData* inWindow)
{
    if (!BelongsOnScreen(inWindow))
        return false;
    const DwSWindowID above = FindServerWindowAbove(inWindow, nullptr, *this);
    Add(inWindow->GetPlatformWindow(), OpForWindowAbove(above), above);
    return true;
}

bool OrderBatch::OrdersIn(DwSWindowID inWindow) const
{
    for (size_t index = fWindows.size(); index-- > 0;) {
        if (fWindows[index] == inWindow)
            return fOps[index] != kDwSOrderOut;
    }
    return false;
}

void OrderBatch::Send()
{
    if (!IsEmpty())
        DwSOrderWindowList(
            GetDwSConnectionID(), fWindows.data(), fOps.data(), fOthers.data(), static_cast<SInt32>(fWindows.size()));
    fWindows.clear();
    fOps.clear();
    fOthers.clear();
}

void DisableDwOrdering()
{
    ++sDwOrderingSuspensions;
}

void EnableDwOrdering()
{
    if (sDwOrderingSuspensions > 0)
        --sDwOrderingSuspensions;
}

bool IsDwOrderingEnabled()
{
    return sDwOrderingSuspensions == 0;
}

bool IsDwOrderingEnabledForWindow(WindowData* inWindow)
{
    return IsDwOrderingEnabled() && inWindow->IsDwOrderingEnabled();
}

OSStatus _SetWindowDwOrderingEnabled(WindowRef inWindow, Boolean inEnabled)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", paramErr);
    data->SetDwOrderingEnabled(inEnabled);
    if (inEnabled && data->IsVisible())
        ReorderPlatformWindow(data);
    return noErr;
}
PX_CATCH(memFullErr)

bool IsWindowOrderedIn(WindowData* inWindow)
{
    Boolean isOrderedIn = false;
    return DwSWindowIsOrderedIn(GetDwSConnectionID(), inWindow->GetPlatformWindow(), &isOrderedIn) == kDwSErrorSuccess
        && isOrderedIn;
}

bool DetermineDwSOrderOpAndWindow(
    WindowData* inWindow, WindowData* inWindowAbove, DwSOrderOp* outOp, DwSWindowID* outWindowID)
{
    *outWindowID = kDwSNullWindowID;
    if (!PX_CHECK_AS(inWindow != nullptr, "targetWindow != NULL") || !BelongsOnScreen(inWindow))
        return false;
    *outWindowID = FindServerWindowAbove(inWindow, inWindowAbove);
    *outOp = OpForWindowAbove(*outWindowID);
    return true;
}

OSStatus ShowHidePlatformWindows(ItemCount inCount, WindowData* const* inWindows)
{
    OrderBatch batch;
    return ShowHidePlatformWindows(std::span(inWindows, inCount), batch);
}

OSStatus ShowHidePlatformWindows(std::span<WindowData* const> inWindows, OrderBatch& ioBatch)
{
    const size_t count = inWindows.size();
    for (WindowData* window : inWindows) {
        if (window->GetPlatformWindow() == kDwSNullWindowID || !IsDwOrderingEnabledForWindow(window))
            continue;
        if (!window->IsVisible() && !IsWindowBufferExternal(window))
            ioBatch.Add(window->GetPlatformWindow(), kDwSOrderOut);
        if (!BelongsOnScreen(window))
            continue;

        if (count == 1 && FindServerWindowAbove(window, nullptr) == kDwSNullWindowID)
            OrderFront(window);
        else
            ioBatch.AddInPlace(window);
        UpdateRotatableWindowList(window, kWindowListZOrder);
    }
    ioBatch.Send();
    return noErr;
}

OSStatus ReorderPlatformWindow(WindowData* inWindow)
{
    return ShowHidePlatformWindows(1, &inWindow);
}

OSStatus ReorderPlatformWindows(std::span<WindowData* const> inWindows, WindowData* inBehind, bool inUpdateRotatable)
{
    OrderBatch batch;
    return ReorderPlatformWindows(inWindows, inBehind, inUpdateRotatable, batch);
}

OSStatus ReorderPlatformWindows(
    std::span<WindowData* const> inWindows, WindowData* inBehind, bool inUpdateRotatable, OrderBatch& ioBatch)
{
    for (WindowData* window : inWindows) {
        if (!BelongsOnScreen(window) || !IsDwOrderingEnabledForWindow(window))
            continue;
        OrderInRun(window, std::exchange(inBehind, window), ioBatch);
        if (std::exchange(inUpdateRotatable, true))
            UpdateRotatableWindowList(window, kWindowListZOrder);
    }
    ioBatch.Send();
    return noErr;
}

OSStatus SortWindowIntoGlobalList(DwSConnectionID inConnection, WindowData* inWindow)
{
    if (!BelongsOnScreen(inWindow))
        return noErr;

    const DwSWindowID above = FindServerWindowAbove(inWindow, nullptr);
    const DwSError status = above == kDwSNullWindowID
        ? OrderFront(inWindow)
        : DwSOrderWindowWithGroup(inConnection, inWindow->GetPlatformWindow(), kDwSOrderBelow, above);
    UpdateRotatableWindowList(inWindow, kWindowListZOrder);
    return status;
}

OSStatus RemoveWindowFromGlobalList(DwSConnectionID inConnection, WindowData* inWindow)
{
    if (inWindow->GetPlatformWindow() == kDwSNullWindowID || IsWindowBufferExternal(inWindow))
        return noErr;
    return PX_VERIFY_AS(
        DwSOrderWindowWithGroup(inConnection, inWindow->GetPlatformWindow(), kDwSOrderOut, kDwSNullWindowID),
        "outStatus == 0 ");
}

void MovePlatformWindow(WindowData* inWindow, SInt16 inGlobalH, SInt16 inGlobalV, bool inStructureRelative)
{
    if (IsWindowBufferExternal(inWindow) || inWindow->GetPlatformWindow() == kDwSNullWindowID)
        return;

    const Rect frame = inStructureRelative ? Rect {} : inWindow->GetFrameMetricsFromView();
    DwPoint topLeft { static_cast<float>(inGlobalH - frame.left), static_cast<float>(inGlobalV - frame.top) };
    NoteServerPosition(inWindow, topLeft);
    const PxWindowScaleMode mode = inWindow->GetScaleMode();
    if (mode == kPxWindowScaleModeMagnified || mode == kPxWindowScaleModeFrameworkScaled)
        topLeft = ToWholePixels(topLeft);
    DwSMoveWindowWithGroup(GetDwSConnectionID(), inWindow->GetPlatformWindow(), &topLeft);
}

void ActivatePlatformWindow(WindowData* inWindow, bool inActive)
{
    const DwSWindowID window = inWindow->GetPlatformWindow();
    if (PX_CHECK_AS(window != kDwSNullWindowID, "platWindow != NULL") && inActive && !IsWindowBufferExternal(inWindow))
        PX_VERIFY_AS(DwSSetMouseFocusWindow(GetDwSConnectionID(), window), "err == 0 ");
}

bool IsAppHidden()
{
    if (!sAppHidden) {
        const ProcessSerialNumber process { 0, kCurrentProcess };
        Boolean visible = true;
        // Memory too short to ask gives no answer to keep: the application counts as shown until it can be asked.
        if (_GetProcessVisibility(&process, &visible) != noErr)
            return false;
        sAppHidden = !visible;
    }
    return *sAppHidden;
}

void HandleAppShowHide(bool inShow)
{
    if (inShow)
        ShowApplicationWindows();
    else
        HideApplicationWindows();
}
