// Finding text, or an embedded object of a kind, in a range of a text object: with the built-in Unicode search or
// with the client's find callback.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Platform/TextEncodings.h>

namespace {

// RUVFind accepts text types and these codes, and answers any other type with
// kRUVUnsupportedDataTypeErr. Four-character codes compare as whole integers, so the trailing
// space of 'snd ' counts.
constexpr RUVDataType kObjectTypes[] = { 'PICT', 'moov', 'snd ' };
// RUVFind puts this in both outputs before it searches. They still hold it, along with noErr, when
// no run in the range qualifies.
constexpr RUVOffset kNoMatch = 0xFFFFFFFF;
constexpr TextEncoding kUnicodeBaseFirst = 0x100;
constexpr TextEncoding kUnicodeBaseLast = 0x1FF;
constexpr int kFormatShift = 26;
constexpr TextEncoding kFormatMask = 0xF;

bool IsObjectType(RUVDataType inType)
{
    return std::ranges::find(kObjectTypes, inType) != std::end(kObjectTypes);
}

/// UTF-16 in the native order: a Unicode base encoding in its default format.
bool IsUnicode16(TextEncoding inEncoding)
{
    // The format sits in four bits from bit 26 up. 0x0100 has base 0x100 and format 0, so it
    // passes; 0x08000100 has the same base but format 2, so PatternOf converts its bytes instead.
    const TextEncoding base = GetTextEncodingBase(inEncoding);
    return base >= kUnicodeBaseFirst && base <= kUnicodeBaseLast && ((inEncoding >> kFormatShift) & kFormatMask) == 0;
}

// The length is in bytes on both paths: 6 bytes of UTF-16 make a pattern of 3 characters. The
// result is null when the bytes are not valid in their encoding, which DefaultUnicodeFindProc
// treats as no match.
Ref<KyStringRef> PatternOf(const void* inBytes, UInt32 inLength, TextEncoding inEncoding)
{
    if (IsUnicode16(inEncoding))
        return Adopted(KyStringCreateWithCharacters(
            nullptr, static_cast<const UniChar*>(inBytes), static_cast<KyIndex>(inLength / sizeof(UniChar))));
    // The last argument says that the bytes are not an external representation, so a leading byte
    // order mark gets no special treatment.
    return Adopted(KyStringCreateWithBytes(
        nullptr, static_cast<const UInt8*>(inBytes), static_cast<KyIndex>(inLength), inEncoding, false));
}

/// The first run from an offset before the end that the search may look at: text, or an object of the type.
bool FindQualifyingRun(
    CDozazirudu* inEngine, RUVDataType inType, RUVOffset* ioOffset, RUVOffset inEnd, SInt32* outRunLength)
{
    const bool text = IsTextDataType(inType);
    while (*ioOffset < inEnd) {
        SInt32 length = 0;
        CRunObject* run = inEngine->GetNextRun(static_cast<SInt32>(*ioOffset), &length);
        // A length of zero or less would leave the offset where it is and the loop without an end.
        if (run == nullptr || length <= 0)
            return false;
        // The offset stays at this run, so the caller starts its search here. With runs of 10 and
        // 5 characters from offset 0, where only the second qualifies, it comes back as 10 and the
        // length as 5.
        if (text ? run->IsTextRun() : DataTypeMatchesRunClass(inType, run->GetClassId())) {
            *outRunLength = length;
            return true;
        }
        *ioOffset += static_cast<RUVOffset>(length);
    }
    return false;
}

}

// Searches the given characters from their start and replies offsets in the whole text, not in the
// piece searched. iRefCon must be the engine, because the whole word test asks it for word bounds;
// a client's own reference value cannot be passed here.
OSStatus DefaultUnicodeFindProc(const void* iMatchTextPtr, UInt32 iMatchTextLength, TextEncoding iMatchEncoding,
    RUVDataType iDataType, const UniChar* iSearchTextPtr, TextEncoding /*iSearchEncoding*/, RUVOffset iAbsStartOffset,
    UniCharCount iSearchTextLength, RUVOffset* oStartMatchOffset, RUVOffset* oEndMatchOffset, Boolean* /*oFound*/,
    PxRefCon iRefCon, RUVMatchOptions iMatchOptions)
