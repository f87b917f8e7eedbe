// Drag and drop.
#pragma once

#include <Platform/OvDescriptors.h>
#include <Platform/Pasteboard.h>
#include <Platform/SketchaTypes.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    badDragRefErr = -1850, ///< Not a drag that this application made or is being dragged over.
    badDragItemErr = -1851,
    badDragFlavorErr = -1852,
    duplicateFlavorErr = -1853,
    cantGetFlavorErr = -1854, ///< A promise that no send procedure keeps.
    duplicateHandlerErr = -1855,
    handlerNotFoundErr = -1856,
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

/// The procedures that hear of drags over a window, and of drops on it; a null window stands for every window. A
/// procedure is installed once per window, whatever its reference constant (duplicateHandlerErr).
PLEXA_EXPORT OSErr InstallTrackingHandler(DragTrackingHandlerUPP inHandler, WindowRef inWindow, void* inRefCon);
PLEXA_EXPORT OSErr InstallReceiveHandler(DragReceiveHandlerUPP inHandler, WindowRef inWindow, void* inRefCon);
/// handlerNotFoundErr for one that is not installed.
PLEXA_EXPORT OSErr RemoveTrackingHandler(DragTrackingHandlerUPP inHandler, WindowRef inWindow);
PLEXA_EXPORT OSErr RemoveReceiveHandler(DragReceiveHandlerUPP inHandler, WindowRef inWindow);

/// The global location of the mouse, as it is and as the drag has constrained it. Either output may be null.
PLEXA_EXPORT OSErr GetDragMouse(DragRef inDrag, Point* outMouse, Point* outPinnedMouse);

/// The pasteboard's item identifier, which the sender chooses.
typedef uintptr_t DragItemRef;
typedef OSType FlavorType;
enum PX_TYPED(FlavorType) {
    kDragFlavorTypeFile = 'hfs ',
    kDragFlavorTypeDelete = 'fdtt', ///< Restricts the drag to the delete action.
};

typedef UInt32 FlavorFlags;
enum PX_TYPED(FlavorFlags) {
    flavorSenderOnly = 1u << 0,
    flavorSenderTranslated = 1u << 1,
    flavorNotSaved = 1u << 2,
    flavorSystemTranslated = 1u << 8,
    flavorDataPromised = 1u << 9,
    kDragUserFlagsMask = 0xFF, ///< All that a sender may set.
};

typedef UInt32 DragAttributes;
enum PX_TYPED(DragAttributes) {
    kDragHasLeftSenderWindow = 1u << 0,
    kDragInsideSenderApplication = 1u << 1,
    kDragInsideSenderWindow = 1u << 2,
};

typedef UInt32 DragBehaviors;
enum PX_TYPED(DragBehaviors) {
    kDragBehaviorNone = 0,
    kDragBehaviorZoomBackAnimation = 1u << 0,
};

typedef UInt32 DragImageFlags;
enum PX_TYPED(DragImageFlags) {
    kDragStandardTranslucency = 0,
    kDragDarkTranslucency = 1,
    kDragDarkerTranslucency = 2,
    kDragOpaqueTranslucency = 3,
    kDragRegionAndImage = 1u << 4,
};

typedef OSType StandardDropLocation;
enum PX_TYPED(StandardDropLocation) {
    kDragStandardDropLocationTrash = 'trsh',
    kDragStandardDropLocationUnknown = 'unkn',
};

/// Supplies a promised flavour by calling SetDragItemFlavorData.
typedef OSErr (*DragSendDataProcPtr)(FlavorType inType, void* inRefCon, DragItemRef inItem, DragRef inDrag);
typedef DragSendDataProcPtr DragSendDataUPP;
/// May change the mouse and the modifiers that the drag sees; an error leaves them.
typedef OSErr (*DragInputProcPtr)(Point* ioMouse, SInt16* ioModifiers, void* inRefCon, DragRef inDrag);
typedef DragInputProcPtr DragInputUPP;
PLEXA_EXPORT DragInputUPP NewDragInputUPP(DragInputProcPtr inProc);
PLEXA_EXPORT OSErr InvokeDragInputUPP(
    Point* ioMouse, SInt16* ioModifiers, void* inRefCon, DragRef inDrag, DragInputUPP inUPP);
