// The loops in which whatever follows the mouse waits for it, and the keys by which the user cancels.

#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventsCore/EventIterator.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/EventsCore/EventTrace.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Tracking/MouseTracking.h"
#include "Menus/Source/Tracking/MenuSelectData.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventQueue.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Types.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

namespace {

/// The region loop takes the first six, and the wheel is taken only on request.
constexpr EventTypeSpec kEventList[] = { { kEventClassMouse, kEventMouseDown }, { kEventClassMouse, kEventMouseUp },
    { kEventClassMouse, kEventMouseDragged }, { kEventClassMouse, kEventMouseMoved },
    { kEventClassKeyboard, kEventRawKeyDown }, { kEventClassKeyboard, kEventRawKeyUp },
    { kEventClassKeyboard, kEventRawKeyModifiersChanged }, { kEventClassMouse, kEventMouseWheelMoved } };
// Counts from the front of kEventList, so the order there matters: the region loop never asks for
// modifier changes or the wheel, which stand seventh and eighth.
constexpr UInt32 kRegionEventCount = 6;

// Both loops run for as long as the result equals this, so a result meant to end a wait must not
// be 0.
constexpr MouseTrackingResult kNothingYet = 0;
constexpr EventTime kThirdOfASecond = 1.0 / 3.0;

/// What holds for the length of a loop: the user counts as active, and the caller's port is current.
class [[nodiscard]] TrackingScope {
public:
    TrackingScope(GrafPtr inPort, OptionBits inOptions)
    {
        // With window coordinates inPort is really a window, and kTrackMouseGlobalPort is only a
        // marker, so neither may be made the current port. A null port leaves the caller's current
        // one in place.
        if (!(inOptions & kTrackMouseLocationOptionWindowCoordinates) && inPort != nullptr
            && inPort != kTrackMouseGlobalPort)
            fPort.emplace(inPort);
    }

private:
    const ScopedUserActivity fActivity;
    std::optional<SavedPort> fPort;
};

/// A loop that waits on through a quit of the event loop hands the quit on, when it ends, to the run around it.
class [[nodiscard]] QuitRelay {
public:
    QuitRelay() = default;
    QuitRelay(const QuitRelay&) = delete;
    QuitRelay& operator=(const QuitRelay&) = delete;
    // Runs on every way out of the wait, failures included, and quits once however many quits were
    // kept.
    ~QuitRelay()
    {
        if (fWasQuit)
            QuitEventLoop(GetCurrentEventLoop());
    }

