// The keyboard layout of the host's display, which the window server keeps where the toolbox looks for layouts.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace WindowServer {

/// The folder that holds the host keyboard's layout, while the screen is on a host display that has one.
std::optional<std::filesystem::path> HostKeyboardLayoutsFolder();

/// Puts the layout's document in the folder in place of the last. False when the folder cannot be written.
bool WriteHostKeyboardLayout(std::string_view inDocument);

}
