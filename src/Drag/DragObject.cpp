// Drags: the record beside each service drag, making and disposing of drags, their attributes and actions, and
// TrackDrag with the event procedure that runs while the service blocks.

#include "Drag/CurrentDrag.h"
#include "Drag/DragInfo.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwImage.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSRegions.h>
#include <Platform/Icons.h>
#include <Platform/Memory.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Application.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/TypeCodes.h>

#include <new>
#include <unordered_map>

namespace {

// Implements the toolbox drag calls over the Vantor service, using the service's own drag
// reference as the DragRef. Creating a drag also registers a DragInfo in sDragInfoDict, which
// TrackDrag and DisposeDrag look up, while the attribute and action calls go straight to the
// service. TrackDrag sets up the region port, hands over region and image, and then blocks in
// VantorStartDragging while BlockingEventProc feeds on the event queue. A handler may dispose of
// the drag in that time, so cleanup after tracking finds the record again instead of trusting an
// old pointer.
constexpr SInt16 kMinimumCoordinate = -32767;
constexpr SInt16 kMaximumCoordinate = 32766;
// A negative timeout waits without limit, which is why BlockingEventProc checks the button before
// it uses this.
constexpr EventTimeout kWaitForever = -1.0;
constexpr UInt16 kPrimaryButton = 1;

// One table serves both conversions, so a pair added here works in both directions. A modifier
// that has no pair is dropped by either conversion.
constexpr std::pair<EventModifiers, UInt32> kModifierMap[] = {
    { btnState, kVantorButtonDown },
    { cmdKey, kVantorCommandKey },
    { shiftKey, kVantorShiftKey },
    { alphaLock, kVantorCapsLockKey },
    { optionKey, kVantorOptionKey },
    { controlKey, kVantorControlKey },
};

/// What BlockingEventProc waits for, in this order.
constexpr EventTypeSpec kEventList[] = {
    { kEventClassMouse, kEventMouseMoved },
    { kEventClassMouse, kEventMouseDragged },
    { kEventClassMouse, kEventMouseDown },
    { kEventClassMouse, kEventMouseUp },
    { kEventClassKeyboard, kEventRawKeyModifiersChanged },
    { kEventClassKeyboard, kEventRawKeyDown },
    { kEventClassKeyboard, kEventRawKeyUp },
};

/// The drag attribute that sends keys to the application while the drag runs.
constexpr DragAttributes kDragAttributeKeysToApplication = 8;

bool sInitialized = false;

/// Keys are the service's drags; neither keys nor records are retained.
std::unordered_map<VantorRef, DragInfo*>* sDragInfoDict = nullptr;

// Reports running out of memory as a status instead of letting bad_alloc escape, because
// CreateDragWrapper still has to free the record and its callers still have to dispose of the
// service's drag.
OSStatus RegisterDragInfo(DragInfo* inInfo)
try {
    // The registry is made for the first record; until then GetDragInfo finds nothing and
    // UnregisterDragInfo does nothing.
    if (sDragInfoDict == nullptr)
        sDragInfoDict = new (std::nothrow) std::unordered_map<VantorRef, DragInfo*>;
    if (sDragInfoDict == nullptr)
        return kybaseUnknownErr;
    sDragInfoDict->emplace(inInfo->vantorRef, inInfo);
    return noErr;
} catch (const std::bad_alloc&) {
    return memFullErr;
}

// Reads the key from the record, so it has to run before the record is freed.
void UnregisterDragInfo(DragInfo* inInfo)
{
    if (sDragInfoDict != nullptr)
        sDragInfoDict->erase(inInfo->vantorRef);
}

// Clears the handle as it disposes of the region, so a second call on the same field does nothing.
void DisposeRegionIfAny(RgnHandle& ioRegion)
{
    if (ioRegion != nullptr)
        DisposeRgn(std::exchange(ioRegion, nullptr));
}

// Looks at one event per call: it may cancel the drag, may pass a key on to the application, and
// takes the event off the queue unless it is the release of the primary button.
void BlockingEventProc(VantorRef inDrag, void*)
{
    // With the button up there may be no further event to come, and the unlimited wait below could
    // then hold up the end of the drag.
    if (!Button())
        return;
    EventRef event = nullptr;
    // The false leaves the event in the queue; whether it is taken off is decided further down.
    if (_AcquireNextEvent(std::size(kEventList), kEventList, kWaitForever, false, &event) != noErr)
        return;
    // A cancelling event isn't dropped here: it still goes through the steps below, so it can
    // reach the application and leaves the queue like any other key.
    if (IsUserCancelEventRef(event))
        VantorCancelDrag(inDrag);

    UInt16 button = 0;
    const bool isMouseUp = GetEventClass(event) == kEventClassMouse && GetEventKind(event) == kEventMouseUp;
    // Events that carry no button leave the 0 in place, so a mouse move or a key can't be taken
    // for the primary button.
    ReadParam(event, kEventParamMouseButton, typeMouseButton, button);
    // Only the release of button 1 stays queued. The release of button 2 gives true && false, so
    // remove is true and the event goes.
    const bool remove = !(isMouseUp && button == kPrimaryButton);

    DragAttributes attributes = 0;
    GetDragAttributes(inDrag, &attributes);
    // Keys reach the application only when the drag asks for it; mouse events are never forwarded
    // from here.
    if ((attributes & kDragAttributeKeysToApplication) != 0 && GetEventClass(event) == kEventClassKeyboard)
        SendEventToEventTarget(event, GetEventDispatcherTarget());
    if (remove)
        RemoveEventFromQueue(GetCurrentEventQueue(), event);
    // Balances the acquire above, whether or not the event was also removed from the queue.
    ReleaseEvent(event);
}

/// The drag region, given to the service relative to the mouse.
void GiveRegionToService(VantorRef inDrag, RgnHandle inRegion, DwPoint inMouse)
{
    if (inRegion == nullptr) {
        // A null region clears whatever region the service held for this drag.
        VantorSetDragRegion(inDrag, nullptr, 0, 0);
        return;
    }
    Rect bounds {};
    GetRegionBounds(inRegion, &bounds);
    const Owned<DwSRegionObj, DwSReleaseRegion> native(KivRegionToNativeRegion(inRegion));
    // The offset runs from the mouse to the region's top left corner: with a left edge at 100 and
    // the mouse at 130, x is -30. The native copy is released when the function returns.
    VantorSetDragRegion(inDrag, native, bounds.left - inMouse.x, bounds.top - inMouse.y);
}

/// An image set with a position of its own is given again, relative to the mouse-down point.
void GiveImageToService(const DragInfo& inInfo, DwPoint inMouse)
{
    // Nothing is done for a drag without an image, nor for one whose image the service already
    // holds with its offset from the mouse.
    if (inInfo.dragImage == nullptr || (inInfo.dragImageFlags & kDragImageGivenToService) != 0)
        return;
    Rect bounds {};
    if (inInfo.dragImageRgn != nullptr)
        GetRegionBounds(inInfo.dragImageRgn, &bounds);
    // The mask's own origin is taken off too, so that its corner rather than its coordinate zero
    // lands on the image point. With an image point of 200, the mouse at 150 and a mask starting
    // at 10, x is 40. Without a mask the bounds stay zero and only the mouse is subtracted.
    const DwPoint offset { inInfo.dragImagePt.x - inMouse.x - bounds.left,
        inInfo.dragImagePt.y - inMouse.y - bounds.top };
    const Owned<DwSRegionObj, DwSReleaseRegion> mask(
        inInfo.dragImageRgn != nullptr ? KivRegionToNativeRegion(inInfo.dragImageRgn) : nullptr);
    VantorSetDwImage(inInfo.vantorRef, offset, inInfo.dragImage, mask, inInfo.dragImageAlpha);
}

/// Merges mouse motion while it lives, and then puts the switch back as it was, however the tracking ends. It turns
/// the process's switch rather than pushing a state of its own, so that a state the application has pushed keeps its
/// say while the service tracks.
class [[nodiscard]] CoalescingWhileTracking {
public:
    CoalescingWhileTracking() { SetMouseCoalescingEnabled(true, &fPrevious); }
    CoalescingWhileTracking(const CoalescingWhileTracking&) = delete;
    ~CoalescingWhileTracking() { SetMouseCoalescingEnabled(fPrevious, nullptr); }

private:
    Boolean fPrevious = false;
};

/// Gives the service the region and the image, and tracks the drag until it is dropped or cancelled.
OSStatus TrackWithService(
    DragRef inDrag, const DragInfo& inInfo, RgnHandle inRegion, DwPoint inMouse, UInt32 inModifiers)
{
    // Lives until VantorStartDragging has returned, so merging covers the whole of the tracking.
    const CoalescingWhileTracking coalescing;
    GiveRegionToService(inDrag, inRegion, inMouse);
    GiveImageToService(inInfo, inMouse);
    UInt32 options = 0;
    if ((inInfo.dragImageFlags & kDragRegionAndImage) != 0)
        options |= kVantorShowRegionAndImage;
    // Tells the service that this drag has no input procedure to call.
    if (inInfo.inputProc == nullptr)
        options |= kVantorNoInputProc;
    return VantorStartDragging(inDrag, inMouse.x, inMouse.y, inModifiers, options);
}

} // namespace

