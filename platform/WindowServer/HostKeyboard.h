// The keyboard layout of the host's display, which the window server keeps where the toolbox looks for layouts.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace WindowServer {

/// The folder that holds the host keyboard's layout, while the screen is on a host display that has one.
std::optional<std::filesystem::path> HostKeyboardLayoutsFolder();

/// Puts the layout's document in the folder in place of the last. False when the folder cannot be written.
bool WriteHostKeyboardLayout(std::string_view inDocument);

/// Keeps what makes the document of a layout that is announced, until the toolbox takes it in the announcement's turn
/// and it is made.
void QueueHostKeyboardLayout(std::function<std::string()> inMakeDocument);
/// Puts the oldest document that waits in the folder; false when none waits or the folder cannot be written.
bool WriteQueuedHostKeyboardLayout();

}
