// Conversions between strings and legacy text, and the small string routines.

#include "ToolboxUtils/Data/StringUtilities.h"

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/TextEncodings.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

/// The command key, the check mark, the diamond and the logo, which legacy text keeps in control characters.
constexpr UniChar kSysFontGlyphs[] = { 0x2318, 0x2713, 0x25C6, 0xF8FF };
// The glyphs take consecutive bytes from here in the order of the table, so 0x11 is the command
// key and 0x14 the logo.
constexpr UInt8 kFirstGlyphByte = 0x11;
// The first byte of a Str255 holds the length, which leaves 255 for the text.
constexpr size_t kLongestCountedString = sizeof(Str255) - 1;

std::optional<UInt8> ByteOfGlyph(UniChar inCharacter)
{
    const UniChar* glyph = std::ranges::find(kSysFontGlyphs, inCharacter);
    if (glyph == std::end(kSysFontGlyphs))
        return std::nullopt;
    return kFirstGlyphByte + (glyph - kSysFontGlyphs);
}

OSStatus SystemCharFallbackProc(const UniChar* inSource, ByteCount inSourceLength, ByteCount* outSourceUsed,
    UInt8* outText, ByteCount inRoom, ByteCount* outWritten, void*, const UnicodeMapping*)
{
    // The length is in bytes, so exactly one UniChar is accepted; a surrogate pair of four bytes
    // is turned down as unmappable.
    const auto byte = inSourceLength == sizeof(UniChar) ? ByteOfGlyph(*inSource) : std::nullopt;
    if (!byte)
        return kTECUnmappableElementErr;
    // The converter may offer no room at the end of the output, and the byte must not be written past it.
    if (inRoom == 0)
        return kTECOutputBufferFullStatus;
    *outSourceUsed = sizeof(UniChar);
    *outText = *byte;
    *outWritten = 1;
    return noErr;
}

/// Converts the glyphs at the start, which belong to no encoding and so must not choose one. Returns their number.
ByteCount ConvertInitialSystemChars(std::span<const UniChar> inText, std::span<UInt8> outText)
{
    ByteCount count = 0;
    // Stops at the first character that is no glyph or when the output is full, so the count is
    // both characters read and bytes written.
    for (; count < std::min(inText.size(), outText.size()) && ByteOfGlyph(inText[count]); ++count)
        outText[count] = *ByteOfGlyph(inText[count]);
    return count;
}

OSStatus PrepareConverter(UnicodeToTextRunInfo& ioConverter)
{
    const TextEncoding preferred = GetApplicationTextEncoding();
    // The converter is created at the first use and reset after that, so that no state from the
    // previous text carries over. The application's own encoding is the one it prefers.
    PX_PROPAGATE(ioConverter != nullptr
            ? ResetUnicodeToTextRunInfo(ioConverter)
            : CreateUnicodeToTextRunInfoByEncoding(kUnicodePreferFirstEncoding, &preferred, &ioConverter));
    return SetFallbackUnicodeToTextRun(ioConverter, SystemCharFallbackProc, kUnicodeFallbackDefaultFirst, nullptr);
}

}

KyStringRef TBStringCreateWithBytes(
    const UInt8* inBytes, ByteCount inLength, TextEncoding inEncoding, Boolean inAllowSysFontGlyphs)
try {
    // In the keyboard glyph encoding these bytes have meanings of their own, so they must not be
    // replaced.
    if (!inAllowSysFontGlyphs || inEncoding == kTextEncodingKivKeyboardGlyphs)
        return KyStringCreateWithBytes(nullptr, inBytes, inLength, inEncoding, false);

    // Bytes that cannot be decoded give null here; the loop is then skipped and null is returned.
    const KyMutableStringRef string = TBStringCreateMutableWithBytes(inBytes, inLength, inEncoding);
    for (SInt32 index = 0; string != nullptr && index < KyStringGetLength(string); ++index) {
        // The subtraction is unsigned, so one comparison checks both ends: 0x12 gives 1, the check
        // mark, while a tab, 0x09, wraps to a huge number and is kept.
        const size_t glyph = KyStringGetCharacterAtIndex(string, index) - size_t { kFirstGlyphByte };
        if (glyph < std::size(kSysFontGlyphs))
            TBStringSetCharacterAtIndex(string, index, kSysFontGlyphs[glyph]);
    }
    return string;
}
PX_CATCH(nullptr)

KyStringRef TBStringCreateWithPascalString(
    ConstStr255Param inPascalString, TextEncoding inEncoding, bool inAllowSysFontGlyphs)
{
    return TBStringCreateWithBytes(inPascalString + 1, inPascalString[0], inEncoding, inAllowSysFontGlyphs);
}

KyMutableStringRef TBStringCreateMutableWithBytes(const UInt8* inBytes, ByteCount inLength, TextEncoding inEncoding)
{
    const auto string = Adopted(KyStringCreateWithBytes(nullptr, inBytes, inLength, inEncoding, false));
    // The bytes can only be decoded into an immutable string, hence the second copy. A capacity of
    // 0 sets no limit on its length.
    return string != nullptr ? KyStringCreateMutableCopy(nullptr, 0, string) : nullptr;
}