PLEXA_EXPORT void DisposeDragInputUPP(DragInputUPP inUPP);
typedef OSErr (*DragDrawingProcPtr)(SInt16 inMessage, RgnHandle inShowRegion, Point inShowOrigin,
    RgnHandle inHideRegion, Point inHideOrigin, void* inRefCon, DragRef inDrag);
typedef DragDrawingProcPtr DragDrawingUPP;
PLEXA_EXPORT DragDrawingUPP NewDragDrawingUPP(DragDrawingProcPtr inProc);
PLEXA_EXPORT OSErr InvokeDragDrawingUPP(SInt16 inMessage, RgnHandle inShowRegion, Point inShowOrigin,
    RgnHandle inHideRegion, Point inHideOrigin, void* inRefCon, DragRef inDrag, DragDrawingUPP inUPP);
PLEXA_EXPORT void DisposeDragDrawingUPP(DragDrawingUPP inUPP);

typedef UInt32 DragActions;
enum PX_TYPED(DragActions) {
    kDragActionNothing = 0,
    kDragActionCopy = 1u << 0,
    kDragActionAlias = 1u << 1,
    kDragActionGeneric = 1u << 2,
    kDragActionMove = 1u << 4,
    kDragActionDelete = 1u << 5,
};

PLEXA_EXPORT DragTrackingHandlerUPP NewDragTrackingHandlerUPP(DragTrackingHandlerProcPtr inProc);
PLEXA_EXPORT OSErr InvokeDragTrackingHandlerUPP(
    DragTrackingMessage inMessage, WindowRef inWindow, void* inRefCon, DragRef inDrag, DragTrackingHandlerUPP inUPP);
PLEXA_EXPORT void DisposeDragTrackingHandlerUPP(DragTrackingHandlerUPP inUPP);
PLEXA_EXPORT DragReceiveHandlerUPP NewDragReceiveHandlerUPP(DragReceiveHandlerProcPtr inProc);
PLEXA_EXPORT OSErr InvokeDragReceiveHandlerUPP(
    WindowRef inWindow, void* inRefCon, DragRef inDrag, DragReceiveHandlerUPP inUPP);
PLEXA_EXPORT void DisposeDragReceiveHandlerUPP(DragReceiveHandlerUPP inUPP);
PLEXA_EXPORT DragSendDataUPP NewDragSendDataUPP(DragSendDataProcPtr inProc);
PLEXA_EXPORT OSErr InvokeDragSendDataUPP(
    FlavorType inType, void* inRefCon, DragItemRef inItem, DragRef inDrag, DragSendDataUPP inUPP);
PLEXA_EXPORT void DisposeDragSendDataUPP(DragSendDataUPP inUPP);

/// Makes an empty drag on a pasteboard of its own, which the caller disposes of. paramErr for a null output.
PLEXA_EXPORT OSErr NewDrag(DragRef* outDrag);
/// The same on the caller's pasteboard, which the drag retains.
PLEXA_EXPORT OSStatus NewDragWithPasteboard(PasteboardRef inPasteboard, DragRef* outDrag);
/// Borrowed. Works for any drag, also one that this application did not make.
PLEXA_EXPORT OSStatus GetDragPasteboard(DragRef inDrag, PasteboardRef* outPasteboard);
/// Later reads of its promised flavours fail.
PLEXA_EXPORT OSErr DisposeDrag(DragRef inDrag);

/// Runs a drag from a press until the drop or a cancel (userCanceledErr); the outline is global. The release of the
/// primary button stays in the queue.
PLEXA_EXPORT OSErr TrackDrag(DragRef inDrag, const EventRecord* inEvent, RgnHandle inRegion);

PLEXA_EXPORT OSErr GetDragAttributes(DragRef inDrag, DragAttributes* outFlags);
PLEXA_EXPORT OSErr ChangeDragBehaviors(
    DragRef inDrag, DragBehaviors inBehaviorsToSet, DragBehaviors inBehaviorsToClear);
