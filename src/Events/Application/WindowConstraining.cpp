// Asking each window to get back into the usable area after a display or the launcher bar has changed.

#include "Events/Application/ApplicationInternal.h"
#include "Events/EventParameters.h"
#include "Events/Routing/RoutingInternal.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Launcher/LauncherLink.h"

#include <Platform/Displays.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowGroups.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

namespace {

// Sends kEventWindowConstrain to the windows of a device whose usable area has changed.
// ConstrainWindowsOnDevice turns the incoming event into one window event, reads the reasons from
// it and hands that copy to the Quaylo pass, the display pass or both. Either pass walks the
// windows on the device, starts fresh options for each window, and has SendConstrain overwrite the
// parameters just before sending. The copy is thus shared state: a parameter set for one window
// stays in it for the next.
constexpr WindowConstrainOptions kMoveIntoView = kWindowConstrainMoveRegardlessOfFit | kWindowConstrainAllowPartial;

// Picks windows by the device that holds the greatest area of their structure, so a window lying
// across two displays is handled for one of them. A window whose device can't be found is passed
// over.
template<typename Function>
void ForEachWindowOnDevice(GDHandle inDevice, Function inFunction)
{
    for (WindowRef window = GetWindowList(), next = nullptr; window != nullptr; window = next) {
        // Fetched before the call, because a handler may close or reorder the current window and
        // so break the walk.
        next = GetNextWindow(window);
        GDHandle device = nullptr;
        Rect deviceRect {};
        if (GetWindowGreatestAreaDevice(window, kWindowStructureRgn, &device, &deviceRect) == noErr
            && device == inDevice)
            inFunction(window, deviceRect);
    }
}

void SendConstrain(EventRef ioEvent, WindowRef inWindow, const Rect& inAvailable, WindowConstrainOptions inOptions)
{
    SetParam(ioEvent, kEventParamDirectObject, inWindow);
    SetParam(ioEvent, kEventParamAvailableBounds, inAvailable);
    SetParam(ioEvent, kEventParamAttributes, inOptions);
    SendEventToEventTarget(ioEvent, GetWindowEventTarget(inWindow));
}

void ConstrainWindowsForDisplayChange(EventRef ioEvent, GDHandle inDevice, const Rect& inAvailable)
{
    ForEachWindowOnDevice(inDevice, [&](WindowRef inWindow, const Rect&) {
        WindowConstrainOptions options = kMoveIntoView;
        // Without a drag region there is nothing to pull a half-hidden window back by, so the
        // whole window has to fit.
        if (Rect handle {}; GetWindowBounds(inWindow, kWindowDragRgn, &handle) != noErr || EmptyRect(&handle))
            options &= ~kWindowConstrainAllowPartial;
        CheckForResizing(inWindow, &inAvailable, &options);
        SendConstrain(ioEvent, inWindow, inAvailable, options);
    });
}

// A width or height of 4 or less counts as hidden, which takes no room. Otherwise another device,
// another side or any growth counts. On one device, 60 by 600 moving from x 0 to x 1380 shares
// neither its left edge (0, 1380) nor its right edge (60, 1440), so the result is true; shrinking
// from 900 by 60 to 800 by 60 gives false.
bool HasQuayloTakenMoreRoom(EventRef inEvent, GDHandle inDevice)
{
    constexpr float kHiddenThickness = 4;
    const auto previousDevice = ExpectedParam<GDHandle>(inEvent, kEventParamPreviousQuayloDevice, typeGDHandle);
    const auto currentDevice = ExpectedParam<GDHandle>(inEvent, kEventParamCurrentQuayloDevice, typeGDHandle);
    const auto before = ExpectedParam<PxRect>(inEvent, kEventParamPreviousQuayloRect);
    const auto now = ExpectedParam<PxRect>(inEvent, kEventParamCurrentQuayloRect);
    PX_CHECK(inDevice == previousDevice || inDevice == currentDevice);
    if (now.size.width <= kHiddenThickness || now.size.height <= kHiddenThickness)
        return false;
    // A rectangle at least as wide as it is high passes as having kept its edge, which leaves the
    // size tests to decide.
    const bool keptEdge = now.size.width >= now.size.height || now.origin.x == before.origin.x
        || PxRectGetMaxX(&now) == PxRectGetMaxX(&before);
    return previousDevice != currentDevice || !keptEdge || now.size.width > before.size.width
        || now.size.height > before.size.height;
}

bool IsSeenMoving(WindowRef inWindow)
{
    SInt32 level = 0;
    GetWindowGroupLevel(GetWindowGroup(inWindow), &level);
    return PlexkitIsCurrentProcessFrontProcess() || level >= DwWindowLevelForKey(kDwFloatingWindowLevelKey);
}

void ConstrainWindowsForQuayloChange(EventRef ioEvent, GDHandle inDevice, const Rect& inAvailable)
{
    constexpr UInt32 kReasonThatClearsWholeWindows = 2;
    constexpr SInt32 kLeastHandleLength = 7;
    if (!HasQuayloTakenMoreRoom(ioEvent, inDevice))
        return;
    const auto reason = ExpectedParam<UInt32>(ioEvent, kEventParamQuayloChangedReason);

    ForEachWindowOnDevice(inDevice, [&](WindowRef inWindow, const Rect& inDeviceRect) {
        Rect bounds {};
        if (GetWindowBounds(inWindow, kWindowStructureRgn, &bounds) != noErr
            || !SectRect(&bounds, &inDeviceRect, &bounds))
            return;
        WindowConstrainOptions options = kMoveIntoView | kWindowConstrainMoveMinimum;
        CheckForResizing(inWindow, &inAvailable, &options);
        if (reason == kReasonThatClearsWholeWindows)
            options &= ~kWindowConstrainAllowPartial;
        if (IsSeenMoving(inWindow))
            options |= kWindowConstrainUseTransitionWindow;
        // Tested only after CheckForResizing, which gets the options by address and can change
        // them.
        if ((options & kWindowConstrainMoveMinimum)
            && GetWindowBounds(inWindow, kWindowTitleBarRgn, &bounds) == noErr) {
            // Asks for the full thickness of the title bar and 7 along its length: 400 wide by 22
            // high gives (7, 22), 22 wide by 400 high gives (22, 7).
            SetParam(ioEvent, kEventParamWindowMinimumConstrainSize,
                RectWidth(bounds) > RectHeight(bounds) ? MakePoint(kLeastHandleLength, RectHeight(bounds))
                                                       : MakePoint(RectWidth(bounds), kLeastHandleLength));
            options |= kWindowConstrainUseSpecifiedMinimum;
        }
        SendConstrain(ioEvent, inWindow, inAvailable, options);
    });
}

}

OSStatus ConstrainWindowsOnDevice(EventRef inEvent)
{
    const auto copy = Adopted(CopyEventAs(nullptr, inEvent, kEventClassWindow, kEventWindowConstrain));
    PX_REQUIRE(copy != NULL, nullptr, memFullErr);
    const auto device = ExpectedParam<GDHandle>(copy, kEventParamGDevice, typeGDHandle);
    const auto reasons = ExpectedParam<UInt32>(copy, kEventParamReason);
    Rect available {};
    PX_PROPAGATE(GetAvailableWindowPositioningBounds(device, &available));
    // Both reasons may be set at once; the passes then run in turn, and a window can get two
    // events.
    if (reasons & kAvailBoundsChangedForQuaylo)
        ConstrainWindowsForQuayloChange(copy, device, available);
    if (reasons & kAvailBoundsChangedForDisplay)
        ConstrainWindowsForDisplayChange(copy, device, available);
    return noErr;
}