void TBStringSetCharacterAtIndex(KyMutableStringRef inString, SInt32 inIndex, UniChar inChar)
{
    // One unit replaces one unit, so the length stays the same and a caller may go on stepping
    // through the indexes.
    KyStringReplace(inString, { inIndex, 1 }, Adopted(KyStringCreateWithCharacters(nullptr, &inChar, 1)));
}

OSStatus GetTextAndEncodingFromKyString(KyStringRef inString, UInt8* outText, ByteCount inTextMaxLength,
    ByteCount* outTextLength, TextEncoding* outEncoding)
try {
    // No string counts as an empty text in the application's encoding. This comes before the
    // checks on the outputs, which may be null in this case.
    if (inString == nullptr) {
        StoreIfWanted(outTextLength, 0);
        StoreIfWanted(outEncoding, GetApplicationTextEncoding());
        return noErr;
    }
    PX_REQUIRE(outText != NULL, nullptr, paramErr);
    PX_REQUIRE(outTextLength != NULL, nullptr, paramErr);

    // One converter serves all calls. It is prepared anew at each call because the previous text
    // may have left it in the middle of a run.
    static UnicodeToTextRunInfo sConverter = nullptr;
    PX_TRY_AS(PrepareConverter(sConverter), "err == 0 ", "exception_GetTextAndEncoding_NoConverter");

    std::span<const UniChar> text(KyStringGetCharactersPtr(inString), KyStringGetLength(inString));
    std::vector<UniChar> copy;
    // The string gives out its characters directly only if it stores them as UniChars; otherwise
    // they are copied, and the copy must outlive the conversion.
    if (text.data() == nullptr) {
        copy.resize(text.size());
        KyStringGetCharacters(inString, WholeRange(inString), copy.data());
        text = copy;
    }

    // For a command key followed by S, 0x11 is written here and the length becomes 1; only S
    // reaches the converter, with one byte less room.
    const ByteCount glyphs = *outTextLength = ConvertInitialSystemChars(text, { outText, inTextMaxLength });
    TextEncodingRun run {};
    if (const auto rest = text.subspan(glyphs); !rest.empty()) {
        ByteCount read = 0;
        ByteCount written = 0;
        ItemCount runs = 0;
        // There is room for a single run, so the text must fit one encoding, and conversion stops
        // where a second would be needed. What was written is added to the length before the
        // status is judged, so a caller can still use text that was cut short.
        const OSStatus status = ConvertFromUnicodeToTextRun(sConverter, static_cast<ByteCount>(rest.size_bytes()),
            rest.data(), kUnicodeUseFallbacksMask | kUnicodeLooseMappingsMask, 0, nullptr, nullptr, nullptr,
            inTextMaxLength - glyphs, &read, &written, outText + glyphs, 1, &runs, &run);
        *outTextLength += written;
        if (status != noErr && status != kTECUsedFallbacksStatus)
            return status;
    }
    // Stored only on success, with or without fallbacks. A text made up wholly of glyphs never
    // reaches the converter, so its run is still zeroed.
    StoreIfWanted(outEncoding, run.textEncoding);
    return noErr;
}
PX_CATCH(memFullErr)

TextEncoding KyStringGetBestEncodingAndString(KyStringRef inString, Str255 outString)
{
    TextEncoding encoding = kKyStringEncodingInvalidId;
    ByteCount length = 0;
    const OSStatus status =
        GetTextAndEncodingFromKyString(inString, outString + 1, kLongestCountedString, &length, &encoding);
    // Text cut off at 255 bytes is still used; any other failure gives an empty string. The limit
    // passed above ensures that the length fits in its byte.
    outString[0] = status == noErr || status == kTECOutputBufferFullStatus ? static_cast<UInt8>(length) : 0;
    return encoding;
}

// True means only that the value was a string, not that anything matched. Variables the scan does
// not reach keep their values, so callers should set them beforehand.
bool ScanString(KyTypeRef inType, const char* inFormat, ...)
{
    const auto string = KyCast<KyStringRef>(inType);
    if (string == nullptr)
        return false;

    // The texts were written without regard to the locale, so "1.5" must not stop at the point under another.
    static const locale_t sPlainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // This changes the locale of the calling thread alone, and the old one is put back before
    // returning.
    const locale_t saved = uselocale(sPlainLocale);
    va_list arguments;
    va_start(arguments, inFormat);
    std::vsscanf(ToStdString(string, kKyStringEncodingRoman).c_str(), inFormat, arguments);
    va_end(arguments);
    uselocale(saved);
    return true;
}

char* Plexkitp2cstr(StringPtr ioString)
{
    const UInt8 length = ioString[0];
    // Done in place: the text moves down over its length byte, which was read first, and the
    // terminator takes the slot freed at the end. The bytes 3 a b c become a b c 0, so no extra
    // room is needed.
    std::memmove(ioString, ioString + 1, length);
    ioString[length] = '\0';
    return reinterpret_cast<char*>(ioString);
}

StringPtr Plexkitc2pstr(char* ioString)
{
    // Measured before the move, which overwrites the terminator with the last character. Text
    // beyond 255 bytes is dropped, as the length byte cannot count it.
    const size_t length = std::min(std::strlen(ioString), kLongestCountedString);
    std::memmove(ioString + 1, ioString, length);
    ioString[0] = static_cast<char>(length);
    return reinterpret_cast<StringPtr>(ioString);
}
