// The converter between any two encodings, UTF-8 and UTF-16 among them, one whole character at a time.

#include <Platform/TextEncodings.h>

#include "Support/CallGuard.h"
#include "System/Bytes.h"
#include "System/Text/Codec.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <span>

namespace {

// Converts text in a loop that decodes one character from the input's form, encodes it in the
// output's, and counts it as read only once all its bytes are written. The form of each encoding
// picks the decoder and the encoder, with UTF-16 text as the meeting point between them. The
// converter object holds just the two encodings and no leftover input, so after a stop the caller
// must offer the unread bytes again.
enum class Form {
    UTF8,
    UTF16,
    Legacy
};

// UTF-8 is tested first, by its full value. The second test sees only the base, and would take for
// UTF-16 any UTF-8 value that shares the Unicode base.
Form FormOf(TextEncoding inEncoding)
{
    if (inEncoding == kTextEncodingUTF8)
        return Form::UTF8;
    if (GetTextEncodingBase(inEncoding) == kTextEncodingUnicodeDefault)
        return Form::UTF16;
    return Form::Legacy;
}

bool IsConvertible(TextEncoding inEncoding)
{
    return FormOf(inEncoding) != Form::Legacy || Kybase::IsEncodingAvailable(inEncoding);
}

/// The characters that the next bytes of the input stand for, and how many bytes they take.
struct Decoded {
    std::u16string text;
    size_t length = 0;
    OSStatus status = noErr;
};

// Needs at least one byte, as do the other decoders that look at the first byte.
Decoded DecodeUTF8(std::span<const UInt8> inBytes)
{
    int32_t index = 0;
    UChar32 character = 0;
    const auto count = static_cast<int32_t>(inBytes.size());
    U8_NEXT(inBytes.data(), index, count, character);
    if (character < 0) {
        // Tells input that merely ends too soon from input that is wrong. E2 82 is the start of a
        // three-byte character: both bytes are consumed and 2 + 1 > 2, so it is partial. In E2 41
        // the reading stops after one byte, so it is malformed.
        const bool isCut = index == count && U8_COUNT_TRAIL_BYTES(inBytes[0]) + 1 > count;
        return { {}, 0, isCut ? OSStatus(kTECPartialCharErr) : OSStatus(kTextMalformedInputErr) };
    }
    Decoded decoded { {}, static_cast<size_t>(index) };
    if (U_IS_BMP(character)) {
        decoded.text += static_cast<char16_t>(character);
    } else {
        // A character above U+FFFF takes two units: U+1F600 becomes D83D DE00.
        decoded.text += U16_LEAD(character);
        decoded.text += U16_TRAIL(character);
    }
    return decoded;
}

char16_t UnitAt(std::span<const UInt8> inBytes, size_t inIndex)
{
    char16_t unit = 0;
    // Copied because the caller's bytes need not be aligned for a char16_t. The unit is in the
    // machine's own byte order.
    std::memcpy(&unit, inBytes.data() + inIndex * sizeof(unit), sizeof(unit));
    return unit;
}

Decoded DecodeUTF16(std::span<const UInt8> inBytes)
{
    if (inBytes.size() < sizeof(char16_t))
        return { {}, 0, kTECPartialCharErr };
    const char16_t first = UnitAt(inBytes, 0);
    if (U16_IS_TRAIL(first))
        return { {}, 0, kTextMalformedInputErr };
    if (!U16_IS_LEAD(first))
        return { std::u16string(1, first), sizeof(char16_t) };
    // A lead surrogate at the end may have its other half in the caller's next piece, so this is
    // partial, not malformed.
    if (inBytes.size() < 2 * sizeof(char16_t))
        return { {}, 0, kTECPartialCharErr };
    const char16_t second = UnitAt(inBytes, 1);
    if (!U16_IS_TRAIL(second))
        return { {}, 0, kTextMalformedInputErr };
    return { std::u16string { first, second }, 2 * sizeof(char16_t) };
}

Decoded DecodeLegacy(std::span<const UInt8> inBytes, TextEncoding inEncoding)
{
    constexpr size_t kDoubleByte = 2;
    // The lead byte alone decides the length; whether the pair means anything is left to the
    // decoding below.
    const size_t length = Kybase::IsLeadByte(inBytes[0], inEncoding) ? kDoubleByte : 1;
    if (length > inBytes.size())
        return { {}, 0, kTECPartialCharErr };
    auto text = Kybase::Decode(inBytes.first(length), inEncoding);
    if (!text)
        return { {}, 0, kTextMalformedInputErr };
    return { std::move(*text), length };
}

/// The bytes of the characters in the output's encoding; nothing when it lacks one of them.
std::optional<std::string> Encode(std::u16string_view inText, TextEncoding inEncoding)
{
    switch (FormOf(inEncoding)) {
    case Form::UTF16: return std::string(reinterpret_cast<const char*>(inText.data()), inText.size() * 2);
    case Form::UTF8: {
        std::string bytes;
        for (size_t index = 0; index < inText.size();) {
            char buffer[U8_MAX_LENGTH];
            int32_t count = 0;
            // The macro does not check for room, but U8_MAX_LENGTH bytes hold any one character.
            U8_APPEND_UNSAFE(buffer, count, Kybase::NextCharacter(inText, index));
            bytes.append(buffer, count);
        }
        return bytes;
    }
    case Form::Legacy: return EncodeText(inText, inEncoding);
    }
    return std::nullopt;
}

}

