// What the dispatcher remembers of the events that have passed through it.
#pragma once

#include <Plexa/Types.h>

/// Null again after the mouse-up.
WindowRef GetLastMouseDownWindow();
