// The tables of the Roman and keyboard-glyph encodings, the Unicode forms, and ICU's converters for the rest.

#include "Kybase/Encodings.h"
#include "Kybase/Strings.h"
#include "Kybase/UnicodeLibrary.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <new>

namespace Kybase {

namespace {

// Turns bytes of a given encoding into UTF-16 text and back. Decode works on a whole run of bytes
// and EncodeCharacter on one code point, and both switch on the encoding: tables and arithmetic
// serve the Roman, keyboard-glyph, ASCII, Latin-1 and Unicode forms, and other encodings go to an
// ICU converter looked up by name. Converters are the only shared mutable state: BorrowedConverter
// takes one out of a small pool of atomic slots for one conversion and puts it back when it goes
// out of scope. Encoders append to the caller's string and report a character they cannot
// represent by returning false.
constexpr char32_t kASCIILimit = 0x80;
constexpr char32_t kLatin1Limit = 0x100;
constexpr char16_t kByteOrderMark = 0xFEFF;
// What the byte-order mark looks like when its two bytes are read in the wrong order.
constexpr char16_t kSwappedByteOrderMark = 0xFFFE;
constexpr char32_t kReplacementCharacter = 0xFFFD;
// The encodings below this are those of the scripts, and agree with ASCII in their lower half.
constexpr KyStringEncoding kFirstEncodingAfterScripts = 33;
constexpr bool kHostIsBigEndian = std::endian::native == std::endian::big;

// Position is the mapping: the unit at index i belongs to byte 0x80 + i, so Ä is 0x80 and é, at
// index 14, is 0x8E. Inserting or reordering a character shifts the bytes of those after it, for
// decoding and encoding alike.
constexpr std::u16string_view kRomanUpperHalf = u"ÄÅÇÉÑÖÜáàâäãåçéè"
                                                u"êëíìîïñóòôöõúùûü"
                                                u"†°¢£§•¶ß®©™´¨≠ÆØ"
                                                u"∞±≤≥¥µ∂∑∏π∫ªº\u03A9æø"
                                                u"¿¡¬√ƒ≈∆«»…\u00A0ÀÃÕŒœ"
                                                u"–—“”‘’÷◊ÿŸ⁄€‹›ﬁﬂ"
                                                u"‡·‚„‰ÂÊÁËÈÍÎÏÌÓÔ"
                                                u"\uF8FFÒÚÛÙıˆ˜¯˘˙˚¸˝˛ˇ";
// RomanToUnicode indexes the table with no bounds check, and EncodeRoman takes an index of 128 to
// mean "not found"; both need exactly 128 units.
static_assert(kRomanUpperHalf.size() == kLatin1Limit - kASCIILimit);

// Bytes that are not listed mean what they do in the Roman encoding.
constexpr struct KeyGlyph {
    UInt8 code;
    // May be longer than one unit, as "F10" is; such a text is decoded from its code but never
    // encoded back to it, since encoding takes one character at a time.
    std::u16string_view text;
} kKeyGlyphs[] = {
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
    { 0x6D, u"▤" },
    { 0x6E, u"⌽" },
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
    { 0xC3, u"✓" },
    { 0xD7, u"◆" },
};

// An entry's position also picks its row of kept converters, so the two arrays must stay the same
// length and in step.
constexpr struct ConverterName {
    KyStringEncoding encoding;
    const char* name;
} kConverterNames[] = {
    { kKyStringEncodingJapanese, "Shift_JIS" },
    { kKyStringEncodingChineseTrad, "Big5" },
    { kKyStringEncodingKorean, "EUC-KR" },
    { kKyStringEncodingArabic, "ISO-8859-6" },
    { kKyStringEncodingHebrew, "ISO-8859-8" },
    { kKyStringEncodingGreek, "ISO-8859-7" },
    { kKyStringEncodingCyrillic, "ISO-8859-5" },
    { kKyStringEncodingThai, "TIS-620" },
    { kKyStringEncodingChineseSimp, "GB2312" },
    { kKyStringEncodingCentralEurRoman, "ISO-8859-2" },
    { kKyStringEncodingWindowsLatin1, "windows-1252" },
};

/// How many unused converters of one encoding are kept for the conversions to come.
constexpr size_t kKeptConverters = 4;

/// The converters not in use, for each encoding of the table. Each slot is taken and given back whole, so that no
/// lock is held; nothing is torn down at exit.
std::array<std::array<std::atomic<UConverter*>, kKeptConverters>, std::size(kConverterNames)> gKeptConverters {};

/// A converter of an encoding that serves one conversion, since a converter has state: one that is kept, or a new
/// one, kept again afterwards. None is kept per thread, since a thread's first use would register its clean-up at
/// the thread's exit, which aborts where there is no memory for it. Null for an encoding that needs none, or that
/// there is no converter for; a converter that memory is too short for throws `std::bad_alloc`.
class BorrowedConverter {
public:
    explicit BorrowedConverter(KyStringEncoding inEncoding)
    {
        const auto* entry = std::ranges::find(kConverterNames, inEncoding, &ConverterName::encoding);
        if (entry == std::end(kConverterNames))
            return;
        // Set before a converter is obtained, because the destructor reaches the slots through it
        // whenever there is a converter to give back.
        fSlots = &gKeptConverters[size_t(entry - std::begin(kConverterNames))];
        for (auto& slot : *fSlots) {
            // The exchange empties the slot in the same step that reads it, so two threads cannot
            // come away with the same converter.
            if ((fConverter = slot.exchange(nullptr)) != nullptr)
                return;
        }
        fConverter = Open(entry->name);
    }
    // A copy would give the same converter back twice, and two later conversions could then share
    // its state.
    BorrowedConverter(const BorrowedConverter&) = delete;
    ~BorrowedConverter()
    {
        if (fConverter == nullptr)
            return;
        for (auto& slot : *fSlots) {
            // Reset on each pass, because a failed exchange overwrites it with the pointer found
            // in the slot, and the next comparison would then be against that pointer instead of
            // null.
            UConverter* empty = nullptr;
            if (slot.compare_exchange_strong(empty, fConverter))
                return;
        }
        // All slots were filled by other conversions in the meantime, so this one is surplus.
        Unicode::ucnv_close(fConverter);
    }

