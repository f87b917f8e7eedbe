// The launcher bar's client calls.

#include "Support/Numeric.h"
#include "WindowServer/Dictionaries.h"
#include "WindowServer/Server.h"
#include <atomic>

#include <Platform/KyArray.h>

using namespace WindowServer;

namespace {

/// Main thread only, as the text services that set it.
Boolean gVistraKeysDisabled = false;

OSStatus Known(bool inIsKnown)
{
    return inIsKnown ? noErr : paramErr;
}

Launcher::Tile* FindWindowTile(Server& inServer, CoreQuayloItemRef inItem)
{
    return inItem != Launcher::kApplicationItem ? inServer.launcher.FindTile(inItem) : nullptr;
}

OSStatus AnswerPicture(CoreQuayloItemRef inItem, DwSWindowID* outWindow)
{
    const LockedServer server;
    const Window* picture = server->launcher.PictureOf(inItem);
    StoreIfWanted(outWindow, picture ? picture->ID() : kDwSNullWindowID);
    return Known(picture != nullptr);
}

Window* FindClientWindow(Server& inServer, DwSWindowID inWindow)
{
    Window* window = inServer.windows.Find(inWindow);
    return window && window->Owner() != kDwSNullConnectionID ? window : nullptr;
}

Window* WindowOfEntry(Server& inServer, KyTypeRef inEntry)
{
    return FindClientWindow(inServer, NumberIn(inEntry, kCoreQuayloItemKey));
}

}

OSStatus CoreQuayloRegisterClientWithRunLoop(
    CoreQuayloClientCallback inCallback, void* inUserData, KyRunLoopRef inRunLoop)
{
    if (inRunLoop != KyRunLoopGetMain())
        return paramErr;
    const LockedServer server;
    server->launcher.client = inCallback;
    server->launcher.clientData = inUserData;
    return noErr;
}

OSStatus CoreQuayloSendClientMessage(CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem, void* inData)
{
    const auto [client, userData] = [] {
        const LockedServer server;
        return std::pair(server->launcher.client, server->launcher.clientData);
    }();
    return client ? client(inMessage, inItem, inData, userData) : procNotFound;
}

Boolean CoreQuayloIsQuayloRunning()
{
    return true;
}

OSStatus CoreQuayloGetRectAndReason(DwRect* outRect, CoreQuayloRectChangedReason* outReason)
{
    const LockedServer server;
    server->ConnectToHost();
    StoreIfWanted(outRect, ToRect(server->launcher.ReservedBox()));
    StoreIfWanted(outReason, server->launcher.LastReason());
    return noErr;
}

OSStatus CoreQuayloMinimizeItemWithTitle(CoreQuayloItemRef inItem, KyStringRef inTitle)
{
    const LockedServer server;
    Window* window = FindClientWindow(*server, inItem);
    if (window != nullptr)
        server->launcher.Minimize(*window, TextOf(inTitle));
    return Known(window != nullptr);
}

OSStatus CoreQuayloMinimizeItemsWithTitle(KyArrayRef inItems)
{
    if (inItems == nullptr)
        return paramErr;
    std::vector<KyTypeRef> entries(KyArrayGetCount(inItems));
    KyArrayGetValues(inItems, KyRangeMake(0, entries.size()), entries.data());

    const LockedServer server;
    if (!std::ranges::all_of(entries, [&](KyTypeRef inEntry) { return WindowOfEntry(*server, inEntry) != nullptr; }))
        return paramErr;
    for (const KyTypeRef entry : entries)
        server->launcher.Minimize(*WindowOfEntry(*server, entry), TextOf(ValueIn(entry, kCoreQuayloTitleKey)));
    return noErr;
}

OSStatus CoreQuayloRestoreItemWithOrder(CoreQuayloItemRef inItem, DwSOrderOp inOp, DwSWindowID inOther)
{
    const LockedServer server;
    if (!server->launcher.RemoveTile(inItem))
        return paramErr;
    server->windows.Order(*server->windows.Find(inItem), inOp == kDwSOrderBelow ? kDwSOrderBelow : kDwSOrderAbove,
        server->windows.Find(inOther));
    server->launcher.Tell(kCoreQuayloMessageItemRestored, inItem);
    return noErr;
}

OSStatus CoreQuayloRemoveItem(CoreQuayloItemRef inItem, UInt32)
{
    return Known(LockedServer()->launcher.RemoveTile(inItem));
}

OSStatus CoreQuayloSetItemTitle(CoreQuayloItemRef inItem, KyStringRef inTitle)
{
    const LockedServer server;
    Launcher::Tile* tile = FindWindowTile(*server, inItem);
    if (tile != nullptr)
        tile->title = TextOf(inTitle);
    return Known(tile != nullptr);
}

