// Until drags are built none is ever under way, so no handler is called and no reference names one.

#include "Drag/CurrentDrag.h"

#include <Plexa/Drag.h>
#include <Plexa/Private/DragPrivate.h>

DwSWindowID GetCurrentDragImageWindow()
{
    return kDwSNullWindowID;
}

OSErr InstallTrackingHandler(DragTrackingHandlerUPP, WindowRef, void*)
{
    return noErr;
}

OSErr InstallReceiveHandler(DragReceiveHandlerUPP, WindowRef, void*)
{
    return noErr;
}

OSErr RemoveTrackingHandler(DragTrackingHandlerUPP, WindowRef)
{
    return noErr;
}

OSErr RemoveReceiveHandler(DragReceiveHandlerUPP, WindowRef)
{
    return noErr;
}

OSErr GetDragMouse(DragRef, Point*, Point*)
{
    return badDragRefErr;
}

void _RemoveDragHandlersFromWindow(WindowRef) { }
