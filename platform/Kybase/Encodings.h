// The text encodings: the one place that knows which bytes stand for which characters.
#pragma once

#include <Platform/KyString.h>

#include <optional>
#include <span>
#include <string>

namespace Kybase {

bool IsEncodingAvailable(KyStringEncoding inEncoding);

/// The text that bytes stand for; nothing when they are malformed or the encoding is unknown. An external
/// representation may begin with a byte-order mark.
std::optional<std::u16string> Decode(
    std::span<const UInt8> inBytes, KyStringEncoding inEncoding, bool inIsExternal = false);

/// Whether every byte stands for the character of its own value, as ASCII text does in most encodings: then the bytes
/// widened are the text's units, as Decode would give them, external representation or not.
bool AreOwnCodePoints(std::span<const UInt8> inBytes, KyStringEncoding inEncoding);

/// Appends the bytes of one character; false when the encoding has none for it.
bool EncodeCharacter(char32_t inCharacter, KyStringEncoding inEncoding, std::string& ioBytes);

/// Whether a byte begins a two-byte character of a legacy encoding.
bool IsLeadByte(UInt8 inByte, KyStringEncoding inEncoding);

/// The character of a byte in the Roman encoding.
char16_t RomanToUnicode(UInt8 inByte);

}
