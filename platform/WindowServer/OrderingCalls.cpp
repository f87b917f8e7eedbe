// The calls on the order of windows, their groups and options, and the menu bar.

#include "Support/Numeric.h"
#include "WindowServer/Server.h"

#include <Platform/DwSOrdering.h>

using namespace WindowServer;

namespace {

using OrderMethod = void (WindowList::*)(Window&, DwSOrderOp, const Window*);

DwSError Order(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSOrderOp inOp, DwSWindowID inOther, OrderMethod inMethod)
{
    return WithWindow(inConnection, inWindow, [&](Server& ioServer, Window& ioWindow) -> DwSError {
        const Window* other = ioServer.windows.Find(inOther);
        if (inOp < kDwSOrderBelow || inOp > kDwSOrderAbove
            || (inOp != kDwSOrderOut && inOther != kDwSNullWindowID && other == nullptr))
            return kDwSErrorIllegalArgument;
        (ioServer.windows.*inMethod)(ioWindow, inOp, other);
        ioServer.input.UpdateTracking();
        return kDwSErrorSuccess;
    });
}

DwSError SetOption(DwSConnectionID inConnection, DwSWindowID inWindow, bool Window::Options::*inOption, bool inValue)
{
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.options.*inOption = inValue; });
}

/// The frame of a call that makes one window the child of another.
template<typename Function>
DwSError Adopt(DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild, Function inLink)
{
    return WithWindow(inConnection, inChild, [&](Server& ioServer, Window& ioChild) -> DwSError {
        if (inParent == inChild || ioServer.windows.Find(inParent) == nullptr)
            return kDwSErrorIllegalArgument;
        inLink(ioChild.options);
        return kDwSErrorSuccess;
    });
}

/// Stores the number of a window, or 0, in one of the list's roles.
DwSError SetRole(DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowID WindowList::*inRole)
{
    return WithServer(inConnection, [&](Server& ioServer) -> DwSError {
        if (inWindow != kDwSNullWindowID && ioServer.windows.Find(inWindow) == nullptr)
            return kDwSErrorIllegalArgument;
        ioServer.windows.*inRole = inWindow;
        ioServer.RefreshHost();
        return kDwSErrorSuccess;
    });
}

std::vector<Window*> OnScreenOf(Server& inServer, DwSConnectionID inOwner)
{
    std::vector<Window*> windows = inServer.windows.OnScreen();
    std::erase_if(windows,
        [&](const Window* inWindow) { return inOwner != kDwSNullConnectionID && inWindow->Owner() != inOwner; });
    return windows;
}

}

DwSError DwSOrderWindow(DwSConnectionID inConnection, DwSWindowID inWindow, DwSOrderOp inOp, DwSWindowID inOther)
{
    return Order(inConnection, inWindow, inOp, inOther, &WindowList::Order);
}

DwSError DwSOrderWindowWithGroup(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSOrderOp inOp, DwSWindowID inOther)
{
    return Order(inConnection, inWindow, inOp, inOther, &WindowList::OrderWithGroup);
}

DwSError DwSOrderWindowList(DwSConnectionID inConnection, const DwSWindowID* inWindows, const DwSOrderOp* inOps,
    const DwSWindowID* inOthers, SInt32 inCount)
{
    if (inCount > 0 && (inWindows == nullptr || inOps == nullptr || inOthers == nullptr))
        return kDwSErrorIllegalArgument;
    return WithServer(inConnection, [&](Server&) {
        DwSError result = kDwSErrorSuccess;
        for (SInt32 index = 0; index < inCount; ++index) {
            if (const DwSError status = DwSOrderWindow(inConnection, inWindows[index], inOps[index], inOthers[index]))
                result = status;
        }
        return result;
    });
}

DwSError DwSOrderFrontConditionally(DwSConnectionID inConnection, DwSWindowID inWindow, UInt32, UInt32)
{
    return DwSOrderWindowWithGroup(inConnection, inWindow, kDwSOrderAbove, kDwSNullWindowID);
}

