// What the windows need to know of the drag that is under way.
#pragma once

#include <Platform/DwSTypes.h>

/// The server window that shows the drag's image; 0 when there is no drag.
DwSWindowID GetCurrentDragImageWindow();
