// The events of the window server's mouse records: buttons, motion, crossings and the wheel.

#include "Controls/Source/Input/TrackingAreas.h"
#include "Events/EventParameters.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Server/ServerInternal.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/DwSEventRecord.h>
#include <Platform/DwSTypes.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Types.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

#include <algorithm>

namespace {

std::optional<UInt32> sMouseButtonStates;

UInt32 ChangeMouseButtonStates(UInt32 inSet, UInt32 inClear)
{
    const UInt32 states = sMouseButtonStates ? *sMouseButtonStates : GetCurrentButtonState();
    sMouseButtonStates = (states | inSet) & ~inClear;
    return *sMouseButtonStates;
}

OSStatus CreateMouseEventAt(UInt32 inKind, const DwSEventRecord& inRecord, EventRef* outEvent)
{
    PxPoint where = inRecord.location;
    PlexkitPixelToDevicePxPoint(&where);
    return CreateMouseEvent(inKind, TimeOfRecord(inRecord), where, GetKivModifiers(&inRecord), outEvent);
}

void AddWindowDataToMouseEvent(WindowRef inWindow, const DwSEventRecord& inRecord, EventRef ioEvent)
{
    const bool isAddressed = GetNativeWindowFromWindowRef(inWindow) == inRecord.window;
    PxPoint where = isAddressed ? inRecord.windowLocation : inRecord.location;
    if (isAddressed)
        PlexkitDwWindowLocationToWindowPxPoint(inWindow, &where);
    else
        PlexkitPixelToWindowPxPoint(inWindow, &where);

    SetParam(ioEvent, kEventParamWindowRef, inWindow);
    SetParam(ioEvent, kEventParamWindowMouseLocation, where);
    if (WindowPartCode part = inDesk; _FindWindowPartHit(inWindow, ToSkPoint(where), &part) == noErr)
        SetParam(ioEvent, kEventParamWindowPartCode, part);
}

OSStatus AddTabletDataToMouseEvent(const DwSMouseData& inMouse, EventRef ioEvent)
{
    const bool isPoint = inMouse.subType == kDwSMouseSubTypeTabletPoint;
    if (!isPoint && inMouse.subType != kDwSMouseSubTypeTabletProximity)
        return noErr;
    PX_PROPAGATE(SetTabletRecord(ioEvent, isPoint, inMouse.tablet));
    return SetParam(ioEvent, kEventParamTabletEventType, isPoint ? kEventTabletPoint : kEventTabletProximity);
}

void AddMouseDelta(const DwSMouseData& inMouse, EventRef ioEvent)
{
    SetParam(ioEvent, kEventParamMouseDelta, ToPxPoint({ inMouse.deltaY, inMouse.deltaX }));
}

UInt32 KindOfButtonRecord(DwSEventType inType)
{
    if (DwSEventMaskBit(inType) & kDwSAnyMouseDownMask)
        return kEventMouseDown;
    return DwSEventMaskBit(inType) & kDwSAnyMouseUpMask ? kEventMouseUp : kEventMouseDragged;
}

EventMouseButton ButtonOfRecord(const DwSEventRecord& inRecord)
{
    const DwSEventType type = inRecord.type;
    if (type >= kDwSEventOtherMouseDown)
        return static_cast<EventMouseButton>(inRecord.data.mouse.buttonNumber + 1);
    const bool isLeft =
        type == kDwSEventLeftMouseDown || type == kDwSEventLeftMouseUp || type == kDwSEventLeftMouseDragged;
    return isLeft ? kEventMouseButtonPrimary : kEventMouseButtonSecondary;
}

bool WantsWheel(WindowRef inWindow, bool inMonitored)
{
    return inMonitored || PlexkitIsCurrentProcessFrontProcess() || GetMenuTrackingMode() != 0
        || (inWindow != nullptr && _TestWindowAttribute(inWindow, kWindowUtilityAttribute));
}

void TurnWheelHorizontal(DwSScrollWheelData& ioWheel)
{
    if (ioWheel.deltaAxis1 != 0)
        ioWheel.deltaAxis2 = std::exchange(ioWheel.deltaAxis1, 0);
    if (ioWheel.fixedDeltaAxis1 != 0)
        ioWheel.fixedDeltaAxis2 = std::exchange(ioWheel.fixedDeltaAxis1, 0);
}

void AddLineDelta(const DwSScrollWheelData& inWheel, EventRef ioEvent)
{
    const bool isHorizontal = inWheel.deltaAxis1 == 0 && inWheel.deltaAxis2 != 0;
    SetParam(ioEvent, kEventParamMouseWheelAxis, isHorizontal ? kEventMouseWheelAxisX : kEventMouseWheelAxisY);
    SetParam(ioEvent, kEventParamMouseWheelDelta, SInt32 { isHorizontal ? inWheel.deltaAxis2 : inWheel.deltaAxis1 });
}

void AddSmoothDeltas(const DwSScrollWheelData& inWheel, EventRef ioEvent)
{
    const bool hasPoints = inWheel.pointDeltaAxis1 != 0 || inWheel.pointDeltaAxis2 != 0;
    const auto add = [&](EventParamName inName, SInt32 inPoints, SInt32 inLines) {
        if (const SInt32 delta = hasPoints ? inPoints : std::clamp(inLines, -1, 1); delta != 0)
            SetParam(ioEvent, inName, delta);
    };
    add(kEventParamMouseWheelSmoothVerticalDelta, inWheel.pointDeltaAxis1, inWheel.deltaAxis1);
    add(kEventParamMouseWheelSmoothHorizontalDelta, inWheel.pointDeltaAxis2, inWheel.deltaAxis2);
}

/// Gives a smooth scroll the plain wheel event that older handlers understand.
void AddWheelCompanion(const DwSScrollWheelData& inWheel, EventRef ioEvent)
{
    const auto companion = Adopted(CopyEventAs(nullptr, ioEvent, kEventClassMouse, kEventMouseWheelMoved));
    if (companion == nullptr)
        return;
    RemoveEventParameter(companion, kEventParamMouseWheelSmoothVerticalDelta);
    RemoveEventParameter(companion, kEventParamMouseWheelSmoothHorizontalDelta);
    AddLineDelta(inWheel, companion);
    SetParam(ioEvent, kEventParamEventRef, companion);
}

}

