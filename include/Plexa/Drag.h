// Drag and drop.
#pragma once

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

PX_END_C
