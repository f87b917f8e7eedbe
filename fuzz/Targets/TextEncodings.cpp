// The text encoding converters from outside bytes: legacy text of any encoding towards UTF-16, UTF-16 of any byte
// count towards legacy text and towards runs of encodings, and the converters between two encodings, each with
// offsets anywhere and output rooms from none to plenty, and a second call that carries on where the first stopped.

#include "FuzzTarget.h"

#include <Platform/TextEncodings.h>

namespace {

/// The encodings tried, by the input's first bytes: those with characters here and some without.
constexpr TextEncoding kEncodings[] = { kTextEncodingKivRoman, kTextEncodingKivJapanese, kTextEncodingKivChineseTrad,
    kTextEncodingKivKorean, kTextEncodingKivArabic, kTextEncodingKivHebrew, kTextEncodingKivGreek,
    kTextEncodingKivCyrillic, kTextEncodingKivThai, kTextEncodingKivChineseSimp, kTextEncodingKivCentralEurRoman,
    kTextEncodingKivKeyboardGlyphs, kTextEncodingKivUnicode, kTextEncodingUnicodeDefault, kTextEncodingISOLatin1,
    kTextEncodingASCII, kTextEncodingUTF8, kTextEncodingUnknown, 9, 35 };

/// The flags of the conversions, by a byte of the input.
constexpr OptionBits kFlagChoices[] = { 0, kUnicodeUseFallbacksMask, kUnicodeLooseMappingsMask, kUnicodeTextRunMask,
    kUnicodeTextRunMask | kUnicodeUseFallbacksMask, kUnicodeKeepSameEncodingMask | kUnicodeTextRunMask };

/// The most offsets and runs that a caller's arrays hold here.
constexpr size_t kLargestOffsetCount = 16;
constexpr size_t kLargestRunCount = 8;

/// A room of none to a few bytes, where a character is cut, or plenty for the whole text.
constexpr size_t kRoomChoices = 9;
constexpr size_t kSmallRooms = 8;

template<typename T, size_t N>
T Choice(ByteSpan inSelectors, size_t inIndex, const T (&inChoices)[N])
{
    const UInt8 selector = inIndex < inSelectors.size() ? inSelectors[inIndex] : 0;
    return inChoices[selector % N];
}

size_t RoomFor(ByteSpan inSelectors, size_t inIndex, size_t inPlenty)
{
    const UInt8 selector = inIndex < inSelectors.size() ? inSelectors[inIndex] : kSmallRooms;
    return selector % kRoomChoices < kSmallRooms ? selector % kRoomChoices : inPlenty;
}

/// Offsets in the input's own order: they may be past the text, out of order or odd.
std::vector<ByteOffset> OffsetsOf(ByteSpan inBytes)
{
    std::vector<ByteOffset> offsets;
    for (size_t index = 0; index + 1 < inBytes.size() && offsets.size() < kLargestOffsetCount; index += 2)
        offsets.push_back(static_cast<ByteOffset>(inBytes[index] << 8 | inBytes[index + 1]));
    return offsets;
}

/// The whole converted text takes at most this many output bytes for each input byte, with some to spare.
constexpr size_t kGrowth = 8;

void ToUnicode(TextEncoding inEncoding, ByteSpan inText, const std::vector<ByteOffset>& inOffsets, size_t inRoom)
{
    TextToUnicodeInfo converter = nullptr;
    if (CreateTextToUnicodeInfoByEncoding(inEncoding, &converter) != noErr)
        return;
    std::vector<UniChar> unicode(inRoom / sizeof(UniChar) + 1);
    std::vector<ByteOffset> offsets(kLargestOffsetCount);
    size_t done = 0;
    for (int call = 0; call < 2 && done <= inText.size(); ++call) {
        ItemCount offsetCount = 0;
        ByteCount read = 0;
        ByteCount length = 0;
        ConvertFromTextToUnicode(converter, inText.size() - done, inText.data() + done, 0, inOffsets.size(),
            inOffsets.data(), &offsetCount, offsets.data(), inRoom, &read, &length, unicode.data());
        done += read;
    }
    DisposeTextToUnicodeInfo(&converter);
}

void FromUnicode(TextEncoding inEncoding, std::span<const UniChar> inUnicode, OptionBits inFlags,
    const std::vector<ByteOffset>& inOffsets, size_t inRoom)
{
    UnicodeToTextInfo converter = nullptr;
    if (CreateUnicodeToTextInfoByEncoding(inEncoding, &converter) != noErr)
        return;
    std::vector<UInt8> text(inRoom + 1);
    std::vector<ByteOffset> offsets(kLargestOffsetCount);
    const size_t bytes = inUnicode.size_bytes();
    size_t done = 0;
    for (int call = 0; call < 2 && done <= bytes; ++call) {
        ItemCount offsetCount = 0;
        ByteCount read = 0;
        ByteCount length = 0;
        ConvertFromUnicodeToText(converter, bytes - done, inUnicode.data() + done / sizeof(UniChar),
            inFlags & ~kUnicodeTextRunMask, inOffsets.size(), inOffsets.data(), &offsetCount, offsets.data(), inRoom,
            &read, &length, text.data());
        done += read + (read % sizeof(UniChar));
    }
    DisposeUnicodeToTextInfo(&converter);
}

void ToRuns(ByteSpan inSelectors, std::span<const UniChar> inUnicode, OptionBits inFlags,
    const std::vector<ByteOffset>& inOffsets, size_t inRoom)
{
    // None, one or several encodings, or one that is preferred over every script's.
    const bool preferOne = !inSelectors.empty() && inSelectors[0] & 0x80;
    const size_t count = preferOne ? 1 : inSelectors.empty() ? 0 : inSelectors[0] % 4;
    std::vector<TextEncoding> encodings;
    for (size_t index = 0; index < count; ++index)
        encodings.push_back(Choice(inSelectors, index + 1, kEncodings));
    const ItemCount countGiven = preferOne ? ItemCount(kUnicodePreferFirstEncoding) : encodings.size();
    UnicodeToTextRunInfo converter = nullptr;
    if (CreateUnicodeToTextRunInfoByEncoding(countGiven, encodings.data(), &converter) != noErr)
        return;
    std::vector<UInt8> text(inRoom + 1);
    std::vector<ByteOffset> offsets(kLargestOffsetCount);
    std::vector<TextEncodingRun> runs(kLargestRunCount);
    std::vector<ScriptCodeRun> scriptRuns(kLargestRunCount);
    const ItemCount runRoom = inSelectors.size() > 4 ? inSelectors[4] % (kLargestRunCount + 1) : kLargestRunCount;
    ItemCount offsetCount = 0;
    ByteCount read = 0;
    ByteCount length = 0;
    ItemCount runCount = 0;
    ConvertFromUnicodeToTextRun(converter, inUnicode.size_bytes(), inUnicode.data(), inFlags, inOffsets.size(),
        inOffsets.data(), &offsetCount, offsets.data(), inRoom, &read, &length, text.data(), runRoom, &runCount,
        runs.data());
    ConvertFromUnicodeToScriptCodeRun(converter, inUnicode.size_bytes(), inUnicode.data(), inFlags, inOffsets.size(),
        inOffsets.data(), &offsetCount, offsets.data(), inRoom, &read, &length, text.data(), runRoom, &runCount,
        scriptRuns.data());
    ResetUnicodeToTextRunInfo(converter);
    DisposeUnicodeToTextRunInfo(&converter);
}

void Between(TextEncoding inFrom, TextEncoding inTo, ByteSpan inText, size_t inRoom)
{
    TECObjectRef converter = nullptr;
    if (TECCreateConverter(&converter, inFrom, inTo) != noErr)
        return;
    std::vector<UInt8> output(inRoom + 1);
    size_t done = 0;
    for (int call = 0; call < 2 && done <= inText.size(); ++call) {
        ByteCount read = 0;
        ByteCount written = 0;
        TECConvertText(converter, inText.data() + done, inText.size() - done, &read, output.data(), inRoom, &written);
        done += read;
    }
    TECDisposeConverter(converter);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 3);
    const ByteSpan selectors = parts[0];
    const std::vector<ByteOffset> offsets = OffsetsOf(parts[1]);
    const ByteSpan text = parts[2];
    // A caller's UTF-16 is aligned for its characters, and an odd byte count leaves its last byte out.
    std::vector<UniChar> unicode(text.size() / sizeof(UniChar));
    CopyBytes(unicode.data(), text.data(), unicode.size() * sizeof(UniChar));
    const size_t plenty = text.size() * kGrowth + kGrowth;

