// Kybase strings as standard strings, and back.
#pragma once

#include <Platform/KyString.h>
#include <Platform/TextEncodings.h>

#include "Support/Ref.h"
#include "System/Bytes.h"
#include "System/Text/Codec.h"

/// Null gives an empty text.
inline std::u16string UnitsOfString(KyStringRef inString)
{
    std::vector<UniChar> units(inString != nullptr ? KyStringGetLength(inString) : 0);
    if (!units.empty())
        KyStringGetCharacters(inString, KyRangeMake(0, units.size()), units.data());
    return { units.begin(), units.end() };
}

/// Empty, too, for a string that is not well formed.
inline std::string UTF8OfString(KyStringRef inString)
{
    return EncodeText(UnitsOfString(inString), kTextEncodingUTF8).value_or("");
}

/// Null for bytes that are not UTF-8.
inline Ref<KyStringRef> StringFromUTF8(std::string_view inText)
{
    return Adopted(KyStringCreateWithBytes(
        nullptr, reinterpret_cast<const UInt8*>(inText.data()), inText.size(), kKyStringEncodingUTF8, false));
}
