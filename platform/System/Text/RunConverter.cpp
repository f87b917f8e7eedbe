// The converter from Unicode to runs of legacy text.

#include <Platform/TextEncodings.h>

#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"
#include "System/Bytes.h"
#include "System/Text/Codec.h"
#include "System/Text/ScriptSystems.h"

#include <array>
#include <atomic>

namespace Unicode = Kybase::Unicode;

namespace {

// The most bytes taken from the caller's fallback for one element; a longer reported length is cut
// to this.
constexpr size_t kFallbackRoom = 32;

/// A character of the source, with the combining marks that compose with it.
struct Element {
    // The composed character, which may stand for several units of the source.
    UChar32 character;
    // A view into the source with the units as they were written. Their count says how far to
    // advance, so the source must outlive the element.
    std::u16string_view units;
};

// Reads one code point, then folds in the units after it for as long as each composes with the
// result so far. The letter e followed by U+0301 gives the character U+00E9 with two units. The
// text must not be empty, since the first unit is read unconditionally.
Element FirstElement(std::u16string_view inText)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* composer = Unicode::unorm2_getNFCInstance(&status);
    size_t length = 0;
    UChar32 character = 0;
    // This moves length by one unit, or by two for a surrogate pair. An unpaired surrogate comes
    // back as itself, so each element takes at least one unit and the loops that consume elements
    // end.
    U16_NEXT(inText, length, inText.size(), character);
    for (; composer != nullptr && length < inText.size(); ++length) {
        const UChar32 composed = Unicode::unorm2_composePair(composer, character, inText[length]);
        // A negative value means that the pair has no composition. The unit then begins the next
        // element.
        if (composed < 0)
            break;
        character = composed;
    }
    return { character, inText.substr(0, length) };
}

}

// Finds plainer text by compatibility decomposition without the accents: U+00E9 gives "e" and the
// ligature U+FB01 gives "fi". The caller takes an empty result as having no look-alike.
std::string LookAlike(char32_t inCharacter, TextEncoding inEncoding)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* decomposer = Unicode::unorm2_getNFKDInstance(&status);
    if (decomposer == nullptr)
        return {};
    constexpr size_t kLikelyLength = 8;
    std::u16string plain = Unicode::Written(
        [&](UChar* outParts, int32_t inCapacity, UErrorCode* ioStatus) {
            return Unicode::unorm2_getDecomposition(
                decomposer, static_cast<UChar32>(inCharacter), outParts, inCapacity, ioStatus);
        },
        kLikelyLength)
                               .value_or(u"");
    // The marks must go before encoding, or an encoding that has the letter but not its accent
    // would refuse the whole string.
    std::erase_if(plain, [](char16_t inUnit) { return Unicode::u_charType(inUnit) == U_NON_SPACING_MARK; });
    return EncodeText(plain, inEncoding).value_or("");
}

// The state that lasts from one conversion call to the next. The list of candidates is never
// empty, because creation refuses an empty one, and the choosing methods rely on that when they
// take its front.
struct OpaqueUnicodeToTextRunInfo {
    std::vector<TextEncoding> candidates; ///< Best first.
    // The encoding of the last element written, even in an earlier call. It is empty until
    // something is written and after a reset.
    std::optional<TextEncoding> lastUsed;
    UnicodeToTextFallbackUPP fallback = nullptr;
    void* fallbackInfo = nullptr;
    OptionBits fallbackSequence = kUnicodeFallbackDefaultOnly;

    // Asks the caller's callback for the bytes of one element and gives an empty string when there
    // is no callback, when the sequence rules it out or when it fails. The callback can run
    // several times for one element, as Holds probes with it before Fallback wants its bytes.
    std::string CustomFallback(const Element& inElement, TextEncoding inEncoding) const
    {
        if (fallback == nullptr || fallbackSequence == kUnicodeFallbackDefaultOnly)
            return {};
        const UnicodeMapping mapping { kTextEncodingUnicodeDefault, inEncoding, 0 };
        const std::vector<UniChar> units(inElement.units.begin(), inElement.units.end());
        std::array<UInt8, kFallbackRoom> bytes {};
        ByteCount used = 0;
        ByteCount length = 0;
        if (fallback(units.data(), units.size() * sizeof(UniChar), &used, bytes.data(), bytes.size(), &length,
                fallbackInfo, &mapping)
            != noErr)
            return {};
        // The length is the callback's own claim, so it is cut to the array's size before any byte
        // is read.
        return std::string(TextOf(ByteSpan(bytes).first(std::min<size_t>(length, bytes.size()))));
    }

