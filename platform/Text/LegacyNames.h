// Font names in the Roman encoding, which is the script of every family.
#pragma once

#include <string>
#include <string_view>

namespace Text {

/// From UTF-8. A character that the encoding lacks becomes a question mark.
std::string ToLegacyName(std::string_view inName);

}
