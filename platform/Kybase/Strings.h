// Kybase strings as the platform's C++ code uses them.
#pragma once

#include "Kybase/Runtime.h"

#include <Platform/KyString.h>

#include <string>
#include <string_view>

namespace Kybase {

/// The units of a string, valid until it changes; empty for null.
std::u16string_view View(KyStringRef inString);
std::u16string_view View(KyStringRef inString, KyRange inRange);

/// A new immutable string. There is also a MakeString for UTF-8.
Ref<KyStringRef> MakeString(std::u16string inText);

/// Convert between the Unicode forms; what is malformed becomes the replacement character.
std::string ToUTF8(std::u16string_view inText);
std::string ToUTF8(KyStringRef inString);
std::u16string FromUTF8(std::string_view inText);

/// Reads the code point at an index and moves past it. A lone surrogate is returned as it is.
char32_t NextCharacter(std::u16string_view inText, size_t& ioIndex);

std::u16string Normalized(std::u16string_view inText, KyStringNormalizationForm inForm);

inline KyStringRef AsString(KyTypeRef inObject)
{
    return As<KyStringRef>(inObject, KyStringGetTypeID());
}

}
