// A count of the changes to what drawing depends on beyond its own arguments and the view that asks for it.
#pragma once

#include <Plexa/Types.h>

/// Changes with the theme's variant, its drawing callbacks and whenever a toolbox message (preferences, fonts,
/// smoothing) goes out. Whatever keeps finished drawings keys them by it.
UInt32 DrawingGeneration();
void NoteDrawingChanged();
