// The folder in which the processes of one user's session meet.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The path of a folder inside the session folder, both made if need be. Nothing when the session folder is not a
/// real folder that the user owns and nobody else can write.
std::optional<std::string> SessionSubfolder(std::string_view inName);

/// A harmless file name for any name, however odd. A very long one is cut, and ends in a hash of the whole.
std::string EscapedFileName(std::string_view inName);
