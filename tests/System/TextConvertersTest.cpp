// The converters between one encoding and Unicode, with their maps of offsets.

#include "System/Fixtures.h"

namespace {

// Runs one conversion and trims both outputs to what the converter reports, so a conversion that
// stops early shows as a shorter string beside its status.
std::u16string FromText(TextToUnicodeInfo inConverter, std::string_view inText, std::vector<ByteOffset> inOffsets,
    std::vector<ByteOffset>& outOffsets, OSStatus& outStatus)
{
    // Two units for each byte of input and two to spare. The four bytes of "a", 0x82 0xA0 and "b"
    // get ten units, of which three are kept.
    std::u16string result(inText.size() * 2 + 2, u'\0');
    outOffsets.assign(inOffsets.size(), 0);
    ItemCount mapped = 0;
    ByteCount read = 0;
    ByteCount length = 0;
    outStatus = ConvertFromTextToUnicode(inConverter, inText.size(), inText.data(), 0, inOffsets.size(),
        inOffsets.data(), &mapped, outOffsets.data(), result.size() * sizeof(UniChar), &read, &length,
        reinterpret_cast<UniChar*>(result.data()));
    outOffsets.resize(mapped);
    // The length is in bytes and a unit takes two, so 6 bytes leave 3 units.
    result.resize(length / sizeof(UniChar));
    return result;
}

// inRoom is the number of bytes the converter may write. The default of 64 is ample for these
// sources, and a smaller value brings out the status for a full buffer.
std::string ToText(UnicodeToTextInfo inConverter, std::u16string_view inText, OptionBits inFlags,
    std::vector<ByteOffset> inOffsets, std::vector<ByteOffset>& outOffsets, OSStatus& outStatus, size_t inRoom = 64)
{
    std::string result(inRoom, '\0');
    outOffsets.assign(inOffsets.size(), 0);
    ItemCount mapped = 0;
    ByteCount read = 0;
    ByteCount length = 0;
    // The source length and the offsets into it are counted in bytes, not in UTF-16 units.
    outStatus = ConvertFromUnicodeToText(inConverter, inText.size() * sizeof(UniChar),
        reinterpret_cast<const UniChar*>(inText.data()), inFlags, inOffsets.size(), inOffsets.data(), &mapped,
        outOffsets.data(), inRoom, &read, &length, result.data());
    outOffsets.resize(mapped);
    result.resize(length);
    return result;
}

}

TEST(TextConvertersTest, LegacyTextBecomesUnicodeWithItsOffsetsMoved)
{
    TextToUnicodeInfo converter = nullptr;
    ASSERT_EQ(CreateTextToUnicodeInfoByEncoding(kTextEncodingKivJapanese, &converter), noErr);
    // "a", a two-byte character, "b": offset 2 falls inside the character and goes to its start.
    const std::string text = "a\x82\xA0"
                             "b";
    std::vector<ByteOffset> offsets;
    OSStatus status = noErr;
    EXPECT_EQ(FromText(converter, text, { 0, 1, 2, 3, 4 }, offsets, status), u"a\u3042b");
    EXPECT_EQ(status, noErr);
    // Offsets on both sides are in bytes. The two-byte character starts at 1 in the source and at
    // 2 in the result, so 1 and 2 both give 2; "b" moves from 3 to 4, and the end from 4 to 6.
    EXPECT_EQ(offsets, (std::vector<ByteOffset> { 0, 2, 2, 4, 6 }));

    // A first byte with no second one ends the conversion, but the "a" before it is still
    // delivered.
    EXPECT_EQ(FromText(converter, "a\x82", {}, offsets, status), u"a");
    EXPECT_EQ(status, kTECPartialCharErr);
    DisposeTextToUnicodeInfo(&converter);
    EXPECT_EQ(converter, nullptr);
}

