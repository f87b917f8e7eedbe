// XML documents as trees of elements.
#pragma once

#include <Platform/Base.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Kybase {

/// Elements and property lists may be nested this deep.
constexpr size_t kDeepestNesting = 256;

struct XMLElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    /// The character data that lies directly in the element, as UTF-8.
    std::string text;
    std::vector<XMLElement> children;
};

/// The root element, or nothing and a reason. A document that declares an entity is refused, and nothing outside the
/// document is ever read.
std::optional<XMLElement> ParseXML(std::span<const UInt8> inBytes, std::string& outError);

}
