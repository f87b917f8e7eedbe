// The byte encodings: tables of our own for Roman and the keyboard glyphs, ICU for the other scripts.

#include "System/Text/Codec.h"

#include <Platform/TextEncodings.h>

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <array>
#include <map>

namespace {

// Converts whole texts and single characters to and from the bytes of an encoding. A call first
// asks whether the encoding is one of the few served by the tables here; if not, it borrows the
// calling thread's ICU converter, which is opened on first use and then kept. Decoding takes the
// whole input in one go, while encoding a text goes character by character through the
// single-character encoder, whose empty string means that the encoding lacks the character. One
// failure makes the whole result nothing, so a caller gets no partial text.
constexpr char32_t kFirstNonASCII = 0x80;
constexpr char32_t kFirstNonLatin1 = 0x100;
constexpr size_t kLongestCharacter = 8;

// Position gives the byte: the character at index i is byte 0x80 + i. Both directions depend on
// the order, and each entry must be a single UTF-16 unit.
constexpr std::u16string_view kRomanUpperHalf = u"ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûü"
                                                u"†°¢£§•¶ß®©™´¨≠ÆØ∞±≤≥¥\u00B5∂∑∏π∫ªº\u03A9æø"
                                                u"¿¡¬√ƒ≈\u2206«»…\u00A0ÀÃÕŒœ–—“”‘’÷◊ÿŸ\u2044€‹›ﬁﬂ"
                                                u"‡·‚„‰ÂÊÁËÈÍÎÏÌÓÔ\uF8FFÒÚÛÙıˆ˜¯˘˙˚¸˝˛ˇ";
// Decoding indexes the table with any byte from 0x80 to 0xFF without a range check, so it needs
// exactly 128 entries.
static_assert(kRomanUpperHalf.size() == kFirstNonLatin1 - kFirstNonASCII);

// The bytes that are not listed mean what they do in Roman, so that any mark can be drawn through this encoding.
constexpr struct {
    UInt8 code;
    // May be longer than one unit, as for F10. Such rows can be decoded but are passed over when
    // encoding.
    std::u16string_view text;
} kKeyboardGlyphs[] = {
    { 0x02, u"⇥" },
    { 0x03, u"⇤" },
    { 0x04, u"⌤" },
    { 0x05, u"⇧" },
    { 0x06, u"⌃" },
    { 0x07, u"⌥" },
    { 0x09, u"␣" },
    { 0x0A, u"⌦" },
    { 0x0B, u"↩" },
    { 0x0C, u"↪" },
    { 0x0D, u"↩" },
    { 0x0F, u"\uF802" },
    { 0x10, u"⇣" },
    { 0x11, u"⌘" },
    { 0x12, u"✓" },
    { 0x13, u"◆" },
    { 0x14, u"\uF8FF" },
    { 0x17, u"⌫" },
    { 0x18, u"⇠" },
    { 0x19, u"⇡" },
    { 0x1A, u"⇢" },
    { 0x1B, u"⎋" },
    { 0x1C, u"⌧" },
    { 0x61, u"␢" },
    { 0x62, u"⇞" },
    { 0x63, u"⇪" },
    { 0x64, u"←" },
    { 0x65, u"→" },
    { 0x66, u"↖" },
    { 0x67, u"?" },
    { 0x68, u"↑" },
    { 0x69, u"↘" },
    { 0x6A, u"↓" },
    { 0x6B, u"⇟" },
    { 0x6C, u"\uF8FF" },
    { 0x6D, u"☰" },
    { 0x6E, u"⏻" },
    { 0x6F, u"F1" },
    { 0x70, u"F2" },
    { 0x71, u"F3" },
    { 0x72, u"F4" },
    { 0x73, u"F5" },
    { 0x74, u"F6" },
    { 0x75, u"F7" },
    { 0x76, u"F8" },
    { 0x77, u"F9" },
    { 0x78, u"F10" },
    { 0x79, u"F11" },
    { 0x7A, u"F12" },
    { 0x87, u"F13" },
    { 0x88, u"F14" },
    { 0x89, u"F15" },
    { 0x8A, u"⎈" },
    { 0x8B, u"⎇" },
    { 0x8C, u"⏏" },
    { 0x8D, u"英数" },
    { 0x8E, u"かな" },
    { 0x8F, u"F16" },
};

// Only an encoding listed here gets an ICU converter; one that is neither here nor a table
// encoding is unsupported.
constexpr struct {
    TextEncoding encoding;
    const char* name;
} kConverterNames[] = {
    { kTextEncodingKivJapanese, "Shift_JIS" },
    { kTextEncodingKivChineseTrad, "Big5" },
    { kTextEncodingKivKorean, "EUC-KR" },
    { kTextEncodingKivArabic, "ISO-8859-6" },
    { kTextEncodingKivHebrew, "ISO-8859-8" },
    { kTextEncodingKivGreek, "ISO-8859-7" },
    { kTextEncodingKivCyrillic, "ISO-8859-5" },
    { kTextEncodingKivThai, "TIS-620" },
    { kTextEncodingKivChineseSimp, "GB2312" },
    { kTextEncodingKivCentralEurRoman, "ISO-8859-2" },
    { kTextEncodingUTF8, "UTF-8" },
};

// Japanese has two ranges because the bytes between them, such as 0xB1, are characters by
// themselves.
constexpr struct {
    TextEncoding encoding;
    UInt8 first;
    UInt8 last;
} kLeadBytes[] = {
    { kTextEncodingKivJapanese, 0x81, 0x9F },
    { kTextEncodingKivJapanese, 0xE0, 0xFC },
    { kTextEncodingKivChineseTrad, 0x81, 0xFE },
    { kTextEncodingKivKorean, 0xA1, 0xFE },
    { kTextEncodingKivChineseSimp, 0xA1, 0xFE },
};

/// This thread's converter, which stops at what it cannot convert; null for an encoding that is not ICU's.
UConverter* ConverterFor(TextEncoding inEncoding)
{
    // A converter keeps state while it works and cannot be shared by threads, hence one set for
    // each. The map owns the converters, so callers must not close them.
    thread_local std::map<TextEncoding, icu::LocalUConverterPointer> sConverters;
    for (const auto& row : kConverterNames) {
        if (row.encoding != inEncoding)
            continue;
        auto& converter = sConverters[inEncoding];
        if (converter.isNull()) {
            UErrorCode status = U_ZERO_ERROR;
            converter.adoptInstead(ucnv_open(row.name, &status));
            // ICU would otherwise put a substitute for what it cannot convert and report success.
            // If the opening failed, status already holds the error, these calls do nothing, and
            // the null pointer is tried again next time.
            ucnv_setToUCallBack(converter.getAlias(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
            ucnv_setFromUCallBack(converter.getAlias(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        }
        return converter.getAlias();
    }
    return nullptr;
}

bool IsTableEncoding(TextEncoding inEncoding)
{
    return inEncoding == kTextEncodingKivRoman || inEncoding == kTextEncodingKivKeyboardGlyphs
        || inEncoding == kTextEncodingASCII || inEncoding == kTextEncodingISOLatin1;
}

// Empty means that the byte is not listed, so no row may have an empty text.
std::u16string_view KeyboardGlyph(UInt8 inCode)
{
    const auto row = std::ranges::find_if(kKeyboardGlyphs, [&](const auto& inRow) { return inRow.code == inCode; });
    return row != std::end(kKeyboardGlyphs) ? row->text : u"";
}

// Stray high bytes in ASCII text are read as Latin-1 rather than losing the whole text.
std::u16string DecodeWithTable(ByteSpan inBytes, TextEncoding inEncoding)
{
    const bool isGlyphs = inEncoding == kTextEncodingKivKeyboardGlyphs;
    const bool isRoman = isGlyphs || inEncoding == kTextEncodingKivRoman;
    std::u16string text;
    text.reserve(inBytes.size());
    for (const UInt8 byte : inBytes) {
        // A listed glyph wins over the Roman meaning: 0x61 gives the blank sign, not "a", while
        // the unlisted 0x41 still gives "A".
        if (isGlyphs && !KeyboardGlyph(byte).empty())
            text += KeyboardGlyph(byte);
        else
            text += isRoman && byte >= kFirstNonASCII ? kRomanUpperHalf[byte - kFirstNonASCII] : char16_t(byte);
    }
    return text;
}

std::optional<UInt8> RomanByte(char32_t inCharacter)
{
    if (inCharacter < kFirstNonASCII)
        return inCharacter;
    const auto found = std::ranges::find(kRomanUpperHalf, inCharacter);
    if (found == kRomanUpperHalf.end())
        return std::nullopt;
    // For é, found at index 14, this gives 0x80 + 14 = 0x8E.
    return kFirstNonASCII + (found - kRomanUpperHalf.begin());
}

std::optional<UInt8> TableByte(char32_t inCharacter, TextEncoding inEncoding)
{
    if (inEncoding == kTextEncodingKivRoman)
        return RomanByte(inCharacter);
    if (inEncoding == kTextEncodingKivKeyboardGlyphs) {
        // The first row wins where two share a glyph: ↩ becomes 0x0B, though 0x0D decodes to it as
        // well.
        for (const auto& row : kKeyboardGlyphs) {
            if (row.text.size() == 1 && row.text[0] == inCharacter)
                return row.code;
        }
        const auto byte = RomanByte(inCharacter);
        // A Roman byte that is listed as a glyph would read back as that glyph, so its Roman
        // character has no byte here. That rules out "a" (0x61) and é (0x8E).
        return byte && KeyboardGlyph(*byte).empty() ? byte : std::nullopt;
    }
    if (inCharacter < (inEncoding == kTextEncodingASCII ? kFirstNonASCII : kFirstNonLatin1))
        return inCharacter;
    return std::nullopt;
}

}

bool IsByteEncoding(TextEncoding inEncoding)
{
    return IsTableEncoding(inEncoding) || ConverterFor(inEncoding) != nullptr;
}

std::optional<std::u16string> DecodeText(ByteSpan inBytes, TextEncoding inEncoding)
{
    if (IsTableEncoding(inEncoding))
        return DecodeWithTable(inBytes, inEncoding);
    UConverter* converter = ConverterFor(inEncoding);
    // ICU counts in int32_t, and the buffer below needs one unit more than there are bytes.
    if (converter == nullptr || inBytes.size() >= INT32_MAX)
        return std::nullopt;

    // One unit for each byte and one for the terminator. Should a text need more, ICU reports an
    // error and the result is nothing.
    std::u16string text(inBytes.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(
        converter, text.data(), text.size(), reinterpret_cast<const char*>(inBytes.data()), inBytes.size(), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.resize(length);
    return text;
}

std::string EncodeCharacter(char32_t inCharacter, TextEncoding inEncoding)
{
    if (IsTableEncoding(inEncoding)) {
        const auto byte = TableByte(inCharacter, inEncoding);
        return byte ? std::string(1, static_cast<char>(*byte)) : std::string();
    }
    UConverter* converter = ConverterFor(inEncoding);
    if (converter == nullptr)
        return {};
    // ASCII goes out as its own byte without the converter. U+0000 gives a string of one zero
    // byte, which is not empty and so does not count as a failure.
    if (inCharacter < kFirstNonASCII)
        return std::string(1, static_cast<char>(inCharacter));

    const icu::UnicodeString units(static_cast<UChar32>(inCharacter));
    std::array<char, kLongestCharacter> bytes;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter, bytes.data(), bytes.size(), units.getBuffer(), units.length(), &status);
    // A character that needs more than the buffer holds is also an error, and ends up as an empty
    // string.
    return U_SUCCESS(status) ? std::string(bytes.data(), length) : std::string();
}

std::optional<std::string> EncodeText(std::u16string_view inText, TextEncoding inEncoding)
{
    std::string bytes;
    for (size_t i = 0; i < inText.size();) {
        UChar32 character = 0;
        // Joins a surrogate pair into one character and moves i past it. A lone surrogate comes
        // out as itself, and the encoder then finds no bytes for it.
        U16_NEXT(inText, i, inText.size(), character);
        const std::string piece = EncodeCharacter(character, inEncoding);
        if (piece.empty())
            return std::nullopt;
        bytes += piece;
    }
    return bytes;
}

// False for each byte of an encoding without rows, UTF-8 included, although its characters can
// take several bytes.
bool IsLeadByte(UInt8 inByte, TextEncoding inEncoding)
{
    return std::ranges::any_of(kLeadBytes, [&](const auto& inRow) {
        return inRow.encoding == inEncoding && inByte >= inRow.first && inByte <= inRow.last;
    });
}
