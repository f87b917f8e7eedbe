// The drag service over the compositor. Every drag runs in this process, on its main thread: the service follows the
// server's pointer and buttons, shows the outline and image in a window above all others, and calls the handlers of
// the window under the pointer.

#include <Platform/Clock.h>
#include <Platform/Displays.h>
#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>
#include <Platform/KyString.h>
#include <Platform/Vantor.h>

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using OwnedRegion = Owned<DwSRegionObj, DwSReleaseRegion>;
using OwnedImage = Owned<DwImageRef, DwImageRelease>;

// Runs a drag as a loop inside VantorStartDragging. After the image window is shown and the
// handlers have heard the beginning, each pass of RunDrag reads the pointer, tells handlers of
// windows left, entered and crossed, moves the image and lets the client handle events, until the
// button is up or the drag is cancelled. Drags, handlers and the image window are kept in one
// Service, and clients hold only tokens. Client code called from the loop may dispose of the drag
// or remove handlers, so tokens are looked up again after such calls.
constexpr UInt32 kAllActions = 0xFFFFFFFF;
constexpr UInt32 kCopyAction = 1;
// About 16.7 milliseconds, which keeps the loop from spinning when the client has set no event
// procedure.
constexpr double kPassWithoutEventProc = 1.0 / 60;
constexpr float kOutlineGray = 0.2f;
constexpr float kOutlineAlpha = 0.8f;
/// Tokens are never dereferenced: they only name entries of the service's tables, and none is used twice.
constexpr uintptr_t kTokenStep = 16;

// Exactly one of tracking and receive is set, and that tells the two kinds apart. A window of
// kDwSNullWindowID stands for every window. AddHandler fills in the token.
struct Handler {
    VantorHandlerRef token;
    DwSWindowID window;
    void* refCon;
    VantorTrackingHandlerProcPtr tracking;
    VantorReceiveHandlerProcPtr receive;
};

// What the client has set for one drag, together with what the run keeps up to date: mouse,
// modifiers, attributes and target. The region is stored with its bounds at 0, 0, and both offsets
// count from the mouse. Region and image are read when the run starts, so a change made during it
// does not show.
struct Drag {
    Ref<PasteboardRef> pasteboard;
    OwnedRegion region;
    DwPoint regionOffset {};
    OwnedImage image;
    DwPoint imageOffset {};
    float imageAlpha = 1;
    UInt32 imageOptions = 0;
    UInt32 attributes = 0;
    UInt32 behaviors = 0;
    // Which of the two sets applies depends on where the drag is; VantorGetAllowableActions
    // chooses.
    UInt32 localActions = kAllActions;
    UInt32 remoteActions = kCopyAction;
    UInt32 dropActions = 0;
    UInt32 modifiers = 0, downModifiers = 0, upModifiers = 0;
    // FollowPointer sets mouse and pinnedMouse alike on each pass; the image is placed by
    // pinnedMouse, which a client may shift.
    DwPoint mouse {}, pinnedMouse {}, origin {};
    std::map<PasteboardItemID, DwRect> itemBounds;
    OvDesc dropLocation {};
    UInt32 standardDropLocation = 0;
    VantorTrashDrawProcPtr trashProc = nullptr;
    void* trashRefCon = nullptr;
    VantorInputProcPtr inputProc = nullptr;
    void* inputRefCon = nullptr;
    bool running = false;
    bool cancelled = false;
    bool disposed = false; ///< Disposed of while it runs: it goes when the run ends.
    DwSWindowID target = kDwSNullWindowID;
    DwSWindowID senderWindow = kDwSNullWindowID;

    // The descriptor is a plain value that frees nothing by itself. VantorSetDropLocation disposes
    // of the one that it replaces, and this of the last.
    ~Drag() { OvDisposeDesc(&dropLocation); }
};

// There is one imageWindow for all drags, which is why no drag may start while it is in use.
struct Service {
    DwSConnectionID connection = kDwSNullConnectionID;
    VantorEventProcPtr eventProc = nullptr;
    void* eventRefCon = nullptr;
    std::unordered_map<VantorRef, std::unique_ptr<Drag>> drags;
    std::vector<Handler> handlers;
    uintptr_t lastToken = 0;
    DwSWindowID imageWindow = kDwSNullWindowID;
    DwPoint imageWindowOffset {};
};

// Made on first use and not destroyed, so a call that comes while the process exits still finds
// the tables.
Service& TheService()
{
    static auto* const sService = new Service;
    return *sService;
}

// Drags and handlers draw from one counter, giving 16, 32, 48 and so on, so a token is not null
// and no drag shares one with a handler. ForEachTrackingHandler relies on later handlers having
// larger tokens.
template<typename Token>
Token NewToken()
{
    TheService().lastToken += kTokenStep;
    return reinterpret_cast<Token>(TheService().lastToken);
}

// A drag disposed of during its run still has its entry, but is not found here: RunDrag then
// stops, and client calls get kVantorBadDragErr.
Drag* Find(VantorRef inDrag)
{
    const auto found = TheService().drags.find(inDrag);
    return found != TheService().drags.end() && !found->second->disposed ? found->second.get() : nullptr;
}

