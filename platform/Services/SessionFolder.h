// The folder in which the processes of one user's session meet.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The path of a folder inside the session folder, made if need be, with every folder on the way: a name may hold
/// several, parted by '/'. Nothing when one of them is not a real folder that the user owns and nobody else can write.
std::optional<std::string> SessionSubfolder(std::string_view inName);

/// Whether PLEXA_DISPLAY is "none": the process keeps its screen in memory and makes no sound.
bool HostDevicesAreOff();

/// The X display that the environment gives this process's screen: DISPLAY, unless it is empty or PLEXA_DISPLAY is
/// "none". Nothing for a screen that stays in memory.
std::optional<std::string> ChosenDisplay();

/// A harmless file name for any name, however odd. A very long one is cut, and ends in a hash of the whole.
std::string EscapedFileName(std::string_view inName);