try {
    OSStatus status = kRUVNoMatchFoundErr;
    if (!IsTextDataType(iDataType))
        return status;
    // The search reads the object's characters where they are.
    const auto text = Adopted(KyStringCreateWithCharactersNoCopy(
        nullptr, iSearchTextPtr, static_cast<KyIndex>(iSearchTextLength), kKyAllocatorNull));
    // The null deallocator above means that releasing the string does not free the characters.
    // They belong to the engine and must stay in place until this function returns.
    const Ref<KyStringRef> pattern = PatternOf(iMatchTextPtr, iMatchTextLength, iMatchEncoding);
    if (text == nullptr || pattern == nullptr)
        return status;
    // A nonliteral search takes composed and decomposed forms as equal, so a match can be longer
    // or shorter than the pattern. That is why the end offset comes from the length found and not
    // from the pattern's.
    KyStringCompareFlags options = kKyCompareNonliteral;
    if ((iMatchOptions & kRUVIgnoreCaseMask) != 0)
        options |= kKyCompareCaseInsensitive;
    auto* engine = reinterpret_cast<CDozazirudu*>(iRefCon);
    KyRange range { 0, static_cast<KyIndex>(iSearchTextLength) };
    while (range.length > 0) {
        KyRange found {};
        // The position found counts from the start of the searched characters. With
        // iAbsStartOffset 100, a match of 3 at position 5 is replied as 105 to 108.
        if (!KyStringFindWithOptions(text, pattern, range, options, &found))
            return kRUVNoMatchFoundErr;
        *oStartMatchOffset = iAbsStartOffset + static_cast<RUVOffset>(found.location);
        *oEndMatchOffset = *oStartMatchOffset + static_cast<RUVOffset>(found.length);
        if ((iMatchOptions & kRUVEntireWordMask) == 0)
            return noErr;
        // A whole word match must cover its word exactly. In "concatenate cat" the first "cat" is
        // at 3 to 6 within the word 0 to 11 and is passed over; the one at 12 to 15 is its own
        // word and is taken.
        TCharOffsetRange word {};
        engine->CharToWord(TCharOffset(static_cast<SInt32>(*oStartMatchOffset), false), &word);
        if (word.Start() == static_cast<SInt32>(*oStartMatchOffset)
            && word.End() == static_cast<SInt32>(*oEndMatchOffset))
            return noErr;
        // The search goes on behind the rejected match, so the range shrinks with each round.
        // After a match at 3 to 6 in 15 characters, it is 9 characters from position 6.
        const KyIndex next = found.location + found.length;
        range = KyRange { next, static_cast<KyIndex>(iSearchTextLength) - next };
    }
    return status;
}
PX_CATCH(memFullErr)

OSStatus RUVFind(RUVObject iRUVObject, const RUVMatchTextRecord* iMatchTextDataPtr, RUVDataType iDataType,
    RUVMatchOptions iMatchOptions, RUVOffset iStartSearchOffset, RUVOffset iEndSearchOffset, RUVFindUPP iFindProc,
    PxRefCon iRefCon, RUVOffset* oStartMatchOffset, RUVOffset* oEndMatchOffset)
try {
    // A text search needs a match record; a search for an embedded object does not, because the
    // kind of run alone decides it.
    const bool text = IsTextDataType(iDataType);
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr, "iRUVObject != NULL", "ruvFind_paramErr",
        OSStatus { paramErr });
    PX_REQUIRE_AS(
        !text || iMatchTextDataPtr != nullptr, "iMatchTextDataPtr != NULL", "ruvFind_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iEndSearchOffset > iStartSearchOffset, "iEndSearchOffset > iStartSearchOffset", "ruvFind_paramErr",
        OSStatus { paramErr });
    PX_REQUIRE_AS(oStartMatchOffset != nullptr && oEndMatchOffset != nullptr, "oStartMatchOffset != NULL",
        "ruvFind_paramErr", OSStatus { paramErr });
    *oStartMatchOffset = kNoMatch;
    *oEndMatchOffset = kNoMatch;
    // This test follows the writing of the outputs, so an unsupported type also leaves kNoMatch in
    // both of them.
    PX_REQUIRE_AS(text || IsObjectType(iDataType), "supported data type", "ruvFind_unsupportedDataType",
        OSStatus { kRUVUnsupportedDataTypeErr });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    RUVOffset start = iStartSearchOffset;
    RUVOffset end = iEndSearchOffset;
    AdjustOffsets(iRUVObject, &start, &end);
    // The first range test saw the caller's raw offsets. The adjusted ones may still be equal, and
    // such an empty range counts as no match, not as a bad parameter.
    PX_REQUIRE_AS(start != end, "start != end", "ruvFind_paramErr", OSStatus { kRUVNoMatchFoundErr });
    // The end is held to the text's length so that end - offset does not count characters past it.
    // A start at or beyond this end finds no run.
    end = std::min(end, static_cast<RUVOffset>(engine->CountCharsBytes()));
    SInt32 runLength = 0;
    RUVOffset offset = start;
    if (!FindQualifyingRun(engine, iDataType, &offset, end, &runLength))
        return noErr;
    // The client's callback gets everything from the first qualifying run to the end, later runs
    // of other kinds included. The characters stay locked while it holds a pointer to them. It
    // must set its found flag as well as return noErr, or the answer is kRUVNoMatchFoundErr.
    if (iFindProc != nullptr) {
        const UniChar* characters = engine->LockChars(false);
        Boolean found = false;
        const OSStatus status = iFindProc(iMatchTextDataPtr, iDataType, iMatchOptions, characters + offset,
            text ? TextEncoding { kTextEncodingUnicodeDefault } : TextEncoding { 0 }, offset, end - offset,
            oStartMatchOffset, oEndMatchOffset, &found, iRefCon);
        engine->UnlockChars();
        if (status != noErr)
            return status;
        return found ? noErr : kRUVNoMatchFoundErr;
    }
    // The engine takes the place of the client's iRefCon here, since the built-in search casts it
    // back. The null is for the found flag, which that search does not use.
    if (text)
        return DefaultUnicodeFindProc(iMatchTextDataPtr->iTextPtr, iMatchTextDataPtr->iTextToMatchLength,
            iMatchTextDataPtr->iTextEncoding, iDataType, engine->GetCharPtr(static_cast<SInt32>(offset)),
            kTextEncodingUnicodeDefault, offset, end - offset, oStartMatchOffset, oEndMatchOffset, nullptr,
            reinterpret_cast<PxRefCon>(engine), iMatchOptions);
    *oStartMatchOffset = offset;
    *oEndMatchOffset = offset + static_cast<RUVOffset>(runLength);
    // For an embedded object the run itself is the match: a run of length 1 at offset 7 is replied
    // as 7 to 8.
    return noErr;
}
PX_CATCH(memFullErr)