/// Runs an action on a drag of the table, or answers that there is none.
template<typename Action>
OSStatus WithDrag(VantorRef inDrag, Action inAction)
{
    Drag* drag = Find(inDrag);
    if (drag == nullptr)
        return kVantorBadDragErr;
    // An action that returns nothing counts as a success; the status of any other is passed on.
    if constexpr (std::is_void_v<decltype(inAction(*drag))>) {
        inAction(*drag);
        return noErr;
    } else {
        return inAction(*drag);
    }
}

// The connection that the client registered, or the process's default one until it does.
DwSConnectionID Connection()
{
    Service& service = TheService();
    return service.connection != kDwSNullConnectionID ? service.connection : GetDwSConnectionID();
}

UInt32 CurrentModifiers()
{
    static constexpr std::pair<DwSModifierKey, UInt32> kKeys[] = {
        { kDwSModifierKeyCapsLock, kVantorCapsLockKey },
        { kDwSModifierKeyShift, kVantorShiftKey },
        { kDwSModifierKeyControl, kVantorControlKey },
        { kDwSModifierKeyOption, kVantorOptionKey },
        { kDwSModifierKeyCommand, kVantorCommandKey },
    };
    UInt32 modifiers = DwSInputButtonState(kDwSSessionInput, 0) ? UInt32(kVantorButtonDown) : 0u;
    for (const auto& [key, bit] : kKeys)
        modifiers |= DwSInputModifierKeyState(kDwSSessionInput, key) ? bit : 0u;
    return modifiers;
}

DwRect Offset(DwRect inRect, DwPoint inBy)
{
    return { { inRect.origin.x + inBy.x, inRect.origin.y + inBy.y }, inRect.size };
}

DwRect Union(DwRect inFirst, DwRect inSecond)
{
    // An empty rectangle has no place of its own. Otherwise an empty one at 0, 0 joined with a 10
    // by 10 image at 50, 50 would give a window of 60 by 60.
    if (inFirst.size.width <= 0 || inFirst.size.height <= 0)
        return inSecond;
    if (inSecond.size.width <= 0 || inSecond.size.height <= 0)
        return inFirst;
    const float left = std::min(inFirst.origin.x, inSecond.origin.x);
    const float top = std::min(inFirst.origin.y, inSecond.origin.y);
    const float right = std::max(inFirst.origin.x + inFirst.size.width, inSecond.origin.x + inSecond.size.width);
    const float bottom = std::max(inFirst.origin.y + inFirst.size.height, inSecond.origin.y + inSecond.size.height);
    return { { left, top }, { right - left, bottom - top } };
}

bool ShowsOutline(const Drag& inDrag, UInt32 inOptions)
{
    return inDrag.region != nullptr && (inDrag.image == nullptr || (inOptions & kVantorShowRegionAndImage) != 0);
}

/// The outline: the region less its inside, a line one pixel wide.
OwnedRegion OutlineOf(DwSRegionObj inRegion)
{
    DwRect bounds {};
    DwSGetRegionBounds(inRegion, &bounds);
    // Bounds of 10 by 6 at 0, 0 leave an inside of 8 by 4 at 1, 1.
    const DwRect inner { { bounds.origin.x + 1, bounds.origin.y + 1 },
        { bounds.size.width - 2, bounds.size.height - 2 } };
    OwnedRegion inside, ring;
    // A region at most 2 wide or high has no inside, so it is drawn whole. The same is done if the
    // inside cannot be made.
    if (inner.size.width <= 0 || inner.size.height <= 0 || DwSNewRegionWithRect(&inner, inside.Out()) != noErr)
        DwSCopyRegion(inRegion, ring.Out());
    else
        DwSDiffRegion(inRegion, inside, ring.Out());
    return ring;
}

/// Fills a region of the window, whose context counts from the bottom.
void FillRegion(DwContextRef inContext, DwSRegionObj inRegion, float inHeight)
{
    const DwSRegionEnumeratorObj rects = DwSRegionEnumerator(inRegion);
    while (const DwRect* rect = DwSNextRect(rects)) {
        // In a window 100 high, a rectangle with its top at 10 and a height of 5 starts at 85 from
        // the bottom.
        const DwRect flipped { { rect->origin.x, inHeight - rect->origin.y - rect->size.height }, rect->size };
        DwContextFillRect(inContext, flipped);
    }
    DwSReleaseRegionEnumerator(rects);
}

void DrawImageWindow(const Drag& inDrag, UInt32 inOptions, DwRect inBounds, DwSRegionObj inOutline)
{
    Service& service = TheService();
    const Ref<DwContextRef> context = Adopted(DwWindowContextCreate(Connection(), service.imageWindow, nullptr));
    if (context == nullptr)
        return;
    // The bounds are relative to the mouse, while the window's own coordinates begin at 0, 0. With
    // bounds that start at -20, -10, an image whose offset is -20, -10 lands at 0, 0.
    const DwPoint shift { -inBounds.origin.x, -inBounds.origin.y };
    DwContextClearRect(context, { {}, inBounds.size });
    if (inDrag.image != nullptr) {
        const DwSize size { float(DwImageGetWidth(inDrag.image)), float(DwImageGetHeight(inDrag.image)) };
        const DwRect place = Offset({ inDrag.imageOffset, size }, shift);
        DwContextDrawImage(
            context, { { place.origin.x, inBounds.size.height - place.origin.y - size.height }, size }, inDrag.image);
    }
    if (inOutline != nullptr && ShowsOutline(inDrag, inOptions)) {
        DwContextSetRGBFillColor(context, kOutlineGray, kOutlineGray, kOutlineGray, kOutlineAlpha);
        FillRegion(context, inOutline, inBounds.size.height);
    }
    DwContextFlush(context);
}

