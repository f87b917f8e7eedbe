// The drag service: it runs each drag from the press to the drop, shows its outline and image above every window,
// finds the window under the pointer and calls the handlers of that window's process.
#pragma once

#include <Platform/DwSTypes.h>
#include <Platform/DwTypes.h>
#include <Platform/KyBase.h>
#include <Platform/OvDescriptors.h>
#include <Platform/Pasteboard.h>

PX_BEGIN_C

/// A drag of the service. The toolbox hands it to its callers unchanged as their drag reference.
typedef struct OpaqueDragRef* VantorRef;
typedef struct OpaqueVantorHandlerRef* VantorHandlerRef;

enum PX_TYPED(OSStatus) {
    kVantorBadDragErr = -1850, ///< The reference names no drag of the service.
    kVantorNoSuchHandlerErr = -1856,
    kVantorNotAcceptedErr = -1857 ///< Nobody took the drop.
};

/// The tracking messages, in the order in which a drag sends them to a handler.
typedef SInt16 VantorTrackingMessage;
enum PX_TYPED(VantorTrackingMessage) {
    kVantorTrackingBegin = 0,
    kVantorTrackingEnterHandler = 1,
    kVantorTrackingEnterWindow = 2,
    kVantorTrackingInWindow = 3,
    kVantorTrackingLeaveWindow = 4,
    kVantorTrackingLeaveHandler = 5,
    kVantorTrackingEnd = 6
};

/// Modifier bits of the service.
enum PX_TYPED(UInt32) {
    kVantorCapsLockKey = 1u << 16,
    kVantorShiftKey = 1u << 17,
    kVantorControlKey = 1u << 18,
    kVantorOptionKey = 1u << 19,
    kVantorCommandKey = 1u << 20,
    kVantorButtonDown = 1u << 31
};

/// Options of VantorStartDragging.
enum PX_TYPED(UInt32) {
    kVantorShowRegionAndImage = 1, ///< The outline is shown beside the image.
    kVantorNoInputProc = 4
};

/// Options of VantorSetImageOptions.
enum PX_TYPED(UInt32) {
    kVantorImageWithRegion = 1,
    kVantorImageWithShadow = 8
};

/// Attributes of a running drag.
enum PX_TYPED(UInt32) {
    kVantorHasLeftSenderWindow = 1,
    kVantorInsideSenderApplication = 2,
    kVantorInsideSenderWindow = 4
};

/// The window is 0 for a handler of every window.
typedef OSErr (*VantorTrackingHandlerProcPtr)(
    VantorTrackingMessage inMessage, DwSWindowID inWindow, void* inRefCon, VantorRef inDrag);
typedef OSErr (*VantorReceiveHandlerProcPtr)(DwSWindowID inWindow, void* inRefCon, VantorRef inDrag);
/// Called once on each pass of a running drag; it may wait for input.
typedef void (*VantorEventProcPtr)(VantorRef inDrag, void* inRefCon);
/// May change the mouse and the modifiers that the drag sees; an error leaves them.
typedef OSErr (*VantorInputProcPtr)(DwPoint* ioMouse, UInt32* ioModifiers, void* inRefCon, VantorRef inDrag);
typedef void (*VantorTrashDrawProcPtr)(VantorRef inDrag, void* inRefCon);

/// A process registers once, before its first drag, and names the procedure that its drags call on each pass.
PLEXA_EXPORT OSStatus VantorRegisterClientWithOptions(
    DwSConnectionID inConnection, KyRunLoopRef inRunLoop, UInt32 inOptions);
PLEXA_EXPORT OSStatus VantorSetEventProc(VantorEventProcPtr inProc, void* inRefCon);

/// A new drag, with a pasteboard of its own or the one given, which it retains. The caller disposes of the drag.
PLEXA_EXPORT OSStatus VantorCreate(VantorRef* outDrag);
PLEXA_EXPORT OSStatus VantorCreateWithPasteboardRef(PasteboardRef inPasteboard, VantorRef* outDrag);
PLEXA_EXPORT OSStatus VantorDispose(VantorRef inDrag);
/// Borrowed.
PLEXA_EXPORT OSStatus VantorGetPasteboardRef(VantorRef inDrag, PasteboardRef* outPasteboard);

/// The outline that follows the mouse: the region's top left lies at the mouse plus the offset. Null for none.
PLEXA_EXPORT OSStatus VantorSetDragRegion(VantorRef inDrag, DwSRegionObj inRegion, float inOffsetX, float inOffsetY);
/// The image, retained, whose top left lies at the mouse plus the offset; the mask may be null.
PLEXA_EXPORT OSStatus VantorSetDwImage(
    VantorRef inDrag, DwPoint inOffset, DwImageRef inImage, DwSRegionObj inMask, float inAlpha);
