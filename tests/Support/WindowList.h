// The windows of the application's window list.
#pragma once

#include <Plexa/WindowOrder.h>

/// How many windows the window list holds, visible or not.
inline int CountListedWindows()
{
    int count = 0;
    for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window))
        ++count;
    return count;
}