/// The window that carries the outline and the image, placed relative to the mouse.
void ShowImageWindow(const Drag& inDrag, UInt32 inOptions)
{
    OwnedRegion outline;
    DwRect bounds {};
    if (ShowsOutline(inDrag, inOptions)) {
        OwnedRegion moved;
        // The stored region starts at 0, 0; the offset brings it to its place relative to the
        // mouse, where the image's offset counts too, so the two bounds can be joined.
        DwSOffsetRegion(inDrag.region, inDrag.regionOffset.x, inDrag.regionOffset.y, moved.Out());
        outline = OutlineOf(moved);
        DwSGetRegionBounds(outline, &bounds);
    }
    if (inDrag.image != nullptr) {
        const DwSize size { float(DwImageGetWidth(inDrag.image)), float(DwImageGetHeight(inDrag.image)) };
        bounds = Union(bounds, { inDrag.imageOffset, size });
    }
    // With nothing to show no window is made, and the drag runs without one: MoveImageWindow and
    // HideImageWindow then do nothing.
    if (bounds.size.width <= 0 || bounds.size.height <= 0)
        return;

    OwnedRegion shape, empty, shifted;
    const DwRect local { {}, bounds.size };
    DwSNewRegionWithRect(&local, shape.Out());
    // Passed as the opaque shape: no part of the window is declared opaque, since image and
    // outline are drawn with alpha.
    DwSNewEmptyRegion(empty.Out());
    if (outline != nullptr)
        DwSOffsetRegion(outline, -bounds.origin.x, -bounds.origin.y, shifted.Out());

    Service& service = TheService();
    const DwSConnectionID connection = Connection();
    const UInt32 noTags = 0;
    // With the mouse at 300, 200 and bounds that start at -20, -10, the window opens at 280, 190.
    if (DwSNewWindowWithOpaqueShape(connection, kDwSBufferedBackingType, inDrag.mouse.x + bounds.origin.x,
            inDrag.mouse.y + bounds.origin.y, shape, empty, 0, &noTags, 0, &service.imageWindow)
        != noErr)
        return;
    // Kept for MoveImageWindow, which adds it to the pinned mouse.
    service.imageWindowOffset = bounds.origin;
    // This alpha applies to the window as a whole, so an outline shown together with an image is
    // dimmed by it as well.
    DwSSetWindowAlpha(connection, service.imageWindow, inDrag.image != nullptr ? inDrag.imageAlpha : 1.0f);
    DwSSetWindowLevel(connection, service.imageWindow, DwWindowLevelForKey(kDwDraggingWindowLevelKey));
    // Drawn before the window is ordered in, so that it does not appear empty.
    DrawImageWindow(inDrag, inOptions, bounds, shifted);
    DwSOrderWindow(connection, service.imageWindow, kDwSOrderAbove, kDwSNullWindowID);
    DwSFlushWindow(connection, service.imageWindow, nullptr);
}

void HideImageWindow()
{
    Service& service = TheService();
    // The ID is cleared as it is handed over for release, so a second call finds nothing to do. A
    // normal run makes two: one before the end is announced, and one from EndRun.
    if (service.imageWindow != kDwSNullWindowID)
        DwSReleaseWindow(Connection(), std::exchange(service.imageWindow, kDwSNullWindowID));
}

void MoveImageWindow(const Drag& inDrag)
{
    Service& service = TheService();
    if (service.imageWindow == kDwSNullWindowID)
        return;
    const DwPoint topLeft { inDrag.pinnedMouse.x + service.imageWindowOffset.x,
        inDrag.pinnedMouse.y + service.imageWindowOffset.y };
    DwSMoveWindow(Connection(), service.imageWindow, &topLeft);
    DwSFlushWindow(Connection(), service.imageWindow, nullptr);
}

/// The window of this process under the pointer, looked for below the drag's own window.
DwSWindowID WindowUnder(DwPoint inWhere)
{
    const DwSWindowID image = TheService().imageWindow;
    const bool belowImage = image != kDwSNullWindowID;
    DwPoint local {};
    DwSWindowID window = kDwSNullWindowID;
    DwSConnectionID owner = kDwSNullConnectionID;
    // The search begins below the image window, which would otherwise be found under the pointer
    // itself. Without one, it covers the windows from the top.
    if (DwSFindWindowAndOwner(Connection(), image, belowImage ? kDwSOrderBelow : kDwSOrderAbove, belowImage, &inWhere,
            &local, &window, &owner)
        != noErr)
        return kDwSNullWindowID;
    // Another connection's window counts as no window, so a target that is not null is one of this
    // client's.
    return owner == Connection() ? window : DwSWindowID { kDwSNullWindowID };
}