    // The look-alike wins outright unless the sequence is custom first or custom only. Otherwise
    // the callback is tried, then the look-alike that was held back, then "?". Under custom only,
    // an empty answer is returned as it is, which makes Append report an unmappable element.
    std::string Fallback(const Element& inElement, TextEncoding inEncoding) const
    {
        const std::string lookAlike =
            fallbackSequence != kUnicodeFallbackCustomOnly ? LookAlike(inElement.character, inEncoding) : "";
        if (!lookAlike.empty() && fallbackSequence != kUnicodeFallbackCustomFirst)
            return lookAlike;
        if (std::string custom = CustomFallback(inElement, inEncoding);
            !custom.empty() || fallbackSequence == kUnicodeFallbackCustomOnly)
            return custom;
        return lookAlike.empty() ? "?" : lookAlike;
    }

    // What the caller's own fallback supplies is no reason to move to another encoding.
    bool Holds(TextEncoding inEncoding, const Element& inElement) const
    {
        // The callback is asked only when the encoding itself lacks the character.
        return !EncodedCharacter(inElement.character, inEncoding).empty()
            || !CustomFallback(inElement, inEncoding).empty();
    }

    // Counts the elements that each candidate cannot hold and keeps the one that loses fewest.
    // With losses of 2, 1 and 1 the second candidate wins, since a tie leaves the earlier one in
    // place.
    TextEncoding BestForAll(std::u16string_view inText) const
    {
        TextEncoding best = candidates.front();
        size_t fewestLost = SIZE_MAX;
        for (const TextEncoding candidate : candidates) {
            size_t lost = 0;
            // Counting stops once a candidate is no better than the best so far, because it could
            // no longer win.
            for (std::u16string_view rest = inText; !rest.empty() && lost < fewestLost;) {
                const Element element = FirstElement(rest);
                lost += !Holds(candidate, element);
                rest.remove_prefix(element.units.size());
            }
            if (lost < fewestLost) {
                best = candidate;
                fewestLost = lost;
            }
        }
        return best;
    }

    TextEncoding BestForOne(const Element& inElement, bool inKeepSame) const
    {
        if (inKeepSame && lastUsed && Holds(*lastUsed, inElement))
            return *lastUsed;
        const auto found =
            std::ranges::find_if(candidates, [&](TextEncoding inCandidate) { return Holds(inCandidate, inElement); });
        // When no candidate holds the element, staying with the last encoding avoids starting a
        // new run for a character that needs a fallback anyway.
        return found != candidates.end() ? *found : lastUsed.value_or(candidates.front());
    }
};

namespace {

/// One call of the converter: its limits, and what it has produced so far.
struct Conversion {
    OpaqueUnicodeToTextRunInfo& converter;
    OptionBits flags;
    size_t textRoom;
    size_t runRoom;
    // These must ascend: Append walks them once, and an offset it has not reached holds back those
    // after it.
    std::span<const ByteOffset> sourceOffsets;

    std::string text;
    std::vector<TextEncodingRun> runs;
    // Runs parallel to the front of sourceOffsets, with one entry for each source offset already
    // passed.
    std::vector<ByteOffset> offsets;
    size_t bytesRead = 0;
    bool usedFallbacks = false;

    // Each limit is checked before the text, runs, offsets or byte count change. A failure
    // therefore leaves them describing whole elements, and bytesRead tells where to resume.
    OSStatus Append(const Element& inElement, TextEncoding inEncoding)
    {
        std::string bytes = EncodedCharacter(inElement.character, inEncoding);
        if (bytes.empty() && (flags & kUnicodeUseFallbacksMask) != 0) {
            bytes = converter.Fallback(inElement, inEncoding);
            usedFallbacks = true;
        }
        if (bytes.empty())
            return kTECUnmappableElementErr;
        if (text.size() + bytes.size() > textRoom)
            return kTECOutputBufferFullStatus;
        // A run begins only where the encoding changes, and its offset is the text's length before
        // this element's bytes are added.
        if (runs.empty() || runs.back().textEncoding != inEncoding) {
            if (runs.size() == runRoom)
                return kTECArrayFullErr;
            runs.push_back({ static_cast<ByteOffset>(text.size()), inEncoding });
        }
        bytesRead += inElement.units.size() * sizeof(UniChar);
        // Each source offset inside this element maps to the start of its text, so this comes
        // before the bytes are added. For e, U+0301 and x in Roman, the source offsets 0, 2 and 4
        // become 0, 0 and 1.
        while (offsets.size() < sourceOffsets.size() && sourceOffsets[offsets.size()] < bytesRead)
            offsets.push_back(text.size());
        text += bytes;
        converter.lastUsed = inEncoding;
        return noErr;
    }

