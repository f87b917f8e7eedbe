// What a window's close box does.
#pragma once

#include <Plexa/Plexa.h>

/// Whether asking the window to close disposes of it, as its standard handler does.
inline bool CloseDisposes(WindowRef inWindow)
{
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &event);
    SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(inWindow), &inWindow);
    SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
    ReleaseEvent(event);
    return !IsValidWindowPtr(inWindow);
}
