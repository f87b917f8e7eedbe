// The converters between one text encoding and UTF-16, character by character, with maps of offsets.

#include <Platform/TextEncodings.h>

#include "Support/CallGuard.h"
#include "System/Text/Codec.h"

#include <memory>
#include <string>

// Converts text between a legacy encoding or UTF-8 and UTF-16, one character at a time, and
// carries the caller's offsets over to the output. A converter is a heap object that holds only
// the encoding of the non-UTF-16 side; the caller owns it from Create to Dispose and may change
// its encoding between. Both conversion loops work alike: measure a character, convert it, check
// the room, map the offsets, then write. When one stops early, the counts it reports cover the
// whole characters done so far, so a caller can go on from there.
struct OpaqueTextToUnicodeInfo {
    TextEncoding encoding;
};

// The same content as the converter for the other direction, but a type of its own, so that the
// two can't be mixed up.
struct OpaqueUnicodeToTextInfo {
    TextEncoding encoding;
};

namespace {

constexpr UInt8 kQuestionMark = '?';
constexpr size_t kLongestCharacter = 2;
/// The lead bytes of UTF-8 sequences of two, three and four bytes begin at these.
constexpr UInt8 kUTF8TwoByteLead = 0xC0, kUTF8ThreeByteLead = 0xE0, kUTF8FourByteLead = 0xF0;

/// The bytes of the character that a byte begins: a UTF-8 lead byte tells its sequence's length, a double-byte
/// script's lead byte takes the next one along.
size_t CharacterLength(UInt8 inByte, TextEncoding inEncoding)
{
    if (inEncoding == kTextEncodingUTF8) {
        // The highest limit is tested first: 0xE2 is below 0xF0 but not below 0xE0, so it gives 3.
        // A stray continuation byte such as 0x85 counts as 1 and is left for the decoder to judge.
        return inByte >= kUTF8FourByteLead ? 4 : inByte >= kUTF8ThreeByteLead ? 3 : inByte >= kUTF8TwoByteLead ? 2 : 1;
    }
    return Kybase::IsLeadByte(inByte, inEncoding) ? kLongestCharacter : 1;
}

bool IsUTF16(TextEncoding inEncoding)
{
    // UTF-8 shares the Unicode base and differs only in its format bits, so the base alone would
    // let it through.
    return GetTextEncodingBase(inEncoding) == kTextEncodingUnicodeDefault && inEncoding != kTextEncodingUTF8;
}

/// The encoding other than Unicode that a mapping names, if converters can be made for it.
std::optional<TextEncoding> OtherSideOf(const UnicodeMapping* inMapping)
{
    // UTF-16 must be on the Unicode side; UTF-8 can stand only on the other side, like a legacy
    // encoding.
    if (inMapping == nullptr || !IsUTF16(inMapping->unicodeEncoding)
        || !Kybase::IsEncodingAvailable(inMapping->otherEncoding))
        return std::nullopt;
    return inMapping->otherEncoding;
}

UnicodeMapping MappingFor(TextEncoding inEncoding)
{
    return { kTextEncodingUnicodeDefault, inEncoding, kTextEncodingLatestMappingVersion };
}

/// Gives each offset into the source, ascending, the place in the output where its character begins.
class OffsetMap {
public:
    // Without source offsets the span is empty whatever the count says, so the rest of the class
    // needs no null check for them.
    OffsetMap(ItemCount inCount, const ByteOffset* inOffsets, ByteOffset* outOffsets)
        : fSource(inOffsets, inOffsets != nullptr ? inCount : 0)
        , fOutput(outOffsets)
    {
    }

    /// The offsets below the end of a character of the source go to where its output begins.
    void Character(size_t inSourceEnd, size_t inOutput)
    {
        // fNext only moves forward, hence the need for ascending offsets. Take a one-byte, a
        // two-byte and a one-byte character that each become one UTF-16 unit: offsets 0, 1, 2, 3
        // map to 0, 2, 2, 4, as offset 2 lies inside the second character.
        for (; fNext < fSource.size() && fSource[fNext] < inSourceEnd; ++fNext) {
            if (fOutput != nullptr)
                fOutput[fNext] = static_cast<ByteOffset>(inOutput);
        }
    }

