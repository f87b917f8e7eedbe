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

/// Makes the document of a layout when the toolbox takes it; nothing when there is none to be had.
using HostKeyboardLayoutMaker = std::function<std::optional<std::string>()>;

/// Keeps the document of a layout that is announced, until the toolbox takes it in the announcement's turn.
void QueueHostKeyboardLayout(std::string inDocument);
/// Keeps the making of such a document for the toolbox's taking, for a layout whose reading costs more than the
/// announcement: a program that never takes it never pays for it.
void QueueHostKeyboardLayout(HostKeyboardLayoutMaker inMaker);
/// Puts the oldest document that waits in the folder; false when none waits or the folder cannot be written.
bool WriteQueuedHostKeyboardLayout();

}