    UConverter* Get() const { return fConverter; }

private:
    static UConverter* Open(const char* inName)
    {
        UErrorCode error = U_ZERO_ERROR;
        UConverter* converter = Unicode::ucnv_open(inName, &error);
        if (error == U_MEMORY_ALLOCATION_ERROR)
            throw std::bad_alloc();
        // Any other failure, such as a name that ICU does not know, counts as having no converter
        // rather than as an error.
        if (U_FAILURE(error))
            return nullptr;
        // By default ICU puts a substitute in place of what it cannot convert and reports success.
        // Stopping instead makes the conversion fail, which is how the callers learn of malformed
        // bytes or an unencodable character. The setting stays with the converter, so one taken
        // from a slot already has it.
        Unicode::ucnv_setToUCallBack(converter, Unicode::UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
        Unicode::ucnv_setFromUCallBack(
            converter, Unicode::UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
        return converter;
    }

    std::array<std::atomic<UConverter*>, kKeptConverters>* fSlots = nullptr;
    UConverter* fConverter = nullptr;
};

// A code point above U+FFFF becomes a pair: U+1F600 gives D83D DE00. A lone surrogate lies within
// the BMP and is passed through as it is.
void AppendUTF16(char32_t inCharacter, std::u16string& ioText)
{
    if (U_IS_BMP(inCharacter)) {
        ioText += static_cast<char16_t>(inCharacter);
        return;
    }
    ioText += U16_LEAD(inCharacter);
    ioText += U16_TRAIL(inCharacter);
}

void AppendUTF8(char32_t inCharacter, std::string& ioBytes)
{
    char bytes[U8_MAX_LENGTH];
    size_t count = 0;
    // This macro checks nothing, so callers must have ruled surrogates out beforehand; count is
    // left at the number of bytes written, 3 for U+20AC.
    U8_APPEND_UNSAFE(bytes, count, inCharacter);
    ioBytes.append(bytes, count);
}

// Returns whether all of the bytes were well formed.
bool DecodeUTF8(std::span<const UInt8> inBytes, std::u16string& outText)
{
    bool isValid = true;
    const UInt8* bytes = inBytes.data();
    const auto count = static_cast<ptrdiff_t>(inBytes.size());
    // Most texts begin with ASCII, or are all ASCII, whose bytes are their units.
    const auto ascii = std::ranges::find_if(inBytes, [](UInt8 inByte) { return inByte >= kASCIILimit; });
    const auto asciiCount = static_cast<size_t>(ascii - inBytes.begin());
    // A title or a name is mostly that: its units are made in one go, in room of their size.
    if (asciiCount == inBytes.size() && outText.empty()) {
        outText = std::u16string(inBytes.begin(), inBytes.end());
        return true;
    }
    const size_t start = outText.size();
    // Bytes are an upper bound for units: a sequence of four bytes makes two units, and a
    // malformed one takes at least one byte for its single replacement.
    outText.reserve(start + inBytes.size());
    outText.resize(start + asciiCount);
    std::ranges::copy(inBytes.first(asciiCount), outText.begin() + static_cast<ptrdiff_t>(start));
    for (auto index = static_cast<ptrdiff_t>(asciiCount); index < count;) {
        UChar32 character;
        U8_NEXT(bytes, index, count, character);
        // U8_NEXT gives a negative value for a malformed sequence and moves past it. Decoding goes
        // on to the end, so that FromUTF8 can use the text with its replacements while Decode
        // discards it.
        isValid = isValid && character >= 0;
        AppendUTF16(character >= 0 ? character : kReplacementCharacter, outText);
    }
    return isValid;
}

std::u16string DecodeUTF16(std::span<const UInt8> inBytes, bool inIsBigEndian)
{
    // Integer division leaves a last odd byte unread: five bytes make two units.
    std::u16string text(inBytes.size() / sizeof(char16_t), 0);
    for (size_t index = 0; index < text.size(); ++index) {
        const UInt8* unit = &inBytes[index * sizeof(char16_t)];
        // The bytes 20 AC give U+20AC in big-endian order and U+AC20 in little-endian order.
        text[index] = inIsBigEndian ? unit[0] << CHAR_BIT | unit[1] : unit[1] << CHAR_BIT | unit[0];
    }
    return text;
}

std::u16string DecodeExternalUTF16(std::span<const UInt8> inBytes)
{
    std::u16string text = DecodeUTF16(inBytes, true);
    // Text without a mark stays big-endian. The bytes FF FE read that way give the swapped mark,
    // so everything is read again in the other order, which turns it into a proper mark for the
    // next line to remove.
    if (text.starts_with(kSwappedByteOrderMark))
        text = DecodeUTF16(inBytes, false);
    return text.starts_with(kByteOrderMark) ? text.substr(1) : text;
}

const KeyGlyph* FindKeyGlyph(UInt8 inCode)
{
    const auto* glyph = std::ranges::find(kKeyGlyphs, inCode, &KeyGlyph::code);
    return glyph != std::end(kKeyGlyphs) ? glyph : nullptr;
}

std::u16string DecodeRoman(std::span<const UInt8> inBytes, bool inWithKeyGlyphs)
{
    std::u16string text;
    // Only a first guess with key glyphs, as one byte may add up to three units.
    text.reserve(inBytes.size());
    for (const UInt8 byte : inBytes) {
        if (const KeyGlyph* glyph = inWithKeyGlyphs ? FindKeyGlyph(byte) : nullptr)
            text += glyph->text;
        else
            text += RomanToUnicode(byte);
    }
    return text;
}

std::optional<std::u16string> DecodeASCII(std::span<const UInt8> inBytes)
{
    if (std::ranges::any_of(inBytes, [](UInt8 inByte) { return inByte >= kASCIILimit; }))
        return std::nullopt;
    return std::u16string(inBytes.begin(), inBytes.end());
}

// A script's encoding that has no table here still reads text in its ASCII half, which means the same in each.
std::optional<std::u16string> DecodeWithConverter(
    std::span<const UInt8> inBytes, KyStringEncoding inEncoding, UConverter* inConverter)
{
    // The caller passes null both for an encoding outside the converter table and for one whose
    // converter ICU could not open.
    if (inConverter == nullptr)
        return inEncoding < kFirstEncodingAfterScripts ? DecodeASCII(inBytes) : std::nullopt;
    // One unit per byte. A result that fills the buffer exactly brings only a warning about the
    // missing terminator, which U_FAILURE does not count; one that did not fit would be a failure
    // and give nothing.
    std::u16string text(inBytes.size(), 0);
    UErrorCode error = U_ZERO_ERROR;
    const auto* bytes = reinterpret_cast<const char*>(inBytes.data());
    const int32_t length = Unicode::ucnv_toUChars(inConverter, text.data(), text.size(), bytes, inBytes.size(), &error);
    if (U_FAILURE(error))
        return std::nullopt;
    // Multi-byte characters leave spare room at the end: 82 A0 in Shift_JIS is one unit from two
    // bytes.
    text.resize(length);
    return text;
}

// Nothing is appended when the character is refused, so a caller may go on to try another way with
// the same string.
bool EncodeByte(char32_t inCharacter, char32_t inLimit, std::string& ioBytes)
{
    if (inCharacter < inLimit)
        ioBytes += static_cast<char>(inCharacter);
    return inCharacter < inLimit;
}

bool EncodeRoman(char32_t inCharacter, std::string& ioBytes)
{
    if (EncodeByte(inCharacter, kASCIILimit, ioBytes))
        return true;
    const auto found = std::ranges::find(kRomanUpperHalf, inCharacter);
    // A character that is not in the table leaves found at the end, index 128, and 0x80 + 128 is
    // 0x100, which the limit refuses. No separate test for "not found" is needed.
    return EncodeByte(kASCIILimit + (found - kRomanUpperHalf.begin()), kLatin1Limit, ioBytes);
}

bool EncodeKeyGlyph(char32_t inCharacter, std::string& ioBytes)
{
    // The Roman byte is tried in a string of its own, since it is usable only if no key glyph has
    // taken that code over. "A" passes as 0x41, but "a" would be 0x61, which decodes as ␢ here, so
    // it falls through to the table and is refused.
    if (std::string roman; EncodeRoman(inCharacter, roman) && FindKeyGlyph(roman.front()) == nullptr)
        return EncodeRoman(inCharacter, ioBytes);
    for (const KeyGlyph& glyph : kKeyGlyphs) {
        // The first entry wins where a glyph is listed twice: ↩ becomes 0x0B, not 0x0D.
        if (glyph.text.size() == 1 && glyph.text.front() == inCharacter)
            return EncodeByte(glyph.code, kLatin1Limit, ioBytes);
    }
    return false;
}

bool EncodeUTF16(char32_t inCharacter, bool inIsBigEndian, std::string& ioBytes)
{
    std::u16string units;
    AppendUTF16(inCharacter, units);
    for (const char16_t unit : units) {
        // The cast keeps the low eight bits, so the unshifted unit supplies its low byte: U+20AC
        // is written 20 AC or AC 20.
        ioBytes += static_cast<char>(inIsBigEndian ? unit >> CHAR_BIT : unit);
        ioBytes += static_cast<char>(inIsBigEndian ? unit : unit >> CHAR_BIT);
    }
    return true;
}

bool EncodeWithConverter(char32_t inCharacter, UConverter* inConverter, std::string& ioBytes)
{
    // Stricter than decoding: without a converter not even ASCII is encoded, which is what makes
    // IsEncodingAvailable answer false.
    if (inConverter == nullptr)
        return false;
    if (EncodeByte(inCharacter, kASCIILimit, ioBytes))
        return true;
    std::u16string units;
    AppendUTF16(inCharacter, units);
    char bytes[U8_MAX_LENGTH];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t count =
        Unicode::ucnv_fromUChars(inConverter, bytes, sizeof(bytes), units.data(), units.size(), &error);
    // A result too long for the small buffer is a failure as well, and no bytes at all counts as
    // having no form in the encoding.
    if (U_FAILURE(error) || count == 0)
        return false;
    ioBytes.append(bytes, count);
    return true;
}

}

char16_t RomanToUnicode(UInt8 inByte)
{
    return inByte < kASCIILimit ? inByte : kRomanUpperHalf[inByte - kASCIILimit];
}

bool IsEncodingAvailable(KyStringEncoding inEncoding)
{
    // A space is the probe, as each supported encoding can write it; the bytes themselves are
    // thrown away.
    std::string bytes;
    return EncodeCharacter(U' ', inEncoding, bytes);
}

bool IsLeadByte(UInt8 inByte, KyStringEncoding inEncoding)
{
    if (inByte < kASCIILimit)
        return false;
    const BorrowedConverter borrowed(inEncoding);
    UConverter* converter = borrowed.Get();
    // ICU reports starter bytes only for converters of this type, so the single-byte encodings end
    // here.
    if (converter == nullptr || Unicode::ucnv_getType(converter) != UCNV_MBCS)
        return false;
    // Zeroed, so that a failed call answers false, and large enough for any byte value to index.
    UBool starters[kLatin1Limit] = {};
    UErrorCode error = U_ZERO_ERROR;
    Unicode::ucnv_getStarters(converter, starters, &error);
    return starters[inByte];
}

std::optional<std::u16string> Decode(std::span<const UInt8> inBytes, KyStringEncoding inEncoding, bool inIsExternal)
{
    switch (inEncoding) {
    case kKyStringEncodingRoman: return DecodeRoman(inBytes, false);
    case kKyStringEncodingKeyboardGlyphs: return DecodeRoman(inBytes, true);
    case kKyStringEncodingASCII: return DecodeASCII(inBytes);
    case kKyStringEncodingISOLatin1: return std::u16string(inBytes.begin(), inBytes.end());
    case kKyStringEncodingUTF16BE: return DecodeUTF16(inBytes, true);
    case kKyStringEncodingUTF16LE: return DecodeUTF16(inBytes, false);
    case kKyStringEncodingUnicode:
        // Only an external representation has its mark examined and removed; otherwise the units
        // are in the host's order and a leading mark stays part of the text.
        return inIsExternal ? DecodeExternalUTF16(inBytes) : DecodeUTF16(inBytes, kHostIsBigEndian);
    case kKyStringEncodingUTF8: {
        std::u16string text;
        if (!DecodeUTF8(inBytes, text))
            return std::nullopt;
        if (inIsExternal && text.starts_with(kByteOrderMark))
            text.erase(0, 1);
        return text;
    }
    // The temporary lives until the end of the full expression, so the converter goes back to its
    // slot only after the decoding is done.
    default: return DecodeWithConverter(inBytes, inEncoding, BorrowedConverter(inEncoding).Get());
    }
}

bool AreOwnCodePoints(std::span<const UInt8> inBytes, KyStringEncoding inEncoding)
{
    const auto isASCII = [&] {
        return std::ranges::all_of(inBytes, [](UInt8 inByte) { return inByte < kASCIILimit; });
    };
    switch (inEncoding) {
    case kKyStringEncodingISOLatin1: return true;
    // The byte-order mark that may begin an external representation of UTF-8 is not ASCII.
    case kKyStringEncodingUTF8:
    case kKyStringEncodingASCII:
    case kKyStringEncodingRoman: return isASCII();
    // Also the answer for the keyboard glyphs, where even ASCII codes such as 0x61 mean something
    // else, and for UTF-16, where a unit takes two bytes. False only means that the bytes must go
    // through Decode.
    default: return false;
    }
}

bool EncodeCharacter(char32_t inCharacter, KyStringEncoding inEncoding, std::string& ioBytes)
{
    switch (inEncoding) {
    case kKyStringEncodingRoman: return EncodeRoman(inCharacter, ioBytes);
    case kKyStringEncodingKeyboardGlyphs: return EncodeKeyGlyph(inCharacter, ioBytes);
    case kKyStringEncodingASCII: return EncodeByte(inCharacter, kASCIILimit, ioBytes);
    case kKyStringEncodingISOLatin1: return EncodeByte(inCharacter, kLatin1Limit, ioBytes);
    case kKyStringEncodingUTF16BE: return EncodeUTF16(inCharacter, true, ioBytes);
    case kKyStringEncodingUTF16LE: return EncodeUTF16(inCharacter, false, ioBytes);
    case kKyStringEncodingUnicode: return EncodeUTF16(inCharacter, kHostIsBigEndian, ioBytes);
    case kKyStringEncodingUTF8:
        // Surrogates have no UTF-8 form, whereas the UTF-16 cases above write them as plain units.
        if (U_IS_SURROGATE(inCharacter))
            return false;
        AppendUTF8(inCharacter, ioBytes);
        return true;
    default: return EncodeWithConverter(inCharacter, BorrowedConverter(inEncoding).Get(), ioBytes);
    }
}

char32_t NextCharacter(std::u16string_view inText, size_t& ioIndex)
{
    UChar32 character;
    // The index must be below the length, as the first unit is read unchecked. It moves on by two
    // for a surrogate pair and by one otherwise; an unpaired surrogate is returned as it is, and
    // callers have to test for it.
    U16_NEXT(inText, ioIndex, inText.size(), character);
    return character;
}

std::string ToUTF8(std::u16string_view inText)
{
    std::string bytes;
    // A lower bound, since each unit needs at least one byte; the string grows for text beyond
    // ASCII.
    bytes.reserve(inText.size());
    for (size_t index = 0; index < inText.size();) {
        const char32_t character = NextCharacter(inText, index);
        AppendUTF8(U_IS_SURROGATE(character) ? kReplacementCharacter : character, bytes);
    }
    return bytes;
}

std::u16string FromUTF8(std::string_view inText)
{
    std::u16string text;
    // The verdict is ignored on purpose of the signature, which has no way to fail: malformed
    // parts show up as U+FFFD.
    DecodeUTF8({ reinterpret_cast<const UInt8*>(inText.data()), inText.size() }, text);
    return text;
}

}