    /// Whether the wait ended in a quit, which is then kept for later.
    bool Keep(OSStatus inStatus)
    {
        // Accumulates, so that a later wait that ends normally does not erase an earlier quit.
        fWasQuit |= inStatus == eventLoopQuitErr;
        return inStatus == eventLoopQuitErr;
    }

private:
    bool fWasQuit = false;
};

// Without the window option the conversion goes through the current port and not through inPort,
// so the port must already be set, as TrackingScope does for the loops.
Point ToTrackingSpace(Point inGlobal, GrafPtr inPort, OptionBits inOptions)
{
    // Tested before the window option, so that the marker is never taken for a window.
    if (inPort == kTrackMouseGlobalPort)
        return inGlobal;
    if (inOptions & kTrackMouseLocationOptionWindowCoordinates)
        PlexkitGlobalToWindowPoint(reinterpret_cast<WindowRef>(inPort), &inGlobal);
    else
        GlobalToLocal(&inGlobal);
    return inGlobal;
}

Point LocationOf(EventRef inEvent, GrafPtr inPort, OptionBits inOptions)
{
    // Takes the place stored in the event and not where the mouse is now, which may have moved on
    // while the event waited in the queue.
    return ToTrackingSpace(GetParamOrZero<Point>(inEvent, kEventParamMouseLocation), inPort, inOptions);
}

MouseTrackingResult ResultOf(EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    if (GetEventClass(inEvent) == kEventClassKeyboard) {
        if (kind == kEventRawKeyModifiersChanged)
            return kMouseTrackingKeyModifiersChanged;
        // A key release gives kNothingYet, because IsUserCancelEventRef accepts only key presses.
        // The unary plus turns the enumerator into a plain integer to match the other arm.
        return IsUserCancelEventRef(inEvent) ? +kMouseTrackingUserCancelled : kNothingYet;
    }
    switch (kind) {
    case kEventMouseDown: return kMouseTrackingMouseDown;
    case kEventMouseUp: return kMouseTrackingMouseUp;
    case kEventMouseMoved: return kMouseTrackingMouseMoved;
    case kEventMouseDragged: return kMouseTrackingMouseDragged;
    // Stands for the wheel only because kEventList names no further mouse kind; a kind added there
    // needs its own case here.
    default: return kMouseTrackingScrollWheel;
    }
}

/// Waits until an event ends the wait, which is then in outEvent, or until the time is up.
OSStatus WaitForTrackingEvent(
    OptionBits inOptions, EventTimeout inTimeout, Ref<EventRef>& outEvent, MouseTrackingResult& outResult)
{
    // Drops the last entry unless the wheel is wanted, 8 types with the option and 7 without, so
    // the wheel must stay last in kEventList.
    const UInt32 count =
        GetEventTypeCount(kEventList) - (inOptions & kTrackMouseLocationOptionIncludeScrollWheel ? 0 : 1);
    QuitRelay quit;
    for (outResult = kNothingYet; outResult == kNothingYet;) {
        // The false leaves the event in the queue, so that the code below can decide whether to
        // take it out.
        const OSStatus status = _AcquireNextEvent(count, kEventList, inTimeout, false, outEvent.Out());
        // A timeout counts only if the caller set a limit; under kEventDurationForever the loop
        // simply waits again.
        if (status == eventLoopTimedOutErr && inTimeout != kEventDurationForever) {
            outResult = kMouseTrackingTimedOut;
        } else if (status != eventLoopTimedOutErr && !quit.Keep(status)) {
            // Any other failure would only repeat.
            PX_PROPAGATE(status);
            outResult = ResultOf(outEvent);
            // A mouse-up can stay behind for the next reader if the caller asks for that. Ordinary
            // keys give kNothingYet but are removed too; left in the queue, they would be found
            // again on each round.
            if (outResult != kMouseTrackingMouseUp || !(inOptions & kTrackMouseLocationOptionDontConsumeMouseUp))
                PX_VERIFY(RemoveEventFromQueue(GetCurrentEventQueue(), outEvent));
        }
    }
    return noErr;
}

// Reports only a change of side and records it. With *ioWasInRgn 0 and the point inside, the first
// call stores 1 and answers entered; a second call with the same point answers kNothingYet.
MouseTrackingResult NoteCrossing(Point inWhere, RgnHandle inRegion, Boolean* ioWasInRgn)
{
    const bool isInside = PtInRgn(inWhere, inRegion);
    if (isInside == (*ioWasInRgn != 0))
        return kNothingYet;
    *ioWasInRgn = isInside;
    return isInside ? kMouseTrackingMouseEntered : kMouseTrackingMouseExited;
}

/// The characters of a key: in a few bytes of its own, which is room enough for nearly every key, so that a cancel
/// key still cancels while memory is short; a longer text is read into a block.
class KeyCharacters {
public:
    /// False when the characters cannot be read, or the block for them cannot be made.
    bool Read(EventRef inKey)
    {
        // The first call asks only for the size, which decides where the characters go: 4 bytes
        // still fit in fLocal, 5 need the block.
        UInt32 size = 0;
        if (GetEventParameter(inKey, kEventParamKeyKivCharCodes, typeChar, nullptr, 0, &size, nullptr) != noErr)
            return false;
        UInt8* bytes = fLocal.data();
        if (size > fLocal.size()) {
            try {
                fBlock.resize(size);
            } catch (const std::bad_alloc&) {
                PX_REPORT("characters != NULL", "IsUserCancelEvent_AllocErr", memFullErr);
                return false;
            }
            bytes = fBlock.data();
        }
        fCharacters = { bytes, size };
        // A key without characters is a success with an empty span, and the second read is
        // skipped.
        return size == 0
            || GetEventParameter(inKey, kEventParamKeyKivCharCodes, typeChar, nullptr, size, nullptr, bytes) == noErr;
    }