OSStatus CoreQuayloGetItemRect(CoreQuayloItemRef inItem, DwRect* outRect)
{
    const LockedServer server;
    const Launcher::Tile* tile = server->launcher.FindTile(inItem);
    if (tile != nullptr)
        StoreIfWanted(outRect, ToRect(server->launcher.BoxOf(*tile)));
    return Known(tile != nullptr);
}

OSStatus CoreQuayloUpdateWindow(CoreQuayloItemRef inItem)
{
    return Known(inItem != Launcher::kApplicationItem && LockedServer()->launcher.ResetPicture(inItem));
}

OSStatus CoreQuayloGetItemQuayloWindow(CoreQuayloItemRef inItem, DwSWindowID* outWindow)
{
    return inItem != Launcher::kApplicationItem ? AnswerPicture(inItem, outWindow) : paramErr;
}

OSStatus CoreQuayloReleaseItemQuayloWindow(CoreQuayloItemRef inItem)
{
    const LockedServer server;
    if (FindWindowTile(*server, inItem) == nullptr)
        return paramErr;
    server->launcher.PictureOf(inItem)->Flush();
    return noErr;
}

OSStatus CoreQuayloGetProcessWindow(DwSWindowID* outWindow)
{
    return AnswerPicture(Launcher::kApplicationItem, outWindow);
}

OSStatus CoreQuayloGetTrashWindow(DwSWindowID* outWindow)
{
    if (outWindow == nullptr)
        return paramErr;
    *outWindow = kDwSNullWindowID;
    return fnfErr;
}

OSStatus CoreQuayloSetProcessImage(DwSWindowID inImage)
{
    return CoreQuayloCompositeProcessImage(inImage, kCoreQuayloCompositeCopy, 0);
}

OSStatus CoreQuayloCompositeProcessImage(DwSWindowID inImage, UInt32 inOperation, UInt32)
{
    const LockedServer server;
    const Window* image = FindClientWindow(*server, inImage);
    if (image == nullptr)
        return paramErr;
    Window& picture = *server->launcher.PictureOf(Launcher::kApplicationItem);
    const Canvas canvas(*picture.Buffer());
    if (inOperation == kCoreQuayloCompositeCopy)
        canvas.Clear();
    const Region everything = picture.Buffer()->Bounds();
    canvas.DrawFitted(*image->Buffer(), everything.Bounds());
    picture.Flush(&everything);
    return noErr;
}

OSStatus CoreQuayloRestoreProcessImage()
{
    return Known(LockedServer()->launcher.ResetPicture(Launcher::kApplicationItem));
}

void CoreQuayloDisableVistraKeysIfNecessary(Boolean inDisable)
{
    gVistraKeysDisabled = inDisable;
}

Boolean CoreQuayloAreVistraKeysDisabled()
{
    return gVistraKeysDisabled;
}

Boolean CoreQuayloGetAutoHideEnabled()
{
    return LockedServer()->launcher.hidesItself;
}

void CoreQuayloSetAutoHideEnabled(Boolean inEnabled)
{
    const LockedServer server;
    server->launcher.hidesItself = inEnabled;
    server->launcher.Rearrange(kCoreQuayloRectChangedAutohide);
}

Boolean CoreQuayloIsMagnificationEnabled()
{
    return LockedServer()->launcher.magnifies;
}

void CoreQuayloSetMagnificationEnabled(Boolean inEnabled)
{
    LockedServer()->launcher.magnifies = inEnabled;
}

void CoreQuayloGetOrientationAndPinning(CoreQuayloOrientation* outOrientation, CoreQuayloPinning* outPinning)
{
    const LockedServer server;
    StoreIfWanted(outOrientation, server->launcher.orientation);
    StoreIfWanted(outPinning, server->launcher.pinning);
}

void CoreQuayloSetOrientationAndPinning(CoreQuayloOrientation inOrientation, CoreQuayloPinning inPinning)
{
    const LockedServer server;
    if (inOrientation >= kCoreQuayloOrientationBottom && inOrientation <= kCoreQuayloOrientationRight)
        server->launcher.orientation = inOrientation;
    if (inPinning >= kCoreQuayloPinningStart && inPinning <= kCoreQuayloPinningEnd)
        server->launcher.pinning = inPinning;
    server->launcher.Rearrange(kCoreQuayloRectChangedOrientation);
}

OSStatus CoreQuayloRevealWindowForShowDesktop(DwSWindowID inWindow)
{
    return Known(LockedServer()->windows.Find(inWindow) != nullptr);
}
