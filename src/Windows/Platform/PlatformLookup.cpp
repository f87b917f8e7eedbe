// From server windows to window objects and back: by number, by place, and in a printed list.
#include "Drag/CurrentDrag.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Platform/PlatformWindow.h"

#include <Plexa/PxGeometry.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <span>
#include <unordered_map>

namespace {

constexpr WindowPartCode kHitToPartOffset = WindowPartCode { inContent } - WindowDefPartCode { wInContent };

constexpr std::pair<WindowClass, const char*> kClassLabels[] = {
    { kAlertWindowClass, "Alert" },
    { kMovableAlertWindowClass, "MovbleAlert" },
    { kModalWindowClass, "Modal" },
    { kMovableModalWindowClass, "MovbleModal" },
    { kFloatingWindowClass, "Floating" },
    { kDocumentWindowClass, "Document" },
    { kUtilityWindowClass, "Utility" },
    { kMenuWindowClass, "Menu" },
    { kHelpWindowClass, "Help" },
    { kDesktopWindowClass, "Desktop" },
};

Immortal<std::unordered_map<DwSWindowID, WindowRef>> sWindowsByNumber;

/// More than the error of the server's float arithmetic, and far less than the fraction of a point at which a scaled
/// window's origin lies.
constexpr float kRoundingAllowance = 1.0f / 1024;

/// The whole window coordinate that the definition turns back into the global one that was looked up. Where a scaled
/// window's origin lies a fraction of a point past a whole one, the server's coordinate falls short of it by that
/// fraction, and cutting it would take the point back a whole row.
SInt16 WholeWindowCoordinate(float inFound, SInt16 inGlobal)
{
    // Window coordinates go back to global ones truncated toward zero, so a negative one is reached from above.
    return ToCoordinate(
        inGlobal >= 0 ? std::ceil(inFound - kRoundingAllowance) : std::floor(inFound + kRoundingAllowance));
}

/// From the point that the server found to the one that the definition tests.
Point ToDefinitionPoint(const WindowData* inWindow, DwPoint inFound, Point inGlobal)
{
    // A magnified window's buffer is in points already.
    if (inWindow->GetScaleMode() == kPxWindowScaleModeFrameworkScaled)
        PlexkitPixelToDevicePxPoint(&inFound);
    return { WholeWindowCoordinate(inFound.y, inGlobal.v), WholeWindowCoordinate(inFound.x, inGlobal.h) };
}

void PrintClass(WindowClass inClass)
{
    for (const auto& [windowClass, label] : kClassLabels) {
        if (windowClass == inClass) {
            std::printf("Class: %-12s", label);
            return;
        }
    }
    std::printf("Class: <Unknown>\t %.4u", inClass);
}

void PrintServerWindow(DwSWindowID inWindow)
{
    std::printf("WindowID: %u ", inWindow);
    const WindowData* data = GetWindowObjectFromPlatformWindow(inWindow);
    if (data == nullptr) {
        std::printf("not a WindowRef\n");
        return;
    }
    std::printf("WindowRef: 0x%.8" PRIXPTR " ", reinterpret_cast<uintptr_t>(data->GetWindowRef()));
    PrintClass(data->GetClass());
    std::printf(" Visible: %s  Highlighted: %s Title: \"%s\"\n", data->IsVisible() ? "Yes" : "No ",
        data->IsHighlighted() ? "Yes" : "No ", ToStdString(data->GetTitle()).c_str());
}

}

void WindowData::SetPlatformWindow(PlatformWindowRef inValue)
{
    if (GetWindowObjectFromPlatformWindow(fPlatformWindow) == this)
        sWindowsByNumber->erase(fPlatformWindow);
    fPlatformWindow = inValue;
    if (inValue != kDwSNullWindowID)
        (*sWindowsByNumber)[inValue] = GetWindowRef();
}

WindowData* GetWindowObjectFromPlatformWindow(UInt32 inServerWindow)
{
    const auto found = sWindowsByNumber->find(inServerWindow);
    WindowData* data = found != sWindowsByNumber->end() ? GetWindowDataQuietly(found->second) : nullptr;
    return data != nullptr && data->GetPlatformWindow() == inServerWindow ? data : nullptr;
}

WindowRef GetWindowFromPlatformWindow(UInt32 inServerWindow)
{
    return GetWindowRefOrNULL(GetWindowObjectFromPlatformWindow(inServerWindow));
}