    const TextEncoding encoding = Choice(selectors, 0, kEncodings);
    const OptionBits flags = Choice(selectors, 2, kFlagChoices);
    ToUnicode(encoding, text, offsets, RoomFor(selectors, 1, plenty));
    FromUnicode(encoding, unicode, flags, offsets, RoomFor(selectors, 1, plenty));
    ToRuns(selectors.subspan(std::min<size_t>(selectors.size(), 3)), unicode, flags, offsets,
        RoomFor(selectors, 3, plenty));
    Between(encoding, Choice(selectors, 8, kEncodings), text, RoomFor(selectors, 9, plenty));
}

std::vector<UInt8> Seed(std::vector<UInt8> inSelectors, std::vector<UInt8> inOffsets, std::vector<UInt8> inText)
{
    return JoinParts({ std::move(inSelectors), std::move(inOffsets), std::move(inText) });
}

/// The index of an encoding in the table, for the seeds.
UInt8 IndexOf(TextEncoding inEncoding)
{
    return static_cast<UInt8>(std::ranges::find(kEncodings, inEncoding) - std::begin(kEncodings));
}

std::vector<std::vector<UInt8>> Seeds()
{
    const UInt8 roman = IndexOf(kTextEncodingKivRoman);
    const UInt8 japanese = IndexOf(kTextEncodingKivJapanese);
    const UInt8 utf8 = IndexOf(kTextEncodingUTF8);
    const UInt8 ascii = IndexOf(kTextEncodingASCII);
    const UInt8 plenty = kSmallRooms;
    const std::vector<UInt8> offsets { 0, 0, 0, 1, 0, 3, 0xFF, 0xFF };
    return {
        Seed({ roman, plenty, 0, plenty, 0, 0, 0, 0, utf8, plenty }, offsets, { 'C', 'a', 'f', 0x8E, 0xD0, 0xD1 }),
        Seed({ japanese, 3, 1, 2, 0x81, japanese, roman, 0, japanese, 1 }, offsets,
            { 0x82, 0xA0, 'a', 0x82, 0xA2, 0x82 }),
        Seed({ utf8, plenty, 3, plenty, 0x02, roman, IndexOf(kTextEncodingKivGreek), 0, roman, plenty }, {},
            { 'a', 0, 0xB1, 0x03, 0x36, 0x04, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8, 'z' }),
        Seed({ ascii, plenty, 1, 0, 0, 0, 0, 0, roman, 0 }, offsets, { 'A', 0x80, 0xFF, 'B', 0x00 }),
    };
}

}

PLEXA_FUZZ_TARGET(TextEncodings, Run, Seeds);
