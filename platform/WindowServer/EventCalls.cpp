// The calls on records, device state, capture, tracking areas and the cursor, and the injection of input.

#include "Support/Numeric.h"
#include "WindowServer/DeviceParameters.h"
#include "WindowServer/HostKeyboard.h"
#include "WindowServer/Server.h"

#include <Platform/Clock.h>
#include <Platform/DwSInjection.h>

#include <climits>
#include <cmath>
#include <cstring>

using namespace WindowServer;

namespace {

constexpr SInt32 kLargestCursorSide = 256;

/// The server for a query that a client may spin on: under the simulated clock, scripted input moves on meanwhile.
LockedServer PolledServer()
{
    SimulatedClockPoll();
    return {};
}

template<typename Function>
DwSError WithArea(DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier, Function inChange)
{
    return WithWindow(inConnection, inWindow, [&](Server& ioServer, Window& ioWindow) -> DwSError {
        const auto area = std::ranges::find(ioWindow.trackingAreas, inIdentifier, &TrackingArea::identifier);
        if (area == ioWindow.trackingAreas.end())
            return kDwSErrorIllegalArgument;
        inChange(*area);
        ioServer.input.UpdateTracking();
        return kDwSErrorSuccess;
    });
}

size_t RemoveArea(Window& ioWindow, void* inIdentifier)
{
    return std::erase_if(
        ioWindow.trackingAreas, [&](const TrackingArea& inArea) { return inArea.identifier == inIdentifier; });
}

DwSError SetCapture(DwSConnectionID inConnection, Input::Capture inCapture)
{
    return WithServer(inConnection, [&](Server& ioServer) -> DwSError {
        if ((inCapture.mask | inCapture.startMask) != 0 && ioServer.windows.Find(inCapture.window) == nullptr)
            return kDwSErrorIllegalArgument;
        inCapture.isActive = MaskHas(inCapture.startMask, kDwSEventLeftMouseDown) && ioServer.input.IsButtonDown(0);
        ioServer.input.capture = inCapture;
        return kDwSErrorSuccess;
    });
}

template<typename Function>
DwSError ChangeCursor(DwSConnectionID inConnection, Function inChange)
{
    return WithServer(inConnection, [&](Server& ioServer) {
        const Cursor& cursor = ioServer.cursor;
        const std::pair before(cursor.seed, cursor.IsVisible());
        inChange(ioServer.cursor);
        if (before != std::pair(cursor.seed, cursor.IsVisible()))
            ioServer.RefreshHost();
    });
}

}

Boolean DwSTakeHostKeyboardLayout(void)
{
    return WriteQueuedHostKeyboardLayout();
}

void WindowServer::AnnounceDeviceParameters()
{
    LockedServer()->input.PostCompound(kDwSEventSystemDefined, kDwSSystemDeviceParametersChanged);
}

DwSError DwSGetEventPort(DwSConnectionID inConnection, KernelPort* outPort)
{
    return WithConnection(
        inConnection, [&](Server&, Connection& ioConnection) { return Answer(outPort, ioConnection.EventPort()); });
}

DwSError DwSExtractEventRecordsFromMessage(DwSConnectionID inConnection, const void*)
{
    return WithConnection(inConnection, [](Server& ioServer, Connection& ioConnection) {
        ioServer.wakeCount += 1;
        ioConnection.AcknowledgeMessage();
    });
}

DwSError DwSGetNextEventRecord(DwSConnectionID inConnection, DwSEventRecord* outRecord, size_t inSize)
{
    if (outRecord == nullptr || inSize < sizeof *outRecord)
        return kDwSErrorIllegalArgument;
    const auto take = [&](Server&, Connection& ioConnection) -> DwSError {
        const auto record = ioConnection.Take();
        return record ? Answer(outRecord, *record) : kDwSErrorNoneAvailable;
    };
    const DwSError status = WithConnection(inConnection, take);
    if (status == kDwSErrorNoneAvailable)
        SimulatedClockPoll();
    return status;
}

DwSError DwSGetBackgroundEventMask(DwSConnectionID inConnection, DwSEventMask* outMask)
{
    return WithConnection(
        inConnection, [&](Server&, Connection& inFound) { return Answer(outMask, inFound.backgroundMask); });
}

DwSError DwSSetBackgroundEventMask(DwSConnectionID inConnection, DwSEventMask inMask)
{
    return WithConnection(
        inConnection, [&](Server&, Connection& ioConnection) { ioConnection.backgroundMask = inMask; });
}

