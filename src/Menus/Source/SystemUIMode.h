// The system UI mode, as the event code reports it to the menu bar.
#pragma once

#include <Platform/Base.h>

/// Records the mode of the front process.
void _SetActiveSystemUIMode(UInt32 inMode);
