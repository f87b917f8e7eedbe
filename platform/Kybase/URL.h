// URLs as the platform's C++ code uses them.
#pragma once

#include "Support/Ref.h"

#include <Platform/KyURL.h>

#include <filesystem>
#include <optional>
#include <string>

namespace Kybase {

/// Null when the path is empty.
Ref<KyURLRef> MakeFileURL(const std::filesystem::path& inPath, bool inIsDirectory);

/// The path of a file URL, without a slash at its end.
std::optional<std::filesystem::path> FilePath(KyURLRef inURL);

/// The text with a percent escape for each byte that cannot stand in one component of a path.
std::string EscapedComponent(std::string_view inText);

}