DwSError DwSWindowIsOrderedIn(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean* outOrderedIn)
{
    return WithWindow(
        inConnection, inWindow, [&](Window& inFound) { return Answer(outOrderedIn, inFound.IsOrderedIn()); });
}

DwSError DwSBlockWindowOrdering(DwSConnectionID inConnection, SInt16)
{
    return WithServer(inConnection, [](Server&) {});
}

DwSError DwSSetWindowLevel(DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowLevel inLevel)
{
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetLevel(inLevel); });
}

DwSError DwSGetWindowLevel(DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowLevel* outLevel)
{
    return WithWindow(inConnection, inWindow, [&](Window& inFound) { return Answer(outLevel, inFound.Look().level); });
}

DwSError DwSSetWindowLevelsForActivation(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowLevel inActive, DwSWindowLevel inInactive)
{
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) {
        ioWindow.options.activeAndInactiveLevels = { inActive, inInactive };
    });
}

DwSError DwSAddWindowToWindowOrderingGroup(
    DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild, DwSOrderOp inSide)
{
    return Adopt(inConnection, inParent, inChild, [&](Window::Options& ioOptions) {
        ioOptions.orderingParent = inParent;
        ioOptions.orderingSide = inSide == kDwSOrderBelow ? kDwSOrderBelow : kDwSOrderAbove;
    });
}

DwSError DwSRemoveFromOrderingGroup(DwSConnectionID inConnection, DwSWindowID inChild)
{
    return WithWindow(
        inConnection, inChild, [](Window& ioChild) { ioChild.options.orderingParent = kDwSNullWindowID; });
}

DwSError DwSClearWindowOrderingGroup(DwSConnectionID inConnection, DwSWindowID inParent)
{
    return WithWindow(inConnection, inParent, [&](Server& ioServer, Window&) {
        for (auto& [id, window] : ioServer.windows.All()) {
            if (window.options.orderingParent == inParent)
                window.options.orderingParent = kDwSNullWindowID;
        }
    });
}

DwSError DwSAddWindowToWindowMovementGroup(DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild)
{
    return Adopt(
        inConnection, inParent, inChild, [&](Window::Options& ioOptions) { ioOptions.movementParent = inParent; });
}

DwSError DwSRemoveWindowFromWindowMovementGroup(DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild)
{
    return WithWindow(inConnection, inChild, [&](Window& ioChild) {
        if (ioChild.options.movementParent == inParent)
            ioChild.options.movementParent = kDwSNullWindowID;
    });
}

DwSError DwSGetOnScreenWindowCount(DwSConnectionID inConnection, DwSConnectionID inOwner, SInt32* outCount)
{
    return WithServer(
        inConnection, [&](Server& inServer) { return Answer(outCount, SInt32(OnScreenOf(inServer, inOwner).size())); });
}

DwSError DwSGetOnScreenWindowList(
    DwSConnectionID inConnection, DwSConnectionID inOwner, SInt32 inCapacity, DwSWindowID* outWindows, SInt32* outCount)
{
    return WithServer(inConnection, [&](Server& inServer) {
        SInt32 count = 0;
        for (const Window* window : OnScreenOf(inServer, inOwner)) {
            if (outWindows != nullptr && count < inCapacity)
                outWindows[count++] = window->ID();
        }
        return Answer(outCount, count);
    });
}

DwSError DwSFindWindowAndOwner(DwSConnectionID inConnection, DwSWindowID inStart, DwSOrderOp inSide,
    Boolean inSkipStart, const DwPoint* inPoint, DwPoint* outWindowPoint, DwSWindowID* outWindow,
    DwSConnectionID* outOwner)
{
    if (inPoint == nullptr)
        return kDwSErrorIllegalArgument;
    return WithServer(inConnection, [&](Server& inServer) {
        const Window* start = inSide == kDwSOrderBelow ? inServer.windows.Find(inStart) : nullptr;
        const Window* found = inServer.windows.At(*inPoint, start, inSkipStart);
        StoreIfWanted(outWindowPoint, found ? found->Look().FromScreen(*inPoint) : *inPoint);
        StoreIfWanted(outWindow, found ? found->ID() : kDwSNullWindowID);
        StoreIfWanted(outOwner, found ? found->Owner() : kDwSNullConnectionID);
    });
}

