// The calls on records, device state, capture, tracking areas and the cursor, and the injection of input.

#include "Support/CallGuard.h"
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

// Limits both sides of a cursor image, which also keeps the pixel count at 256 * 256 = 65536 or
// below, so the multiplication in DwSSetCursorImage cannot overflow.
constexpr SInt32 kLargestCursorSide = 256;

/// The server for a query that a client may spin on: under the simulated clock, scripted input moves on meanwhile.
LockedServer PolledServer()
{
    // The poll runs before the returned lock is constructed, so the caller's query sees whatever
    // input the poll brought in.
    SimulatedClockPoll();
    return {};
}

// Looks the area up by identifier and lets inChange edit it in place. An unknown identifier is an
// illegal argument and inChange does not run. Tracking is updated after the change, so that it
// works from the new shape and flags.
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

// Returns how many areas were erased. Adding an area ignores the count, since it is only making
// room for a replacement, while removing one turns a count of zero into an error.
size_t RemoveArea(Window& ioWindow, void* inIdentifier)
{
    return std::erase_if(
        ioWindow.trackingAreas, [&](const TrackingArea& inArea) { return inArea.identifier == inIdentifier; });
}

// Both public capture calls end here and replace the whole capture. With mask and startMask both
// zero the window is not looked up, so a capture can be cleared even after its window has gone.
DwSError SetCapture(DwSConnectionID inConnection, Input::Capture inCapture)
{
    return WithServer(inConnection, [&](Server& ioServer) -> DwSError {
        if ((inCapture.mask | inCapture.startMask) != 0 && ioServer.windows.Find(inCapture.window) == nullptr)
            return kDwSErrorIllegalArgument;
        // If the capture is to start on a left press and the left button is already held, that
        // press has passed and would not come again, so the capture begins active.
        inCapture.isActive = MaskHas(inCapture.startMask, kDwSEventLeftMouseDown) && ioServer.input.IsButtonDown(0);
        ioServer.input.capture = inCapture;
        return kDwSErrorSuccess;
    });
}

// Runs inChange on the shared cursor and refreshes the host only if the seed or the visibility
// came out different. A change to the cursor must therefore move one of the two to reach the host.
template<typename Function>
DwSError ChangeCursor(DwSConnectionID inConnection, Function inChange)
{
    return WithServer(inConnection, [&](Server& ioServer) {
        const Cursor& cursor = ioServer.cursor;
        // The pair holds copies taken before the change, while the cursor reference goes on to
        // show the state after it.
        const std::pair before(cursor.seed, cursor.IsVisible());
        inChange(ioServer.cursor);
        if (before != std::pair(cursor.seed, cursor.IsVisible()))
            ioServer.RefreshHost();
    });
}

}

Boolean DwSTakeHostKeyboardLayout(void)
try {
    return WriteQueuedHostKeyboardLayout();
}
PX_CATCH(false)

void WindowServer::AnnounceDeviceParameters()
{
    // Unlike the calls around it, this one has no try block of its own, so anything thrown here
    // reaches the caller.
    LockedServer()->input.PostCompound(kDwSEventSystemDefined, kDwSSystemDeviceParametersChanged);
}

