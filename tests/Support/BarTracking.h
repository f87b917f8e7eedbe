// Tracking the menu bar as an application with a loop of its own does it: from a press that the script makes.
#pragma once

#include "Support/Desk.h"

#include <Plexa/Plexa.h>

/// Plays a script that starts with a press in the bar, and answers what MenuSelect answers for that press.
inline SInt32 TrackBarFromPress(Desk& ioDesk)
{
    SInt32 result = -1;
    ioDesk.Run([&] {
        const EventTypeSpec press { kEventClassMouse, kEventMouseDown };
        EventRef event = nullptr;
        ReceiveNextEvent(1, &press, kEventDurationForever, true, &event);
        Point where {};
        GetEventParameter(event, kEventParamMouseLocation, typeSkPoint, nullptr, sizeof(where), nullptr, &where);
        ReleaseEvent(event);
        result = MenuSelect(where);
    });
    return result;
}
