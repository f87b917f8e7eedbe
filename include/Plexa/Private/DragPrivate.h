// Drag calls for sibling libraries.
#pragma once

#include <Plexa/Drag.h>

PX_BEGIN_C

/// Removes every tracking and receive handler of a window that closes.
PLEXA_EXPORT void _RemoveDragHandlersFromWindow(WindowRef inWindow);

PX_END_C
