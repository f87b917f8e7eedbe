// The calls on the order of windows, their groups and options, and the menu bar.

#include "Support/CallGuard.h"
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
try {
    return Order(inConnection, inWindow, inOp, inOther, &WindowList::Order);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSOrderWindowWithGroup(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSOrderOp inOp, DwSWindowID inOther)
try {
    return Order(inConnection, inWindow, inOp, inOther, &WindowList::OrderWithGroup);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSOrderWindowList(DwSConnectionID inConnection, const DwSWindowID* inWindows, const DwSOrderOp* inOps,
    const DwSWindowID* inOthers, SInt32 inCount)
try {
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
PX_CATCH(kDwSErrorFailure)

DwSError DwSOrderFrontConditionally(DwSConnectionID inConnection, DwSWindowID inWindow, UInt32, UInt32)
try {
    return DwSOrderWindowWithGroup(inConnection, inWindow, kDwSOrderAbove, kDwSNullWindowID);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSWindowIsOrderedIn(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean* outOrderedIn)
try {
    return WithWindow(
        inConnection, inWindow, [&](Window& inFound) { return Answer(outOrderedIn, inFound.IsOrderedIn()); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSBlockWindowOrdering(DwSConnectionID inConnection, SInt16)
try {
    return WithServer(inConnection, [](Server&) {});
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowLevel(DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowLevel inLevel)
try {
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) { ioWindow.SetLevel(inLevel); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetWindowLevel(DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowLevel* outLevel)
try {
    return WithWindow(inConnection, inWindow, [&](Window& inFound) { return Answer(outLevel, inFound.Look().level); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetWindowLevelsForActivation(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowLevel inActive, DwSWindowLevel inInactive)
try {
    return WithWindow(inConnection, inWindow, [&](Window& ioWindow) {
        ioWindow.options.activeAndInactiveLevels = { inActive, inInactive };
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSAddWindowToWindowOrderingGroup(
    DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild, DwSOrderOp inSide)
try {
    return Adopt(inConnection, inParent, inChild, [&](Window::Options& ioOptions) {
        ioOptions.orderingParent = inParent;
        ioOptions.orderingSide = inSide == kDwSOrderBelow ? kDwSOrderBelow : kDwSOrderAbove;
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSRemoveFromOrderingGroup(DwSConnectionID inConnection, DwSWindowID inChild)
try {
    return WithWindow(
        inConnection, inChild, [](Window& ioChild) { ioChild.options.orderingParent = kDwSNullWindowID; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSClearWindowOrderingGroup(DwSConnectionID inConnection, DwSWindowID inParent)
try {
    return WithWindow(inConnection, inParent, [&](Server& ioServer, Window&) {
        for (auto& [id, window] : ioServer.windows.All()) {
            if (window.options.orderingParent == inParent)
                window.options.orderingParent = kDwSNullWindowID;
        }
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSAddWindowToWindowMovementGroup(DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild)
try {
    return Adopt(
        inConnection, inParent, inChild, [&](Window::Options& ioOptions) { ioOptions.movementParent = inParent; });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSRemoveWindowFromWindowMovementGroup(DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild)
try {
    return WithWindow(inConnection, inChild, [&](Window& ioChild) {
        if (ioChild.options.movementParent == inParent)
            ioChild.options.movementParent = kDwSNullWindowID;
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetOnScreenWindowCount(DwSConnectionID inConnection, DwSConnectionID inOwner, SInt32* outCount)
try {
    return WithServer(
        inConnection, [&](Server& inServer) { return Answer(outCount, SInt32(OnScreenOf(inServer, inOwner).size())); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetOnScreenWindowList(
    DwSConnectionID inConnection, DwSConnectionID inOwner, SInt32 inCapacity, DwSWindowID* outWindows, SInt32* outCount)
try {
    return WithServer(inConnection, [&](Server& inServer) {
        SInt32 count = 0;
        for (const Window* window : OnScreenOf(inServer, inOwner)) {
            if (outWindows != nullptr && count < inCapacity)
                outWindows[count++] = window->ID();
        }
        return Answer(outCount, count);
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSFindWindowAndOwner(DwSConnectionID inConnection, DwSWindowID inStart, DwSOrderOp inSide,
    Boolean inSkipStart, const DwPoint* inPoint, DwPoint* outWindowPoint, DwSWindowID* outWindow,
    DwSConnectionID* outOwner)
try {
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
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetFrontWindow(DwSConnectionID inConnection, DwSWindowID inWindow)
try {
    return SetRole(inConnection, inWindow, &WindowList::front);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetFrontWindow(DwSConnectionID inConnection, DwSWindowID* outWindow)
try {
    return WithServer(inConnection, [&](Server& inServer) { return Answer(outWindow, inServer.windows.front); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetMouseFocusWindow(DwSConnectionID inConnection, DwSWindowID inWindow)
try {
    return SetRole(inConnection, inWindow, &WindowList::focus);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSCycleWindows(DwSConnectionID inConnection, DwSWindowID inFrom, Boolean inForward)
try {
    return WithWindow(inConnection, inFrom, [&](Server& ioServer, Window& inFound) {
        if (const Window* next = ioServer.windows.NextInCycle(inFound, inForward))
            ioServer.input.PostCompound(kDwSEventKitDefined, kDwSKitSelectWindow, next);
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetIgnoresCycle(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inIgnores)
try {
    return SetOption(inConnection, inWindow, &Window::Options::ignoresCycle, inIgnores);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetIgnoreAsFrontWindow(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inIgnore)
try {
    return SetOption(inConnection, inWindow, &Window::Options::ignoredAsFront, inIgnore);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetAvoidsActivation(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inAvoids)
try {
    return SetOption(inConnection, inWindow, &Window::Options::avoidsActivation, inAvoids);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetPreventsActivation(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inPrevents)
try {
    return SetOption(inConnection, inWindow, &Window::Options::preventsActivation, inPrevents);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetDeferActivation(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inDefer)
try {
    return SetOption(inConnection, inWindow, &Window::Options::defersActivation, inDefer);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetDeferOrdering(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean)
try {
    return WithWindow(inConnection, inWindow, [](Window&) {});
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetIgnoresOption(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean)
try {
    return WithWindow(inConnection, inWindow, [](Window&) {});
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetHideOnDeact(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inHide)
try {
    return WithWindow(inConnection, inWindow, [&](Server& inServer, Window& ioWindow) {
        ioWindow.options.hidesInBackground = inHide;
        ioWindow.SetHidden(inHide && !inServer.process.IsFront());
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetSystemWindow(DwSConnectionID inConnection, DwSSystemWindowKind, DwSWindowID* outWindow)
try {
    return WithServer(inConnection, [&](Server&) { return Answer(outWindow, kDwSNullWindowID); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSRegisterMenuBarWindow(DwSConnectionID inConnection, DwSWindowID inWindow, UInt32)
try {
    return SetRole(inConnection, inWindow, &WindowList::menuBar);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetMenuBarHeight(DwSConnectionID inConnection, float inHeight)
try {
    return WithServer(inConnection, [&](Server& ioServer) {
        ioServer.windows.reservedMenuBarHeight = std::max(ToPixel(inHeight), 0);
        ioServer.windows.UpdateBackstop();
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSShowBackstopMenuBar(DwSConnectionID inConnection, Boolean inShow)
try {
    return WithServer(inConnection, [&](Server& ioServer) {
        ioServer.windows.showsBackstop = inShow;
        ioServer.windows.UpdateBackstop();
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetSystemStatusBarLimits(DwSConnectionID inConnection, SInt16 inLeft, SInt16 inRight)
try {
    return WithServer(inConnection, [&](Server& ioServer) { ioServer.windows.statusBarLimits = { inLeft, inRight }; });
}
PX_CATCH(kDwSErrorFailure)
