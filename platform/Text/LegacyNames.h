// Font names in the Roman encoding, which is the script of every family.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Text {

/// From UTF-8. A character that the encoding lacks becomes a question mark.
std::string ToLegacyName(std::string_view inName);
/// From UTF-8, when the encoding has every character of the name; none otherwise.
std::optional<std::string> ToExactLegacyName(std::string_view inName);

}