DwSError DwSGetEventPort(DwSConnectionID inConnection, KernelPort* outPort)
try {
    return WithConnection(
        inConnection, [&](Server&, Connection& ioConnection) { return Answer(outPort, ioConnection.EventPort()); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSExtractEventRecordsFromMessage(DwSConnectionID inConnection, const void*)
try {
    // The message itself is not read. The call counts a wake and acknowledges the message on the
    // connection; records are then fetched one by one with DwSGetNextEventRecord.
    return WithConnection(inConnection, [](Server& ioServer, Connection& ioConnection) {
        ioServer.wakeCount += 1;
        ioConnection.AcknowledgeMessage();
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetNextEventRecord(DwSConnectionID inConnection, DwSEventRecord* outRecord, size_t inSize)
try {
    // Checked before anything is taken, so a buffer that is too small does not cost the client a
    // record. A larger size is accepted.
    if (outRecord == nullptr || inSize < sizeof *outRecord)
        return kDwSErrorIllegalArgument;
    const auto take = [&](Server&, Connection& ioConnection) -> DwSError {
        const auto record = ioConnection.Take();
        return record ? Answer(outRecord, *record) : kDwSErrorNoneAvailable;
    };
    const DwSError status = WithConnection(inConnection, take);
    // An empty queue counts as a poll, made once WithConnection has returned. The client still
    // gets "none available" this time, and input that the poll brings in is left for a later call.
    // Other errors do not poll.
    if (status == kDwSErrorNoneAvailable)
        SimulatedClockPoll();
    return status;
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetBackgroundEventMask(DwSConnectionID inConnection, DwSEventMask* outMask)
try {
    return WithConnection(
        inConnection, [&](Server&, Connection& inFound) { return Answer(outMask, inFound.backgroundMask); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetBackgroundEventMask(DwSConnectionID inConnection, DwSEventMask inMask)
try {
    return WithConnection(
        inConnection, [&](Server&, Connection& ioConnection) { ioConnection.backgroundMask = inMask; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetCoalesceEventsMask(DwSConnectionID inConnection, DwSEventMask* outMask)
try {
    return WithConnection(
        inConnection, [&](Server&, Connection& inFound) { return Answer(outMask, inFound.coalescingMask); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSCoalesceEventsInMask(DwSConnectionID inConnection, DwSEventMask inMask)
try {
    // Assigns the mask as a whole: bits absent from inMask are dropped, not kept from the earlier
    // mask.
    return WithConnection(
        inConnection, [&](Server&, Connection& ioConnection) { ioConnection.coalescingMask = inMask; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowEventMask(DwSConnectionID inConnection, DwSWindowID inWindow, DwSEventMask inMask)
try {
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.options.eventMask = inMask; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetEventCaptureWindowAndMask(DwSConnectionID inConnection, DwSWindowID inWindow, DwSEventMask inMask)
try {
    // Leaves the start mask unset, so this form does not begin active through a held button. A
    // zero mask clears the capture.
    return SetCapture(inConnection, { .window = inWindow, .mask = inMask });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetEventCapture(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSEventMask inStartMask, DwSEventMask inEndMask)
try {
    // The end mask plays no part in validation: with a zero start mask the window is not checked,
    // whatever inEndMask holds.
    return SetCapture(inConnection, { .window = inWindow, .startMask = inStartMask, .endMask = inEndMask });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSAddTrackingArea(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inShape,
    void* inIdentifier, Boolean inAssumeInside, OSType inOwnerType)
try {
    return WithWindow(inConnection, inWindow, [&](Server& ioServer, Window& ioWindow) {
        // Erasing first keeps the identifier unique within the window, so adding it again replaces
        // the old area, which WithArea's search relies on.
        RemoveArea(ioWindow, inIdentifier);
        ioWindow.trackingAreas.push_back({ inIdentifier, inOwnerType, RegionOf(inShape), true, inAssumeInside != 0 });
        ioServer.input.UpdateTracking();
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetTrackingAreaShape(DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier,
    DwSRegionObj inShape, Boolean inAssumeInside)
try {
    return WithArea(inConnection, inWindow, inIdentifier, [&](TrackingArea& ioArea) {
        ioArea.shape = RegionOf(inShape);
        // The flag can be turned on here but not off: if the area already counts as inside,
        // passing false leaves it so. WithArea updates tracking afterwards.
        ioArea.isInside |= inAssumeInside != 0;
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetTrackingAreaEnabled(
    DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier, Boolean inEnabled)
try {
    // A disabled area stays in the list with its shape, so it can be enabled again without being
    // added anew.
    return WithArea(inConnection, inWindow, inIdentifier, [&](TrackingArea& ioArea) { ioArea.isEnabled = inEnabled; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSRemoveTrackingArea(DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier)
try {
    return WithWindow(
        inConnection, inWindow, [&](Window& ioWindow) { return SuccessIf(RemoveArea(ioWindow, inIdentifier) > 0); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetCurrentCursorLocation(DwSConnectionID, DwPoint* outLocation)
try {
    // The connection is not looked up. The position call takes its own lock and handles its own
    // exceptions, falling back to a zero point.
    return Answer(outLocation, DwSCurrentInputPointerPosition());
}
PX_CATCH(kDwSErrorFailure)

DwPoint DwSCurrentInputPointerPosition()
try {
    return PolledServer()->input.Pointer();
}
PX_CATCH(DwPoint {})

DwSError DwSGetCurrentMouseButtonState(DwSConnectionID, UInt32* outState)
try {
    // One lock covers both reads, so the two bits describe the same moment.
    const LockedServer server = PolledServer();
    UInt32 state = 0;
    SetBits(state, kDwSLeftButtonStateBit, server->input.IsButtonDown(0));
    SetBits(state, kDwSRightButtonStateBit, server->input.IsButtonDown(1));
    return Answer(outState, state);
}
PX_CATCH(kDwSErrorFailure)

// Clients ask for every button and every modifier in turn, so only the first of each counts as a poll.
Boolean DwSInputButtonState(DwSInputSource, UInt32 inButton)
try {
    return (inButton == 0 ? PolledServer() : LockedServer())->input.IsButtonDown(inButton);
}
PX_CATCH(false)

double DwSSecondsSinceLastInputEvent(DwSEventType inType)
try {
    // Takes the plain lock, so asking for the elapsed time does not count as a poll.
    return LockedServer()->input.SecondsSinceLast(inType);
}
PX_CATCH(double {})

Boolean DwSInputModifierKeyState(DwSInputSource, DwSModifierKey inKey)
try {
    // Indexed directly by the modifier key, so the order must match the key values. The zero entry
    // matches no flag, and its key always reads as up.
    constexpr DwSEventFlags kFlagOfKey[] = { kDwSFlagCapsLock, kDwSFlagShift, kDwSFlagControl, kDwSFlagOption,
        kDwSFlagCommand, kDwSFlagNumericPad, 0, kDwSFlagFunction };
    const DwSEventFlags modifiers =
        (inKey == kDwSModifierKeyCommand ? PolledServer() : LockedServer())->input.Modifiers();
    // The bounds test must stay first, as it keeps an out-of-range key from indexing past the
    // table.
    return inKey < std::size(kFlagOfKey) && (modifiers & kFlagOfKey[inKey]) != 0;
}
PX_CATCH(false)

void DwSGetKeys(void* outKeyMap)
try {
    const LockedServer server = PolledServer();
    UInt8 bytes[kVirtualKeyCount / CHAR_BIT] {};
    // Packs one bit per key, lowest bit first: key code 10 lands in byte 10 / 8 = 1, at bit 10 % 8
    // = 2.
    for (UInt16 keyCode = 0; keyCode < kVirtualKeyCount; ++keyCode)
        bytes[keyCode / CHAR_BIT] |= server->input.IsKeyDown(keyCode) << keyCode % CHAR_BIT;
    // The caller's buffer must hold kVirtualKeyCount / CHAR_BIT bytes, since no size is passed in.
    // A null pointer skips the copy, though the poll has still been made.
    if (outKeyMap != nullptr)
        std::memcpy(outKeyMap, bytes, sizeof bytes);
}
PX_CATCH()

DwSError DwSSetSecureEventInput(DwSConnectionID inConnection, Boolean inSecure)
try {
    return WithConnection(
        inConnection, [&](Server&, Connection& ioConnection) { ioConnection.wantsSecureInput = inSecure; });
}
PX_CATCH(kDwSErrorFailure)

Boolean DwSIsSecureEventInputSet()
try {
    return LockedServer()->input.IsSecure();
}
PX_CATCH(false)

DwSError DwPostKeyboardEvent(UInt16 inCharacter, UInt16 inKeyCode, Boolean inDown)
try {
    if (inKeyCode >= kVirtualKeyCount)
        return kDwSErrorRangeCheck;
    // The character comes first in this call's parameters but last in SetKey's.
    LockedServer()->input.SetKey(inKeyCode, inDown, inCharacter);
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetSystemDefinedCursor(DwSConnectionID inConnection, DwSCursorID inCursor)
try {
    if (inCursor < kDwSCursorArrow || inCursor > kDwSCursorEmpty)
        return kDwSErrorRangeCheck;
    // The exchange stores the new identifier and yields the old one, so the seed grows by one on a
    // real change and by zero on a repeat. Setting the same cursor twice thus causes no second
    // refresh.
    return ChangeCursor(
        inConnection, [&](Cursor& ioCursor) { ioCursor.seed += std::exchange(ioCursor.id, inCursor) != inCursor; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetCursorImage(
    DwSConnectionID inConnection, const UInt32* inPixels, SInt32 inWidth, SInt32 inHeight, DwPoint inHotSpot)
try {
    // Must come before the image is built: it bounds the pixel count and guarantees sides of at
    // least 1, which keeps the upper limits of the clamps below from going negative.
    if (inPixels == nullptr || std::min(inWidth, inHeight) < 1 || std::max(inWidth, inHeight) > kLargestCursorSide)
        return kDwSErrorIllegalArgument;
    // A hot spot outside the image is pulled to the nearest edge rather than refused: in an image
    // 32 wide, column 40 becomes 31 and column -3 becomes 0.
    CursorImage image { { inPixels, inPixels + inWidth * inHeight }, inWidth,
        std::clamp(ToPixel(inHotSpot.x), 0, inWidth - 1), std::clamp(ToPixel(inHotSpot.y), 0, inHeight - 1) };
    return ChangeCursor(inConnection, [&](Cursor& ioCursor) {
        // The seed moves if the cursor was not custom before or if the image differs, so sending
        // an identical image again changes nothing. The comparison has to precede the move below,
        // which gives up the new image's contents.
        ioCursor.seed += std::exchange(ioCursor.id, kDwSCursorCustom) != kDwSCursorCustom || ioCursor.image != image;
        ioCursor.image = std::move(image);
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetCurrentCursor(DwSConnectionID inConnection, DwSCursorID* outCursor, UInt32* outSeed, Boolean* outVisible)
try {
    return WithServer(inConnection, [&](Server& inServer) {
        // All three values are read in one server call, so the seed belongs to the identifier
        // returned with it.
        StoreIfWanted(outCursor, inServer.cursor.id);
        StoreIfWanted(outSeed, inServer.cursor.seed);
        StoreIfWanted(outVisible, inServer.cursor.IsVisible());
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSHideCursor(DwSConnectionID inConnection)
try {
    // Hides are counted, so two hides need two shows to bring the count back to zero.
    return ChangeCursor(inConnection, [](Cursor& ioCursor) { ++ioCursor.hideCount; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSObscureCursor(DwSConnectionID inConnection)
try {
    // A flag rather than a count: however often the cursor is obscured, one DwSShowCursor clears
    // it.
    return ChangeCursor(inConnection, [](Cursor& ioCursor) { ioCursor.isObscured = true; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSShowCursor(DwSConnectionID inConnection)
try {
    return ChangeCursor(inConnection, [](Cursor& ioCursor) {
        // Stops at zero so that surplus shows are not saved up: after an extra show, the next hide
        // still raises the count to 1.
        ioCursor.hideCount = std::max(ioCursor.hideCount - 1, 0);
        ioCursor.isObscured = false;
    });
}
PX_CATCH(kDwSErrorFailure)

void DwSInjectMouseMove(DwPoint inWhere)
try {
    // A NaN or infinite coordinate is dropped silently, as the call has no status to report it
    // with.
    if (std::isfinite(inWhere.x) && std::isfinite(inWhere.y))
        LockedServer()->input.MoveMouse(inWhere);
}
PX_CATCH()

void DwSInjectMouseButton(UInt32 inButton, Boolean inDown, SInt32 inClickCount)
try {
    LockedServer()->input.SetButton(inButton, inDown, inClickCount);
}
PX_CATCH()

void DwSInjectScroll(SInt32 inUp, SInt32 inLeft, Boolean inContinuous)
try {
    LockedServer()->input.Scroll(inUp, inLeft, inContinuous);
}
PX_CATCH()

void DwSInjectModifiers(DwSEventFlags inModifiers)
try {
    LockedServer()->input.SetModifiers(inModifiers);
}
PX_CATCH()

void DwSInjectFocus(Boolean inHasFocus)
try {
    LockedServer()->process.SetHostFocus(inHasFocus);
}
PX_CATCH()

void DwSInjectSessionOnConsole(Boolean inOnConsole)
try {
    LockedServer()->sessionOnConsole = inOnConsole;
}
PX_CATCH()

DwSError DwSInjectDisplaySize(SInt32 inWidth, SInt32 inHeight)
try {
    // ResizeDisplay decides which sizes are acceptable; a refusal is reported as a range error.
    return SuccessIf(LockedServer()->ResizeDisplay(inWidth, inHeight), kDwSErrorRangeCheck);
}
PX_CATCH(kDwSErrorFailure)
