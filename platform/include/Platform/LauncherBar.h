// The launcher bar: a shelf at the edge of the screen with a tile for the application and one for each minimised
// window. While it hides itself, as it does at first, it shows only when it has something to give back.
#pragma once

#include <Platform/DwSTypes.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

/// A minimised window's tile, named by the window's number.
typedef UInt32 CoreQuayloItemRef;

typedef UInt32 CoreQuayloMessageID;
enum PX_TYPED(CoreQuayloMessageID) {
    kCoreQuayloMessageSelectItem = 1,
    kCoreQuayloMessageStarted = 2,
    kCoreQuayloMessageStopped = 3,
    kCoreQuayloMessageItemMinimized = 7,
    kCoreQuayloMessageItemRestored = 8,
    kCoreQuayloMessageRectChanged = 10,
    kCoreQuayloMessageGetApplicationMenu = 11, ///< The data is a KyArrayRef* for an array that the launcher releases.
    kCoreQuayloMessageDoMenuCommand = 12,      ///< The data is a CoreQuayloDoMenuCommandMessage.
    kCoreQuayloMessageGetItemMenu = 13,        ///< The data is as for the application's menu.
    kCoreQuayloMessageCloseItem = 14,
};

typedef struct CoreQuayloDoMenuCommandMessage {
    UInt32 command;
    OSType tag;
    UInt32 modifiers;
    UInt32 window;
} CoreQuayloDoMenuCommandMessage;

typedef UInt32 CoreQuayloRectChangedReason;
enum PX_TYPED(CoreQuayloRectChangedReason) {
    kCoreQuayloRectChangedUser = 1,
    kCoreQuayloRectChangedOrientation = 2,
    kCoreQuayloRectChangedAutohide = 3,
    kCoreQuayloRectChangedDisplay = 4,
    kCoreQuayloRectChangedItems = 5,
    kCoreQuayloRectChangedUnknown = 6,
};

typedef UInt32 CoreQuayloOrientation;
enum PX_TYPED(CoreQuayloOrientation) {
    kCoreQuayloOrientationBottom = 2,
    kCoreQuayloOrientationLeft = 3,
    kCoreQuayloOrientationRight = 4
};

typedef UInt32 CoreQuayloPinning;
enum PX_TYPED(CoreQuayloPinning) {
    kCoreQuayloPinningStart = 1,
    kCoreQuayloPinningMiddle = 2,
    kCoreQuayloPinningEnd = 3,
    kCoreQuayloPinningUnchanged = 4
};

/// The width and height of a tile's window.
enum PX_TYPED(SInt32) {
    kCoreQuayloTileSize = 128
};
enum PX_TYPED(UInt32) {
    kCoreQuayloCompositeCopy = 1,
    kCoreQuayloCompositeOver = 2
};

/// The keys of an entry for CoreQuayloMinimizeItemsWithTitle.
#define kCoreQuayloItemKey KYSTR("item")
#define kCoreQuayloTitleKey KYSTR("title")

typedef OSStatus (*CoreQuayloClientCallback)(
    CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem, void* inData, void* inUserData);

/// Messages arrive from the run loop, in its common modes; paramErr unless it is the main one.
PLEXA_EXPORT OSStatus CoreQuayloRegisterClientWithRunLoop(
    CoreQuayloClientCallback inCallback, void* inUserData, KyRunLoopRef inRunLoop);
/// Calls the client at once, as the launcher does for a tile's menu; procNotFound when there is none.
PLEXA_EXPORT OSStatus CoreQuayloSendClientMessage(
    CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem, void* inData);
PLEXA_EXPORT Boolean CoreQuayloIsQuayloRunning(void);
/// The space that the bar keeps for itself: a strip 4 pixels thick while it hides itself.
PLEXA_EXPORT OSStatus CoreQuayloGetRectAndReason(DwRect* outRect, CoreQuayloRectChangedReason* outReason);