struct OpaqueTECObjectRef {
    TextEncoding input;
    TextEncoding output;

    // The input must not be empty. On a failure the length is 0, so that nothing is counted as
    // read.
    Decoded Next(std::span<const UInt8> inBytes) const
    {
        switch (FormOf(input)) {
        case Form::UTF8: return DecodeUTF8(inBytes);
        case Form::UTF16: return DecodeUTF16(inBytes);
        case Form::Legacy: return DecodeLegacy(inBytes, input);
        }
        return { {}, 0, kTextMalformedInputErr };
    }
};

OSStatus TECCreateConverter(TECObjectRef* outConverter, TextEncoding inInput, TextEncoding inOutput)
try {
    if (outConverter == nullptr)
        return paramErr;
    *outConverter = nullptr;
    if (!IsConvertible(inInput) || !IsConvertible(inOutput))
        return kTextUnsupportedEncodingErr;
    *outConverter = new OpaqueTECObjectRef { inInput, inOutput };
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TECDisposeConverter(TECObjectRef inConverter)
try {
    if (inConverter == nullptr)
        return paramErr;
    delete inConverter;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TECConvertText(TECObjectRef inConverter, const void* inInput, ByteCount inInputLength, ByteCount* outInputRead,
    void* outOutput, ByteCount inOutputRoom, ByteCount* outOutputLength)
try {
    // A null pointer is accepted when its length is zero.
    if (inConverter == nullptr || (inInput == nullptr && inInputLength > 0)
        || (outOutput == nullptr && inOutputRoom > 0))
        return paramErr;
    const std::span input(static_cast<const UInt8*>(inInput), inInputLength);
    auto* output = static_cast<UInt8*>(outOutput);
    size_t read = 0;
    size_t written = 0;
    OSStatus status = noErr;
    while (read < input.size()) {
        const Decoded decoded = inConverter->Next(input.subspan(read));
        if (decoded.status != noErr) {
            status = decoded.status;
            break;
        }
        const auto bytes = Encode(decoded.text, inConverter->output);
        if (!bytes) {
            status = kTECUnmappableElementErr;
            break;
        }
        // Checked before copying, so no character is split. With room for 3 bytes, "é€" into UTF-8
        // writes the 2 bytes of é and stops, since 2 + 3 > 3, with the input read up to €.
        if (written + bytes->size() > inOutputRoom) {
            status = kTECOutputBufferFullStatus;
            break;
        }
        std::ranges::copy(*bytes, output + written);
        written += bytes->size();
        read += decoded.length;
    }
    // Stored after an early stop too, so that the caller knows where to resume or which character
    // failed.
    StoreIfWanted(outInputRead, read);
    StoreIfWanted(outOutputLength, written);
    return status;
}
PX_CATCH(memFullErr)
