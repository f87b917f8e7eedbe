// The system UI mode, as the event code reports it to the menu bar.
#pragma once

#include <Platform/Base.h>

/// Records the mode of the front process.
void _SetActiveSystemUIMode(UInt32 inMode);
/// Whether the process services now tell of each change of the front process's mode; the mode recorded so far is
/// forgotten. Without them, the mode is read afresh at each use.
void _SetActiveSystemUIModeIsTold(bool inIsTold);