/// Orders the window out and gives it a tile. The calls on items answer paramErr for an unknown one.
PLEXA_EXPORT OSStatus CoreQuayloMinimizeItemWithTitle(CoreQuayloItemRef inItem, KyStringRef inTitle);
/// The same for an array of dictionaries; all of them or none.
PLEXA_EXPORT OSStatus CoreQuayloMinimizeItemsWithTitle(KyArrayRef inItems);
/// Removes the tile and orders the window in; kCoreQuayloMessageItemRestored follows.
PLEXA_EXPORT OSStatus CoreQuayloRestoreItemWithOrder(CoreQuayloItemRef inItem, DwSOrderOp inOp, DwSWindowID inOther);
/// Removes the tile and leaves the window out.
PLEXA_EXPORT OSStatus CoreQuayloRemoveItem(CoreQuayloItemRef inItem, UInt32 inFlags);
PLEXA_EXPORT OSStatus CoreQuayloSetItemTitle(CoreQuayloItemRef inItem, KyStringRef inTitle);
/// Where a tile is on the screen; item 0 is the application's.
PLEXA_EXPORT OSStatus CoreQuayloGetItemRect(CoreQuayloItemRef inItem, DwRect* outRect);
/// Makes the tile's picture again from its window.
PLEXA_EXPORT OSStatus CoreQuayloUpdateWindow(CoreQuayloItemRef inItem);
/// The window that holds the tile's picture, to draw into and flush. It goes with the tile.
PLEXA_EXPORT OSStatus CoreQuayloGetItemQuayloWindow(CoreQuayloItemRef inItem, DwSWindowID* outWindow);
PLEXA_EXPORT OSStatus CoreQuayloReleaseItemQuayloWindow(CoreQuayloItemRef inItem);

/// The window that holds the picture of the application's tile, to draw into and flush.
PLEXA_EXPORT OSStatus CoreQuayloGetProcessWindow(DwSWindowID* outWindow);
/// The window that shows the trash. This launcher has no trash: fnfErr, and the window is 0.
PLEXA_EXPORT OSStatus CoreQuayloGetTrashWindow(DwSWindowID* outWindow);
/// Copies a window's contents to the application's tile, or composites them over it.
PLEXA_EXPORT OSStatus CoreQuayloSetProcessImage(DwSWindowID inImage);
PLEXA_EXPORT OSStatus CoreQuayloCompositeProcessImage(DwSWindowID inImage, UInt32 inOperation, UInt32 inFlags);
PLEXA_EXPORT OSStatus CoreQuayloRestoreProcessImage(void);

/// Turns the window-overview keys off for the process while unconfirmed input is open, and on again. The desktop
/// here has no such keys; the process only keeps whether they would be off.
PLEXA_EXPORT void CoreQuayloDisableVistraKeysIfNecessary(Boolean inDisable);
/// Whether the process last turned the window-overview keys off.
PLEXA_EXPORT Boolean CoreQuayloAreVistraKeysDisabled(void);

PLEXA_EXPORT Boolean CoreQuayloGetAutoHideEnabled(void);
PLEXA_EXPORT void CoreQuayloSetAutoHideEnabled(Boolean inEnabled);
/// With magnification the tile under the pointer is drawn larger.
PLEXA_EXPORT Boolean CoreQuayloIsMagnificationEnabled(void);
PLEXA_EXPORT void CoreQuayloSetMagnificationEnabled(Boolean inEnabled);
PLEXA_EXPORT void CoreQuayloGetOrientationAndPinning(
    CoreQuayloOrientation* outOrientation, CoreQuayloPinning* outPinning);
PLEXA_EXPORT void CoreQuayloSetOrientationAndPinning(CoreQuayloOrientation inOrientation, CoreQuayloPinning inPinning);
/// Brings back a window that was swept off the desktop. The bar sweeps none away, so this only checks the window.
PLEXA_EXPORT OSStatus CoreQuayloRevealWindowForShowDesktop(DwSWindowID inWindow);

PX_END_C
