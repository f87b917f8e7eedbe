// The procedure-pointer wrappers of the drag callbacks.

#include "Support/ProcedureWrappers.h"
#include <Plexa/Drag.h>

// Calls the five kinds of drag callback through their procedure pointers. Each Invoke function
// takes the pointer last, hands the other arguments on in the order it got them and returns the
// callback's own result unchanged. The pointer is called without a test, so it must not be null.
PX_PROCEDURE_WRAPPERS(DragTrackingHandler)

OSErr InvokeDragTrackingHandlerUPP(
    DragTrackingMessage inMessage, WindowRef inWindow, void* inRefCon, DragRef inDrag, DragTrackingHandlerUPP inUPP)
{
    return inUPP(inMessage, inWindow, inRefCon, inDrag);
}

PX_PROCEDURE_WRAPPERS(DragReceiveHandler)

OSErr InvokeDragReceiveHandlerUPP(WindowRef inWindow, void* inRefCon, DragRef inDrag, DragReceiveHandlerUPP inUPP)
{
    return inUPP(inWindow, inRefCon, inDrag);
}

PX_PROCEDURE_WRAPPERS(DragSendData)

OSErr InvokeDragSendDataUPP(
    FlavorType inType, void* inRefCon, DragItemRef inItem, DragRef inDrag, DragSendDataUPP inUPP)
{
    return inUPP(inType, inRefCon, inItem, inDrag);
}

PX_PROCEDURE_WRAPPERS(DragInput)

OSErr InvokeDragInputUPP(Point* ioMouse, SInt16* ioModifiers, void* inRefCon, DragRef inDrag, DragInputUPP inUPP)
{
    // Mouse and modifiers go through as pointers, so what the callback writes there is at once the
    // caller's.
    return inUPP(ioMouse, ioModifiers, inRefCon, inDrag);
}

PX_PROCEDURE_WRAPPERS(DragDrawing)

OSErr InvokeDragDrawingUPP(SInt16 inMessage, RgnHandle inShowRegion, Point inShowOrigin, RgnHandle inHideRegion,
    Point inHideOrigin, void* inRefCon, DragRef inDrag, DragDrawingUPP inUPP)
{
    return inUPP(inMessage, inShowRegion, inShowOrigin, inHideRegion, inHideOrigin, inRefCon, inDrag);
}