void InitializeVantor()
{
    // Cheap to call before each new drag, since after the first success it returns at once.
    if (sInitialized)
        return;
    // Joining the service only stores what it is given: a join that memory was too short for is tried again at the
    // next use, or the drags of the process would never hear the keyboard.
    sInitialized =
        VantorRegisterClientWithOptions(GetDwSConnectionID(), GetKyRunLoopFromEventLoop(GetMainEventLoop()), 0) == noErr
        && VantorSetEventProc(BlockingEventProc, nullptr) == noErr;
}

// On failure nothing is left behind but inDrag itself, which still belongs to the caller; NewDrag
// and NewDragWithPasteboard dispose of it then.
OSStatus CreateDragWrapper(VantorRef inDrag, DragInfo** outInfo)
{
    auto* info = static_cast<DragInfo*>(calloc(1, sizeof(DragInfo)));
    PX_REQUIRE(info != nullptr, "CreateDragWrapper_NoMemory", OSStatus { memFullErr });
    // GetDragInfo compares this with the size of the structure before it hands a record out, so it
    // must be set before the record is registered.
    info->length = sizeof(DragInfo);
    info->vantorRef = inDrag;
    if (const OSStatus status = RegisterDragInfo(info);
        !PX_CHECK_AS(status == noErr, "status == noErr", "CreateDragWrapper_CannotRegister")) {
        free(info);
        return status;
    }
    StoreIfWanted(outInfo, info);
    return noErr;
}

