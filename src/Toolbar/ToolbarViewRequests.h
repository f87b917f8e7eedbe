// What a window asks of the view that shows its toolbar.
#pragma once

#include <Plexa/Types.h>

/// The window's look has changed, and the items' must follow.
void ToolbarViewWindowAttributesChanged(ControlRef inToolbarView, UInt32 inAttributes);
