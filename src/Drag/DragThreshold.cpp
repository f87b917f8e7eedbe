// Whether the mouse moves far enough from a press to start a drag before the button is released.

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"

#include <Plexa/ClassicEvents.h>
#include <Plexa/Drag.h>
#include <Plexa/EventQueue.h>
#include <Plexa/Events.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/TypeCodes.h>

#include <cstdlib>

namespace {

/// A drag starts once the mouse is more than this many points from the press, counted along both axes together.
constexpr int kDragThreshold = 3;
constexpr EventTimeout kWaitForever = -1.0;

} // namespace

Boolean WaitMouseMoved(Point inStart)
try {
    static constexpr EventTypeSpec kTypes[] = { { kEventClassMouse, kEventMouseUp },
        { kEventClassMouse, kEventMouseDragged } };
    bool moved = false;
    while (StillDown()) {
        EventRef event = nullptr;
        if (_AcquireNextEvent(std::size(kTypes), kTypes, kWaitForever, false, &event) != noErr)
            continue;
        const bool released = GetEventKind(event) == kEventMouseUp;
        if (!released) {
            Point where = inStart;
            ReadParam(event, kEventParamMouseLocation, typeSkPoint, where);
            moved = std::abs(inStart.h - where.h) + std::abs(inStart.v - where.v) > kDragThreshold;
            RemoveEventFromQueue(GetCurrentEventQueue(), event);
        }
        ReleaseEvent(event);
        if (released || moved)
            break;
    }
    return moved;
}
PX_CATCH(false)
