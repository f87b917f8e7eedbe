// The text of an update and every offset that travels with it, converted between the input method's encoding and
// the application's: the offsets are gathered into one sorted table, the converter moves them with the text, and
// each offset of the event is replaced by its partner.

#include "TextServicesMgr/Sources/InlineHoles.h"

#include "Support/Report.h"

#include <algorithm>

namespace {

/// Room for what one byte of text becomes.
constexpr size_t kOutputBytesPerInputByte = 10;

constexpr SInt32 kNewRangesFirst = 1;
constexpr SInt32 kOldRangesFirst = 0;
constexpr SInt32 kEveryRange = 1;
constexpr SInt32 kPairStep = 2;

TextRangeArray* RangeArrayOf(std::vector<UInt8>* inArray)
{
    return inArray != nullptr && IsWholeRangeArray(*inArray) ? reinterpret_cast<TextRangeArray*>(inArray->data())
                                                             : nullptr;
}

OffsetArray* OffsetArrayOf(std::vector<UInt8>* inArray)
{
    return inArray != nullptr && IsWholeOffsetArray(*inArray) ? reinterpret_cast<OffsetArray*>(inArray->data())
                                                              : nullptr;
}

OSStatus GrowConvOffsetArray(ConversionOffsetsTable& ioTable, ItemCount inNewCount)
{
    try {
        ioTable.fOffset.reserve(inNewCount + 1);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    ioTable.fAllocCount = inNewCount;
    return noErr;
}

/// Whether a value is missing from the first inCount offsets, which are sorted.
bool NotInArray(ByteOffset inValue, const ByteOffset* inOffsets, ItemCount inCount)
{
    return !std::binary_search(inOffsets, inOffsets + inCount, inValue);
}

/// Sorts the offsets in use and drops repeats, so that each offset is found by halving.
void SortConvOffsetArray(ConversionOffsetsTable& ioTable, ByteOffset)
{
    std::ranges::sort(ioTable.fOffset);
    const auto [first, last] = std::ranges::unique(ioTable.fOffset);
    ioTable.fOffset.erase(first, last);
}

/// Enters one offset; paramErr for one beyond the text. 0 maps to 0 and is not entered.
OSStatus CopySingleOffset(SInt32 inOffset, ByteOffset inLast, ConversionOffsetsTable& ioTable)
{
    if (static_cast<ByteOffset>(inOffset) > inLast)
        return paramErr;
    if (inOffset == 0 || (!ioTable.fOffset.empty() && ioTable.fOffset.back() == static_cast<ByteOffset>(inOffset)))
        return noErr;
    if (ioTable.fOffset.size() >= ioTable.fAllocCount)
        PX_PROPAGATE(GrowConvOffsetArray(ioTable, ioTable.fAllocCount + 1));
    ioTable.fOffset.push_back(static_cast<ByteOffset>(inOffset));
    return noErr;
}

OSStatus CopyTextRangeOffsets(TextRange& ioRange, ByteOffset inLast, ConversionOffsetsTable& ioTable, bool inClamp)
{
    const auto last = static_cast<SInt32>(inLast);
    if (inClamp) {
        ioRange.fStart = std::clamp(ioRange.fStart, 0, last);
        ioRange.fEnd = std::clamp(ioRange.fEnd, 0, last);
    } else if (ioRange.fStart < 0 || ioRange.fStart > last || ioRange.fEnd < 0 || ioRange.fEnd > last) {
        return paramErr;
    }
    PX_PROPAGATE(CopySingleOffset(ioRange.fStart, inLast, ioTable));
    return CopySingleOffset(ioRange.fEnd, inLast, ioTable);
}

/// Enters both ends of the ranges from a first index, a step apart, skipping those beyond the text, and the end.
OSStatus CopyTextRangeArrayOffsets(
    std::vector<UInt8>* inArray, SInt32 inFirst, SInt32 inStep, ByteOffset inLast, ConversionOffsetsTable& ioTable)
{
    if (inFirst < 0 || inStep < 1)
        return paramErr;
    TextRangeArray* array = RangeArrayOf(inArray);
    if (array == nullptr)
        return noErr;
    for (SInt32 index = inFirst; index < array->fNumOfRanges; index += inStep) {
        CopySingleOffset(array->fRange[index].fStart, inLast, ioTable);
        CopySingleOffset(array->fRange[index].fEnd, inLast, ioTable);
    }
    return CopySingleOffset(static_cast<SInt32>(inLast), inLast, ioTable);
}

OSStatus CopyOffsetArrayOffsets(std::vector<UInt8>* inArray, ByteOffset inLast, ConversionOffsetsTable& ioTable)
{
    OffsetArray* array = OffsetArrayOf(inArray);
    OSStatus status = noErr;
    for (SInt16 index = 0; array != nullptr && index < array->fNumOfOffsets; ++index)
        status = CopySingleOffset(array->fOffset[index], inLast, ioTable);
    return status;
}

/// The partners of a sorted table's offsets, as the converter gave them.
struct OffsetPairs {
    const ByteOffset* sources;
    const ByteOffset* targets;
    ItemCount count;
};

OSStatus ReplaceSingleOffset(SInt32& ioOffset, const OffsetPairs& inPairs)
{
    const auto offset = static_cast<ByteOffset>(ioOffset);
    if (ioOffset <= 0 || NotInArray(offset, inPairs.sources, inPairs.count))
        return noErr;
    const ByteOffset* found = std::lower_bound(inPairs.sources, inPairs.sources + inPairs.count, offset);
    ioOffset = static_cast<SInt32>(inPairs.targets[found - inPairs.sources]);
    return noErr;
}

OSStatus ReplaceTextRangeOffsets(TextRange* ioRange, const OffsetPairs& inPairs)
{
    if (ioRange == nullptr)
        return paramErr;
    ReplaceSingleOffset(ioRange->fStart, inPairs);
    return ReplaceSingleOffset(ioRange->fEnd, inPairs);
}

OSStatus ReplaceTextRangeArrayOffsets(
    std::vector<UInt8>* ioArray, SInt32 inFirst, SInt32 inStep, const OffsetPairs& inPairs)
{
    TextRangeArray* array = RangeArrayOf(ioArray);
    if (array == nullptr || inFirst < 0 || inStep < 1)
        return paramErr;
    for (SInt32 index = inFirst; index < array->fNumOfRanges; index += inStep)
        ReplaceTextRangeOffsets(&array->fRange[index], inPairs);
    return noErr;
}

OSStatus ReplaceOffsetArrayOffsets(std::vector<UInt8>* ioArray, const OffsetPairs& inPairs)
{
    OffsetArray* array = OffsetArrayOf(ioArray);
    if (array == nullptr)
        return paramErr;
    for (SInt16 index = 0; index < array->fNumOfOffsets; ++index)
        ReplaceSingleOffset(array->fOffset[index], inPairs);
    return noErr;
}

/// Sorts the source table and sets the end of the text aside: the converter is never given it. The largest entry
/// goes aside only when it is that end: an update without update or hilite ranges never enters the end, and its
/// largest entry, a pin, clause or fix offset inside the text, must be converted rather than moved to the converted
/// text's end.
bool SortAndSetEndAside(ConversionOffsetsTable& ioTable, ByteOffset inEnd)
{
    SortConvOffsetArray(ioTable, inEnd);
    if (ioTable.fOffset.empty() || ioTable.fOffset.back() != inEnd)
        return false;
    ioTable.fOffset.pop_back();
    return true;
}

/// After a conversion: the end, and every offset the converter did not map, go to the end of the converted text.
OffsetPairs PairUp(ConversionOffsetsTable& ioSource, bool inEndSetAside, ByteOffset inEnd,
    ConversionOffsetsTable& ioTarget, ItemCount inMapped, ByteCount inConvertedEnd)
{
    if (inEndSetAside)
        ioSource.fOffset.push_back(inEnd);
    ioTarget.fOffset.resize(ioSource.fOffset.size());
    for (size_t index = std::min<size_t>(inMapped, ioTarget.fOffset.size()); index < ioTarget.fOffset.size(); ++index)
        ioTarget.fOffset[index] = static_cast<ByteOffset>(inConvertedEnd);
    return { ioSource.fOffset.data(), ioTarget.fOffset.data(), static_cast<ItemCount>(ioSource.fOffset.size()) };
}

struct Converted {
    std::vector<UInt8> text;
    std::vector<ByteOffset> offsets;
};

/// Converts towards the application or back, moving the offsets; nothing, with the converter's status, when the
/// converter fails.
std::optional<Converted> Convert(InlineHoleRec& inHole, bool inTowardsApplication, std::span<const UInt8> inText,
    const std::vector<ByteOffset>& inOffsets, OSStatus* outStatus = nullptr)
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
        if (outStatus != nullptr)
            *outStatus = status;
        return std::nullopt;
    }
    result.text.resize(length);
    result.offsets.resize(mapped);
    return result;
}

