// Whole texts and single characters as the bytes of an encoding.
#pragma once

#include "Kybase/Encodings.h"
#include "Kybase/Strings.h"

/// Empty when the encoding lacks the character.
inline std::string EncodedCharacter(char32_t inCharacter, TextEncoding inEncoding)
{
    std::string bytes;
    Kybase::EncodeCharacter(inCharacter, inEncoding, bytes);
    return bytes;
}

/// Nothing when the encoding lacks one of the characters.
inline std::optional<std::string> EncodeText(std::u16string_view inText, TextEncoding inEncoding)
{
    std::string bytes;
    for (size_t index = 0; index < inText.size();) {
        if (!Kybase::EncodeCharacter(Kybase::NextCharacter(inText, index), inEncoding, bytes))
            return std::nullopt;
    }
    return bytes;
}

/// The plain form of a character, without its marks, in the encoding; empty when it has none.
std::string LookAlike(char32_t inCharacter, TextEncoding inEncoding);