PLEXA_EXPORT OSStatus VantorSetImageOptions(VantorRef inDrag, UInt32 inOptions);

/// Runs the drag until the button is released or the drag is cancelled. noErr when a receive handler took the drop,
/// kVantorNotAcceptedErr when none did, userCanceledErr on cancel.
PLEXA_EXPORT OSStatus VantorStartDragging(VantorRef inDrag, float inX, float inY, UInt32 inModifiers, UInt32 inOptions);
PLEXA_EXPORT OSStatus VantorCancelDrag(VantorRef inDrag);
/// The window that shows the running drag's outline and image; 0 when no drag runs.
PLEXA_EXPORT DwSWindowID VantorGetImageWindow(void);

PLEXA_EXPORT OSStatus VantorGetAttributes(VantorRef inDrag, UInt32* outAttributes);
PLEXA_EXPORT OSStatus VantorChangeBehaviors(VantorRef inDrag, UInt32 inSet, UInt32 inClear);
/// Local actions are those for destinations in the sender's application; the reading gives those that apply where
/// the drag is.
PLEXA_EXPORT OSStatus VantorSetAllowableActions(VantorRef inDrag, UInt32 inActions, Boolean inIsLocal);
PLEXA_EXPORT OSStatus VantorGetAllowableActions(VantorRef inDrag, UInt32* outActions);
PLEXA_EXPORT OSStatus VantorSetDropActions(VantorRef inDrag, UInt32 inActions);
PLEXA_EXPORT OSStatus VantorGetDropActions(VantorRef inDrag, UInt32* outActions);

/// Each output may be null. Points are in the screen's pixels.
PLEXA_EXPORT OSStatus VantorGetModifiers(
    VantorRef inDrag, UInt32* outModifiers, UInt32* outMouseDownModifiers, UInt32* outMouseUpModifiers);
PLEXA_EXPORT OSStatus VantorGetMouseLocation(VantorRef inDrag, DwPoint* outMouse, DwPoint* outPinnedMouse);
PLEXA_EXPORT OSStatus VantorSetMouseLocation(VantorRef inDrag, DwPoint inPinnedMouse);
PLEXA_EXPORT OSStatus VantorGetOrigin(VantorRef inDrag, DwPoint* outOrigin);

/// Global bounds of an item; an item without any has an empty rectangle.
PLEXA_EXPORT OSStatus VantorSetItemBounds(VantorRef inDrag, PasteboardItemID inItem, DwRect inBounds);
PLEXA_EXPORT OSStatus VantorGetItemBounds(VantorRef inDrag, PasteboardItemID inItem, DwRect* outBounds);

/// The drop location is copied in and out; the caller disposes of what it gets.
PLEXA_EXPORT OSStatus VantorSetDropLocation(VantorRef inDrag, const OvDesc* inLocation);
PLEXA_EXPORT OSStatus VantorGetDropLocation(VantorRef inDrag, OvDesc* outLocation);
PLEXA_EXPORT OSStatus VantorSetStandardDropLocation(VantorRef inDrag, UInt32 inLocation);
PLEXA_EXPORT OSStatus VantorGetStandardDropLocation(VantorRef inDrag, UInt32* outLocation);

/// The desktop here shows no trash, so the label is not kept; the call fails only for a drag that is not open.
PLEXA_EXPORT OSStatus VantorSetTrashLabel(VantorRef inDrag, KyStringRef inLabel, UInt32 inOptions);
PLEXA_EXPORT OSStatus VantorSetTrashDrawProc(VantorRef inDrag, VantorTrashDrawProcPtr inProc, void* inRefCon);
/// Null removes it.
PLEXA_EXPORT OSStatus VantorSetInputProc(VantorRef inDrag, VantorInputProcPtr inProc, void* inRefCon);

/// Handlers of one window-server window, or of all windows for 0. Handlers are called in the order installed.
PLEXA_EXPORT OSStatus VantorInstallTrackingHandler(
    VantorTrackingHandlerProcPtr inProc, DwSWindowID inWindow, void* inRefCon, VantorHandlerRef* outHandler);
PLEXA_EXPORT OSStatus VantorRemoveTrackingHandler(DwSWindowID inWindow, VantorHandlerRef inHandler);
PLEXA_EXPORT OSStatus VantorInstallReceiveHandler(
    VantorReceiveHandlerProcPtr inProc, DwSWindowID inWindow, void* inRefCon, VantorHandlerRef* outHandler);
PLEXA_EXPORT OSStatus VantorRemoveReceiveHandler(DwSWindowID inWindow, VantorHandlerRef inHandler);

PX_END_C
