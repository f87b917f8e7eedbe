// Converting strings to and from bytes.

#include "Kybase/Encodings.h"
#include "Kybase/Strings/String.h"
#include "Support/CallGuard.h"

#include <Platform/KyData.h>

#include <cstring>
#include <limits>

using namespace Kybase;

namespace {

// Turns strings into bytes and bytes into strings for the C, Pascal, data and raw buffer calls.
// The Create calls reach KyStringCreateWithBytes, which widens bytes directly where it can and
// decodes them otherwise. In the other direction Encode does the work within a byte limit and
// reports how many units it got through. The callers that convert a whole string compare that
// number with its length to tell success from a partial result, while KyStringGetBytes hands it
// back.
constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();
// A Pascal string keeps its length in its first byte, so it can hold 255 bytes at most.
constexpr size_t kLongestCountedString = std::numeric_limits<UInt8>::max();
// A unit that is a character by itself takes up to three bytes in UTF-8; a surrogate pair takes
// four, which is two for each unit.
constexpr KyIndex kMostUTF8BytesPerUnit = 3;

// Both fields stop at the same character, so a caller can continue from the first unit that was
// not converted.
struct Encoded {
    std::string bytes;
    /// How much of the text the bytes stand for.
    size_t units = 0;
};

// A letter that is followed by its accents may have a code in its composed form.
bool EncodeComposed(KyStringRef inString, size_t inIndex, size_t inEnd, KyStringEncoding inEncoding,
    std::string& ioBytes, size_t& outNext)
{
    constexpr char16_t kFirstCombiningMark = 0x300;
    const std::u16string_view text = View(inString);
    // No combining mark lies below U+0300, so plain text is turned away here without the cost of
    // finding and normalizing a cluster.
    if (inIndex + 1 >= inEnd || text[inIndex + 1] < kFirstCombiningMark)
        return false;
    const KyRange cluster = KyStringGetRangeOfComposedCharactersAtIndex(inString, inIndex);
    outNext = cluster.location + cluster.length;
    // The cluster must begin at this index and end within the range, or units would be encoded
    // that the caller did not ask for.
    if (cluster.length == 1 || ToSize(cluster.location) != inIndex || outNext > inEnd)
        return false;
    const std::u16string composed = Normalized(View(inString, cluster), kKyStringNormalizationFormC);
    // "e" with U+0301 composes to the single unit U+00E9 and can be tried as one code. "x" with
    // U+0301 stays two units, so the caller encodes them one after the other.
    return composed.size() == 1 && EncodeCharacter(composed.front(), inEncoding, ioBytes);
}

bool IsUTF16(KyStringEncoding inEncoding)
{
    return inEncoding == kKyStringEncodingUnicode || inEncoding == kKyStringEncodingUTF16BE
        || inEncoding == kKyStringEncodingUTF16LE;
}

Encoded Encode(KyStringRef inString, KyRange inRange, KyStringEncoding inEncoding, UInt8 inLossByte, bool inIsExternal,
    size_t inLimit)
{
    const KyRange range = Clamped(inRange, View(inString).size());
    // The text is cut at the end of the range but not at its start, so that an index means the
    // same here as in inString, which EncodeComposed reads.
    const std::u16string_view text = View(inString).substr(0, range.location + range.length);
    // The Unicode encodings can hold a letter and its accents as they stand, so composing would
    // only alter the text.
    const bool composes = !IsUTF16(inEncoding) && inEncoding != kKyStringEncodingUTF8;

    Encoded result;
    // The byte order mark counts against the limit but not in units, and is left out when it would
    // not fit.
    if (inIsExternal && inEncoding == kKyStringEncodingUnicode && inLimit >= sizeof(UniChar))
        EncodeCharacter(U'\uFEFF', inEncoding, result.bytes);
    for (size_t index = range.location, next = 0; index < text.size(); index = next) {
        const size_t sizeBefore = result.bytes.size();
        if (!composes || !EncodeComposed(inString, index, text.size(), inEncoding, result.bytes, next)) {
            // EncodeComposed may have moved next before it gave up, so it is set back to the
            // current character.
            next = index;
            if (!EncodeCharacter(NextCharacter(text, next), inEncoding, result.bytes)) {
                // Without a loss byte the conversion ends at the first character that has no code.
                // With one, that character becomes a single byte, even if it was a surrogate pair.
                if (inLossByte == 0)
                    break;
                result.bytes += static_cast<char>(inLossByte);
            }
        }
        // A character that does not fit is taken back whole, so the output never ends in part of
        // one. In UTF-8 with a limit of 2, "a" followed by "é" leaves one byte and one unit.
        if (result.bytes.size() > inLimit) {
            result.bytes.resize(sizeBefore);
            break;
        }
        result.units = next - range.location;
    }
    return result;
}

KyRange Whole(KyStringRef inString)
{
    return { 0, KyStringGetLength(inString) };
}

bool IsWhole(const Encoded& inEncoded, KyStringRef inString)
{
    // An empty string is whole with nothing converted; null never is.
    return inString != nullptr && inEncoded.units == inString->Units().size();
}

}

KyStringRef KyStringCreateWithBytes(
    KyAllocatorRef, const UInt8* inBytes, KyIndex inCount, KyStringEncoding inEncoding, Boolean inIsExternal)
try {
    // No bytes at all are an empty string, even from a null pointer; a null pointer with a count
    // is an error.
    if (inCount < 0 || (inBytes == nullptr && inCount > 0))
        return nullptr;
    const std::span bytes(inBytes, ToSize(inCount));
    // A title or a name is mostly ASCII, and then needs no room but the string's own.
    if (AreOwnCodePoints(bytes, inEncoding))
        return NewStringOfUnits(bytes);
    auto text = Decode(bytes, inEncoding, inIsExternal);
    return text ? MakeString(std::move(*text)).Leak() : nullptr;
}
PX_CATCH(nullptr)