/// Converts text with the offsets of a source table, and pairs each with its partner in the target table; nothing,
/// with the converter's status, when the converter fails.
std::optional<OffsetPairs> ConvertWithOffsets(InlineHoleRec& ioHole, bool inTowardsApplication,
    std::span<const UInt8> inText, ConversionOffsetsTable& ioSource, ConversionOffsetsTable& ioTarget,
    std::vector<UInt8>* outText = nullptr, OSStatus* outStatus = nullptr)
{
    const auto end = static_cast<ByteOffset>(inText.size());
    const bool endAside = SortAndSetEndAside(ioSource, end);
    ioTarget = ioSource;
    auto converted = Convert(ioHole, inTowardsApplication, inText, ioSource.fOffset, outStatus);
    if (!converted)
        return std::nullopt;
    ioTarget.fOffset = converted->offsets;
    const OffsetPairs pairs =
        PairUp(ioSource, endAside, end, ioTarget, converted->offsets.size(), converted->text.size());
    if (outText != nullptr)
        *outText = std::move(converted->text);
    return pairs;
}

/// The old ranges of the update refer to the hole's previous text, whose copy the hole keeps.
void ConvertOldRanges(InlineHoleRec& ioHole, std::vector<UInt8>* ioUpdate)
{
    if (!ioHole.fIMTextCache || RangeArrayOf(ioUpdate) == nullptr)
        return;
    const std::vector<UInt8>& previous = *ioHole.fIMTextCache;
    ConversionOffsetsTable& source = ioHole.fInlineHoleRec[kInputMethodSide].fCnvOffsets;
    source.fOffset.clear();
    CopyTextRangeArrayOffsets(ioUpdate, kOldRangesFirst, kPairStep, static_cast<ByteOffset>(previous.size()), source);
    const auto pairs =
        ConvertWithOffsets(ioHole, true, previous, source, ioHole.fInlineHoleRec[kApplicationSide].fCnvOffsets);
    if (pairs)
        ReplaceTextRangeArrayOffsets(ioUpdate, kOldRangesFirst, kPairStep, *pairs);
}

