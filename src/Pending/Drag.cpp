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

// A drag can be made, so that a press on a proxy icon is told from a drag of its window, but it holds nothing.
struct OpaqueDragRef { };

OSErr NewDrag(DragRef* outDrag)
{
    *outDrag = new OpaqueDragRef;
    return noErr;
}

OSErr DisposeDrag(DragRef inDrag)
{
    delete inDrag;
    return noErr;
}

OSErr AddDragItemFlavor(DragRef, DragItemRef, FlavorType, const void*, Size, FlavorFlags)
{
    return noErr;
}

OSStatus SetDragAllowableActions(DragRef, DragActions, Boolean)
{
    return noErr;
}

OSStatus SetDragImageWithDwImage(DragRef, DwImageRef, const PxPoint*, OptionBits)
{
    return noErr;
}

OSStatus SetDragImageWithRGBA32(DragRef, const RGBA32Image*, Point, OptionBits)
{
    return noErr;
}

OSErr TrackDrag(DragRef, const EventRecord*, RgnHandle)
{
    return unimpErr;
}

OSStatus ZoomRects(const Rect*, const Rect*, SInt16, ZoomAcceleration)
{
    return unimpErr;
}