KyStringRef KyStringCreateWithCString(KyAllocatorRef inAllocator, const char* inText, KyStringEncoding inEncoding)
try {
    if (inText == nullptr)
        return nullptr;
    return KyStringCreateWithBytes(
        inAllocator, reinterpret_cast<const UInt8*>(inText), std::strlen(inText), inEncoding, false);
}
PX_CATCH(nullptr)

KyStringRef KyStringCreateWithPascalString(KyAllocatorRef inAllocator, const UInt8* inText, KyStringEncoding inEncoding)
try {
    // The first byte is the count, and the text starts after it.
    return inText != nullptr ? KyStringCreateWithBytes(inAllocator, inText + 1, inText[0], inEncoding, false) : nullptr;
}
PX_CATCH(nullptr)

KyStringRef KyStringCreateFromExternalRepresentation(
    KyAllocatorRef inAllocator, KyDataRef inData, KyStringEncoding inEncoding)
try {
    if (inData == nullptr)
        return nullptr;
    return KyStringCreateWithBytes(inAllocator, KyDataGetBytePtr(inData), KyDataGetLength(inData), inEncoding, true);
}
PX_CATCH(nullptr)

KyDataRef KyStringCreateExternalRepresentation(
    KyAllocatorRef inAllocator, KyStringRef inString, KyStringEncoding inEncoding, UInt8 inLossByte)
try {
    const Encoded encoded = Encode(inString, Whole(inString), inEncoding, inLossByte, true, kUnlimited);
    // Encoding an empty string tries no character and so cannot show that the encoding is missing;
    // that needs its own question.
    if (!IsWhole(encoded, inString) || !IsEncodingAvailable(inEncoding))
        return nullptr;
    return KyDataCreate(inAllocator, reinterpret_cast<const UInt8*>(encoded.bytes.data()), encoded.bytes.size());
}
PX_CATCH(nullptr)

Boolean KyStringGetCString(KyStringRef inString, char* outBuffer, KyIndex inBufferSize, KyStringEncoding inEncoding)
try {
    if (outBuffer == nullptr || inBufferSize < 1)
        return false;
    // One byte is held back for the terminator, which c_str supplies to the copy below. If the
    // text does not fit, the buffer still holds a terminated beginning of it and the answer is
    // false.
    const Encoded encoded = Encode(inString, Whole(inString), inEncoding, 0, false, inBufferSize - 1);
    std::memcpy(outBuffer, encoded.bytes.c_str(), encoded.bytes.size() + 1);
    return IsWhole(encoded, inString);
}
PX_CATCH(false)

Boolean KyStringGetPascalString(
    KyStringRef inString, UInt8* outBuffer, KyIndex inBufferSize, KyStringEncoding inEncoding)
try {
    if (outBuffer == nullptr || inBufferSize < 1)
        return false;
    // The length byte takes one place in the buffer and bounds the count as well: a buffer of 10
    // holds 9 bytes of text, one of 300 holds 255.
    const size_t limit = std::min<size_t>(inBufferSize - 1, kLongestCountedString);
    const Encoded encoded = Encode(inString, Whole(inString), inEncoding, 0, false, limit);
    outBuffer[0] = encoded.bytes.size();
    std::ranges::copy(encoded.bytes, outBuffer + 1);
    return IsWhole(encoded, inString);
}
PX_CATCH(false)

const char* KyStringGetCStringPtr(KyStringRef, KyStringEncoding)
{
    // Strings are held as UTF-16 units, so there are no bytes to point to; KyStringGetCString
    // makes a copy.
    return nullptr;
}

KyIndex KyStringGetBytes(KyStringRef inString, KyRange inRange, KyStringEncoding inEncoding, UInt8 inLossByte,
    Boolean inIsExternal, UInt8* outBuffer, KyIndex inBufferSize, KyIndex* outUsed)
try {
    // With no buffer the call only measures: outUsed gets the bytes needed for the range.
    const size_t limit = outBuffer != nullptr ? ToSize(inBufferSize) : kUnlimited;
    Encoded encoded;
    // For an encoding that is not available nothing is encoded, so a loss byte cannot stand in for
    // the whole text, and both results are 0.
    if (IsEncodingAvailable(inEncoding))
        encoded = Encode(inString, inRange, inEncoding, inLossByte, inIsExternal, limit);
    if (outBuffer != nullptr)
        std::ranges::copy(encoded.bytes, outBuffer);
    if (outUsed != nullptr)
        *outUsed = encoded.bytes.size();
    // The answer is in units of the string, not bytes: adding it to the start of the range gives
    // the place to continue from.
    return encoded.units;
}
PX_CATCH(KyIndex {})

KyIndex KyStringGetMaximumSizeForEncoding(KyIndex inLength, KyStringEncoding inEncoding)
try {
    switch (inEncoding) {
    case kKyStringEncodingRoman:
    case kKyStringEncodingASCII:
    case kKyStringEncodingISOLatin1:
    case kKyStringEncodingWindowsLatin1: return inLength;
    // For 10 units this gives 20 bytes in UTF-16 and 30 in UTF-8; an encoding not named here gets
    // the UTF-8 figure.
    default: return inLength * (IsUTF16(inEncoding) ? KyIndex { sizeof(UniChar) } : kMostUTF8BytesPerUnit);
    }
}
PX_CATCH(KyIndex {})

KyStringEncoding KyStringGetSystemEncoding()
{
    return kKyStringEncodingRoman;
}
