// The text of an update and every offset that travels with it, converted between the input method's encoding and
// the application's: the offsets are gathered into one sorted table, the converter moves them with the text, and
// each offset of the event is replaced by its partner.

#include "TextServicesMgr/Sources/InlineHoles.h"

#include "Support/Report.h"

#include <algorithm>

namespace {

/// Room for what one byte of text becomes.
constexpr size_t kOutputBytesPerInputByte = 10;

/// Distinct offsets above 0 and at most the end of the text, in ascending order.
class OffsetTable {
public:
    explicit OffsetTable(size_t inEnd)
        : fEnd(inEnd)
    {
    }

    /// paramErr for an offset beyond the text.
    OSStatus Enter(SInt32 inOffset)
    {
        if (inOffset < 0 || static_cast<size_t>(inOffset) > fEnd)
            return paramErr;
        if (inOffset > 0)
            fOffsets.push_back(static_cast<ByteOffset>(inOffset));
        return noErr;
    }

    /// The offsets without the end, which the converter is never given; sorted once.
    const std::vector<ByteOffset>& Sources()
    {
        std::ranges::sort(fOffsets);
        const auto [first, last] = std::ranges::unique(fOffsets);
        fOffsets.erase(first, last);
        if (!fOffsets.empty() && fOffsets.back() == fEnd)
            fOffsets.pop_back();
        return fOffsets;
    }

    /// The partner of an offset; one that was not entered stays as it is.
    SInt32 Map(SInt32 inOffset, const std::vector<ByteOffset>& inTargets, size_t inConvertedEnd) const
    {
        if (inOffset <= 0)
            return inOffset;
        if (static_cast<size_t>(inOffset) == fEnd)
            return static_cast<SInt32>(inConvertedEnd);
        const auto found = std::ranges::lower_bound(fOffsets, static_cast<ByteOffset>(inOffset));
        if (found == fOffsets.end() || *found != static_cast<ByteOffset>(inOffset))
            return inOffset;
        const auto index = static_cast<size_t>(found - fOffsets.begin());
        return static_cast<SInt32>(index < inTargets.size() ? inTargets[index] : inConvertedEnd);
    }

private:
    size_t fEnd;
    std::vector<ByteOffset> fOffsets;
};

struct Converted {
    std::vector<UInt8> text;
    std::vector<ByteOffset> offsets;
};

/// Converts towards the application or back, moving the offsets; nothing when the converter fails.
std::optional<Converted> Convert(InlineHoleRec& inHole, bool inTowardsApplication, std::span<const UInt8> inText,
    const std::vector<ByteOffset>& inOffsets)
{
    Converted result;
    if (inHole.fIM2AppConvertUnicodeType == HoleConversion::None) {
        result.text.assign(inText.begin(), inText.end());
        result.offsets = inOffsets;
        return result;
    }
    const bool fromUnicode =
        (inHole.fIM2AppConvertUnicodeType == HoleConversion::UnicodeToLegacy) == inTowardsApplication;
    result.text.resize(inText.size() * kOutputBytesPerInputByte);
    result.offsets.resize(inOffsets.size());
    ItemCount mapped = 0;
    ByteCount read = 0;
    ByteCount length = 0;
    const ByteOffset* sources = inOffsets.empty() ? nullptr : inOffsets.data();
    ByteOffset* targets = inOffsets.empty() ? nullptr : result.offsets.data();
    const auto count = static_cast<ItemCount>(inOffsets.size());
    const OSStatus status = fromUnicode
        ? ConvertFromUnicodeToText(inHole.fConverters.fromUnicode, inText.size(),
            reinterpret_cast<const UniChar*>(inText.data()), 0, count, sources, &mapped, targets, result.text.size(),
            &read, &length, result.text.data())
        : ConvertFromTextToUnicode(inHole.fConverters.toUnicode, inText.size(), inText.data(), 0, count, sources,
            &mapped, targets, result.text.size(), &read, &length, reinterpret_cast<UniChar*>(result.text.data()));
    if (status != noErr && status != kTECUsedFallbacksStatus) {
        PX_REPORT("err == noErr", "CvtUpdateFromIMToAppEncodings_CantConvert", status);
        return std::nullopt;
    }
    result.text.resize(length);
    result.offsets.resize(mapped);
    return result;
}

/// Each range of a range array from a first index, a step apart.
template<typename Step>
void ForRanges(std::vector<UInt8>* inArray, size_t inFirst, size_t inStep, Step inStepDo)
{
    if (inArray == nullptr || !IsWholeRangeArray(*inArray))
        return;
    auto* array = reinterpret_cast<TextRangeArray*>(inArray->data());
    for (size_t index = inFirst; index < static_cast<size_t>(array->fNumOfRanges); index += inStep)
        inStepDo(array->fRange[index]);
}

void ForOffsets(std::vector<UInt8>* inArray, auto inStep)
{
    if (inArray == nullptr || !IsWholeOffsetArray(*inArray))
        return;
    auto* array = reinterpret_cast<OffsetArray*>(inArray->data());
    for (SInt16 index = 0; index < array->fNumOfOffsets; ++index)
        inStep(array->fOffset[index]);
}

constexpr size_t kNewRangesFirst = 1;
constexpr size_t kOldRangesFirst = 0;
constexpr size_t kPairStep = 2;

/// The old ranges of the update refer to the hole's previous text, whose copy the hole keeps.
void ConvertOldRanges(InlineHoleRec& ioHole, std::vector<UInt8>* ioUpdate)
{
    if (!ioHole.fIMTextCache)
        return;
    const std::vector<UInt8>& previous = *ioHole.fIMTextCache;
    OffsetTable table(previous.size());
    ForRanges(ioUpdate, kOldRangesFirst, kPairStep, [&](const TextRange& inRange) {
        table.Enter(inRange.fStart);
        table.Enter(inRange.fEnd);
    });
    const std::vector<ByteOffset>& sources = table.Sources();
    const auto converted = Convert(ioHole, true, previous, sources);
    if (!converted)
        return;
    ForRanges(ioUpdate, kOldRangesFirst, kPairStep, [&](TextRange& ioRange) {
        ioRange.fStart = table.Map(ioRange.fStart, converted->offsets, converted->text.size());
        ioRange.fEnd = table.Map(ioRange.fEnd, converted->offsets, converted->text.size());
    });
}

OSStatus MapOneOffset(SInt32& ioOffset, InlineHoleRec& inHole, bool inTowardsApplication)
{
    const InlineHoleInfoRec& source = inHole.fInlineHoleRec[inTowardsApplication ? kInputMethodSide : kApplicationSide];
    if (ioOffset <= 0 || source.fTextBytes.empty())
        return noErr;
    OffsetTable table(source.fTextBytes.size());
    PX_PROPAGATE(table.Enter(ioOffset));
    const auto converted = Convert(inHole, inTowardsApplication, source.fTextBytes, table.Sources());
    if (converted && !converted->text.empty())
        ioOffset = table.Map(ioOffset, converted->offsets, converted->text.size());
    return noErr;
}

}