/// What a receiver in this application, or in another, may do with the items.
PLEXA_EXPORT OSStatus SetDragAllowableActions(DragRef inDrag, DragActions inActions, Boolean inIsLocal);
PLEXA_EXPORT OSStatus GetDragAllowableActions(DragRef inDrag, DragActions* outActions);
/// What the receiver did.
PLEXA_EXPORT OSStatus SetDragDropAction(DragRef inDrag, DragActions inAction);
PLEXA_EXPORT OSStatus GetDragDropAction(DragRef inDrag, DragActions* outAction);

/// Adds a copy of the data to an item, which is made if it is new; null data promises it to the send procedure.
/// Only the flags of kDragUserFlagsMask may be given.
PLEXA_EXPORT OSErr AddDragItemFlavor(
    DragRef inDrag, DragItemRef inItem, FlavorType inType, const void* inData, Size inSize, FlavorFlags inFlags);
/// Replaces a flavour's data from an offset on, or keeps a promise with the whole data.
PLEXA_EXPORT OSErr SetDragItemFlavorData(
    DragRef inDrag, DragItemRef inItem, FlavorType inType, const void* inData, Size inSize, UInt32 inOffset);
PLEXA_EXPORT OSErr SetDragSendProc(DragRef inDrag, DragSendDataUPP inProc, void* inRefCon);
/// Items and flavours count from 1. Flavours whose type has no four-character code are not counted.
PLEXA_EXPORT OSErr CountDragItems(DragRef inDrag, UInt16* outCount);
PLEXA_EXPORT OSErr GetDragItemReferenceNumber(DragRef inDrag, UInt16 inIndex, DragItemRef* outItem);
PLEXA_EXPORT OSErr CountDragItemFlavors(DragRef inDrag, DragItemRef inItem, UInt16* outCount);
PLEXA_EXPORT OSErr GetFlavorType(DragRef inDrag, DragItemRef inItem, UInt16 inIndex, FlavorType* outType);
PLEXA_EXPORT OSErr GetFlavorFlags(DragRef inDrag, DragItemRef inItem, FlavorType inType, FlavorFlags* outFlags);
PLEXA_EXPORT OSErr GetFlavorDataSize(DragRef inDrag, DragItemRef inItem, FlavorType inType, Size* outSize);
/// Copies at most *ioSize bytes from an offset and sets *ioSize to the count; null data asks only for the count.
PLEXA_EXPORT OSErr GetFlavorData(
    DragRef inDrag, DragItemRef inItem, FlavorType inType, void* outData, Size* ioSize, UInt32 inOffset);
/// Global bounds of an item.
PLEXA_EXPORT OSErr SetDragItemBounds(DragRef inDrag, DragItemRef inItem, const Rect* inBounds);
PLEXA_EXPORT OSErr GetDragItemBounds(DragRef inDrag, DragItemRef inItem, Rect* outBounds);

/// The picture that follows the mouse. The flags' low bits choose the translucency.
PLEXA_EXPORT OSErr SetDragImage(
    DragRef inDrag, PixMapHandle inImage, RgnHandle inImageRgn, Point inOffset, DragImageFlags inFlags);
/// The mask is a 32-bit pixel map.
PLEXA_EXPORT OSErr SetDragImageWithAlpha(
    DragRef inDrag, PixMapHandle inImage, PixMapHandle inMask, Point inOffset, DragImageFlags inFlags);
PLEXA_EXPORT OSStatus SetDragImageWithDwImage(
    DragRef inDrag, DwImageRef inImage, const PxPoint* inOffset, OptionBits inFlags);
/// The pixels are 32-bit words, alpha first and premultiplied, as in a 32-bit offscreen world.
PLEXA_EXPORT OSStatus SetDragImageWithRGBA32(
    DragRef inDrag, const RGBA32Image* inImage, Point inOffset, OptionBits inFlags);
/// Drawing procedures are not supported: unimpErr.
PLEXA_EXPORT OSStatus SetDragDrawingProc(DragRef inDrag, DragDrawingUPP inProc, void* inRefCon);