/// Whether a drag over the window reaches the handler: one of every window reaches them all.
bool Reaches(const Handler& inHandler, DwSWindowID inWindow)
{
    // Over no window nothing is reached, not even a handler of every window. That is why Retarget
    // to kDwSNullWindowID makes all entered handlers leave.
    return inWindow != kDwSNullWindowID && (inHandler.window == inWindow || inHandler.window == kDwSNullWindowID);
}

/// The handlers that a window's drags reach, in the order installed.
std::vector<Handler> HandlersOf(DwSWindowID inWindow, bool inReceive)
{
    // The entries are copied, so a handler that is called may change the service's list. Callers
    // must check that each is still installed before calling it.
    std::vector<Handler> found;
    for (const Handler& handler : TheService().handlers) {
        const bool kind = inReceive ? handler.receive != nullptr : handler.tracking != nullptr;
        if (kind && Reaches(handler, inWindow))
            found.push_back(handler);
    }
    return found;
}

/// Calls an action with each tracking handler that was installed when the walk began, in the order installed. The
/// action may remove handlers or install them; the walk copies nothing, so that memory that runs short cannot keep
/// the handlers from hearing a drag leave and end.
template<typename Action>
void ForEachTrackingHandler(Action inAction)
{
    // Tokens grow in the order that handlers are installed, which is the order of the list.
    const uintptr_t last = TheService().lastToken;
    // Each step takes the first token above the last one visited, not an index that a removal
    // would shift. With tokens 16, 32 and 48, if the first handler removes 32 and installs 64, the
    // walk goes on to 48 and stops before 64.
    uintptr_t visited = 0;
    for (;;) {
        const auto& handlers = TheService().handlers;
        const auto next = std::ranges::find_if(
            handlers, [&](const Handler& inHandler) { return reinterpret_cast<uintptr_t>(inHandler.token) > visited; });
        if (next == handlers.end() || reinterpret_cast<uintptr_t>(next->token) > last)
            return;
        // Copied, because the action may install a handler, and the growing list would move the
        // entry away.
        const Handler handler = *next;
        visited = reinterpret_cast<uintptr_t>(handler.token);
        if (handler.tracking != nullptr)
            inAction(handler);
    }
}

bool IsInstalled(VantorHandlerRef inToken)
{
    return std::ranges::any_of(
        TheService().handlers, [&](const Handler& inHandler) { return inHandler.token == inToken; });
}

/// A handler may remove itself or others: each is called only while it is still installed.
void Send(const Handler& inHandler, VantorTrackingMessage inMessage, DwSWindowID inWindow, VantorRef inDrag)
{
    if (IsInstalled(inHandler.token))
        inHandler.tracking(inMessage, inWindow, inHandler.refCon, inDrag);
}

void SendToEveryHandler(VantorTrackingMessage inMessage, VantorRef inDrag)
{
    // Beginning and end concern the drag as a whole, so each handler is given the window it was
    // installed for, which is kDwSNullWindowID for one of every window.
    ForEachTrackingHandler([&](const Handler& inHandler) { Send(inHandler, inMessage, inHandler.window, inDrag); });
}

// The two inside flags are worked out afresh, while kVantorHasLeftSenderWindow is only added and
// lasts until the next start. A drag from window 5 to window 7 is inside the application and has
// left the sender window; back over 5 it is inside both, and the left flag remains.
void UpdateAttributes(Drag& ioDrag)
{
    const bool inSender = ioDrag.target != kDwSNullWindowID && ioDrag.target == ioDrag.senderWindow;
    ioDrag.attributes &= ~(kVantorInsideSenderApplication | kVantorInsideSenderWindow);
    ioDrag.attributes |= ioDrag.target != kDwSNullWindowID ? UInt32(kVantorInsideSenderApplication) : 0u;
    ioDrag.attributes |= inSender ? UInt32(kVantorInsideSenderWindow) : 0u;
    if (!inSender && ioDrag.senderWindow != kDwSNullWindowID)
        ioDrag.attributes |= kVantorHasLeftSenderWindow;
}

/// Leaves the window that the drag was over and enters the new one. A handler of every window stays entered while
/// the drag goes from one window of the process to another.
void Retarget(VantorRef inRef, Drag& ioDrag, DwSWindowID inWindow)
{
    const DwSWindowID old = ioDrag.target;
    if (old == inWindow)
        return;
    // Target and attributes change before any message goes out, so a handler that asks during a
    // leave message already gets the new state.
    ioDrag.target = inWindow;
    UpdateAttributes(ioDrag);
    // All leaving comes before any entering. From window 5 to window 7, a handler of 5 hears leave
    // window and then leave handler, and one of 7 hears enter handler and then enter window. A
    // handler of every window hears only leave window for 5 and enter window for 7.
    ForEachTrackingHandler([&](const Handler& inHandler) {
        if (!Reaches(inHandler, old))
            return;
        Send(inHandler, kVantorTrackingLeaveWindow, old, inRef);
        if (!Reaches(inHandler, inWindow))
            Send(inHandler, kVantorTrackingLeaveHandler, old, inRef);
    });
    ForEachTrackingHandler([&](const Handler& inHandler) {
        if (!Reaches(inHandler, inWindow))
            return;
        if (!Reaches(inHandler, old))
            Send(inHandler, kVantorTrackingEnterHandler, inWindow, inRef);
        Send(inHandler, kVantorTrackingEnterWindow, inWindow, inRef);
    });
}