// Releases what the record owns, then takes it out of the registry and frees it, in that order,
// because unregistering still reads vantorRef. The caller's pointer is dead afterwards.
void DisposeDragWrapper(DragInfo* inInfo)
{
    PX_REQUIRE(inInfo != nullptr, "DisposeDragWrapper_NoRecord");
    // A drag that a handler disposes of while it is tracked still has its region port and regions: the tracking
    // finds no record afterwards to dispose of them.
    DisposeDragRegion(inInfo);
    if (inInfo->dragImage != nullptr)
        DwImageRelease(inInfo->dragImage);
    // A region that isn't the record's own stays with whoever supplied it.
    if (inInfo->dragImageRgnOurs)
        DisposeRegionIfAny(inInfo->dragImageRgn);
    if (inInfo->dragTrashIcon != nullptr)
        ReleaseIconRef(inInfo->dragTrashIcon);
    UnregisterDragInfo(inInfo);
    free(inInfo);
}

bool GetDragInfo(DragRef inDrag, DragInfo** outInfo)
{
    if (sDragInfoDict == nullptr || outInfo == nullptr)
        return false;
    // A drag disposed of earlier is no longer in the registry and gets false, as does a null
    // output pointer.
    const auto found = sDragInfoDict->find(inDrag);
    if (found == sDragInfoDict->end())
        return false;
    DragInfo* info = found->second;
    // Memory from calloc is aligned, so an odd address can't be a record; that test comes first so
    // that length is never read through such a pointer.
    if ((reinterpret_cast<uintptr_t>(info) & 1) != 0 || info->length != sizeof(DragInfo))
        return false;
    *outInfo = info;
    return true;
}