    OSStatus Run(std::u16string_view inSource)
    {
        // Without the text run flag one encoding is chosen for the whole source beforehand. With
        // it, each element picks its own.
        const auto only =
            (flags & kUnicodeTextRunMask) == 0 ? std::optional(converter.BestForAll(inSource)) : std::nullopt;
        while (!inSource.empty()) {
            const Element element = FirstElement(inSource);
            if (const OSStatus status = Append(
                    element, only ? *only : converter.BestForOne(element, (flags & kUnicodeKeepSameEncodingMask) != 0)))
                return status;
            inSource.remove_prefix(element.units.size());
        }
        return usedFallbacks ? OSStatus(kTECUsedFallbacksStatus) : noErr;
    }
};

}

namespace {

constexpr UInt32 kEveryScript = ~UInt32 { 0 };
constexpr ScriptCode kScriptBits = 32;

// Bit n stands for script n. The mask is shared by the process and read when a converter is
// created, so a change leaves existing converters as they are.
std::atomic<UInt32> sInstalledScripts = kEveryScript;

/// Scripts past the bits stay installed.
bool IsInstalledScript(ScriptCode inScript)
{
    // The range is tested first because shifting by a negative count or by 32 or more is
    // undefined.
    return inScript < 0 || inScript >= kScriptBits || (sInstalledScripts.load() & (UInt32 { 1 } << inScript)) != 0;
}

}

void SetUnicodeConverterInstalledScripts(UInt32 inScripts)
{
    sInstalledScripts = inScripts;
}

UInt32 GetUnicodeConverterInstalledScripts()
{
    return sInstalledScripts;
}

OSStatus CreateUnicodeToTextRunInfoByEncoding(
    ItemCount inCount, const TextEncoding* inEncodings, UnicodeToTextRunInfo* outConverter)
