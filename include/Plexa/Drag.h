// Drag and drop.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    badDragRefErr = -1850,
    dragNotAcceptedErr = -1857,
};

typedef SInt16 DragTrackingMessage;
enum PX_TYPED(DragTrackingMessage) {
    kDragTrackingEnterHandler = 1,
    kDragTrackingEnterWindow = 2,
    kDragTrackingInWindow = 3,
    kDragTrackingLeaveWindow = 4,
    kDragTrackingLeaveHandler = 5,
};

typedef OSErr (*DragTrackingHandlerProcPtr)(
    DragTrackingMessage inMessage, WindowRef inWindow, void* inRefCon, DragRef inDrag);
typedef DragTrackingHandlerProcPtr DragTrackingHandlerUPP;
typedef OSErr (*DragReceiveHandlerProcPtr)(WindowRef inWindow, void* inRefCon, DragRef inDrag);
typedef DragReceiveHandlerProcPtr DragReceiveHandlerUPP;

/// The procedures that hear of drags over a window, and of drops on it.
PLEXA_EXPORT OSErr InstallTrackingHandler(DragTrackingHandlerUPP inHandler, WindowRef inWindow, void* inRefCon);
PLEXA_EXPORT OSErr InstallReceiveHandler(DragReceiveHandlerUPP inHandler, WindowRef inWindow, void* inRefCon);
PLEXA_EXPORT OSErr RemoveTrackingHandler(DragTrackingHandlerUPP inHandler, WindowRef inWindow);
PLEXA_EXPORT OSErr RemoveReceiveHandler(DragReceiveHandlerUPP inHandler, WindowRef inWindow);

/// The global location of the mouse, as it is and as the drag has constrained it. Either output may be null.
PLEXA_EXPORT OSErr GetDragMouse(DragRef inDrag, Point* outMouse, Point* outPinnedMouse);

typedef uintptr_t DragItemRef;
typedef OSType FlavorType;
enum PX_TYPED(FlavorType) {
    kDragFlavorTypeFile = 'hfs ',
};

typedef UInt32 FlavorFlags;
enum PX_TYPED(FlavorFlags) {
    flavorNotSaved = 1u << 2,
};

typedef UInt32 DragActions;
enum PX_TYPED(DragActions) {
    kDragActionCopy = 1u << 0,
    kDragActionAlias = 1u << 1,
    kDragActionGeneric = 1u << 2,
    kDragActionMove = 1u << 4,
    kDragActionDelete = 1u << 5,
};

/// Makes an empty drag, which the caller disposes of.
PLEXA_EXPORT OSErr NewDrag(DragRef* outDrag);
PLEXA_EXPORT OSErr DisposeDrag(DragRef inDrag);

/// Adds a copy of the data to an item, which is made if it is new.
PLEXA_EXPORT OSErr AddDragItemFlavor(
    DragRef inDrag, DragItemRef inItem, FlavorType inType, const void* inData, Size inSize, FlavorFlags inFlags);

/// What a receiver in this application, or in another, may do with the items.
PLEXA_EXPORT OSStatus SetDragAllowableActions(DragRef inDrag, DragActions inActions, Boolean inIsLocal);

/// The picture that follows the mouse.
PLEXA_EXPORT OSStatus SetDragImageWithDwImage(
    DragRef inDrag, DwImageRef inImage, const PxPoint* inOffset, OptionBits inFlags);
PLEXA_EXPORT OSStatus SetDragImageWithRGBA32(
    DragRef inDrag, const RGBA32Image* inImage, Point inOffset, OptionBits inFlags);

/// Whether the mouse moves far enough from a global point to start a drag, before the button is released.
PLEXA_EXPORT Boolean WaitMouseMoved(Point inStart);

/// Runs a drag from a press until the drop.
PLEXA_EXPORT OSErr TrackDrag(DragRef inDrag, const EventRecord* inEvent, RgnHandle inRegion);

typedef SInt16 ZoomAcceleration;
enum PX_TYPED(ZoomAcceleration) {
    kZoomNoAcceleration = 0,
    kZoomAccelerate = 1,
    kZoomDecelerate = 2,
};

/// Animates an outline from one global rectangle to another, and returns when it has arrived.
PLEXA_EXPORT OSStatus ZoomRects(
    const Rect* inStartRect, const Rect* inEndRect, SInt16 inZoomSteps, ZoomAcceleration inAcceleration);

PX_END_C