DwSError DwSSetFrontWindow(DwSConnectionID inConnection, DwSWindowID inWindow)
{
    return SetRole(inConnection, inWindow, &WindowList::front);
}

DwSError DwSSetMouseFocusWindow(DwSConnectionID inConnection, DwSWindowID inWindow)
{
    return SetRole(inConnection, inWindow, &WindowList::focus);
}

DwSError DwSCycleWindows(DwSConnectionID inConnection, DwSWindowID inFrom, Boolean inForward)
{
    return WithWindow(inConnection, inFrom, [&](Server& ioServer, Window& inFound) {
        if (const Window* next = ioServer.windows.NextInCycle(inFound, inForward))
            ioServer.input.PostCompound(kDwSEventKitDefined, kDwSKitSelectWindow, next);
    });
}

DwSError DwSSetIgnoresCycle(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inIgnores)
{
    return SetOption(inConnection, inWindow, &Window::Options::ignoresCycle, inIgnores);
}

DwSError DwSSetIgnoreAsFrontWindow(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inIgnore)
{
    return SetOption(inConnection, inWindow, &Window::Options::ignoredAsFront, inIgnore);
}

DwSError DwSSetAvoidsActivation(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inAvoids)
{
    return SetOption(inConnection, inWindow, &Window::Options::avoidsActivation, inAvoids);
}

DwSError DwSSetPreventsActivation(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inPrevents)
{
    return SetOption(inConnection, inWindow, &Window::Options::preventsActivation, inPrevents);
}

DwSError DwSSetDeferActivation(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inDefer)
{
    return SetOption(inConnection, inWindow, &Window::Options::defersActivation, inDefer);
}

DwSError DwSSetDeferOrdering(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean)
{
    return WithWindow(inConnection, inWindow, [](Window&) {});
}

DwSError DwSSetIgnoresOption(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean)
{
    return WithWindow(inConnection, inWindow, [](Window&) {});
}

DwSError DwSSetHideOnDeact(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inHide)
{
    return WithWindow(inConnection, inWindow, [&](Server& inServer, Window& ioWindow) {
        ioWindow.options.hidesInBackground = inHide;
        ioWindow.SetHidden(inHide && !inServer.process.IsFront());
    });
}

DwSError DwSGetSystemWindow(DwSConnectionID inConnection, DwSSystemWindowKind, DwSWindowID* outWindow)
{
    return WithServer(inConnection, [&](Server&) { return Answer(outWindow, kDwSNullWindowID); });
}

DwSError DwSRegisterMenuBarWindow(DwSConnectionID inConnection, DwSWindowID inWindow, UInt32)
{
    return SetRole(inConnection, inWindow, &WindowList::menuBar);
}

DwSError DwSSetMenuBarHeight(DwSConnectionID inConnection, float inHeight)
{
    return WithServer(inConnection, [&](Server& ioServer) {
        ioServer.windows.reservedMenuBarHeight = std::max(ToPixel(inHeight), 0);
        ioServer.windows.UpdateBackstop();
    });
}

DwSError DwSShowBackstopMenuBar(DwSConnectionID inConnection, Boolean inShow)
{
    return WithServer(inConnection, [&](Server& ioServer) {
        ioServer.windows.showsBackstop = inShow;
        ioServer.windows.UpdateBackstop();
    });
}

DwSError DwSSetSystemStatusBarLimits(DwSConnectionID inConnection, SInt16 inLeft, SInt16 inRight)
{
    return WithServer(inConnection, [&](Server& ioServer) { ioServer.windows.statusBarLimits = { inLeft, inRight }; });
}
