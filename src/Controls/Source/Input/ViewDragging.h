// The handlers by which a window passes drags on to its views.
#pragma once

#include <Plexa/Types.h>

/// Each does nothing when the handlers are already there, or already gone.
void InstallControlOwningWindowDragHandlers(WindowRef inWindow);
void RemoveControlOwningWindowDragHandlers(WindowRef inWindow);
