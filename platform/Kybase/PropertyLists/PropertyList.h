// What the reader and the writer of property lists share.
#pragma once

#include "Support/Ref.h"

#include <Platform/KyPropertyList.h>

#include <span>
#include <string_view>

namespace Kybase {

constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kBitsPerBase64Digit = 6;

/// Marks a string or a key that XML cannot hold as text: its content is big-endian UTF-16 in base 64.
constexpr const char* kEncodedStringAttribute = "base64";

/// Null unless the bytes are a property list with a dictionary at its top.
Ref<KyDictionaryRef> ParseDictionary(std::span<const UInt8> inBytes);

/// An application's preference, found as the application's own calls find it, or null where none is set; a
/// shortage throws, so that it is never taken for a preference that nobody set.
Ref<KyPropertyListRef> CopyAppPreference(KyStringRef inKey, KyStringRef inApplication);

}