    // Looks into the object's own storage, so the span must not outlive the object, and a copy of
    // the object would still point at the first one's bytes.
    std::span<const UInt8> Get() const { return fCharacters; }

private:
    static constexpr size_t kLocalBytes = 4;

    std::array<UInt8, kLocalBytes> fLocal {};
    std::vector<UInt8> fBlock;
    std::span<const UInt8> fCharacters;
};

/// The characters that the key gives without the command key, in the current layout.
bool TranslateWithoutCommand(EventRef inEvent, UInt32 inModifiers, KeyCharacters& outCharacters)
{
    // Keeps bits 9 to 15 and clears the rest, so 0x0300 becomes 0x0200.
    constexpr UInt32 kTranslatedModifiers = 0xFE00;
    // Works on a copy, because both the new modifiers and the translation are written into the
    // event, and the caller's event must keep its own.
    const auto copy = Adopted(CopyEvent(inEvent));
    PX_REQUIRE(copy != NULL, "IsUserCancelEvent_AllocErr", false);
    SetParam(copy, kEventParamKeyModifiers, inModifiers & kTranslatedModifiers);
    return PX_VERIFY(TSMProcessRawKeyCode(copy), "IsUserCancelEvent_KBTransErr") == noErr && outCharacters.Read(copy);
}

}

// The other TrackMouseLocation calls all end here. The result and the point are required, while
// the modifiers and the event are optional.
OSStatus _TrackMouseLocationReturningEvent(GrafPtr inPort, OptionBits inOptions, EventTimeout inTimeout,
    Point* outWhere, UInt32* outModifiers, EventRef* outEvent, MouseTrackingResult* outResult)