// Either sets up the port and all three regions or leaves all four fields null: each failing path
// goes through DisposeDragRegion, which copes with a half-made set.
OSStatus InitDragRegion(DragInfo* ioInfo)
{
    {
        // Puts the current port back at the end of this block, so making the new port doesn't
        // change where the application draws.
        const SavedPort saved;
        ioInfo->dragRegionPort = CreateNewPort();
        // Read at once, before another drawing call can replace the error.
        const SkErr error = SkError();
        if (ioInfo->dragRegionPort == nullptr || error != noErr) {
            DisposeDragRegion(ioInfo);
            return error != noErr ? OSStatus(error) : OSStatus(memFullErr);
        }
    }
    ioInfo->scratch = NewRgn();
    ioInfo->onScreenHilite = NewRgn();
    ioInfo->idealHilite = NewRgn();
    if (!PX_CHECK(ioInfo->scratch != nullptr && ioInfo->onScreenHilite != nullptr && ioInfo->idealHilite != nullptr)) {
        DisposeDragRegion(ioInfo);
        return MemError() != noErr ? MemError() : OSErr(memFullErr);
    }
    // The scratch region is borrowed to open the port's visible region to nearly the whole
    // coordinate range, so that drawing isn't clipped to a screen or window.
    SetRectRgn(ioInfo->scratch, kMinimumCoordinate, kMinimumCoordinate, kMaximumCoordinate, kMaximumCoordinate);
    SetPortVisibleRegion(ioInfo->dragRegionPort, ioInfo->scratch);
    if (const SkErr error = SkError(); error != noErr) {
        DisposeDragRegion(ioInfo);
        return error;
    }
    // Emptied again so that its first real user doesn't find the huge rectangle in it.
    SetEmptyRgn(ioInfo->scratch);
    return noErr;
}

// Can be called repeatedly and on a partly filled record, since each field is cleared as it goes.
// A failed InitDragRegion, the end of TrackDrag and DisposeDragWrapper all depend on that.
void DisposeDragRegion(DragInfo* ioInfo)
{
    DisposeRegionIfAny(ioInfo->scratch);
    DisposeRegionIfAny(ioInfo->onScreenHilite);
    DisposeRegionIfAny(ioInfo->idealHilite);
    if (ioInfo->dragRegionPort != nullptr)
        DisposePort(std::exchange(ioInfo->dragRegionPort, nullptr));
}

// Adds up the service's bit for each toolbox bit that is set: cmdKey with shiftKey gives
// kVantorCommandKey with kVantorShiftKey.
UInt32 KivModifiersToVantorModifiers(EventModifiers inModifiers)
{
    UInt32 result = 0;
    for (const auto& [toolbox, service] : kModifierMap)
        result |= (inModifiers & toolbox) != 0 ? service : 0;
    return result;
}

EventModifiers VantorModifiersToKivModifiers(UInt32 inModifiers)
{
    EventModifiers result = 0;
    for (const auto& [toolbox, service] : kModifierMap)
        result |= (inModifiers & service) != 0 ? toolbox : 0;
    return result;
}

DwSWindowID GetCurrentDragImageWindow()
{
    return VantorGetImageWindow();
}