void FollowPointer(VantorRef inRef, Drag& ioDrag, UInt32 inOptions)
{
    DwPoint mouse = DwSCurrentInputPointerPosition();
    UInt32 modifiers = CurrentModifiers();
    const bool hasInput = ioDrag.inputProc != nullptr && (inOptions & kVantorNoInputProc) == 0;
    if (hasInput) {
        // The input procedure works on copies, so whatever it wrote is dropped unless it answers
        // noErr.
        DwPoint asked = mouse;
        UInt32 askedModifiers = modifiers;
        if (ioDrag.inputProc(&asked, &askedModifiers, ioDrag.inputRefCon, inRef) == noErr) {
            mouse = asked;
            modifiers = askedModifiers;
        }
    }
    // A pinned position set by the client thus lasts for one pass. Both are stored before
    // Retarget, whose handlers may ask for them.
    ioDrag.mouse = ioDrag.pinnedMouse = mouse;
    ioDrag.modifiers = modifiers;
    Retarget(inRef, ioDrag, WindowUnder(mouse));
}

void TrackInWindow(VantorRef inRef, const Drag& inDrag)
{
    // Sent on each pass, whether or not the mouse has moved. Over no window the list is empty and
    // nobody is called.
    for (const Handler& handler : HandlersOf(inDrag.target, false))
        Send(handler, kVantorTrackingInWindow, inDrag.target, inRef);
}

/// The first receive handler of the window that answers noErr takes the drop.
OSStatus Receive(VantorRef inRef, DwSWindowID inWindow)
{
    // A handler that refuses, or that an earlier one has removed, leaves the drop to the next.
    // Over no window there is none to ask, and the drop is not accepted.
    for (const Handler& handler : HandlersOf(inWindow, true)) {
        if (IsInstalled(handler.token) && handler.receive(inWindow, handler.refCon, inRef) == noErr)
            return noErr;
    }
    return kVantorNotAcceptedErr;
}

void Pass(VantorRef inRef)
{
    Service& service = TheService();
    // With an event procedure set, the pace of the loop is that procedure's: nothing else here
    // waits.
    if (service.eventProc == nullptr) {
        DelaySeconds(kPassWithoutEventProc);
        return;
    }
    service.eventProc(inRef, service.eventRefCon);
}

OSStatus RunDrag(VantorRef inRef, UInt32 inOptions)
{
    for (;;) {
        // Looked up on each pass, since the client code run in the last one may have disposed of
        // the drag.
        Drag* drag = Find(inRef);
        if (drag == nullptr)
            return kVantorBadDragErr;
        // Tested before the button, so a drag that is cancelled and released in the same pass is
        // not dropped.
        if (drag->cancelled)
            return userCanceledErr;
        if (!DwSInputButtonState(kDwSSessionInput, 0)) {
            // The pointer is read once more, so that the drop goes to the window under it at the
            // release, with leave and enter messages if that has changed.
            FollowPointer(inRef, *drag, inOptions);
            if (Drag* dropped = Find(inRef))
                dropped->upModifiers = dropped->modifiers;
            // The drag can still be read here even if a handler has just disposed of it:
            // VantorDispose only marks a running drag, and EndRun erases it.
            return Receive(inRef, drag->target);
        }
        FollowPointer(inRef, *drag, inOptions);
        TrackInWindow(inRef, *drag);
        if (Drag* moved = Find(inRef))
            MoveImageWindow(*moved);
        Pass(inRef);
    }
}

/// Ends the run of a drag: it no longer runs, its window is gone, and a drag disposed of meanwhile goes now.
void EndRun(VantorRef inDrag) noexcept
{
    HideImageWindow();
    auto& drags = TheService().drags;
    // Searches the table directly, because Find hides a drag marked as disposed, which is just the
    // one to erase here.
    const auto entry = drags.find(inDrag);
    if (entry == drags.end())
        return;
    entry->second->running = false;
    if (entry->second->disposed)
        drags.erase(entry);
}

OSStatus AddHandler(Handler inHandler, VantorHandlerRef* outHandler)
{
    // The token is the only name by which the handler can be removed, so there must be somewhere
    // to store it.
    if (outHandler == nullptr)
        return paramErr;
    inHandler.token = NewToken<VantorHandlerRef>();
    TheService().handlers.push_back(inHandler);
    *outHandler = inHandler.token;
    return noErr;
}

OSStatus RemoveHandler(DwSWindowID inWindow, VantorHandlerRef inHandler, bool inReceive)
{
    auto& handlers = TheService().handlers;
    // Token, window and kind must all agree: a receive handler cannot be removed as a tracking
    // handler, nor under another window than it was installed for.
    const auto found = std::ranges::find_if(handlers, [&](const Handler& inEntry) {
        return inEntry.token == inHandler && inEntry.window == inWindow && (inEntry.receive != nullptr) == inReceive;
    });
    if (found == handlers.end())
        return kVantorNoSuchHandlerErr;
    handlers.erase(found);
    return noErr;
}

