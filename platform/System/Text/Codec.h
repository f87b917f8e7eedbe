// The byte encodings of the platform, character by character. Everything that converts legacy text goes through here.
#pragma once

#include <Platform/Base.h>

#include "Support/ByteStream.h"

#include <optional>
#include <string>
#include <string_view>

/// Whether the two calls below know the encoding: a script's, the keyboard glyphs, ASCII, Latin-1 or UTF-8.
bool IsByteEncoding(TextEncoding inEncoding);

/// Nothing when the encoding is unknown or the bytes are not text in it.
std::optional<std::u16string> DecodeText(ByteSpan inBytes, TextEncoding inEncoding);

/// The bytes of one character; empty when the encoding lacks it.
std::string EncodeCharacter(char32_t inCharacter, TextEncoding inEncoding);

/// Nothing when the encoding lacks one of the characters.
std::optional<std::string> EncodeText(std::u16string_view inText, TextEncoding inEncoding);

/// Whether the byte opens a two-byte character of a script's encoding.
bool IsLeadByte(UInt8 inByte, TextEncoding inEncoding);
