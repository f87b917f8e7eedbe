// The background of a window's content, as the rest of the window code needs it.
#pragma once

#include <Plexa/WindowPainting.h>

/// The depth for which a window's port is given a theme background.
constexpr SInt16 kWindowBackgroundDepth = 32;
