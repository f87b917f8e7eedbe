// The launcher bar's client calls.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "WindowServer/Dictionaries.h"
#include "WindowServer/Server.h"
#include <atomic>

#include <Platform/KyArray.h>

using namespace WindowServer;

namespace {

/// Main thread only, as the text services that set it.
Boolean gVistraKeysDisabled = false;

// Turns the outcome of a lookup into a status: true gives noErr, false gives paramErr.
OSStatus Known(bool inIsKnown)
{
    return inIsKnown ? noErr : paramErr;
}

// Refuses kApplicationItem before searching, so calls built on this treat the application's own
// item like an unknown one. The caller must keep the server locked while it uses the returned
// tile.
Launcher::Tile* FindWindowTile(Server& inServer, CoreQuayloItemRef inItem)
{
    return inItem != Launcher::kApplicationItem ? inServer.launcher.FindTile(inItem) : nullptr;
}

OSStatus AnswerPicture(CoreQuayloItemRef inItem, DwSWindowID* outWindow)
{
    const LockedServer server;
    const Window* picture = server->launcher.PictureOf(inItem);
    // The output is written on failure too: an item with no picture stores kDwSNullWindowID and
    // returns paramErr.
    StoreIfWanted(outWindow, picture ? picture->ID() : kDwSNullWindowID);
    return Known(picture != nullptr);
}

Window* FindClientWindow(Server& inServer, DwSWindowID inWindow)
{
    Window* window = inServer.windows.Find(inWindow);
    // A window without an owning connection counts as not found, so callers can't minimize it or
    // use it as an image.
    return window && window->Owner() != kDwSNullConnectionID ? window : nullptr;
}

Window* WindowOfEntry(Server& inServer, KyTypeRef inEntry)
{
    return FindClientWindow(inServer, NumberIn(inEntry, kCoreQuayloItemKey));
}

}

OSStatus CoreQuayloRegisterClientWithRunLoop(
    CoreQuayloClientCallback inCallback, void* inUserData, KyRunLoopRef inRunLoop)