    // Offsets are walked even without an output array, but then none count as mapped.
    ItemCount Mapped() const { return fOutput != nullptr ? static_cast<ItemCount>(fNext) : 0; }

private:
    std::span<const ByteOffset> fSource;
    ByteOffset* fOutput;
    size_t fNext = 0;
};

void Report(ItemCount* outOffsetCount, const OffsetMap& inOffsets, ByteCount* outRead, size_t inRead,
    ByteCount* outLength, size_t inLength)
{
    if (outOffsetCount != nullptr)
        *outOffsetCount = inOffsets.Mapped();
    if (outRead != nullptr)
        *outRead = static_cast<ByteCount>(inRead);
    if (outLength != nullptr)
        *outLength = static_cast<ByteCount>(inLength);
}

/// The bytes that stand for a character, or nothing when the encoding lacks it and the flags allow no stand-in.
std::optional<std::string> BytesFor(char32_t inCharacter, TextEncoding inEncoding, OptionBits inFlags, bool& ioFellBack)
{
    // Three steps, each looser than the last: the exact bytes, a look-alike if either flag is set,
    // and a question mark only if fallbacks are allowed.
    if (std::string bytes = EncodedCharacter(inCharacter, inEncoding); !bytes.empty())
        return bytes;
    if ((inFlags & (kUnicodeLooseMappingsMask | kUnicodeUseFallbacksMask)) == 0)
        return std::nullopt;
    if (std::string plain = LookAlike(inCharacter, inEncoding); !plain.empty())
        return plain;
    if ((inFlags & kUnicodeUseFallbacksMask) == 0)
        return std::nullopt;
    // Only the question mark counts as a fallback; a look-alike passes without notice to the
    // caller.
    ioFellBack = true;
    return std::string(1, static_cast<char>(kQuestionMark));
}

template<typename Info>
OSStatus Create(const UnicodeMapping* inMapping, Info** outConverter)
{
    if (outConverter == nullptr)
        return paramErr;
    *outConverter = nullptr;
    // The mapping is checked before anything is allocated, so on failure the caller holds null and
    // has nothing to dispose of.
    const auto other = OtherSideOf(inMapping);
    if (!other)
        return kTextUnsupportedEncodingErr;
    *outConverter = new Info { *other };
    return noErr;
}

template<typename Info>
OSStatus Dispose(Info** ioConverter)
{
    if (ioConverter == nullptr || *ioConverter == nullptr)
        return paramErr;
    // The caller's pointer is cleared along with the object, so disposing through the same
    // variable again gives paramErr and not a second delete.
    delete *ioConverter;
    *ioConverter = nullptr;
    return noErr;
}

template<typename Info>
OSStatus Change(Info* ioConverter, const UnicodeMapping* inMapping)
{
    if (ioConverter == nullptr)
        return paramErr;
    const auto other = OtherSideOf(inMapping);
    // A mapping that can't be used leaves the converter with its former encoding.
    if (!other)
        return kTextUnsupportedEncodingErr;
    ioConverter->encoding = *other;
    return noErr;
}

}

OSStatus CreateTextToUnicodeInfo(const UnicodeMapping* inMapping, TextToUnicodeInfo* outConverter)
try {
    return Create(inMapping, outConverter);
}
PX_CATCH(memFullErr)

OSStatus CreateTextToUnicodeInfoByEncoding(TextEncoding inEncoding, TextToUnicodeInfo* outConverter)
try {
    const UnicodeMapping mapping = MappingFor(inEncoding);
    return Create(&mapping, outConverter);
}
PX_CATCH(memFullErr)

OSStatus CreateUnicodeToTextInfo(const UnicodeMapping* inMapping, UnicodeToTextInfo* outConverter)
try {
    return Create(inMapping, outConverter);
}
PX_CATCH(memFullErr)

OSStatus CreateUnicodeToTextInfoByEncoding(TextEncoding inEncoding, UnicodeToTextInfo* outConverter)
try {
    const UnicodeMapping mapping = MappingFor(inEncoding);
    return Create(&mapping, outConverter);
}
PX_CATCH(memFullErr)

OSStatus DisposeTextToUnicodeInfo(TextToUnicodeInfo* ioConverter)
try {
    return Dispose(ioConverter);
}
PX_CATCH(memFullErr)

OSStatus DisposeUnicodeToTextInfo(UnicodeToTextInfo* ioConverter)
try {
    return Dispose(ioConverter);
}
PX_CATCH(memFullErr)

OSStatus ChangeTextToUnicodeInfo(TextToUnicodeInfo ioConverter, const UnicodeMapping* inMapping)
try {
    return Change(ioConverter, inMapping);
}
PX_CATCH(memFullErr)

OSStatus ChangeUnicodeToTextInfo(UnicodeToTextInfo ioConverter, const UnicodeMapping* inMapping)
try {
    return Change(ioConverter, inMapping);
}
PX_CATCH(memFullErr)

// Each conversion ends on a whole character, so there is never a state to forget.
OSStatus ResetUnicodeToTextInfo(UnicodeToTextInfo ioConverter)
{
    return ioConverter != nullptr ? noErr : paramErr;
}