DwSError DwSGetCoalesceEventsMask(DwSConnectionID inConnection, DwSEventMask* outMask)
{
    return WithConnection(
        inConnection, [&](Server&, Connection& inFound) { return Answer(outMask, inFound.coalescingMask); });
}

DwSError DwSCoalesceEventsInMask(DwSConnectionID inConnection, DwSEventMask inMask)
{
    return WithConnection(
        inConnection, [&](Server&, Connection& ioConnection) { ioConnection.coalescingMask = inMask; });
}

DwSError DwSSetWindowEventMask(DwSConnectionID inConnection, DwSWindowID inWindow, DwSEventMask inMask)
{
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.options.eventMask = inMask; });
}

DwSError DwSSetEventCaptureWindowAndMask(DwSConnectionID inConnection, DwSWindowID inWindow, DwSEventMask inMask)
{
    return SetCapture(inConnection, { .window = inWindow, .mask = inMask });
}

DwSError DwSSetEventCapture(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSEventMask inStartMask, DwSEventMask inEndMask)
{
    return SetCapture(inConnection, { .window = inWindow, .startMask = inStartMask, .endMask = inEndMask });
}

DwSError DwSAddTrackingArea(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inShape,
    void* inIdentifier, Boolean inAssumeInside, OSType inOwnerType)
{
    return WithWindow(inConnection, inWindow, [&](Server& ioServer, Window& ioWindow) {
        RemoveArea(ioWindow, inIdentifier);
        ioWindow.trackingAreas.push_back({ inIdentifier, inOwnerType, RegionOf(inShape), true, inAssumeInside != 0 });
        ioServer.input.UpdateTracking();
    });
}

DwSError DwSSetTrackingAreaShape(DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier,
    DwSRegionObj inShape, Boolean inAssumeInside)
{
    return WithArea(inConnection, inWindow, inIdentifier, [&](TrackingArea& ioArea) {
        ioArea.shape = RegionOf(inShape);
        ioArea.isInside |= inAssumeInside != 0;
    });
}

DwSError DwSSetTrackingAreaEnabled(
    DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier, Boolean inEnabled)
{
    return WithArea(inConnection, inWindow, inIdentifier, [&](TrackingArea& ioArea) { ioArea.isEnabled = inEnabled; });
}

DwSError DwSRemoveTrackingArea(DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier)
{
    return WithWindow(
        inConnection, inWindow, [&](Window& ioWindow) { return SuccessIf(RemoveArea(ioWindow, inIdentifier) > 0); });
}

DwSError DwSGetCurrentCursorLocation(DwSConnectionID, DwPoint* outLocation)
{
    return Answer(outLocation, DwSCurrentInputPointerPosition());
}

DwPoint DwSCurrentInputPointerPosition()
{
    return PolledServer()->input.Pointer();
}

DwSError DwSGetCurrentMouseButtonState(DwSConnectionID, UInt32* outState)
{
    const LockedServer server = PolledServer();
    UInt32 state = 0;
    SetBits(state, kDwSLeftButtonStateBit, server->input.IsButtonDown(0));
    SetBits(state, kDwSRightButtonStateBit, server->input.IsButtonDown(1));
    return Answer(outState, state);
}

// Clients ask for every button and every modifier in turn, so only the first of each counts as a poll.
Boolean DwSInputButtonState(DwSInputSource, UInt32 inButton)
{
    return (inButton == 0 ? PolledServer() : LockedServer())->input.IsButtonDown(inButton);
}

double DwSSecondsSinceLastInputEvent(DwSEventType inType)
{
    return LockedServer()->input.SecondsSinceLast(inType);
}

Boolean DwSInputModifierKeyState(DwSInputSource, DwSModifierKey inKey)
{
    constexpr DwSEventFlags kFlagOfKey[] = { kDwSFlagCapsLock, kDwSFlagShift, kDwSFlagControl, kDwSFlagOption,
        kDwSFlagCommand, kDwSFlagNumericPad, 0, kDwSFlagFunction };
    const DwSEventFlags modifiers =
        (inKey == kDwSModifierKeyCommand ? PolledServer() : LockedServer())->input.Modifiers();
    return inKey < std::size(kFlagOfKey) && (modifiers & kFlagOfKey[inKey]) != 0;
}

void DwSGetKeys(void* outKeyMap)
{
    const LockedServer server = PolledServer();
    UInt8 bytes[kVirtualKeyCount / CHAR_BIT] {};
    for (UInt16 keyCode = 0; keyCode < kVirtualKeyCount; ++keyCode)
        bytes[keyCode / CHAR_BIT] |= server->input.IsKeyDown(keyCode) << keyCode % CHAR_BIT;
    if (outKeyMap != nullptr)
        std::memcpy(outKeyMap, bytes, sizeof bytes);
}