TEST(TextConvertersTest, UnicodeBecomesLegacyTextOrStopsAtWhatTheEncodingLacks)
{
    UnicodeToTextInfo converter = nullptr;
    ASSERT_EQ(CreateUnicodeToTextInfoByEncoding(kTextEncodingKivRoman, &converter), noErr);
    std::vector<ByteOffset> offsets;
    OSStatus status = noErr;
    EXPECT_EQ(ToText(converter, u"e\u00E9x", 0, { 0, 2, 4, 6 }, offsets, status), "e\x8Ex");
    EXPECT_EQ(status, noErr);
    // Each two-byte unit became one byte here, so every offset is halved.
    EXPECT_EQ(offsets, (std::vector<ByteOffset> { 0, 1, 2, 3 }));

    // Without flags the conversion stops at the first character the encoding lacks, and "b" is not
    // reached.
    EXPECT_EQ(ToText(converter, u"a\u3042b", 0, {}, offsets, status), "a");
    EXPECT_EQ(status, kTECUnmappableElementErr);
    // With fallbacks the whole text is converted, "b" included. The status only tells that a
    // substitute was used, so a caller must not take it for a failure.
    EXPECT_EQ(ToText(converter, u"a\u3042b", kUnicodeUseFallbacksMask, {}, offsets, status), "a?b");
    EXPECT_EQ(status, kTECUsedFallbacksStatus);
    // A loose mapping counts as a mapping: the macron is dropped and the status stays noErr,
    // unlike with a fallback.
    EXPECT_EQ(ToText(converter, u"\u0101", kUnicodeLooseMappingsMask, {}, offsets, status), "a");
    EXPECT_EQ(status, noErr);
    EXPECT_EQ(ToText(converter, u"abc", 0, {}, offsets, status, 2), "ab");
    EXPECT_EQ(status, kTECOutputBufferFullStatus);
    DisposeUnicodeToTextInfo(&converter);
}

TEST(TextConvertersTest, AConverterIsPointedAtAnotherEncodingOnlyWhenItCanBe)
{
    UnicodeToTextInfo converter = nullptr;
    ASSERT_EQ(CreateUnicodeToTextInfoByEncoding(kTextEncodingKivRoman, &converter), noErr);
    const UnicodeMapping japanese { kTextEncodingUnicodeDefault, kTextEncodingKivJapanese, -1 };
    const UnicodeMapping unknown { kTextEncodingUnicodeDefault, 0x7777, -1 };
    // The refused change leaves the converter usable, as the next change on the same one succeeds.
    EXPECT_EQ(ChangeUnicodeToTextInfo(converter, &unknown), kTextUnsupportedEncodingErr);
    ASSERT_EQ(ChangeUnicodeToTextInfo(converter, &japanese), noErr);
    // A reset keeps the mapping: the conversion below still writes Japanese bytes.
    EXPECT_EQ(ResetUnicodeToTextInfo(converter), noErr);
    std::vector<ByteOffset> offsets;
    OSStatus status = noErr;
    EXPECT_EQ(ToText(converter, u"\u3042", 0, {}, offsets, status), "\x82\xA0");
    DisposeUnicodeToTextInfo(&converter);

    UnicodeToTextInfo none = nullptr;
    EXPECT_EQ(CreateUnicodeToTextInfo(&unknown, &none), kTextUnsupportedEncodingErr);
    EXPECT_EQ(none, nullptr);
}

TEST(TextConvertersTest, ASCIIHasNoCharacterPastSeventyF)
{
    for (const TextEncoding output :
        { TextEncoding { kTextEncodingUTF8 }, TextEncoding { kTextEncodingUnicodeDefault } }) {
        TECObjectRef converter = nullptr;
        ASSERT_EQ(TECCreateConverter(&converter, kTextEncodingASCII, output), noErr);
        const std::string text = "ok\x80\xFF";
        char converted[16] = {};
        ByteCount read = 0, written = 0;
        EXPECT_EQ(TECConvertText(converter, text.data(), text.size(), &read, converted, sizeof converted, &written),
            kTextMalformedInputErr);
        // Only "ok" counts as read, so the caller finds the offending byte 0x80 at offset 2.
        EXPECT_EQ(read, 2u) << output;
        // 0x7F is the last code that ASCII has. It goes through the converter that has just
        // failed, so the error must not linger in it.
        EXPECT_EQ(TECConvertText(converter, "\x7F", 1, &read, converted, sizeof converted, &written), noErr);
        TECDisposeConverter(converter);
    }
}