OSStatus MapOneOffset(SInt32& ioOffset, InlineHoleRec& ioHole, bool inTowardsApplication)
{
    InlineHoleInfoRec& source = ioHole.fInlineHoleRec[inTowardsApplication ? kInputMethodSide : kApplicationSide];
    InlineHoleInfoRec& target = ioHole.fInlineHoleRec[inTowardsApplication ? kApplicationSide : kInputMethodSide];
    const std::span<const UInt8> text = CurrentText(source);
    const auto length = static_cast<ByteOffset>(text.size());
    source.fCnvOffsets.fOffset.clear();
    PX_PROPAGATE(CopySingleOffset(static_cast<SInt32>(length), length, source.fCnvOffsets));
    if (ioOffset >= 0)
        PX_PROPAGATE(CopySingleOffset(ioOffset, length, source.fCnvOffsets));
    if (ioOffset <= 0 || length == 0)
        return noErr;
    // No memory for the scratch text throws, and the request that asked answers memFullErr: an offset handed back
    // unconverted would be taken as one in the other side's encoding.
    std::vector<UInt8> scratch;
    OSStatus status = noErr;
    const auto pairs = ConvertWithOffsets(
        ioHole, inTowardsApplication, text, source.fCnvOffsets, target.fCnvOffsets, &scratch, &status);
    if (!pairs)
        return status;
    if (!scratch.empty())
        ReplaceSingleOffset(ioOffset, *pairs);
    return noErr;
}

/// Every offset of an update, entered into the input method's side with the text's end as the last offset.
OSStatus EnterUpdateOffsets(
    const UpdateRanges& ioRanges, SInt32 inFixLength, ByteOffset inEnd, ConversionOffsetsTable& ioTable)
{
    ioTable.fOffset.clear();
    PX_PROPAGATE(CopyTextRangeArrayOffsets(ioRanges.update, kNewRangesFirst, kPairStep, inEnd, ioTable));
    PX_PROPAGATE(CopyTextRangeArrayOffsets(ioRanges.hilite, 0, kEveryRange, inEnd, ioTable));
    if (ioRanges.pin != nullptr)
        PX_PROPAGATE(CopyTextRangeOffsets(*ioRanges.pin, inEnd, ioTable, true));
    // A clause beyond the text answers paramErr, a table that cannot grow the memory error.
    PX_TRY_AS(CopyOffsetArrayOffsets(ioRanges.clauses, inEnd, ioTable),
        "CopyOffsetArrayOffsets(ioRanges.clauses, inEnd, ioTable) == noErr",
        "CvtUpdateFromIMToAppEncodings_ClauseBeyondText");
    if (inFixLength >= 0)
        PX_TRY(CopySingleOffset(inFixLength, inEnd, ioTable), "CvtUpdateFromIMToAppEncodings_FixBeyondText");
    return noErr;
}

