// The handlers by which a window passes drags on to its views.
#pragma once

#include <Plexa/Private/ViewsPrivate.h>

/// Does nothing when the handlers are already there; RemoveControlOwningWindowDragHandlers takes them away.
void InstallControlOwningWindowDragHandlers(WindowRef inWindow);