/// Moves the image to a global point.
PLEXA_EXPORT OSErr SetDragMouse(DragRef inDrag, Point inPinnedMouse);
PLEXA_EXPORT OSErr GetDragOrigin(DragRef inDrag, Point* outInitialMouse);
/// Each output may be null.
PLEXA_EXPORT OSErr GetDragModifiers(
    DragRef inDrag, SInt16* outModifiers, SInt16* outMouseDownModifiers, SInt16* outMouseUpModifiers);

/// The drop location is copied; the caller disposes of what it gets.
PLEXA_EXPORT OSErr GetDropLocation(DragRef inDrag, OvDesc* outLocation);
PLEXA_EXPORT OSErr SetDropLocation(DragRef inDrag, const OvDesc* inLocation);
PLEXA_EXPORT OSStatus GetStandardDropLocation(DragRef inDrag, StandardDropLocation* outLocation);
PLEXA_EXPORT OSStatus SetStandardDropLocation(DragRef inDrag, StandardDropLocation inLocation);
PLEXA_EXPORT OSStatus SetDragTrashLabel(DragRef inDrag, KyStringRef inLabel);
/// The icon is acquired.
PLEXA_EXPORT OSStatus SetDragTrashIcon(DragRef inDrag, IconRef inIcon);

/// Called by a tracking handler: the procedure may change the mouse and modifiers that the drag sees.
PLEXA_EXPORT OSStatus SetDragInputProc(DragRef inDrag, DragInputUPP inProc, void* inRefCon);

/// Whether the mouse moves far enough from a global point to start a drag, before the button is released.
PLEXA_EXPORT Boolean WaitMouseMoved(Point inStart);

/// Highlights a region of the current port while the drag is over it: a ring two pixels wide inside or outside it.
/// Only a tracking handler may call these; paramErr outside tracking.
PLEXA_EXPORT OSStatus ShowDragHilite(DragRef inDrag, RgnHandle inFrame, Boolean inInside);
PLEXA_EXPORT OSStatus HideDragHilite(DragRef inDrag);
/// Around a scroll of the port's content by the distance.
PLEXA_EXPORT OSStatus DragPreScroll(DragRef inDrag, SInt16 inDH, SInt16 inDV);
PLEXA_EXPORT OSStatus DragPostScroll(DragRef inDrag);
/// After the application redrew the region (null for all).
PLEXA_EXPORT OSStatus UpdateDragHilite(DragRef inDrag, RgnHandle inUpdateRgn);
PLEXA_EXPORT OSStatus GetDragHiliteColor(WindowRef inWindow, RGBColor* outColor);
/// Not provided: unimpErr.
PLEXA_EXPORT OSStatus GetDragRegion(DragRef inDrag, RgnHandle outRegion, Point* outOffset);
PLEXA_EXPORT OSStatus SetDragRegion(DragRef inDrag, RgnHandle inRegion, Point* inOffset);

typedef SInt16 ZoomAcceleration;
enum PX_TYPED(ZoomAcceleration) {
    kZoomNoAcceleration = 0,
    kZoomAccelerate = 1,
    kZoomDecelerate = 2,
};

/// Animates an outline from one global rectangle to another, and returns when it has arrived.
PLEXA_EXPORT OSStatus ZoomRects(
    const Rect* inStartRect, const Rect* inEndRect, SInt16 inZoomSteps, ZoomAcceleration inAcceleration);
/// Carries the outline of a region by a distance; the region ends where it was.
PLEXA_EXPORT OSStatus ZoomRegion(
    RgnHandle inRegion, Point inZoomDistance, SInt16 inZoomSteps, ZoomAcceleration inAcceleration);
/// The same on a thread of their own: they return at once. The caller keeps the region unchanged until the end.
PLEXA_EXPORT OSErr ZoomRectsAsync(
    const Rect* inStartRect, const Rect* inEndRect, SInt16 inZoomSteps, ZoomAcceleration inAcceleration);
PLEXA_EXPORT OSErr ZoomRegionAsync(
    RgnHandle inRegion, Point inZoomDistance, SInt16 inZoomSteps, ZoomAcceleration inAcceleration);

PX_END_C
