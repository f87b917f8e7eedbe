// Tracking a drag as a program does: pressed at a point, tracked while a script of moves plays.
#pragma once

#include "Support/Desk.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>

#include <functional>

/// Presses at the start, plays the script while the drag service tracks the drag from a small outline there, and
/// answers TrackDrag's result. The last step, when given, runs as soon as the tracking has ended.
inline OSErr TrackDragFrom(Desk& ioDesk, DragRef inDrag, Point inStart, const std::function<void(Desk&)>& inScript,
    const std::function<void()>& inAfterTracking = {})
{
    ioDesk.Press(inStart).Run();
    inScript(ioDesk);
    const EventRecord press { mouseDown, 0, TickCount(), inStart, 0 };
    OSErr result = noErr;
    ioDesk.Run([&] {
        const Owned<RgnHandle, DisposeRgn> outline(NewRgn());
        SetRectRgn(outline, inStart.h - 10, inStart.v - 10, inStart.h + 10, inStart.v + 10);
        result = TrackDrag(inDrag, &press, outline);
        if (inAfterTracking)
            inAfterTracking();
    });
    return result;
}