void ReplaceUpdateOffsets(const UpdateRanges& ioRanges, SInt32& ioFixLength, const OffsetPairs& inPairs)
{
    if (RangeArrayOf(ioRanges.update) != nullptr)
        ReplaceTextRangeArrayOffsets(ioRanges.update, kNewRangesFirst, kPairStep, inPairs);
    if (RangeArrayOf(ioRanges.hilite) != nullptr)
        ReplaceTextRangeArrayOffsets(ioRanges.hilite, 0, kEveryRange, inPairs);
    if (ioRanges.pin != nullptr)
        ReplaceTextRangeOffsets(ioRanges.pin, inPairs);
    if (OffsetArrayOf(ioRanges.clauses) != nullptr)
        ReplaceOffsetArrayOffsets(ioRanges.clauses, inPairs);
    if (ioFixLength >= 0)
        ReplaceSingleOffset(ioFixLength, inPairs);
}

}

OSStatus CvtUpdateFromIMToAppEncodings(std::span<const UInt8> inText, bool inHasText, std::vector<UInt8>& outText,
    SInt32& ioFixLength, ScriptLanguageRecord& ioScript, const UpdateRanges& ioRanges, InlineHoleRec& ioHole)
{
    outText.clear();
    ConversionOffsetsTable& source = ioHole.fInlineHoleRec[kInputMethodSide].fCnvOffsets;
    PX_PROPAGATE(EnterUpdateOffsets(ioRanges, ioFixLength, static_cast<ByteOffset>(inText.size()), source));
    if (ioHole.fIM2AppConvertUnicodeType == HoleConversion::UnicodeToLegacy) {
        if (const ComponentInstanceXElem* element = FindComponentInstanceElem(ioHole.fInlineHoleOwner))
            ioScript = element->compInstanceSLRec;
    }
    if (inHasText) {
        std::vector<UInt8> converted;
        OSStatus status = noErr;
        const auto pairs = ConvertWithOffsets(
            ioHole, true, inText, source, ioHole.fInlineHoleRec[kApplicationSide].fCnvOffsets, &converted, &status);
        if (!pairs)
            return status;
        if (!converted.empty())
            ReplaceUpdateOffsets(ioRanges, ioFixLength, *pairs);
        outText = std::move(converted);
    }
    ConvertOldRanges(ioHole, ioRanges.update);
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
    outText.clear();
    InlineHoleRec transient;
    InlineHoleRec* hole = inHole;
    if (hole != nullptr) {
        PX_PROPAGATE(RetargetInlineHole(*hole, inIMEncoding, inAppEncoding));
    } else {
        // A request that no input method sent is answered for a reader of Unicode in the active document.
        ComponentInstanceXElem toolbox;
        toolbox.compInstanceSLRec = utGetCurrentScriptInfo(nullptr, nullptr);
        toolbox.compInstanceTSType = TextServiceTextType::UnicodePrimary;
        toolbox.compInstanceTSMDoc = gActiveDocID;
        const ComponentInstanceXElem* element =
            inInstance != nullptr ? FindComponentInstanceElem(inInstance) : &toolbox;
        if (element == nullptr) {
            outText.assign(inText.begin(), inText.end());
            return noErr;
        }
        PX_PROPAGATE(SetUpHoleConverters(transient, *element, inIMEncoding, inAppEncoding));
        hole = &transient;
    }
    if (hole->fIM2AppConvertUnicodeType == HoleConversion::None || inText.empty()) {
        outText.assign(inText.begin(), inText.end());
        return noErr;
    }
    // As for an offset, no memory for the converted text throws rather than hand the text on unconverted.
    OSStatus status = noErr;
    auto converted = Convert(*hole, false, inText, {}, &status);
    if (!converted)
        return status;
    outText = std::move(converted->text);
    return noErr;
}
