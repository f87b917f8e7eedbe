// Both ends of the messages between a transition and its window.

#include "Windows/Animation/WindowCallbackInfo.h"

#include "Windows/Animation/AttachedWindows.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WindowData.h"

#include <Plexa/Private/WindowObjectPrivate.h>

namespace {

void* ServerWindowAsPointer(WindowRef inWindow)
{
    return reinterpret_cast<void*>(uintptr_t { GetNativeWindowFromWindowRef(inWindow) });
}

void FindFrontOfGroup(WindowRef inWindow, TransitionWindowData& ioData)
{
    for (const WindowRef member : WindowsOfGroup(GetWindowGroup(inWindow))) {
        if (IsWindowOnScreen(GetWindowData(member))) {
            ioData.windowID = ServerWindowAsPointer(member);
            return;
        }
    }
}

}

OSStatus TransitionWindowRef(TransitionWindowMessage inMessage, TransitionWindowData* ioData, void* inWindow, void*)
{
    const auto window = static_cast<WindowRef>(inWindow);
    switch (inMessage) {
    case kTransitionGetBounds: return GetWindowBounds(window, ioData->region, &ioData->bounds);
    case kTransitionSetBounds: SetWindowBounds(window, ioData->region, &ioData->bounds); break;
    case kTransitionRecordPosition: {
        const PxPoint position = ToPxPoint(TopLeftOf(ioData->bounds));
        SetWindowLatentPosition(window, &position);
        break;
    }
    case kTransitionGetGreatestAreaDevice:
        PX_VERIFY_AS(GetWindowGreatestAreaDevice(window, kWindowStructureRgn, nullptr, &ioData->bounds),
            "GetWindowGreatestAreaDevice( windowRef, kWindowStructureRgn, NULL, &data->bounds ) == 0 ");
        break;
    case kTransitionConstrainToScreen: {
        const Rect area = ioData->bounds;
        ConstrainWindowToScreen(window, kWindowStructureRgn,
            kWindowConstrainCalcOnly | kWindowConstrainMoveRegardlessOfFit, &area, &ioData->bounds);
        break;
    }
    case kTransitionIsVisible: ioData->visible = IsWindowVisible(window); break;
    case kTransitionGetWindowID: ioData->windowID = ServerWindowAsPointer(window); break;
    case kTransitionGetWindowRef: ioData->windowRef = window; break;
    case kTransitionRetainWindow: RetainWindow(window); break;
    case kTransitionReleaseWindow: ReleaseWindow(window); break;
    case kTransitionGetParentWindowIDForAnimation: FindFrontOfGroup(window, *ioData); break;
    case kTransitionIsMetal:
        ioData->metal = _TestWindowAttribute(window, kWindowMetalAttribute | kWindowPlasticAttribute);
        break;
    default: return paramErr;
    }
    return noErr;
}

OSStatus WindowCallbackInfo::Send(TransitionWindowMessage inMessage, TransitionWindowData* ioData) const
{
    PX_REQUIRE_AS(windowProc != nullptr, "info.windowProc != NULL", nullptr, paramErr);
    return windowProc(inMessage, ioData, window, refcon);
}

TransitionWindowData WindowCallbackInfo::Ask(TransitionWindowMessage inMessage, const Rect& inBounds) const
{
    TransitionWindowData data {};
    data.region = kWindowStructureRgn;
    data.bounds = inBounds;
    data.visible = inMessage == kTransitionIsVisible;
    Send(inMessage, &data);
    return data;
}

Rect WindowCallbackInfo::GetStructureBounds() const
{
    return Ask(kTransitionGetBounds).bounds;
}

void WindowCallbackInfo::SetStructureBounds(const Rect& inBounds) const
{
    Ask(kTransitionSetBounds, inBounds);
}

Rect WindowCallbackInfo::GetSheetAlignBounds() const
{
    TransitionWindowData data {};
    data.region = kWindowSheetAlignRgn;
    if (Send(kTransitionGetBounds, &data) != noErr) {
        data.region = kWindowGlobalPortRgn;
        Send(kTransitionGetBounds, &data);
    }
    return data.bounds;
}

void WindowCallbackInfo::RecordPosition(const Rect& inStructure) const
{
    Ask(kTransitionRecordPosition, inStructure);
}

Rect WindowCallbackInfo::GetScreenBounds() const
{
    return Ask(kTransitionGetGreatestAreaDevice).bounds;
}

Rect WindowCallbackInfo::ConstrainedTo(const Rect& inArea) const
{
    return Ask(kTransitionConstrainToScreen, inArea).bounds;
}

bool WindowCallbackInfo::IsVisible() const
{
    return Ask(kTransitionIsVisible).visible;
}

bool WindowCallbackInfo::IsMetal() const
{
    return Ask(kTransitionIsMetal).metal;
}

DwSWindowID WindowCallbackInfo::GetParentIDForAnimation() const
{
    return static_cast<DwSWindowID>(
        reinterpret_cast<uintptr_t>(Ask(kTransitionGetParentWindowIDForAnimation).windowID));
}

WindowData* WindowCallbackInfo::GetData() const
{
    return GetWindowDataQuietly(Ask(kTransitionGetWindowRef).windowRef);
}
