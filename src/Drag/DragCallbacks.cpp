// The procedure-pointer wrappers of the drag callbacks.

#include <Plexa/Drag.h>

DragTrackingHandlerUPP NewDragTrackingHandlerUPP(DragTrackingHandlerProcPtr inProc)
{
    return inProc;
}

OSErr InvokeDragTrackingHandlerUPP(
    DragTrackingMessage inMessage, WindowRef inWindow, void* inRefCon, DragRef inDrag, DragTrackingHandlerUPP inUPP)
{
    return inUPP(inMessage, inWindow, inRefCon, inDrag);
}

void DisposeDragTrackingHandlerUPP(DragTrackingHandlerUPP) { }

DragReceiveHandlerUPP NewDragReceiveHandlerUPP(DragReceiveHandlerProcPtr inProc)
{
    return inProc;
}

OSErr InvokeDragReceiveHandlerUPP(WindowRef inWindow, void* inRefCon, DragRef inDrag, DragReceiveHandlerUPP inUPP)
{
    return inUPP(inWindow, inRefCon, inDrag);
}

void DisposeDragReceiveHandlerUPP(DragReceiveHandlerUPP) { }

DragSendDataUPP NewDragSendDataUPP(DragSendDataProcPtr inProc)
{
    return inProc;
}

OSErr InvokeDragSendDataUPP(
    FlavorType inType, void* inRefCon, DragItemRef inItem, DragRef inDrag, DragSendDataUPP inUPP)
{
    return inUPP(inType, inRefCon, inItem, inDrag);
}

void DisposeDragSendDataUPP(DragSendDataUPP) { }