try {
    // Cleared before any check, so the caller finds null after a refusal, a failure or a timeout.
    StoreIfWanted(outEvent, nullptr);
    PX_REQUIRE(outWhere != NULL, "TrackMouseLocationWithTimeout_NilPointPassed", paramErr);
    PX_REQUIRE(outResult != NULL, "TrackMouseLocationWithTimeout_NilResultPassed", paramErr);
    if (inOptions & kTrackMouseLocationOptionWindowCoordinates)
        PX_CHECK(IsValidWindowPtr(reinterpret_cast<WindowRef>(inPort)));

    // Read once, so that the closing trace and the indent match the opening even if the flags
    // change during the wait.
    const bool isTraced = (_GetTracedEventFunctions() & kTraceMouseTrackingFunctions) != 0;
    if (isTraced) {
        PrintEventFunctionTrace("TrackMouseLocation", true);
        IncrementEventTraceIndent();
    }
    const ScopeExit endTrace([=] {
        if (!isTraced)
            return;
        DecrementEventTraceIndent();
        PrintEventFunctionTrace("TrackMouseLocation", false);
    });

    // Must outlive the conversions below, which depend on the port it makes current.
    const TrackingScope scope(inPort, inOptions);
    PullPendingInput();
    Ref<EventRef> event;
    PX_PROPAGATE(WaitForTrackingEvent(inOptions, inTimeout, event, *outResult));

    // A timeout has no event, and a key is not asked for its location, so both report the mouse as
    // it is now.
    if (event != nullptr && GetEventClass(event) == kEventClassMouse)
        *outWhere = LocationOf(event, inPort, inOptions);
    else
        GetMouseAndModifiers(inPort, outWhere, outModifiers, inOptions);
    // Comes last so that the event's own modifiers replace the current ones stored above; after a
    // timeout the current ones stand.
    if (event != nullptr)
        StoreIfWanted(outModifiers, ModifiersOf(event));
    // The reference passes to the caller, who must release it. If nobody wants the event, the Ref
    // releases it on return.
    if (outEvent != nullptr)
        *outEvent = event.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TrackMouseLocation(GrafPtr inPort, Point* outWhere, MouseTrackingResult* outResult)
try {
    // With no time limit this call never answers kMouseTrackingTimedOut.
    return _TrackMouseLocationWithOptions(inPort, 0, kEventDurationForever, outWhere, outResult);
}
PX_CATCH(memFullErr)

OSStatus _TrackMouseLocationWithOptions(
    GrafPtr inPort, OptionBits inOptions, EventTimeout inTimeout, Point* outWhere, MouseTrackingResult* outResult)
try {
    return TrackMouseLocationWithOptions(inPort, inOptions, inTimeout, outWhere, nullptr, outResult);
}
PX_CATCH(memFullErr)

OSStatus TrackMouseLocationWithOptions(GrafPtr inPort, OptionBits inOptions, EventTimeout inTimeout, Point* outWhere,
    UInt32* outModifiers, MouseTrackingResult* outResult)
try {
    return _TrackMouseLocationReturningEvent(inPort, inOptions, inTimeout, outWhere, outModifiers, nullptr, outResult);
}
PX_CATCH(memFullErr)

OSStatus _TrackMouseLocationWithOptions2(GrafPtr inPort, OptionBits inOptions, EventTimeout inTimeout, Point* outWhere,
    UInt32* outModifiers, MouseTrackingResult* outResult)
try {
    return TrackMouseLocationWithOptions(inPort, inOptions, inTimeout, outWhere, outModifiers, outResult);
}
PX_CATCH(memFullErr)

OSStatus TrackMouseRegion(GrafPtr inPort, RgnHandle inRegion, Boolean* ioWasInRgn, MouseTrackingResult* outResult)
try {
    PX_REQUIRE(inRegion != NULL, "TrackMouseRgn_InvalidRgnPassed", paramErr);
    // The mouse could never enter an empty region, so no crossing into it would ever be reported.
    PX_REQUIRE(!EmptyRgn(inRegion), "TrackMouseRgn_EmptyRgnPassed", paramErr);
    PX_REQUIRE(outResult != NULL && ioWasInRgn != NULL, "TrackMouseRgn_NilRegionStatePassed", paramErr);

    const TrackingScope scope(inPort, 0);
    Point where {};
    // The mouse may have crossed between two calls. If *ioWasInRgn is 1 and the mouse is already
    // outside, the loop below is never entered and the answer is exited at once.
    GetMouseAndModifiers(inPort, &where, nullptr, 0);
    QuitRelay quit;
    for (*outResult = NoteCrossing(where, inRegion, ioWasInRgn); *outResult == kNothingYet;) {
        Ref<EventRef> event;
        // Here the true takes the event off the queue, so no removal follows as it does in
        // WaitForTrackingEvent.
        const OSStatus status =
            _AcquireNextEvent(kRegionEventCount, kEventList, kEventDurationForever, true, event.Out());
        if (quit.Keep(status) || status == eventLoopTimedOutErr)
            continue;
        PX_PROPAGATE(status);
        *outResult = ResultOf(event);
        // A move that stays on the same side turns back into kNothingYet and the wait goes on.
        // Buttons and a cancel key end it without touching *ioWasInRgn.
        if (*outResult == kMouseTrackingMouseMoved || *outResult == kMouseTrackingMouseDragged)
            *outResult = NoteCrossing(LocationOf(event, inPort, 0), inRegion, ioWasInRgn);
    }
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IsUserCancelEventRef(EventRef inEvent)
try {
    PX_REQUIRE(inEvent != NULL, "IsUserCancelEvent_nilEventPtr", false);
    if (!IsKeyPress(inEvent))
        return false;
    UInt32 modifiers = 0;
    PX_REQUIRE(
        ReadParam(inEvent, kEventParamKeyModifiers, modifiers) == noErr, "IsUserCancelEvent_InvalEventErr", false);
    const auto keyCode = GetParam<UInt32>(inEvent, kEventParamKeyCode);
    KeyCharacters translated;
    // The translation drops the command key, but modifiers keeps the original state, which the
    // test for the period needs.
    if (!keyCode || !TranslateWithoutCommand(inEvent, modifiers, translated))
        return false;

    const std::span<const UInt8> characters = translated.Get();
    const auto script = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    for (size_t i = 0; i < characters.size(); ++i) {
        // Skips the second byte of a two-byte character, which could otherwise be mistaken for an
        // escape or a period.
        if (CharacterByteType(characters.data(), static_cast<SInt16>(i), script) == smFirstByte)
            ++i;
        else if (characters[i] == kEscapeCharCode ? *keyCode != kVirtualKeyKeypadClear
                                                  : characters[i] == '.' && (modifiers & cmdKey))
            return true;
    }
    return false;
}
PX_CATCH(false)

Boolean CheckEventQueueForUserCancel()
try {
    PullPendingInput();
    // The loop runs without waiting, so a caller can poll for a cancel in the middle of long work.
    if (ApplicationNeedsFlushing())
        RunCurrentEventLoopInMode(kEventDurationNoWait, WindowFlushRunLoopMode(), kEventLoopReturnAfterSource);
    const EventQueueRef queue = GetMainEventQueue();
    const auto isCancel = [](EventRef inEvent, void*) { return IsUserCancelEventRef(inEvent); };
    // Retained because the walk below takes this very event off the queue and then still compares
    // against it.
    const auto cancel = Retained(FindSpecificEventInQueue(queue, isCancel, nullptr));
    if (cancel == nullptr)
        return false;

    for (EventIterator walk(queue); const EventRef event = walk.Next();) {
        // Drops mouse and keyboard input up to and including the cancel. From mouse down, a window
        // event, command-period and key down, the first and third go, and the other two stay.
        if (GetEventClass(event) == kEventClassMouse || GetEventClass(event) == kEventClassKeyboard)
            RemoveEventFromQueue(queue, event);
        if (event == cancel)
            break;
    }
    return true;
}
PX_CATCH(false)

OSStatus PxMouseTrackingGetParameters(OSType inSelector, EventTime* outTime, PxSize* outDistance)
try {
    constexpr PxSize kStickyDistance { 6, 6 };
    // Any other selector is refused, and the outputs are left as they were.
    PX_REQUIRE(inSelector == kMouseParamsSticky, nullptr, paramErr);
    StoreIfWanted(outTime, kThirdOfASecond);
    StoreIfWanted(outDistance, kStickyDistance);
    return noErr;
}
PX_CATCH(memFullErr)

EventTime CalculateDecayedScrollDelay(EventTime inStartTime, EventTime inCurrentTime)
{
    constexpr EventTime kDecayingPart = 0.2;
    constexpr EventTime kDecaySpan = 0.8;
    // Up to about 0.133 seconds (1/3 - 0.2) the delay stays at a third of a second. There it drops
    // to 0.2 and then shrinks evenly: 0.533 seconds after the start sinceKnee is 0.4 and the delay
    // 0.1, and from about 0.933 on it is 0.
    const EventTime sinceKnee = inCurrentTime - inStartTime - (kThirdOfASecond - kDecayingPart);
    return sinceKnee < 0 ? kThirdOfASecond : std::max(0.0, (kDecaySpan - sinceKnee) * kDecayingPart / kDecaySpan);
}

void GetMouseAndModifiers(GrafPtr inPort, Point* outWhere, UInt32* outModifiers, OptionBits inOptions)
{
    if (outWhere != nullptr) {
        GetGlobalMouse(outWhere);
        *outWhere = ToTrackingSpace(*outWhere, inPort, inOptions);
    }
    // These are the modifiers held now, not those of any event.
    StoreIfWanted(outModifiers, GetCurrentKeyModifiers());
}

void GlobalPointToWindowPoint(Point inGlobalPoint, WindowRef inWindow, Point* outLocalPoint)
{
    // GlobalToLocal works on the current port, so the window's port is made current for the
    // conversion and the earlier one comes back on return.
    const SavedPort port(GetWindowPort(inWindow));
    *outLocalPoint = inGlobalPoint;
    GlobalToLocal(outLocalPoint);
}