WindowRef GetWindowRefFromNativeWindow(UInt32 inServerWindow)
try {
    return GetWindowFromPlatformWindow(inServerWindow);
}
PX_CATCH(nullptr)

UInt32 GetNativeWindowFromWindowRef(WindowRef inWindow)
try {
    const WindowData* data = GetWindowData(inWindow);
    return data != nullptr ? data->GetPlatformWindow() : kDwSNullWindowID;
}
PX_CATCH(UInt32 {})

void GetPlatformWindowBounds(UInt32 inServerWindow, Rect* outBounds)
{
    DwRect bounds {};
    DwSGetWindowBounds(GetDwSConnectionID(), inServerWindow, &bounds);
    ConvertDwSRectToSkRect(&bounds, outBounds);
}

PxRect GetUnscaledServerBounds(const WindowData* inWindow)
{
    DwRect bounds {};
    DwSGetWindowBounds(GetDwSConnectionID(), inWindow->GetPlatformWindow(), &bounds);
    UnscaleWindowRect(inWindow, &bounds);
    if (inWindow->GetScaleMode() == kPxWindowScaleModeMagnified)
        PlexkitPixelToDevicePxPoint(&bounds.origin);
    return bounds;
}

void GetPlatformWindowBoundsAsSkRect(WindowData* inWindow, Rect* outBounds)
{
    const bool hasServerWindow = inWindow != nullptr && inWindow->GetPlatformWindow() != kDwSNullWindowID;
    *outBounds = hasServerWindow ? ToSkRect(GetUnscaledServerBounds(inWindow)) : Rect {};
}

void GetPlatformWindowPerformanceData(
    WindowData*, float* outUpdateRate, float* outPixelRate, float* outContextSwitches, float* outCalls)
{
    DwSGetPerformanceData(GetDwSConnectionID(), outUpdateRate, outPixelRate, outContextSwitches, outCalls);
}

void FindPlatformWindow(Point inGlobalPoint, WindowRef* outWindow, WindowPartCode* outPart)
{
    PX_REQUIRE_AS(outWindow != nullptr, "outWindowRef != NULL", nullptr);
    *outWindow = nullptr;
    if (outPart != nullptr)
        *outPart = inDesk;

    PxPoint where = ToPxPoint(inGlobalPoint);
    PlexkitDeviceToPixelPxPoint(&where);
    const DwSWindowID dragImage = GetCurrentDragImageWindow();
    const bool isDragging = dragImage != kDwSNullWindowID;
    DwPoint found {};
    DwSWindowID number = kDwSNullWindowID;
    PX_VERIFY(DwSFindWindowAndOwner(GetDwSConnectionID(), dragImage, isDragging ? kDwSOrderBelow : kDwSOrderAbove,
        isDragging, &where, &found, &number, nullptr));

    WindowData* window = GetWindowObjectFromPlatformWindow(number);
    if (window == nullptr)
        return;

    const WindowRef reference = window->GetWindowRef();
    if (outPart != nullptr) {
        const bool isSystemWindow = window->GetWindowKind() < 0;
        const WindowDefPartCode hit = HitTestWindowDefinition(window, ToDefinitionPoint(window, found, inGlobalPoint));
        if (hit == wNoHit)
            return;
        *outPart = static_cast<WindowPartCode>(isSystemWindow ? int { inSysWindow } : hit + kHitToPartOffset);
    }
    *outWindow = reference;
}

void DebugPrintPlatformWindowList()
try {
    const DwSConnectionID connection = GetDwSConnectionID();
    SInt32 count = 0;
    std::unique_ptr<DwSWindowID[]> windows;
    // The server answers an error when it runs short of memory itself; a count it did not give is not printed.
    if (DwSGetOnScreenWindowCount(connection, connection, &count) == kDwSErrorSuccess)
        windows.reset(new (std::nothrow) DwSWindowID[std::max<SInt32>(count, 1)]);
    if (windows == nullptr
        || DwSGetOnScreenWindowList(connection, connection, count, windows.get(), &count) != kDwSErrorSuccess) {
        std::printf("not enough to print window list\n");
        std::fflush(stdout);
        return;
    }

    std::printf("\nOnscreen window count: %d\n", count);
    for (const DwSWindowID window : std::span(windows.get(), count))
        PrintServerWindow(window);
    std::fflush(stdout);
}
PX_CATCH()