OSStatus AddDrag(Ref<PasteboardRef> inPasteboard, VantorRef* outDrag)
{
    if (outDrag == nullptr || inPasteboard == nullptr)
        return paramErr;
    auto drag = std::make_unique<Drag>();
    drag->pasteboard = std::move(inPasteboard);
    const VantorRef token = NewToken<VantorRef>();
    TheService().drags.emplace(token, std::move(drag));
    *outDrag = token;
    return noErr;
}

} // namespace

OSStatus VantorRegisterClientWithOptions(DwSConnectionID inConnection, KyRunLoopRef, UInt32)
try {
    // From now on this connection makes the image window and decides which windows under the
    // pointer count as the client's.
    TheService().connection = inConnection;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus VantorSetEventProc(VantorEventProcPtr inProc, void* inRefCon)
try {
    TheService().eventProc = inProc;
    TheService().eventRefCon = inRefCon;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus VantorCreate(VantorRef* outDrag)
try {
    if (outDrag == nullptr)
        return paramErr;
    Ref<PasteboardRef> pasteboard;
    if (const OSStatus status = PasteboardCreate(kPasteboardUniqueName, pasteboard.Out()); status != noErr)
        return status;
    if (const OSStatus status = PasteboardClear(pasteboard); status != noErr)
        return status;
    return AddDrag(std::move(pasteboard), outDrag);
}
PX_CATCH(memFullErr)

OSStatus VantorCreateWithPasteboardRef(PasteboardRef inPasteboard, VantorRef* outDrag)
try {
    return AddDrag(Retained(inPasteboard), outDrag);
}
PX_CATCH(memFullErr)

OSStatus VantorDispose(VantorRef inDrag)
try {
    Drag* drag = Find(inDrag);
    if (drag == nullptr)
        return kVantorBadDragErr;
    // RunDrag and VantorStartDragging still hold a pointer to a running drag, so it is only marked
    // and stays in the table until EndRun.
    if (drag->running)
        drag->disposed = true;
    else
        TheService().drags.erase(inDrag);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus VantorGetPasteboardRef(VantorRef inDrag, PasteboardRef* outPasteboard)
try {
    if (outPasteboard == nullptr)
        return paramErr;
    // The drag keeps the reference: the caller gets the pasteboard without one of its own.
    return WithDrag(inDrag, [&](Drag& inFound) { *outPasteboard = inFound.pasteboard; });
}
PX_CATCH(memFullErr)

OSStatus VantorSetDragRegion(VantorRef inDrag, DwSRegionObj inRegion, float inOffsetX, float inOffsetY)
try {
    return WithDrag(inDrag, [&](Drag& ioDrag) {
        // Cleared first, so a null or empty region takes the outline away.
        ioDrag.region.Reset();
        ioDrag.regionOffset = {};
        if (inRegion == nullptr || DwSRegionIsEmpty(inRegion))
            return;
        DwRect bounds {};
        DwSGetRegionBounds(inRegion, &bounds);
        // A region whose bounds start at 100, 50 is stored as a copy that starts at 0, 0; its
        // place on the screen comes only from the offset and the mouse.
        DwSOffsetRegion(inRegion, -bounds.origin.x, -bounds.origin.y, ioDrag.region.Out());
        ioDrag.regionOffset = { inOffsetX, inOffsetY };
    });
}
PX_CATCH(memFullErr)

OSStatus VantorSetDwImage(VantorRef inDrag, DwPoint inOffset, DwImageRef inImage, DwSRegionObj, float inAlpha)
try {
    return WithDrag(inDrag, [&](Drag& ioDrag) {
        // The new reference is taken before the old one is released, so setting the same image
        // again is fine.
        ioDrag.image.Reset(inImage != nullptr ? DwImageRetain(inImage) : nullptr);
        ioDrag.imageOffset = inOffset;
        ioDrag.imageAlpha = inAlpha;
    });
}
PX_CATCH(memFullErr)

OSStatus VantorSetImageOptions(VantorRef inDrag, UInt32 inOptions)
try {
    return WithDrag(inDrag, [&](Drag& ioDrag) { ioDrag.imageOptions = inOptions; });
}
PX_CATCH(memFullErr)

OSStatus VantorStartDragging(VantorRef inDrag, float inX, float inY, UInt32 inModifiers, UInt32 inOptions)
try {
    Drag* drag = Find(inDrag);
    if (drag == nullptr)
        return kVantorBadDragErr;
    // Refused before the guard below exists: otherwise a second start would run EndRun and take
    // the image and the running state from the drag in progress.
    if (drag->running || TheService().imageWindow != kDwSNullWindowID)
        return paramErr;
    drag->running = true;
    // However the run ends, a shortage of memory included, no drag is left running and its window goes with it.
    const ScopeExit ended([inDrag] { EndRun(inDrag); });
    // A flag left by a cancelled run would end this one on its first pass.
    drag->cancelled = false;
    drag->origin = drag->mouse = drag->pinnedMouse = { inX, inY };
    drag->downModifiers = drag->modifiers = inModifiers;
    drag->attributes = 0;
    // Null if the drag starts over no window of this client; the drag then counts neither as
    // inside the sender window nor as having left it.
    drag->senderWindow = WindowUnder(drag->origin);
    ShowImageWindow(*drag, inOptions | (drag->imageOptions & kVantorImageWithRegion));

    SendToEveryHandler(kVantorTrackingBegin, inDrag);
    // Handlers that heard the drag begin hear it leave and end, also when memory runs short while it runs.
    const OSStatus result = CallGuarded(
        "VantorStartDragging", [&] { return RunDrag(inDrag, inOptions); }, OSStatus { memFullErr });
    if (Drag* left = Find(inDrag))
        Retarget(inDrag, *left, kDwSNullWindowID);
    // Hidden before the end is announced, so the image does not stay on the screen while handlers
    // do their work.
    HideImageWindow();
    SendToEveryHandler(kVantorTrackingEnd, inDrag);
    return result;
}
PX_CATCH(memFullErr)

OSStatus VantorCancelDrag(VantorRef inDrag)
try {
    // Takes effect only on a running drag, at the top of the next pass of RunDrag; cancelling one
    // that has not started does nothing.
    return WithDrag(inDrag, [&](Drag& ioDrag) { ioDrag.cancelled = ioDrag.running; });
}
PX_CATCH(memFullErr)

DwSWindowID VantorGetImageWindow()
try {
    return TheService().imageWindow;
}
PX_CATCH(DwSWindowID {})

OSStatus VantorGetAttributes(VantorRef inDrag, UInt32* outAttributes)
try {
    if (outAttributes == nullptr)
        return paramErr;
    return WithDrag(inDrag, [&](const Drag& inFound) { *outAttributes = inFound.attributes; });
}
PX_CATCH(memFullErr)

OSStatus VantorChangeBehaviors(VantorRef inDrag, UInt32 inSet, UInt32 inClear)
try {
    // Bits are set first and cleared after, so a bit in both ends up clear: behaviors 1 with 6 to
    // set and 2 to clear gives 5.
    return WithDrag(inDrag, [&](Drag& ioDrag) { ioDrag.behaviors = (ioDrag.behaviors | inSet) & ~inClear; });
}
PX_CATCH(memFullErr)

OSStatus VantorSetAllowableActions(VantorRef inDrag, UInt32 inActions, Boolean inIsLocal)
try {
    return WithDrag(
        inDrag, [&](Drag& ioDrag) { (inIsLocal ? ioDrag.localActions : ioDrag.remoteActions) = inActions; });
}
PX_CATCH(memFullErr)

OSStatus VantorGetAllowableActions(VantorRef inDrag, UInt32* outActions)
try {
    if (outActions == nullptr)
        return paramErr;
    return WithDrag(inDrag, [&](const Drag& inFound) {
        // Judged by the window the drag is over now, so the answer can change while it moves.
        // Before a first run no attribute is set and the remote actions are given.
        const bool isLocal = (inFound.attributes & kVantorInsideSenderApplication) != 0;
        *outActions = isLocal ? inFound.localActions : inFound.remoteActions;
    });
}
PX_CATCH(memFullErr)

OSStatus VantorSetDropActions(VantorRef inDrag, UInt32 inActions)
try {
    return WithDrag(inDrag, [&](Drag& ioDrag) { ioDrag.dropActions = inActions; });
}
PX_CATCH(memFullErr)

OSStatus VantorGetDropActions(VantorRef inDrag, UInt32* outActions)
try {
    if (outActions == nullptr)
        return paramErr;
    return WithDrag(inDrag, [&](const Drag& inFound) { *outActions = inFound.dropActions; });
}
PX_CATCH(memFullErr)

OSStatus VantorGetModifiers(
    VantorRef inDrag, UInt32* outModifiers, UInt32* outMouseDownModifiers, UInt32* outMouseUpModifiers)
try {
    return WithDrag(inDrag, [&](const Drag& inFound) {
        // Each result is optional. The modifiers at the release stay 0 until RunDrag has seen the
        // button go up.
        StoreIfWanted(outModifiers, inFound.modifiers);
        StoreIfWanted(outMouseDownModifiers, inFound.downModifiers);
        StoreIfWanted(outMouseUpModifiers, inFound.upModifiers);
    });
}
PX_CATCH(memFullErr)

OSStatus VantorGetMouseLocation(VantorRef inDrag, DwPoint* outMouse, DwPoint* outPinnedMouse)
try {
    return WithDrag(inDrag, [&](const Drag& inFound) {
        StoreIfWanted(outMouse, inFound.mouse);
        StoreIfWanted(outPinnedMouse, inFound.pinnedMouse);
    });
}
PX_CATCH(memFullErr)

OSStatus VantorSetMouseLocation(VantorRef inDrag, DwPoint inPinnedMouse)
try {
    // Set from a tracking handler, this moves the image in the same pass, as MoveImageWindow comes
    // after the messages; the reported mouse stays as it was.
    return WithDrag(inDrag, [&](Drag& ioDrag) { ioDrag.pinnedMouse = inPinnedMouse; });
}
PX_CATCH(memFullErr)

OSStatus VantorGetOrigin(VantorRef inDrag, DwPoint* outOrigin)
try {
    if (outOrigin == nullptr)
        return paramErr;
    return WithDrag(inDrag, [&](const Drag& inFound) { *outOrigin = inFound.origin; });
}
PX_CATCH(memFullErr)

OSStatus VantorSetItemBounds(VantorRef inDrag, PasteboardItemID inItem, DwRect inBounds)
try {
    return WithDrag(inDrag, [&](Drag& ioDrag) { ioDrag.itemBounds[inItem] = inBounds; });
}
PX_CATCH(memFullErr)

OSStatus VantorGetItemBounds(VantorRef inDrag, PasteboardItemID inItem, DwRect* outBounds)
try {
    if (outBounds == nullptr)
        return paramErr;
    return WithDrag(inDrag, [&](const Drag& inFound) {
        // An item without bounds gets an empty rectangle, still with noErr.
        const auto found = inFound.itemBounds.find(inItem);
        *outBounds = found != inFound.itemBounds.end() ? found->second : DwRect {};
    });
}
PX_CATCH(memFullErr)

OSStatus VantorSetDropLocation(VantorRef inDrag, const OvDesc* inLocation)
try {
    if (inLocation == nullptr)
        return paramErr;
    return WithDrag(inDrag, [&](Drag& ioDrag) -> OSStatus {
        OvDesc copy {};
        // Duplicated before the old location is disposed of, so a failure leaves the drag with the
        // location it had.
        if (const OSErr status = OvDuplicateDesc(inLocation, &copy); status != noErr)
            return status;
        OvDisposeDesc(&ioDrag.dropLocation);
        ioDrag.dropLocation = copy;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus VantorGetDropLocation(VantorRef inDrag, OvDesc* outLocation)
try {
    if (outLocation == nullptr)
        return paramErr;
    // The caller gets a duplicate of its own and has to dispose of it.
    return WithDrag(
        inDrag, [&](const Drag& inFound) -> OSStatus { return OvDuplicateDesc(&inFound.dropLocation, outLocation); });
}
PX_CATCH(memFullErr)

OSStatus VantorSetStandardDropLocation(VantorRef inDrag, UInt32 inLocation)
try {
    return WithDrag(inDrag, [&](Drag& ioDrag) { ioDrag.standardDropLocation = inLocation; });
}
PX_CATCH(memFullErr)

OSStatus VantorGetStandardDropLocation(VantorRef inDrag, UInt32* outLocation)
try {
    if (outLocation == nullptr)
        return paramErr;
    return WithDrag(inDrag, [&](const Drag& inFound) { *outLocation = inFound.standardDropLocation; });
}
PX_CATCH(memFullErr)

OSStatus VantorSetTrashLabel(VantorRef inDrag, KyStringRef, UInt32)
try {
    // The desktop here shows no trash to label, so only the drag is checked.
    return WithDrag(inDrag, [](Drag&) {});
}
PX_CATCH(memFullErr)

OSStatus VantorSetTrashDrawProc(VantorRef inDrag, VantorTrashDrawProcPtr inProc, void* inRefCon)
try {
    return WithDrag(inDrag, [&](Drag& ioDrag) {
        ioDrag.trashProc = inProc;
        ioDrag.trashRefCon = inRefCon;
    });
}
PX_CATCH(memFullErr)

OSStatus VantorSetInputProc(VantorRef inDrag, VantorInputProcPtr inProc, void* inRefCon)
try {
    return WithDrag(inDrag, [&](Drag& ioDrag) {
        ioDrag.inputProc = inProc;
        ioDrag.inputRefCon = inProc != nullptr ? inRefCon : nullptr;
    });
}
PX_CATCH(memFullErr)

OSStatus VantorInstallTrackingHandler(
    VantorTrackingHandlerProcPtr inProc, DwSWindowID inWindow, void* inRefCon, VantorHandlerRef* outHandler)
try {
    if (inProc == nullptr)
        return paramErr;
    // The null token is replaced in AddHandler; the null receive procedure is what marks this as a
    // tracking handler.
    return AddHandler({ nullptr, inWindow, inRefCon, inProc, nullptr }, outHandler);
}
PX_CATCH(memFullErr)

OSStatus VantorRemoveTrackingHandler(DwSWindowID inWindow, VantorHandlerRef inHandler)
try {
    return RemoveHandler(inWindow, inHandler, false);
}
PX_CATCH(memFullErr)

OSStatus VantorInstallReceiveHandler(
    VantorReceiveHandlerProcPtr inProc, DwSWindowID inWindow, void* inRefCon, VantorHandlerRef* outHandler)
try {
    if (inProc == nullptr)
        return paramErr;
    return AddHandler({ nullptr, inWindow, inRefCon, nullptr, inProc }, outHandler);
}
PX_CATCH(memFullErr)

OSStatus VantorRemoveReceiveHandler(DwSWindowID inWindow, VantorHandlerRef inHandler)
try {
    return RemoveHandler(inWindow, inHandler, true);
}
PX_CATCH(memFullErr)