void InvalidateMouseButtonStates()
{
    sMouseButtonStates.reset();
}

OSStatus CreateMouseButtonEventFromDwEvent(DwSEventRecord& ioRecord, EventRef* outEvent)
{
    const UInt32 kind = KindOfButtonRecord(ioRecord.type);
    PX_PROPAGATE(CreateMouseEventAt(kind, ioRecord, outEvent));
    const EventRef event = *outEvent;
    const DwSMouseData& mouse = ioRecord.data.mouse;

    const WindowRef window = GetWindowRefFromNativeWindow(ioRecord.window);
    if (window != nullptr && window != _GetMenuBarWindow(false))
        AddWindowDataToMouseEvent(window, ioRecord, event);
    const bool pressesWindow = window != nullptr && kind == kEventMouseDown;
    if (pressesWindow && ClassOfWindow(window) == kMenuBarWindowClass)
        ioRecord.window = kDwSNullWindowID;

    const EventMouseButton button = ButtonOfRecord(ioRecord);
    const UInt32 bit = BitOfButton(button);
    SetParam(event, kEventParamClickCount, static_cast<UInt32>(mouse.click));
    SetParam(event, kEventParamMouseButton, button);
    SetParam(event, kEventParamMouseChord,
        ChangeMouseButtonStates(kind == kEventMouseDown ? bit : 0, kind == kEventMouseUp ? bit : 0));

    const OSStatus status = AddTabletDataToMouseEvent(mouse, event);
    if (pressesWindow)
        BlockActivate(mouse.eventNum, event, window);
    if (kind == kEventMouseDragged)
        AddMouseDelta(mouse, event);
    return status;
}

OSStatus CreateMouseMovedEvent(const DwSEventRecord& inRecord, EventRef* outEvent)
{
    PX_PROPAGATE(CreateMouseEventAt(kEventMouseMoved, inRecord, outEvent));
    if (const WindowRef window = GetWindowRefFromNativeWindow(inRecord.data.mouse.windowUnderMousePointer))
        AddWindowDataToMouseEvent(window, inRecord, *outEvent);
    AddMouseDelta(inRecord.data.mouse, *outEvent);
    return AddTabletDataToMouseEvent(inRecord.data.mouse, *outEvent);
}

OSStatus CreateCrossingEvent(const DwSEventRecord& inRecord, EventRef* outEvent)
{
    switch (inRecord.data.tracking.userData) {
    case kTrackingRegionOwner: return ConvertMouseTrackingRegionEvent(&inRecord, outEvent);
    case kViewTrackingAreaOwner: return CreatePxTrackingAreaEvent(&inRecord, outEvent);
    default:
        return CreateMouseEventAt(
            inRecord.type == kDwSEventMouseEntered ? kEventMouseEntered : kEventMouseExited, inRecord, outEvent);
    }
}

OSStatus CreateWheelEvent(DwSEventRecord& ioRecord, bool inMonitored, EventRef* outEvent)
{
    DwSScrollWheelData& wheel = ioRecord.data.scrollWheel;
    const WindowRef window = GetWindowRefFromNativeWindow(ioRecord.window);
    if (wheel.deltaAxis3 != 0 || !WantsWheel(window, inMonitored))
        return noErr;

    const bool isContinuous = wheel.reserved1 & kDwSScrollIsContinuous;
    PX_PROPAGATE(CreateMouseEventAt(isContinuous ? kEventMouseScroll : kEventMouseWheelMoved, ioRecord, outEvent));
    if (isContinuous) {
        AddSmoothDeltas(wheel, *outEvent);
    } else {
        if (ioRecord.flags & kDwSFlagShift)
            TurnWheelHorizontal(wheel);
        AddLineDelta(wheel, *outEvent);
    }

    if (window != nullptr)
        AddWindowDataToMouseEvent(window, ioRecord, *outEvent);
    if (isContinuous && (wheel.deltaAxis1 != 0 || wheel.deltaAxis2 != 0))
        AddWheelCompanion(wheel, *outEvent);
    return noErr;
}