DwSError DwSSetSecureEventInput(DwSConnectionID inConnection, Boolean inSecure)
{
    return WithConnection(
        inConnection, [&](Server&, Connection& ioConnection) { ioConnection.wantsSecureInput = inSecure; });
}

Boolean DwSIsSecureEventInputSet()
{
    return LockedServer()->input.IsSecure();
}

DwSError DwPostKeyboardEvent(UInt16 inCharacter, UInt16 inKeyCode, Boolean inDown)
{
    if (inKeyCode >= kVirtualKeyCount)
        return kDwSErrorRangeCheck;
    LockedServer()->input.SetKey(inKeyCode, inDown, inCharacter);
    return kDwSErrorSuccess;
}

DwSError DwSSetSystemDefinedCursor(DwSConnectionID inConnection, DwSCursorID inCursor)
{
    if (inCursor < kDwSCursorArrow || inCursor > kDwSCursorEmpty)
        return kDwSErrorRangeCheck;
    return ChangeCursor(
        inConnection, [&](Cursor& ioCursor) { ioCursor.seed += std::exchange(ioCursor.id, inCursor) != inCursor; });
}

DwSError DwSSetCursorImage(
    DwSConnectionID inConnection, const UInt32* inPixels, SInt32 inWidth, SInt32 inHeight, DwPoint inHotSpot)
{
    if (inPixels == nullptr || std::min(inWidth, inHeight) < 1 || std::max(inWidth, inHeight) > kLargestCursorSide)
        return kDwSErrorIllegalArgument;
    CursorImage image { { inPixels, inPixels + inWidth * inHeight }, inWidth,
        std::clamp(ToPixel(inHotSpot.x), 0, inWidth - 1), std::clamp(ToPixel(inHotSpot.y), 0, inHeight - 1) };
    return ChangeCursor(inConnection, [&](Cursor& ioCursor) {
        ioCursor.seed += std::exchange(ioCursor.id, kDwSCursorCustom) != kDwSCursorCustom || ioCursor.image != image;
        ioCursor.image = std::move(image);
    });
}

DwSError DwSGetCurrentCursor(DwSConnectionID inConnection, DwSCursorID* outCursor, UInt32* outSeed, Boolean* outVisible)
{
    return WithServer(inConnection, [&](Server& inServer) {
        StoreIfWanted(outCursor, inServer.cursor.id);
        StoreIfWanted(outSeed, inServer.cursor.seed);
        StoreIfWanted(outVisible, inServer.cursor.IsVisible());
    });
}

DwSError DwSHideCursor(DwSConnectionID inConnection)
{
    return ChangeCursor(inConnection, [](Cursor& ioCursor) { ++ioCursor.hideCount; });
}

DwSError DwSObscureCursor(DwSConnectionID inConnection)
{
    return ChangeCursor(inConnection, [](Cursor& ioCursor) { ioCursor.isObscured = true; });
}

DwSError DwSShowCursor(DwSConnectionID inConnection)
{
    return ChangeCursor(inConnection, [](Cursor& ioCursor) {
        ioCursor.hideCount = std::max(ioCursor.hideCount - 1, 0);
        ioCursor.isObscured = false;
    });
}

void DwSInjectMouseMove(DwPoint inWhere)
{
    if (std::isfinite(inWhere.x) && std::isfinite(inWhere.y))
        LockedServer()->input.MoveMouse(inWhere);
}

void DwSInjectMouseButton(UInt32 inButton, Boolean inDown, SInt32 inClickCount)
{
    LockedServer()->input.SetButton(inButton, inDown, inClickCount);
}

void DwSInjectScroll(SInt32 inUp, SInt32 inLeft, Boolean inContinuous)
{
    LockedServer()->input.Scroll(inUp, inLeft, inContinuous);
}

void DwSInjectModifiers(DwSEventFlags inModifiers)
{
    LockedServer()->input.SetModifiers(inModifiers);
}

void DwSInjectFocus(Boolean inHasFocus)
{
    LockedServer()->process.SetHostFocus(inHasFocus);
}

DwSError DwSInjectDisplaySize(SInt32 inWidth, SInt32 inHeight)
{
    return SuccessIf(LockedServer()->ResizeDisplay(inWidth, inHeight), kDwSErrorRangeCheck);
}
