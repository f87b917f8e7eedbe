// The front-to-back order of the window server's windows: levels, groups, the front window, lookup and the menu bar.
#pragma once

#include <Platform/DwSTypes.h>

PX_BEGIN_C

/// Orders a window out, or above or below another. Level beats order; with no other window,
/// "above" is the front of the window's own level and "below" its back.
PLEXA_EXPORT DwSError DwSOrderWindow(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSOrderOp inOp, DwSWindowID inOther);
/// The same, and the children of the window's ordering group keep their places next to it.
PLEXA_EXPORT DwSError DwSOrderWindowWithGroup(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSOrderOp inOp, DwSWindowID inOther);
/// Orders several windows, one after the other, in a single update of the screen.
PLEXA_EXPORT DwSError DwSOrderWindowList(DwSConnectionID inConnection, const DwSWindowID* inWindows,
    const DwSOrderOp* inOps, const DwSWindowID* inOthers, SInt32 inCount);
/// Brings a window and its ordering group to the front of its level.
PLEXA_EXPORT DwSError DwSOrderFrontConditionally(
    DwSConnectionID inConnection, DwSWindowID inWindow, UInt32 inTimeHigh, UInt32 inTimeLow);
PLEXA_EXPORT DwSError DwSWindowIsOrderedIn(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean* outOrderedIn);
/// Asks that a click leave the order alone. This server never reorders for a click, so the request always holds.
PLEXA_EXPORT DwSError DwSBlockWindowOrdering(DwSConnectionID inConnection, SInt16 inEventNumber);

/// A window that is ordered in goes to the front of its new level.
PLEXA_EXPORT DwSError DwSSetWindowLevel(DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowLevel inLevel);
PLEXA_EXPORT DwSError DwSGetWindowLevel(DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowLevel* outLevel);
/// The levels that the server gives the window when its process comes to the front and when it leaves.
PLEXA_EXPORT DwSError DwSSetWindowLevelsForActivation(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSWindowLevel inActive, DwSWindowLevel inInactive);

/// The child stays directly above or below the parent when that is ordered with its group.
PLEXA_EXPORT DwSError DwSAddWindowToWindowOrderingGroup(
    DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild, DwSOrderOp inSide);
PLEXA_EXPORT DwSError DwSRemoveFromOrderingGroup(DwSConnectionID inConnection, DwSWindowID inChild);
PLEXA_EXPORT DwSError DwSClearWindowOrderingGroup(DwSConnectionID inConnection, DwSWindowID inParent);
/// The child moves whenever the parent is moved with its group or dragged by the server.
PLEXA_EXPORT DwSError DwSAddWindowToWindowMovementGroup(
    DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild);
PLEXA_EXPORT DwSError DwSRemoveWindowFromWindowMovementGroup(
    DwSConnectionID inConnection, DwSWindowID inParent, DwSWindowID inChild);

/// The windows of `inOwner` (0 for all) that are ordered in, front first.
PLEXA_EXPORT DwSError DwSGetOnScreenWindowCount(
    DwSConnectionID inConnection, DwSConnectionID inOwner, SInt32* outCount);
PLEXA_EXPORT DwSError DwSGetOnScreenWindowList(DwSConnectionID inConnection, DwSConnectionID inOwner, SInt32 inCapacity,
    DwSWindowID* outWindows, SInt32* outCount);
/// Finds the frontmost window that would take a click at a screen point, and the point in its coordinates; window 0
/// when there is none. With `inStart` and kDwSOrderBelow the search begins at that window, or behind it with
/// `inSkipStart`. Each output may be null.
PLEXA_EXPORT DwSError DwSFindWindowAndOwner(DwSConnectionID inConnection, DwSWindowID inStart, DwSOrderOp inSide,
    Boolean inSkipStart, const DwPoint* inPoint, DwPoint* outWindowPoint, DwSWindowID* outWindow,
    DwSConnectionID* outOwner);

/// The window that stands for the process; 0 for none. Its title becomes that of the host's window.
PLEXA_EXPORT DwSError DwSSetFrontWindow(DwSConnectionID inConnection, DwSWindowID inWindow);
PLEXA_EXPORT DwSError DwSGetFrontWindow(DwSConnectionID inConnection, DwSWindowID* outWindow);
/// The window that mouse-moved and key records are addressed to.
PLEXA_EXPORT DwSError DwSSetMouseFocusWindow(DwSConnectionID inConnection, DwSWindowID inWindow);
/// Asks the process, with a kDwSKitSelectWindow record, to select the next or the previous document window.
PLEXA_EXPORT DwSError DwSCycleWindows(DwSConnectionID inConnection, DwSWindowID inFrom, Boolean inForward);

PLEXA_EXPORT DwSError DwSSetIgnoresCycle(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inIgnores);
PLEXA_EXPORT DwSError DwSSetIgnoreAsFrontWindow(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inIgnore);
/// A click in a window with either of these does not bring its process to the front.
PLEXA_EXPORT DwSError DwSSetAvoidsActivation(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inAvoids);
PLEXA_EXPORT DwSError DwSSetPreventsActivation(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inPrevents);
/// After a click in such a window the process brings itself to the front.
PLEXA_EXPORT DwSError DwSSetDeferActivation(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inDefer);
/// These two ask a click not to reorder the window or hide other processes, which no click does on this server.
PLEXA_EXPORT DwSError DwSSetDeferOrdering(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inDefer);
PLEXA_EXPORT DwSError DwSSetIgnoresOption(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inIgnores);
/// The window is not shown while its process is in the background.
PLEXA_EXPORT DwSError DwSSetHideOnDeact(DwSConnectionID inConnection, DwSWindowID inWindow, Boolean inHide);

typedef UInt32 DwSSystemWindowKind;
enum PX_TYPED(DwSSystemWindowKind) {
    kDwSMenuBarSystemWindow = 4
};

/// The server keeps no windows to share: the window is 0, and the caller makes one of its own.
PLEXA_EXPORT DwSError DwSGetSystemWindow(
    DwSConnectionID inConnection, DwSSystemWindowKind inKind, DwSWindowID* outWindow);
/// Ordering this window in and out sends the menu-bar notifications.
PLEXA_EXPORT DwSError DwSRegisterMenuBarWindow(DwSConnectionID inConnection, DwSWindowID inWindow, UInt32 inFlags);
/// The strip at the top of the screen that a dragged window is kept out of; 0 takes the registered menu bar's height.
PLEXA_EXPORT DwSError DwSSetMenuBarHeight(DwSConnectionID inConnection, float inHeight);
/// Shows or hides the plain bar that the server draws behind the registered menu bar.
PLEXA_EXPORT DwSError DwSShowBackstopMenuBar(DwSConnectionID inConnection, Boolean inShow);
/// The stretch of the menu bar that the menus leave free for status items.
PLEXA_EXPORT DwSError DwSSetSystemStatusBarLimits(DwSConnectionID inConnection, SInt16 inLeft, SInt16 inRight);

PX_END_C