OSErr NewDrag(DragRef* outDrag)
try {
    PX_REQUIRE(outDrag != nullptr, "NewDrag_NullReference", OSErr { paramErr });
    InitializeVantor();
    VantorRef drag = nullptr;
    PX_PROPAGATE(VantorCreate(&drag));
    // A drag without a record would be refused by TrackDrag and DisposeDrag, so it is given back
    // to the service here and *outDrag stays untouched.
    if (const OSStatus status = CreateDragWrapper(drag, nullptr); status != noErr) {
        VantorDispose(drag);
        return OSErr(status);
    }
    *outDrag = drag;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus NewDragWithPasteboard(PasteboardRef inPasteboard, DragRef* outDrag)
try {
    if (inPasteboard == nullptr || outDrag == nullptr)
        return paramErr;
    InitializeVantor();
    VantorRef drag = nullptr;
    // Differs from NewDrag only in that the caller supplies the pasteboard; the record and the
    // cleanup after a failure are the same.
    PX_PROPAGATE(VantorCreateWithPasteboardRef(inPasteboard, &drag));
    if (const OSStatus status = CreateDragWrapper(drag, nullptr); status != noErr) {
        VantorDispose(drag);
        return status;
    }
    *outDrag = drag;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetDragPasteboard(DragRef inDrag, PasteboardRef* outPasteboard)
try {
    PX_REQUIRE(inDrag != nullptr, "GetDragPasteboard_NullDrag", OSStatus { badDragRefErr });
    PX_REQUIRE(outPasteboard != nullptr, "GetDragPasteboard_NullOutput", OSStatus { paramErr });
    return VantorGetPasteboardRef(inDrag, outPasteboard);
}
PX_CATCH(memFullErr)

OSErr DisposeDrag(DragRef inDrag)
try {
    DragInfo* info = nullptr;
    // Also the answer to a second disposal of the same drag, because the first one removed the
    // record.
    if (!GetDragInfo(inDrag, &info))
        return badDragRefErr;
    // The pasteboard may outlive the drag: its promises must not call back into the freed record.
    PasteboardRef pasteboard = nullptr;
    if (VantorGetPasteboardRef(inDrag, &pasteboard) == noErr)
        PasteboardSetPromiseKeeper(pasteboard, nullptr, nullptr);
    // The record goes first, while inDrag is still a live drag of the service.
    DisposeDragWrapper(info);
    return OSErr(PX_VERIFY(VantorDispose(inDrag)));
}
PX_CATCH(memFullErr)

OSErr TrackDrag(DragRef inDrag, const EventRecord* inEvent, RgnHandle inRegion)
try {
    DragInfo* info = nullptr;
    PX_REQUIRE(GetDragInfo(inDrag, &info), "TrackDrag_NoRecord", OSErr { badDragRefErr });
    if (inEvent == nullptr)
        return paramErr;

    // The event's whole-number position becomes a float point and is converted in place; the
    // region, the image and the start of the drag are all measured from this one point.
    PxPoint mouse { float(inEvent->where.h), float(inEvent->where.v) };
    PlexkitDeviceToPixelPxPoint(&mouse);
    const UInt32 modifiers = KivModifiersToVantorModifiers(inEvent->modifiers);
    // Comes before the scope guard because a failed setup has already cleaned up after itself.
    PX_PROPAGATE(InitDragRegion(info));
    const ScopeExit disposeRegion([inDrag] {
        // A handler may have disposed of the drag.
        DragInfo* tracked = nullptr;
        // Looks the drag up again rather than using info, which points to freed memory once a
        // handler has disposed of the drag.
        if (GetDragInfo(inDrag, &tracked))
            DisposeDragRegion(tracked);
    });
    return OSErr(TrackWithService(inDrag, *info, inRegion, mouse, modifiers));
}
PX_CATCH(memFullErr)

OSErr GetDragAttributes(DragRef inDrag, DragAttributes* outFlags)
try {
    // Needs no record, so it also works for a drag that isn't in the registry, and
    // BlockingEventProc can call it at any point of the tracking.
    return OSErr(VantorGetAttributes(inDrag, outFlags));
}
PX_CATCH(memFullErr)

OSErr ChangeDragBehaviors(DragRef inDrag, DragBehaviors inBehaviorsToSet, DragBehaviors inBehaviorsToClear)
try {
    return OSErr(VantorChangeBehaviors(inDrag, inBehaviorsToSet, inBehaviorsToClear));
}
PX_CATCH(memFullErr)

OSStatus SetDragAllowableActions(DragRef inDrag, DragActions inActions, Boolean inIsLocal)
try {
    return VantorSetAllowableActions(inDrag, inActions, inIsLocal);
}
PX_CATCH(memFullErr)

OSStatus GetDragAllowableActions(DragRef inDrag, DragActions* outActions)
try {
    return VantorGetAllowableActions(inDrag, outActions);
}
PX_CATCH(memFullErr)

OSStatus SetDragDropAction(DragRef inDrag, DragActions inAction)
try {
    return VantorSetDropActions(inDrag, inAction);
}
PX_CATCH(memFullErr)

OSStatus GetDragDropAction(DragRef inDrag, DragActions* outAction)
try {
    return VantorGetDropActions(inDrag, outAction);
}
PX_CATCH(memFullErr)