OSStatus ConvertFromTextToUnicode(TextToUnicodeInfo ioConverter, ByteCount inSourceLength, const void* inSource,
    OptionBits, ItemCount inOffsetCount, const ByteOffset* inOffsets, ItemCount* outOffsetCount, ByteOffset* outOffsets,
    ByteCount inOutputRoom, ByteCount* outSourceRead, ByteCount* outUnicodeLength, UniChar* outUnicode)
try {
    if (ioConverter == nullptr || (inSource == nullptr && inSourceLength > 0) || outUnicode == nullptr)
        return paramErr;
    const std::span source(static_cast<const UInt8*>(inSource), inSourceLength);
    OffsetMap offsets(inOffsetCount, inOffsets, outOffsets);
    // Room is counted in whole units: 5 bytes hold 2, and the odd byte stays unused.
    const size_t room = inOutputRoom / sizeof(UniChar);
    size_t read = 0;
    size_t written = 0;
    OSStatus status = noErr;
    while (read < source.size()) {
        const size_t length = CharacterLength(source[read], ioConverter->encoding);
        // The source ends inside a character. Its first bytes are left unread, so the caller can
        // put them in front of the next piece.
        if (read + length > source.size()) {
            status = kTECPartialCharErr;
            break;
        }
        // Decoding single characters lets malformed input stop the loop exactly where it begins,
        // with all the text before it already written.
        const auto characters = Kybase::Decode(source.subspan(read, length), ioConverter->encoding);
        if (!characters) {
            status = kTextMalformedInputErr;
            break;
        }
        // Checked before writing, so a character that takes two units is never split across two
        // outputs.
        if (written + characters->size() > room) {
            status = kTECOutputBufferFullStatus;
            break;
        }
        // This must come before written grows, since offsets go to the beginning of the
        // character's output.
        offsets.Character(read + length, written * sizeof(UniChar));
        std::ranges::copy(*characters, outUnicode + written);
        written += characters->size();
        read += length;
    }
    // An offset equal to the source length belongs to no character. It maps to the end of the
    // output, but only if everything was read; the + 1 is there because Character takes only
    // offsets below its limit.
    if (read == source.size())
        offsets.Character(read + 1, written * sizeof(UniChar));
    Report(outOffsetCount, offsets, outSourceRead, read, outUnicodeLength, written * sizeof(UniChar));
    return status;
}
PX_CATCH(memFullErr)

OSStatus ConvertFromUnicodeToText(UnicodeToTextInfo ioConverter, ByteCount inSourceLength, const UniChar* inSource,
    OptionBits inFlags, ItemCount inOffsetCount, const ByteOffset* inOffsets, ItemCount* outOffsetCount,
    ByteOffset* outOffsets, ByteCount inOutputRoom, ByteCount* outSourceRead, ByteCount* outTextLength, void* outText)
try {
    if (ioConverter == nullptr || (inSource == nullptr && inSourceLength > 0) || outText == nullptr)
        return paramErr;
    const std::u16string_view source(reinterpret_cast<const char16_t*>(inSource), inSourceLength / sizeof(UniChar));
    OffsetMap offsets(inOffsetCount, inOffsets, outOffsets);
    auto* output = static_cast<UInt8*>(outText);
    size_t read = 0;
    size_t written = 0;
    bool fellBack = false;
    OSStatus status = noErr;
    while (read < source.size()) {
        // NextCharacter moves next, while read follows only after the bytes are written. A stop in
        // between leaves read at the start of the character that failed.
        size_t next = read;
        const auto bytes = BytesFor(Kybase::NextCharacter(source, next), ioConverter->encoding, inFlags, fellBack);
        if (!bytes) {
            status = kTECUnmappableElementErr;
            break;
        }
        if (written + bytes->size() > inOutputRoom) {
            status = kTECOutputBufferFullStatus;
            break;
        }
        // Offsets are in bytes but next counts units, hence the factor: a character that ends at
        // unit 3 covers the offsets below 6.
        offsets.Character(next * sizeof(UniChar), written);
        std::ranges::copy(*bytes, output + written);
        written += bytes->size();
        read = next;
    }
    if (read == source.size())
        offsets.Character(read * sizeof(UniChar) + 1, written);
    Report(outOffsetCount, offsets, outSourceRead, read * sizeof(UniChar), outTextLength, written);
    // An error or a full buffer takes precedence, so the fallback status appears only when the
    // whole source was converted.
    return status == noErr && fellBack ? kTECUsedFallbacksStatus : status;
}
PX_CATCH(memFullErr)