try {
    // Only the main run loop is accepted; any other, null included, leaves the registered client
    // as it was.
    if (inRunLoop != KyRunLoopGetMain())
        return paramErr;
    const LockedServer server;
    // There is one client slot, so a new registration replaces the last, and a null callback
    // leaves none. Callback and data change under one lock, which keeps a sender from pairing one
    // client's callback with another's data.
    server->launcher.client = inCallback;
    server->launcher.clientData = inUserData;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloSendClientMessage(CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem, void* inData)
try {
    // Both values are copied under the lock, which ends with the lambda. The callback then runs
    // without this function holding the server, so it can call back into these functions. With no
    // client registered the answer is procNotFound.
    const auto [client, userData] = [] {
        const LockedServer server;
        return std::pair(server->launcher.client, server->launcher.clientData);
    }();
    return client ? client(inMessage, inItem, inData, userData) : procNotFound;
}
PX_CATCH(memFullErr)

Boolean CoreQuayloIsQuayloRunning()
{
    return true;
}

OSStatus CoreQuayloGetRectAndReason(DwRect* outRect, CoreQuayloRectChangedReason* outReason)
try {
    // One lock spans the connection and both reads, so the rectangle and the reason belong to the
    // same state.
    const LockedServer server;
    server->ConnectToHost();
    StoreIfWanted(outRect, ToRect(server->launcher.ReservedBox()));
    StoreIfWanted(outReason, server->launcher.LastReason());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloMinimizeItemWithTitle(CoreQuayloItemRef inItem, KyStringRef inTitle)
try {
    const LockedServer server;
    Window* window = FindClientWindow(*server, inItem);
    if (window != nullptr)
        server->launcher.Minimize(*window, TextOf(inTitle));
    return Known(window != nullptr);
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloMinimizeItemsWithTitle(KyArrayRef inItems)
try {
    if (inItems == nullptr)
        return paramErr;
    std::vector<KyTypeRef> entries(KyArrayGetCount(inItems));
    KyArrayGetValues(inItems, KyRangeMake(0, entries.size()), entries.data());

    const LockedServer server;
    // Every entry is checked before any window is minimized, so one bad entry among three returns
    // paramErr and leaves the other two alone. The lock is held over both passes, which keeps the
    // second lookup as valid as the first. An empty array passes the check and returns noErr.
    if (!std::ranges::all_of(entries, [&](KyTypeRef inEntry) { return WindowOfEntry(*server, inEntry) != nullptr; }))
        return paramErr;
    for (const KyTypeRef entry : entries)
        server->launcher.Minimize(*WindowOfEntry(*server, entry), TextOf(ValueIn(entry, kCoreQuayloTitleKey)));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloRestoreItemWithOrder(CoreQuayloItemRef inItem, DwSOrderOp inOp, DwSWindowID inOther)
try {
    const LockedServer server;
    // Removing the tile doubles as the check that the item was minimized: without a tile nothing
    // is reordered and no message is told. The item's number then serves as the window's ID.
    if (!server->launcher.RemoveTile(inItem))
        return paramErr;
    // Any order other than kDwSOrderBelow is taken as above, so an operation that would order the
    // window out still brings it back.
    server->windows.Order(*server->windows.Find(inItem), inOp == kDwSOrderBelow ? kDwSOrderBelow : kDwSOrderAbove,
        server->windows.Find(inOther));
    server->launcher.Tell(kCoreQuayloMessageItemRestored, inItem);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloRemoveItem(CoreQuayloItemRef inItem, UInt32)
try {
    return Known(LockedServer()->launcher.RemoveTile(inItem));
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloSetItemTitle(CoreQuayloItemRef inItem, KyStringRef inTitle)
try {
    const LockedServer server;
    // The application's item has no title to set here: FindWindowTile gives null for it, and the
    // call returns paramErr.
    Launcher::Tile* tile = FindWindowTile(*server, inItem);
    if (tile != nullptr)
        tile->title = TextOf(inTitle);
    return Known(tile != nullptr);
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloGetItemRect(CoreQuayloItemRef inItem, DwRect* outRect)
try {
    const LockedServer server;
    // Searches the launcher directly rather than through FindWindowTile, so kApplicationItem is
    // not turned away beforehand. If no tile is found, outRect is left untouched.
    const Launcher::Tile* tile = server->launcher.FindTile(inItem);
    if (tile != nullptr)
        StoreIfWanted(outRect, ToRect(server->launcher.BoxOf(*tile)));
    return Known(tile != nullptr);
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloUpdateWindow(CoreQuayloItemRef inItem)
try {
    // The comparison comes first, so the application's item fails without the server being locked.
    // Otherwise the temporary LockedServer lives until the whole expression is evaluated, which
    // covers the ResetPicture call.
    return Known(inItem != Launcher::kApplicationItem && LockedServer()->launcher.ResetPicture(inItem));
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloGetItemQuayloWindow(CoreQuayloItemRef inItem, DwSWindowID* outWindow)
try {
    // For the application's item outWindow is not written at all, whereas AnswerPicture stores the
    // null ID for an unknown item. CoreQuayloGetProcessWindow is the call that answers for the
    // application.
    return inItem != Launcher::kApplicationItem ? AnswerPicture(inItem, outWindow) : paramErr;
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloReleaseItemQuayloWindow(CoreQuayloItemRef inItem)
try {
    const LockedServer server;
    // This check has to precede the flush, as the picture is dereferenced directly; it turns away
    // unknown items and the application's own.
    if (FindWindowTile(*server, inItem) == nullptr)
        return paramErr;
    server->launcher.PictureOf(inItem)->Flush();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloGetProcessWindow(DwSWindowID* outWindow)
try {
    return AnswerPicture(Launcher::kApplicationItem, outWindow);
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloGetTrashWindow(DwSWindowID* outWindow)
try {
    // No trash window is ever given: a valid pointer receives the null ID along with fnfErr, and a
    // null one returns paramErr.
    if (outWindow == nullptr)
        return paramErr;
    *outWindow = kDwSNullWindowID;
    return fnfErr;
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloSetProcessImage(DwSWindowID inImage)
try {
    // Setting is compositing with the copy operation, which clears the old picture first. The lock
    // is taken by the called function.
    return CoreQuayloCompositeProcessImage(inImage, kCoreQuayloCompositeCopy, 0);
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloCompositeProcessImage(DwSWindowID inImage, UInt32 inOperation, UInt32)
try {
    const LockedServer server;
    const Window* image = FindClientWindow(*server, inImage);
    if (image == nullptr)
        return paramErr;
    Window& picture = *server->launcher.PictureOf(Launcher::kApplicationItem);
    const Canvas canvas(*picture.Buffer());
    // Only the copy operation clears the picture; any other value draws the image over what is
    // already there. The clearing must come before the drawing, or it would wipe the new image.
    if (inOperation == kCoreQuayloCompositeCopy)
        canvas.Clear();
    // The region spans the whole buffer, so the flush covers the cleared pixels as well as those
    // the image was drawn on.
    const Region everything = picture.Buffer()->Bounds();
    canvas.DrawFitted(*image->Buffer(), everything.Bounds());
    picture.Flush(&everything);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CoreQuayloRestoreProcessImage()
try {
    return Known(LockedServer()->launcher.ResetPicture(Launcher::kApplicationItem));
}
PX_CATCH(memFullErr)

void CoreQuayloDisableVistraKeysIfNecessary(Boolean inDisable)
{
    // A plain flag, not a count: after two disabling calls, a single call with false enables the
    // keys again.
    gVistraKeysDisabled = inDisable;
}

Boolean CoreQuayloAreVistraKeysDisabled()
{
    return gVistraKeysDisabled;
}

Boolean CoreQuayloGetAutoHideEnabled()
try {
    return LockedServer()->launcher.hidesItself;
}
PX_CATCH(false)

void CoreQuayloSetAutoHideEnabled(Boolean inEnabled)
try {
    const LockedServer server;
    // The flag is set before Rearrange, so the new arrangement is made with the new setting, under
    // the same lock.
    server->launcher.hidesItself = inEnabled;
    server->launcher.Rearrange(kCoreQuayloRectChangedAutohide);
}
PX_CATCH()

Boolean CoreQuayloIsMagnificationEnabled()
try {
    return LockedServer()->launcher.magnifies;
}
PX_CATCH(false)

void CoreQuayloSetMagnificationEnabled(Boolean inEnabled)
try {
    LockedServer()->launcher.magnifies = inEnabled;
}
PX_CATCH()

void CoreQuayloGetOrientationAndPinning(CoreQuayloOrientation* outOrientation, CoreQuayloPinning* outPinning)
try {
    const LockedServer server;
    StoreIfWanted(outOrientation, server->launcher.orientation);
    StoreIfWanted(outPinning, server->launcher.pinning);
}
PX_CATCH()

void CoreQuayloSetOrientationAndPinning(CoreQuayloOrientation inOrientation, CoreQuayloPinning inPinning)
try {
    const LockedServer server;
    // Each value is checked on its own, and one out of range keeps the old setting. A valid
    // orientation with a pinning beyond kCoreQuayloPinningEnd thus changes the orientation alone.
    // Rearrange runs in either case.
    if (inOrientation >= kCoreQuayloOrientationBottom && inOrientation <= kCoreQuayloOrientationRight)
        server->launcher.orientation = inOrientation;
    if (inPinning >= kCoreQuayloPinningStart && inPinning <= kCoreQuayloPinningEnd)
        server->launcher.pinning = inPinning;
    server->launcher.Rearrange(kCoreQuayloRectChangedOrientation);
}
PX_CATCH()

OSStatus CoreQuayloRevealWindowForShowDesktop(DwSWindowID inWindow)
try {
    return Known(LockedServer()->windows.Find(inWindow) != nullptr);
}
PX_CATCH(memFullErr)