OSStatus CvtUpdateFromIMToAppEncodings(std::span<const UInt8> inText, bool inHasText, std::vector<UInt8>& outText,
    SInt32& ioFixLength, ScriptLanguageRecord& ioScript, const UpdateRanges& ioRanges, InlineHoleRec& ioHole)
{
    outText.clear();
    OffsetTable table(inText.size());
    const auto enterRange = [&](const TextRange& inRange) {
        table.Enter(inRange.fStart);
        table.Enter(inRange.fEnd);
    };
    ForRanges(ioRanges.update, kNewRangesFirst, kPairStep, enterRange);
    ForRanges(ioRanges.hilite, 0, 1, enterRange);
    if (ioRanges.pin != nullptr) {
        const auto end = static_cast<SInt32>(inText.size());
        ioRanges.pin->fStart = std::clamp(ioRanges.pin->fStart, 0, end);
        ioRanges.pin->fEnd = std::clamp(ioRanges.pin->fEnd, 0, end);
        enterRange(*ioRanges.pin);
    }
    OSStatus status = noErr;
    ForOffsets(ioRanges.clauses, [&](SInt32 inOffset) { status = table.Enter(inOffset); });
    PX_REQUIRE(status == noErr, "CvtUpdateFromIMToAppEncodings_ClauseBeyondText", status);
    if (ioFixLength >= 0)
        PX_TRY(table.Enter(ioFixLength), "CvtUpdateFromIMToAppEncodings_FixBeyondText");

    if (ioHole.fIM2AppConvertUnicodeType == HoleConversion::UnicodeToLegacy) {
        if (const ComponentInstanceXElem* element = FindComponentInstanceElem(ioHole.fInlineHoleOwner))
            ioScript = element->compInstanceSLRec;
    }
    if (!inHasText) {
        ConvertOldRanges(ioHole, ioRanges.update);
        return noErr;
    }
    const std::vector<ByteOffset>& sources = table.Sources();
    auto converted = Convert(ioHole, true, inText, sources);
    if (!converted)
        return kTECUnmappableElementErr;
    const size_t end = converted->text.size();
    const auto map = [&](SInt32& ioOffset) { ioOffset = table.Map(ioOffset, converted->offsets, end); };
    const auto mapRange = [&](TextRange& ioRange) {
        map(ioRange.fStart);
        map(ioRange.fEnd);
    };
    ForRanges(ioRanges.update, kNewRangesFirst, kPairStep, mapRange);
    ForRanges(ioRanges.hilite, 0, 1, mapRange);
    if (ioRanges.pin != nullptr)
        mapRange(*ioRanges.pin);
    ForOffsets(ioRanges.clauses, map);
    if (ioFixLength >= 0)
        map(ioFixLength);
    ConvertOldRanges(ioHole, ioRanges.update);
    outText = std::move(converted->text);
    return noErr;
}

OSStatus CvtGetO2PFromIMToAppEncodings(SInt32& ioOffset, InlineHoleRec& inHole)
{
    return MapOneOffset(ioOffset, inHole, true);
}

OSStatus CvtGetP2OFromAppToIMEncodings(SInt32& ioOffset, InlineHoleRec& inHole)
{
    return MapOneOffset(ioOffset, inHole, false);
}

OSStatus CvtGetRgnFromAppToIMEncodings(std::span<const UInt8> inText, std::vector<UInt8>& outText,
    ComponentInstance inInstance, TextEncoding inIMEncoding, TextEncoding inAppEncoding, InlineHoleRec* inHole)
{
    outText.assign(inText.begin(), inText.end());
    InlineHoleRec transient;
    InlineHoleRec* hole = inHole;
    if (hole != nullptr) {
        PX_PROPAGATE(RetargetInlineHole(*hole, inIMEncoding, inAppEncoding));
    } else {
        const ComponentInstanceXElem* element = FindComponentInstanceElem(inInstance);
        if (element == nullptr)
            return noErr;
        PX_PROPAGATE(SetUpHoleConverters(transient, *element, inIMEncoding, inAppEncoding));
        hole = &transient;
    }
    if (hole->fIM2AppConvertUnicodeType == HoleConversion::None || inText.empty())
        return noErr;
    if (auto converted = Convert(*hole, false, inText, {}))
        outText = std::move(converted->text);
    return noErr;
}
