// The keyboard layout of the host's display, which the window server keeps where the toolbox looks for layouts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace WindowServer {

/// The folder that holds the host keyboard's layout, while the screen is on a host display that has one.
std::optional<std::filesystem::path> HostKeyboardLayoutsFolder();

/// Puts the layout's document in the folder in place of the last. False when the folder cannot be written.
bool WriteHostKeyboardLayout(std::string_view inDocument);

/// Keeps the document of a layout that is announced, until the toolbox takes it in the announcement's turn.
void QueueHostKeyboardLayout(std::string inDocument);
/// Puts the oldest document that waits in the folder; false when none waits or the folder cannot be written.
bool WriteQueuedHostKeyboardLayout();

}