try {
    if (outConverter == nullptr || (inCount != 0 && inEncodings == nullptr))
        return paramErr;
    *outConverter = nullptr;
    // This special count means that one encoding is given, to be tried before the installed
    // scripts.
    const bool prefersFirst = inCount == kUnicodePreferFirstEncoding;
    std::vector<TextEncoding> candidates;
    std::ranges::copy_if(std::span(inEncodings, prefersFirst ? 1 : inCount), std::back_inserter(candidates),
        Kybase::IsEncodingAvailable);
    // The preferred encoding may appear here a second time. That changes nothing, since both
    // searches favour the earlier of equal candidates.
    if (prefersFirst || inCount == 0)
        std::ranges::copy_if(kInstalledScripts, std::back_inserter(candidates), IsInstalledScript);
    if (candidates.empty())
        return kTextUnsupportedEncodingErr;
    *outConverter = new OpaqueUnicodeToTextRunInfo { std::move(candidates) };
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DisposeUnicodeToTextRunInfo(UnicodeToTextRunInfo* ioConverter)
try {
    if (ioConverter == nullptr)
        return paramErr;
    // The caller's variable is cleared as the converter is deleted, so disposing of it again
    // deletes a null pointer, which does nothing.
    delete std::exchange(*ioConverter, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ResetUnicodeToTextRunInfo(UnicodeToTextRunInfo ioConverter)
try {
    if (ioConverter == nullptr)
        return paramErr;
    // Only the memory of the last encoding goes; the candidates and the fallback stay.
    ioConverter->lastUsed.reset();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetFallbackUnicodeToTextRun(
    UnicodeToTextRunInfo ioConverter, UnicodeToTextFallbackUPP inFallback, OptionBits inSequence, void* inInfo)
try {
    if (ioConverter == nullptr || inSequence > kUnicodeFallbackCustomFirst)
        return paramErr;
    ioConverter->fallback = inFallback;
    ioConverter->fallbackSequence = inSequence;
    // Handed back to the callback as it is, so what it points to must last as long as the callback
    // is in use.
    ioConverter->fallbackInfo = inInfo;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ConvertFromUnicodeToTextRun(UnicodeToTextRunInfo ioConverter, ByteCount inSourceLength,
    const UniChar* inSource, OptionBits inFlags, ItemCount inOffsetCount, const ByteOffset* inOffsets,
    ItemCount* outOffsetCount, ByteOffset* outOffsets, ByteCount inTextRoom, ByteCount* outSourceUsed,
    ByteCount* outTextLength, void* outText, ItemCount inRunRoom, ItemCount* outRunCount, TextEncodingRun* outRuns)
try {
    const bool lacksOffsets = inOffsetCount != 0 && (inOffsets == nullptr || outOffsets == nullptr);
    if (ioConverter == nullptr || (inSource == nullptr && inSourceLength != 0) || outText == nullptr
        || outRuns == nullptr || lacksOffsets)
        return paramErr;

    Conversion conversion { *ioConverter, inFlags, inTextRoom, inRunRoom, { inOffsets, inOffsetCount } };
    // The length is in bytes and an odd last byte is dropped: 7 bytes make 3 units, and at most 6
    // are reported as read.
    const OSStatus status = conversion.Run(std::u16string(inSource, inSource + inSourceLength / sizeof(UniChar)));
    // The results are stored even when the conversion stopped early, so that the caller can take
    // what was made and go on from there.
    StoreIfWanted(outSourceUsed, conversion.bytesRead);
    StoreIfWanted(outTextLength, CopyWhatFits(BytesOf(conversion.text), outText, inTextRoom));
    StoreIfWanted(outRunCount, conversion.runs.size());
    // This cannot pass the caller's array, as Append adds no run beyond the room.
    std::ranges::copy(conversion.runs, outRuns);
    StoreIfWanted(outOffsetCount, conversion.offsets.size());
    std::ranges::copy(conversion.offsets, outOffsets);
    return status;
}
PX_CATCH(memFullErr)

OSStatus CreateUnicodeToTextRunInfo(
    ItemCount inCount, const UnicodeMapping* inMappings, UnicodeToTextRunInfo* outConverter)
try {
    if (inCount != 0 && inMappings == nullptr)
        return paramErr;
    // Only the other encoding of each mapping matters here. An empty list arrives as a count of
    // zero, which selects the installed scripts.
    std::vector<TextEncoding> encodings;
    for (const UnicodeMapping& mapping : std::span(inMappings, inCount))
        encodings.push_back(mapping.otherEncoding);
    return CreateUnicodeToTextRunInfoByEncoding(inCount, encodings.data(), outConverter);
}
PX_CATCH(memFullErr)

OSStatus ConvertFromUnicodeToScriptCodeRun(UnicodeToTextRunInfo ioConverter, ByteCount inSourceLength,
    const UniChar* inSource, OptionBits inFlags, ItemCount inOffsetCount, const ByteOffset* inOffsets,
    ItemCount* outOffsetCount, ByteOffset* outOffsets, ByteCount inTextRoom, ByteCount* outSourceUsed,
    ByteCount* outTextLength, void* outText, ItemCount inRunRoom, ItemCount* outRunCount, ScriptCodeRun* outRuns)
try {
    if (outRuns == nullptr)
        return paramErr;
    std::vector<TextEncodingRun> runs(inRunRoom);
    // Stays zero when the parameters are refused, so nothing is copied below.
    ItemCount count = 0;
    const OSStatus status = ConvertFromUnicodeToTextRun(ioConverter, inSourceLength, inSource, inFlags, inOffsetCount,
        inOffsets, outOffsetCount, outOffsets, inTextRoom, outSourceUsed, outTextLength, outText, inRunRoom, &count,
        runs.data());
    // Runs map one to one, so neighbouring encodings of the same script stay separate runs.
    for (ItemCount index = 0; index < count; ++index) {
        ScriptCode script = smRoman;
        RevertTextEncodingToScriptInfo(runs[index].textEncoding, &script, nullptr, nullptr);
        outRuns[index] = { runs[index].offset, script };
    }
    StoreIfWanted(outRunCount, count);
    return status;
}
PX_CATCH(memFullErr)
